#include "presets/PresetError.h"

namespace Preset {

ParseError::ParseError(const char* format) : BasicError(String(kCategory), kCode, format)
{
}

ValueError::ValueError(const char* format) : BasicError(String(kCategory), kCode, format)
{
}

} // namespace Preset
