#include "ui/controls/Edit.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/TestAutomation.h"
#include "ui/controls/Borders.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/Text.h"
#include "Canvas/UI/HostWindow.h"

#include "qvbase/util/Signal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace UI {

namespace {

constexpr const char* kDrawBorderProperty = "Draw Border";
constexpr const char* kTextColorProperty = "Text Color";
constexpr const char* kBackgroundColorProperty = "Background Color";
constexpr const char* kBorderColorProperty = "Border Color";
constexpr const char* kBorderTypeProperty = "Border Type";
constexpr const char* kDrawFillProperty = "Draw Fill";

// Clears the flag however the in-line edit is left.
struct EditingFlag
{
    bool& flag;
    ~EditingFlag() { flag = false; }
};

// "0x" or "0X" after optional blanks and a sign.
bool LooksHexadecimal(const String& text)
{
    const String trimmed = text.Trim();
    const std::string s = trimmed.CStr() ? trimmed.CStr() : "";
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    return s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
}

} // namespace

Edit::Edit(Frame* frame, Window* parent, const String& name, const String& text, bool multiLine,
           checked_value<DefaultFont> font)
    : Window(frame, parent, name), m_text(text)
{
    SetLayoutRole(LayoutRole::Placed);
    Window* caption = nullptr;
    if (multiLine) {
        m_multiCaption = new MultiText(frame, this, String(kMultiTextCaptionName), text, font);
        m_multiCaption->SetAlignment(alignment);
        caption = m_multiCaption;
    } else {
        // Sized to its text, so that the field can align and centre it.
        m_textCaption = new Text(frame, this, String(kTextCaptionName), text, font,
                                 static_cast<int>(LayoutRole::Placed), {}, {}, {}, true);
        caption = m_textCaption;
    }
    caption->SetLayoutRole(LayoutRole::Placed);
    caption->SetSaveSize(false);
    SetCursor(Cursor(CursorShape::IBeam, 0), false);
    ConnectHandler(AddBoolProperty(kDrawBorderProperty, "Bool", true), &Edit::OnDrawBorderPropertyChanged);
    ConnectHandler(AddColorProperty(kTextColorProperty, 0), &Edit::OnTextColorPropertyChanged);
    ConnectHandler(AddColorProperty(kBackgroundColorProperty, 0), &Edit::OnBackgroundColorPropertyChanged);
    ConnectHandler(AddColorProperty(kBorderColorProperty, 0), &Edit::OnBorderColorPropertyChanged);
    ConnectHandler(AddIntProperty(kBorderTypeProperty, "Int", Borders::BORDER_OUTLINE), &Edit::OnBorderTypeChanged);
    ConnectHandler(AddBoolProperty(kDrawFillProperty, "Bool", false), &Edit::OnDrawFillPropertyChanged);
    SetRect(GetRect().left, GetRect().top, 100, 20);
}

Edit::~Edit() = default;

void Edit::ConnectHandler(Property* property, void (Edit::*handler)())
{
    if (property)
        Util::ConnectTrackedSlot(
            property->Changed(), [this, handler] { (this->*handler)(); }, *this);
}

Window* Edit::GetCaption() const
{
    if (m_multiCaption)
        return m_multiCaption;
    return m_textCaption;
}

// --- Properties -------------------------------------------------------------------------------------

void Edit::OnDrawBorderPropertyChanged()
{
    const checked_value<bool> value = GetPropertyValue<bool>(kDrawBorderProperty);
    m_drawBorder = value && *value;
    Invalidate();
}

void Edit::OnTextColorPropertyChanged()
{
    m_textColor = GetPropertyValue<std::uint32_t>(kTextColorProperty);
    GetCaption()->SetColor(m_textColor ? *m_textColor : 0u);
}

void Edit::OnBackgroundColorPropertyChanged()
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>(kBackgroundColorProperty);
    if (!value)
        return;
    m_backgroundColor = value;
    OnBackgroundColorChanged();
    Invalidate();
}

void Edit::OnBorderColorPropertyChanged()
{
    m_borderColor = GetPropertyValue<std::uint32_t>(kBorderColorProperty);
    OnBorderColorChanged();
}

void Edit::OnDrawFillPropertyChanged()
{
    const checked_value<bool> value = GetPropertyValue<bool>(kDrawFillProperty);
    m_drawFill = value && *value;
    Invalidate();
}

// --- Text and number --------------------------------------------------------------------------------

void Edit::SetText(const String& text)
{
    String copy = text;
    m_number = ParseNumber(copy);
    if (copy == m_text && copy.IsNull() == m_text.IsNull())
        return;
    m_text = copy;
    UpdateCaption();
    OnResize();
    textChanged();
}

void Edit::SetNumber(float value)
{
    m_number = value;
    ShowNumber();
}

void Edit::ShowNumber()
{
    m_text = FormatNumber();
    UpdateCaption();
    OnResize();
}

