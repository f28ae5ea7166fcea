// The open, save and folder dialogs over a scripted presenter: filters, limits, multiple selection, the
// recent-folder list, the question before replacing a file, and the modal pattern around each dialog.

#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ModalDialogHooks.h"
#include "ui/native/dialogs/ScriptedFileDialogPresenter.h"
#include "support/FakeTopLevel.h"
#include "support/ScriptedMessageBoxes.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace UI::Native;
namespace fs = std::filesystem;

// Records the modal machinery's calls as text and answers questions from a list (No once it runs out).
class RecordingHooks : public ModalDialogHooks
{
public:
    explicit RecordingHooks(std::vector<std::string>& events) : m_events(events) {}

    std::deque<bool> answers;

    std::unique_ptr<ModalScope> OpenDialogLog(const String& title, const String& resultText) override
    {
        Log("log " + title.Bytes() + "|" + resultText.Bytes());
        return std::make_unique<Scope>([this, title] { Log("dismissed " + title.Bytes()); });
    }
    std::unique_ptr<ModalScope> DisableOtherWindows(std::uint64_t owner) override
    {
        Log("disable " + std::to_string(owner));
        return std::make_unique<Scope>([this] { Log("restore"); });
    }
    void ShowMessageBox(std::uint64_t, const String& title, const String& text, bool systemModal,
                        std::uint32_t icon) override
    {
        Log("message " + title.Bytes() + "|" + text.Bytes() + "|" + std::to_string(systemModal) + "|" +
            std::to_string(icon));
    }
    bool AskYesNo(std::uint64_t, const String& title, const String& text, bool noAsDefault, bool,
                  std::uint32_t icon) override
    {
        Log("ask " + title.Bytes() + "|" + text.Bytes() + "|" + std::to_string(noAsDefault) + "|" +
            std::to_string(icon));
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

private:
    class Scope : public ModalScope
    {
    public:
        explicit Scope(std::function<void()> end) : m_end(std::move(end)) {}
        ~Scope() override { Restore(); }
        void Restore() override
        {
            if (const std::function<void()> end = std::exchange(m_end, nullptr))
                end();
        }

    private:
        std::function<void()> m_end;
    };

    void Log(std::string text) { m_events.push_back(std::move(text)); }
    std::vector<std::string>& m_events;
};

class FileDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        presenter->onPresent = [this](const FileDialogRequest&) { events.push_back("present"); };
        SetFileDialogPresenter(presenter);
        SetModalDialogHooks(hooks);
    }
    void TearDown() override
    {
        SetFileDialogPresenter(nullptr);
        SetModalDialogHooks(nullptr);
    }

    String In(const std::string& name) const { return String((folder / name).c_str()); }
    const FileDialogRequest& Request(std::size_t i = 0) const { return presenter->GetRequests().at(i); }

    TempFolder temp;
    const fs::path& folder = temp.Path();
    std::vector<std::string> events;
    std::shared_ptr<ScriptedFileDialogPresenter> presenter = std::make_shared<ScriptedFileDialogPresenter>();
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>(events);
};

