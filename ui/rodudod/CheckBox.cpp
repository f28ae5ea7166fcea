#include "ui/rodudod/CheckBox.h"

#include "ui/controls/MultiText.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"
#include "ui/draw/Pixels.h"
#include "ui/rodudod/Backgrounds.h"

#include <algorithm>
#include <vector>

namespace UI::Rodudod {

namespace {

constexpr std::int32_t kGraphicsWidth = 15;
constexpr std::int32_t kGraphicsHeight = 16;

std::shared_ptr<DIBits> Load(const char* name)
{
    return ImageCache::Instance().Load(String(name), 0, true);
}

} // namespace

// --- Graphics -------------------------------------------------------------------------------------------

CheckBoxGraphics::CheckBoxGraphics(Frame* frame, Window* parent, const String& name, Delegate* delegate)
    : Window(frame, parent, name),
      m_delegate(delegate),
      m_background(new ControlBackground(frame, this, name + String(" Background"), 0, 0))
{
    SetWhiteStyle(false);
    SetRect(GetRect().left, GetRect().top, kGraphicsWidth, kGraphicsHeight);
    m_mixedMark = Load("png/AlteredSelectionState.png");
}

CheckBoxGraphics::~CheckBoxGraphics() = default;

void CheckBoxGraphics::SetWhiteStyle(bool white)
{
    m_whiteStyle = white;
    m_checkMark = Load(white ? "png/Checkbox_Popover_On.png" : "png/Checkmark_Blue.png");
    if (white) {
        m_uncheckedMark = Load("png/Checkbox_Popover_Off.png");
        m_background->Hide();
    } else {
        m_background->Show();
    }
    Invalidate();
}

void CheckBoxGraphics::OnResize()
{
    m_background->SetRect(0, 0, kGraphicsWidth, kGraphicsHeight);
}

void CheckBoxGraphics::Draw(DrawContext& context)
{
    Window::Draw(context);
    const int alpha = GetEffectiveOpacity();
    switch (m_delegate ? m_delegate->GetState() : kUnchecked) {
    case kChecked:
        context.DrawBitsAt(m_checkMark, m_whiteStyle ? Point{0, 0} : Point{0, 1}, alpha);
        break;
    case kMixed:
        context.DrawBitsAt(m_mixedMark, {2, 7}, alpha);
        break;
    default:
        if (m_whiteStyle && m_uncheckedMark) {
            // Drawn through the check mark's rectangle: both popover marks are 12 x 12.
            const Rect source = m_checkMark ? m_checkMark->GetPixelBounds() : m_uncheckedMark->GetPixelBounds();
            context.DrawBits(*m_uncheckedMark, source.Intersect(m_uncheckedMark->GetPixelBounds()), {0, 0}, alpha);
        }
        break;
    }
}

// --- Check box --------------------------------------------------------------------------------------------

CheckBox::CheckBox(Frame* frame, Window* parent, const String& name, const String& label, Controller::BoolParam* param,
                   Options options)
    : UI::CheckBox(frame, parent, name, label, param),
      m_inverted(options.inverted),
      m_pulse(options.pulse),
      m_graphics(nullptr)
{
    if (m_pulse)
        SetPulseOverlayColor(GetColor());
    m_graphics = new CheckBoxGraphics(frame, this, name + String(" Graphics"), this);
    if (Property* white = AddBoolProperty(kWhiteStyleProperty, "Bool", options.whiteStyle)) {
        Util::ConnectTrackedSlot(
            white->Changed(),
            [this] { m_graphics->SetWhiteStyle(GetPropertyValue<bool>(kWhiteStyleProperty).ValueOr(false)); }, *this);
    }
    m_graphics->SetWhiteStyle(GetPropertyValue<bool>(kWhiteStyleProperty).ValueOr(options.whiteStyle));
    SetRect(GetRect().left, GetRect().top, 100, options.whiteStyle ? 12 : 16);
    labelOffset.y = -1;
    FitLabel();
    labelColorFollowsState = false;
    ApplyPalette();
}

CheckBox::~CheckBox() = default;

int CheckBox::GetState() const
{
    const bool checked = GetParam()->LoadValue() != m_inverted;
    return checked ? CheckBoxGraphics::kChecked : CheckBoxGraphics::kUnchecked;
}

void CheckBox::Draw(DrawContext& context)
{
    Window::Draw(context);
}

void CheckBox::OnEnabledChanged(bool enabled)
{
    const std::uint8_t alpha = enabled ? 255 : kDisabledAlpha;
    if (GetLabel())
        GetLabel()->SetEnabled(enabled);
    if (m_graphics) {
        m_graphics->SetAlpha(alpha);
        m_graphics->GetBackground()->SetAlpha(alpha);
    }
    SetAlpha(alpha);
    if (GetLabel())
        GetLabel()->SetAlpha(alpha);
}

void CheckBox::OnResize()
{
    MultiText* label = GetLabel();
    if (label && label->GetParent() != GetParent())
        label->SetParent(GetParent(), GetFrame());
    UI::CheckBox::OnResize();
    if (label) {
        const Rect& r = GetRect();
        label->MoveTo(label->GetRect().left, r.top + (GetHeight() - label->GetHeight() + 1) / 2);
    }
    if (m_graphics)
        m_graphics->SetRect(0, 0, kGraphicsWidth, kGraphicsHeight);
}

void CheckBox::ApplyPalette()
{
    UpdateLabelColor();
}

void CheckBox::UpdateLabelColor()
{
    MultiText* label = GetLabel();
    if (!label)
        return;
    const std::uint32_t text = GetPaletteColor(String("LabelTextColor")).ValueOr(0);
    if (m_pulse && IsChecked()) {
        const std::uint32_t teal = GetPaletteColor(String("TealColor")).ValueOr(0);
        label->SetColor(BlendPixel(text, teal, m_blendSet ? m_blend : 255));
    } else {
        label->SetColor(text);
    }
}

void CheckBox::OnToggled()
{
    toggled();
    EmitSwitchUndoEntry(*this, IsChecked());
}

void CheckBox::OnParamValueChanged(bool value)
{
    UI::CheckBox::OnParamValueChanged(value);
    UpdateLabelColor();
}

int CheckBox::PulseBlendFactor(std::uint8_t intensity)
{
    if (intensity < 127)
        return 0;
    return std::min(2 * static_cast<int>(intensity) - 254, 255);
}

void CheckBox::OnPulse(std::int32_t, std::uint8_t intensity)
{
    m_blend = PulseBlendFactor(intensity);
    m_blendSet = true;
    UpdateLabelColor();
}

// --- Group check box --------------------------------------------------------------------------------------

GroupCheckBox::GroupCheckBox(Frame* frame, Window* parent, const String& name)
    : Button(frame, parent, name, MODE_DEFAULT),
      m_graphics(new CheckBoxGraphics(frame, this, name + String(" Graphics"), this))
{
    SetRect(GetRect().left, GetRect().top, m_graphics->GetWidth(), m_graphics->GetHeight());
    Util::ConnectTrackedSlot(
        clicked, [this] { OnClicked(); }, *this);
}

GroupCheckBox::~GroupCheckBox()
{
    for (SignalConnection& connection : m_connections)
        connection.Disconnect();
}

void GroupCheckBox::AddMember(Controller::Param<bool>* member)
{
    if (!member)
        return;
    m_members.push_back(member);
    m_connections.push_back(Util::ConnectTrackedSlot(
        member->GetValueSignal(), [this](const bool&) { m_graphics->Invalidate(); }, *this));
    m_connections.push_back(Util::ConnectTrackedSlot(
        member->GetDestroyedSignal(),
        [this, member] {
            m_members.erase(std::remove(m_members.begin(), m_members.end(), member), m_members.end());
            m_graphics->Invalidate();
        },
        *this));
    m_graphics->Invalidate();
}

int GroupCheckBox::GetState() const
{
    if (m_members.empty())
        return CheckBoxGraphics::kUnchecked;
    std::size_t on = 0;
    for (const Controller::Param<bool>* member : m_members)
        on += member->LoadValue() ? 1 : 0;
    if (on == 0)
        return CheckBoxGraphics::kUnchecked;
    return on == m_members.size() ? CheckBoxGraphics::kChecked : CheckBoxGraphics::kMixed;
}

void GroupCheckBox::OnClicked()
{
    const bool value = GetState() != CheckBoxGraphics::kChecked;
    // A member may be destroyed by a listener while the loop runs: work on a copy of the list.
    const std::vector<Controller::Param<bool>*> members = m_members;
    for (Controller::Param<bool>* member : members)
        if (std::find(m_members.begin(), m_members.end(), member) != m_members.end())
            member->SetValue(value);
}

} // namespace UI::Rodudod
