#include "plugincore/controller/BoolParamMemory.h"

namespace Controller {

BoolParamMemory::BoolParamMemory(bool defaultValue)
    : BoolParam(std::make_unique<ParamMemoryStorage<bool>>(defaultValue))
{
    AssignDefault(defaultValue);
}

} // namespace Controller
