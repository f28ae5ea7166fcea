#include "ui/controls/PushButton.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/Image.h"
#include "ui/draw/MemoryDrawContext.h"

#include <cmath>

namespace UI {

PushButton::PushButton(Frame* frame, Window* parent, const String& name, checked_value<String> caption,
                       checked_value<String> label, checked_value<std::uint32_t> borderColour,
                       checked_value<std::uint32_t> fillColour)
    : Button(frame, parent, name, MODE_DEFAULT),
      m_borderColour(borderColour ? *borderColour : 0xFFFFFFFFu),
      m_fillColour(fillColour ? *fillColour : 0xFF000000u)
{
    SetLayoutRole(LayoutRole::Placed);
    if (label && !label->IsEmpty())
        CreateLabelWindow(*label);
    RegisterProperties(caption ? *caption : String(""), label ? *label : String(""));
    emitsPressRelease = true;
    Util::ConnectTrackedSlot(
        released, [this] { RecordUndoText(); }, *this);
    SetRect(GetRect().left, GetRect().top, 100, 20);
}

PushButton::~PushButton()
{
    delete labelWindow;
    labelWindow = nullptr;
}

void PushButton::RegisterProperties(const String& caption, const String& label)
{
    const auto connect = [this](Util::PropertyHolder::Property* p, auto handler) {
        if (p)
            Util::ConnectTrackedSlot(p->Changed(), handler, *this);
    };
    for (const auto& [name, text] : {std::pair{kCaptionTextProperty, caption}, std::pair{kLabelTextProperty, label}})
        connect(AddStringProperty(name, "String", text), [this, name] { OnPropertyChanged(name); });
    for (const char* name : {kCaptionOffsetProperty, kLabelOffsetProperty})
        connect(AddProperty<Point>(name, "Point", Point{}), [this, name] { OnPropertyChanged(name); });
    connect(AddBoolProperty(kPreRenderProperty, "Bool", false), [this] { OnPropertyChanged(kPreRenderProperty); });
    connect(AddColorProperty(kFillColorProperty, m_fillColour), [this] { OnFillColorChanged(); });
    connect(AddColorProperty(kCaptionColorProperty, 0xFFFFFFFFu), [this] { OnCaptionColorChanged(); });
    connect(AddColorProperty(kLabelColorProperty, 0xFFFFFFFFu), [this] { OnLabelColorChanged(); });
    connect(AddColorProperty(kBorderColorProperty, m_borderColour), [this] { OnBorderColorChanged(); });
}

void PushButton::CreateLabelWindow(const String& text)
{
    labelWindow = new MultiText(GetFrame(), GetParent(), String(kLabelNameFormat).Arg(GetName()), text);
    labelWindow->SetDeletedWithParent(false);
    labelWindow->SetAlignment(m_labelAlignment);
    labelWindow->SetLayoutRole(LayoutRole::Unplaced);
}

// --- Properties -------------------------------------------------------------------------------------

void PushButton::SetCaption(const String& caption)
{
    const Util::PropertyHolder::iterator found = FindProperty(kCaptionTextProperty);
    if (found == End())
        return;
    found->isDefault = false;
    Util::PropertyValue::AssignString(*found, caption);
}

String PushButton::GetCaptionText() const
{
    const checked_value<String> text = GetStringProperty(kCaptionTextProperty);
    return text ? *text : String("");
}

String PushButton::GetLabelText() const
{
    const checked_value<String> text = GetStringProperty(kLabelTextProperty);
    return text ? *text : String("");
}

Point PushButton::PointProperty(const char* name) const
{
    const checked_value<Point> point = GetPropertyValue<Point>(name);
    return point ? *point : Point{};
}

bool PushButton::IsCaptionPreRendered() const
{
    const checked_value<bool> on = GetPropertyValue<bool>(kPreRenderProperty);
    return on && *on;
}

void PushButton::ReadColor(const char* name, std::uint32_t& mirror)
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>(name);
    const std::uint32_t colour = value ? *value : 0u;
    if (colour == mirror)
        return;
    mirror = colour;
    Invalidate();
}

void PushButton::OnLabelColorChanged()
{
    ReadColor(kLabelColorProperty, m_labelColour);
    if (labelWindow)
        labelWindow->SetColor(m_labelColour);
}

void PushButton::OnPropertyChanged(const char* name)
{
    const String changed(name);
    if (changed == kCaptionTextProperty) {
        DropPreRenderedCaption();
    } else if (changed == kLabelTextProperty) {
        const String text = GetLabelText();
        if (labelWindow) {
            labelWindow->SetText(text);
        } else if (!text.IsEmpty()) {
            CreateLabelWindow(text);
            ApplyPalette();
        }
        if (labelWindow) {
            labelWindow->FitWidthToLines();
            labelWindow->FitHeightToLines();
            OnResize();
        }
    } else if (changed == kLabelOffsetProperty) {
        OnResize();
    } else if (changed == kPreRenderProperty) {
        Refresh();
    }
    Invalidate();
}

void PushButton::SetCaptionFont(DefaultFont font)
{
    if (font == m_captionFont || !GetCanvas() || !GetCanvas()->GetFont(font, true))
        return;
    m_captionFont = font;
    DropPreRenderedCaption();
    Invalidate();
}

void PushButton::SetIcons(std::shared_ptr<Image> icon, std::shared_ptr<Image> pressedIcon, Point iconOffset,
                          Point pressedIconOffset)
{
    m_icon = std::move(icon);
    m_pressedIcon = std::move(pressedIcon);
    m_iconOffset = iconOffset;
    m_pressedIconOffset = pressedIconOffset;
    Invalidate();
}

