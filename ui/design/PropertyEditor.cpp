#include "ui/design/PropertyEditor.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/FilePath.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/design/ToolHostWindow.h"
#include "ui/draw/Font.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/native/menus/PopupMenu.h"
#include "ui/properties/PropertyText.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace UI {

namespace {

constexpr Rect kDefaultClientRect{300, 499, 300, 499};
constexpr std::int32_t kLayoutKeyEditWidth = 150;
constexpr std::int32_t kButtonPadding = 8;
constexpr std::int32_t kButtonGap = 10;
constexpr std::int32_t kParentPadding = 10;
constexpr Size kReparentSize{80, 20};
constexpr Size kComboBoxSize{180, 18};
constexpr std::int32_t kRowButtonSize = 16;
constexpr std::int32_t kColumnPadding = 5;
constexpr std::int32_t kMinColumnWidth = 50;
constexpr std::int32_t kButtonColumnWidth = 20, kNoButtonColumnWidth = 4;
constexpr std::int32_t kScrollViewMargin = 10;
constexpr std::int32_t kDefaultVisibleRows = 16;

constexpr const char* kSelectedWindowTextName = "Selected Window Text";
constexpr const char* kDynamicLayoutTextName = "Dynamic Layout Text";
constexpr const char* kLayoutKeyLabelName = "Layout Edit Text";
constexpr const char* kLayoutKeyLabelText = "Layout Key";
constexpr const char* kLayoutKeyEditName = "Layout Key Edit";
constexpr const char* kLayoutKeyEditToolTip = "Layout File name";
constexpr const char* kLayoutBrowseName = "Layout Browse Button";
constexpr const char* kBrowseCaption = "...";
constexpr const char* kLayoutBrowseToolTip = "Browse for Layout File";
constexpr const char* kLoadButtonName = "Load Layout Button";
constexpr const char* kLoadCaption = "Load Layout";
constexpr const char* kLoadToolTip = "Reload this and child layouts";
constexpr const char* kSaveButtonName = "Save Layout Button";
constexpr const char* kSaveCaption = "Save Layout";
constexpr const char* kReparentButtonName = "Reparent Button";
constexpr const char* kReparentCaption = "Reparent";
constexpr const char* kParentButtonName = "Parent Text";
constexpr const char* kParentToolTip = "Click to select this parent window";
constexpr const char* kSelectParentPrefix = "Select Parent: ";
constexpr const char* kNoParentName = "none";
constexpr const char* kNoPropertiesName = "No Editable Properties Text";
constexpr const char* kNoPropertiesText = "(No editable properties)";
constexpr const char* kSelectionComboName = "Selected Windows ComboBox";
constexpr const char* kScrollViewName = "PropertiesScrollView";
constexpr const char* kTypeFormat = "%1  (Type: %2)";
constexpr const char* kDynamicLayoutPrefix = "Dynamic layout: ";
constexpr const char* kCreatedFromLayoutSuffix = " : Created From Layout";

constexpr const char* kRowLabelFormat = "Property Edit Label %1";
constexpr const char* kRowEditFormat = "Property Edit %1";
constexpr const char* kRowListFormat = "Property ComboBox %1";
constexpr const char* kRowSwatchFormat = "Color Swatch %1";
constexpr const char* kRowKeyPathFormat = "KVC Menu Button %1";
constexpr const char* kKeyPathCaption = ">";
constexpr const char* kRowImageFormat = "Resource Browse Button %1";
constexpr const char* kLabelFormat = "%1 (%2)";
constexpr const char* kColorType = "Color";
constexpr const char* kKeyPathType = "KeyPath";
constexpr const char* kImageType = "Image";

constexpr const char* kLayoutDialogTitle = "Select a layout file";
constexpr const char* kLayoutFilterName = "Layout Files";
constexpr const char* kLayoutFilterPattern = "*.layout";
constexpr const char* kLayoutExtension = ".layout";
constexpr const char* kImageDialogTitle = "Select an image file";
constexpr const char* kImageFilterName = "Images";
constexpr const char* kImageFilterPattern = "*.png";

constexpr PropertyEditor::SaveModeText kSaveModes[] = {
    {"Save", "This window serializes the geometry of all its children to a layout file."},
    {"Save with root geometry",
     "This window serializes its own geometry and the geometry of all its children to a layout file."},
    {"Save children separately",
     "This window serializes its children's geometries to a different layout file than its own."},
    {"Save children only", "This window serializes its children's geometries, but not its own."},
    {"No save", "This window never serializes its geometry."},
};

SimplePushButton* MakeButton(Frame* frame, Window* parent, const char* name, const char* caption, const char* toolTip)
{
    auto* button = new SimplePushButton(frame, parent, name, String(caption));
    if (toolTip)
        button->SetToolTip(toolTip);
    return button;
}

void SetWindowWidth(Window* window, std::int32_t width)
{
    const Rect& r = window->GetRect();
    window->SetRect(r.left, r.top, width, window->GetHeight());
}

std::int32_t RightEdge(const Window* window)
{
    return window->GetRect().left + window->GetWidth() - 1;
}

// The type information's name in the compiler's readable form ("UI::Text", "Controller::FloatParam*").
String ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const String name(status == 0 && readable ? readable : type.name());
    std::free(readable);
    return name;
}

