// The built module as a plug-in validator checks it, only through its exported entry point: every sample
// rate and host block size with noise and silence, the output always finite and never subnormal; state
// round trips after host parameter changes; and the module's dynamic symbol table.
#include "plugincore/PluginCoreBlocks.h"

#include "InstanceTesting.h"
#include "LoadedModule.h"
#include "ModuleInstance.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using InstanceTesting::ModuleInstance;
using Bytes = ModuleInstance::Bytes;
namespace Ops = PluginCoreOpcodes;

constexpr std::int32_t kProcessing = ModuleInstance::kProcessing;
constexpr std::int32_t kUI = ModuleInstance::kUI;
constexpr std::uint32_t kQualityIndex = ModuleInstance::kQualityParam;
constexpr std::uint32_t kStrengthIndex = ModuleInstance::kStrengthParam;
// Frames checked per host block size once the latency has passed; single-frame blocks run for at least one
// engine block (its hop is 4096 frames at 384 kHz).
constexpr std::uint32_t kSegmentFrames = 2000;
constexpr std::uint32_t kSingleFrameSegment = 4096;
// The block size of the runs through the latency.
constexpr std::uint32_t kPrimingBlock = 4096;
constexpr std::uint32_t kRandomSizes = 0; // stands for a run of random block sizes
constexpr std::uint32_t kLargestRandomBlock = 3000;
constexpr std::uint32_t kRandomSeed = 20240611;
constexpr std::uint32_t kBlockSizes[] = {1, 10, 17, 64, 512, 1024, 2027, 4096, 8192, 16384, kRandomSizes};

struct SweepCase
{
    float rate;
    std::uint32_t quality; // host value of the quality parameter: 0 Low (as created), 1 Medium, 2 High
};
constexpr float kSweepRates[] = {8000.0f,  22050.0f,  44100.0f,  48000.0f, 88200.0f,
                                 96000.0f, 192000.0f, 384000.0f, 44099.5f};
constexpr std::uint32_t kQualityCount = 3;

// Every quality at every rate, each its own test so that they run side by side.
std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (float rate : kSweepRates) {
        for (std::uint32_t quality = 0; quality < kQualityCount; ++quality)
            cases.push_back({rate, quality});
    }
    return cases;
}

void PrintTo(const SweepCase& sweep, std::ostream* out)
{
    *out << sweep.rate << " Hz, quality " << sweep.quality;
}

enum class Signal { kSilence, kNoise };

// Where the first output sample that is not finite or is subnormal sits; empty when there is none.
std::string FirstBadSample(const std::vector<float>& left, const std::vector<float>& right)
{
    for (const std::vector<float>* channel : {&left, &right}) {
        for (std::size_t i = 0; i < channel->size(); ++i) {
            const float sample = (*channel)[i];
            const int kind = std::fpclassify(sample);
            if (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL)
                return (channel == &left ? "left " : "right ") + std::to_string(i) + ": " + std::to_string(sample) +
                       (kind == FP_SUBNORMAL ? " (subnormal)" : " (not finite)");
        }
    }
    return {};
}

// Feeds one instance stereo signal in host blocks and checks every block's output.
class SweepStream
{
public:
    SweepStream(ModuleInstance& instance, std::uint32_t seed) : m_instance(instance), m_random(seed) {}

    // frames of the signal in blocks of blockSize (kRandomSizes: random sizes); false at the first bad block.
    bool Run(Signal signal, std::uint32_t frames, std::uint32_t blockSize, std::string& fault)
    {
        std::uniform_int_distribution<std::uint32_t> randomBlock(1, kLargestRandomBlock);
        for (std::uint32_t done = 0; done < frames;) {
            const std::uint32_t block = blockSize == kRandomSizes ? randomBlock(m_random) : blockSize;
            if (!RunBlock(signal, block, fault))
                return false;
            done += block;
        }
        return true;
    }

    // The largest absolute output so far.
    float GetPeak() const { return m_peak; }

private:
    bool RunBlock(Signal signal, std::uint32_t frames, std::string& fault)
    {
        m_left.resize(frames);
        m_right.resize(frames);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (std::uint32_t i = 0; i < frames; ++i) {
            m_left[i] = signal == Signal::kNoise ? noise(m_random) : 0.0f;
            m_right[i] = signal == Signal::kNoise ? noise(m_random) : 0.0f;
        }
        if (m_instance.Process(frames, m_left.data(), m_right.data()) != PluginCoreResults::kDone) {
            fault = "process answered an error";
            return false;
        }
        fault = FirstBadSample(m_left, m_right);
        for (std::uint32_t i = 0; i < frames; ++i)
            m_peak = std::max({m_peak, std::fabs(m_left[i]), std::fabs(m_right[i])});
        return fault.empty();
    }

