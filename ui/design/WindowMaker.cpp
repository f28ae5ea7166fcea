#include "ui/design/WindowMaker.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/WindowFactory.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/design/ToolHostWindow.h"
#include "ui/draw/DrawContext.h"

#include <algorithm>

namespace UI {

namespace {

constexpr std::int32_t kListLeft = 10;
constexpr std::int32_t kListTop = 105;
constexpr std::int32_t kListWidthReserve = 19;
constexpr std::int32_t kListHeightReserve = 114;
constexpr std::int32_t kItemMargin = 5;
constexpr Rect kDefaultClientRect{250, 549, 325, 474};

} // namespace

// --- Example items ---------------------------------------------------------------------------------------

ExampleWindowItem::ExampleWindowItem(Frame* frame, Window* parent, const String& name, const String& typeName)
    : Window(frame, parent, name), m_typeName(typeName)
{
    Canvas* canvas = GetCanvas();
    m_example = canvas ? canvas->GetWindowFactory().Create(typeName, frame, this, "Example Window") : nullptr;
    std::int32_t exampleHeight = 0;
    if (m_example) {
        if (m_example->GetHeight() > kMaxExampleHeight)
            m_example->SetSize(m_example->GetWidth(), kMaxExampleHeight);
        if (m_example->GetWidth() > kMaxExampleWidth)
            m_example->SetSize(kMaxExampleWidth, m_example->GetHeight());
        exampleHeight = m_example->GetHeight();
    }
    // SetRect, not SetSize: the width stays free for the list to give.
    SetRect(GetRect().left, GetRect().top, GetWidth(), std::max(exampleHeight + 2 * kItemMargin, kMinHeight));
    Text* label = MakeToolText(frame, this, "Window Type Text", typeName, Point{});
    label->MoveTo(kItemMargin,
                  (GetRect().bottom - GetRect().top - (label->GetRect().bottom - label->GetRect().top)) / 2);
}

ExampleWindowItem::~ExampleWindowItem() = default;

void ExampleWindowItem::OnResize()
{
    if (!m_example)
        return;
    const Rect item = GetRect();
    const Rect example = m_example->GetRect();
    m_example->MoveTo((item.right - item.left) - (example.right - example.left) - kItemMargin, kItemMargin);
}

void ExampleWindowItem::Draw(DrawContext& context)
{
    context.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), DrawContext::kDrawModeFill,
                     m_selected ? kSelectedColor : kColor, 255);
    Window::Draw(context);
}

bool ExampleWindowItem::OnLeftButtonDown(Point, std::uint32_t)
{
    clicked(this);
    return true;
}

// --- The tool --------------------------------------------------------------------------------------------

WindowMaker::WindowMaker(Frame* frame, DesignAid& designAid) : Window(frame, nullptr, kName), m_designAid(designAid)
{
    m_parentText = MakeToolText(frame, this, "Parent Text", "", Point{5, 12});

    m_typeComboBox = new ComboBox(frame, this, "Windows ComboBox", "Type: ", nullptr, {}, ComboBox::kPopupModeOwn);
    m_typeComboBox->SetRect(49, 30, 180, 18);
    m_typeComboBox->SetColor(kTextColor);
    if (Text* label = m_typeComboBox->GetLabel())
        label->SetColor(kTextColor);
    m_typeComboBox->SetPopup(new ComboBoxPopup(m_typeComboBox->GetPopupHostWindow(), m_typeComboBox));
    const std::vector<String> types = GetCanvas()->GetWindowFactory().GetTypeNames();
    m_typeComboBox->SetItems(types);
    if (!types.empty()) {
        m_typeComboBox->SetSelectedIndex(0u);
        m_currentType = types.front();
    }
    Util::ConnectTrackedSlot(
        m_typeComboBox->selectionChanged, [this] { OnTypeChosen(); }, *this);

    m_exampleList =
        new ScrollView(frame, this, "Window Scroll View", ScrollView::ARRANGE_VERTICAL, ScrollView::SCROLLBAR_NEVER,
                       ScrollView::SCROLLBAR_AS_NEEDED, nullptr, nullptr, kTextColor);
    for (const String& type : types) {
        auto* item = new ExampleWindowItem(frame, m_exampleList, String("Example Item ") + type, type);
        Util::ConnectTrackedSlot(
            item->clicked, [this](ExampleWindowItem* clicked) { OnExampleClicked(clicked); }, *this);
        m_exampleList->InsertChildWithSizes(static_cast<unsigned>(m_exampleItems.size()), item, {}, {});
        m_exampleItems.push_back(item);
    }
    SyncSelection();

    m_nameEdit = new SimpleEdit(frame, this, "Window Name Edit", "");
    m_nameEdit->SetRect(49, 50, 180, 18);
    Util::ConnectTrackedSlot(
        m_nameEdit->edited, [this] { OnNameCommitted(); }, *this);
    MakeToolText(frame, this, "Name Text", "Name:", Point{9, 52});

    m_createButton = new SimplePushButton(frame, this, "Create Button", String("Create"));
    m_createButton->SetRect(90, 80, 100, 20);
    Util::ConnectTrackedSlot(
        m_createButton->clicked, [this] { BeginPlacement(); }, *this);
    m_createButton->SetEnabled(false);

    OpenHostWindow();
    frame->SetDesignMode(true); // the tool itself is never designed
    frame->SetActive(true);
    frame->SetRootWindow(this);
    frame->SetBackgroundColor(kBackgroundColor, true);

    Util::ConnectTrackedSlot(
        m_designAid.SelectionChanged(), [this] { UpdateParentText(); }, *this);
    Util::ConnectTrackedSlot(
        m_designAid.PlacementEnded(), [this] { OnPlacementEnded(); }, *this);
    UpdateParentText();

    if (types.empty()) {
        m_parentText->SetText(kNoTypesText);
        m_parentText->SetToolTip(kNoTypesToolTip);
        m_nameEdit->SetEnabled(false);
    }
    SetTabOrder();
}

