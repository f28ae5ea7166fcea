#pragma once

// UI::DrawnMessageBox: the message box the GUI draws itself: the text wrapped beside the icon's badge and
// the request's buttons below, in the palette's colours with FreeType text. It answers keys (Enter and
// Space press the focused button, which starts on the default one; Escape closes with the negative
// answer; Tab, Shift+Tab and the arrows move the focus) and clicks (a button is chosen when the press
// and the release both fall on it). UI::ShowDrawnMessageBox shows one as a top-level X11 window and
// runs a modal loop, in which the UI thread's run loop keeps dispatching, until it is answered.
// UI thread.

#include "qvbase/util/MessageBox.h"
#include "ui/draw/Font.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace UI {

class DrawContext;
class Palette;

class DrawnMessageBox
{
public:
    // Key codes, as the platform's virtual keys.
    static constexpr std::uint32_t kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32, kKeyLeft = 37,
                                   kKeyRight = 39, kKeyPadEnter = 4096;

    DrawnMessageBox(const MessageBoxRequest& request, const Palette& palette);

    Size GetSize() const { return m_size; }
    const std::vector<String>& GetLines() const { return m_lines; }
    const std::vector<Rect>& GetButtonRects() const { return m_buttonRects; }
    std::size_t GetFocusIndex() const { return m_focus; }

    void Draw(DrawContext& context) const;
    // Each answers the chosen button's answer once the box is answered.
    std::optional<int> OnKeyDown(std::uint32_t key, bool shift);
    void OnMouseDown(Point point);
    std::optional<int> OnMouseUp(Point point);
    // The window was closed.
    int OnClose() const { return GetNegativeAnswer(m_request); }

private:
    std::optional<std::size_t> ButtonAt(Point point) const;
    void Layout();

    MessageBoxRequest m_request;
    std::vector<MessageBoxButton> m_buttons;
    Font m_font;
    std::uint32_t m_background, m_text, m_buttonFill, m_buttonText, m_focusFrame, m_buttonFrame;
    std::vector<String> m_lines;
    std::vector<Rect> m_buttonRects;
    Rect m_iconRect;
    Point m_textOrigin;
    Size m_size;
    std::size_t m_focus = 0;
    std::optional<std::size_t> m_pressed;
};

// Shows the box on the X11 display and answers the button chosen; kMessageBoxNotShown when there is no
// display or X11 fails.
int ShowDrawnMessageBox(const MessageBoxRequest& request);
// Makes the drawn box the screen presenter of every message box.
void InstallDrawnMessageBox();

} // namespace UI
