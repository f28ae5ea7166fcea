#pragma once

// The data-type names of dragged data and their clipboard formats: "String" is the Unicode-text format
// (13), "FilePaths" the file-list format (15), and every other name the format registered in this
// process under "com.vendaro.datatypes." followed by the name. Registration is process-wide and
// answers the same number for the same name on every call. UI thread (registration is locked anyway).

#include "ui/native/dragdrop/OleTypes.h"

#include "qvbase/util/String.h"

#include <cstdint>

namespace UI::Native {

inline constexpr const char* kStringType = "String";
inline constexpr const char* kFilePathsType = "FilePaths";
inline constexpr const char* kDataTypePrefix = "com.vendaro.datatypes.";
inline constexpr std::uint32_t kFormatUnicodeText = 13;
inline constexpr std::uint32_t kFormatFileList = 15;
// Registered formats are numbered from here on, as the platform numbers its registered formats.
inline constexpr std::uint32_t kFirstRegisteredFormat = 0xC000;

// Both tables are made once; the calls only make sure they exist before the first drag.
void InitDataTypeFormatTable();
void InitDataTypePrefix();

// The format registered under the exact bytes of the name; 0 for an empty name.
std::uint32_t RegisterClipboardFormat(const String& name);
std::uint32_t ClipboardFormatForType(const String& type);
// The type's format entry in the shape every entry of this layer has.
FormatEtc FormatEtcForType(const String& type);

} // namespace UI::Native
