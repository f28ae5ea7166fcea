#include "ui/controls/SimpleEdit.h"

#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/ValueHolder.h"

namespace UI {

SimpleEdit::SimpleEdit(Frame* frame, Window* parent, const String& name, const String& text)
    : Edit(frame, parent, name, text, false)
{
    m_borders = std::make_unique<Borders>(this, Borders::BORDER_OUTLINE, GetBorderColor(),
                                          Rect{0, GetWidth() - 1, 0, GetHeight() - 1});
    const iterator colour = FindProperty("Color");
    if (colour != End())
        Util::ConnectTrackedSlot(
            colour->Changed(), [this] { Invalidate(); }, *this);
    for (const char* name : {"Border Color", "Background Color"}) {
        const iterator found = FindProperty(name);
        if (found != End())
            found->isDefault = false;
    }
    SetPropertyValue("Border Color", Util::ValueHolder::Of<std::uint32_t>(0xFF000000u));
    SetPropertyValue("Background Color", Util::ValueHolder::Of<std::uint32_t>(0xFFFFFFFFu));
    SetIntProperty("Border Type", Borders::BORDER_OUTLINE);
    SetColor(0xFF000000u);
}

// The painter goes before the edit's own fields.
SimpleEdit::~SimpleEdit()
{
    m_borders.reset();
}

void SimpleEdit::UpdateBorderInset()
{
    m_borderInset = m_borders->GetContentInset();
    Invalidate();
}

void SimpleEdit::OnBorderColorChanged()
{
    m_borders->SetColor(GetBorderColor());
    UpdateBorderInset();
}

void SimpleEdit::OnBorderTypeChanged()
{
    m_borders->SetStyle(Borders::StyleFromValue(GetPropertyValue<std::int32_t>("Border Type")));
    UpdateBorderInset();
}

void SimpleEdit::OnBackgroundColorChanged()
{
    if (Text* caption = GetTextCaption()) {
        const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>("Background Color");
        caption->SetBackgroundColor(value ? *value : 0u, 0);
    }
}

void SimpleEdit::Draw(DrawContext& context)
{
    if (IsEditing())
        return;
    const Rect field(0, GetWidth() - 1, 0, GetHeight() - 1);
    if (const checked_value<std::uint32_t> background = GetBackgroundColor())
        context.FillRect(field, DrawContext::kDrawModeFill, *background, static_cast<int>(*background >> 24));
    m_borders->SetRect(field);
    m_borders->DrawOver(context, m_borderInset, [&] { Window::Draw(context); });
}

} // namespace UI
