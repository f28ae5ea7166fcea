#include "ui/controls/TreeList.h"

#include "Canvas/UI/Canvas.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/TreeListItem.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <algorithm>

namespace UI {

namespace {

constexpr const char* kNoPropertyText = "--";

bool Contains(const std::vector<unsigned int>& ids, std::uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// --- TreeNode -----------------------------------------------------------------------------------------

TreeNode::TreeNode(const String& nodeText, Window* nodeWindow, std::uint32_t nodeDepth, std::uint32_t nodeId,
                   TreeList* owner, TreeNode* parentNode)
    : text(nodeText), window(nodeWindow), depth(nodeDepth), id(nodeId), list(owner), parent(parentNode)
{
}

checked_value<String> TreeNode::GetPropertyText() const
{
    if (!window || !list)
        return {};
    const auto property = window->FindProperty(list->GetPropertyName());
    if (property == window->End())
        return {};
    const String typeName = property->typeName ? *property->typeName : String("");
    const checked_value<String> valueText =
        window->GetCanvas()->GetPropertyTypeRegistry().ToText(typeName, property->value);
    return valueText ? *valueText : String(kNoPropertyText);
}

String TreeNode::GetLayoutKeyText() const
{
    return window ? window->GetLayoutKey() : String("");
}

bool TreeNode::MatchesText(const String& lowerText) const
{
    return text.ToLower().View().find(lowerText.View()) != std::string_view::npos;
}

bool TreeNode::Matches(const Filter& filter) const
{
    if (filter.selectedOnly)
        return selected;
    if (!filter.text.IsEmpty() && !MatchesText(filter.text))
        return false;
    if (!filter.requireProperty)
        return true;
    const checked_value<String> propertyText = GetPropertyText();
    if (!propertyText)
        return false;
    return !filter.matchValue || *propertyText == filter.value;
}

bool TreeNode::MatchesSubtree(const Filter& filter) const
{
    if (Matches(filter))
        return true;
    return std::any_of(children.begin(), children.end(),
                       [&filter](const std::shared_ptr<TreeNode>& child) { return child->MatchesSubtree(filter); });
}

void TreeNode::CollectRows(bool expandAll, const Filter& filter, Rows& rows)
{
    if (!expandAll && collapsed && !filter.requireProperty)
        return;
    for (const std::shared_ptr<TreeNode>& child : children) {
        if (!child->MatchesSubtree(filter))
            continue;
        rows.push_back(child);
        if (filter.requireProperty)
            child->collapsed = false;
        Filter below = filter;
        below.selectedOnly = filter.selectedOnly && !child->selected;
        // Below a node that passed the text filter itself everything is shown.
        if (filter.selectedOnly || filter.text.IsEmpty() || child->MatchesText(filter.text))
            below.text = String("");
        child->CollectRows(expandAll, below, rows);
    }
}

void TreeNode::ClearChildren()
{
    for (const std::shared_ptr<TreeNode>& child : children)
        child->ClearChildren();
    children.clear();
}

// --- TreeList -----------------------------------------------------------------------------------------

TreeList::TreeList(Frame* frame, Window* parent, const String& name)
    : Window(frame, parent, name), m_root(std::make_shared<TreeNode>(String(""), nullptr, 0, 0, this, nullptr))
{
    SetLayoutRole(LayoutRole::Placed);
    m_root->collapsed = false;
    m_scrollView =
        new ScrollView(frame, this, kScrollViewName, ScrollView::ARRANGE_FREE, ScrollView::SCROLLBAR_AS_NEEDED,
                       ScrollView::SCROLLBAR_AS_NEEDED, nullptr, nullptr, checked_value<unsigned int>(kBorderColor));
    m_scrollView->SetLayoutRole(LayoutRole::Unplaced);
    m_lineOverlay = new TreeListLineOverlay(frame, m_scrollView, kLineOverlayName);
}

TreeList::~TreeList()
{
    m_items.clear();
    m_windowMap.clear();
}

checked_value<unsigned int> TreeList::AddItem(const String& text, bool rebuild, Window* parentWindow, Window* window)
{
    TreeNode* parentNode = m_root.get();
    if (parentWindow) {
        const auto found = m_windowMap.find(parentWindow);
        if (found == m_windowMap.end())
            return {};
        parentNode = found->second;
    }
    const std::uint32_t id = ++m_idCounter;
    auto node = std::make_shared<TreeNode>(text, window, parentNode->depth + 1, id, this, parentNode);
    m_windowMap[window] = node.get();
    parentNode->children.push_back(node);

    // The id goes in first so that a "%2" inside the text stays as it is.
    const String rowName = String(kItemNameFormat).ReplaceAll("%2", String::Number(id)).Arg(text);
    auto* row = new TreeListItem(GetFrame(), m_scrollView, rowName, node);
    // Hidden until a rebuild places it.
    row->Hide();
    m_items[id] = row;
    const std::weak_ptr<TreeNode> weakNode = node;
    Util::ConnectTrackedSlot(
        row->rowClicked,
        [this, weakNode] {
            if (const std::shared_ptr<TreeNode> clicked = weakNode.lock())
                OnRowClicked(clicked);
        },
        *this);
    Util::ConnectTrackedSlot(
        row->expanderClicked,
        [this, weakNode] {
            if (const std::shared_ptr<TreeNode> clicked = weakNode.lock())
                OnExpanderClicked(clicked);
        },
        *this);
    node->row = row;

    if (rebuild)
        Rebuild();
    return id;
}

void TreeList::RemoveItem(unsigned int id)
{
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return;
    TreeListItem* row = found->second;
    const std::shared_ptr<TreeNode> node = row->GetNode();
    if (node) {
        // Every descendant goes with its row: a node left behind would die with this one and leave its
        // row without a node.
        const TreeNode::Rows children = node->children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            RemoveItem((*child)->id);
        DeselectIds({id});
    }
    m_items.erase(id);
    if (node) {
        std::erase(node->parent->children, node);
        node->row = nullptr;
        ForgetWindow(*node);
    }
    RemoveRowEntry(row);
    delete row;
    m_lineOverlay->SetRows(CollectVisibleRows());
}

void TreeList::Clear()
{
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes())
        node->row = nullptr;
    for (const auto& [id, row] : m_items)
        delete row;
    m_items.clear();
    m_lineOverlay->SetRows({});
    m_scrollView->ClearChildren();
    m_root->ClearChildren();
    // A later node naming one of these windows as its parent must not reach a removed node.
    m_windowMap.clear();
}

TreeListItem* TreeList::FindItem(unsigned int id) const
{
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

void TreeList::Rebuild()
{
    m_scrollView->layoutSuspended = true;
    const Point scrollPosition = m_scrollView->GetScrollPosition();
    m_scrollView->ClearChildren();
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (node->row)
            node->row->Hide();
    }
    const TreeNode::Rows rows = CollectVisibleRows();
    for (unsigned k = 0; k < rows.size(); ++k) {
        TreeListItem* row = rows[k]->row;
        row->Show();
        m_scrollView->InsertChildAt(k, row, {0, TreeListItem::kHeight * static_cast<std::int32_t>(k)}, true);
    }
    const Size contentSize{m_scrollView->GetWidth(), TreeListItem::kHeight * static_cast<std::int32_t>(rows.size())};
    m_scrollView->SetContentSize(contentSize);
    m_lineOverlay->SetRows(rows);
    m_lineOverlay->SetRect(0, 0, contentSize.width, contentSize.height);
    m_scrollView->InsertChildAt(0, m_lineOverlay, {0, 0}, true);
    m_scrollView->SetScrollPosition(scrollPosition);
    m_scrollView->layoutSuspended = false;
    m_scrollView->UpdateLayout();
}

void TreeList::SetFilterText(const String& text)
{
    m_filterText = text.ToLower().Trim();
    Rebuild();
}

void TreeList::SetPropertyName(const String& name)
{
    if (name == m_propertyName)
        return;
    m_propertyName = name;
    m_requireProperty = !name.IsEmpty();
    Rebuild();
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (node->selected && node->row)
            m_scrollView->EnsureVisible(node->row);
    }
}

void TreeList::SetSearch(bool matchValue, const String& value)
{
    const bool changed = matchValue != m_matchPropertyValue || !(value == m_propertyValue);
    m_matchPropertyValue = matchValue;
    m_propertyValue = value;
    if (changed)
        Rebuild();
}

void TreeList::SetSelectedIds(const std::vector<unsigned int>& ids)
{
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes())
        node->selected = Contains(ids, node->id);
    RepaintAllRows();
    if (m_selectedOnly)
        Rebuild();
}

