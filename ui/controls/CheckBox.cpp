#include "ui/controls/CheckBox.h"

#include "Canvas/UI/Frame.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"

namespace UI {

CheckBox::CheckBox(Frame* frame, Window* parent, const String& name, const String& label, Controller::BoolParam* param,
                   Options options)
    : Button(frame, parent, name, MODE_DEFAULT), ParamView<bool>(this, param), m_options(options)
{
    SetLayoutRole(LayoutRole::Placed);
    if (Property* p = AddStringProperty(kLabelProperty, "String", label))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { OnLabelPropertyChanged(); }, *this);
    CreateLabel();
    SetRect(GetRect().left, GetRect().top, 100, 10);
    m_label->SetEnabled(true);
    Util::ConnectTrackedSlot(
        m_label->clicked, [this] { OnLabelClicked(); }, *this);
    Util::ConnectTrackedSlot(
        m_label->doubleClicked, [this] { OnLabelClicked(); }, *this);
    Util::ConnectTrackedSlot(
        clicked, [this] { OnClicked(); }, *this);
    if (!m_options.noAltClickReset)
        Util::ConnectTrackedSlot(
            altClicked, [this] { ResetToDefault(); }, *this);
    SyncFromParam();
}

CheckBox::~CheckBox()
{
    LeaveTimer();
    m_timerDestroyed.Disconnect();
    m_label.reset();
}

void CheckBox::CreateLabel()
{
    const checked_value<String> text = GetStringProperty(kLabelProperty);
    m_label.reset();
    m_label = std::make_unique<MultiText>(GetFrame(), GetParent(), String(kLabelNameFormat).Arg(GetName()),
                                          text ? *text : String(), checked_value<DefaultFont>(), true,
                                          static_cast<int>(Justification::Center));
    m_label->SetDeletedWithParent(false);
    m_label->SetLineSpacing(kLabelLineSpacing);
    m_label->SetLayoutRole(LayoutRole::Unplaced);
    m_label->FitHeightToLines();
}

// --- Value ------------------------------------------------------------------------------------------

bool CheckBox::IsChecked() const
{
    return GetParam()->LoadValue();
}

void CheckBox::SetChecked(bool checked)
{
    if (checked == IsChecked())
        return;
    GetParam()->SetValue(checked);
    checkedChanged();
}

void CheckBox::ResetToDefault()
{
    const bool before = IsChecked();
    SetChecked(GetParam()->GetDefault());
    if (IsChecked() != before)
        OnToggled();
}

void CheckBox::OnClicked()
{
    SetChecked(!IsChecked());
    Invalidate();
    OnToggled();
}

void CheckBox::OnLabelClicked()
{
    if (!IsEnabled())
        return;
    if (IsAltHeld()) {
        ResetToDefault();
        return;
    }
    if (takesFocusOnClick)
        GetFrame()->SetFocus(this);
    OnClicked();
}

void CheckBox::OnToggled()
{
    toggled();
    RecordUndoText();
}

void CheckBox::RecordUndoText()
{
    EmitSwitchUndoEntry(*this, IsChecked());
}

void CheckBox::OnParamValueChanged(bool)
{
    UpdateOverlayColor();
    if (m_pulseTimer)
        UpdatePulseRegistration();
    Invalidate();
}

// --- Label ------------------------------------------------------------------------------------------

void CheckBox::OnLabelPropertyChanged()
{
    const checked_value<String> text = GetStringProperty(kLabelProperty);
    m_label->SetText(text ? *text : String());
    FitLabel();
}

void CheckBox::FitLabel()
{
    m_label->FitWidthToLines();
    m_label->FitHeightToLines();
    if (!labelCentered) {
        const std::int32_t h = GetHeight();
        SetSize(m_label->GetText().IsEmpty() ? h : h + labelGap + m_label->GetWidth(), h);
    }
    OnResize();
}

void CheckBox::OnResize()
{
    if (!m_label)
        return;
    const Rect& box = GetRect();
    const std::int32_t h = GetHeight();
    const std::int32_t lh = m_label->GetHeight();
    const std::int32_t y = box.top + 1 + (h / 2 - lh / 2 + labelOffset.y);
    std::int32_t x = m_label->GetRect().left;
    if (labelCentered) {
        m_label->FitWidthToLines();
        x = box.left + (GetWidth() - m_label->GetWidth()) / 2 + labelOffset.x;
    } else {
        x = box.left + h + labelGap + labelOffset.x;
    }
    m_label->SetRect(x, y, m_label->GetWidth(), lh);
    BringToFront(m_label.get());
}

