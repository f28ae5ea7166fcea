#pragma once

// The styled scroll bar and focus indicator. The bar draws a rounded thumb in a fixed colour over an
// optional three-part track strip, or, in the fancy look, image arrows and a three-part image handle; it
// reports the arrow and track geometry the generic bar works with. A horizontal bar is the vertical one
// transposed: no arrows in any look, the track along x across the handle image's height. The focus
// indicator grows the focus rectangle by 2 px and draws bracket corners in "FocusIndicatorColor".
// UI thread.

#include "Canvas/UI/FocusIndicator.h"
#include "ui/controls/ScrollBar.h"

#include <cstdint>
#include <memory>

namespace UI {
class DIBits;
}

namespace UI::Rodudod {

class ScrollBar : public UI::ScrollBar
{
public:
    enum Look : int { kLight = 0, kPlain = 1, kFancy = 2 };

    static constexpr const char* kTopImageProperty = "ScrollBar Top Image";
    static constexpr const char* kMiddleImageProperty = "ScrollBar Middle Image";
    static constexpr const char* kBottomImageProperty = "ScrollBar Bottom Image";
    static constexpr const char* kDrawTrackProperty = "Should Draw Track";
    static constexpr const char* kFixedDimensionsProperty = "Use Fixed Dimensions";
    static constexpr const char* kRendererName = "Rodudod ScrollBar";
    static constexpr std::uint32_t kThumbColor = 0xFF444846u;
    static constexpr int kMinThumbLength = 25;
    static constexpr int kThickness = 11;
    static constexpr int kFancyThickness = 12;
    // The fancy look's arrows: moved this far across the bar; the track starts this far along it.
    static constexpr int kInset = 3;
    static constexpr int kFancyTrackInset = 12;

    // orientation 1 is vertical, every other value horizontal; any look but 1 and 2 is the light one.
    ScrollBar(Frame* frame, Window* parent, const String& name, int orientation, int look);
    ~ScrollBar() override;

    Look GetLook() const { return m_look; }
    // With "Use Fixed Dimensions" the bar's thickness becomes 11 (fancy 12); without it the size locks
    // are released.
    void ApplyFixedDimensions();

    void OnPropertiesChanged() override;
    void Draw(DrawContext& context) override;
    Rect GetDecrementArrowRect() const override;
    Rect GetIncrementArrowRect() const override;
    Rect GetTrackRect() const override;
    int GetMinThumbLength() const override { return kMinThumbLength; }

private:
    using Bits = std::shared_ptr<DIBits>;
    struct Strip
    {
        Bits first, middle, last;
    };

    bool IsFancyVertical() const { return m_look == kFancy && IsVertical(); }
    void ReloadHandle(const char* property, Bits& target);
    // first at start, middle tiles after it along the axis up to last, last ending at start + length - 1.
    void DrawStrip(DrawContext& context, const Strip& strip, Point start, int length, int alpha) const;
    // The rounded thumb in the thumb colour at the window's opacity.
    void FillThumb(DrawContext& context, const Rect& rect, float radius, int alpha) const;
    void DrawVertical(DrawContext& context, int alpha);
    void DrawHorizontal(DrawContext& context, int alpha);

    Look m_look;
    Strip m_track;
    Strip m_handle;
    Strip m_pressedHandle;
    Bits m_upArrow, m_downArrow, m_upArrowPressed, m_downArrowPressed;
    bool m_drawTrack = false;
};

class FocusIndicator : public UI::FocusIndicator
{
public:
    static constexpr const char* kPaletteColor = "FocusIndicatorColor";
    static constexpr std::uint32_t kDefaultColor = 0xFFFFFFFFu;
    static constexpr int kGrowth = 2;
    static constexpr int kTickLength = 6;

    FocusIndicator(Frame* frame, Window* parent);

    void AdjustFocusRect(Rect& rect) override;
    // Style 0: bracket corners; other styles draw nothing.
    void Draw(DrawContext& context) override;
};

} // namespace UI::Rodudod
