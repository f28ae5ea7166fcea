#include "ui/rodudod/GammaHandler.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/MapRange.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/controls/Box.h"

#include <any>
#include <cmath>
#include <limits>

namespace UI::Rodudod {

GammaHandler::GammaHandler(bool disabled, Frame* frame)
{
    if (disabled || !frame)
        return;
    const std::any value = frame->ValueForKeyPath(String(kKeyPath));
    Controller::FloatParam* const* found = std::any_cast<Controller::FloatParam*>(&value);
    if (!found || !*found)
        return;
    Controller::FloatParam* param = *found;
    Util::ConnectTrackedSlot(
        param->GetValueSignal(), [this](const float& v) { OnValueChanged(v); }, *this);
    OnValueChanged(param->LoadValue());
}

GammaHandler::~GammaHandler() = default;

void GammaHandler::OnValueChanged(float value)
{
    // A NaN never compares equal, so it always counts as a change.
    if (value == m_value)
        return;
    m_value = value;
    m_exponent = 1.4f - (value + 100.0f) / 200.0f * 0.8f;
    changed();
}

int GammaHandler::GetImageValue() const
{
    if (!std::isfinite(m_value))
        return 0;
    return RoundHalfAwayFromZero(m_value);
}

std::uint32_t GammaHandler::ApplyToColor(std::uint32_t colour) const
{
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    if (m_value > -kEpsilon && m_value < kEpsilon)
        return colour;
    return Box::GammaCorrect(colour, m_value);
}

} // namespace UI::Rodudod
