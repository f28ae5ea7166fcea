// The de-crackle editor as a host opens it through the entry point, on the headless screen: its controls
// bound to the parameters and driven by injected mouse events, the host's hit test over them, the
// wrapper's buttons, the quality rules of the host formats, the update check and the editor's picture.
#include "restoration/ui/dialog/History.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "restoration/ui/dialog/OptionDialog.h"
#include "restoration/ui/dialog/PresetDialog.h"
#include "ui/controls/SimpleControls.h"
#include "ui/design/PaletteEditor.h"
#include "ui/properties/Palette.h"

#include "plugincore/DSPFrame.h"
#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/ProcessRecord.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/ToolTip.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/RunLoop.h"
#include "ui/controls/Bitmap.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Text.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/ModuleWrapper.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/SliderGroup.h"

#include "EditorTestSupport.h"
#include "support/GoldenImage.h"
#include "support/OpenerStandIn.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestHostCallback.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;
namespace Formats = PluginCoreHostFormats;

constexpr std::uint32_t kStrengthIndex = 1;
constexpr int kLeftDown = 0, kLeftUp = 1, kMove = 6;
constexpr std::uint32_t kLeftButton = 1;

class MainWindowTest : public EditorTest::InstanceFixture
{
protected:
    void Open()
    {
        ASSERT_EQ(OpenEditor(), PluginCoreResults::kDone);
        ASSERT_NE(Editor(), nullptr) << "the product's main window";
    }
    void CreateAndOpen(std::int32_t hostFormat = Formats::kVST)
    {
        Create(hostFormat);
        Open();
    }
    UI::MainWindow* Editor() { return dynamic_cast<UI::MainWindow*>(m_plugin->GetEditor()); }
    UI::HeadlessHostWindow& Screen() { return *static_cast<UI::HeadlessHostWindow*>(Editor()->GetHostWindow()); }
    DSP::Element& Decrackle() { return *m_plugin->GetDSPSet()->GetElement("Decrackle"); }
    float ProcessingValue(const char* name)
    {
        return std::get<float>(Decrackle().GetParamValueByName(DSP::Element::kProcessingSide, String(name)));
    }
    float UIValue(const char* name)
    {
        return std::get<float>(Decrackle().GetParamValueByName(DSP::Element::kUISide, String(name)));
    }
    void ProcessBlock() { ASSERT_EQ(ProcessSilence(256), 0); }
    void Tick()
    {
        m_now += 150;
        UI::RunLoop::Current()->Dispatch();
    }
    void UseOwnClock()
    {
        m_now = UI::RunLoop::Current()->Now();
        UI::RunLoop::Current()->SetClock([this] { return m_now; });
    }
    UI::Point Centre(const UI::Window& window)
    {
        const UI::Rect r = window.GetAbsoluteRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickAt(UI::Point point)
    {
        Screen().Mouse(kMove, point);
        Screen().Mouse(kLeftDown, point, kLeftButton);
        Screen().Mouse(kLeftUp, point);
    }
    std::vector<String> ItemTexts(const UI::Rodudod::ComboBox& box)
    {
        std::vector<String> texts;
        for (unsigned int i = 0; i < box.GetItemCount(); ++i)
            texts.push_back(box.GetItemText(i));
        return texts;
    }

    std::int64_t m_now = 0;
};

// A drag of the Strength slider is one host gesture around its values, and the processing side runs
// with the value the drag left.
TEST_F(MainWindowTest, DraggingStrengthIsAGestureAndTheNextBlockUsesTheValue)
{
    CreateAndOpen();
    ASSERT_EQ(Call(Ops::kActivate, PluginCoreContexts::kUI, nullptr), 0);
    ProcessBlock();
    const float before = ProcessingValue("Vavadariri Strength");
    UI::Slider* slider = Editor()->GetStrengthGroup()->GetSlider();
    const UI::Rect track = slider->GetAbsoluteRect();
    const int y = (track.top + track.bottom) / 2;
    m_host.Clear();

    Screen().Mouse(kMove, {track.left + 10, y});
    Screen().Mouse(kLeftDown, {track.left + 10, y}, kLeftButton);
    for (int x = track.left + 20; x <= track.right - 10; x += 20)
        Screen().Mouse(kMove, {x, y}, kLeftButton);
    Screen().Mouse(kLeftUp, {track.right - 10, y});

    std::vector<std::uint32_t> kinds;
    for (const TestHostCallback::Call& call : m_host.GetCalls(HostOpcodes::kParamChange)) {
        const auto change = call.BlockAs<HostParamChangeBlock>();
        EXPECT_EQ(change.paramIndex, kStrengthIndex);
        kinds.push_back(change.kind);
    }
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), HostParamChangeBlock::kKindBegin);
    EXPECT_EQ(kinds.back(), HostParamChangeBlock::kKindEnd);
    for (std::size_t i = 1; i + 1 < kinds.size(); ++i)
        EXPECT_EQ(kinds[i], HostParamChangeBlock::kKindValue) << i;

    ParamValueBlock host{kStrengthIndex, 0.0f};
    ASSERT_EQ(Call(Ops::kGetParamValue, PluginCoreContexts::kUI, &host), 0);
    EXPECT_GT(host.value, before) << "dragged to the right";
    EXPECT_FLOAT_EQ(host.value, UIValue("Vavadariri Strength"));
    ProcessBlock();
    EXPECT_FLOAT_EQ(ProcessingValue("Vavadariri Strength"), host.value);
}

