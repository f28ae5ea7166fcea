#include "ui/design/WindowTree.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "plugincore/controller/BoolParamConfigFile.h"
#include "ui/controls/Legend.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/controls/TreeList.h"
#include "ui/controls/TreeListItem.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/design/ToolHostWindow.h"

#include <algorithm>

namespace UI {

namespace {

constexpr Rect kDefaultClientRect{75, 724, 200, 599};
constexpr std::int32_t kEditWidth = 166;
constexpr std::int32_t kEditHeight = 18;
constexpr std::int32_t kBoxSize = 14;

} // namespace

WindowTree::WindowTree(Frame* frame, DesignAid& designAid) : Window(frame, nullptr, kName), m_designAid(designAid)
{
    m_treeList = new TreeList(frame, this, "TreeList");
    Util::ConnectTrackedSlot(
        m_treeList->selectionChanged, [this](const std::vector<unsigned int>& ids) { OnRowsSelected(ids); }, *this);
    m_legend = new Legend(frame, this, "Legend");
    m_legend->AddItem(kHiddenColor, "Hidden", kTextColor);
    m_legend->AddItem(kDisabledColor, "Disabled", kTextColor);
    m_legend->AddItem(kDynamicColor, "Created dynamically", kTextColor);
    m_legend->AddItem(kLayoutColor, "Has Layout", kTextColor);

    m_searchLabel = MakeToolText(frame, this, "Search Label", "Show items containing:");
    m_searchEdit = new SimpleEdit(frame, this, "Search Edit", "");
    Util::ConnectTrackedSlot(
        m_searchEdit->edited, [this] { OnSearchTextCommitted(); }, *this);

    m_lineageParam =
        std::make_unique<Controller::BoolParamConfigFile>(false, GetCanvas()->GetConfigFile().get(), kLineageSetting,
                                                          Controller::BoolParamConfigFile::Storage::WriteOnDestroy);
    m_lineageCheckBox =
        new SimpleCheckBox(frame, this, "Show Selection Only CheckBox", "Show lineage of selected windows only");
    m_lineageCheckBox->SetParam(m_lineageParam.get());
    Util::ConnectTrackedSlot(
        m_lineageParam->GetValueSignal(), [this](const bool& value) { OnShowLineageChanged(value); }, *this);
    const bool lineage = m_lineageParam->LoadValue();
    m_treeList->SetShowSelectedOnly(lineage);
    m_treeList->Rebuild();
    m_searchEdit->SetEnabled(!lineage);

    m_propertyLabel = MakeToolText(frame, this, "Property Label", "Show Only With Property Named:");
    m_propertyEdit = new SimpleEdit(frame, this, "Property Edit", "");
    Util::ConnectTrackedSlot(
        m_propertyEdit->edited, [this] { OnPropertyNameCommitted(); }, *this);
    m_valueFilterCheckBox =
        new SimpleCheckBox(frame, this, "Filter Property Value CheckBox", "Filter on this property value:");
    Util::ConnectTrackedSlot(
        m_valueFilterCheckBox->checkedChanged, [this] { OnValueFilterChanged(); }, *this);
    m_valueFilterEdit = new SimpleEdit(frame, this, "Property Value Filter Edit", "");
    Util::ConnectTrackedSlot(
        m_valueFilterEdit->edited, [this] { OnValueFilterChanged(); }, *this);

    OpenHostWindow();
    frame->SetDesignMode(true); // the tool itself is never designed
    frame->SetActive(true);
    frame->SetRootWindow(this);
    frame->SetBackgroundColor(kBackgroundColor, true);

    Util::ConnectTrackedSlot(
        m_designAid.SelectionChanged(), [this] { UpdateSelection(); }, *this);
    for (Signal<>* rebuilds : {&m_designAid.PlacementEnded(), &m_designAid.WindowsReparented(),
                               &m_designAid.DesignFrameChanged(), &m_designAid.LayoutChanged()})
        Util::ConnectTrackedSlot(
            *rebuilds, [this] { Rebuild(); }, *this);
    Util::ConnectTrackedSlot(
        m_designAid.WindowRemoved(), [this](Window* window) { OnWindowRemoved(window); }, *this);
    Util::ConnectTrackedSlot(
        m_designAid.PropertyChanged(), [this] { OnPropertyChanged(); }, *this);
    Rebuild();
    UpdateSelection();
}

WindowTree::~WindowTree()
{
    m_rowWindows.clear();
    m_windowRows.clear();
    if (m_lineageCheckBox)
        m_lineageCheckBox->SetParam(nullptr);
    m_lineageParam.reset(); // writes the lineage mode
}

void WindowTree::OpenHostWindow()
{
    OpenToolHostWindow(*this, {kTitle, kDefaultClientRect, {kMinWidth, kMinHeight}, GetCanvas()->GetMainFrame()});
}

void WindowTree::OnResize()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const auto right = [](const Window* window) { return window->GetRect().right; };
    m_treeList->SetRect(10, 10, w - 20, h - 80);
    m_searchLabel->MoveTo(10, h - 42);
    m_searchEdit->SetRect(144, h - 44, kEditWidth, kEditHeight);
    m_propertyLabel->MoveTo(right(m_searchEdit) + 40, h - 42);
    m_propertyEdit->SetRect(right(m_propertyLabel) + 5, h - 44, kEditWidth, kEditHeight);
    m_legend->SetRect(10, h - 64, w - 20, 14);
    m_lineageCheckBox->SetRect(10, h - 24, kBoxSize, kBoxSize);
    m_valueFilterCheckBox->SetRect(m_propertyLabel->GetRect().left, m_lineageCheckBox->GetRect().top, kBoxSize,
                                   kBoxSize);
    // Past the box's caption when the caption is wider than the room it is given.
    std::int32_t valueEditLeft = right(m_valueFilterCheckBox) + 160;
    if (const MultiText* caption = m_valueFilterCheckBox->GetLabel())
        valueEditLeft = std::max(valueEditLeft, right(caption) + 5);
    m_valueFilterEdit->SetRect(valueEditLeft, m_valueFilterCheckBox->GetRect().top, kEditWidth, kEditHeight);
}

