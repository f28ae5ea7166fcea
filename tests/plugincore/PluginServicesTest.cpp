// The instance's services for the editor and the undo history: its folders and history file, the help
// file and its opener, the language and version texts, mouse events offered to the host (host opcode
// 15) and the snapshot chunks the history stores.
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"

#include "plugincore/dspset/ProductDSPSet.h"

#include "restoration/ui/dialog/HistoryFile.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/MessageBox.h"

#include "dspset/SourceResources.h"
#include "support/OpenerStandIn.h"
#include "support/TestHostCallback.h"

#include "InstanceTesting.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using TestSupport::TestHostCallback;
using Type = UI::MouseEventType;
namespace Ops = PluginCoreOpcodes;
namespace Flags = UI::MouseFlags;

constexpr float kRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr std::int32_t kVST3 = 11;

// Points XDG_DATA_HOME at a fresh folder while it lives.
class ScopedDataHome
{
public:
    ScopedDataHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plugin data XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        if (const char* previous = std::getenv(kVariable))
            m_previous = previous;
        setenv(kVariable, m_folder.c_str(), 1);
    }
    ~ScopedDataHome()
    {
        if (m_previous)
            setenv(kVariable, m_previous->c_str(), 1);
        else
            unsetenv(kVariable);
        std::filesystem::remove_all(m_folder);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::string& GetFolder() const { return m_folder; }

private:
    static constexpr const char* kVariable = "XDG_DATA_HOME";
    std::string m_folder;
    std::optional<std::string> m_previous;
};

class PluginServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DSPSetTesting::UseSourceResources();
        m_plugin = Create(0);
        ASSERT_NE(m_plugin, nullptr);
    }
    void TearDown() override { Destroy(m_plugin); }

    Plugin* Create(std::int32_t hostFormat)
    {
        Plugin* plugin = nullptr;
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &plugin, kRate, kStereo);
        info.hostBlock.hostFormat = hostFormat;
        EXPECT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kCreate, 0, nullptr, &info), 0);
        return plugin;
    }

    static void Destroy(Plugin* plugin)
    {
        if (plugin) {
            EXPECT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kDestroy, 0, plugin, nullptr), 0);
        }
    }

    // From now on the host sets the answer word of every control event it is offered.
    void HostTakesControlEvents()
    {
        m_host.SetReaction(HostOpcodes::kControlEvent,
                           [](std::int32_t, void* block) { static_cast<HostControlEventBlock*>(block)->takenOut = 1; });
    }

    const DSP::Element* Element(const char* name) const { return m_plugin->GetDSPSet()->GetElement(name).get(); }

    InstanceTesting::ScopedSettingsDatabase m_settings; // before any instance
    ScopedDataHome m_dataHome;
    TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
};

TEST_F(PluginServices, FilesLiveInTheMakersFolderOfTheUsersDataFolder)
{
    const std::string folder = m_dataHome.GetFolder() + "/Vendaro/WX6Dcrackle";
    ASSERT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(m_plugin->GetApplicationDataFolder().ToNativeString().Bytes(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(m_plugin->GetHistoryFilePath().Bytes(), folder + "/QvWX6Dcrackle.hst");
}

TEST_F(PluginServices, AFolderThatCannotBeMadeKeepsItsPath)
{
    std::ofstream(m_dataHome.GetFolder() + "/Vendaro") << "a file where the folder should be";
    EXPECT_EQ(m_plugin->GetHistoryFilePath().Bytes(),
              m_dataHome.GetFolder() + "/Vendaro/WX6Dcrackle/QvWX6Dcrackle.hst");
}

TEST_F(PluginServices, ThePresetFolderIsTheStoredOneElseGlobalPresetsAndIsMadeWhenMissing)
{
    const std::string global = m_dataHome.GetFolder() + "/Vendaro/WX6Dcrackle/Global Presets/";
    EXPECT_EQ(m_plugin->GetPresetFolder().ToNative().Bytes(), global);
    EXPECT_TRUE(std::filesystem::is_directory(global));

    const std::string chosen = m_dataHome.GetFolder() + "/my presets/deep/down";
    m_plugin->SetPresetFolder(String(chosen.c_str()));
    EXPECT_EQ(m_plugin->GetSettings()->GetString(String("PresetFolder"), String("")).Bytes(), chosen);
    EXPECT_EQ(m_plugin->GetPresetFolder().ToNative().Bytes(), chosen + "/");
    EXPECT_TRUE(std::filesystem::is_directory(chosen)) << "made with its parents";

    // A folder that cannot be made gives the default.
    std::ofstream(m_dataHome.GetFolder() + "/blocked") << "a file where the folder should be";
    m_plugin->SetPresetFolder(String((m_dataHome.GetFolder() + "/blocked/presets").c_str()));
    EXPECT_EQ(m_plugin->GetPresetFolder().ToNative().Bytes(), global);
}

TEST_F(PluginServices, LanguageCodeIsAStoredSupportedCodeAsStoredElseEnglish)
{
    EXPECT_EQ(m_plugin->GetLanguageCode().Bytes(), "en");
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "ja"}, {"DE", "DE"}, {"Fr", "Fr"}, {"ko", "ko"}, {"pt", "en"}, {"", "en"}, {"english", "en"},
    };
    for (const auto& [stored, expected] : cases) {
        ASSERT_TRUE(m_plugin->GetSettings()->SetString(Plugin::kLanguageValueName, stored));
        EXPECT_EQ(m_plugin->GetLanguageCode().Bytes(), expected) << stored;
    }
}

