#pragma once

// UI::Borders: the painter a control owns to frame a rectangle of itself: a one-pixel outline, a soft
// inner shadow from the top or from the top-left, or a one-pixel rounded frame with or without a drop
// shadow at its bottom-right. The owner keeps the rectangle in step with its size and calls Draw at the
// end of its own Draw, so the border lies over the content; the painter never repaints by itself. UI
// thread.

#include "ui/draw/ClipScope.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>

namespace UI {

class Window;

class Borders
{
public:
    // The values and names of the "Border Style" property type.
    enum BorderStyle : std::int32_t {
        BORDER_NONE = 0,
        BORDER_OUTLINE = 1,
        BORDER_SHADOW_FROM_TOP = 2,
        BORDER_SHADOW_FROM_TOP_LEFT = 3,
        BORDER_ROUNDED_RECT = 4,
        BORDER_ROUNDED_RECT_SHADOW_BOTTOM_RIGHT = 5,
    };
    static constexpr const char* kStyleTypeName = "Border Style";
    static constexpr int kCornerRadius = 2;
    static constexpr int kEdgeWidth = 1;
    static constexpr int kShadowFromTopInset = 2;
    // The two steps of the rounded frame's black drop shadow; their alpha ignores the border colour.
    static constexpr int kShadowLight = 12;
    static constexpr int kShadowDark = 39;
    static constexpr std::uint32_t kShadowColor = 0xFF000000u;

    // Without a rectangle the painter works on {0, 99, 0, 99}. A palette colour the owner's palette has
    // replaces the given colour.
    Borders(Window* owner, BorderStyle style, checked_value<std::uint32_t> colour, checked_value<Rect> rect = {},
            checked_value<String> paletteColorName = {});
    virtual ~Borders();
    Borders(const Borders&) = delete;
    Borders& operator=(const Borders&) = delete;

    // Draws in the owner's coordinates; the clip and the origin are left as they are.
    virtual void Draw(DrawContext& context) const;
    // Takes the palette colour of the set name when the owner's palette has it; otherwise nothing.
    virtual void UpdateColorFromPalette();

    // An unset colour switches the border off.
    void SetColor(checked_value<std::uint32_t> colour) { m_colour = colour; }
    void SetRect(const Rect& rect) { m_rect = rect; }
    void SetStyle(BorderStyle style) { m_style = style; }

    checked_value<std::uint32_t> GetColor() const { return m_colour; }
    const Rect& GetRect() const { return m_rect; }
    BorderStyle GetStyle() const { return m_style; }
    // Whether the current style and colour draw anything.
    bool IsVisible() const;
    // A colour is set and the style is not "None": owners keep their content inside the border.
    bool FramesContent() const { return m_colour && m_style != BORDER_NONE; }
    // The inset that keeps an owner's content clear of the border: 2 for a set "Shadow From Top", else 0.
    int GetContentInset() const { return m_colour && m_style == BORDER_SHADOW_FROM_TOP ? kShadowFromTopInset : 0; }

    // For owners that frame their content: while the border frames it, the content is drawn clipped to
    // the owner's rectangle shrunk by inset, then the clip is restored and the border drawn over it.
    template <typename DrawContent>
    void DrawOver(DrawContext& context, int inset, DrawContent drawContent) const
    {
        if (!FramesContent()) {
            drawContent();
            return;
        }
        {
            const ClipScope clip(context, InsideOwner(context, inset));
            drawContent();
        }
        Draw(context);
    }

    // A "Border Type" property's value as a style: "None" when it holds no integer.
    static BorderStyle StyleFromValue(checked_value<std::int32_t> value)
    {
        return value ? static_cast<BorderStyle>(*value) : BORDER_NONE;
    }

private:
    struct Line;
    // Registers the "Border Style" type with the owner's canvas unless it is there.
    static void RegisterStyleType(Window& owner);
    // The owner's rectangle shrunk by inset, in the context's surface coordinates.
    Rect InsideOwner(const DrawContext& context, int inset) const;
    template <std::size_t N>
    void DrawLines(DrawContext& context, const Line (&lines)[N], std::uint32_t colour) const;

    Window* m_owner;
    Rect m_rect{0, -1, 0, -1};
    checked_value<std::uint32_t> m_colour;
    BorderStyle m_style;
    checked_value<String> m_paletteColorName;
};

} // namespace UI
