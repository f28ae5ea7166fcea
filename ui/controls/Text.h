#pragma once

// UI::Text: the toolkit's single-line text label. It draws one line in a font of the canvas's font table,
// aligned left, centred or right, with an optional drop shadow and an optional background whose edge can
// fade out; it can size itself to its text, follow a palette colour, draw through a cached pre-rendered
// image, shorten a text with "…" to a width and tell which byte lies under an x position. Presses come
// out as signals, so owners use labels as click targets (a label is created disabled: enable it for
// that). Its look lives in properties of style class "CanvasText". UI thread.

#include "Canvas/UI/TextTarget.h"
#include "Canvas/UI/Window.h"
#include "ui/draw/DIBits.h"
#include "ui/properties/PropertyEnums.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Font;

enum class HAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

class Text : public Window, public TextTarget
{
public:
    static constexpr const char* kStyleClass = "CanvasText";
    static constexpr const char* kAlignmentTypeName = "TextHAlignment";
    // U+2026, the ellipsis an elided text ends in.
    static constexpr const char* kEllipsis = "\xE2\x80\xA6";
    static constexpr int kElideKeepHead = 0;
    static constexpr int kElideKeepHeadAndTail = 1;
    static constexpr int kElideKeepTail = 2;
    // The design role of a label that belongs to another control.
    static constexpr int kInternalDesignRole = 4;

    Text(Frame* frame, Window* parent, const String& name, const String& text, checked_value<DefaultFont> font = {},
         int designRole = static_cast<int>(LayoutRole::Container), checked_value<Point> position = {},
         checked_value<std::uint32_t> colour = {}, checked_value<String> paletteColorName = {}, bool autoSize = false);
    ~Text() override;

    Signal<> clicked;
    Signal<> doubleClicked;
    // The press point in frame coordinates and the mouse flags.
    Signal<const Point&, unsigned int> rightClicked;
    Signal<> fontChanged;

    // The "Text" property; a null String when it is missing.
    String GetText() const;
    void SetText(const String& text) override;
    checked_value<DefaultFont> GetFont() const { return m_font; }
    void SetFont(checked_value<DefaultFont> font);
    // An unset colour turns the shadow off without touching the property.
    void SetDropShadowColor(checked_value<std::uint32_t> colour, Point offset);
    void SetBackgroundColor(checked_value<std::uint32_t> colour, std::uint32_t edgeWidth);
    bool IsAutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool IsPreRendered() const { return m_preRendered; }
    void SetPreRendered(bool preRendered);
    // Owners may write the drawn alignment and the vertical text offset directly.
    HAlignment GetAlignment() const { return m_alignment; }
    void SetAlignment(HAlignment alignment) { m_alignment = alignment; }
    std::int32_t GetTextYOffset() const { return m_textYOffset; }
    void SetTextYOffset(std::int32_t offset) { m_textYOffset = offset; }
    const std::shared_ptr<DIBits>& GetPreRenderedImage() const { return m_preRenderedImage; }

    int GetTextWidth(const String& text) const;
    // The byte index whose cell holds the x position; unset for an empty text.
    checked_value<unsigned int> GetCharacterIndexAt(Point point) const;
    // The text when it is narrower than the width, else shortened at whole UTF-8 characters with "…"
    // (mode 0 keeps the head, 1 the head and the tail, 2 the tail); "" when "…" alone is too wide.
    String ElideToWidth(const String& text, int width, int mode) const;
    void UpdateLayout(bool heightOnly);

    // A window-sized image of the text in the colour (with its shadow when a shadow colour is given),
    // carrying per-pixel alpha; null without a size.
    static std::shared_ptr<DIBits> BuildPreRenderedImage(const String& text, const Font* font, Size size,
                                                         std::uint32_t textColour, Point shadowOffset,
                                                         checked_value<std::uint32_t> shadowColour, float scale);

    void Draw(DrawContext& context) override;
    bool IsPassive() const override { return false; }
    void OnColorChanged() override;
    void OnAlphaChanged() override { Text::OnColorChanged(); }
    void ApplyPalette() override;
    void Refresh() override { UpdateLayout(false); }
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;

protected:
    // The label's font in the canvas's font table; null when the table has none.
    Font* GetDrawFont() const;
    // The palette colour ApplyPalette follows; styled labels choose it by their style.
    void SetPaletteColorName(checked_value<String> name) { m_paletteColorName = std::move(name); }

private:
    void RegisterProperties();
    void ApplyPaletteColor();
    void OnTextPropertyChanged();
    void OnBackgroundColorPropertyChanged();
    void OnDropShadowEnabledPropertyChanged();
    void OnDropShadowColorPropertyChanged();
    void OnFontPropertyChanged();
    void OnHAlignmentPropertyChanged();
    void UpdatePreRenderedImage(float scale);
    void DropPreRenderedImage() { m_preRenderedImage.reset(); }
    bool HasValidShadow() const { return m_dropShadowEnabled && m_dropShadowColor.IsPresent(); }
    // The offset the text itself moves by so that a shadow up or left of it stays inside the window.
    Point TextShift() const;
    void DrawBackground(DrawContext& context, std::int32_t w, std::int32_t h) const;

    checked_value<String> m_paletteColorName;
    String m_text;
    checked_value<DefaultFont> m_font;
    bool m_preRendered = false;
    bool m_autoSize;
    HAlignment m_alignment = HAlignment::Left;
    bool m_dropShadowEnabled = true;
    checked_value<std::uint32_t> m_dropShadowColor;
    checked_value<std::uint32_t> m_backgroundColor;
    Point m_dropShadowOffset;
    std::uint32_t m_backgroundEdgeWidth = 0;
    std::int32_t m_textYOffset = 0;
    std::shared_ptr<DIBits> m_preRenderedImage;
};

} // namespace UI
