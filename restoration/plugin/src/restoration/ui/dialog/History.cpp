#include "restoration/ui/dialog/History.h"

#include "restoration/ui/dialog/HistoryFile.h"

#include "plugincore/Plugin.h"
#include "plugincore/dspset/Global.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/PushButtons.h"

#include <algorithm>
#include <iterator>

namespace UI::Dialog {

namespace {

constexpr std::int32_t kClearWidth = 46;
constexpr std::int32_t kClearHeight = 18;
constexpr std::int32_t kClearRightInset = 1 + kClearWidth + 20;
constexpr std::int32_t kClearTop = 7;
constexpr std::int32_t kListLeft = 11;
constexpr std::int32_t kListTop = 35;
constexpr std::int32_t kListWidthInset = 34;
constexpr std::int32_t kListHeightInset = 64;
constexpr std::int32_t kArrowOffset = 5;
constexpr int kListBackgroundType = 0;

} // namespace

History::History(Frame* frame, Window* parent, Plugin& plugin, DSP::Global& global)
    : BackgroundPopover(frame, parent, String("History"), String("History"), kSlideFromBelow,
                        String("Presets Popover Background"), Rodudod::PopoverBackground::ArrowStyle::Right,
                        kArrowOffset),
      m_plugin(plugin),
      m_global(global),
      m_clearButton(new Rodudod::PushButton(frame, this, String("Clear Button"), String("Clear"),
                                            Rodudod::PushButton::Style::Popover)),
      m_list(new Rodudod::ListBox(frame, this, String("ListBox"), kListBackgroundType))
{
    SetLayoutRole(LayoutRole::Unplaced);
    m_clearButton->SetSize(kClearWidth, kClearHeight);
    ConnectTrackedSlot(
        m_clearButton->clicked, [this] { Clear(); }, *this);
    m_list->SetCellHeight(kRowHeight);
    m_list->SetDimItemsAfterSelection(true);

    m_history.markers.resize(kMarkerCount);
    HistoryFile::Read(m_plugin, m_history);
    ConnectTrackedSlot(
        m_list->selectionChanged, [this](const checked_value<unsigned int>& row) { RestoreEntry(row); }, *this);
    RefreshList();
    SelectCurrentState();
    SetWidth(kWidth);
    SetHeight(kHeight);
}

History::~History()
{
    if (m_plugin.GetDSPSet())
        HistoryFile::Write(m_plugin, m_history);
}

void History::DropRedoTail()
{
    const unsigned int rows = m_list->GetItemCount();
    std::vector<unsigned int> selection;
    m_list->GetSelectedIndices(selection);
    if (rows == 0 || selection.empty() || selection.front() >= rows - 1)
        return;
    const unsigned int selected = selection.front();
    if (selected + 1 < m_history.snapshots.size())
        m_history.snapshots.erase(std::next(m_history.snapshots.begin(), selected + 1), m_history.snapshots.end());
    for (Util::HistoryMarker& marker : m_history.markers)
        if (marker.set && marker.position > selected)
            marker = {};
}

void History::ApplyDepthLimit()
{
    const unsigned int index =
        m_global.GetDispatchedUnsigned(DSP::Element::kUISide, DSP::Global::kHistoryDepthIndexIndex);
    if (index >= std::size(kDepthLimits) || kDepthLimits[index] == 0)
        return;
    const std::uint32_t limit = kDepthLimits[index];
    while (m_history.snapshots.size() >= limit) {
        m_history.snapshots.erase(m_history.snapshots.begin());
        for (Util::HistoryMarker& marker : m_history.markers) {
            if (!marker.set)
                continue;
            if (marker.position > 0)
                --marker.position;
            else
                marker = {};
        }
    }
}

void History::AddEntry(const String& name)
{
    DropRedoTail();
    ApplyDepthLimit();
    m_history.snapshots.push_back(Util::HistorySnapshot{CurrentStateChunk(), name});
    RefreshList();
}

// The selected row, the newest, must be the state the editor shows. A state it does not hold (a new
// session at its defaults, a state the host restored, an earlier entry restored before the editor closed)
// becomes an entry of its own: every entry stays one click away, and none is dimmed for the next edit to
// drop.
void History::SelectCurrentState()
{
    const std::vector<std::uint8_t> current = CurrentStateChunk();
    if (!m_history.snapshots.empty() && SameChunk(m_history.snapshots.back().data, current))
        return;
    AddEntry(String(HistoryFile::kInitialStateName));
}

// Compares the chunks themselves: a record may carry padding after its chunk.
bool History::SameChunk(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    const std::uint32_t length = m_plugin.GetChunkLength(a);
    return length == m_plugin.GetChunkLength(b) && length <= a.size() && length <= b.size() &&
           std::equal(a.begin(), a.begin() + length, b.begin());
}

std::vector<std::uint8_t> History::CurrentStateChunk()
{
    const std::uint32_t size = m_plugin.SaveStateChunk();
    std::vector<std::uint8_t> chunk(size);
    m_plugin.GetStateChunk(size, chunk.data());
    return chunk;
}

void History::RefreshList()
{
    m_list->Clear();
    for (const Util::HistorySnapshot& snapshot : m_history.snapshots)
        m_list->AddItem(snapshot.name);
    if (m_list->GetItemCount() > 0)
        m_list->SetSelection(m_list->GetItemCount() - 1, false);
    if (IsVisible())
        m_list->ScrollToItem({});
}

void History::Clear()
{
    HistoryFile::Delete(m_plugin);
    HistoryFile::Reset(m_plugin, m_history);
    RefreshList();
}

void History::RestoreEntry(const checked_value<unsigned int>& row)
{
    if (!row || *row >= m_history.snapshots.size())
        return;
    const Util::HistorySnapshot& snapshot = m_history.snapshots[*row];
    m_plugin.RestoreStateChunk(static_cast<std::uint32_t>(snapshot.data.size()), snapshot.data.data(),
                               m_plugin.GetStateVersion());
    m_plugin.RequestEditorRefresh();
}

void History::GetTabOrder(std::vector<Window*>& order)
{
    order.push_back(m_list);
    order.push_back(m_clearButton);
}

void History::OnShown()
{
    m_list->ScrollToItem({});
}

void History::OnResize()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_clearButton->MoveTo(w - kClearRightInset, kClearTop);
    m_list->SetRect(kListLeft, kListTop, w - kListWidthInset, h - kListHeightInset);
    BackgroundPopover::OnResize();
}

} // namespace UI::Dialog
