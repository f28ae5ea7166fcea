#include "ui/rodudod/EditBox.h"

#include "Canvas/UI/Frame.h"
#include "ui/controls/ClipboardValue.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Image.h"
#include "ui/rodudod/Backgrounds.h"

namespace UI::Rodudod {

namespace {

constexpr int kCentred = 1;
constexpr int kLeftJustified = 0;

struct BackgroundLook
{
    int type;
    int kind;
};

BackgroundLook LookOf(int boxType)
{
    switch (boxType) {
    case EditBox::kIndented:
        return {2, 0};
    case EditBox::kFramelessUntilHovered:
        return {1, 3};
    default:
        return {1, 0};
    }
}

} // namespace

// --- EditBox ----------------------------------------------------------------------------------------

EditBox::EditBox(Frame* frame, Window* parent, const String& name, const String& text, bool multiLine, int boxType,
                 int colorStyle, checked_value<DefaultFont> font)
    : Edit(frame, parent, name, text, multiLine, font), m_boxType(boxType), m_colorStyle(colorStyle)
{
    const BackgroundLook look = LookOf(boxType);
    m_background = new ControlBackground(frame, this, name + String(kBackgroundSuffix), look.type, look.kind);
    m_clipboardFormat = Util::Clipboard::RegisterFormat(Util::Clipboard::kSliderValueFormatName);
    margin = kMargin;
    m_background->SendToBack();
    SetHeight(multiLine ? kMultiLineHeight : boxType == kIndented ? kIndentedHeight : kHeight);
    // Unlike the height, the width stays free for layouts.
    SetRect(GetRect().left, GetRect().top, kWidth, GetHeight());
    alignment = kCentred;
    Invalidate();
    ApplyPalette();
}

EditBox::~EditBox() = default;

void EditBox::ApplyPalette()
{
    const char* name = m_colorStyle == kSecondaryColorStyle ? kSecondaryTextColor : kListBoxItemTextColor;
    if (const checked_value<std::uint32_t> colour = GetPaletteColor(String(name)))
        GetCaption()->SetColor(*colour);
}

void EditBox::OnResize()
{
    Edit::OnResize();
    Window* caption = GetCaption();
    const Rect& r = caption->GetRect();
    caption->SetRect(r.left, GetHeight() / 2 - (r.Height() - 1) / 2, r.Width(), r.Height());
    if (m_background)
        m_background->SetRect(0, 0, GetWidth(), GetHeight());
}

bool EditBox::OnRightButtonDown(Point point, std::uint32_t)
{
    return ClipboardValue::PopupMenu(*this, point, m_clipboardFormat,
                                     [this](ClipboardValue::MenuItem item) { OnMenuItem(item); });
}

void EditBox::OnMenuItem(int item)
{
    const Util::Clipboard::Owner owner = GetFrame()->GetNativeHandle();
    switch (item) {
    case ITEM_COPY:
        ClipboardValue::Copy(owner, m_clipboardFormat, GetNumber().ValueOr(0.0f));
        return;
    case ITEM_PASTE:
        if (const checked_value<float> value = ClipboardValue::Read(owner, m_clipboardFormat)) {
            SetNumber(*value);
            edited();
        }
        return;
    default:
        return;
    }
}

// --- SearchEditBox ----------------------------------------------------------------------------------

SearchEditBox::SearchEditBox(Frame* frame, Window* parent, const String& name, const String& text, int boxType,
                             int colorStyle)
    : EditBox(frame, parent, name, text, false, boxType, colorStyle), m_icon(Image::Create(String(kIconImage)))
{
    alignment = kLeftJustified;
    Invalidate();
    m_prompt = new Text(frame, this, name + String(kPromptSuffix), String(kDefaultPrompt), {},
                        Text::kInternalDesignRole, {}, {}, {}, true);
    const std::uint32_t windowColour = frame->GetDefaultColor(Frame::kDefaultWindowColor);
    if (Property* property = AddColorProperty(kPromptColorProperty, windowColour))
        Util::ConnectTrackedSlot(
            property->Changed(), [this] { ApplyPromptColor(); }, *this);
    if (Property* property = AddStringProperty(kPromptTextProperty, "String", kDefaultPrompt))
        Util::ConnectTrackedSlot(
            property->Changed(), [this] { ApplyPromptText(); }, *this);
    ApplyPromptColor();
    ApplyPromptText();
    OnResize();
}

SearchEditBox::~SearchEditBox() = default;

void SearchEditBox::ApplyPromptColor()
{
    m_prompt->SetColor(GetPropertyValue<std::uint32_t>(kPromptColorProperty).ValueOr(0u));
    Invalidate();
}

void SearchEditBox::ApplyPromptText()
{
    m_prompt->SetText(GetStringProperty(kPromptTextProperty).ValueOr(String("")));
    Invalidate();
}

void SearchEditBox::Draw(DrawContext& context)
{
    if (GetText().IsEmpty())
        m_prompt->Show();
    else
        m_prompt->Hide();
    EditBox::Draw(context);
    const int iconHeight = m_icon ? m_icon->GetSize().height : 0;
    context.DrawImageIfAny(m_icon, m_icon ? m_icon->GetBounds() : Rect(), {0, GetHeight() / 2 - iconHeight / 2},
                           GetDrawnOpacity());
}

void SearchEditBox::OnResize()
{
    EditBox::OnResize();
    Text* caption = GetTextCaption();
    if (!caption)
        return;
    const Rect& r = caption->GetRect();
    const int iconWidth = m_icon ? m_icon->GetSize().width : 0;
    caption->SetRect(iconWidth, r.top, r.Width(), r.Height());
    if (m_prompt)
        m_prompt->SetRect(iconWidth, r.top, m_prompt->GetWidth(), m_prompt->GetHeight());
}

} // namespace UI::Rodudod
