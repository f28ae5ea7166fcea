#pragma once

// UI::PropertyEditor: the design tool that shows which windows the designer has selected, lets the
// developer edit them all or one of them, edits their shared properties row by row as text, list, colour,
// key path or image, and manages their layout files (layout key, load, save, parent, re-parent). Every
// write is announced through the Design Aid's property-changed signal. It lives in the tool host window
// the Design Aid makes. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/draw/DrawContext.h"
#include "ui/design/ToolText.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Controller {
class KeyValueCoding;
}

namespace UI {

namespace Native {
class HostWindow;
class PopupMenu;
} // namespace Native

class ColorPicker;
class ComboBox;
class DesignAid;
class PushButton;
class ScrollView;
class SimpleEdit;
class SimplePushButton;
class Text;

class PropertyEditor : public Window
{
public:
    static constexpr const char* kName = "PropertyEditor";
    static constexpr const char* kTitle = "Property Editor";
    static constexpr std::size_t kRowCount = 96;
    static constexpr std::int32_t kRowHeight = 19;
    static constexpr std::int32_t kMinSize = 200;
    static constexpr std::uint32_t kTextColor = kToolTextColor;
    static constexpr std::uint32_t kBackgroundColor = 0xFFDDDDDDu;
    // The value text of a property whose edited windows disagree: "[", U+2026, "]".
    static constexpr const char* kMixedValue = "[\xE2\x80\xA6]";
    static constexpr const char* kNoConverterValue = "--";

    static constexpr const char* kNoWindowsText = "No windows selected";
    static constexpr const char* kAllSelectedFormat = "All selected windows (%1)";
    static constexpr const char* kMultipleParentsText = "Multiple parents";
    static constexpr const char* kMultipleLayoutsText = "Multiple dynamic layouts";
    static constexpr const char* kSaveAllToolTip = "Save all layouts";
    static constexpr const char* kNoWindowToolTip = "No Window selected";
    static constexpr const char* kMultipleWindowsToolTip = "Cannot Save layout with multiple windows selected";
    static constexpr const char* kSaveFileToolTip = "Save Layout File";
    static constexpr const char* kSetKeyToolTip = "Set Layout Key to save layout file";
    static constexpr const char* kReparentToolTip = "Reparent the chosen windows";
    static constexpr const char* kNoReparentToolTip = "Select one or more dynamically created windows to reparent them";

    // One collected property of the edited windows.
    struct PropertyRow
    {
        // The type the registry wrote the value with; empty without a converter.
        String typeName;
        // The declared type name, else the type name: shown in the label, picks the row's buttons.
        String shownTypeName;
        String valueText;
        unsigned count = 0;
    };
    using PropertyMap = std::map<String, PropertyRow>;

    // The six windows of one row.
    struct RowWindows
    {
        SimpleEdit* label = nullptr;
        SimpleEdit* valueEdit = nullptr;
        ComboBox* valueList = nullptr;
        PushButton* swatch = nullptr;
        SimplePushButton* keyPathButton = nullptr;
        SimplePushButton* imageButton = nullptr;
    };

    // The name and description shown for a layout save mode; both empty outside 0 to 4.
    struct SaveModeText
    {
        const char* name;
        const char* description;
    };
    static SaveModeText GetSaveModeText(std::int32_t mode);

    // Builds the tool as the root window of the frame, opens the frame's host window and follows the
    // Design Aid's events.
    PropertyEditor(Frame* frame, DesignAid& designAid);
    ~PropertyEditor() override;

    void UpdateSelection();
    void UpdateLayoutRows();
    std::vector<Window*> GetEditedWindows() const;

    PropertyMap CollectProperties() const;
    void UpdatePropertyRows();
    void LayoutRows(std::size_t count);
    // Writes the row's value (the given one, else the row's edit or list) into every edited window.
    void SetRowValue(std::size_t row, const checked_value<String>& value);
    void OnResize() override;

