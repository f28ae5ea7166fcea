#pragma once

// DSP::DispatchValue: one parameter value as it travels between the parameter handles, the dispatch
// table and the element's by-name access. Alternatives in this order: float, bool, unsigned int
// (an enumeration's value index).

#include <variant>

namespace DSP {

using DispatchValue = std::variant<float, bool, unsigned int>;

} // namespace DSP
