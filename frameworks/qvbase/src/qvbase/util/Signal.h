#pragma once

// Signal<Args...>: a typed notification with any number of slots. Every slot is tracked by an owner's
// lifetime: a slot whose owner has died is never called again and is dropped at the next emission.
// Nothing here is locked: a signal, its connections and its slots live on one thread (the UI thread).

#include "qvbase/util/Trackable.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace qv_signal_detail {

// Raised when a live, unblocked slot holds an empty function object.
class BadFunctionCall : public std::bad_function_call
{
public:
    const char* what() const noexcept override { return "call to empty boost::function"; }
};

struct SlotRecordBase
{
    std::uint64_t id = 0;
    std::weak_ptr<void> tracker;
    bool blocked = false;
};

class SignalInternalsInterface
{
public:
    virtual ~SignalInternalsInterface() = default;
    virtual SlotRecordBase* FindSlot(std::uint64_t id) = 0;
    virtual SlotRecordBase* FindSlotForConnection(std::uint64_t id) = 0;
};

template <typename... Args>
class SignalInternals final : public SignalInternalsInterface,
                              public std::enable_shared_from_this<SignalInternals<Args...>>
{
public:
    struct SlotRecord : SlotRecordBase
    {
        std::function<void(Args...)> slot;
    };

    SlotRecordBase* FindSlot(std::uint64_t id) override
    {
        for (std::size_t i = 0; i < Count(); ++i) {
            if (At(i).id == id)
                return &At(i);
        }
        return nullptr;
    }
    SlotRecordBase* FindSlotForConnection(std::uint64_t id) override { return FindSlot(id); }

    std::uint64_t Append(std::function<void(Args...)> slot, const std::shared_ptr<void>& tracker)
    {
        std::uint64_t id = 0;
        if (m_nextId != std::numeric_limits<std::uint64_t>::max())
            id = m_nextId++;
        SlotRecord& record = NewRecord();
        record.id = id;
        record.tracker = tracker;
        record.blocked = false;
        record.slot = std::move(slot);
        return id;
    }

    template <typename... CallArgs>
    void Emit(CallArgs&&... args)
    {
        const std::shared_ptr<SignalInternals> keepAlive = this->shared_from_this();
        // Records are removed only while no emission of this signal is running, so an outer walk never
        // sees records move beneath it; appended records never move either (see NewRecord).
        if (m_emitting == 0)
            DropExpired();
        EmitGuard guard(m_emitting);
        const std::size_t n = Count();
        for (std::size_t i = 0; i < n && i < Count(); ++i) {
            SlotRecord& record = At(i);
            const std::shared_ptr<void> lockedTracker = record.tracker.lock();
            if (!lockedTracker || record.blocked)
                continue;
            if (!record.slot)
                throw BadFunctionCall();
            record.slot(args...);
        }
    }

    std::size_t Count() const { return m_hasFirst ? 1 + m_rest.size() : 0; }

private:
    struct EmitGuard
    {
        explicit EmitGuard(int& depth) : m_depth(depth) { ++m_depth; }
        ~EmitGuard() { --m_depth; }
        int& m_depth;
    };

    SlotRecord& At(std::size_t i) { return i == 0 ? m_first : *m_rest[i - 1]; }

    // The first record lives inside the internals; later ones are separate objects, so growth of the
    // list never moves a record whose function may be running.
    SlotRecord& NewRecord()
    {
        if (!m_hasFirst) {
            m_hasFirst = true;
            return m_first;
        }
        if (m_rest.size() == m_rest.capacity())
            m_rest.reserve(m_rest.empty() ? 1 : 2 * m_rest.size() + 1);
        m_rest.push_back(std::make_unique<SlotRecord>());
        return *m_rest.back();
    }

    void DropExpired()
    {
        std::vector<std::unique_ptr<SlotRecord>> kept;
        auto keep = [&kept](SlotRecord&& record) {
            if (!record.tracker.expired())
                kept.push_back(std::make_unique<SlotRecord>(std::move(record)));
        };
        const std::size_t before = Count();
        if (before == 0)
            return;
        bool anyExpired = false;
        for (std::size_t i = 0; i < before; ++i)
            anyExpired = anyExpired || At(i).tracker.expired();
        if (!anyExpired)
            return;
        keep(std::move(m_first));
        for (auto& record : m_rest)
            keep(std::move(*record));
        m_rest.clear();
        m_hasFirst = false;
        m_first = SlotRecord();
        for (auto& record : kept)
            NewRecord() = std::move(*record);
    }

    SlotRecord m_first;
    bool m_hasFirst = false;
    std::vector<std::unique_ptr<SlotRecord>> m_rest;
    std::uint64_t m_nextId = 0;
    int m_emitting = 0;
};

} // namespace qv_signal_detail