TEST_F(MainWindowTest, AHostWriteMovesTheSliderAtTheNextTick)
{
    Create();
    UseOwnClock();
    Open();
    UI::Slider* slider = Editor()->GetStrengthGroup()->GetSlider();
    const unsigned int before = slider->GetPosition();
    ParamValueBlock write{kStrengthIndex, 9.0f};
    ASSERT_EQ(Call(Ops::kSetParamValue, PluginCoreContexts::kUI, &write), 0);
    Tick();
    EXPECT_GT(slider->GetPosition(), before);
    EXPECT_FLOAT_EQ(UIValue("Vavadariri Strength"), 9.0f);
}

TEST_F(MainWindowTest, TheHostsHitTestFindsTheParameterUnderTheControls)
{
    CreateAndOpen();
    const UI::MainWindow& editor = *Editor();
    const struct
    {
        const UI::Window* window;
        std::uint32_t found;
        std::uint32_t index;
    } cases[] = {
        {editor.GetStrengthGroup()->GetSlider(), 1, kStrengthIndex},
        {editor.GetSkewGroup()->GetSlider(), 1, 2},
        {editor.GetHeaderButtons()[3], 0, 0xFFFF},
    };
    for (const auto& c : cases) {
        const UI::Point at = Centre(*c.window);
        HitTestBlock block{at.x, at.y, 0xFFFF, 0xFFFF};
        ASSERT_EQ(Call(Ops::kHitTestParam, PluginCoreContexts::kUI, &block), 0);
        EXPECT_EQ(block.foundOut, c.found) << c.window->GetName().View();
        if (c.found) {
            EXPECT_EQ(block.paramIndexOut, c.index) << c.window->GetName().View();
        }
    }
}

// The wrapper: the product title, the header's four buttons with their tips and the footer's Bypass,
// logo and hidden Reset; the keyboard cycle runs header, controls, footer.
TEST_F(MainWindowTest, TheWrapperCarriesTheButtonsTheirTipsAndTheTabCycle)
{
    CreateAndOpen();
    UI::MainWindow& editor = *Editor();
    EXPECT_EQ(editor.GetWrapper()->GetRect(), (UI::Rect{0, 444, 0, 239}));
    const struct
    {
        UI::Window* window;
        const char* name;
        const char* tip;
    } buttons[] = {
        {editor.GetHelpButton(), "Help Button", "Help"},
        {editor.GetOptionsButton(), "Options Button", "Settings"},
        {editor.GetHistoryButton(), "History Button", "Show undo history"},
        {editor.GetPresetsButton(), "Presets Button", "Launch the preset manager"},
        {editor.GetBypassButton(), "Bypass Button", "Bypass plug-in processing"},
        {editor.GetResetButton(), "Reset Button", "Reset all settings to default values"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.window->GetName(), String(b.name));
        EXPECT_EQ(b.window->GetStringProperty("ToolTip").ValueOr(String("")), String(b.tip)) << b.name;
    }
    EXPECT_FALSE(editor.GetResetButton()->IsVisible());
    EXPECT_EQ(editor.GetWrapper()->GetHeaderRightWindows(),
              (std::vector<UI::Window*>{editor.GetHelpButton(), editor.GetOptionsButton(), editor.GetHistoryButton(),
                                        editor.GetPresetsButton()}));
    EXPECT_EQ(editor.GetWrapper()->GetFooterLeftWindows(),
              (std::vector<UI::Window*>{editor.GetBypassButton(), editor.GetResidualBox()}));
    EXPECT_EQ(editor.GetWrapper()->GetFooterRightWindows(),
              (std::vector<UI::Window*>{editor.GetMakerLogo(), editor.GetResetButton()}));

    const std::vector<UI::Window*> cycle = editor.BuildTabOrder();
    std::vector<String> names;
    for (const UI::Window* window : cycle)
        names.push_back(window->GetName());
    ASSERT_GE(names.size(), 11u);
    const std::vector<String> leading(names.begin(), names.begin() + 5);
    EXPECT_EQ(leading,
              (std::vector<String>{String("Presets Button"), String("History Button"), String("Options Button"),
                                   String("Help Button"), String("Vavadariri Quality ComboBox")}));
    EXPECT_EQ(cycle[5], editor.GetStrengthGroup()->GetSlider());
    EXPECT_EQ(cycle[7], editor.GetSkewGroup()->GetSlider());
    const std::vector<String> trailing(names.end() - 3, names.end());
    EXPECT_EQ(trailing, (std::vector<String>{String("Bypass Button"), String("Vavadariri Residual CheckBox"),
                                             String("Reset Button")}));
}

