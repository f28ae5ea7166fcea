#include "console/ParamPanel.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"
#include "plugincore/dspset/DSPSetBase.h"
#include "plugincore/dspset/ParamSetBase.h"
#include "presets/PresetMetadata.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/File.h"
#include "qvbase/util/FileReplacement.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/MessageBox.h"
#include "qvbase/util/Signal.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/SimpleComboBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/menus/TextEdit.h"

#include <algorithm>
#include <map>
#include <variant>

namespace UI {

namespace {

constexpr const char* kTypeNames[ParamPanel::kTypeCount] = {"Session", "Config File", "None"};

constexpr std::int32_t kRowWidth = 680;
constexpr std::int32_t kRowHeight = 35;
constexpr std::int32_t kPanelWidth = 690;
constexpr std::int32_t kPanelHeight = 510;
constexpr std::int32_t kNameEditWidth = 200;
constexpr std::int32_t kOrderEditWidth = 40;

struct Caption
{
    const char* text;
    std::int32_t x;
};

constexpr Caption kCaptions[] = {
    {"Element ID", 5},
    {"Param ID", 115},
    {"Type", 225},
    {"Serialization", 295},
    {"Order", 395},
    {"Automation Name", 435},
    {"Preset Category", 575},
    {"Automatable Params", 700},
};

// The row controls' names.
String RowName(const char* format, std::size_t k)
{
    return String(format).Arg(static_cast<std::uint64_t>(k));
}

checked_value<std::uint32_t> ParseOrder(const String& text)
{
    const checked_value<unsigned> value = text.ToUnsigned();
    return value ? checked_value<std::uint32_t>(value.Value()) : checked_value<std::uint32_t>();
}

// The button's "Color" and, since its face is drawn in "Fill Color", that too.
void SetButtonColor(SimplePushButton& button, std::uint32_t colour)
{
    button.SetColor(colour);
    const Util::PropertyHolder::iterator found = button.FindProperty(PushButton::kFillColorProperty);
    if (found == button.End())
        return;
    found->isDefault = false;
    Util::PropertyValue::Assign<std::uint32_t>(*found, colour);
}

bool SameParam(const DSP::Element::ParamHandle& a, const DSP::Element::ParamHandle& b)
{
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto& param) {
            using Handle = std::decay_t<decltype(param)>;
            return param == std::get<Handle>(b);
        },
        a);
}

} // namespace

String ParamPanel::SerializationTypeName(std::uint32_t index)
{
    return index < kTypeCount ? String(kTypeNames[index]) : String();
}

std::uint32_t ParamPanel::SerializationTypeIndex(const String& caption)
{
    for (std::uint32_t i = 0; i < kTypeCount; ++i)
        if (caption == kTypeNames[i])
            return i;
    return 2;
}

ParamPanel::ParamPanel(Frame* frame, Window* parent, DSP::DSPSetBase* dspSet, DSP::ParamSetBase* paramSet,
                       Util::ConfigFile* configFile)
    : Window(frame, parent, kWindowName), m_dspSet(dspSet), m_paramSet(paramSet), m_configFile(configFile)
{
    if (const Preset::PresetMetadata* metadata = m_dspSet ? m_dspSet->GetPresetMetadata() : nullptr) {
        for (const String& name : metadata->GetCategories()) {
            m_categoryIndex[name] = static_cast<std::uint32_t>(m_categoryNames.size());
            m_categoryNames.push_back(name);
        }
    }
    m_categoryCount = static_cast<std::uint32_t>(m_categoryNames.size());

    m_scrollView = new ScrollView(frame, this, "ParamPanel ScrollView", ScrollView::ARRANGE_VERTICAL,
                                  ScrollView::SCROLLBAR_NEVER, ScrollView::SCROLLBAR_AS_NEEDED);
    m_listBox = new ListBox(frame, this, "Automatable Params ListBox", {}, {}, {}, {}, nullptr, nullptr, {}, {}, {});
    // The list only shows the order: a click selects nothing.
    m_listBox->scrollOnly = true;
    m_resetButton = new SimplePushButton(frame, this, "Reset PushButton", String("Reset"));
    m_exportButton = new SimplePushButton(frame, this, "Export File PushButton", String("Export to File..."));
    m_differenceText = new Text(frame, this, "Difference Count Text", "", {}, static_cast<int>(LayoutRole::Container),
                                {}, kChangedColor, {}, true);
    Util::ConnectTrackedSlot(
        m_resetButton->clicked, [this] { OnResetClicked(); }, *this);
    Util::ConnectTrackedSlot(
        m_exportButton->clicked, [this] { ExportToFile(); }, *this);

    BuildRows();
    Reset();
    RefreshAutomatableList();
    // Unlocked, so that the host window's frame sizes the panel from now on.
    SetRect(0, 0, kPanelWidth, kPanelHeight);
}

