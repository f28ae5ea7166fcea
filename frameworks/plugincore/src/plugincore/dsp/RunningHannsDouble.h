#pragma once

// RunningHanns<double>: the double-precision bank of running Hann-weighted sums, one sum per value
// of a vector (the multi-resolution engine keeps one per bin group). Each sum of half-length a
// keeps the last N = 2a + 1 inputs and answers, after every input, sum over k of
// (1 - cos(2pi (k + 1/2) / N)) x[t - k], not divided by N. Constant time per input. Sized in Setup;
// Process allocates nothing. Owned by one processor; no locking.
//
// Every quantity of the recursion is a pair of lanes: the main lane carries the answer, the fresh
// lane restarts from zero at every wrap of the ring and replaces the main lane there, so rounding
// never accumulates beyond one window.

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class RunningHanns;

template <>
class RunningHanns<double>
{
public:
    class Filter
    {
    public:
        // Stores a and the initial value, prepares the rotation and resets.
        void Setup(std::uint32_t halfLength, double initialValue);
        // A ring full of the initial value; nothing to do while nothing was pushed since the last reset.
        void Reset();
        // Pushes x and answers the weighted sum of the last N inputs.
        double Process(double x);

        bool IsClean() const { return m_clean; }
        std::uint32_t GetHalfLength() const { return m_halfLength; }
        std::uint32_t GetLength() const { return 2 * m_halfLength + 1; }
        double GetInitialValue() const { return m_initialValue; }
        // 1/N: turns an answer into the weighted mean.
        double GetScale() const { return m_scale; }

    private:
        static constexpr int kMain = 0;
        static constexpr int kFresh = 1;

        // Lane pairs: the rotation c = cos(2pi/N), s = sin(2pi/N), the entry weights e = -cos(pi/N),
        // f = sin(pi/N) (both lanes alike), and the accumulators R, I (rotated) and S (plain).
        struct alignas(16) State
        {
            double c[2] = {0.0, 0.0};
            double s[2] = {0.0, 0.0};
            double e[2] = {0.0, 0.0};
            double f[2] = {0.0, 0.0};
            double r[2] = {0.0, 0.0};
            double i[2] = {0.0, 0.0};
            double sum[2] = {0.0, 0.0};
        };

        void Step(const double (&difference)[2]);

        bool m_clean = false;
        std::uint32_t m_halfLength = 0;
        std::uint32_t m_position = 0;
        std::vector<double> m_ring;
        double m_initialValue = 0.0;
        double m_scale = 1.0;
        State m_state;
    };

    // count sums of half-length a, each set up with the initial value.
    void Setup(std::uint32_t count, std::uint32_t halfLength, double initialValue);
    void Reset();

    std::size_t GetCount() const { return m_filters.size(); }
    Filter& operator[](std::size_t index) { return m_filters[index]; }
    const Filter& operator[](std::size_t index) const { return m_filters[index]; }

private:
    std::vector<Filter> m_filters;
};
