#pragma once

// The styled vertical gradients: GradientBackground fills its window with bands of colour running in
// hue, saturation and value from "Color Gradient Start" to "Color Gradient End"; GradientOnOffButton is
// an on/off button painted the same way from one colour pair per state (one solid fill when the pair's
// colours are equal), with a caption label coloured by state. Either keeps its bands while a colour of
// the pair is 0. At most 100 bands, each H / n rows high; rows below the last band stay unpainted.
// UI thread.

#include "Canvas/UI/Window.h"
#include "ui/controls/OnOffButton.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI::Rodudod {

class Label;

struct HSV
{
    double h = 0.0, s = 0.0, v = 0.0;
};

// The colour's red, green and blue bytes as hue, saturation and value (alpha ignored).
HSV ToHSV(std::uint32_t colour);

// Band i fills rows b * i .. b * i + b - 1 (b = H / n, at least 1) across the window in copy mode.
void DrawBands(DrawContext& context, const std::vector<std::uint32_t>& bands, std::int32_t W, std::int32_t H,
               int alpha);

class GradientBackground : public Window
{
public:
    static constexpr const char* kTypeName = "Rodudod GradientBackground";
    static constexpr const char* kStyleClass = "GradientBackground";
    static constexpr const char* kStartProperty = "Color Gradient Start";
    static constexpr const char* kEndProperty = "Color Gradient End";
    static constexpr std::uint32_t kDefaultColor = 0xDFDFDF;
    static constexpr std::int32_t kMaxBands = 100;

    // n opaque colours from a to b, hue running directly (never round the shorter way), each channel
    // rounded half away from zero; one colour is a itself.
    static std::vector<std::uint32_t> MakeHSVRamp(std::int32_t n, HSV a, HSV b);
    // n opaque colours of hue ha to hb at fixed saturation and value; empty when ha > hb; a single
    // colour takes the hue (hb - ha) / 2.
    static std::vector<std::uint32_t> MakeHueRamp(std::int32_t n, double ha, double hb, double s, double v);

    GradientBackground(Frame* frame, Window* parent, const String& name);
    ~GradientBackground() override;

    // Nothing while either colour is 0.
    void Recompute();
    const std::vector<std::uint32_t>& GetBands() const { return m_bands; }

    void OnPropertiesChanged() override;
    void Draw(DrawContext& context) override;
    void OnResize() override;

private:
    void Refresh() override;

    std::vector<std::uint32_t> m_bands;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
};

class GradientOnOffButton : public OnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod GradientOnOffButton";
    static constexpr const char* kStyleClass = "GradientOnOffButton";
    static constexpr const char* kLabelName = "GradientButton Label";
    static constexpr const char* kStartOnProperty = "Gradient Start Color On";
    static constexpr const char* kEndOnProperty = "Gradient End Color On";
    static constexpr const char* kStartOffProperty = "Gradient Start Color Off";
    static constexpr const char* kEndOffProperty = "Gradient End Color Off";
    static constexpr const char* kLabelOnProperty = "Label On Color";
    static constexpr const char* kLabelOffProperty = "Label Off Color";
    // Fully transparent near-black: "not set".
    static constexpr std::uint32_t kUnsetColor = 0x000F0F0F;

    GradientOnOffButton(Frame* frame, Window* parent, const String& name);
    ~GradientOnOffButton() override;

    void UpdateGradient(std::uint32_t start, std::uint32_t end);
    void UpdateLabelColor();
    const std::vector<std::uint32_t>& GetBands() const { return m_bands; }
    bool IsSolid() const { return m_solid; }
    std::uint32_t GetSolidColor() const { return m_solidColor; }
    Label* GetLabel() const { return m_label; }

    void OnPropertiesChanged() override { UpdateState(); }
    void Draw(DrawContext& context) override;
    void OnResize() override { UpdateState(); }
    void Toggle() override;

private:
    std::uint32_t ReadColor(const char* name) const;
    void OnGradientColorChanged();
    // Rebuilds the current state's gradient when both its colours are set.
    void RebuildGradient();
    void UpdateState();

    std::vector<std::uint32_t> m_bands;
    std::uint32_t m_startOn, m_endOn, m_startOff, m_endOff;
    std::uint32_t m_solidColor = 0;
    bool m_solid = false;
    Label* m_label = nullptr;
};

} // namespace UI::Rodudod
