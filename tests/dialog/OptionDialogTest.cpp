// The settings popover and its General page on an open editor: the remembered tab, the tab keys, Help
// and Reset, the update interval shared with the updater program, the analytics opt-in, the layout's
// geometry and the Tab cycle.
#include "restoration/ui/dialog/GeneralOptionTab.h"
#include "restoration/ui/dialog/OptionDialog.h"

#include "EditorFixture.h"

#include "ui/controls/Text.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ComboBox.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/NinePartImage.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/Tab.h"

#include "analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using DialogTesting::TempFolder;

using UI::Dialog::Option;
using UI::Dialog::WXOptionTab::General;

constexpr std::uint32_t kCtrl = UI::ModifierFlags::kCtrl;
constexpr std::uint32_t kPageUp = 0x21;
constexpr std::uint32_t kPageDown = 0x22;

class SettingsPopover : public DialogTesting::EditorFixture
{
protected:
    void TearDown() override
    {
        delete m_dialog;
        m_dialog = nullptr;
        EditorFixture::TearDown();
    }

    Option& Make()
    {
        delete m_dialog;
        m_dialog = new Option(&frame, nullptr, *plugin, 1);
        return *m_dialog;
    }
    General& Page() { return *dynamic_cast<General*>(m_dialog->GetPages().at(0)); }

    static Util::ConfigFile UpdaterKey() { return Util::ConfigFile(String("SOFTWARE\\Vendaro\\Updater")); }
    static Util::ConfigFile AnalyticsKey() { return Util::ConfigFile(String("SOFTWARE\\Vendaro\\WX6\\Analytics")); }
    static std::optional<std::int32_t> StoredInterval()
    {
        Util::ConfigFile key = UpdaterKey();
        std::vector<String> names;
        key.GetValueNames(names, String(""));
        if (names.empty())
            return std::nullopt;
        return key.GetInt(String("UpdateInterval"), -100);
    }

    Option* m_dialog = nullptr;
};

TEST_F(SettingsPopover, AStoredTabOutOfRangeOpensTheFirstAndIsLeftStored)
{
    for (std::int32_t stored : {5, -1, 1}) {
        SCOPED_TRACE(stored);
        Settings().SetInt(String("LastOptionTab"), stored);
        Make();
        EXPECT_EQ(m_dialog->GetCurrentTab(), 0u);
        EXPECT_EQ(Settings().GetInt(String("LastOptionTab"), 0), stored) << "nothing written at construction";
        ASSERT_EQ(m_dialog->GetTabButtons().size(), 1u);
        EXPECT_TRUE(m_dialog->GetTabButtons()[0]->IsActive());
    }
}

TEST_F(SettingsPopover, TabKeysStepOnlyWithCtrlAndOneTabWritesNothing)
{
    Make();
    m_dialog->ShowAtTab();
    ASSERT_EQ(m_dialog->GetState(), UI::Dialog::Base::kShown);
    for (std::uint32_t key : {kPageUp, kPageDown}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(m_dialog->OnDialogKeyDown(key, kCtrl, false)) << "taken with Ctrl";
        EXPECT_FALSE(m_dialog->OnDialogKeyDown(key, 0, false)) << "left to the base without it";
        EXPECT_EQ(m_dialog->GetCurrentTab(), 0u);
    }
    m_dialog->GetTabButtons()[0]->clicked();
    EXPECT_EQ(Settings().GetInt(String("LastOptionTab"), 77), 77) << "no tab change was written";
    EXPECT_TRUE(m_dialog->IsVisible());

    EXPECT_TRUE(PressKey(27));
    EXPECT_FALSE(m_dialog->IsVisible());
}

TEST_F(SettingsPopover, HelpAsksForTheGeneralTopic)
{
    Make();
    std::vector<unsigned int> topics;
    Util::ConnectTrackedSlot(
        m_dialog->HelpRequested(), [&](unsigned int topic) { topics.push_back(topic); }, *m_dialog);
    m_dialog->GetHelpButton()->clicked();
    EXPECT_EQ(topics, std::vector<unsigned int>{1});
}

TEST_F(SettingsPopover, TheUpdateIntervalIsTheUpdatersValueAndWrittenOnlyWhenPicked)
{
    Make();
    EXPECT_EQ(std::string(Page().GetUpdateIntervalBox()->GetSelectedText().View()), "Never");
    EXPECT_FALSE(StoredInterval()) << "nothing written until the user picks";

    struct Case
    {
        std::int32_t stored;
        std::optional<unsigned int> shown;
    };
    const Case cases[] = {{2, 2u}, {3, 3u}, {0, 0u}, {9, std::nullopt}, {-1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        UpdaterKey().SetInt(String("UpdateInterval"), c.stored);
        Make();
        const checked_value<unsigned int> selected = Page().GetUpdateIntervalBox()->GetSelectedIndex();
        EXPECT_EQ(selected.IsPresent(), c.shown.has_value());
        if (c.shown && selected) {
            EXPECT_EQ(*selected, *c.shown);
        }
        EXPECT_EQ(StoredInterval(), c.stored) << "left stored";
    }

    UpdaterKey().SetInt(String("UpdateInterval"), 2);
    Make();
    EXPECT_EQ(std::string(Page().GetUpdateIntervalBox()->GetSelectedText().View()), "Weekly");
    Page().GetUpdateIntervalBox()->OnPopupItemChosen(3);
    EXPECT_EQ(StoredInterval(), 3);
    Page().GetUpdateIntervalBox()->OnPopupItemChosen(1);
    EXPECT_EQ(StoredInterval(), 1);
}

TEST_F(SettingsPopover, IntervalValuesAndNamesMatch)
{
    const char* names[] = {"Never", "Daily", "Weekly", "Monthly", "Error", "Error"};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(General::UpdateIntervalName(i).View()), names[i]) << i;
    for (std::uint32_t value : {0u, 1u, 2u, 3u}) {
        General::WriteUpdateInterval(value);
        EXPECT_EQ(General::ReadUpdateInterval(), value);
    }
    General::WriteUpdateInterval(4);
    EXPECT_EQ(General::ReadUpdateInterval(), 0u) << "out of range is stored as never";
}

