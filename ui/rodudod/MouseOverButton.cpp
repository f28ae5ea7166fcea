#include "ui/rodudod/MouseOverButton.h"

#include "ui/properties/ValueHolder.h"
#include "ui/rodudod/StyleProperties.h"

namespace UI::Rodudod {

namespace {

// By style value; empty for the single-image styles and "Override".
constexpr const char* kBasePaths[] = {
    "png/Help/QuestionMark",
    "png/Help/QuestionMark",
    "png/Options/Gear",
    "png/Options/Gear",
    "png/CloseButton",
    "png/CloseButtonLight",
    "png/MoreTabsButton",
    "png/MoreTabsButtonDark",
    "png/BatchAddButton",
    "png/BatchRemoveButton",
    "png/BatchCancelButton",
    "png/ShuttleHelp",
    "png/ShuttleTrash",
    "png/PaperAirplane",
    "png/ShuttleDownArrow",
    "",
    "",
    "",
    "png/CommonControls/Presets",
    "png/CommonControls/History",
};

constexpr const char* kTabHoverColor = "TabButtonHoverColor";
constexpr const char* kTabActiveColor = "TabButtonActiveColor";

} // namespace

std::vector<String> MouseOverButton::GetStyleNames()
{
    return {String("HelpSolid"),    String("HelpHover"),     String("WrenchSolid"),      String("WrenchHover"),
            String("Close"),        String("CloseLight"),    String("DropDownLight"),    String("DropDownDark"),
            String("BatchAdd"),     String("BatchRemove"),   String("BatchCancel"),      String("ShuttleHelp"),
            String("ShuttleTrash"), String("PaperAirplane"), String("ShuttleDownArrow"), String("TabCollapse"),
            String("TabExpand"),    String("Override"),      String("Presets"),          String("History")};
}

MouseOverButton::MouseOverButton(Frame* frame, Window* parent, const String& name, Style style,
                                 checked_value<ImageSet> images)
    : MouseOverPixmapButton(frame, parent, name)
{
    AddEnumStyleProperty<Style>(String(kStyleTypeName), GetStyleNames(), *this, String(kStyleProperty), style,
                                &MouseOverButton::OnStyleChanged);
    if (images)
        ApplyImageSet(*images);
    SetTracksHover(true);
    LoadImages(images);
}

MouseOverButton::~MouseOverButton() = default;

void MouseOverButton::SetHighlighted(bool highlighted)
{
    if (GetEnumProperty(*this, kStyleProperty, Style::HelpSolid) == Style::Override)
        return;
    m_highlighted = highlighted;
    LoadImages({});
}

void MouseOverButton::OnStyleChanged()
{
    LoadImages({});
}

void MouseOverButton::SetImage(const char* property, const String& path)
{
    if (FindProperty(String(property)) != End())
        SetStringProperty(String(property), path);
}

void MouseOverButton::ApplyImageSet(const ImageSet& images)
{
    for (const char* property :
         {kPressedImageProperty, kPressedHoverImageProperty, kNormalImageProperty, kNormalHoverImageProperty})
        SetImage(property, images.image);
    SetPropertyValue(String(kUseOverlaysProperty), Util::ValueHolder::Of(true));
    SetPropertyValue(String(kPressedOverlayProperty), Util::ValueHolder::Of(images.pressed));
    SetPropertyValue(String(kPressedHoverOverlayProperty), Util::ValueHolder::Of(images.pressedHover));
    SetPropertyValue(String(kNormalOverlayProperty), Util::ValueHolder::Of(images.normal));
    SetPropertyValue(String(kNormalHoverOverlayProperty), Util::ValueHolder::Of(images.normalHover));
}

void MouseOverButton::LoadImages(const checked_value<ImageSet>& images)
{
    if (images) {
        ApplyImageSet(*images);
    } else {
        const Style style = GetEnumProperty(*this, kStyleProperty, Style::HelpSolid);
        if (style == Style::Override)
            return;
        if (style == Style::TabCollapse || style == Style::TabExpand) {
            // Single images ignore the highlighted flag.
            ImageSet set{String(style == Style::TabCollapse ? "png/MainWindow/ICO TabCollapse.png"
                                                            : "png/MainWindow/ICO TabExpand.png"),
                         GetPaletteColor(String(kTabHoverColor)), GetPaletteColor(String(kTabActiveColor)),
                         GetPaletteColor(String(kTabActiveColor)), GetPaletteColor(String(kTabHoverColor))};
            ApplyImageSet(set);
        } else {
            const auto index = static_cast<std::size_t>(style);
            if (index < std::size(kBasePaths) && kBasePaths[index][0] != '\0') {
                const String mouseOver = String(kBasePaths[index]) + String("MouseOver");
                const String base = m_highlighted ? mouseOver : String(kBasePaths[index]);
                SetImage(kPressedImageProperty, base + String("Pressed.png"));
                SetImage(kPressedHoverImageProperty, mouseOver + String("Pressed.png"));
                SetImage(kNormalImageProperty, base + String("Normal.png"));
                SetImage(kNormalHoverImageProperty, mouseOver + String("Normal.png"));
            }
        }
    }
    SetPropertyValue(String(kAutoResizeProperty), Util::ValueHolder::Of(true));
    UpdateSize();
    Invalidate();
}

} // namespace UI::Rodudod
