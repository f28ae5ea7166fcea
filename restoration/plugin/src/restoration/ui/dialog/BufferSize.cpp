#include "restoration/ui/dialog/BufferSize.h"

#include "Canvas/UI/Frame.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginBufferSizeLog.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/PushButtons.h"

#include "qvbase/util/Clipboard.h"

#include <algorithm>

namespace UI::Dialog {

namespace {

constexpr std::int32_t kListWidth = 132;
constexpr std::int32_t kListHeight = 92;
constexpr std::int32_t kLabelHeight = 14;
constexpr std::int32_t kButtonWidth = 42;
constexpr std::int32_t kButtonHeight = 14;
constexpr int kListBackgroundType = 0;

Rodudod::PushButton* MakeButton(Frame* frame, Window* parent, const char* name, const char* caption)
{
    auto* button =
        new Rodudod::PushButton(frame, parent, String(name), String(caption), Rodudod::PushButton::Style::Popover);
    button->SetSize(kButtonWidth, kButtonHeight);
    return button;
}

} // namespace

BufferSize::BufferSize(Frame* frame, Window* parent, Plugin& plugin)
    : InfoPopover(frame, parent, String("BufferSize"), String("Buffer Size Viewer")),
      m_plugin(plugin),
      m_listLabel(new Rodudod::Label(frame, this, String("ListBox Label"), String("Captured buffer sizes:"))),
      m_list(new Rodudod::ListBox(frame, this, String("Buffer Size ListBox"), kListBackgroundType)),
      m_startStop(MakeButton(frame, this, "Start/Stop Button", kStartCaption)),
      m_clear(MakeButton(frame, this, "Clear Button", "Clear")),
      m_copy(MakeButton(frame, this, "Copy Button", "Copy"))
{
    // A label's default width cuts its text short; it takes the list's width.
    m_listLabel->SetSize(kListWidth, kLabelHeight);
    m_list->SetSize(kListWidth, kListHeight);
    ConnectTrackedSlot(
        m_startStop->clicked, [this] { ToggleRecording(); }, *this);
    ConnectTrackedSlot(
        m_clear->clicked, [this] { ClearRecorded(); }, *this);
    ConnectTrackedSlot(
        m_copy->clicked, [this] { CopyToClipboard(); }, *this);
    SetSize(kWidth, kHeight);
}

BufferSize::~BufferSize() = default;

void BufferSize::ShowRecording(bool recording)
{
    m_shownRecording = recording;
    m_startStop->SetCaption(String(recording ? kStopCaption : kStartCaption));
}

void BufferSize::ToggleRecording()
{
    const bool recording = !m_shownRecording;
    m_plugin.GetBufferSizeLog().SetCapture(recording);
    ShowRecording(recording);
}

void BufferSize::ClearRecorded()
{
    m_plugin.GetBufferSizeLog().Clear();
    m_list->Clear();
}

void BufferSize::CopyToClipboard()
{
    const unsigned int rows = m_list->GetItemCount();
    if (rows == 0)
        return;
    String text;
    for (unsigned int row = 0; row < rows; ++row)
        text += m_list->GetItemText(row) + kLineEnd;
    Util::Clipboard::SetData(static_cast<Util::Clipboard::Owner>(GetFrame()->GetNativeHandle()), {}, {}, text);
}

void BufferSize::Refresh()
{
    const bool recording = m_plugin.GetBufferSizeLog().IsCapturing();
    if (recording != m_shownRecording)
        ShowRecording(recording);
    std::uint32_t capacity = 0;
    const PluginBufferSizeLog::Entries entries = m_plugin.GetCapturedBufferSizes(capacity);
    const auto end = entries.begin() + std::min<std::size_t>(capacity, entries.size());
    const auto count =
        static_cast<unsigned int>(std::find(entries.begin(), end, PluginBufferSizeLog::kFreeEntry) - entries.begin());
    if (count == m_list->GetItemCount())
        return;
    std::vector<unsigned int> selection;
    m_list->GetSelectedIndices(selection);
    m_list->Clear();
    for (unsigned int i = 0; i < count; ++i)
        m_list->AddItem(String("%1").Arg(entries[i]));
    if (!selection.empty() && selection.front() < count)
        m_list->SetSelection(selection.front(), true);
}

void BufferSize::OnTimer(std::uint32_t)
{
    Refresh();
}

void BufferSize::OnHidden()
{
    m_plugin.GetBufferSizeLog().SetCapture(false);
    ShowRecording(false);
}

void BufferSize::GetTabOrder(std::vector<Window*>& order)
{
    order.insert(order.end(), {m_startStop, m_clear, m_copy, GetCloseButton(), m_list});
}

void BufferSize::OnResize()
{
    m_listLabel->MoveTo(10, 36);
    m_list->MoveTo(10, 51);
    m_startStop->MoveTo(10, 147);
    m_clear->MoveTo(55, 147);
    m_copy->MoveTo(100, 147);
    InfoPopover::OnResize();
}

} // namespace UI::Dialog
