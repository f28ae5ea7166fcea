#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Owner : Trackable
{
};

TEST(Signal, SlotsRunInConnectionOrderWithTheirArguments)
{
    Signal<const String&, int> signal;
    Owner owner;
    std::vector<std::string> calls;
    for (const char* name : {"first", "second", "third"}) {
        Util::ConnectTrackedSlot(
            signal,
            [&calls, name](const String& text, int n) {
                calls.push_back(std::string(name) + ":" + text.Bytes() + std::to_string(n));
            },
            owner);
    }
    signal(String("x"), 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:x7", "second:x7", "third:x7"}));
}

TEST(Signal, SlotOfADeadOwnerIsSkippedAndDroppedAtTheNextEmission)
{
    Signal<> signal;
    int liveCalls = 0;
    int deadCalls = 0;
    Owner live;
    auto dying = std::make_unique<Owner>();
    Util::ConnectTrackedSlot(
        signal, [&] { ++deadCalls; }, *dying);
    Util::ConnectTrackedSlot(
        signal, [&] { ++liveCalls; }, live);
    EXPECT_EQ(signal.GetSlotRecordCount(), 2u);

    dying.reset();
    signal();
    EXPECT_EQ(deadCalls, 0);
    EXPECT_EQ(liveCalls, 1);
    EXPECT_EQ(signal.GetSlotRecordCount(), 1u);
}

TEST(Signal, SlotConnectedDuringAnEmissionRunsFromTheNextOne)
{
    Signal<> signal;
    Owner owner;
    int lateCalls = 0;
    bool connected = false;
    Util::ConnectTrackedSlot(
        signal,
        [&] {
            if (connected)
                return;
            connected = true;
            // Grow the record list well past its first growth while this function runs.
            for (int i = 0; i < 20; ++i)
                Util::ConnectTrackedSlot(
                    signal, [&] { ++lateCalls; }, owner);
        },
        owner);
    signal();
    EXPECT_EQ(lateCalls, 0);
    signal();
    EXPECT_EQ(lateCalls, 20);
}

TEST(Signal, SlotThatDestroysItsSignalDoesNotEndTheEmission)
{
    auto signal = std::make_unique<Signal<>>();
    Owner owner;
    int after = 0;
    Util::ConnectTrackedSlot(
        *signal, [&] { signal.reset(); }, owner);
    Util::ConnectTrackedSlot(
        *signal, [&] { ++after; }, owner);
    (*signal)();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(after, 1);
}

TEST(Signal, SlotThatDisconnectsALaterSlotPreventsItsCall)
{
    Signal<> signal;
    Owner owner;
    SignalConnection later;
    int laterCalls = 0;
    Util::ConnectTrackedSlot(
        signal, [&] { later.Disconnect(); }, owner);
    later = Util::ConnectTrackedSlot(
        signal, [&] { ++laterCalls; }, owner);
    signal();
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(later.IsConnected());
}

TEST(Signal, NestedEmissionDuringAWalkCallsEverySlotOnce)
{
    Signal<int> signal;
    Owner owner;
    auto dying = std::make_unique<Owner>();
    std::vector<int> calls;
    Util::ConnectTrackedSlot(
        signal, [&](int) {}, *dying);
    Util::ConnectTrackedSlot(
        signal,
        [&](int depth) {
            calls.push_back(depth);
            if (depth == 0) {
                dying.reset();
                signal(1);
            }
        },
        owner);
    Util::ConnectTrackedSlot(
        signal, [&](int depth) { calls.push_back(10 + depth); }, owner);
    signal(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 10}));
    signal(5);
    EXPECT_EQ(signal.GetSlotRecordCount(), 2u);
}

TEST(Signal, BlockingSkipsTheSlotUntilUnblocked)
{
    Signal<> signal;
    Owner owner;
    int calls = 0;
    SignalConnection connection = Util::ConnectTrackedSlot(
        signal, [&] { ++calls; }, owner);
    connection.SetBlocked(true);
    signal();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(signal.GetSlotRecordCount(), 1u);
    connection.SetBlocked(false);
    signal();
    EXPECT_EQ(calls, 1);
}

TEST(Signal, DroppingAHandleLeavesTheSlotConnected)
{
    Signal<> signal;
    Owner owner;
    int calls = 0;
    {
        SignalConnection connection = Util::ConnectTrackedSlot(
            signal, [&] { ++calls; }, owner);
        SignalConnection other;
        other = std::move(connection);
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_TRUE(other.IsConnected());
    }
    signal();
    EXPECT_EQ(calls, 1);
}

TEST(Signal, DisconnectThroughAHandleWhoseSignalIsGoneDoesNothing)
{
    SignalConnection connection;
    Owner owner;
    {
        Signal<> signal;
        connection = Util::ConnectTrackedSlot(
            signal, [] {}, owner);
    }
    EXPECT_FALSE(connection.IsConnected());
    connection.Disconnect();
    connection.SetBlocked(true);
    EXPECT_FALSE(connection.IsBlocked());
}

TEST(Signal, IdsFollowConnectionOrderAndAreNeverReused)
{
    Signal<> signal;
    Owner owner;
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Util::ConnectTrackedSlot(
                          signal, [] {}, owner)
                          .GetId());
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{0, 1, 2}));
    signal.Connect([] {}, nullptr); // an empty tracker: never called, dropped at the next emission
    signal();
    EXPECT_EQ(Util::ConnectTrackedSlot(
                  signal, [] {}, owner)
                  .GetId(),
              4u);
    EXPECT_EQ(signal.GetSlotRecordCount(), 4u);
}

TEST(Signal, ByValueArgumentIsCopiedAfreshForEachSlot)
{
    Signal<String> signal;
    Owner owner;
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        Util::ConnectTrackedSlot(
            signal,
            [&seen](String text) {
                seen.push_back(text.Bytes());
                text.Append(String("!"));
            },
            owner);
    }
    signal(String("v"));
    EXPECT_EQ(seen, (std::vector<std::string>{"v", "v"}));
}

TEST(Signal, EmptyFunctionThrowsAndStopsTheEmission)
{
    Signal<> signal;
    Owner owner;
    int after = 0;
    signal.Connect(Signal<>::Slot(), owner.GetTracker());
    Util::ConnectTrackedSlot(
        signal, [&] { ++after; }, owner);
    try {
        signal();
        FAIL() << "expected a bad function call";
    } catch (const std::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
    EXPECT_EQ(after, 0);
}

TEST(Signal, ExceptionFromASlotPassesThroughAndTheSignalStaysUsable)
{
    Signal<> signal;
    Owner owner;
    bool raise = true;
    int calls = 0;
    Util::ConnectTrackedSlot(
        signal,
        [&] {
            ++calls;
            if (raise)
                throw std::runtime_error("slot");
        },
        owner);
    EXPECT_THROW(signal(), std::runtime_error);
    raise = false;
    auto dying = std::make_unique<Owner>();
    Util::ConnectTrackedSlot(
        signal, [] {}, *dying);
    dying.reset();
    signal(); // the emission depth was restored, so expired records are dropped again
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(signal.GetSlotRecordCount(), 1u);
}

} // namespace