String RowName(const char* format, std::size_t row)
{
    return String(format).Arg(static_cast<std::uint64_t>(row));
}

} // namespace

PropertyEditor::SaveModeText PropertyEditor::GetSaveModeText(std::int32_t mode)
{
    if (mode < 0 || mode >= static_cast<std::int32_t>(std::size(kSaveModes)))
        return {"", ""};
    return kSaveModes[mode];
}

PropertyEditor::PropertyEditor(Frame* frame, DesignAid& designAid)
    : Window(frame, nullptr, kName), m_designAid(designAid), m_saveToolTip(kSaveAllToolTip)
{
    CreateControls(frame);
    CreateRows(frame);
    OpenHostWindow();
    frame->SetDesignMode(true); // the tool itself is never designed
    frame->SetActive(true);
    frame->SetRootWindow(this);
    frame->SetBackgroundColor(kBackgroundColor, true);

    Util::ConnectTrackedSlot(
        m_designAid.SelectionChanged(), [this] { UpdateSelection(); }, *this);
    Util::ConnectTrackedSlot(
        m_designAid.LayoutChanged(), [this] { UpdatePropertyRows(); }, *this);
    UpdateSelection();

    if (Controller::StringParamConfigFile* folder = GetCanvas()->GetStringParam()) {
        Util::ConnectTrackedSlot(
            folder->GetValueSignal(), [this](const String& text) { OnOverrideFolderChanged(text); }, *this);
        m_overrideFolderSet = !folder->LoadValue().IsEmpty();
    }
    UpdateSaveButton();
    SetupFocusCycle();
    CreateColorPicker();
}

PropertyEditor::~PropertyEditor()
{
    m_colorPicker = nullptr;
    m_colorPickerHost.reset();
    m_rows.clear();
    m_rowNames.clear();
    m_rowTypes.clear();
}

// --- Construction ----------------------------------------------------------------------------------------

void PropertyEditor::CreateControls(Frame* frame)
{
    m_selectedWindowText = MakeToolText(frame, this, kSelectedWindowTextName, "", Point{14, 12});
    m_dynamicLayoutText = MakeToolText(frame, this, kDynamicLayoutTextName, "", Point{14, 32});
    m_layoutKeyLabel = MakeToolText(frame, this, kLayoutKeyLabelName, kLayoutKeyLabelText, Point{14, 52});

    m_layoutKeyEdit = new SimpleEdit(frame, this, kLayoutKeyEditName, "");
    m_layoutKeyEdit->SetToolTip(kLayoutKeyEditToolTip);
    m_layoutKeyEdit->SetRect(72, 50, kLayoutKeyEditWidth, m_layoutKeyEdit->GetHeight());
    Util::ConnectTrackedSlot(
        m_layoutKeyEdit->editStarted, [this] { RememberEditedWindows(); }, *this);
    Util::ConnectTrackedSlot(
        m_layoutKeyEdit->edited, [this] { ApplyLayoutKey(); }, *this);

    m_layoutBrowseButton = MakeButton(frame, this, kLayoutBrowseName, kBrowseCaption, kLayoutBrowseToolTip);
    m_loadButton = MakeButton(frame, this, kLoadButtonName, kLoadCaption, kLoadToolTip);
    m_saveButton = MakeButton(frame, this, kSaveButtonName, kSaveCaption, nullptr);
    const Window* left = m_layoutKeyEdit;
    for (SimplePushButton* button : {m_layoutBrowseButton, m_loadButton, m_saveButton}) {
        button->SetRect(RightEdge(left) + kButtonGap, 50, button->GetCaptionWidth() + kButtonPadding,
                        button->GetHeight());
        left = button;
    }
    Util::ConnectTrackedSlot(
        m_layoutBrowseButton->clicked, [this] { OnBrowseLayoutFile(); }, *this);
    Util::ConnectTrackedSlot(
        m_loadButton->clicked, [this] { OnLoadLayout(); }, *this);
    Util::ConnectTrackedSlot(
        m_saveButton->clicked, [this] { OnSaveLayout(); }, *this);

    m_parentButton = MakeButton(frame, this, kParentButtonName, "", kParentToolTip);
    m_parentButton->SetRect(14, 72, std::max(m_parentButton->GetWidth(), m_parentButton->GetCaptionWidth()),
                            m_parentButton->GetHeight());
    Util::ConnectTrackedSlot(
        m_parentButton->clicked, [this] { OnSelectParent(); }, *this);
    m_reparentButton = MakeButton(frame, this, kReparentButtonName, kReparentCaption, nullptr);
    m_reparentButton->SetRect(10, 92, kReparentSize.width, kReparentSize.height);
    Util::ConnectTrackedSlot(
        m_reparentButton->clicked, [this] { OnReparent(); }, *this);

    m_noPropertiesText = MakeToolText(frame, this, kNoPropertiesName, kNoPropertiesText, Point{14, 116});
    m_noPropertiesText->Hide();

    m_selectionComboBox = new ComboBox(frame, this, kSelectionComboName, "", nullptr, {}, ComboBox::kPopupModeOwn);
    m_selectionComboBox->SetRect(10, 10, kComboBoxSize.width, kComboBoxSize.height);
    m_selectionComboBox->SetColor(kTextColor);
    m_selectionComboBox->SetPopup(new ComboBoxPopup(m_selectionComboBox->GetPopupHostWindow(), m_selectionComboBox));
    Util::ConnectTrackedSlot(
        m_selectionComboBox->selectionChanged, [this] { UpdatePropertyRows(); }, *this);

    m_scrollView = new ScrollView(frame, this, kScrollViewName, ScrollView::ARRANGE_FREE,
                                  ScrollView::SCROLLBAR_AS_NEEDED, ScrollView::SCROLLBAR_AS_NEEDED);
    m_scrollView->MoveTo(10, 116);
}

