#pragma once

// UI::ListBox: a scrolling list of text rows. A vertical UI::ScrollView stacks the rows, each a
// UI::ListBoxItem that the list creates and configures from its own settings. The list keeps the
// selection (single or multiple, or none in scroll-only use), handles clicks, double-clicks, the wheel and
// the navigation keys, renames a row in place through the inline text editor and reports all of it
// through its signals. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/controls/ListBoxItem.h"
#include "ui/properties/PropertyEnums.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Image;
class ScrollView;

class ListBox : public Window
{
public:
    using TextFitMode = ListBoxTextFitMode;

    static constexpr const char* kScrollViewName = "Scroll View";
    static constexpr const char* kItemNameFormat = "ListBoxItem %1";
    static constexpr int kStartWidth = 200;
    static constexpr int kStartHeight = 250;
    static constexpr int kDefaultCellHeight = 18;
    static constexpr std::uint8_t kDefaultDisabledItemAlpha = 125;
    static constexpr std::uint32_t kDefaultBorderColor = 0xFF000000;
    static constexpr std::int32_t kWheelNotch = 120;

    static constexpr std::uint32_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37,
                                   kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

    ListBox(Frame* frame, Window* parent, const String& name, checked_value<std::uint32_t> textColor,
            checked_value<std::uint32_t> selectedTextColor, checked_value<std::uint32_t> highlightBackground,
            checked_value<std::uint32_t> selectedBackground, Window* horizontalBar, Window* verticalBar,
            checked_value<std::uint32_t> background, checked_value<std::uint32_t> highlightedTextColor,
            TextFitMode textFitMode);
    ~ListBox() override;

    // After a click or a navigation key changed the selection.
    Signal<const checked_value<unsigned int>&> selectionChanged;
    Signal<unsigned int> itemDoubleClicked;
    Signal<unsigned int> iconClicked;
    // The row and the text it had before an in-line rename changed it.
    Signal<unsigned int, const String&> itemRenamed;
    // An in-line rename committed a name holding a refused character; the row kept its text.
    Signal<const String&> renameRefused;
    // For owners to connect to; the list never emits it.
    Signal<> deleteRequested;
    // A Ctrl+Shift wheel turn over a row, in notches, while wheel-to-rows is on.
    Signal<unsigned int, float> wheelOverItem;
    // The signed row step of a navigation key that changed the selection.
    Signal<int> selectionStepped;

    // Owners read these directly; multiple selection and scroll only are set right after construction.
    checked_value<unsigned int> selection;
    unsigned int anchor = 0;
    bool scrollOnly = false;
    bool multipleSelection = false;

    virtual Rect GetListRect() const;
    ScrollView* GetScrollView() const { return m_scrollView; }

    // --- Rows -----------------------------------------------------------------------------------------
    // An unset position appends; a position past the end is capped.
    std::shared_ptr<ListBoxItem> InsertItem(const String& text, std::shared_ptr<Image> icon,
                                            checked_value<unsigned int> position);
    std::shared_ptr<ListBoxItem> AddItem(const String& text, checked_value<unsigned int> position = {});
    void RemoveItem(unsigned int index);
    void Clear();
    unsigned int GetItemCount() const { return static_cast<unsigned int>(m_rows.size()); }
    ListBoxItem* GetItem(unsigned int index) const;
    String GetItemText(unsigned int index) const;
    std::vector<String> GetAllItemTexts() const;
    checked_value<unsigned int> FindItemByText(const String& text) const;
    void SetItemText(unsigned int index, const String& text);
    void SetItemFont(unsigned int index, DefaultFont font);
    void SetItemHighlighted(unsigned int index, bool highlighted);
    // The row's mark only; the selection and the anchor stay.
    void SetItemSelected(unsigned int index, bool selected);
    bool IsItemSelected(unsigned int index) const;
    void SetItemColor(unsigned int index, checked_value<std::uint32_t> swatchColor, bool showHex);
    void SetItemColors(checked_value<std::uint32_t> textColor, checked_value<std::uint32_t> selectedTextColor,
                       checked_value<std::uint32_t> highlightBackground,
                       checked_value<std::uint32_t> selectedBackground, checked_value<std::uint32_t> background,
                       checked_value<std::uint32_t> highlightedTextColor);
    void SetCellHeight(int height);
    int GetCellHeight() const { return m_cellHeight; }
    void SetCellMargin(int margin);

    // --- Selection ------------------------------------------------------------------------------------
    void SetSelection(unsigned int index, bool scrollIntoView);
    void SelectItemByText(const String& text, bool scrollIntoView);
    // Appends the marked rows in multiple selection, else the selection when set.
    void GetSelectedIndices(std::vector<unsigned int>& out) const;
    // The row, else the selection's row.
    void ScrollToItem(checked_value<unsigned int> index);
    // A left press and release at the row's centre.
    virtual bool ClickItem(unsigned int index);
    // The row under a point in list coordinates.
    checked_value<unsigned int> HitTest(Point point) const;

    // --- Options --------------------------------------------------------------------------------------
    void SetDimItemsAfterSelection(bool dim);
    // Ctrl+Shift wheel turns go to wheelOverItem instead of scrolling.
    void SetIgnoreModifiedWheel(bool ignore);
    // The characters the in-line editor is told to refuse; the rename refuses names holding any of them.
    void SetRenameOptions(const std::vector<char>& refused);
    std::uint8_t GetDisabledItemAlpha() const { return m_disabledItemAlpha; }
    std::uint32_t GetBorderColor() const { return m_borderColor; }

    // Runs the in-line editor over the row, else over the selected row.
    void EditItemText(checked_value<unsigned int> index);

    void Draw(DrawContext& context) override;
    void OnResize() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;

private:
    void ConnectHandler(Property* property, void (ListBox::*handler)());
    void OnIconOnLeftChanged();
    void OnHighlightIconChanged();
    void OnCellHeightChanged();
    void OnCellMarginChanged();
    void OnCellLeftMarginChanged();
    void OnCornerRadiusChanged();
    void OnBorderColorChanged();
    void OnDividerColorChanged();
    void OnFontChanged();
    void OnDisabledItemAlphaChanged();
    // Applies a setting to every row and repaints each.
    template <typename Apply>
    void ForEachRow(Apply apply, bool repaint);
    void MarkRange(unsigned int a, unsigned int b);
    std::int32_t IntProperty(const char* name) const;
    // The cell height the page and Home/End steps divide by: at least 1.
    int StepHeight() const { return m_cellHeight > 0 ? m_cellHeight : 1; }
    int KeyStep(std::uint32_t key) const;
    bool IsRefusedName(const String& text) const;

    DefaultFont m_font = DEFAULTFONT_NORMAL;
    bool m_iconOnLeft = false;
    bool m_highlightIcon = true;
    ListBoxItem::Colors m_colors;
    std::uint32_t m_borderColor = kDefaultBorderColor;
    checked_value<std::uint32_t> m_dividerColor;
    std::vector<std::shared_ptr<ListBoxItem>> m_rows;
    ScrollView* m_scrollView = nullptr;
    int m_cellHeight = kDefaultCellHeight;
    int m_cellMargin = 0;
    std::uint8_t m_disabledItemAlpha = kDefaultDisabledItemAlpha;
    std::vector<char> m_refusedRenameCharacters;
    bool m_dimRowsAfterSelection = false;
    bool m_wheelToRows = false;
    TextFitMode m_textFitMode;
};

} // namespace UI