TEST(FileDialogFilters, LinesOfDescriptionsAndPatternsPairInOrder)
{
    struct Case
    {
        const char* descriptions;
        const char* patterns;
        std::vector<FileDialogFilter> expected;
    };
    const Case cases[] = {
        {"PNG Images", "*.png", {{"PNG Images", "*.png"}}},
        {"Audio\nAll Files", "*.wav;*.aif\n*.*", {{"Audio", "*.wav;*.aif"}, {"All Files", "*.*"}}},
        {"", "*.png", {}},
        {"A\nB", "*.a", {{"A", "*.a"}, {"B", ""}}},
        {"A\n", "*.a\n*.b", {{"A", "*.a"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFileDialogFilters(c.descriptions, c.patterns), c.expected) << c.descriptions;
}

TEST_F(FileDialogsTest, TheDialogRunsInsideTheLogScopeAndTheDisablerIsRestoredAtOnce)
{
    presenter->AddChoice({In("a.wav")});
    FileDialogOptions options;
    options.title = "Import";
    options.owner = 77;
    EXPECT_EQ(OpenFileDialog(options), FilePath(In("a.wav")));
    EXPECT_EQ(events,
              (std::vector<std::string>{"log Import|", "disable 77", "present", "restore", "dismissed Import"}));
    EXPECT_EQ(Request().kind, FileDialogKind::Open);
    EXPECT_EQ(Request().owner, 77u);
}

TEST_F(FileDialogsTest, WhenNoDialogCanBeShownAMessageBoxSaysWhyAndTheAnswerIsNull)
{
    const std::function<FilePath()> dialogs[] = {
        [] { return OpenFileDialogEx({}, "", "", "", 0, "Import Preset", 7, nullptr, nullptr); },
        [] { return SaveFileDialog({}, "a.png", "", "", 0, "Import Preset", 7, nullptr, nullptr); },
        [] { return BrowseForFolder({}, "Import Preset", 7); },
    };
    for (const auto& dialog : dialogs) {
        events.clear();
        FileDialogAnswer none;
        none.outcome = FileDialogAnswer::Outcome::Unavailable;
        none.failure = "/usr/bin/zenity is not installed.";
        presenter->Add(none);
        EXPECT_TRUE(dialog().IsEmpty());
        EXPECT_EQ(events, (std::vector<std::string>{
                              "log Import Preset|", "disable 7", "present", "restore",
                              "message Import Preset|The file dialog could not be shown: /usr/bin/zenity is not "
                              "installed.|0|1",
                              "dismissed Import Preset"}));
    }
}

TEST_F(FileDialogsTest, FiltersAndTheSelectedFilterReachTheDialogAndComeBack)
{
    int selected = 99;
    FileDialogOptions options;
    options.filterDescriptions = "PNG\nJPEG\nAll";
    options.filterPatterns = "*.png\n*.jpg\n*.*";
    options.filterIndex = 1;
    options.selectedFilter = &selected;
    presenter->AddCancel(2);
    EXPECT_TRUE(OpenFileDialog(options).IsNull());
    EXPECT_EQ(Request().filterIndex, 1);
    EXPECT_EQ(Request().filters.size(), 3u);
    EXPECT_EQ(selected, 1) << "the open dialog follows filter changes only with a recent-folder list";

    options.filterDescriptions = "";
    EXPECT_TRUE(OpenFileDialog(options).IsNull());
    EXPECT_TRUE(Request(1).filters.empty());
    EXPECT_EQ(Request(1).filterIndex, -1);
    EXPECT_EQ(selected, -1) << "without filters the starting index is -1";

    presenter->AddChoice({In("shot")}, 2);
    EXPECT_EQ(SaveFileDialog({}, "shot", "PNG\nJPEG\nAll", "*.png\n*.jpg\n*.*", 0, "Save", 0, &selected, nullptr),
              FilePath(In("shot")))
        << "no extension is added";
    EXPECT_EQ(Request(2).kind, FileDialogKind::Save);
    EXPECT_EQ(selected, 2) << "the save dialog reports the filter the user switched to";
}

TEST_F(FileDialogsTest, OnlyTheFirst1023CharactersOfTheInitialNameAreUsed)
{
    FileDialogOptions options;
    options.initialFileName = String::FromStd(std::string(2000, 'n'));
    OpenFileDialog(options);
    EXPECT_EQ(Request().fileName.Length(), 1023u);

    options.initialFileName = String::FromStd(std::string(1022, 'n') + "\xC3\xA9\xC3\xA9");
    OpenFileDialog(options);
    EXPECT_EQ(Request(1).fileName.Bytes(), std::string(1022, 'n') + "\xC3\xA9") << "no character is cut in two";
}

TEST_F(FileDialogsTest, AMultipleSelectionFillsTheListAndAnswersNull)
{
    std::vector<FilePath> chosen{FilePath("/old")};
    FileDialogOptions options;
    options.multiSelectResults = &chosen;
    presenter->AddChoice({In("a.wav"), In("b.wav"), In("c.wav")});
    EXPECT_TRUE(OpenFileDialog(options).IsNull());
    EXPECT_EQ(Request().kind, FileDialogKind::OpenMultiple);
    EXPECT_EQ(chosen, (std::vector<FilePath>{In("a.wav"), In("b.wav"), In("c.wav")}));

    presenter->AddChoice({In("one.wav")});
    OpenFileDialog(options);
    EXPECT_EQ(chosen, std::vector<FilePath>{In("one.wav")});

    presenter->AddCancel();
    OpenFileDialog(options);
    EXPECT_EQ(chosen.size(), 1u) << "a cancel leaves the list alone";

    presenter->AddChoice(std::vector<String>(100001, In("f.wav")));
    OpenFileDialog(options);
    EXPECT_EQ(chosen.size(), 100000u);
}

TEST_F(FileDialogsTest, SavingOverAFileAsksAndNoShowsTheDialogAgain)
{
    std::ofstream(folder / "take.wav") << "x";
    hooks->answers = {false, true};
    presenter->AddChoice({In("take.wav")});
    presenter->AddChoice({In("take.wav")});
    EXPECT_EQ(SaveFileDialog(FilePath::AsDirectory(In("sub")), "new", "", "", 0, "Export", 5, nullptr, nullptr),
              FilePath(In("take.wav")));
    const std::string ask = "ask Export|take.wav already exists.\nDo you want to replace it?|1|2";
    EXPECT_EQ(events, (std::vector<std::string>{"log Export|", "disable 5", "present", "restore", ask, "disable 5",
                                                "present", "restore", ask, "dismissed Export"}));
    ASSERT_EQ(presenter->GetRequests().size(), 2u);
    EXPECT_EQ(Request(1).folder.ToNativeString(), String(folder.c_str())) << "back in the file's folder";
    EXPECT_EQ(Request(1).fileName, String("take.wav"));

    events.clear();
    presenter->AddChoice({In("fresh.wav")});
    EXPECT_EQ(SaveFileDialog({}, "", "", "", 0, "Export", 5, nullptr, nullptr), FilePath(In("fresh.wav")));
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("ask"); }), 0)
        << "a new file needs no question";

    presenter->AddChoice({In("take.wav")});
    presenter->AddCancel();
    EXPECT_TRUE(SaveFileDialog({}, "", "", "", 0, "Export", 5, nullptr, nullptr).IsNull())
        << "No, then cancel: nothing is replaced";
}

