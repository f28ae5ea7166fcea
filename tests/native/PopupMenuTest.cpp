#include <gtest/gtest.h>

#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"

#include "Canvas/UI/TestAutomation.h"
#include "canvas/CanvasTestSupport.h"
#include "qvbase/util/Translator.h"

#include <tuple>
#include <vector>

namespace {

using UI::Native::DrawnMenu;
using UI::Native::DrawnPopupMenu;
using UI::Native::HeadlessMenuTextEntrySupport;
using UI::Native::MenuAccelerator;
using UI::Native::MenuItem;
using UI::Native::PopupMenu;

class PopupMenuTest : public ::testing::Test
{
protected:
    std::shared_ptr<Signal<>> Add(PopupMenu& menu, const char* name, int key = 0, int modifiers = 0,
                                  std::shared_ptr<PopupMenu> subMenu = nullptr)
    {
        std::shared_ptr<Signal<>> signal = menu.InsertItem(false, name, false, modifiers, key, std::move(subMenu),
                                                           std::nullopt, std::nullopt, nullptr);
        Util::ConnectTrackedSlot(
            *signal, [this, name] { fired.push_back(name); }, owner);
        return signal;
    }
    void AddSeparator(PopupMenu& menu)
    {
        EXPECT_EQ(menu.InsertItem(true, "", false, 0, 0, nullptr, std::nullopt, std::nullopt, nullptr), nullptr);
    }
    std::shared_ptr<PopupMenu> NewMenu() { return std::shared_ptr<PopupMenu>(UI::Native::CreatePopupMenu()); }

