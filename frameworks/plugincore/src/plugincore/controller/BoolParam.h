#pragma once

// Controller::BoolParam: a switch parameter; its range is {false, true} from the start.

#include "plugincore/controller/DefaultParam.h"

namespace Controller {

class BoolParam : public DefaultParam<bool>
{
public:
    explicit BoolParam(std::unique_ptr<ParamStorage<bool>> storage);
};

} // namespace Controller
