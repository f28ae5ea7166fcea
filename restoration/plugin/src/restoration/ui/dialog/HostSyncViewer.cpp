#include "restoration/ui/dialog/HostSyncViewer.h"

#include "plugincore/Plugin.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/MouseOverButton.h"

namespace UI::Dialog {

namespace {

constexpr std::int32_t kLineWidth = 180;
constexpr std::int32_t kLineHeight = 14;
constexpr std::int32_t kFirstLineLeft = 12;
constexpr std::int32_t kFirstLineTop = 35;
constexpr std::int32_t kLineGap = 3;

constexpr const char* kLineNames[HostSyncViewer::kLineCount] = {
    "Tempo Text",      "Transport Text", "Time Signature Text",  "Loop Text",
    "Loop Start Text", "Loop End Text",  "Sample Position Text", "Tick Position Text",
};

String TransportStateName(int state)
{
    switch (state) {
    case DSP::HostTransport::kPlayStateUnknown:
        return String("Unknown");
    case DSP::HostTransport::kPlayStateStopped:
        return String("Stopped");
    case DSP::HostTransport::kPlayStatePlaying:
        return String("Playing");
    case DSP::HostTransport::kPlayStateRecording:
        return String("Recording");
    case DSP::HostTransport::kPlayStatePaused:
        return String("Paused");
    default:
        return String("?");
    }
}

// "<label> <value>" when the value is there, else the unknown text (the label unless given).
template <typename T, typename Format>
HostSyncViewer::Line Describe(const char* label, const checked_value<T>& value, Format format,
                              const char* unknown = nullptr)
{
    if (!value)
        return {String(unknown ? unknown : label), false};
    return {String(label) + " " + format(*value), true};
}

String Decimals(double value, int decimals)
{
    return String("%1").Arg(value, decimals, 'f');
}

} // namespace

HostSyncViewer::HostSyncViewer(Frame* frame, Window* parent, Plugin& plugin)
    : InfoPopover(frame, parent, String("HostSyncViewer"), String("Host Sync Viewer")), m_plugin(plugin)
{
    for (std::size_t i = 0; i < kLineCount; ++i) {
        m_lines[i] = new Rodudod::Label(frame, this, String(kLineNames[i]));
        m_lines[i]->SetSize(kLineWidth, kLineHeight);
    }
    // The Close button was made before the lines; it stays above them.
    GetCloseButton()->BringToFront();
    SetSize(kWidth, kHeight);
}

HostSyncViewer::~HostSyncViewer() = default;

HostSyncViewer::Lines HostSyncViewer::Describe(const DSP::HostTransport& transport)
{
    const DSP::TimeSignature signature = transport.GetTimeSignature();
    checked_value<String> signatureText;
    if (signature.numerator && signature.denominator)
        signatureText = String("%1/%2").Arg(*signature.numerator).Arg(*signature.denominator);
    const DSP::LoopInfo loop = transport.GetLoop();
    const auto text = [](const String& s) { return s; };
    const auto four = [](double v) { return Decimals(v, 4); };
    return {{
        Dialog::Describe("Tempo:", transport.GetTempo(), [](double v) { return Decimals(v, 3); }),
        {String("Transport state: %1").Arg(TransportStateName(transport.playState)), true},
        Dialog::Describe("Time signature:", signatureText, text),
        Dialog::Describe("Looping:", loop.looping, [](bool on) { return String(on ? "yes" : "no"); }),
        Dialog::Describe("Loop start:", loop.start, four),
        Dialog::Describe("Loop end:", loop.end, four),
        Dialog::Describe(
            "Position (samples):", transport.GetTransportSamplePosition(),
            [](std::int64_t v) { return String("%1").Arg(v); }, "Position (samples:"),
        Dialog::Describe("Position (ticks):", transport.fieldA, four),
    }};
}

void HostSyncViewer::Refresh()
{
    const Lines lines = Describe(m_plugin.ReadLatestTransport());
    for (std::size_t i = 0; i < kLineCount; ++i) {
        m_lines[i]->SetText(lines[i].text);
        m_lines[i]->SetOpacity(lines[i].known ? 255 : kUnknownOpacity);
    }
}

void HostSyncViewer::OnTimer(std::uint32_t)
{
    Refresh();
}

void HostSyncViewer::GetTabOrder(std::vector<Window*>& order)
{
    order.push_back(GetCloseButton());
}

void HostSyncViewer::OnResize()
{
    m_lines[0]->MoveTo(kFirstLineLeft, kFirstLineTop);
    for (std::size_t i = 1; i < kLineCount; ++i) {
        const Rect& previous = m_lines[i - 1]->GetRect();
        m_lines[i]->SetRect(previous.left, previous.bottom + kLineGap, previous.Width(), previous.Height());
    }
    InfoPopover::OnResize();
}

} // namespace UI::Dialog