const Font* PushButton::GetCaptionFontObject() const
{
    return GetCanvas() ? GetCanvas()->GetFont(m_captionFont, false) : nullptr;
}

// --- Drawing ----------------------------------------------------------------------------------------

void PushButton::Draw(DrawContext& context)
{
    BuildPreRenderedCaption();
    const Rect whole{0, GetWidth() - 1, 0, GetHeight() - 1};
    context.FillRect(whole, DrawContext::kDrawModeFill, m_fillColour, static_cast<int>(m_fillColour >> 24));
    context.FillRect(whole, DrawContext::kDrawModeOutline, m_borderColour, static_cast<int>(m_borderColour >> 24));
    DrawCaption(context);
    DrawIcon(context);
    Window::Draw(context);
}

void PushButton::DrawCaption(DrawContext& context)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (IsCaptionPreRendered()) {
        if (!m_preRendered)
            return;
        const Size size = m_preRendered->GetSize();
        context.DrawBitsAt(m_preRendered->GetBits(),
                           {w / 2 - static_cast<std::int32_t>(std::floor(size.width * 0.5)),
                            h / 2 - static_cast<std::int32_t>(std::floor(size.height * 0.5))},
                           GetEffectiveOpacity());
        return;
    }
    String text = GetCaptionText();
    const Font* font = GetCaptionFontObject();
    if (text.IsEmpty() || !font)
        return;
    const float scale = context.GetScale();
    if (m_elideCaption && w < font->GetStringWidth(text, scale))
        text = font->FitTextToWidth(text, w, Font::kFitKeepHead);
    const Point offset = GetCaptionOffset();
    const int alpha =
        static_cast<int>(std::lround(static_cast<float>(m_captionColour >> 24) * GetEffectiveOpacity() / 255.0f));
    context.DrawTextAt(*font,
                       {offset.x + (w - font->GetStringWidth(text, scale)) / 2, offset.y + (h - font->GetHeight()) / 2},
                       text, GetCaptionColor(), alpha);
}

void PushButton::DrawIcon(DrawContext& context)
{
    DrawIconImage(context, IsPressedLook() || IsOn() || !m_icon, GetDrawAlpha());
}

void PushButton::DrawIconImage(DrawContext& context, bool pressedIcon, int alpha)
{
    const std::shared_ptr<Image>& image = pressedIcon ? m_pressedIcon : m_icon;
    if (!image)
        return;
    const Point offset = pressedIcon ? m_pressedIconOffset : m_iconOffset;
    const Size size = image->GetSize();
    context.DrawBitsAt(image->GetBits(),
                       {(GetWidth() - size.width) / 2 + offset.x, (GetHeight() - size.height) / 2 + offset.y}, alpha);
}

void PushButton::BuildPreRenderedCaption()
{
    if (!IsCaptionPreRendered() || m_preRendered)
        return;
    const String text = GetCaptionText();
    const Font* font = GetCaptionFontObject();
    if (text.IsEmpty() || !font) {
        DropPreRenderedCaption();
        return;
    }
    const float scale = GetFrame() ? GetFrame()->GetScaleFactor() : 1.0f;
    MemoryDrawContext mask("Pre-rendered Caption");
    const Size size{font->GetStringWidth(text, scale), font->GetHeight()};
    mask.SetSize(size, scale);
    mask.FillRect({0, size.width - 1, 0, size.height - 1}, DrawContext::kDrawModeFill, 0xFF000000u, 255);
    mask.DrawTextAt(*font, {0, 0}, text, 0xFFFFFFFFu, 255);
    std::shared_ptr<DIBits> bits = mask.Snapshot();
    if (!bits)
        return;
    const std::uint32_t rgb = m_captionColour & 0xFFFFFFu;
    std::uint32_t* pixel = bits->GetPixels();
    for (std::size_t i = 0, n = static_cast<std::size_t>(bits->GetWidth()) * bits->GetHeight(); i < n; ++i)
        pixel[i] = (((pixel[i] >> 16) & 0xFFu) << 24) | rgb;
    m_preRendered = std::make_shared<Image>(bits);
}

// --- Label and state --------------------------------------------------------------------------------

void PushButton::OnResize()
{
    if (!labelWindow)
        return;
    const Rect rect = GetRect();
    const Point offset = GetLabelOffset();
    labelWindow->MoveTo(rect.left + offset.x + 1, rect.top + offset.y - labelWindow->GetHeight() - 3);
}

void PushButton::OnShow()
{
    if (labelWindow)
        labelWindow->Show();
}

void PushButton::OnHide()
{
    if (labelWindow)
        labelWindow->Hide();
}

void PushButton::OnEnabledChanged(bool enabled)
{
    if (labelWindow)
        labelWindow->SetAlpha(enabled ? 255u : kDisabledLabelAlpha);
    Button::OnEnabledChanged(enabled);
}

void PushButton::ApplyPalette()
{
    DropPreRenderedCaption();
    Invalidate();
    if (labelWindow)
        labelWindow->SetColor(m_labelColour);
}

void PushButton::Refresh()
{
    DropPreRenderedCaption();
    Invalidate();
}

void PushButton::RecordUndoText()
{
    EmitValueUndoEntry(*this, [this] { return GetUndoValueText(); });
}

} // namespace UI
