#include "ProductParams.h"
#include "console/Manager.h"
#include "console/ParamPanel.h"
#include "support/ScriptedMessageBoxes.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "qvbase/util/ConfigFile.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/SimpleComboBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/Text.h"
#include "ui/native/dialogs/FileDialogs.h"
#include "ui/native/dialogs/ScriptedFileDialogPresenter.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"
#include "ui/properties/NamedFonts.h"
#include "ui/draw/FontSpec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using UI::ParamPanel;

std::vector<std::string> Texts(const UI::ListBox& list)
{
    std::vector<std::string> texts;
    for (const String& text : list.GetAllItemTexts())
        texts.push_back(text.Bytes());
    return texts;
}

// Typed text over the selected old text (Backspace first, so that an empty text clears it), then Enter.
std::vector<UI::Native::InlineEditInput> Typing(const std::string& text)
{
    using Input = UI::Native::InlineEditInput;
    std::vector<Input> inputs;
    Input backspace;
    backspace.kind = Input::Kind::KeyDown;
    backspace.key = 8;
    inputs.push_back(backspace);
    for (char c : text) {
        Input in;
        in.kind = Input::Kind::Character;
        in.key = static_cast<unsigned char>(c);
        inputs.push_back(in);
    }
    Input enter;
    enter.kind = Input::Kind::KeyDown;
    enter.key = 13;
    inputs.push_back(enter);
    return inputs;
}

void SavePicture(const UI::HeadlessHostWindow& host, const std::string& name)
{
    const char* dir = std::getenv("VENDARO_PICTURES_DIR");
    const fs::path folder = dir ? dir : fs::temp_directory_path();
    host.SaveScreenPNG((folder / (name + ".png")).string().c_str());
}

class ParamPanelTest : public ::testing::Test
{
protected:
    ParamPanelTest()
    {
        UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
        panel = new ParamPanel(&host.GetFrame(), nullptr, &product.set, &product.params, &config);
        host.GetFrame().SetRootWindow(panel);
    }

    std::size_t RowOf(const char* param) const
    {
        const auto& rows = panel->GetRows();
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (rows[k].paramIdText && rows[k].paramIdText->GetText() == param)
                return k;
        ADD_FAILURE() << "no row " << param;
        return rows.size();
    }
    const ParamPanel::Row& Row(const char* param) const { return panel->GetRows()[RowOf(param)]; }
    std::string Differences() const { return panel->GetDifferenceText()->GetText().Bytes(); }
    std::string Order(const char* param) const { return Row(param).orderText->GetText().Bytes(); }
    void Click(const char* param, int times, bool left = true)
    {
        for (int i = 0; i < times; ++i)
            panel->OnSerializationClicked(RowOf(param), left);
    }

    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow host{canvas, UI::Size{850, 600}};
    ConsoleTest::ProductParams product;
    Util::ConfigFile config{"SOFTWARE/Vendaro/ParamPanelTest"};
    ParamPanel* panel = nullptr;
};

const std::vector<std::string> kStoredList = {"1  Quality", "2  Output crackle only", "3  Amplitude skew",
                                              "4  Strength", "5  Global bypass"};

