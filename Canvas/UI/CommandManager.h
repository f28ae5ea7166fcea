#pragma once

// Command::CommandManager: the command table of one canvas. Each command name maps to a record whose
// handler signal carries the invocations; implementers connect to the signal, callers hand an
// invocation to HandleCommand. Names are ordered byte-wise. UI thread only.

#include "Canvas/UI/CommandInvocation.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <map>
#include <memory>
#include <optional>

namespace Command {

class CommandManager
{
public:
    using HandlerSignal = Signal<const CommandInvocation&, bool&>;

    struct command_struct
    {
        command_struct(const String& commandName, const std::optional<String>& commandTitle);

        String name;
        // 1 when the command was made without a display title.
        int untitled = 0;
        Controller::BoolParamMemory state;
        std::optional<String> title;
        HandlerSignal handler;
        HandlerSignal secondary;
    };

    // The command's handler signal; the command is made when missing (a title given then is kept; a
    // title given for an existing command is ignored).
    HandlerSignal& GetCommandSignal(const String& name, const std::optional<String>& title = std::nullopt);
    bool HasCommand(const String& name) const;
    void RemoveCommand(const String& name);
    // Every live handler runs in connection order; answers what the last one left in handled. A name
    // that is not in the table is not handled.
    bool HandleCommand(const CommandInvocation& invocation);

    // The command's record; null when there is no such command.
    const command_struct* FindCommand(const String& name) const;

private:
    std::map<String, std::shared_ptr<command_struct>> m_commands;
};

} // namespace Command
