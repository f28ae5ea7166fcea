#include "dsp/decrackle/SpectrumSharing.h"

namespace DSP {

namespace {

// The delay with which a level's output leaves its output line.
std::uint64_t LeavingDelay(const MixLevel& level)
{
    return std::uint64_t{level.history} + level.processor->GetDelay();
}

} // namespace

void SpectrumSharing::Setup(std::uint32_t levelCount)
{
    m_sources.resize(levelCount);
    for (std::uint32_t l = 0; l < levelCount; ++l)
        m_sources[l] = l;
    m_outputs.assign(levelCount, ProcessSR::Output::kProcessed);
    Reset();
}

void SpectrumSharing::Reset()
{
    m_outputsKnown = false;
    m_wait = 0;
}

// A level passing its input through reads the spectra of the first such level whose line leaves with
// the same delay: the same samples enter both banks, unless the levels' outputs changed or differed
// within the samples that the lines and banks still hold.
void SpectrumSharing::Find(std::span<const MixLevel> levels)
{
    const auto count = static_cast<std::uint32_t>(m_sources.size());
    const ProcessSR::Output none = ProcessSR::Output::kProcessed;
    ProcessSR::Output shared = none;
    bool differ = false;
    for (std::uint32_t l = 0; l < count; ++l) {
        const ProcessSR::Output output = levels[l].processor->GetOutput();
        differ = differ || (m_outputsKnown && output != m_outputs[l]);
        m_outputs[l] = output;
        if (output == none)
            continue;
        differ = differ || (shared != none && output != shared);
        shared = output;
    }
    m_outputsKnown = true;
    if (differ)
        m_wait = m_waitChunks;
    const bool share = m_wait == 0;
    if (m_wait > 0)
        --m_wait;
    for (std::uint32_t l = 0; l < count; ++l) {
        m_sources[l] = l;
        if (!share || m_outputs[l] == none)
            continue;
        const std::uint64_t delay = LeavingDelay(levels[l]);
        for (std::uint32_t r = 0; r < l; ++r) {
            if (m_outputs[r] != none && LeavingDelay(levels[r]) == delay) {
                m_sources[l] = r;
                break;
            }
        }
    }
}

} // namespace DSP