TEST_F(ParamPanelTest, ShowsTheStoredDefinitionsInRowOrder)
{
    EXPECT_EQ(Texts(*panel->GetListBox()), kStoredList);
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(panel->GetOrderCount(), 5);
    struct Expected
    {
        const char* param;
        const char* order;
        const char* name;
        const char* type;
        const char* serialization;
    };
    const Expected expected[] = {{"Vavadariri Quality", "1", "Quality", "Enum", "Session"},
                                 {"Vavadariri Residual", "2", "Output crackle only", "Bool", "Session"},
                                 {"Vavadariri Skew", "3", "Amplitude skew", "Float", "Session"},
                                 {"Vavadariri Strength", "4", "Strength", "Float", "Session"},
                                 {"Global Bypass", "5", "Global bypass", "Bool", "None"},
                                 {"Meter Enable", "", "", "Bool", "Config File"}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.param);
        const ParamPanel::Row& row = Row(e.param);
        EXPECT_EQ(Order(e.param), e.order);
        EXPECT_EQ(row.nameText->GetText(), e.name);
        EXPECT_EQ(row.typeText->GetText(), e.type);
        EXPECT_EQ(ParamPanel::SerializationTypeName(row.serialization), e.serialization);
        EXPECT_EQ(row.differences, 0);
        EXPECT_EQ(row.serializationButton->GetColor(), ParamPanel::kUnchangedBorderColor);
    }
    EXPECT_FALSE(Row("Meter Enable").nameText->IsVisible()) << "only automatable types show their names";
    EXPECT_EQ(ParamPanel::SerializationTypeIndex("Config File"), 1u);
    EXPECT_EQ(ParamPanel::SerializationTypeIndex("config file"), 2u);
    EXPECT_TRUE(ParamPanel::SerializationTypeName(3).IsNull());

    host.GetFrame().RefreshAll();
    host.DispatchUpdate();
    SavePicture(host, "console-param-panel");
}

TEST_F(ParamPanelTest, SerializationClicksLeaveAndRejoinTheAutomationOrder)
{
    Click("Vavadariri Strength", 1);
    EXPECT_EQ(ParamPanel::SerializationTypeName(Row("Vavadariri Strength").serialization), "Config File");
    EXPECT_FALSE(Row("Vavadariri Strength").nameText->IsVisible());
    EXPECT_FALSE(Row("Vavadariri Strength").orderText->IsVisible());
    EXPECT_FALSE(Row("Vavadariri Strength").categoryCombo->IsVisible());
    EXPECT_EQ(Row("Vavadariri Strength").serializationButton->GetColor(), ParamPanel::kChangedColor);
    EXPECT_EQ(Row("Vavadariri Strength").serializationButton->GetPropertyValue<std::uint32_t>("Fill Color"),
              checked_value<std::uint32_t>(ParamPanel::kChangedColor))
        << "the face shows the change";
    EXPECT_EQ(Order("Global Bypass"), "4") << "the rows after it move up";
    EXPECT_EQ(Differences(), "2 differences") << "its type and the bypass's order";
    EXPECT_EQ(Texts(*panel->GetListBox()), (std::vector<std::string>{"1  Quality", "2  Output crackle only",
                                                                     "3  Amplitude skew", "4  Global bypass"}));
    host.GetFrame().RefreshAll();
    host.DispatchUpdate();
    SavePicture(host, "console-param-panel-edited");

    Click("Vavadariri Strength", 2);
    EXPECT_EQ(ParamPanel::SerializationTypeName(Row("Vavadariri Strength").serialization), "Session");
    EXPECT_EQ(Order("Vavadariri Strength"), "5") << "appended at the end";
    EXPECT_EQ(Differences(), "2 differences");
    EXPECT_EQ(Texts(*panel->GetListBox()),
              (std::vector<std::string>{"1  Quality", "2  Output crackle only", "3  Amplitude skew", "4  Global bypass",
                                        "5  Strength"}));
    EXPECT_EQ(Row("Vavadariri Strength").orderText->GetColor(), ParamPanel::kChangedColor);

    Click("Global Bypass", 3, false);
    EXPECT_EQ(Order("Vavadariri Strength"), "4");
    EXPECT_EQ(Order("Global Bypass"), "5");
    EXPECT_EQ(Differences(), "") << "three steps back are the stored order again";
    EXPECT_EQ(Texts(*panel->GetListBox()), kStoredList);

    panel->OnSerializationClicked(RowOf("Vavadariri Quality"), false);
    EXPECT_EQ(ParamPanel::SerializationTypeName(Row("Vavadariri Quality").serialization), "None")
        << "a right click steps backwards";
    panel->OnSerializationClicked(panel->GetRows().size(), true);
    panel->Reset();
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(Texts(*panel->GetListBox()), kStoredList);
    EXPECT_EQ(panel->GetOrderCount(), 5);
}

