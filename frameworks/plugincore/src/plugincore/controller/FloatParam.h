#pragma once

// Controller::FloatParam: a continuous parameter with a unit text.

#include "plugincore/controller/DefaultParam.h"

#include "qvbase/util/String.h"

namespace Controller {

class FloatParam : public DefaultParam<float>
{
public:
    explicit FloatParam(std::unique_ptr<ParamStorage<float>> storage);

    // The unit text (a null String here).
    virtual String GetParamText() const;
    // When true, the range's minimum stands for minus infinity.
    virtual bool MinimumIsMinusInfinity() const;
};

} // namespace Controller
