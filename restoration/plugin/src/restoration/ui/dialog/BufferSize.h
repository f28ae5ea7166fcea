#pragma once

// UI::Dialog::BufferSize: the "Buffer Size Viewer" popover of the General settings. Start switches
// on the plug-in's recording of the frame counts of its process calls, the list shows the recorded
// sizes (read on every pass of the frame's timers while open), Clear empties log and list, Copy puts
// the list on the clipboard, one size per CRLF-ended line. Closing the viewer stops the recording; the
// log stays in the plug-in. UI thread.

#include "restoration/ui/dialog/InfoPopover.h"

#include <cstdint>

class Plugin;

namespace UI::Rodudod {
class Label;
class ListBox;
class PushButton;
} // namespace UI::Rodudod

namespace UI::Dialog {

class BufferSize : public InfoPopover
{
public:
    static constexpr std::int32_t kWidth = 152;
    static constexpr std::int32_t kHeight = 174;
    static constexpr const char* kStartCaption = "Start";
    static constexpr const char* kStopCaption = "Stop";
    static constexpr const char* kLineEnd = "\r\n";

    BufferSize(Frame* frame, Window* parent, Plugin& plugin);
    ~BufferSize() override;

    void ToggleRecording();
    void ClearRecorded();
    void CopyToClipboard();
    void Refresh() override;

    bool IsShowingRecording() const { return m_shownRecording; }
    Rodudod::ListBox* GetList() const { return m_list; }
    Rodudod::PushButton* GetStartStopButton() const { return m_startStop; }
    Rodudod::PushButton* GetClearButton() const { return m_clear; }
    Rodudod::PushButton* GetCopyButton() const { return m_copy; }

    void OnResize() override;
    void OnTimer(std::uint32_t id) override;

protected:
    void GetTabOrder(std::vector<Window*>& order) override;
    void OnHidden() override;

private:
    void ShowRecording(bool recording);

    Plugin& m_plugin;
    Rodudod::Label* m_listLabel;
    Rodudod::ListBox* m_list;
    Rodudod::PushButton* m_startStop;
    Rodudod::PushButton* m_clear;
    Rodudod::PushButton* m_copy;
    bool m_shownRecording = false;
};

} // namespace UI::Dialog