TEST_F(ParamPanelTest, TheLastRowLeavesByAMouseClickOnItsButton)
{
    host.GetFrame().RefreshAll();
    host.DispatchUpdate();
    UI::SimplePushButton* button = Row("Global Bypass").serializationButton;
    const UI::Rect rect = button->GetAbsoluteRect();
    const UI::Point centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    host.Mouse(UI::Frame::kLeftDown, centre, UI::ModifierFlags::kLeftButton);
    host.Mouse(UI::Frame::kLeftUp, centre);
    EXPECT_EQ(ParamPanel::SerializationTypeName(Row("Global Bypass").serialization), "Session");
    EXPECT_EQ(Differences(), "1 difference");
    EXPECT_EQ(Texts(*panel->GetListBox()), kStoredList) << "still automated, now saved with the state";
    host.Mouse(UI::Frame::kRightDown, centre, UI::ModifierFlags::kRightButton);
    host.Mouse(UI::Frame::kRightUp, centre);
    EXPECT_EQ(ParamPanel::SerializationTypeName(Row("Global Bypass").serialization), "None");
    EXPECT_EQ(Differences(), "");
}

TEST_F(ParamPanelTest, OrdersAndNamesAreEditedInPlace)
{
    UI::Native::HeadlessMenuTextEntrySupport entry;
    entry.ScriptEdit(Typing("0"));
    panel->OnOrderDoubleClicked(RowOf("Vavadariri Strength"));
    EXPECT_EQ(Order("Vavadariri Strength"), "1") << "0 is the first place";
    EXPECT_EQ(Order("Vavadariri Quality"), "2");
    EXPECT_EQ(Order("Global Bypass"), "5");
    EXPECT_EQ(Texts(*panel->GetListBox()).front(), "1  Strength");

    entry.ScriptEdit(Typing("99"));
    panel->OnOrderDoubleClicked(RowOf("Vavadariri Quality"));
    EXPECT_EQ(Order("Vavadariri Quality"), "5") << "past the end is the last place";
    EXPECT_EQ(Order("Global Bypass"), "4");

    entry.ScriptEdit(Typing("x"));
    panel->OnOrderDoubleClicked(RowOf("Vavadariri Skew"));
    EXPECT_NE(Order("Vavadariri Skew"), "x") << "an order that is no number changes nothing";

    panel->Reset();
    entry.ScriptEdit(Typing(""));
    panel->OnNameDoubleClicked(RowOf("Vavadariri Skew"));
    EXPECT_EQ(Order("Vavadariri Skew"), "");
    EXPECT_TRUE(Row("Vavadariri Skew").noAutomationText->IsVisible());
    EXPECT_EQ(Order("Vavadariri Strength"), "3");
    EXPECT_EQ(panel->GetOrderCount(), 4);

    entry.ScriptEdit(Typing("Skew again"));
    panel->OnNameDoubleClicked(RowOf("Vavadariri Skew"));
    EXPECT_EQ(Order("Vavadariri Skew"), "5") << "a new name appends";
    EXPECT_EQ(Texts(*panel->GetListBox()).back(), "5  Skew again");
    EXPECT_EQ(Row("Vavadariri Skew").nameText->GetColor(), ParamPanel::kChangedColor);
    EXPECT_FALSE(Row("Vavadariri Skew").noAutomationText->IsVisible());

    const int edits = entry.GetEditCount();
    panel->OnOrderDoubleClicked(RowOf("Meter Enable"));
    EXPECT_EQ(entry.GetEditCount(), edits) << "a row without an order opens no edit";
}

