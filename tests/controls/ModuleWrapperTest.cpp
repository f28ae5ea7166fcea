#include "controls/ControlsTestSupport.h"

#include "ui/controls/Box.h"
#include "ui/controls/ModuleWrapper.h"
#include "ui/properties/StyleSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::ModuleWrapper;

// The shipped "ModuleWrapper" values.
std::string WrapperSheet(const std::string& extra = "")
{
    std::string properties;
    const std::vector<std::vector<std::string>> values = {
        {"Module Wrapper Tint Color", "Checked Color", "808a84"},
        {"Module Wrapper Header Height", "UInt", "40"},
        {"Module Wrapper Header Padding", "UInt", "10"},
        {"Module Wrapper Header Spacing", "UInt", "10"},
        {"Module Wrapper Footer Height", "UInt", "40"},
        {"Module Wrapper Footer Padding", "UInt", "10"},
        {"Module Wrapper Footer Spacing", "UInt", "10"},
        {"Module Wrapper Header Background Color", "Checked Color", "202021"},
        {"Module Wrapper Body Background Color", "Checked Color", "141212"},
        {"Module Wrapper Footer Background Color", "Checked Color", "202021"}};
    for (const auto& v : values) {
        if (extra.find(v[0]) != std::string::npos)
            continue; // left out on purpose
        properties += std::string(properties.empty() ? "" : ",") + R"({"PropertyName": ")" + v[0] +
                      R"(", "PropertyType": ")" + v[1] + R"(", "Value": ")" + v[2] + R"("})";
    }
    return R"({"Classes": [{"ClassName": "ModuleWrapper", "Properties": [)" + properties + "]}]}";
}

struct TintRecorder : ModuleWrapper
{
    using ModuleWrapper::ModuleWrapper;
    void ApplyTintColor(checked_value<std::uint32_t> colour) override { tints.push_back(colour); }
    UI::Box* Header() const { return m_headerBox; }
    UI::Box* Controls() const { return m_controlsBox; }
    UI::Box* Footer() const { return m_footerBox; }
    std::vector<checked_value<std::uint32_t>> tints;
};

struct ModuleWrapperTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{600, 400});
    std::shared_ptr<Util::StyleSheet> sheet = std::make_shared<Util::StyleSheet>();
    std::vector<std::string> diagnostics;

    ModuleWrapperTest()
    {
        sheet->SetDiagnostics([this](const String& message) { diagnostics.push_back(message.Bytes()); });
        canvas.SetStyleSheet(sheet);
    }
    UI::Frame& Frame() { return host->GetFrame(); }
    std::unique_ptr<TintRecorder> Make(const std::string& leftOut = "")
    {
        sheet->Load(WrapperSheet(leftOut).c_str(), canvas.GetPropertyTypeRegistry());
        auto wrapper = std::make_unique<TintRecorder>(&Frame(), nullptr, "Decrackle");
        wrapper->SetRect(0, 0, 600, 400);
        return wrapper;
    }
    UI::Window* Piece(UI::Window* parent, const char* name, int width, int height)
    {
        auto* window = new UI::Window(&Frame(), parent, name);
        window->SetRect(0, 0, width, height);
        return window;
    }
    static std::pair<int, int> Rows(const UI::Window& w) { return {w.GetRect().top, w.GetRect().bottom}; }
    static std::pair<int, int> Columns(const UI::Window& w) { return {w.GetRect().left, w.GetRect().right}; }
};

TEST_F(ModuleWrapperTest, ShippedSizesGiveHeaderBodyAndFooterRowsThatTileTheWrapper)
{
    auto wrapper = Make();
    EXPECT_EQ(wrapper->Header()->GetName(), String("Decrackle Header Background"));
    EXPECT_EQ(wrapper->Controls()->GetName(), String("Decrackle Controls Background"));
    EXPECT_EQ(wrapper->Footer()->GetName(), String("Decrackle Footer Background"));
    EXPECT_EQ(Rows(*wrapper->Header()), std::make_pair(0, 39));
    EXPECT_EQ(Rows(*wrapper->Controls()), std::make_pair(40, 359));
    EXPECT_EQ(Rows(*wrapper->Footer()), std::make_pair(360, 399)) << "down to the last row";
    EXPECT_EQ(Columns(*wrapper->Footer()), std::make_pair(0, 599));
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_TRUE(wrapper->tints.empty()) << "the tint is not applied at construction";
    EXPECT_EQ(wrapper->Controls()->GetPropertyValue<checked_value<std::uint32_t>>("Background Color"),
              checked_value<checked_value<std::uint32_t>>(checked_value<std::uint32_t>(0xFF141212u)));
}

