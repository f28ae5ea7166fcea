#pragma once

// PluginProcessingState: what a plug-in instance keeps for processing its host blocks: the stream
// format, the latency it reports, the marks of the current process call, the host's transport, the
// state of a stream-format change in progress, the in-flight command list and the buffer-size log.
// Marks read from the other thread are atomic; the rest belongs to the thread of its operation
// (processing fields under the processing lock, re-initialisation under both locks).

#include "plugincore/PluginBlockSplitter.h"
#include "plugincore/PluginBufferSizeLog.h"
#include "plugincore/PluginLatency.h"
#include "plugincore/ProcessRecord.h"

#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dsp/ProcessingActivity.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/SeqLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace DSP {
class DSPCommand;
class Element;
} // namespace DSP

// A thread recorded by one thread and compared by any.
class PluginThreadMark
{
public:
    void Set() { m_thread.store(std::this_thread::get_id(), std::memory_order_release); }
    void Clear() { m_thread.store(std::thread::id(), std::memory_order_release); }
    bool IsCallingThread() const
    {
        const std::thread::id marked = m_thread.load(std::memory_order_acquire);
        return marked != std::thread::id() && marked == std::this_thread::get_id();
    }
    bool IsSet() const { return m_thread.load(std::memory_order_acquire) != std::thread::id(); }

private:
    std::atomic<std::thread::id> m_thread{};
};

struct PluginProcessingState
{
    using PendingCommand = std::pair<DSP::Element*, DSP::DSPCommand*>;
    struct PendingCommandHash
    {
        std::size_t operator()(const PendingCommand& pending) const
        {
            const std::size_t element = std::hash<DSP::Element*>()(pending.first);
            return element ^ (std::hash<DSP::DSPCommand*>()(pending.second) + 0x9e3779b97f4a7c15ull + (element << 6) +
                              (element >> 2));
        }
    };

    // The end of a block's processing: not running, no block flags, no extra-bus view.
    void EndBlock()
    {
        activity.EndProcessCall();
        blockFlag1.store(false);
        blockFlag2.store(false);
        extraBusTable = nullptr;
        extraBusChannelCounts = nullptr;
        extraBusFrames = 0;
        extraBusCount = 0;
    }

    // Stream format.
    float sampleRate = 0.0f;
    DSP::ChannelConfig channelConfig = DSP::ChannelConfigs::kStereo;
    std::uint32_t channelCount = 0;

    PluginLatency latency;

    // Extra buses of the piece being processed; all empty outside a process call.
    PluginBlockSplitter::BusTable* extraBusTable = nullptr;
    const std::uint32_t* extraBusChannelCounts = nullptr;
    std::uint32_t extraBusFrames = 0;
    std::uint32_t extraBusCount = 0;

    // Marks of the process call.
    DSP::ProcessingActivity activity;
    std::atomic<bool> blockFlag1{false};
    std::atomic<bool> blockFlag2{false};
    PluginThreadMark inCall;
    PluginThreadMark lastProcessingThread; // never cleared

    // Transport: the host's record of the last call, and the copy the call moves on.
    std::atomic<const TransportRecord*> hostTransport{nullptr};
    TransportRecord transportCopy{};
    bool insideProcess = false;
    // The last call's record as the host gave it, for readers on other threads.
    struct LatestTransport
    {
        TransportRecord record;
        bool present;
    };
    Util::SeqLock<LatestTransport> latestTransport;

    // Stream-format change.
    bool reinitialising = false; // the re-entry guard
    std::atomic<bool> rebuilding{false};
    std::vector<std::uint8_t> pendingStateChunk;
    bool hasPendingStateChunk = false;
    std::vector<std::shared_ptr<DSP::Element>> keptElements;
    bool editorRecreationRequested = false;

    std::atomic<bool> uiRefreshRequested{false};
    // Set by the host; nothing reads it.
    checked_value<std::uint32_t> hostValue;
    mutable std::mutex pendingCommandsLock;
    // Hashed, so that registering and removing one command costs the same however many are in flight.
    std::unordered_multiset<PendingCommand, PendingCommandHash> pendingCommands;
    PluginBufferSizeLog bufferSizeLog;
};
