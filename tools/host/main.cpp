// vendaro_host: de-crackles an audio file through WX6Dcrackle.so, driving the module as a host-format
// wrapper does: describe, create, stream format, state, parameters by host index, activation, blocks
// with latency compensation, and teardown. With --editor the editor decides the settings and the blocks
// come from a processing thread of the host's own (EditorSession). The report goes to standard output;
// progress, warnings and errors go to standard error. Every failure ends with one message and exit
// status 1, and leaves no output file behind.

#include "AudioReader.h"
#include "AudioWriter.h"
#include "EditorScreenshot.h"
#include "EditorSession.h"
#include "EditorWindow.h"
#include "HostError.h"
#include "HostOptions.h"
#include "HostReport.h"
#include "HostServices.h"
#include "LatencyCheck.h"
#include "OfflineRender.h"
#include "PendingFile.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "PluginParameters.h"
#include "SampleFormat.h"

#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/dsp/ChannelConfig.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace OfflineHost {

namespace {

constexpr const char* kProductName = "WX6Dcrackle";
constexpr const char* kDefaultModulePath = VENDARO_MODULE_PATH;
constexpr const char* kDemoClipPath = VENDARO_DEMO_CLIP;
constexpr int kFailure = 1;
constexpr unsigned kMaxChannels = 24;
// The stream format of the instance the help text asks for the parameters' values.
constexpr float kDescribedSampleRate = 48000.0f;
constexpr double kMillisecondsPerSecond = 1000.0;
// The module takes a state text of up to 64 MiB; compressed, with its header and some padding, a chunk
// stays below this. A state file is never read beyond it.
constexpr std::size_t kMaxStateFileSize = 65u << 20;
constexpr std::size_t kStateReadSize = 1 << 16;

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// Mono and stereo have their own layouts; 3 to 24 channels are the discrete layouts.
std::int32_t GetChannelConfig(const AudioReader& reader)
{
    const int channels = reader.GetInfo().channels;
    if (channels == 1)
        return DSP::ChannelConfigs::kMono;
    if (channels == 2)
        return DSP::ChannelConfigs::kStereo;
    if (channels < 1 || unsigned(channels) > kMaxChannels) {
        throw HostError(Quoted(reader.GetPath()) + " has " + std::to_string(channels) +
                        " channels; the module takes 1 to " + std::to_string(kMaxChannels));
    }
    return DSP::ChannelConfigs::kDiscreteOffset + channels;
}

std::vector<std::uint8_t> ReadStateFile(const std::string& path)
{
    const std::string failure = "cannot load the state " + Quoted(path);
    const UniqueDescriptor file = OpenRegularFile(path, failure);
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t size = bytes.size();
        bytes.resize(size + kStateReadSize);
        const ssize_t count = read(file.Get(), bytes.data() + size, kStateReadSize);
        if (count < 0 && errno == EINTR) {
            bytes.resize(size);
            continue;
        }
        if (count < 0)
            throw HostError(failure + ": " + std::strerror(errno));
        bytes.resize(size + std::size_t(count));
        if (count == 0)
            return bytes;
        if (bytes.size() > kMaxStateFileSize) {
            throw HostError(failure + ": it is larger than a state can be (" +
                            std::to_string(kMaxStateFileSize >> 20) + " MiB)");
        }
    }
}

void WriteStateFile(const std::string& path, const std::vector<std::uint8_t>& chunk)
{
    PendingFile file(path);
    file.Write(chunk.data(), chunk.size());
    file.Commit();
}

// The checks that can be made before the long part; creating the file may still fail later. Without a
// reader there is no input to tell the output from.
OutputPlace CheckOutputPath(const char* what, const std::string& output, const AudioReader* reader)
{
    const OutputPlace place = LocateOutput(output);
    if (place.kind == OutputPlace::Kind::Directory)
        throw HostError(std::string(what) + " " + Quoted(output) + " is a directory");
    if (reader && reader->IsSameFile(output))
        throw HostError(std::string(what) + " " + Quoted(output) + " is the input file; name another file");
    const bool inPlace = place.kind == OutputPlace::Kind::Other;
    const std::string writable = inPlace ? place.path : GetFolderPart(place.path);
    if (access(writable.c_str(), inPlace ? W_OK : W_OK | X_OK) != 0)
        throw HostError(std::string("cannot create ") + what + " " + Quoted(output) + ": " + Quoted(writable) + ": " +
                        std::strerror(errno));
    if (!inPlace && GetNamePart(place.path).size() > GetNameLimit(writable))
        throw HostError(std::string("cannot create ") + what + " " + Quoted(output) + ": " +
                        std::strerror(ENAMETOOLONG));
    return place;
}