void PropertyEditor::CreateRows(Frame* frame)
{
    m_scrollView->layoutSuspended = true;
    m_rows.resize(kRowCount);
    unsigned index = 0;
    for (std::size_t row = 0; row < kRowCount; ++row) {
        RowWindows& r = m_rows[row];
        r.label = new SimpleEdit(frame, m_scrollView, RowName(kRowLabelFormat, row), "");
        r.label->dimWhenDisabled = false;
        r.label->SetEnabled(false);
        r.valueEdit = new SimpleEdit(frame, m_scrollView, RowName(kRowEditFormat, row), "");
        r.valueList = new ComboBox(frame, m_scrollView, RowName(kRowListFormat, row), "", nullptr, kTextColor,
                                   ComboBox::kPopupModeOwn);
        r.valueList->SetColor(kTextColor);
        r.valueList->SetPopup(new ComboBoxPopup(r.valueList->GetPopupHostWindow(), r.valueList));
        r.swatch = new PushButton(frame, m_scrollView, RowName(kRowSwatchFormat, row), String(""), String(""));
        r.swatch->SetRect(0, 0, kRowButtonSize, kRowButtonSize);
        r.keyPathButton =
            new SimplePushButton(frame, m_scrollView, RowName(kRowKeyPathFormat, row), String(kKeyPathCaption));
        r.keyPathButton->SetRect(0, 0, kRowButtonSize, kRowButtonSize);
        r.imageButton =
            new SimplePushButton(frame, m_scrollView, RowName(kRowImageFormat, row), String(kBrowseCaption));
        r.imageButton->SetRect(0, 0, r.imageButton->GetCaptionWidth() + kButtonPadding, r.imageButton->GetHeight());
        for (Window* window : {static_cast<Window*>(r.label), static_cast<Window*>(r.valueEdit),
                               static_cast<Window*>(r.valueList), static_cast<Window*>(r.swatch),
                               static_cast<Window*>(r.keyPathButton), static_cast<Window*>(r.imageButton)}) {
            m_scrollView->InsertChildAt(index++, window, {0, 0}, false);
            window->Hide();
        }

        Util::ConnectTrackedSlot(
            r.valueEdit->editStarted, [this] { RememberEditedWindows(); }, *this);
        Util::ConnectTrackedSlot(
            r.valueEdit->edited, [this, row] { SetRowValue(row, {}); }, *this);
        Util::ConnectTrackedSlot(
            r.valueList->selectionChanged, [this, row] { SetRowValue(row, {}); }, *this);
        Util::ConnectTrackedSlot(
            r.swatch->clicked, [this, row] { OnColorSwatchClicked(row); }, *this);
        Util::ConnectTrackedSlot(
            r.keyPathButton->clicked, [this, row] { OnKeyPathButtonClicked(row); }, *this);
        Util::ConnectTrackedSlot(
            r.imageButton->clicked, [this, row] { OnBrowseImage(row); }, *this);
    }
    m_scrollView->layoutSuspended = false;
    m_scrollView->UpdateLayout();
}

void PropertyEditor::CreateColorPicker()
{
    ColorPicker::CreateHostWindow(*GetCanvas(), {}, m_colorPickerHost, m_colorPicker);
    if (m_colorPickerHost)
        m_colorPickerHost->Hide();
    if (m_colorPicker) {
        Util::ConnectTrackedSlot(
            m_colorPicker->colorEdited,
            [this](unsigned int) {
                if (!m_settingPickerColor)
                    OnColorPickerChanged();
            },
            *this);
        Util::ConnectTrackedSlot(
            m_colorPicker->accepted, [this] { OnColorPickerAccepted(); }, *this);
        Util::ConnectTrackedSlot(
            m_colorPicker->cancelled, [this] { OnColorPickerCancelled(); }, *this);
    }
    if (m_colorPickerHost)
        Util::ConnectTrackedSlot(
            m_colorPickerHost->CloseRequested(), [this] { OnColorPickerAccepted(); }, *this);
}

