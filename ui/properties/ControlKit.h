#pragma once

// UI::ControlKit: the record of creator functions for the standard controls that every canvas holds, so
// that framework code gets the product's focus indicator, scroll bars or combo-box pop-up without knowing
// their classes. Eleven entries in a fixed order (entry 9 has no role). A creator may be empty; creating
// through an empty entry answers null. The process-wide default kit is filled with the standard
// controls' creators when the GUI core is loaded. UI thread only.

#include "qvbase/util/String.h"

#include <functional>

namespace Controller {
template <typename T>
class Param;
}

namespace UI {

class Frame;
class Window;

class ControlKit
{
public:
    using FocusIndicatorCreator = std::function<Window*(Frame*, Window* parent)>;
    using ToolTipCreator = std::function<Window*(Frame*)>;
    using PushButtonCreator = std::function<Window*(Frame*, Window*, const String& name, const String&, const String&)>;
    using ScrollBarCreator = std::function<Window*(Frame*, Window*, const String& name, int orientation)>;
    using ComboBoxCreator = std::function<Window*(Frame*, Window*, const String& name, const String&, const String&)>;
    using ComboBoxPopupCreator = std::function<Window*(Frame*, Window* owner)>;
    using CheckBoxCreator = std::function<Window*(Frame*, Window*, const String& name, const String& caption)>;
    using EditBoxCreator = std::function<Window*(Frame*, Window*, const String& name, const String&)>;
    using SplitterCreator = std::function<Window*(Frame*, Window*, const String& name, int, int)>;
    using SliderGroupCreator =
        std::function<Window*(Frame*, Window*, const String& name, const String&, int, Controller::Param<float>*)>;

    ControlKit() = default;
    ControlKit(const ControlKit&) = default;
    // Copies every entry of kit, one at a time; the replaced creators are destroyed.
    ControlKit& operator=(const ControlKit&) = default;
    // The entries go in reverse declaration order: from the last to the first.
    ~ControlKit() = default;

    // Each replaces one entry and leaves the argument empty; they chain.
    ControlKit& SetFocusIndicatorCreator(FocusIndicatorCreator& creator) { return Take(m_focusIndicator, creator); }
    ControlKit& SetToolTipCreator(ToolTipCreator& creator) { return Take(m_toolTip, creator); }
    ControlKit& SetPushButtonCreator(PushButtonCreator& creator) { return Take(m_pushButton, creator); }
    ControlKit& SetScrollBarCreator(ScrollBarCreator& creator) { return Take(m_scrollBar, creator); }
    ControlKit& SetComboBoxCreator(ComboBoxCreator& creator) { return Take(m_comboBox, creator); }
    ControlKit& SetComboBoxPopupCreator(ComboBoxPopupCreator& creator) { return Take(m_comboBoxPopup, creator); }
    ControlKit& SetCheckBoxCreator(CheckBoxCreator& creator) { return Take(m_checkBox, creator); }
    ControlKit& SetEditBoxCreator(EditBoxCreator& creator) { return Take(m_editBox, creator); }
    ControlKit& SetSplitterCreator(SplitterCreator& creator) { return Take(m_splitter, creator); }
    ControlKit& SetSliderGroupCreator(SliderGroupCreator& creator) { return Take(m_sliderGroup, creator); }

    // Adopt one entry of another kit (a copy of its creator).
    void TakeFocusIndicatorFrom(const ControlKit& kit) { m_focusIndicator = kit.m_focusIndicator; }
    void TakeScrollBarFrom(const ControlKit& kit) { m_scrollBar = kit.m_scrollBar; }
    void TakeComboBoxPopupFrom(const ControlKit& kit) { m_comboBoxPopup = kit.m_comboBoxPopup; }

    Window* CreateFocusIndicator(Frame* frame, Window* parent) const;
    Window* CreateToolTip(Frame* frame) const;
    Window* CreateScrollBar(Frame* frame, Window* parent, const String& name, int orientation) const;
    Window* CreateComboBoxPopup(Frame* frame, Window* owner) const;
    Window* CreateSplitter(Frame* frame, Window* parent, const String& name, int orientation, bool live) const;

    bool HasFocusIndicatorCreator() const { return static_cast<bool>(m_focusIndicator); }
    bool HasToolTipCreator() const { return static_cast<bool>(m_toolTip); }
    bool HasPushButtonCreator() const { return static_cast<bool>(m_pushButton); }
    bool HasScrollBarCreator() const { return static_cast<bool>(m_scrollBar); }
    bool HasComboBoxCreator() const { return static_cast<bool>(m_comboBox); }
    bool HasComboBoxPopupCreator() const { return static_cast<bool>(m_comboBoxPopup); }
    bool HasCheckBoxCreator() const { return static_cast<bool>(m_checkBox); }
    bool HasEditBoxCreator() const { return static_cast<bool>(m_editBox); }
    bool HasSplitterCreator() const { return static_cast<bool>(m_splitter); }
    bool HasSliderGroupCreator() const { return static_cast<bool>(m_sliderGroup); }

    // The process-wide default kit.
    static ControlKit& GetDefault();

private:
    template <typename F>
    ControlKit& Take(F& entry, F& creator)
    {
        F old = std::move(entry);
        entry = std::move(creator);
        creator = nullptr;
        return *this;
    }

    // In entry order; entry 9 has no role.
    FocusIndicatorCreator m_focusIndicator;
    ToolTipCreator m_toolTip;
    PushButtonCreator m_pushButton;
    ScrollBarCreator m_scrollBar;
    ComboBoxCreator m_comboBox;
    ComboBoxPopupCreator m_comboBoxPopup;
    CheckBoxCreator m_checkBox;
    EditBoxCreator m_editBox;
    SplitterCreator m_splitter;
    std::function<void()> m_unused;
    SliderGroupCreator m_sliderGroup;
};

} // namespace UI
