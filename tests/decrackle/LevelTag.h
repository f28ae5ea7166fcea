#pragma once

// DecrackleTest::LevelTag: a probe for one level of an engine that passes every stage on to a probe
// shared by all levels, its name prefixed with the level ("L2 ratio"), so that one probe holds an
// engine's levels apart.

#include "dsp/decrackle/DecrackleProbe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DecrackleTest {

class LevelTag : public DSP::DecrackleProbe
{
public:
    LevelTag(DSP::DecrackleProbe& target, std::size_t level) : m_target(target), m_prefix(Prefix(level)) {}
    static std::string Prefix(std::size_t level) { return "L" + std::to_string(level) + " "; }

    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) override
    {
        m_target.Stage(m_prefix + std::string(stage), channel, index, values, count);
    }
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
               std::uint32_t count) override
    {
        m_target.Stage(m_prefix + std::string(stage), channel, index, values, count);
    }

private:
    DSP::DecrackleProbe& m_target;
    std::string m_prefix;
};

} // namespace DecrackleTest
