#pragma once

// value_range<T>: the closed range [min, max] of a parameter's values. A range whose min lies above its max
// is empty; {1, 0} is the range of a parameter that has been given none yet.

template <typename T>
struct value_range
{
    T min{};
    T max{};

    bool IsEmpty() const { return max < min; }

    friend bool operator==(const value_range& a, const value_range& b) = default;
};
