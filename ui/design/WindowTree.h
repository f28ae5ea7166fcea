#pragma once

// UI::WindowTree: the design tool that shows the designed frame's window hierarchy as a collapsible
// tree, one row per window coloured by its state, kept in step with the designer's selection both ways
// and narrowed by a name search, a property name (with an optional value) and a lineage-only mode that
// persists between runs. It lives in a tool host window the Design Aid makes. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/design/ToolText.h"

#include "qvbase/util/String.h"

#include <map>
#include <memory>
#include <vector>

namespace Controller {
class BoolParamConfigFile;
}

namespace UI {

class CheckBox;
class DesignAid;
class Legend;
class SimpleEdit;
class Text;
class TreeList;

class WindowTree : public Window
{
public:
    static constexpr const char* kName = "WindowTree";
    static constexpr const char* kTitle = "Window Tree";
    static constexpr const char* kLineageSetting = "WindowTreeShowSelectionOnly";
    static constexpr std::uint32_t kHiddenColor = 0xFF777777;
    static constexpr std::uint32_t kDisabledColor = 0xFFBB0000;
    static constexpr std::uint32_t kDynamicColor = 0xFF0000BB;
    static constexpr std::uint32_t kLayoutColor = 0xFF00BB00;
    static constexpr std::uint32_t kTextColor = kToolTextColor;
    static constexpr std::uint32_t kBackgroundColor = 0xFFFFFEFF;
    static constexpr std::int32_t kMinWidth = 320;
    static constexpr std::int32_t kMinHeight = 200;

    // Builds the tool as the root window of the frame, opens the frame's host window and follows the
    // Design Aid's events.
    WindowTree(Frame* frame, DesignAid& designAid);
    ~WindowTree() override;

    void OnResize() override;

    void Rebuild();
    void UpdateSelection();
    void SelectNext();
    void SelectPrevious();
    void ExpandSelected(bool expand);

    // The colour a window's row gets; none keeps the list's own.
    static checked_value<std::uint32_t> RowColorOf(const Window& window);

    // The parts, for tests.
    TreeList* GetTreeList() const { return m_treeList; }
    Legend* GetLegend() const { return m_legend; }
    SimpleEdit* GetSearchEdit() const { return m_searchEdit; }
    SimpleEdit* GetPropertyEdit() const { return m_propertyEdit; }
    CheckBox* GetLineageCheckBox() const { return m_lineageCheckBox; }
    CheckBox* GetValueFilterCheckBox() const { return m_valueFilterCheckBox; }
    SimpleEdit* GetValueFilterEdit() const { return m_valueFilterEdit; }
    Controller::BoolParamConfigFile* GetLineageParam() const { return m_lineageParam.get(); }
    checked_value<unsigned int> GetRowOf(const Window* window) const;
    Window* GetWindowOf(unsigned int row) const;
    std::size_t GetRowCount() const { return m_rowWindows.size(); }

private:
    void OpenHostWindow();
    void OnRowsSelected(const std::vector<unsigned int>& ids);
    void OnSearchTextCommitted();
    void OnShowLineageChanged(bool value);
    void OnPropertyNameCommitted();
    void OnValueFilterChanged();
    void OnWindowRemoved(Window* window);
    void OnPropertyChanged();

    DesignAid& m_designAid;
    TreeList* m_treeList = nullptr;
    Legend* m_legend = nullptr;
    Text* m_searchLabel = nullptr;
    SimpleEdit* m_searchEdit = nullptr;
    Text* m_propertyLabel = nullptr;
    SimpleEdit* m_propertyEdit = nullptr;
    CheckBox* m_lineageCheckBox = nullptr;
    String m_lastPropertyName;
    std::unique_ptr<Controller::BoolParamConfigFile> m_lineageParam;
    std::map<unsigned int, Window*> m_rowWindows;
    std::map<const Window*, unsigned int> m_windowRows;
    CheckBox* m_valueFilterCheckBox = nullptr;
    SimpleEdit* m_valueFilterEdit = nullptr;
};

} // namespace UI