TEST_F(PluginServices, HelpFileIsInTheInstallFolder)
{
    EXPECT_EQ(m_plugin->GetHelpFilePath().ToNativeString().Bytes(), "/opt/Vendaro/WX6Dcrackle/HTML Help/Default.htm");
    ASSERT_TRUE(m_plugin->GetSettings()->SetString(Plugin::kInstallPathValueName, "/srv/help here"));
    EXPECT_EQ(m_plugin->GetHelpFilePath().ToNativeString().Bytes(), "/srv/help here/HTML Help/Default.htm");
}

TEST_F(PluginServices, HelpOpensWhenTheFileExistsAndAnswersFalseOtherwise)
{
    OpenerStandIn opener;
    ASSERT_TRUE(opener.IsReady());
    ASSERT_TRUE(
        m_plugin->GetSettings()->SetString(Plugin::kInstallPathValueName, String::FromStd(m_dataHome.GetFolder())));

    // Without an editor a missing file tells nobody.
    int shown = 0;
    UI::SetMessageBoxPresenter([&](const UI::MessageBoxRequest&) { return ++shown, UI::kMessageBoxOk; });
    EXPECT_FALSE(m_plugin->OpenHelpFile());
    EXPECT_EQ(shown, 0);
    UI::SetMessageBoxPresenter({});

    std::filesystem::create_directories(m_dataHome.GetFolder() + "/HTML Help");
    std::ofstream(m_dataHome.GetFolder() + "/HTML Help/Default.htm") << "<html></html>";
    const Util::HelpContextEntry topics[] = {{7, "#strength"}};
    EXPECT_TRUE(m_plugin->OpenHelpFile(7, 1, topics));
    const auto arguments = opener.TakeArguments();
    ASSERT_TRUE(arguments.has_value());
    ASSERT_EQ(arguments->size(), 1u);
    EXPECT_NE(arguments->front().find("Default.htm#strength"), std::string::npos) << arguments->front();
}

TEST_F(PluginServices, VersionTextNamesTheRevisionThePlatformAndTheHostFormat)
{
    EXPECT_EQ(m_plugin->GetVersionString(false).Bytes(), "v6.10.2340.LINUX64.SA");
    EXPECT_EQ(m_plugin->GetVersionString(true).Bytes(), "v6.10.2340\nLINUX64.SA");
    Plugin* vst3 = Create(kVST3);
    ASSERT_NE(vst3, nullptr);
    EXPECT_EQ(vst3->GetVersionString(false).Bytes(), "v6.10.2340.LINUX64.VST3");
    Destroy(vst3);
}

