#include "plugincore/controller/FloatParam.h"

namespace Controller {

FloatParam::FloatParam(std::unique_ptr<ParamStorage<float>> storage) : DefaultParam<float>(std::move(storage))
{
}

String FloatParam::GetParamText() const
{
    return String();
}

bool FloatParam::MinimumIsMinusInfinity() const
{
    return false;
}

} // namespace Controller
