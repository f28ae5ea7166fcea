// The UI code token on a core of its own: the bracket's order (host, lock, hook and back), its
// host-call hooks, and what it still does once the instance has let it go.
#include "plugincore/PluginCore.h"
#include "plugincore/PluginUICodeToken.h"

#include "qvbase/util/UseCount.h"

#include "support/DetachedTask.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TestSupport::TestHostCallback;

// True when another thread can take the lock at this moment.
bool IsFreeForOthers(Atomic::CriticalSection& lock)
{
    auto probe = TestSupport::RunDetached([&lock] {
        if (!lock.TryEnter())
            throw std::runtime_error("held");
        lock.Leave();
    });
    if (probe.wait_for(5s) != std::future_status::ready)
        return false;
    try {
        probe.get();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

class UICodeToken : public ::testing::Test
{
protected:
    UICodeToken()
        : m_core(m_host.GetFunction(), m_host.GetReference(), "", PluginCoreHostBlock{}),
          m_token(std::make_shared<PluginUICodeToken>(m_core.GetThreadController().GetLock(PluginCoreContexts::kUI),
                                                      &m_core))
    {
        for (const std::int32_t opcode : {HostOpcodes::kBeginUICode, HostOpcodes::kEndUICode})
            m_host.SetReaction(opcode, [this, opcode](std::int32_t context, void*) {
                m_events.push_back("host " + std::to_string(opcode) + " in context " + std::to_string(context) +
                                   (IsFreeForOthers(UILock()) ? ", unlocked" : ", locked"));
            });
        m_token->SetBeginHook([this] { m_events.push_back("begin hook" + LockState()); });
        m_token->SetEndHook([this] { m_events.push_back("end hook" + LockState()); });
    }

    Atomic::CriticalSection& UILock() { return m_core.GetThreadController().GetUILock(); }
    std::string LockState() { return IsFreeForOthers(UILock()) ? ", unlocked" : ", locked"; }

    TestHostCallback m_host;
    PluginCore m_core;
    std::shared_ptr<PluginUICodeToken> m_token;
    std::vector<std::string> m_events;
};

TEST_F(UICodeToken, TheBracketTellsTheHostOutsideTheLockAndRunsTheHooksInsideIt)
{
    EXPECT_EQ(m_token->GetLock(), &UILock());
    m_token->BeginUICode();
    EXPECT_TRUE(m_token->IsInsideUICode());
    EXPECT_FALSE(IsFreeForOthers(UILock()));
    m_token->EndUICode();
    EXPECT_FALSE(m_token->IsInsideUICode());
    const std::vector<std::string> expected = {"host 5 in context 1, unlocked", "begin hook, locked",
                                               "end hook, locked", "host 4 in context 1, unlocked"};
    EXPECT_EQ(m_events, expected);
}

TEST_F(UICodeToken, NestedHostCallsLeaveTheBracketEachTimeAndReenterAfterTheLast)
{
    m_token->BeforeHostCall(); // outside UI code: nothing
    m_token->AfterHostCall();
    EXPECT_TRUE(m_events.empty());

    m_token->BeginUICode();
    m_events.clear();
    m_token->BeforeHostCall();
    m_token->BeforeHostCall();
    EXPECT_EQ(m_token->GetNestingDepth(), 2u);
    m_token->AfterHostCall();
    m_token->AfterHostCall();
    EXPECT_EQ(m_token->GetNestingDepth(), 0u);
    const std::vector<std::string> expected = {"end hook, locked", "end hook, locked", "begin hook, locked"};
    EXPECT_EQ(m_events, expected);
    m_token->EndUICode();
}

// The processing thread's host calls (a latency report at a quality hand-over) while the UI thread is
// inside the bracket leave the bracket alone: no hook runs on that thread, the depth stays.
TEST_F(UICodeToken, HostCallsOfAnotherThreadDoNotTouchTheBracket)
{
    m_token->BeginUICode();
    m_events.clear();
    m_token->BeforeHostCall();
    std::thread([this] {
        for (int i = 0; i < 1000; ++i) {
            m_token->BeforeHostCall();
            m_token->AfterHostCall();
        }
    }).join();
    EXPECT_EQ(m_token->GetNestingDepth(), 1u);
    m_token->AfterHostCall();
    m_token->EndUICode();
    const std::vector<std::string> expected = {"end hook, locked", "begin hook, locked", "end hook, locked",
                                               "host 4 in context 1, unlocked"};
    EXPECT_EQ(m_events, expected);
}

// Released idle, the token loses its core; released in use, it is orphaned. Either way the bracket
// still takes and leaves its lock and no host call follows.
TEST_F(UICodeToken, AReleasedTokenKeepsItsLockButCallsTheHostNoMore)
{
    struct Case
    {
        bool inUse;
        bool orphaned;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        auto token =
            std::make_shared<PluginUICodeToken>(m_core.GetThreadController().GetLock(PluginCoreContexts::kUI), &m_core);
        if (c.inUse)
            Util::UseCount::AddUse(*token);
        token->Release();
        m_host.Clear();
        EXPECT_EQ(token->IsOrphaned(), c.orphaned) << c.inUse;
        if (c.inUse) {
            Util::UseCount::ReleaseUse(*token);
        } else {
            Util::ScopedUse use(token);
            EXPECT_FALSE(IsFreeForOthers(UILock()));
        }
        EXPECT_TRUE(IsFreeForOthers(UILock())) << c.inUse;
        EXPECT_TRUE(m_host.GetCalls().empty()) << c.inUse;
    }
}

TEST(UICodeTokenWithoutCoreOrLock, TheBracketOnlyRunsItsHooks)
{
    PluginUICodeToken token(nullptr, nullptr);
    std::vector<std::string> events;
    token.SetBeginHook([&events] { events.push_back("begin"); });
    token.SetEndHook([&events] { events.push_back("end"); });
    token.BeginUICode();
    token.EndUICode();
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(token.GetLock(), nullptr);
}

} // namespace
