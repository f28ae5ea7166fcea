// State chunks through the entry point: the chunk's layout, save and restore round trips, the exact
// buffer size of a write, versions of the tree, and damaged or foreign chunks refused without any
// change to the instance.
#include "plugincore/HostApplication.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/ProcessRecord.h"

#include "InstanceTesting.h"
#include "support/TestHostCallback.h"

#include "qvbase/util/StateTree.h"
#include "qvbase/util/Uuid.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;
namespace Sub = StateChunkSubOpcodes;
using Bytes = std::vector<std::uint8_t>;

constexpr float kSampleRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr std::uint32_t kStateVersion = 3;
constexpr std::int32_t kUIContext = 1;
constexpr std::uint32_t kBlockFrames = 256;

std::int32_t CallEntry(std::int32_t opcode, std::int64_t context, void* instance, void* block)
{
    return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, instance, block);
}

Bytes Compress(const Bytes& text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    Bytes compressed(length);
    EXPECT_EQ(compress(compressed.data(), &length, text.data(), static_cast<uLong>(text.size())), Z_OK);
    compressed.resize(length);
    return compressed;
}

Bytes MakeChunk(std::uint32_t declaredLength, const Bytes& compressed)
{
    Bytes chunk(4);
    std::memcpy(chunk.data(), &declaredLength, 4);
    chunk.insert(chunk.end(), compressed.begin(), compressed.end());
    return chunk;
}

Bytes MakeChunk(const Bytes& text)
{
    return MakeChunk(static_cast<std::uint32_t>(text.size()), Compress(text));
}

// The text a chunk carries; empty when its stream does not inflate within its declared length (bytes after
// the stream are padding).
Bytes Inflate(const Bytes& chunk)
{
    if (chunk.size() <= 4)
        return {};
    std::uint32_t length = 0;
    std::memcpy(&length, chunk.data(), 4);
    if (length == 0 || length > (64u << 20))
        return {};
    Bytes text(length);
    uLongf written = length;
    uLong consumed = chunk.size() - 4;
    if (uncompress2(text.data(), &written, chunk.data() + 4, &consumed) != Z_OK)
        return {};
    text.resize(written);
    return text;
}

Bytes TextOf(const Util::StateTree& tree)
{
    const String text = Util::StateTree::ToJsonText(tree);
    Bytes bytes(text.View().begin(), text.View().end());
    bytes.push_back('\0');
    return bytes;
}

Util::StateTree TreeOf(const Bytes& chunk)
{
    const Bytes text = Inflate(chunk);
    const checked_value<Util::StateTree> tree = Util::StateTree::FromJsonText(text.data(), text.size());
    EXPECT_TRUE(tree.IsPresent());
    return tree.Value();
}

