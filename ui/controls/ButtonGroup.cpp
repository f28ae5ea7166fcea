#include "ui/controls/ButtonGroup.h"

#include "ui/controls/Button.h"
#include "ui/controls/MouseOverPixmapButton.h"
#include "ui/controls/OnOffButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/RadioButton.h"

namespace UI {

namespace {

bool IsButtonOn(const Button& button)
{
    if (const auto* radio = dynamic_cast<const RadioButton*>(&button))
        return radio->IsSelected();
    if (const auto* onOff = dynamic_cast<const OnOffButton*>(&button))
        return onOff->IsOn();
    if (const auto* mouseOver = dynamic_cast<const MouseOverPixmapButton*>(&button))
        return mouseOver->IsOn();
    return button.IsOn();
}

void SetButtonOn(Button& button, bool on)
{
    if (auto* radio = dynamic_cast<RadioButton*>(&button))
        radio->SetSelected(on);
    else if (auto* onOff = dynamic_cast<OnOffButton*>(&button))
        onOff->SetIsOn(on);
    else if (auto* mouseOver = dynamic_cast<MouseOverPixmapButton*>(&button))
        mouseOver->SetIsOn(on);
    else
        button.SetOn(on);
}

} // namespace

ButtonGroup::ButtonGroup(Frame*, Object* owner, const String& name, bool exclusive)
    : Object(name), m_exclusive(exclusive)
{
    if (owner)
        Object::AdoptObject(owner, this);
}

ButtonGroup::~ButtonGroup()
{
    m_buttons.clear();
}

void ButtonGroup::AddButton(Button* button, checked_value<unsigned int> id)
{
    if (!button)
        return;
    const unsigned int key = id ? *id : m_buttons.empty() ? 0u : m_buttons.rbegin()->first + 1;
    if (m_buttons.count(key))
        return;
    if (auto* radio = dynamic_cast<RadioButton*>(button)) {
        Util::ConnectTrackedSlot(
            radio->stateChanged, [this, key] { OnRadioButtonSelected(key, false); }, *this);
        Util::ConnectTrackedSlot(
            radio->selectedByUser, [this, key] { OnRadioButtonSelected(key, true); }, *this);
    } else if (dynamic_cast<MouseOverPixmapButton*>(button)) {
        button->mode = Button::MODE_TOGGLEONMOUSEPRESS;
        Util::ConnectTrackedSlot(
            button->clicked, [this, key] { OnButtonActivated(key, true); }, *this);
    } else {
        button->mode = dynamic_cast<OnOffButton*>(button) ? Button::MODE_DEFAULT : Button::MODE_STICKY;
        Util::ConnectTrackedSlot(
            button->clicked, [this, key] { OnButtonActivated(key, true); }, *this);
        Util::ConnectTrackedSlot(
            button->secondaryClicked, [this, key] { secondaryClicked(key); }, *this);
    }
    // A member destroyed before the group leaves it.
    Util::ConnectTrackedSlot(
        button->Destroyed(), [this, key] { m_buttons.erase(key); }, *this);
    m_buttons.emplace(key, button);
    OnButtonAdded(button, key);
}

Button* ButtonGroup::FindButton(unsigned int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

void ButtonGroup::GetButtons(std::vector<Button*>& buttons) const
{
    for (const auto& [id, button] : m_buttons)
        buttons.push_back(button);
}

checked_value<unsigned int> ButtonGroup::GetSelectedId() const
{
    for (const auto& [id, button] : m_buttons) {
        if (IsButtonOn(*button))
            return id;
    }
    return {};
}

void ButtonGroup::SetSelectedId(unsigned int id)
{
    SetSelectedButton(FindButton(id));
}

void ButtonGroup::SetSelectedButton(Button* selected)
{
    if (!m_exclusive) {
        for (const auto& [id, button] : m_buttons) {
            if (button == selected) {
                SetButtonOn(*button, true);
                return;
            }
        }
        return;
    }
    // Copied: a bound radio button's parameter reports back into the group while this runs.
    const std::map<unsigned int, Button*> members = m_buttons;
    for (const auto& [id, button] : members) {
        auto* radio = dynamic_cast<RadioButton*>(button);
        if (button == selected || !radio || !radio->IsBound())
            SetButtonOn(*button, button == selected);
    }
}

void ButtonGroup::OnButtonActivated(unsigned int id, bool emit)
{
    if (m_exclusive) {
        const std::map<unsigned int, Button*> members = m_buttons;
        for (const auto& [other, button] : members) {
            auto* radio = dynamic_cast<RadioButton*>(button);
            if (other != id && !(radio && radio->IsBound()))
                SetButtonOn(*button, false);
        }
        Button* activated = FindButton(id);
        if (dynamic_cast<OnOffButton*>(activated) || dynamic_cast<MouseOverPixmapButton*>(activated))
            SetButtonOn(*activated, true);
        else if (dynamic_cast<PushButton*>(activated))
            activated->SetOn(true);
    }
    if (emit)
        selectionChanged(id);
}

void ButtonGroup::OnRadioButtonSelected(unsigned int id, bool emit)
{
    const auto* radio = dynamic_cast<const RadioButton*>(FindButton(id));
    if (radio && radio->IsSelected())
        OnButtonActivated(id, emit);
}

} // namespace UI
