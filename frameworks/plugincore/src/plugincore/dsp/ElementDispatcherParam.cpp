#include "plugincore/dsp/ElementDispatcherParam.h"

#include "plugincore/dsp/DispatchTable.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dsp/ElementHost.h"

namespace DSP {

template <typename T>
ElementDispatcherParam<T>::ElementDispatcherParam(const String& name, ElementDispatcher* owner,
                                                  DispatchTableAddress table, std::uint32_t index, value_range<T> range,
                                                  T defaultValue, const ElementParamInfo& info)
    : m_name(name),
      m_owner(owner),
      m_table(table),
      m_index(index),
      m_range(range),
      m_default(defaultValue),
      m_info(std::make_unique<ElementParamInfo>(info))
{
}

template <typename T>
ElementDispatcherParam<T>::~ElementDispatcherParam() = default;

template <typename T>
T ElementDispatcherParam<T>::GetDispatchedValue(std::int32_t side) const
{
    const DispatchTable* table = GetTable();
    if (!table)
        return m_default;
    const DispatchValue value = table->GetDispatchedValue(side, m_index);
    const T* held = std::get_if<T>(&value);
    return held ? *held : m_default;
}

template <typename T>
void ElementDispatcherParam<T>::SetValue(std::int32_t side, const T* value, ParamChangeFlags flags)
{
    DispatchTable* table = GetTable();
    if (!table || !value)
        return;
    table->SetDispatchedValue(side, m_index, DispatchValue(std::in_place_type<T>, *value), flags);
}

template <typename T>
void ElementDispatcherParam<T>::BeginGesture()
{
    if (ElementHost* host = m_owner ? m_owner->GetHost() : nullptr)
        host->BeginParamGesture(m_owner, m_name);
}

template <typename T>
void ElementDispatcherParam<T>::EndGesture()
{
    if (ElementHost* host = m_owner ? m_owner->GetHost() : nullptr)
        host->EndParamGesture(m_owner, m_name);
}

template class ElementDispatcherParam<float>;
template class ElementDispatcherParam<bool>;
template class ElementDispatcherParam<unsigned int>;

namespace {

// One name per value from min to max, taken from the first texts of the array.
std::vector<String> CopyValueNames(const char* const* texts, value_range<unsigned int> range)
{
    std::vector<String> names;
    if (!texts || range.max < range.min)
        return names;
    const std::size_t count = std::size_t{range.max} - range.min + 1;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        names.emplace_back(texts[i]);
    return names;
}

} // namespace

ElementDispatcherParamEnum::ElementDispatcherParamEnum(const String& name, ElementDispatcher* owner,
                                                       DispatchTableAddress table, std::uint32_t index,
                                                       value_range<unsigned int> range, unsigned int defaultValue,
                                                       const char* const* valueNames, const ElementParamInfo& info)
    : m_inner(name, owner, table, index, range, defaultValue, info), m_valueNames(CopyValueNames(valueNames, range))
{
}

ElementDispatcherParamEnum::~ElementDispatcherParamEnum() = default;

String ElementDispatcherParamEnum::GetEnumString(unsigned int index) const
{
    const value_range<unsigned int> range = GetRange();
    if (index < range.min || index > range.max || m_valueNames.empty())
        return String();
    const unsigned int position = index - range.min;
    if (position >= m_valueNames.size())
        return String();
    return m_valueNames[position];
}

} // namespace DSP