void TreeList::DeselectIds(const std::vector<unsigned int>& ids)
{
    bool found = false;
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (!Contains(ids, node->id))
            continue;
        found = true;
        node->selected = false;
        Repaint(*node);
    }
    if (m_selectedOnly && found)
        Rebuild();
}

void TreeList::RepaintSelectedRows()
{
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (node->selected)
            Repaint(*node);
    }
}

void TreeList::ShowSelectedNodes()
{
    std::shared_ptr<TreeNode> first;
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (!node->selected)
            continue;
        if (!first)
            first = node;
        for (TreeNode* ancestor = node->parent; ancestor; ancestor = ancestor->parent)
            ancestor->collapsed = false;
    }
    if (!first)
        return;
    Rebuild();
    const TreeNode::Rows& rows = m_lineOverlay->GetRows();
    if (std::find(rows.begin(), rows.end(), first) != rows.end())
        m_scrollView->EnsureVisible(first->row);
}

void TreeList::SetSelectedExpanded(bool expand)
{
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (node->selected)
            node->collapsed = !expand;
    }
    Rebuild();
}

TreeNode::Rows TreeList::CollectAllNodes() const
{
    TreeNode::Rows nodes;
    m_root->CollectRows(true, TreeNode::Filter{}, nodes);
    return nodes;
}