// The editor installs its styled tip on the canvas: resting on a header button shows the button's tip.
TEST_F(MainWindowTest, RestingOnAHeaderButtonShowsItsTip)
{
    CreateAndOpen();
    UI::Canvas& canvas = *m_plugin->GetCanvas();
    Screen().Mouse(kMove, Centre(*Editor()->GetHistoryButton()));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!canvas.GetToolTipOwner() && std::chrono::steady_clock::now() < giveUp) {
        Screen().Advance(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(canvas.GetToolTipOwner(), Editor()->GetHistoryButton());
    const auto* tip = dynamic_cast<const UI::ToolTip*>(canvas.GetToolTipWindow());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetLines(), (std::vector<String>{String("Show undo history")}));
    EXPECT_EQ(tip->GetWrapWidth(), 600);
    EXPECT_TRUE(tip->IsWrapping());

    ASSERT_TRUE(canvas.GetToolTipHostWindow()->IsVisible());
    EditorBlock close{};
    close.subOpcode = EditorSubOpcodes::kClose;
    ASSERT_EQ(Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, &close), 0);
    EXPECT_EQ(canvas.GetToolTipWindow(), nullptr);
    EXPECT_FALSE(canvas.GetToolTipHostWindow()->IsVisible()) << "closing the editor closes its tip";
}

// Tab walks the editor's cycle over the windows that take the focus, and wraps around.
TEST_F(MainWindowTest, TabWalksHeaderControlsAndFooter)
{
    CreateAndOpen();
    constexpr std::uint32_t kTab = 9;
    std::vector<String> visited;
    for (int i = 0; i < 12; ++i) {
        Screen().PressKey(kTab, '\t');
        const UI::Window* focus = Editor()->GetFrame()->GetFocusWindow();
        visited.push_back(focus ? focus->GetName() : String("(none)"));
    }
    const char* const expected[] = {"Presets Button",
                                    "History Button",
                                    "Options Button",
                                    "Help Button",
                                    "Vavadariri Quality ComboBox",
                                    "Vavadariri Strength SliderGroup Slider",
                                    "Vavadariri Strength SliderGroup Slider Readout",
                                    "Vavadariri Skew SliderGroup Slider",
                                    "Vavadariri Skew SliderGroup Slider Readout",
                                    "Bypass Button",
                                    "Vavadariri Residual CheckBox",
                                    "Presets Button"};
    ASSERT_EQ(visited.size(), std::size(expected));
    for (std::size_t i = 0; i < visited.size(); ++i)
        EXPECT_EQ(visited[i], String(expected[i])) << i << ": the hidden Reset takes no focus";
}

