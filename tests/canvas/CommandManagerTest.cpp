#include "Canvas/UI/CommandManager.h"

#include "CanvasTestSupport.h"

#include "qvbase/util/Trackable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Handler : Trackable
{
};

TEST(CommandManagerTest, EveryLiveHandlerRunsAndTheLastOneDecides)
{
    Command::CommandManager manager;
    std::vector<std::string> calls;
    auto first = std::make_unique<Handler>();
    auto second = std::make_unique<Handler>();
    auto gone = std::make_unique<Handler>();
    Util::ConnectTrackedSlot(
        manager.GetCommandSignal("Open"),
        [&](const Command::CommandInvocation& invocation, bool& handled) {
            calls.push_back("first " + std::string(invocation.name.CStr()));
            handled = true;
        },
        *first);
    Util::ConnectTrackedSlot(
        manager.GetCommandSignal("Open"), [&](const Command::CommandInvocation&, bool&) { calls.push_back("gone"); },
        *gone);
    Util::ConnectTrackedSlot(
        manager.GetCommandSignal("Open"),
        [&](const Command::CommandInvocation&, bool& handled) {
            calls.push_back(handled ? "second saw handled" : "second saw not handled");
        },
        *second);
    gone.reset();

    EXPECT_TRUE(manager.HandleCommand(Command::CommandInvocation("Open", nullptr)));
    EXPECT_EQ(calls, (std::vector<std::string>{"first Open", "second saw handled"}));

    // The last handler clears the flag: not handled, although the first one handled it.
    Util::ConnectTrackedSlot(
        manager.GetCommandSignal("Open"), [](const Command::CommandInvocation&, bool& handled) { handled = false; },
        *second);
    EXPECT_FALSE(manager.HandleCommand(Command::CommandInvocation("Open", nullptr)));
}

TEST(CommandManagerTest, UnknownAndRemovedCommandsAreNotHandled)
{
    Command::CommandManager manager;
    Handler owner;
    int calls = 0;
    Util::ConnectTrackedSlot(
        manager.GetCommandSignal("Save"),
        [&](const Command::CommandInvocation&, bool& handled) {
            ++calls;
            handled = true;
        },
        owner);
    EXPECT_FALSE(manager.HandleCommand(Command::CommandInvocation("save", nullptr))) << "names are case-sensitive";
    EXPECT_TRUE(manager.HasCommand("Save"));
    manager.RemoveCommand("Save");
    EXPECT_FALSE(manager.HasCommand("Save"));
    EXPECT_FALSE(manager.HandleCommand(Command::CommandInvocation("Save", nullptr)));
    EXPECT_EQ(calls, 0);
}

TEST(CommandManagerTest, TheFirstTitleStaysAndTheSignalIsShared)
{
    Command::CommandManager manager;
    Command::CommandManager::HandlerSignal& untitled = manager.GetCommandSignal("Undo");
    EXPECT_EQ(&manager.GetCommandSignal("Undo", String("Undo Change")), &untitled);
    const auto* undo = manager.FindCommand("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->untitled, 1);
    EXPECT_FALSE(undo->title.has_value());
    EXPECT_TRUE(undo->state.LoadValue());

    manager.GetCommandSignal("Redo", String("Redo Change"));
    const auto* redo = manager.FindCommand("Redo");
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->untitled, 0);
    EXPECT_EQ(redo->title, String("Redo Change"));
}

TEST(CommandManagerTest, AHandlerMayRemoveItsOwnCommand)
{
    Command::CommandManager manager;
    Handler owner;
    Util::ConnectTrackedSlot(
        manager.GetCommandSignal("Close"),
        [&](const Command::CommandInvocation& invocation, bool& handled) {
            manager.RemoveCommand(invocation.name);
            handled = true;
        },
        owner);
    EXPECT_TRUE(manager.HandleCommand(Command::CommandInvocation("Close", nullptr)));
    EXPECT_FALSE(manager.HasCommand("Close"));
}

struct CommandRouting : CanvasTest::HostFixture
{
};

TEST_F(CommandRouting, AWindowsCommandReachesTheCanvasTableWithItsSender)
{
    Handler owner;
    UI::Window* sender = nullptr;
    Util::ConnectTrackedSlot(
        canvas.GetCommandManager().GetCommandSignal("Reset"),
        [&](const Command::CommandInvocation& invocation, bool& handled) {
            sender = invocation.sender;
            handled = true;
        },
        owner);
    CanvasTest::ProbeWindow* w = Make(nullptr, "w", {0, 9, 0, 9});
    EXPECT_TRUE(w->ExecuteCommand("Reset", w));
    EXPECT_EQ(sender, w);
    EXPECT_FALSE(w->ExecuteCommand("Nothing", w));
}

} // namespace
