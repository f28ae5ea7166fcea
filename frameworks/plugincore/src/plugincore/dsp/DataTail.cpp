#include "plugincore/dsp/DataTail.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace DSP {

namespace {

template <typename T>
void MoveSamples(std::int32_t count, const T* source, T* destination)
{
    if (count > 0)
        std::memmove(destination, source, static_cast<std::size_t>(count) * sizeof(T));
}

} // namespace

template <typename T>
DataTailT<T>::DataTailT(std::int32_t channels, std::int32_t length)
{
    Configure(channels, 0, length, 0, true);
}

template <typename T>
DataTailT<T>::DataTailT(const DataTailT& other)
{
    CopyFrom(other, other.m_fill);
}

template <typename T>
DataTailT<T>& DataTailT<T>::operator=(const DataTailT& other)
{
    if (this != &other)
        CopyFrom(other, other.m_fill);
    return *this;
}

template <typename T>
DataTailT<T>::DataTailT(DataTailT&& other) noexcept
{
    Swap(other);
}

template <typename T>
DataTailT<T>& DataTailT<T>::operator=(DataTailT&& other) noexcept
{
    if (this != &other) {
        DataTailT empty;
        Swap(empty);
        Swap(other);
    }
    return *this;
}

template <typename T>
void DataTailT<T>::Swap(DataTailT& other) noexcept
{
    // The buffers' storage moves with them, so the channel pointers stay valid.
    m_channelPointers.swap(other.m_channelPointers);
    m_buffers.swap(other.m_buffers);
    m_offsetPointers.swap(other.m_offsetPointers);
    std::swap(m_history, other.m_history);
    std::swap(m_fill, other.m_fill);
    std::swap(m_length, other.m_length);
    std::swap(m_channels, other.m_channels);
    std::swap(m_offset, other.m_offset);
}

// The source's configuration with zeroed buffers, then its first samples samples of every channel.
template <typename T>
void DataTailT<T>::CopyFrom(const DataTailT& other, std::int32_t samples)
{
    Configure(other.m_channels, other.m_offset, other.m_length, other.m_history, true);
    const std::int32_t count = std::clamp(samples, 0, BufferSize());
    for (std::int32_t c = 0; c < m_channels; ++c) {
        const auto row = static_cast<std::size_t>(c);
        std::copy_n(other.m_buffers[row].data(), count, m_buffers[row].data());
    }
    m_fill = other.m_fill;
}

template <typename T>
std::int32_t DataTailT<T>::BufferSize() const
{
    return std::max(m_history + m_length, 0);
}

template <typename T>
void DataTailT<T>::ResizeBuffers()
{
    const auto channels = static_cast<std::size_t>(m_channels);
    const auto size = static_cast<std::size_t>(BufferSize());
    m_buffers.resize(channels);
    m_channelPointers.assign(channels, nullptr);
    m_offsetPointers.assign(channels, nullptr);
    for (std::size_t c = 0; c < channels; ++c) {
        m_buffers[c].resize(size);
        m_channelPointers[c] = size != 0 ? m_buffers[c].data() : nullptr;
    }
}

template <typename T>
void DataTailT<T>::Configure(std::int32_t channels, std::int32_t offset, std::int32_t length, std::int32_t history,
                             bool clear)
{
    m_channels = std::max(channels, 0);
    m_offset = offset;
    m_length = length;
    m_history = history;
    ResizeBuffers();
    if (clear)
        Fill(T());
}

template <typename T>
void DataTailT<T>::SetLength(std::int32_t length)
{
    if (m_history + length <= 0)
        length = 1;
    // Resizing keeps the front of every buffer, which holds the history samples.
    m_length = length;
    ResizeBuffers();
    const std::int32_t kept = std::clamp(m_history, 0, BufferSize());
    for (auto& buffer : m_buffers)
        std::fill(buffer.begin() + kept, buffer.end(), T());
    m_fill = m_history;
}

template <typename T>
void DataTailT<T>::Fill(T value)
{
    m_fill = m_history;
    for (auto& buffer : m_buffers)
        std::fill(buffer.begin(), buffer.end(), value);
}

template <typename T>
void DataTailT<T>::CopyIn(const T* const* source, std::int32_t start, std::int32_t count, std::int32_t at)
{
    if (count <= 0)
        return;
    for (std::int32_t c = 0; c < m_channels; ++c)
        std::copy_n(source[c] + start, count, m_buffers[static_cast<std::size_t>(c)].data() + at);
}

template <typename T>
void DataTailT<T>::Write(const T* const* source, std::int32_t count, std::int32_t start)
{
    const std::int32_t at = std::clamp(m_fill, 0, BufferSize());
    count = std::clamp(count, 0, BufferSize() - at);
    CopyIn(source, start, count, at);
    m_fill = at + count;
}

template <typename T>
void DataTailT<T>::WriteCircular(const T* const* source, std::int32_t count, std::int32_t start)
{
    const std::int32_t n = BufferSize();
    if (count > n) {
        start += count - n;
        count = n;
    }
    m_fill = std::clamp(m_fill, 0, n);
    if (m_fill + count <= n) {
        Write(source, count, start);
        return;
    }
    const std::int32_t first = n - m_fill;
    CopyIn(source, start, first, m_fill);
    CopyIn(source, start + first, count - first, 0);
    m_fill = count - first;
}

template <typename T>
void DataTailT<T>::MoveToStart(std::int32_t from, std::int32_t count)
{
    for (auto& buffer : m_buffers)
        MoveSamples(count, buffer.data() + from, buffer.data());
}

template <typename T>
void DataTailT<T>::Advance(std::int32_t n)
{
    if (n <= 0)
        return;
    // Advancing past the fill drops everything: nothing is left to keep.
    std::int32_t kept = m_fill < n + m_history ? std::max(m_fill - n, 0) : m_history;
    kept = std::min(kept, BufferSize() - n);
    if (kept > 0)
        MoveToStart(n, kept);
    m_fill = std::max(kept, 0);
}

template <typename T>
void DataTailT<T>::Consume(std::int32_t n)
{
    n = std::clamp(n, 0, std::max(m_fill, 0));
    if (n == 0)
        return;
    MoveToStart(n, std::min(m_fill, BufferSize()) - n);
    m_fill -= n;
}

template <typename T>
T** DataTailT<T>::GetPointers(std::int32_t offset)
{
    for (std::size_t c = 0; c < m_offsetPointers.size(); ++c)
        m_offsetPointers[c] = m_channelPointers[c] != nullptr ? m_channelPointers[c] + offset : nullptr;
    return m_offsetPointers.data();
}

template <typename T>
DataTailCircT<T>::DataTailCircT(const DataTailCircT& other) : DataTailT<T>()
{
    this->CopyFrom(other, other.GetSize());
}

template <typename T>
DataTailCircT<T>& DataTailCircT<T>::operator=(const DataTailCircT& other)
{
    if (this != &other)
        this->CopyFrom(other, other.GetSize());
    return *this;
}

template class DataTailT<float>;
template class DataTailT<double>;
template class DataTailCircT<float>;
template class DataTailCircT<double>;

} // namespace DSP