ParamPanel::~ParamPanel() = default;

void ParamPanel::AppendRowWindow(Window* rowWindow)
{
    rowWindow->SetSize(kRowWidth, kRowHeight);
    m_scrollView->InsertChildWithSizes(static_cast<unsigned>(m_scrollView->GetEntries().size()), rowWindow, {}, {});
}

SimpleComboBox* ParamPanel::MakeCategoryCombo(Window* rowWindow, std::size_t k)
{
    auto* combo = new SimpleComboBox(GetFrame(), rowWindow, RowName("Param %1 Preset Category ComboBox", k), "",
                                     ComboBox::kPopupModeOwn);
    combo->SetPopup(new SimpleComboBoxPopup(combo->GetPopupHostWindow(), combo));
    for (const String& name : m_categoryNames)
        combo->AddItem(name);
    combo->AddItem(kEmptyCategory);
    combo->MoveTo(570, 0);
    // After the box's own slot, so that the row sees the new selection.
    if (combo->GetPopup())
        Util::ConnectTrackedSlot(
            combo->GetPopup()->itemChosen, [this, k](unsigned int) { OnCategoryChosen(k); }, *this);
    return combo;
}

void ParamPanel::SetTypeText(Row& row, const char* typeName)
{
    row.typeText->SetText(typeName);
}

