#pragma once

// UI::Rodudod::MouseOverButton: the icon button on the generic mouse-over image button. A named "Style"
// picks its four state images from the archive (or a single image tinted per state from the palette);
// highlighted, it shows the mouse-over images all the time; "Override" leaves the images to the
// properties. A custom image set given at construction replaces the style's images. UI thread.

#include "ui/controls/MouseOverPixmapButton.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI::Rodudod {

class MouseOverButton : public MouseOverPixmapButton
{
public:
    static constexpr const char* kTypeName = "Rodudod MouseOverButton";
    static constexpr const char* kStyleProperty = "Style";
    static constexpr const char* kStyleTypeName = "MouseOverButtonStyle";

    enum class Style : std::int32_t {
        HelpSolid = 0,
        HelpHover,
        WrenchSolid,
        WrenchHover,
        Close,
        CloseLight,
        DropDownLight,
        DropDownDark,
        BatchAdd,
        BatchRemove,
        BatchCancel,
        ShuttleHelp,
        ShuttleTrash,
        PaperAirplane,
        ShuttleDownArrow,
        TabCollapse,
        TabExpand,
        Override,
        Presets,
        History,
    };

    // One image for all four states, tinted per state; an unset colour leaves that state untinted.
    struct ImageSet
    {
        String image;
        checked_value<std::uint32_t> pressed, pressedHover, normal, normalHover;
    };

    // The "MouseOverButtonStyle" value names, in value order.
    static std::vector<String> GetStyleNames();

    MouseOverButton(Frame* frame, Window* parent, const String& name, Style style = Style::HelpSolid,
                    checked_value<ImageSet> images = {});
    ~MouseOverButton() override;

    // Ignored under "Override".
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    void OnStyleChanged();

private:
    void LoadImages(const checked_value<ImageSet>& images);
    void ApplyImageSet(const ImageSet& images);
    void SetImage(const char* property, const String& path);

    bool m_highlighted = false;
};

} // namespace UI::Rodudod
