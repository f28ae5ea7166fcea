#pragma once

// WindowSums: the exact sums over the newest `window` frames of a stream of frames (one lane per
// frequency bin, say), kept for the last `depth` frames, so that windows ending at different frames
// are each one row to read. Values enter as PrefixSumInt's (x × scale rounded, clamped for a window
// of limitFrames values) and the sums are the differences of its totals: a float row holds
// PrefixSumInt::Difference of them, bit for bit; a double row the integer sum itself, exact, so that
// the sum of two windows (below 2^51 together) is exact as well. Sized in Setup; Append allocates
// nothing. Owned by one processor; no locking.

#include "dsp/decrackle/PrefixSumInt.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class WindowSums
{
public:
    // Sums over `window` frames, kept for the newest `depth` frames; then Reset.
    void Setup(std::uint32_t window, std::uint32_t depth, std::uint32_t lanes, float scale, std::uint32_t limitFrames);
    // As if every earlier frame had been zero.
    void Reset();
    // Adds a frame of lanes values and forms the sums of the window that ends with it.
    void Append(const float* x);

    // The sums of the window that ends `back` frames before the newest (back < depth).
    const T* Sum(std::uint32_t back) const
    {
        const std::uint32_t slot = m_newest >= back ? m_newest - back : m_newest + m_depth - back;
        return m_sums.data() + static_cast<std::size_t>(slot) * m_totals.GetLanes();
    }
    float GetInverseScale() const { return m_totals.GetInverseScale(); }

private:
    PrefixSumInt m_totals;
    std::vector<T> m_sums; // slot-major: lanes sums per slot
    std::uint32_t m_window = 1;
    std::uint32_t m_depth = 0;
    std::uint32_t m_newest = 0;
};
