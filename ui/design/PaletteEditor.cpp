#include "ui/design/PaletteEditor.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/SimpleTimer.h"
#include "ui/controls/Box.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/ListBoxItem.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace UI {

namespace {

constexpr std::int32_t kMargin = 10;
constexpr std::int32_t kListHeightReserve = 120;
constexpr std::int32_t kButtonWidth = 70;
constexpr std::int32_t kButtonHeight = 20;
constexpr std::int32_t kButtonGap = 6;
constexpr std::int32_t kBottomButtonStep = 75;
constexpr std::int32_t kSwatchSize = 25;
constexpr std::int32_t kCheckBoxSize = 14;
constexpr std::int32_t kSearchEditWidth = 108;
constexpr std::int32_t kSearchEditHeight = 20;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Rounds half away from zero, then truncates toward zero.
std::int32_t RoundHalfAway(float v)
{
    return static_cast<std::int32_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

String HexByte(std::uint32_t byte)
{
    return String("%1").Arg(byte & 0xFFu, 16, 2u).ToUpper();
}

// The screen point under the cursor now.
Point CursorScreenPosition()
{
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    return platform ? platform->GetCursorScreenPos() : Point();
}

} // namespace

PaletteEditor::PaletteEditor(Frame* frame, Window* parent, Util::ConfigFile* store, checked_value<String> enablePath,
                             checked_value<String> paletteKey)
    : Window(frame, parent, kName),
      m_store(store),
      m_enablePath(enablePath && !enablePath->IsEmpty() ? *enablePath : String(kDefaultEnablePath)),
      m_paletteKey(paletteKey && !paletteKey->IsEmpty() ? *paletteKey : String(kDefaultPaletteKey))
{
    const Palette* palette = GetCanvas() ? GetCanvas()->GetPalette() : nullptr;
    m_reference = palette ? std::make_unique<Palette>(*palette) : std::make_unique<Palette>();
    BuildControls();
    BuildEntryList();
    BuildChooser();
    m_applyTimer = std::make_shared<SimpleTimer>([this] { OnApplyTimer(); }, kApplyIntervalMs);
    UpdateSelectionStatus();
}

PaletteEditor::~PaletteEditor()
{
    m_applyTimer.reset();
    m_chooserStartColors.clear();
    m_entries.clear();
    m_chooser = nullptr;
    m_chooserHost.reset();
    m_reference.reset();
}

void PaletteEditor::Install()
{
    Canvas::SetPaletteEditorCreator(
        [](Frame* frame, Util::ConfigFile* config) -> Window* { return new PaletteEditor(frame, nullptr, config); });
}

// --- Construction --------------------------------------------------------------------------------------

void PaletteEditor::BuildControls()
{
    Frame* frame = GetFrame();
    m_list = new ListBox(frame, this, "Color ListBox", kTextColor, kTextColor, kBackgroundColor, kBackgroundColor,
                         nullptr, nullptr, {}, {}, ListBox::TextFitMode{});
    m_list->multipleSelection = true;
    m_list->SetIgnoreModifiedWheel(true);
    m_list->SetColor(kListColor);
    Util::ConnectTrackedSlot(
        m_list->selectionChanged, [this](const checked_value<unsigned int>&) { UpdateSelectionStatus(); }, *this);
    Util::ConnectTrackedSlot(
        m_list->itemDoubleClicked, [this](unsigned int) { OpenColorChooser(); }, *this);

    m_searchEdit = new SimpleEdit(frame, this, "Search Edit", "");
    Util::ConnectTrackedSlot(
        m_searchEdit->edited, [this] { OnSearchCommitted(); }, *this);
    m_searchLabel = MakeToolText(frame, this, "Search Label", "Show palette entries containing:");

    const auto makeButton = [this, frame](const char* name, const char* caption, const char* toolTip) {
        auto* button = new SimplePushButton(frame, this, name, String(caption));
        button->SetToolTip(toolTip);
        return button;
    };
    m_setButton =
        makeButton("Color Set PushButton", "Set color", "Shows a dialog for setting selected palette entries");
    m_resetItemButton =
        makeButton("Color Reset PushButton", "Reset item", "Resets selected palette entries to their default colors");
    m_findButton = makeButton(
        "Color Find PushButton", "Find color",
        "Click on this button and drag over the screen, to select palette entries matching the color under the cursor");
    m_grabButton = makeButton(
        "Color Grab PushButton", "Grab color",
        "Click on this button and drag over the screen, to set selected palette entries to the color under the cursor");
    m_findButton->mode = Button::MODE_EMITONMOUSEPRESS;
    m_grabButton->mode = Button::MODE_EMITONMOUSEPRESS;
    Util::ConnectTrackedSlot(
        m_setButton->clicked, [this] { OpenColorChooser(); }, *this);
    Util::ConnectTrackedSlot(
        m_resetItemButton->clicked, [this] { OnResetItem(); }, *this);
    Util::ConnectTrackedSlot(
        m_findButton->clicked, [this] { OnFindColor(); }, *this);
    Util::ConnectTrackedSlot(
        m_grabButton->clicked, [this] { OnGrabColor(); }, *this);

    m_swatch = new Box(frame, this, "Eyedropper Swatch", false, static_cast<int>(LayoutRole::Container), kOpaque,
                       Rect(0, kSwatchSize - 1, 0, kSwatchSize - 1));
    new Box(frame, m_swatch, "Swatch Border", true, static_cast<int>(LayoutRole::Container), {},
            Rect(0, kSwatchSize - 1, 0, kSwatchSize - 1));
    m_eyedropperText = MakeToolText(frame, this, "Eyedropper Color Text", "");
    m_swatch->Hide();

    // Sized to its text, so that "%1 colors selected" shows whole beside the check box's column.
    m_statusText = MakeToolText(frame, this, "Num Colors Label", "");

    m_resetAllButton = makeButton("Reset PushButton", "Reset all",
                                  "Resets all colors to their default values and clears any saved palette entries");
    m_saveButton =
        makeButton("Save PushButton", "Save",
                   "Saves all palette entries, they will be automatically loaded at startup time in the future");
    m_saveButton->acceptsRightButton = true;
    m_loadButton = makeButton("Load PushButton", "Load", "Reverts to currently saved palette entries");
    Util::ConnectTrackedSlot(
        m_resetAllButton->clicked, [this] { OnResetAll(); }, *this);
    Util::ConnectTrackedSlot(
        m_saveButton->clicked, [this] { OnSave(); }, *this);
    Util::ConnectTrackedSlot(
        m_saveButton->secondaryClicked, [this] { ExportAsCode(); }, *this);
    Util::ConnectTrackedSlot(
        m_loadButton->clicked, [this] { OnLoad(); }, *this);

    m_similarCheckBox =
        new SimpleCheckBox(frame, this, "Auto-Select Similar CheckBox", "Automatically select identical colors");
    m_similarCheckBox->SetChecked(true);
    if (MultiText* label = m_similarCheckBox->GetLabel())
        label->SetColor(kTextColor);
    m_similarCheckBox->SetToolTip(
        "When checked, automatically selects palette entries with the colors matching the current selection");
    Util::ConnectTrackedSlot(
        m_similarCheckBox->checkedChanged, [this] { UpdateSelectionStatus(); }, *this);
    m_similarCheckBox->SetSize(kCheckBoxSize, kCheckBoxSize);
}

void PaletteEditor::BuildEntryList()
{
    m_entries.clear();
    Canvas* canvas = GetCanvas();
    std::vector<String> names;
    canvas->GetPaletteColorNames(names);
    for (const String& name : names) {
        Entry entry;
        entry.kind = KIND_COLOR;
        entry.name = name;
        entry.color = canvas->GetPaletteColor(name).ValueOr(0);
        entry.hasColor = true;
        m_entries.push_back(std::move(entry));
    }
    canvas->GetPaletteAlphaNames(names);
    for (const String& name : names) {
        Entry entry;
        entry.kind = KIND_ALPHA;
        entry.name = name;
        entry.alpha = canvas->GetPaletteAlpha(name).ValueOr(0);
        entry.hasAlpha = true;
        entry.numberParam = std::make_shared<Controller::FloatParamMemory>(static_cast<float>(entry.alpha),
                                                                           value_range<float>(0.0f, 255.0f), String());
        m_entries.push_back(std::move(entry));
    }
    canvas->GetPaletteBoolNames(names);
    for (const String& name : names) {
        Entry entry;
        entry.kind = KIND_BOOL;
        entry.name = name;
        entry.boolValue = canvas->GetPaletteBool(name).ValueOr(false);
        entry.hasBool = true;
        entry.switchParam = std::make_shared<Controller::BoolParamMemory>(entry.boolValue);
        m_entries.push_back(std::move(entry));
    }
    canvas->GetPaletteIntNames(names);
    for (const String& name : names) {
        Entry entry;
        entry.kind = KIND_INT;
        entry.name = name;
        entry.intValue = canvas->GetPaletteInt(name).ValueOr(0);
        entry.hasInt = true;
        entry.numberParam = std::make_shared<Controller::FloatParamMemory>(
            static_cast<float>(entry.intValue), value_range<float>(-kIntRange, kIntRange), String());
        m_entries.push_back(std::move(entry));
    }
    CheckDuplicateEntries();
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.numberParam)
            Util::ConnectTrackedSlot(
                entry.numberParam->GetValueSignal(), [this, i](const float&) { OnEntryParamChanged(i); }, *this);
        else if (entry.switchParam)
            Util::ConnectTrackedSlot(
                entry.switchParam->GetValueSignal(), [this, i](const bool&) { OnEntryParamChanged(i); }, *this);
    }
    FillList();
}

