#pragma once

// DSP::DSPCommand: a unit of work that the UI thread hands to an element's processing side. The
// poster creates it, the processing side runs it at the start of its next block (or the UI side runs
// it at once under the processing lock when processing has stopped) and the UI side deletes it.
// The processing side only moves commands between queues; it never creates or frees one.
//
// DSP::DSPCommandMailbox: what a command is posted to (an element).

#include <atomic>
#include <memory>

namespace DSP {

class DSPCommand
{
public:
    DSPCommand() = default;
    virtual ~DSPCommand() = default;

    DSPCommand(const DSPCommand&) = delete;
    DSPCommand& operator=(const DSPCommand&) = delete;

    // The command's work on the processing side; answers whether it stays active.
    virtual bool Execute() = 0;
    // A persistent command that stays active is queued again and runs at every block.
    virtual bool IsPersistent() const { return false; }
    virtual bool IsActive() const { return m_active.load(std::memory_order_acquire); }
    // A done command is deactivated when it next passes the UI side.
    virtual void MarkDone() { m_done.store(true, std::memory_order_release); }

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    void SetActive(bool active) { m_active.store(active, std::memory_order_release); }

private:
    friend class CommandQueues;

    std::atomic<bool> m_active{true};
    std::atomic<bool> m_done{false};
    // Link of the queues' overflow list: storage made with the command, on the UI side, so that
    // the processing side can hand a command back without allocating.
    DSPCommand* m_overflowNext = nullptr;
};

class DSPCommandMailbox
{
public:
    virtual ~DSPCommandMailbox() = default;
    // Takes ownership; UI thread.
    virtual void PostCommand(std::unique_ptr<DSPCommand> command) = 0;
};

} // namespace DSP
