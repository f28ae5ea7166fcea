#pragma once

// Command::CommandInvocation: one request to run a command: its name and the window that sent it.

#include "qvbase/util/String.h"

namespace UI {
class Window;
}

namespace Command {

struct CommandInvocation
{
    String name;
    UI::Window* sender = nullptr;
};

} // namespace Command
