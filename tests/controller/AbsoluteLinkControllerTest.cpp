#include "plugincore/controller/AbsoluteLinkController.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "plugincore/controller/GrabbedParamHandle.h"

#include "controller/ParamProbes.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Controller::AbsoluteLinkController;
using Controller::FloatParam;
using Controller::GrabbedParamHandle;
using ParamProbes::SignalProbe;
using Log = std::vector<std::string>;

// A member that logs its gestures and raw stores under its name, and answers a source and a minus-infinity
// minimum of its own.
class Member : public Controller::FloatParamMemory
{
public:
    Member(const char* name, float value, value_range<float> range, Log& log)
        : FloatParamMemory(value, range, "mm"), m_name(name), m_log(log)
    {
    }
    std::any GetSource() const override { return m_name; }
    bool MinimumIsMinusInfinity() const override { return true; }

protected:
    void BeginGesture() override { m_log.push_back(m_name + " begin"); }
    void EndGesture() override { m_log.push_back(m_name + " end"); }
    void StoreValue(const float& value) override
    {
        m_log.push_back(m_name + " store " + std::to_string(static_cast<int>(value)));
        FloatParamMemory::StoreValue(value);
    }

private:
    std::string m_name;
    Log& m_log;
};

// Three members (the last with a narrower range), a switch that starts off, the controller and a probe on
// each view's value signal.
struct LinkGroup
{
    static constexpr std::size_t kMembers = 3;

    LinkGroup()
    {
        const std::array<FloatParam*, kMembers> pointers{&m0, &m1, &m2};
        link = std::make_shared<AbsoluteLinkController<FloatParam>>(pointers, &linkSwitch);
        for (std::size_t i = 0; i < kMembers; ++i)
            probes.push_back(std::make_unique<SignalProbe<float>>(View(i)->GetValueSignal()));
    }

    FloatParam* View(std::size_t i) const { return link->GetLinkedParam(i); }
    std::vector<float> MemberValues() const { return {m0.LoadValue(), m1.LoadValue(), m2.LoadValue()}; }
    std::vector<bool> GesturesOpen() const { return {m0.IsGestureOpen(), m1.IsGestureOpen(), m2.IsGestureOpen()}; }
    std::vector<std::vector<float>> Emitted() const
    {
        std::vector<std::vector<float>> emitted;
        for (const auto& probe : probes)
            emitted.push_back(probe->values);
        return emitted;
    }

    Log log;
    Member m0{"m0", 1.0f, {0.0f, 100.0f}, log};
    Member m1{"m1", 2.0f, {0.0f, 100.0f}, log};
    Member m2{"m2", 3.0f, {0.0f, 10.0f}, log};
    Controller::BoolParamMemory linkSwitch{false};
    std::shared_ptr<AbsoluteLinkController<FloatParam>> link;
    std::vector<std::unique_ptr<SignalProbe<float>>> probes;
};

class AbsoluteLinkControllerTest : public ::testing::Test, protected LinkGroup
{
};

