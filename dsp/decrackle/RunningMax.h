#pragma once

// RunningMax<T>: the largest of the last N values pushed, kept in a tournament tree: leaves N ... 2N - 1
// hold the values (the oldest is overwritten), node i holds the larger of nodes 2i and 2i + 1, node 1
// the maximum. O(log N) per value. Sized in Setup; Push allocates nothing. Owned by one processor.
// The engine uses RunningMaxBank; this plain form is what the bank is tested against.

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename T>
class RunningMax
{
public:
    virtual ~RunningMax() = default;

    // A window of N values (0 counts as 1), all equal to the initial value.
    void Setup(std::uint32_t window, T initialValue)
    {
        m_window = window == 0 ? 1 : window;
        m_initialValue = initialValue;
        m_tree.assign(2 * static_cast<std::size_t>(m_window), initialValue);
        Reset();
    }

    void Reset()
    {
        std::fill(m_tree.begin(), m_tree.end(), m_initialValue);
        m_position = m_window;
    }

    // Replaces the oldest value by x and answers the maximum of the window. Before Setup: x.
    T Push(T x)
    {
        if (m_tree.empty())
            return x;
        m_tree[m_position] = x;
        for (std::uint32_t p = m_position; p != 1; p /= 2) {
            const T& sibling = m_tree[p ^ 1u];
            m_tree[p / 2] = m_tree[p] > sibling ? m_tree[p] : sibling;
        }
        if (++m_position == 2 * m_window)
            m_position = m_window;
        return m_tree[1];
    }

    std::uint32_t GetWindow() const { return m_window; }
    T GetInitialValue() const { return m_initialValue; }

private:
    std::uint32_t m_window = 0;
    std::uint32_t m_position = 0;
    std::vector<T> m_tree;
    T m_initialValue = T();
};