void PropertyEditor::OpenHostWindow()
{
    OpenToolHostWindow(*this, {kTitle, DefaultClientRect(), {kMinSize, kMinSize}, GetCanvas()->GetMainFrame()});
}

// At the top left of the old default, large enough for every fixed control (the widest row ends with
// the Save Layout button) and a screenful of property rows; a saved size still wins.
Rect PropertyEditor::DefaultClientRect() const
{
    const std::int32_t width = std::max(kMinSize, RightEdge(m_saveButton) + 1 + kButtonGap);
    const std::int32_t height =
        std::max(kMinSize, m_scrollView->GetRect().top + kDefaultVisibleRows * kRowHeight + kScrollViewMargin);
    return {kDefaultClientRect.left, kDefaultClientRect.left + width - 1, kDefaultClientRect.top,
            kDefaultClientRect.top + height - 1};
}

void PropertyEditor::SetupFocusCycle()
{
    std::vector<Window*> edits;
    for (const RowWindows& row : m_rows)
        edits.push_back(row.valueEdit);
    GetFrame()->SetFocusList(edits);
}

NativeWindow PropertyEditor::GetOwnerWindow() const
{
    return GetFrame()->GetNativeHandle();
}

// --- Selection and layout controls -----------------------------------------------------------------------

std::vector<Window*> PropertyEditor::GetEditedWindows() const
{
    const std::vector<Window*> selection = m_designAid.GetSelection();
    if (selection.size() < 2)
        return selection;
    const checked_value<unsigned int> chosen = m_selectionComboBox->GetSelectedIndex();
    if (chosen && *chosen == 0)
        return selection;
    if (chosen && *chosen <= selection.size())
        return {selection[*chosen - 1]};
    return {selection.front()};
}

void PropertyEditor::UpdateSelection()
{
    const std::vector<Window*> selection = m_designAid.GetSelection();
    if (selection.empty()) {
        m_selectedWindowText->SetText(kNoWindowsText);
    } else if (selection.size() == 1) {
        const Window* window = selection.front();
        m_selectedWindowText->SetText(
            String(kTypeFormat).Arg(window->GetName()).Arg(ReadableTypeName(typeid(*window))));
    } else {
        std::vector<String> items{String(kAllSelectedFormat).Arg(static_cast<std::uint64_t>(selection.size()))};
        for (const Window* window : selection)
            items.push_back(window->GetName());
        m_selectionComboBox->SetItems(items);
        m_selectionComboBox->SetSelectedIndex(0u);
        SetWindowWidth(m_selectionComboBox, m_selectionComboBox->GetContentWidth());
    }
    if (selection.size() <= 1) {
        m_selectedWindowText->Show();
        m_selectionComboBox->Hide();
    } else {
        m_selectedWindowText->Hide();
        m_selectionComboBox->Show();
    }
    UpdatePropertyRows();
}

void PropertyEditor::WidenParentButton()
{
    SetWindowWidth(m_parentButton,
                   std::max(m_parentButton->GetCaptionWidth() + kParentPadding, m_parentButton->GetWidth()));
}

void PropertyEditor::UpdateLayoutRows()
{
    const std::vector<Window*> edited = GetEditedWindows();
    if (edited.empty()) {
        m_parentButton->SetCaption("");
        m_parentButton->SetEnabled(false);
        m_dynamicLayoutText->SetText("");
        m_reparentButton->Hide();
        m_layoutKeyEdit->SetText("");
        m_layoutKeyEdit->SetEnabled(false);
        m_loadButton->SetEnabled(false);
        m_layoutKeySet = false;
        m_saveToolTip = kNoWindowToolTip;
        UpdateSaveButton();
        return;
    }
    const Window* first = edited.front();
    Window* parent = first->GetParent();
    const bool oneParent = std::all_of(edited.begin(), edited.end(),
                                       [parent](const Window* window) { return window->GetParent() == parent; });
    if (!oneParent) {
        m_parentButton->SetCaption(kMultipleParentsText);
        WidenParentButton();
        m_parentButton->SetEnabled(false);
        m_layoutKeyEdit->SetText("");
        m_layoutKeyEdit->SetEnabled(false);
        m_loadButton->SetEnabled(false);
        m_layoutKeySet = false;
        m_saveToolTip = kMultipleWindowsToolTip;
    } else {
        m_parentButton->SetCaption(String(kSelectParentPrefix) + (parent ? parent->GetName() : String(kNoParentName)));
        WidenParentButton();
        m_parentButton->SetEnabled(true);
        m_layoutKeyEdit->SetText(first->GetLayoutKey());
        m_layoutKeyEdit->SetEnabled(true);
        m_layoutKeySet = !first->GetLayoutKey().IsEmpty();
        m_loadButton->SetEnabled(m_layoutKeySet);
        m_saveToolTip = m_layoutKeySet ? kSaveFileToolTip : kSetKeyToolTip;
    }
    UpdateSaveButton();

    const LayoutRole mode = first->GetLayoutRole();
    const bool oneMode = std::all_of(edited.begin(), edited.end(),
                                     [mode](const Window* window) { return window->GetLayoutRole() == mode; });
    bool reparent = false;
    if (oneMode) {
        const SaveModeText text = GetSaveModeText(static_cast<std::int32_t>(mode));
        String name(text.name);
        if (first->IsCreatedByFactory())
            name += kCreatedFromLayoutSuffix;
        m_dynamicLayoutText->SetText(String(kDynamicLayoutPrefix) + name);
        m_dynamicLayoutText->SetToolTip(text.description);
        reparent = first->IsCreatedByFactory();
    } else {
        m_dynamicLayoutText->SetText(kMultipleLayoutsText);
    }
    m_reparentButton->Show();
    m_reparentButton->SetEnabled(reparent);
    m_reparentButton->SetToolTip(reparent ? kReparentToolTip : kNoReparentToolTip);
}

