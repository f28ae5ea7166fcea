#include "ui/controls/Menu.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/Image.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace UI {

namespace {

constexpr const char* kItemNameFormat = "Text Item %1";

struct PaletteDefault
{
    const char* property;
    const char* paletteName;
    std::uint32_t fallback;
};

constexpr PaletteDefault kSeparatorColor{"Menu Separator Color", "ComboBoxPopupSeparatorColor", 0xFF0AC850u};
constexpr PaletteDefault kDisabledItemColor{"Disabled Item Color", "MenuUnselectedColor", 0xFF646464u};
constexpr PaletteDefault kDisabledTextColor{"Disabled Text Color", "MenuTextUnselectedColor", 0xFFBEBEBEu};

constexpr const char* kFrameColorName = "MenuFrameColor";
constexpr std::uint32_t kFrameColorFallback = 0xFF0A963Cu;
constexpr const char* kSelectedColorName = "MenuSelectedColor";
constexpr std::uint32_t kSelectedColorFallback = 0xFF0AFF64u;
constexpr const char* kBackgroundColorName = "MenuUnselectedColor";
constexpr std::uint32_t kBackgroundColorFallback = 0xFF0A9678u;
constexpr const char* kSelectedTextColorName = "MenuTextSelectedColor";
constexpr std::uint32_t kSelectedTextColorFallback = 0xFF960A32u;
constexpr const char* kTextColorName = "MenuTextUnselectedColor";
constexpr std::uint32_t kTextColorFallback = 0xFF960A32u;
constexpr const char* kWindowColorName = "DialogBackgroundColor";
constexpr std::uint32_t kWindowColorFallback = 0xFF3C3C3Cu;

int AlphaOf(std::uint32_t colour)
{
    return static_cast<int>(colour >> 24);
}

} // namespace

Menu::Menu(Frame* frame, Window* parent, const String& name, int style)
    : Window(frame, parent, name),
      m_itemHeight(style == kStyledDrawing ? kStyledItemHeight : kItemHeight),
      m_itemPadding(style == kStyledDrawing ? kStyledItemPadding : kItemPadding),
      m_style(style)
{
    RegisterProperties();
    ApplyPalette();
    SetLayoutRole(static_cast<LayoutRole>(Text::kInternalDesignRole));
    Hide();
}

Menu::~Menu()
{
    m_items.clear();
    m_arrow.reset();
    m_highlightedArrow.reset();
}

void Menu::RegisterProperties()
{
    auto add = [this](const PaletteDefault& entry, std::uint32_t Menu::*field) {
        const checked_value<std::uint32_t> named = GetPaletteColor(entry.paletteName);
        Property* property = AddColorProperty(entry.property, named ? *named : entry.fallback);
        const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>(entry.property);
        this->*field = value ? *value : 0u;
        if (!property)
            return;
        const char* name = entry.property;
        Util::ConnectTrackedSlot(
            property->Changed(),
            [this, name, field] {
                const checked_value<std::uint32_t> changed = GetPropertyValue<std::uint32_t>(name);
                this->*field = changed ? *changed : 0u;
                Invalidate();
            },
            *this);
    };
    add(kSeparatorColor, &Menu::m_separatorColor);
    add(kDisabledItemColor, &Menu::m_disabledItemColor);
    add(kDisabledTextColor, &Menu::m_disabledTextColor);
}

void Menu::ApplyPalette()
{
    auto read = [this](const char* name, std::uint32_t fallback) {
        const checked_value<std::uint32_t> colour = GetPaletteColor(name);
        return colour ? *colour : fallback;
    };
    m_frameColor = read(kFrameColorName, kFrameColorFallback);
    m_selectedColor = read(kSelectedColorName, kSelectedColorFallback);
    m_backgroundColor = read(kBackgroundColorName, kBackgroundColorFallback);
    m_selectedTextColor = read(kSelectedTextColorName, kSelectedTextColorFallback);
    m_textColor = read(kTextColorName, kTextColorFallback);
    SetColor(read(kWindowColorName, kWindowColorFallback));
}

