#pragma once

// DSP::CommandQueues: an element's two command FIFOs and the rules that move commands through them.
// The "%1 Process FIFO" (growable, UI -> processing) carries posted commands to the element's next
// block; the "%1 UI FIFO" (fixed, processing -> UI) carries them back for the UI side to re-queue or
// delete. An element holds one in its state and forwards PostCommand, ProcessPendingCommands and
// ServiceCommandQueues to Post, ProcessPending and Service (adding its sub-elements and hooks).
//
// When the UI FIFO is full the processing side neither drops nor frees a command: it links it into
// an overflow list whose link lives in the command itself, so handing back never allocates. The UI
// side drains the overflow after the UI FIFO, in the order the commands were handed back; while the
// overflow holds commands, later ones join it too, so the way back keeps its order.
//
// Threads: Post, Service and the destructor on the UI thread; ProcessPending on the processing
// thread, or on the UI thread while it holds the host's processing lock.

#include "plugincore/dsp/CommandFifo.h"
#include "plugincore/dsp/DSPCommand.h"

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace DSP {

class Element;
class ElementHost;

class CommandQueues
{
public:
    static constexpr const char* kProcessFifoNamePattern = "%1 Process FIFO";
    static constexpr const char* kUIFifoNamePattern = "%1 UI FIFO";
    static constexpr std::uint32_t kProcessFifoSlotCount = CommandFifo::kDefaultSlotCount;
    static constexpr std::uint32_t kUIFifoSlotCount = CommandFifo::kDefaultSlotCount;

    // owner is the element reported with each command to the host's in-flight list.
    CommandQueues(const String& elementName, ElementHost& host, Element* owner);
    // Unregisters and deletes every command still queued (DeleteAll).
    ~CommandQueues();

    CommandQueues(const CommandQueues&) = delete;
    CommandQueues& operator=(const CommandQueues&) = delete;

    // First takes in what the processing side handed back (as Service does), so that the commands
    // waiting for the UI side stay bounded when the host never runs Service. Then registers the command
    // and queues it while the host processes; otherwise, when the processing
    // lock is free, runs processPendingCommands (the owner's whole ProcessPendingCommands, so order
    // is kept), then the command itself, and deletes it unless it stays active.
    void Post(std::unique_ptr<DSPCommand> command, const std::function<void()>& processPendingCommands);
    // Processing side: runs every queued command and hands it back towards the UI side.
    void ProcessPending();
    // UI side: re-queues returned commands that stay active and deletes the others; when the host
    // does not process and the lock is free, runs the queued commands itself.
    void Service();
    // Process FIFO, then UI FIFO, then overflow: unregisters and deletes every command.
    void DeleteAll();

    CommandFifo& GetProcessFifo() { return m_processFifo; }
    CommandFifo& GetUIFifo() { return m_uiFifo; }
    bool HasOverflow() const { return m_overflowHead.load(std::memory_order_acquire) != nullptr; }

private:
    void HandBack(DSPCommand* command);
    // UI side: the UI FIFO, then the overflow, each command re-queued or deleted.
    void ReclaimReturned();
    // Takes the whole overflow and hands each command to handle, oldest first.
    void DrainOverflow(void (CommandQueues::*handle)(DSPCommand*));
    void ReturnToUISide(DSPCommand* command);
    void RunQueuedCommandsHere();
    // Unregisters the command, then deletes it.
    void Release(DSPCommand* command);
    // Never waits: an empty lock when the processing lock is busy.
    std::unique_lock<Atomic::CriticalSection> TryEnterProcessingLock();

    ElementHost& m_host;
    Element* m_owner;
    CommandFifo m_processFifo;
    CommandFifo m_uiFifo;
    // Newest first; pushed by the processing side, taken whole by the UI side.
    std::atomic<DSPCommand*> m_overflowHead{nullptr};
};

} // namespace DSP
