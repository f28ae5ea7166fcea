// Writes the bundle's Turtle files from the module's own description at build time, so that the ports
// cannot drift from the parameters: generate_turtle BUNDLE_FOLDER (the folder holding WX6Dcrackle.so;
// manifest.ttl, WX6Dcrackle.ttl and LICENSE are written into it).

#include "CoreInstance.h"
#include "CoreModule.h"
#include "PortLayout.h"

#include "plugincore/DescriptionRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Lv2Bundle;
namespace Fields = ParamDescriptionFields;

// Where the search for the highest rate the module takes starts: a rate every host may use.
constexpr double kCommonSampleRate = 48000.0;
constexpr const char* kPluginTurtleName = "WX6Dcrackle.ttl";
constexpr const char* kLicenseFileName = "LICENSE";
constexpr const char* kPluginComment =
    "Removes crackle, dense short impulsive noise, from recorded audio such as transfers of worn records. "
    "Quality trades CPU and latency for thoroughness; Strength and Amplitude skew set how much is removed, "
    "and where; Output crackle only lets you hear what is taken out.";

std::string TextOf(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// A Turtle string literal.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A decimal literal (always with a point, so that it reads as a number with a fraction).
std::string Decimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", double(value));
    std::string result = text;
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string Integer(float value)
{
    return std::to_string(std::lround(value));
}

std::vector<std::string> EnumNames(const ParamDescriptionRecord& record)
{
    std::vector<std::string> names;
    std::stringstream joined(TextOf(record.enumNames, sizeof(record.enumNames)));
    for (std::string name; std::getline(joined, name, '\t');)
        names.push_back(name);
    return names;
}

struct Product
{
    PluginCoreDescription description;
    std::vector<ParamDescriptionRecord> parameters;
    std::uint32_t maximumLatency = 0;
};

bool TakesSampleRate(const CoreModule& module, double sampleRate)
{
    try {
        CoreInstance instance(module, float(sampleRate), kMonoConfig);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The highest whole rate in Hz that the module makes an instance at: doubled from a common rate until
// it refuses, then halved in between.
double HighestSampleRate(const CoreModule& module)
{
    double taken = kCommonSampleRate;
    double refused = taken * 2.0;
    while (TakesSampleRate(module, refused)) {
        taken = refused;
        refused *= 2.0;
    }
    while (refused - taken > 1.0) {
        const double middle = std::floor((taken + refused) / 2.0);
        (TakesSampleRate(module, middle) ? taken : refused) = middle;
    }
    return taken;
}

// The largest latency over every quality at the highest rate the module takes (the latency grows with
// the rate): the most the latency port reports at any rate.
std::uint32_t MaximumLatency(const CoreModule& module)
{
    CoreInstance instance(module, float(HighestSampleRate(module)), kMonoConfig);
    const auto records = instance.GetParamDescriptions();
    const std::uint32_t quality = CoreInstance::FindParameter(records, kControlPorts[0].parameterName);
    instance.Activate();
    std::uint32_t maximum = 0;
    for (float value = records[quality].minimum; value <= records[quality].maximum; value += 1.0f) {
        instance.SetParamValue(PluginCoreContexts::kProcessing, quality, value);
        maximum = std::max(maximum, instance.GetLatency());
    }
    return maximum;
}

Product ReadProduct(const CoreModule& module)
{
    Product product;
    product.description = CoreInstance::Describe(module);
    CoreInstance instance(module, 48000.0f, kStereoConfig);
    product.parameters = instance.GetParamDescriptions();
    product.maximumLatency = MaximumLatency(module);
    return product;
}

void WriteControlPort(std::ostream& out, std::uint32_t index, const ControlPort& port,
                      const ParamDescriptionRecord& record)
{
    out << "    lv2:port [\n        a lv2:InputPort , lv2:ControlPort ;\n";
    out << "        lv2:index " << index << " ;\n        lv2:symbol " << Quoted(port.symbol) << " ;\n";
    out << "        rdfs:comment " << Quoted(port.comment) << " ;\n";
    if (port.inverted) {
        // Bypass on is enabled off: the host's own bypass switch drives the module's bypass.
        out << "        lv2:name \"Enabled\" ;\n        lv2:designation lv2:enabled ;\n";
        out << "        lv2:portProperty lv2:toggled ;\n";
        out << "        lv2:default " << Integer(1.0f - record.defaultValue) << " ;\n";
        out << "        lv2:minimum 0 ;\n        lv2:maximum 1\n    ] ;\n";
        return;
    }
    out << "        lv2:name " << Quoted(TextOf(record.name, sizeof(record.name))) << " ;\n";
    switch (record.kind) {
    case Fields::kKindEnum: {
        out << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
        out << "        lv2:default " << Integer(record.defaultValue) << " ;\n";
        out << "        lv2:minimum " << Integer(record.minimum) << " ;\n";
        out << "        lv2:maximum " << Integer(record.maximum) << " ;\n";
        const std::vector<std::string> names = EnumNames(record);
        for (std::size_t position = 0; position < names.size(); ++position) {
            out << (position == 0 ? "        lv2:scalePoint " : "            ") << "[ rdfs:label "
                << Quoted(names[position]) << " ; rdf:value " << Integer(record.minimum + float(position)) << " ]"
                << (position + 1 < names.size() ? " ,\n" : " ;\n");
        }
        break;
    }
    case Fields::kKindBool:
        out << "        lv2:portProperty lv2:toggled ;\n";
        out << "        lv2:default " << Integer(record.defaultValue) << " ;\n";
        out << "        lv2:minimum 0 ;\n        lv2:maximum 1 ;\n";
        break;
    default:
        out << "        lv2:default " << Decimal(record.defaultValue) << " ;\n";
        out << "        lv2:minimum " << Decimal(record.minimum) << " ;\n";
        out << "        lv2:maximum " << Decimal(record.maximum) << " ;\n";
        break;
    }
    out << "        lv2:portProperty pprops:hasStrictBounds\n    ] ;\n";
}

// The plug-in's input and output: a stereo pair or one mono channel each, as port groups.
struct AudioGroup
{
    std::string uri;
    bool input;
};

AudioGroup GroupOf(const char* pluginUri, bool input)
{
    return {std::string(pluginUri) + (input ? ":in" : ":out"), input};
}

void WriteAudioPort(std::ostream& out, std::uint32_t index, const AudioGroup& group, std::uint32_t channel,
                    std::uint32_t channels, bool last)
{
    static const char* const kSuffixes[] = {"_l", "_r"};
    static const char* const kNames[] = {" L", " R"};
    static const char* const kDesignations[] = {"pg:left", "pg:right"};
    const bool mono = channels == 1;
    const std::string symbol = std::string(group.input ? "in" : "out") + (mono ? "" : kSuffixes[channel]);
    const std::string name = std::string(group.input ? "In" : "Out") + (mono ? "" : kNames[channel]);
    out << "    lv2:port [\n        a " << (group.input ? "lv2:InputPort" : "lv2:OutputPort") << " , lv2:AudioPort ;\n";
    out << "        lv2:index " << index << " ;\n        lv2:symbol " << Quoted(symbol) << " ;\n";
    out << "        lv2:name " << Quoted(name) << " ;\n";
    out << "        pg:group <" << group.uri << "> ;\n";
    out << "        lv2:designation " << (mono ? "pg:center" : kDesignations[channel]) << "\n    ]"
        << (last ? " .\n" : " ;\n");
}

void WriteAudioGroup(std::ostream& out, const AudioGroup& group, const AudioGroup& source, std::uint32_t channels)
{
    out << "<" << group.uri << ">\n    a " << (group.input ? "pg:InputGroup" : "pg:OutputGroup") << " , "
        << (channels == 1 ? "pg:MonoGroup" : "pg:StereoGroup") << " ;\n";
    out << "    lv2:symbol " << Quoted(group.input ? "in" : "out") << " ;\n";
    out << "    rdfs:label " << Quoted(group.input ? "Input" : "Output") << " ;\n";
    if (!group.input)
        out << "    pg:source <" << source.uri << "> ;\n";
    out << "    lv2:name " << Quoted(group.input ? "Input" : "Output") << " .\n\n";
}

void WritePlugin(std::ostream& out, const Product& product, const char* uri, std::int32_t config)
{
    const std::string fullName = TextOf(product.description.fullName, sizeof(product.description.fullName));
    const std::uint32_t channels = ChannelCount(config);
    const AudioGroup input = GroupOf(uri, true);
    const AudioGroup output = GroupOf(uri, false);
    WriteAudioGroup(out, input, input, channels);
    WriteAudioGroup(out, output, input, channels);
    out << "<" << uri << ">\n    a lv2:Plugin , lv2:UtilityPlugin ;\n";
    out << "    lv2:project <" << kProjectUri << "> ;\n";
    out << "    doap:name " << Quoted(fullName + (channels == 1 ? " (Mono)" : " (Stereo)")) << " ;\n";
    out << "    rdfs:comment " << Quoted(kPluginComment) << " ;\n";
    out << "    doap:license <" << kLicenseFileName << "> ;\n";
    out << "    lv2:optionalFeature urid:map , log:log ;\n";
    out << "    lv2:extensionData state:interface ;\n";
    out << "    ui:ui <" << kEditorUri << "> ;\n";
    out << "    pg:mainInput <" << input.uri << "> ;\n";
    out << "    pg:mainOutput <" << output.uri << "> ;\n";
    for (std::uint32_t index = 0; index < kControlPortCount; ++index) {
        const ControlPort& port = kControlPorts[index];
        WriteControlPort(out, index, port,
                         product.parameters[CoreInstance::FindParameter(product.parameters, port.parameterName)]);
    }
    out << "    lv2:port [\n        a lv2:OutputPort , lv2:ControlPort ;\n";
    out << "        lv2:index " << kLatencyPort << " ;\n        lv2:symbol \"latency\" ;\n";
    out << "        lv2:name \"Latency\" ;\n        lv2:designation lv2:latency ;\n";
    out << "        rdfs:comment \"The delay of the output behind the input, in frames.\" ;\n";
    out << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n";
    out << "        units:unit units:frame ;\n";
    out << "        lv2:minimum 0 ;\n        lv2:maximum " << product.maximumLatency << "\n    ] ;\n";
    for (std::uint32_t channel = 0; channel < channels; ++channel)
        WriteAudioPort(out, InputPort(channel), input, channel, channels, false);
    for (std::uint32_t channel = 0; channel < channels; ++channel)
        WriteAudioPort(out, OutputPort(channel, channels), output, channel, channels, channel + 1 == channels);
    out << "\n";
}

constexpr const char* kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                  "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                  "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string PluginTurtle(const Product& product)
{
    const PluginCoreDescription& description = product.description;
    const std::string maker = TextOf(description.makerFullName, sizeof(description.makerFullName));
    std::ostringstream out;
    out << kPrefixes;
    out << "<" << kProjectUri << ":maker>\n    a foaf:Organization ;\n    foaf:name " << Quoted(maker) << " .\n\n";
    out << "<" << kProjectUri << ">\n    a doap:Project ;\n";
    out << "    doap:name " << Quoted(TextOf(description.fullName, sizeof(description.fullName))) << " ;\n";
    out << "    doap:shortdesc \"Removes crackle from recorded audio.\" ;\n";
    out << "    doap:license <" << kLicenseFileName << "> ;\n";
    // The maker is an organisation, which DOAP names as the vendor: its maintainer must be a person, so
    // the maintainer (whose name hosts show as the author) is given by the organisation's name alone.
    out << "    doap:vendor <" << kProjectUri << ":maker> ;\n";
    out << "    doap:maintainer [ foaf:name " << Quoted(maker) << " ] ;\n";
    out << "    doap:release [ doap:revision "
        << Quoted(TextOf(description.versionText, sizeof(description.versionText)) + "." +
                  std::to_string(description.revisionNumber))
        << " ] .\n\n";
    WritePlugin(out, product, kMonoUri, kMonoConfig);
    WritePlugin(out, product, kStereoUri, kStereoConfig);
    out << "<" << kEditorUri << ">\n    a ui:X11UI ;\n";
    out << "    lv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n";
    out << "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize , urid:map , log:log ;\n";
    out << "    lv2:extensionData ui:idleInterface .\n";
    return out.str();
}

std::string ManifestTurtle()
{
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n";
    for (const char* uri : {kMonoUri, kStereoUri}) {
        out << "<" << uri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << kPluginBinaryName << "> ;\n";
        out << "    rdfs:seeAlso <" << kPluginTurtleName << "> .\n\n";
    }
    out << "<" << kEditorUri << ">\n    a ui:X11UI ;\n    ui:binary <" << kEditorBinaryName << "> ;\n";
    out << "    rdfs:seeAlso <" << kPluginTurtleName << "> .\n";
    return out.str();
}

std::string LicenseText(const PluginCoreDescription& description)
{
    std::string maker = TextOf(description.makerFullName, sizeof(description.makerFullName));
    if (maker.empty() || maker.back() != '.')
        maker += '.';
    return TextOf(description.fullName, sizeof(description.fullName)) + "\nCopyright " + maker +
           " All rights reserved.\n";
}

void WriteFile(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        // A usage error is a failure like any other: exit status 1, as in the offline host.
        std::fprintf(stderr, "usage: %s BUNDLE_FOLDER\n", argv[0]);
        return 1;
    }
    try {
        std::string failure;
        const CoreModule* module = CoreModule::Load(argv[1], failure);
        if (!module)
            throw std::runtime_error(failure);
        const Product product = ReadProduct(*module);
        WriteFile(argv[1], kPluginTurtleName, PluginTurtle(product));
        WriteFile(argv[1], "manifest.ttl", ManifestTurtle());
        WriteFile(argv[1], kLicenseFileName, LicenseText(product.description));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
