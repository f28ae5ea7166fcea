#pragma once

// UI::Rodudod::Slider: the styled slider. The generic slider keeps dragging, paging, keys, snap positions
// and the in-line editor; this class decides the look and the geometry: a control background behind a
// groove under a handle image (the standard style) or a track image with a fill bar or coloured segments
// under a knob (the Veltrane style), where the handle stands for a position, how a point maps back, how
// many positions there are, and where its readout (which opens the in-line editor when pressed) and its
// units label stand. Variants: 0 standard, 1 fat, 2 popover, 3 bare. UI thread.

#include "ui/controls/Slider.h"
#include "ui/draw/DIBits.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class Label;
class SliderReadoutText;

class Slider : public UI::Slider
{
public:
    static constexpr const char* kTypeName = "Rodudod Slider";
    static constexpr std::int32_t kReadoutWidth = 35;
    static constexpr std::uint32_t kDisabledFillColor = 0x525956;
    static constexpr std::uint8_t kDisabledKnobAlpha = 68;

    enum Variant : int { kStandard = 0, kFat = 1, kPopover = 2, kBare = 3 };
    enum DrawStyle : std::uint32_t { kStandardStyle = 0, kVeltraneStyle = 1 };

    Slider(Frame* frame, Window* parent, const String& name, int orientation = kHorizontal, int variant = kStandard,
           bool withoutReadout = false);
    ~Slider() override;

    Signal<> readoutPressed;
    Signal<const Point&, unsigned int> readoutRightPressed;

    void SetEnabledLook(bool enabled);
    bool HasEnabledLook() const { return m_enabledLook; }
    void ShowUnitsLabel(bool show);
    void SetUnitsText(const String& text);
    void SetUnitLabelOffsets(Point offsets) { m_unitLabelOffset = offsets; }
    Label* GetUnitsLabel() const { return m_unitsLabel; }
    SliderReadoutText* GetStyledReadout() const { return m_styledReadout; }
    Window* GetBackgroundWindow() const { return m_background; }
    int GetVariant() const { return m_variant; }
    std::uint32_t GetDrawStyle() const { return m_drawStyle; }
    const std::shared_ptr<DIBits>& GetHandleImage() const { return m_handle; }
    const std::shared_ptr<DIBits>& GetInnerHandleImage() const { return m_innerHandle; }
    bool IsGrooveOffsetSegmentOn() const { return m_grooveOffsetSegment; }

    checked_value<Point> GetHandleOrigin(int position) const;
    checked_value<Point> GetHandleCenter(int position) const;
    String GetDefaultHandleImageName() const;
    void ApplyDrawStyle();
    void ReloadHandleImage(std::shared_ptr<DIBits>& image, const char* propertyName);

    void OnReadoutPressed();
    void OnReadoutDoubleClicked();
    void OnReadoutRightPressed(const Point& point, unsigned int flags);

    // --- Window -------------------------------------------------------------------------------------
    void OnPropertiesChanged() override;
    void Draw(DrawContext& context) override;
    void OnShow() override;
    void OnHide() override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void ApplyPalette() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // --- Slider -------------------------------------------------------------------------------------
    void UpdateRange() override;
    void OnOrientationChanged(int orientation) override;
    void GetHandleGrabMargins(int& before, int& after) const override;
    Rect GetHorizontalReadoutRect() const override;
    Rect GetVerticalReadoutRect() const override;
    void GetReadoutEditAnchor(int& width, Point& centre) const override;
    int PointToPosition(Point point, bool clamp) const override;
    void PlaceReadoutVertical() override;
    void PlaceReadoutHorizontal() override;
    void PlaceReadout() override;

    // Drawn after the background and before the groove, once per clip part of the standard style.
    virtual void DrawTrackOverlay(DrawContext&) {}

protected:
    void DrawParts(DrawContext& context, Point origin);
    void DrawGroove(DrawContext& context, Point from, Point to);

private:
    void RegisterProperties();
    void DrawStandard(DrawContext& context, Point origin);
    void DrawVeltrane(DrawContext& context, Point origin);
    bool IsActive() const;
    int Margin() const { return m_variant == kFat ? 11 : 8; }
    Size HandleSize() const;
    std::uint32_t ColorProperty(const char* name, std::uint32_t fallback) const;
    std::int32_t IntProperty(const char* name) const;
    std::uint32_t UIntProperty(const char* name) const;
    bool BoolProperty(const char* name) const;
    Window* ReadoutWindow() const;
    void ApplyReadoutFont();
    void ApplyUnitFont();
    void SetReadoutHeight(std::int32_t height);
    void SetReadoutBoxWidth(std::int32_t width);

    Window* m_background = nullptr;
    std::shared_ptr<DIBits> m_handle;
    std::shared_ptr<DIBits> m_track;
    std::shared_ptr<DIBits> m_innerHandle;
    std::shared_ptr<DIBits> m_focusedHandle;
    std::shared_ptr<DIBits> m_disabledHandle;
    int m_variant;
    std::uint32_t m_drawStyle = kStandardStyle;
    std::uint32_t m_sliderHeight = 15;
    std::uint32_t m_sliderWidth = 15;
    std::int32_t m_trackXOffset = 6;
    std::int32_t m_trackYOffset = -4;
    Label* m_unitsLabel = nullptr;
    SliderReadoutText* m_styledReadout = nullptr;
    std::int32_t m_readoutXOffset = 10;
    std::int32_t m_readoutYOffset = 5;
    Point m_unitLabelOffset;
    bool m_controversialMode = false;
    bool m_verticalReadoutTracks = false;
    bool m_drawTrackFill = true;
    bool m_drawMainHandle = true;
    std::uint32_t m_backgroundColor = 0x00141616;
    std::uint32_t m_fillColor = 0xA9B6AF;
    std::uint32_t m_alternateFillColor = 0x767F7A;
    bool m_hasReadout;
    bool m_enabledLook = true;
    bool m_hover = false;
    bool m_grooveOffsetSegment = false;
};

} // namespace UI::Rodudod
