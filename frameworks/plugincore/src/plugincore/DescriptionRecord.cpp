#include "plugincore/DescriptionRecord.h"

#include "plugincore/PluginDefinition.h"

#include "qvbase/util/String.h"

#include <cstring>
#include <span>

namespace {

template <std::size_t N>
void CopyText(const String& text, char (&field)[N])
{
    String cut = text;
    cut.Truncate(N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, cut.Bytes().data(), cut.Length());
}

std::int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

template <typename Field>
std::uint32_t OffsetOf(const PluginCoreDescription& record, const Field& field)
{
    return static_cast<std::uint32_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record));
}

// The wrapper's values of a run of words, by the offset of each word.
void FillWrapperFlags(const PluginDefinition& definition, PluginCoreDescription& record, std::span<std::int32_t> flags)
{
    const std::uint32_t first = OffsetOf(record, flags.front());
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = Flag(definition.GetWrapperFlag(first + static_cast<std::uint32_t>(i * sizeof(std::int32_t))));
}

void FillWrapperIntegers(const PluginDefinition& definition, PluginCoreDescription& record,
                         std::span<std::int32_t> integers)
{
    const std::uint32_t first = OffsetOf(record, integers.front());
    for (std::size_t i = 0; i < integers.size(); ++i)
        integers[i] = definition.GetWrapperInteger(first + static_cast<std::uint32_t>(i * sizeof(std::int32_t)));
}

std::span<std::int32_t> Word(std::int32_t& word)
{
    return {&word, 1};
}

template <std::size_t N>
void FillWrapperText(const PluginDefinition& definition, PluginCoreDescription& record, char (&field)[N])
{
    CopyText(definition.GetWrapperText(OffsetOf(record, field)), field);
}

void FillNamedValues(const PluginDefinition& definition, PluginCoreDescription& record)
{
    CopyText(definition.GetMakerName(), record.makerName);
    CopyText(definition.GetMakerFullName(), record.makerFullName);
    CopyText(definition.GetBundleIdentifier(), record.bundleIdentifier);
    CopyText(definition.GetShortName(), record.shortName);
    CopyText(definition.GetProductName(), record.productName);
    CopyText(definition.GetFullName(), record.fullName);
    CopyText(definition.GetVersionText(), record.versionText);
    record.buildNumber = definition.GetBuildNumber();
    record.revisionNumber = definition.GetRevisionNumber();
    record.stateVersion = static_cast<std::int32_t>(definition.GetStateVersion());
    record.editorWidth = definition.GetEditorWidth();
    record.editorHeight = definition.GetEditorHeight();
    CopyText(definition.GetInstallPath(), record.installPath);
    CopyText(definition.GetMakerNameList(), record.makerNameList);
    record.makerCode = static_cast<std::int32_t>(definition.GetMakerCode());
    CopyText(definition.GetProductNameList(), record.productNameList);
}

void FillWrapperValues(const PluginDefinition& definition, PluginCoreDescription& record)
{
    FillWrapperIntegers(definition, record, Word(record.integer1032));
    FillWrapperFlags(definition, record, record.flags1040);
    FillWrapperIntegers(definition, record, Word(record.integerA));
    FillWrapperIntegers(definition, record, Word(record.integerB));
    FillWrapperIntegers(definition, record, Word(record.integerC));
    FillWrapperFlags(definition, record, record.flags1068);
    FillWrapperFlags(definition, record, Word(record.flag1140));
    FillWrapperFlags(definition, record, Word(record.notIntegerA));
    FillWrapperIntegers(definition, record, Word(record.integer2180));
    FillWrapperText(definition, record, record.secondShortName);
    FillWrapperIntegers(definition, record, Word(record.code2300));
    FillWrapperIntegers(definition, record, Word(record.integer2304));
    FillWrapperText(definition, record, record.text4360);
    FillWrapperIntegers(definition, record, Word(record.code6408));
    FillWrapperIntegers(definition, record, Word(record.integer6412));
    FillWrapperFlags(definition, record, record.flags6416);
    FillWrapperIntegers(definition, record, record.integers6456);
    FillWrapperIntegers(definition, record, record.integers6496);
    FillWrapperFlags(definition, record, Word(record.flag6520));
    FillWrapperText(definition, record, record.text6524);
    FillWrapperText(definition, record, record.upperCaseCode);
    FillWrapperIntegers(definition, record, record.codes6652);
    FillWrapperText(definition, record, record.productNameAgain);
    FillWrapperIntegers(definition, record, record.codes6728);
    FillWrapperText(definition, record, record.symbolMapPath);
}

} // namespace

void FillDescriptionRecord(const PluginDefinition& definition, PluginCoreDescription& record)
{
    FillNamedValues(definition, record);
    FillWrapperValues(definition, record);
}