TEST_F(ParamPanelTest, ChoosingNoCategoryHighlightsTheCombo)
{
    ASSERT_GT(panel->GetCategoryCount(), 0u);
    const std::size_t k = RowOf("Vavadariri Strength");
    UI::SimpleComboBox* combo = panel->GetRows()[k].categoryCombo;
    ASSERT_EQ(combo->GetItemCount(), panel->GetCategoryCount() + 1);
    EXPECT_EQ(combo->GetItemText(panel->GetCategoryCount()), "< empty >");
    const bool hadCategory = combo->GetSelectedIndex().Value() < panel->GetCategoryCount();
    const unsigned int other = hadCategory ? panel->GetCategoryCount() : 0u;
    combo->GetPopup()->itemChosen(other);
    EXPECT_EQ(combo->GetSelectedIndex(), checked_value<unsigned int>(other));
    EXPECT_EQ(combo->GetBorderColor(), ParamPanel::kChangedColor);
    EXPECT_EQ(combo->GetColor(), hadCategory ? ParamPanel::kNoCategoryColor : ParamPanel::kCategoryColor);
    EXPECT_EQ(Differences(), "1 difference");
}

class ParamPanelExport : public ParamPanelTest
{
protected:
    ParamPanelExport()
    {
        UI::Native::SetFileDialogPresenter(dialogs);
        config.SetString("LastFolder", String::FromStd(folder.string()));
    }
    ~ParamPanelExport() override { UI::Native::SetFileDialogPresenter(nullptr); }
    std::string Read(const fs::path& file) const
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ConsoleTest::TemporaryFolder temporary;
    const fs::path& folder = temporary.path;
    std::shared_ptr<UI::Native::ScriptedFileDialogPresenter> dialogs =
        std::make_shared<UI::Native::ScriptedFileDialogPresenter>();
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(ParamPanelExport, WritesSevenTabSeparatedFieldsPerRow)
{
    Click("Vavadariri Skew", 1);
    dialogs->AddChoice({String::FromStd((folder / "table").string())});
    panel->ExportToFile();
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    const UI::Native::FileDialogRequest& request = dialogs->GetRequests()[0];
    EXPECT_EQ(request.title, "Select an output file");
    EXPECT_EQ(request.folder.ToNative().Bytes(), folder.string() + "/");
    ASSERT_EQ(request.filters.size(), 1u);

    const std::string text = Read(folder / "table.paramsettings");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = ConsoleTest::Lines(text);
    ASSERT_EQ(lines.size(), panel->GetRows().size());
    std::map<std::string, std::vector<std::string>> byParam;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = ConsoleTest::Fields(line);
        ASSERT_EQ(fields.size(), 7u) << line;
        byParam[fields[1]] = fields;
    }
    EXPECT_EQ(byParam["Vavadariri Quality"][0], "Decrackle");
    EXPECT_EQ(byParam["Vavadariri Quality"][2], "Enum");
    EXPECT_EQ(byParam["Vavadariri Quality"][3], "0");
    EXPECT_EQ(byParam["Vavadariri Quality"][4], "1");
    EXPECT_EQ(byParam["Vavadariri Quality"][5], "Quality");
    const std::vector<std::string> skew = byParam["Vavadariri Skew"];
    EXPECT_EQ(skew[3], "1");
    EXPECT_EQ(skew[4] + skew[5] + skew[6], "") << "a Config File row exports no automation or category";
    EXPECT_EQ(byParam["Global Bypass"][3], "2");
    EXPECT_EQ(byParam["Global Bypass"][4], "4");
    EXPECT_EQ(byParam["Global Bypass"][5], "Global bypass");
    EXPECT_TRUE(boxes.GetShown().empty());
}

