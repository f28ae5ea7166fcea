#include "ui/controls/PixmapButton.h"

#include "ui/draw/DrawContext.h"

namespace UI {

PixmapButton::PixmapButton(Frame* frame, Window* parent, const String& name) : Button(frame, parent, name, MODE_DEFAULT)
{
    SetLayoutRole(LayoutRole::Placed);
    RegisterProperties();
}

PixmapButton::~PixmapButton() = default;

void PixmapButton::RegisterProperties()
{
    auto add = [this](const char* name, std::shared_ptr<Image>& image) {
        if (Property* p = AddStringProperty(name, "Image", ""))
            ConnectTrackedSlot(
                p->Changed(), [this, name, &image] { OnImagePropertyChanged(name, image); }, *this);
    };
    add("NormalImage", m_normalImage);
    add("PressedImage", m_pressedImage);
    add("DisabledImage", m_disabledImage);
}

std::shared_ptr<Image> PixmapButton::LoadImageProperty(const char* name) const
{
    const checked_value<String> value = GetStringProperty(name);
    return value && !value->IsEmpty() ? Image::Create(*value) : nullptr;
}

void PixmapButton::OnImagePropertyChanged(const char* name, std::shared_ptr<Image>& image)
{
    image = LoadImageProperty(name);
    FitToImage(image);
}

void PixmapButton::SetStateImages(const std::shared_ptr<Image>& normal, const std::shared_ptr<Image>& pressed)
{
    m_normalImage = normal;
    m_pressedImage = pressed;
    FitToImage(normal);
}

void PixmapButton::FitToImage(const std::shared_ptr<Image>& image)
{
    if (m_autoSize && image) {
        const Size size = image->GetSize();
        SetSize(size.width, size.height);
    }
    Invalidate();
}

// --- Images -----------------------------------------------------------------------------------------

void PixmapButton::SetOverlayBits(const std::shared_ptr<DIBits>& up, const std::shared_ptr<DIBits>& down,
                                  Point upOffset, Point downOffset)
{
    SetOverlayImages(up ? std::make_shared<Image>(up) : nullptr, down ? std::make_shared<Image>(down) : nullptr,
                     upOffset, downOffset);
}

void PixmapButton::SetOverlayImages(const std::shared_ptr<Image>& up, const std::shared_ptr<Image>& down,
                                    Point upOffset, Point downOffset)
{
    m_upOverlay = up;
    m_downOverlay = down;
    m_upOverlayOffset = upOffset;
    m_downOverlayOffset = downOffset;
    Invalidate();
}

std::shared_ptr<Image> PixmapButton::GetCurrentImage()
{
    if (m_disabledImage && !IsEnabled())
        return m_disabledImage;
    return IsOn() ? m_pressedImage : m_normalImage;
}

Point PixmapButton::CentredPoint(Size imageSize, Point offset) const
{
    Point point{GetWidth() / 2 + offset.x - imageSize.width / 2, GetHeight() / 2 + offset.y - imageSize.height / 2};
    if (IsOn() && m_downNudge)
        ++point.y;
    return point;
}

std::shared_ptr<Image> PixmapButton::GetOverlay(Point& point) const
{
    const std::shared_ptr<Image>& image = GetOverlaySlot(IsOn());
    point = CentredPoint(image ? image->GetSize() : Size{}, GetOverlaySlotOffset(IsOn()));
    return image;
}

void PixmapButton::Draw(DrawContext& context)
{
    context.DrawImageAtIfAny(GetCurrentImage(), {0, 0}, GetImageAlpha());
    Point point;
    const std::shared_ptr<Image> overlay = GetOverlay(point);
    context.DrawImageAtIfAny(overlay, point, GetOverlayAlpha());
    Window::Draw(context);
}

} // namespace UI
