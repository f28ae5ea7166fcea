#pragma once

// DSP::ElementDispatcherParam<T> / DSP::ElementDispatcherParamEnum: the implementations behind the
// parameter handles of an element dispatcher, made once per parameter when the dispatcher ends its
// registration. They hold no value: they reach the parameter's dispatch record by index through the
// dispatcher's table. Name, owner, index, range and default are fixed for their life; only the info
// copy may change.
//
// Threads: as DSP::ElementParam; gestures on the UI thread.

#include "plugincore/dsp/ElementParam.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class DispatchTable;

// Where an implementation finds its dispatcher's table: the address of the dispatcher's pointer, so
// it always reaches the table the dispatcher holds.
using DispatchTableAddress = const std::unique_ptr<DispatchTable>*;

template <typename T>
class ElementDispatcherParam final : public ElementParamImplBase<T>
{
public:
    ElementDispatcherParam(const String& name, ElementDispatcher* owner, DispatchTableAddress table,
                           std::uint32_t index, value_range<T> range, T defaultValue, const ElementParamInfo& info);
    ~ElementDispatcherParam() override;

    ElementDispatcherParam(const ElementDispatcherParam&) = delete;
    ElementDispatcherParam& operator=(const ElementDispatcherParam&) = delete;

    // The side's value from the table; the default when the record holds another type (a float 0
    // comes back for an index beyond the table).
    T GetDispatchedValue(std::int32_t side) const override;
    // Through the record: clamped, then applied to the side; nothing for another type or index.
    void SetValue(std::int32_t side, const T* value, ParamChangeFlags flags) override;
    value_range<T> GetRange() const override { return m_range; }
    T GetDefaultValue() const override { return m_default; }
    ElementParamInfo& GetInfo() override { return *m_info; }
    void BeginGesture() override;
    void EndGesture() override;
    ElementDispatcher* GetOwner() const override { return m_owner; }
    String GetName() const override { return m_name; }

    std::uint32_t GetIndex() const { return m_index; }
    // The dispatcher's current table; null when it has none.
    DispatchTable* GetTable() const { return m_table ? m_table->get() : nullptr; }

private:
    String m_name;
    ElementDispatcher* m_owner;
    DispatchTableAddress m_table;
    std::uint32_t m_index;
    value_range<T> m_range;
    T m_default;
    std::unique_ptr<ElementParamInfo> m_info;
};

extern template class ElementDispatcherParam<float>;
extern template class ElementDispatcherParam<bool>;
extern template class ElementDispatcherParam<unsigned int>;

class ElementDispatcherParamEnum final : public ElementParamEnumImplBase
{
public:
    // valueNames: one NUL-terminated text per value from min to max (copied), or null for none.
    ElementDispatcherParamEnum(const String& name, ElementDispatcher* owner, DispatchTableAddress table,
                               std::uint32_t index, value_range<unsigned int> range, unsigned int defaultValue,
                               const char* const* valueNames, const ElementParamInfo& info);
    ~ElementDispatcherParamEnum() override;

    ElementDispatcherParamEnum(const ElementDispatcherParamEnum&) = delete;
    ElementDispatcherParamEnum& operator=(const ElementDispatcherParamEnum&) = delete;

    unsigned int GetDispatchedValue(std::int32_t side) const override { return m_inner.GetDispatchedValue(side); }
    void SetValue(std::int32_t side, const unsigned int* value, ParamChangeFlags flags) override
    {
        m_inner.SetValue(side, value, flags);
    }
    value_range<unsigned int> GetRange() const override { return m_inner.GetRange(); }
    unsigned int GetDefaultValue() const override { return m_inner.GetDefaultValue(); }
    ElementParamInfo& GetInfo() override { return m_inner.GetInfo(); }
    void BeginGesture() override { m_inner.BeginGesture(); }
    void EndGesture() override { m_inner.EndGesture(); }
    ElementDispatcher* GetOwner() const override { return m_inner.GetOwner(); }
    String GetName() const override { return m_inner.GetName(); }
    String GetEnumString(unsigned int index) const override;

    std::uint32_t GetIndex() const { return m_inner.GetIndex(); }
    DispatchTable* GetTable() const { return m_inner.GetTable(); }
    const std::vector<String>& GetValueNames() const { return m_valueNames; }

private:
    ElementDispatcherParam<unsigned int> m_inner;
    std::vector<String> m_valueNames;
};

} // namespace DSP
