#pragma once

// CentredHannSums: the Hann-weighted sums of several windows of odd lengths N_j = 2 a_j + 1 that
// share their centre frame, count values each, over a ring of frames: row j answers the sum over
// o = -a_j ... a_j of (1 - cos(2π(a_j - o + ½)/N_j)) x[centre + o], not divided by N_j (the
// plain copy for a_j = 0). Short windows are summed directly from the ring every step, all in one
// pass that reads each frame once (the weight of the centre is 2, the others pair the frames
// o and -o); longer ones run as RunningHannBank filters fed the frames that enter and leave them.
// Rows of the same length share one row of sums. Sized in Setup; Process allocates nothing. Owned
// by one processor; no locking.

#include "dsp/decrackle/RunningHannBank.h"

#include <cstdint>
#include <vector>

namespace DSP {

class CentredHannSums
{
public:
    // Windows up to this half-width are summed directly.
    static constexpr std::uint32_t kMaxDirectHalf = 10;

    // rows windows of half-widths halfWidths[j] (each row count values), reset.
    void Setup(std::uint32_t count, const std::uint32_t* halfWidths, std::uint32_t rows);
    // Every running filter as after zero inputs (the ring is then zero as well).
    void Reset();
    // One step: ring[s] is slot s of a ring of slots frames (count values each, slot + 1 the next
    // frame), the windows are centred on slot centre. The ring must hold zeros for the frames before
    // a reset.
    void Process(const float* const* ring, std::uint32_t slots, std::uint32_t centre);

    // Row j's sums of the last step.
    const float* GetSums(std::uint32_t row) const { return m_sums.data() + m_rowOf[row] * m_count; }
    std::uint32_t GetLength(std::uint32_t row) const { return 2 * m_halfWidths[row] + 1; }
    std::uint32_t GetCount() const { return m_count; }

    // The weight of the frame o away from the centre (|o| <= a) in a window of half-width a, as the
    // direct sums take it.
    static float Weight(std::uint32_t halfWidth, std::uint32_t offset);

    // What a direct pass reads and writes (its struct of inputs).
    struct DirectInputs;

private:
    using DirectKernel = void (*)(const DirectInputs&);

    std::uint32_t m_count = 0;
    std::vector<std::uint32_t> m_halfWidths;
    // Per row, its row of sums; per row of sums, its half-width (direct ones first, ascending).
    std::vector<std::size_t> m_rowOf;
    std::vector<std::uint32_t> m_sumHalves;
    std::uint32_t m_directRows = 0;
    std::uint32_t m_maxDirectHalf = 0;
    // The direct rows' weights: row r's weight of offset o at r x (kMaxDirectHalf + 1) + o, in
    // blocks of eight copies.
    std::vector<float> m_weights;
    // One pass for all direct rows, or one per row; the direct rows of sums.
    std::vector<DirectKernel> m_directKernels;
    std::vector<float*> m_directSums;
    // The running rows' filters, in the order of their rows of sums.
    std::vector<RunningHannBank> m_running;
    std::vector<float> m_sums;
    // Scratch: the frames a step reads, and a running window's frames at a wrap.
    std::vector<const float*> m_frames;
    std::vector<const float*> m_window;
};

} // namespace DSP