// --- Items ----------------------------------------------------------------------------------------

Signal<>& Menu::AddItem(const String& text, Menu* submenu)
{
    if (m_open)
        return m_dummySignal;
    const String name = String(kItemNameFormat).Arg(static_cast<unsigned>(m_items.size()));
    auto window =
        std::make_shared<Text>(GetFrame(), this, name, text, checked_value<DefaultFont>(), Text::kInternalDesignRole,
                               checked_value<Point>(), checked_value<std::uint32_t>(), checked_value<String>(), true);
    return AddItemWindow(std::move(window), submenu);
}

Signal<>& Menu::AddItemWindow(std::shared_ptr<Text> window, Menu* submenu)
{
    if (m_open || !window)
        return m_dummySignal;
    // The entry owns the window; the menu only shows it.
    window->SetDeletedWithParent(false);
    if (submenu)
        submenu->m_captureWhenShown = false;
    Item item;
    item.window = std::move(window);
    item.submenu = submenu;
    item.activated = std::make_shared<Signal<>>();
    m_items.push_back(std::move(item));
    UpdateSize();
    return *m_items.back().activated;
}

void Menu::Clear()
{
    m_open = false;
    m_separatorAfter.Reset();
    CloseHighlightedSubmenu();
    m_highlightedItem.Reset();
    m_items.clear();
    UpdateSize();
}

void Menu::SetItemDisabled(unsigned int index, bool disabled)
{
    if (index >= m_items.size())
        return;
    m_items[index].disabled = disabled;
    Invalidate();
}

void Menu::SetMinimumWidth(checked_value<int> width)
{
    m_minimumWidth = width;
    UpdateSize();
}

void Menu::SetTextAlignment(std::int32_t alignment)
{
    m_textAlignment = alignment;
    OnResize();
}

void Menu::SetSeparatorAfter(checked_value<int> index)
{
    m_separatorAfter = index;
    Invalidate();
}

void Menu::SetSubmenuArrows(std::shared_ptr<Image> highlighted, std::shared_ptr<Image> normal)
{
    m_highlightedArrow = std::move(highlighted);
    m_arrow = std::move(normal);
    Invalidate();
}

// --- Geometry -------------------------------------------------------------------------------------

void Menu::SetMetrics(std::int32_t itemHeight, std::int32_t itemPadding, std::int32_t textMargin)
{
    m_itemHeight = itemHeight;
    m_itemPadding = itemPadding;
    m_textMargin = textMargin;
    UpdateSize();
}

void Menu::UpdateSize()
{
    const auto count = static_cast<std::int32_t>(m_items.size());
    const std::int32_t height = 1 + count * (m_itemHeight + 2 * m_itemPadding);
    std::int32_t width = 0;
    for (const Item& item : m_items)
        width = std::max(width, 2 * m_textMargin + item.window->GetWidth());
    if (m_minimumWidth)
        width = std::max(width, *m_minimumWidth);
    if (width == GetWidth() && height == GetHeight()) {
        OnResize();
        return;
    }
    SetSize(width, height);
}

void Menu::PlaceSubmenu(const Item& item) const
{
    if (!item.submenu)
        return;
    const Point at = GetAbsolutePosition();
    item.submenu->SetRect(at.x + GetWidth() - 1 - m_itemPadding + 2, at.y + item.rect.top, item.submenu->GetWidth(),
                          item.submenu->GetHeight());
}

void Menu::OnResize()
{
    const std::int32_t w = GetWidth(), h = m_itemHeight, p = m_itemPadding;
    const Font* font = GetCanvas()->GetFont(std::nullopt, false);
    const std::int32_t f = font ? font->GetHeight() : 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        const auto row = static_cast<std::int32_t>(i) * (h + 2 * p);
        item.rect = {p, w - 1 - p, p + row, p + row + h - 1};
        PlaceSubmenu(item);
        Text& text = *item.window;
        const std::int32_t tw = text.GetWidth();
        const std::int32_t x = m_textAlignment == 0   ? m_textMargin + p
                               : m_textAlignment == 1 ? (w - tw) / 2
                                                      : w - tw - m_textMargin - p;
        text.SetRect(x, p + (h - f) / 2 + row, tw, text.GetHeight());
    }
}

