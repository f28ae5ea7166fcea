#include "canvas/CanvasTestSupport.h"
#include "util/TempFolder.h"

#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "Canvas/UI/TestAutomation.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "ui/draw/DialogTextCache.h"
#include "ui/draw/Font.h"
#include "ui/draw/StringWidthCache.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/EmbeddedResources.h"

#include <cstdlib>
#include <filesystem>

namespace {

using CanvasTest::ProbeWindow;

std::shared_ptr<UI::Font> MakeFont(const char* family)
{
    return std::make_shared<UI::Font>(UI::FontSpec{String(), String(family), String("DejaVu Sans"), 11.0f, 1});
}

// A canvas on a settings database of its own, so that a test can store settings the canvas reads when
// it is made.
class CanvasSettings : public ::testing::Test
{
protected:
    static constexpr const char* kVariable = "VENDARO_SETTINGS_DB";

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        if (const char* previous = std::getenv(kVariable))
            m_previous = previous;
        ::setenv(kVariable, (m_folder / "settings.sqlite3").c_str(), 1);
    }
    void TearDown() override
    {
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath());
        if (m_previous)
            ::setenv(kVariable, m_previous->c_str(), 1);
        else
            ::unsetenv(kVariable);
    }
    static Util::ConfigFile Store() { return Util::ConfigFile(String(UI::Canvas::kConfigKeyPath)); }

    TempFolder m_folder;
    std::optional<std::string> m_previous;
};

TEST(Canvas, FontLookupFallsBackToTheNormalFontUnlessExact)
{
    UI::Canvas canvas;
    EXPECT_EQ(canvas.GetFont(std::nullopt, false), nullptr) << "empty table";
    EXPECT_EQ(canvas.GetFont(UI::DefaultFont(0), false), nullptr);

    const auto normal = MakeFont("DejaVu Sans");
    const auto five = MakeFont("DejaVu Serif");
    canvas.SetFontObject(0, normal);
    canvas.SetFontObject(5, five);
    EXPECT_EQ(canvas.GetFont(UI::DefaultFont(5), false), five.get());
    EXPECT_EQ(canvas.GetFont(UI::DefaultFont(5), true), five.get());
    EXPECT_EQ(canvas.GetFont(UI::DefaultFont(7), false), normal.get());
    EXPECT_EQ(canvas.GetFont(std::nullopt, false), normal.get());
    EXPECT_EQ(canvas.GetFont(UI::DefaultFont(7), true), nullptr);

    UI::Canvas withoutNormal;
    withoutNormal.SetFontObject(5, five);
    EXPECT_EQ(withoutNormal.GetFont(UI::DefaultFont(7), false), nullptr) << "no font under 0 either";

    canvas.SetFont(5, UI::FontSpec{String(), String("DejaVu Sans Mono"), String(), 13.0f, 1});
    ASSERT_NE(canvas.GetFont(UI::DefaultFont(5), true), five.get()) << "SetFont replaces the entry";
    EXPECT_EQ(canvas.GetFont(UI::DefaultFont(5), true)->GetSpec().size, 13.0f);
}

TEST(Canvas, FallbackFontsAreBuiltOncePerModeAndOtherModesGetModeZero)
{
    UI::Canvas canvas;
    UI::Font* gulim = canvas.GetFallbackFont(1);
    ASSERT_NE(gulim, nullptr);
    EXPECT_EQ(gulim->GetSpec().family, String("New Gulim"));
    EXPECT_EQ(gulim->GetSpec().fallbackFamily, String("Arial"));
    EXPECT_EQ(gulim->GetSpec().size, 11.0f);
    EXPECT_EQ(gulim->GetSpec().style, 1);
    EXPECT_EQ(canvas.GetFallbackFont(1), gulim) << "built once";
    EXPECT_EQ(canvas.GetFallbackFont(5), nullptr) << "mode 5 builds nothing and there is no mode-0 font yet";

    UI::Font* unicode = canvas.GetFallbackFont(0);
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(unicode->GetSpec().family, String("Arial Unicode MS"));
    EXPECT_EQ(canvas.GetFallbackFont(5), unicode);
    EXPECT_EQ(canvas.GetFallbackFont(2)->GetSpec().family, String("Microsoft JhengHei"));
}