Rect CheckBox::GetFocusRect() const
{
    Rect rect = GetAbsoluteRect();
    if (m_label->GetLineCount() > 1) {
        const Rect label = m_label->GetAbsoluteRect();
        rect.top = label.top + 2;
        rect.bottom = label.bottom - 2;
    }
    return rect;
}

void CheckBox::OnShow()
{
    m_label->Show();
}

void CheckBox::OnHide()
{
    m_label->Hide();
}

void CheckBox::OnEnabledChanged(bool enabled)
{
    m_label->SetEnabled(enabled);
    UpdateOverlayColor();
    Button::OnEnabledChanged(enabled);
}

void CheckBox::OnAlphaChanged()
{
    m_label->SetAlpha(GetAlpha());
}

// --- Drawing ----------------------------------------------------------------------------------------

void CheckBox::Draw(DrawContext& context)
{
    const std::int32_t h = GetHeight();
    const int alpha = IsEnabled() ? GetDrawnOpacity() : kDisabledAlpha;
    const std::uint32_t colour = GetColor();
    context.FillRect({0, h - 1, 0, h - 1}, DrawContext::kDrawModeOutline, colour, alpha);
    if (IsChecked())
        context.FillRect({2, h - 3, 2, h - 3}, DrawContext::kDrawModeFill, colour, alpha);
    Window::Draw(context);
}

// --- Pulse ------------------------------------------------------------------------------------------

void CheckBox::UpdateOverlayColor()
{
    if (!labelColorFollowsState || !m_label)
        return;
    m_activeLabelColor = m_pulseColor && m_registered
                             ? checked_value<std::uint32_t>(m_pulsePhase ? *m_pulseColor : GetColor())
                             : checked_value<std::uint32_t>();
    if (IsChecked() && IsEnabled() && m_pulseColor)
        m_label->SetColor(m_activeLabelColor ? *m_activeLabelColor : *m_pulseColor);
    else
        m_label->SetColor(GetColor());
}

void CheckBox::OverlayChanged()
{
    UpdateOverlayColor();
    OnOverlayChanged();
    Invalidate();
}

void CheckBox::UpdatePulseRegistration()
{
    if (!m_pulseTimer)
        return;
    const bool wanted = IsChecked() && m_pulseColor && IsVisibleUpTo(nullptr);
    if (!m_registered && wanted) {
        m_pulseTimer->AddClient(this, true);
        m_pulsePhase = m_pulseTimer->GetIntensity(this) < kPulsePhaseThreshold;
        m_registered = true;
    } else if (m_registered && !wanted) {
        LeaveTimer();
    }
    OverlayChanged();
}

void CheckBox::LeaveTimer()
{
    if (m_registered && m_pulseTimer)
        m_pulseTimer->RemoveClient(this);
    m_pulsePhase = false;
    m_registered = false;
}

void CheckBox::OnPulse(std::int32_t state, std::uint8_t intensity)
{
    if (state == PulseOverlayTimer::kOff)
        return;
    const bool phase = intensity < kPulsePhaseThreshold;
    if (m_registered && phase == m_pulsePhase)
        return;
    m_pulsePhase = phase;
    m_registered = true;
    OverlayChanged();
}

void CheckBox::SetPulseOverlayColor(checked_value<std::uint32_t> colour)
{
    if ((!colour && !m_pulseColor) || (colour && m_pulseColor && *colour == *m_pulseColor))
        return;
    m_pulseColor = colour;
    UpdatePulseRegistration();
    OverlayChanged();
}

void CheckBox::SetPulseOverlayTimer(PulseOverlayTimer* timer)
{
    if (timer == m_pulseTimer)
        return;
    LeaveTimer();
    m_timerDestroyed.Disconnect();
    m_pulseTimer = timer;
    if (timer) {
        // A timer destroyed first is dropped, as if it had been cleared.
        m_timerDestroyed = Util::ConnectTrackedSlot(
            timer->Destroyed(),
            [this] {
                m_registered = false;
                SetPulseOverlayTimer(nullptr);
            },
            *this);
        UpdatePulseRegistration();
        return;
    }
    m_activeLabelColor.Reset();
    OverlayChanged();
}

} // namespace UI
