#include "Canvas/UI/DrawnMessageBox.h"

#include "ui/draw/DrawContext.h"
#include "ui/properties/Palette.h"

#include <algorithm>
#include <utility>

namespace UI {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxTextWidth = 420;
constexpr int kMinWidth = 280;
constexpr int kLineGap = 3;
constexpr int kIconSize = 32;
constexpr int kButtonMinWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonPadding = 24;
constexpr int kButtonGap = 8;
constexpr int kCornerRadius = 4;
constexpr float kFontSize = 13.0f;
constexpr int kOpaque = 255;

struct Look
{
    const char* name;
    std::uint32_t fallback;
};
constexpr Look kBackground{"BackgroundColor", 0xFF1E1F21};
constexpr Look kText{"LabelBrightTextColor", 0xFFFFFFFF};
constexpr Look kButtonFill{"TabBGActiveColor", 0xFF3A3B43};
constexpr Look kButtonText{"ButtonTextColor", 0xFFFFFFFF};
constexpr Look kFocusFrame{"TealColor", 0xFF4FB3A9};
constexpr Look kButtonFrame{"SecondaryTextColor", 0xFF85908A};

std::uint32_t ColourOf(const Palette& palette, const Look& look)
{
    return palette.GetColor(look.name).ValueOr(look.fallback);
}

// The badge of each icon: its colour and its sign.
struct Badge
{
    std::uint32_t colour;
    const char* sign;
};

std::optional<Badge> BadgeOf(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error:
        return Badge{0xFFD9534F, "X"};
    case MessageBoxIcon::Warning:
        return Badge{0xFFE0A030, "!"};
    case MessageBoxIcon::Question:
        return Badge{0xFF4FB3A9, "?"};
    case MessageBoxIcon::Information:
        return Badge{0xFF5B8DD9, "i"};
    case MessageBoxIcon::None:
        break;
    }
    return std::nullopt;
}

