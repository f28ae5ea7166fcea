// Writes the generated part of the fuzz targets' seed corpora into <folder>/<target name>/: files the
// product itself writes (a state chunk and its tree text, both history files, a saved preset, a string
// width cache), short audio files that libsndfile writes in each format the host reads, and small
// hand-made inputs of the other parsers. The fixtures of the tests and the resources are seeds as they
// stand (see run-fuzz.sh). Run from the fuzz build: fuzz_make_seeds <folder>.

#include "FuzzInstance.h"
#include "FuzzSupport.h"

#include "plugincore/Plugin.h"
#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/ui/model/HistoryList.h"
#include "presets/PresetDSPSetInterface.h"
#include "presets/WxPresetFile.h"
#include "qvbase/util/LengthPrefixedZlib.h"
#include "restoration/ui/dialog/HistoryFile.h"
#include "support/TestElementHost.h"
#include "ui/draw/StringWidthCache.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path g_root;

Bytes Prefixed(std::initializer_list<std::uint8_t> prefix, const Bytes& body)
{
    Bytes bytes(prefix);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void Seed(const char* target, const char* name, const Bytes& bytes)
{
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    Fuzz::WriteFile(folder / name, bytes);
}

void StateChunks(const Fuzz::Instance& instance)
{
    const Bytes chunk = instance.Save();
    const Util::InflatedText text = Util::InflateLengthPrefixed(chunk, 1u << 24);
    Seed("state_chunk", "chunk", Prefixed({0, 3}, chunk));
    Seed("state_chunk", "tree-text", Prefixed({1, 3}, text.text));
    Seed("state_chunk", "tree-text-then-process", Prefixed({7, 3}, text.text));
    Seed("state_chunk", "older-version", Prefixed({3, 2}, text.text));
    Seed("state_chunk", "versioned", Prefixed({5, 48}, text.text));
    // The same chunk as the LV2 plug-in's state property.
    Seed("lv2_state", "chunk", Prefixed({0}, chunk));
    Seed("lv2_state", "tree-text", Prefixed({1}, text.text));
    Seed("lv2_state", "tree-text-then-run", Prefixed({9}, text.text));
    Seed("lv2_state", "another-type", Prefixed({4}, chunk));
    Seed("lv2_state", "missing-then-run", Prefixed({6 | 8}, {}));
}

void HistoryFiles(const Fuzz::Instance& instance)
{
    Plugin& plugin = instance.GetPlugin();
    Util::HistoryDelegate& delegate = plugin;
    Util::HistoryList list;
    list.markers.resize(2);
    UI::Dialog::HistoryFile::Reset(delegate, list);
    Util::HistorySnapshot second;
    second.data = instance.Save();
    second.name = "Strength 2.5";
    list.snapshots.push_back(second);
    list.markers[1] = {1, true};
    const fs::path path(delegate.GetHistoryFilePath().Bytes());
    fs::create_directories(path.parent_path());
    UI::Dialog::HistoryFile::Write(delegate, list);
    Seed("history", "product", Prefixed({1 | (2 << 1)}, Fuzz::ReadFile(path)));
    delegate.WriteHistoryFile(list);
    Seed("history", "framework", Prefixed({0 | (2 << 1)}, Fuzz::ReadFile(path)));
}

void Presets()
{
    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
    set.Setup(48000.0f, DSP::ChannelConfigs::kStereo);
    const auto file = Preset::WxPresetFile::CreateForProduct(&set, nullptr);
    const fs::path path = Fuzz::Sandbox() / "data" / "seed.xml";
    // Values at their defaults are left out of the file: every parameter is moved off its default.
    Preset::PresetContents contents = set.GetPresetInterface()->GetCurrentPreset();
    for (auto& [key, value] : contents.params) {
        if (auto* f = std::get_if<Preset::FloatParamValue>(&value))
            f->value =
                f->value == f->parameter.GetRange().max ? f->parameter.GetRange().min : f->parameter.GetRange().max;
        else if (auto* b = std::get_if<Preset::BoolParamValue>(&value))
            b->value = !b->value;
        else if (auto* e = std::get_if<Preset::EnumParamValue>(&value))
            e->value = e->value == 0 ? 1 : 0;
    }
    file->SaveToFile(FilePath(path.c_str()), contents, false);
    const Bytes saved = Fuzz::ReadFile(path);
    Seed("preset", "product", Prefixed({0}, saved));
    Seed("preset", "product-compressed", Prefixed({0x80}, saved));
    const std::string head = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n";
    const std::string older = " PresetVer=\"2\" PluginVer=\"5000\">";
    Seed("preset", "product-older",
         Prefixed({0}, FromText(head + "<ZEReraruvoz" + older +
                                "<Declicker Enabled=\"1\">"
                                "<Param ElementID=\"DeclickerCanopy\" ParamID=\"Declicker Rodure Vavadariri Strength\" "
                                "Value=\"2.5\"/>"
                                "<Param ElementID=\"DeclickerCanopy\" ParamID=\"Declicker Rodure Mode\" Value=\"1\"/>"
                                "</Declicker></ZEReraruvoz>\n")));
    const struct
    {
        std::uint8_t type;
        const char* root;
        const char* category;
    } others[] = {
        {1, "ZEDelikavoz", "Declicker"},     {2, "ZEVoxadenuvoz", "DenoiserZL"},
        {3, "ZESpectradenuvoz", "Denoiser"}, {4, "ZEChannelOpsMixavoz", "ChannelOps"},
        {5, "ZEGainavoz", "WXGain"},         {6, "ZEDeconstructavoz", "Deconstruct"},
    };
    for (const auto& other : others)
        Seed(
            "preset", (std::string("older-") + other.root).c_str(),
            Prefixed({other.type}, FromText(head + "<" + other.root + older + "<" + other.category + " Enabled=\"1\">" +
                                            "<Param ElementID=\"1\" ParamID=\"2\" Value=\"0.5\"/>" +
                                            "<ExtraBytes ElementID=\"1\" Value=\"AAEC\"/>" + "</" + other.category +
                                            "></" + other.root + ">\n")));
}

void StringWidthCache()
{
    const fs::path folder = Fuzz::Sandbox() / "cache";
    {
        UI::StringWidthCache cache(FilePath::AsDirectory(folder.c_str()));
        cache.Store("DejaVu Sans 11", "Strength", 52);
        cache.Store("DejaVu Sans 11", "Amplitude skew", 91);
        cache.Store("DejaVu Sans Bold 9", "", 0);
    }
    Seed("string_width_cache", "three-entries", Fuzz::ReadFile(folder / UI::StringWidthCache::kFileName));
}

// One settings record: type byte, name, zero byte, length byte, value.
void Record(Bytes& bytes, std::uint8_t type, const std::string& name, const Bytes& value)
{
    bytes.push_back(type);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(value.size()));
    bytes.insert(bytes.end(), value.begin(), value.end());
}

