#pragma once

// PluginBufferSizeLog: the frame counts of the host's process calls while capture is switched on,
// for the buffer-size popover. Recording happens on the processing thread; the popover reads the
// entries on the UI thread (plain words: a torn read only shows an older entry).

#include <array>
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

    void SetCapture(bool capture) { m_capture = capture; }
    bool IsCapturing() const { return m_capture; }
    void Clear() { m_entries.fill(kFreeEntry); }

    // With capture on, the frame count goes into the first free entry; a full log stays unchanged.
    void Record(std::uint32_t frames);

    const Entries& GetEntries() const { return m_entries; }
    // The index of the first free entry; kCapacity when none is free.
    std::uint32_t Count() const;

private:
    Entries m_entries{};
    bool m_capture = false;
};
