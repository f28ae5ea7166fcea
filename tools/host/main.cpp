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
#include "MemoryCheck.h"
#include "OfflineRender.h"
#include "PendingFile.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "PluginParameters.h"
#include "SampleFormat.h"

#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/dsp/ChannelConfig.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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
constexpr const char* kLinkedCoreName = "the core built into vendaro_host";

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
            throw HostError(failure + ": it is larger than a state can be (" + std::to_string(kMaxStateFileSize >> 20) +
                            " MiB)");
        }
    }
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
            throw HostError("the state file " + Quoted(options.saveState) + " is the output file; name another file");
        }
    }
    return plan;
}

void PrintInput(const HostReport& report, const AudioReader& reader, bool isDemo)
{
    const SF_INFO& info = reader.GetInfo();
    char length[64] = "length not in its header";
    if (reader.HasKnownLength())
        std::snprintf(length, sizeof(length), "%.2f s", double(info.frames) / info.samplerate);
    report.Line("input:    %s%s (%s, %d Hz, %d channel%s, %s)\n", isDemo ? "the demo clip " : "",
                reader.GetPath().c_str(), DescribeFormat(info.format).c_str(), info.samplerate, info.channels,
                info.channels == 1 ? "" : "s", length);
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

// What the instance is set up with: the options and the state file's chunk.
struct RunInputs
{
    const HostOptions& options;
    const std::vector<std::uint8_t>& state;
    std::uint32_t stateVersion;
};

// Restores the state file, then applies the options over it.
void SetUpParameters(PluginInstance& plugin, const PluginParameters& parameters, const HostOptions& options,
                     const std::vector<std::uint8_t>& state, std::uint32_t stateVersion)
{
    if (!options.loadState.empty() && !plugin.RestoreState(state, stateVersion)) {
        throw HostError(Quoted(options.loadState) + " is not a " + kProductName + " state file (or it is damaged)");
    }
    parameters.Apply(plugin, options);
}

void PrintSettings(const HostReport& report, const std::string& settings, std::uint32_t latency, int sampleRate)
{
    report.Line("settings: %s\n", settings.c_str());
    report.Line("latency:  %u samples (%.1f ms), compensated\n", latency,
                latency * kMillisecondsPerSecond / sampleRate);
}

// The rates that the core built into the host takes, said when the rate is outside them and the module
// describes itself as that core (the same product and build); empty otherwise: of another module the
// host knows only that it refused.
std::string DescribeRefusedRate(const PluginCoreDescription& description, int sampleRate)
{
    if (Plugin::IsSupportedSampleRate(static_cast<float>(sampleRate)))
        return {};
    const PluginModule linked(kLinkedCoreName, &DispatchPluginCoreCall, nullptr, nullptr);
    const PluginCoreDescription core = PluginInstance::Describe(linked);
    if (std::strcmp(core.productName, description.productName) != 0 || core.buildNumber != description.buildNumber)
        return {};
    return "it takes sample rates from " + std::to_string(static_cast<int>(Plugin::kMinSampleRate)) + " to " +
           std::to_string(static_cast<int>(Plugin::kMaxSampleRate)) + " Hz";
}

// A stream refused before its instance is made; its message says all.
class MemoryRefusal : public HostError
{
public:
    using HostError::HostError;
};

// Refuses a stream whose instance would not fit in the memory available (a header of a few hundred
// bytes can ask for 24 channels at 768 kHz, gigabytes before a sample is read). What a channel takes is
// measured on an instance of the module for one channel at the stream's rate, with the run's state and
// settings: the module's own allocations. The stream's instance takes that for each of its channels.
// Streams up to stereo at 192 kHz, which take tens of megabytes, are not weighed.
void CheckMemory(const PluginModule& module, const AudioReader& reader, const RunInputs& inputs)
{
    constexpr double kUnweighedLoad = 2.0 * 192000.0;
    const SF_INFO& info = reader.GetInfo();
    if (double(info.channels) * info.samplerate <= kUnweighedLoad)
        return;
    const auto rate = static_cast<float>(info.samplerate);
    const std::uint64_t before = GetAllocatedBytes();
    std::uint64_t perChannel = 0;
    {
        HostServices services;
        PluginInstance probe(module, services, rate, DSP::ChannelConfigs::kMono);
        probe.SetStreamFormat(rate, DSP::ChannelConfigs::kMono);
        const PluginParameters parameters(probe.GetParamDescriptions());
        SetUpParameters(probe, parameters, inputs.options, inputs.state, inputs.stateVersion);
        probe.Reset();
        const std::uint64_t after = GetAllocatedBytes();
        perChannel = after > before ? after - before : 0;
    }
    const std::uint64_t needed = perChannel * std::uint64_t(info.channels);
    const std::uint64_t available = GetAvailableMemory();
    if (available == 0 || needed <= available)
        return;
    throw MemoryRefusal(Quoted(reader.GetPath()) + " has " + std::to_string(info.channels) + " channels at " +
                        std::to_string(info.samplerate) + " Hz: the module would take about " + DescribeBytes(needed) +
                        " of memory for them (" + DescribeBytes(perChannel) + " a channel with these settings), and " +
                        DescribeBytes(available) + " are available");
}

// An instance for the input's stream, once it is known to fit. A module that refuses the sample rate or
// the channels says only that the request is not supported: the error names what was asked, and the
// rates the module takes where the host knows them.
std::unique_ptr<PluginInstance> CreateInstance(const PluginModule& module, const PluginCoreDescription& description,
                                               HostServices& services, const AudioReader& reader,
                                               std::int32_t channelConfig, const RunInputs& inputs)
{
    const SF_INFO& info = reader.GetInfo();
    try {
        CheckMemory(module, reader, inputs);
        auto plugin =
            std::make_unique<PluginInstance>(module, services, static_cast<float>(info.samplerate), channelConfig);
        plugin->SetStreamFormat(static_cast<float>(info.samplerate), channelConfig);
        return plugin;
    } catch (const MemoryRefusal&) {
        throw;
    } catch (const HostError& error) {
        const std::string rates = DescribeRefusedRate(description, info.samplerate);
        throw HostError("the module cannot process " + Quoted(reader.GetPath()) + " at " +
                        std::to_string(info.samplerate) + " Hz with " + std::to_string(info.channels) + " channel" +
                        (info.channels == 1 ? "" : "s") + ": " + (rates.empty() ? error.what() : rates));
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

// Puts the rendered file in place, with the state it was rendered with when asked. Both are written out
// in full before either is committed, so that a state that cannot be written leaves the earlier output
// alone. What is written into a pipe or a device cannot be taken back: such a target is committed first,
// and a renamed file, which no longer fails once its bytes are written, after it.
void FinishOutput(const HostReport& report, AudioWriter& writer, const AudioReader& reader, const OutputPlan& output,
                  const RenderedFile& file, const std::string& stateFile)
{
    const std::string damage = reader.GetDamage(file.frames);
    if (!damage.empty()) {
        report.Warning(Quoted(reader.GetPath()) + " is damaged (" + damage + "); " + std::to_string(file.frames) +
                       " frames were read and processed");
    }
    std::optional<PendingFile> state;
    if (!stateFile.empty()) {
        state.emplace(stateFile);
        state->Write(file.settings.state.data(), file.settings.state.size());
    }
    writer.Finish();
    const bool stateFirst = state && state->IsWrittenInPlace() && !writer.IsWrittenInPlace();
    if (stateFirst)
        state->Commit();
    writer.Commit();
    if (state && !stateFirst)
        state->Commit();
    report.Line("output:   %s\n", output.path.c_str());
    report.Line("format:   %s\n", DescribeFormat(output.format).c_str());
    PrintTiming(report, file.seconds, file.frames, reader.GetInfo().samplerate);
    if (state)
        report.Line("state:    %s\n", stateFile.c_str());
}

void WriteStateFile(const std::string& path, const std::vector<std::uint8_t>& chunk)
{
    PendingFile file(path);
    file.Write(chunk.data(), chunk.size());
    file.Commit();
}

// The editor was closed with latency settings the host cannot render with: no output, but the state file
// asked for keeps what the user set in the editor. Throws the refusal.
[[noreturn]] void RefuseOutput(const HostReport& report, const RenderedFile& file, const std::string& stateFile)
{
    if (stateFile.empty())
        throw HostError(file.refusal + "; no output was written");
    WriteStateFile(stateFile, file.settings.state);
    report.Line("state:    %s\n", stateFile.c_str());
    throw HostError(file.refusal + "; no output was written, but the state file " + Quoted(stateFile) +
                    " holds the editor's settings (--load-state " + Quoted(stateFile) + " renders with them)");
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
    const RunInputs inputs{options, state, static_cast<std::uint32_t>(description.buildNumber)};
    const std::unique_ptr<PluginInstance> instance =
        CreateInstance(module, description, services, reader, channelConfig, inputs);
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
        if (!file.refusal.empty())
            RefuseOutput(report, file, options.saveState);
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
    // A pipe whose reader went away fails the write that follows (EPIPE), which is reported like any
    // other write error, instead of ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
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
    return kHostFailureStatus;
}
