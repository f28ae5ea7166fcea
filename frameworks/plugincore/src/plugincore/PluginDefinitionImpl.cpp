#include "plugincore/PluginDefinitionImpl.h"

#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/Module.h"

#include <algorithm>
#include <array>

namespace WXVavadariri {

namespace {

// The wrapper's values by the offset of their field in the description record.
template <typename T>
struct WrapperValue
{
    std::uint32_t offset;
    T value;
};

// Flags that follow the product flag or other values are answered in GetWrapperFlag.
constexpr std::uint32_t kIntegerAOffset = 1056;
constexpr std::uint32_t kProductFlagOffset = 1080;
constexpr std::uint32_t kProductFlagsFirstOffset = 1092;
constexpr std::uint32_t kProductFlagsLastOffset = 1116;
constexpr std::uint32_t kNotIntegerAOffset = 1144;
constexpr std::uint32_t kFlag6416Offset = 6416;
constexpr std::uint32_t kCopyOfFlag6416Offset = 6420;

constexpr std::array<WrapperValue<bool>, 24> kFlags{{
    {1040, true},  {1044, false}, {1048, false}, {1052, false}, {1068, true},  {1072, false},
    {1076, true},  {1084, false}, {1088, false}, {1120, false}, {1124, false}, {1128, true},
    {1132, false}, {1140, true},  {6416, false}, {6424, true},  {6428, false}, {6432, false},
    {6436, false}, {6440, false}, {6444, false}, {6448, false}, {6452, true},  {6520, true},
}};

constexpr std::int32_t kIntegerA = 0;
constexpr std::int32_t kIntegerB = 0;
constexpr std::int32_t kIntegerC = 0;
constexpr std::int32_t kCodeHb7P = std::int32_t(FourCharCode("Hb7P"));
constexpr std::int32_t kCodeH7P0 = std::int32_t(FourCharCode("H7P0"));
constexpr std::int32_t kCodeAufx = std::int32_t(FourCharCode("aufx"));
constexpr std::int32_t kCodeVnda = std::int32_t(FourCharCode("Vnda"));

// Every integer the record holds besides the named ones; the nine at 6456 and the six at 6496 are 0.
constexpr std::array<WrapperValue<std::int32_t>, 15> kIntegers{{
    {1032, 4412275},
    {kIntegerAOffset, kIntegerA},
    {1060, kIntegerB},
    {1064, kIntegerC},
    {2180, 0},
    {2300, kCodeHb7P},
    {2304, 1024},
    {6408, kCodeH7P0},
    {6412, 128},
    {6652, kCodeAufx},
    {6656, kCodeVnda},
    {6660, kCodeHb7P},
    {6728, kCodeVnda},
    {6732, kCodeHb7P},
    {6736, 0},
}};

// The build writes no symbol map file, so its path is empty.
constexpr std::array<WrapperValue<const char*>, 6> kTexts{{
    {2184, PluginDefinitionImpl::kShortName},
    {4360, nullptr},
    {6524, ""},
    {6588, PluginDefinitionImpl::kUpperCaseCode},
    {6664, PluginDefinitionImpl::kProductName},
    {6740, ""},
}};

template <typename T, std::size_t N>
const WrapperValue<T>* FindValue(const std::array<WrapperValue<T>, N>& values, std::uint32_t offset)
{
    const auto found = std::find_if(values.begin(), values.end(),
                                    [offset](const WrapperValue<T>& entry) { return entry.offset == offset; });
    return found == values.end() ? nullptr : &*found;
}

} // namespace

PluginDefinitionImpl::PluginDefinitionImpl() : m_translator(std::make_shared<Language::Translator>())
{
    // No archive (a program without the module's resources) leaves the reader closed; lookups then
    // find nothing.
    Util::EmbeddedResources::Instance().Open(Util::GetCurrentModuleHandle(),
                                             Util::EmbeddedResources::kArchiveResourceName);
}

bool PluginDefinitionImpl::GetWrapperFlag(std::uint32_t recordOffset) const
{
    if (recordOffset == kProductFlagOffset)
        return m_productFlag;
    if (recordOffset >= kProductFlagsFirstOffset && recordOffset <= kProductFlagsLastOffset && recordOffset % 4 == 0)
        return m_productFlag;
    if (recordOffset == kNotIntegerAOffset)
        return GetWrapperInteger(kIntegerAOffset) == 0;
    if (recordOffset == kCopyOfFlag6416Offset)
        return GetWrapperFlag(kFlag6416Offset);
    const auto* entry = FindValue(kFlags, recordOffset);
    return entry != nullptr && entry->value;
}

std::int32_t PluginDefinitionImpl::GetWrapperInteger(std::uint32_t recordOffset) const
{
    const auto* entry = FindValue(kIntegers, recordOffset);
    return entry != nullptr ? entry->value : 0;
}

String PluginDefinitionImpl::GetWrapperText(std::uint32_t recordOffset) const
{
    const auto* entry = FindValue(kTexts, recordOffset);
    return entry != nullptr ? String(entry->value) : String();
}

} // namespace WXVavadariri
