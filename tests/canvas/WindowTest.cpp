#include "CanvasTestSupport.h"

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/BoolParamMemory.h"

#include <algorithm>

namespace {

using CanvasTest::HostFixture;
using CanvasTest::ProbeWindow;
using UI::Rect;

struct WindowTest : HostFixture
{
};

TEST_F(WindowTest, NewWindowDefaults)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 0, 0, 0});
    EXPECT_EQ(w->GetRect(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(w->IsVisible());
    EXPECT_TRUE(w->IsEnabled());
    EXPECT_EQ(w->GetEffectiveOpacity(), 255);
    EXPECT_EQ(w->GetDrawnOpacity(), 255);
    EXPECT_EQ(w->GetColor(), frame.GetDefaultColor(UI::Frame::kDefaultWindowColor));
    EXPECT_EQ(frame.GetTopLevelWindow(0), w);
}

TEST_F(WindowTest, SetRectInvalidatesUnionWhenOverlappingAndBothWhenApart)
{
    ProbeWindow* w = Make(nullptr, "w", {10, 19, 10, 19});
    Settle();
    w->SetRect(10, 10, 10, 10);
    EXPECT_TRUE(log.empty()) << "no change: no OnResize";
    EXPECT_TRUE(frame.GetDirtyRects().empty());

    w->MoveTo(13, 10);
    EXPECT_EQ(log, std::vector<std::string>{"w.resize"}) << "a pure move still calls OnResize";
    EXPECT_EQ(frame.GetDirtyRects(), std::vector<Rect>{Rect(10, 22, 10, 19)});
    Settle();

    w->MoveTo(150, 70);
    EXPECT_EQ(frame.GetDirtyRects(), (std::vector<Rect>{Rect(13, 22, 10, 19), Rect(150, 159, 70, 79)}));
}

TEST_F(WindowTest, LocksKeepTheLockedDimension)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    w->SetWidth(100);
    w->SetRect(5, 6, 50, 20);
    EXPECT_EQ(w->GetRect(), Rect(5, 104, 6, 25));
    w->SetSize(30, 30);
    w->SetRect(0, 0, 1, 1);
    EXPECT_EQ(w->GetRect(), Rect(0, 29, 0, 29));
}

TEST_F(WindowTest, AlignedPlacement)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 20, 0, 10}); // 21 x 11
    struct Case
    {
        std::uint32_t code;
        UI::Point topLeft;
    };
    const Case cases[] = {{0, {100, 100}}, {1, {79, 100}}, {2, {100, 89}}, {3, {79, 89}}, {4, {90, 95}},
                          {5, {90, 100}},  {6, {90, 89}},  {7, {100, 95}}, {8, {79, 95}}};
    for (const Case& c : cases) {
        w->SetPositionAligned(100, 100, c.code);
        EXPECT_EQ(w->GetRect().TopLeft(), c.topLeft) << "code " << c.code;
        EXPECT_EQ(w->GetWidth(), 21);
    }
    w->SetPositionAligned(0, 0, 9);
    EXPECT_EQ(w->GetRect().TopLeft(), (UI::Point{79, 95})) << "unknown code does nothing";
}

TEST_F(WindowTest, AbsolutePositionFollowsAncestors)
{
    ProbeWindow* a = Make(nullptr, "a", {10, 109, 10, 59});
    ProbeWindow* b = Make(a, "b", {5, 54, 5, 24});
    ProbeWindow* c = Make(b, "c", {1, 2, 1, 2});
    EXPECT_EQ(c->GetAbsolutePosition(), (UI::Point{16, 16}));
    a->MoveTo(0, 0);
    EXPECT_EQ(c->GetAbsolutePosition(), (UI::Point{6, 6}));
    c->SetPosition(50, 50, 2, 2);
    EXPECT_EQ(c->GetRect().TopLeft(), (UI::Point{45, 45}));
    EXPECT_EQ(c->GetVisibleRect(), Rect()) << "outside its parent";
}

