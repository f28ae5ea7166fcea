#pragma once

// RunningHanns<double>: the double-precision bank of running Hann-weighted sums, one sum per value
// of a vector (the multi-resolution engine keeps one per bin group). Every sum of the bank has the
// same half-length a, keeps the last N = 2a + 1 inputs and answers, after every input, sum over k of
// (1 - cos(2pi (k + 1/2) / N)) x[t - k], not divided by N; half-length 0 answers the input. All sums
// advance together, one input each per Process, in constant time per input; the values of all sums
// lie side by side so that the loops over them vectorise. Sized in Setup; Process allocates
// nothing. Owned by one processor; no locking.
//
// Every accumulator has a main and a fresh lane: the main lane carries the answer, the fresh lane
// restarts from zero at every wrap of the ring and replaces the main lane there, so rounding never
// accumulates beyond one window. The rotating accumulators are kept in a frame that turns with the
// position in the ring, so that a step only adds weighted inputs to them.

#include "plugincore/dsp/AlignedVector.h"

#include <cstddef>
#include <cstdint>

template <typename T>
class RunningHanns;

template <>
class RunningHanns<double>
{
public:
    // count sums of half-length a, each starting from a ring full of the initial value. Without
    // keepInputs the bank keeps no ring: the caller hands over the leaving inputs (Process with three
    // arguments).
    void Setup(std::uint32_t count, std::uint32_t halfLength, double initialValue, bool keepInputs = true);
    // Every ring full of the initial value again; nothing to do while nothing was pushed since the
    // last reset.
    void Reset();
    // Pushes x[i] into sum i for every sum and writes its answer to out[i]; out must not overlap x.
    // Needs keepInputs.
    void Process(const double* x, double* out);
    // As Process, with the inputs kept by the caller: leaving[i] is what sum i was given N inputs
    // earlier (the initial value before that); the same answers as Process bit for bit. None of the
    // arrays may overlap.
    void Process(const double* x, const double* leaving, double* out);
    // As the above with float inputs, each taken as 0.0 + the input (the sum of one float). A null
    // out forms no answers (the sums advance all the same).
    void Process(const float* x, const float* leaving, double* out);

    bool IsClean() const { return m_clean; }
    std::size_t GetCount() const { return m_count; }
    std::uint32_t GetHalfLength() const { return m_halfLength; }
    std::uint32_t GetLength() const { return 2 * m_halfLength + 1; }
    double GetInitialValue() const { return m_initialValue; }
    // 1/N: turns an answer into the weighted mean.
    double GetScale() const { return m_scale; }

private:
    // The accumulators of one lane: R and I rotate, S is the plain sum.
    enum Accumulator { kR, kI, kS, kAccumulators };

    double* Lane(int lane, Accumulator accumulator);
    template <typename T>
    void ProcessWith(const T* x, const T* leaving, double* out);

    bool m_clean = false;
    std::uint32_t m_count = 0;
    std::uint32_t m_halfLength = 0;
    std::uint32_t m_position = 0;
    double m_initialValue = 0.0;
    double m_scale = 1.0;
    // Rotation c = cos(2pi/N), s = sin(2pi/N) and entry weights e = -cos(pi/N), f = sin(pi/N); all
    // 0 for a = 0.
    double m_c = 0.0;
    double m_s = 0.0;
    double m_e = 0.0;
    double m_f = 0.0;
    // Per position in the ring, the weights of a step in the turned frame (see the source).
    DSP::AlignedVectorT<double> m_phases;
    // N slots of count inputs (none without keepInputs): slot p of sum i at p x count + i; slot
    // m_position holds the oldest.
    DSP::AlignedVectorT<double> m_ring;
    // Two lanes of three accumulators of count values; m_mainLane says which lane is the main one.
    DSP::AlignedVectorT<double> m_lanes;
    int m_mainLane = 0;
};
