// The default control kit: the simple set's creators, installed when the module is loaded. This file is
// compiled into every target that links the standard controls, so the installer always runs there.

#include "Canvas/UI/FocusIndicator.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleScrollBar.h"
#include "ui/controls/SimpleSliderGroup.h"
#include "ui/controls/SimpleSplitter.h"
#include "ui/properties/ControlKit.h"

namespace UI {

void InstallSimpleControlKit()
{
    ControlKit::FocusIndicatorCreator focusIndicator = [](Frame* frame, Window* window) -> Window* {
        return new FocusIndicator(frame, window);
    };
    ControlKit::ToolTipCreator toolTip = [](Frame* frame) -> Window* { return new SimpleToolTip(frame); };
    ControlKit::ComboBoxCreator comboBox = &ComboBox::CreateForKit;
    ControlKit::ComboBoxPopupCreator comboBoxPopup = &ComboBoxPopup::CreateForKit;
    ControlKit::CheckBoxCreator checkBox = [](Frame* frame, Window* parent, const String& name,
                                              const String& label) -> Window* {
        return new SimpleCheckBox(frame, parent, name, label);
    };
    ControlKit::PushButtonCreator pushButton = [](Frame* frame, Window* parent, const String& name,
                                                  const String& caption, const String& label) -> Window* {
        return new SimplePushButton(frame, parent, name, caption, label);
    };
    ControlKit::ScrollBarCreator scrollBar = [](Frame* frame, Window* parent, const String& name,
                                                int orientation) -> Window* {
        return new SimpleScrollBar(frame, parent, name, orientation, SimpleScrollBar::SIMPLE_SCROLLBAR_FLAT);
    };
    ControlKit::SplitterCreator splitter = [](Frame* frame, Window* parent, const String& name, int orientation,
                                              int live) -> Window* {
        return new SimpleSplitter(frame, parent, name, orientation, live != 0);
    };
    ControlKit::SliderGroupCreator sliderGroup = [](Frame* frame, Window* parent, const String& name,
                                                    const String& label, int orientation,
                                                    Controller::Param<float>* param) -> Window* {
        // Slider groups edit float parameters of the common kind only.
        return new SimpleSliderGroup(frame, parent, name, label, orientation,
                                     dynamic_cast<Controller::FloatParam*>(param));
    };
    ControlKit kit;
    kit.SetFocusIndicatorCreator(focusIndicator)
        .SetToolTipCreator(toolTip)
        .SetPushButtonCreator(pushButton)
        .SetScrollBarCreator(scrollBar)
        .SetComboBoxCreator(comboBox)
        .SetComboBoxPopupCreator(comboBoxPopup)
        .SetCheckBoxCreator(checkBox)
        .SetSplitterCreator(splitter)
        .SetSliderGroupCreator(sliderGroup);
    ControlKit::GetDefault() = kit;
}

} // namespace UI
