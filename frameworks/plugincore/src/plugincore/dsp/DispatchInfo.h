#pragma once

// DispatchInfo<T>: the dispatch record of one element parameter, where the UI thread and the
// processing thread meet on it. The record knows the element's live value field (written only on
// the processing side) and keeps a UI copy (written only on the UI thread). A UI-side change updates
// the copy at once, posts a DispatcherCommand<T> to the element, emits the UI-value signal and
// reports to the host; a processing-side change writes the field and runs the change callback. The
// UI thread learns of processing-side changes by polling.
//
// UI-side changes coalesce: while a command of the record waits for the processing side, a newer
// value only replaces the one that command will apply (the last value wins), so a record has at most
// one command queued however fast the UI writes. The UI copy, the value signal and the host report
// still see every change.
//
// Threads: SetValue with side 0 and NotifyListeners on the processing side (or the UI thread under
// the processing lock); everything else on the UI thread. The pending count, the queued flag and the
// posted value are the fields both threads change, all through atomics; the field and the last flags
// are single aligned values written by the processing side and read by the UI side without a lock.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/DSPCommand.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include "qvbase/util/Atomic.h"
#include "qvbase/util/Signal.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace DSP {

class DispatchInfoBase
{
public:
    DispatchInfoBase() = default;
    virtual ~DispatchInfoBase() = default;

    DispatchInfoBase(const DispatchInfoBase&) = delete;
    DispatchInfoBase& operator=(const DispatchInfoBase&) = delete;
    // Records move only while the table is built, before any command exists.
    DispatchInfoBase(DispatchInfoBase&& other) noexcept : m_pendingCount(other.m_pendingCount) {}
    DispatchInfoBase& operator=(DispatchInfoBase&&) = delete;

    // UI thread: takes a processing-side change into the UI copy; true when it did.
    virtual bool Poll() = 0;
    // UI thread: announces what the last Poll took over.
    virtual void Publish() = 0;
    // Runs the change callback with the field's value and flags {0, 0}.
    virtual void NotifyListeners() = 0;

    // Commands posted from the UI side and not yet executed.
    std::int32_t GetPendingCount() const
    {
        return std::atomic_ref<std::int32_t>(m_pendingCount).load(std::memory_order_acquire);
    }

protected:
    void IncrementPending() { Atomic::Increment(&m_pendingCount); }
    void DecrementPending() { Atomic::Decrement(&m_pendingCount); }

private:
    alignas(std::atomic_ref<std::int32_t>::required_alignment) mutable std::int32_t m_pendingCount = 0;
};

template <typename T>
class DispatchInfo;

// Carries UI-side values to the processing side; created on the UI thread by PostValue, run once
// on the processing side, deleted on the UI thread. It applies the record's latest posted value,
// which is its own unless later ones coalesced into it. Deleting it never touches its record.
template <typename T>
class DispatcherCommand final : public DSPCommand
{
public:
    DispatcherCommand(DispatchInfo<T>* record, T value, ParamChangeFlags flags)
        : m_record(record), m_value(value), m_flags(flags)
    {
    }
    ~DispatcherCommand() override = default;

    // Applies the value on the processing side; the command is then done and goes back to be deleted.
    bool Execute() override
    {
        m_record->ExecuteCommand();
        return false;
    }

    // The value it was posted with.
    T GetValue() const { return m_value; }
    ParamChangeFlags GetFlags() const { return m_flags; }

private:
    DispatchInfo<T>* m_record;
    T m_value;
    ParamChangeFlags m_flags;
};

template <typename T>
class DispatchInfo final : public DispatchInfoBase
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, unsigned int>);

public:
    using Callback = std::function<void(T, ParamChangeFlags)>;
    using HostReport = std::function<void(T)>;
    using ValueSignal = Signal<T>;

    // The UI copy starts as the field's current value; a null range means the type's full range.
    DispatchInfo(T* field, const value_range<T>* range, Callback change, Callback post, DSPCommandMailbox* mailbox)
        : m_field(field),
          m_uiCopy(*field),
          m_range(MakeRange(range)),
          m_changeCallback(std::move(change)),
          m_postCallback(std::move(post)),
          m_mailbox(mailbox),
          m_valueSignal(std::make_shared<ValueSignal>())
    {
    }
    // Records move only while the table is built, before any command exists: nothing is queued.
    DispatchInfo(DispatchInfo&& other) noexcept
        : DispatchInfoBase(std::move(other)),
          m_field(other.m_field),
          m_lastFlags(other.m_lastFlags),
          m_uiCopy(other.m_uiCopy),
          m_range(other.m_range),
          m_changeCallback(std::move(other.m_changeCallback)),
          m_postCallback(std::move(other.m_postCallback)),
          m_hostReport(std::move(other.m_hostReport)),
          m_mailbox(other.m_mailbox),
          m_valueSignal(std::move(other.m_valueSignal)),
          m_changed(other.m_changed)
    {
    }

    // Clamps v, then applies it to the side (0 processing, any other the UI); true when the value of
    // that side changed.
    bool SetValue(std::int32_t side, T v, ParamChangeFlags flags)
    {
        const T clamped = Clamp(v);
        return side == 0 ? SetProcessingValue(clamped, flags) : SetUIValue(clamped, flags);
    }

    // UI thread: queues v for the processing side; with a command of the record still queued, v
    // replaces the value that command applies and nothing new is posted.
    void PostValue(T v, ParamChangeFlags flags)
    {
        m_uiCopy = v;
        if (!m_mailbox)
            return;
        m_posted.Write(v, flags);
        if (m_commandQueued.exchange(true))
            return;
        IncrementPending();
        m_mailbox->PostCommand(std::make_unique<DispatcherCommand<T>>(this, v, flags));
    }

    bool Poll() override
    {
        if (GetPendingCount() != 0)
            return false;
        const T field = LoadField();
        if (field == m_uiCopy)
            return false;
        m_uiCopy = field;
        m_changed = true;
        return true;
    }

    void Publish() override
    {
        if (!m_changed)
            return;
        m_changed = false;
        (*m_valueSignal)(m_uiCopy);
        if (m_hostReport && !LoadLastFlags().IsFromHost())
            m_hostReport(m_uiCopy);
    }

    void NotifyListeners() override
    {
        if (m_changeCallback)
            m_changeCallback(LoadField(), ParamChangeFlags{});
    }

    // The side's view: 0 the element's field, any other side the UI copy.
    T GetValue(std::int32_t side) const { return side == 0 ? LoadField() : m_uiCopy; }
    const value_range<T>& GetRange() const { return m_range; }
    ParamChangeFlags GetLastFlags() const { return LoadLastFlags(); }
    bool IsChanged() const { return m_changed; }

    void SetHostReport(HostReport report) { m_hostReport = std::move(report); }
    ValueSignal& GetValueSignal() { return *m_valueSignal; }

    // The range a record keeps: bool always {false, true}; a null range the type's full range.
    static value_range<T> MakeRange(const value_range<T>* range)
    {
        if constexpr (std::is_same_v<T, bool>)
            return {false, true};
        else if (range)
            return *range;
        else
            return {std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()};
    }