TEST_F(MainWindowTest, TheLayoutPlacesTheControlsAndRenamesSkew)
{
    CreateAndOpen();
    const UI::MainWindow& editor = *Editor();
    EXPECT_EQ(editor.GetStrengthGroup()->GetRect(), (UI::Rect{30, 159, 131, 152}));
    EXPECT_EQ(editor.GetSkewGroup()->GetRect(), (UI::Rect{250, 379, 131, 152}));
    EXPECT_EQ(editor.GetQualityBox()->GetRect(), (UI::Rect{30, 109, 81, 101}));
    EXPECT_EQ(editor.GetAlertButton()->GetRect(), (UI::Rect{196, 212, 125, 142}));
    EXPECT_EQ(editor.GetSkewGroup()->GetLabelText(), String("Amplitude skew"));
    EXPECT_EQ(editor.GetSkewGroup()->GetOrientation(), UI::Orientation::Horizontal) << "the layout turns it";
    EXPECT_EQ(editor.GetStrengthGroup()->GetStringProperty("ToolTip").ValueOr(String("")),
              String("Overall strength of vavadariri"));
}

TEST_F(MainWindowTest, TheShippedLayoutSavesBackAsItWasRead)
{
    CreateAndOpen();
    TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    const std::string name = "UI/Layout/Layout_MainWindow.layout";
    Util::EmbeddedResources& resources = Util::EmbeddedResources::Instance();
    const Util::EmbeddedResources::FileData shipped = resources.GetFile(String(name.c_str()));
    ASSERT_NE(shipped.data, nullptr);
    std::filesystem::create_directories(temp.Path() / "UI/Layout");
    resources.SetOverrideFolder(FilePath::AsDirectory(String(temp.Path().c_str())));
    const bool saved = Editor()->GetFrame()->SaveLayout();
    resources.SetOverrideFolder(FilePath());
    ASSERT_TRUE(saved);
    std::ifstream in(temp.Path() / name, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(shipped.data), shipped.size));
}

TEST_F(MainWindowTest, BypassFollowsTheButtonAndTheParameter)
{
    CreateAndOpen();
    UI::MainWindow& editor = *Editor();
    DSP::Element& global = *m_plugin->GetDSPSet()->GetElement("Global");
    auto bypass = [&global] {
        return std::get<bool>(global.GetParamValueByName(DSP::Element::kUISide, String("Global Bypass")));
    };
    ASSERT_FALSE(bypass());
    ClickAt(Centre(*editor.GetBypassButton()));
    EXPECT_TRUE(bypass());
    EXPECT_TRUE(editor.GetBypassOnOffButton()->IsOn());
    const DSP::DispatchValue off = false;
    global.SetParamValueByName(DSP::Element::kUISide, String("Global Bypass"), &off);
    editor.SyncBypassButton();
    EXPECT_FALSE(editor.GetBypassOnOffButton()->IsOn());
}

// Formats 3 and 6 (realtime) offer only Low and say so once the offline item is chosen; 4 and 7 offer
// all three and never alert; any other format alerts while Medium or High is chosen and tells once.
TEST_F(MainWindowTest, HostFormatsDecideTheQualityChoiceAndTheNotices)
{
    const std::vector<String> all{String("Low"), String("Medium"), String("High")};
    const std::vector<String> realtime{String("Low"), String("Offline algorithms...")};
    const struct
    {
        std::int32_t format;
        std::vector<String> items;
        bool alertOnHigh;
        std::size_t noticesOnSecondItem;
    } cases[] = {
        {Formats::kDPMRT, realtime, false, 1}, {Formats::kAAXRT, realtime, false, 1}, {Formats::kDPMAS, all, false, 0},
        {Formats::kAAXAS, all, false, 0},      {Formats::kVST, all, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // A stored High must not survive the opening in the realtime formats.
        Create(c.format);
        ParamValueBlock high{0, 2.0f};
        ASSERT_EQ(Call(Ops::kSetParamValue, PluginCoreContexts::kUI, &high), 0);
        Open();
        UI::Rodudod::ComboBox& quality = *Editor()->GetQualityBox();
        EXPECT_EQ(ItemTexts(quality), c.items);
        const bool realtimeOnly = c.items.size() == 2;
        if (realtimeOnly) {
            EXPECT_EQ(quality.GetSelectedIndex().ValueOr(9), 0u) << "forced to Low";
            const DSP::DispatchValue value =
                Decrackle().GetParamValueByName(DSP::Element::kUISide, String("Vavadariri Quality"));
            EXPECT_EQ(std::get<unsigned int>(value), 0u);
        }
        EXPECT_EQ(Editor()->GetAlertButton()->IsVisible(), c.alertOnHigh) << "opened at High";

        TestSupport::ScriptedMessageBoxes boxes;
        boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter, TestSupport::ScriptedMessageBoxes::kEnter,
                      TestSupport::ScriptedMessageBoxes::kEnter});
        quality.OnPopupItemChosen(1);
        ASSERT_EQ(boxes.GetShown().size(), c.noticesOnSecondItem);
        if (c.noticesOnSecondItem) {
            EXPECT_EQ(boxes.GetShown()[0].title, String("Offline algorithms..."));
            EXPECT_EQ(boxes.GetShown()[0].ownerWindow, Editor()->GetNativeWindow());
            const char* expected =
                realtimeOnly ? UI::MainWindow::kAudioSuiteNotice : UI::MainWindow::kOfflineQualityNotice;
            EXPECT_EQ(boxes.GetShown()[0].text, String(expected));
        }
        if (realtimeOnly) {
            EXPECT_EQ(quality.GetSelectedIndex().ValueOr(9), 0u) << "the offline item leaves Low selected";
        }
        quality.OnPopupItemChosen(0);
        EXPECT_EQ(boxes.GetShown().size(), c.noticesOnSecondItem) << "no second notice";
        EXPECT_FALSE(Editor()->GetAlertButton()->IsVisible()) << "Low shows no alert";

        Destroy();
    }
}