TEST(Canvas, KeyValueChildrenKeepTheirFirstValue)
{
    UI::Canvas canvas;
    canvas.SetKeyValueChild("dsp", 1);
    canvas.SetKeyValueChild("dsp", 2);
    canvas.SetKeyValueChild("alpha", String("a"));
    EXPECT_EQ(std::any_cast<int>(canvas.ValueForKey("dsp")), 1);
    EXPECT_FALSE(canvas.ValueForKey("missing").has_value());
    EXPECT_EQ(canvas.AllKeys(), (std::set<String>{"alpha", "dsp"}));
}

// A canvas with a headless host window, for what needs windows.
struct CanvasWindows : CanvasTest::HostFixture
{
};

TEST_F(CanvasWindows, ShownDialogsAreListedOnceWithATextCacheEntry)
{
    ProbeWindow* first = Make(nullptr, "first", {0, 49, 0, 49});
    ProbeWindow* inner = Make(first, "inner", {0, 9, 0, 9});
    ProbeWindow* second = Make(nullptr, "second", {50, 99, 0, 49});
    UI::Window* found = nullptr;
    EXPECT_FALSE(canvas.FindShownDialog(inner, found));

    canvas.SetDialogShown(first, true);
    canvas.SetDialogShown(first, true);
    canvas.SetDialogShown(second, true);
    EXPECT_EQ(canvas.GetShownDialogs(), (std::vector<UI::Window*>{first, second}));
    EXPECT_TRUE(canvas.GetDialogTextCache().HasDialog(first));
    ASSERT_TRUE(canvas.FindShownDialog(inner, found));
    EXPECT_EQ(found, first);
    ASSERT_TRUE(canvas.FindShownDialog(second, found)) << "the dialog itself counts";
    EXPECT_EQ(found, second);

    canvas.SetDialogShown(inner, false);
    EXPECT_EQ(canvas.GetShownDialogs().size(), 2u) << "an unlisted window changes nothing";
    canvas.SetDialogShown(first, false);
    EXPECT_EQ(canvas.GetShownDialogs(), (std::vector<UI::Window*>{second}));
    EXPECT_FALSE(canvas.GetDialogTextCache().HasDialog(first));
    EXPECT_TRUE(canvas.GetDialogTextCache().HasDialog(second));
}

TEST_F(CanvasWindows, PoppingADrawnWindowThatIsNotOnTopChangesNothing)
{
    ProbeWindow* a = Make(nullptr, "a", {0, 9, 0, 9});
    ProbeWindow* b = Make(nullptr, "b", {0, 9, 0, 9});
    canvas.PushDrawnWindow(a);
    canvas.PushDrawnWindow(b);
    canvas.PopDrawnWindow(a);
    EXPECT_EQ(canvas.GetDrawnWindows(), (std::vector<UI::Window*>{a, b}));
    canvas.PopDrawnWindow(b);
    EXPECT_EQ(canvas.GetDrawnWindows(), (std::vector<UI::Window*>{a}));
}

TEST(Canvas, PaletteAnswersNoneWithoutAPalette)
{
    UI::Canvas canvas;
    canvas.SetPaletteColor("Back", 0xFF102030u);
    canvas.SetPaletteInt("Gap", -4);
    EXPECT_EQ(*canvas.GetPaletteColor("Back"), 0xFF102030u);
    EXPECT_EQ(*canvas.GetPaletteInt("Gap"), -4);
    EXPECT_FALSE(canvas.GetPaletteAlpha("Back"));

    canvas.SetPalette(nullptr);
    canvas.SetPaletteBool("Flag", true);
    EXPECT_FALSE(canvas.GetPaletteColor("Back"));
    EXPECT_FALSE(canvas.GetPaletteBool("Flag"));
    std::vector<String> names{"kept"};
    canvas.GetPaletteColorNames(names);
    EXPECT_EQ(names, (std::vector<String>{"kept"})) << "the vector is not touched";
}

