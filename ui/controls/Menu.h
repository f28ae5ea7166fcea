#pragma once

// UI::Menu: the toolkit's drawn pop-up menu. It lists text items, highlights the item under the pointer,
// opens an item's submenu beside it and reports a chosen item through that item's signal. Owners use it
// as a context menu: clear it, add the items (connecting to the signals handed back), place it and pop
// it up; it holds the mouse while shown and closes on a press, on a right release away from the opening
// point and after an item fires. Style 1 draws the plain look; any other style draws only the item texts
// (a styled subclass adds its own look). UI thread.

#include "ui/controls/Text.h"

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Image;

class Menu : public Window
{
public:
    static constexpr int kStyledDrawing = 1;
    static constexpr std::int32_t kStyledItemHeight = 22;
    static constexpr std::int32_t kItemHeight = 18;
    static constexpr std::int32_t kStyledItemPadding = 0;
    static constexpr std::int32_t kItemPadding = 1;
    static constexpr std::int32_t kTextMargin = 8;
    // A right release closer than this in x and y to the opening press ends that press.
    static constexpr std::int32_t kReleaseSlop = 5;

    Menu(Frame* frame, Window* parent, const String& name, int style);
    ~Menu() override;

    Signal<> closed;

    // The item's signal; while the menu is open nothing is added and a signal that never fires comes back.
    Signal<>& AddItem(const String& text, Menu* submenu = nullptr);
    Signal<>& AddItemWindow(std::shared_ptr<Text> window, Menu* submenu = nullptr);
    void Clear();
    // Where, relative to the menu, the press that opens it happened.
    void SetPopupPosition(checked_value<Point> position) { m_popupPosition = position; }
    void Popup();
    void Close();
    virtual checked_value<unsigned int> ItemAtPoint(Point point) const;
    void SetHighlightedItem(checked_value<unsigned int> index);
    checked_value<unsigned int> GetHighlightedItem() const { return m_highlightedItem; }

    // A disabled item is drawn dimmed and does not fire.
    void SetItemDisabled(unsigned int index, bool disabled);
    bool IsItemDisabled(unsigned int index) const { return index < m_items.size() && m_items[index].disabled; }
    std::size_t GetItemCount() const { return m_items.size(); }
    Text* GetItemWindow(unsigned int index) const
    {
        return index < m_items.size() ? m_items[index].window.get() : nullptr;
    }
    Rect GetItemRect(unsigned int index) const { return index < m_items.size() ? m_items[index].rect : Rect(); }
    Menu* GetSubmenu(unsigned int index) const { return index < m_items.size() ? m_items[index].submenu : nullptr; }
    void SetMinimumWidth(checked_value<int> width);
    // 0 left, 1 centred, any other value right.
    void SetTextAlignment(std::int32_t alignment);
    void SetSeparatorAfter(checked_value<int> index);
    void SetSubmenuArrows(std::shared_ptr<Image> highlighted, std::shared_ptr<Image> normal);
    bool CapturesWhenShown() const { return m_captureWhenShown; }
    bool IsOpen() const { return m_open; }
    std::int32_t GetItemHeight() const { return m_itemHeight; }
    std::int32_t GetItemPadding() const { return m_itemPadding; }

    void Draw(DrawContext& context) override;
    void OnResize() override;
    void ApplyPalette() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;
    bool OnRightButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;

protected:
    // Row height, the gap kept around each row and the text's margin; relays the items out.
    void SetMetrics(std::int32_t itemHeight, std::int32_t itemPadding, std::int32_t textMargin);

private:
    struct Item
    {
        std::shared_ptr<Text> window;
        Rect rect{0, -1, 0, -1};
        Menu* submenu = nullptr;
        std::shared_ptr<Signal<>> activated;
        bool disabled = false;
    };

    void RegisterProperties();
    void UpdateSize();
    void PlaceSubmenu(const Item& item) const;
    void CloseHighlightedSubmenu();
    void ReleaseCaptureIfShown();
    // The submenu open beside the highlighted item, or null.
    Menu* OpenSubmenu() const;
    // Hands the event to the open submenu first; true when it took it.
    bool SubmenuTakes(int type, Point point, std::uint32_t flags);
    // Emits the item's signal unless the item is disabled.
    void Fire(unsigned int index);
    bool Contains(Point point) const;
    void DrawStyled(DrawContext& context);

    std::vector<Item> m_items;
    std::int32_t m_itemHeight;
    std::int32_t m_itemPadding;
    std::int32_t m_textMargin = kTextMargin;
    checked_value<unsigned int> m_highlightedItem;
    checked_value<Point> m_popupPosition;
    checked_value<int> m_minimumWidth;
    std::int32_t m_textAlignment = 1;
    bool m_captureWhenShown = true;
    bool m_open = false;
    Signal<> m_dummySignal;
    std::uint32_t m_frameColor = 0;
    std::uint32_t m_selectedColor = 0;
    std::uint32_t m_backgroundColor = 0;
    std::uint32_t m_disabledItemColor = 0;
    std::uint32_t m_selectedTextColor = 0;
    std::uint32_t m_textColor = 0;
    std::uint32_t m_disabledTextColor = 0;
    std::uint32_t m_separatorColor = 0;
    std::shared_ptr<Image> m_highlightedArrow;
    std::shared_ptr<Image> m_arrow;
    checked_value<int> m_separatorAfter;
    int m_style;
};

} // namespace UI
