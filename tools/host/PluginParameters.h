#pragma once

// PluginParameters: the module's five automatable parameters, found by their names in the parameter
// descriptions, and the host-side conversions of the command line's values to the module's floats.

#include "HostOptions.h"

#include "plugincore/ParamDescriptionRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OfflineHost {

class PluginInstance;

class PluginParameters
{
public:
    static constexpr const char* kQuality = "Quality";
    static constexpr const char* kStrength = "Strength";
    static constexpr const char* kSkew = "Amplitude skew";
    static constexpr const char* kCrackleOnly = "Output crackle only";
    static constexpr const char* kBypass = "Global bypass";
    static constexpr std::array<const char*, 5> kNames = {kQuality, kStrength, kSkew, kCrackleOnly, kBypass};
    using Values = std::array<float, kNames.size()>;

    // Throws HostError, saying that parameters are not available, when one of the five is missing.
    explicit PluginParameters(const std::vector<ParamDescriptionRecord>& records);

    // Sets the values the options give; the others keep theirs. Throws HostError.
    void Apply(PluginInstance& plugin, const HostOptions& options) const;
    // The five as the module reads them now, in the order of kNames.
    Values Read(PluginInstance& plugin) const;
    // "Quality Medium, Strength 5, ..." for the values, or as the module reads them now.
    std::string Describe(const Values& values) const;
    std::string Describe(PluginInstance& plugin) const { return Describe(Read(plugin)); }
    // The values and defaults of Quality, Strength and Amplitude skew, for the help text.
    ParameterOptionValues DescribeOptions() const;

private:
    struct Parameter
    {
        std::uint32_t index = 0;
        ParamDescriptionRecord record{};
    };

    const Parameter& Find(const char* name) const;
    float GetEnumValue(const Parameter& parameter, const std::string& valueName) const;
    std::string FormatValue(const Parameter& parameter, float value) const;
    OptionValues DescribeOption(const char* name) const;

    std::array<Parameter, kNames.size()> m_parameters;
};

} // namespace OfflineHost
