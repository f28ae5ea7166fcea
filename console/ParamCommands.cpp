#include "console/ParamCommands.h"

#include "console/CommandWords.h"
#include "console/Manager.h"
#include "console/ParamRandomizationVisitor.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/DSPSetBase.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/MessageBox.h"

#include <ctime>
#include <memory>
#include <vector>

namespace ConsoleCommand {

namespace {

struct ModeName
{
    const char* word;
    ParamCommandMode mode;
};

constexpr ModeName kModeNames[] = {
    {"scramble", ParamCommandMode::Scramble},
    {"default", ParamCommandMode::Default},
    {"comptodefault", ParamCommandMode::CompToDefault},
    {"comptoseed", ParamCommandMode::CompToSeed},
};

constexpr const char* kErrorTitle = "Error";
constexpr const char* kRunningFormat =
    "Running repetition %1 of %2 with random seed %3 (mode = %4, set = %5, set non-default = %6, filter = %7)";
constexpr const char* kPasteHint = "Paste into Excel for details.";
constexpr const char* kFirstMismatch = "First mismatch: %1.  ";

const char* Flag(bool value)
{
    return value ? "1" : "0";
}

String FirstMismatchPart(const String& mismatch)
{
    return mismatch.IsEmpty() ? String("") : String(kFirstMismatch).Arg(mismatch);
}

struct ResultBox
{
    String title;
    String text;
};

ResultBox BuildResultBox(const ParamCommandArgs& args, const ParamRandomizationVisitor::Counters& counters,
                         const String& firstDefaultMismatch, const String& firstSeedMismatch)
{
    switch (args.mode) {
    case ParamCommandMode::Scramble:
        return {"Param Scramble",
                String("Scrambled params %1%2successfully. ")
                        .Arg(args.nonDefault ? "to non-default values " : "")
                        .Arg(args.repetitions == 1 ? String("") : String("%1 times ").Arg(args.repetitions)) +
                    kPasteHint};
    case ParamCommandMode::Default:
        return {"Param Set Defaults", String("Set params to default values successfully. ") + kPasteHint};
    case ParamCommandMode::CompToDefault:
        return {"Param Comp To Defaults",
                String("%1 of %2 params match their default values (%3 have a range that only allow the default "
                       "value). %4")
                        .Arg(counters.equalDefault)
                        .Arg(counters.visited)
                        .Arg(counters.singleValued)
                        .Arg(FirstMismatchPart(firstDefaultMismatch)) +
                    kPasteHint};
    case ParamCommandMode::CompToSeed:
        return {"Param Comp To Seed",
                String("%1 of %2 params match random values for the given seed (%3 have a range that only allows a "
                       "single value, so they'll always match). %4")
                        .Arg(counters.equalSeed)
                        .Arg(counters.visited)
                        .Arg(counters.singleValued)
                        .Arg(FirstMismatchPart(firstSeedMismatch)) +
                    kPasteHint};
    case ParamCommandMode::Snapshot:
        break;
    }
    return {"Param Snapshot", "Paste into Excel to see a snapshot of params."};
}

} // namespace

const char* ParamSetFilterName(ParamSetFilter filter)
{
    switch (filter) {
    case ParamSetFilter::Session:
        return "session";
    case ParamSetFilter::Config:
        return "config";
    case ParamSetFilter::All:
        break;
    }
    return "all";
}

ParamCommandMode ParamCommandModeFromName(const String& line)
{
    for (const ModeName& name : kModeNames)
        if (line.StartsWith(name.word))
            return name.mode;
    return ParamCommandMode::Snapshot;
}

ParseParamCommandResult ParseParamCommandArgs(const String& line)
{
    ParamCommandArgs args;
    args.mode = ParamCommandModeFromName(line);
    args.setsValues = args.mode == ParamCommandMode::Scramble || args.mode == ParamCommandMode::Default;
    const bool takesNonDefault = args.mode == ParamCommandMode::Scramble || args.mode == ParamCommandMode::CompToSeed;

    const std::vector<String> words = SimplifiedWords(line);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const String word = words[i].ToLower();
        if (word == "session") {
            args.filter = ParamSetFilter::Session;
        } else if (word == "config") {
            args.filter = ParamSetFilter::Config;
        } else if (word == "all") {
            args.filter = ParamSetFilter::All;
        } else if (word == "nondefault" && takesNonDefault) {
            args.nonDefault = true;
        } else if (args.mode == ParamCommandMode::Scramble && word.EndsWith("x")) {
            if (const checked_value<unsigned> count = word.Left(word.Length() - 1).ToUnsigned())
                args.repetitions = count.Value();
        } else if (const checked_value<unsigned> seed = word.ToUnsigned()) {
            args.seed = seed.Value();
        }
    }
    if (args.mode == ParamCommandMode::CompToSeed && !args.seed)
        return Util::ErrorVariant<ParseCommandParamArgsError>(
            ParseCommandParamArgsError(ParseCommandParamArgsError::SeedNeeded));
    if (args.seed && args.repetitions >= 2)
        return Util::ErrorVariant<ParseCommandParamArgsError>(
            ParseCommandParamArgsError(ParseCommandParamArgsError::SeedWithRepetitions));
    return args;
}

