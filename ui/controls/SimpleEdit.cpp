#include "ui/controls/SimpleEdit.h"

#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/ValueHolder.h"

namespace UI {

SimpleEdit::SimpleEdit(Frame* frame, Window* parent, const String& name, const String& text)
    : Edit(frame, parent, name, text, false)
{
    const iterator colour = FindProperty("Color");
    if (colour != End())
        Util::ConnectTrackedSlot(colour->Changed(), [this] { Invalidate(); }, *this);
    for (const char* name : {"Border Color", "Background Color"}) {
        const iterator found = FindProperty(name);
        if (found != End())
            found->isDefault = false;
    }
    SetPropertyValue("Border Color", Util::ValueHolder::Of<std::uint32_t>(0xFF000000u));
    SetPropertyValue("Background Color", Util::ValueHolder::Of<std::uint32_t>(0xFFFFFFFFu));
    SetIntProperty("Border Type", kBorderOutline);
    SetColor(0xFF000000u);
}

SimpleEdit::~SimpleEdit() = default;

bool SimpleEdit::DrawsBorder() const { return GetBorderColor() && m_borderStyle != kBorderNone; }

void SimpleEdit::UpdateBorderInset()
{
    m_borderInset = GetBorderColor() && m_borderStyle == kBorderShadowFromTop ? 2 : 0;
    Invalidate();
}

void SimpleEdit::OnBorderColorChanged() { UpdateBorderInset(); }

void SimpleEdit::OnBorderTypeChanged()
{
    const checked_value<std::int32_t> style = GetPropertyValue<std::int32_t>("Border Type");
    m_borderStyle = style ? *style : kBorderNone;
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
    const Rect saved = context.GetClipRect();
    const Rect field(0, GetWidth() - 1, 0, GetHeight() - 1);
    if (const checked_value<std::uint32_t> background = GetBackgroundColor())
        context.FillRect(field, DrawContext::kDrawModeFill, *background, static_cast<int>(*background >> 24));
    const bool border = DrawsBorder();
    if (border) {
        const Point origin = context.GetTranslation();
        const Rect inner(m_borderInset, GetWidth() - 1 - m_borderInset, m_borderInset, GetHeight() - 1 - m_borderInset);
        context.SetClipRect(saved.Intersect(inner.Offset(origin)));
    }
    Window::Draw(context);
    if (border) {
        context.SetClipRect(saved);
        // Every style other than "None" is drawn as the one-pixel outline.
        context.FillRect(field, DrawContext::kDrawModeOutline, *GetBorderColor(), GetDrawnOpacity());
    }
}

} // namespace UI
