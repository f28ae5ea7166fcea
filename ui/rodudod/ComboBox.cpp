#include "ui/rodudod/ComboBox.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/Text.h"
#include "ui/draw/ClipScope.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/ImageCache.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/StyleProperties.h"

#include <algorithm>
#include <vector>

namespace UI::Rodudod {

namespace {

constexpr int kLabelLeftOffset = -3;
constexpr int kLabelAboveX = 1, kLabelAboveY = -19;

std::shared_ptr<DIBits> Load(const String& name)
{
    return ImageCache::Instance().Load(name, 0, true);
}

const std::vector<String>& StyleNames()
{
    static const std::vector<String> names{String("Normal"), String("Gear"), String("Fade"), String("SpinButtons"),
                                           String("Popover")};
    return names;
}

const std::vector<String>& LabelPositionNames()
{
    static const std::vector<String> names{String("Left"), String("Above")};
    return names;
}

int WidthOf(const std::shared_ptr<DIBits>& bits)
{
    return bits ? bits->GetWidth() : 0;
}

// The window's palette colour, else the product palette's value.
std::uint32_t PaletteColor(const Window& window, const char* name, std::uint32_t fallback)
{
    return window.GetPaletteColor(String(name)).ValueOr(fallback);
}

} // namespace

// --- Spin button ------------------------------------------------------------------------------------

ComboBoxSpinButton::ComboBoxSpinButton(Frame* frame, Window* parent, const String& name, bool isDown)
    : PixmapButton(frame, parent, name)
{
    AddStringProperty(kUpImageProperty, "String", "png/ComboBox_SpinButton_Up.png");
    AddStringProperty(kDownImageProperty, "String", "png/ComboBox_SpinButton_Down.png");
    AddColorProperty(kNormalColorProperty, kNormalColor);
    AddColorProperty(kHighlightedColorProperty, kHighlightedColor);
    SetDownNudge(false);
    const String imageName = GetStringProperty(isDown ? kDownImageProperty : kUpImageProperty).ValueOr(String(""));
    if (const std::shared_ptr<DIBits> bits = Load(imageName)) {
        auto tinted = [&bits](std::uint32_t colour) {
            std::shared_ptr<DIBits> copy = bits->Clone();
            copy->Colorize(colour, false);
            return std::make_shared<Image>(copy);
        };
        SetStateImages(tinted(GetPropertyValue<std::uint32_t>(kNormalColorProperty).ValueOr(kNormalColor)),
                       tinted(GetPropertyValue<std::uint32_t>(kHighlightedColorProperty).ValueOr(kHighlightedColor)));
    }
    SetSize(kWidth, kHeight);
}

bool ComboBoxSpinButton::OnLeftDoubleClick(Point point, std::uint32_t flags)
{
    OnLeftButtonDown(point, flags);
    OnLeftButtonDown(point, flags);
    return true;
}

// --- Combo box ----------------------------------------------------------------------------------------

ComboBox::ComboBox(Frame* frame, Window* parent, const String& name, const String& labelText, ParamType* param,
                   int style, int labelPosition, int fadeDirection)
    : UI::ComboBox(frame, parent, name, labelText, param),
      m_style(static_cast<Style>(style)),
      m_labelPosition(static_cast<LabelPosition>(labelPosition)),
      m_fadeDirection(fadeDirection)
{
    AddStyleClass(String(kStyleClass));
    SetBorderColor(GetPaletteColor(String(kFrameColor)).ValueOr(0));
    SetColor(kTextColor);

    m_background = new ControlBackground(frame, this, name + String(" Background"), 1, 0);
    m_background->SendToBack();
    if (Property* base = AddStringProperty(kBaseImageProperty, "String", ControlBackground::kBasePath))
        Util::ConnectTrackedSlot(
            base->Changed(), [this] { ApplyBaseImage(); }, *this);
    ApplyBaseImage();

    m_divider = new ControlBackgroundDivider(frame, this, name + String(" Divider"));
    m_secondDivider = new ControlBackgroundDivider(frame, this, name + String(" Second Divider"));

    m_gearButton = new PixmapButton(frame, this, name + String(" Gear Button"));
    m_gearButton->SetDownNudge(false);
    const std::shared_ptr<Image> gear = Image::Create(String(kGearImage));
    m_gearButton->SetStateImages(gear, gear);
    m_gearButton->SetSize(kGearWidth, kGearHeight);
    Util::ConnectTrackedSlot(
        m_gearButton->clicked, [this] { GearClicked(); }, *this);

    m_spinUp = new ComboBoxSpinButton(frame, this, name + String(" Spin Button Up"), false);
    m_spinDown = new ComboBoxSpinButton(frame, this, name + String(" Spin Button Down"), true);
    Util::ConnectTrackedSlot(
        m_spinUp->clicked, [this] { StepUp(); }, *this);
    Util::ConnectTrackedSlot(
        m_spinDown->clicked, [this] { StepDown(); }, *this);
    for (Window* part : std::initializer_list<Window*>{m_divider, m_secondDivider, m_gearButton, m_spinUp, m_spinDown})
        part->SetLayoutRole(LayoutRole::Unplaced);

    if (m_labelPosition == Left)
        SetLabelOffset(kLabelLeftOffset, 0);
    SetTextMargin(kTextInset);
    if (ScrollView* view = GetPopupScrollView()) {
        view->SetScrollBarInset(kTextInset);
        view->SetBorderColor(GetPaletteColor(String(kFrameColor)));
    }
    ApplyPalette();

    AddEnumStyleProperty<Style>(String("ComboBoxStyle"), StyleNames(), *this, String(kStyleProperty), m_style,
                                &ComboBox::ApplyStyle);
    AddEnumStyleProperty<LabelPosition>(String("LabelPosition"), LabelPositionNames(), *this,
                                        String(kLabelPositionProperty), m_labelPosition, &ComboBox::ApplyLabelPosition);
}

ComboBox::~ComboBox() = default;

int ComboBox::HeightOfStyle(Style style)
{
    switch (style) {
    case Popover:
        return 18;
    case Fade:
        return 33;
    default:
        return 21;
    }
}

void ComboBox::ApplyBaseImage()
{
    m_background->SetBaseImage(GetStringProperty(kBaseImageProperty).ValueOr(String(ControlBackground::kBasePath)));
}

void ComboBox::ApplyStyle()
{
    const Style style = GetEnumProperty(*this, String(kStyleProperty), Normal);
    m_style = style >= Normal && style <= Popover ? style : Normal;
    const bool popover = m_style == Popover;
    if (popover) {
        static const char* const kPieces[] = {"Left_Unpressed", "Center_Unpressed", "Right_Unpressed",
                                              "Left_Pressed",   "Center_Pressed",   "Right_Pressed"};
        for (std::size_t i = 0; i < m_popoverPieces.size(); ++i)
            m_popoverPieces[i] = Load(String("png/ComboBox_Popover_%1.png").Arg(kPieces[i]));
    }
    SetTextYOffset(popover ? -1 : 1);
    if (GetLabel() && m_labelPosition == Left)
        GetLabel()->SetTextYOffset(popover ? -1 : 0);
    m_arrowZone = m_style == Gear ? kGearArrowZone : kArrowZone;
    m_arrow = Image::Create(String(kArrowImage));
    m_openArrow = Image::Create(String(kArrowImage));

    auto showIf = [](Window* part, bool shown) { shown ? part->Show() : part->Hide(); };
    showIf(m_background, !popover);
    showIf(m_divider, m_style == Gear || m_style == SpinButtons);
    showIf(m_secondDivider, m_style == SpinButtons);
    showIf(m_gearButton, m_style == Gear);
    showIf(m_spinUp, m_style == SpinButtons);
    showIf(m_spinDown, m_style == SpinButtons);
    DropItemsPastLimit();
    SetHeight(HeightOfStyle(m_style));
    OnResize();
    Invalidate();
}

void ComboBox::ApplyLabelPosition()
{
    const int position = GetEnumProperty(*this, String(kLabelPositionProperty), m_labelPosition);
    if (position == Left || position == Above)
        m_labelPosition = static_cast<LabelPosition>(position);
    OnResize();
}

// --- Items ------------------------------------------------------------------------------------------------

unsigned int ComboBox::GetMaxItemCount() const
{
    return m_style == Fade ? kFadeItemLimit : UI::ComboBox::GetMaxItemCount();
}

void ComboBox::DropItemsPastLimit()
{
    while (GetItemCount() > GetMaxItemCount())
        RemoveItem(GetItemCount() - 1);
}

std::shared_ptr<DIBits> ComboBox::GetFadeIcon(unsigned int index) const
{
    static const char* const kCurves[kFadeItemLimit] = {"0Log", "1Lin", "2Cos", "3EqP"};
    if (index >= kFadeItemLimit)
        return nullptr;
    return Load(String("png/FadeCurve_%1%2.png").Arg(m_fadeDirection == 0 ? "In" : "Out").Arg(kCurves[index]));
}

checked_value<float> ComboBox::NumberOfItem(unsigned int index) const
{
    return GetItemText(index).ToFloat();
}

void ComboBox::StepUp()
{
    Step(true);
}

void ComboBox::StepDown()
{
    Step(false);
}

void ComboBox::Step(bool up)
{
    const unsigned int count = GetItemCount();
    if (count == 0)
        return;
    const checked_value<unsigned int> selected = GetSelectedIndex();
    if (selected && (up ? *selected + 1 < count : *selected != 0)) {
        OnPopupItemChosen(up ? *selected + 1 : *selected - 1);
        return;
    }
    const checked_value<float> shown = GetSelectedText().ToFloat();
    if (!shown)
        return;
    if (const checked_value<unsigned int> index = up ? ItemAbove(*shown) : ItemBelow(*shown))
        OnPopupItemChosen(*index);
}

checked_value<unsigned int> ComboBox::ItemAbove(float shown) const
{
    const unsigned int count = GetItemCount();
    const checked_value<float> first = NumberOfItem(0), last = NumberOfItem(count - 1);
    if (first && *first > shown)
        return 0u;
    if (last && shown > *last)
        return {};
    for (unsigned int n = count - 1; n-- > 0;)
        if (const checked_value<float> value = NumberOfItem(n); value && *value < shown)
            return n + 1;
    return {};
}

checked_value<unsigned int> ComboBox::ItemBelow(float shown) const
{
    const unsigned int count = GetItemCount();
    const checked_value<float> first = NumberOfItem(0), last = NumberOfItem(count - 1);
    if (last && shown > *last)
        return count - 1;
    if (first && *first > shown)
        return {};
    for (unsigned int a = 1; a < count; ++a)
        if (const checked_value<float> value = NumberOfItem(a); value && *value > shown)
            return a - 1;
    return {};
}

// --- Layout and state -------------------------------------------------------------------------------------

void ComboBox::OnResize()
{
    UI::ComboBox::OnResize();
    if (!m_spinDown)
        return; // still under construction
    const int W = GetWidth(), H = GetHeight();
    m_background->SetRect(0, 0, W, H);
    m_divider->SetRect(W - m_arrowZone, 0, 2, H);
    if (m_style == Gear) {
        m_gearButton->MoveTo(W - kGearWidth, 0);
        m_secondDivider->SetRect(W - 51, 0, 2, H);
    } else if (m_style == SpinButtons) {
        const int x = m_divider->GetRect().left - m_spinUp->GetWidth();
        m_spinUp->MoveTo(x, 1);
        m_spinDown->MoveTo(x, m_spinUp->GetRect().bottom + 1);
        m_secondDivider->SetRect(x - 1, 0, 2, H);
    }
    if (m_labelPosition == Above && GetLabel()) {
        const Point at = GetAbsolutePosition();
        GetLabel()->SetPosition(at.x + kLabelAboveX, at.y + kLabelAboveY, GetLabel()->GetWidth(),
                                GetLabel()->GetHeight());
    }
}

void ComboBox::OnEnabledChanged(bool enabled)
{
    const std::uint32_t alpha = enabled ? 255u : kDisabledAlpha;
    if (GetLabel())
        GetLabel()->SetAlpha(alpha);
    if (m_background)
        m_background->SetAlpha(alpha);
    SetAlpha(alpha);
}

void ComboBox::ApplyPalette()
{
    if (Text* label = GetLabel())
        if (const checked_value<std::uint32_t> colour = GetPaletteColor(String("LabelTextColor")))
            label->SetColor(*colour);
}

Rect ComboBox::GetTextEntryRect() const
{
    const int W = GetWidth(), H = GetHeight();
    switch (m_style) {
    case Normal:
        return {0, W - 1 - kArrowZone, 0, H - 1};
    case SpinButtons:
        return {0, m_secondDivider->GetRect().left - 1, 0, H - 1};
    case Popover:
        return {0, W - 1 - WidthOf(GetPopoverPiece(2, false)), 0, H - 1};
    default:
        return UI::ComboBox::GetTextEntryRect();
    }
}

// --- Pop-up -----------------------------------------------------------------------------------------------

void ComboBox::OnPopupOpened()
{
    m_background->SetHighlighted(true);
    if (ScrollView* view = GetPopupScrollView()) {
        const checked_value<unsigned int> selected = GetSelectedIndex();
        const int s = selected ? static_cast<int>(*selected) : 0;
        const int R = GetHeight(), S = view->GetHeight();
        view->SetScrollPosition({0, s * R - (S - R) / 2});
        view->ScrollRectIntoView({0, GetWidth() - 1, s * R, s * R + R - 1});
    }
    Invalidate();
}

void ComboBox::OnPopupClosed()
{
    m_background->SetHighlighted(false);
    Invalidate();
}

int ComboBox::GetMaxPopupHeight() const
{
    if (GetItemCount() > kMaxRowsWithoutScrolling || !GetPopup())
        return UI::ComboBox::GetMaxPopupHeight();
    return static_cast<int>(kMaxRowsWithoutScrolling) * GetPopup()->GetOwnerHeight();
}

// --- Drawing ----------------------------------------------------------------------------------------------

void ComboBox::DrawPopoverFace(DrawContext& context)
{
    const bool open = IsPopupOpen();
    const std::shared_ptr<DIBits>& left = GetPopoverPiece(0, open);
    const std::shared_ptr<DIBits>& centre = GetPopoverPiece(1, open);
    const std::shared_ptr<DIBits>& right = GetPopoverPiece(2, open);
    const int alpha = GetEffectiveOpacity();
    const int W = GetWidth();
    const int centreEnd = W - WidthOf(right);
    if (left)
        context.DrawBitsAt(left, {0, 0}, alpha);
    if (centre && centre->GetWidth() > 0) {
        for (int x = WidthOf(left); x < centreEnd; x += centre->GetWidth()) {
            const int width = std::min(centre->GetWidth(), centreEnd - x);
            context.DrawBits(*centre, {0, width - 1, 0, centre->GetHeight() - 1}, {x, 0}, alpha);
        }
    }
    if (right)
        context.DrawBitsAt(right, {centreEnd, 0}, alpha);
}

void ComboBox::Draw(DrawContext& context)
{
    Window::Draw(context);
    if (m_style == Popover)
        DrawPopoverFace(context);
    const bool open = IsPopupOpen();
    const std::shared_ptr<Image>& arrow = open ? m_openArrow : m_arrow;
    const Size arrowSize = arrow ? arrow->GetSize() : Size{};
    const int W = GetWidth(), H = GetHeight();
    const int alpha = GetEffectiveOpacity();

    int reserve = arrowSize.width;
    if (m_style == Gear || m_style == SpinButtons)
        reserve = W - m_secondDivider->GetRect().left;
    else if (m_style == Popover)
        reserve = kPopoverArrowReserve;
    {
        const Rect box = GetAbsoluteRect();
        const ClipScope clip(context, {box.left, box.right - reserve, box.top, box.bottom});
        const std::uint32_t border = GetBorderColor();
        context.FillRect({0, W - 1, 0, H - 1}, DrawContext::kDrawModeFill, border, static_cast<int>(border >> 24));
        if (const Font* font = GetTextDrawFont())
            DrawShownText(context, (H - font->GetHeight() + 1) / 2 + GetTextYOffset());
    }

    if (arrow) {
        const int x = (m_style == Gear ? W - kGearWidth : W) - arrowSize.width;
        context.DrawImageAt(arrow, {x, (H - arrowSize.height) / 2}, alpha);
    }
    const checked_value<unsigned int> selected = GetSelectedIndex();
    if (m_style == Fade && selected)
        if (const std::shared_ptr<DIBits> icon = GetFadeIcon(*selected))
            context.DrawBitsAt(icon, {W - m_arrowZone - icon->GetWidth() - GetTextMargin(), kFadeIconTop}, alpha);
}

// --- Drop-down list ---------------------------------------------------------------------------------------

ComboBoxPopup::ComboBoxPopup(Frame* frame, UI::ComboBox* owner)
    : UI::ComboBoxPopup(frame->GetHostWindow(), owner), m_divider(Load(String(kDividerImage)))
{
}

Window* ComboBoxPopup::CreateForKit(Frame* frame, Window* owner)
{
    UI::ComboBox* box = KitOwner(frame, owner);
    return box ? new ComboBoxPopup(frame, box) : nullptr;
}

const ComboBox* ComboBoxPopup::GetStyledOwner() const
{
    return dynamic_cast<const ComboBox*>(GetOwner());
}

ComboBox::Style ComboBoxPopup::GetOwnerStyle() const
{
    const ComboBox* styled = GetStyledOwner();
    return styled ? styled->GetStyle() : ComboBox::Normal;
}

int ComboBoxPopup::GetOwnerHeight() const
{
    return GetOwnerStyle() == ComboBox::Fade ? kFadeRowHeight : GetOwner()->GetHeight();
}

Size ComboBoxPopup::GetPreferredSize() const
{
    Size size = UI::ComboBoxPopup::GetPreferredSize();
    if (GetOwnerStyle() == ComboBox::Fade && size.height >= 0)
        size.height = static_cast<int>(GetOwner()->GetItemCount()) * kFadeRowHeight;
    return size;
}

Point ComboBoxPopup::GetPopupOffset() const
{
    return {0, GetOwner()->GetHeight() + kOffsetBelowBox};
}

Rect ComboBoxPopup::GetItemRect(int index) const
{
    const checked_value<int> bar = GetOwner()->GetPopupScrollBarWidth();
    const int s = bar ? *bar - 1 : 0;
    return {0, GetWidth() - 3 - s, kItemRectPitch * index + 1, kItemRectPitch * index + kItemRectPitch};
}

checked_value<int> ComboBoxPopup::ItemAtPoint(Point point) const
{
    if (GetOwner()->GetHeight() <= 0)
        return {};
    if (GetOwner()->GetPopupScrollBarWidth() && point.x >= GetWidth() - 1 - kScrollBarZone)
        return {};
    if (point.y <= 0)
        return {};
    const int index = point.y / GetOwnerHeight();
    if (static_cast<unsigned int>(index) >= GetOwner()->GetItemCount())
        return {};
    return index;
}

void ComboBoxPopup::Draw(DrawContext& context)
{
    const UI::ComboBox* owner = GetOwner();
    if (!owner)
        return;
    const ComboBox::Style style = GetOwnerStyle();
    const bool popover = style == ComboBox::Popover;
    const std::uint32_t unselected = popover ? PaletteColor(*this, "PopoverComboBoxPopupUnselectedColor", 0x00A4B1AAu)
                                             : PaletteColor(*this, "ComboBoxPopupUnselectedColor", 0xFFA4B1AAu);
    const std::uint32_t selected = popover ? PaletteColor(*this, "PopoverComboBoxPopupSelectedColor", 0x00BECCC4u)
                                           : PaletteColor(*this, "ComboBoxPopupSelectedColor", 0xFFBECCC4u);
    const std::uint32_t text =
        PaletteColor(*this, popover ? "PopoverComboBoxPopupTextColor" : "ComboBoxPopupTextColor", 0xFF000000u);
    const std::uint32_t selectedText = PaletteColor(
        *this, popover ? "PopoverComboBoxPopupSelectedTextColor" : "ComboBoxPopupSelectedTextColor", 0xFF000000u);

    const int W = GetWidth(), H = GetHeight();
    const int alpha = GetEffectiveOpacity();
    const int rowHeight = GetOwnerHeight();
    const unsigned int count = owner->GetItemCount();
    const bool fade = style == ComboBox::Fade;
    context.FillRect({0, W - 1, 0, H - 1}, DrawContext::kDrawModeFill, unselected, alpha);
    if (fade && count > 1 && m_divider)
        for (unsigned int i = 1; i < count; ++i)
            for (int x = 1; x <= W - 2; ++x)
                context.DrawBitsAt(m_divider, {x, static_cast<int>(i) * rowHeight - 1}, GetAlpha());

    const checked_value<unsigned int> highlight = GetHighlightedIndex();
    if (highlight) {
        const int top = static_cast<int>(*highlight) * rowHeight;
        const int right = owner->GetPopupScrollBarWidth() ? W - 18 : W - 1;
        context.FillRect({0, right, top + 1, top + rowHeight - 2}, DrawContext::kDrawModeFill, selected, alpha);
    }
    const Font* font = GetCanvas()->GetFont(DEFAULTFONT_NORMAL, false);
    const ComboBox* styled = GetStyledOwner();
    for (unsigned int i = 0; i < count; ++i) {
        const bool lit = highlight && *highlight == i;
        const int y = static_cast<int>(i) * rowHeight + (rowHeight - (font ? font->GetHeight() : 0)) / 2;
        if (font)
            context.DrawTextAt(*font, {owner->GetTextMargin(), y}, owner->GetItemText(i), lit ? selectedText : text,
                               alpha);
        if (!fade || !styled)
            continue;
        if (const std::shared_ptr<DIBits> icon = styled->GetFadeIcon(i))
            context.DrawBitsAt(icon, {W - icon->GetWidth() - kFadeIconMargin, y - kFadeIconMargin},
                               lit ? 255 : kFadeIconAlpha);
    }
}

} // namespace UI::Rodudod