    // --- Handlers (public for the tests that drive them as the controls would) ------------------------
    void RememberEditedWindows();
    void ApplyLayoutKey();
    void OnBrowseLayoutFile();
    void OnLoadLayout();
    void OnSaveLayout();
    void OnSelectParent();
    void OnReparent();
    void OnOverrideFolderChanged(const String& folder);
    void OnColorSwatchClicked(std::size_t row);
    void OnColorPickerChanged();
    void OnColorPickerAccepted();
    void OnColorPickerCancelled();
    void OnKeyPathButtonClicked(std::size_t row);
    // The menu of the object's keys for the row; none without an object.
    std::shared_ptr<Native::PopupMenu> BuildKeyPathMenu(Controller::KeyValueCoding* object, std::size_t row,
                                                        const String& prefix);
    void OnBrowseImage(std::size_t row);

    // --- The parts, for tests -------------------------------------------------------------------------
    Text* GetSelectedWindowText() const { return m_selectedWindowText; }
    Text* GetDynamicLayoutText() const { return m_dynamicLayoutText; }
    SimpleEdit* GetLayoutKeyEdit() const { return m_layoutKeyEdit; }
    SimplePushButton* GetLayoutBrowseButton() const { return m_layoutBrowseButton; }
    SimplePushButton* GetLoadButton() const { return m_loadButton; }
    SimplePushButton* GetSaveButton() const { return m_saveButton; }
    SimplePushButton* GetReparentButton() const { return m_reparentButton; }
    SimplePushButton* GetParentButton() const { return m_parentButton; }
    Text* GetNoPropertiesText() const { return m_noPropertiesText; }
    ComboBox* GetSelectionComboBox() const { return m_selectionComboBox; }
    ScrollView* GetScrollView() const { return m_scrollView; }
    const RowWindows& GetRow(std::size_t row) const { return m_rows[row]; }
    const std::vector<String>& GetRowNames() const { return m_rowNames; }
    ColorPicker* GetColorPicker() const { return m_colorPicker; }
    Native::HostWindow* GetColorPickerHost() const { return m_colorPickerHost.get(); }
    // Whether the scroll view shows the row window.
    bool IsRowWindowShown(const Window* window) const;

private:
    void CreateControls(Frame* frame);
    void CreateRows(Frame* frame);
    void CreateColorPicker();
    void OpenHostWindow();
    Rect DefaultClientRect() const;
    void SetupFocusCycle();
    void UpdateSaveButton();
    void FillRow(std::size_t row, const String& name, const PropertyRow& property);
    void ShowRowWindow(Window* window, bool shown);
    void WidenParentButton();
    void WriteColorEdit(std::uint32_t colour);
    String RelativeToResources(const String& path, const String& startFolder) const;
    String OverrideFolderText() const;
    NativeWindow GetOwnerWindow() const;

    DesignAid& m_designAid;
    Text* m_selectedWindowText = nullptr;
    Text* m_dynamicLayoutText = nullptr;
    Text* m_layoutKeyLabel = nullptr;
    SimpleEdit* m_layoutKeyEdit = nullptr;
    SimplePushButton* m_layoutBrowseButton = nullptr;
    SimplePushButton* m_loadButton = nullptr;
    SimplePushButton* m_saveButton = nullptr;
    SimplePushButton* m_reparentButton = nullptr;
    SimplePushButton* m_parentButton = nullptr;
    Text* m_noPropertiesText = nullptr;
    ComboBox* m_selectionComboBox = nullptr;
    ScrollView* m_scrollView = nullptr;
    std::vector<RowWindows> m_rows;
    bool m_rowButtons = false;
    std::vector<String> m_rowNames;
    std::vector<String> m_rowTypes;
    std::vector<Window*> m_rememberedWindows;
    std::unique_ptr<Native::HostWindow> m_colorPickerHost;
    ColorPicker* m_colorPicker = nullptr;
    std::size_t m_colorEditRow = 0;
    bool m_colorEditActive = false;
    std::uint32_t m_colorEditStart = 0;
    // Set while the editor itself sets the picker's colour, which is not an edit.
    bool m_settingPickerColor = false;
    bool m_overrideFolderSet = false;
    bool m_layoutKeySet = false;
    String m_saveToolTip;
};

} // namespace UI
