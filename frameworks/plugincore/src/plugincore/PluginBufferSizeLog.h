#pragma once

// PluginBufferSizeLog: the frame counts of the host's process calls while capture is switched on,
// for the buffer-size popover. The UI thread switches capture and clears; the processing thread
// records. Entries and the switch are atomic words: an entry goes once from free to a size (until a
// clear), so a reader that stops at the first free entry sees each entry free or whole.

#include <array>
#include <atomic>
#include <cstdint>

class PluginBufferSizeLog
{
public:
    static constexpr std::uint32_t kCapacity = 20;
    static constexpr std::uint32_t kFreeEntry = 0xFFFFFFFF;
    // Recording searches this many entries only, so the last entry always stays free.
    static constexpr std::uint32_t kRecordedEntries = kCapacity - 1;

    using Entries = std::array<std::uint32_t, kCapacity>;

    PluginBufferSizeLog() { Clear(); }

    void SetCapture(bool capture) { m_capture.store(capture, std::memory_order_relaxed); }
    bool IsCapturing() const { return m_capture.load(std::memory_order_relaxed); }
    void Clear();

    // With capture on, the frame count goes into the first free entry; a full log stays unchanged.
    void Record(std::uint32_t frames);

    // A copy of the entries as they are now.
    Entries GetEntries() const;
    // The index of the first free entry; kCapacity when none is free.
    std::uint32_t Count() const;

private:
    std::array<std::atomic<std::uint32_t>, kCapacity> m_entries{};
    std::atomic<bool> m_capture{false};
};