struct OutputPlan
{
    std::string path;
    int format = 0;
};

// A named output's extension names its container; a pipe or device without one, and the default
// output, take the input's.
int ChooseOutputFormat(const std::string& output, bool named, const OutputPlace& place, const SF_INFO& input)
{
    const int container = named ? GetContainerOfName(output) : 0;
    if (named && container == 0 && place.kind != OutputPlace::Kind::Other) {
        throw HostError("the output " + Quoted(output) +
                        " has no extension the host writes: name it .wav, .flac, .aif or .aiff");
    }
    const int format = GetWritableFormat(input, container);
    if (format == 0) {
        throw HostError("cannot write " + Quoted(output) + ": " + DescribeContainer(container) + " cannot hold " +
                        std::to_string(input.channels) + " channels at " + std::to_string(input.samplerate) + " Hz");
    }
    return format;
}

OutputPlan PlanOutput(const HostOptions& options, const AudioReader& reader)
{
    const bool named = !options.output.empty();
    OutputPlan plan;
    plan.path = named ? options.output : MakeDefaultOutputPath(reader.GetPath());
    const OutputPlace output = CheckOutputPath("the output", plan.path, &reader);
    plan.format = ChooseOutputFormat(plan.path, named, output, reader.GetInfo());
    if (!options.saveState.empty()) {
        const OutputPlace state = CheckOutputPath("the state file", options.saveState, &reader);
        if (IsSamePlace(state, output)) {
            throw HostError("the state file " + Quoted(options.saveState) +
                            " is the output file; name another file");
        }
    }
    return plan;
}

void PrintInput(const HostReport& report, const AudioReader& reader, bool isDemo)
{
    const SF_INFO& info = reader.GetInfo();
    report.Line("input:    %s%s (%s, %d Hz, %d channel%s, %.2f s)\n", isDemo ? "the demo clip " : "",
                reader.GetPath().c_str(), DescribeFormat(info.format).c_str(), info.samplerate, info.channels,
                info.channels == 1 ? "" : "s", double(info.frames) / info.samplerate);
}

void PrintTiming(const HostReport& report, double seconds, sf_count_t frames, int sampleRate)
{
    const double audioSeconds = double(frames) / sampleRate;
    report.Line("time:     %.3f s for %.3f s of audio", seconds, audioSeconds);
    if (audioSeconds > 0.0 && seconds > 0.0) {
        const double factor = seconds / audioSeconds;
        const bool faster = factor <= 1.0;
        report.Line(", real-time factor %.3f (%.1fx %s than real time)", factor, faster ? 1.0 / factor : factor,
                    faster ? "faster" : "slower");
    }
    report.Line("\n");
}

// Restores the state file, then applies the options over it.
void SetUpParameters(PluginInstance& plugin, const PluginParameters& parameters, const HostOptions& options,
                     const std::vector<std::uint8_t>& state, std::uint32_t stateVersion)
{
    if (!options.loadState.empty() && !plugin.RestoreState(state, stateVersion)) {
        throw HostError(Quoted(options.loadState) + " is not a " + kProductName +
                        " state file (or it is damaged)");
    }
    parameters.Apply(plugin, options);
}

void PrintSettings(const HostReport& report, const std::string& settings, std::uint32_t latency, int sampleRate)
{
    report.Line("settings: %s\n", settings.c_str());
    report.Line("latency:  %u samples (%.1f ms), compensated\n", latency,
                latency * kMillisecondsPerSecond / sampleRate);
}

// An instance for the input's stream. A module that refuses the sample rate or the channels says only
// that the request is not supported: the error names what was asked.
std::unique_ptr<PluginInstance> CreateInstance(const PluginModule& module, HostServices& services,
                                               const AudioReader& reader, std::int32_t channelConfig)
{
    const SF_INFO& info = reader.GetInfo();
    try {
        auto plugin = std::make_unique<PluginInstance>(module, services, static_cast<float>(info.samplerate),
                                                       channelConfig);
        plugin->SetStreamFormat(static_cast<float>(info.samplerate), channelConfig);
        return plugin;
    } catch (const HostError& error) {
        throw HostError("the module cannot process " + Quoted(reader.GetPath()) + " at " +
                        std::to_string(info.samplerate) + " Hz with " + std::to_string(info.channels) + " channel" +
                        (info.channels == 1 ? "" : "s") + ": " + error.what());
    }
}

