#pragma once

// UI::ButtonGroup: ties buttons together under numeric ids; in an exclusive group at most one of them is
// on. It reports the id the user activated and the secondary clicks of its plain and on/off members. It
// is an object, not a window, usually owned by the dialog or control that made the buttons; it holds
// them by pointer and drops a member that is destroyed before it. Radio buttons, on/off buttons, mouse-over
// pixmap buttons and other buttons are each driven their own way. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Object.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <map>
#include <vector>

namespace UI {

class Button;
class Frame;

class ButtonGroup : public Object
{
public:
    // With an owner the group dies with it.
    ButtonGroup(Frame* frame, Object* owner, const String& name, bool exclusive);
    ~ButtonGroup() override;

    Signal<unsigned int> selectionChanged;
    Signal<unsigned int> secondaryClicked;

    // Without an id: 0 in an empty group, else the largest id plus 1. A taken id adds nothing.
    void AddButton(Button* button, checked_value<unsigned int> id = {});
    Button* FindButton(unsigned int id) const;
    // Appends the members in ascending id order.
    void GetButtons(std::vector<Button*>& buttons) const;
    // The first member, by id, that is on.
    checked_value<unsigned int> GetSelectedId() const;
    // Emit nothing.
    void SetSelectedId(unsigned int id);
    void SetSelectedButton(Button* button);
    bool IsExclusive() const { return m_exclusive; }

protected:
    virtual void OnButtonAdded(Button*, unsigned int) {}

private:
    void OnButtonActivated(unsigned int id, bool emit);
    void OnRadioButtonSelected(unsigned int id, bool emit);

    std::map<unsigned int, Button*> m_buttons;
    bool m_exclusive;
};

} // namespace UI
