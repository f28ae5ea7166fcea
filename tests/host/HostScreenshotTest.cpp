// vendaro_host --screenshot: the editor rendered without a display with the settings asked for, into a
// PNG that appears only when complete; a pipe is written in place and stays a pipe.
#include "HostRunner.h"

#include "ui/draw/DIBits.h"
#include "ui/draw/PNG.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace HostTest {
namespace {

constexpr const char* kCat = "/bin/cat";
constexpr int kReaderTimeoutSeconds = 20;
const Environment kNoDisplay{{"DISPLAY", ""}};

std::shared_ptr<UI::DIBits> DecodeBytes(const std::string& bytes)
{
    return UI::DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The main window's golden picture, which the editor tests compare with what the editor shows.
std::string GoldenPicturePath()
{
    const char* root = std::getenv("VENDARO_SOURCE_DIR");
    return (std::filesystem::path(root ? root : ".") / "tests/data/editor/main-window.png").string();
}

// The number of pixels in which the two pictures differ; -1 when their sizes differ.
int CountDifferences(const UI::DIBits& a, const UI::DIBits& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            differing += a.GetPixel(x, y) != b.GetPixel(x, y);
    return differing;
}

class HostScreenshot : public ::testing::Test
{
protected:
    TemporaryFolder m_folder;
};

TEST_F(HostScreenshot, TheDefaultEditorIsTheTestedPictureAndSettingsChangeIt)
{
    const std::string shot = m_folder / "editor.png";
    const ProcessResult result = RunHost({"--screenshot", shot}, kNoDisplay);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.standardOutput.find("screenshot: " + shot + " (445 x 240)"), std::string::npos)
        << result.standardOutput;
    const std::shared_ptr<UI::DIBits> picture = DecodeBytes(ReadBytes(shot));
    ASSERT_TRUE(picture);
    const std::shared_ptr<UI::DIBits> golden = DecodeBytes(ReadBytes(GoldenPicturePath()));
    ASSERT_TRUE(golden);
    EXPECT_EQ(CountDifferences(*picture, *golden), 0);

    const std::string changed = m_folder / "changed.PNG";
    const ProcessResult high =
        RunHost({"--screenshot", changed, "--quality", "High", "--strength", "8", "--crackle-only"}, kNoDisplay);
    ASSERT_EQ(high.exitStatus, 0) << high.output;
    EXPECT_NE(high.standardOutput.find("Quality High, Strength 8"), std::string::npos) << high.standardOutput;
    const std::shared_ptr<UI::DIBits> other = DecodeBytes(ReadBytes(changed));
    ASSERT_TRUE(other);
    EXPECT_GT(CountDifferences(*other, *golden), 0);
    EXPECT_EQ(m_folder.ListNames(), (std::vector<std::string>{"changed.PNG", "editor.png"})) << "no temporary left";
}

TEST_F(HostScreenshot, APipeReceivesThePictureAndStaysAPipe)
{
    const std::string pipe = m_folder / "shot";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&pipe] {
        return RunProgram(kCat, {pipe}, RunOptions{{}, false, kReaderTimeoutSeconds});
    });
    const ProcessResult result = RunHost({"--screenshot", pipe}, kNoDisplay);
    const ProcessResult received = reader.get();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.standardOutput.find("written in place: it is not a regular file"), std::string::npos)
        << result.standardOutput;
    EXPECT_TRUE(DecodeBytes(received.standardOutput)) << "a PNG came through";
    struct stat status
    {
    };
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace
} // namespace HostTest
