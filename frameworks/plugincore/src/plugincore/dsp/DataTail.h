#pragma once

// DSP::DataTail: per-channel sample buffers of history + length samples. The history part keeps
// samples in front of the data; new data is written at the fill position. DSP::DataTailCirc is the
// same buffer filled as a ring with WriteCircular. Owned by one processor; no locking.
// DataTailT<double> serves the processors that keep double-precision rows.

#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <vector>

namespace DSP {

template <typename T>
class DataTailT
{
public:
    DataTailT() = default;
    DataTailT(std::int32_t channels, std::int32_t length);
    // Same configuration; the source's first fill samples of every channel and its fill.
    DataTailT(const DataTailT& other);
    DataTailT& operator=(const DataTailT& other);
    // A moved-from tail is empty.
    DataTailT(DataTailT&& other) noexcept;
    DataTailT& operator=(DataTailT&& other) noexcept;
    virtual ~DataTailT() = default;

    // Every channel becomes history + length samples; with clear, fill = history and all zeros.
    void Configure(std::int32_t channels, std::int32_t offset, std::int32_t length, std::int32_t history, bool clear);
    // A new length keeping the history samples at the start; fill = history, the rest zeroed.
    virtual void SetLength(std::int32_t length);

    // fill = history; every sample = value.
    void Fill(T value);
    // Appends count samples of every channel from source[c] + start at the fill position. A count
    // beyond the room left is cut to the room.
    void Write(const T* const* source, std::int32_t count, std::int32_t start);
    // Keeps only the newest history + length samples, wrapping to the start of the buffer.
    void WriteCircular(const T* const* source, std::int32_t count, std::int32_t start);
    // Drops n samples from the front and keeps up to a history window of what follows.
    void Advance(std::int32_t n);
    // Drops n samples (at most the fill) from the front.
    void Consume(std::int32_t n);

    // Entry c = channel c's buffer + offset (null for an empty buffer).
    T** GetPointers(std::int32_t offset);
    T* const* GetChannelPointers() const { return m_channelPointers.data(); }
    // Null for a channel out of range. Inline: the processors ask for rows of their rings per frame.
    T* GetChannel(std::int32_t channel) const
    {
        return channel >= 0 && channel < m_channels ? m_channelPointers[static_cast<std::size_t>(channel)] : nullptr;
    }

    std::int32_t GetChannels() const { return m_channels; }
    std::int32_t GetHistory() const { return m_history; }
    std::int32_t GetLength() const { return m_length; }
    std::int32_t GetFill() const { return m_fill; }
    void SetFill(std::int32_t fill) { m_fill = fill; }
    std::int32_t GetOffset() const { return m_offset; }
    std::int32_t GetSize() const { return m_history + m_length; }

protected:
    void CopyFrom(const DataTailT& other, std::int32_t samples);
    void Swap(DataTailT& other) noexcept;

private:
    std::int32_t BufferSize() const;
    void ResizeBuffers();
    void CopyIn(const T* const* source, std::int32_t start, std::int32_t count, std::int32_t at);
    void MoveToStart(std::int32_t from, std::int32_t count);

    AlignedVectorT<T*> m_channelPointers;
    std::vector<AlignedVectorT<T>> m_buffers;
    std::vector<T*> m_offsetPointers;
    std::int32_t m_history = 0;
    std::int32_t m_fill = 0;
    std::int32_t m_length = 0;
    std::int32_t m_channels = 0;
    std::int32_t m_offset = 0;
};

// The ring form: a copy takes the whole buffer, since the data is not contiguous from the start.
template <typename T>
class DataTailCircT : public DataTailT<T>
{
public:
    using DataTailT<T>::DataTailT;
    DataTailCircT() = default;
    DataTailCircT(const DataTailCircT& other);
    DataTailCircT& operator=(const DataTailCircT& other);
    DataTailCircT(DataTailCircT&&) noexcept = default;
    DataTailCircT& operator=(DataTailCircT&&) noexcept = default;
};

using DataTail = DataTailT<float>;
using DataTailCirc = DataTailCircT<float>;

extern template class DataTailT<float>;
extern template class DataTailT<double>;
extern template class DataTailCircT<float>;
extern template class DataTailCircT<double>;

} // namespace DSP
