// The window maker over the designer: the factory's types in byte order with their examples, choosing a
// type from either side, the parent line that follows the Design Aid's selection, and a placement from
// Create to the click that makes the window.

#include "DesignTestSupport.h"

#include "ui/controls/ComboBox.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/Text.h"
#include "ui/design/WindowMaker.h"
#include "ui/design/WindowTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

template <int Width, int Height>
class SizedWindow : public UI::Window
{
public:
    SizedWindow(UI::Frame* frame, UI::Window* parent, const String& name) : Window(frame, parent, name)
    {
        SetSize(Width, Height);
    }
};

struct WindowMakerTest : DesignTest::DesignFixture
{
    std::unique_ptr<UI::HeadlessHostWindow> tool;
    UI::WindowMaker* maker = nullptr;

    WindowMakerTest()
    {
        canvas.GetWindowFactory().Register<SizedWindow<300, 80>>(String("Big"));
        canvas.GetWindowFactory().Register<SizedWindow<40, 6>>(String("Small"));
        canvas.GetWindowFactory().Register<SizedWindow<20, 20>>(String("lower"));
        UI::RegisterNamedFonts([this](int id, const UI::NamedFontDescription& description) {
            canvas.SetFont(id, UI::FontSpec::FromNamedFont(description));
        });
        EnableDesign();
        // Made after design mode is on, as the Design Aid makes it: the designed frame stays the fixture's.
        tool = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{300, 150});
        maker = new UI::WindowMaker(&tool->GetFrame(), Aid());
    }

    UI::ExampleWindowItem* Item(const char* type)
    {
        for (UI::ExampleWindowItem* item : maker->GetExampleItems())
            if (item->GetTypeName() == String(type))
                return item;
        return nullptr;
    }
    std::string Parent() { return maker->GetParentText()->GetText().Bytes(); }
    void Name(const char* text)
    {
        maker->GetNameEdit()->SetText(text);
        maker->GetNameEdit()->edited();
    }
};

TEST_F(WindowMakerTest, TypesAreListedInByteOrderAndTheFirstIsChosen)
{
    const std::vector<String> types = canvas.GetWindowFactory().GetTypeNames();
    ASSERT_GE(types.size(), 3u);
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    const auto big = std::find(types.begin(), types.end(), String("Big"));
    const auto lower = std::find(types.begin(), types.end(), String("lower"));
    EXPECT_LT(big, lower) << "upper case before lower case";
    ASSERT_EQ(maker->GetExampleItems().size(), types.size());
    EXPECT_EQ(maker->GetTypeComboBox()->GetItemCount(), types.size());
    EXPECT_EQ(maker->GetCurrentType(), types.front());
    EXPECT_EQ(maker->GetTypeComboBox()->GetSelectedIndex(), checked_value<unsigned int>(0u));
    EXPECT_TRUE(maker->GetExampleItems().front()->IsSelected());
    EXPECT_FALSE(maker->GetCreateButton()->IsEnabled());
    EXPECT_EQ(tool->GetFrame().GetRootWindow(), maker);
    EXPECT_EQ(tool->GetTitle(), String("Window Maker"));
    EXPECT_EQ(maker->GetExampleList()->GetRect(), (UI::Rect{10, 289, 105, 139})) << "299 - 19 wide, 149 - 114 high";
    tool->GetFrame().InvalidateRect({0, 299, 0, 149}, true);
    tool->DispatchUpdate();
    tool->SaveScreenPNG(DesignTest::PicturePath("window-maker").string().c_str());
}

TEST_F(WindowMakerTest, ExamplesAreShrunkAndTheirItemsSizedToThem)
{
    UI::ExampleWindowItem* big = Item("Big");
    ASSERT_NE(big, nullptr);
    ASSERT_NE(big->GetExampleWindow(), nullptr);
    EXPECT_EQ(big->GetExampleWindow()->GetWidth(), 100);
    EXPECT_EQ(big->GetExampleWindow()->GetHeight(), 25);
    EXPECT_EQ(big->GetHeight(), 35);
    EXPECT_EQ(big->GetExampleWindow()->GetRect().right, big->GetWidth() - 1 - 5) << "5 px inside the right edge";
    EXPECT_EQ(Item("Small")->GetHeight(), 20);
    EXPECT_EQ(Item("Small")->GetExampleWindow()->GetWidth(), 40);
}