// State, parameters and activation; answers the latency the module reports.
std::uint32_t PrepareInstance(PluginInstance& plugin, const PluginParameters& parameters, const HostOptions& options,
                              const std::vector<std::uint8_t>& state, const PluginCoreDescription& description)
{
    SetUpParameters(plugin, parameters, options, state, static_cast<std::uint32_t>(description.buildNumber));
    plugin.Activate();
    plugin.Reset();
    return plugin.GetLatency();
}

std::unique_ptr<AudioWriter> OpenOutput(const HostReport& report, const OutputPlan& output, const AudioReader& reader)
{
    const SF_INFO& info = reader.GetInfo();
    auto writer = std::make_unique<AudioWriter>(output.path, output.format, info, reader.GetHandle());
    if ((output.format & SF_FORMAT_SUBMASK) != (info.format & SF_FORMAT_SUBMASK)) {
        report.Line("note:     %s cannot hold %s; the output is %s\n", DescribeContainer(output.format).c_str(),
                    DescribeSubtype(info.format).c_str(), DescribeFormat(output.format).c_str());
    }
    return writer;
}

// Puts the rendered file in place, with the state it was rendered with when asked.
void FinishOutput(const HostReport& report, AudioWriter& writer, const AudioReader& reader, const OutputPlan& output,
                  const RenderedFile& file, const std::string& stateFile)
{
    const std::string damage = reader.GetDamage(file.frames);
    if (!damage.empty()) {
        report.Warning(Quoted(reader.GetPath()) + " is damaged (" + damage + "); " + std::to_string(file.frames) +
                       " frames were read and processed");
    }
    writer.Commit();
    report.Line("output:   %s\n", output.path.c_str());
    report.Line("format:   %s\n", DescribeFormat(output.format).c_str());
    PrintTiming(report, file.seconds, file.frames, reader.GetInfo().samplerate);
    if (!stateFile.empty()) {
        WriteStateFile(stateFile, file.settings.state);
        report.Line("state:    %s\n", stateFile.c_str());
    }
}

const char* GetModulePath(const HostOptions& options)
{
    return options.modulePath.empty() ? kDefaultModulePath : options.modulePath.c_str();
}

std::string DescribeModule(const PluginModule& module, const PluginCoreDescription& description)
{
    return std::string(description.productName) + " " + description.versionText + " (build " +
           std::to_string(description.buildNumber) + "), " + module.GetPath();
}

// The help text with the values and defaults of the parameter options as the module describes them;
// without them, and a warning, when it cannot be loaded.
int PrintHelp(const HostOptions& options)
{
    std::optional<ParameterOptionValues> values;
    try {
        const PluginModule module(GetModulePath(options));
        HostServices services;
        PluginInstance plugin(module, services, kDescribedSampleRate, DSP::ChannelConfigs::kStereo);
        values = PluginParameters(plugin.GetParamDescriptions()).DescribeOptions();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: warning: the module's values are left out of the help: %s\n", kProgramName,
                     error.what());
    }
    std::fputs(FormatHostUsage(values).c_str(), stdout);
    return 0;
}

int PrintVersion(const HostOptions& options)
{
    const PluginModule module(GetModulePath(options));
    std::printf("%s\n", DescribeModule(module, PluginInstance::Describe(module)).c_str());
    return 0;
}

