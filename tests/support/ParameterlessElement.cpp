#include "support/ParameterlessElement.h"

#include <stdexcept>

namespace TestSupport {

namespace {
constexpr const char* kNoParameters = "the element has no parameters";
}

DSP::DispatchValue ParameterlessElement::GetParamValueByName(std::int32_t, const String& name) const
{
    const auto found = values.find(name);
    return found == values.end() ? DSP::DispatchValue(0.0f) : found->second;
}

const DSP::Element::ParamMap& ParameterlessElement::GetParamMap() const
{
    throw std::logic_error(kNoParameters);
}

DSP::Element::ParamMap& ParameterlessElement::GetParamMap()
{
    throw std::logic_error(kNoParameters);
}

DSP::ElementParamInfo& ParameterlessElement::GetParamInfo(const String&)
{
    throw std::logic_error(kNoParameters);
}

} // namespace TestSupport