TEST_F(MainWindowTest, TheAlertButtonShowsTheOfflineNoticeEveryTime)
{
    CreateAndOpen();
    UI::MainWindow& editor = *Editor();
    TestSupport::ScriptedMessageBoxes boxes;
    boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter, TestSupport::ScriptedMessageBoxes::kEnter,
                  TestSupport::ScriptedMessageBoxes::kEnter});
    editor.GetQualityBox()->OnPopupItemChosen(2);
    ASSERT_TRUE(editor.GetAlertButton()->IsVisible());
    ASSERT_EQ(boxes.GetShown().size(), 1u) << "the first choice tells once";
    EXPECT_FALSE(m_plugin->GetSettings()->GetBool(String(UI::MainWindow::kModeSelectorMessageSetting), true));
    for (int i = 0; i < 2; ++i)
        editor.GetAlertButton()->Click();
    EXPECT_EQ(boxes.GetShown().size(), 3u);
    EXPECT_EQ(boxes.GetShown()[2].text, String(UI::MainWindow::kOfflineQualityNotice));
}

// The header's Help button opens the de-crackle page in the folder "HelpDocPath" names.
TEST_F(MainWindowTest, TheHelpButtonOpensTheDecracklePage)
{
    OpenerStandIn opener;
    ASSERT_TRUE(opener.IsReady());
    char folder[] = "/tmp/editor-help-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string page = std::string(folder) + "/23-de-crackle/index.html";
    mkdir((std::string(folder) + "/23-de-crackle").c_str(), 0700);
    std::ofstream(page) << "<html></html>";
    Create();
    m_plugin->GetSettings()->SetString(String("HelpDocPath"), String(folder));
    Open();
    ClickAt(Centre(*Editor()->GetHelpButton()));
    const auto arguments = opener.TakeArguments();
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 1u);
    EXPECT_EQ(arguments->front(), std::string(FilePath(String(page.c_str())).ToFileUrl().View()));
    std::remove(page.c_str());
    rmdir((std::string(folder) + "/23-de-crackle").c_str());
    rmdir(folder);
}