class Instance
{
public:
    explicit Instance(TestHostCallback& host)
    {
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&host, &m_plugin, kSampleRate, kStereo);
        EXPECT_EQ(CallEntry(Ops::kCreate, 0, nullptr, &info), 0);
    }
    ~Instance()
    {
        if (m_plugin)
            CallEntry(Ops::kDestroy, 0, m_plugin, nullptr);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Plugin* Get() const { return m_plugin; }

    StateChunkBlock Call(std::uint32_t subOpcode, std::uint32_t size, std::uint8_t* data,
                         std::uint32_t version = kStateVersion, float floatVersion = 1.0f)
    {
        StateChunkBlock block{};
        block.subOpcode = subOpcode;
        block.size = size;
        block.data = data;
        block.flag = version;
        block.version = floatVersion;
        EXPECT_EQ(CallEntry(Ops::kStateChunk, kUIContext, m_plugin, &block), 0);
        return block;
    }

    std::uint32_t QuerySize() { return Call(Sub::kSaveSize, 0, nullptr).size; }

    // Sub-operation 1 or 2 into a buffer of the queried size.
    Bytes Save(std::uint32_t subOpcode = Sub::kWriteState)
    {
        Bytes chunk(QuerySize());
        const StateChunkBlock block = Call(subOpcode, static_cast<std::uint32_t>(chunk.size()), chunk.data());
        EXPECT_EQ(block.failure, 0);
        return chunk;
    }

    // True when the failure byte stayed clear.
    bool Restore(Bytes chunk, std::uint32_t version = kStateVersion)
    {
        const std::uint32_t size = static_cast<std::uint32_t>(chunk.size());
        return Call(Sub::kRestore, size, chunk.empty() ? nullptr : chunk.data(), version).failure == 0;
    }

    // One block of a sine through the instance: it answers 0 and the output stays finite.
    void ExpectProcesses()
    {
        std::vector<float> left(kBlockFrames), right(kBlockFrames);
        for (std::uint32_t i = 0; i < kBlockFrames; ++i)
            left[i] = right[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        float* channels[] = {left.data(), right.data()};
        TransportRecord transport{};
        ProcessRecord record{};
        record.frameCount = kBlockFrames;
        record.channels = channels;
        record.transport = &transport;
        ASSERT_EQ(CallEntry(Ops::kProcess, 0, m_plugin, &record), 0);
        for (std::uint32_t i = 0; i < kBlockFrames; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
    }

private:
    Plugin* m_plugin = nullptr;
};

// Every float of the "DSP Elements" section moved, every bool flipped.
Util::StateTree WithChangedElements(Util::StateTree tree)
{
    auto dspState = tree.find(String("DSP State"));
    if (dspState == tree.end() || !dspState->second.Is<Util::StateTree>())
        return tree;
    Util::StateTree state = *dspState->second.GetIf<Util::StateTree>();
    auto section = state.find(String("DSP Elements"));
    if (section == state.end() || !section->second.Is<Util::StateTree>())
        return tree;
    Util::StateTree elements = *section->second.GetIf<Util::StateTree>();
    for (auto& [name, entry] : elements) {
        Util::StateTree changed = *entry.GetIf<Util::StateTree>();
        for (auto& [key, value] : changed) {
            if (const float* f = value.GetIf<float>())
                value = *f * 0.5f + 0.125f;
            else if (const bool* b = value.GetIf<bool>())
                value = !*b;
        }
        entry = changed;
    }
    state[String("DSP Elements")] = elements;
    tree[String("DSP State")] = state;
    return tree;
}

// The tree with one more member of "DSP Elements", for an element no instance has.
Util::StateTree WithStranger(Util::StateTree tree)
{
    Util::StateTree state = *tree.at(String("DSP State")).GetIf<Util::StateTree>();
    Util::StateTree elements = *state.at(String("DSP Elements")).GetIf<Util::StateTree>();
    elements[String("Stranger")] = Util::StateTree{{String("Element Name"), String("Stranger")},
                                                   {String("Param Version"), std::uint32_t{1}},
                                                   {String("Level"), 0.5f}};
    state[String("DSP Elements")] = elements;
    tree[String("DSP State")] = state;
    return tree;
}

class PluginState : public ::testing::Test
{
protected:
    InstanceTesting::ScopedSettingsDatabase m_settings; // before any instance
    TestHostCallback m_host;
    Instance m_instance{m_host};
};

TEST_F(PluginState, TheChunkIsALengthAndAZlibStreamOfTheTypedTree)
{
    const Bytes chunk = m_instance.Save();
    ASSERT_GT(chunk.size(), 4u);
    const Bytes text = Inflate(chunk);
    ASSERT_FALSE(text.empty());
    const Util::StateTree tree = TreeOf(chunk);
    EXPECT_TRUE(tree.at(String("DSP State")).Is<Util::StateTree>());
    EXPECT_TRUE(tree.at(String("Context State")).Is<Util::StateTree>());
    EXPECT_EQ(tree.at(String("Major Version")), Util::StateValue(std::uint32_t{1}));
    EXPECT_EQ(tree.at(String("Minor Version")), Util::StateValue(std::uint32_t{1}));
    EXPECT_EQ(tree.count(String("Session UUID")), 0u);
    EXPECT_EQ(tree.count(String("PT Default State")), 0u); // not that host
    const std::string json(text.begin(), text.end() - 1);
    EXPECT_NE(json.find("\"Type\""), std::string::npos);
    EXPECT_NE(json.find("\"Value\""), std::string::npos);

    const Util::StateTree snapshot = TreeOf(m_instance.Save(Sub::kWriteSnapshot));
    EXPECT_EQ(snapshot.size(), tree.size());
}

TEST_F(PluginState, SaveRestoreSaveGivesTheSameBytesAndNoHostParameterCalls)
{
    const Bytes saved = m_instance.Save();
    Instance fresh(m_host);
    m_host.Clear();
    ASSERT_TRUE(fresh.Restore(saved));
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kParamChange), 0u);
    EXPECT_EQ(fresh.Save(), saved);
    fresh.ExpectProcesses();
}

