#include "ui/rodudod/ImageToggles.h"

#include "ui/controls/MultiText.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"

#include <array>

namespace UI::Rodudod {

namespace {

std::shared_ptr<Image> ImageOf(const String& name)
{
    return name.IsEmpty() ? nullptr : Image::Create(name);
}

// Six state images: the first four only when the first name is given; the fifth and sixth from their own
// names, else the second and the fourth.
std::array<std::shared_ptr<Image>, 6> LoadStateImages(const String& a, const String& b, const String& c,
                                                      const String& d, const String& e, const String& f)
{
    std::array<std::shared_ptr<Image>, 6> images;
    if (!a.IsEmpty())
        images = {ImageOf(a), ImageOf(b), ImageOf(c), ImageOf(d), nullptr, nullptr};
    images[4] = e.IsEmpty() ? images[1] : ImageOf(e);
    images[5] = f.IsEmpty() ? images[3] : ImageOf(f);
    return images;
}

std::uint32_t ColorOf(const Window& window, const char* name)
{
    return window.GetPropertyValue<std::uint32_t>(name).ValueOr(0);
}

} // namespace

// --- Export-format on/off button -------------------------------------------------------------------------

ExportFormatOnOffButton::ExportFormatOnOffButton(Frame* frame, Window* parent, const String& name,
                                                 const ImageNames& images, ParamType* param)
    : OnOffButton(frame, parent, name, param)
{
    if (Property* base = AddStringProperty(kImageBaseNameProperty, "String", ""))
        Util::ConnectTrackedSlot(
            base->Changed(), [this] { ApplyImageBaseName(); }, *this);
    auto loaded = LoadStateImages(images.off, images.offAlternate, images.on, images.onAlternate, images.offPressed,
                                  images.onPressed);
    m_off = loaded[0];
    m_offAlternate = loaded[1];
    m_on = loaded[2];
    m_onAlternate = loaded[3];
    m_offPressed = loaded[4];
    m_onPressed = loaded[5];
    SetTracksHover(true);
    ApplyPalette();
}

ExportFormatOnOffButton::~ExportFormatOnOffButton() = default;

void ExportFormatOnOffButton::ApplyImageBaseName()
{
    const String base = GetStringProperty(kImageBaseNameProperty).ValueOr(String(""));
    if (base.IsEmpty())
        return;
    m_off = Image::Create(base + String("_Off.png"));
    m_on = Image::Create(base + String("_On.png"));
    m_offPressed = Image::Create(base + String("_Off_Pressed.png"));
    m_onPressed = Image::Create(base + String("_On_Pressed.png"));
    Invalidate();
}

std::shared_ptr<Image> ExportFormatOnOffButton::GetStateImage() const
{
    const bool pressed = IsHeld() || IsPressedLook();
    if (IsOn())
        return pressed ? m_onPressed : m_on;
    return pressed ? m_offPressed : m_off;
}

void ExportFormatOnOffButton::Draw(DrawContext& context)
{
    const std::shared_ptr<Image> image = GetStateImage();
    if (!image)
        return;
    const Size size = image->GetSize();
    context.DrawImageAtIfAny(image, {(GetWidth() - size.width) / 2, (GetHeight() - size.height) / 2},
                             GetEffectiveOpacity());
    Window::Draw(context);
}

bool ExportFormatOnOffButton::OnLeftButtonDown(Point point, std::uint32_t flags)
{
    if (IsAltHeld())
        return true;
    return OnOffButton::OnLeftButtonDown(point, flags);
}

// --- Mouse-over on/off button -----------------------------------------------------------------------------

MouseOverOnOffButton::MouseOverOnOffButton(Frame* frame, Window* parent, const String& name, const ImageNames& images,
                                           ParamType* param, bool centred)
    : OnOffButton(frame, parent, name, param), m_title(nullptr), m_subtitle(nullptr), m_centred(centred)
{
    AddColorProperty("Normal Off Color", 0xFF7E7E7E);
    AddColorProperty("Highlighted Off Color", 0xFFFFFFFF);
    AddColorProperty("Normal On Color", 0xFF1EA2C9);
    AddColorProperty("Highlighted On Color", 0xFF41CAFF);
    AddColorProperty("Text Shadow Color", 0xFF0D0D0D);
    if (Property* base = AddStringProperty("Image Base Name", "String", ""))
        Util::ConnectTrackedSlot(
            base->Changed(), [this] { ApplyImageBaseName(); }, *this);
    auto loaded =
        LoadStateImages(images.off, images.offHover, images.on, images.onHover, images.offClick, images.onClick);
    m_off = loaded[0];
    m_offHover = loaded[1];
    m_on = loaded[2];
    m_onHover = loaded[3];
    m_offClick = loaded[4];
    m_onClick = loaded[5];
    m_title = new Text(frame, this, String("Title Text"), String(""), DEFAULTFONT_LARGER_BOLD,
                       static_cast<int>(LayoutRole::Container), {}, {}, {}, true);
    m_subtitle = new MultiText(frame, this, String("Subtitle Text"), String(""), static_cast<DefaultFont>(17));
    for (const char* text : {"Title", "Subtitle"})
        if (Property* p = AddStringProperty(text, "String", ""))
            Util::ConnectTrackedSlot(
                p->Changed(), [this] { ApplyTitles(); }, *this);
    SetTracksHover(true);
    Util::ConnectTrackedSlot(
        GetParam()->GetValueSignal(), [this](const bool&) { UpdateTextColors(); }, *this);
    ApplyPalette();
}

MouseOverOnOffButton::~MouseOverOnOffButton() = default;

void MouseOverOnOffButton::ApplyImageBaseName()
{
    const String base = GetStringProperty("Image Base Name").ValueOr(String(""));
    if (base.IsEmpty())
        return;
    m_off = Image::Create(base + String("Off.png"));
    m_offHover = Image::Create(base + String("OffHover.png"));
    m_on = Image::Create(base + String("On.png"));
    m_onHover = Image::Create(base + String("OnHover.png"));
    m_offClick = Image::Create(base + String("OffClick.png"));
    m_onClick = Image::Create(base + String("OnClick.png"));
    Invalidate();
}

void MouseOverOnOffButton::ApplyTitles()
{
    m_title->SetText(GetStringProperty("Title").ValueOr(String("")));
    m_subtitle->SetText(GetStringProperty("Subtitle").ValueOr(String("")));
}

std::shared_ptr<Image> MouseOverOnOffButton::GetCurrentImage()
{
    const bool on = IsOn();
    if (IsHeld())
        return on ? m_onClick : m_offClick;
    if (on)
        return m_hover ? m_onHover : m_on;
    return m_hover ? m_offHover : m_off;
}

bool MouseOverOnOffButton::DrawImage(DrawContext& context)
{
    const std::shared_ptr<Image> image = GetCurrentImage();
    if (!image)
        return false;
    const Size size = image->GetSize();
    const std::int32_t x = m_centred ? (GetWidth() - size.width) / 2 : 0;
    context.DrawImageAt(image, {x, (GetHeight() - size.height) / 2}, GetEffectiveOpacity());
    return true;
}

void MouseOverOnOffButton::Draw(DrawContext& context)
{
    if (DrawImage(context))
        Window::Draw(context);
}

void MouseOverOnOffButton::UpdateTextColors()
{
    const bool on = IsOn();
    const std::uint32_t c = on ? (m_hover ? m_highlightedOn : m_normalOn) : (m_hover ? m_highlightedOff : m_normalOff);
    if (m_title) {
        m_title->SetColor(c);
        m_title->SetDropShadowColor(ColorOf(*this, "Text Shadow Color"), {0, 1});
    }
    if (m_subtitle)
        m_subtitle->SetColor(c);
    Invalidate();
}

void MouseOverOnOffButton::ApplyPalette()
{
    m_normalOff = ColorOf(*this, "Normal Off Color");
    m_highlightedOff = ColorOf(*this, "Highlighted Off Color");
    m_normalOn = ColorOf(*this, "Normal On Color");
    m_highlightedOn = ColorOf(*this, "Highlighted On Color");
    UpdateTextColors();
}

void MouseOverOnOffButton::OnMouseEnter()
{
    m_hover = true;
    UpdateTextColors();
}

void MouseOverOnOffButton::OnMouseLeave()
{
    m_hover = false;
    UpdateTextColors();
}

// --- Link and more buttons ------------------------------------------------------------------------------------

LinkButton::LinkButton(Frame* frame, Window* parent, const String& name, ParamType* param)
    : MouseOverOnOffButton(frame, parent, name,
                           {String("png/Link_Off.png"), String("png/Link_Off_MouseOver.png"), String("png/Link_On.png"),
                            String("png/Link_On_MouseOver.png"), String(""), String("")},
                           param, false)
{
    SetRect(GetRect().left, GetRect().top, 20, 8);
}

LinkButton::~LinkButton() = default;

MoreOnOffButton::MoreOnOffButton(Frame* frame, Window* parent, const String& name, const String& label,
                                 ParamType* param)
    : MouseOverOnOffButton(frame, parent, name,
                           {String("png/MoreOnOffButton_Icon_Closed.png"),
                            String("png/MoreOnOffButton_Icon_Closed.png"), String("png/MoreOnOffButton_Icon_Open.png"),
                            String("png/MoreOnOffButton_Icon_Open.png"), String(""), String("")},
                           param, false),
      m_label(new Text(frame, this, String("%1 Label").Arg(name), label, {}, static_cast<int>(LayoutRole::Unplaced), {},
                       {}, {}, true))
{
    SetHeight(25);
    PlaceLabel();
}

MoreOnOffButton::~MoreOnOffButton() = default;

void MoreOnOffButton::PlaceLabel()
{
    if (const std::shared_ptr<Image> image = GetCurrentImage())
        m_label->MoveTo(image->GetSize().width + 3, 5);
}

void MoreOnOffButton::Draw(DrawContext& context)
{
    DrawImage(context);
    Window::Draw(context);
}

void MoreOnOffButton::OnMouseEnter()
{
    MouseOverOnOffButton::OnMouseEnter();
    PlaceLabel();
}

void MoreOnOffButton::OnMouseLeave()
{
    MouseOverOnOffButton::OnMouseLeave();
    PlaceLabel();
}

} // namespace UI::Rodudod