TEST_F(CanvasSettings, ForcedSystemFontRendererMeansNoStringWidthCache)
{
    const UI::Canvas::StringWidthCacheRequest inMemory{FilePath()};
    EXPECT_EQ(UI::Canvas().GetStringWidthCache(), nullptr) << "not requested";
    {
        UI::Canvas canvas(String("Test"), 1, 0, String(), String("UI/Layout"), inMemory);
        EXPECT_TRUE(canvas.IsStringWidthCacheRequested());
        EXPECT_NE(canvas.GetStringWidthCache(), nullptr);
    }
    {
        const UI::Canvas::StringWidthCacheRequest inFolder{FilePath(m_folder.Path().c_str())};
        UI::Canvas canvas(String("Test"), 1, 0, String(), String("UI/Layout"), inFolder);
        ASSERT_NE(canvas.GetStringWidthCache(), nullptr);
        canvas.GetStringWidthCache()->Store("key", "text", 12);
    }
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / UI::StringWidthCache::kFileName))
        << "the canvas's cache writes its file when the canvas goes";

    ASSERT_TRUE(Store().SetBool(UI::Canvas::kForceSystemFontRenderer, true));
    UI::Canvas forced(String("Test"), 1, 0, String(), String("UI/Layout"), inMemory);
    EXPECT_TRUE(forced.IsStringWidthCacheRequested());
    EXPECT_EQ(forced.GetStringWidthCache(), nullptr);
}

TEST_F(CanvasSettings, ResourceOverridePathIsReadAtConstructionAndFollowsItsParameter)
{
    const std::filesystem::path overrides = m_folder.Path() / "overrides";
    std::filesystem::create_directories(overrides / "UI");
    TempFolder::Write((overrides / "UI" / "StyleSheet.json").string(),
                      R"({"Classes": [{"ClassName": "Window", "Properties": [)"
                      R"({"PropertyName": "Alpha", "PropertyType": "UInt", "Value": "7"}]}]})");
    ASSERT_TRUE(Store().SetString("ResourceOverridePath.Test", String(overrides.c_str())));

    UI::Canvas canvas(String("Test"));
    Util::EmbeddedResources& resources = Util::EmbeddedResources::Instance();
    EXPECT_TRUE(resources.GetOverrideFolder().enabled);
    EXPECT_EQ(resources.GetOverrideFolder().folder.GetText(), String(overrides.c_str()) + String("/"))
        << "a folder text without a trailing separator gets one";
    EXPECT_EQ(*canvas.GetStyleSheet()->GetUInt("Window", "Alpha"), 7u) << "the style sheet comes from the override";

    canvas.GetStringParam()->SetValue(String(""));
    EXPECT_FALSE(resources.GetOverrideFolder().enabled);
    EXPECT_EQ(Store().GetString("ResourceOverridePath.Test", String("unset")), String(""));

    canvas.GetStringParam()->SetValue(String(m_folder.Path().c_str()) + String("/"));
    EXPECT_EQ(resources.GetOverrideFolder().folder.GetText(), String(m_folder.Path().c_str()) + String("/"));
    EXPECT_TRUE(UI::Canvas(String("Other")).GetStyleSheet()->IsEmpty())
        << "another canvas name reads another value, and no style sheet is there";
}

// The headless platform support with a canvas and its main host window.
struct PlatformFixture : ::testing::Test
{
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas{String("Test")};
    UI::HeadlessHostWindow host{canvas, UI::Size{200, 100}};
};

TEST_F(PlatformFixture, DialogParentIsTheActiveWindowOrTheActiveFrame)
{
    canvas.SetActiveFrame(&host.GetFrame());
    EXPECT_EQ(canvas.GetDialogParentWindow(), host.GetNativeWindow()) << "no active native window";

    std::unique_ptr<UI::Native::HostWindow> popup = platform.CreateHostWindow(&canvas, "Popup", nullptr, nullptr);
    popup->Open(host.GetNativeWindow(), 0, "Popup", {10, 59, 10, 29}, false, true, {}, false);
    platform.SetActiveWindow(popup->GetNativeWindow());
    EXPECT_EQ(canvas.GetDialogParentWindow(), popup->GetNativeWindow());
    popup->SetDropDownPopup(true);
    EXPECT_EQ(canvas.GetDialogParentWindow(), host.GetNativeWindow()) << "a drop-down's parent instead";

    platform.SetActiveWindow(999);
    EXPECT_EQ(canvas.GetDialogParentWindow(), host.GetNativeWindow()) << "a window of no frame: the fallback";
    canvas.SetActiveFrame(nullptr);
    EXPECT_EQ(canvas.GetDialogParentWindow(), 0u);
}

