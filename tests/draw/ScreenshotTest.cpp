#include "DrawTestSupport.h"

#include "qvbase/util/File.h"
#include "ui/draw/Screenshot.h"

using namespace DrawTest;

namespace {

struct Script
{
    checked_value<FilePath> answer;
    bool allowOverwrite = false;
    int overwriteAsked = 0;
    UI::ScreenshotServices::Remembered stored;
    String filter, description;

    UI::ScreenshotServices Services()
    {
        UI::ScreenshotServices services;
        services.askSaveFileName = [this](const String& f, const String& d, const UI::ScreenshotServices::Remembered&) {
            filter = f;
            description = d;
            return answer;
        };
        services.confirmOverwrite = [this](const FilePath&) {
            ++overwriteAsked;
            return allowOverwrite;
        };
        services.recall = [this] { return stored; };
        services.remember = [this](const UI::ScreenshotServices::Remembered& r) { stored = r; };
        return services;
    }
};

} // namespace

TEST(Screenshot, WritesTheCaptureRectangleAndRemembersTheName)
{
    OverrideFolder folder;
    auto surface = MakeNoise(12, 10, 4);
    Script script;
    script.answer = FilePath((folder.GetPath() / "shot").string().c_str());
    ASSERT_TRUE(UI::SaveScreenshot(*surface, {2, 7, 1, 4}, script.Services()));
    EXPECT_EQ(script.filter, "*.png");
    EXPECT_EQ(script.description, "Screenshots (*.png)");
    EXPECT_EQ(script.stored.name, "shot.png");
    EXPECT_EQ(script.overwriteAsked, 0);

    Util::File::BytesResult bytes = Util::File::ReadAll(FilePath((folder.GetPath() / "shot.png").string().c_str()));
    ASSERT_TRUE(bytes);
    const auto written = UI::DecodePNG(bytes.Value().data(), bytes.Value().size());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetWidth(), 6);
    EXPECT_EQ(written->GetHeight(), 4);
    EXPECT_EQ(written->GetPixel(0, 0), surface->GetPixel(2, 1));

    // An existing file is replaced only when confirmed.
    EXPECT_FALSE(UI::SaveScreenshot(*surface, {0, 1, 0, 1}, script.Services()));
    EXPECT_EQ(script.overwriteAsked, 1);
    script.allowOverwrite = true;
    EXPECT_TRUE(UI::SaveScreenshot(*surface, {0, 1, 0, 1}, script.Services()));

    script.answer = {};
    EXPECT_FALSE(UI::SaveScreenshot(*surface, {0, 1, 0, 1}, script.Services())) << "cancelled";
}
