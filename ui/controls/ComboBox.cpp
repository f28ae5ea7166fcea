#include "ui/controls/ComboBox.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/WorkArea.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace UI {

ComboBox::ComboBox(Frame* frame, Window* parent, const String& name, const String& labelText, ParamType* param,
                   checked_value<std::uint32_t> borderColour, int popupMode)
    : Window(frame, parent, name), ParamView<unsigned int>(this, param), m_bound(param != nullptr)
{
    SetLayoutRole(LayoutRole::Placed);
    if (!labelText.IsEmpty())
        CreateLabel(labelText);
    SetColor(kDefaultTextColor);
    m_borderColour = borderColour ? *borderColour : kDefaultBorderColor;
    RegisterProperties(labelText);
    if (param) {
        m_resetValue = param->GetDefault();
        SyncFromParam();
    }
    if (Property* p = AddProperty<checked_value<std::uint32_t>>("Max Popup String Width", "Checked UInt", {}))
        ConnectTrackedSlot(
            p->Changed(), [this] { OnMaxPopupStringWidthPropertyChanged(); }, *this);
    CreatePopupHost(borderColour ? *borderColour : kDefaultBorderColor);
    if (popupMode != kPopupModeOwn)
        SetPopup(dynamic_cast<ComboBoxPopup*>(GetCanvas()->GetControlKit().CreateComboBoxPopup(
            m_popupHost ? m_popupHost->GetHostFrame() : nullptr, this)));
    SetRect(GetRect().left, GetRect().top, kDefaultWidth, kDefaultHeight);
    ConnectTrackedSlot(
        resetRequested, [this] { SelectDefaultItem(); }, *this);
}

ComboBox::~ComboBox()
{
    m_ownerHostConnection.Disconnect();
    m_popup = nullptr;
    m_scrollView = nullptr;
    m_popupHost.reset();
}

Window* ComboBox::CreateForKit(Frame* frame, Window* parent, const String& name, const String& labelText, const String&)
{
    return new ComboBox(frame, parent, name, labelText, nullptr);
}

void ComboBox::RegisterProperties(const String& labelText)
{
    auto connect = [this](Property* property, void (ComboBox::*handler)()) {
        if (property)
            ConnectTrackedSlot(
                property->Changed(), [this, handler] { (this->*handler)(); }, *this);
    };
    connect(AddColorProperty("Border Color", m_borderColour), &ComboBox::OnBorderColorPropertyChanged);
    const checked_value<std::uint32_t> styledBorder = GetPropertyValue<std::uint32_t>("Border Color");
    if (styledBorder)
        m_borderColour = *styledBorder;
    connect(AddStringProperty("Label Text", "String", labelText), &ComboBox::OnLabelTextPropertyChanged);
    connect(AddColorProperty("Label Color", GetColor()), &ComboBox::OnLabelColorPropertyChanged);
}

void ComboBox::CreatePopupHost(std::uint32_t borderColour)
{
    m_popupHost = Native::PlatformSupport::CreateHostWindow(GetCanvas(), kPopupHostName, nullptr, nullptr);
    if (!m_popupHost)
        return;
    m_popupHost->SetDropDownPopup(true);
    m_scrollView =
        new ScrollView(m_popupHost->GetHostFrame(), nullptr, kPopupScrollViewName, ScrollView::ARRANGE_FREE,
                       ScrollView::SCROLLBAR_NEVER, ScrollView::SCROLLBAR_AS_NEEDED, nullptr, nullptr, borderColour);
    m_scrollView->SetSize(kInitialScrollViewSize, kInitialScrollViewSize);
}

// --- Property handlers ------------------------------------------------------------------------------

void ComboBox::OnBorderColorPropertyChanged()
{
    const checked_value<std::uint32_t> colour = GetPropertyValue<std::uint32_t>("Border Color");
    m_borderColour = colour ? *colour : 0;
    Invalidate();
}

void ComboBox::SetBorderColor(std::uint32_t colour)
{
    const Util::PropertyHolder::iterator found = FindProperty("Border Color");
    if (found == End())
        return;
    found->isDefault = false;
    Util::PropertyValue::Assign<std::uint32_t>(*found, colour);
}

