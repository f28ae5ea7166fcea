#pragma once

// Preset::PresetResult: the outcome of a preset operation that can fail, with the failing step's error.

#include "presets/PresetError.h"

#include "qvbase/util/Result.h"

namespace Preset {

using PresetResult = Util::Result<void, PresetError>;

} // namespace Preset