void PropertyEditor::UpdateSaveButton()
{
    m_saveButton->SetEnabled(m_overrideFolderSet && m_layoutKeySet);
    m_saveButton->SetToolTip(m_overrideFolderSet ? m_saveToolTip : String(DesignAid::kNoOverrideFolderToolTip));
}

void PropertyEditor::RememberEditedWindows()
{
    m_rememberedWindows = GetEditedWindows();
}

void PropertyEditor::ApplyLayoutKey()
{
    const std::vector<Window*> edited = GetEditedWindows();
    if (edited != m_rememberedWindows) {
        UpdatePropertyRows();
        return;
    }
    if (edited.size() != 1)
        return;
    Window* window = edited.front();
    const String key = m_layoutKeyEdit->GetText();
    window->SetLayoutKey(key);
    window->SetLayoutRole(key.IsEmpty() ? LayoutRole::Placed : LayoutRole::OwnFile);
    // Re-derives the load button, the key flag, the save tool tip and the shown save mode.
    UpdateLayoutRows();
}

String PropertyEditor::OverrideFolderText() const
{
    if (!m_overrideFolderSet)
        return String("");
    const Util::EmbeddedResources::OverrideSettings settings = Util::EmbeddedResources::Instance().GetOverrideFolder();
    if (!settings.enabled || settings.folder.IsEmpty())
        return String("");
    return settings.folder.Normalized();
}

String PropertyEditor::RelativeToResources(const String& path, const String& startFolder) const
{
    const String root = GetCanvas()->GetResourceFolder();
    if (!startFolder.IsEmpty() && path.StartsWith(startFolder)) {
        String rest = path.Mid(startFolder.Length());
        if (!root.IsEmpty() && rest.StartsWith(root))
            rest = rest.Mid(root.Length());
        return rest;
    }
    if (root.IsEmpty())
        return path;
    const checked_value<unsigned> at = path.Find(root.CStr());
    if (!at)
        return path;
    const unsigned from = *at + root.Length() + 1;
    return from < path.Length() ? path.Mid(from) : String("");
}

void PropertyEditor::OnBrowseLayoutFile()
{
    const String start = OverrideFolderText();
    RememberEditedWindows();
    const FilePath chosen =
        Native::OpenFileDialogEx(FilePath::AsDirectory(start), String(""), kLayoutFilterName, kLayoutFilterPattern, 0,
                                 kLayoutDialogTitle, GetOwnerWindow(), nullptr, nullptr);
    if (chosen.IsEmpty())
        return;
    const String path = chosen.ToString();
    String key = RelativeToResources(path, start);
    const bool belowStart = !start.IsEmpty() && path.StartsWith(start);
    const String layoutFolder = GetCanvas()->GetLayoutFolder();
    if (belowStart && !layoutFolder.IsEmpty() && key.StartsWith(layoutFolder, false))
        key = key.Length() > layoutFolder.Length() ? key.Mid(layoutFolder.Length() + 1) : String("");
    if (key.EndsWith(kLayoutExtension, false))
        key = key.Left(key.Length() - static_cast<unsigned>(std::char_traits<char>::length(kLayoutExtension)));
    m_layoutKeyEdit->SetText(key);
    ApplyLayoutKey();
}

void PropertyEditor::OnLoadLayout()
{
    const std::vector<Window*> edited = GetEditedWindows();
    if (edited.size() != 1)
        return;
    Window* window = edited.front();
    window->DeleteOwnedChildren();
    if (!window->GetLayoutKey().IsEmpty())
        window->LoadLayout();
    m_designAid.NotifyLayoutChanged();
}

void PropertyEditor::OnSaveLayout()
{
    const std::vector<Window*> edited = GetEditedWindows();
    if (edited.size() != 1)
        return;
    Window* window = edited.front();
    Window* target = nullptr;
    for (Window* ancestor = window->GetParent(); ancestor && !target; ancestor = ancestor->GetParent())
        if (!ancestor->GetLayoutKey().IsEmpty())
            target = ancestor;
    if (!target && !window->GetLayoutKey().IsEmpty())
        target = window;
    if (!target)
        return;
    target->SaveLayout(false);
    m_designAid.NotifyLayoutChanged();
}

