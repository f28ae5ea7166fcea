#include "ui/controls/Tab.h"

#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"

namespace UI {

Tab::Tab(Frame* frame, Window* parent, const String& name, const String& caption, checked_value<DefaultFont> font)
    : Window(frame, parent, name), m_caption(String(""))
{
    RegisterProperties();
    m_captionText = new Text(frame, this, String(kCaptionTextName), String(""), font,
                             static_cast<int>(LayoutRole::Unplaced), {}, {}, {}, true);
    SetStringProperty(kCaptionProperty, caption);
    SetLayoutRole(LayoutRole::Placed);
    UpdateCaptionColor();
}

Tab::~Tab() = default;

void Tab::RegisterProperties()
{
    const auto connect = [this](Property* property, void (Tab::*handler)()) {
        if (property)
            Util::ConnectTrackedSlot(
                property->Changed(), [this, handler] { (this->*handler)(); }, *this);
    };
    connect(AddIntProperty(kCaptionXOffsetProperty, "Int", 0), &Tab::OnCaptionXOffsetChanged);
    connect(AddIntProperty(kCaptionYOffsetProperty, "Int", 0), &Tab::OnCaptionYOffsetChanged);
    connect(AddStringProperty(kCaptionProperty, "String", m_caption), &Tab::OnCaptionPropertyChanged);
    connect(AddStringProperty(kImageActiveProperty, "Image", ""), &Tab::LoadImages);
    connect(AddStringProperty(kImageInactiveProperty, "Image", ""), &Tab::LoadImages);
    for (const char* margin :
         {kImageMarginLeftProperty, kImageMarginRightProperty, kImageMarginTopProperty, kImageMarginBottomProperty})
        connect(AddUIntProperty(margin, "UInt", 0), &Tab::LoadImages);
    connect(AddUIntProperty(kCaptionFontProperty, "UInt", 0), &Tab::OnCaptionFontChanged);
}

std::int32_t Tab::ReadInt(const char* name) const
{
    return GetPropertyValue<std::int32_t>(name).ValueOr(0);
}

std::uint32_t Tab::ReadMargin(const char* name) const
{
    return GetPropertyValue<std::uint32_t>(name).ValueOr(0u);
}

// --- State ------------------------------------------------------------------------------------------

void Tab::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    UpdateCaptionColor();
    Invalidate();
}

void Tab::Click()
{
    const Point centre{GetWidth() / 2, GetHeight() / 2};
    OnLeftButtonDown(centre, 0);
    OnLeftButtonUp(centre, 0);
}

void Tab::UpdateCaptionColor()
{
    if (!m_captionText)
        return;
    const std::uint32_t colour = m_active && IsEnabled() ? kActiveCaptionColor : kInactiveCaptionColor;
    m_captionText->SetColor(colour);
    m_captionText->SetAlpha(colour >> 24);
}

// --- Caption ------------------------------------------------------------------------------------------

void Tab::OnCaptionPropertyChanged()
{
    const checked_value<String> text = GetStringProperty(kCaptionProperty);
    m_captionText->SetText(text ? *text : String(""));
    OnCaptionChanged();
}

void Tab::OnCaptionXOffsetChanged()
{
    m_captionXOffset = ReadInt(kCaptionXOffsetProperty);
    if (m_captionText)
        m_captionText->MoveTo(m_captionXOffset, m_captionText->GetRect().top);
}

void Tab::OnCaptionYOffsetChanged()
{
    m_captionYOffset = ReadInt(kCaptionYOffsetProperty);
    if (m_captionText)
        m_captionText->MoveTo(m_captionText->GetRect().left, m_captionYOffset);
}

void Tab::OnCaptionFontChanged()
{
    const checked_value<std::uint32_t> font = GetPropertyValue<std::uint32_t>(kCaptionFontProperty);
    m_captionText->SetFont(font ? checked_value<DefaultFont>(static_cast<DefaultFont>(*font))
                                : checked_value<DefaultFont>());
    Invalidate();
}

// --- Images -------------------------------------------------------------------------------------------

void Tab::LoadImages()
{
    LoadStretchableImage(kImageInactiveProperty, m_inactiveImage);
    LoadStretchableImage(kImageActiveProperty, m_activeImage);
}

// An empty name falls back to the inactive image's; with neither the slot keeps what it had.
void Tab::LoadStretchableImage(const char* imageProperty, std::shared_ptr<StretchableBits>& slot)
{
    String name = GetStringProperty(imageProperty).ValueOr(String(""));
    if (name.IsEmpty())
        name = GetStringProperty(kImageInactiveProperty).ValueOr(String(""));
    if (name.IsEmpty())
        return;
    slot = std::make_shared<StretchableBits>(name, static_cast<int>(ReadMargin(kImageMarginLeftProperty)),
                                             static_cast<int>(ReadMargin(kImageMarginRightProperty)),
                                             static_cast<int>(ReadMargin(kImageMarginTopProperty)),
                                             static_cast<int>(ReadMargin(kImageMarginBottomProperty)), 1.0f);
    slot->SetSize(GetWidth(), GetHeight());
}

void Tab::OnResize()
{
    for (const std::shared_ptr<StretchableBits>& image : {m_inactiveImage, m_activeImage})
        if (image)
            image->SetSize(GetWidth(), GetHeight());
}

void Tab::Draw(DrawContext& context)
{
    if (m_inactiveImage) {
        const std::shared_ptr<StretchableBits>& image = m_active ? m_activeImage : m_inactiveImage;
        context.DrawImageAtIfAny(image ? image->GetImage() : nullptr, {0, 0}, GetEffectiveOpacity());
    }
    Window::Draw(context);
}

// --- Events -------------------------------------------------------------------------------------------

bool Tab::OnLeftButtonDown(Point, std::uint32_t)
{
    clicked();
    return true;
}

bool Tab::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    if (key != kKeypadEnter)
        return false;
    clicked();
    return true;
}

} // namespace UI
