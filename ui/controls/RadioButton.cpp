#include "ui/controls/RadioButton.h"

#include "ui/controls/Text.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Image.h"

#include <algorithm>

namespace UI {

RadioButton::RadioButton(Frame* frame, Window* parent, const String& name, ParamType* param, unsigned int buttonNumber)
    : Button(frame, parent, name, MODE_DEFAULT),
      ParamView<unsigned int>(this, param),
      m_buttonNumber(buttonNumber),
      m_bound(param != nullptr)
{
    RegisterProperties();
    // A parameter without a range stands for one that is not there.
    if (m_bound && GetParam()->GetRange().IsEmpty())
        m_bound = false;
}

RadioButton::RadioButton(Frame* frame, Window* parent, const String& name, const String& buttonText)
    : Button(frame, parent, name, MODE_DEFAULT), ParamView<unsigned int>(this, nullptr)
{
    RegisterProperties();
    if (buttonText.IsEmpty())
        return;
    SetStringProperty(kButtonTextProperty, buttonText);
    AutoSize();
}

RadioButton::~RadioButton()
{
    m_onImage.reset();
    m_offImage.reset();
    m_label.reset();
}

void RadioButton::RegisterProperties()
{
    SetLayoutRole(LayoutRole::Placed);
    m_label = std::make_unique<Text>(GetFrame(), GetParent(), String(kLabelNameFormat).Arg(GetName()), String(""),
                                     checked_value<DefaultFont>(), Text::kInternalDesignRole, checked_value<Point>(),
                                     checked_value<std::uint32_t>(), checked_value<String>(), true);
    m_label->SetLayoutRole(LayoutRole::Placed);
    // The button deletes its label; the parent must not delete it a second time.
    m_label->SetDeletedWithParent(false);
    Util::ConnectTrackedSlot(
        clicked, [this] { OnClicked(); }, *this);

    Invalidate();
    m_selected = GetParam()->LoadValue() == m_buttonNumber;
    stateChanged();

    ConnectProperty(AddUIntProperty(kButtonNumberProperty, "UInt", m_buttonNumber),
                    &RadioButton::OnButtonNumberChanged);
    ConnectProperty(AddStringProperty(kButtonTextProperty, "String", ""), &RadioButton::OnButtonTextChanged);
    ConnectProperty(AddBoolProperty(kIgnoreShiftClickProperty, "Bool", false), nullptr);
    ConnectProperty(AddStringProperty(kOnBitsProperty, "Image", ""), &RadioButton::OnOnBitsChanged);
    ConnectProperty(AddStringProperty(kOffBitsProperty, "Image", ""), &RadioButton::OnOffBitsChanged);
    ConnectProperty(AddProperty<checked_value<std::uint32_t>>(kCheckedOverlayProperty, "Checked Color", {}),
                    &RadioButton::OnColorsChanged);
    ConnectProperty(AddProperty<checked_value<std::uint32_t>>(kUncheckedOverlayProperty, "Checked Color", {}),
                    &RadioButton::OnColorsChanged);
    ConnectProperty(AddBoolProperty(kOverlaysToLabelProperty, "Bool", false), &RadioButton::OnColorsChanged);
    ConnectProperty(AddBoolProperty(kAutoLabelGeometryProperty, "Bool", true),
                    &RadioButton::OnAutoLabelGeometryChanged);
    ConnectProperty(AddBoolProperty(kAutoSizeProperty, "Bool", true), &RadioButton::OnAutoSizeChanged);
    ConnectProperty(AddProperty<checked_value<std::uint32_t>>(kOffHoverColorProperty, "Checked Color", {}),
                    &RadioButton::OnColorsChanged);
    ConnectProperty(AddProperty<checked_value<std::uint32_t>>(kOnHoverColorProperty, "Checked Color", {}),
                    &RadioButton::OnColorsChanged);
    ConnectProperty(AddProperty<Point>(kBitsOffsetProperty, "Point", Point{}), &RadioButton::OnBitsOffsetChanged);
    // Style-sheet values registered in place of the coded defaults are the button's from the start.
    OnColorsChanged();
    m_autoLabelGeometry = ReadBool(kAutoLabelGeometryProperty, true);
    m_autoSize = ReadBool(kAutoSizeProperty, true);
    OnBitsOffsetChanged();
    SetTracksHover(true);
}

void RadioButton::ConnectProperty(Property* property, void (RadioButton::*handler)())
{
    if (!property)
        return;
    Util::ConnectTrackedSlot(
        property->Changed(),
        [this, handler] {
            if (handler)
                (this->*handler)();
            Invalidate();
        },
        *this);
}

// --- Selection --------------------------------------------------------------------------------------

void RadioButton::SetSelected(bool selected)
{
    if (!m_bound) {
        m_selected = selected;
    } else if (selected) {
        GetParam()->SetValue(m_buttonNumber);
        m_selected = true;
    }
    Invalidate();
}

void RadioButton::OnClicked()
{
    if (m_selected)
        return;
    GetParam()->SetValue(m_buttonNumber);
    RecordUndo();
    m_selected = true;
    selectedByUser();
    Invalidate();
}

void RadioButton::RecordUndo()
{
    EmitValueUndoEntry(*this, [this] { return GetValueText(); });
}

String RadioButton::GetValueText() const
{
    return GetParam()->GetValueText(GetParam()->LoadValue());
}

void RadioButton::OnParamValueChanged(unsigned int value)
{
    Invalidate();
    m_selected = value == m_buttonNumber;
    stateChanged();
}

void RadioButton::OnParamChanged()
{
    // The view's own parameter, or one without a range, leaves the button to its own state.
    if (IsBoundToOwnDefault() || GetParam()->GetRange().IsEmpty()) {
        m_bound = false;
        return;
    }
    m_bound = true;
}

bool RadioButton::OnLeftButtonDown(Point point, std::uint32_t flags)
{
    if (IsShiftHeld() && ReadBool(kIgnoreShiftClickProperty, false))
        return false;
    return Button::OnLeftButtonDown(point, flags);
}

// --- Label ------------------------------------------------------------------------------------------

String RadioButton::GetLabelText() const
{
    return m_label ? m_label->GetText() : String("");
}

void RadioButton::SetLabelText(const String& text)
{
    m_label->SetText(text);
    AutoSize();
}

void RadioButton::SetLabelYOffset(std::int32_t offset)
{
    m_labelYOffset = offset;
    AutoSize();
}

void RadioButton::AutoSize()
{
    OnResize();
    if (!m_autoSize || GetLabelText().IsEmpty())
        return;
    SetSize(GetHeight() + m_labelGap + m_label->GetWidth(), m_label->GetHeight());
}

void RadioButton::OnResize()
{
    if (!m_label || !m_autoLabelGeometry)
        return;
    const Rect& button = GetRect();
    const Rect& label = m_label->GetRect();
    const std::int32_t h = button.bottom - button.top + 1;
    const std::int32_t top = button.top + 1 + h / 2 - m_label->GetHeight() / 2 + m_labelYOffset;
    m_label->SetRect(button.left + h + m_labelGap, top, label.Width(), label.Height());
}

void RadioButton::OnEnabledChanged(bool enabled)
{
    Button::OnEnabledChanged(enabled);
    if (m_label)
        m_label->SetOpacity(enabled ? 255 : GetDisabledOpacity());
}

void RadioButton::OnShow()
{
    if (m_label)
        m_label->Show();
}

void RadioButton::OnHide()
{
    if (m_label)
        m_label->Hide();
}

void RadioButton::OnMouseEnter()
{
    m_hovered = true;
    Invalidate();
}

void RadioButton::OnMouseLeave()
{
    m_hovered = false;
    Invalidate();
}

// --- Properties -------------------------------------------------------------------------------------

bool RadioButton::ReadBool(const char* name, bool fallback) const
{
    const checked_value<bool> value = GetPropertyValue<bool>(name);
    return value ? *value : fallback;
}

checked_value<std::uint32_t> RadioButton::ReadCheckedColor(const char* name) const
{
    const checked_value<checked_value<std::uint32_t>> value = GetPropertyValue<checked_value<std::uint32_t>>(name);
    return value ? *value : checked_value<std::uint32_t>();
}

void RadioButton::OnButtonNumberChanged()
{
    const checked_value<std::uint32_t> number = GetPropertyValue<std::uint32_t>(kButtonNumberProperty);
    m_buttonNumber = number ? *number : 0;
    m_selected = GetParam()->LoadValue() == m_buttonNumber;
}

void RadioButton::OnButtonTextChanged()
{
    const checked_value<String> text = GetStringProperty(kButtonTextProperty);
    m_label->SetText(text ? *text : String(""));
    AutoSize();
}

void RadioButton::ReadImage(const char* name, std::shared_ptr<Image>& target)
{
    const checked_value<String> resource = GetStringProperty(name);
    if (!resource || resource->IsEmpty()) {
        target.reset();
        return;
    }
    target = Image::Create(*resource);
    if (!target)
        return;
    const Size size = target->GetSize();
    SetSize(std::max(GetWidth(), size.width), GetHeight());
    SetSize(GetWidth(), std::max(GetHeight(), size.height));
}

void RadioButton::OnColorsChanged()
{
    m_checkedOverlay = ReadCheckedColor(kCheckedOverlayProperty);
    m_uncheckedOverlay = ReadCheckedColor(kUncheckedOverlayProperty);
    m_onHoverColor = ReadCheckedColor(kOnHoverColorProperty);
    m_offHoverColor = ReadCheckedColor(kOffHoverColorProperty);
    m_overlaysToLabel = ReadBool(kOverlaysToLabelProperty, false);
}

void RadioButton::OnAutoLabelGeometryChanged()
{
    m_autoLabelGeometry = ReadBool(kAutoLabelGeometryProperty, false);
    if (m_autoLabelGeometry)
        OnResize();
}

void RadioButton::OnAutoSizeChanged()
{
    m_autoSize = ReadBool(kAutoSizeProperty, false);
    if (m_autoSize)
        AutoSize();
}

void RadioButton::OnBitsOffsetChanged()
{
    if (const checked_value<Point> offset = GetPropertyValue<Point>(kBitsOffsetProperty))
        m_bitsOffset = *offset;
}

// --- Drawing ----------------------------------------------------------------------------------------

std::uint32_t RadioButton::PaletteColor(const char* name, std::uint32_t fallback) const
{
    const checked_value<std::uint32_t> colour = GetPaletteColor(name);
    return colour ? *colour : fallback;
}

void RadioButton::ApplyColorOverlay()
{
    const std::shared_ptr<Image>& image = m_selected ? m_onImage : m_offImage;
    const checked_value<std::uint32_t>& overlay = m_selected ? m_checkedOverlay : m_uncheckedOverlay;
    const checked_value<std::uint32_t>& hover = m_selected ? m_onHoverColor : m_offHoverColor;
    if (!image || !overlay)
        return;
    const std::uint32_t colour = m_hovered && hover ? *hover : *overlay;
    image->SetTint(colour, false);
    if (m_overlaysToLabel)
        m_label->SetColor(colour);
}

void RadioButton::Draw(DrawContext& context)
{
    if (m_onImage && m_offImage) {
        ApplyColorOverlay();
        const std::shared_ptr<Image>& image = m_selected ? m_onImage : m_offImage;
        context.DrawImageIfAny(image, image->GetBounds(), m_bitsOffset, GetEffectiveOpacity());
    } else {
        const std::int32_t h = GetHeight();
        const std::uint32_t fill = PaletteColor(kFillPaletteColor, kFillFallback);
        const std::uint32_t outline = PaletteColor(kOutlinePaletteColor, kOutlineFallback);
        context.FillRect({0, h - 1, 0, h - 1}, DrawContext::kDrawModeFill, fill, static_cast<int>(fill >> 24));
        context.FillRect({0, h - 1, 0, h - 1}, DrawContext::kDrawModeOutline, outline, static_cast<int>(outline >> 24));
        if (m_selected) {
            const std::uint32_t selected = PaletteColor(kSelectedPaletteColor, kSelectedFallback);
            context.FillRect({kSelectedInset, h - 1 - kSelectedInset, kSelectedInset, h - 1 - kSelectedInset},
                             DrawContext::kDrawModeFill, selected, static_cast<int>(selected >> 24));
        }
    }
    Window::Draw(context);
}

} // namespace UI