void ComboBox::OnLabelTextPropertyChanged()
{
    const checked_value<String> value = GetStringProperty("Label Text");
    const String text = value ? *value : String();
    if (!m_label)
        CreateLabel(text);
    else
        m_label->SetText(text);
    OnResize();
}

void ComboBox::OnLabelColorPropertyChanged()
{
    const checked_value<std::uint32_t> colour = GetPropertyValue<std::uint32_t>("Label Color");
    if (m_label)
        m_label->SetColor(colour ? *colour : 0);
}

void ComboBox::OnMaxPopupStringWidthPropertyChanged()
{
    if (!m_popup)
        return;
    const checked_value<checked_value<std::uint32_t>> value =
        GetPropertyValue<checked_value<std::uint32_t>>("Max Popup String Width");
    m_popup->SetPropertyValue("Max String Width",
                              Util::ValueHolder::Of(value ? *value : checked_value<std::uint32_t>()));
}

// --- Items ------------------------------------------------------------------------------------------

void ComboBox::AddItem(const String& text, checked_value<float> value)
{
    if (!ListsAgree() || GetItemCount() >= GetMaxItemCount())
        return;
    m_itemTexts.push_back(text);
    m_itemValues.push_back(value);
}

void ComboBox::RemoveItem(unsigned int index)
{
    if (!ListsAgree() || index >= GetItemCount())
        return;
    m_itemTexts.erase(m_itemTexts.begin() + index);
    m_itemValues.erase(m_itemValues.begin() + index);
    if (!m_selectedIndex)
        return;
    if (*m_selectedIndex == index) {
        m_selectedIndex.Reset();
        Invalidate();
    } else if (index < *m_selectedIndex) {
        m_selectedIndex = *m_selectedIndex - 1;
    }
}

void ComboBox::SetItems(const std::vector<String>& texts)
{
    if (!ListsAgree())
        return;
    m_itemTexts.assign(texts.begin(), texts.begin() + std::min<std::size_t>(texts.size(), GetMaxItemCount()));
    m_itemValues.assign(m_itemTexts.size(), checked_value<float>());
    m_selectedIndex.Reset();
    Invalidate();
}

void ComboBox::SetItemColors(const std::vector<std::uint32_t>& colours)
{
    if (colours.size() == m_itemTexts.size())
        m_itemColors = colours;
}

void ComboBox::ClearItems()
{
    m_itemTexts.clear();
    m_itemValues.clear();
    m_selectedIndex.Reset();
    m_caption = String();
    Invalidate();
}

checked_value<float> ComboBox::GetItemValue(unsigned int index) const
{
    return index < m_itemValues.size() ? m_itemValues[index] : checked_value<float>();
}

// --- Selection --------------------------------------------------------------------------------------

void ComboBox::SetSelectedIndex(checked_value<unsigned int> index)
{
    if (index == m_selectedIndex)
        return;
    if (index && *index >= GetItemCount())
        return;
    m_selectedIndex = index;
    if (index && m_bound)
        GetParam()->SetValue(GetParam()->GetRange().min + *index);
    Invalidate();
}

String ComboBox::GetSelectedText() const
{
    if (!m_selectedIndex)
        return m_caption;
    return *m_selectedIndex < GetItemCount() ? m_itemTexts[*m_selectedIndex] : String();
}

void ComboBox::SetCaption(const String& text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    if (!m_selectedIndex)
        Invalidate();
}

bool ComboBox::SelectItemByText(const String& text)
{
    const String lowered = text.ToLower();
    const char* needle = lowered.CStr() ? lowered.CStr() : "";
    for (unsigned int i = 0; i < GetItemCount(); ++i) {
        if (!m_itemTexts[i].Find(needle, 0, false))
            continue;
        if (!m_notifying)
            OnPopupItemChosen(i);
        return true;
    }
    return false;
}

void ComboBox::OnPopupItemChosen(unsigned int index)
{
    if (m_notifying)
        return;
    SetSelectedIndex(index);
    m_notifying = true;
    selectionChanged();
    indexChosen(index);
    selectionDone();
    m_notifying = false;
    RecordUndo();
}

