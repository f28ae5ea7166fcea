#pragma once

// UI::ComboBoxPopup: the drawn list a combo box opens, one row per item of its owner, each as high as the
// box. It lives in the frame of the box's pop-up host window, inside the box's scroll view; it keeps
// only a highlight (the row under the mouse or moved to by the arrows) and reports a choice through
// itemChosen, which the box turns into its selection. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"

#include <cstdint>

namespace UI {

namespace Native {
class HostWindow;
}

class ComboBox;

class ComboBoxPopup : public Window
{
public:
    static constexpr const char* kNameFormat = "%1 Popup";
    static constexpr std::uint32_t kOutlineColor = 0xFF888888u;
    static constexpr std::uint32_t kBackgroundColor = 0xFF222222u;
    static constexpr std::uint32_t kHighlightColor = 0xFF888888u;
    static constexpr std::uint32_t kTextColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kSwatchFrameColor = 0xFF000000u;
    // The highlight bar is drawn this much more opaque than the window.
    static constexpr int kHighlightAlphaBoost = 100;
    // The fixed row pitch of GetItemRect.
    static constexpr int kItemRectPitch = 17;
    static constexpr std::uint32_t kKeyEnter = 13, kKeyEscape = 27, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39,
                                   kKeyDown = 40, kKeyKeypadEnter = 4096;

    ComboBoxPopup(Native::HostWindow* hostWindow, ComboBox* owner);

    // A control kit's combo-box-popup creator: frame is the pop-up host's frame, owner the box.
    static Window* CreateForKit(Frame* frame, Window* owner);
    // The kit creator's owner as a combo box; null when it is none or frame is no pop-up host's frame.
    static ComboBox* KitOwner(Frame* frame, Window* owner);

    Signal<unsigned int> itemChosen;
    Signal<> highlightMoved;

    ComboBox* GetOwner() const { return m_owner; }
    Native::HostWindow* GetHostWindow() const { return m_hostWindow; }
    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) { m_open = open; }
    void Close();
    void ChooseAtPoint(Point point);
    checked_value<unsigned int> GetFont() const { return m_font; }
    void SetFont(checked_value<unsigned int> font) { m_font = font; }

    // --- Virtual operations ------------------------------------------------------------------------
    // (-1, -1) when the owner has no items.
    virtual Size GetPreferredSize() const;
    virtual Point GetPopupOffset() const;
    virtual checked_value<unsigned int> GetHighlightedIndex() const { return m_highlight; }
    virtual void SetHighlightedIndex(checked_value<unsigned int> index);
    virtual Rect GetItemRect(int index) const;
    virtual void EmitItemChosen(int index) { itemChosen(static_cast<unsigned int>(index)); }
    // The row height.
    virtual int GetOwnerHeight() const;
    virtual checked_value<int> ItemAtPoint(Point point) const;
    virtual void OnKeyboardHighlight(unsigned int) {}
    virtual void OnOpened() {}
    virtual void OnClosed() {}

    void Draw(DrawContext& context) override;
    bool IsPassive() const override { return false; }
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;

private:
    // The close steps every way of closing shares; refocus gives the owner the focus back when it asks.
    void Dismiss(bool refocus);
    int GetScrollBarWidth() const;

    Native::HostWindow* m_hostWindow;
    ComboBox* m_owner;
    checked_value<unsigned int> m_font;
    checked_value<unsigned int> m_highlight;
    std::uint32_t m_outlineColour = kOutlineColor;
    std::uint32_t m_backgroundColour = kBackgroundColor;
    std::uint32_t m_highlightColour = kHighlightColor;
    int m_highlightXMargin = 0;
    int m_highlightYMargin = 0;
    bool m_open = false;
    checked_value<std::uint32_t> m_maxStringWidth;
};

} // namespace UI