void Manager::ParamsCommand(const String& line)
{
    const ParseParamCommandResult parsed = ParseParamCommandArgs(line);
    if (!parsed) {
        UI::ShowMessageBox(GetOwnerWindow(), kErrorTitle, parsed.GetError().GetMessage(), false,
                           static_cast<std::uint32_t>(UI::MessageBoxIcon::None));
        return;
    }
    const ParamCommandArgs& args = parsed.Value();
    const ParamRandomizationVisitor::Options options{
        args.nonDefault, args.setsValues, args.filter == ParamSetFilter::Config, args.filter == ParamSetFilter::Session,
        args.mode == ParamCommandMode::Scramble};
    DSP::DSPSetBase* set = m_delegate.GetDSPSet();
    for (std::uint32_t repetition = 1; repetition <= args.repetitions; ++repetition) {
        const std::uint32_t seedValue = args.seed ? args.seed.Value() : static_cast<std::uint32_t>(std::time(nullptr));
        auto generator =
            std::make_shared<ParamRandomizationVisitor::RandGeneratorDelegate>(std::make_unique<Util::IppRandom>(
                Util::IppRandom::Range{0.0f, 1.0f}, Util::IppRandom::kKindUniform, seedValue));
        const std::uint32_t seed = generator->GetSeed();
        Util::SetClipboardText(GetOwnerWindow(), String(kRunningFormat)
                                                     .Arg(repetition)
                                                     .Arg(args.repetitions)
                                                     .Arg(seed)
                                                     .Arg(static_cast<std::uint32_t>(args.mode))
                                                     .Arg(Flag(args.setsValues))
                                                     .Arg(Flag(args.nonDefault))
                                                     .Arg(static_cast<std::uint32_t>(args.filter)));

        String report =
            String(ParamRandomizationVisitor::kHeaderFormat).Arg(ParamSetFilterName(args.filter)).Arg(seed) +
            ParamRandomizationVisitor::kColumns;
        String firstDefaultMismatch("");
        String firstSeedMismatch("");
        ParamRandomizationVisitor::Counters counters;
        if (set) {
            for (const auto& [name, element] : set->GetElements()) {
                if (!element)
                    continue;
                element->BeginUpdate();
                {
                    ParamRandomizationVisitor visitor(generator, report, firstDefaultMismatch, firstSeedMismatch,
                                                      counters, name, options);
                    element->VisitParams(visitor);
                }
                element->EndUpdate();
            }
        }
        if (args.setsValues)
            m_delegate.SyncParamControls();
        Util::SetClipboardText(GetOwnerWindow(), report);
        if (repetition == args.repetitions) {
            const ResultBox box = BuildResultBox(args, counters, firstDefaultMismatch, firstSeedMismatch);
            ShowResultBoxLater(box.title, box.text);
        }
    }
}

} // namespace ConsoleCommand