void ParamPanel::BuildRows()
{
    if (!m_dspSet)
        return;
    const Preset::PresetMetadata* metadata = m_dspSet->GetPresetMetadata();
    const auto categoryOf = [this](const checked_value<String>& category) {
        if (!category)
            return m_categoryCount;
        const auto found = m_categoryIndex.find(category.Value());
        // A category outside the metadata's list shows as "< empty >".
        return found == m_categoryIndex.end() ? m_categoryCount : found->second;
    };
    Frame* frame = GetFrame();
    for (const auto& [elementName, element] : m_dspSet->GetElements()) {
        if (!element)
            continue;
        for (const auto& [paramName, handle] : element->GetParamMap()) {
            const std::size_t k = m_rows.size();
            auto* rowWindow = new Window(frame, m_scrollView, RowName("Param %1 Window", k));
            AppendRowWindow(rowWindow);
            Row row;
            row.elementIdText = new MultiText(frame, rowWindow, RowName("Param %1 Element ID Text", k), elementName);
            row.paramIdText = new MultiText(frame, rowWindow, RowName("Param %1 Param ID Text", k), paramName);
            row.paramIdText->MoveTo(110, 0);
            row.typeText = new MultiText(frame, rowWindow, RowName("Param %1 Type Text", k), "");
            row.typeText->MoveTo(220, 0);
            row.serializationButton =
                new SimplePushButton(frame, rowWindow, RowName("Param %1 Serialization Type Button", k), String(""));
            row.serializationButton->SetRect(290, 0, 60, 20);
            row.serializationButton->acceptsRightButton = true;
            row.orderText = new MultiText(frame, rowWindow, RowName("Param %1 Automation Order Text", k), "");
            row.orderText->SetRect(390, 0, 30, row.orderText->GetHeight());
            row.orderText->SetEnabled(true);
            row.nameText = new MultiText(frame, rowWindow, RowName("Param %1 Automation Name Text", k), "");
            row.nameText->SetRect(430, 0, 130, row.nameText->GetHeight());
            row.nameText->SetEnabled(true);
            row.noAutomationText =
                new MultiText(frame, rowWindow, RowName("Param %1 No Automation Text", k), kNotAutomatable, {}, false,
                              0, static_cast<int>(LayoutRole::Container), kNoCategoryColor);
            row.noAutomationText->MoveTo(430, 0);
            row.categoryCombo = MakeCategoryCombo(rowWindow, k);

            std::visit(
                [&row, this](const auto& param) {
                    using Handle = std::decay_t<decltype(param)>;
                    if constexpr (std::is_same_v<Handle, DSP::ElementParam<float>>)
                        SetTypeText(row, "Float");
                    else if constexpr (std::is_same_v<Handle, DSP::ElementParam<bool>>)
                        SetTypeText(row, "Bool");
                    else
                        SetTypeText(row, "Enum");
                    row.storedSerialization = static_cast<std::uint32_t>(param.GetInfo().kind);
                },
                handle);

            if (m_paramSet) {
                for (const DSP::AutomatableParam& entry : m_paramSet->GetEntries()) {
                    if (!SameParam(entry.param, handle))
                        continue;
                    row.storedName = entry.displayName;
                    ++m_orderCount;
                    row.storedOrder = static_cast<std::uint32_t>(m_orderCount);
                    break;
                }
            }
            row.storedCategory = row.storedSerialization == kSessionType && metadata
                                     ? categoryOf(metadata->GetParamCategory(elementName, paramName))
                                     : m_categoryCount;

            Util::ConnectTrackedSlot(
                row.serializationButton->clicked, [this, k] { OnSerializationClicked(k, true); }, *this);
            Util::ConnectTrackedSlot(
                row.serializationButton->secondaryClicked, [this, k] { OnSerializationClicked(k, false); }, *this);
            Util::ConnectTrackedSlot(
                row.orderText->doubleClicked, [this, k] { OnOrderDoubleClicked(k); }, *this);
            Util::ConnectTrackedSlot(
                row.nameText->doubleClicked, [this, k] { OnNameDoubleClicked(k); }, *this);
            m_rows.push_back(row);
        }
        if (element->GetExtraBytesSize() != 0 || element->PrepareExtraBytes()) {
            const std::size_t k = m_rows.size();
            auto* rowWindow = new Window(frame, m_scrollView, RowName("ExtraBytes %1 Window", k));
            AppendRowWindow(rowWindow);
            Row row;
            row.extraBytes = true;
            row.elementIdText = new MultiText(frame, rowWindow, RowName("Param %1 Element ID Text", k), elementName);
            row.typeText = new MultiText(frame, rowWindow, RowName("Param %1 Type Text", k), "ExtraBytes");
            row.typeText->MoveTo(220, 0);
            row.categoryCombo = MakeCategoryCombo(rowWindow, k);
            row.storedSerialization = kSessionType;
            row.storedCategory = metadata ? categoryOf(metadata->GetElementCategory(elementName)) : m_categoryCount;
            m_rows.push_back(row);
        }
    }
}

void ParamPanel::SetSerialization(Row& row, std::uint32_t index)
{
    row.serialization = index < kTypeCount ? index : 2;
    if (row.serializationButton)
        row.serializationButton->SetCaption(SerializationTypeName(row.serialization));
}

checked_value<std::uint32_t> ParamPanel::RowOrder(const Row& row) const
{
    return row.orderText ? ParseOrder(row.orderText->GetText()) : checked_value<std::uint32_t>();
}

void ParamPanel::SetOrderText(Row& row, checked_value<std::uint32_t> order)
{
    if (row.orderText)
        row.orderText->SetText(order ? String::Number(order.Value()) : String(""));
}

