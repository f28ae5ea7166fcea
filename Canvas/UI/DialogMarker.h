#pragma once

// UI::Dialog::Marker: what marks a window as a popover dialog (UI::Dialog::Base derives from it), so
// that the GUI core can tell dialogs apart without knowing their class: layout files never write a
// dialog into another window's file. UI thread.

#include "Canvas/UI/Window.h"

namespace UI {

namespace Dialog {

class Marker
{
public:
    virtual ~Marker() = default;

protected:
    Marker() = default;
};

inline bool IsDialog(const Window* window)
{
    return dynamic_cast<const Marker*>(window) != nullptr;
}

} // namespace Dialog

} // namespace UI
