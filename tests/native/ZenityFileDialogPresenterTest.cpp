// The zenity presenter: its argument vector, its filters, reading its answer, and the run loop going on
// while the dialog is up. A small script stands in for zenity.

#include "ui/native/dialogs/ZenityFileDialogPresenter.h"

#include "qvbase/util/RunLoop.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace UI::Native;
namespace fs = std::filesystem;

class ZenityPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(temp.IsValid()); }

    // A stand-in that writes its arguments, NUL-separated, to "args", then runs the body.
    ZenityFileDialogPresenter Fake(const std::string& body)
    {
        const fs::path path = folder / "zenity";
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << (folder / "args").string() << "'\n" << body;
        fs::permissions(path, fs::perms::owner_all);
        return ZenityFileDialogPresenter(String(path.c_str()));
    }

    std::vector<std::string> Arguments() const
    {
        std::ifstream in(folder / "args", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(bytes.substr(start, end - start));
        return args;
    }

    TempFolder temp;
    const fs::path& folder = temp.Path();
};

TEST(ZenityPatterns, WindowsPatternListsBecomeCaseBlindZenityPatterns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"*.png", "*.[pP][nN][gG]"},
        {"*.wav; *.AIF", "*.[wW][aA][vV] *.[aA][iI][fF]"},
        {"*.*", "*.*"},
        {"x.mp3;", "[xX].[mM][pP]3"}, // digits have no case; an empty pattern is dropped
    };
    for (const auto& [windows, zenity] : cases)
        EXPECT_EQ(ZenityFileDialogPresenter::ToZenityPatterns(windows), String(zenity)) << windows;
}

TEST(ZenityArguments, EachKindAndEveryItemIsOneOption)
{
    const ZenityFileDialogPresenter zenity;
    FileDialogRequest request;
    request.title = "Open Preset";
    request.folder = FilePath::AsDirectory("/presets/my folder");
    request.fileName = "$(touch x) 'a\".preset";
    request.filters = {{"Presets", "*.preset"}, {"Any | all", "*.*"}};
    request.filterIndex = 1;
    EXPECT_EQ(zenity.MakeArguments(request),
              (std::vector<String>{
                  "--file-selection", "--title=Open Preset", "--filename=/presets/my folder/$(touch x) 'a\".preset",
                  "--file-filter=Any \xC2\xA6 all | *.*", "--file-filter=Presets | *.[pP][rR][eE][sS][eE][tT]"}))
        << "the selected filter first";

    request = {};
    request.kind = FileDialogKind::OpenMultiple;
    EXPECT_EQ(zenity.MakeArguments(request),
              (std::vector<String>{"--file-selection", "--title=", "--multiple", "--separator=//"}));
    request.kind = FileDialogKind::Save;
    request.fileName = "-name";
    EXPECT_EQ(zenity.MakeArguments(request),
              (std::vector<String>{"--file-selection", "--title=", "--save", "--filename=-name"}));
    request.kind = FileDialogKind::Folder;
    request.fileName = "";
    request.folder = FilePath::AsDirectory("/home");
    EXPECT_EQ(zenity.MakeArguments(request),
              (std::vector<String>{"--file-selection", "--title=", "--directory", "--filename=/home/"}));
}

TEST(ZenityOutput, PathsAreReadFromOneLine)
{
    EXPECT_EQ(ZenityFileDialogPresenter::ParseOutput("/a b/c.wav\n", false), std::vector<String>{"/a b/c.wav"});
    EXPECT_EQ(ZenityFileDialogPresenter::ParseOutput("/x|y\n", true), std::vector<String>{"/x|y"});
    EXPECT_EQ(ZenityFileDialogPresenter::ParseOutput("/a/b.wav///c/d e.wav///f\n", true),
              (std::vector<String>{"/a/b.wav", "/c/d e.wav", "/f"}));
    EXPECT_TRUE(ZenityFileDialogPresenter::ParseOutput("\n", false).empty());
}

TEST_F(ZenityPresenterTest, TheChoiceIsReadACancelIsNegativeAndAMissingOrFailingZenityIsNoDialog)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::OpenMultiple;
    request.fileName = "a;b `c`";
    const FileDialogAnswer chosen = Fake("printf '/m/one.wav///m/two.wav\\n'\n").Present(request);
    EXPECT_EQ(chosen.outcome, FileDialogAnswer::Outcome::Chosen);
    EXPECT_EQ(chosen.paths, (std::vector<String>{"/m/one.wav", "/m/two.wav"}));
    EXPECT_FALSE(chosen.filterIndex);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"--file-selection", "--title=", "--multiple", "--separator=//",
                                                     "--filename=a;b `c`"}));

    using Outcome = FileDialogAnswer::Outcome;
    struct Case
    {
        std::string body;
        Outcome outcome;
        std::string failure;
    };
    const std::string program = (folder / "zenity").string();
    const Case cases[] = {
        {"printf '/m/x.wav\\n'\nexit 1\n", Outcome::Cancelled, ""},
        {"exit 0\n", Outcome::Cancelled, ""},
        {"exit 255\n", Outcome::Unavailable, program + " ended with status 255."},
        {"kill -9 $$\n", Outcome::Unavailable, program + " ended with status 137."},
        // Unable to reach its display, zenity ends as a cancel does and says why on its standard error;
        // other warnings there leave a cancel a cancel.
        {"echo '(zenity:7): Gtk-WARNING **: 05:39:15.329: cannot open display: :987' >&2\nexit 1\n",
         Outcome::Unavailable, program + " cannot open the display :987."},
        {"echo '(zenity:7): Gtk-WARNING **: cannot open display: ' >&2\nexit 1\n", Outcome::Unavailable,
         program + " cannot open a display: none is set."},
        {"echo 'Gtk-Message: GtkDialog mapped without a transient parent.' >&2\nexit 1\n", Outcome::Cancelled, ""},
    };
    for (const Case& c : cases) {
        const FileDialogAnswer answer = Fake(c.body).Present(request);
        EXPECT_EQ(answer.outcome, c.outcome) << c.body;
        EXPECT_EQ(answer.failure.Bytes(), c.failure) << c.body;
    }
    const std::string none = (folder / "none").string();
    const FileDialogAnswer missing = ZenityFileDialogPresenter(String(none.c_str())).Present(request);
    EXPECT_EQ(missing.outcome, Outcome::Unavailable);
    EXPECT_EQ(missing.failure.Bytes(), none + " is not installed.");
}

TEST_F(ZenityPresenterTest, TheRunLoopKeepsDispatchingWhileTheDialogIsUp)
{
    // The stand-in answers only once a posted task has made the file "go" (it gives up after 5 s).
    const std::string go = (folder / "go").string();
    ZenityFileDialogPresenter zenity = Fake("i=0\nwhile [ ! -e '" + go +
                                            "' ]; do i=$((i+1)); [ $i -gt 500 ] && exit 5; "
                                            "sleep 0.01; done\nprintf '/done\\n'\n");
    UI::RunLoop::Current()->Post([go] { std::ofstream(go) << "x"; });
    const FileDialogAnswer answer = zenity.Present({});
    EXPECT_EQ(answer.paths, std::vector<String>{"/done"});
}

} // namespace