TEST_F(SettingsPopover, AnalyticsOptInIsStoredAndResetTurnsItOffButKeepsTheInterval)
{
    UpdaterKey().SetInt(String("UpdateInterval"), 2);
    Make();
    EXPECT_FALSE(Page().GetAnalyticsBox()->IsChecked());
    Page().GetAnalyticsBox()->Click();
    EXPECT_TRUE(AnalyticsKey().GetBool(String("EnableAnalytics"), false));

    Make();
    EXPECT_TRUE(Page().GetAnalyticsBox()->IsChecked()) << "read back from the store";
    m_dialog->GetResetButton()->clicked();
    EXPECT_FALSE(Page().GetAnalyticsBox()->IsChecked());
    EXPECT_FALSE(AnalyticsKey().GetBool(String("EnableAnalytics"), true));
    EXPECT_EQ(StoredInterval(), 2);
    EXPECT_EQ(std::string(Page().GetUpdateIntervalBox()->GetSelectedText().View()), "Weekly");
}

TEST_F(SettingsPopover, TheRunningAnalyticsManagerFollowsTheAnswerAtOnce)
{
    Make();
    const std::shared_ptr<Analytics::AnalyticsManager> manager = plugin->GetAnalyticsManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsEnabled());
    Page().GetAnalyticsBox()->Click();
    EXPECT_TRUE(manager->HasConsent());
    EXPECT_TRUE(manager->IsEnabled()) << "switched on now, not at the next instance";
    m_dialog->GetResetButton()->clicked();
    EXPECT_FALSE(manager->HasConsent());
    EXPECT_FALSE(manager->IsEnabled());
}

TEST_F(SettingsPopover, CheckNowAsksTheMainWindowToStartTheUpdater)
{
    Make();
    int requests = 0;
    Util::ConnectTrackedSlot(
        m_dialog->UpdaterRequested(), [&] { ++requests; }, *m_dialog);
    Page().GetButton(General::kCheckNowButton)->clicked();
    EXPECT_EQ(requests, 1);
}

TEST_F(SettingsPopover, TheLayoutPlacesThePopoverAndItsPage)
{
    Make();
    EXPECT_EQ(m_dialog->GetName(), String("Dialog Option"));
    EXPECT_EQ(m_dialog->GetWidth(), 373);
    EXPECT_EQ(m_dialog->GetHeight(), 239);
    EXPECT_EQ(Page().GetName(), String("Option Tab General"));
    struct Case
    {
        UI::Window* window;
        UI::Rect rect;
    };
    const Case cases[] = {
        {m_dialog->GetResetButton(), {290, 343, 202, 219}},
        {m_dialog->GetTabView(), {8, 351, 48, 227}},
        {Page().GetButton(General::kLatencyButton), {226, 335, 116, 133}},
        {Page().GetButton(General::kCheckNowButton), {125, 204, 92, 109}},
        {Page().GetUpdateIntervalBox(), {25, 118, 92, 109}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window->GetName().View()));
        EXPECT_EQ(c.window->GetRect(), c.rect);
    }
    EXPECT_EQ(std::string(m_dialog->GetTabButtons()[0]->GetName().View()), "General Tab");
    EXPECT_EQ(m_dialog->GetVersionText()->GetText(), plugin->GetVersionString(false));
}

TEST_F(SettingsPopover, TabCyclesTheTabsThePagesHostButtonsThenHelpAndReset)
{
    Make();
    m_dialog->ShowAtTab();
    const std::vector<UI::Window*> expected = {m_dialog->GetTabButtons()[0],
                                               Page().GetButton(General::kLatencyButton),
                                               Page().GetButton(General::kBuffersButton),
                                               Page().GetButton(General::kHostSyncButton),
                                               m_dialog->GetHelpButton(),
                                               m_dialog->GetResetButton()};
    EXPECT_EQ(frame.GetFocusList(), expected);
}

TEST_F(SettingsPopover, OpeningDrawsThePopoverAndLatencyReplacesIt)
{
    Make().MoveTo(36, 0);
    const UI::Rect area = m_dialog->GetAbsoluteRect();
    const std::vector<std::uint32_t> editor = Pixels(area);
    m_dialog->ShowAtTab();
    EXPECT_GT(RepaintedPixels(area, editor), area.Width() * area.Height() / 2);
    SavePicture("settings-popover");

    // A host-performance popover becomes the current dialog: the settings popover closes at once.
    m_dialog->CenterHostPerformancePopovers({222, 120});
    Page().GetButton(General::kLatencyButton)->clicked();
    UI::Dialog::Base* latency = Page().GetHostPopovers()[General::kLatencyButton];
    ASSERT_NE(latency, nullptr);
    EXPECT_FALSE(m_dialog->IsVisible());
    EXPECT_EQ(latency->GetState(), UI::Dialog::Base::kShown);
    const UI::Rect placed = latency->GetRect();
    EXPECT_EQ(placed.left, 222 - latency->GetWidth() / 2);
    EXPECT_EQ(placed.top, 120 - latency->GetHeight() / 2);
    Render();
    SavePicture("settings-latency");
    latency->Hide(false);
    m_dialog->ShowAtTab();
    EXPECT_EQ(m_dialog->GetCurrentTab(), 0u);
}

} // namespace
