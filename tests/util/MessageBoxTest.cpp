#include "qvbase/util/MessageBox.h"

#include "qvbase/util/DialogLogScope.h"
#include "qvbase/util/ModalWindowDisabler.h"
#include "support/FakeTopLevel.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace {

using TestSupport::FakeTopLevel;
using TestSupport::ScriptedMessageBoxes;

TEST(MessageBox, ThePresenterGetsTheRequestAndAnswersForTheBox)
{
    std::vector<UI::MessageBoxRequest> shown;
    UI::SetMessageBoxPresenter([&](const UI::MessageBoxRequest& request) {
        shown.push_back(request);
        return UI::kMessageBoxOk;
    });
    const std::pair<std::uint32_t, UI::MessageBoxIcon> icons[] = {
        {0, UI::MessageBoxIcon::None},     {1, UI::MessageBoxIcon::Error},       {2, UI::MessageBoxIcon::Warning},
        {3, UI::MessageBoxIcon::Question}, {4, UI::MessageBoxIcon::Information}, {5, UI::MessageBoxIcon::None},
    };
    for (const auto& [index, icon] : icons)
        EXPECT_EQ(UI::ShowMessageBox(42, "Title", "Text %1 <b>", index == 1, index), UI::kMessageBoxOk);
    UI::SetMessageBoxPresenter({});

    ASSERT_EQ(shown.size(), std::size(icons));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].icon, icons[i].second) << i;
        EXPECT_EQ(shown[i].ownerWindow, 42u);
        EXPECT_EQ(shown[i].title.Bytes(), "Title");
        EXPECT_EQ(shown[i].text.Bytes(), "Text %1 <b>");
        EXPECT_EQ(shown[i].systemModal, i == 1);
        EXPECT_EQ(shown[i].buttons, UI::MessageBoxButtons::Ok);
    }
}

struct QuestionCase
{
    const char* what;
    bool retryCancel;
    bool secondDefault;
    int scripted;
    bool answer;
};

TEST(MessageBox, QuestionsAreTrueOnlyForTheirFirstButton)
{
    const QuestionCase cases[] = {
        {"Enter on Yes/No with No as default", false, true, ScriptedMessageBoxes::kEnter, false},
        {"Enter on Yes/No with Yes as default", false, false, ScriptedMessageBoxes::kEnter, true},
        {"Yes chosen although No is default", false, true, UI::kMessageBoxYes, true},
        {"No chosen", false, false, UI::kMessageBoxNo, false},
        {"nothing could show the box", false, false, UI::kMessageBoxNotShown, false},
        {"Enter on Retry/Cancel with Cancel as default", true, true, ScriptedMessageBoxes::kEnter, false},
        {"Enter on Retry/Cancel with Retry as default", true, false, ScriptedMessageBoxes::kEnter, true},
        {"Cancel chosen", true, false, UI::kMessageBoxCancel, false},
        {"a Yes answer to a Retry/Cancel box", true, false, UI::kMessageBoxYes, false},
    };
    for (const QuestionCase& c : cases) {
        ScriptedMessageBoxes boxes;
        boxes.Script({c.scripted});
        const bool answer = c.retryCancel ? UI::ShowRetryCancel(0, "T", "Q?", c.secondDefault, false, 3)
                                          : UI::AskYesNo(0, "T", "Q?", c.secondDefault, false, 3);
        EXPECT_EQ(answer, c.answer) << c.what;
        ASSERT_EQ(boxes.GetShown().size(), 1u);
        EXPECT_EQ(boxes.GetShown()[0].secondIsDefault, c.secondDefault) << c.what;
    }
}

TEST(MessageBox, TheStyleCarriesButtonsSecondDefaultSystemModalAndTheIconFlag)
{
    ScriptedMessageBoxes boxes;
    UI::AskYesNo(0, "T", "Q?", true, true, 3);
    UI::ShowRetryCancel(0, "T", "Q?", false, false, 0);
    UI::ShowMessageBox(0, "T", "Q?", false, 2);
    ASSERT_EQ(boxes.GetShown().size(), 3u);
    EXPECT_EQ(UI::GetMessageBoxStyle(boxes.GetShown()[0]), 0x4u | 0x100u | 0x1000u | 0x20u) << "the question icon";
    EXPECT_EQ(UI::GetMessageBoxStyle(boxes.GetShown()[1]), 0x5u) << "no icon for index 0";
    EXPECT_EQ(UI::GetMessageBoxStyle(boxes.GetShown()[2]), 0x30u);
}

TEST(MessageBox, TheWideBoxTakesUtf16TextsUpToTheirFirstNul)
{
    ScriptedMessageBoxes boxes;
    boxes.Script({ScriptedMessageBoxes::kEnter});
    using namespace std::string_view_literals;
    EXPECT_EQ(UI::ShowMessageBoxWide(0, u"Titel", u"Gr\u00FC\u00DFe\0hidden"sv, false, 4), UI::kMessageBoxOk);
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].title, "Titel");
    EXPECT_EQ(boxes.GetShown()[0].text.Bytes(), "Gr\xC3\xBC\xC3\x9F"
                                                "e");
    EXPECT_EQ(boxes.GetShown()[0].icon, UI::MessageBoxIcon::Information);
}

