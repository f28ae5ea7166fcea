#pragma once

// DSP::MultichannelBuffer<T>: one contiguous block of channel count x allocated samples with a
// pointer and an entry {pointer, length} per channel. DSP::MultichannelBufferView<T>: a checked view
// of up to kMaxChannels channels of a buffer, linked into the buffer's list of views; when the
// buffer's storage goes away (destruction or a new channel count or allocation) every view still
// linked is invalidated and holds only null pointers. Offline processing thread; no locking.

#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <vector>

namespace DSP {

template <typename T>
struct MultichannelEntry
{
    T* data = nullptr;
    std::uint64_t length = 0;
};

namespace multichannel_buffer_detail {

class view_canary;

// A node of a buffer's circular list of views; the buffer holds the sentinel.
struct view_link
{
    view_link* prev = nullptr;
    view_link* next = nullptr;
    view_canary* view = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void MakeSentinel() { prev = next = this; }
    void InsertAfter(view_link& node);
    void Unlink();
};

inline void view_link::InsertAfter(view_link& node)
{
    prev = &node;
    next = node.next;
    node.next->prev = this;
    node.next = this;
}

inline void view_link::Unlink()
{
    if (!IsLinked())
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

class view_canary
{
public:
    virtual ~view_canary() = default;
    virtual void Invalidate() = 0;

protected:
    view_canary() { m_link.view = this; }
    view_canary(const view_canary&) : view_canary() {}
    view_canary& operator=(const view_canary&) = delete;

    view_link m_link;
};

// Invalidates and unlinks every view of a list.
void InvalidateViews(view_link& sentinel);

} // namespace multichannel_buffer_detail

template <typename T>
class MultichannelBufferView;

template <typename T>
class MultichannelBuffer
{
public:
    MultichannelBuffer() { m_views.MakeSentinel(); }
    MultichannelBuffer(std::uint32_t channels, std::uint32_t samples);
    MultichannelBuffer(const MultichannelBuffer&) = delete;
    MultichannelBuffer& operator=(const MultichannelBuffer&) = delete;
    ~MultichannelBuffer();

    // Both rebuild the storage (contents zeroed) and invalidate the views still linked.
    void SetChannelCount(std::uint32_t channels);
    void Allocate(std::uint32_t samples);
    // The length in use, at most the allocation.
    void SetLength(std::uint32_t length);

    std::uint32_t GetChannelCount() const { return m_channels; }
    std::uint32_t GetAllocated() const { return m_allocated; }
    std::uint32_t GetLength() const { return m_length; }
    T* const* GetChannelPointers() const { return m_pointers.data(); }
    T* GetChannel(std::uint32_t channel) const { return channel < m_channels ? m_pointers[channel] : nullptr; }
    const std::vector<MultichannelEntry<T>>& GetEntries() const { return m_entries; }

private:
    friend class MultichannelBufferView<T>;

    void Rebuild();

    std::uint32_t m_channels = 0;
    std::uint32_t m_allocated = 0;
    std::uint32_t m_length = 0;
    AlignedVectorT<T> m_block;
    std::vector<T*> m_pointers;
    std::vector<MultichannelEntry<T>> m_entries;
    multichannel_buffer_detail::view_link m_views;
};

template <typename T>
class MultichannelBufferView : public multichannel_buffer_detail::view_canary
{
public:
    static constexpr std::int32_t kMaxChannels = 24;

    MultichannelBufferView() = default;
    // A view of the first kMaxChannels channels of the buffer's length in use.
    explicit MultichannelBufferView(MultichannelBuffer<T>& buffer);
    // The same channels and length, linked into the source's buffer (when the source is linked).
    MultichannelBufferView(const MultichannelBufferView& other);
    MultichannelBufferView& operator=(const MultichannelBufferView&) = delete;
    ~MultichannelBufferView() override { m_link.Unlink(); }

    void Invalidate() override;
    // Unlinks the view from its buffer; its pointers stay as they are.
    void Release() { m_link.Unlink(); }
    bool IsLinked() const { return m_link.IsLinked(); }

    std::int32_t GetChannelCount() const { return m_channels; }
    std::int32_t GetLength() const { return m_length; }
    T* const* GetChannelPointers() const { return m_pointers; }
    // Null for a channel out of range or without data.
    T* GetChannel(std::int32_t channel) const;
    MultichannelEntry<T> GetEntry(std::int32_t channel) const;

private:
    void RebuildPointers();

    std::int32_t m_channels = 0;
    MultichannelEntry<T> m_entries[kMaxChannels] = {};
    T* m_pointers[kMaxChannels] = {};
    std::int32_t m_length = 0;
};

extern template class MultichannelBuffer<float>;
extern template class MultichannelBufferView<float>;

} // namespace DSP
