#pragma once

// UI::Rodudod::CheckBox: the styled check box: the generic check box's binding, toggling, label and undo,
// with the box drawn by a CheckBoxGraphics child from archive images (a blue check mark on a control
// background, or the popover look in "White Style"), the label coloured from the palette (optionally
// pulsing towards teal while checked) and alpha 119 while disabled. ResidualCheckBox and
// OptionCheckBox preset its options. UI thread.

#include "ui/controls/CheckBox.h"
#include "ui/draw/DIBits.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI::Rodudod {

class ControlBackground;

class CheckBoxGraphics : public Window
{
public:
    enum State : int { kChecked = 0, kMixed = 1, kUnchecked = 2 };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual int GetState() const = 0;
    };

    CheckBoxGraphics(Frame* frame, Window* parent, const String& name, Delegate* delegate);
    ~CheckBoxGraphics() override;

    void SetWhiteStyle(bool white);
    bool IsWhiteStyle() const { return m_whiteStyle; }
    ControlBackground* GetBackground() const { return m_background; }

    void Draw(DrawContext& context) override;
    void OnResize() override;

private:
    bool m_whiteStyle = false;
    Delegate* m_delegate;
    ControlBackground* m_background;
    std::shared_ptr<DIBits> m_checkMark;
    std::shared_ptr<DIBits> m_uncheckedMark;
    std::shared_ptr<DIBits> m_mixedMark;
};

class CheckBox : public UI::CheckBox, public CheckBoxGraphics::Delegate
{
public:
    static constexpr const char* kTypeName = "Rodudod CheckBox";
    static constexpr const char* kWhiteStyleProperty = "White Style";
    static constexpr std::uint8_t kDisabledAlpha = 119;

    struct Options
    {
        bool inverted = false;
        bool whiteStyle = false;
        bool pulse = false;
    };

    CheckBox(Frame* frame, Window* parent, const String& name, const String& label, Controller::BoolParam* param,
             Options options);
    ~CheckBox() override;

    CheckBoxGraphics* GetGraphics() const { return m_graphics; }
    int GetState() const override;
    void UpdateLabelColor();

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void ApplyPalette() override;
    void OnToggled() override;
    void OnParamValueChanged(bool value) override;
    void OnPulse(std::int32_t state, std::uint8_t intensity) override;

    // The label's blend factor towards teal for a pulse intensity.
    static int PulseBlendFactor(std::uint8_t intensity);

private:
    bool m_inverted;
    bool m_pulse;
    CheckBoxGraphics* m_graphics;
    int m_blend = 255;
    bool m_blendSet = false;
};

// The main window's "Output crackle only" box.
class ResidualCheckBox : public CheckBox
{
public:
    ResidualCheckBox(Frame* frame, Window* parent, const String& name, const String& label,
                     Controller::BoolParam* param)
        : CheckBox(frame, parent, name, label, param, Options{false, false, false})
    {
    }
};

// The check box of the settings tabs and popovers.
class OptionCheckBox : public CheckBox
{
public:
    OptionCheckBox(Frame* frame, Window* parent, const String& name, const String& label, Controller::BoolParam* param)
        : CheckBox(frame, parent, name, label, param, Options{false, true, false})
    {
    }
};

// A check box for a group of bool parameters: checked when all are true, unchecked when none is, the
// mixed mark otherwise; a click sets all of them true, or false when all were true. The members are not
// owned; one destroyed is dropped.
class GroupCheckBox : public Button, public CheckBoxGraphics::Delegate
{
public:
    static constexpr const char* kTypeName = "Rodudod Group CheckBox";

    GroupCheckBox(Frame* frame, Window* parent, const String& name);
    ~GroupCheckBox() override;

    void AddMember(Controller::Param<bool>* member);
    std::size_t GetMemberCount() const { return m_members.size(); }
    CheckBoxGraphics* GetGraphics() const { return m_graphics; }
    int GetState() const override;
    void OnClicked();

    void Draw(DrawContext& context) override { Window::Draw(context); }

private:
    std::vector<Controller::Param<bool>*> m_members;
    std::vector<SignalConnection> m_connections;
    CheckBoxGraphics* m_graphics;
};

} // namespace UI::Rodudod