TEST_F(WindowTest, Opacity)
{
    ProbeWindow* parent = Make(nullptr, "p", {0, 9, 0, 9});
    ProbeWindow* child = Make(parent, "c", {0, 9, 0, 9});
    parent->SetOpacity(128);
    child->SetOpacity(128);
    EXPECT_EQ(child->GetEffectiveOpacity(), 1);

    parent->SetOpacity(100);
    child->SetOpacity(100);
    EXPECT_EQ(child->GetEffectiveOpacity(), 0);
    child->SetOpacity(255);
    EXPECT_EQ(child->GetEffectiveOpacity(), 100);

    parent->SetAlpha(0);
    EXPECT_EQ(parent->GetDrawnOpacity(), 0);
    EXPECT_EQ(child->GetDrawnOpacity(), 100) << "alpha is not inherited";
}

TEST_F(WindowTest, NamesAndZOrder)
{
    ProbeWindow* p = Make(nullptr, "p", {0, 99, 0, 99});
    ProbeWindow* first = Make(p, "A", {0, 9, 0, 9});
    ProbeWindow* second = Make(p, "A", {0, 9, 0, 9});
    ProbeWindow* other = Make(p, "B", {0, 9, 0, 9});
    EXPECT_EQ(p->FindChild("A"), first);
    p->RemoveChild(second);
    EXPECT_EQ(p->FindChild("A"), first);
    p->AddChild(second);

    first->BringToFront();
    EXPECT_EQ(p->GetChildren(), (std::vector<UI::Window*>{other, second, first}));
    first->SendToBack(second);
    EXPECT_EQ(p->GetChildren(), (std::vector<UI::Window*>{other, first, second}));
    other->BringToFront(first);
    EXPECT_EQ(p->GetChildren(), (std::vector<UI::Window*>{first, other, second}));

    p->RemoveChild(first);
    EXPECT_EQ(p->FindChild("A"), nullptr) << "the second was never indexed";
    p->AddChild(first);

    ProbeWindow* q = Make(nullptr, "q", {0, 9, 0, 9});
    ProbeWindow* r = Make(nullptr, "r", {0, 9, 0, 9});
    // The frame's focus indicator, made by the default control kit, stays topmost.
    UI::Window* indicator = frame.GetFocusIndicator();
    ASSERT_NE(indicator, nullptr);
    q->SendToBack();
    EXPECT_EQ(frame.GetTopLevelWindows(), (std::vector<UI::Window*>{q, p, r, indicator}));
    q->BringToFront(p);
    EXPECT_EQ(frame.GetTopLevelWindows(), (std::vector<UI::Window*>{p, q, r, indicator}));
    r->SendToBack(q);
    EXPECT_EQ(frame.GetTopLevelWindows(), (std::vector<UI::Window*>{p, r, q, indicator}));
}

TEST_F(WindowTest, DestroyingAParentDeletesOwnedChildrenAndDetachesTheOthers)
{
    ProbeWindow* p = Make(nullptr, "p", {0, 99, 0, 99});
    Make(p, "owned", {0, 9, 0, 9});
    ProbeWindow* kept = Make(p, "kept", {0, 9, 0, 9});
    kept->SetDeletedWithParent(false);
    bool destroyed = false;
    Util::ConnectTrackedSlot(
        p->Destroyed(), [&] { destroyed = true; }, frame);
    delete p;
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(frame.FindTopLevelWindow("kept"), kept);
    EXPECT_EQ(frame.FindTopLevelWindow("owned"), nullptr);
    delete kept;
}

TEST_F(WindowTest, SetParentRefusesCyclesAndMovesBetweenFrames)
{
    ProbeWindow* a = Make(nullptr, "a", {0, 99, 0, 99});
    ProbeWindow* b = Make(a, "b", {0, 9, 0, 9});
    a->SetParent(b, nullptr);
    EXPECT_EQ(a->GetParent(), nullptr) << "a descendant cannot become the parent";
    a->SetParent(a, nullptr);
    EXPECT_EQ(a->GetParent(), nullptr);

    UI::HeadlessHostWindow otherHost(canvas, {50, 50});
    auto* target = new ProbeWindow(&otherHost.GetFrame(), nullptr, "t");
    frame.SetFocusList({a, b});
    b->SetParent(target, nullptr);
    EXPECT_EQ(b->GetFrame(), &otherHost.GetFrame());
    EXPECT_EQ(frame.GetFocusList(), std::vector<UI::Window*>{a});
    EXPECT_FALSE(a->HasChild(b));
    delete target;
}