// The header popovers open and close from their buttons, one at a time, and a button stays lit while its
// popover is visible; the controls' undo texts reach the history.
TEST_F(MainWindowTest, TheHeaderButtonsToggleTheirPopoversAndStayLitWhileOpen)
{
    CreateAndOpen();
    UI::MainWindow& editor = *Editor();
    editor.GetFrame()->GetAnimator().SetAnimationsOn(false);
    ASSERT_NE(editor.GetPresetDialog(), nullptr);
    ASSERT_NE(editor.GetHistoryDialog(), nullptr);
    ASSERT_NE(editor.GetOptionDialog(), nullptr);
    EXPECT_FALSE(editor.GetPresetDialog()->IsVisible());

    const auto lit = [](UI::Window* button) { return static_cast<UI::Button*>(button)->IsOn(); };
    ClickAt(Centre(*editor.GetPresetsButton()));
    EXPECT_TRUE(editor.GetPresetDialog()->IsVisible());
    EXPECT_TRUE(lit(editor.GetPresetsButton()));

    ClickAt(Centre(*editor.GetHistoryButton()));
    EXPECT_TRUE(editor.GetHistoryDialog()->IsVisible());
    EXPECT_FALSE(editor.GetPresetDialog()->IsVisible()) << "opening one popover closes the other";
    EXPECT_TRUE(lit(editor.GetHistoryButton()));
    EXPECT_FALSE(lit(editor.GetPresetsButton()));

    ClickAt(Centre(*editor.GetHistoryButton()));
    EXPECT_FALSE(editor.GetHistoryDialog()->IsVisible());
    EXPECT_FALSE(lit(editor.GetHistoryButton()));
    EXPECT_EQ(editor.GetFrame()->GetFocusList(), editor.BuildTabOrder()) << "the editor's own cycle is back";

    ClickAt(Centre(*editor.GetOptionsButton()));
    EXPECT_TRUE(editor.GetOptionDialog()->IsVisible());
    EXPECT_TRUE(lit(editor.GetOptionsButton()));
    ClickAt(Centre(*editor.GetOptionsButton()));
    EXPECT_FALSE(editor.GetOptionDialog()->IsVisible());

    // The history lives on between instances in the application data folder: start it afresh.
    editor.GetHistoryDialog()->GetClearButton()->clicked();
    const std::size_t entries = editor.GetHistoryDialog()->GetHistory().snapshots.size();
    editor.GetResidualBox()->Click();
    ASSERT_EQ(editor.GetHistoryDialog()->GetHistory().snapshots.size(), entries + 1);
    EXPECT_EQ(editor.GetHistoryDialog()->GetHistory().snapshots.back().name, String("Output crackle only: On"));
}

// With its show-at-start box checked, the preset manager opens with the editor.
TEST_F(MainWindowTest, ThePresetManagerOpensWithTheEditorWhenAskedTo)
{
    Create();
    m_plugin->GetSettings()->SetBool(String(UI::Dialog::Preset::kShowAtStartupSetting), true);
    Open();
    EXPECT_TRUE(Editor()->GetPresetDialog()->GetShowOnStart());
    EXPECT_TRUE(Editor()->GetPresetDialog()->IsVisible() ||
                Editor()->GetPresetDialog()->GetState() != UI::Dialog::Base::kHidden);
}

// The palette editor of the design tools saves its custom palette where the main window loads it from.
TEST_F(MainWindowTest, ThePaletteEditorSavesWhereTheEditorLoadsFrom)
{
    CreateAndOpen();
    UI::Canvas* canvas = m_plugin->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    canvas->ShowPaletteEditor();
    ASSERT_NE(canvas->GetPaletteEditorHostWindow(), nullptr);
    auto* paletteEditor =
        dynamic_cast<UI::PaletteEditor*>(canvas->GetPaletteEditorHostWindow()->GetHostFrame()->GetRootWindow());
    ASSERT_NE(paletteEditor, nullptr);
    canvas->SetPaletteColor("LabelTextColor", 0xFF123456u);
    paletteEditor->GetSaveButton()->clicked();
    UI::WXPalette loaded;
    UI::Palette::LoadCustomPalette(loaded, *m_plugin->GetSettings());
    EXPECT_EQ(loaded.GetColor("LabelTextColor"), checked_value<std::uint32_t>(0xFF123456u));
}

// The first tick of an editor has the host's window drawn again, once.
TEST_F(MainWindowTest, TheFirstTickRedrawsTheHostsWindowOnce)
{
    UI::Canvas hostCanvas;
    UI::HeadlessHostWindow hostWindow(hostCanvas, UI::Size{500, 300});
    Create();
    EditorBlock block{};
    block.subOpcode = EditorSubOpcodes::kOpen;
    block.parentWindow = hostWindow.GetNativeWindow();
    block.width = 445;
    block.height = 240;
    ASSERT_EQ(Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, &block), PluginCoreResults::kDone);
    ASSERT_NE(Editor(), nullptr);
    UseOwnClock();
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(m_platform.GetRedrawnTrees(), (std::vector<UI::NativeWindow>{hostWindow.GetNativeWindow()}));
}

