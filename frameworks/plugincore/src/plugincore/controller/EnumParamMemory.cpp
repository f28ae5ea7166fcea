#include "plugincore/controller/EnumParamMemory.h"

#include <cstdint>

namespace Controller {

namespace {

// Number of values in a range; 0 when it is empty.
std::uint64_t ValueCount(const value_range<unsigned int>& range)
{
    return range.IsEmpty() ? 0 : std::uint64_t(range.max) - range.min + 1;
}

value_range<unsigned int> RangeForNames(std::size_t count)
{
    if (count == 0)
        return {1, 0};
    return {0, static_cast<unsigned int>(count - 1)};
}

} // namespace

EnumParamMemory::EnumParamMemory(unsigned int defaultIndex, const value_range<unsigned int>& range)
    : EnumParam(std::make_unique<ParamMemoryStorage<unsigned int>>(defaultIndex))
{
    AssignRange(range);
    AssignDefault(defaultIndex);
}

EnumParamMemory::EnumParamMemory(unsigned int defaultIndex, const value_range<unsigned int>& range,
                                 std::vector<String> valueNames)
    : EnumParamMemory(defaultIndex, range)
{
    if (valueNames.size() == ValueCount(range))
        m_valueNames = std::move(valueNames);
}

EnumParamMemory::EnumParamMemory(unsigned int defaultIndex, std::vector<String> valueNames)
    : EnumParamMemory(defaultIndex, RangeForNames(valueNames.size()))
{
    m_valueNames = std::move(valueNames);
}

String EnumParamMemory::GetValueText(unsigned int index) const
{
    const value_range<unsigned int> range = GetRange();
    if (index < range.min || index > range.max || m_valueNames.empty())
        return String();
    const std::size_t position = index - range.min;
    return position < m_valueNames.size() ? m_valueNames[position] : String();
}

} // namespace Controller