checked_value<std::uint32_t> WindowTree::RowColorOf(const Window& window)
{
    if (!window.GetLayoutKey().IsEmpty())
        return kLayoutColor;
    if (!window.IsVisible())
        return kHiddenColor;
    if (!window.IsEnabled())
        return kDisabledColor;
    if (window.IsCreatedByFactory())
        return kDynamicColor;
    return {};
}

void WindowTree::Rebuild()
{
    m_treeList->Clear();
    m_rowWindows.clear();
    m_windowRows.clear();
    Frame* frame = m_designAid.GetDesignFrame();
    if (!frame) {
        m_treeList->Rebuild();
        return;
    }
    // Depth-first pre-order: every window directly before its descendants, siblings in their order.
    std::vector<Window*> windows(frame->GetTopLevelWindows().begin(), frame->GetTopLevelWindows().end());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<Window*>& children = windows[i]->GetChildren();
        windows.insert(windows.begin() + static_cast<std::ptrdiff_t>(i + 1), children.begin(), children.end());
    }
    for (Window* window : windows) {
        const checked_value<unsigned int> id =
            m_treeList->AddItem(window->GetName(), false, window->GetParent(), window);
        if (!id)
            continue;
        if (TreeListItem* row = m_treeList->FindItem(*id))
            if (const checked_value<std::uint32_t> colour = RowColorOf(*window))
                row->SetColor(*colour);
        m_rowWindows[*id] = window;
        m_windowRows[window] = *id;
    }
    m_treeList->Rebuild();
    UpdateSelection();
}

checked_value<unsigned int> WindowTree::GetRowOf(const Window* window) const
{
    const auto found = m_windowRows.find(window);
    return found == m_windowRows.end() ? checked_value<unsigned int>() : checked_value<unsigned int>(found->second);
}

Window* WindowTree::GetWindowOf(unsigned int row) const
{
    const auto found = m_rowWindows.find(row);
    return found == m_rowWindows.end() ? nullptr : found->second;
}

void WindowTree::UpdateSelection()
{
    std::vector<unsigned int> ids;
    for (const Window* window : m_designAid.GetSelection())
        if (const checked_value<unsigned int> id = GetRowOf(window))
            ids.push_back(*id);
    m_treeList->SetSelectedIds(ids);
    m_treeList->ShowSelectedNodes();
}

void WindowTree::OnRowsSelected(const std::vector<unsigned int>& ids)
{
    std::vector<Window*> windows;
    for (const unsigned int id : ids)
        if (Window* window = GetWindowOf(id))
            windows.push_back(window);
    Frame* frame = m_designAid.GetDesignFrame();
    if (auto* design = frame ? static_cast<Design*>(frame->GetDesign()) : nullptr)
        design->SetSelection(windows);
}

void WindowTree::OnWindowRemoved(Window* window)
{
    const checked_value<unsigned int> id = GetRowOf(window);
    if (!id)
        return;
    m_treeList->RemoveItem(*id);
    m_rowWindows.erase(*id);
    m_windowRows.erase(window);
}

void WindowTree::OnPropertyChanged()
{
    m_treeList->RepaintSelectedRows();
}

void WindowTree::OnSearchTextCommitted()
{
    m_treeList->SetFilterText(m_searchEdit->GetText());
}

void WindowTree::OnPropertyNameCommitted()
{
    const String name = m_propertyEdit->GetText();
    if (!m_lastPropertyName.IsNull() && name == m_lastPropertyName)
        return;
    m_lastPropertyName = name;
    m_treeList->SetPropertyName(name);
}

void WindowTree::OnValueFilterChanged()
{
    m_treeList->SetSearch(m_valueFilterCheckBox->IsChecked(), m_valueFilterEdit->GetText());
}

void WindowTree::OnShowLineageChanged(bool value)
{
    m_searchEdit->SetEnabled(!value);
    if (value) {
        m_searchEdit->SetText("");
        m_treeList->SetFilterText("");
    }
    m_treeList->SetShowSelectedOnly(value);
    m_treeList->Rebuild();
    m_treeList->ShowSelectedNodes();
}

void WindowTree::SelectNext()
{
    m_treeList->SelectNext();
    m_treeList->ShowSelectedNodes();
}

void WindowTree::SelectPrevious()
{
    m_treeList->SelectPrevious();
    m_treeList->ShowSelectedNodes();
}

void WindowTree::ExpandSelected(bool expand)
{
    m_treeList->SetSelectedExpanded(expand);
}

} // namespace UI