TEST(MessageBox, EveryBoxButTheWideOneIsLoggedAsShownAndDismissedWithItsAnswer)
{
    std::vector<UI::Native::DialogLogEntry> log;
    const auto previous = UI::Native::SetDialogLogHook([&](const UI::Native::DialogLogEntry& e) { log.push_back(e); });
    ScriptedMessageBoxes boxes;
    boxes.Script({UI::kMessageBoxNo, UI::kMessageBoxOk, UI::kMessageBoxOk});
    UI::AskYesNo(0, "Delete", "Really?", false, false, 3);
    UI::ShowMessageBox(0, "Empty text", "", false, 0);
    UI::ShowMessageBoxWide(0, u"Wide", u"not logged", false, 0);
    UI::Native::SetDialogLogHook(previous);

    using Kind = UI::Native::DialogLogEntry::Kind;
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, Kind::kShown);
    EXPECT_EQ(log[0].title, "Delete");
    EXPECT_EQ(log[0].text, "Really?");
    EXPECT_EQ(log[1].kind, Kind::kDismissed);
    EXPECT_EQ(log[1].answer, UI::kMessageBoxNo);
    EXPECT_EQ(log[1].GetDismissedName(), "Really?");
    EXPECT_EQ(log[3].kind, Kind::kDismissed);
    EXPECT_EQ(log[3].GetDismissedName(), "Empty text") << "an empty text is reported with the title";
}

TEST(MessageBox, TheScreenPresenterGoesFirstAndABoxNothingShowsIsTheNegativeAnswer)
{
    if (::access(UI::kZenityPath, X_OK) == 0)
        GTEST_SKIP() << "zenity is installed: the fallback would show a real box";
    int screenCalls = 0;
    UI::SetScreenMessageBoxPresenter([&](const UI::MessageBoxRequest& request) {
        ++screenCalls;
        return request.title == "shown" ? UI::kMessageBoxYes : UI::kMessageBoxNotShown;
    });
    EXPECT_TRUE(UI::AskYesNo(0, "shown", "Q?", true, false, 0));
    EXPECT_FALSE(UI::AskYesNo(0, "no display", "Q?", false, false, 0)) << "zenity is missing too";
    EXPECT_EQ(UI::ShowMessageBox(0, "no display", "Q?", false, 0), UI::kMessageBoxNotShown);
    UI::SetScreenMessageBoxPresenter({});
    EXPECT_EQ(screenCalls, 3);
}

struct ModalTest : ::testing::Test
{
    FakeTopLevel owner{101};
    FakeTopLevel other{102};
    FakeTopLevel disabledBefore{103};
    std::unique_ptr<FakeTopLevel> doomed = std::make_unique<FakeTopLevel>(104);
    ScriptedMessageBoxes boxes;
    std::vector<bool> enabledWhileShown;

    ModalTest()
    {
        disabledBefore.SetInputEnabled(false);
        boxes.whileShown = [this](const UI::MessageBoxRequest&) {
            enabledWhileShown = {owner.IsInputEnabled(), other.IsInputEnabled(), disabledBefore.IsInputEnabled(),
                                 doomed->IsInputEnabled()};
        };
    }
};

TEST_F(ModalTest, TheBoxDisablesTheThreadsOtherWindowsAndEnablesThemAgain)
{
    boxes.Script({ScriptedMessageBoxes::kEnter});
    UI::ShowMessageBox(101, "T", "X", false, 0);
    EXPECT_EQ(enabledWhileShown, (std::vector<bool>{false, false, false, false}))
        << "no box of this platform disables its owner itself: the owner is disabled too";
    EXPECT_TRUE(owner.IsInputEnabled());
    EXPECT_TRUE(other.IsInputEnabled());
    EXPECT_TRUE(doomed->IsInputEnabled());
    EXPECT_FALSE(disabledBefore.IsInputEnabled()) << "disabled by someone else, it stays so";

    UI::ShowMessageBoxWide(0, u"T", u"X", false, 0);
    EXPECT_EQ(enabledWhileShown, (std::vector<bool>{false, false, false, false})) << "no owner: modal to every one";
    EXPECT_TRUE(owner.IsInputEnabled());
}

TEST_F(ModalTest, WindowsMadeOrDestroyedMeanwhileAndNestedScopesAreLeftToTheirOwners)
{
    std::unique_ptr<FakeTopLevel> madeMeanwhile;
    {
        UI::Native::ModalWindowDisabler outer(101);
        doomed.reset();
        madeMeanwhile = std::make_unique<FakeTopLevel>(105);
        {
            UI::Native::ModalWindowDisabler inner(102);
            EXPECT_EQ(inner.GetDisabled(), (std::vector<std::uint64_t>{101, 105}));
        }
        EXPECT_FALSE(other.IsInputEnabled()) << "the outer scope's window stays disabled";
        EXPECT_TRUE(madeMeanwhile->IsInputEnabled());
        EXPECT_TRUE(owner.IsInputEnabled());
        outer.Restore();
        outer.Restore();
        EXPECT_TRUE(other.IsInputEnabled());
    }
    EXPECT_FALSE(disabledBefore.IsInputEnabled());
}

// Windows whose native window is closed all report handle 0: each is enabled again all the same.
TEST_F(ModalTest, ClosedWindowsSharingHandleZeroAreAllEnabledAgain)
{
    FakeTopLevel closedFirst{0};
    FakeTopLevel closedSecond{0};
    {
        UI::Native::ModalWindowDisabler disabler(0);
        EXPECT_FALSE(closedFirst.IsInputEnabled());
        EXPECT_FALSE(closedSecond.IsInputEnabled());
    }
    EXPECT_TRUE(closedFirst.IsInputEnabled());
    EXPECT_TRUE(closedSecond.IsInputEnabled());
    EXPECT_TRUE(other.IsInputEnabled());
}

TEST_F(ModalTest, AnExceptionFromTheBoxStillEnablesTheWindows)
{
    boxes.whileShown = [](const UI::MessageBoxRequest&) { throw std::runtime_error("presenter failed"); };
    EXPECT_THROW(UI::AskYesNo(101, "T", "X", false, false, 0), std::runtime_error);
    EXPECT_TRUE(other.IsInputEnabled());
}

} // namespace
