#pragma once

// DSP::SpectrumSharing: which level's mixing spectra stand for each level's own in the
// multi-resolution engine. Levels whose outputs are equal sample for sample (delayed input or zeros
// alike, leaving their output lines with the same delay) are analysed once. Once the levels' outputs
// change or differ, each level reads its own until every line and bank holds only what came after
// (the wait, in chunks), or until a reset. Sized in Setup; Find and Reset allocate nothing. Owned by
// the engine, on its processing thread.

#include "dsp/decrackle/MixLevel.h"

#include <cstdint>
#include <span>
#include <vector>

namespace DSP {

class SpectrumSharing
{
public:
    // levelCount levels, each reading its own spectra; their outputs not known yet.
    void Setup(std::uint32_t levelCount);
    // The chunks after which a change of the levels' outputs has left every line and bank.
    void SetWaitChunks(std::uint32_t chunks) { m_waitChunks = chunks; }
    // The outputs not known again and no wait; the sources stay until the next Find.
    void Reset();
    // Once per chunk, before the levels run: the levels' outputs and the history of each one's
    // output line (which, with the level's delay, is the delay with which its output leaves).
    void Find(std::span<const MixLevel> levels);

    std::uint32_t GetSource(std::uint32_t level) const { return m_sources[level]; }
    const std::vector<std::uint32_t>& GetSources() const { return m_sources; }

private:
    std::vector<std::uint32_t> m_sources;
    std::vector<ProcessSR::Output> m_outputs;
    bool m_outputsKnown = false;
    std::uint32_t m_wait = 0;
    std::uint32_t m_waitChunks = 0;
};

} // namespace DSP
