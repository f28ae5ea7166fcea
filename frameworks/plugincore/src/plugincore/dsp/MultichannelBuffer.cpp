#include "plugincore/dsp/MultichannelBuffer.h"

#include <algorithm>

namespace DSP {

namespace multichannel_buffer_detail {

void InvalidateViews(view_link& sentinel)
{
    while (sentinel.next != &sentinel) {
        view_link* node = sentinel.next;
        node->view->Invalidate();
        node->Unlink();
    }
}

} // namespace multichannel_buffer_detail

template <typename T>
MultichannelBuffer<T>::MultichannelBuffer(std::uint32_t channels, std::uint32_t samples)
    : m_channels(channels), m_allocated(samples)
{
    m_views.MakeSentinel();
    Rebuild();
}

template <typename T>
MultichannelBuffer<T>::~MultichannelBuffer()
{
    multichannel_buffer_detail::InvalidateViews(m_views);
}

template <typename T>
void MultichannelBuffer<T>::SetChannelCount(std::uint32_t channels)
{
    m_channels = channels;
    Rebuild();
}

template <typename T>
void MultichannelBuffer<T>::Allocate(std::uint32_t samples)
{
    m_allocated = samples;
    Rebuild();
}

template <typename T>
void MultichannelBuffer<T>::SetLength(std::uint32_t length)
{
    m_length = std::min(length, m_allocated);
    for (auto& entry : m_entries)
        entry.length = m_length;
}

// Views point into the old storage: they are invalidated before it goes.
template <typename T>
void MultichannelBuffer<T>::Rebuild()
{
    multichannel_buffer_detail::InvalidateViews(m_views);
    m_block.assign(std::size_t{m_channels} * m_allocated, T());
    m_length = std::min(m_length, m_allocated);
    m_pointers.assign(m_channels, nullptr);
    m_entries.assign(m_channels, {});
    for (std::uint32_t c = 0; c < m_channels && m_allocated != 0; ++c) {
        m_pointers[c] = m_block.data() + std::size_t{c} * m_allocated;
        m_entries[c] = {m_pointers[c], m_length};
    }
}

template <typename T>
MultichannelBufferView<T>::MultichannelBufferView(MultichannelBuffer<T>& buffer)
    : m_channels(static_cast<std::int32_t>(std::min<std::uint32_t>(buffer.GetChannelCount(), kMaxChannels))),
      m_length(static_cast<std::int32_t>(buffer.GetLength()))
{
    std::copy_n(buffer.m_entries.begin(), m_channels, m_entries);
    RebuildPointers();
    m_link.InsertAfter(buffer.m_views);
}

template <typename T>
MultichannelBufferView<T>::MultichannelBufferView(const MultichannelBufferView& other)
    : view_canary(other), m_channels(other.m_channels), m_length(other.m_length)
{
    std::copy_n(other.m_entries, kMaxChannels, m_entries);
    RebuildPointers();
    if (other.m_link.IsLinked())
        m_link.InsertAfter(const_cast<multichannel_buffer_detail::view_link&>(other.m_link));
}

template <typename T>
void MultichannelBufferView<T>::RebuildPointers()
{
    for (std::int32_t c = 0; c < kMaxChannels; ++c)
        m_pointers[c] = m_entries[c].length != 0 ? m_entries[c].data : nullptr;
}

template <typename T>
void MultichannelBufferView<T>::Invalidate()
{
    for (auto& entry : m_entries)
        entry = {nullptr, static_cast<std::uint64_t>(m_length)};
    std::fill(std::begin(m_pointers), std::end(m_pointers), nullptr);
}

template <typename T>
T* MultichannelBufferView<T>::GetChannel(std::int32_t channel) const
{
    return channel >= 0 && channel < m_channels ? m_pointers[channel] : nullptr;
}

template <typename T>
MultichannelEntry<T> MultichannelBufferView<T>::GetEntry(std::int32_t channel) const
{
    return channel >= 0 && channel < kMaxChannels ? m_entries[channel] : MultichannelEntry<T>{};
}

template class MultichannelBuffer<float>;
template class MultichannelBufferView<float>;

} // namespace DSP
