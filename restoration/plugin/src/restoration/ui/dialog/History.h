#pragma once

// UI::Dialog::History: the undo history popover behind the header's History button. Every edit in the
// editor adds an entry holding a full state chunk of the plug-in under the edit's undo text; the list
// shows the entries oldest first, and choosing one puts the plug-in back into that state (the rows
// after it are dimmed and dropped by the next edit). Clear starts afresh from the current state. The
// entries are read from the product's history file when the popover is built and written back when it
// goes, while the plug-in has its processing root. UI thread.

#include "restoration/ui/dialog/BackgroundPopover.h"

#include "plugincore/ui/model/HistoryList.h"

#include "qvbase/util/CheckedValue.h"

#include <cstdint>
#include <vector>

class Plugin;

namespace DSP {
class Global;
}

namespace UI::Rodudod {
class ListBox;
class PushButton;
} // namespace UI::Rodudod

namespace UI::Dialog {

class History : public BackgroundPopover
{
public:
    static constexpr std::size_t kMarkerCount = 4;
    static constexpr std::int32_t kWidth = 220;
    static constexpr std::int32_t kHeight = 194;
    static constexpr std::int32_t kRowHeight = 16;
    // Entries kept for each "History Depth Index"; 0 is no limit, as is any index past the table.
    static constexpr std::uint32_t kDepthLimits[] = {50, 100, 500, 0};

    History(Frame* frame, Window* parent, Plugin& plugin, DSP::Global& global);
    ~History() override;

    // Records the current state as the newest entry, after dropping the redo tail and the oldest
    // entries beyond the depth limit.
    void AddEntry(const String& name);
    void RefreshList();
    void Clear();
    // Puts the plug-in into the entry's state; nothing for no row or a row past the entries.
    void RestoreEntry(const checked_value<unsigned int>& row);

    const Util::HistoryList& GetHistory() const { return m_history; }
    Rodudod::ListBox* GetList() const { return m_list; }
    Rodudod::PushButton* GetClearButton() const { return m_clearButton; }

    void OnResize() override;

protected:
    void GetTabOrder(std::vector<Window*>& order) override;
    void OnShown() override;

private:
    void DropRedoTail();
    void ApplyDepthLimit();
    std::vector<std::uint8_t> CurrentStateChunk();
    void SelectCurrentState();
    bool SameChunk(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

    Plugin& m_plugin;
    DSP::Global& m_global;
    Rodudod::PushButton* m_clearButton;
    Rodudod::ListBox* m_list;
    Util::HistoryList m_history;
};

} // namespace UI::Dialog