void Settings()
{
    // Type byte: the low two bits pick "Color.", "Alpha.", "Bool." or "Int."; the next ones the setter:
    // 0 text, 1 32-bit, 2 64-bit, 3 float, 4 binary.
    Bytes palette{1};
    Record(palette, 0 | (0 << 2), "Background", FromText("#102030"));
    Record(palette, 0 | (0 << 2), "Shadow", FromText("0A0B0C.80"));
    Record(palette, 1 | (1 << 2), "Disabled", {0x80, 0, 0, 0});
    Record(palette, 2 | (1 << 2), "Drop Shadow", {1, 0, 0, 0});
    Record(palette, 3 | (1 << 2), "Corner Radius", {0xfe, 0xff, 0xff, 0xff});
    Record(palette, 3 | (2 << 2), "Wide", {1, 2, 3, 4, 5, 6, 7, 8});
    Seed("settings", "palette", palette);
    Bytes texts{0};
    for (const char* text : {"1, 2, 3, 4", "-2147483648", "4294967295", "0.1", "1e39", "true", "5, 6", "0.5, 0.25"})
        Record(texts, 0, "Text", FromText(text));
    Seed("settings", "property-texts", texts);
}

void AnalyticsEndpoints()
{
    Seed("analytics_endpoint", "https", FromText("https://analytics.example.com/collect"));
    Seed("analytics_endpoint", "loopback", FromText("http://127.0.0.1:18082/collect"));
    Seed("analytics_endpoint", "ipv6-loopback", FromText("http://[::1]:8080/collect?v=1"));
    Seed("analytics_endpoint", "file-url", FromText("file:///tmp/some%20folder/a.txt"));
}

// A short sine in each container and sample format the host reads, written by libsndfile.
void AudioFiles()
{
    const struct
    {
        const char* name;
        int format;
        int sampleRate;
        int channels;
        int frames;
    } files[] = {
        {"wav-16-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 300},
        {"wav-24-stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 200},
        {"wav-float-3", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 3, 100},
        {"wav-u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 200},
        {"wavex-32", SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, 44100, 6, 50},
        {"rf64-double", SF_FORMAT_RF64 | SF_FORMAT_DOUBLE, 22050, 1, 100},
        {"aiff-16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2, 200},
        {"aiff-s8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 11025, 1, 200},
        {"flac-16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 600},
        {"flac-24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 192000, 1, 300},
        {"flac-empty", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 0},
        {"wav-ima", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 44100, 1, 600},
    };
    const fs::path path = Fuzz::Sandbox() / "tmp" / "seed-audio";
    for (const auto& file : files) {
        SF_INFO info{};
        info.samplerate = file.sampleRate;
        info.channels = file.channels;
        info.format = file.format;
        SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
        if (!sound) {
            std::fprintf(stderr, "cannot write the seed %s: %s\n", file.name, sf_strerror(nullptr));
            continue;
        }
        sf_set_string(sound, SF_STR_TITLE, "Seed");
        std::vector<float> samples(std::size_t(file.frames) * std::size_t(file.channels));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(0.05f * float(i));
        if (file.frames == 0)
            sf_command(sound, SFC_UPDATE_HEADER_NOW, nullptr, 0);
        sf_writef_float(sound, samples.data(), file.frames);
        sf_close(sound);
        Seed("audio_file", file.name, Fuzz::ReadFile(path));
    }
}

// Argument lists, each argument ended by a zero byte.
void CommandLines()
{
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
    } lines[] = {
        {"files-and-settings", {"in.wav", "out.flac", "--quality", "High", "--strength=2.5", "--skew", "-3e0"}},
        {"flags", {"take.aiff", "--crackle-only", "--bypass", "-q", "--block", "64", "--", "-odd.wav"}},
        {"state", {"dir.x/take", "--load-state", "a.state", "--save-state=b.state", "--module", "m.so"}},
        {"screenshot", {"--screenshot", "shot.png", "--quality=low", "--strength", "10"}},
        {"help", {"--version", "-h", "--editor"}},
    };
    for (const auto& line : lines) {
        Bytes bytes;
        for (const std::string& argument : line.arguments) {
            bytes.insert(bytes.end(), argument.begin(), argument.end());
            bytes.push_back(0);
        }
        Seed("command_line", line.name, bytes);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = fs::absolute(argv[1]);
    Fuzz::Sandbox();
    {
        Fuzz::Instance instance;
        StateChunks(instance);
        HistoryFiles(instance);
    }
    Presets();
    StringWidthCache();
    Settings();
    AnalyticsEndpoints();
    AudioFiles();
    CommandLines();
    return 0;
}
