#include "plugincore/dsp/Element.h"

namespace DSP {

namespace {

// The alternative T of the value, or T's zero value when the value holds another type.
template <typename T>
T ValueOrZero(const DispatchValue& value)
{
    const T* held = std::get_if<T>(&value);
    return held ? *held : T();
}

} // namespace

void Element::ParamVisitor::VisitFloat(const String&, const ElementParam<float>&)
{
}
void Element::ParamVisitor::VisitBool(const String&, const ElementParam<bool>&)
{
}
void Element::ParamVisitor::VisitEnum(const String&, const ElementParamEnum&)
{
}

Element::~Element()
{
    m_destructionSignal();
}

float Element::GetFloatParamValue(std::int32_t side, const String& name) const
{
    return ValueOrZero<float>(GetParamValueByName(side, name));
}

bool Element::GetBoolParamValue(std::int32_t side, const String& name) const
{
    return ValueOrZero<bool>(GetParamValueByName(side, name));
}

unsigned int Element::GetEnumParamValue(std::int32_t side, const String& name) const
{
    return ValueOrZero<unsigned int>(GetParamValueByName(side, name));
}

} // namespace DSP