void ParamPanel::Reset()
{
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        Row& row = m_rows[k];
        if (!row.extraBytes) {
            SetSerialization(row, row.storedSerialization);
            SetOrderText(row, row.storedOrder);
            row.nameText->SetText(row.storedName.IsNull() ? String("") : row.storedName);
        }
        row.categoryCombo->SetSelectedIndex(row.storedCategory);
        RefreshRow(k);
    }
    m_orderCount = static_cast<std::int32_t>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return static_cast<bool>(row.storedOrder); }));
    RefreshAutomatableList();
}

void ParamPanel::RefreshCategory(Row& row, bool& differs)
{
    const checked_value<unsigned int> selected = row.categoryCombo->GetSelectedIndex();
    differs = static_cast<bool>(selected) != static_cast<bool>(row.storedCategory) ||
              (selected && selected.Value() != row.storedCategory.Value());
    row.categoryCombo->SetBorderColor(differs ? kChangedColor : kUnchangedBorderColor);
    row.categoryCombo->SetColor(!selected || selected.Value() == m_categoryCount ? kNoCategoryColor : kCategoryColor);
}

void ParamPanel::RefreshRow(std::size_t index)
{
    if (index >= m_rows.size())
        return;
    Row& row = m_rows[index];
    bool categoryDiffers = false;
    RefreshCategory(row, categoryDiffers);
    if (row.extraBytes) {
        row.differences = categoryDiffers ? 1 : 0;
        UpdateDifferenceCount();
        return;
    }
    const std::uint32_t t = row.serialization;
    const String name = row.nameText->GetText();
    const checked_value<std::uint32_t> order = name.IsEmpty() ? checked_value<std::uint32_t>() : RowOrder(row);
    const bool serializationDiffers = t != row.storedSerialization;
    const bool nameDiffers = !(name == (row.storedName.IsNull() ? String("") : row.storedName));
    const bool orderDiffers = static_cast<bool>(order) != static_cast<bool>(row.storedOrder) ||
                              (order && order.Value() != row.storedOrder.Value());

    SetButtonColor(*row.serializationButton, serializationDiffers ? kChangedColor : kUnchangedBorderColor);
    row.nameText->SetColor(nameDiffers ? kChangedColor : kUnchangedTextColor);
    row.orderText->SetColor(orderDiffers ? kChangedColor : kUnchangedTextColor);

    const bool session = TakesAutomation(row);
    for (Window* window : {static_cast<Window*>(row.nameText), static_cast<Window*>(row.orderText),
                           static_cast<Window*>(row.categoryCombo)})
        session ? window->Show() : window->Hide();
    session&& name.IsEmpty() ? row.noAutomationText->Show() : row.noAutomationText->Hide();

    row.differences = serializationDiffers ? 1 : 0;
    if (session)
        row.differences += (nameDiffers ? 1 : 0) + (orderDiffers ? 1 : 0) + (categoryDiffers ? 1 : 0);
    UpdateDifferenceCount();
}

void ParamPanel::UpdateDifferenceCount()
{
    std::int32_t total = 0;
    for (const Row& row : m_rows)
        total += row.differences;
    m_differenceText->SetText(total == 0 ? String("")
                                         : String("%1 difference%2").Arg(total).Arg(total == 1 ? "" : "s"));
}

bool ParamPanel::TakesAutomation(const Row& row)
{
    if (row.extraBytes)
        return false;
    // A parameter the plug-in automates keeps that while it shows its own type, saved or not (the host's
    // bypass is saved nowhere).
    return row.serialization == kSessionType || (row.serialization == row.storedSerialization && row.storedOrder);
}

bool ParamPanel::IsAutomatable(std::size_t index) const
{
    if (index >= m_rows.size())
        return false;
    const Row& row = m_rows[index];
    return TakesAutomation(row) && !row.nameText->GetText().IsEmpty();
}

void ParamPanel::UpdateAutomation(std::size_t index, bool was)
{
    const bool now = IsAutomatable(index);
    if (was && !now)
        RemoveFromAutomation(index);
    else if (now && !was)
        AddToAutomation(index);
    RefreshRow(index);
    RefreshAutomatableList();
}