    HeadlessMenuTextEntrySupport support;
    Trackable owner;
    std::vector<std::string> fired;
};

TEST_F(PopupMenuTest, ShortcutSuffixesFollowTheKeyAndModifiers)
{
    struct Case
    {
        int modifiers;
        int key;
        const char* suffix;
    };
    const Case cases[] = {
        {MenuItem::kControl, 46, "\tDel"},
        {MenuItem::kControl | MenuItem::kShift, 8, "\tBackspace"},
        {MenuItem::kControl, 'C', "\tCtrl+C"},
        {MenuItem::kControl | MenuItem::kShift, '1', "\tCtrl+Shift+1"},
        {MenuItem::kControl | MenuItem::kShift, 'K', "\tCtrl+Shift+K"},
        {MenuItem::kShift, 'Z', "\tShift+Z"},
        {0, 112, "\t?"},
        {0, 44, "\t,"},
        {MenuItem::kControl, 0, ""},
    };
    for (const Case& c : cases) {
        const auto menu = NewMenu();
        Add(*menu, "Item", c.key, c.modifiers);
        EXPECT_EQ(menu->GetItems()[0].text, String("Item") + c.suffix) << c.key;
    }
}

TEST_F(PopupMenuTest, TranslatorNamesTheControlKey)
{
    Language::Translator translator;
    translator.AddEntry("Ctrl", {"Ctrl", "Strg", "Strg", "Strg", "Strg", "Strg"});
    translator.SetLanguage(2);
    const auto menu = NewMenu();
    menu->InsertItem(false, "Copy", false, MenuItem::kControl, 'C', nullptr, std::nullopt, std::nullopt, &translator);
    EXPECT_EQ(menu->GetItems()[0].text, String("Copy\t") + translator.Translate("Ctrl") + "+C");
}

TEST_F(PopupMenuTest, SeparatorTakesANumberAndTrackAnswersTheCommandMinusOne)
{
    const auto menu = NewMenu();
    Add(*menu, "One");
    Add(*menu, "Two");
    AddSeparator(*menu);
    Add(*menu, "Three");
    int counter = 1;
    std::vector<MenuAccelerator> accelerators;
    menu->NumberItems(counter, accelerators);
    std::vector<int> ids;
    for (const MenuItem& item : menu->GetItems()) {
        if (!item.separator)
            ids.push_back(item.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(counter, 5);

    support.ScriptMenuChoice(4);
    EXPECT_EQ(menu->Track(0x42, {10, 10}), 3);
    EXPECT_EQ(fired, (std::vector<std::string>{"Three"})) << "only the chosen item's signal";
    EXPECT_EQ(support.GetLastMenuOwner(), 0x42u);
}

TEST_F(PopupMenuTest, TrackNumbersDepthFirstThroughSubMenusFromOne)
{
    const auto sub = NewMenu();
    Add(*sub, "Sub A");
    AddSeparator(*sub);
    Add(*sub, "Sub B", 'B', MenuItem::kControl);
    const auto menu = NewMenu();
    // Ids given at insertion last only until the next numbering.
    menu->InsertItem(false, "First", false, 0, 0, nullptr, 7u, 40, nullptr);
    EXPECT_EQ(menu->GetItems()[0].id, 41);
    EXPECT_EQ(menu->GetItems()[0].extraValue, 7u);
    Add(*menu, "More", 0, 0, sub);
    Add(*menu, "Last");
    EXPECT_EQ(sub->GetParentMenu(), menu.get());

    support.ScriptMenuChoice(6);
    EXPECT_EQ(menu->Track(0, {}), 5) << "First 1, More 2, Sub A 3, separator 4, Sub B 5, Last 6";
    EXPECT_EQ(fired, (std::vector<std::string>{"Last"}));
    support.ScriptMenuChoice(5);
    EXPECT_EQ(menu->Track(0, {}), 4);
    EXPECT_EQ(fired.back(), "Sub B");
}

TEST_F(PopupMenuTest, DismissedDisabledOrSubMenuChoicesFireNothing)
{
    const auto sub = NewMenu();
    Add(*sub, "Inner");
    const auto menu = NewMenu();
    Add(*menu, "Enabled");
    Add(*menu, "Disabled");
    menu->SetItemEnabled(1, false);
    Add(*menu, "Opens", 0, 0, sub);
    EXPECT_EQ(menu->Track(0, {}), std::nullopt) << "no script: dismissed";
    support.ScriptMenuChoice(2);
    EXPECT_EQ(menu->Track(0, {}), std::nullopt) << "a disabled item cannot be chosen";
    support.ScriptMenuChoice(3);
    EXPECT_EQ(menu->Track(0, {}), std::nullopt) << "an item that opens a sub-menu is no choice";
    support.ScriptMenuChoice(99);
    EXPECT_EQ(menu->Track(0, {}), std::nullopt);
    EXPECT_TRUE(fired.empty());
}

TEST_F(PopupMenuTest, DisabledItemNeverFiresWhateverThePresenterAnswers)
{
    struct Answering : UI::Native::MenuPresenter
    {
        std::optional<int> Choose(const PopupMenu&, UI::NativeWindow, UI::Point) override { return 1; }
    } presenter;
    DrawnPopupMenu menu(presenter);
    Add(menu, "Disabled");
    menu.SetItemEnabled(0, false);
    EXPECT_EQ(menu.Track(0, {}), std::nullopt);
    menu.SetItemEnabled(0, true);
    EXPECT_EQ(menu.Track(0, {}), 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"Disabled"}));
}

TEST_F(PopupMenuTest, PerItemOperationsIgnoreIndicesPastTheEnd)
{
    const auto menu = NewMenu();
    Add(*menu, "Cut", 'X', MenuItem::kControl);
    const MenuItem before = menu->GetItems()[0];
    const std::uint8_t modifiers[4] = {1, 0, 0, 0};
    menu->SetItemEnabled(1, false);
    menu->SetItemChecked(1, true);
    menu->SetItemText(1, "x");
    menu->SetItemShortcut(1, modifiers, 'Y', "Ctrl+Y");
    menu->ClearItemShortcut(5);
    ASSERT_EQ(menu->GetItems().size(), 1u);
    EXPECT_EQ(menu->GetItems()[0].enabled, before.enabled);
    EXPECT_EQ(menu->GetItems()[0].checked, before.checked);
    EXPECT_EQ(menu->GetItems()[0].text, before.text);
    EXPECT_FALSE(menu->GetItems()[0].shortcut.set);
}

TEST_F(PopupMenuTest, SetItemTextDropsTheSuffixUnlessAnOverrideIsShown)
{
    const auto menu = NewMenu();
    Add(*menu, "Cut", 'X', MenuItem::kControl);
    EXPECT_EQ(menu->GetItems()[0].GetShownText(), "Cut\tCtrl+X");
    menu->SetItemText(0, "Cut Region");
    EXPECT_EQ(menu->GetItems()[0].GetShownText(), "Cut Region");
    const std::uint8_t modifiers[4] = {1, 1, 0, 0};
    menu->SetItemShortcut(0, modifiers, 'R', "Ctrl+Shift+R");
    EXPECT_EQ(menu->GetItems()[0].GetShownText(), "Cut Region\tCtrl+Shift+R");
    menu->ClearItemShortcut(0);
    EXPECT_EQ(menu->GetItems()[0].GetShownText(), "Cut Region");
    EXPECT_TRUE(menu->GetItems()[0].shortcut.text.IsNull());
    menu->SetItemShortcut(0, modifiers, 'R', "");
    EXPECT_EQ(menu->GetItems()[0].GetShownText(), "Cut Region") << "an empty override text shows nothing";
}

TEST_F(PopupMenuTest, AppendItemConnectsTheHandlerAndSetsTheEnabledState)
{
    const auto menu = NewMenu();
    int calls = 0;
    menu->AppendItem(
        "Greyed", [&calls] { ++calls; }, owner, false, true);
    menu->AppendItem(
        "Live", [&calls] { calls += 10; }, owner);
    EXPECT_EQ(menu->GetItems()[0].enabled, 0);
    EXPECT_TRUE(menu->GetItems()[0].checked);
    support.ScriptMenuChoice(2);
    EXPECT_EQ(menu->Track(0, {}), 1);
    EXPECT_EQ(calls, 10);
}

class MenuBarTest : public PopupMenuTest
{
protected:
    void SetUp() override
    {
        TestAutomation::SetEnabled(true);
        previousLog = TestAutomation::SetEventLog([this](const String& event, const String& text, int value) {
            log.emplace_back(event.Bytes(), text.Bytes(), value);
        });
    }
    void TearDown() override
    {
        TestAutomation::SetEventLog(previousLog);
        TestAutomation::SetEnabled(false);
    }