TEST_F(WindowTest, HideAndShowUnderAHiddenParentInvalidateNothing)
{
    ProbeWindow* p = Make(nullptr, "p", {0, 49, 0, 49});
    ProbeWindow* c = Make(p, "c", {0, 9, 0, 9});
    p->Hide();
    Settle();
    c->Hide();
    EXPECT_EQ(log, std::vector<std::string>{"c.hide"});
    c->Show();
    EXPECT_TRUE(frame.GetDirtyRects().empty());
    p->Show();
    EXPECT_EQ(frame.GetDirtyRects(), std::vector<Rect>{Rect(0, 49, 0, 49)});
}

TEST_F(WindowTest, DisablingMovesFocusOnlyWhenTheFocusWindowItselfIsDisabled)
{
    ProbeWindow* p = Make(nullptr, "p", {0, 49, 0, 49});
    ProbeWindow* c = Make(p, "c", {0, 9, 0, 9});
    c->TakeFocus();
    EXPECT_TRUE(p->ContainsFocus());
    p->SetEnabled(false);
    EXPECT_EQ(frame.GetFocusWindow(), c);
    c->SetEnabled(false);
    EXPECT_EQ(frame.GetFocusWindow(), nullptr);
    EXPECT_FALSE(p->ContainsFocus());
}

TEST_F(WindowTest, ColourAndAlphaProperties)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    Settle();
    w->SetColor(w->GetColor());
    EXPECT_TRUE(frame.GetDirtyRects().empty()) << "an equal colour does not repaint";
    w->SetColor(0xFF123456u);
    EXPECT_EQ(w->GetColor(), 0xFF123456u);
    EXPECT_FALSE(w->FindProperty("Color")->isDefault);
    EXPECT_EQ(frame.GetDirtyRects().size(), 1u);
    w->SetAlpha(0x1FF);
    EXPECT_EQ(w->GetAlpha(), 0xFF) << "the low byte";
    w->SetAlpha(55);
    EXPECT_EQ(w->GetDrawnOpacity(), 55);
}

TEST_F(WindowTest, StyleSheetDefaultsOfTheRightTypeOnly)
{
    auto sheet = std::make_shared<Util::StyleSheet>();
    sheet->Load(R"({"Classes": [{"ClassName": "Window", "Properties": [
        {"PropertyName": "Color", "PropertyType": "Color", "Value": "0xFF00FF00"},
        {"PropertyName": "Alpha", "PropertyType": "String", "Value": "x"}]}]})",
                canvas.GetPropertyTypeRegistry());
    canvas.SetStyleSheet(sheet);
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    EXPECT_EQ(*w->GetPropertyValue<std::uint32_t>("Alpha"), 255u) << "a String entry counts as absent";
    EXPECT_EQ(w->GetColor(), *sheet->GetColor("Window", "Color"));
}

TEST_F(WindowTest, CursorAndMetrics)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    w->SetCursor(UI::Cursor(), false);
    EXPECT_TRUE(w->HasOwnCursor());
    EXPECT_TRUE(w->GetCursor().IsArrow());
    host->Mouse(UI::Frame::kMouseMove, {5, 5});
    w->SetCursor(UI::Cursor(UI::CursorShape::Hand, 0), false);
    EXPECT_EQ(host->GetShownCursor().GetShape(), UI::CursorShape::Hand);
    w->ResetCursor();
    EXPECT_FALSE(w->HasOwnCursor());
    EXPECT_TRUE(host->GetShownCursor().IsArrow());

    w->SetMetric(5, 7, false);
    EXPECT_EQ(w->GetMetrics(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 7}));
}

