#pragma once

// The commands a plug-in registers in its editor's canvas, with the invocations that carry their data:
// "Enable Analytics" switches usage analytics on or off, "Post Event" posts an analytics event. UI thread.

#include "Canvas/UI/CommandInvocation.h"
#include "analytics/Event.h"

namespace EditorCommands {

inline constexpr const char* kEnableAnalytics = "Enable Analytics";
inline constexpr const char* kPostEvent = "Post Event";

struct EnableAnalyticsInvocation : Command::CommandInvocation
{
    EnableAnalyticsInvocation(bool on, UI::Window* sender) : CommandInvocation(kEnableAnalytics, sender), enable(on) {}
    bool enable;
};

struct PostEventInvocation : Command::CommandInvocation
{
    PostEventInvocation(Analytics::Event posted, bool now, UI::Window* sender)
        : CommandInvocation(kPostEvent, sender), event(std::move(posted)), sendNow(now)
    {
    }
    Analytics::Event event;
    bool sendNow;
};

} // namespace EditorCommands
