#pragma once

// PrefixSumInt: running integer totals of a stream of frames (one lane per frequency bin, say), kept
// for the last few frames, so that the exact sum over any run of recent frames is the difference of
// two totals. Every value enters as the integer x × scale rounded to the nearest (ties to even),
// clamped as RunningSumInt clamps for a ring of windowFrames values; totals wrap modulo 2^64, which
// leaves every difference exact (a window's sum stays below 2^51). The sums equal those of a
// RunningSumInt of windowFrames values fed the same frames. Sized in Setup; Append allocates nothing.
// Owned by one processor; no locking.

#include "dsp/decrackle/IntegerSums.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PrefixSumInt
{
public:
    // Totals of the newest `frames` frames plus one, lanes values each; then Reset.
    void Setup(std::uint32_t frames, std::uint32_t lanes, float scale, std::uint32_t windowFrames);
    // As if every earlier frame had been zero.
    void Reset();
    // Adds a frame of lanes values. The engine uses the forms below; this one, with totals deeper than
    // a window, is the plain form the window sums are tested against.
    void Append(const float* x);
    // Append, and in the same pass the sums over the newest `window` frames (1 <= window <= frames):
    // as Difference gives them, or the exact integers.
    void Append(const float* x, std::uint32_t window, float* sums);
    void Append(const float* x, std::uint32_t window, double* sums);

    // The totals up to and including the frame `back` frames older than the newest (back <= frames).
    const std::uint64_t* Total(std::uint32_t back) const
    {
        const std::uint32_t slot = m_newest >= back ? m_newest - back : m_newest + m_slots - back;
        return m_totals.data() + static_cast<std::size_t>(slot) * m_lanes;
    }
    std::uint32_t GetLanes() const { return m_lanes; }
    float GetInverseScale() const { return m_inverseScale; }

    // The sum over the frames newer than `older` and up to `newer`, as a float (total × 1/scale).
    static float Difference(std::uint64_t newer, std::uint64_t older, float inverseScale)
    {
        return static_cast<float>(IntegerSums::ToDouble(static_cast<std::int64_t>(newer - older))) * inverseScale;
    }

    // What the kernels take of one frame (their struct of inputs).
    struct Frame;

private:
    // The next frame's totals, from the newest, into the oldest slot, which becomes the newest;
    // with a window, the totals `window` frames behind the new ones (`window - 1` behind the newest
    // before it, which the new ones never overwrite).
    Frame NextFrame(const float* x, std::uint32_t window);
    template <typename T>
    void AppendWithSums(const float* x, std::uint32_t window, T* sums);

    std::vector<std::uint64_t> m_totals; // slot-major: m_lanes totals per slot
    std::uint32_t m_slots = 0;
    std::uint32_t m_newest = 0;
    std::uint32_t m_lanes = 0;
    float m_scale = 1.0f;
    float m_inverseScale = 1.0f;
    float m_limit = 0.0f;
};
