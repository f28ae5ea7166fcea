#include "plugincore/controller/EnumParam.h"

namespace Controller {

EnumParam::EnumParam(std::unique_ptr<ParamStorage<unsigned int>> storage)
    : DefaultParam<unsigned int>(std::move(storage))
{
}

String EnumParam::GetValueText(unsigned int index) const
{
    return String::Number(index);
}

} // namespace Controller