TEST_F(WindowMakerTest, ChoosingFromEitherSideKeepsBothInStep)
{
    maker->OnExampleClicked(Item("Small"));
    EXPECT_EQ(maker->GetCurrentType(), String("Small"));
    EXPECT_TRUE(Item("Small")->IsSelected());
    EXPECT_FALSE(Item("Big")->IsSelected());
    const checked_value<unsigned int> index = maker->GetTypeComboBox()->GetSelectedIndex();
    ASSERT_TRUE(index.IsPresent());
    EXPECT_EQ(maker->GetTypeComboBox()->GetItemText(*index), String("Small"));

    Item("Big")->OnLeftButtonDown({1, 1}, 0);
    EXPECT_EQ(maker->GetCurrentType(), String("Big"));
}

TEST_F(WindowMakerTest, TheParentLineFollowsTheSelection)
{
    EXPECT_EQ(Parent(), "No parent (select a window to use it as a parent)");
    UI::Window* a = MakeWindow("A", {10, 109, 10, 109});
    UI::Window* b = MakeWindow("B", {200, 249, 10, 59});
    Aid().SetSelection({a});
    EXPECT_EQ(Parent(), "Parent: A");
    EXPECT_EQ(maker->GetChosenParent(), a);
    Aid().SetSelection({a, b});
    EXPECT_EQ(Parent(), "No parent (select one window to use it as a parent)");
    EXPECT_EQ(maker->GetChosenParent(), nullptr);
}

TEST_F(WindowMakerTest, CreateArmsThePlacementAndTheClickMakesTheWindow)
{
    UI::Window* parent = MakeWindow("Panel", {10, 389, 10, 209});
    Aid().SetSelection({parent});
    Aid().ShowWindowTree();
    UI::WindowTree* tree = Aid().GetWindowTree();
    maker->OnExampleClicked(Item("Big"));
    Name("");
    EXPECT_FALSE(maker->GetCreateButton()->IsEnabled());
    Name("Meter");
    ASSERT_TRUE(maker->GetCreateButton()->IsEnabled());
    maker->GetCreateButton()->clicked();
    EXPECT_EQ(Parent(), "Click to place the new Big 'Meter'");
    EXPECT_FALSE(maker->GetTypeComboBox()->IsEnabled());
    EXPECT_FALSE(maker->GetNameEdit()->IsEnabled());
    EXPECT_FALSE(maker->GetCreateButton()->IsEnabled());

    host->Mouse(UI::Frame::kLeftDown, {60, 40});
    host->Mouse(UI::Frame::kLeftUp, {60, 40});
    ASSERT_EQ(design.GetSelection().size(), 1u);
    UI::Window* made = design.GetSelection().front();
    EXPECT_EQ(made->GetName(), String("Meter"));
    EXPECT_EQ(made->GetParent(), parent);
    EXPECT_EQ(made->GetRect(), (UI::Rect{50, 349, 30, 109})) << "at the click, in the parent, at its own size";
    EXPECT_EQ(parent->GetChildren().size(), 1u);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->GetRowOf(made).IsPresent()) << "the window tree lists the new window";
    EXPECT_TRUE(maker->GetNameEdit()->IsEnabled());
    EXPECT_EQ(maker->GetNameEdit()->GetText(), String(""));
    EXPECT_FALSE(maker->GetCreateButton()->IsEnabled()) << "until a name is committed again";
}

TEST(WindowMakerTypes, WithoutTypesTheToolSaysSoAndCannotCreate)
{
    DesignTest::PrivateSettings settings;
    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow main(canvas, UI::Size{300, 200});
    UI::DesignAid aid(&main.GetFrame());
    UI::HeadlessHostWindow toolHost(canvas, UI::Size{300, 150});
    if (!canvas.GetWindowFactory().GetTypeNames().empty())
        GTEST_SKIP() << "this canvas registers types of its own";
    auto* maker = new UI::WindowMaker(&toolHost.GetFrame(), aid);
    EXPECT_EQ(maker->GetParentText()->GetText(), String("No window factory classes have been registered."));
    EXPECT_FALSE(maker->GetNameEdit()->IsEnabled());
    EXPECT_TRUE(maker->GetExampleItems().empty());
}

} // namespace