// The update check and the updater: due strictly after the interval; only an absolute path to an
// executable file is started, with "-silent" when asked.
class UpdaterTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        char folder[] = "/tmp/editor-updater-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_script = m_folder + "/updater.sh";
        m_marker = m_folder + "/ran.txt";
        std::ofstream(m_script) << "#!/bin/sh\necho \"$@\" > '" << m_marker << "'\n";
        chmod(m_script.c_str(), 0700);
    }
    void TearDown() override
    {
        for (const std::string& path : {m_script, m_marker})
            std::remove(path.c_str());
        rmdir(m_folder.c_str());
        MainWindowTest::TearDown();
    }
    Util::ConfigFile Updater() { return Util::ConfigFile(String(UI::MainWindow::kUpdaterKey)); }
    // The marker's text once the script wrote it; "" when it did not run within a second.
    std::string WaitForMarker()
    {
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(m_marker);
            std::string line;
            if (std::getline(in, line))
                return line.empty() ? std::string("(no arguments)") : line;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }

    std::string m_folder, m_script, m_marker;
};

TEST_F(UpdaterTest, TheCheckIsDueStrictlyAfterItsInterval)
{
    EXPECT_FALSE(UI::MainWindow::IsUpdateCheckDue()) << "no interval stored";
    const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
    const struct
    {
        std::int32_t interval;
        std::uint32_t secondsAgo;
        bool due;
    } cases[] = {
        {0, 100000000, false},  {4, 100000000, false}, {1, 86400 + 5, true},   {1, 86400 - 5, false},
        {2, 604800 - 5, false}, {2, 604800 + 5, true}, {3, 2678400 + 5, true}, {3, 2678400 - 5, false},
    };
    for (const auto& c : cases) {
        Updater().SetInt(String(UI::MainWindow::kUpdateIntervalValue), c.interval);
        Updater().SetUnsigned(String(UI::MainWindow::kLastUpdateCheckValue), now - c.secondsAgo);
        EXPECT_EQ(UI::MainWindow::IsUpdateCheckDue(), c.due) << c.interval << " " << c.secondsAgo;
    }
}

TEST_F(UpdaterTest, OnlyAnExecutableFileByAnAbsolutePathIsStarted)
{
    Updater().SetString(String(UI::MainWindow::kUpdaterPathValue), String::FromStd(m_script));
    UI::MainWindow::RunUpdater(true);
    EXPECT_EQ(WaitForMarker(), "-silent");
    std::remove(m_marker.c_str());
    UI::MainWindow::RunUpdater(false);
    EXPECT_EQ(WaitForMarker(), "(no arguments)");
    std::remove(m_marker.c_str());

    chdir(m_folder.c_str());
    for (const std::string& path :
         {std::string("updater.sh"), std::string("./updater.sh"), m_folder, std::string("")}) {
        Updater().SetString(String(UI::MainWindow::kUpdaterPathValue), String::FromStd(path));
        UI::MainWindow::RunUpdater(true);
    }
    chmod(m_script.c_str(), 0600);
    Updater().SetString(String(UI::MainWindow::kUpdaterPathValue), String::FromStd(m_script));
    UI::MainWindow::RunUpdater(true);
    chdir("/");
    EXPECT_EQ(WaitForMarker(), "") << "a relative path, a folder, an empty path or a file without the x bit";
}

TEST_F(UpdaterTest, AnOpeningStartsTheUpdaterWhenTheCheckIsDue)
{
    Updater().SetInt(String(UI::MainWindow::kUpdateIntervalValue), 1);
    Updater().SetUnsigned(String(UI::MainWindow::kLastUpdateCheckValue), 0);
    Updater().SetString(String(UI::MainWindow::kUpdaterPathValue), String::FromStd(m_script));
    CreateAndOpen();
    EXPECT_EQ(WaitForMarker(), "-silent");
}

// The default editor, pixel for pixel: tests/data/editor/main-window.png, rewritten only with
// VENDARO_UPDATE_GOLDEN=1.
TEST_F(MainWindowTest, TheDefaultEditorMatchesItsPicture)
{
    CreateAndOpen();
    Editor()->GetFrame()->RefreshAll();
    Screen().DispatchUpdate();
    TestSupport::ExpectScreenMatchesGolden(Screen(), TestSupport::GoldenPath("editor", "main-window"));
}

} // namespace
