#include "ui/rodudod/ListBox.h"

#include "ui/controls/ScrollView.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/ScrollBar.h"

namespace UI::Rodudod {

namespace {

int ScrollBarLook(int backgroundType)
{
    return backgroundType == 0 ? ScrollBar::kPlain : ScrollBar::kLight;
}

Window* CreateBackground(Frame* frame, Window* parent, const String& name, int backgroundType)
{
    switch (backgroundType) {
    case 0:
        return new IndentedBackground(frame, parent, name);
    case 2:
        return new Window(frame, parent, name);
    default:
        return new ControlBackground(frame, parent, name, 0, 0);
    }
}

} // namespace

ListBox::ListBox(Frame* frame, Window* parent, const String& name, int backgroundType)
    : UI::ListBox(frame, parent, name, {}, {}, {}, {},
                  new ScrollBar(frame, nullptr, String(kHorizontalBarName), 0, ScrollBarLook(backgroundType)),
                  new ScrollBar(frame, nullptr, String(kVerticalBarName), 1, ScrollBarLook(backgroundType)), {}, {},
                  TextFitMode{}),
      m_backgroundType(backgroundType)
{
    m_background = CreateBackground(frame, this, name + String(" Background"), backgroundType);
    m_background->SendToBack();
    m_background->SetLayoutRole(LayoutRole::Unplaced);
    GetScrollView()->SetLayoutRole(LayoutRole::Unplaced);
    SetPropertyValue(String("Icon On Left"), Util::ValueHolder::Of(true));
    OnResize();
    ApplyPalette();
}

ListBox::~ListBox() = default;

Rect ListBox::GetListRect() const
{
    const int w = GetWidth();
    const int h = GetHeight();
    if (m_backgroundType == 0)
        return {5, w - 6, 6, h - 3};
    return {4, w - 5, 4, h - 5};
}

void ListBox::Draw(DrawContext& context)
{
    Window::Draw(context);
}

void ListBox::OnResize()
{
    UI::ListBox::OnResize();
    if (m_background)
        m_background->SetRect(0, 0, GetWidth(), GetHeight());
}

void ListBox::ApplyPalette()
{
    auto colour = [this](const char* name) { return GetPaletteColor(String(name)); };
    SetItemColors(colour("ListBoxItemTextColor"), colour("ListBoxItemSelectedTextColor"),
                  colour("ListBoxItemHighlightedFillColor"), colour("ListBoxItemSelectedFillColor"), {}, {});
}

} // namespace UI::Rodudod
