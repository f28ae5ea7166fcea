#pragma once

// RunningHanns<T>: banks of running Hann-weighted sums, one filter per value of a vector (a bin, a
// band, a series). Each filter of half-width a keeps the last N = 2a + 1 inputs and answers, after
// every input, sum over k of (1 - cos(2pi (k + 1/2) / N)) x[t - k]: weights that peak at 2 on the
// input a steps back and add up to N. Updated in constant time per input. Sized in Setup; Process
// allocates nothing. Owned by one processor; no locking.
//
// Each element type has its own rules; the float bank is defined here.

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class RunningHanns;

// Single precision. A rotated complex accumulator carries the cosine part; a second set of sums,
// started from zero at every wrap of the ring, replaces the running set once it has seen a whole
// window, so rounding never builds up beyond one window. Half-width 0 is a plain copy.
template <>
class RunningHanns<float>
{
public:
    class Filter
    {
    public:
        // Sizes the ring for half-width a and resets it to the initial value.
        void Setup(std::uint32_t halfWidth, float initialValue);
        // The ring holds the initial value everywhere; nothing to do right after a reset.
        void Reset();
        // Pushes x and answers the weighted sum (not divided by N; see GetScale).
        float Process(float x);

        std::uint32_t GetHalfWidth() const { return m_halfWidth; }
        std::uint32_t GetLength() const { return static_cast<std::uint32_t>(m_ring.size()); }
        float GetInitialValue() const { return m_initialValue; }
        // 1/N: turns the answer of Process into the weighted mean.
        float GetScale() const { return m_scale; }

    private:
        // B (plain sum) and the rotated pair (L, M): the answer is B + L.
        struct Sums
        {
            float plain = 0.0f;
            float cosine = 0.0f;
            float sine = 0.0f;
        };

        void Step(Sums& sums, float difference) const;

        std::vector<float> m_ring;
        std::uint32_t m_halfWidth = 0;
        std::uint32_t m_position = 0;
        float m_initialValue = 0.0f;
        float m_scale = 1.0f;
        // cos(2pi/N), sin(2pi/N), cos(pi/N), sin(pi/N); all 0 for a = 0.
        float m_rotateCos = 0.0f;
        float m_rotateSin = 0.0f;
        float m_enterCos = 0.0f;
        float m_enterSin = 0.0f;
        Sums m_running;
        Sums m_fresh;
        bool m_clean = false;
    };

    // count filters of half-width a, each reset to the initial value.
    void Setup(std::uint32_t count, std::uint32_t halfWidth, float initialValue);
    void Reset();
    // Feeds source[i] to filter i and writes its weighted mean (the sum times 1/N) to destination[i].
    void Process(const float* source, float* destination);

    std::size_t GetCount() const { return m_filters.size(); }
    Filter& operator[](std::size_t index) { return m_filters[index]; }
    const Filter& operator[](std::size_t index) const { return m_filters[index]; }

private:
    std::vector<Filter> m_filters;
};

// The double-precision bank has its own header.
#include "plugincore/dsp/RunningHannsDouble.h"