void ParamPanel::OnSerializationClicked(std::size_t index, bool next)
{
    if (index >= m_rows.size() || m_rows[index].extraBytes)
        return;
    const bool was = IsAutomatable(index);
    const std::uint32_t t = m_rows[index].serialization;
    SetSerialization(m_rows[index], (t + (next ? 1 : 2)) % kTypeCount);
    UpdateAutomation(index, was);
}

bool ParamPanel::EditText(MultiText& text, int width, String& value)
{
    const Rect rect = text.GetAbsoluteRect();
    const Point centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (!Native::TextEdit::Run(*GetFrame(), centre, value, width, 0))
        return false;
    if (value.IsNull())
        value = String("");
    return true;
}

void ParamPanel::OnNameDoubleClicked(std::size_t index)
{
    if (index >= m_rows.size() || m_rows[index].extraBytes)
        return;
    String value = m_rows[index].nameText->GetText();
    if (!EditText(*m_rows[index].nameText, kNameEditWidth, value))
        return;
    const bool was = IsAutomatable(index);
    m_rows[index].nameText->SetText(value);
    UpdateAutomation(index, was);
}

void ParamPanel::OnOrderDoubleClicked(std::size_t index)
{
    if (index >= m_rows.size() || m_rows[index].extraBytes || !RowOrder(m_rows[index]))
        return;
    String value = m_rows[index].orderText->GetText();
    if (!EditText(*m_rows[index].orderText, kOrderEditWidth, value))
        return;
    const checked_value<std::uint32_t> typed = ParseOrder(value);
    if (!typed)
        return;
    const std::uint32_t count = static_cast<std::uint32_t>(std::max(m_orderCount, 0));
    const std::uint32_t goal = typed.Value() == 0 ? 1 : std::min(typed.Value(), count);
    MoveAutomationOrder(index, goal);
    SetOrderText(m_rows[index], goal);
    RefreshAutomatableList();
}

void ParamPanel::OnCategoryChosen(std::size_t index)
{
    RefreshRow(index);
}

void ParamPanel::OnResetClicked()
{
    Reset();
}

void ParamPanel::AddToAutomation(std::size_t index)
{
    if (index >= m_rows.size() || m_rows[index].extraBytes)
        return;
    ++m_orderCount;
    SetOrderText(m_rows[index], static_cast<std::uint32_t>(m_orderCount));
}

void ParamPanel::RemoveFromAutomation(std::size_t index)
{
    if (index >= m_rows.size() || m_rows[index].extraBytes)
        return;
    const checked_value<std::uint32_t> removed = RowOrder(m_rows[index]);
    if (m_orderCount == 0 || !removed)
        return;
    --m_orderCount;
    SetOrderText(m_rows[index], {});
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        const checked_value<std::uint32_t> order = RowOrder(m_rows[k]);
        if (order && order.Value() > removed.Value()) {
            SetOrderText(m_rows[k], order.Value() - 1);
            RefreshRow(k);
        }
    }
}

void ParamPanel::MoveAutomationOrder(std::size_t index, std::uint32_t goal)
{
    if (index >= m_rows.size() || m_rows[index].extraBytes)
        return;
    const checked_value<std::uint32_t> from = RowOrder(m_rows[index]);
    if (!from)
        return;
    const std::uint32_t d = from.Value();
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        if (k == index)
            continue;
        const checked_value<std::uint32_t> order = RowOrder(m_rows[k]);
        if (!order)
            continue;
        const std::uint32_t c = order.Value();
        if (goal < d && c >= goal && c <= d - 1) {
            SetOrderText(m_rows[k], c + 1);
            RefreshRow(k);
        } else if (goal >= d && c >= d + 1 && c <= goal) {
            SetOrderText(m_rows[k], c - 1);
            RefreshRow(k);
        }
    }
    SetOrderText(m_rows[index], goal);
    RefreshRow(index);
}

