#pragma once

// UI::ComboBox: the drop-down selector. It shows the selected item's text (or a free caption when nothing
// is selected) and opens a drawn list of its items, a UI::ComboBoxPopup in a pop-up host window of its
// own, on a click or the keypad Enter. Bound to an unsigned parameter it lists the parameter's value texts
// over its range, item i standing for (minimum + i). A user choice emits selectionChanged, indexChosen and
// selectionDone, then records an undo text. An optional label (a sibling UI::Text) stands to its left and
// each item may carry a colour swatch. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/controls/ParamView.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

namespace Native {
class HostWindow;
}

class ComboBoxPopup;
class Font;
class ScrollView;
class Text;

class ComboBox : public Window, public ParamView<unsigned int>
{
public:
    static constexpr const char* kClassName = "ComboBox";
    static constexpr const char* kPopupHostName = "ComboBox Popup Host Window";
    static constexpr const char* kPopupScrollViewName = "Popup Scroll View";
    static constexpr const char* kPopupTitleFormat = "%1 Popup";
    static constexpr const char* kLabelNameFormat = "%1 Label Text";
    static constexpr const char* kUndoFormat = "%1: %2";
    static constexpr std::uint32_t kDefaultBorderColor = 0xFF888888u;
    static constexpr std::uint32_t kDefaultTextColor = 0xFFFFFFFFu;
    static constexpr int kTextMargin = 4;
    static constexpr int kLabelGap = 3;
    static constexpr int kMaxPopupHeight = 150;
    static constexpr int kDefaultWidth = 100;
    static constexpr int kDefaultHeight = 20;
    static constexpr int kInitialScrollViewSize = 30;
    // The distance the mouse must move before a drag chooses or the list follows it.
    static constexpr float kDragThreshold = 3.0f;
    // The popup mode in which the caller attaches its own popup.
    static constexpr int kPopupModeOwn = 1;
    static constexpr std::uint32_t kKeyEnter = 13, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
                                   kKeyKeypadEnter = 4096;

    // The index one step forward or back from current among count items, wrapping at both ends; 0 from
    // no index. count must not be 0.
    static unsigned int StepIndex(checked_value<unsigned int> current, unsigned int count, bool forward)
    {
        return !current ? 0u : (*current + (forward ? 1u : count - 1u)) % count;
    }

    ComboBox(Frame* frame, Window* parent, const String& name, const String& labelText, ParamType* param,
             checked_value<std::uint32_t> borderColour = {}, int popupMode = 0);
    ~ComboBox() override;

    // A default control kit's combo-box creator: an unbound box with a label.
    static Window* CreateForKit(Frame* frame, Window* parent, const String& name, const String& labelText,
                                const String&);

    Signal<> selectionChanged;
    Signal<unsigned int> indexChosen;
    Signal<> selectionDone;
    Signal<> resetRequested;

    // --- Items -------------------------------------------------------------------------------------
    void AddItem(const String& text, checked_value<float> value = {});
    void RemoveItem(unsigned int index);
    void SetItems(const std::vector<String>& texts);
    void SetItemColors(const std::vector<std::uint32_t>& colours);
    void ClearItems();
    unsigned int GetItemCount() const { return static_cast<unsigned int>(m_itemTexts.size()); }
    // index must be below the item count.
    String GetItemText(unsigned int index) const { return m_itemTexts[index]; }
    checked_value<float> GetItemValue(unsigned int index) const;
    const std::vector<std::uint32_t>& GetItemColors() const { return m_itemColors; }
    bool HasItemColors() const { return !m_itemColors.empty(); }

    // --- Selection ---------------------------------------------------------------------------------
    checked_value<unsigned int> GetSelectedIndex() const { return m_selectedIndex; }
    String GetSelectedText() const;
    const String& GetCaption() const { return m_caption; }
    void SetCaption(const String& text);
    // Finds the first item whose text contains text, ASCII case ignored, and chooses it as the user would.
    bool SelectItemByText(const String& text);
    void OnPopupItemChosen(unsigned int index);
    void SelectDefaultItem();
    void RecordUndo();

