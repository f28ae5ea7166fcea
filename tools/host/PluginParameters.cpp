#include "PluginParameters.h"

#include "HostError.h"
#include "PluginInstance.h"

#include "plugincore/PluginCoreBlocks.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace OfflineHost {

namespace {

namespace Fields = ParamDescriptionFields;

constexpr float kOn = 1.0f;
constexpr char kEnumSeparator = '\t';

std::string TextOf(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::vector<std::string> SplitEnumNames(const ParamDescriptionRecord& record)
{
    std::vector<std::string> names;
    const std::string joined = TextOf(record.enumNames, sizeof(record.enumNames));
    std::size_t start = 0;
    while (!joined.empty()) {
        const std::size_t end = joined.find(kEnumSeparator, start);
        names.push_back(joined.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

// The shortest text that reads back as the same float, so that the report's values given as options
// set exactly what was reported.
std::string FormatNumber(float value)
{
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, end.ptr);
}

} // namespace

PluginParameters::PluginParameters(const std::vector<ParamDescriptionRecord>& records)
{
    for (std::size_t slot = 0; slot < kNames.size(); ++slot) {
        bool found = false;
        for (std::uint32_t index = 0; index < records.size() && !found; ++index) {
            found = TextOf(records[index].name, sizeof(records[index].name)) == kNames[slot];
            if (found)
                m_parameters[slot] = {index, records[index]};
        }
        if (!found) {
            throw HostError("parameters are not available in this module: it lists " + std::to_string(records.size()) +
                            " parameters and none named \"" + kNames[slot] + "\"");
        }
    }
}

const PluginParameters::Parameter& PluginParameters::Find(const char* name) const
{
    for (std::size_t slot = 0; slot < kNames.size(); ++slot) {
        if (std::strcmp(kNames[slot], name) == 0)
            return m_parameters[slot];
    }
    throw HostError(std::string("no parameter named ") + name);
}

float PluginParameters::GetEnumValue(const Parameter& parameter, const std::string& valueName) const
{
    const std::vector<std::string> names = SplitEnumNames(parameter.record);
    for (std::size_t position = 0; position < names.size(); ++position) {
        if (names[position] == valueName)
            return parameter.record.minimum + float(position);
    }
    throw HostError(std::string("the module's parameter \"") + parameter.record.name + "\" has no value \"" +
                    valueName + "\"");
}

void PluginParameters::Apply(PluginInstance& plugin, const HostOptions& options) const
{
    if (options.quality) {
        const Parameter& quality = Find(kQuality);
        plugin.SetParamValue(quality.index, GetEnumValue(quality, *options.quality));
    }
    if (options.strength)
        plugin.SetParamValue(Find(kStrength).index, *options.strength);
    if (options.skew)
        plugin.SetParamValue(Find(kSkew).index, *options.skew);
    if (options.crackleOnly)
        plugin.SetParamValue(Find(kCrackleOnly).index, kOn);
    if (options.bypass)
        plugin.SetParamValue(Find(kBypass).index, kOn);
}

std::string PluginParameters::FormatValue(const Parameter& parameter, float value) const
{
    switch (parameter.record.kind) {
    case Fields::kKindBool:
        return value >= 0.5f ? "on" : "off";
    case Fields::kKindEnum: {
        const std::vector<std::string> names = SplitEnumNames(parameter.record);
        const long position = std::lround(value - parameter.record.minimum);
        if (position >= 0 && position < long(names.size()))
            return names[std::size_t(position)];
        return FormatNumber(value);
    }
    default:
        return FormatNumber(value);
    }
}

OptionValues PluginParameters::DescribeOption(const char* name) const
{
    const Parameter& parameter = Find(name);
    OptionValues option;
    if (parameter.record.kind == Fields::kKindEnum) {
        for (const std::string& valueName : SplitEnumNames(parameter.record))
            option.values += (option.values.empty() ? "" : "|") + valueName;
    } else {
        option.values = FormatNumber(parameter.record.minimum) + ".." + FormatNumber(parameter.record.maximum);
    }
    option.defaultValue = FormatValue(parameter, parameter.record.defaultValue);
    return option;
}

ParameterOptionValues PluginParameters::DescribeOptions() const
{
    return {DescribeOption(kQuality), DescribeOption(kStrength), DescribeOption(kSkew)};
}

PluginParameters::Values PluginParameters::Read(PluginInstance& plugin) const
{
    Values values{};
    for (std::size_t slot = 0; slot < kNames.size(); ++slot)
        values[slot] = plugin.GetParamValue(m_parameters[slot].index);
    return values;
}

std::string PluginParameters::Describe(const Values& values) const
{
    std::string text;
    for (std::size_t slot = 0; slot < kNames.size(); ++slot) {
        if (!text.empty())
            text += ", ";
        text += std::string(kNames[slot]) + " " + FormatValue(m_parameters[slot], values[slot]);
    }
    return text;
}

} // namespace OfflineHost
