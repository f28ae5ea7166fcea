#pragma once

// Controller::StringParam: a text parameter with a default and no range.

#include "plugincore/controller/DefaultParam.h"

#include "qvbase/util/String.h"

namespace Controller {

class StringParam : public DefaultParam<String>
{
public:
    explicit StringParam(std::unique_ptr<ParamStorage<String>> storage);
};

} // namespace Controller