TEST_F(WindowTest, FocusRectOverrideIsRelativeToTheWindow)
{
    ProbeWindow* w = Make(nullptr, "w", {100, 119, 50, 59});
    EXPECT_EQ(w->GetFocusRect(), Rect(100, 119, 50, 59));
    w->SetPropertyValue("Focus Rect Override", Util::ValueHolder::Of(checked_value<Rect>(Rect(-2, 21, -2, 11))));
    EXPECT_EQ(w->GetFocusRect(), Rect(98, 121, 48, 61));
}

TEST_F(WindowTest, AutomationInfoReportsOwnFlags)
{
    ProbeWindow* p = Make(nullptr, "p", {10, 59, 20, 49});
    ProbeWindow* c = Make(p, "c", {1, 5, 2, 3});
    p->Hide();
    std::map<String, std::int64_t> results;
    EXPECT_TRUE(c->HandleAutomationQuery("Info", {}, results));
    EXPECT_EQ(results[String("visible")], 1);
    EXPECT_EQ(results[String("screen-x")], 11);
    EXPECT_EQ(results[String("width")], 5);
    EXPECT_FALSE(c->HandleAutomationQuery("Other", {}, results));
}

TEST_F(WindowTest, EnableDisableBindingFollowsTheParameterAndTheInvertFlag)
{
    Controller::BoolParamMemory param(false);
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    w->BindEnableDisableController(&param);
    EXPECT_FALSE(w->IsEnabled());
    param.SetValue(true);
    EXPECT_TRUE(w->IsEnabled());
    w->SetPropertyValue("Invert Enable/Disable Controller", Util::ValueHolder::Of(true));
    EXPECT_FALSE(w->IsEnabled()) << "toggling invert re-applies the current value";
}

TEST_F(WindowTest, DeleteOwnedChildrenRemovesFactoryWindowsAtEveryDepth)
{
    ProbeWindow* root = Make(nullptr, "root", {0, 99, 0, 99});
    Make(root, "made1", {0, 9, 0, 9})->SetCreatedByFactory(true);
    ProbeWindow* plain = Make(root, "plain", {0, 9, 0, 9});
    Make(plain, "deepMade", {0, 1, 0, 1})->SetCreatedByFactory(true);
    ProbeWindow* deepPlain = Make(plain, "deepPlain", {0, 1, 0, 1});
    Make(root, "made2", {0, 9, 0, 9})->SetCreatedByFactory(true);
    Make(root, "made3", {0, 9, 0, 9})->SetCreatedByFactory(true);
    root->DeleteOwnedChildren();
    EXPECT_EQ(root->GetChildren(), std::vector<UI::Window*>{plain});
    EXPECT_EQ(plain->GetChildren(), std::vector<UI::Window*>{deepPlain});
}

TEST_F(WindowTest, EnableDisableControllerKeyPathBindsOnlyBoolParameters)
{
    struct ModelCanvas : UI::Canvas
    {
        Controller::BoolParamMemory power{false};
        float notAParam = 0;
        std::any ValueForKey(const String& key) override
        {
            if (key == String("Power"))
                return static_cast<Controller::BoolParam*>(&power);
            if (key == String("Gain"))
                return &notAParam;
            return {};
        }
    } model;
    UI::HeadlessHostWindow modelHost(model, {10, 10});
    auto* w = new ProbeWindow(&modelHost.GetFrame(), nullptr, "w");
    w->SetStringProperty("Enable/Disable Controller", "Gain");
    EXPECT_TRUE(w->IsEnabled());
    w->SetStringProperty("Enable/Disable Controller", "Power");
    EXPECT_FALSE(w->IsEnabled());
    model.power.SetValue(true);
    EXPECT_TRUE(w->IsEnabled());
}

TEST_F(WindowTest, BaseDragAnswersCopyOnlyWhenAllowed)
{
    ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    CanvasTest::OfferedTypes info;
    info.allowedEffects = 3;
    EXPECT_EQ(w->OnDragEnter({}, info), 1);
    info.allowedEffects = 2;
    EXPECT_EQ(w->OnDragEnter({}, info), 0);
}

} // namespace
