#include "ui/controls/Bitmap.h"

#include "ui/draw/DrawContext.h"

namespace UI {

Bitmap::Bitmap(Frame* frame, Window* parent, const String& name, const String& imageName, Point position,
               int designRole)
    : Window(frame, parent, name), m_image(Image::Create(imageName))
{
    Init(position, designRole);
}

Bitmap::Bitmap(Frame* frame, Window* parent, const String& name, int designRole) : Window(frame, parent, name)
{
    Init({0, 0}, designRole);
}

Bitmap::~Bitmap() = default;

void Bitmap::Init(Point position, int designRole)
{
    if (Property* p = AddStringProperty(kImageProperty, "Image", ""))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { OnImageChanged(); }, *this);
    if (Property* p = AddColorProperty(kColorOverlayProperty, kDefaultColorOverlay))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { OnColorOverlayChanged(); }, *this);
    AddBoolProperty(kUseColorOverlayProperty, "Bool", false);
    blockMouseClicks = true;
    autoSize = true;
    // The frame's hit test skips disabled windows: clicks go to what lies beneath.
    SetEnabled(false);
    FitToImage();
    MoveTo(position.x, position.y);
    SetLayoutRole(static_cast<LayoutRole>(designRole));
}

void Bitmap::FitToImage()
{
    if (!m_image)
        return;
    const Size size = m_image->GetSize();
    SetSize(size.width, size.height);
}

void Bitmap::SetImage(const String& name)
{
    m_image = Image::Create(name);
    if (autoSize)
        FitToImage();
    Invalidate();
}

void Bitmap::SetColorOverlay(checked_value<std::uint32_t> colour)
{
    if (!m_image)
        return;
    m_image->SetTint(colour.Value(), false);
    Invalidate();
}

void Bitmap::OnImageChanged()
{
    const checked_value<String> name = GetStringProperty(kImageProperty);
    m_image = Image::Create(name ? *name : String(""));
    Invalidate();
}

void Bitmap::OnColorOverlayChanged()
{
    const checked_value<bool> use = GetPropertyValue<bool>(kUseColorOverlayProperty);
    if (!use || !*use)
        return;
    const checked_value<std::uint32_t> colour = GetPropertyValue<std::uint32_t>(kColorOverlayProperty);
    SetColorOverlay(colour.ValueOr(0u));
}

void Bitmap::Draw(DrawContext& context)
{
    if (!m_image)
        return;
    const Size size = m_image->GetSize();
    if (size.width < 0 || size.height < 0 || static_cast<std::int64_t>(size.width) * size.height == 0)
        return;
    const Point topLeft{GetWidth() / 2 - size.width / 2, GetHeight() / 2 - size.height / 2};
    context.DrawImageAtIfAny(m_image, topLeft, GetEffectiveOpacity());
}

bool Bitmap::OnLeftButtonDown(Point, std::uint32_t)
{
    clicked();
    return blockMouseClicks;
}

bool Bitmap::OnLeftDoubleClick(Point, std::uint32_t)
{
    clicked();
    doubleClicked();
    return blockMouseClicks;
}

bool Bitmap::OnRightButtonDown(Point, std::uint32_t)
{
    rightClicked();
    return blockMouseClicks;
}

} // namespace UI
