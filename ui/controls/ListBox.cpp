#include "ui/controls/ListBox.h"

#include "Canvas/UI/Frame.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/ScrollView.h"
#include "ui/draw/DrawContext.h"

#include <algorithm>

namespace UI {

namespace {

constexpr const char* kIconOnLeftProperty = "Icon On Left";
constexpr const char* kHighlightIconProperty = "Highlight Icon";
constexpr const char* kCellHeightProperty = "Cell Height";
constexpr const char* kCellMarginProperty = "Cell Margin";
constexpr const char* kCellLeftMarginProperty = "Cell Left Margin";
constexpr const char* kCellCornerRadiusProperty = "Cell Round Rect Raidus";
constexpr const char* kBorderColorProperty = "Border Color";
constexpr const char* kDividerColorProperty = "Divider Color";
constexpr const char* kFontProperty = "Font";
constexpr const char* kDisabledItemAlphaProperty = "Disabled Item Alpha";

constexpr int kDefaultCellLeftMargin = 4;
constexpr std::uint8_t kFullOpacity = 255;

Point Centre(const Rect& r)
{
    return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

} // namespace

ListBox::ListBox(Frame* frame, Window* parent, const String& name, checked_value<std::uint32_t> textColor,
                 checked_value<std::uint32_t> selectedTextColor, checked_value<std::uint32_t> highlightBackground,
                 checked_value<std::uint32_t> selectedBackground, Window* horizontalBar, Window* verticalBar,
                 checked_value<std::uint32_t> background, checked_value<std::uint32_t> highlightedTextColor,
                 TextFitMode textFitMode)
    : Window(frame, parent, name),
      m_colors{textColor, selectedTextColor, highlightBackground, highlightedTextColor, selectedBackground, background},
      m_textFitMode(textFitMode)
{
    SetLayoutRole(LayoutRole::Placed);
    m_scrollView =
        new ScrollView(frame, this, kScrollViewName, ScrollView::ARRANGE_VERTICAL, ScrollView::SCROLLBAR_NEVER,
                       ScrollView::SCROLLBAR_AS_NEEDED, horizontalBar, verticalBar, checked_value<unsigned int>());
    m_scrollView->SetLayoutRole(LayoutRole::Unplaced);
    SetRect(GetRect().left, GetRect().top, kStartWidth, kStartHeight);

    ConnectHandler(AddBoolProperty(kIconOnLeftProperty, "Bool", false), &ListBox::OnIconOnLeftChanged);
    ConnectHandler(AddBoolProperty(kHighlightIconProperty, "Bool", true), &ListBox::OnHighlightIconChanged);
    ConnectHandler(AddIntProperty(kCellHeightProperty, "Int", kDefaultCellHeight), &ListBox::OnCellHeightChanged);
    ConnectHandler(AddIntProperty(kCellMarginProperty, "Int", 0), &ListBox::OnCellMarginChanged);
    ConnectHandler(AddIntProperty(kCellLeftMarginProperty, "Int", kDefaultCellLeftMargin),
                   &ListBox::OnCellLeftMarginChanged);
    ConnectHandler(AddUIntProperty(kCellCornerRadiusProperty, "UInt", 0), &ListBox::OnCornerRadiusChanged);
    ConnectHandler(AddColorProperty(kBorderColorProperty, kDefaultBorderColor), &ListBox::OnBorderColorChanged);
    ConnectHandler(AddColorProperty(kDividerColorProperty, kDefaultBorderColor), &ListBox::OnDividerColorChanged);
    ConnectHandler(AddProperty<DefaultFont>(kFontProperty, "Font", DEFAULTFONT_NORMAL), &ListBox::OnFontChanged);
    ConnectHandler(AddUIntProperty(kDisabledItemAlphaProperty, "UInt", kDefaultDisabledItemAlpha),
                   &ListBox::OnDisabledItemAlphaChanged);
}

// The rows go first, while the scroll view they live in still exists.
ListBox::~ListBox()
{
    m_refusedRenameCharacters.clear();
    m_rows.clear();
}

Rect ListBox::GetListRect() const
{
    return {0, GetWidth() - 1, 0, GetHeight() - 1};
}

void ListBox::OnResize()
{
    const Rect r = GetListRect();
    m_scrollView->SetRect(r.left, r.top, r.Width(), r.Height());
}

// --- Properties -----------------------------------------------------------------------------------

void ListBox::ConnectHandler(Property* property, void (ListBox::*handler)())
{
    if (property)
        Util::ConnectTrackedSlot(
            property->Changed(), [this, handler] { (this->*handler)(); }, *this);
}

template <typename Apply>
void ListBox::ForEachRow(Apply apply, bool repaint)
{
    for (const std::shared_ptr<ListBoxItem>& row : m_rows) {
        apply(*row);
        if (repaint)
            row->Invalidate();
    }
}

std::int32_t ListBox::IntProperty(const char* name) const
{
    return GetPropertyValue<std::int32_t>(name).ValueOr(0);
}

void ListBox::OnIconOnLeftChanged()
{
    m_iconOnLeft = GetPropertyValue<bool>(kIconOnLeftProperty).ValueOr(false);
    ForEachRow([this](ListBoxItem& row) { row.iconOnLeft = m_iconOnLeft; }, true);
}

void ListBox::OnHighlightIconChanged()
{
    m_highlightIcon = GetPropertyValue<bool>(kHighlightIconProperty).ValueOr(false);
    ForEachRow([this](ListBoxItem& row) { row.highlightIcon = m_highlightIcon; }, true);
}

void ListBox::OnCellHeightChanged()
{
    SetCellHeight(IntProperty(kCellHeightProperty));
}

void ListBox::OnCellMarginChanged()
{
    SetCellMargin(IntProperty(kCellMarginProperty));
}

void ListBox::OnCellLeftMarginChanged()
{
    const int margin = IntProperty(kCellLeftMarginProperty);
    ForEachRow([margin](ListBoxItem& row) { row.leftMargin = margin; }, false);
}

void ListBox::OnCornerRadiusChanged()
{
    const unsigned radius = GetPropertyValue<std::uint32_t>(kCellCornerRadiusProperty).ValueOr(0);
    ForEachRow([radius](ListBoxItem& row) { row.cornerRadius = radius; }, false);
}

void ListBox::OnBorderColorChanged()
{
    m_borderColor = GetPropertyValue<std::uint32_t>(kBorderColorProperty).ValueOr(0);
    Invalidate();
}

void ListBox::OnDividerColorChanged()
{
    m_dividerColor = GetPropertyValue<std::uint32_t>(kDividerColorProperty);
    ForEachRow([this](ListBoxItem& row) { row.dividerColor = m_dividerColor; }, true);
}

void ListBox::OnFontChanged()
{
    m_font = GetPropertyValue<DefaultFont>(kFontProperty).ValueOr(DEFAULTFONT_NORMAL);
    ForEachRow([this](ListBoxItem& row) { row.font = m_font; }, true);
}

void ListBox::OnDisabledItemAlphaChanged()
{
    m_disabledItemAlpha =
        static_cast<std::uint8_t>(GetPropertyValue<std::uint32_t>(kDisabledItemAlphaProperty).ValueOr(0));
    for (unsigned i = 0; i < m_rows.size(); ++i) {
        ListBoxItem& row = *m_rows[i];
        row.disabledAlpha = m_disabledItemAlpha;
        if (!row.IsEnabled() || (m_dimRowsAfterSelection && selection && i > *selection))
            row.SetOpacity(m_disabledItemAlpha);
    }
}

// --- Rows -----------------------------------------------------------------------------------------

std::shared_ptr<ListBoxItem> ListBox::InsertItem(const String& text, std::shared_ptr<Image> icon,
                                                 checked_value<unsigned int> position)
{
    const unsigned count = GetItemCount();
    const unsigned p = std::min(position.ValueOr(count), count);
    if (selection && *selection >= p)
        selection.Set(*selection + 1);

    auto row =
        std::make_shared<ListBoxItem>(GetFrame(), m_scrollView, String(kItemNameFormat).Arg(count), text, m_font,
                                      std::move(icon), m_cellHeight, false, m_colors, m_cellMargin, m_textFitMode);
    // The list owns the row; the scroll view only shows it.
    row->SetDeletedWithParent(false);
    row->SetLayoutRole(LayoutRole::Unplaced);
    row->iconOnLeft = m_iconOnLeft;
    row->highlightIcon = m_highlightIcon;
    row->dividerColor = m_dividerColor;
    row->Invalidate();
    row->leftMargin = IntProperty(kCellLeftMarginProperty);
    row->cornerRadius = GetPropertyValue<std::uint32_t>(kCellCornerRadiusProperty).ValueOr(0);
    row->disabledAlpha = m_disabledItemAlpha;
    m_rows.insert(m_rows.begin() + p, row);

    row->SetEnabled(IsEnabled());
    row->SetOpacity(IsEnabled() ? kFullOpacity : m_disabledItemAlpha);
    m_scrollView->InsertChildWithSizes(p, row.get(), {}, {});
    Invalidate();
    return row;
}

std::shared_ptr<ListBoxItem> ListBox::AddItem(const String& text, checked_value<unsigned int> position)
{
    return InsertItem(text, nullptr, position);
}

void ListBox::RemoveItem(unsigned int index)
{
    if (index >= m_rows.size())
        return;
    if (selection) {
        if (*selection == index)
            selection.Reset();
        else if (*selection > index)
            selection.Set(*selection - 1);
    }
    const std::shared_ptr<ListBoxItem> row = m_rows[index];
    m_rows.erase(m_rows.begin() + index);
    // A row an owner still holds leaves the stack now, so that row i stays entry i of the view.
    if (row.use_count() > 1) {
        if (const checked_value<unsigned int> entry = m_scrollView->FindChild(row.get()))
            m_scrollView->RemoveChildAt(*entry);
        row->Hide();
    }
    Invalidate();
}

void ListBox::Clear()
{
    while (!m_rows.empty())
        RemoveItem(GetItemCount() - 1);
    selection.Reset();
    Invalidate();
}

ListBoxItem* ListBox::GetItem(unsigned int index) const
{
    return index < m_rows.size() ? m_rows[index].get() : nullptr;
}

String ListBox::GetItemText(unsigned int index) const
{
    return index < m_rows.size() ? m_rows[index]->GetText() : String("");
}

std::vector<String> ListBox::GetAllItemTexts() const
{
    std::vector<String> texts;
    texts.reserve(m_rows.size());
    for (const std::shared_ptr<ListBoxItem>& row : m_rows)
        texts.push_back(row->GetText());
    return texts;
}

checked_value<unsigned int> ListBox::FindItemByText(const String& text) const
{
    for (unsigned i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->GetText() == text)
            return i;
    return {};
}

void ListBox::SetItemText(unsigned int index, const String& text)
{
    if (index >= m_rows.size())
        return;
    m_rows[index]->SetText(text);
    Invalidate();
}

void ListBox::SetItemFont(unsigned int index, DefaultFont font)
{
    if (index >= m_rows.size())
        return;
    m_rows[index]->font = font;
    m_rows[index]->Invalidate();
    Invalidate();
}

void ListBox::SetItemHighlighted(unsigned int index, bool highlighted)
{
    if (index >= m_rows.size())
        return;
    m_rows[index]->highlighted = highlighted;
    Invalidate();
}

void ListBox::SetItemSelected(unsigned int index, bool selected)
{
    if (index >= m_rows.size())
        return;
    m_rows[index]->selected = selected;
    Invalidate();
}

bool ListBox::IsItemSelected(unsigned int index) const
{
    return index < m_rows.size() && m_rows[index]->selected;
}

void ListBox::SetItemColor(unsigned int index, checked_value<std::uint32_t> swatchColor, bool showHex)
{
    if (index >= m_rows.size())
        return;
    m_rows[index]->swatchColor = swatchColor;
    m_rows[index]->showHex = showHex;
    Invalidate();
}

void ListBox::SetItemColors(checked_value<std::uint32_t> textColor, checked_value<std::uint32_t> selectedTextColor,
                            checked_value<std::uint32_t> highlightBackground,
                            checked_value<std::uint32_t> selectedBackground, checked_value<std::uint32_t> background,
                            checked_value<std::uint32_t> highlightedTextColor)
{
    m_colors = {textColor,          selectedTextColor, highlightBackground, highlightedTextColor,
                selectedBackground, background};
    ForEachRow(
        [this](ListBoxItem& row) {
            row.colors = {m_colors.text,
                          m_colors.selectedText,
                          m_colors.highlightBackground,
                          {},
                          m_colors.selectedBackground,
                          m_colors.background};
        },
        false);
}

// The page and Home/End steps divide by the cell height: a height below 1 is taken as 1.
void ListBox::SetCellHeight(int height)
{
    m_cellHeight = std::max(1, height);
    for (const std::shared_ptr<ListBoxItem>& row : m_rows)
        row->SetRect(row->GetRect().left, row->GetRect().top, row->GetWidth(), m_cellHeight);
    m_scrollView->Relayout();
}

void ListBox::SetCellMargin(int margin)
{
    m_cellMargin = margin;
    ForEachRow([margin](ListBoxItem& row) { row.cellMargin = margin; }, true);
}

// --- Selection ------------------------------------------------------------------------------------

void ListBox::SetSelection(unsigned int index, bool scrollIntoView)
{
    if (index >= m_rows.size())
        return;
    selection.Set(index);
    if (scrollIntoView)
        ScrollToItem({});
    for (unsigned i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->selected = i == index;
        if (m_dimRowsAfterSelection)
            m_rows[i]->SetOpacity(i > index ? m_disabledItemAlpha : kFullOpacity);
    }
    Invalidate();
}

void ListBox::SelectItemByText(const String& text, bool scrollIntoView)
{
    if (const checked_value<unsigned int> found = FindItemByText(text))
        SetSelection(*found, scrollIntoView);
    Invalidate();
}

void ListBox::GetSelectedIndices(std::vector<unsigned int>& out) const
{
    if (!multipleSelection) {
        if (selection)
            out.push_back(*selection);
        return;
    }
    for (unsigned i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->selected)
            out.push_back(i);
}

void ListBox::ScrollToItem(checked_value<unsigned int> index)
{
    if (m_rows.empty() || (!index && !selection))
        return;
    const unsigned i = index ? *index : *selection;
    if (i >= m_rows.size())
        return;
    m_scrollView->EnsureVisible(m_rows[i].get());
    Invalidate();
}

bool ListBox::ClickItem(unsigned int index)
{
    if (index >= m_rows.size())
        return false;
    // The row's centre, from the scroll view's coordinates into the list's.
    const Point at = Centre(m_rows[index]->GetRect().Offset(m_scrollView->GetRect().TopLeft()));
    OnLeftButtonDown(at, 0);
    return OnLeftButtonUp(at, 0);
}

checked_value<unsigned int> ListBox::HitTest(Point point) const
{
    const Point absolute{point.x + GetAbsolutePosition().x, point.y + GetAbsolutePosition().y};
    const std::vector<ScrollView::Entry>& entries = m_scrollView->GetEntries();
    for (unsigned i = 0; i < entries.size(); ++i) {
        const Window* window = entries[i].window;
        if (window->IsVisible() && window->GetAbsoluteRect().Contains(absolute))
            return i;
    }
    return {};
}

void ListBox::MarkRange(unsigned int a, unsigned int b)
{
    const unsigned lo = std::min(a, b), hi = std::max(a, b);
    for (unsigned i = 0; i < m_rows.size(); ++i)
        m_rows[i]->selected = lo <= i && i <= hi;
}

// --- Options --------------------------------------------------------------------------------------

void ListBox::SetDimItemsAfterSelection(bool dim)
{
    if (dim == m_dimRowsAfterSelection)
        return;
    m_dimRowsAfterSelection = dim;
    Invalidate();
}

void ListBox::SetIgnoreModifiedWheel(bool ignore)
{
    m_wheelToRows = ignore;
    m_scrollView->ignoreModifiedWheel = ignore;
}

void ListBox::SetRenameOptions(const std::vector<char>& refused)
{
    m_refusedRenameCharacters = refused;
}

// --- Rename ---------------------------------------------------------------------------------------

bool ListBox::IsRefusedName(const String& text) const
{
    const std::string& bytes = text.Bytes();
    return std::any_of(m_refusedRenameCharacters.begin(), m_refusedRenameCharacters.end(),
                       [&bytes](char c) { return bytes.find(c) != std::string::npos; });
}

void ListBox::EditItemText(checked_value<unsigned int> index)
{
    if (m_rows.empty() || (!index && !selection))
        return;
    const unsigned i = index ? *index : *selection;
    if (i >= m_rows.size())
        return;
    ScrollToItem(i);
    const ListBoxItem& row = *m_rows[i];
    const String oldText = row.GetText();
    String text = oldText;

    InlineTextEditRequest request;
    request.frame = GetFrame();
    const Rect r = row.GetRect();
    const Rect list = GetListRect();
    request.anchor = {r.left + r.Width() / 2 + list.left + GetAbsolutePosition().x,
                      r.top + r.Height() / 2 + list.top + GetAbsolutePosition().y};
    request.width = row.GetWidth();
    request.rejectedCharacters.assign(m_refusedRenameCharacters.begin(), m_refusedRenameCharacters.end());

    // The editor does not filter: a name holding a refused character is refused whole.
    const bool committed = RunInlineTextEdit(request, text) && text != oldText;
    const bool refused = committed && IsRefusedName(text);
    const bool changed = committed && !refused;
    if (changed)
        SetItemText(i, text);
    TakeFocus();
    if (changed)
        itemRenamed(i, oldText);
    if (refused)
        renameRefused(text);
    Invalidate();
}

// --- Drawing --------------------------------------------------------------------------------------

void ListBox::Draw(DrawContext& context)
{
    const Rect all{0, GetWidth() - 1, 0, GetHeight() - 1};
    context.FillRect(all, DrawContext::kDrawModeFill, GetColor(), GetEffectiveOpacity());
    Window::Draw(context);
    context.FillRect(all, DrawContext::kDrawModeOutline, m_borderColor, GetEffectiveOpacity());
}

// --- Mouse and keys -------------------------------------------------------------------------------

bool ListBox::OnLeftButtonDown(Point point, std::uint32_t)
{
    if (m_rows.empty())
        return false;
    TakeFocus();
    if (scrollOnly)
        return true;
    const checked_value<unsigned int> h = HitTest(point);
    if (h && m_iconOnLeft && point.x - m_scrollView->GetRect().left < m_rows[*h]->GetIconAreaWidth()) {
        iconClicked(*h);
        Invalidate();
        return true;
    }
    const bool ctrl = IsControlHeld();
    const bool shift = IsShiftHeld();
    bool changed = false;
    if (multipleSelection && (ctrl || shift)) {
        if (h) {
            if (ctrl) {
                m_rows[*h]->selected = !m_rows[*h]->selected;
                anchor = *h;
            } else {
                MarkRange(anchor, *h);
            }
            selection.Set(*h);
            changed = true;
        }
    } else if (h && !(selection && *selection == *h)) {
        SetSelection(*h, true);
        anchor = *h;
        changed = true;
    }
    if (changed) {
        ScrollToItem({});
        selectionChanged(selection);
    }
    Invalidate();
    return true;
}

bool ListBox::OnLeftButtonUp(Point, std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseCapture();
    Invalidate();
    return true;
}

bool ListBox::OnLeftDoubleClick(Point point, std::uint32_t flags)
{
    if (scrollOnly)
        return true;
    const checked_value<unsigned int> h = HitTest(point);
    constexpr std::uint32_t kRangeBits = ModifierFlags::kCtrl | ModifierFlags::kShift | 0x20;
    if ((multipleSelection && (flags & kRangeBits)) || !h)
        return OnLeftButtonDown(point, flags);
    itemDoubleClicked(*h);
    Invalidate();
    return true;
}

bool ListBox::OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags)
{
    constexpr std::uint32_t kBoth = ModifierFlags::kCtrl | ModifierFlags::kShift;
    if (!m_wheelToRows || (flags & kBoth) != kBoth)
        return false;
    if (const checked_value<unsigned int> h = HitTest(point))
        wheelOverItem(*h, static_cast<float>(delta) / kWheelNotch);
    return true;
}

// The signed row step of a navigation key; 0 for any other key.
int ListBox::KeyStep(std::uint32_t key) const
{
    const int page = GetHeight() / m_cellHeight;
    const int count = static_cast<int>(m_rows.size());
    const int scrollY = m_scrollView->GetScrollPosition().y;
    switch (key) {
    case kKeyPageUp:
        return -page;
    case kKeyPageDown:
        return page;
    case kKeyEnd:
        return selection ? count - static_cast<int>(*selection) - 1
                         : (m_scrollView->GetContentSize().height - scrollY) / m_cellHeight;
    case kKeyHome:
        return selection ? -static_cast<int>(*selection) : -(scrollY / m_cellHeight);
    case kKeyLeft:
    case kKeyUp:
        return -1;
    case kKeyRight:
    case kKeyDown:
        return 1;
    default:
        return 0;
    }
}

bool ListBox::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    if (m_rows.empty() || key < kKeyPageUp || key > kKeyDown)
        return false;
    const int c = KeyStep(key);
    if (scrollOnly) {
        m_scrollView->ScrollBy(0, c * m_cellHeight);
        Invalidate();
        return true;
    }
    const checked_value<unsigned int> old = selection;
    if (!selection) {
        SetSelection(0, true);
    } else {
        const int last = static_cast<int>(m_rows.size()) - 1;
        const auto t = static_cast<unsigned>(std::clamp(static_cast<int>(*selection) + c, 0, last));
        if (multipleSelection && IsShiftHeld()) {
            MarkRange(anchor, t);
            selection.Set(t);
        } else {
            SetSelection(t, true);
            anchor = t;
        }
    }
    ScrollToItem({});
    if (!(selection == old)) {
        selectionChanged(selection);
        selectionStepped(c);
    }
    Invalidate();
    return true;
}

} // namespace UI
