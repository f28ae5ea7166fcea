#pragma once

// Command::CommandInvocation: one request to run a command: its name and the window that sent it.
// Subclasses carry extra data for their command.

#include "qvbase/util/String.h"

namespace UI {
class Window;
}

namespace Command {

class CommandInvocation
{
public:
    CommandInvocation(const String& commandName, UI::Window* commandSender) : name(commandName), sender(commandSender)
    {
    }
    virtual ~CommandInvocation() = default;

    String name;
    UI::Window* sender = nullptr;
};

} // namespace Command
