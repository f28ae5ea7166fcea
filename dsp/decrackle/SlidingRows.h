#pragma once

// SlidingRows: rows of `view` values each (a delay line or a history per channel or series) whose
// views slide along a buffer twice as long. Sliding by n keeps the view's last view - n values as
// its first ones without moving them; only when a view would leave its buffer are those values
// copied back to the start, so a slide costs at most about n copied values instead of view. The
// row pointers change at every slide. Sized in Configure; Slide allocates nothing. Owned by one
// processor; no locking.

#include <cstdint>
#include <vector>

class SlidingRows
{
public:
    SlidingRows() = default;
    // A copy holds the same values in views of its own.
    SlidingRows(const SlidingRows& other);
    SlidingRows& operator=(const SlidingRows& other);
    SlidingRows(SlidingRows&&) noexcept = default;
    SlidingRows& operator=(SlidingRows&&) noexcept = default;
    ~SlidingRows() = default;

    // rows views of view values, all zero.
    void Configure(std::uint32_t rows, std::uint32_t view);
    // Every value zero, the views at the start of their buffers.
    void Clear();
    // The view moves on by n <= view values.
    void Slide(std::uint32_t n);
    // The same when only the first kept <= view - n values of the moved view matter: the rest may
    // hold anything afterwards.
    void Slide(std::uint32_t n, std::uint32_t kept);

    float* const* GetRows() const { return m_rows.data(); }
    float* GetRow(std::uint32_t row) const { return m_rows[row]; }
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    std::uint32_t GetView() const { return m_view; }

private:
    void PointRows();

    std::vector<float> m_buffer; // row-major: m_capacity values per row
    std::vector<float*> m_rows;
    std::uint32_t m_view = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_start = 0;
};
