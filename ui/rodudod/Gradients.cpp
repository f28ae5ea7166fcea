#include "ui/rodudod/Gradients.h"

#include "ui/controls/HSV.h"
#include "ui/draw/DrawContext.h"
#include "ui/rodudod/Label.h"

#include <algorithm>
#include <cmath>

namespace UI::Rodudod {

namespace {

std::uint32_t ToColor(const HSV& hsv)
{
    double r = 0.0, g = 0.0, b = 0.0;
    HSVToRGB(hsv.h, hsv.s, hsv.v, r, g, b);
    const auto channel = [](double c) { return static_cast<std::uint32_t>(std::lround(c)) & 0xFFu; };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

} // namespace

HSV ToHSV(std::uint32_t colour)
{
    HSV hsv;
    RGBToHSV((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, hsv.h, hsv.s, hsv.v);
    return hsv;
}

void DrawBands(DrawContext& context, const std::vector<std::uint32_t>& bands, std::int32_t W, std::int32_t H, int alpha)
{
    if (bands.empty())
        return;
    const std::int32_t b = std::max<std::int32_t>(H / static_cast<std::int32_t>(bands.size()), 1);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const std::int32_t top = b * static_cast<std::int32_t>(i);
        context.FillRect(Rect(0, W - 1, top, top + b - 1), DrawContext::kDrawModeFill, bands[i], alpha);
    }
}

// --- Gradient background ----------------------------------------------------------------------------

std::vector<std::uint32_t> GradientBackground::MakeHSVRamp(std::int32_t n, HSV a, HSV b)
{
    std::vector<std::uint32_t> ramp;
    if (n <= 0)
        return ramp;
    ramp.reserve(static_cast<std::size_t>(n));
    const double steps = n > 1 ? static_cast<double>(n - 1) : 1.0;
    const HSV step{(b.h - a.h) / steps, (b.s - a.s) / steps, (b.v - a.v) / steps};
    for (std::int32_t i = 0; i < n; ++i)
        ramp.push_back(ToColor({a.h + step.h * i, a.s + step.s * i, a.v + step.v * i}));
    return ramp;
}

std::vector<std::uint32_t> GradientBackground::MakeHueRamp(std::int32_t n, double ha, double hb, double s, double v)
{
    if (n <= 0 || ha > hb)
        return {};
    if (n == 1)
        return {ToColor({(hb - ha) * 0.5, s, v})};
    return MakeHSVRamp(n, {ha, s, v}, {hb, s, v});
}

GradientBackground::GradientBackground(Frame* frame, Window* parent, const String& name)
    : Window(frame, parent, name), m_bands(MakeHueRamp(kMaxBands, 0.0, 1.0, 1.0, 1.0))
{
    AddStyleClass(String(kStyleClass));
    for (const char* property : {kStartProperty, kEndProperty}) {
        if (Property* registered = AddColorProperty(property, kDefaultColor))
            Util::ConnectTrackedSlot(
                registered->Changed(), [this] { Refresh(); }, *this);
    }
    m_start = GetPropertyValue<std::uint32_t>(kStartProperty).ValueOr(0);
    m_end = GetPropertyValue<std::uint32_t>(kEndProperty).ValueOr(0);
}

GradientBackground::~GradientBackground() = default;

void GradientBackground::Recompute()
{
    if (m_start == 0 || m_end == 0)
        return;
    m_bands = MakeHSVRamp(std::min(GetHeight(), kMaxBands), ToHSV(m_start), ToHSV(m_end));
}

void GradientBackground::Refresh()
{
    m_start = GetPropertyValue<std::uint32_t>(kStartProperty).ValueOr(0);
    m_end = GetPropertyValue<std::uint32_t>(kEndProperty).ValueOr(0);
    Recompute();
    Invalidate();
}

void GradientBackground::OnPropertiesChanged()
{
    Refresh();
}

void GradientBackground::OnResize()
{
    Refresh();
}

void GradientBackground::Draw(DrawContext& context)
{
    DrawBands(context, m_bands, GetWidth(), GetHeight(), GetEffectiveOpacity());
}

// --- Gradient on/off button -------------------------------------------------------------------------

GradientOnOffButton::GradientOnOffButton(Frame* frame, Window* parent, const String& name)
    : OnOffButton(frame, parent, name, nullptr),
      m_bands(GradientBackground::MakeHueRamp(GradientBackground::kMaxBands, 0.0, 1.0, 1.0, 1.0))
{
    AddStyleClass(String(kStyleClass));
    for (const char* property : {kStartOnProperty, kEndOnProperty, kStartOffProperty, kEndOffProperty}) {
        if (Property* registered = AddColorProperty(property, kUnsetColor))
            Util::ConnectTrackedSlot(
                registered->Changed(), [this] { OnGradientColorChanged(); }, *this);
    }
    for (const char* property : {kLabelOnProperty, kLabelOffProperty}) {
        if (Property* registered = AddColorProperty(property, kUnsetColor))
            Util::ConnectTrackedSlot(
                registered->Changed(), [this] { UpdateLabelColor(); }, *this);
    }
    m_startOn = ReadColor(kStartOnProperty);
    m_endOn = ReadColor(kEndOnProperty);
    m_startOff = ReadColor(kStartOffProperty);
    m_endOff = ReadColor(kEndOffProperty);
    m_label = new Label(frame, this, String(kLabelName), String(""), Label::Style::Normal, false);
    m_label->SetLayoutRole(LayoutRole::Placed);
    Util::ConnectTrackedSlot(
        m_label->clicked, [this] { clicked(); }, *this);
    Util::ConnectTrackedSlot(
        changed,
        [this] {
            UpdateState();
            Invalidate();
        },
        *this);
}

GradientOnOffButton::~GradientOnOffButton() = default;

std::uint32_t GradientOnOffButton::ReadColor(const char* name) const
{
    return GetPropertyValue<std::uint32_t>(name).ValueOr(0);
}

void GradientOnOffButton::OnGradientColorChanged()
{
    m_startOn = ReadColor(kStartOnProperty);
    m_endOn = ReadColor(kEndOnProperty);
    m_startOff = ReadColor(kStartOffProperty);
    m_endOff = ReadColor(kEndOffProperty);
    RebuildGradient();
}

void GradientOnOffButton::RebuildGradient()
{
    const bool on = IsOn();
    const std::uint32_t start = on ? m_startOn : m_startOff;
    const std::uint32_t end = on ? m_endOn : m_endOff;
    if (start != 0 && end != 0)
        UpdateGradient(start, end);
}

void GradientOnOffButton::UpdateState()
{
    RebuildGradient();
    UpdateLabelColor();
}

void GradientOnOffButton::UpdateGradient(std::uint32_t start, std::uint32_t end)
{
    if (start == end) {
        m_solidColor = start;
        m_solid = true;
        return;
    }
    m_solid = false;
    const std::int32_t H = GetHeight();
    const std::int32_t n = H < 0 || H > GradientBackground::kMaxBands ? GradientBackground::kMaxBands : H;
    m_bands = GradientBackground::MakeHSVRamp(n, ToHSV(start), ToHSV(end));
}

void GradientOnOffButton::UpdateLabelColor()
{
    if (!m_label)
        return;
    const std::uint32_t colour = ReadColor(IsOn() ? kLabelOnProperty : kLabelOffProperty);
    m_label->SetColor(colour);
}

void GradientOnOffButton::Toggle()
{
    OnOffButton::Toggle();
    UpdateState();
    Invalidate();
}

void GradientOnOffButton::Draw(DrawContext& context)
{
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    if (m_solid)
        context.FillRect(Rect(0, W - 1, 0, H - 1), DrawContext::kDrawModeFill, m_solidColor, GetEffectiveOpacity());
    else if (m_bands.empty())
        return;
    else
        DrawBands(context, m_bands, W, H, GetEffectiveOpacity());
    Window::Draw(context);
}

} // namespace UI::Rodudod