TEST_F(AbsoluteLinkControllerTest, ASetThroughAViewReachesItsMemberOrTheWholeGroup)
{
    struct Case
    {
        const char* name;
        bool linked;
        std::size_t view;
        float value;
        std::vector<float> members;
        std::vector<std::vector<float>> emitted;
        Log log;
    };
    const Case cases[] = {
        {"unlinked: the view's own member only",
         false,
         1,
         50.0f,
         {1, 50, 3},
         {{}, {50}, {}},
         {"m1 begin", "m1 store 50", "m1 end"}},
        {"linked: every member, in order, each by its own range",
         true,
         1,
         50.0f,
         {50, 50, 10},
         {{50}, {50}, {10}},
         {"m0 begin", "m1 begin", "m2 begin", "m0 store 50", "m1 store 50", "m2 store 10", "m0 end", "m1 end",
          "m2 end"}},
        {"linked: a member that already holds the value emits nothing",
         true,
         0,
         2.0f,
         {2, 2, 2},
         {{2}, {}, {2}},
         {"m0 begin", "m1 begin", "m2 begin", "m0 store 2", "m1 store 2", "m2 store 2", "m0 end", "m1 end", "m2 end"}},
        {"unlinked: the view clamps to its member's range",
         false,
         2,
         50.0f,
         {1, 2, 10},
         {{}, {}, {10}},
         {"m2 begin", "m2 store 10", "m2 end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkGroup fresh;
        fresh.linkSwitch.SetValue(c.linked);
        fresh.View(c.view)->SetValue(c.value);
        EXPECT_EQ(fresh.MemberValues(), c.members);
        EXPECT_EQ(fresh.Emitted(), c.emitted);
        EXPECT_EQ(fresh.log, c.log);
        EXPECT_EQ(fresh.GesturesOpen(), (std::vector<bool>{false, false, false}));
    }
}

TEST_F(AbsoluteLinkControllerTest, ALinkedDragHoldsEveryMemberUntilItEnds)
{
    linkSwitch.SetValue(true);
    {
        const auto drag = GrabbedParamHandle<float>::Create(View(0));
        EXPECT_EQ(GesturesOpen(), (std::vector<bool>{true, true, true}));
        View(0)->SetValue(4.0f);
        View(0)->SetValue(5.0f);
        link->BeginMemberGesture(&m1); // every member is held already: adds nothing
        EXPECT_EQ(log, (Log{"m0 begin", "m1 begin", "m2 begin", "m0 store 4", "m1 store 4", "m2 store 4", "m0 store 5",
                            "m1 store 5", "m2 store 5"}));
    }
    EXPECT_EQ(GesturesOpen(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"m0 end", "m1 end", "m2 end"}));
    EXPECT_EQ(Emitted(), (std::vector<std::vector<float>>{{4, 5}, {4, 5}, {4, 5}}));
}

TEST_F(AbsoluteLinkControllerTest, UnlinkingDuringADragKeepsItsGesturesButSetsOnlyTheOwnMember)
{
    linkSwitch.SetValue(true);
    auto drag = GrabbedParamHandle<float>::Create(View(1));
    linkSwitch.SetValue(false);
    EXPECT_EQ(GesturesOpen(), (std::vector<bool>{true, true, true}));
    View(1)->SetValue(9.0f);
    EXPECT_EQ(MemberValues(), (std::vector<float>{1, 9, 3}));
    drag.reset();
    EXPECT_EQ(GesturesOpen(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(log, (Log{"m0 begin", "m1 begin", "m2 begin", "m1 store 9", "m0 end", "m1 end", "m2 end"}));
}

TEST_F(AbsoluteLinkControllerTest, SwitchingTheLinkMovesNothing)
{
    linkSwitch.SetValue(true);
    linkSwitch.SetValue(false);
    linkSwitch.SetValue(true);
    EXPECT_EQ(MemberValues(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Emitted(), (std::vector<std::vector<float>>{{}, {}, {}}));
    EXPECT_TRUE(log.empty());
}

TEST_F(AbsoluteLinkControllerTest, AViewShowsItsMember)
{
    FloatParam* view = View(2);
    EXPECT_EQ(view->LoadValue(), 3.0f);
    EXPECT_EQ(view->GetRange(), (value_range<float>{0.0f, 10.0f}));
    EXPECT_EQ(view->GetDefault(), 3.0f);
    EXPECT_TRUE(view->MinimumIsMinusInfinity());
    EXPECT_TRUE(view->GetParamText().IsNull()); // the member's "mm" is not passed on
    EXPECT_EQ(std::any_cast<std::string>(view->GetSource()), "m2");

    m2.SetRange({0.0f, 5.0f});
    m2.SetDefault(4.0f);
    EXPECT_EQ(view->GetRange(), (value_range<float>{0.0f, 5.0f}));
    EXPECT_EQ(view->GetDefault(), 4.0f);

    m2.SetValue(1.0f); // changed behind the view's back
    EXPECT_EQ(probes[2]->values, std::vector<float>{1.0f});
    EXPECT_EQ(view->LoadValue(), 1.0f);
}

TEST_F(AbsoluteLinkControllerTest, ResetThroughALinkedViewSetsEveryMemberToThatMembersDefault)
{
    m0.SetValue(60.0f);
    linkSwitch.SetValue(true);
    View(0)->ResetToDefault();
    EXPECT_EQ(MemberValues(), (std::vector<float>{1, 1, 1}));
}

TEST_F(AbsoluteLinkControllerTest, GetLinkedParamGivesNullPastTheLastMember)
{
    EXPECT_NE(link->GetLinkedParam(kMembers - 1), nullptr);
    EXPECT_EQ(link->GetLinkedParam(kMembers), nullptr);
    EXPECT_EQ(link->GetLinkSwitch(), &linkSwitch);
    EXPECT_EQ(link->GetObjectName(), String("AbsoluteLinkController"));
}

TEST_F(AbsoluteLinkControllerTest, DestroyingTheControllerEndsTheGesturesItHolds)
{
    linkSwitch.SetValue(true);
    link->BeginMemberGesture(&m0);
    probes.clear();
    link.reset();
    EXPECT_EQ(GesturesOpen(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(log, (Log{"m0 begin", "m1 begin", "m2 begin", "m0 end", "m1 end", "m2 end"}));
    m0.SetValue(7.0f); // the dead views' connections are gone
}

TEST(AbsoluteLinkControllerWithoutSwitch, ANullSwitchCountsAsOff)
{
    Controller::FloatParamMemory a(1.0f, {0.0f, 10.0f}, String());
    Controller::FloatParamMemory b(2.0f, {0.0f, 10.0f}, String());
    const std::array<FloatParam*, 2> members{&a, &b};
    AbsoluteLinkController<FloatParam> link(members, nullptr);
    link.GetLinkedParam(0)->SetValue(5.0f);
    EXPECT_EQ(a.LoadValue(), 5.0f);
    EXPECT_EQ(b.LoadValue(), 2.0f);
}

} // namespace
