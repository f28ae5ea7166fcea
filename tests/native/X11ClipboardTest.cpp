// The CLIPBOARD selection on the private X server: what the process copies is served to a second client
// as other programs ask for it, and what another program copies is what a paste reads.

#include <gtest/gtest.h>

#include "ui/native/x11/X11Clipboard.h"

#include "x11/ClipboardClient.h"
#include "x11/X11TestClient.h"
#include "x11/XvfbServer.h"
#include "qvbase/util/Clipboard.h"

#include <X11/Xatom.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using UI::Native::X11::Connection;
namespace Clip = Util::Clipboard;

class X11ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X_SERVER();
        connection = Connection::ForCurrentThread();
        ASSERT_NE(connection, nullptr);
        reader = XOpenDisplay(nullptr);
        ASSERT_NE(reader, nullptr);
    }
    void TearDown() override
    {
        if (reader)
            XCloseDisplay(reader);
        Util::SetClipboardText(0, String());
    }

    using Read = TestSupport::ClipboardRead;

    // What the second client gets when it asks the selection's owner for the target.
    Read ReadAs(const char* target)
    {
        XSync(connection->GetDisplay(), False); // our last copy reached the server first
        return TestSupport::ReadClipboard(reader, target, [this](const std::function<bool()>& done) {
            return TestSupport::PumpUntil(connection->GetDisplay(), reader, done);
        });
    }

    std::shared_ptr<Connection> connection;
    Display* reader = nullptr;
};

TEST_F(X11ClipboardTest, ACopyOwnsClipboardAndAnswersTargetsUtf8AndLatin1)
{
    const Clip::Format slider = Clip::RegisterFormat(Clip::kSliderValueFormatName);
    Clip::SetData(0, slider, {1, 2, 3, 4}, "5.00000 \xC2\xB5s \xE2\x82\xAC");
    XSync(connection->GetDisplay(), False); // the server has it before the other client asks
    const Atom clipboard = XInternAtom(reader, "CLIPBOARD", False);
    EXPECT_EQ(XGetSelectionOwner(reader, clipboard), connection->GetClipboard().GetWindow());

    const Read targets = ReadAs("TARGETS");
    ASSERT_TRUE(targets.answered);
    EXPECT_EQ(targets.type, XA_ATOM);
    const std::vector<Atom> expected = {XInternAtom(reader, "TARGETS", False),
                                        XInternAtom(reader, "UTF8_STRING", False), XA_STRING};
    EXPECT_EQ(targets.atoms, expected);

    const Read utf8 = ReadAs("UTF8_STRING");
    ASSERT_TRUE(utf8.answered);
    EXPECT_EQ(utf8.type, XInternAtom(reader, "UTF8_STRING", False));
    EXPECT_EQ(utf8.bytes, "5.00000 \xC2\xB5s \xE2\x82\xAC");

    const Read latin1 = ReadAs("STRING");
    ASSERT_TRUE(latin1.answered);
    EXPECT_EQ(latin1.type, XA_STRING);
    EXPECT_EQ(latin1.bytes, "5.00000 \xB5s ?") << "micro sign in Latin-1, the euro sign has none";

    EXPECT_FALSE(ReadAs("image/png").answered) << "a target not offered is refused";
    EXPECT_TRUE(Clip::HasFormat(slider)) << "while the process owns the selection its private data stays";

    // A second copy replaces what is served.
    Util::SetClipboardText(0, "dumpparams\nStrength=5");
    EXPECT_EQ(ReadAs("UTF8_STRING").bytes, "dumpparams\nStrength=5");
}

TEST_F(X11ClipboardTest, ABitmapCopyIsOfferedAsABmpFileAndNoText)
{
    std::vector<std::uint8_t> bitmap(40 + 2 * 4, 0);
    bitmap[0] = 40;
    bitmap[4] = 2; // 2 x 1 pixels
    bitmap[8] = 1;
    bitmap[40] = 0x11;
    bitmap[47] = 0x88;
    Clip::SetData(0, Clip::kBitmapFormat, bitmap, String());
    const Read targets = ReadAs("TARGETS");
    ASSERT_TRUE(targets.answered);
    EXPECT_EQ(targets.atoms,
              (std::vector<Atom>{XInternAtom(reader, "TARGETS", False), XInternAtom(reader, "image/bmp", False)}));
    EXPECT_FALSE(ReadAs("UTF8_STRING").answered) << "no text was copied";
    const Read bmp = ReadAs("image/bmp");
    ASSERT_TRUE(bmp.answered);
    ASSERT_EQ(bmp.bytes.size(), 14 + bitmap.size());
    EXPECT_EQ(bmp.bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp.bytes[2]), 14 + bitmap.size()) << "the file's size";
    EXPECT_EQ(static_cast<unsigned char>(bmp.bytes[10]), 54) << "the rows start after both headers";
    EXPECT_EQ(bmp.bytes.substr(14), std::string(bitmap.begin(), bitmap.end()));
}