TEST_F(ParamPanelExport, AsksBeforeReplacingAndKeepsAnExtensionInCapitals)
{
    std::ofstream(folder / "kept.paramsettings") << "old";
    boxes.Script({UI::kMessageBoxNo});
    dialogs->AddChoice({String::FromStd((folder / "kept").string())});
    panel->ExportToFile();
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].title, "Confirm Overwrite");
    EXPECT_EQ(boxes.GetShown()[0].text,
              "The file kept.paramsettings already exists, are you sure you want to overwrite it?");
    EXPECT_TRUE(boxes.GetShown()[0].secondIsDefault) << "No is the default";
    EXPECT_EQ(boxes.GetShown()[0].icon, UI::MessageBoxIcon::Question);
    EXPECT_EQ(Read(folder / "kept.paramsettings"), "old");

    dialogs->AddChoice({String::FromStd((folder / "UPPER.PARAMSETTINGS").string())});
    panel->ExportToFile();
    EXPECT_TRUE(fs::exists(folder / "UPPER.PARAMSETTINGS"));
    EXPECT_FALSE(fs::exists(folder / "UPPER.PARAMSETTINGS.paramsettings"));

    dialogs->AddCancel();
    panel->ExportToFile();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_EQ(config.GetString("LastFolder", "").Bytes(), folder.string()) << "the panel never writes it";
}

// The save dialog asks before it answers a file that exists: the panel does not ask a second time.
TEST_F(ParamPanelExport, AFileTheDialogAskedAboutIsReplacedWithoutAskingAgain)
{
    std::ofstream(folder / "chosen.paramsettings") << "old";
    boxes.Script({UI::kMessageBoxYes});
    dialogs->AddChoice({String::FromStd((folder / "chosen.paramsettings").string())});
    panel->ExportToFile();
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].text, "chosen.paramsettings already exists.\nDo you want to replace it?");
    EXPECT_NE(Read(folder / "chosen.paramsettings"), "old");
    EXPECT_EQ(ConsoleTest::Lines(Read(folder / "chosen.paramsettings")).size(), panel->GetRows().size());
}

TEST(ParamPanelCommand, OpensClosesAndReopensTheSamePanel)
{
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow editor{canvas, UI::Size{400, 300}};
    ConsoleTest::ProductParams product;
    Util::ConfigFile config{"SOFTWARE/Vendaro/ParamPanelCommandTest"};
    product.delegate.frame = &editor.GetFrame();
    product.delegate.configFile = &config;
    UI::RegisterNamedFonts([&canvas](int id, const UI::NamedFontDescription& description) {
        canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
    });
    ConsoleCommand::Manager manager(product.delegate);

    manager.ExecuteCommand("parampanel");
    UI::ParamPanel* panel = manager.GetParamPanel();
    UI::Native::HostWindow* host = manager.GetParamPanelHostWindow();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetName(), "ParamPanel HostWindow");
    EXPECT_NE(host->GetNativeWindow(), 0u);
    EXPECT_EQ(host->GetHostFrame()->GetRootWindow(), panel);
    EXPECT_EQ(host->GetMinClientWidth(), std::optional<std::int32_t>(680));
    EXPECT_EQ(host->GetMinClientHeight(), std::optional<std::int32_t>(400));
    EXPECT_TRUE(host->GetPlacement().toolWindow);
    EXPECT_FALSE(host->GetPlacement().minimizeBox);

    EXPECT_EQ(panel->GetWidth(), host->GetHostFrame()->GetWidth()) << "the host window sizes its panel";
    EXPECT_EQ(panel->GetHeight(), host->GetHostFrame()->GetHeight());
    if (auto* headless = dynamic_cast<UI::HeadlessHostWindow*>(host)) {
        headless->GetFrame().RefreshAll();
        headless->DispatchUpdate();
        SavePicture(*headless, "console-param-panel-window");
    }

    manager.ExecuteCommand("parampanel");
    EXPECT_EQ(host->GetNativeWindow(), 0u) << "the second run closes it";
    manager.ExecuteCommand("parampanel");
    EXPECT_NE(host->GetNativeWindow(), 0u);
    EXPECT_EQ(manager.GetParamPanel(), panel) << "the same panel, edits kept";
    EXPECT_EQ(manager.GetParamPanelHostWindow(), host);
}

} // namespace
