#include "ui/controls/OnOffButton.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

namespace UI {

OnOffButton::OnOffButton(Frame* frame, Window* parent, const String& name, ParamType* param)
    : PixmapButton(frame, parent, name), ParamView<bool>(this, param)
{
    SyncFromParam();
    RegisterProperties();
    ConnectTrackedSlot(
        clicked, [this] { Toggle(); }, *this);
    ConnectTrackedSlot(
        altClicked, [this] { ResetToDefault(); }, *this);
}

OnOffButton::~OnOffButton()
{
    SetPulseTimer(nullptr);
}

void OnOffButton::OnParamValueChanged(bool)
{
    UpdatePulseRegistration();
    Invalidate();
}

void OnOffButton::SetPulseTimer(PulseOverlayTimer* timer)
{
    if (m_pulseRegistered)
        m_pulseTimer->RemoveClient(this);
    m_pulseRegistered = false;
    m_pulseTimer = timer;
    UpdatePulseRegistration();
}

void OnOffButton::UpdatePulseRegistration()
{
    if (!m_pulseTimer)
        return;
    const bool wanted = GetParam()->LoadValue();
    if (wanted == m_pulseRegistered)
        return;
    m_pulseRegistered = wanted;
    if (wanted)
        m_pulseTimer->AddClient(this, true);
    else
        m_pulseTimer->RemoveClient(this);
}

void OnOffButton::RegisterProperties()
{
    auto connect = [this](Property* property, auto handler) {
        if (property)
            ConnectTrackedSlot(property->Changed(), handler, *this);
    };
    auto image = [this, &connect](const char* name, std::shared_ptr<Image>& target, bool fits) {
        connect(AddStringProperty(name, "Image", ""), [this, name, &target, fits] {
            target = LoadImageProperty(name);
            if (fits)
                FitSize();
            Invalidate();
        });
    };
    auto repaint = [this] { Invalidate(); };

    connect(AddStringProperty("Caption", "String", ""), repaint);
    image("Disabled Bits", m_disabledImage, false);
    image("Disabled Bits (Off)", m_disabledOffImage, false);
    image("On Bits", m_onImage, false);
    image("Off Bits", m_offImage, true);
    image("On Bits Pressed", m_onDownImage, false);
    image("Off Bits Pressed", m_offDownImage, false);
    connect(AddProperty<checked_value<std::uint32_t>>("Caption Color (On)", "Checked Color", {}), [this] {
        ReadCaptionColor("Caption Color (On)", m_captionOn, m_captionOnDown);
        Invalidate();
    });
    connect(AddProperty<checked_value<std::uint32_t>>("Caption Color (Off)", "Checked Color", {}), [this] {
        ReadCaptionColor("Caption Color (Off)", m_captionOff, m_captionOffDown);
        Invalidate();
    });
    connect(AddBoolProperty("Draw Color Overlay", "Bool", false), repaint);
    connect(AddColorProperty("Overlay On Color", 0), repaint);
    connect(AddColorProperty("Overlay Off Color", 0), repaint);
    connect(AddBoolProperty("Inverted", "Bool", false), repaint);
    connect(AddUIntProperty("Clickable Area Extension", "UInt", 0), [this] {
        FitSize();
        Invalidate();
    });
    connect(AddProperty<checked_value<std::uint32_t>>("Caption Font", "Checked UInt", m_captionFont), [this] {
        const auto font = GetPropertyValue<checked_value<std::uint32_t>>("Caption Font");
        m_captionFont = font ? *font : checked_value<std::uint32_t>();
    });
    ReadCaptionColor("Caption Color (On)", m_captionOn, m_captionOnDown);
    ReadCaptionColor("Caption Color (Off)", m_captionOff, m_captionOffDown);
    const auto font = GetPropertyValue<checked_value<std::uint32_t>>("Caption Font");
    m_captionFont = font ? *font : checked_value<std::uint32_t>();
}

void OnOffButton::ReadCaptionColor(const char* name, checked_value<std::uint32_t>& normal,
                                   checked_value<std::uint32_t>& down)
{
    const auto colour = GetPropertyValue<checked_value<std::uint32_t>>(name);
    normal = down = colour ? *colour : checked_value<std::uint32_t>();
}

bool OnOffButton::GetBoolProperty(const char* name) const
{
    const checked_value<bool> value = GetPropertyValue<bool>(name);
    return value && *value;
}

std::uint32_t OnOffButton::GetColorProperty(const char* name) const
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>(name);
    return value ? *value : 0;
}

