#pragma once

// The toolkit's HSV conversions. Hue, saturation and value run from 0 to 1 (hue 1 is hue 0 again); red,
// green and blue from 0 to 255, as doubles. Any thread.

namespace UI {

// r, g and b are clamped to 0..255 and not rounded.
void HSVToRGB(double h, double s, double v, double& r, double& g, double& b);
// A grey gives hue 0 and saturation 0; black gives all three 0.
void RGBToHSV(double r, double g, double b, double& h, double& s, double& v);

} // namespace UI