TEST_F(PlatformFixture, PaletteEditorOpensOnceWithItsGeometryAndLimits)
{
    canvas.SetActiveFrame(&host.GetFrame());
    std::vector<UI::Frame*> creatorFrames;
    UI::Canvas::SetPaletteEditorCreator([&](UI::Frame* frame, Util::ConfigFile* config) -> UI::Window* {
        creatorFrames.push_back(frame);
        EXPECT_EQ(config, canvas.GetConfigFile().get());
        return new ProbeWindow(frame, nullptr, "editor");
    });
    int limitSignals = 0;
    canvas.ShowPaletteEditor();
    auto* editorHost = dynamic_cast<UI::HeadlessHostWindow*>(canvas.GetPaletteEditorHostWindow());
    ASSERT_NE(editorHost, nullptr);
    EXPECT_EQ(editorHost->GetName(), String("PaletteEditor Host Window"));
    EXPECT_EQ(editorHost->GetTitle(), String("Palette Editor"));
    EXPECT_EQ(editorHost->GetNativeOwner(), host.GetNativeWindow());
    EXPECT_EQ(editorHost->GetWindowRect(), (UI::Rect{100, 509, 100, 499}));
    EXPECT_TRUE(editorHost->GetPlacement().toolWindow);
    EXPECT_FALSE(editorHost->GetPlacement().popup);
    EXPECT_TRUE(editorHost->IsVisible());
    EXPECT_EQ(editorHost->GetMinClientWidth(), 410);
    EXPECT_EQ(editorHost->GetMinClientHeight(), 250);
    EXPECT_FALSE(editorHost->GetMaxClientWidth());
    ASSERT_EQ(creatorFrames.size(), 1u);
    EXPECT_EQ(creatorFrames[0]->GetRootWindow()->GetName(), String("editor"));
    EXPECT_TRUE(creatorFrames[0]->IsDesignMode()) << "excluded from run-time design";

    Util::ConnectTrackedSlot(
        editorHost->SizeLimitsChanged(), [&] { ++limitSignals; }, canvas);
    editorHost->Hide();
    canvas.ShowPaletteEditor();
    EXPECT_EQ(canvas.GetPaletteEditorHostWindow(), editorHost) << "an open editor is shown again";
    EXPECT_TRUE(editorHost->IsVisible());
    EXPECT_EQ(creatorFrames.size(), 1u);
    EXPECT_EQ(limitSignals, 0);
    UI::Canvas::SetPaletteEditorCreator({});
}

TEST_F(PlatformFixture, DesignAidGetsOneHostWindow)
{
    canvas.CreateDesignAid();
    const std::shared_ptr<UI::Native::HostWindow> aidHost = canvas.GetDesignAidHostWindow();
    ASSERT_NE(aidHost, nullptr);
    EXPECT_EQ(dynamic_cast<UI::HeadlessHostWindow&>(*aidHost).GetName(), String("Design Aid Host Window"));
    EXPECT_EQ(canvas.GetDesignAid(), nullptr) << "no design aid class is installed";
    EXPECT_EQ(canvas.GetDesignAidHostWindow(), aidHost);
}

TEST(Canvas, TestAutomationRecordsTheCanvasOnlyWhileEnabled)
{
    {
        UI::Canvas canvas;
        EXPECT_EQ(TestAutomation::GetCanvas(), nullptr);
    }
    TestAutomation::SetEnabled(true);
    {
        UI::Canvas canvas;
        EXPECT_EQ(TestAutomation::GetCanvas(), &canvas);
    }
    EXPECT_EQ(TestAutomation::GetCanvas(), nullptr) << "a canvas that goes tells automation";
    TestAutomation::SetEnabled(false);
}

} // namespace
