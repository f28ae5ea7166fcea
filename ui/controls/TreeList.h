#pragma once

// UI::TreeList: a tree of named nodes shown as rows 18 pixels apart in a scroll view. Nodes expand and
// collapse, are selected (several at once), filtered by text, restricted to the nodes whose window has a
// property (optionally of a given value) or to the selection. A node may stand for a window; a later
// node names such a window as its parent. The list handles no keys: its owner maps them to SelectNext
// and SelectPrevious. UI::TreeNode: one node, owned by its parent's children. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace UI {

class ScrollView;
class TreeList;
class TreeListItem;
class TreeListLineOverlay;

struct TreeNode : std::enable_shared_from_this<TreeNode>
{
    // What decides which nodes show: the selection only, a lower-cased text, a required property and
    // whether its text must equal a value.
    struct Filter
    {
        bool selectedOnly = false;
        String text;
        bool requireProperty = false;
        bool matchValue = false;
        String value;
    };
    using Rows = std::vector<std::shared_ptr<TreeNode>>;

    TreeNode(const String& text, Window* window, std::uint32_t depth, std::uint32_t id, TreeList* list,
             TreeNode* parent);

    // The text of the list's property of the node's window ("--" when its type has no text form); unset
    // without a window or without that property.
    checked_value<String> GetPropertyText() const;
    // The layout key of the node's window; empty without a window.
    String GetLayoutKeyText() const;
    bool HasChildren() const { return !children.empty(); }
    bool MatchesText(const String& lowerText) const;
    bool Matches(const Filter& filter) const;
    bool MatchesSubtree(const Filter& filter) const;
    // Appends the shown nodes below this one in pre-order; a property search expands what it passes.
    void CollectRows(bool expandAll, const Filter& filter, Rows& rows);
    // Drops every node below this one, depth first.
    void ClearChildren();

    String text;
    Window* window = nullptr;
    std::uint32_t depth = 0;
    std::uint32_t id = 0;
    TreeList* list = nullptr;
    TreeNode* parent = nullptr;
    Rows children;
    TreeListItem* row = nullptr;
    bool selected = false;
    bool collapsed = true;
};

class TreeList : public Window
{
public:
    static constexpr std::int32_t kRowHeight = 18;
    static constexpr std::uint32_t kBorderColor = 0xFF000000;
    static constexpr const char* kScrollViewName = "Scroll View";
    static constexpr const char* kLineOverlayName = "Line Overlay";
    static constexpr const char* kItemNameFormat = "Tree List Item '%1' (ID %2)";

    TreeList(Frame* frame, Window* parent, const String& name);
    ~TreeList() override;

    // The ids of every selected node in pre-order, after a user action.
    Signal<const std::vector<unsigned int>&> selectionChanged;

    // Unset, and nothing changed, when a parent window is given that no node stands for.
    checked_value<unsigned int> AddItem(const String& text, bool rebuild, Window* parentWindow, Window* window);
    // Removes the node, its descendants and their rows; the rows below move up.
    void RemoveItem(unsigned int id);
    // Removes every node and row; ids go on from the last one given.
    void Clear();
    TreeListItem* FindItem(unsigned int id) const;
    void Rebuild();

    // Lower-cased and trimmed; rebuilds.
    void SetFilterText(const String& text);
    const String& GetFilterText() const { return m_filterText; }
    void SetPropertyName(const String& name);
    const String& GetPropertyName() const { return m_propertyName; }
    void SetSearch(bool matchValue, const String& value);
    // The caller rebuilds.
    void SetShowSelectedOnly(bool selectedOnly) { m_selectedOnly = selectedOnly; }
    bool IsShowingSelectedOnly() const { return m_selectedOnly; }

    // No signal.
    void SetSelectedIds(const std::vector<unsigned int>& ids);
    void DeselectIds(const std::vector<unsigned int>& ids);
    void RepaintSelectedRows();
    // Expands the ancestors of every selected node and scrolls the first one into view.
    void ShowSelectedNodes();
    // Expands (or collapses) every selected node.
    void SetSelectedExpanded(bool expand);
    void SelectNext() { MoveSelection(true); }
    void SelectPrevious() { MoveSelection(false); }

    // Every node below the root in pre-order.
    TreeNode::Rows CollectAllNodes() const;
    TreeNode::Rows CollectVisibleRows();

    const std::shared_ptr<TreeNode>& GetRoot() const { return m_root; }
    ScrollView* GetScrollView() const { return m_scrollView; }
    TreeListLineOverlay* GetLineOverlay() const { return m_lineOverlay; }

    void OnRowClicked(const std::shared_ptr<TreeNode>& node);
    void OnExpanderClicked(const std::shared_ptr<TreeNode>& node);

    void OnResize() override;

private:
    TreeNode::Filter CurrentFilter() const;
    std::vector<unsigned int> SelectedIds() const;
    void MoveSelection(bool down);
    void Repaint(const TreeNode& node) const;
    void RepaintAllRows() const;
    void RemoveRowEntry(TreeListItem* row);
    void ForgetWindow(const TreeNode& node);

    std::shared_ptr<TreeNode> m_root;
    ScrollView* m_scrollView = nullptr;
    TreeListLineOverlay* m_lineOverlay = nullptr;
    std::uint32_t m_idCounter = 0;
    bool m_selectedOnly = false;
    String m_filterText;
    String m_propertyValue;
    String m_propertyName;
    bool m_matchPropertyValue = false;
    bool m_requireProperty = false;
    std::map<std::uint32_t, TreeListItem*> m_items;
    std::map<const Window*, TreeNode*> m_windowMap;
};

} // namespace UI