void ComboBox::SelectDefaultItem()
{
    if (!m_resetValue)
        return;
    const unsigned int index = *m_resetValue - GetParam()->GetRange().min;
    if (m_selectedIndex && *m_selectedIndex == index)
        return;
    if (index < GetItemCount())
        OnPopupItemChosen(index);
}

void ComboBox::RecordUndo()
{
    const checked_value<String> prefix = GetStringProperty("UndoPrefix");
    if (!prefix || prefix->IsEmpty() || !m_selectedIndex || *m_selectedIndex >= GetItemCount())
        return;
    String text = String(kUndoFormat).Arg(*prefix).Arg(m_itemTexts[*m_selectedIndex]);
    UndoText()(text);
}

// --- Parameter --------------------------------------------------------------------------------------

void ComboBox::SetParam(ParamType* param)
{
    m_bound = param != nullptr;
    ParamView<unsigned int>::SetParam(param);
}

void ComboBox::OnParamChanged()
{
    ParamType* param = GetParam();
    const value_range<unsigned int> range = param->GetRange();
    if (range.max < range.min)
        return;
    m_bound = true;
    if (!m_resetValue)
        m_resetValue = param->GetDefault();
    ClearItems();
    for (unsigned int v = range.min;; ++v) {
        AddItem(param->GetValueText(v));
        if (v == range.max)
            break;
    }
    // A default outside the range selects nothing rather than an item that is not there.
    const unsigned int defaultIndex = param->GetDefault() - range.min;
    if (defaultIndex < GetItemCount())
        m_selectedIndex = defaultIndex;
}

void ComboBox::OnParamValueChanged(unsigned int value)
{
    const value_range<unsigned int> range = GetParam()->GetRange();
    if (!m_bound || range.max < range.min)
        return;
    SetSelectedIndex(value - range.min);
}

// --- Label ------------------------------------------------------------------------------------------

void ComboBox::CreateLabel(const String& text)
{
    // Sized to its text: the box places it by its size, and a label without one shows nothing.
    m_label = new Text(GetFrame(), GetParent(), String(kLabelNameFormat).Arg(GetName()), text, {},
                       Text::kInternalDesignRole, {}, {}, {}, true);
    m_label->SetToolTipSource(this);
    ConnectTrackedSlot(
        m_label->fontChanged, [this] { OnResize(); }, *this);
}

String ComboBox::GetLabelText() const
{
    return m_label ? m_label->GetText() : String("");
}

void ComboBox::SetLabelOffset(int x, int y)
{
    m_labelOffsetX = x;
    m_labelOffsetY = y;
    OnResize();
}

void ComboBox::OnShow()
{
    if (m_label)
        m_label->Show();
}

void ComboBox::OnHide()
{
    if (m_label)
        m_label->Hide();
}

void ComboBox::OnResize()
{
    if (!m_label)
        return;
    const Rect& box = GetRect();
    const int x = box.left - m_label->GetWidth() - m_labelGap + m_labelOffsetX;
    const int y = box.top + (GetHeight() - m_label->GetHeight() + 1) / 2 + m_labelOffsetY;
    m_label->MoveTo(x, y);
}

// --- Drawing ----------------------------------------------------------------------------------------

Font* ComboBox::GetTextDrawFont() const
{
    return GetCanvas()->GetFont(static_cast<DefaultFont>(m_textFont ? *m_textFont : 0u), false);
}

int ComboBox::GetContentWidth() const
{
    if (m_itemTexts.empty())
        return 0;
    const Font* font = GetTextDrawFont();
    int widest = 0;
    for (const String& text : m_itemTexts)
        widest = std::max(widest, font ? font->GetStringWidth(text, GetFrame()->GetScaleFactor()) : 0);
    return widest + 2 * m_textMargin;
}

void ComboBox::Draw(DrawContext& context)
{
    const Rect bounds{0, GetWidth() - 1, 0, GetHeight() - 1};
    context.FillRect(bounds, DrawContext::kDrawModeOutline, m_borderColour, static_cast<int>(m_borderColour >> 24));
    if (const Font* font = GetTextDrawFont())
        DrawShownText(context, (GetHeight() - font->GetHeight()) / 2 + m_textYOffset);
    Window::Draw(context);
}

