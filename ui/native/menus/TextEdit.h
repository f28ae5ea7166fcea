#pragma once

// UI::Native::TextEdit: inline text entry over a drawn control: a one-line edit (29 x 18 pixels unless
// a width is given, centred on the point with its top 9 pixels above it, the sans font at 12 pixels)
// run in a nested loop until the user accepts (Enter, keypad Enter, Tab, a click elsewhere, focus
// loss) or abandons it (Escape, Alt with any key but Backspace). RunEx captures one key press with
// the modifiers held instead. The loop itself belongs to the installed UI::Native::MenuTextEntrySupport
// (a child X11 window, or the headless one of the tests); UI::Native::InlineEditController is the
// session's logic that every loop feeds with its events. UI thread.

#include "qvbase/util/String.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace UI {
class Frame;
}

namespace UI::Native {

// One entry's record, on the caller's stack.
struct InlineEditSession
{
    static constexpr int kDefaultWidth = 29;
    static constexpr int kHeight = 18;
    static constexpr int kTopAbovePoint = 9;

    bool keyCapture = false;
    // The frame's native window; the edit becomes its child.
    NativeWindow parent = 0;
    // The point the edit is centred on, in screen pixels.
    Point position;
    std::optional<int> width;
    String text;
    // 0 left, 1 centred, any other value right.
    int alignment = 0;
    std::optional<bool> ctrl, shift, alt, windowsKey;
    std::optional<int> keyCode;

    // The edit's rectangle on the screen.
    Rect GetScreenRect() const;
};

// What a loop hands the session: key presses (with the modifier states of that moment), typed UTF-16
// units, presses, focus loss and a request to end (the loop's owner is going away).
struct InlineEditInput
{
    enum class Kind { KeyDown, Character, PressInside, PressElsewhere, FocusLost, Cancel };
    Kind kind = Kind::KeyDown;
    std::uint32_t key = 0;
    bool ctrl = false, shift = false, alt = false, windowsKey = false;
    // PressInside: the point in the edit's pixels.
    Point point;
};

// The one-line text: a caret, a selection and the drawn look.
class LineEditor
{
public:
    static constexpr float kFontSize = 12.0f;

    LineEditor(const String& text, int alignment, Size size);

    const std::u16string& GetUnits() const { return m_text; }
    std::size_t GetCaret() const { return m_caret; }
    bool HasSelection() const { return m_anchor != m_caret; }

    void Type(char16_t unit);
    // Editing and caret keys (Ctrl+A, C, X and V too, through the clipboard); false for a key the editor
    // does not use.
    bool Key(std::uint32_t key, bool shift, bool ctrl);
    // The text's first line at the caret, in place of the selection.
    void Paste(const String& text);
    void PlaceCaret(Point point);
    void Draw(DrawContext& context) const;

private:
    void EraseSelection();
    int TextLeft(int textWidth) const;
    int WidthOfUnits(std::size_t count) const;

    std::u16string m_text;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    int m_alignment;
    Size m_size;
    Font m_font;
};

class InlineEditController
{
public:
    static constexpr int kAccepted = 0;
    static constexpr int kAbandoned = 1;
    // Virtual keys.
    static constexpr std::uint32_t kKeyBack = 8, kKeyTab = 9, kKeyEnter = 13, kKeyShift = 16, kKeyControl = 17,
                                   kKeyAlt = 18, kKeyCapsLock = 20, kKeyEscape = 27, kKeyPadEnter = 4096;

    explicit InlineEditController(InlineEditSession& session);

    LineEditor& GetEditor() { return m_editor; }
    // The loop's result once the entry ended: kAccepted (the text or the key is in the session) or
    // kAbandoned.
    std::optional<int> GetResult() const { return m_result; }
    void Handle(const InlineEditInput& input);

private:
    void HandleKeyDown(const InlineEditInput& input);
    void Accept();
    void Abandon() { m_result = kAbandoned; }
    static bool IsModifierOnlyKey(std::uint32_t key);

    InlineEditSession& m_session;
    LineEditor m_editor;
    std::optional<int> m_result;
};

class TextEdit
{
public:
    static constexpr std::size_t kMaxTextLength = 100000;

    // Text entry at a point of the frame: true when accepted, then text holds the typed text (a null
    // String for an empty entry); false when abandoned, text unchanged.
    static bool Run(Frame& frame, Point point, String& text, std::optional<int> width, int alignment);
    // Key capture: true when a key was captured, then the outputs are written.
    static bool RunEx(Frame& frame, Point point, bool& ctrl, bool& shift, bool& alt, bool& windowsKey, int& keyCode,
                      std::optional<int> width);
    // 0 when accepted or captured, 1 when abandoned or no edit could be made.
    static int MessageLoop(InlineEditSession& session);
    // The units as UTF-8; a null String when empty or longer than kMaxTextLength units.
    static String GetText(const std::u16string& units);

private:
    static int Start(Frame& frame, Point point, InlineEditSession& session);
};

} // namespace UI::Native