TEST_F(PluginState, RestoredValuesReachAFreshInstance)
{
    const Util::StateTree defaults = TreeOf(m_instance.Save());
    ASSERT_TRUE(m_instance.Restore(MakeChunk(TextOf(WithChangedElements(defaults)))));
    const Bytes changed = m_instance.Save();
    EXPECT_NE(TreeOf(changed), defaults);

    Instance fresh(m_host);
    ASSERT_TRUE(fresh.Restore(changed));
    EXPECT_EQ(fresh.Save(), changed);
}

TEST_F(PluginState, AWriteNeedsTheExactSize)
{
    for (std::uint32_t subOpcode : {Sub::kWriteSnapshot, Sub::kWriteState}) {
        const std::uint32_t size = m_instance.QuerySize();
        for (std::uint32_t wrong : {size - 1, size + 1, 0u, 4u}) {
            Bytes buffer(size + 1, 0xEE);
            const StateChunkBlock block = m_instance.Call(subOpcode, wrong, buffer.data());
            EXPECT_EQ(block.failure, 1) << subOpcode << " " << wrong;
            EXPECT_EQ(buffer[wrong > size ? size : wrong], 0xEE) << "written beyond the buffer";
        }
    }
}

TEST_F(PluginState, TreeVersionsDecideWhatIsApplied)
{
    const Util::StateTree saved = TreeOf(m_instance.Save());
    const Util::StateTree changed = WithChangedElements(saved);
    Util::StateTree later = changed;
    later[String("Major Version")] = std::uint32_t{2};
    Util::StateTree unversioned;
    if (changed.count(String("DSP State")))
        unversioned = *changed.at(String("DSP State")).GetIf<Util::StateTree>();
    Util::StateTree untypedVersion = changed;
    untypedVersion[String("Major Version")] = String("1");
    Util::StateTree noDSPState = changed;
    noDSPState.erase(String("DSP State"));
    const Util::StateTree withStranger = WithStranger(changed);
    ASSERT_NE(changed, saved);

    struct Case
    {
        const char* name;
        Util::StateTree tree;
        bool applies;
    };
    const Case cases[] = {
        {"major version 2", later, false},
        {"no major version, top-level elements", unversioned, true},
        {"major version not a number", untypedVersion, false}, // unversioned form without elements
        {"no DSP State", noDSPState, false},
        {"an element the instance lacks besides its own", withStranger, true},
        {"version 1", changed, true},
    };
    for (const Case& c : cases) {
        Instance target(m_host);
        const Bytes before = target.Save();
        EXPECT_TRUE(target.Restore(MakeChunk(TextOf(c.tree)))) << c.name;
        EXPECT_EQ(target.Save() != before, c.applies) << c.name;
    }
}

TEST_F(PluginState, OldChunkVersionsAreRefused)
{
    const Bytes saved = m_instance.Save();
    for (std::uint32_t version : {0u, 1u, 2u})
        EXPECT_FALSE(m_instance.Restore(saved, version)) << version;
    EXPECT_TRUE(m_instance.Restore(saved, kStateVersion));
    EXPECT_TRUE(m_instance.Restore(saved, 6100));
}