int RunHost(const HostOptions& options)
{
    const HostReport report(options.quiet);
    if (options.editor)
        EditorWindow::RequireDisplayName();
    // The files are checked before the module is loaded.
    const bool isDemo = options.input.empty();
    AudioReader reader(isDemo ? kDemoClipPath : options.input);
    const std::int32_t channelConfig = GetChannelConfig(reader);
    const OutputPlan output = PlanOutput(options, reader);
    const std::vector<std::uint8_t> state =
        options.loadState.empty() ? std::vector<std::uint8_t>{} : ReadStateFile(options.loadState);

    const PluginModule module(GetModulePath(options));
    const PluginCoreDescription description = PluginInstance::Describe(module);
    report.Line("module:   %s\n", DescribeModule(module, description).c_str());
    PrintInput(report, reader, isDemo);

    HostServices services;
    const std::unique_ptr<PluginInstance> instance = CreateInstance(module, services, reader, channelConfig);
    PluginInstance& plugin = *instance;
    const PluginParameters parameters(plugin.GetParamDescriptions());
    const std::uint32_t latency = PrepareInstance(plugin, parameters, options, state, description);
    const int sampleRate = reader.GetInfo().samplerate;
    if (options.editor) {
        // The editor decides the settings; the report follows once its window is closed.
        const std::unique_ptr<AudioWriter> writer = OpenOutput(report, output, reader);
        EditorSession session(report, {plugin, module, description, parameters, reader, *writer, options.blockSize,
                                       !options.saveState.empty()});
        const RenderedFile file = session.Run();
        PrintSettings(report, file.settings.description, file.settings.latency, sampleRate);
        FinishOutput(report, *writer, reader, output, file, options.saveState);
        return 0;
    }
    const std::string misalignment = FindLatencyMisalignment(description, latency);
    if (!misalignment.empty())
        throw HostError(misalignment);
    RenderedFile file;
    file.settings.description = report.IsQuiet() ? std::string() : parameters.Describe(plugin);
    file.settings.latency = latency;
    PrintSettings(report, file.settings.description, latency, sampleRate);
    // Taken before the audio, so that a module without state chunks fails before the long part.
    if (!options.saveState.empty())
        file.settings.state = plugin.SaveState();
    const std::unique_ptr<AudioWriter> writer = OpenOutput(report, output, reader);
    const auto start = std::chrono::steady_clock::now();
    OfflineRender render(plugin, module, std::uint32_t(reader.GetInfo().channels), options.blockSize, latency,
                         !report.IsQuiet());
    file.frames = render.Run(reader, *writer);
    file.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FinishOutput(report, *writer, reader, output, file, options.saveState);
    return 0;
}

// A name with something before ".png", in any letter case.
bool HasPNGExtension(const std::string& path)
{
    constexpr std::size_t kLength = 4;
    const std::string name = GetNamePart(path);
    return name.size() > kLength && strcasecmp(name.c_str() + name.size() - kLength, ".png") == 0;
}

// --screenshot: the editor of the linked core with the settings asked for, as a PNG. Like an audio
// output, a regular file is replaced only when the picture is complete and a pipe or device is written
// in place; a named file must end in .png.
int RunScreenshot(const HostOptions& options)
{
    const HostReport report(options.quiet);
    const OutputPlace place = CheckOutputPath("the screenshot", options.screenshot, nullptr);
    if (place.kind != OutputPlace::Kind::Other && !HasPNGExtension(options.screenshot))
        throw HostError("the screenshot " + Quoted(options.screenshot) + " must be named .png");
    const std::vector<std::uint8_t> state =
        options.loadState.empty() ? std::vector<std::uint8_t>{} : ReadStateFile(options.loadState);

    EditorScreenshot screenshot;
    const PluginModule& core = screenshot.GetLinkedCore();
    const PluginCoreDescription description = PluginInstance::Describe(core);
    report.Line("module:   %s\n", DescribeModule(core, description).c_str());
    HostServices services;
    constexpr float kSampleRate = 48000.0f;
    PluginInstance plugin(core, services, kSampleRate, DSP::ChannelConfigs::kStereo);
    plugin.SetStreamFormat(kSampleRate, DSP::ChannelConfigs::kStereo);
    const PluginParameters parameters(plugin.GetParamDescriptions());
    SetUpParameters(plugin, parameters, options, state, static_cast<std::uint32_t>(description.buildNumber));
    const std::string settings = report.IsQuiet() ? std::string() : parameters.Describe(plugin);
    report.Line("settings: %s\n", settings.c_str());
    const auto [width, height] = plugin.ConstrainEditorSize(0, 0);
    const std::vector<std::uint8_t> png = screenshot.Render(plugin, width, height);
    PendingFile file(options.screenshot);
    file.Write(png.data(), png.size());
    file.Commit();
    const bool inPlace = place.kind == OutputPlace::Kind::Other;
    report.Line("screenshot: %s (%u x %u)%s\n", options.screenshot.c_str(), width, height,
                inPlace ? ", written in place: it is not a regular file" : "");
    return 0;
}

void PrintError(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: error: %s\n", kProgramName, message.c_str());
}

} // namespace

} // namespace OfflineHost

int main(int argc, char** argv)
{
    using namespace OfflineHost;
    // Whole lines reach a redirected standard output as they are printed, so a signal loses none.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PendingFile::InstallInterruptCleanup();
    try {
        const HostOptions options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help)
            return PrintHelp(options);
        if (options.version)
            return PrintVersion(options);
        if (!options.screenshot.empty())
            return RunScreenshot(options);
        return RunHost(options);
    } catch (const UsageError& error) {
        PrintError(std::string(error.what()) + " (" + kProgramName + " --help lists the options)");
    } catch (const std::exception& error) {
        PrintError(error.what());
    }
    return kFailure;
}
