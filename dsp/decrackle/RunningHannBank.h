#pragma once

// RunningHannBank: count running Hann filters of one half-width a that take one value each per
// step, laid out filter by filter in rows so that a step over all of them vectorises. Each answers
// what RunningHanns<float>::Filter::Process answers for the same inputs, to float rounding: the sum
// over the last N = 2a + 1 inputs of (1 - cos(2π(k + ½)/N)) x[t - k], not divided by N, from a
// rotating complex accumulator (held in a frame that turns with the position in the window, so that
// a step only adds the weighted difference to it) whose fresh copy takes over at every wrap of the
// window. The fresh copy is worked out at the wrap itself, over the window's N inputs in order (each
// times the weights of its position), so that a step between wraps moves only the running sums.
// The bank keeps the window's values itself, or a caller that holds them already (a ring of frames)
// passes the leaving ones, and at a wrap the window's. Sized in Setup; the steps allocate nothing.
// Owned by one processor; no locking.

#include <cstdint>
#include <vector>

namespace DSP {

class RunningHannBank
{
public:
    // count filters of half-width a, reset; with keepInputs the bank holds the last N inputs.
    void Setup(std::uint32_t count, std::uint32_t halfWidth, bool keepInputs);
    // Every filter as after N zero inputs.
    void Reset();
    // Filter i takes x[i]; sums[i] = its weighted sum. Needs keepInputs.
    void Process(const float* x, float* sums);
    // The same for a caller that holds the inputs: leaving[i] is the input N steps before x[i]
    // (0 for steps before the reset). At a step that wraps (NextStepWraps), window[m] holds the
    // inputs m + 1 - N steps from this one, m = 0 ... N - 1 (window[N - 1] is x); otherwise window is
    // not read.
    void Step(const float* x, const float* leaving, float* sums, const float* const* window);
    // Whether the next step completes a window (every N steps from the reset on).
    bool NextStepWraps() const { return m_position + 1 == m_length; }

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetLength() const { return m_length; }

private:
    std::uint32_t m_count = 0;
    std::uint32_t m_length = 1;
    std::uint32_t m_position = 0;
    // Per position in the window, the weights of a step in the turned frame (see the source).
    std::vector<float> m_weights;
    // Three rows of count: the running plain sums and the two parts of the rotating ones.
    std::vector<float> m_sums;
    // N rows of count inputs, the oldest at m_position (empty without keepInputs), and the rows in
    // order, which is the window's order at a wrap.
    std::vector<float> m_inputs;
    std::vector<const float*> m_inputRows;
};

} // namespace DSP