TEST_F(PluginState, MalformedChunksFailAndChangeNothing)
{
    const Bytes saved = m_instance.Save();
    const Bytes text = Inflate(saved);
    const Bytes compressed = Compress(text);
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    const Bytes notJson = {'{', 'x', '\0'};
    const Util::StateTree wrongKind = {{String("Major Version"), std::uint32_t{1}},
                                       {String("DSP State"), String("none")}};

    struct Case
    {
        const char* name;
        Bytes chunk;
    };
    const Case cases[] = {
        {"empty", {}},
        {"length only", MakeChunk(length, {})},
        {"declared length one short", MakeChunk(length - 1, compressed)},
        {"declared length zero", MakeChunk(0, compressed)},
        {"declared length beyond the ceiling", MakeChunk((64u << 20) + 1, compressed)},
        {"declared length 4 GiB", MakeChunk(0xFFFFFFFFu, compressed)},
        {"stream cut short",
         [&] {
             Bytes c = saved;
             c.pop_back();
             return c;
         }()},
        {"padding before the stream",
         [&] {
             Bytes c = saved;
             c.insert(c.begin() + 4, 0);
             return c;
         }()},
        {"text that is not JSON", MakeChunk(notJson)},
        {"DSP State of another kind", MakeChunk(TextOf(wrongKind))},
        {"raw text",
         [&] {
             Bytes c(4);
             std::memcpy(c.data(), &length, 4);
             c.insert(c.end(), text.begin(), text.end());
             return c;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(m_instance.Restore(c.chunk)) << c.name;
        EXPECT_EQ(m_instance.Save(), saved) << c.name;
    }
}

// Hosts pad chunks: bytes after the stream, and a declared length above the text's, still restore it.
TEST_F(PluginState, PaddedChunksAndRoomierLengthsRestore)
{
    const Bytes defaults = m_instance.Save();
    const Bytes text = TextOf(WithChangedElements(TreeOf(defaults)));
    const Bytes compressed = Compress(text);
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    auto padded = [](Bytes chunk, const Bytes& padding) {
        chunk.insert(chunk.end(), padding.begin(), padding.end());
        return chunk;
    };

    struct Case
    {
        const char* name;
        Bytes chunk;
    };
    const Case cases[] = {
        {"one zero byte after the stream", padded(MakeChunk(text), {0})},
        {"a kilobyte of 0xFF after the stream", padded(MakeChunk(text), Bytes(1024, 0xFF))},
        {"a second copy of the stream after it", padded(MakeChunk(text), compressed)},
        {"declared length one long", MakeChunk(length + 1, compressed)},
        {"declared length at the ceiling", MakeChunk(64u << 20, compressed)},
        {"roomier length and padding", padded(MakeChunk(2 * length, compressed), Bytes(7, 0))},
    };
    for (const Case& c : cases) {
        Instance target(m_host);
        const Bytes before = target.Save();
        ASSERT_TRUE(target.Restore(c.chunk)) << c.name;
        EXPECT_EQ(TreeOf(target.Save()), TreeOf(MakeChunk(text))) << c.name;
        EXPECT_NE(target.Save(), before) << c.name;
        Bytes chunk = c.chunk;
        const StateChunkBlock block =
            target.Call(Sub::kRestoreVersioned, static_cast<std::uint32_t>(chunk.size()), chunk.data());
        EXPECT_EQ(block.failure, 0) << c.name;
    }
}

// Truncations, bit flips and huge lengths of a chunk of changed values, restored into an instance of
// the defaults: each fails and leaves the defaults, unless the damage left the text intact.
TEST_F(PluginState, AThousandDamagedChunksLeaveTheInstanceWorking)
{
    const Bytes defaults = m_instance.Save();
    const Bytes good = MakeChunk(TextOf(WithChangedElements(TreeOf(defaults))));
    const Bytes goodText = Inflate(good);
    std::mt19937 random(20261227);
    for (int i = 0; i < 1000; ++i) {
        Bytes chunk = good;
        switch (i % 3) {
        case 0:
            chunk.resize(random() % chunk.size());
            break;
        case 1:
            chunk[random() % chunk.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        default: {
            const std::uint32_t huge = 0x04000001u + static_cast<std::uint32_t>(random() % 0xFB000000u);
            std::memcpy(chunk.data(), &huge, 4);
        }
        }
        const bool intact = Inflate(chunk) == goodText && !goodText.empty();
        const bool restored = m_instance.Restore(chunk);
        EXPECT_EQ(restored, intact) << i;
        if (!intact)
            ASSERT_EQ(m_instance.Save(), defaults) << i;
        else
            ASSERT_TRUE(m_instance.Restore(defaults));
    }
    m_instance.ExpectProcesses();
}

TEST_F(PluginState, RandomBlobsAreRefused)
{
    const Bytes saved = m_instance.Save();
    std::mt19937 random(7);
    for (std::size_t size : {1u, 3u, 4u, 5u, 64u, 4096u, 65536u, 1u << 20}) {
        Bytes blob(size);
        for (std::uint8_t& byte : blob)
            byte = static_cast<std::uint8_t>(random());
        EXPECT_FALSE(m_instance.Restore(blob)) << size;
        EXPECT_EQ(m_instance.Call(Sub::kRestoreVersioned, static_cast<std::uint32_t>(size), blob.data()).failure, 1)
            << size;
    }
    EXPECT_EQ(m_instance.Save(), saved);
    m_instance.ExpectProcesses();
}

// Sub-operation 4 reads the section at the top level and says whether every element took its data.
TEST_F(PluginState, TheElementOnlyRestoreReadsTopLevelElements)
{
    const Util::StateTree defaults = TreeOf(m_instance.Save());
    const Util::StateTree changed = WithChangedElements(defaults);
    auto elementsOf = [](const Util::StateTree& tree) {
        return *tree.at(String("DSP State")).GetIf<Util::StateTree>();
    };
    struct Case
    {
        const char* name;
        Util::StateTree tree;
        std::uint32_t accepted;
        bool applies;
    };
    const Case cases[] = {
        {"own elements", elementsOf(changed), 1, true},
        {"with an element the instance lacks", elementsOf(WithStranger(changed)), 0, true},
        {"the full tree", changed, 1, false}, // its section is not at the top level
    };
    for (const Case& c : cases) {
        Instance target(m_host);
        const Bytes before = target.Save();
        Bytes chunk = MakeChunk(TextOf(c.tree));
        const StateChunkBlock block =
            target.Call(Sub::kRestoreVersioned, static_cast<std::uint32_t>(chunk.size()), chunk.data());
        EXPECT_EQ(block.failure, 0) << c.name;
        EXPECT_EQ(block.output, c.accepted) << c.name;
        EXPECT_EQ(target.Save() != before, c.applies) << c.name;
    }
}

// --- Session entry and history file name by session mode (the product uses mode 0) ----------------------

TEST(PluginSessionMode, OnlyModeTwoWritesAndReadsTheSessionEntry)
{
    const Util::Uuid session = Util::Uuid::Generate();
    const String text = Util::Uuid::ToString(session);
    for (const std::int32_t mode : {0, 1, 2}) {
        Util::StateTree tree;
        Plugin::WriteSessionEntry(tree, mode, session);
        EXPECT_EQ(tree.count(String("Session UUID")), mode == 2 ? 1u : 0u) << mode;
        const Util::StateTree stored{{String("Session UUID"), text}};
        EXPECT_EQ(Plugin::ReadSessionEntry(stored, mode).IsPresent(), mode == 2) << mode;
    }
    Util::StateTree tree;
    Plugin::WriteSessionEntry(tree, 2, session);
    const Util::StateValue& written = tree.at(String("Session UUID"));
    ASSERT_TRUE(written.Is<String>());
    const std::string chars = written.GetIf<String>()->Bytes();
    ASSERT_EQ(chars.size(), 36u);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(chars[i], '-') << i;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(chars[i])) && !std::islower(chars[i])) << chars;
    }
    const checked_value<Util::Uuid> read = Plugin::ReadSessionEntry(tree, 2);
    ASSERT_TRUE(read.IsPresent());
    EXPECT_EQ(read.Value(), session);
}