WindowMaker::~WindowMaker() = default;

void WindowMaker::OpenHostWindow()
{
    OpenToolHostWindow(*this,
                       {kTitle, kDefaultClientRect, {kMinWidth, kMinHeight}, m_designAid.GetFrame(), kGeometryName});
}

void WindowMaker::OnResize()
{
    const Rect r = GetRect();
    m_exampleList->SetRect(kListLeft, kListTop, (r.right - r.left) - kListWidthReserve,
                           (r.bottom - r.top) - kListHeightReserve);
}

void WindowMaker::OnTypeChosen()
{
    const checked_value<unsigned int> selected = m_typeComboBox->GetSelectedIndex();
    if (!selected)
        return;
    m_currentType = m_typeComboBox->GetItemText(*selected);
    SyncSelection();
}

void WindowMaker::OnExampleClicked(ExampleWindowItem* item)
{
    m_currentType = item->GetTypeName();
    SyncSelection();
}

void WindowMaker::SyncSelection()
{
    if (m_exampleItems.empty())
        return;
    int matches = 0;
    for (ExampleWindowItem* item : m_exampleItems) {
        const bool match = item->GetTypeName() == m_currentType;
        item->SetSelected(match);
        item->Invalidate();
        if (match) {
            m_exampleList->EnsureVisible(item);
            ++matches;
        }
    }
    if (matches != 1)
        return;
    for (unsigned int i = 0; i < m_typeComboBox->GetItemCount(); ++i) {
        if (m_typeComboBox->GetItemText(i) == m_currentType) {
            m_typeComboBox->SetSelectedIndex(i);
            break;
        }
    }
}

void WindowMaker::UpdateParentText()
{
    m_chosenParent = nullptr;
    const std::vector<Window*> selection = m_designAid.GetSelection();
    if (selection.empty()) {
        m_parentText->SetText(kNoParentText);
    } else if (selection.size() == 1) {
        m_chosenParent = selection.front();
        m_parentText->SetText(String(kParentFormat).Arg(m_chosenParent->GetName()));
    } else {
        m_parentText->SetText(kOneParentText);
    }
}

void WindowMaker::OnNameCommitted()
{
    m_createButton->SetEnabled(!m_nameEdit->GetText().IsEmpty());
}

void WindowMaker::BeginPlacement()
{
    const String name = m_nameEdit->GetText();
    Frame* target = m_chosenParent ? m_chosenParent->GetFrame() : m_designAid.GetDesignFrame();
    if (!target)
        return;
    if (auto* design = static_cast<Design*>(target->GetDesign()))
        design->BeginPlaceNewWindow(m_currentType, m_chosenParent, name);
    // The name goes in last, so that a '%' the developer typed is never taken for a placeholder.
    m_parentText->SetText(String(kPlacePromptFormat).Arg(m_currentType).Arg(name));
    m_typeComboBox->SetEnabled(false);
    m_nameEdit->SetEnabled(false);
    m_createButton->SetEnabled(false);
}

void WindowMaker::OnPlacementEnded()
{
    m_typeComboBox->SetEnabled(true);
    m_nameEdit->SetEnabled(true);
    m_nameEdit->SetText("");
}

void WindowMaker::SetTabOrder()
{
    GetFrame()->SetFocusList({m_typeComboBox, m_nameEdit, m_createButton});
}

} // namespace UI