TEST_F(PluginServices, MouseEventsOverAutomatableControlsAreOfferedByType)
{
    const std::vector<Plugin::ParamControl> strength = {{Element("Decrackle"), "Vavadariri Strength"}};
    HostTakesControlEvents();
    struct Case
    {
        Type type;
        std::uint32_t modifiers;
        bool offered;
        std::uint32_t eventClass;
        std::uint32_t value4;
    };
    const Case cases[] = {
        {Type::LeftDown, 0, true, 0, 0},
        {Type::LeftUp, 0, true, 2, 0},
        {Type::RightDown, 0, true, 0, 1},
        {Type::RightUp, 0, true, 2, 1},
        {Type::Move, Flags::kLeftButton, true, 1, 0},
        {Type::Move, Flags::kRightButton, true, 1, 1},
        {Type::Move, 0, false, 0, 0},
        {Type::Move, Flags::kShift, false, 0, 0},
        {Type::LeftDoubleClick, 0, false, 0, 0},
        {Type::RightDoubleClick, 0, false, 0, 0},
        {Type::Wheel, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        m_host.Clear();
        EXPECT_EQ(m_plugin->OfferControlEventToHost(c.type, c.modifiers, strength), c.offered);
        const auto calls = m_host.GetCalls(HostOpcodes::kControlEvent);
        ASSERT_EQ(calls.size(), c.offered ? 1u : 0u);
        if (!c.offered)
            continue;
        const auto event = calls.front().BlockAs<HostControlEventBlock>();
        EXPECT_EQ(calls.front().context, PluginCoreContexts::kUI);
        EXPECT_EQ(event.eventClass, c.eventClass);
        EXPECT_EQ(event.value4, c.value4);
        EXPECT_EQ(event.paramIndexCount, 1u);
        EXPECT_EQ(event.paramIndices[0], 1u);
        EXPECT_EQ(event.takenOut, 0u); // zeroed before the host saw it
    }
}

TEST_F(PluginServices, ModifierBitsGoToTheirOwnWords)
{
    const std::vector<Plugin::ParamControl> quality = {{Element("Decrackle"), "Vavadariri Quality"}};
    const std::uint32_t all = Flags::kLeftButton | Flags::kControl | Flags::kShift | Flags::kSystem | Flags::kAlt;
    m_plugin->OfferControlEventToHost(Type::LeftDown, all, quality);
    const auto event = m_host.GetCalls(HostOpcodes::kControlEvent).at(0).BlockAs<HostControlEventBlock>();
    EXPECT_EQ(event.modifier10, 0x10u);
    EXPECT_EQ(event.modifier8, 0x8u);
    EXPECT_EQ(event.modifier40, 0x40u);
    EXPECT_EQ(event.modifier20, 0x20u);
    EXPECT_EQ(event.paramIndices[0], 0u);
}

TEST_F(PluginServices, OnlyAutomatableControlsCountAndAtMost32Go)
{
    const DSP::Element* decrackle = Element("Decrackle");
    const DSP::Element* global = Element("Global");
    std::vector<Plugin::ParamControl> controls = {{nullptr, "Vavadariri Strength"}, {decrackle, "No such parameter"}};
    EXPECT_FALSE(m_plugin->OfferControlEventToHost(Type::LeftDown, 0, controls));
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kControlEvent), 0u);

    // 40 automatable controls in a row, the skipped ones in between.
    const Plugin::ParamControl cycle[] = {{decrackle, "Vavadariri Skew"}, {global, "Global Bypass"}};
    for (int i = 0; i < 40; ++i)
        controls.push_back(cycle[i % 2]);
    HostTakesControlEvents();
    EXPECT_TRUE(m_plugin->OfferControlEventToHost(Type::LeftDown, 0, controls));
    const auto event = m_host.GetCalls(HostOpcodes::kControlEvent).at(0).BlockAs<HostControlEventBlock>();
    EXPECT_EQ(event.paramIndexCount, 32u);
    for (std::uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(event.paramIndices[i], i % 2 ? 4u : 2u) << i;
}

TEST_F(PluginServices, TheHostTakesAnEventOnlyBySettingItsAnswer)
{
    const std::vector<Plugin::ParamControl> skew = {{Element("Decrackle"), "Vavadariri Skew"}};
    EXPECT_FALSE(m_plugin->OfferControlEventToHost(Type::LeftDown, 0, skew)); // answered 0, word left 0
    HostTakesControlEvents();
    m_host.SetResult(HostOpcodes::kControlEvent, 3);
    EXPECT_FALSE(m_plugin->OfferControlEventToHost(Type::LeftDown, 0, skew)); // set, but the call failed
    m_host.SetResult(HostOpcodes::kControlEvent, 0);
    EXPECT_TRUE(m_plugin->OfferControlEventToHost(Type::LeftDown, 0, skew));
}