TEST(PluginSessionMode, AnInvalidSessionEntryIsIgnored)
{
    const String valid = Util::Uuid::ToString(Util::Uuid::Generate());
    const Util::StateValue entries[] = {
        String("00000000-0000-0000-0000-000000000000"), // nil
        String::FromStd(valid.Bytes().substr(1)),       // one character short
        String::FromStd(valid.Bytes() + "0"),           // one too many
        String("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"), std::uint32_t{7}, true,
    };
    for (const Util::StateValue& entry : entries) {
        const Util::StateTree tree{{String("Session UUID"), entry}};
        EXPECT_FALSE(Plugin::ReadSessionEntry(tree, 2).IsPresent()) << Util::StateTree::ToJsonText(tree).Bytes();
    }
    EXPECT_FALSE(Plugin::ReadSessionEntry(Util::StateTree{}, 2).IsPresent());
}

TEST(PluginSessionMode, TheHistoryFileNameCarriesTheSessionUnlessModeZero)
{
    const Util::Uuid session = Util::Uuid::Generate();
    const std::string id = Util::Uuid::ToString(session).Bytes();
    EXPECT_EQ(Plugin::MakeHistoryFileName("WX6Dcrackle", 0, session).Bytes(), "QvWX6Dcrackle.hst");
    EXPECT_EQ(Plugin::MakeHistoryFileName("WX6Dcrackle", 1, session).Bytes(), "QvWX6Dcrackle-" + id + ".hst");
    EXPECT_EQ(Plugin::MakeHistoryFileName("WX6Dcrackle", 2, session).Bytes(), "QvWX6Dcrackle-" + id + ".hst");
}

