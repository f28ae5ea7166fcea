#include "Canvas/UI/CommandManager.h"

namespace Command {

CommandManager::command_struct::command_struct(const String& commandName, const std::optional<String>& commandTitle)
    : name(commandName), untitled(commandTitle ? 0 : 1), state(true), title(commandTitle)
{
}

CommandManager::HandlerSignal& CommandManager::GetCommandSignal(const String& name, const std::optional<String>& title)
{
    auto found = m_commands.find(name);
    if (found == m_commands.end())
        found = m_commands.emplace(name, std::make_shared<command_struct>(name, title)).first;
    return found->second->handler;
}

bool CommandManager::HasCommand(const String& name) const
{
    return m_commands.contains(name);
}

void CommandManager::RemoveCommand(const String& name)
{
    m_commands.erase(name);
}

bool CommandManager::HandleCommand(const CommandInvocation& invocation)
{
    const auto found = m_commands.find(invocation.name);
    if (found == m_commands.end())
        return false;
    // A handler may remove the command while it runs: the record stays alive until the emission ends.
    const std::shared_ptr<command_struct> command = found->second;
    bool handled = false;
    command->handler(invocation, handled);
    return handled;
}

const CommandManager::command_struct* CommandManager::FindCommand(const String& name) const
{
    const auto found = m_commands.find(name);
    return found == m_commands.end() ? nullptr : found->second.get();
}

} // namespace Command
