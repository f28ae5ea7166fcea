#pragma once

// DSP::FrameRing<T>: a ring of frames kept in the rows of a DataTailT<T>. Each of the capacity slots
// holds one frame of rowsPerFrame rows of rowLength values (a frame's rows lie next to each other in
// the tail: slot s, row r is the tail's row s × rowsPerFrame + r). A frame is found by its slot, by
// frames back from the newest or by a frame number taken modulo the capacity (frames ahead of the
// newest are the oldest ones); Advance makes the next slot the newest. The ring speaks the engine's
// unsigned sizes and holds the one conversion to the tail's int32 sizes. Configure allocates (set-up);
// nothing else does. Slot and row indices are checked in debug builds. Owned by one processor; no
// locking.

#include "plugincore/dsp/DataTail.h"

#include <cassert>
#include <cstdint>
#include <limits>

namespace DSP {

template <typename T>
class FrameRing
{
public:
    using Rows = T* const*;

    // capacity slots of rowsPerFrame rows of rowLength values, all zero; the newest is slot 0. A ring
    // of no slots (or no rows) holds no frame.
    void Configure(std::uint32_t capacity, std::uint32_t rowsPerFrame, std::uint32_t rowLength)
    {
        const std::uint64_t rows = std::uint64_t{capacity} * rowsPerFrame;
        assert(rows <= kMaxTailSize && rowLength <= kMaxTailSize);
        m_tail.Configure(static_cast<std::int32_t>(rows), 0, static_cast<std::int32_t>(rowLength), 0, true);
        m_capacity = rows == 0 ? 0 : capacity;
        m_rowsPerFrame = rows == 0 ? 0 : rowsPerFrame;
        m_rowLength = rowLength;
        m_newest = 0;
    }

    // Every value becomes value; the slots keep their places.
    void Fill(T value) { m_tail.Fill(value); }

    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetRowsPerFrame() const { return m_rowsPerFrame; }
    std::uint32_t GetRowLength() const { return m_rowLength; }

    // The slot of the newest frame; SetNewest places it (after a reset).
    std::uint32_t GetNewest() const { return m_newest; }
    void SetNewest(std::uint32_t slot)
    {
        assert(slot < m_capacity);
        m_newest = slot;
    }
    // The next slot becomes the newest: the oldest frame is the one to be overwritten.
    void Advance() { m_newest = m_newest + 1 >= m_capacity ? 0 : m_newest + 1; }

    // The slot of frame number `frame` (any integer, modulo the capacity): with the newest slot's
    // number less some frames back, the frames behind the newest or (negative) ahead of it.
    std::uint32_t SlotOf(std::int64_t frame) const
    {
        assert(m_capacity != 0);
        const auto capacity = static_cast<std::int64_t>(m_capacity);
        // Positions are mostly within one ring of the slots: the remainder only beyond that.
        if (frame < -capacity || frame >= 2 * capacity)
            frame %= capacity;
        if (frame < 0)
            frame += capacity;
        else if (frame >= capacity)
            frame -= capacity;
        return static_cast<std::uint32_t>(frame);
    }
    // The slot of the frame `back` frames behind the newest (less than the capacity).
    std::uint32_t SlotBack(std::uint32_t back) const
    {
        assert(back < m_capacity);
        return m_newest >= back ? m_newest - back : m_newest + (m_capacity - back);
    }

    // The rows of the frame in a slot.
    Rows Frame(std::uint32_t slot) const
    {
        assert(slot < m_capacity);
        return m_tail.GetChannelPointers() + std::size_t{slot} * m_rowsPerFrame;
    }
    T* Row(std::uint32_t slot, std::uint32_t row = 0) const
    {
        assert(row < m_rowsPerFrame);
        return Frame(slot)[row];
    }
    Rows Back(std::uint32_t back) const { return Frame(SlotBack(back)); }
    T* BackRow(std::uint32_t back, std::uint32_t row = 0) const { return Row(SlotBack(back), row); }

    // Every row, slot after slot, for kernels that walk the ring themselves.
    Rows GetRows() const { return m_tail.GetChannelPointers(); }
    const DataTailT<T>& GetTail() const { return m_tail; }

private:
    static constexpr std::uint64_t kMaxTailSize = std::numeric_limits<std::int32_t>::max();

    DataTailT<T> m_tail;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_rowsPerFrame = 0;
    std::uint32_t m_rowLength = 0;
    std::uint32_t m_newest = 0;
};

} // namespace DSP
