#pragma once

// The colour picker's channel sliders. UI::RGBASliderGroup edits one channel (red, green, blue or alpha)
// of the picker's colour through a float parameter from 0 to 255: its slider, a UI::RGBASlider, fills
// the group, and the channel's letter stands to its left as a sibling label that focuses the slider when
// clicked. UI::RGBASlider draws the channel's ramp (every column is the base colour with the channel set
// to the column's value, over a checkerboard for alpha) and a small triangle at the handle; one position
// is one pixel column. UI thread.

#include "ui/controls/Slider.h"
#include "ui/controls/SliderGroup.h"

#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

class RGBASlider : public Slider
{
public:
    enum Channel : std::int32_t { kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3 };

    static constexpr const char* kRendererName = "RGBASlider Renderer";
    // The ramp leaves this many rows free at the top and the bottom for the handle.
    static constexpr std::int32_t kRampInset = 3;
    static constexpr std::int32_t kCheckerCell = 5;
    static constexpr std::uint32_t kCheckerDark = 0xFF646464u;
    static constexpr std::uint32_t kCheckerLight = 0xFF969696u;

    RGBASlider(Frame* frame, Window* group, const String& name, int channel);
    ~RGBASlider() override;

    void Draw(DrawContext& context) override;
    void UpdateRange() override;
    void GetHandleGrabMargins(int& before, int& after) const override;
    void GetReadoutEditAnchor(int& width, Point& centre) const override;
    int PointToPosition(Point point, bool clamp) const override;

    // The base colour with the channel set to the column's ramp value.
    std::uint32_t GetChannelColor(int column) const;
    int GetChannel() const { return m_channel; }

    // The colour whose other channels the ramp shows; the picker writes it after every colour change.
    std::uint32_t baseColor = 0xFF000000u;

private:
    void OnReadoutDoubleClicked();
    void DrawCheckerboard(DrawContext& context) const;
    void DrawHandle(DrawContext& context) const;
    Point GetReadoutCentre() const;

    std::int32_t m_channel;
};

class RGBASliderGroup : public SliderGroup
{
public:
    static constexpr const char* kSliderSuffix = " Slider";
    static constexpr const char* kLabelSuffix = " Label";
    // The letter's left edge lies this far left of the group.
    static constexpr std::int32_t kLabelXOffset = -15;

    RGBASliderGroup(Frame* frame, Window* parent, const String& name, int channel, Controller::FloatParam* param);
    ~RGBASliderGroup() override;

    void OnResize() override;
    String GetLabelText() const override { return String(""); }

    RGBASlider* GetRGBASlider() const;

    // "R", "G", "B" or "A"; "" for any other channel.
    static String ChannelLetter(int channel);
};

} // namespace UI
