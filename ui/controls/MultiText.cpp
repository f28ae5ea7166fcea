#include "ui/controls/MultiText.h"

#include "Canvas/UI/Canvas.h"
#include "ui/draw/Font.h"
#include "ui/draw/Utf8.h"
#include "ui/properties/PropertyEnums.h"

#include <algorithm>
#include <optional>

namespace UI {

namespace {

constexpr const char* kLineNameFormat = "Text %1";
// The gap between the text before a tab and the hanging indent it sets.
constexpr int kTabIndentGap = 2;

// Blanks, bytes 9 to 13 and the Latin-1 no-break space, the one other Unicode separator.
bool IsBreakByte(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b == 0x20 || (b >= 9 && b <= 13) || b == 0xA0;
}

// Values other than Left, Center and Right are kept and place lines like Left.
Justification ToJustification(int value)
{
    return static_cast<Justification>(value);
}

} // namespace

MultiText::MultiText(Frame* frame, Window* parent, const String& name, const String& text,
                     checked_value<DefaultFont> font, bool autoSize, int justification, int designRole,
                     checked_value<std::uint32_t> colour, bool lazyLayout)
    : Window(frame, parent, name),
      m_text(text),
      m_font(font),
      m_autoSize(autoSize),
      m_lazyLayout(lazyLayout),
      m_justification(ToJustification(justification))
{
    SetLayoutRole(static_cast<LayoutRole>(designRole));
    if (colour)
        SetColor(*colour);
    SetEnabled(false);
    SetRect(GetRect().left, GetRect().top, kInitialWidth, kInitialHeight);
    if (m_autoSize) {
        FitWidthToLines();
        FitHeightToLines();
    }
    RegisterProperties();
}

MultiText::~MultiText()
{
    m_lineWindows.clear();
}

void MultiText::RegisterProperties()
{
    PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    if (!registry.HasType(kJustificationTypeName))
        registry.RegisterEnum<Justification>(kJustificationTypeName,
                                             PropertyEnums::MultiTextJustification().valueNames);

    auto connect = [this](Property* property, void (MultiText::*handler)()) {
        if (property)
            Util::ConnectTrackedSlot(
                property->Changed(), [this, handler] { (this->*handler)(); }, *this);
    };
    connect(AddStringProperty("Text", "String", m_text), &MultiText::OnTextPropertyChanged);
    connect(AddUIntProperty("Font", "UInt", 0), &MultiText::OnFontPropertyChanged);
    connect(AddProperty<Justification>("Justification", kJustificationTypeName, m_justification),
            &MultiText::OnJustificationPropertyChanged);
    OnJustificationPropertyChanged();
}

// --- Properties and setters -----------------------------------------------------------------------

String MultiText::GetText() const
{
    const checked_value<String> text = GetStringProperty("Text");
    return text ? *text : String();
}

void MultiText::SetText(const String& text)
{
    const iterator found = FindProperty("Text");
    if (found == End())
        return;
    found->isDefault = false;
    Util::PropertyValue::AssignString(*found, text);
}

void MultiText::OnTextPropertyChanged()
{
    const String text = GetText();
    if (text == m_text)
        return;
    m_text = text;
    LayoutLines();
}

void MultiText::OnFontPropertyChanged()
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>("Font");
    const checked_value<DefaultFont> font =
        value ? checked_value<DefaultFont>(static_cast<DefaultFont>(*value)) : checked_value<DefaultFont>();
    if (font == m_font)
        return;
    m_font = font;
    LayoutLines();
}

void MultiText::OnJustificationPropertyChanged()
{
    const checked_value<Justification> value = GetPropertyValue<Justification>("Justification");
    const Justification justification = value ? *value : Justification::Left;
    if (justification == m_justification)
        return;
    m_justification = justification;
    LayoutLines();
}

void MultiText::SetAlignment(int justification)
{
    const Justification value = ToJustification(justification);
    if (value == m_justification)
        return;
    m_justification = value;
    LayoutLines();
}

void MultiText::SetLineSpacing(int pixels)
{
    if (pixels == m_lineSpacing)
        return;
    m_lineSpacing = pixels;
    LayoutLines();
}

// --- Geometry -------------------------------------------------------------------------------------

std::int32_t MultiText::GetLineHeight() const
{
    const Font* font = GetCanvas()->GetFont(m_font ? std::optional<DefaultFont>(*m_font) : std::nullopt, false);
    return font ? font->GetHeight() : 0;
}

std::int32_t MultiText::HeightOfLines(std::int32_t n) const
{
    return n > 0 ? n * GetLineHeight() + (n - 1) * m_lineSpacing : 0;
}

void MultiText::FitHeightToLines(checked_value<int> lines)
{
    const std::int32_t n = lines ? *lines : static_cast<std::int32_t>(m_lineWindows.size());
    SetRect(GetRect().left, GetRect().top, GetWidth(), HeightOfLines(n));
}

void MultiText::FitWidthToLines(checked_value<int> index)
{
    if (m_lineWindows.empty())
        return;
    std::int32_t width = 0;
    if (index) {
        if (*index < 0 || static_cast<std::size_t>(*index) >= m_lineWindows.size())
            return;
        width = m_lineWindows[static_cast<std::size_t>(*index)]->GetWidth();
    } else {
        for (const auto& line : m_lineWindows)
            width = std::max(width, line->GetWidth());
    }
    SetRect(GetRect().left, GetRect().top, width, GetHeight());
}

