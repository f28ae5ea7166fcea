#include "plugincore/PluginDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The truncated value of a non-negative float, saturated to the unsigned range.
std::uint32_t TruncateToUnsigned(float value)
{
    constexpr float kLimit = 4294967296.0f;
    if (!(value > 0.0f))
        return 0;
    if (value >= kLimit)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::trunc(value));
}

std::uint32_t Constrain(std::uint32_t proposed, checked_value<std::int32_t> minimum,
                        checked_value<std::int32_t> maximum)
{
    if (!minimum && !maximum)
        return proposed;
    float value = static_cast<float>(proposed);
    if (minimum)
        value = std::max(static_cast<float>(*minimum), value);
    if (maximum)
        value = std::min(static_cast<float>(*maximum), value);
    return TruncateToUnsigned(value);
}

} // namespace

PluginDefinition::EditorSize PluginDefinition::ConstrainEditorSize(EditorSize proposed) const
{
    return {Constrain(proposed.width, GetEditorMinimumWidth(), GetEditorMaximumWidth()),
            Constrain(proposed.height, GetEditorMinimumHeight(), GetEditorMaximumHeight())};
}
