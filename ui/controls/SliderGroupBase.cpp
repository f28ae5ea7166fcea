#include "ui/controls/SliderGroupBase.h"

namespace UI {

SliderGroupBase::SliderGroupBase(Frame* frame, Window* parent, const String& name, Controller::FloatParam* param)
    : Window(frame, parent, name), ParamView<float>(this, param)
{
    SyncFromParam();
}

SliderGroupBase::~SliderGroupBase() = default;

void SliderGroupBase::SetValue(float value)
{
    GetParam()->SetValue(value);
}

} // namespace UI
