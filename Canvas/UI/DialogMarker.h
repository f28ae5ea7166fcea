#pragma once

// UI::Dialog::Marker: the frame's view of a popover dialog (UI::Dialog::Base derives from it). The GUI
// core tells dialogs apart by it without knowing their class (layout files never write a dialog into
// another window's file), and the frame keeps its current dialog through it: it asks the dialog's state
// to drop input while it opens or closes, hands it keys while it is open and closes it when another
// dialog opens. UI thread.

#include "Canvas/UI/Window.h"

#include <cstdint>

namespace UI {

namespace Dialog {

class Marker
{
public:
    enum State : int {
        kHidden = 0,
        kOpening = 1,
        kShown = 2,
        kClosing = 3,
    };

    virtual ~Marker() = default;

    // The dialog as a window of its frame.
    virtual Window* GetDialogWindow() { return dynamic_cast<Window*>(this); }
    virtual State GetDialogState() const { return kHidden; }
    // While it is the current dialog and visible, the frame offers the mouse to its subtree alone.
    virtual bool IsExclusiveDialog() const { return false; }
    // Key events while the dialog is open, before the focused window sees them; true takes the key.
    virtual bool OnDialogKeyDown(std::uint32_t, std::uint32_t, bool) { return false; }
    virtual bool OnDialogKeyUp(std::uint32_t, std::uint32_t) { return false; }
    // Closes the dialog, with its closing animation when animated.
    virtual void CloseDialog(bool /*animated*/) {}

protected:
    Marker() = default;
};

inline bool IsDialog(const Window* window)
{
    return dynamic_cast<const Marker*>(window) != nullptr;
}

} // namespace Dialog

} // namespace UI
