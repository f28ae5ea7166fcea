#pragma once

// Controller::EnumParamMemory: an enumeration parameter whose value lives in memory, starting at its
// default (as given, not clamped), with optional names for the values of its range.

#include "plugincore/controller/EnumParam.h"

#include <vector>

namespace Controller {

class EnumParamMemory : public EnumParam
{
public:
    EnumParamMemory(unsigned int defaultIndex, const value_range<unsigned int>& range);
    // The names are kept only when there is one for every value of the range.
    EnumParamMemory(unsigned int defaultIndex, const value_range<unsigned int>& range, std::vector<String> valueNames);
    // The range is {0, count - 1}, or the empty {1, 0} without names.
    EnumParamMemory(unsigned int defaultIndex, std::vector<String> valueNames);

    // The name of index; a null String outside the range or without names.
    String GetValueText(unsigned int index) const override;

private:
    std::vector<String> m_valueNames;
};

} // namespace Controller
