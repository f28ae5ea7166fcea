#pragma once

// Preset::ParseError / Preset::ValueError: the errors of reading presets (an XML document of the wrong
// shape, an attribute without a valid value). Preset::PresetError holds one of them or a file error, so
// every failing preset operation hands back one error type. Values; any thread.

#include "qvbase/util/Error.h"
#include "qvbase/util/File.h"

namespace Preset {

class ParseError : public Util::BasicError<ParseError>
{
public:
    static constexpr const char* kCategory = "Preset::Parse";
    static constexpr std::int32_t kCode = 0;

    explicit ParseError(const char* format);
};

class ValueError : public Util::BasicError<ValueError>
{
public:
    static constexpr const char* kCategory = "Preset::Value";
    static constexpr std::int32_t kCode = 0;

    explicit ValueError(const char* format);
};

// Index(): 0 parse, 1 value, 2 file.
using PresetError = Util::ErrorVariant<ParseError, ValueError, Util::File::Error>;

} // namespace Preset