// The handle a connect returns. Destroying or overwriting it does not disconnect the slot.
class SignalConnection
{
public:
    SignalConnection() = default;
    SignalConnection(std::weak_ptr<qv_signal_detail::SignalInternalsInterface> internals, std::uint64_t id)
        : m_internals(std::move(internals)), m_id(id)
    {
    }
    SignalConnection(const SignalConnection&) = default;
    SignalConnection& operator=(const SignalConnection&) = default;
    SignalConnection(SignalConnection&& other) noexcept : m_internals(std::move(other.m_internals)), m_id(other.m_id)
    {
        other.m_id = 0;
    }
    SignalConnection& operator=(SignalConnection&& other) noexcept
    {
        if (this != &other) {
            m_internals = std::move(other.m_internals);
            m_id = other.m_id;
            other.m_internals.reset();
            other.m_id = 0;
        }
        return *this;
    }

    void Disconnect()
    {
        qv_signal_detail::SlotRecordBase* record = Find();
        if (!record)
            return;
        record->tracker.reset();
        m_internals.reset();
    }

    bool IsConnected() const
    {
        qv_signal_detail::SlotRecordBase* record = Find();
        return record && !record->tracker.expired();
    }

    void SetBlocked(bool blocked)
    {
        if (qv_signal_detail::SlotRecordBase* record = Find())
            record->blocked = blocked;
    }

    bool IsBlocked() const
    {
        qv_signal_detail::SlotRecordBase* record = Find();
        return record && record->blocked;
    }

    std::uint64_t GetId() const { return m_id; }

private:
    qv_signal_detail::SlotRecordBase* Find() const
    {
        const auto internals = m_internals.lock();
        return internals ? internals->FindSlotForConnection(m_id) : nullptr;
    }

    std::weak_ptr<qv_signal_detail::SignalInternalsInterface> m_internals;
    std::uint64_t m_id = 0;
};

template <typename... Args>
class Signal
{
public:
    using Slot = std::function<void(Args...)>;

    Signal() : m_internals(std::make_shared<qv_signal_detail::SignalInternals<Args...>>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    SignalConnection Connect(Slot slot, const std::shared_ptr<void>& tracker)
    {
        const std::uint64_t id = m_internals->Append(std::move(slot), tracker);
        return SignalConnection(m_internals, id);
    }

    // Calls every live, unblocked slot in connection order. Slots connected during the emission run from
    // the next one on; a slot may destroy the signal itself.
    void operator()(Args... args) const { m_internals->Emit(args...); }

    std::size_t GetSlotRecordCount() const { return m_internals->Count(); }

private:
    std::shared_ptr<qv_signal_detail::SignalInternals<Args...>> m_internals;
};

namespace Util {

// Connects a slot tracked by the owner's lifetime: the usual way windows and parameters connect.
template <typename... Args, typename F>
SignalConnection ConnectTrackedSlot(Signal<Args...>& signal, F&& slot, const Trackable& owner)
{
    return signal.Connect(typename Signal<Args...>::Slot(std::forward<F>(slot)), owner.GetTracker());
}

} // namespace Util
