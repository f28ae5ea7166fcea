#pragma once

// UI::SimpleComboBox and UI::SimpleComboBoxPopup: the plain-look combo box and its popup for windows
// that build their own popup instead of asking the canvas's control kit (the developer parameter panel,
// one per parameter row). Distinct classes, so that type tests can tell them apart, with the behaviour
// of their bases unchanged. Typical use: a box in popup mode 1 (it makes no popup of its own), a popup for
// the box's popup host window, ComboBox::SetPopup, then the items. UI thread.

#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"

namespace UI {

class SimpleComboBox : public ComboBox
{
public:
    // Starts on its own default parameter with the default border colour.
    SimpleComboBox(Frame* frame, Window* parent, const String& name, const String& labelText, int popupMode)
        : ComboBox(frame, parent, name, labelText, nullptr, {}, popupMode)
    {
    }
};

class SimpleComboBoxPopup : public ComboBoxPopup
{
public:
    // hostWindow is the owner's popup host window (ComboBox::GetPopupHostWindow).
    SimpleComboBoxPopup(Native::HostWindow* hostWindow, ComboBox* owner) : ComboBoxPopup(hostWindow, owner) {}
};

} // namespace UI
