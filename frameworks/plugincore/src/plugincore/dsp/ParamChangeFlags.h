#pragma once

// DSP::ParamChangeFlags: who made a parameter change, passed by value with every element-parameter
// write and carried along with the change to the processing side. Only fromHost is ever tested: 1
// keeps the change from being reported back to the host. context is the side of the caller.

#include <cstdint>

namespace DSP {

struct ParamChangeFlags
{
    static constexpr std::int32_t kFromHost = 1;

    std::int32_t fromHost = 0;
    std::int32_t context = 0;

    bool IsFromHost() const { return fromHost == kFromHost; }

    friend bool operator==(const ParamChangeFlags&, const ParamChangeFlags&) = default;
};

} // namespace DSP