TEST_F(ModuleWrapperTest, WindowsLineUpFromBothEdgesAndTheCentre)
{
    auto wrapper = Make();
    UI::Window* footerWindow = Piece(nullptr, "Bypass", 30, 20);
    wrapper->AddFooterWindowLeft(footerWindow);
    const UI::Rect footerBefore = footerWindow->GetRect();

    UI::Window* a = Piece(nullptr, "A", 30, 20);
    UI::Window* b = Piece(nullptr, "B", 20, 11);
    UI::Window* c = Piece(nullptr, "C", 30, 20);
    UI::Window* d = Piece(nullptr, "D", 20, 20);
    UI::Window* title = Piece(nullptr, "Title", 101, 15);
    for (UI::Window* w : {a, b})
        wrapper->AddHeaderWindowLeft(w);
    for (UI::Window* w : {c, d})
        wrapper->AddHeaderWindowRight(w);
    wrapper->SetHeaderWindow(title);

    EXPECT_EQ(Columns(*a), std::make_pair(10, 39));
    EXPECT_EQ(Columns(*b), std::make_pair(49, 68)) << "9 free pixels between";
    EXPECT_EQ(Columns(*c), std::make_pair(560, 589));
    EXPECT_EQ(Columns(*d), std::make_pair(530, 549)) << "10 free pixels between";
    EXPECT_EQ(Rows(*a), std::make_pair(10, 29)) << "centred on row 20";
    EXPECT_EQ(Rows(*b), std::make_pair(15, 25));
    EXPECT_EQ(Columns(*title), std::make_pair(250, 350));
    EXPECT_EQ(a->GetParent(), wrapper->Header());
    EXPECT_EQ(a->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_NE(title->GetLayoutRole(), UI::LayoutRole::Unplaced) << "the header window keeps its role";
    EXPECT_EQ(wrapper->GetHeaderLeftWindows(), (std::vector<UI::Window*>{a, b}));
    EXPECT_EQ(wrapper->GetHeaderRightWindows(), (std::vector<UI::Window*>{c, d}));
    EXPECT_EQ(wrapper->GetHeaderWindow(), title);
    EXPECT_EQ(wrapper->GetFooterCenterWindow(), nullptr);
    EXPECT_EQ(footerWindow->GetRect(), footerBefore) << "header additions leave the footer alone";
    EXPECT_EQ(footerWindow->GetParent(), wrapper->Footer());
    EXPECT_EQ(Columns(*footerWindow), std::make_pair(10, 39));
    EXPECT_EQ(Rows(*footerWindow), std::make_pair(10, 29)) << "in the footer box's own rows";

    wrapper->SetRect(0, 0, 400, 300);
    EXPECT_EQ(Columns(*c), std::make_pair(360, 389)) << "a resize lays out again";
    EXPECT_EQ(Rows(*wrapper->Footer()), std::make_pair(260, 299));
}

TEST_F(ModuleWrapperTest, FooterHeightChangesLayTheBodyOutFirst)
{
    auto wrapper = Make();
    wrapper->SetPropertyValue(ModuleWrapper::kFooterHeightProperty, Util::ValueHolder::Of(std::uint32_t{60}));
    EXPECT_EQ(Rows(*wrapper->Controls()), std::make_pair(40, 339));
    EXPECT_EQ(Rows(*wrapper->Footer()), std::make_pair(340, 399));
    wrapper->SetPropertyValue(ModuleWrapper::kHeaderHeightProperty, Util::ValueHolder::Of(std::uint32_t{0}));
    EXPECT_EQ(Rows(*wrapper->Controls()).first, 0);
    EXPECT_EQ(wrapper->Header()->GetHeight(), 0);

    wrapper->SetPropertyValue(ModuleWrapper::kTintColorProperty,
                              Util::ValueHolder::Of(checked_value<std::uint32_t>(0xFF112233u)));
    ASSERT_EQ(wrapper->tints.size(), 1u);
    EXPECT_EQ(wrapper->tints[0], checked_value<std::uint32_t>(0xFF112233u));
    wrapper->SetPropertyValue(ModuleWrapper::kHeaderBackgroundProperty,
                              Util::ValueHolder::Of(checked_value<std::uint32_t>()));
    EXPECT_FALSE(wrapper->Header()->GetPropertyValue<checked_value<std::uint32_t>>("Background Color")->IsPresent());
}

TEST_F(ModuleWrapperTest, AMissingSizeIsReportedAndCountsAsZero)
{
    auto wrapper = Make("Module Wrapper Header Height");
    EXPECT_EQ(diagnostics,
              (std::vector<std::string>{"Property Module Wrapper Header Height not found in current style sheet!"}));
    EXPECT_EQ(wrapper->FindProperty(ModuleWrapper::kHeaderHeightProperty), wrapper->End());
    EXPECT_EQ(wrapper->Header()->GetHeight(), 0);
    EXPECT_EQ(Rows(*wrapper->Controls()), std::make_pair(0, 359));
}

TEST_F(ModuleWrapperTest, WithoutASheetNothingIsReported)
{
    sheet->Clear();
    auto wrapper = std::make_unique<ModuleWrapper>(&Frame(), nullptr, "Bare");
    wrapper->SetRect(0, 0, 600, 400);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(wrapper->FindProperty(ModuleWrapper::kFooterHeightProperty), wrapper->End());
    EXPECT_FALSE(
        wrapper->GetPropertyValue<checked_value<std::uint32_t>>(ModuleWrapper::kBodyBackgroundProperty)->IsPresent());
}

TEST_F(ModuleWrapperTest, AWindowDestroyedByItsOwnerLeavesItsList)
{
    auto wrapper = Make();
    UI::Window* a = Piece(nullptr, "A", 30, 20);
    UI::Window* b = Piece(nullptr, "B", 20, 20);
    UI::Window* title = Piece(nullptr, "Title", 50, 20);
    wrapper->AddHeaderWindowLeft(a);
    wrapper->AddFooterWindowRight(b);
    wrapper->SetHeaderWindow(title);
    delete a;
    delete b;
    delete title;
    EXPECT_TRUE(wrapper->GetHeaderLeftWindows().empty());
    EXPECT_TRUE(wrapper->GetFooterRightWindows().empty());
    EXPECT_EQ(wrapper->GetHeaderWindow(), nullptr);
    wrapper->SetRect(0, 0, 500, 300);
    EXPECT_EQ(Rows(*wrapper->Footer()), std::make_pair(260, 299)) << "a layout after it runs";
    wrapper->AddHeaderWindowLeft(Piece(nullptr, "C", 30, 20));
    wrapper.reset();
}

TEST_F(ModuleWrapperTest, RendersItsThreeStrips)
{
    auto wrapper = Make();
    // Plain boxes stand for the buttons the editor puts there.
    const auto button = [this](const char* name, int width) {
        return new UI::Box(&Frame(), nullptr, name, false, 3, 0xFF85908Au, UI::Rect{0, width - 1, 0, 19});
    };
    wrapper->AddHeaderWindowLeft(button("Presets", 30));
    wrapper->AddHeaderWindowLeft(button("Undo", 20));
    wrapper->SetHeaderWindow(button("Title", 101));
    wrapper->AddHeaderWindowRight(button("Help", 20));
    wrapper->AddFooterWindowLeft(button("Bypass", 40));
    wrapper->AddFooterWindowRight(button("Options", 60));
    Frame().RefreshAll();
    host->DispatchUpdate();
    const UI::DIBits& screen = host->GetScreen();
    ControlsTest::SavePicture(*host, "ModuleWrapper");
    EXPECT_EQ(screen.Row(5)[300] & 0xFFFFFFu, 0x202021u);
    EXPECT_EQ(screen.Row(20)[10] & 0xFFFFFFu, 0x85908Au) << "the first left window at x 10";
    EXPECT_EQ(screen.Row(20)[9] & 0xFFFFFFu, 0x202021u);
    EXPECT_EQ(screen.Row(379)[589] & 0xFFFFFFu, 0x85908Au) << "the footer's right window ends at x 589";
    EXPECT_EQ(screen.Row(379)[590] & 0xFFFFFFu, 0x202021u);
    EXPECT_EQ(screen.Row(200)[300] & 0xFFFFFFu, 0x141212u);
    EXPECT_EQ(screen.Row(380)[300] & 0xFFFFFFu, 0x202021u);
    EXPECT_EQ(screen.Row(399)[300] & 0xFFFFFFu, 0x202021u) << "the footer covers the last row";
}

} // namespace
