#include "ui/rodudod/SimpleOverlay.h"

#include "ui/draw/DrawContext.h"

namespace UI::Rodudod {

SimpleOverlay::SimpleOverlay(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    for (Property* property :
         {AddColorProperty(kColorProperty, kDefaultColor), AddUIntProperty(kAlphaProperty, "UInt", kDefaultAlpha)})
        if (property)
            Util::ConnectTrackedSlot(
                property->Changed(), [this] { OnOverlayChanged(); }, *this);
    OnOverlayChanged();
}

SimpleOverlay::~SimpleOverlay() = default;

// Stored only: the change shows at the next repaint.
void SimpleOverlay::OnOverlayChanged()
{
    m_color = GetPropertyValue<std::uint32_t>(kColorProperty).ValueOr(0u);
    m_alpha = GetPropertyValue<std::uint32_t>(kAlphaProperty).ValueOr(0u);
}

void SimpleOverlay::Draw(DrawContext& context)
{
    context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, DrawContext::kDrawModeFill, m_color,
                     static_cast<int>(m_alpha & 0xFFu));
}

} // namespace UI::Rodudod
