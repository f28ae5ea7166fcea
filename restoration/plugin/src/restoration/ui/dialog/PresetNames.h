#pragma once

// The rules for the names of user presets in the preset manager: the characters a typed name may not
// hold (they cannot stand in a file name), and a free name for a new, imported or renamed preset. Names
// are compared ignoring ASCII case, as the file systems the presets travel to do. Stateless.

#include "qvbase/util/String.h"

#include <vector>

namespace UI::Dialog {

inline constexpr const char* kNewPresetName = "New Preset";

// / \ : * ? " < > |
const std::vector<char>& RefusedPresetNameCharacters();

// The text without leading and trailing blanks (space and the codes 9 to 13).
String TrimPresetName(const String& text);

bool SamePresetName(const String& a, const String& b);

// The trimmed base ("New Preset" when empty) when no taken name equals it; else the base followed by
// " 1", " 2", ... for the first number that is free.
String MakeUniquePresetName(const String& base, const std::vector<String>& taken);

} // namespace UI::Dialog
