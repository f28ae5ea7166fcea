#pragma once

// UI::Box: a plain rectangle behind other windows, used as frames, backgrounds and panels. The plain form
// (the short constructor) fills or outlines its rectangle in the window's own colour, optionally with
// rounded corners; the bordered form has its own background colour, nested border outlines and corner
// radius, optionally gamma-corrected. Either form can swallow the mouse so that windows behind it never
// see it. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>

namespace UI {

class Box : public Window
{
public:
    static constexpr const char* kClassName = "Box";
    static constexpr std::int32_t kDefaultSize = 100;

    struct Settings
    {
        checked_value<std::uint32_t> background;
        checked_value<std::uint32_t> border;
        std::int32_t borderWidth = 0;
        std::int32_t cornerRadius = 0;
    };

    // The plain box.
    Box(Frame* frame, Window* parent, const String& name, bool outlineOnly = false,
        int designRole = static_cast<int>(LayoutRole::Container), checked_value<std::uint32_t> colour = {},
        checked_value<Rect> rect = {}, checked_value<String> paletteColorName = {});
    // The bordered box.
    Box(Frame* frame, Window* parent, const String& name, const Settings& settings);
    ~Box() override;

    // The bordered box's explicit "Background Color", set or unset.
    void SetBackgroundColor(checked_value<std::uint32_t> colour);
    // v from -100 (darker) to 100 (brighter); 0 leaves colours as they are.
    void SetGammaCorrection(float v);
    // Limits the plain box's drawing to the rectangle, given in the parent's coordinates.
    void SetClipRect(checked_value<Rect> clip);
    bool IsPlain() const { return m_plain; }

    // The colour with each of red, green and blue raised to the power the setting gives; alpha kept.
    static std::uint32_t GammaCorrect(std::uint32_t colour, float v);

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String(kClassName); }
    void OnColorPropertyChanged() override;
    void ApplyPalette() override;
    bool OnLeftButtonDown(Point, std::uint32_t) override { return BlocksMouse(); }
    bool OnLeftButtonUp(Point, std::uint32_t) override { return BlocksMouse(); }
    bool OnRightButtonDown(Point, std::uint32_t) override { return BlocksMouse(); }
    bool OnRightButtonUp(Point, std::uint32_t) override { return BlocksMouse(); }
    bool OnMouseMove(Point, std::uint32_t) override { return BlocksMouse(); }

private:
    using DrawFunction = std::function<void(DrawContext&, const Rect&, int mode, std::uint32_t colour)>;

    void RegisterBlockProperty();
    void ConnectHandler(Property* property, void (Box::*handler)());
    void ApplyPaletteColor();
    void ChooseDrawFunction();
    void DrawPlain(DrawContext& context);
    void DrawBordered(DrawContext& context);
    std::uint32_t Corrected(std::uint32_t colour) const;
    bool BlocksMouse() const;
    checked_value<std::uint32_t> ReadCheckedColor(const char* name) const;
    void Repaint() { Invalidate(); }
    void OnBackgroundColorPropertyChanged();
    void OnBorderColorPropertyChanged();
    void OnBorderWidthPropertyChanged();
    void OnCornerRadiusPropertyChanged();

    checked_value<std::uint32_t> m_backgroundColor;
    checked_value<std::uint32_t> m_borderColor;
    std::int32_t m_borderWidth = 0;
    std::int32_t m_cornerRadius = 0;
    DrawFunction m_draw;
    float m_gammaCorrection = 0.0f;
    bool m_gammaCorrectionSet = false;
    bool m_filled = false;
    bool m_plain = true;
    checked_value<Rect> m_clipRect;
    checked_value<String> m_paletteColorName;
};

} // namespace UI