TreeNode::Rows TreeList::CollectVisibleRows()
{
    TreeNode::Rows rows;
    const TreeNode::Filter filter = CurrentFilter();
    if (m_root->MatchesSubtree(filter))
        m_root->CollectRows(false, filter, rows);
    return rows;
}

void TreeList::OnRowClicked(const std::shared_ptr<TreeNode>& node)
{
    const bool ctrl = IsControlHeld();
    if (!ctrl && !IsShiftHeld()) {
        for (const std::shared_ptr<TreeNode>& other : CollectAllNodes()) {
            if (other != node)
                other->selected = false;
        }
        RepaintAllRows();
    }
    node->selected = ctrl ? !node->selected : true;
    Repaint(*node);
    selectionChanged(SelectedIds());
}

void TreeList::OnExpanderClicked(const std::shared_ptr<TreeNode>& node)
{
    node->collapsed = !node->collapsed;
    Rebuild();
}

void TreeList::OnResize()
{
    m_scrollView->SetRect(0, 0, GetWidth(), GetHeight());
}

TreeNode::Filter TreeList::CurrentFilter() const
{
    return TreeNode::Filter{m_selectedOnly, m_filterText, m_requireProperty, m_matchPropertyValue, m_propertyValue};
}

std::vector<unsigned int> TreeList::SelectedIds() const
{
    std::vector<unsigned int> ids;
    for (const std::shared_ptr<TreeNode>& node : CollectAllNodes()) {
        if (node->selected)
            ids.push_back(node->id);
    }
    return ids;
}

void TreeList::MoveSelection(bool down)
{
    const TreeNode::Rows rows = CollectVisibleRows();
    if (rows.empty())
        return;
    // Against the direction of travel: the candidate ends as the row just beyond the extreme selected one.
    TreeNode::Rows selectedRows;
    std::shared_ptr<TreeNode> candidate;
    auto visit = [&](const std::shared_ptr<TreeNode>& row) {
        if (row->selected)
            selectedRows.push_back(row);
        else if (selectedRows.empty())
            candidate = row;
    };
    if (down)
        std::for_each(rows.rbegin(), rows.rend(), visit);
    else
        std::for_each(rows.begin(), rows.end(), visit);

    if (candidate) {
        for (const std::shared_ptr<TreeNode>& row : selectedRows) {
            row->selected = false;
            Repaint(*row);
        }
        candidate->selected = true;
        Repaint(*candidate);
    }
    if (m_selectedOnly)
        Rebuild();

    std::vector<unsigned int> ids;
    const auto firstSelected =
        std::find_if(rows.begin(), rows.end(), [](const std::shared_ptr<TreeNode>& row) { return row->selected; });
    if (firstSelected != rows.end())
        ids.push_back((*firstSelected)->id);
    selectionChanged(ids);
}

void TreeList::Repaint(const TreeNode& node) const
{
    if (node.row)
        node.row->Invalidate();
}

void TreeList::RepaintAllRows() const
{
    for (const auto& [id, row] : m_items)
        row->Invalidate();
}

void TreeList::RemoveRowEntry(TreeListItem* row)
{
    const checked_value<unsigned int> index = m_scrollView->FindChild(row);
    if (!index)
        return;
    // The rows below take over the slot above them, the last first.
    const std::vector<ScrollView::Entry>& entries = m_scrollView->GetEntries();
    const bool wasSuspended = m_scrollView->layoutSuspended;
    m_scrollView->layoutSuspended = true;
    for (std::size_t i = entries.size() - 1; i > *index; --i)
        m_scrollView->SetChildPosition(entries[i].window, entries[i - 1].contentPosition);
    m_scrollView->layoutSuspended = wasSuspended;
    m_scrollView->RemoveChildAt(*index);
}

void TreeList::ForgetWindow(const TreeNode& node)
{
    const auto found = m_windowMap.find(node.window);
    if (found != m_windowMap.end() && found->second == &node)
        m_windowMap.erase(found);
}

} // namespace UI
