#pragma once

// UI::Native::MenuView: the drawn look of one level of a pop-up menu: its rows (items 20 pixels high,
// separators 7), a check-mark column, the text with its shortcut right-aligned after the tab, an arrow
// for a sub-menu, disabled items greyed, the hovered item highlighted. UI::Native::MenuTrackSession
// drives a stack of them (a menu and its open sub-menus) from pointer and key events in screen
// pixels and ends with the chosen item's command or none. Both are neutral: the X11 presenter shows
// each level in an override-redirect window; tests drive them directly. UI thread.

#include "ui/draw/Font.h"
#include "ui/native/menus/PopupMenu.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace UI {
class DrawContext;
}

namespace UI::Native {

class MenuView
{
public:
    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 7;
    static constexpr int kCheckColumn = 22;
    static constexpr int kShortcutGap = 24;
    static constexpr int kArrowColumn = 16;
    static constexpr float kFontSize = 12.0f;

    explicit MenuView(const PopupMenu& menu);

    const PopupMenu& GetMenu() const { return *m_menu; }
    Size GetSize() const { return m_size; }
    // The row of an item, in the view's pixels.
    Rect GetRowRect(std::size_t index) const { return m_rows[index]; }
    // The item under a point of the view; none over a border or outside.
    std::optional<std::size_t> ItemAt(Point point) const;
    // An item the user may choose or open.
    bool IsSelectable(std::size_t index) const;

    void Draw(DrawContext& context, std::optional<std::size_t> hovered) const;

private:
    const PopupMenu* m_menu;
    Font m_font;
    std::vector<Rect> m_rows;
    Size m_size;
    int m_shortcutRight = 0;
};

class MenuTrackSession
{
public:
    // Virtual keys.
    static constexpr std::uint32_t kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38,
                                   kKeyRight = 39, kKeyDown = 40, kKeyPadEnter = 4096;

    struct Level
    {
        MenuView view;
        // Top-left corner on the screen.
        Point origin;
        std::optional<std::size_t> hovered;

        Rect GetScreenRect() const;
    };

    // The menu opens with its top-left corner at the point, moved inside the work area.
    MenuTrackSession(const PopupMenu& menu, Point screenPoint, const Rect& workArea);

    const std::vector<Level>& GetLevels() const { return m_levels; }
    bool IsFinished() const { return m_finished; }
    // The chosen item's command, none when dismissed (or not finished).
    std::optional<int> GetChoice() const { return m_choice; }

    void OnPointerMove(Point screen);
    void OnButtonDown(Point screen);
    void OnButtonUp(Point screen);
    void OnKeyDown(std::uint32_t key);
    // Picks the item carrying the command at once, as a user who went to it would; a command that no
    // enabled plain item carries dismisses the menu.
    void Choose(int command);
    // The menu lost its grab or its owner went away.
    void Dismiss() { Finish(std::nullopt); }

private:
    // The deepest level under the point and the item there.
    std::optional<std::size_t> LevelAt(Point screen) const;
    void Hover(std::size_t level, std::optional<std::size_t> item);
    void OpenSubMenu(std::size_t level, std::size_t item);
    void Activate(std::size_t level, std::size_t item);
    void MoveHover(int step);
    void Finish(std::optional<int> choice);

    Rect m_workArea;
    std::vector<Level> m_levels;
    bool m_finished = false;
    std::optional<int> m_choice;
    bool m_pressedInside = false;
};

} // namespace UI::Native
