#pragma once

// Command::SetDynamicHelpLayoutCommand: the dynamic-help invocation: the window under the mouse and its
// help layout key, for whatever help panel handles the command.

#include "Canvas/UI/CommandInvocation.h"

namespace Command {

class SetDynamicHelpLayoutCommand : public CommandInvocation
{
public:
    SetDynamicHelpLayoutCommand(const String& commandId, UI::Window* commandSender, const String& key)
        : CommandInvocation(commandId, commandSender), helpLayoutKey(key)
    {
    }

    String helpLayoutKey;
};

} // namespace Command
