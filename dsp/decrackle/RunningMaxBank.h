#pragma once

// RunningMaxBank: for many rows at once, the largest of each row's last N values pushed, kept in a
// ring of N slots of one value per row. O(N) per row and value in one vectorised pass, cheaper than
// a tree per row for the short windows it serves. Values are compared with >, so for values without
// NaN or zeros of both signs each answer is what RunningMax<float> answers. Sized in Setup; Push
// allocates nothing. Owned by one processor.

#include <cstdint>
#include <vector>

class RunningMaxBank
{
public:
    // rows rows with a window of N values (0 counts as 1), all equal to the initial value.
    void Setup(std::uint32_t rows, std::uint32_t window, float initialValue);
    void Reset();

    // Replaces each row's oldest value by values[r] and writes the row's maximum to maxima[r];
    // maxima may be values.
    void Push(const float* values, float* maxima);

private:
    std::uint32_t m_rows = 0;
    std::uint32_t m_window = 1;
    std::uint32_t m_position = 0;
    float m_initialValue = 0.0f;
    // Slot s of row r at s × rows + r.
    std::vector<float> m_ring;
};
