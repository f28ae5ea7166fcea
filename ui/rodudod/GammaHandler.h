#pragma once

// UI::Rodudod::GammaHandler: follows the frame's "GammaCorrection" parameter (-100..100) for the styled
// controls. It keeps the last value, its gamma exponent 1.4 - (v + 100) / 200 * 0.8, tells its owners of
// every change and corrects single colours; image users hand the value to the image cache. A frame
// without the parameter leaves it at 0. Owners share it and connect with their own tracker. UI thread.

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"

#include <cstdint>

namespace UI {
class Frame;
}

namespace UI::Rodudod {

class GammaHandler : public Trackable
{
public:
    static constexpr const char* kKeyPath = "GammaCorrection";

    // Follows the frame's parameter unless disabled or the frame has none.
    GammaHandler(bool disabled, Frame* frame);
    virtual ~GammaHandler();

    Signal<> changed;

    void OnValueChanged(float value);
    float GetValue() const { return m_value; }
    float GetExponent() const { return m_exponent; }
    // The image cache's correction value for GetValue.
    int GetImageValue() const;
    // Red, green and blue raised to the exponent; unchanged within one float epsilon of 0; alpha kept.
    std::uint32_t ApplyToColor(std::uint32_t colour) const;

private:
    float m_value = 0.0f;
    float m_exponent = 1.0f;
};

} // namespace UI::Rodudod
