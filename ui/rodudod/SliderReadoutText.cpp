#include "ui/rodudod/SliderReadoutText.h"

#include "ui/rodudod/Backgrounds.h"

namespace UI::Rodudod {

SliderReadoutText::SliderReadoutText(Frame* frame, Window* parent, const String& name, const String& text,
                                     checked_value<DefaultFont> font, int designRole, checked_value<Point> position,
                                     checked_value<std::uint32_t> colour, checked_value<String> paletteColorName,
                                     bool autoSize)
    : Text(frame, parent, name, text, font, designRole, position, colour, std::move(paletteColorName), autoSize),
      m_background(new ControlBackground(frame, this, name + String(" Background"), 1, 0))
{
    OnResize();
}

SliderReadoutText::~SliderReadoutText() = default;

void SliderReadoutText::SetBackgroundVisible(bool visible)
{
    if (visible)
        m_background->Show();
    else
        m_background->Hide();
}

void SliderReadoutText::Draw(DrawContext& context)
{
    Window::Draw(context);
    Text::Draw(context);
}

void SliderReadoutText::OnResize()
{
    m_background->SetRect(0, 2, GetWidth(), GetHeight() - 3);
}

void SliderReadoutText::OnAlphaChanged()
{
    Text::OnAlphaChanged();
    m_background->SetAlpha(GetAlpha());
}

} // namespace UI::Rodudod
