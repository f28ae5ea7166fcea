#include "Canvas/UI/WindowFactory.h"

#include "CanvasTestSupport.h"

#include "ui/properties/ControlKit.h"

#include <gtest/gtest.h>

namespace {

class Box : public UI::Window
{
public:
    Box(UI::Frame* frame, UI::Window* parent, const String& name) : Window(frame, parent, name) {}
};

class FancyBox : public Box
{
public:
    using Box::Box;
};

class Panel : public UI::Window
{
public:
    Panel(UI::Frame* frame, UI::Window* parent, const String& name) : Window(frame, parent, name) {}
};

struct WindowFactoryTest : CanvasTest::HostFixture
{
    WindowFactory factory;
};

TEST_F(WindowFactoryTest, ANameAndAClassAreRegisteredOnce)
{
    EXPECT_TRUE(factory.Register<Box>("Rodudod Box"));
    int secondCalls = 0;
    WindowFactory::Creator second = [&](UI::Frame* f, UI::Window* p, const String& n) -> UI::Window* {
        ++secondCalls;
        return new Panel(f, p, n);
    };
    EXPECT_FALSE(factory.Register("Rodudod Box", std::move(second), typeid(Panel))) << "the name is taken";
    EXPECT_FALSE(second) << "the creator is consumed even when refused";
    EXPECT_FALSE(factory.Register<Box>("Other Box")) << "the class is taken";

    UI::Window* made = factory.Create("Rodudod Box", &frame, nullptr, "made");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Box*>(made), nullptr) << "the first creator stays";
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(factory.GetTypeName(made), String("Rodudod Box"));
    EXPECT_EQ(factory.Create("Other Box", &frame, nullptr, "none"), nullptr);
}

TEST_F(WindowFactoryTest, CreateMarksTheWindowAndLooksNamesUpExactly)
{
    ASSERT_TRUE(factory.Register<Box>("Rodudod Box"));
    UI::Window* parent = Make(nullptr, "parent", {0, 49, 0, 49});
    UI::Window* made = factory.Create("Rodudod Box", &frame, parent, "child");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsCreatedByFactory());
    EXPECT_EQ(made->GetLayoutRole(), UI::LayoutRole::Placed);
    EXPECT_EQ(made->GetParent(), parent);
    EXPECT_EQ(made->GetName(), String("child"));

    Box direct(&frame, nullptr, "direct");
    EXPECT_FALSE(direct.IsCreatedByFactory());
    EXPECT_EQ(direct.GetLayoutRole(), UI::LayoutRole::Container);

    EXPECT_EQ(factory.Create("rodudod box", &frame, nullptr, "x"), nullptr);
    EXPECT_EQ(factory.Create("", &frame, nullptr, "x"), nullptr);
}

TEST_F(WindowFactoryTest, TypeNamesBelongToTheMostDerivedClass)
{
    ASSERT_TRUE(factory.Register<Box>("Rodudod Box"));
    FancyBox fancy(&frame, nullptr, "fancy");
    EXPECT_FALSE(factory.GetTypeName(&fancy).has_value()) << "a subclass of a registered class has no name";
    EXPECT_FALSE(factory.GetTypeName(nullptr).has_value());
    ASSERT_TRUE(factory.Register<FancyBox>("Fancy Box"));
    EXPECT_EQ(factory.GetTypeName(&fancy), String("Fancy Box"));
}

TEST_F(WindowFactoryTest, TheCanvasKitStartsAsTheDefaultKit)
{
    const UI::ControlKit& kit = canvas.GetControlKit();
    EXPECT_TRUE(kit.HasFocusIndicatorCreator());
    EXPECT_TRUE(UI::ControlKit::GetDefault().HasFocusIndicatorCreator());
    ASSERT_NE(frame.GetFocusIndicator(), nullptr) << "the frame makes its indicator through the kit";
    EXPECT_EQ(frame.GetFocusIndicator()->GetName(), String("FocusIndicator"));
    EXPECT_EQ(frame.GetFocusIndicator()->GetLayoutRole(), UI::LayoutRole::Unplaced);
    EXPECT_EQ(kit.CreateScrollBar(&frame, nullptr, "bar", 0), nullptr) << "no scroll bar in the kit yet";
}

} // namespace