    ModuleInstance& m_instance;
    std::mt19937 m_random;
    std::vector<float> m_left;
    std::vector<float> m_right;
    float m_peak = 0.0f;
};

std::string BlockName(std::uint32_t blockSize)
{
    return blockSize == kRandomSizes ? std::string("random") : std::to_string(blockSize);
}

class ValidatorFixture
{
protected:
    InstanceTesting::ScopedSettingsDatabase m_settings; // before any instance
    InstanceTesting::LoadedModule m_module;
    TestSupport::TestHostCallback m_host;
};

class PluginValidatorSweep : public ValidatorFixture, public ::testing::TestWithParam<SweepCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_module.IsLoaded()) << dlerror(); }
};

// Silence into a fresh instance, then noise: the run through the latency brings out the fresh silence and
// the noise's start; then noise through every host block size, and silence through every block size while
// the noise's tail decays to nothing.
TEST_P(PluginValidatorSweep, EveryBlockSizeGivesFiniteNormalOutput)
{
    const SweepCase& sweep = GetParam();
    ModuleInstance instance(m_module, m_host, sweep.rate);
    ASSERT_TRUE(instance.IsCreated());
    ASSERT_EQ(instance.SetParam(kUI, kQualityIndex, static_cast<float>(sweep.quality)), 0);
    ASSERT_EQ(instance.GetParam(kProcessing, kQualityIndex), static_cast<float>(sweep.quality));
    ASSERT_EQ(instance.Call(Ops::kActivate, kUI, nullptr), 0);
    const std::uint32_t latency = instance.GetLatency(kProcessing);
    EXPECT_EQ(instance.GetLatency(kUI), latency);
    EXPECT_GT(latency, 0u);

    SweepStream stream(instance, kRandomSeed);
    std::string fault;
    ASSERT_TRUE(stream.Run(Signal::kSilence, kSegmentFrames, kPrimingBlock, fault)) << "fresh silence, " << fault;
    ASSERT_TRUE(stream.Run(Signal::kNoise, latency, kPrimingBlock, fault)) << "noise within the latency, " << fault;
    for (Signal signal : {Signal::kNoise, Signal::kSilence}) {
        for (std::uint32_t blockSize : kBlockSizes) {
            const std::uint32_t frames = blockSize == 1 ? kSingleFrameSegment : std::max(kSegmentFrames, blockSize);
            ASSERT_TRUE(stream.Run(signal, frames, blockSize, fault))
                << (signal == Signal::kNoise ? "noise" : "silence") << " in blocks of " << BlockName(blockSize) << ", "
                << fault;
        }
    }
    // The noise came through: the instance processes at this rate rather than muting.
    EXPECT_GT(stream.GetPeak(), 0.1f);
    EXPECT_EQ(instance.Call(Ops::kDeactivate, kUI, nullptr), 0);
    RecordProperty("latency", static_cast<int>(latency));
}

std::string SweepCaseName(const ::testing::TestParamInfo<SweepCase>& info)
{
    constexpr const char* kQualityNames[] = {"Low", "Medium", "High"};
    std::string rate = std::to_string(info.param.rate);
    rate.erase(rate.find_last_not_of('0') + 1);
    if (rate.back() == '.')
        rate.pop_back();
    std::replace(rate.begin(), rate.end(), '.', '_');
    return rate + "Hz_" + kQualityNames[info.param.quality];
}

INSTANTIATE_TEST_SUITE_P(Rates, PluginValidatorSweep, ::testing::ValuesIn(SweepCases()), SweepCaseName);

class PluginValidator : public ValidatorFixture, public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_module.IsLoaded()) << dlerror(); }
};

// Host parameter changes from both contexts, a few blocks so the processing side has them, then the
// chunk restored into a new instance saves to the same bytes; the defaults' chunk differs.
TEST_F(PluginValidator, ParameterChangesSurviveSaveRestoreSaveByteForByte)
{
    ModuleInstance instance(m_module, m_host, 48000.0f);
    ASSERT_TRUE(instance.IsCreated());
    const Bytes defaults = instance.SaveChunk();
    ASSERT_FALSE(defaults.empty());
    ASSERT_EQ(instance.SetParam(kUI, kQualityIndex, 2.0f), 0);
    ASSERT_EQ(instance.SetParam(kUI, kStrengthIndex, 7.25f), 0);
    ASSERT_EQ(instance.SetParam(kProcessing, ModuleInstance::kSkewParam, -3.5f), 0);
    ASSERT_EQ(instance.SetParam(kProcessing, ModuleInstance::kCrackleOnlyParam, 1.0f), 0);
    std::vector<float> left(512, 0.25f), right(512, -0.25f);
    ASSERT_EQ(instance.Process(512, left.data(), right.data()), 0);
    ASSERT_EQ(instance.Process(512, left.data(), right.data()), 0);
    const Bytes saved = instance.SaveChunk();
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved, defaults);

    ModuleInstance fresh(m_module, m_host, 48000.0f);
    ASSERT_TRUE(fresh.IsCreated());
    ASSERT_TRUE(fresh.RestoreChunk(saved));
    EXPECT_EQ(fresh.SaveChunk(), saved);
    EXPECT_EQ(fresh.GetParam(kUI, kQualityIndex), 2.0f);
    EXPECT_EQ(fresh.GetParam(kUI, kStrengthIndex), 7.25f);
    ASSERT_EQ(fresh.Process(512, left.data(), right.data()), 0);
    EXPECT_EQ(fresh.GetParam(kProcessing, kQualityIndex), 2.0f);
    EXPECT_EQ(fresh.GetLatency(kProcessing), instance.GetLatency(kProcessing));
}

