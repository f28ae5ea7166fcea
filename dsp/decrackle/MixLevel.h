#pragma once

// DSP::MixLevel: what the multi-resolution engine (DSP::ProcessMR) keeps of one of its levels: the
// level, its output line with the history that lines it up with the others, the mixing filter bank
// that re-analyses it and its spectrum of the sub-chunk being mixed, the half-length of its running
// sums, and the frames its power ring held when the chunk was mixed. The engine holds one per level,
// level 0 first, sized at set-up; the units that mix take them as a span. On the processing thread.

#include "dsp/decrackle/OversampledFilterbank.h"
#include "dsp/decrackle/ProcessSR.h"
#include "dsp/decrackle/SlidingRows.h"

#include "plugincore/dsp/DataTail.h"

#include <cstdint>

namespace DSP {

struct MixLevel
{
    // Not owned (the concrete engine owns the levels).
    ProcessSR* processor = nullptr;
    // The level's output line: its history (the delay that lines the levels up), then one chunk.
    SlidingRows out;
    std::uint32_t history = 0;
    OversampledFilterbank bank;
    // One spectrum frame per channel.
    DataTail spectra;
    // Of the running Hann sums over the level's power frames (band weighting).
    std::uint32_t halfLength = 0;
    // The frames stored in the level's ring (modulo its group frames) when the chunk is mixed.
    std::int64_t storedAtMix = 0;
};

} // namespace DSP