void PaletteEditor::CheckDuplicateEntries()
{
    std::set<String> seen;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!seen.insert(it->name).second)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void PaletteEditor::BuildChooser()
{
    std::map<std::uint32_t, std::uint32_t> counts;
    for (const Entry& entry : m_entries)
        if (entry.kind == KIND_COLOR)
            ++counts[entry.color];
    ColorPicker::SwatchList swatches(counts.begin(), counts.end());
    std::stable_sort(swatches.begin(), swatches.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    ColorPicker::CreateHostWindow(*GetCanvas(), swatches, m_chooserHost, m_chooser);
    if (m_chooserHost)
        m_chooserHost->Hide();
    if (m_chooser) {
        Util::ConnectTrackedSlot(
            m_chooser->colorEdited,
            [this](unsigned int colour) {
                if (!m_settingChooserColor)
                    SetSelectedColor(colour);
            },
            *this);
        Util::ConnectTrackedSlot(
            m_chooser->accepted, [this] { ForgetChooserStartColors(); }, *this);
        Util::ConnectTrackedSlot(
            m_chooser->cancelled, [this] { RestoreChooserStartColors(); }, *this);
    }
    if (m_chooserHost)
        Util::ConnectTrackedSlot(
            m_chooserHost->CloseRequested(), [this] { ForgetChooserStartColors(); }, *this);
}

// --- The list --------------------------------------------------------------------------------------------

void PaletteEditor::FillList()
{
    m_list->Clear();
    const String search = m_searchEdit->GetText().ToLower();
    for (const Entry& entry : m_entries) {
        if (entry.name.IsEmpty() || !entry.name.ToLower().Find(search.Bytes().c_str()))
            continue;
        const std::shared_ptr<ListBoxItem> item = m_list->AddItem(entry.name);
        const unsigned int row = m_list->GetItemCount() - 1;
        if (entry.kind == KIND_COLOR)
            m_list->SetItemColor(row, entry.color, true);
        else if (entry.numberParam && item)
            item->AddScrubText(entry.numberParam);
        else if (entry.switchParam && item)
            item->AddCheckBox(entry.switchParam);
    }
}

checked_value<unsigned int> PaletteEditor::RowOf(const Entry& entry) const
{
    return m_list->FindItemByText(entry.name);
}

bool PaletteEditor::IsSelected(const Entry& entry) const
{
    const checked_value<unsigned int> row = RowOf(entry);
    return row && m_list->IsItemSelected(*row);
}

void PaletteEditor::ShowEntryColor(const Entry& entry)
{
    if (const checked_value<unsigned int> row = RowOf(entry))
        m_list->SetItemColor(*row, entry.color, true);
    GetCanvas()->SetPaletteColor(entry.name, entry.color);
}

void PaletteEditor::ShowChooserColor(std::uint32_t color)
{
    if (!m_chooser)
        return;
    m_settingChooserColor = true;
    m_chooser->SetColor(color);
    m_settingChooserColor = false;
}

void PaletteEditor::UpdateSelectionStatus()
{
    m_chooserStartColors.clear();
    if (m_similarCheckBox->IsChecked()) {
        std::set<std::uint32_t> colours;
        for (const Entry& entry : m_entries)
            if (entry.hasColor && IsSelected(entry))
                colours.insert(entry.color);
        for (const Entry& entry : m_entries) {
            if (!entry.hasColor || colours.count(entry.color) == 0)
                continue;
            if (const checked_value<unsigned int> row = RowOf(entry))
                m_list->SetItemSelected(*row, true);
        }
    }
    std::uint32_t selected = 0;
    std::uint32_t coloured = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (!IsSelected(entry))
            continue;
        ++selected;
        if (entry.hasColor) {
            m_chooserStartColors[static_cast<std::uint32_t>(i)] = entry.color;
            ShowChooserColor(entry.color);
            ++coloured;
        }
    }
    m_setButton->SetEnabled(coloured > 0);
    m_grabButton->SetEnabled(coloured > 0);
    m_resetItemButton->SetEnabled(selected > 0);
    m_statusText->SetText(coloured >= 2 ? String(kSelectedCountFormat).Arg(coloured) : String(""));
}

