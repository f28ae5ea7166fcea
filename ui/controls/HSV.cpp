#include "ui/controls/HSV.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace UI {

namespace {

double ToByteRange(double c)
{
    return std::clamp(c * 255.0, 0.0, 255.0);
}

} // namespace

void HSVToRGB(double h, double s, double v, double& r, double& g, double& b)
{
    const double x = std::isfinite(h) ? 6.0 * h : 0.0;
    const double sector = std::floor(x);
    // A hue outside 0..1 wraps the way an unsigned sector number does.
    const std::uint32_t i = static_cast<std::uint32_t>(static_cast<std::int64_t>(sector)) % 6u;
    const double f = x - sector;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - f * s);
    const double t = v * (1.0 - (1.0 - f) * s);
    double rgb[3];
    switch (i) {
    case 0:
        rgb[0] = v, rgb[1] = t, rgb[2] = p;
        break;
    case 1:
        rgb[0] = q, rgb[1] = v, rgb[2] = p;
        break;
    case 2:
        rgb[0] = p, rgb[1] = v, rgb[2] = t;
        break;
    case 3:
        rgb[0] = p, rgb[1] = q, rgb[2] = v;
        break;
    case 4:
        rgb[0] = t, rgb[1] = p, rgb[2] = v;
        break;
    default:
        rgb[0] = v, rgb[1] = p, rgb[2] = q;
        break;
    }
    r = ToByteRange(rgb[0]);
    g = ToByteRange(rgb[1]);
    b = ToByteRange(rgb[2]);
}

void RGBToHSV(double r, double g, double b, double& h, double& s, double& v)
{
    r /= 255.0;
    g /= 255.0;
    b /= 255.0;
    const double M = std::max({r, g, b});
    const double m = std::min({r, g, b});
    v = M;
    s = M != 0.0 ? (M - m) / M : 0.0;
    if (M == m) {
        h = 0.0;
        return;
    }
    const double d = M - m;
    if (M == r)
        h = (g - b) / d + (g < b ? 6.0 : 0.0);
    else if (M == g)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    h /= 6.0;
}

} // namespace UI