TEST_F(PluginServices, SnapshotChunksAreSizedWrittenAndRestored)
{
    const std::uint32_t size = m_plugin->GetSnapshotSize();
    ASSERT_GT(size, Plugin::kChunkHeaderSize);
    std::vector<std::uint8_t> snapshot(size);
    ASSERT_TRUE(m_plugin->GetSnapshot(size, snapshot.data()));
    EXPECT_FALSE(m_plugin->GetSnapshot(size - 1, snapshot.data()));
    EXPECT_TRUE(m_plugin->RestoreStateChunk(size, snapshot.data(), m_plugin->GetStateVersion()));
    EXPECT_EQ(m_plugin->GetStateVersion(), 3u);
}

// The same state chunk stored with a stream of another compression level: another length, same text.
std::vector<std::uint8_t> Recompressed(const std::vector<std::uint8_t>& chunk, int level)
{
    const checked_value<std::vector<std::uint8_t>> text =
        Plugin::DecodeChunk(static_cast<std::uint32_t>(chunk.size()), chunk.data());
    if (!text)
        return {};
    uLongf size = compressBound(static_cast<uLong>(text->size()));
    std::vector<std::uint8_t> stream(size);
    if (compress2(stream.data(), &size, text->data(), static_cast<uLong>(text->size()), level) != Z_OK)
        return {};
    std::vector<std::uint8_t> result(chunk.begin(), chunk.begin() + Plugin::kChunkHeaderSize);
    result.insert(result.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
    return result;
}

// Chunks of the product's history need not share one length (another state size, another stream); each
// comes back whole and restores its state.
TEST_F(PluginServices, TheProductHistoryKeepsChunksOfEveryLength)
{
    namespace Dialog = UI::Dialog;
    Util::HistoryList list;
    list.markers.resize(4);
    const std::pair<float, int> steps[] = {
        {2.0f, Z_BEST_COMPRESSION}, {4.0f, Z_NO_COMPRESSION}, {6.0f, 1}, {8.0f, Z_DEFAULT_COMPRESSION}};
    for (const auto& [strength, level] : steps) {
        ParamValueBlock value{1, strength};
        ASSERT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kSetParamValue, 1, m_plugin, &value), 0);
        std::vector<std::uint8_t> chunk(m_plugin->GetStateChunkSize());
        ASSERT_TRUE(m_plugin->GetStateChunk(static_cast<std::uint32_t>(chunk.size()), chunk.data()));
        list.snapshots.push_back({Recompressed(chunk, level), "step"});
        ASSERT_FALSE(list.snapshots.back().data.empty());
    }
    ASSERT_GT(list.snapshots[1].data.size(), 2 * list.snapshots[0].data.size());
    const auto& first = list.snapshots[0].data;
    const auto& last = list.snapshots[3].data;
    ASSERT_NE(Plugin::DecodeChunk(static_cast<std::uint32_t>(first.size()), first.data()).ValueOr({}),
              Plugin::DecodeChunk(static_cast<std::uint32_t>(last.size()), last.data()).ValueOr({}));

    Dialog::HistoryFile::Write(*m_plugin, list);
    Util::HistoryList read;
    read.markers.resize(4);
    Dialog::HistoryFile::Read(*m_plugin, read);
    ASSERT_EQ(read.snapshots.size(), list.snapshots.size());
    for (std::size_t i = 0; i < read.snapshots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.snapshots[i].data, list.snapshots[i].data);
        const auto& data = read.snapshots[i].data;
        ASSERT_TRUE(m_plugin->RestoreStateChunk(static_cast<std::uint32_t>(data.size()), data.data(),
                                                m_plugin->GetStateVersion()));
        std::vector<std::uint8_t> now(m_plugin->GetStateChunkSize());
        ASSERT_TRUE(m_plugin->GetStateChunk(static_cast<std::uint32_t>(now.size()), now.data()));
        EXPECT_EQ(Plugin::DecodeChunk(static_cast<std::uint32_t>(now.size()), now.data()).ValueOr({}),
                  Plugin::DecodeChunk(static_cast<std::uint32_t>(data.size()), data.data()).ValueOr({}));
    }
}

} // namespace
