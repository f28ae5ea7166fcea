#pragma once

// The arguments of the parameter commands (scramble, default, comptodefault, comptoseed, snapshot):
// which command, which parameters, whether values are written, the repetitions and the random seed.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Error.h"
#include "qvbase/util/Result.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace ConsoleCommand {

enum class ParamCommandMode : std::uint32_t {
    Scramble = 0,
    Default = 1,
    CompToDefault = 2,
    CompToSeed = 3,
    Snapshot = 4,
};

// Which serialization types are visited: Session the state parameters (type 0), Config the settings-store
// ones (type 1), All both. Parameters saved nowhere (type 2) are never visited.
enum class ParamSetFilter : std::uint32_t {
    Session = 0,
    Config = 1,
    All = 2,
};

struct ParamCommandArgs
{
    ParamCommandMode mode = ParamCommandMode::Snapshot;
    ParamSetFilter filter = ParamSetFilter::Session;
    bool setsValues = false;
    bool nonDefault = false;
    std::uint32_t repetitions = 1;
    checked_value<std::uint32_t> seed;
};

class ParseCommandParamArgsError : public Util::BasicError<ParseCommandParamArgsError>
{
public:
    static constexpr const char* kCategory = "ConsoleCommand::ParseCommandParamArgsError";
    enum Code : std::int32_t {
        SeedNeeded = 1,
        SeedWithRepetitions = 2,
    };
    static constexpr const char* kSeedNeeded =
        "When comparing to a seed, a random seed must be given. We have a seed need that you need to feed, agreed?";
    static constexpr const char* kSeedWithRepetitions =
        "When scrambling params with more than one repetition, don't provide a seed. Your seed greed cannot proceed!";

    explicit ParseCommandParamArgsError(Code code)
        : BasicError(kCategory, code, code == SeedNeeded ? kSeedNeeded : kSeedWithRepetitions)
    {
    }
};

using ParseParamCommandResult = Util::Result<ParamCommandArgs, Util::ErrorVariant<ParseCommandParamArgsError>>;

// The mode whose command word starts the line; Snapshot for any other.
ParamCommandMode ParamCommandModeFromName(const String& line);
ParseParamCommandResult ParseParamCommandArgs(const String& line);
// "session", "config" or "all".
const char* ParamSetFilterName(ParamSetFilter filter);

} // namespace ConsoleCommand