TEST_F(X11ClipboardTest, ALargeCopyArrivesWhole)
{
    std::string big(3 << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 1000)
        big[i] = static_cast<char>('a' + i / 1000 % 26);
    Util::SetClipboardText(0, String::FromStd(big));
    const Read read = ReadAs("UTF8_STRING");
    ASSERT_TRUE(read.answered);
    EXPECT_EQ(read.bytes.size(), big.size());
    EXPECT_TRUE(read.bytes == big);
}

TEST_F(X11ClipboardTest, APasteReadsWhatAnotherProgramCopied)
{
    const Clip::Format slider = Clip::RegisterFormat(Clip::kSliderValueFormatName);
    Clip::SetData(0, slider, {1, 2, 3, 4}, "ours");
    struct Case
    {
        std::string offered;
        bool utf8;
        const char* read;
    };
    const Case cases[] = {
        {"8.5", true, "8.5"},
        {"-12 \xC2\xB5s", true, "-12 \xC2\xB5s"},
        {"7 \xB5s", false, "7 \xC2\xB5s"}, // STRING only: Latin-1 read back as UTF-8
    };
    for (const Case& c : cases) {
        TestSupport::ClipboardOwner owner(c.offered, c.utf8);
        EXPECT_FALSE(Clip::HasFormat(slider)) << "another program's copy replaces our private data";
        EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize).Bytes(), c.read) << c.offered;
        EXPECT_GT(owner.Requests(), 0);
    }
}

TEST_F(X11ClipboardTest, AForeignTextAboveTheReadersLimitReadsAsNone)
{
    TestSupport::ClipboardOwner owner(std::string(Clip::kMaxTextSize + 10, '7'), true);
    EXPECT_TRUE(Clip::GetText(0, Clip::kMaxTextSize).IsNull());
    EXPECT_FALSE(Clip::GetText(0, Clip::kMaxTextSize * 2).IsNull()) << "a reader with room gets it";
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsAskedOnce)
{
    // Owns CLIPBOARD and reads no event.
    Display* silent = XOpenDisplay(nullptr);
    ASSERT_NE(silent, nullptr);
    const Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), window, CurrentTime);
    XSync(silent, False);
    EXPECT_TRUE(Clip::GetText(0, Clip::kMaxTextSize).IsNull()) << "no answer reads as no text";
    EXPECT_FALSE(Clip::HasFormat(Clip::kTextFormat));
    EXPECT_TRUE(Clip::GetText(0, Clip::kMaxTextSize).IsNull());
    XSync(silent, False);
    int requests = 0;
    for (XEvent event; XCheckTypedEvent(silent, SelectionRequest, &event);)
        ++requests;
    EXPECT_EQ(requests, 1) << "each read would have waited for it";
    XCloseDisplay(silent);

    TestSupport::ClipboardOwner other("7");
    EXPECT_EQ(Clip::GetText(0, Clip::kMaxTextSize).Bytes(), "7") << "a new owner is asked again";
}

TEST_F(X11ClipboardTest, TheLatin1FormsRoundTheCharactersTheyCanHold)
{
    using UI::Native::X11::Latin1ToUtf8;
    using UI::Native::X11::Utf8ToLatin1;
    EXPECT_EQ(Utf8ToLatin1("a\xC3\xA9z"), "a\xE9z");
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC\xF0\x9F\x8E\xB5!"), "?"
                                                             "?!");
    EXPECT_EQ(Latin1ToUtf8("a\xE9z\xFF"), "a\xC3\xA9z\xC3\xBF");
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8("\x01\x7F\x80\xB5\xFF")), "\x01\x7F\x80\xB5\xFF");
}

} // namespace