    // --- Label, look, popup ------------------------------------------------------------------------
    String GetLabelText() const;
    Text* GetLabel() const { return m_label; }
    int GetLabelGap() const { return m_labelGap; }
    void SetLabelOffset(int x, int y);
    std::uint32_t GetBorderColor() const { return m_borderColour; }
    checked_value<unsigned int> GetTextFont() const { return m_textFont; }
    void SetTextFont(checked_value<unsigned int> font)
    {
        m_textFont = font;
        Invalidate();
    }
    int GetTextMargin() const { return m_textMargin; }
    int GetTextYOffset() const { return m_textYOffset; }
    void SetTextYOffset(int offset) { m_textYOffset = offset; }
    bool GetRefocusOnClose() const { return m_refocusOnClose; }
    void SetRefocusOnClose(bool refocus) { m_refocusOnClose = refocus; }
    bool IsNotifying() const { return m_notifying; }
    bool IsBound() const { return m_bound; }

    Native::HostWindow* GetPopupHostWindow() const { return m_popupHost.get(); }
    ComboBoxPopup* GetPopup() const { return m_popup; }
    ScrollView* GetPopupScrollView() const { return m_scrollView; }
    void SetPopup(ComboBoxPopup* popup);
    checked_value<int> GetPopupScrollBarWidth() const;
    bool IsPopupOpen() const;
    void OpenPopup(Point point, bool byMouse);
    bool HasMouseMovedSinceOpen();

    // Binds as the base does, remembering whether a parameter is bound.
    void SetParam(ParamType* param);

    // --- Virtual operations ------------------------------------------------------------------------
    virtual void Reserved() {}
    virtual void SetSelectedIndex(checked_value<unsigned int> index);
    virtual void SetBorderColor(std::uint32_t colour);
    virtual int GetContentWidth() const;
    virtual int GetPreferredWidth() const { return 0; }
    virtual void OnPopupOpened() {}
    virtual void OnPopupClosed() {}
    virtual bool ArrowUpDownOpensPopup() const { return false; }
    virtual bool ArrowLeftRightOpensPopup() const { return false; }
    virtual int GetMaxPopupHeight() const { return kMaxPopupHeight; }
    virtual Rect GetTextEntryRect() const { return {0, -1, 0, -1}; }
    // The most items the box holds; items past it are refused.
    virtual unsigned int GetMaxItemCount() const { return UINT_MAX; }

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String(kClassName); }
    String GetValueText() const override { return GetSelectedText(); }
    bool IsPassive() const override { return false; }
    void OnShow() override;
    void OnHide() override;
    void OnResize() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;
    void OnParamChanged() override;
    void OnParamValueChanged(unsigned int value) override;

protected:
    void SetTextMargin(int margin)
    {
        m_textMargin = margin;
        Invalidate();
    }
    // The shown text (selected item or caption) in the box's colour at (text margin, y), when there is one.
    void DrawShownText(DrawContext& context, int y);
    Font* GetTextDrawFont() const;

private:
    bool ListsAgree() const { return m_itemTexts.size() == m_itemValues.size(); }
    void CreateLabel(const String& text);
    void RegisterProperties(const String& labelText);
    void OnBorderColorPropertyChanged();
    void OnLabelTextPropertyChanged();
    void OnLabelColorPropertyChanged();
    void OnMaxPopupStringWidthPropertyChanged();
    void CreatePopupHost(std::uint32_t borderColour);
    void ConnectPopup();
    // A box point in the popup's coordinates.
    Point ToPopupPoint(Point point) const;
    void StepSelection(bool forward);

    std::vector<String> m_itemTexts;
    std::vector<checked_value<float>> m_itemValues;
    checked_value<unsigned int> m_selectedIndex;
    checked_value<unsigned int> m_resetValue;
    String m_caption;
    Text* m_label = nullptr;
    checked_value<unsigned int> m_textFont;
    int m_textMargin = kTextMargin;
    int m_labelOffsetX = 0, m_labelOffsetY = 0;
    std::uint32_t m_borderColour = kDefaultBorderColor;
    int m_textYOffset = 0;
    std::unique_ptr<Native::HostWindow> m_popupHost;
    ComboBoxPopup* m_popup = nullptr;
    ScrollView* m_scrollView = nullptr;
    std::vector<std::uint32_t> m_itemColors;
    bool m_bound = false;
    Point m_pressPoint;
    bool m_pressed = false;
    checked_value<Point> m_mouseOpenPoint;
    bool m_dragChoiceArmed = false;
    bool m_movedSinceOpen = false;
    int m_labelGap = kLabelGap;
    bool m_refocusOnClose = true;
    bool m_notifying = false;
    SignalConnection m_ownerHostConnection;
};

} // namespace UI