    TestAutomation::EventLog previousLog;
    std::vector<std::tuple<std::string, std::string, int>> log;
};

TEST_F(MenuBarTest, InvokeFindsItemsOfSubMenusAndLogsEveryMenuEntered)
{
    const auto file = NewMenu();
    Add(*file, "Open", 'O', MenuItem::kControl);
    const auto recent = NewMenu();
    Add(*recent, "a.wav");
    Add(*file, "Recent", 0, 0, recent);
    const auto edit = NewMenu();
    Add(*edit, "Undo", 'Z', MenuItem::kControl);
    const std::unique_ptr<UI::Native::Menu> bar = UI::Native::CreateMenuBar();
    bar->AppendSubMenu("File", file, true);
    bar->AppendSubMenu("Edit", edit, true);

    // File: Open 1, Recent 2, a.wav 3; Edit: Undo 4.
    EXPECT_TRUE(bar->Invoke(3));
    EXPECT_EQ(fired, (std::vector<std::string>{"a.wav"}));
    using Entry = std::tuple<std::string, std::string, int>;
    EXPECT_EQ(log, (std::vector<Entry>{{"MenuInvoke", "Invoking", 3},
                                       {"MenuInvoke", "Invoking", 3},
                                       {"MenuInvoke", "Invoking", 3},
                                       {"MenuInvoke", "Handled", 3},
                                       {"MenuInvoke", "Handled", 3},
                                       {"MenuInvoke", "Handled", 3}}));
    log.clear();
    EXPECT_FALSE(bar->Invoke(9));
    EXPECT_EQ(fired.size(), 1u);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), Entry("MenuInvoke", "Invoking", 9));
    EXPECT_EQ(log.back(), Entry("MenuInvoke", "Not Handled", 9));
    for (const Entry& entry : log)
        EXPECT_NE(std::get<1>(entry), "Handled");

    TestAutomation::SetEnabled(false);
    log.clear();
    EXPECT_TRUE(bar->Invoke(4));
    EXPECT_TRUE(log.empty()) << "nothing reported while automation is off";
    EXPECT_EQ(fired.back(), "Undo");
}

TEST_F(MenuBarTest, AcceleratorsAreRebuiltFromShownMenusAfterEveryChange)
{
    const auto hidden = NewMenu();
    Add(*hidden, "Secret", 'S', MenuItem::kControl);
    const auto edit = NewMenu();
    Add(*edit, "Undo", 'Z', MenuItem::kControl);
    const std::unique_ptr<UI::Native::Menu> bar = UI::Native::CreateMenuBar();
    bar->AppendSubMenu("Hidden", hidden, false);
    bar->AppendSubMenu("Edit", edit, true);
    using Accelerators = std::vector<MenuAccelerator>;
    ASSERT_TRUE(DrawnMenu::GetCurrentAccelerators());
    EXPECT_EQ(*DrawnMenu::GetCurrentAccelerators(),
              (Accelerators{{MenuAccelerator::kVirtualKey | MenuAccelerator::kControl, 'Z', 1}}))
        << "a menu not shown is neither numbered nor gives accelerators";
    EXPECT_EQ(bar->GetSubMenu(0), hidden);
    EXPECT_EQ(bar->GetSubMenu(2), nullptr);

    AddSeparator(*edit);
    Add(*edit, "Redo", 'Z', MenuItem::kControl | MenuItem::kShift);
    EXPECT_EQ(
        *DrawnMenu::GetCurrentAccelerators(),
        (Accelerators{{MenuAccelerator::kVirtualKey | MenuAccelerator::kControl, 'Z', 1},
                      {MenuAccelerator::kVirtualKey | MenuAccelerator::kControl | MenuAccelerator::kShift, 'Z', 3}}));
    edit->RemoveAllItems();
    EXPECT_FALSE(DrawnMenu::GetCurrentAccelerators()) << "no accelerator left: no table";
    EXPECT_FALSE(bar->Invoke(3)) << "the removed items' ids are gone";
}

TEST_F(MenuBarTest, AttachedHostWindowHearsOfEveryRebuild)
{
    UI::Canvas canvas;
    UI::HeadlessHostWindow host(canvas, {50, 50});
    DrawnMenu bar;
    int changes = 0;
    Util::ConnectTrackedSlot(
        bar.Changed(), [&changes] { ++changes; }, owner);
    bar.AppendSubMenu("File", NewMenu(), true);
    EXPECT_EQ(changes, 0) << "a detached bar tells nobody";
    bar.AttachToHostWindow(&host);
    EXPECT_EQ(bar.GetHostWindow(), &host);
    const auto edit = NewMenu();
    bar.AppendSubMenu("Edit", edit, true);
    bar.AppendSubMenu("Hidden", NewMenu(), false);
    Add(*edit, "Undo");
    edit->RemoveAllItems();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(bar.GetTitles(), (std::vector<String>{"File", "Edit"}));
    EXPECT_EQ(edit->GetOwningBar(), &bar);
}

} // namespace
