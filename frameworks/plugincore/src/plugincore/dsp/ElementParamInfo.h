#pragma once

// DSP::ElementParamInfo: what the plug-in, the presets and the state need to know about one element
// parameter besides its value: where it is kept (kind), its units, whether its minimum shows as
// minus infinity, and the category handed to the host.

#include "qvbase/util/String.h"

#include <cstdint>

namespace DSP {

struct ElementParamInfo
{
    // Saved with the plug-in state and in presets.
    static constexpr std::int32_t kKindState = 0;
    // A per-user preference kept in the settings store, not in the state.
    static constexpr std::int32_t kKindPreference = 1;
    // Any other kind is kept nowhere; the product uses this one.
    static constexpr std::int32_t kKindTransient = 2;
    // 0 to 24 go to the host as they are; anything else goes as this.
    static constexpr std::int32_t kDefaultHostCategory = 25;

    std::int32_t kind = kKindState;
    String units;
    bool minimumIsMinusInfinity = false;
    std::int32_t hostCategory = kDefaultHostCategory;

    friend bool operator==(const ElementParamInfo&, const ElementParamInfo&) = default;
};

} // namespace DSP