void MultiText::Refresh()
{
    FitWidthToLines();
    FitHeightToLines();
    m_layoutValid = false;
}

void MultiText::OnResize()
{
    if (m_layoutValid && m_laidOutSize == Size{GetWidth(), GetHeight()})
        return;
    LayoutLines();
}

// --- Layout ---------------------------------------------------------------------------------------

std::unique_ptr<Text> MultiText::MakeLineWindow()
{
    const String name = String(kLineNameFormat).Arg(static_cast<unsigned>(m_lineWindows.size()));
    auto line = std::make_unique<Text>(GetFrame(), this, name, String(""), checked_value<DefaultFont>(),
                                       Text::kInternalDesignRole, checked_value<Point>(),
                                       checked_value<std::uint32_t>(), checked_value<String>(), true);
    line->SetDeletedWithParent(false);
    line->SetFont(m_font);
    return line;
}

std::int32_t MultiText::LineX(int indent, std::int32_t lineWidth) const
{
    const std::int32_t w = GetWidth();
    switch (m_justification) {
    case Justification::Center:
        return w / 2 - lineWidth / 2;
    case Justification::Right:
        return indent + w - lineWidth;
    default:
        return indent;
    }
}

void MultiText::LayoutLines()
{
    if (m_lazyLayout && !IsVisibleUpTo(nullptr)) {
        m_lineWindows.clear();
        return;
    }
    m_laidOutSize = {GetWidth(), GetHeight()};
    m_layoutValid = true;
    m_lineWindows.clear();
    m_lineWindows.push_back(MakeLineWindow());
    const SplitResult split = SplitLines(m_text, GetWidth(), *m_lineWindows.front());
    for (std::size_t l = 0; l < split.lines.size(); ++l) {
        if (l > 0)
            m_lineWindows.push_back(MakeLineWindow());
        Text& line = *m_lineWindows[l];
        line.SetText(split.lines[l]);
        const std::int32_t lw = line.GetWidth(), lh = line.GetHeight();
        const auto y = static_cast<std::int32_t>(l) * (m_lineSpacing + lh);
        line.SetRect(LineX(split.indents[l], lw), y, lw, lh);
    }
    MultiText::OnColorChanged();
    MultiText::OnAlphaChanged();
}

MultiText::SplitResult MultiText::SplitLines(const String& text, int width, const Text& measure) const
{
    SplitResult result;
    auto emit = [&](const String& line, int indent) {
        result.lines.push_back(line.Trim());
        result.indents.push_back(indent);
    };
    if (width <= 0) {
        result.lines.push_back(text);
        result.indents.push_back(0);
        return result;
    }
    if (text.IsEmpty()) {
        result.lines.push_back(String());
        result.indents.push_back(0);
        return result;
    }
    String r = text;
    int lineIndent = 0;
    int tabIndent = 0;
    for (;;) {
        bool restart = false;
        for (unsigned i = 0; i <= r.Length() && !restart;) {
            if (i < r.Length() && IsUtf8ContinuationByte(r[i])) {
                ++i;
                continue;
            }
            if (i < r.Length() && r[i] == '\n') {
                emit(r.Left(i), lineIndent);
                r = i + 1 < r.Length() ? r.Mid(i + 1) : String();
                lineIndent = 0;
                tabIndent = 0;
                restart = true;
                continue;
            }
            if (i < r.Length() && r[i] == '\t') {
                r.Remove(i, 1u);
                tabIndent = measure.GetTextWidth(r.Left(i)) + kTabIndentGap;
                continue;
            }
            if (!m_autoSize && measure.GetTextWidth(r.Left(i)) > width) {
                unsigned f = i - 1;
                while (f > 0 && IsUtf8ContinuationByte(r[f]))
                    --f;
                unsigned j = f;
                while (j > 0 && (IsUtf8ContinuationByte(r[j]) || !IsBreakByte(r[j])))
                    --j;
                const bool stop = j > 0;
                unsigned cut = stop ? j : f;
                // A first character wider than the width still makes a line of its own; when it is
                // the last one, the text ends there.
                if (cut == 0)
                    cut = i;
                if (cut >= r.Length())
                    break;
                emit(r.Left(cut), lineIndent);
                lineIndent = tabIndent;
                r = r.Mid(cut);
                restart = true;
                continue;
            }
            ++i;
        }
        if (!restart)
            break;
    }
    emit(r, lineIndent);
    return result;
}

// --- Events and drawing ---------------------------------------------------------------------------

void MultiText::OnColorChanged()
{
    const std::uint32_t colour = GetColor();
    for (const auto& line : m_lineWindows) {
        const iterator found = line->FindProperty("Color");
        if (found == line->End())
            continue;
        found->isDefault = false;
        Util::PropertyValue::AssignUInt(*found, colour);
    }
}

void MultiText::OnAlphaChanged()
{
    for (const auto& line : m_lineWindows)
        line->SetAlpha(GetAlpha());
}

void MultiText::Draw(DrawContext& context)
{
    if (m_lazyLayout && m_lineWindows.empty())
        LayoutLines();
    Window::Draw(context);
}

bool MultiText::OnLeftButtonDown(Point, std::uint32_t)
{
    clicked();
    return true;
}

bool MultiText::OnLeftDoubleClick(Point, std::uint32_t)
{
    doubleClicked();
    return true;
}

} // namespace UI
