#include "plugincore/controller/FloatParamMemory.h"

namespace Controller {

FloatParamMemory::FloatParamMemory(float defaultValue, const value_range<float>& range, const String& unitText)
    : FloatParam(std::make_unique<ParamMemoryStorage<float>>(defaultValue)), m_unitText(unitText)
{
    AssignRange(range);
    AssignDefault(defaultValue);
}

String FloatParamMemory::GetParamText() const
{
    return m_unitText;
}

} // namespace Controller
