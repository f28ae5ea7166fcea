#pragma once

// UI::Dialog::HostSyncViewer: the "Host Sync Viewer" popover of the General settings, a read-only view
// of the transport values the host passed with its latest process call (tempo, transport state, time
// signature, loop, position in samples and in ticks). Each line is rewritten on every pass of the
// frame's timers while the popover is open and dimmed when the host did not give its value. UI thread.

#include "restoration/ui/dialog/InfoPopover.h"

#include "plugincore/dsp/HostTransport.h"

#include <array>
#include <cstdint>

class Plugin;

namespace UI::Rodudod {
class Label;
}

namespace UI::Dialog {

class HostSyncViewer : public InfoPopover
{
public:
    static constexpr std::int32_t kWidth = 200;
    static constexpr std::int32_t kHeight = 178;
    static constexpr std::size_t kLineCount = 8;
    static constexpr std::uint8_t kUnknownOpacity = 135;

    // One line: its text and whether the host gave the value.
    struct Line
    {
        String text;
        bool known = false;
    };
    using Lines = std::array<Line, kLineCount>;

    HostSyncViewer(Frame* frame, Window* parent, Plugin& plugin);
    ~HostSyncViewer() override;

    // The lines for a transport record, in line order.
    static Lines Describe(const DSP::HostTransport& transport);
    void Refresh() override;

    Rodudod::Label* GetLine(std::size_t index) const { return m_lines[index]; }

    void OnResize() override;
    void OnTimer(std::uint32_t id) override;

protected:
    void GetTabOrder(std::vector<Window*>& order) override;

private:
    Plugin& m_plugin;
    std::array<Rodudod::Label*, kLineCount> m_lines{};
};

} // namespace UI::Dialog
