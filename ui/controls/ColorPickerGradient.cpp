#include "ui/controls/ColorPickerGradient.h"

#include "Canvas/UI/Frame.h"
#include "ui/controls/HSV.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace UI {

namespace {

constexpr std::uint32_t kMarkerColor = 0xFFFFFFFFu;
constexpr std::uint32_t kShadowColor = 0xFF000000u;
// The strip's colour lines leave this much room on each side for the marker.
constexpr int kStripInset = 3;

std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// i / (n - 1), clamped to 0..1; 0 when there is a single step.
double Fraction(int i, int n)
{
    if (n <= 1)
        return 0.0;
    return std::clamp(static_cast<double>(i) / static_cast<double>(n - 1), 0.0, 1.0);
}

int ClampToSize(int v, int size)
{
    return std::max(0, std::min(v, size - 1));
}

// Gives the gradient the mouse for a drag and answers the row counted from the bottom.
int PressRow(Window& gradient, Point point)
{
    gradient.GetFrame()->SetCapture(&gradient);
    return gradient.GetHeight() - 1 - point.y;
}

bool Captures(const Window& gradient)
{
    return gradient.GetFrame()->GetCaptureWindow() == &gradient;
}

void ReleaseIfCaptured(Window& gradient)
{
    if (Captures(gradient))
        gradient.GetFrame()->ReleaseCapture();
}

} // namespace

// --- 1D ------------------------------------------------------------------------------------------------

ColorPickerGradient1D::ColorPickerGradient1D(Frame* frame, Window* parent, const String& name)
    : Window(frame, parent, name)
{
}

ColorPickerGradient1D::~ColorPickerGradient1D() = default;

void ColorPickerGradient1D::SetPosition(int row, bool byUser)
{
    const int h = GetHeight();
    row = ClampToSize(row, h);
    // Both ends of the hue strip are the same hue: a jump from one end to the other is no move.
    if (m_componentMode == kHSVHue &&
        ((row == 0 && m_markerPosition == h - 1) || (row == h - 1 && m_markerPosition == 0)))
        return;
    m_markerPosition = row;
    Invalidate();
    valueChanged(Fraction(row, h), byUser);
}

void ColorPickerGradient1D::SetValue(double v)
{
    SetPosition(static_cast<int>((GetHeight() - 1) * v), false);
    Invalidate();
}

void ColorPickerGradient1D::SetFixedComponents(double x, double y, bool)
{
    m_fixedComponents[0] = x;
    m_fixedComponents[1] = y;
    Invalidate();
}

void ColorPickerGradient1D::Draw(DrawContext& context)
{
    if (m_componentMode < kHSVHue || m_componentMode > kHSVValue)
        return;
    const int w = GetWidth(), h = GetHeight();
    const double fx = m_fixedComponents[0], fy = m_fixedComponents[1];
    for (int k = 0; k < h; ++k) {
        const double t = Fraction(k, h);
        double r = 0, g = 0, b = 0;
        if (m_componentMode == kHSVHue)
            HSVToRGB(t, 1.0, 0.5, r, g, b);
        else if (m_componentMode == kHSVSaturation)
            HSVToRGB(fx, t, fy, r, g, b);
        else
            HSVToRGB(fx, fy, t, r, g, b);
        const std::uint32_t colour =
            Opaque(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(b));
        context.DrawLine({kStripInset, h - 1 - k}, {w - 1 - kStripInset, h - 1 - k}, colour, true,
                         GetEffectiveOpacity());
    }
    const int y = h - 1 - m_markerPosition;
    context.DrawLine({0, y}, {w - 1, y}, kMarkerColor, false, 255);
}

bool ColorPickerGradient1D::OnLeftButtonDown(Point point, std::uint32_t)
{
    SetPosition(PressRow(*this, point), true);
    return true;
}

bool ColorPickerGradient1D::OnMouseMove(Point point, std::uint32_t)
{
    if (Captures(*this))
        SetPosition(GetHeight() - 1 - point.y, true);
    return true;
}

bool ColorPickerGradient1D::OnLeftButtonUp(Point, std::uint32_t)
{
    ReleaseIfCaptured(*this);
    return true;
}

// --- 2D ------------------------------------------------------------------------------------------------

ColorPickerGradient2D::ColorPickerGradient2D(Frame* frame, Window* parent, const String& name)
    : Window(frame, parent, name)
{
}

ColorPickerGradient2D::~ColorPickerGradient2D() = default;