// A host write from the processing context reaches the UI side only when polled; the saved chunk still
// carries it, so restoring the chunk just saved keeps it on both sides.
TEST_F(PluginValidator, AProcessingContextWriteIsSavedAndSurvivesTheRestore)
{
    ModuleInstance instance(m_module, m_host, 48000.0f);
    ASSERT_TRUE(instance.IsCreated());
    const float before = instance.GetParam(kUI, kStrengthIndex);
    const float written = before == 7.0f ? 3.0f : 7.0f;
    ASSERT_EQ(instance.SetParam(kProcessing, kStrengthIndex, written), 0);
    ASSERT_EQ(instance.GetParam(kProcessing, kStrengthIndex), written);

    const Bytes saved = instance.SaveChunk();
    ASSERT_TRUE(instance.RestoreChunk(saved));
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    ASSERT_EQ(instance.Process(512, left.data(), right.data()), 0);
    EXPECT_EQ(instance.GetParam(kProcessing, kStrengthIndex), written);
    EXPECT_EQ(instance.GetParam(kUI, kStrengthIndex), written);

    ModuleInstance fresh(m_module, m_host, 48000.0f);
    ASSERT_TRUE(fresh.RestoreChunk(saved));
    EXPECT_EQ(fresh.GetParam(kUI, kStrengthIndex), written);
}

// A zero size with a real buffer behind it is refused like a missing one, and changes nothing.
TEST_F(PluginValidator, AZeroSizeChunkWithABufferIsRefused)
{
    ModuleInstance instance(m_module, m_host, 44100.0f);
    ASSERT_TRUE(instance.IsCreated());
    const Bytes before = instance.SaveChunk();
    std::uint8_t buffer[16] = {};
    StateChunkBlock restore{};
    restore.subOpcode = StateChunkSubOpcodes::kRestore;
    restore.size = 0;
    restore.data = buffer;
    restore.flag = ModuleInstance::kStateVersion;
    ASSERT_EQ(instance.Call(Ops::kStateChunk, kUI, &restore), 0);
    EXPECT_EQ(restore.failure, 1);
    StateChunkBlock versioned = restore;
    versioned.subOpcode = StateChunkSubOpcodes::kRestoreVersioned;
    versioned.failure = 0;
    ASSERT_EQ(instance.Call(Ops::kStateChunk, kUI, &versioned), 0);
    EXPECT_EQ(versioned.failure, 1);
    EXPECT_EQ(instance.SaveChunk(), before);
}

// The names of the defined symbols in the dynamic symbol table of an ELF64 file; empty when unreadable.
std::set<std::string> DynamicSymbols(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string image(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(image.data(), static_cast<std::streamsize>(image.size()));
    Elf64_Ehdr header{};
    if (image.size() < sizeof(header))
        return {};
    std::memcpy(&header, image.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (header.e_shoff + sections.size() * sizeof(Elf64_Shdr) > image.size())
        return {};
    std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    std::set<std::string> names;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size; offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            std::memcpy(&symbol, image.data() + section.sh_offset + offset, sizeof(symbol));
            if (symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0 && symbol.st_name < strings.sh_size)
                names.insert(image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

TEST_F(PluginValidator, TheModuleDefinesOnlyItsEntryPoints)
{
    const std::set<std::string> symbols = DynamicSymbols(VENDARO_MODULE_PATH);
    ASSERT_FALSE(symbols.empty());
    const std::set<std::string> entryPoints = {"PluginCoreCallback", "PluginCoreRunLoopFd",
                                               "PluginCoreRunLoopDispatch"};
    std::size_t reWireCount = 0;
    for (const std::string& name : symbols) {
        if (name.rfind("RWDEF", 0) == 0) {
            ++reWireCount;
            EXPECT_NE(m_module.Find(name.c_str()), nullptr) << name;
            continue;
        }
        EXPECT_TRUE(entryPoints.count(name)) << "exported: " << name;
    }
    EXPECT_GT(reWireCount, 0u);
    for (const std::string& name : entryPoints)
        EXPECT_TRUE(symbols.count(name)) << "missing: " << name;
}

} // namespace
