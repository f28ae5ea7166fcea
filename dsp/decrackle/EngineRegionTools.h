#pragma once

// DSP::EngineRegionTools: the engine's factory of the band splitter (the FFT crossover) and the filter
// bank (the oversampled filter bank) that the element framework's region processing uses. Install it
// once at start-up, before any selection is processed; the installed instance lives for the process.

#include "plugincore/dsp/RegionProcessingTools.h"

#include <memory>

namespace DSP {

class EngineRegionTools : public RegionProcessingTools
{
public:
    std::unique_ptr<RegionBandSplitter> MakeBandSplitter() const override;
    std::unique_ptr<RegionFilterbank> MakeFilterbank() const override;

    // Installs the process-wide instance; calling it again changes nothing.
    static void Install();
};

} // namespace DSP
