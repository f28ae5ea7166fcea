#include "ui/controls/RGBASlider.h"

#include "Canvas/UI/MapRange.h"
#include "ui/controls/Text.h"
#include "ui/draw/AGGPainter.h"
#include "ui/draw/DrawContext.h"

#include <algorithm>
#include <memory>

namespace UI {

namespace {

constexpr std::uint32_t kWhiteReadoutColor = 0xFFFFFFFFu;
constexpr const char* kReadoutTextColorProperty = "Readout Text Color";
constexpr std::uint32_t kHandleFill = 0xFFFFFFFFu;
constexpr std::uint32_t kHandleOutline = 0xFF000000u;
// The handle triangle: half its width and its height.
constexpr float kHandleHalfWidth = 6.0f;
constexpr float kHandleHeight = 6.0f;
constexpr const char* kChannelLetters[] = {"R", "G", "B", "A"};

Point CentreOf(const Rect& r)
{
    return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

} // namespace

// --- Slider ----------------------------------------------------------------------------------------------

RGBASlider::RGBASlider(Frame* frame, Window* group, const String& name, int channel)
    : Slider(frame, group, name, kHorizontal), m_channel(channel)
{
    // Through the slider's property (whose handler colours the readout), so that the colour stays.
    SetPropertyValue(kReadoutTextColorProperty, Util::ValueHolder::Of(kWhiteReadoutColor));
    Text* readout = GetReadoutTextWindow();
    readout->SetEnabled(true);
    Util::ConnectTrackedSlot(
        readout->doubleClicked, [this] { OnReadoutDoubleClicked(); }, *this);
}

RGBASlider::~RGBASlider() = default;

Point RGBASlider::GetReadoutCentre() const
{
    return CentreOf(GetHorizontalReadoutRect());
}

// A double-click on the readout text opens the editor as one inside the readout box does.
void RGBASlider::OnReadoutDoubleClicked()
{
    OnLeftDoubleClick(GetReadoutCentre(), 0);
}

void RGBASlider::UpdateRange()
{
    if (GetWidth() < kMinimumTrackExtent || GetHeight() < kMinimumTrackExtent)
        return;
    const Rect track = GetTrackRect();
    SetMaximumPosition(track.right - track.left);
}

void RGBASlider::GetHandleGrabMargins(int& before, int& after) const
{
    before = 1;
    after = 1;
}

int RGBASlider::PointToPosition(Point point, bool clamp) const
{
    const int p = point.x - GetTrackRect().left;
    return clamp ? std::clamp(p, 0, std::max(0, GetMaximumPosition())) : p;
}

void RGBASlider::GetReadoutEditAnchor(int& width, Point& centre) const
{
    width = GetReadoutWidth();
    centre = GetReadoutCentre();
}

std::uint32_t RGBASlider::GetChannelColor(int column) const
{
    const float w = static_cast<float>(GetWidth());
    const float ramp = w != 0.0f ? static_cast<float>(column) / w * 255.0f : 0.0f;
    const std::uint32_t v = static_cast<std::uint32_t>(RoundHalfAwayFromZero(ramp)) & 0xFFu;
    const std::uint32_t rgb = baseColor & 0x00FFFFFFu;
    switch (m_channel) {
    case kRed:
        return 0xFF000000u | (rgb & 0x0000FFFFu) | (v << 16);
    case kGreen:
        return 0xFF000000u | (rgb & 0x00FF00FFu) | (v << 8);
    case kBlue:
        return 0xFF000000u | (rgb & 0x00FFFF00u) | v;
    case kAlpha:
        return rgb | (v << 24);
    default:
        return baseColor;
    }
}

// Cells alternate down each column; a column starts with the shade its left neighbour ended with.
void RGBASlider::DrawCheckerboard(DrawContext& context) const
{
    const int w = GetWidth(), h = GetHeight();
    bool dark = true;
    for (int x = 0; x < w; x += kCheckerCell) {
        bool any = false;
        for (int y = kRampInset; y < h - kRampInset; y += kCheckerCell) {
            context.FillRect({x, x + kCheckerCell - 1, y, y + kCheckerCell - 1}, DrawContext::kDrawModeFill,
                             dark ? kCheckerDark : kCheckerLight, 255);
            dark = !dark;
            any = true;
        }
        if (any)
            dark = !dark;
    }
}

void RGBASlider::DrawHandle(DrawContext& context) const
{
    AGGPainter painter(String(kRendererName), context);
    const float p = static_cast<float>(GetPosition());
    const float xs[] = {p - kHandleHalfWidth + 0.5f, p + 0.5f, p + kHandleHalfWidth + 0.5f,
                        p - kHandleHalfWidth + 0.5f};
    const float fillYs[] = {0.0f, kHandleHeight, 0.0f};
    const float outlineYs[] = {0.5f, kHandleHeight + 0.5f, 0.5f, 0.5f};
    painter.FillPolygon(xs, fillYs, 3, kHandleFill);
    painter.StrokeOutline(xs, outlineYs, 4, 1.0f, kHandleOutline);
}

void RGBASlider::Draw(DrawContext& context)
{
    const int w = GetWidth(), h = GetHeight();
    if (m_channel == kAlpha)
        DrawCheckerboard(context);
    for (int i = 0; i < w; ++i) {
        const std::uint32_t colour = GetChannelColor(i);
        context.DrawLine({i, kRampInset}, {i, h - kRampInset}, colour, false, static_cast<int>(colour >> 24));
    }
    DrawHandle(context);
}

// --- Group -----------------------------------------------------------------------------------------------

RGBASliderGroup::RGBASliderGroup(Frame* frame, Window* parent, const String& name, int channel,
                                 Controller::FloatParam* param)
    : SliderGroup(frame, parent, name, Orientation::Horizontal, param)
{
    SetSliderWindow(new RGBASlider(frame, this, name + kSliderSuffix, channel));
    ConnectParts();
    SetMaxReadoutDecimals(0);
    SetNumReadoutDecimals(0);
    auto label = std::make_unique<Text>(frame, parent, name + kLabelSuffix, ChannelLetter(channel),
                                        checked_value<DefaultFont>(), Text::kInternalDesignRole, checked_value<Point>(),
                                        checked_value<std::uint32_t>(), checked_value<String>(), true);
    label->SetDeletedWithParent(false);
    label->SetEnabled(true);
    Util::ConnectTrackedSlot(
        label->clicked, [this] { FocusSlider(); }, *this);
    SetLabel(std::move(label));
    UpdateReadout();
    UpdateSliderFromParam();
}

RGBASliderGroup::~RGBASliderGroup() = default;

String RGBASliderGroup::ChannelLetter(int channel)
{
    return String(channel >= 0 && channel < 4 ? kChannelLetters[channel] : "");
}

RGBASlider* RGBASliderGroup::GetRGBASlider() const
{
    return static_cast<RGBASlider*>(GetSlider());
}

void RGBASliderGroup::OnResize()
{
    Slider* slider = GetSlider();
    if (!slider)
        return;
    slider->SetRect(0, 0, GetWidth(), GetHeight());
    if (Text* label = GetLabel()) {
        const Rect r = GetRect();
        label->MoveTo(r.left + kLabelXOffset, r.top + (GetHeight() - label->GetHeight()) / 2);
    }
    UpdateSliderFromParam();
}

} // namespace UI
