#include "ui/rodudod/Label.h"

#include "ui/rodudod/StyleProperties.h"

namespace UI::Rodudod {

namespace {

constexpr std::int32_t kDefaultWidth = 100;
constexpr std::int32_t kDefaultHeight = 14;

} // namespace

std::vector<String> Label::GetStyleNames()
{
    return {String("Normal"), String("Bright"), String("Blue")};
}

const char* Label::GetStylePaletteColor(Style style)
{
    switch (style) {
    case Style::Bright:
        return "LabelBrightTextColor";
    case Style::Blue:
        return "LabelBlueTextColor";
    default:
        return "LabelTextColor";
    }
}

Label::Label(Frame* frame, Window* parent, const String& name, const String& text, Style style, bool autoSize)
    : Text(frame, parent, name, text, {}, static_cast<int>(LayoutRole::Placed), {}, {}, {}, autoSize)
{
    AddStyleClass(String(kStyleClass));
    SetRect(0, 0, kDefaultWidth, kDefaultHeight);
    if (Property* property = AddBoolProperty(kUseColorStylesProperty, "Bool", true))
        Util::ConnectTrackedSlot(
            property->Changed(), [this] { OnUseColorStylesChanged(); }, *this);
    m_useColorStyles = GetPropertyValue<bool>(kUseColorStylesProperty).ValueOr(true);
    AddEnumStyleProperty<Style>(String(kStyleTypeName), GetStyleNames(), *this, String(kStyleProperty), style,
                                &Label::ApplyColorStyle);
    SetEnabled(true);
}

Label::~Label() = default;

Label::Style Label::GetStyle() const
{
    return GetEnumProperty(*this, String(kStyleProperty), Style::Normal);
}

void Label::OnUseColorStylesChanged()
{
    m_useColorStyles = GetPropertyValue<bool>(kUseColorStylesProperty).ValueOr(true);
    ApplyColorStyle();
}

void Label::ApplyColorStyle()
{
    if (!m_useColorStyles)
        return;
    SetPaletteColorName(String(GetStylePaletteColor(GetStyle())));
    ApplyPalette();
}

void Label::OnEnabledChanged(bool enabled)
{
    Text::OnEnabledChanged(enabled);
    SetAlpha(enabled ? 255u : kDisabledAlpha);
}

bool Label::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    if (key != kKeyKeypadEnter)
        return false;
    clicked();
    return true;
}

} // namespace UI::Rodudod
