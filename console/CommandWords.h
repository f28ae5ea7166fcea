#pragma once

// The words of a console line as the commands with arguments read it: simplified (blanks, tabs and line
// breaks at the ends removed, inner runs made one blank), then split at blanks. An empty line has none.

#include "qvbase/util/String.h"

#include <vector>

namespace ConsoleCommand {

inline std::vector<String> SimplifiedWords(const String& line)
{
    std::vector<String> words;
    const String simplified = line.Simplified();
    if (!simplified.IsEmpty())
        simplified.Split(' ', words);
    return words;
}

} // namespace ConsoleCommand
