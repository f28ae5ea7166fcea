#pragma once

// UI::SliderGroupBase: the small abstract base of every slider group: a window that edits one float
// parameter through its UI::ParamView<float> part and answers its label text, its slider and a value
// setter. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/controls/ParamView.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

namespace UI {

class Slider;

class SliderGroupBase : public Window, public ParamView<float>
{
public:
    static constexpr const char* kClassName = "SliderGroupBase";

    SliderGroupBase(Frame* frame, Window* parent, const String& name, Controller::FloatParam* param);
    ~SliderGroupBase() override;

    // The group's own change signal.
    Signal<> changed;

    String GetClassName() const override { return String(kClassName); }
    bool IsPassive() const override { return false; }

    virtual String GetLabelText() const = 0;
    virtual Slider* GetSlider() const = 0;
    // Sets the bound parameter; its own gesture and filters apply.
    virtual void SetValue(float value);
};

} // namespace UI