void OnOffButton::FitSize()
{
    const checked_value<std::uint32_t> extension = GetPropertyValue<std::uint32_t>("Clickable Area Extension");
    if (!m_offImage || !extension)
        return;
    const Size size = m_offImage->GetSize();
    const int e = static_cast<int>(*extension);
    SetSize(size.width + e, size.height + e);
}

// --- State and undo ---------------------------------------------------------------------------------

void OnOffButton::SetIsOn(bool value)
{
    if (value == GetParam()->LoadValue())
        return;
    GetParam()->SetValue(value);
    changed();
}

void OnOffButton::Toggle()
{
    SetIsOn(!GetParam()->LoadValue());
    Repaint();
    RecordUndo();
}

void OnOffButton::ResetToDefault()
{
    const bool before = GetParam()->LoadValue();
    GetParam()->SetValue(GetParam()->GetDefault());
    if (GetParam()->LoadValue() != before)
        RecordUndo();
}

void OnOffButton::RecordUndoText()
{
    EmitSwitchUndoEntry(*this, GetParam()->LoadValue());
}

void OnOffButton::SetCaption(const String& text)
{
    SetStringProperty("Caption", text);
}

String OnOffButton::GetCaption() const
{
    const checked_value<String> caption = GetStringProperty("Caption");
    return caption ? *caption : String();
}

String OnOffButton::GetValueText() const
{
    const String caption = GetCaption();
    return caption.IsEmpty() ? GetName() : caption;
}

void OnOffButton::SetCaptionColors(std::uint32_t on, std::uint32_t off)
{
    m_captionOn = m_captionOnDown = on;
    m_captionOff = m_captionOffDown = off;
    Invalidate();
}

// --- Images -----------------------------------------------------------------------------------------

bool OnOffButton::IsDrawnOn() const
{
    return GetParam()->LoadValue() != GetBoolProperty("Inverted");
}

std::shared_ptr<Image> OnOffButton::GetCurrentImage()
{
    const bool drawnOn = IsDrawnOn();
    std::shared_ptr<Image> image;
    if (IsEnabled() || !m_disabledImage)
        image = IsHeld() ? (drawnOn ? m_onDownImage : m_offDownImage) : (drawnOn ? m_onImage : m_offImage);
    else
        image = drawnOn || !m_disabledOffImage ? m_disabledImage : m_disabledOffImage;
    if (image && GetBoolProperty("Draw Color Overlay"))
        image->SetTint(GetColorProperty(drawnOn ? "Overlay On Color" : "Overlay Off Color"), false);
    return image;
}

std::shared_ptr<Image> OnOffButton::GetOverlay(Point& point) const
{
    const bool second = !GetParam()->LoadValue();
    const std::shared_ptr<Image>& image = GetOverlaySlot(second);
    point = CentredPoint(image ? image->GetSize() : Size{}, GetOverlaySlotOffset(second));
    return image;
}

void OnOffButton::SetStateCaptionColors(checked_value<std::uint32_t> on, checked_value<std::uint32_t> onDown,
                                        checked_value<std::uint32_t> off, checked_value<std::uint32_t> offDown)
{
    m_captionOn = on;
    m_captionOnDown = onDown;
    m_captionOff = off;
    m_captionOffDown = offDown;
    Invalidate();
}

void OnOffButton::Draw(DrawContext& context)
{
    PixmapButton::Draw(context);
    const String caption = GetCaption();
    if (caption.IsEmpty())
        return;
    const Font* font = GetCanvas()->GetFont(static_cast<DefaultFont>(m_captionFont ? *m_captionFont : 0u), false);
    if (!font)
        return;
    const bool value = GetParam()->LoadValue();
    const checked_value<std::uint32_t>& chosen =
        value ? (IsHeld() ? m_captionOnDown : m_captionOn) : (IsHeld() ? m_captionOffDown : m_captionOff);
    const std::uint32_t colour = chosen ? *chosen : GetColor();
    const int x = (GetWidth() - font->GetStringWidth(caption, context.GetScale())) / 2;
    const int y = (GetHeight() - font->GetHeight()) / 2;
    context.DrawTextAt(*font, {x, y}, caption, colour, GetEffectiveOpacity());
}

} // namespace UI
