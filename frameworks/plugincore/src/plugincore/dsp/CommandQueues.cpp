#include "plugincore/dsp/CommandQueues.h"

#include "plugincore/dsp/ElementHost.h"

#include <mutex>
#include <vector>

namespace DSP {

namespace {

// Runs an active command; one that answers false is no longer active.
void RunIfActive(DSPCommand& command)
{
    if (command.IsActive() && !command.Execute())
        command.SetActive(false);
}

// A command stays active for another run only when it is persistent and not done.
void DeactivateUnlessPersistent(DSPCommand& command)
{
    if (command.IsDone())
        command.SetActive(false);
    if (command.IsActive() && !command.IsPersistent())
        command.SetActive(false);
}

} // namespace

CommandQueues::CommandQueues(const String& elementName, ElementHost& host, Element* owner)
    : m_host(host),
      m_owner(owner),
      m_processFifo(String(kProcessFifoNamePattern).Arg(elementName), kProcessFifoSlotCount, true),
      m_uiFifo(String(kUIFifoNamePattern).Arg(elementName), kUIFifoSlotCount, false)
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
    ReclaimReturned();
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
        RunIfActive(*command);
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

void CommandQueues::DrainOverflow(void (CommandQueues::*handle)(DSPCommand*))
{
    DSPCommand* newestFirst = m_overflowHead.exchange(nullptr, std::memory_order_acq_rel);
    DSPCommand* oldestFirst = nullptr;
    while (newestFirst) {
        DSPCommand* next = newestFirst->m_overflowNext;
        newestFirst->m_overflowNext = oldestFirst;
        oldestFirst = newestFirst;
        newestFirst = next;
    }
    while (oldestFirst) {
        DSPCommand* next = oldestFirst->m_overflowNext;
        oldestFirst->m_overflowNext = nullptr;
        (this->*handle)(oldestFirst); // may delete it
        oldestFirst = next;
    }
}

void CommandQueues::ReclaimReturned()
{
    DSPCommand* command = nullptr;
    while (m_uiFifo.TryPop(command))
        ReturnToUISide(command);
    DrainOverflow(&CommandQueues::ReturnToUISide);
}

void CommandQueues::Service()
{
    ReclaimReturned();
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
        RunIfActive(*command);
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
    DrainOverflow(&CommandQueues::Release);
}

} // namespace DSP
