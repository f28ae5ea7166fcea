#pragma once

// DSP::DecrackleProbeBuffer: keeps a probe's stage calls (copies of their values) until they are
// handed on, in call order, to another probe. A level of the engine that runs on a worker probes into
// one of its own; the engine hands its calls over on the processing thread once the level's chunk is
// done, so that the probe is called from one thread only and in the same order however the levels
// were scheduled. Test path only: every call allocates.

#include "dsp/decrackle/DecrackleProbe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DSP {

class DecrackleProbeBuffer final : public DecrackleProbe
{
public:
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) override;
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
               std::uint32_t count) override;

    // Hands every call kept so far to target, in call order, and forgets them.
    void Deliver(DecrackleProbe& target);
    bool IsEmpty() const { return m_calls.empty(); }

private:
    struct Call
    {
        std::string stage;
        std::uint32_t channel;
        std::uint32_t index;
        bool doubles;
        std::size_t first;
        std::uint32_t count;
    };

    std::vector<Call> m_calls;
    std::vector<float> m_floats;
    std::vector<double> m_doubles;
};

} // namespace DSP