// The text in lines no wider than the width: paragraphs at line breaks, words kept whole.
std::vector<String> WrapText(const Font& font, const String& text, int width)
{
    std::vector<String> paragraphs, lines;
    text.ReplaceAll("\r\n", "\n").Split('\n', paragraphs);
    for (const String& paragraph : paragraphs) {
        std::vector<String> words;
        paragraph.Split(' ', words);
        String line;
        for (const String& word : words) {
            const String longer = line.IsEmpty() ? word : line + " " + word;
            if (!line.IsEmpty() && font.GetStringWidth(longer) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

DrawnMessageBox::DrawnMessageBox(const MessageBoxRequest& request, const Palette& palette)
    : m_request(request),
      m_buttons(GetMessageBoxButtons(request.buttons)),
      m_font(FontSpec{String(), "DejaVu Sans", "Arial", kFontSize, kFontStylePlain}),
      m_background(ColourOf(palette, kBackground)),
      m_text(ColourOf(palette, kText)),
      m_buttonFill(ColourOf(palette, kButtonFill)),
      m_buttonText(ColourOf(palette, kButtonText)),
      m_focusFrame(ColourOf(palette, kFocusFrame)),
      m_buttonFrame(ColourOf(palette, kButtonFrame))
{
    m_focus = request.secondIsDefault && m_buttons.size() > 1 ? 1 : 0;
    Layout();
}

void DrawnMessageBox::Layout()
{
    m_lines = WrapText(m_font, m_request.text, kMaxTextWidth);
    int textWidth = 0;
    for (const String& line : m_lines)
        textWidth = std::max(textWidth, m_font.GetStringWidth(line));
    const int lineHeight = m_font.GetHeight() + kLineGap;
    const int textHeight = static_cast<int>(m_lines.size()) * lineHeight;
    const bool hasIcon = BadgeOf(m_request.icon).has_value();
    const int iconWidth = hasIcon ? kIconSize + kMargin : 0;

    std::vector<int> buttonWidths;
    int buttonsWidth = 0;
    for (const MessageBoxButton& button : m_buttons) {
        buttonWidths.push_back(std::max(kButtonMinWidth, m_font.GetStringWidth(button.label) + kButtonPadding));
        buttonsWidth += buttonWidths.back() + (buttonWidths.size() > 1 ? kButtonGap : 0);
    }
    const int width = std::max({kMinWidth, 2 * kMargin + iconWidth + textWidth, 2 * kMargin + buttonsWidth});
    const int bodyHeight = std::max(hasIcon ? kIconSize : 0, textHeight);
    const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
    m_size = {width, height};

    m_iconRect = hasIcon ? Rect(kMargin, kMargin + kIconSize - 1, kMargin, kMargin + kIconSize - 1) : Rect();
    m_textOrigin = {kMargin + iconWidth, kMargin + std::max(0, (bodyHeight - textHeight) / 2)};
    m_buttonRects.clear();
    int right = width - kMargin;
    const int top = height - kMargin - kButtonHeight;
    for (std::size_t i = m_buttons.size(); i > 0; --i) {
        const int w = buttonWidths[i - 1];
        m_buttonRects.insert(m_buttonRects.begin(), Rect(right - w, right - 1, top, top + kButtonHeight - 1));
        right -= w + kButtonGap;
    }
}

void DrawnMessageBox::Draw(DrawContext& context) const
{
    context.FillRect({0, m_size.width - 1, 0, m_size.height - 1}, DrawContext::kDrawModeFill, m_background, kOpaque);
    if (const std::optional<Badge> badge = BadgeOf(m_request.icon)) {
        context.DrawRoundRect(m_iconRect, kIconSize / 2, DrawContext::kDrawModeFill, badge->colour, kOpaque);
        context.DrawTextInRect(m_font, m_iconRect, {}, badge->sign, 0xFFFFFFFF, kOpaque, true, true);
    }
    const int lineHeight = m_font.GetHeight() + kLineGap;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        context.DrawTextAt(m_font, {m_textOrigin.x, m_textOrigin.y + static_cast<int>(i) * lineHeight}, m_lines[i],
                           m_text, kOpaque);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const Rect& r = m_buttonRects[i];
        context.DrawRoundRect(r, kCornerRadius, DrawContext::kDrawModeFill, m_buttonFill, kOpaque);
        context.DrawRoundFrame(r, kCornerRadius, i == m_focus ? 2 : 1, i == m_focus ? m_focusFrame : m_buttonFrame,
                               kOpaque);
        context.DrawTextInRect(m_font, r, {}, m_buttons[i].label, m_buttonText, kOpaque, true, true);
    }
}

std::optional<int> DrawnMessageBox::OnKeyDown(std::uint32_t key, bool shift)
{
    const std::size_t count = m_buttons.size();
    switch (key) {
    case kKeyEnter:
    case kKeyPadEnter:
    case kKeySpace:
        return m_buttons[m_focus].answer;
    case kKeyEscape:
        return OnClose();
    case kKeyTab:
        m_focus = (m_focus + (shift ? count - 1 : 1)) % count;
        break;
    case kKeyLeft:
        m_focus = m_focus > 0 ? m_focus - 1 : 0;
        break;
    case kKeyRight:
        m_focus = std::min(m_focus + 1, count - 1);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<std::size_t> DrawnMessageBox::ButtonAt(Point point) const
{
    for (std::size_t i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects[i].Contains(point))
            return i;
    }
    return std::nullopt;
}

void DrawnMessageBox::OnMouseDown(Point point)
{
    m_pressed = ButtonAt(point);
    if (m_pressed)
        m_focus = *m_pressed;
}

std::optional<int> DrawnMessageBox::OnMouseUp(Point point)
{
    const std::optional<std::size_t> pressed = std::exchange(m_pressed, std::nullopt);
    if (pressed && ButtonAt(point) == pressed)
        return m_buttons[*pressed].answer;
    return std::nullopt;
}

} // namespace UI