// --- Editing ---------------------------------------------------------------------------------------------

void PaletteEditor::OpenColorChooser()
{
    const auto first = std::find_if(m_entries.begin(), m_entries.end(),
                                    [this](const Entry& entry) { return entry.hasColor && IsSelected(entry); });
    if (first == m_entries.end())
        return;
    ShowChooserColor(first->color);
    if (m_chooserHost)
        m_chooserHost->Show(true);
}

void PaletteEditor::SetSelectedColor(std::uint32_t color)
{
    for (Entry& entry : m_entries) {
        if (!entry.hasColor || !IsSelected(entry))
            continue;
        entry.color = color;
        ShowEntryColor(entry);
    }
    m_paletteChanged = true;
}

void PaletteEditor::RestoreChooserStartColors()
{
    for (const auto& [index, colour] : m_chooserStartColors) {
        if (index >= m_entries.size())
            continue;
        Entry& entry = m_entries[index];
        entry.color = colour;
        entry.hasColor = true;
        ShowEntryColor(entry);
    }
    m_paletteChanged = true;
}

void PaletteEditor::OnEntryParamChanged(std::size_t index)
{
    if (index >= m_entries.size())
        return;
    Entry& entry = m_entries[index];
    Canvas* canvas = GetCanvas();
    switch (entry.kind) {
    case KIND_ALPHA:
        entry.alpha = static_cast<std::uint8_t>(std::clamp(RoundHalfAway(entry.numberParam->LoadValue()), 0, 255));
        entry.hasAlpha = true;
        canvas->SetPaletteAlpha(entry.name, entry.alpha);
        break;
    case KIND_BOOL:
        entry.boolValue = entry.switchParam->LoadValue();
        entry.hasBool = true;
        canvas->SetPaletteBool(entry.name, entry.boolValue);
        break;
    case KIND_INT:
        entry.intValue = RoundHalfAway(entry.numberParam->LoadValue());
        entry.hasInt = true;
        canvas->SetPaletteInt(entry.name, entry.intValue);
        break;
    case KIND_COLOR:
        return;
    }
    m_paletteChanged = true;
}

