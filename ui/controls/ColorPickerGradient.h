#pragma once

// The colour picker's two HSV gradients. UI::ColorPickerGradient1D is a vertical strip that shows one
// component (hue, saturation or value) from 0 at the bottom to 1 at the top; UI::ColorPickerGradient2D is
// a rectangle that shows the two other components, the first along x and the second along y. Each has a
// marker the user drags; its value comes out through valueChanged. Marker rows count from the bottom.
// UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

// Component numbers shared by the gradients and the picker.
enum HSVComponent : std::int32_t { kHSVHue = 0, kHSVSaturation = 1, kHSVValue = 2 };

class ColorPickerGradient1D : public Window
{
public:
    ColorPickerGradient1D(Frame* frame, Window* parent, const String& name);
    ~ColorPickerGradient1D() override;

    // Value 0..1, true when the user moved the marker.
    Signal<double, bool> valueChanged;

    void Draw(DrawContext& context) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;

    void SetPosition(int row, bool byUser);
    void SetValue(double v);
    // The 2D gradient's x and y values, the other two components of the strip's colours.
    void SetFixedComponents(double x, double y, bool byUser);

    std::int32_t GetComponentMode() const { return m_componentMode; }
    void SetComponentMode(std::int32_t mode) { m_componentMode = mode; }
    std::int32_t GetMarkerPosition() const { return m_markerPosition; }
    double GetFixedX() const { return m_fixedComponents[0]; }
    double GetFixedY() const { return m_fixedComponents[1]; }

private:
    std::int32_t m_componentMode = kHSVHue;
    std::int32_t m_markerPosition = 0;
    double m_fixedComponents[2] = {0.0, 0.0};
};

class ColorPickerGradient2D : public Window
{
public:
    // The fixed component before the picker first sets it.
    static constexpr double kUnsetFixedComponent = 120.0;

    ColorPickerGradient2D(Frame* frame, Window* parent, const String& name);
    ~ColorPickerGradient2D() override;

    // x value 0..1, y value 0..1, true when the user moved the marker.
    Signal<double, double, bool> valueChanged;

    void Draw(DrawContext& context) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;

    void SetPosition(int column, int row, bool byUser);
    void SetValues(double x, double y);
    // The 1D gradient's value.
    void SetFixedComponent(double v, bool byUser);

    // The component the 1D gradient shows; this gradient shows the other two.
    std::int32_t GetComponentMode() const { return m_componentMode; }
    void SetComponentMode(std::int32_t mode) { m_componentMode = mode; }
    Point GetMarkerPoint() const { return m_markerPoint; }
    double GetFixedComponent() const { return m_fixedComponent; }
    // The colour of the pixel at column j and row i from the top; unset in an unknown mode.
    checked_value<std::uint32_t> ColorAt(int column, int rowFromTop) const;

private:
    void DrawPixels(DrawContext& context) const;

    std::int32_t m_componentMode = kHSVHue;
    Point m_markerPoint{0, 0};
    double m_fixedComponent = kUnsetFixedComponent;
};

} // namespace UI
