#pragma once

// DSP::DispatchTable: the dispatch records of one element dispatcher, by position. Records are
// appended only while the dispatcher ends its registration, one per parameter in index order;
// afterwards the table never changes, so commands, handles and controllers may keep the address of a
// record for the element's lifetime. The alternatives follow DSP::DispatchValue: float, bool,
// unsigned int.
//
// Threads: GetDispatchedValue and SetDispatchedValue with side 0 on the processing side; every other
// operation on the UI thread. Nothing here allocates or locks after the table is built, except what
// a UI-side set does (it posts a command).

#include "plugincore/dsp/DispatchInfo.h"
#include "plugincore/dsp/DispatchValue.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace DSP {

class DSPCommandMailbox;

class DispatchTable
{
public:
    using Record = std::variant<DispatchInfo<float>, DispatchInfo<bool>, DispatchInfo<unsigned int>>;

    // What PollAll found. While it still holds its table, destroying it publishes every record, so
    // the publication also happens when the code between the poll and PublishAll throws.
    class PollResult
    {
    public:
        PollResult(DispatchTable* table, bool anyChanged) : m_table(table), m_anyChanged(anyChanged) {}
        ~PollResult();
        PollResult(PollResult&& other) noexcept;
        PollResult& operator=(PollResult&&) = delete;
        PollResult(const PollResult&) = delete;
        PollResult& operator=(const PollResult&) = delete;

        bool AnyChanged() const { return m_anyChanged; }
        bool HoldsTable() const { return m_table != nullptr; }

    private:
        friend class DispatchTable;

        DispatchTable* m_table;
        bool m_anyChanged;
    };

    // mailbox: the element the records post their commands to.
    explicit DispatchTable(DSPCommandMailbox* mailbox);
    ~DispatchTable();

    DispatchTable(const DispatchTable&) = delete;
    DispatchTable& operator=(const DispatchTable&) = delete;

    std::uint32_t GetRecordCount() const { return static_cast<std::uint32_t>(m_records.size()); }

    // The side's value (0: the element's field, any other: the UI copy) in the record's alternative;
    // a float 0 for an index beyond the table.
    DispatchValue GetDispatchedValue(std::int32_t side, std::uint32_t index) const;
    // The record's SetValue when the index is in the table and the value holds the record's type;
    // otherwise nothing.
    void SetDispatchedValue(std::int32_t side, std::uint32_t index, const DispatchValue& value, ParamChangeFlags flags);

    // Polls every record in order, none skipped.
    PollResult PollAll();
    // Publishes every record in order and releases the result's table.
    void PublishAll(PollResult& result);
    void NotifyAll();

    // Appends a record on the element's field; answers its position.
    template <typename T>
    std::uint32_t AddRecord(T* field, const value_range<T>* range, typename DispatchInfo<T>::Callback change,
                            typename DispatchInfo<T>::Callback post)
    {
        const std::uint32_t position = GetRecordCount();
        m_records.emplace_back(std::in_place_type<DispatchInfo<T>>, field, range, std::move(change), std::move(post),
                               m_mailbox);
        return position;
    }

    // The record's host-report function, when the record at index is a DispatchInfo<T>; otherwise the
    // function is dropped.
    template <typename T>
    void SetHostReport(std::uint32_t index, typename DispatchInfo<T>::HostReport report)
    {
        if (DispatchInfo<T>* record = GetRecord<T>(index))
            record->SetHostReport(std::move(report));
    }

    // The record's UI-value signal; null when index is beyond the table or the record is of another type.
    template <typename T>
    Signal<T>* GetValueSignal(std::uint32_t index)
    {
        DispatchInfo<T>* record = GetRecord<T>(index);
        return record ? &record->GetValueSignal() : nullptr;
    }

    // The record at index when it is a DispatchInfo<T>; else null.
    template <typename T>
    DispatchInfo<T>* GetRecord(std::uint32_t index)
    {
        return index < m_records.size() ? std::get_if<DispatchInfo<T>>(&m_records[index]) : nullptr;
    }
    template <typename T>
    const DispatchInfo<T>* GetRecord(std::uint32_t index) const
    {
        return index < m_records.size() ? std::get_if<DispatchInfo<T>>(&m_records[index]) : nullptr;
    }

private:
    DSPCommandMailbox* m_mailbox;
    std::vector<Record> m_records;
};

} // namespace DSP