void PropertyEditor::OnSelectParent()
{
    const std::vector<Window*> edited = GetEditedWindows();
    Design* design = m_designAid.GetLiveDesign();
    if (edited.empty() || !edited.front()->GetParent() || !design)
        return;
    design->SelectWindow(edited.front()->GetParent());
}

void PropertyEditor::OnReparent()
{
    const std::vector<Window*> edited = GetEditedWindows();
    Design* design = m_designAid.GetLiveDesign();
    if (edited.empty() || !design)
        return;
    design->BeginReparent(edited);
}

void PropertyEditor::OnOverrideFolderChanged(const String& folder)
{
    m_overrideFolderSet = !folder.IsEmpty();
    UpdateSaveButton();
}

// --- Property rows ---------------------------------------------------------------------------------------

PropertyEditor::PropertyMap PropertyEditor::CollectProperties() const
{
    PropertyMap collected;
    const std::vector<Window*> edited = GetEditedWindows();
    const PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    for (std::size_t i = 0; i < edited.size(); ++i) {
        for (const Util::PropertyHolder::Property& property : edited[i]->GetProperties()) {
            String name = property.name;
            String typeName("");
            String valueText(kNoConverterValue);
            registry.SerializeProperty(property, name, typeName, valueText);
            const auto found = collected.find(property.name);
            if (found != collected.end()) {
                PropertyRow& entry = found->second;
                if (entry.typeName != typeName)
                    continue;
                ++entry.count;
                if (entry.valueText != valueText)
                    entry.valueText = kMixedValue;
                continue;
            }
            if (i == 0)
                collected.emplace(property.name,
                                  PropertyRow{typeName, property.typeName.ValueOr(typeName), valueText, 1});
        }
    }
    return collected;
}

void PropertyEditor::ShowRowWindow(Window* window, bool shown)
{
    m_scrollView->SetChildManaged(window, shown);
}

bool PropertyEditor::IsRowWindowShown(const Window* window) const
{
    const checked_value<unsigned int> index = m_scrollView->FindChild(window);
    return index && m_scrollView->GetEntries()[*index].managed;
}

void PropertyEditor::FillRow(std::size_t row, const String& name, const PropertyRow& property)
{
    const RowWindows& r = m_rows[row];
    const PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    r.label->SetText(String(kLabelFormat).Arg(name).Arg(property.shownTypeName));
    ShowRowWindow(r.label, true);

    const std::vector<String> valueNames = registry.GetEnumValueNames(property.typeName);
    const bool isEnum = !valueNames.empty();
    if (isEnum) {
        r.valueList->SetItems(valueNames);
        r.valueList->SetSelectedIndex({});
        if (property.valueText == kMixedValue) {
            r.valueList->SetCaption(kMixedValue);
        } else {
            r.valueList->SetCaption("");
            const auto match = std::find(valueNames.begin(), valueNames.end(), property.valueText);
            if (match != valueNames.end())
                r.valueList->SetSelectedIndex(static_cast<unsigned int>(match - valueNames.begin()));
        }
    } else {
        r.valueEdit->SetText(property.valueText);
    }
    ShowRowWindow(r.valueList, isEnum);
    ShowRowWindow(r.valueEdit, !isEnum);
    r.valueEdit->SetToolTip(r.valueEdit->GetText());

    if (property.typeName == kColorType) {
        m_rowButtons = true;
        const Parsed<std::uint32_t> colour = ColorFromString(property.valueText);
        if (colour.ok) {
            const Util::PropertyHolder::iterator fill = r.swatch->FindProperty(PushButton::kFillColorProperty);
            if (fill != r.swatch->End()) {
                fill->isDefault = false;
                Util::PropertyValue::AssignUInt(*fill, colour.value);
            }
            if (m_colorEditActive && m_colorEditRow == row && m_colorPicker && m_colorPickerHost &&
                m_colorPickerHost->IsVisible()) {
                m_settingPickerColor = true;
                m_colorPicker->SetColor(colour.value);
                m_settingPickerColor = false;
            }
        }
        // A value that is no colour (mixed values) shows no swatch rather than a stale one.
        ShowRowWindow(r.swatch, colour.ok);
    } else {
        ShowRowWindow(r.swatch, false);
    }
    const bool keyPath = property.shownTypeName == kKeyPathType;
    const bool image = property.shownTypeName == kImageType;
    ShowRowWindow(r.keyPathButton, keyPath);
    ShowRowWindow(r.imageButton, image);
    if (keyPath || image)
        m_rowButtons = true;
}

