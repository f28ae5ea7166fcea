// vendaro_host: de-crackles an audio file through WX6Dcrackle.so, driving the module as a host-format
// wrapper does: describe, create, stream format, state, parameters by host index, activation, blocks
// with latency compensation, and teardown. Every failure ends with one message and exit status 1, and
// leaves no output file behind.

#include "AudioReader.h"
#include "AudioWriter.h"
#include "HostError.h"
#include "HostOptions.h"
#include "HostServices.h"
#include "OfflineRender.h"
#include "PendingFile.h"
#include "PluginInstance.h"
#include "PluginModule.h"
#include "PluginParameters.h"
#include "SampleFormat.h"

#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/dsp/ChannelConfig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace OfflineHost {

namespace {

constexpr const char* kProgramName = "vendaro_host";
constexpr const char* kDefaultModulePath = VENDARO_MODULE_PATH;
constexpr const char* kDemoClipPath = VENDARO_DEMO_CLIP;
constexpr int kFailure = 1;
constexpr unsigned kMaxChannels = 24;
constexpr double kMillisecondsPerSecond = 1000.0;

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
    struct stat status{};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw HostError("cannot load the state " + Quoted(path) + ": it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw HostError("cannot load the state " + Quoted(path) + ": " + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw HostError("cannot load the state " + Quoted(path) + ": read error");
    if (bytes.size() > UINT32_MAX)
        throw HostError("cannot load the state " + Quoted(path) + ": it is too large for a state chunk");
    return bytes;
}

void WriteStateFile(const std::string& path, const std::vector<std::uint8_t>& chunk)
{
    PendingFile file(path);
    file.Write(chunk.data(), chunk.size());
    file.Commit();
}

// The checks that can be made before the long part; creating the file may still fail later.
void CheckOutputPath(const char* what, const std::string& output, const AudioReader& reader)
{
    struct stat status{};
    if (stat(output.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw HostError(std::string(what) + " " + Quoted(output) + " is a directory");
    if (reader.IsSameFile(output))
        throw HostError(std::string(what) + " " + Quoted(output) + " is the input file; name another file");
    const std::string folder = GetFolderPart(output);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw HostError(std::string("cannot create ") + what + " " + Quoted(output) + ": " + Quoted(folder) + ": " +
                        std::strerror(errno));
}

std::string ResolveOutputPath(const HostOptions& options, const AudioReader& reader)
{
    const std::string output = options.output.empty() ? MakeDefaultOutputPath(reader.GetPath()) : options.output;
    CheckOutputPath("the output", output, reader);
    if (!options.saveState.empty())
        CheckOutputPath("the state file", options.saveState, reader);
    return output;
}

void PrintInput(const AudioReader& reader, bool isDemo)
{
    const SF_INFO& info = reader.GetInfo();
    std::printf("input:    %s%s (%s, %d Hz, %d channel%s, %.2f s)\n", isDemo ? "the demo clip " : "",
                reader.GetPath().c_str(), DescribeFormat(info.format).c_str(), info.samplerate, info.channels,
                info.channels == 1 ? "" : "s", double(info.frames) / info.samplerate);
}

void PrintTiming(double seconds, sf_count_t frames, int sampleRate)
{
    const double audioSeconds = double(frames) / sampleRate;
    std::printf("time:     %.3f s for %.3f s of audio", seconds, audioSeconds);
    if (audioSeconds > 0.0 && seconds > 0.0) {
        std::printf(", real-time factor %.3f (%.1fx faster than real time)", seconds / audioSeconds,
                    audioSeconds / seconds);
    }
    std::printf("\n");
}

// Restores the state file, then applies the options over it.
void SetUpParameters(PluginInstance& plugin, const HostOptions& options, const std::vector<std::uint8_t>& state,
                     std::uint32_t stateVersion)
{
    if (!options.loadState.empty() && !plugin.RestoreState(state, stateVersion)) {
        throw HostError("the module refused the state in " + Quoted(options.loadState) + " (opcode " +
                        std::to_string(PluginCoreOpcodes::kStateChunk) + ", sub-opcode 3)");
    }
    const PluginParameters parameters(plugin.GetParamDescriptions());
    parameters.Apply(plugin, options);
    std::printf("settings: %s\n", parameters.Describe(plugin).c_str());
}

// Stream format, state, parameters and activation; answers the latency to compensate.
std::uint32_t PrepareInstance(PluginInstance& plugin, const HostOptions& options,
                              const std::vector<std::uint8_t>& state, const PluginCoreDescription& description,
                              const SF_INFO& info, std::int32_t channelConfig)
{
    plugin.SetStreamFormat(static_cast<float>(info.samplerate), channelConfig);
    SetUpParameters(plugin, options, state, static_cast<std::uint32_t>(description.buildNumber));
    plugin.Activate();
    plugin.Reset();
    const std::uint32_t latency = plugin.GetLatency();
    std::printf("latency:  %u samples (%.1f ms), compensated\n", latency,
                latency * kMillisecondsPerSecond / info.samplerate);
    return latency;
}

void RenderFile(PluginInstance& plugin, const PluginModule& module, AudioReader& reader, const std::string& outputPath,
                std::uint32_t blockSize, std::uint32_t latency)
{
    const SF_INFO& info = reader.GetInfo();
    AudioWriter writer(outputPath, info, reader.GetHandle());
    if (!writer.KeepsSubtype()) {
        std::printf("note:     libsndfile cannot write the input's subtype; the output is %s\n",
                    DescribeFormat(writer.GetInfo().format).c_str());
    }
    const auto start = std::chrono::steady_clock::now();
    OfflineRender render(plugin, module, std::uint32_t(info.channels), blockSize, latency);
    const sf_count_t frames = render.Run(reader, writer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    writer.Commit();
    std::printf("output:   %s\n", outputPath.c_str());
    PrintTiming(seconds, frames, info.samplerate);
}

int RunHost(const HostOptions& options)
{
    // The files are checked before the module is loaded.
    const bool isDemo = options.input.empty();
    AudioReader reader(isDemo ? kDemoClipPath : options.input);
    const std::int32_t channelConfig = GetChannelConfig(reader);
    const std::string outputPath = ResolveOutputPath(options, reader);
    const std::vector<std::uint8_t> state =
        options.loadState.empty() ? std::vector<std::uint8_t>{} : ReadStateFile(options.loadState);

    const PluginModule module(options.modulePath.empty() ? kDefaultModulePath : options.modulePath);
    const PluginCoreDescription description = PluginInstance::Describe(module);
    std::printf("module:   %s %s (build %d), %s\n", description.productName, description.versionText,
                description.buildNumber, module.GetPath().c_str());
    PrintInput(reader, isDemo);

    HostServices services;
    PluginInstance plugin(module, services, static_cast<float>(reader.GetInfo().samplerate), channelConfig);
    const std::uint32_t latency = PrepareInstance(plugin, options, state, description, reader.GetInfo(), channelConfig);
    // Taken before the audio, so that a module without state chunks fails before the long part.
    const std::vector<std::uint8_t> savedState =
        options.saveState.empty() ? std::vector<std::uint8_t>{} : plugin.SaveState();
    RenderFile(plugin, module, reader, outputPath, options.blockSize, latency);
    if (!options.saveState.empty()) {
        WriteStateFile(options.saveState, savedState);
        std::printf("state:    %s\n", options.saveState.c_str());
    }
    return 0;
}

} // namespace

} // namespace OfflineHost

int main(int argc, char** argv)
{
    using namespace OfflineHost;
    PendingFile::InstallInterruptCleanup();
    try {
        const HostOptions options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(kHostUsage, stdout);
            return 0;
        }
        return RunHost(options);
    } catch (const UsageError& error) {
        std::fflush(stdout);
        std::cerr << kProgramName << ": " << error.what() << "\n"
                  << "Try '" << kProgramName << " --help'.\n";
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::cerr << kProgramName << ": error: " << error.what() << "\n";
    }
    return kFailure;
}