void PaletteEditor::ResetEntries(bool selectedOnly)
{
    for (Entry& entry : m_entries) {
        if (selectedOnly && !IsSelected(entry))
            continue;
        if (entry.numberParam) {
            entry.numberParam->ResetToDefault();
        } else if (entry.switchParam) {
            entry.switchParam->ResetToDefault();
        } else if (entry.kind == KIND_COLOR) {
            const checked_value<std::uint32_t> reference = m_reference->GetColor(entry.name);
            entry.color = reference.ValueOr(0);
            entry.hasColor = reference.IsPresent();
            ShowEntryColor(entry);
        }
    }
    if (m_chooserHost && m_chooserHost->IsVisible())
        OpenColorChooser();
    m_paletteChanged = true;
}

void PaletteEditor::OnResetAll()
{
    SetBusyCursor(true);
    ResetEntries(false);
    if (m_store)
        Palette::DeleteCustomEntries(*m_store, m_enablePath, m_paletteKey);
    SetBusyCursor(false);
}

void PaletteEditor::OnSave()
{
    const Palette* palette = GetCanvas()->GetPalette();
    if (!m_store || !palette)
        return;
    SetBusyCursor(true);
    Palette::SaveEntries(*palette, *m_store, m_enablePath, m_paletteKey);
    SetBusyCursor(false);
}