private:
    friend class DispatcherCommand<T>;

    // A NaN float goes to max, the same as fmin would take it.
    T Clamp(T v) const
    {
        if constexpr (std::is_same_v<T, float>) {
            if (m_range.min > v)
                return m_range.min;
            return std::fmin(m_range.max, v);
        } else {
            if (v < m_range.min)
                return m_range.min;
            if (v > m_range.max)
                return m_range.max;
            return v;
        }
    }

    bool SetUIValue(T v, ParamChangeFlags flags)
    {
        if (m_uiCopy == v)
            return false;
        m_uiCopy = v;
        if (m_postCallback)
            m_postCallback(v, flags);
        else
            PostValue(v, flags);
        (*m_valueSignal)(m_uiCopy);
        if (m_hostReport && !flags.IsFromHost())
            m_hostReport(m_uiCopy);
        return true;
    }

    bool SetProcessingValue(T v, ParamChangeFlags flags)
    {
        if (LoadField() == v)
            return false;
        StoreField(v);
        StoreLastFlags(flags);
        if (m_changeCallback)
            m_changeCallback(v, flags);
        return true;
    }

    // The queued flag is cleared before the value is read: a value written after that read finds the
    // flag clear and posts a command of its own, so no value is lost. A value caught half written is
    // such a value and is left to its own command.
    void ExecuteCommand()
    {
        m_commandQueued.store(false);
        T v{};
        ParamChangeFlags flags;
        if (m_posted.Read(v, flags))
            SetValue(0, v, flags);
        DecrementPending();
    }

    T LoadField() const { return std::atomic_ref<T>(*m_field).load(std::memory_order_relaxed); }
    void StoreField(T v) { std::atomic_ref<T>(*m_field).store(v, std::memory_order_relaxed); }
    ParamChangeFlags LoadLastFlags() const
    {
        return std::atomic_ref<ParamChangeFlags>(m_lastFlags).load(std::memory_order_relaxed);
    }
    void StoreLastFlags(ParamChangeFlags flags)
    {
        std::atomic_ref<ParamChangeFlags>(m_lastFlags).store(flags, std::memory_order_relaxed);
    }

    // The last value posted from the UI side. One writer (the UI thread) and one reader (the processing
    // side); the sequence is odd while a write is under way, and a read that overlaps a write fails
    // instead of waiting for it.
    class PostedValue
    {
    public:
        PostedValue() = default;
        PostedValue(PostedValue&&) noexcept {}
        PostedValue& operator=(PostedValue&&) = delete;

        void Write(T v, ParamChangeFlags flags)
        {
            const std::uint32_t sequence = m_sequence.load();
            m_sequence.store(sequence + 1);
            m_value.store(v);
            m_fromHost.store(flags.fromHost);
            m_context.store(flags.context);
            m_sequence.store(sequence + 2);
        }
        bool Read(T& v, ParamChangeFlags& flags) const
        {
            const std::uint32_t before = m_sequence.load();
            if (before % 2 != 0)
                return false;
            v = m_value.load();
            flags = ParamChangeFlags{m_fromHost.load(), m_context.load()};
            return m_sequence.load() == before;
        }

    private:
        std::atomic<std::uint32_t> m_sequence{0};
        std::atomic<T> m_value{};
        std::atomic<std::int32_t> m_fromHost{0};
        std::atomic<std::int32_t> m_context{0};
    };

    T* m_field;
    alignas(std::atomic_ref<ParamChangeFlags>::required_alignment) mutable ParamChangeFlags m_lastFlags;
    T m_uiCopy;
    value_range<T> m_range;
    Callback m_changeCallback;
    Callback m_postCallback;
    HostReport m_hostReport;
    DSPCommandMailbox* m_mailbox;
    std::shared_ptr<ValueSignal> m_valueSignal;
    bool m_changed = false;
    // Set by PostValue while a command of the record is queued; cleared by that command's run.
    std::atomic<bool> m_commandQueued{false};
    PostedValue m_posted;
};

} // namespace DSP
