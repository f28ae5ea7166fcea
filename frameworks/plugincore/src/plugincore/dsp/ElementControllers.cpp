// The element's controllers, as its controller set hands them out.
#include "plugincore/controller/ControllerSet.h"
#include "plugincore/dsp/Element.h"

namespace DSP {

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