bool Menu::Contains(Point point) const
{
    return point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight();
}

checked_value<unsigned int> Menu::ItemAtPoint(Point point) const
{
    if (m_items.empty() || !Contains(point))
        return {};
    const auto index = static_cast<unsigned int>(point.y / (m_itemHeight + 2 * m_itemPadding));
    return index < m_items.size() ? checked_value<unsigned int>(index) : checked_value<unsigned int>();
}

// --- Showing and closing --------------------------------------------------------------------------

void Menu::Popup()
{
    if (m_items.empty())
        return;
    Show();
    BringToFront();
    if (!m_open) {
        const Rect& r = GetRect();
        const std::int32_t bottom = GetAbsolutePosition().y + GetHeight() - 1;
        const std::int32_t top = std::min(r.top, r.top + GetFrame()->GetHeight() - bottom - 1);
        SetRect(r.left, top, GetWidth(), GetHeight());
    }
    if (m_captureWhenShown)
        GetFrame()->SetCapture(this);
    m_open = true;
}

void Menu::ReleaseCaptureIfShown()
{
    if (m_captureWhenShown && GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseCapture();
}

void Menu::CloseHighlightedSubmenu()
{
    if (m_highlightedItem && *m_highlightedItem < m_items.size())
        if (Menu* submenu = m_items[*m_highlightedItem].submenu)
            submenu->Close();
}

void Menu::Close()
{
    ReleaseCaptureIfShown();
    CloseHighlightedSubmenu();
    m_highlightedItem.Reset();
    Hide();
    closed();
}

void Menu::SetHighlightedItem(checked_value<unsigned int> index)
{
    if (index && *index >= m_items.size())
        return;
    if (m_highlightedItem) {
        if (*m_highlightedItem >= m_items.size())
            return;
        // The same item again keeps its submenu open.
        if (index == m_highlightedItem)
            return;
        CloseHighlightedSubmenu();
    }
    m_highlightedItem = index;
    if (index) {
        const Item& item = m_items[*index];
        if (item.submenu) {
            PlaceSubmenu(item);
            item.submenu->Popup();
        }
    }
    Invalidate();
}

Menu* Menu::OpenSubmenu() const
{
    if (!m_highlightedItem || *m_highlightedItem >= m_items.size())
        return nullptr;
    Menu* submenu = m_items[*m_highlightedItem].submenu;
    return submenu && submenu->IsVisible() ? submenu : nullptr;
}

// --- Mouse ----------------------------------------------------------------------------------------

bool Menu::SubmenuTakes(int type, Point point, std::uint32_t flags)
{
    Menu* submenu = OpenSubmenu();
    if (!submenu)
        return false;
    const Point at = GetAbsolutePosition(), sub = submenu->GetAbsolutePosition();
    const Point converted{point.x + at.x - sub.x, point.y + at.y - sub.y};
    switch (type) {
    case Frame::kMouseMove:
        return submenu->OnMouseMove(converted, flags);
    case Frame::kLeftDown:
        return submenu->OnLeftButtonDown(converted, flags);
    case Frame::kRightDown:
        return submenu->OnRightButtonDown(converted, flags);
    case Frame::kRightUp:
        return submenu->OnRightButtonUp(converted, flags);
    default:
        return false;
    }
}

void Menu::Fire(unsigned int index)
{
    if (index >= m_items.size() || m_items[index].disabled)
        return;
    // A handler may clear the menu; the signal lives on until it returns.
    const std::shared_ptr<Signal<>> activated = m_items[index].activated;
    (*activated)();
}

bool Menu::OnMouseMove(Point point, std::uint32_t flags)
{
    if (SubmenuTakes(Frame::kMouseMove, point, flags))
        return true;
    if (!Contains(point))
        return false;
    SetHighlightedItem(ItemAtPoint(point));
    return m_captureWhenShown || m_highlightedItem.IsPresent();
}

bool Menu::OnLeftButtonDown(Point point, std::uint32_t flags)
{
    if (SubmenuTakes(Frame::kLeftDown, point, flags))
        return true;
    const bool handled = m_captureWhenShown;
    if (const checked_value<unsigned int> item = ItemAtPoint(point))
        Fire(*item);
    Close();
    return handled;
}

bool Menu::OnRightButtonDown(Point point, std::uint32_t flags)
{
    if (SubmenuTakes(Frame::kRightDown, point, flags))
        return true;
    const checked_value<unsigned int> item = ItemAtPoint(point);
    if (!item) {
        const bool handled = m_captureWhenShown;
        Close();
        return handled;
    }
    ReleaseCaptureIfShown();
    CloseHighlightedSubmenu();
    m_highlightedItem.Reset();
    Hide();
    closed();
    Fire(*item);
    return true;
}

bool Menu::OnRightButtonUp(Point point, std::uint32_t flags)
{
    const Point opening = m_popupPosition ? *m_popupPosition : Point();
    if (std::abs(point.x - opening.x) < kReleaseSlop && std::abs(point.y - opening.y) < kReleaseSlop)
        return true;
    if (SubmenuTakes(Frame::kRightUp, point, flags))
        return true;
    if (const checked_value<unsigned int> item = ItemAtPoint(point))
        Fire(*item);
    Close();
    return true;
}

// --- Drawing --------------------------------------------------------------------------------------

void Menu::Draw(DrawContext& context)
{
    if (m_style == kStyledDrawing)
        DrawStyled(context);
    Window::Draw(context);
}

void Menu::DrawStyled(DrawContext& context)
{
    const std::int32_t w = GetWidth(), h = GetHeight();
    context.FillRect({0, w - 1, 0, h - 1}, DrawContext::kDrawModeOutline, m_frameColor, AlphaOf(m_frameColor));
    context.FillRect({1, w - 2, 1, h - 2}, DrawContext::kDrawModeFill, m_backgroundColor, AlphaOf(m_backgroundColor));
    const bool arrows = m_highlightedArrow && m_arrow;
    const Size arrowSize = arrows ? m_highlightedArrow->GetSize() : Size();
    const std::int32_t arrowX = w - 1 - arrowSize.width - 3;
    const std::int32_t arrowY = (m_itemHeight - arrowSize.height) / 2;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        const Rect& r = item.rect;
        const bool highlighted = m_highlightedItem == checked_value<unsigned int>(static_cast<unsigned int>(i));
        if (highlighted && !item.disabled)
            context.FillRect({r.left + 3, r.right - 3, r.top + 3, r.bottom - 2}, DrawContext::kDrawModeFill,
                             m_selectedColor, AlphaOf(m_selectedColor));
        if (i > 0) {
            const int alpha = AlphaOf(m_separatorColor);
            if (m_separatorAfter && static_cast<std::size_t>(*m_separatorAfter) + 1 == i) {
                context.DrawLine({0, r.top - 1}, {w, r.top - 1}, m_separatorColor, false, alpha);
                context.DrawLine({0, r.top + 1}, {w, r.top + 1}, m_separatorColor, false, alpha);
            } else if (w - 2 > 2) {
                for (std::int32_t x = 2; x < w - 2; x += 2)
                    context.DrawPixel({x, r.top}, m_separatorColor, alpha);
            }
        }
        if (arrows && item.submenu && item.submenu->GetItemCount() > 0)
            context.DrawImageAt(highlighted ? m_highlightedArrow : m_arrow, {arrowX, r.top + arrowY},
                                GetDrawnOpacity());
        if (item.disabled) {
            context.FillRect({r.left + 2, r.right - 2, r.top + 2, r.bottom - 1}, DrawContext::kDrawModeFill,
                             m_disabledItemColor, AlphaOf(m_disabledItemColor));
            item.window->SetColor(m_disabledTextColor);
        } else {
            item.window->SetColor(highlighted ? m_selectedTextColor : m_textColor);
        }
    }
}

} // namespace UI
