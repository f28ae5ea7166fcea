#pragma once

// Controller::BoolParamMemory: a switch parameter whose value lives in memory, starting at its default.

#include "plugincore/controller/BoolParam.h"

namespace Controller {

class BoolParamMemory : public BoolParam
{
public:
    explicit BoolParamMemory(bool defaultValue);
};

} // namespace Controller