TEST_F(FileDialogsTest, TheFolderPickerOpensAtTheFolderAndAnswersADirectoryPath)
{
    presenter->AddChoice({In("chosen")});
    const FilePath picked = BrowseForFolder(FilePath::AsDirectory(In("start")), "Presets", 3);
    EXPECT_EQ(picked.GetText(), In("chosen") + "/");
    EXPECT_EQ(Request().kind, FileDialogKind::Folder);
    EXPECT_EQ(Request().folder.ToNativeString(), In("start"));
    EXPECT_TRUE(BrowseForFolder({}, "Presets", 3).IsNull()) << "a cancel";
    EXPECT_TRUE(Request(1).folder.IsNull()) << "no folder: the system's choice";
}

TEST_F(FileDialogsTest, RecentFoldersNavigateKeepTheTypedNameAndLoseFoldersThatAreGone)
{
    fs::create_directory(folder / "kept");
    RecentFolderList recent{{FilePath::AsDirectory(In("gone")), FilePath::AsDirectory(In("kept")), FilePath("/")}};
    int selected = 0;
    presenter->AddRecentFolderChoice(0, "mix");
    presenter->AddRecentFolderChoice(0, "mix2");
    presenter->AddRecentFolderChoice(7, "ignored");
    presenter->Add({FileDialogAnswer::Outcome::Chosen, {In("kept/mix2")}, 1, -1, String(), String()});
    EXPECT_EQ(SaveFileDialog(FilePath::AsDirectory(In("kept")), "first", "A\nB", "*.a\n*.b", 0, "Save", 9, &selected,
                             &recent),
              FilePath(In("kept/mix2")));

    ASSERT_EQ(presenter->GetRequests().size(), 4u);
    EXPECT_EQ(Request(0).recentFolders, (std::vector<String>{In("gone"), In("kept"), "/"}));
    EXPECT_EQ(Request(0).selectedRecentFolder, 1) << "the line of the folder shown";
    EXPECT_EQ(Request(1).recentFolders, (std::vector<String>{In("kept"), "/"})) << "the missing folder's line is gone";
    EXPECT_EQ(Request(1).fileName, String("mix")) << "the typed name stays";
    EXPECT_EQ(Request(2).folder.ToNativeString(), In("kept")) << "navigated to the chosen folder";
    EXPECT_EQ(Request(2).fileName, String("mix2"));
    EXPECT_EQ(Request(2).selectedRecentFolder, 0);
    EXPECT_EQ(recent.folders, (std::vector<FilePath>{FilePath::AsDirectory(In("kept")), FilePath("/")}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "message Error|This folder is no longer accessible.|0|0"), 1);
    EXPECT_EQ(selected, 1);
}