void PaletteEditor::OnLoad()
{
    Palette* palette = GetCanvas()->GetPalette();
    if (m_store && palette) {
        SetBusyCursor(true);
        Palette::LoadCustomEntries(*palette, *m_store, m_enablePath, m_paletteKey);
        SetBusyCursor(false);
    }
    FillList();
    ApplyPaletteToAllWindows();
}

void PaletteEditor::ExportAsCode()
{
    if (!IsControlKeyDown() || !IsShiftKeyDown() || !IsAltKeyDown())
        return;
    const Palette* palette = GetCanvas()->GetPalette();
    Util::SetClipboardText(static_cast<Util::Clipboard::Owner>(GetFrame()->GetNativeHandle()),
                           Palette::FormatAsCode(palette ? *palette : Palette()));
}

void PaletteEditor::SetBusyCursor(bool busy)
{
    SetCursor(Cursor(busy ? CursorShape::Hourglass : CursorShape::Arrow, 0), true);
}

// --- Live effect -----------------------------------------------------------------------------------------

void PaletteEditor::OnApplyTimer()
{
    if (!m_paletteChanged)
        return;
    ApplyPaletteToAllWindows();
    m_paletteChanged = false;
}

void PaletteEditor::ApplyPaletteToAllWindows()
{
    for (Frame* frame : GetCanvas()->GetFrames())
        for (Window* window : frame->GetTopLevelWindows())
            window->ApplyPaletteRecursive(true);
}

// --- Screen-colour pick ----------------------------------------------------------------------------------

void PaletteEditor::StartPick(PickMode mode)
{
    if (m_pickMode != PICK_NONE || GetFrame()->GetCaptureWindow())
        return;
    m_pickMode = mode;
    (mode == PICK_FIND ? m_findButton : m_grabButton)->SetOn(true);
    GetFrame()->SetCapture(this);
    SetCursor(Cursor(CursorShape::Cross, 0), true);
}