void ColorPickerGradient2D::SetPosition(int column, int row, bool byUser)
{
    const int w = GetWidth(), h = GetHeight();
    column = ClampToSize(column, w);
    row = ClampToSize(row, h);
    m_markerPoint = {column, row};
    Invalidate();
    valueChanged(Fraction(column, w), Fraction(row, h), byUser);
}

void ColorPickerGradient2D::SetValues(double x, double y)
{
    SetPosition(static_cast<int>(std::lround((GetWidth() - 1) * x)),
                static_cast<int>(std::lround((GetHeight() - 1) * y)), false);
    Invalidate();
}

void ColorPickerGradient2D::SetFixedComponent(double v, bool)
{
    m_fixedComponent = v;
    Invalidate();
}

checked_value<std::uint32_t> ColorPickerGradient2D::ColorAt(int column, int rowFromTop) const
{
    const int h = GetHeight();
    const double u = Fraction(column, GetWidth());
    const double t = Fraction(h - 1 - rowFromTop, h);
    double r = 0, g = 0, b = 0;
    switch (m_componentMode) {
    case kHSVHue:
        HSVToRGB(m_fixedComponent, u, t, r, g, b);
        break;
    case kHSVSaturation:
        HSVToRGB(u, m_fixedComponent, t, r, g, b);
        break;
    case kHSVValue:
        HSVToRGB(u, t, m_fixedComponent, r, g, b);
        break;
    default:
        return {};
    }
    return Opaque(static_cast<std::uint32_t>(std::lround(r)), static_cast<std::uint32_t>(std::lround(g)),
                  static_cast<std::uint32_t>(std::lround(b)));
}

// The pixels go straight into the surface, one conversion per pixel. At a scale above 1 every window pixel
// covers a block of surface pixels; nothing is written outside the clip.
void ColorPickerGradient2D::DrawPixels(DrawContext& context) const
{
    DIBits* bits = context.GetDIBSection();
    const int w = GetWidth(), h = GetHeight();
    if (!bits || w <= 0 || h <= 0)
        return;
    const double scale = context.GetScale();
    const Point origin = context.GetTranslation();
    const int surfaceWidth = static_cast<int>(std::lround(w * scale));
    const int surfaceHeight = static_cast<int>(std::lround(h * scale));
    const Rect target = Rect{origin.x, origin.x + surfaceWidth - 1, origin.y, origin.y + surfaceHeight - 1}.Intersect(
        context.GetClipRect());
    if (target.IsEmpty())
        return;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    int cachedRow = -1;
    for (int y = target.top; y <= target.bottom; ++y) {
        const int i = std::min(h - 1, static_cast<int>((y - origin.y) / scale));
        if (i != cachedRow) {
            for (int j = 0; j < w; ++j)
                row[static_cast<std::size_t>(j)] = *ColorAt(j, i);
            cachedRow = i;
        }
        std::uint32_t* out = bits->Row(y);
        for (int x = target.left; x <= target.right; ++x)
            out[x] = row[static_cast<std::size_t>(std::min(w - 1, static_cast<int>((x - origin.x) / scale)))];
    }
}

void ColorPickerGradient2D::Draw(DrawContext& context)
{
    if (m_componentMode < kHSVHue || m_componentMode > kHSVValue)
        return;
    DrawPixels(context);
    const int x = m_markerPoint.x;
    const int y = GetHeight() - 1 - m_markerPoint.y;
    context.DrawLine({x - 4, y + 1}, {x + 6, y + 1}, kShadowColor, false, 255);
    context.DrawLine({x + 1, y - 4}, {x + 1, y + 6}, kShadowColor, false, 255);
    context.DrawLine({x - 5, y}, {x + 5, y}, kMarkerColor, false, 255);
    context.DrawLine({x, y - 5}, {x, y + 5}, kMarkerColor, false, 255);
}

bool ColorPickerGradient2D::OnLeftButtonDown(Point point, std::uint32_t)
{
    SetPosition(point.x, PressRow(*this, point), true);
    return true;
}

bool ColorPickerGradient2D::OnMouseMove(Point point, std::uint32_t)
{
    if (Captures(*this))
        SetPosition(point.x, GetHeight() - 1 - point.y, true);
    return true;
}

bool ColorPickerGradient2D::OnLeftButtonUp(Point, std::uint32_t)
{
    ReleaseIfCaptured(*this);
    return true;
}

} // namespace UI