void PropertyEditor::UpdatePropertyRows()
{
    const PropertyMap collected = CollectProperties();
    m_rowNames.clear();
    m_rowTypes.clear();
    const std::size_t editedCount = GetEditedWindows().size();
    m_rowButtons = false;
    m_scrollView->layoutSuspended = true;
    std::size_t n = 0;
    for (const auto& [name, property] : collected) {
        if (n >= kRowCount)
            break;
        if (property.count != editedCount)
            continue;
        m_rowNames.push_back(name);
        m_rowTypes.push_back(property.typeName);
        FillRow(n, name, property);
        ++n;
    }
    m_scrollView->SetContentSize({m_scrollView->GetWidth(), static_cast<std::int32_t>(n) * kRowHeight});
    // Unused rows are emptied before the columns are measured, so no stale text widens them.
    for (std::size_t row = n; row < kRowCount; ++row) {
        const RowWindows& r = m_rows[row];
        r.label->SetText("");
        r.valueEdit->SetText("");
        r.valueList->ClearItems();
        for (Window* window : {static_cast<Window*>(r.label), static_cast<Window*>(r.valueEdit),
                               static_cast<Window*>(r.valueList), static_cast<Window*>(r.swatch),
                               static_cast<Window*>(r.keyPathButton), static_cast<Window*>(r.imageButton)})
            ShowRowWindow(window, false);
    }
    LayoutRows(collected.size());
    m_scrollView->layoutSuspended = false;
    m_scrollView->UpdateLayout();

    const bool noSelection = m_designAid.GetSelection().empty();
    if (!noSelection && n == 0)
        m_noPropertiesText->Show();
    else
        m_noPropertiesText->Hide();
    if (noSelection || n > 0)
        m_scrollView->Show();
    else
        m_scrollView->Hide();
    UpdateLayoutRows();
}

void PropertyEditor::LayoutRows(std::size_t count)
{
    const std::size_t k = std::min(count, kRowCount);
    const Font* font = GetCanvas()->GetFont(std::nullopt, false);
    const float scale = GetFrame()->GetScaleFactor();
    const auto width = [font, scale](const String& text) { return font ? font->GetStringWidth(text, scale) : 0; };
    std::int32_t v = kMinColumnWidth;
    std::int32_t l = kMinColumnWidth;
    for (std::size_t i = 0; i < k; ++i) {
        const RowWindows& r = m_rows[i];
        v = std::max(v, width(r.valueEdit->GetText()) + kColumnPadding);
        if (r.valueList->GetItemCount() > 0)
            v = std::max(v, r.valueList->GetContentWidth() + kColumnPadding);
        l = std::max(l, width(r.label->GetText()) + kColumnPadding);
    }
    const Rect& place = m_scrollView->GetRect();
    m_scrollView->SetRect(place.left, place.top, GetWidth() - 2 * kScrollViewMargin,
                          GetHeight() - place.top - kScrollViewMargin);
    const std::int32_t b = m_rowButtons ? kButtonColumnWidth : kNoButtonColumnWidth;
    v = std::max(0, std::min(v, m_scrollView->GetWidth() - b - l));
    m_scrollView->SetContentSize({b + v + l, m_scrollView->GetContentSize().height});
    for (std::size_t j = 0; j < k; ++j) {
        const RowWindows& r = m_rows[j];
        const std::int32_t y = kRowHeight * static_cast<std::int32_t>(j);
        const auto place = [this, y](Window* window, std::int32_t x, checked_value<std::int32_t> w) {
            window->SetRect(window->GetRect().left, window->GetRect().top, w ? *w : window->GetWidth(),
                            window->GetHeight());
            m_scrollView->SetChildPosition(window, {x, y});
        };
        place(r.label, 0, l);
        place(r.valueEdit, l - 1, v);
        place(r.valueList, l - 1, v);
        for (Window* button : {static_cast<Window*>(r.swatch), static_cast<Window*>(r.keyPathButton),
                               static_cast<Window*>(r.imageButton)})
            place(button, l + v + kColumnPadding, {});
    }
}

void PropertyEditor::OnResize()
{
    if (!m_scrollView || m_rows.size() != kRowCount)
        return;
    const bool suspended = m_scrollView->layoutSuspended;
    m_scrollView->layoutSuspended = true;
    LayoutRows(CollectProperties().size());
    m_scrollView->layoutSuspended = suspended;
    m_scrollView->UpdateLayout();
}

void PropertyEditor::SetRowValue(std::size_t row, const checked_value<String>& value)
{
    if (m_designAid.GetSelection().empty() || row >= m_rowNames.size())
        return;
    const std::vector<Window*> edited = GetEditedWindows();
    const String name = m_rowNames[row];
    const String type = m_rowTypes[row];
    String text;
    if (value) {
        text = *value;
    } else if (IsRowWindowShown(m_rows[row].valueEdit)) {
        if (edited != m_rememberedWindows) {
            UpdatePropertyRows();
            return;
        }
        text = m_rows[row].valueEdit->GetText();
    } else {
        text = m_rows[row].valueList->GetSelectedText();
    }
    if (text == kMixedValue)
        return;
    const PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    Design* design = m_designAid.GetLiveDesign();
    for (Window* window : edited) {
        if (design)
            design->InvalidateAround(window);
        PendingNotification changed = registry.DeserializeProperty(*window, name, type, text);
        changed.Fire();
        if (design)
            design->InvalidateAround(window);
        m_designAid.PropertyChanged()();
    }
    UpdatePropertyRows();
}