// --- The default-state flag, saved only under host application 2 ------------------------------------------
// The host is told by the executable's name, so the checks run in a copy of this test program whose name
// that host's rule matches; the disabled test below is what the copy runs.

bool DefaultStateOf(const Bytes& chunk)
{
    const Util::StateTree tree = TreeOf(chunk);
    const auto found = tree.find(String("PT Default State"));
    EXPECT_NE(found, tree.end());
    if (found == tree.end() || !found->second.Is<bool>())
        return false;
    return *found->second.GetIf<bool>();
}

TEST(PluginDefaultStateUnderHost, DISABLED_FirstSavedChunkIsTheDefaultStateAndARestoreClearsIt)
{
    ASSERT_EQ(DetectHostApplication(), kProToolsHostApplication);
    InstanceTesting::ScopedSettingsDatabase settings;
    TestHostCallback host;
    {
        Instance instance(host);
        EXPECT_TRUE(DefaultStateOf(instance.Save(Sub::kWriteState)));
        EXPECT_FALSE(DefaultStateOf(instance.Save(Sub::kWriteState)));
    }
    {
        // A snapshot (of its own size: it lacks the flag) does not carry the flag and does not clear it.
        Instance instance(host);
        Bytes snapshot(instance.Get()->GetSnapshotChunkSize());
        const StateChunkBlock block =
            instance.Call(Sub::kWriteSnapshot, static_cast<std::uint32_t>(snapshot.size()), snapshot.data());
        EXPECT_EQ(block.failure, 0);
        EXPECT_EQ(TreeOf(snapshot).count(String("PT Default State")), 0u);
        EXPECT_TRUE(DefaultStateOf(instance.Save(Sub::kWriteState)));
    }
    Bytes chunk;
    {
        Instance source(host);
        chunk = source.Save(Sub::kWriteState);
    }
    Instance target(host);
    EXPECT_TRUE(target.Restore(chunk));
    EXPECT_FALSE(DefaultStateOf(target.Save(Sub::kWriteState)));
}

TEST(PluginDefaultState, SavedUnderThatHostOnly)
{
    namespace fs = std::filesystem;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    char folder[] = "/tmp/plugin-host-name-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const fs::path copy = fs::path(folder) / "protools_state_check";
    std::error_code error;
    fs::create_hard_link(self, copy, error);
    if (error)
        fs::copy_file(self, copy, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(DetectHostApplication(String::FromStd(copy.string())), kProToolsHostApplication);

    std::string program = copy.string();
    std::string filter = "--gtest_filter=PluginDefaultStateUnderHost.*";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* const argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::remove_all(folder, error);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks under host application 2 failed (see their output above)";
}

} // namespace