checked_value<float> Edit::ParseNumber(String& text)
{
    if (text.IsEmpty() || !IsNumeric())
        return {};
    const auto clamp = [this](float value) { return std::min(std::max(value, rangeMin), rangeMax); };
    // The float reader would take C's hexadecimal floats; hexadecimal input has its own rule below.
    const checked_value<float> value = LooksHexadecimal(text) ? checked_value<float>() : text.ToFloatNotNaN();
    if (value) {
        m_number = clamp(*value);
        text = FormatNumber();
        return m_number;
    }
    const char* prefix = text.StartsWith("0x") ? "0x" : text.StartsWith("$") ? "$" : nullptr;
    if (hexadecimalEntry && prefix) {
        const checked_value<unsigned> entered = text.ReplaceAll(String(prefix), String("")).ToUnsigned(16);
        if (entered) {
            m_number = clamp(static_cast<float>(*entered));
            text = String("0x%1").Arg(String::Number(*entered, 16));
            return m_number;
        }
    }
    text = String();
    return {};
}

String Edit::FormatNumber() const
{
    if (!m_number)
        return String();
    const float number = *m_number;
    int d = decimals;
    if (autoDecimals) {
        const float bound = std::max(std::fabs(rangeMin), std::fabs(rangeMax));
        float m = 1e-5f;
        while (m < bound)
            m *= 10.0f;
        m *= 0.1f;
        const float g = std::fabs(number) * 1.00001f;
        if (g < m * 0.001f)
            d += 4;
        else if (g < m * 0.01f)
            d += 3;
        else if (g < m * 0.1f)
            d += 2;
        else if (g < m)
            d += 1;
        d = (d < 0 || std::fabs(number) < 1e-5f) ? 0 : std::min(d, maxDecimals);
    }
    return String("%1").Arg(String::Number(number, d, 'f'));
}

// --- Caption ----------------------------------------------------------------------------------------

void Edit::UpdateCaption()
{
    if (m_multiCaption) {
        m_multiCaption->SetText(m_text);
        return;
    }
    String caption = m_text;
    bool elided = false;
    if (elideCaption) {
        caption = m_textCaption->ElideToWidth(m_text, GetWidth() - 2 * margin, Text::kElideKeepHead);
        elided = !(caption == m_text);
    }
    m_textCaption->SetText(caption);
    if (elideCaption) {
        if (elided && !m_captionElided && !m_savedToolTip) {
            const String current = GetToolTip();
            if (!current.IsEmpty())
                m_savedToolTip = current;
        }
        m_captionElided = elided;
        SetToolTip(elided ? m_text : (m_savedToolTip ? *m_savedToolTip : String("")));
    } else {
        m_captionElided = false;
        if (m_savedToolTip) {
            SetToolTip(*m_savedToolTip);
            m_savedToolTip = {};
        }
    }
}

void Edit::OnResize()
{
    const int w = GetWidth();
    const int h = GetHeight();
    if (m_multiCaption) {
        m_multiCaption->SetRect(margin, margin, w - 2 * margin, h - 2 * margin);
    } else {
        const int textWidth = m_textCaption->GetTextWidth(m_textCaption->GetText());
        int x = margin;
        if (alignment == 1)
            x = (w - textWidth) / 2;
        else if (alignment == 2)
            x = w - margin - textWidth;
        const int captionHeight = m_textCaption->GetHeight();
        m_textCaption->SetRect(x, h / 2 - captionHeight / 2, m_textCaption->GetWidth(), captionHeight);
    }
    UpdateCaption();
}

// --- In-line editing ----------------------------------------------------------------------------------

void Edit::BeginInlineEdit()
{
    if (!inlineEditing || m_editing)
        return;
    editStarted();
    String text = GetText();
    TestAutomation::LogEvent(String("EditText"), String("InLineEdit"), 0);
    m_editing = true;
    Invalidate();
    EditingFlag clear{m_editing};
    InlineTextEditRequest request;
    request.frame = GetFrame();
    const Point origin = GetAbsolutePosition();
    request.anchor = {origin.x + GetWidth() / 2, origin.y + (m_multiCaption ? 10 : GetHeight() / 2)};
    request.width = GetWidth();
    request.rejectedCharacters = excludedCharacters;
    request.alignment = alignment;
    if (!RunInlineTextEdit(request, text)) {
        Invalidate();
        return;
    }
    m_editing = false;
    Invalidate();
    m_number = ParseNumber(text);
    for (const std::uint8_t c : excludedCharacters)
        text = text.ReplaceAll(String(static_cast<char>(c)), String(""));
    m_text = text;
    UpdateCaption();
    OnResize();
    edited();
}

// --- Events -------------------------------------------------------------------------------------------

bool Edit::OnLeftButtonDown(Point, std::uint32_t)
{
    if (m_editing)
        return true;
    if (IsAltHeld()) {
        if (reportAltClick) {
            altClicked();
            return true;
        }
        if (resetValue) {
            m_number = resetValue;
            ShowNumber();
            edited();
            return true;
        }
    }
    m_takingFocus = true;
    TakeFocus();
    if (!m_editing)
        BeginInlineEdit();
    m_takingFocus = false;
    return true;
}

bool Edit::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    if (key != kKeyF2 && key != kKeyKeypadEnter)
        return false;
    BeginInlineEdit();
    return true;
}

void Edit::OnColorChanged()
{
    GetCaption()->SetColor(GetColor());
}

void Edit::OnAlphaChanged()
{
    GetCaption()->SetAlpha(GetAlpha());
}

void Edit::OnEnabledChanged(bool enabled)
{
    if (dimWhenDisabled)
        SetOpacity(enabled ? 255 : kDisabledOpacity);
}

} // namespace UI