bool PaletteEditor::OnMouseMove(Point, std::uint32_t)
{
    if (m_pickMode == PICK_NONE) {
        m_swatch->Hide();
        m_eyedropperText->SetText("");
        return false;
    }
    const Point at = CursorScreenPosition();
    std::uint32_t shown = ReadScreenPixel(at.x, at.y);
    if (m_pickMode == PICK_FIND) {
        static constexpr std::array<Point, 9> kOffsets{
            {{0, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
        checked_value<unsigned int> scrollRow;
        for (const Point offset : kOffsets) {
            const Point cursor = CursorScreenPosition();
            const std::uint32_t candidate = ReadScreenPixel(cursor.x + offset.x, cursor.y + offset.y) | kOpaque;
            for (const Entry& entry : m_entries) {
                const checked_value<unsigned int> row = RowOf(entry);
                if (!row)
                    continue;
                const bool match = entry.hasColor && (entry.color | kOpaque) == candidate;
                m_list->SetItemSelected(*row, match);
                if (match) {
                    shown = candidate;
                    if (!scrollRow)
                        scrollRow = *row;
                }
            }
            if (scrollRow)
                break;
        }
        m_list->ScrollToItem(scrollRow ? *scrollRow : 0u);
    } else {
        SetSelectedColor(shown);
        if (m_chooserHost && m_chooserHost->IsVisible())
            ShowChooserColor(shown);
    }
    m_swatch->SetColor(shown);
    m_eyedropperText->SetText(
        String("0x%1%2%3").Arg(HexByte(shown >> 16)).Arg(HexByte(shown >> 8)).Arg(HexByte(shown)));
    m_swatch->Show();
    return true;
}

bool PaletteEditor::OnLeftButtonUp(Point, std::uint32_t)
{
    if (m_pickMode == PICK_NONE)
        return false;
    m_pickMode = PICK_NONE;
    m_findButton->SetOn(false);
    m_grabButton->SetOn(false);
    m_swatch->Hide();
    m_eyedropperText->SetText("");
    GetFrame()->ReleaseCapture();
    SetCursor(Cursor(CursorShape::Arrow, 0), true);
    return true;
}

// --- Layout and drawing ----------------------------------------------------------------------------------

void PaletteEditor::OnResize()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const auto right = [](const Window* window) { return window->GetRect().right; };
    const auto bottom = [](const Window* window) { return window->GetRect().bottom; };
    m_list->SetRect(kMargin, kMargin, w - 2 * kMargin, h - kListHeightReserve);
    m_searchLabel->MoveTo(m_list->GetRect().left, bottom(m_list) + 8);
    m_searchEdit->SetRect(right(m_searchLabel) + 5, m_searchLabel->GetRect().top - 3, kSearchEditWidth,
                          kSearchEditHeight);
    m_setButton->SetRect(m_list->GetRect().left, bottom(m_searchEdit) + kButtonGap, kButtonWidth, kButtonHeight);
    Window* previous = m_setButton;
    for (Window* button : std::array<Window*, 3>{m_resetItemButton, m_findButton, m_grabButton}) {
        button->SetRect(right(previous) + kButtonGap, previous->GetRect().top, previous->GetWidth(),
                        previous->GetHeight());
        previous = button;
    }
    m_swatch->SetRect(right(m_grabButton) + kButtonGap,
                      m_grabButton->GetRect().top + m_grabButton->GetHeight() / 2 - m_swatch->GetHeight() / 2,
                      m_grabButton->GetWidth(), m_swatch->GetHeight());
    m_eyedropperText->MoveTo(right(m_swatch) + kButtonGap,
                             m_swatch->GetRect().top + m_swatch->GetHeight() / 2 - m_eyedropperText->GetHeight() / 2);
    m_eyedropperText->SetSize(m_swatch->GetWidth(), m_eyedropperText->GetHeight());
    m_similarCheckBox->MoveTo(m_list->GetRect().left, bottom(m_setButton) + 11);
    m_statusText->MoveTo(m_similarCheckBox->GetRect().left, bottom(m_similarCheckBox) + 16);
    m_loadButton->SetRect(w - 80, h - 25, kButtonWidth, kButtonHeight);
    m_saveButton->SetRect(m_loadButton->GetRect().left - kBottomButtonStep, m_loadButton->GetRect().top, kButtonWidth,
                          kButtonHeight);
    m_resetAllButton->SetRect(m_saveButton->GetRect().left - kBottomButtonStep, m_saveButton->GetRect().top,
                              kButtonWidth, kButtonHeight);
}

void PaletteEditor::Draw(DrawContext& context)
{
    context.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), DrawContext::kDrawModeFill, kBackgroundColor,
                     GetDrawnOpacity());
    Window::Draw(context);
}

} // namespace UI
