#include "ui/controls/ListBoxItem.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ScrubText.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/Image.h"

#include <cstdio>

namespace UI {

namespace {

String Hex2(std::uint32_t byte)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte & 0xFFu));
    return String(digits);
}

} // namespace

ListBoxItem::ListBoxItem(Frame* frame, Window* parent, const String& name, const String& text, DefaultFont font,
                         std::shared_ptr<Image> icon, int height, bool selected, const Colors& colors, int cellMargin,
                         ListBoxTextFitMode textFitMode)
    : Window(frame, parent, name),
      colors(colors),
      font(font),
      selected(selected),
      cellMargin(cellMargin),
      textFitMode(textFitMode),
      m_icon(std::move(icon))
{
    SetText(text);
    SetRect(GetRect().left, GetRect().top, GetWidth(), height);
    SetRect(GetRect().left, GetRect().top, kStartWidth, height);
}

// The embedded control goes before the parameter it is bound to.
ListBoxItem::~ListBoxItem()
{
    DestroyChildren();
}

void ListBoxItem::SetText(const String& text)
{
    m_text = text;
    const Font* f = GetCanvas() ? GetCanvas()->GetFont(font, false) : nullptr;
    const float scale = GetFrame() ? GetFrame()->GetScaleFactor() : 1.0f;
    const bool wider = f && GetParent() && f->GetStringWidth(m_text, scale) > GetParent()->GetWidth();
    SetToolTip(wider ? m_text : String());
}

int ListBoxItem::GetIconAreaWidth() const
{
    return m_icon ? m_icon->GetSize().width + 2 * leftMargin : 0;
}

bool ListBoxItem::HasEmbeddedControl() const
{
    return m_checkBox || m_scrubText;
}

void ListBoxItem::AddCheckBox(std::shared_ptr<Controller::BoolParam> param)
{
    if (m_checkBox || m_checkBoxParam)
        return;
    m_checkBoxParam = std::move(param);
    m_checkBox = new CheckBox(GetFrame(), this, kCheckBoxName, "", m_checkBoxParam.get());
    m_checkBox->SetRect(leftMargin, (GetHeight() - kEmbeddedHeight) / 2, kCheckBoxWidth, kEmbeddedHeight);
}

void ListBoxItem::AddScrubText(std::shared_ptr<Controller::FloatParam> param)
{
    if (m_scrubText || m_scrubParam)
        return;
    m_scrubParam = std::move(param);
    m_scrubText = new ScrubText(GetFrame(), this, kScrubTextName, m_scrubParam.get());
    // The scrub text locks its own size: it is set, not stretched.
    m_scrubText->SetSize(kScrubTextWidth, kEmbeddedHeight);
    m_scrubText->MoveTo(leftMargin, (GetHeight() - kEmbeddedHeight) / 2);
    m_scrubText->SetNumDecimals(0);
    m_scrubText->underline = true;
    m_scrubText->Invalidate();
}

String ListBoxItem::GetDisplayText() const
{
    String text = m_text;
    if (!swatchColor || !showHex)
        return text;
    const std::uint32_t c = *swatchColor;
    text += String(kHexSuffixFormat).Arg(Hex2(c >> 16)).Arg(Hex2(c >> 8)).Arg(Hex2(c));
    if (c < 0xFF000000u)
        text += String(kAlphaSuffixFormat).Arg(Hex2(c >> 24));
    return text;
}

Rect ListBoxItem::BackgroundRect() const
{
    const int m = cellMargin;
    Rect b{m, GetWidth() - 1 - m, m, GetHeight() - 1 - m};
    if (!highlightIcon && m_icon) {
        const int iconSpace = m_icon->GetSize().width + leftMargin;
        if (iconOnLeft)
            b.left += iconSpace;
        else
            b.right -= iconSpace;
    }
    return b;
}

int ListBoxItem::TextStart() const
{
    if (iconOnLeft && m_icon)
        return m_icon->GetSize().width + 2 * leftMargin;
    if (swatchColor || HasEmbeddedControl())
        return kTextAfterSwatchOrControl;
    return leftMargin;
}

void ListBoxItem::Draw(DrawContext& context)
{
    const int w = GetWidth();
    const int h = GetHeight();
    const int m = cellMargin;
    const int opacity = GetEffectiveOpacity();

    // The background keeps its own alpha, whatever the row's opacity.
    checked_value<std::uint32_t> background;
    int backgroundAlpha = kDefaultBackgroundAlpha;
    auto ownAlpha = [](std::uint32_t colour) { return static_cast<int>(colour >> 24); };
    if (selected) {
        background = colors.selectedBackground ? *colors.selectedBackground : kDefaultSelectedBackground;
        if (colors.selectedBackground)
            backgroundAlpha = ownAlpha(*colors.selectedBackground);
    } else if (highlighted) {
        background = colors.highlightBackground ? *colors.highlightBackground : kDefaultHighlightBackground;
        if (colors.highlightBackground)
            backgroundAlpha = ownAlpha(*colors.highlightBackground);
    } else if (colors.background) {
        background = *colors.background;
        backgroundAlpha = ownAlpha(*colors.background);
    }
    if (background) {
        if (cornerRadius == 0)
            context.FillRect(BackgroundRect(), DrawContext::kDrawModeFill, *background, backgroundAlpha);
        else
            context.DrawRoundRect(BackgroundRect(), static_cast<int>(cornerRadius), DrawContext::kDrawModeFill,
                                  *background, backgroundAlpha);
    }

    if (swatchColor) {
        const Rect swatch{leftMargin, leftMargin + h - 5, 2, h - 3};
        context.FillRect(swatch, DrawContext::kDrawModeOutline, kSwatchOutlineColor, opacity);
        context.FillRect({swatch.left + 1, swatch.right - 1, swatch.top + 1, swatch.bottom - 1},
                         DrawContext::kDrawModeFill, *swatchColor, opacity);
    }

    const int x = TextStart();
    std::uint32_t textColor = colors.text ? *colors.text : kDefaultTextColor;
    if (highlighted && colors.highlightedText)
        textColor = *colors.highlightedText;
    else if (selected)
        textColor = colors.selectedText ? *colors.selectedText : kDefaultSelectedTextColor;
    if (const Font* f = GetCanvas()->GetFont(font, false)) {
        String text = GetDisplayText();
        if (textFitMode)
            text = f->FitTextToWidth(text, w - 2 * (x + m), *textFitMode, String(Text::kEllipsis));
        context.DrawTextAt(*f, {x, (h - f->GetHeight()) / 2}, text, textColor, opacity);
    }

    if (m_icon) {
        const Size size = m_icon->GetSize();
        const int iy = m + (h - 2 * m - size.height) / 2;
        const int ix = iconOnLeft ? leftMargin : w - 2 * m - size.width - leftMargin;
        context.DrawImageIfAny(m_icon, {0, size.width - 1, 0, size.height - 1}, {ix, iy}, opacity);
    }

    if (dividerColor)
        context.FillRect({0, w - 1, h - 1, h - 1}, DrawContext::kDrawModeOutline, *dividerColor, opacity);

    Window::Draw(context);
}

} // namespace UI