// Without hooks of its own, the replace question is a real Yes/No box with No as the default: Enter
// keeps the file and the dialog comes back.
TEST(FileDialogDefaults, TheReplaceQuestionIsAMessageBoxWithNoAsTheDefault)
{
    TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    std::ofstream(temp.Path() / "take.wav") << "x";
    const String existing((temp.Path() / "take.wav").c_str());
    auto presenter = std::make_shared<ScriptedFileDialogPresenter>();
    SetFileDialogPresenter(presenter);
    SetModalDialogHooks(nullptr);
    TestSupport::ScriptedMessageBoxes boxes;
    boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter, UI::kMessageBoxYes});
    presenter->AddChoice({existing});
    presenter->AddChoice({existing});
    EXPECT_EQ(SaveFileDialog({}, "", "", "", 0, "Export", 0, nullptr, nullptr), FilePath(existing));
    SetFileDialogPresenter(nullptr);
    ASSERT_EQ(boxes.GetShown().size(), 2u);
    EXPECT_EQ(boxes.GetShown()[0].title, String("Export"));
    EXPECT_EQ(presenter->GetRequests().size(), 2u) << "Enter chose No: the dialog was shown again";
}

// The dialog program disables no window: with the default hooks, the owner and every other window of
// the thread take no input while the dialog is up, nor while the box saying it could not be shown is,
// and all take it again after, whatever the dialog answered.
TEST(FileDialogDefaults, TheOwnerTakesNoInputWhileTheDialogIsUp)
{
    using Outcome = FileDialogAnswer::Outcome;
    using TestSupport::FakeTopLevel;
    const Outcome outcomes[] = {Outcome::Chosen, Outcome::Cancelled, Outcome::Unavailable};
    FakeTopLevel owner{201};
    FakeTopLevel other{202};
    const auto enabled = [&] { return std::vector<bool>{owner.IsInputEnabled(), other.IsInputEnabled()}; };
    SetModalDialogHooks(nullptr);
    for (const Outcome outcome : outcomes) {
        SCOPED_TRACE(static_cast<int>(outcome));
        auto presenter = std::make_shared<ScriptedFileDialogPresenter>();
        std::vector<bool> whileUp;
        presenter->onPresent = [&](const FileDialogRequest&) { whileUp = enabled(); };
        presenter->Add({outcome, {String("/a/b.wav")}, std::nullopt, -1, String(), String("gone")});
        SetFileDialogPresenter(presenter);
        TestSupport::ScriptedMessageBoxes boxes;
        std::vector<bool> whileBox;
        boxes.whileShown = [&](const UI::MessageBoxRequest&) { whileBox = enabled(); };
        boxes.Script({TestSupport::ScriptedMessageBoxes::kEnter});
        OpenFileDialogEx({}, "", "", "", 0, "Import", 201, nullptr, nullptr);
        SetFileDialogPresenter(nullptr);
        EXPECT_EQ(whileUp, (std::vector<bool>{false, false}));
        if (outcome == Outcome::Unavailable) {
            EXPECT_EQ(whileBox, (std::vector<bool>{false, false})) << "the box is modal to its owner too";
        }
        EXPECT_EQ(enabled(), (std::vector<bool>{true, true})) << "both take input again";
    }
}

} // namespace
