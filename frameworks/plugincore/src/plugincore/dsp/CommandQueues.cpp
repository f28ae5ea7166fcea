#include "plugincore/dsp/CommandQueues.h"

#include "plugincore/dsp/ElementHost.h"

#include <mutex>
#include <vector>

namespace DSP {

namespace {

// A command that stays active for another run: not done, and persistent when it is to run again.
void DeactivateUnlessPersistent(DSPCommand& command)
{
    if (command.IsDone())
        command.SetActive(false);
    if (command.IsActive() && !command.IsPersistent())
        command.SetActive(false);
}

} // namespace

CommandQueues::CommandQueues(const String& elementName, ElementHost& host, Element* owner)
    : m_host(host)
    , m_owner(owner)
    , m_processFifo(String(kProcessFifoNamePattern).Arg(elementName), kProcessFifoSlotCount, true)
    , m_uiFifo(String(kUIFifoNamePattern).Arg(elementName), kUIFifoSlotCount, false)
{
}

CommandQueues::~CommandQueues()
{
    DeleteAll();
}

void CommandQueues::Post(std::unique_ptr<DSPCommand> command, const std::function<void()>& processPendingCommands)
{
    if (!command)
        return;
    m_host.RegisterCommand(m_owner, command.get());
    if (m_host.IsProcessingRunning()) {
        m_processFifo.Push(command.release());
        return;
    }
    std::unique_lock guard = TryEnterProcessingLock();
    if (!guard.owns_lock()) {
        m_processFifo.Push(command.release());
        return;
    }
    if (processPendingCommands)
        processPendingCommands();
    if (!command->Execute())
        command->SetActive(false);
    if (command->IsActive() && !command->IsPersistent())
        command->SetActive(false);
    if (command->IsActive()) {
        m_processFifo.Push(command.release());
        return;
    }
    Release(command.release());
}

void CommandQueues::ProcessPending()
{
    DSPCommand* command = nullptr;
    while (m_processFifo.TryPop(command)) {
        if (command->IsActive() && !command->Execute())
            command->SetActive(false);
        HandBack(command);
    }
}

void CommandQueues::HandBack(DSPCommand* command)
{
    // Once commands wait in the overflow, later ones follow them there, so the way back keeps order.
    if (!HasOverflow() && m_uiFifo.Push(command))
        return;
    DSPCommand* head = m_overflowHead.load(std::memory_order_acquire);
    do {
        command->m_overflowNext = head;
    } while (!m_overflowHead.compare_exchange_weak(head, command, std::memory_order_acq_rel));
}

DSPCommand* CommandQueues::TakeOverflowInOrder()
{
    DSPCommand* newestFirst = m_overflowHead.exchange(nullptr, std::memory_order_acq_rel);
    DSPCommand* oldestFirst = nullptr;
    while (newestFirst) {
        DSPCommand* next = newestFirst->m_overflowNext;
        newestFirst->m_overflowNext = oldestFirst;
        oldestFirst = newestFirst;
        newestFirst = next;
    }
    return oldestFirst;
}

void CommandQueues::Service()
{
    DSPCommand* command = nullptr;
    while (m_uiFifo.TryPop(command))
        ReturnToUISide(command);
    for (command = TakeOverflowInOrder(); command;) {
        DSPCommand* next = command->m_overflowNext;
        command->m_overflowNext = nullptr;
        ReturnToUISide(command);
        command = next;
    }
    if (!m_host.IsProcessingRunning())
        RunQueuedCommandsHere();
}

void CommandQueues::ReturnToUISide(DSPCommand* command)
{
    DeactivateUnlessPersistent(*command);
    if (command->IsActive()) {
        m_processFifo.Push(command); // runs again at the next block
        return;
    }
    Release(command);
}

void CommandQueues::RunQueuedCommandsHere()
{
    std::unique_lock guard = TryEnterProcessingLock();
    if (!guard.owns_lock())
        return;
    std::vector<DSPCommand*> kept;
    DSPCommand* command = nullptr;
    while (m_processFifo.TryPop(command)) {
        if (command->IsActive() && !command->Execute())
            command->SetActive(false);
        DeactivateUnlessPersistent(*command);
        if (command->IsActive())
            kept.push_back(command);
        else
            Release(command);
    }
    for (DSPCommand* active : kept)
        m_processFifo.Push(active);
}

std::unique_lock<Atomic::CriticalSection> CommandQueues::TryEnterProcessingLock()
{
    Atomic::CriticalSection* lock = m_host.GetProcessingLock();
    if (!lock)
        return {};
    return std::unique_lock(*lock, std::try_to_lock);
}

void CommandQueues::Release(DSPCommand* command)
{
    std::unique_ptr<DSPCommand> owned(command);
    m_host.UnregisterCommand(m_owner, command);
}

void CommandQueues::DeleteAll()
{
    DSPCommand* command = nullptr;
    while (m_processFifo.TryPop(command))
        Release(command);
    while (m_uiFifo.TryPop(command))
        Release(command);
    for (command = TakeOverflowInOrder(); command;) {
        DSPCommand* next = command->m_overflowNext;
        Release(command);
        command = next;
    }
}

} // namespace DSP
