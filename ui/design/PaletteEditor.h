#pragma once

// UI::PaletteEditor: the developer's tool window over the canvas palette. It lists every named colour,
// alpha, bool and int, changes them while the plug-in runs (the windows follow within one 250 ms tick),
// picks colours from the screen to find the entries that use them or to assign them, and saves, loads
// and clears the custom palette of a settings store. It edits the canvas palette itself; a copy taken
// when it is built is where the resets go back to. The canvas makes one on request (Install). UI thread.

#include "Canvas/UI/Window.h"
#include "ui/design/ToolText.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Controller {
class BoolParamMemory;
class FloatParamMemory;
} // namespace Controller

namespace Util {
class ConfigFile;
}

namespace UI {

namespace Native {
class HostWindow;
}

class Box;
class CheckBox;
class ColorPicker;
class ListBox;
class Palette;
class SimpleEdit;
class SimplePushButton;
class SimpleTimer;
class Text;

class PaletteEditor : public Window
{
public:
    enum EntryKind : std::int32_t { KIND_COLOR = 0, KIND_ALPHA = 1, KIND_BOOL = 2, KIND_INT = 3 };
    enum PickMode : std::int32_t { PICK_NONE = 0, PICK_FIND = 1, PICK_GRAB = 2 };

    struct Entry
    {
        EntryKind kind = KIND_COLOR;
        String name;
        std::uint32_t color = 0;
        bool hasColor = false;
        std::uint8_t alpha = 0;
        bool hasAlpha = false;
        bool boolValue = false;
        bool hasBool = false;
        std::int32_t intValue = 0;
        bool hasInt = false;
        std::shared_ptr<Controller::FloatParamMemory> numberParam; // alpha and int entries
        std::shared_ptr<Controller::BoolParamMemory> switchParam;  // bool entries
    };

    static constexpr const char* kName = "PaletteEditor";
    static constexpr const char* kDefaultEnablePath = "Palette/CustomPaletteEnable";
    static constexpr const char* kDefaultPaletteKey = "Palette";
    static constexpr std::uint32_t kBackgroundColor = 0xFFBBBBBB;
    static constexpr std::uint32_t kListColor = 0xFFFFFFFF;
    static constexpr std::uint32_t kTextColor = kToolTextColor;
    static constexpr std::uint32_t kApplyIntervalMs = 250;
    static constexpr float kIntRange = 8388607.0f;
    static constexpr const char* kSelectedCountFormat = "%1 colors selected";

    // Empty optionals take kDefaultEnablePath and kDefaultPaletteKey.
    PaletteEditor(Frame* frame, Window* parent, Util::ConfigFile* store, checked_value<String> enablePath = {},
                  checked_value<String> paletteKey = {});
    ~PaletteEditor() override;

    // Lets the canvas make the editor when the palette editor is asked for.
    static void Install();

    void Draw(DrawContext& context) override;
    void OnResize() override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;

    // The parts, for tests.
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    ListBox* GetColorList() const { return m_list; }
    SimpleEdit* GetSearchEdit() const { return m_searchEdit; }
    SimplePushButton* GetSetButton() const { return m_setButton; }
    SimplePushButton* GetResetItemButton() const { return m_resetItemButton; }
    SimplePushButton* GetFindButton() const { return m_findButton; }
    SimplePushButton* GetGrabButton() const { return m_grabButton; }
    SimplePushButton* GetResetAllButton() const { return m_resetAllButton; }
    SimplePushButton* GetSaveButton() const { return m_saveButton; }
    SimplePushButton* GetLoadButton() const { return m_loadButton; }
    CheckBox* GetSimilarCheckBox() const { return m_similarCheckBox; }
    Text* GetStatusText() const { return m_statusText; }
    Box* GetEyedropperSwatch() const { return m_swatch; }
    Text* GetEyedropperText() const { return m_eyedropperText; }
    ColorPicker* GetColorChooser() const { return m_chooser; }
    Native::HostWindow* GetChooserHostWindow() const { return m_chooserHost.get(); }
    PickMode GetPickMode() const { return m_pickMode; }
    bool IsPaletteChanged() const { return m_paletteChanged; }
    // The apply timer's tick.
    void OnApplyTimer();

private:
    void BuildControls();
    void BuildChooser();
    void BuildEntryList();
    void CheckDuplicateEntries();
    void FillList();
    void OnSearchCommitted() { FillList(); }
    void UpdateSelectionStatus();
    void OpenColorChooser();
    void SetSelectedColor(std::uint32_t color);
    void RestoreChooserStartColors();
    void ForgetChooserStartColors() { m_chooserStartColors.clear(); }
    void OnEntryParamChanged(std::size_t index);
    void ResetEntries(bool selectedOnly);
    void OnResetItem() { ResetEntries(true); }
    void OnResetAll();
    void OnSave();
    void OnLoad();
    void ExportAsCode();
    void OnFindColor() { StartPick(PICK_FIND); }
    void OnGrabColor() { StartPick(PICK_GRAB); }
    void StartPick(PickMode mode);
    void ApplyPaletteToAllWindows();

    // The entry's row, found by its name; none when the filter hides it.
    checked_value<unsigned int> RowOf(const Entry& entry) const;
    bool IsSelected(const Entry& entry) const;
    void ShowEntryColor(const Entry& entry);
    void ShowChooserColor(std::uint32_t color);
    void SetBusyCursor(bool busy);

    Util::ConfigFile* m_store = nullptr;
    String m_enablePath;
    String m_paletteKey;
    std::unique_ptr<Palette> m_reference;
    ListBox* m_list = nullptr;
    SimpleEdit* m_searchEdit = nullptr;
    Text* m_searchLabel = nullptr;
    SimplePushButton* m_setButton = nullptr;
    SimplePushButton* m_resetItemButton = nullptr;
    SimplePushButton* m_findButton = nullptr;
    SimplePushButton* m_grabButton = nullptr;
    SimplePushButton* m_resetAllButton = nullptr;
    SimplePushButton* m_saveButton = nullptr;
    SimplePushButton* m_loadButton = nullptr;
    CheckBox* m_similarCheckBox = nullptr;
    Text* m_statusText = nullptr;
    ColorPicker* m_chooser = nullptr;
    std::unique_ptr<Native::HostWindow> m_chooserHost;
    std::vector<Entry> m_entries;
    std::map<std::uint32_t, std::uint32_t> m_chooserStartColors;
    bool m_paletteChanged = false;
    std::shared_ptr<SimpleTimer> m_applyTimer;
    PickMode m_pickMode = PICK_NONE;
    // Set while the editor itself moves the chooser, whose edit signal then is no user's choice.
    bool m_settingChooserColor = false;
    Box* m_swatch = nullptr;
    Text* m_eyedropperText = nullptr;
};

} // namespace UI
