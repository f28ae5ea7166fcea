#pragma once

// UI::ParamPanel: the developer window that lists every parameter of every element, one row each, with
// how it is saved (serialization type), its place in the automation order, its automation name and its
// preset category. The developer edits these in place; values that differ from the plug-in's own
// definition are highlighted and counted, the resulting automatable list is shown in order, and the
// table is exported to a tab-separated ".paramsettings" file. It never changes the running plug-in.
// Rows are built once, at construction. UI thread.

#include "Canvas/UI/Window.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace DSP {
class DSPSetBase;
class ParamSetBase;
} // namespace DSP

namespace Util {
class ConfigFile;
} // namespace Util

namespace UI {

class ListBox;
class MultiText;
class ScrollView;
class SimpleComboBox;
class SimplePushButton;
class Text;

class ParamPanel : public Window
{
public:
    static constexpr const char* kWindowName = "Param Panel";
    static constexpr const char* kEmptyCategory = "< empty >";
    static constexpr const char* kNotAutomatable = "< not automatable >";
    static constexpr const char* kExtension = ".paramsettings";
    static constexpr const char* kLastFolderValue = "LastFolder";
    static constexpr const char* kSaveTitle = "Select an output file";
    static constexpr const char* kOverwriteTitle = "Confirm Overwrite";
    static constexpr const char* kOverwriteText = "The file %1 already exists, are you sure you want to overwrite it?";

    static constexpr std::uint32_t kBackgroundColor = 0xFF9090FFu;
    static constexpr std::uint32_t kLineColor = 0xFF000000u;
    static constexpr std::uint32_t kChangedColor = 0xFF40FF40u;
    static constexpr std::uint32_t kUnchangedBorderColor = 0xFF888888u;
    static constexpr std::uint32_t kUnchangedTextColor = 0xFF000000u;
    static constexpr std::uint32_t kCategoryColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoCategoryColor = 0xFFB04000u;

    static constexpr std::uint32_t kSessionType = 0;
    static constexpr std::uint32_t kTypeCount = 3;

    struct Row
    {
        SimplePushButton* serializationButton = nullptr;
        MultiText* elementIdText = nullptr;
        MultiText* paramIdText = nullptr;
        MultiText* typeText = nullptr;
        MultiText* orderText = nullptr;
        MultiText* nameText = nullptr;
        MultiText* noAutomationText = nullptr;
        SimpleComboBox* categoryCombo = nullptr;
        std::uint32_t storedSerialization = 0;
        checked_value<std::uint32_t> storedOrder;
        String storedName;
        checked_value<std::uint32_t> storedCategory;
        bool extraBytes = false;
        std::int32_t differences = 0;
        // The serialization type the button shows now.
        std::uint32_t serialization = 0;
    };

    ParamPanel(Frame* frame, Window* parent, DSP::DSPSetBase* dspSet, DSP::ParamSetBase* paramSet,
               Util::ConfigFile* configFile);
    ~ParamPanel() override;

    // "Session", "Config File", "None"; null for an index of 3 or more.
    static String SerializationTypeName(std::uint32_t index);
    // 2 for a caption that is none of them.
    static std::uint32_t SerializationTypeIndex(const String& caption);

    void Draw(DrawContext& context) override;
    void OnResize() override;

    // Every row back to its stored values.
    void Reset();
    void RefreshRow(std::size_t row);
    void UpdateDifferenceCount();
    void RefreshAutomatableList();
    // A row with an automation name that takes automation in the type it shows.
    bool IsAutomatable(std::size_t row) const;
    // "Session", or the row's own type while the plug-in automates it.
    static bool TakesAutomation(const Row& row);
    void AddToAutomation(std::size_t row);
    void RemoveFromAutomation(std::size_t row);
    void MoveAutomationOrder(std::size_t row, std::uint32_t order);
    // Asks for the file, then writes one tab-separated line of seven fields per row.
    void ExportToFile();
    // The text the export writes.
    String BuildExportText() const;

    // The handlers of the rows' controls.
    void OnSerializationClicked(std::size_t row, bool next);
    void OnOrderDoubleClicked(std::size_t row);
    void OnNameDoubleClicked(std::size_t row);
    void OnCategoryChosen(std::size_t row);
    void OnResetClicked();

    const std::vector<Row>& GetRows() const { return m_rows; }
    std::int32_t GetOrderCount() const { return m_orderCount; }
    std::uint32_t GetCategoryCount() const { return m_categoryCount; }
    ListBox* GetListBox() const { return m_listBox; }
    Text* GetDifferenceText() const { return m_differenceText; }
    SimplePushButton* GetResetButton() const { return m_resetButton; }
    SimplePushButton* GetExportButton() const { return m_exportButton; }
    ScrollView* GetScrollView() const { return m_scrollView; }

private:
    void BuildRows();
    void AppendRowWindow(Window* rowWindow);
    SimpleComboBox* MakeCategoryCombo(Window* rowWindow, std::size_t k);
    void SetTypeText(Row& row, const char* typeName);
    void SetSerialization(Row& row, std::uint32_t index);
    checked_value<std::uint32_t> RowOrder(const Row& row) const;
    void SetOrderText(Row& row, checked_value<std::uint32_t> order);
    void RefreshCategory(Row& row, bool& differs);
    // Runs the inline edit centred on a row's text; true when accepted.
    bool EditText(MultiText& text, int width, String& value);
    // Applies was/now automatable after a change of the row.
    void UpdateAutomation(std::size_t row, bool was);

    DSP::DSPSetBase* m_dspSet;
    DSP::ParamSetBase* m_paramSet;
    Util::ConfigFile* m_configFile;
    ScrollView* m_scrollView = nullptr;
    ListBox* m_listBox = nullptr;
    SimplePushButton* m_resetButton = nullptr;
    SimplePushButton* m_exportButton = nullptr;
    Text* m_differenceText = nullptr;
    std::uint32_t m_categoryCount = 0;
    std::int32_t m_orderCount = 0;
    std::map<String, std::uint32_t> m_categoryIndex;
    std::vector<String> m_categoryNames;
    std::vector<Row> m_rows;
};

} // namespace UI