void ComboBox::DrawShownText(DrawContext& context, int y)
{
    const bool hasText = !m_selectedIndex || *m_selectedIndex < GetItemCount();
    if (const Font* font = GetTextDrawFont(); hasText && font)
        context.DrawTextAt(*font, {m_textMargin, y}, GetSelectedText(), GetColor(), GetEffectiveOpacity());
}

// --- Popup ------------------------------------------------------------------------------------------

void ComboBox::SetPopup(ComboBoxPopup* popup)
{
    m_popup = popup;
    if (!m_popup || !m_scrollView)
        return;
    m_popup->SetParent(m_scrollView, m_scrollView->GetFrame());
    m_scrollView->InsertChildAt(static_cast<unsigned int>(m_scrollView->GetEntries().size()), m_popup, {0, 0}, true);
    ConnectPopup();
}

void ComboBox::ConnectPopup()
{
    m_popupHost->GetHostFrame()->SetActive(true);
    ComboBoxPopup* popup = m_popup;
    ConnectTrackedSlot(
        popup->itemChosen, [this](unsigned int index) { OnPopupItemChosen(index); }, *this);
    ConnectTrackedSlot(
        m_popupHost->Deactivated(), [popup] { popup->Close(); }, *popup);
    ConnectTrackedSlot(
        m_popupHost->CloseRequested(), [popup] { popup->Close(); }, *popup);
}

checked_value<int> ComboBox::GetPopupScrollBarWidth() const
{
    const Window* bar = m_scrollView ? m_scrollView->GetVerticalScrollBar() : nullptr;
    return bar && bar->IsVisible() ? checked_value<int>(bar->GetWidth()) : checked_value<int>();
}

bool ComboBox::IsPopupOpen() const
{
    return m_popup && m_popup->IsOpen();
}

void ComboBox::OpenPopup(Point point, bool byMouse)
{
    if (m_itemTexts.empty() || !m_popup || !m_popupHost)
        return;
    const Size preferred = m_popup->GetPreferredSize();
    m_popup->SetSize(preferred.width, preferred.height);
    m_scrollView->SetSize(preferred.width, std::min(preferred.height, GetMaxPopupHeight()));

    const Point screen = GetFrame()->GetScreenPosition();
    const Point offset = m_popup->GetPopupOffset();
    const Point absolute = GetAbsolutePosition();
    const int left = absolute.x + screen.x + offset.x, top = absolute.y + screen.y + offset.y;
    Rect rect{left, left + m_scrollView->GetWidth() - 1, top, top + m_scrollView->GetHeight() - 1};
    if (rect.bottom > Native::GetMonitorWorkArea(rect).bottom)
        rect = rect.Offset({0, -(GetHeight() + rect.Height())});
    rect = Native::ClampRectToWorkArea(rect);

    m_scrollView->SetContentSize(preferred);
    m_popup->SetHighlightedIndex(m_selectedIndex);
    m_popup->SetOpen(true);

    Frame* popupFrame = m_popupHost->GetHostFrame();
    if (m_popupHost->GetNativeWindow()) {
        m_popupHost->SetRect(rect.left, rect.top, rect.Width(), rect.Height());
    } else {
        Native::HostWindowPlacement placement;
        placement.popup = true;
        placement.resizable = placement.minimizeBox = placement.maximizeBox = false;
        const Native::HostWindow* ownHost = GetFrame()->GetHostWindow();
        m_popupHost->Open(ownHost ? ownHost->GetNativeWindow() : 0, 0, String(kPopupTitleFormat).Arg(GetName()), rect,
                          false, false, placement, true);
        popupFrame->SetDesignMode(GetFrame()->IsDesignMode());
    }
    popupFrame->ActivateHost();
    popupFrame->SetFocus(m_popup);
    OnPopupOpened();
    m_popup->OnOpened();
    m_popupHost->RaiseToTop(true, true);

    m_ownerHostConnection.Disconnect();
    if (Native::HostWindow* ownHost = GetFrame()->GetHostWindow()) {
        ComboBoxPopup* popup = m_popup;
        m_ownerHostConnection = ConnectTrackedSlot(
            ownHost->CloseRequested(), [popup] { popup->Close(); }, *popup);
    }
    if (byMouse)
        GetFrame()->SetCapture(this);

    m_pressPoint = point;
    m_pressed = true;
    m_mouseOpenPoint = byMouse ? checked_value<Point>(point) : checked_value<Point>();
    m_dragChoiceArmed = false;
    m_movedSinceOpen = false;
    Invalidate();
}

