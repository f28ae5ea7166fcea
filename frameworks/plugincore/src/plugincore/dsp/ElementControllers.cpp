// The element's parameter map walks and its controllers, as its controller set hands them out.
#include "plugincore/controller/ControllerSet.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"

#include <type_traits>

namespace DSP {

void Element::VisitParams(ParamVisitor& visitor) const
{
    for (const auto& [name, handle] : GetParamMap()) {
        std::visit(
            [&visitor, &name = name](const auto& held) {
                using Held = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<Held, ElementParam<float>>)
                    visitor.VisitFloat(name, held);
                else if constexpr (std::is_same_v<Held, ElementParam<bool>>)
                    visitor.VisitBool(name, held);
                else
                    visitor.VisitEnum(name, held);
            },
            handle);
    }
}

Element::FoundParam Element::FindParam(const String& name) const
{
    const ParamMap& params = GetParamMap();
    const auto found = params.find(name);
    if (found == params.end())
        return {};
    return std::visit([](const auto& held) -> FoundParam { return held; }, found->second);
}

Controller::FloatParam* Element::GetFloatController(const String& name)
{
    Controller::ControllerSet* set = GetControllerSet();
    return set ? set->GetFloatController(name) : nullptr;
}

Controller::BoolParam* Element::GetBoolController(const String& name)
{
    Controller::ControllerSet* set = GetControllerSet();
    return set ? set->GetBoolController(name) : nullptr;
}

Controller::EnumParam* Element::GetEnumController(const String& name)
{
    Controller::ControllerSet* set = GetControllerSet();
    return set ? set->GetEnumController(name) : nullptr;
}

} // namespace DSP
