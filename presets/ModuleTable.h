#pragma once

// Preset::ModuleTable: the fixed list of the product family's modules, with the root name of each module's
// preset files and the category its parameters are grouped under in presets. Built once, on first use;
// read-only afterwards, so any thread may read it.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <array>
#include <cstdint>

namespace Preset {

struct ModuleDescriptor
{
    int index = 0;
    String moduleName;
    String presetFileType;
    const char* category = "";
    checked_value<std::uint32_t> minPluginVersion;
};

class ModuleTable
{
public:
    static constexpr int kRowCount = 36;

    // Rows consulted by position.
    static constexpr int kDeclickRow = 0;
    static constexpr int kProductRow = 1;
    static constexpr int kInterpolateRow = 2;
    static constexpr int kVoiceDenoiserRow = 3;
    static constexpr int kSpectralDenoiserRow = 4;
    static constexpr int kDeclipperRow = 5;

    // Root names of the older combined modules whose presets the importers still read.
    static constexpr const char* kCombinedChannelOpsRoot = "ZEChannelOpsSuite";
    static constexpr const char* kCombinedGainRoot = "ZEGainSuite";
    static constexpr const char* kCombinedDeclickRoot = "ZEDeclickSuite";

    using Rows = std::array<ModuleDescriptor, kRowCount>;

    static const Rows& GetRows();
    // The row at index, row 0 for an index outside the table.
    static const ModuleDescriptor& GetRow(int index);
};

// The first row whose preset-file type equals the text (byte-wise).
checked_value<int> FindModuleByPresetFileType(const String& presetFileType);
// The row's module name; an index outside the table gives row 0's.
String GetModuleName(int index);
// The category of the first row with that module name; the name itself when no row has it.
String GetModuleCategory(const String& moduleName);

} // namespace Preset