bool ComboBox::HasMouseMovedSinceOpen()
{
    if (!m_pressed)
        return false;
    if (!m_movedSinceOpen) {
        const Point mouse = GetFrame()->GetMousePosition() - GetAbsolutePosition();
        const float dx = static_cast<float>(mouse.x - m_pressPoint.x),
                    dy = static_cast<float>(mouse.y - m_pressPoint.y);
        m_movedSinceOpen = std::sqrt(dx * dx + dy * dy) >= kDragThreshold;
    }
    return m_movedSinceOpen;
}

// --- Input ------------------------------------------------------------------------------------------

Point ComboBox::ToPopupPoint(Point point) const
{
    const Point popupOrigin = m_popupHost->GetHostFrame()->GetScreenPosition() + m_popup->GetAbsolutePosition();
    return point + GetAbsolutePosition() + GetFrame()->GetScreenPosition() - popupOrigin;
}

bool ComboBox::OnLeftButtonDown(Point point, std::uint32_t)
{
    if (m_refocusOnClose)
        GetFrame()->SetFocus(this);
    if (IsAltHeld()) {
        resetRequested();
        return true;
    }
    if (IsPopupOpen()) {
        m_popup->Close();
        return true;
    }
    if (m_popupHost && m_popupHost->IsClosing())
        return true;
    if (!m_itemTexts.empty())
        OpenPopup(point, true);
    return true;
}

bool ComboBox::OnMouseMove(Point point, std::uint32_t flags)
{
    if (GetFrame()->GetCaptureWindow() != this || !IsPopupOpen() || !m_mouseOpenPoint)
        return false;
    const Point inPopup = ToPopupPoint(point);
    const Frame* popupFrame = m_popupHost->GetHostFrame();
    const Point inHost = inPopup + m_popup->GetAbsolutePosition();
    if (!popupFrame->GetRect().Contains(inHost))
        return true;
    const Rect popupBounds{0, m_popup->GetWidth() - 1, 0, m_popup->GetHeight() - 1};
    const float dx = static_cast<float>(point.x - m_mouseOpenPoint->x);
    const float dy = static_cast<float>(point.y - m_mouseOpenPoint->y);
    if (popupBounds.Contains(inPopup) && std::sqrt(dx * dx + dy * dy) >= kDragThreshold)
        m_dragChoiceArmed = true;
    return m_popup->OnMouseMove(inPopup, flags);
}

bool ComboBox::OnLeftButtonUp(Point point, std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    if (m_dragChoiceArmed && IsPopupOpen())
        m_popup->ChooseAtPoint(ToPopupPoint(point));
    m_mouseOpenPoint.Reset();
    m_dragChoiceArmed = false;
    GetFrame()->ReleaseCapture();
    Invalidate();
    return true;
}

bool ComboBox::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    const bool upDown = key == kKeyUp || key == kKeyDown;
    const bool leftRight = key == kKeyLeft || key == kKeyRight;
    const bool opens =
        key == kKeyKeypadEnter || (upDown && ArrowUpDownOpensPopup()) || (leftRight && ArrowLeftRightOpensPopup());
    if (opens) {
        if (!m_itemTexts.empty())
            OpenPopup(GetFrame()->GetMousePosition() - GetAbsolutePosition(), false);
        return true;
    }
    if (!upDown && !leftRight)
        return false;
    StepSelection(key == kKeyDown || key == kKeyRight);
    return true;
}

void ComboBox::StepSelection(bool forward)
{
    const unsigned int count = GetItemCount();
    if (count == 0)
        return;
    const unsigned int next = StepIndex(m_selectedIndex, count, forward);
    if (m_selectedIndex && next == *m_selectedIndex)
        return;
    OnPopupItemChosen(next);
}

} // namespace UI
