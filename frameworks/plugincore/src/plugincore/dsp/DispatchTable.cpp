#include "plugincore/dsp/DispatchTable.h"

namespace DSP {

namespace {

DispatchInfoBase& Base(DispatchTable::Record& record)
{
    return std::visit([](auto& info) -> DispatchInfoBase& { return info; }, record);
}

} // namespace

DispatchTable::PollResult::~PollResult()
{
    if (m_table)
        m_table->PublishAll(*this);
}

DispatchTable::PollResult::PollResult(PollResult&& other) noexcept
    : m_table(other.m_table), m_anyChanged(other.m_anyChanged)
{
    other.m_table = nullptr;
}

DispatchTable::DispatchTable(DSPCommandMailbox* mailbox) : m_mailbox(mailbox)
{
}

DispatchTable::~DispatchTable() = default;

DispatchValue DispatchTable::GetDispatchedValue(std::int32_t side, std::uint32_t index) const
{
    if (index >= m_records.size())
        return DispatchValue(std::in_place_type<float>, 0.0f);
    return std::visit(
        [side](const auto& info) {
            using T = decltype(info.GetValue(side));
            return DispatchValue(std::in_place_type<T>, info.GetValue(side));
        },
        m_records[index]);
}

void DispatchTable::SetDispatchedValue(std::int32_t side, std::uint32_t index, const DispatchValue& value,
                                       ParamChangeFlags flags)
{
    if (index >= m_records.size())
        return;
    std::visit(
        [&](auto& info) {
            using T = decltype(info.GetValue(side));
            if (const T* held = std::get_if<T>(&value))
                info.SetValue(side, *held, flags);
        },
        m_records[index]);
}

DispatchTable::PollResult DispatchTable::PollAll()
{
    bool anyChanged = false;
    for (Record& record : m_records)
        anyChanged = Base(record).Poll() || anyChanged;
    return PollResult(this, anyChanged);
}

void DispatchTable::PublishAll(PollResult& result)
{
    if (result.m_table != this)
        return;
    result.m_table = nullptr;
    for (Record& record : m_records)
        Base(record).Publish();
}

void DispatchTable::NotifyAll()
{
    for (Record& record : m_records)
        Base(record).NotifyListeners();
}

} // namespace DSP