void ParamPanel::RefreshAutomatableList()
{
    m_listBox->Clear();
    std::map<std::uint32_t, String> byOrder;
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        if (!IsAutomatable(k))
            continue;
        const checked_value<std::uint32_t> order = RowOrder(m_rows[k]);
        byOrder[order ? order.Value() : 0] = m_rows[k].nameText->GetText();
    }
    for (std::int32_t j = 1; j <= m_orderCount; ++j) {
        const auto found = byOrder.find(static_cast<std::uint32_t>(j));
        if (found != byOrder.end())
            m_listBox->AddItem(String("%1  %2").Arg(j).Arg(found->second));
    }
}

String ParamPanel::BuildExportText() const
{
    String text("");
    const String tab("\t");
    for (const Row& row : m_rows) {
        const bool session = row.extraBytes || TakesAutomation(row);
        const String name = !row.extraBytes && session ? row.nameText->GetText() : String("");
        const String order = !name.IsEmpty() && row.orderText ? row.orderText->GetText() : String("");
        const checked_value<unsigned int> selected = row.categoryCombo->GetSelectedIndex();
        const String category =
            session && selected && selected.Value() < m_categoryCount ? m_categoryNames[selected.Value()] : String("");
        text += row.elementIdText->GetText() + tab + (row.paramIdText ? row.paramIdText->GetText() : String("")) + tab +
                row.typeText->GetText() + tab + String::Number(row.extraBytes ? 0u : row.serialization) + tab + order +
                tab + name + tab + category + "\n";
    }
    return text;
}

void ParamPanel::ExportToFile()
{
    const String lastFolder = m_configFile ? m_configFile->GetString(kLastFolderValue, "") : String("");
    const std::uint64_t owner = GetFrame() ? static_cast<std::uint64_t>(GetFrame()->GetNativeHandle()) : 0;
    const String filter = String("*%1").Arg(kExtension);
    FilePath path = Native::SaveFileDialog(FilePath::AsDirectory(lastFolder), "", filter, filter, 0, kSaveTitle, owner,
                                           nullptr, nullptr);
    if (path.IsNull() || path.IsEmpty())
        return;
    // The save dialog has asked before replacing the name it answered; a name the extension is added to
    // is another file, which nobody has asked about yet.
    const bool extended = !path.ToNativeString().EndsWith(kExtension, false);
    if (extended)
        path = path + kExtension;
    Util::File file(path);
    if (extended && file.Exists() &&
        !AskYesNo(owner, kOverwriteTitle, String(kOverwriteText).Arg(path.GetFileName()), true, false,
                  static_cast<std::uint32_t>(MessageBoxIcon::Question)))
        return;
    // A failed write keeps an earlier file as it was.
    const String text = BuildExportText();
    (void)Util::FileReplacement::Replace(path, text.Bytes().data(), text.Bytes().size());
}

void ParamPanel::Draw(DrawContext& context)
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    context.FillRect(Rect(0, width - 1, 0, height - 1), DrawContext::kDrawModeFill, kBackgroundColor, 255);
    if (const Font* font = GetCanvas() ? GetCanvas()->GetFont(std::nullopt, false) : nullptr)
        for (const Caption& caption : kCaptions)
            context.DrawTextAt(*font, {caption.x, 5}, caption.text, kLineColor, 255);
    context.DrawLine({0, 25}, {width, 25}, kLineColor, false, 255);
    context.DrawLine({290, 26}, {290, height - 40}, kLineColor, false, 255);
    context.DrawLine({0, height - 40}, {width, height - 40}, kLineColor, false, 255);
    Window::Draw(context);
}

void ParamPanel::OnResize()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    m_scrollView->SetRect(5, 30, 690, height - 70);
    m_listBox->SetRect(700, 30, width - 700, height - 70);
    m_resetButton->MoveTo(10, height - 10 - m_resetButton->GetHeight());
    const Rect reset = m_resetButton->GetRect();
    m_exportButton->MoveTo(reset.right + 21, height - 10 - m_exportButton->GetHeight());
    const Rect exported = m_exportButton->GetRect();
    m_differenceText->MoveTo(exported.right + 31, height - 15 - m_differenceText->GetHeight());
}

} // namespace UI
