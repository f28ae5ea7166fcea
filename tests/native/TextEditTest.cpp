#include <gtest/gtest.h>

#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"

#include "canvas/CanvasTestSupport.h"
#include "qvbase/util/RunLoop.h"

#include <vector>

namespace {

using UI::Native::HeadlessMenuTextEntrySupport;
using UI::Native::InlineEditController;
using UI::Native::InlineEditInput;
using UI::Native::InlineEditSession;
using UI::Native::TextEdit;
using Kind = InlineEditInput::Kind;

InlineEditInput KeyDown(std::uint32_t key, bool alt = false, bool ctrl = false, bool shift = false)
{
    InlineEditInput input;
    input.key = key;
    input.alt = alt;
    input.ctrl = ctrl;
    input.shift = shift;
    return input;
}

InlineEditInput Typed(char16_t unit)
{
    InlineEditInput input;
    input.kind = Kind::Character;
    input.key = unit;
    return input;
}

InlineEditInput Event(Kind kind)
{
    InlineEditInput input;
    input.kind = kind;
    return input;
}

struct TextEditTest : CanvasTest::HostFixture
{
    HeadlessMenuTextEntrySupport support;
};

TEST_F(TextEditTest, EntryEndsAsTheKeyOrEventSays)
{
    struct Case
    {
        const char* name;
        std::vector<InlineEditInput> script;
        bool accepted;
        String text;
    };
    const Case cases[] = {
        {"Return", {KeyDown(13)}, true, "12.5"},
        {"keypad Enter", {KeyDown(4096)}, true, "12.5"},
        {"Tab", {KeyDown(9)}, true, "12.5"},
        {"Escape", {Typed(u'9'), KeyDown(27)}, false, "12.5"},
        {"typing replaces the selected text", {Typed(u'7'), Typed(u'5'), KeyDown(13)}, true, "75"},
        {"Alt+Backspace reaches the edit", {Typed(u'7'), Typed(u'8'), KeyDown(8, true), KeyDown(13)}, true, "7"},
        {"Alt alone does not end it", {KeyDown(18, true), KeyDown(13)}, true, "12.5"},
        {"Alt+key abandons", {Typed(u'7'), KeyDown('X', true)}, false, "12.5"},
        {"a click elsewhere accepts", {Typed(u'3'), Event(Kind::PressElsewhere)}, true, "3"},
        {"focus loss accepts", {Typed(u'4'), Event(Kind::FocusLost)}, true, "4"},
        {"a quit abandons", {Typed(u'4'), Event(Kind::Cancel)}, false, "12.5"},
        {"a script that runs out abandons", {Typed(u'4')}, false, "12.5"},
        {"an emptied entry accepts a null text", {KeyDown(8), KeyDown(13)}, true, String()},
        {"caret keys edit in place",
         {KeyDown(36), KeyDown(46), Typed(u'3'), KeyDown(35), Typed(u'0'), KeyDown(13)},
         true,
         "32.50"},
    };
    for (const Case& c : cases) {
        support.ScriptEdit(c.script);
        String text("12.5");
        EXPECT_EQ(TextEdit::Run(frame, {50, 40}, text, std::nullopt, 0), c.accepted) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(text.IsNull(), c.text.IsNull()) << c.name;
    }
}

TEST_F(TextEditTest, EditIsCentredOnThePointWithItsTopNinePixelsAbove)
{
    support.ScriptEdit({KeyDown(27)});
    String text("1");
    TextEdit::Run(frame, {50, 40}, text, std::nullopt, 0);
    const UI::Point origin = frame.GetScreenPosition();
    const InlineEditSession& session = support.GetLastEditSession();
    EXPECT_EQ(session.position, (UI::Point{origin.x + 50, origin.y + 40}));
    EXPECT_EQ(session.parent, frame.GetNativeHandle());
    const UI::Rect rect = session.GetScreenRect();
    EXPECT_EQ(rect, (UI::Rect{origin.x + 36, origin.x + 64, origin.y + 31, origin.y + 48})) << "29 x 18";

    support.ScriptEdit({KeyDown(27)});
    TextEdit::Run(frame, {50, 40}, text, 40, 1);
    EXPECT_EQ(support.GetLastEditSession().GetScreenRect().left, origin.x + 30);
    EXPECT_EQ(support.GetLastEditSession().GetScreenRect().Width(), 40);
    EXPECT_EQ(support.GetLastEditSession().alignment, 1);
}

TEST_F(TextEditTest, TextOverOneHundredThousandUnitsIsNull)
{
    EXPECT_FALSE(TextEdit::GetText(std::u16string(100000, u'a')).IsNull());
    EXPECT_TRUE(TextEdit::GetText(std::u16string(100001, u'a')).IsNull());
    EXPECT_TRUE(TextEdit::GetText(std::u16string()).IsNull());
    EXPECT_EQ(TextEdit::GetText(u"d\u00e9j\u00e0"), "d\xc3\xa9j\xc3\xa0");
}

TEST_F(TextEditTest, RunLoopKeepsDispatchingWhileTheEntryIsOpen)
{
    bool ranDuringEntry = false;
    bool open = false;
    UI::RunLoop::Current()->Post([&] { ranDuringEntry = open; });
    support.SetEditObserver([&](const InlineEditSession&, InlineEditController&) { open = true; });
    support.ScriptEdit({Typed(u'1'), KeyDown(13)});
    String text;
    EXPECT_TRUE(TextEdit::Run(frame, {10, 10}, text, std::nullopt, 0));
    EXPECT_TRUE(ranDuringEntry);
}

TEST_F(TextEditTest, KeyCaptureTakesTheFirstKeyThatIsNoModifier)
{
    struct Case
    {
        const char* name;
        std::vector<InlineEditInput> script;
        bool captured;
        int key;
        bool ctrl, shift, alt;
    };
    const Case cases[] = {
        {"Shift alone captures nothing", {KeyDown(16, false, false, true)}, false, 0, false, false, false},
        {"Ctrl+Shift+S",
         {KeyDown(17, false, true), KeyDown(16, false, true, true), KeyDown('S', false, true, true)},
         true,
         'S',
         true,
         true,
         false},
        {"keypad Enter", {KeyDown(4096)}, true, 4096, false, false, false},
        {"Escape is a key like any other", {KeyDown(27)}, true, 27, false, false, false},
        {"Alt+F4", {KeyDown(18, true), KeyDown(115, true)}, true, 115, false, false, true},
        {"Caps Lock captures nothing", {KeyDown(20)}, false, 0, false, false, false},
        {"focus loss abandons", {Event(Kind::FocusLost)}, false, 0, false, false, false},
        {"a click elsewhere abandons", {Event(Kind::PressElsewhere)}, false, 0, false, false, false},
        {"typed characters are ignored", {Typed(u'q')}, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        support.ScriptEdit(c.script);
        bool ctrl = false, shift = false, alt = false, windowsKey = true;
        int key = -1;
        EXPECT_EQ(TextEdit::RunEx(frame, {20, 20}, ctrl, shift, alt, windowsKey, key, std::nullopt), c.captured)
            << c.name;
        if (!c.captured) {
            EXPECT_EQ(key, -1) << c.name << ": outputs untouched";
            continue;
        }
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(ctrl, c.ctrl) << c.name;
        EXPECT_EQ(shift, c.shift) << c.name;
        EXPECT_EQ(alt, c.alt) << c.name;
        EXPECT_FALSE(windowsKey) << c.name;
    }
    EXPECT_EQ(support.GetLastEditSession().alignment, 0);
}

TEST_F(TextEditTest, WithoutSupportNothingOpens)
{
    UI::Native::MenuTextEntrySupport* previous = UI::Native::MenuTextEntrySupport::Install(nullptr);
    String text("kept");
    EXPECT_FALSE(TextEdit::Run(frame, {10, 10}, text, std::nullopt, 0));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(UI::Native::CreatePopupMenu(), nullptr);
    UI::Native::MenuTextEntrySupport::Install(previous);
}

TEST_F(TextEditTest, MouseCaptureIsReleasedBeforeTheEntryOpens)
{
    CanvasTest::ProbeWindow* slider = Make(nullptr, "slider", {0, 99, 0, 49});
    frame.SetCapture(slider);
    bool heldDuringEntry = true;
    support.SetEditObserver([&](const InlineEditSession&, InlineEditController&) {
        heldDuringEntry = frame.GetCaptureWindow() != nullptr || host->HasNativeCapture();
    });
    support.ScriptEdit({KeyDown(13)});
    String text("1");
    EXPECT_TRUE(TextEdit::Run(frame, {10, 10}, text, std::nullopt, 0));
    EXPECT_FALSE(heldDuringEntry);
}

} // namespace
