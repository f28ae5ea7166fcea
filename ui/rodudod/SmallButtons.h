#pragma once

// The small styled buttons and the X-Y meter's background: SmallOnOffButton is a two-state button on
// stretchable grey (off) or blue (on) faces; SmallPushButton a push button on the grey faces with a small
// caption; XYMeterBackground a dark panel with a texture blended over it, rendered once per size, and a
// dark line along its top and left edges. UI thread.

#include "ui/controls/OnOffButton.h"
#include "ui/controls/PushButton.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/StretchableBits.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class SmallOnOffButton : public OnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod SmallOnOffButton";
    static constexpr std::uint8_t kDisabledAlpha = 119;

    SmallOnOffButton(Frame* frame, Window* parent, const String& name, const String& caption = String(""),
                     ParamType* param = nullptr, int variant = 0);
    ~SmallOnOffButton() override;

    // The face drawn now; null when the state has none.
    StretchableBits* GetCurrentFace() const;

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
    void ApplyPalette() override;

private:
    std::unique_ptr<StretchableBits> m_off;
    std::unique_ptr<StretchableBits> m_offHeld;
    std::unique_ptr<StretchableBits> m_on;
    std::unique_ptr<StretchableBits> m_onHeld;
};

class SmallPushButton : public UI::PushButton
{
public:
    static constexpr const char* kTypeName = "Rodudod SmallPushButton";
    static constexpr std::uint8_t kDisabledAlpha = 119;

    SmallPushButton(Frame* frame, Window* parent, const String& name, const String& caption = String(""));
    ~SmallPushButton() override;

    StretchableBits* GetCurrentFace() const { return IsOn() ? m_held.get() : m_face.get(); }

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
    void ApplyPalette() override;
    std::uint32_t GetCaptionColor() const override { return m_captionColor; }

private:
    std::unique_ptr<StretchableBits> m_face;
    std::unique_ptr<StretchableBits> m_held;
    std::uint32_t m_captionColor = 0;
};

class XYMeterBackground : public Window
{
public:
    static constexpr const char* kTypeName = "Rodudod XYMeterBackground";
    static constexpr const char* kOverlayProperty = "Background Overlay Image";
    static constexpr std::uint32_t kFill = 0xFF22252B;
    static constexpr std::uint32_t kHighlightedFill = 0xFF2D313A;
    static constexpr std::uint32_t kEdge = 0xFF1C1C1C;

    XYMeterBackground(Frame* frame, Window* parent, const String& name);
    ~XYMeterBackground() override;

    static std::shared_ptr<DIBits> RenderBackground(Size size, bool highlighted, const String& overlayImage);
    const std::shared_ptr<DIBits>& GetRendered() const { return m_rendered; }

    void Draw(DrawContext& context) override;
    void OnResize() override;

private:
    std::shared_ptr<DIBits> m_rendered;
};

} // namespace UI::Rodudod