// --- Colour rows -----------------------------------------------------------------------------------------

void PropertyEditor::OnColorSwatchClicked(std::size_t row)
{
    if (row >= m_rows.size())
        return;
    const checked_value<std::uint32_t> fill =
        m_rows[row].swatch->GetPropertyValue<std::uint32_t>(PushButton::kFillColorProperty);
    const std::uint32_t colour = fill ? *fill : 0u;
    m_colorEditRow = row;
    m_colorEditActive = true;
    m_colorEditStart = colour;
    if (m_colorPicker) {
        m_settingPickerColor = true;
        m_colorPicker->SetColor(colour);
        m_settingPickerColor = false;
    }
    if (m_colorPickerHost)
        m_colorPickerHost->RaiseToTop(true, true);
}

void PropertyEditor::WriteColorEdit(std::uint32_t colour)
{
    const RowWindows& r = m_rows[m_colorEditRow];
    const Util::PropertyHolder::iterator fill = r.swatch->FindProperty(PushButton::kFillColorProperty);
    if (fill != r.swatch->End()) {
        fill->isDefault = false;
        Util::PropertyValue::AssignUInt(*fill, colour);
    }
    const String text = ColorToString(colour, false);
    r.valueEdit->SetText(text);
    SetRowValue(m_colorEditRow, text);
}

void PropertyEditor::OnColorPickerChanged()
{
    if (!m_colorEditActive || !m_colorPicker)
        return;
    WriteColorEdit(m_colorPicker->GetColor());
}

void PropertyEditor::OnColorPickerAccepted()
{
    OnColorPickerChanged();
    m_colorEditActive = false;
}

void PropertyEditor::OnColorPickerCancelled()
{
    if (!m_colorEditActive)
        return;
    WriteColorEdit(m_colorEditStart);
    m_colorEditActive = false;
}

// --- Key-path and image rows -----------------------------------------------------------------------------

void PropertyEditor::OnKeyPathButtonClicked(std::size_t row)
{
    const std::shared_ptr<Native::PopupMenu> menu = BuildKeyPathMenu(GetCanvas(), row, String(""));
    if (!menu)
        return;
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    menu->Track(GetOwnerWindow(), platform ? platform->GetCursorScreenPos() : Point());
}

std::shared_ptr<Native::PopupMenu> PropertyEditor::BuildKeyPathMenu(Controller::KeyValueCoding* object, std::size_t row,
                                                                    const String& prefix)
{
    if (!object)
        return nullptr;
    std::shared_ptr<Native::PopupMenu> menu = Native::CreatePopupMenu();
    if (!menu)
        return nullptr;
    // Every selected window's requirement on the row's property; a window without the property has none.
    std::vector<String> required;
    if (row < m_rowNames.size())
        for (const Window* window : m_designAid.GetSelection())
            if (const checked_value<String> type = window->GetRequiredValueType(m_rowNames[row]))
                if (!type->IsEmpty())
                    required.push_back(*type);
    for (const String& key : object->AllKeys()) {
        const String path = prefix.IsEmpty() ? key : prefix + "." + key;
        const std::any value = object->ValueForKey(key);
        if (Controller::KeyValueCoding* const* nested = std::any_cast<Controller::KeyValueCoding*>(&value)) {
            const std::shared_ptr<Native::PopupMenu> subMenu = BuildKeyPathMenu(*nested, row, path);
            if (!subMenu || subMenu->GetItems().empty())
                continue;
            const std::shared_ptr<Signal<>> chosen =
                menu->InsertItem(false, key, false, 0, 0, subMenu, {}, {}, nullptr);
            if (chosen)
                Util::ConnectTrackedSlot(
                    *chosen, [this, row, path] { SetRowValue(row, path); }, *this);
            continue;
        }
        const String held = ReadableTypeName(value.type());
        if (std::any_of(required.begin(), required.end(), [&held](const String& type) { return type != held; }))
            continue;
        menu->AppendItem(
            key, [this, row, path] { SetRowValue(row, path); }, *this);
    }
    return menu;
}

void PropertyEditor::OnBrowseImage(std::size_t row)
{
    if (row >= m_rows.size())
        return;
    const String start = OverrideFolderText();
    const FilePath chosen =
        Native::OpenFileDialogEx(FilePath::AsDirectory(start), String(""), kImageFilterName, kImageFilterPattern, 0,
                                 kImageDialogTitle, GetOwnerWindow(), nullptr, nullptr);
    if (chosen.IsEmpty())
        return;
    const String text = RelativeToResources(chosen.ToString(), start);
    m_rows[row].valueEdit->SetText(text);
    SetRowValue(row, text);
}

} // namespace UI
