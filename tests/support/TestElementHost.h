#pragma once

// TestSupport::TestElementHost: an element host for tests. It owns a real memory pool, FFT pool and
// serial task queue and a re-entrant processing lock; its process-call state, tick count, transport
// and flags are set by the test; it records what elements report to the host (parameter gestures
// and changes, registered commands, latency notifications, deferred-work requests).
// Processing runs by the same rule as the plug-in's (DSP::ProcessingActivity) on a tick count the
// test sets. Records are guarded, so a test may drive the host from two threads.

#include "plugincore/dsp/ElementHost.h"
#include "plugincore/dsp/HostTransport.h"
#include "plugincore/dsp/ProcessingActivity.h"

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/FFTPool.h"
#include "qvbase/util/MemoryPool.h"
#include "qvbase/util/String.h"
#include "qvbase/util/TaskQueue.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport {

class TestElementHost : public DSP::ElementHost
{
public:
    static constexpr const char* kMemoryPoolName = "TestMemoryPool";
    static constexpr const char* kFFTPoolName = "TestFFTPool";
    static constexpr const char* kProcessingLockName = "TestElementHost Processing CritSec";
    static constexpr std::uint32_t kInitialTicks = 1000;

    enum class ParamReportKind { BeginGesture, EndGesture, Change };
    struct ParamReport
    {
        ParamReportKind kind;
        DSP::Element* element;
        String name;
        friend bool operator==(const ParamReport&, const ParamReport&) = default;
    };
    struct CommandPair
    {
        DSP::Element* element;
        DSP::DSPCommand* command;
        friend bool operator==(const CommandPair&, const CommandPair&) = default;
    };

    TestElementHost();
    ~TestElementHost() override;

    // --- Pools ---
    void ReserveScratch(std::uint32_t bytes) override;
    void* AllocateScratch(std::uint32_t bytes) override;
    void FreeScratch(void* block, std::uint32_t bytes) override;
    std::uint32_t GetScratchOffset() const override;
    void PrepareFFT(std::uint32_t order) override;
    IPP::FFTState_Float* GetFFTSpec(std::uint32_t order) override;
    std::uint8_t* GetFFTWorkBuffer() override;

    // --- Element host ---
    bool IsProcessingRunning() const override;
    Atomic::CriticalSection* GetProcessingLock() override { return &m_processingLock; }
    bool GetFirstProcessFlag() const override { return m_firstProcessFlag; }
    bool GetSecondProcessFlag() const override { return m_secondProcessFlag; }
    void NotifyReserved() override {}
    void NotifyLatencyChanged(std::uint32_t side) override;
    bool GetHostOption() const override { return m_hostOption; }
    bool IsOutsideHostParamCall() const override;
    // Inside a host parameter call, host flag or option set, or processing not running.
    bool ShouldApplyDirectly() const override;
    bool GetHostFlag() const override { return m_hostFlag; }
    void RegisterCommand(DSP::Element* element, DSP::DSPCommand* command) override;
    void UnregisterCommand(DSP::Element* element, DSP::DSPCommand* command) override;
    void RequestDeferredWork() override;
    Util::TaskQueue* GetTaskQueue() override { return &m_taskQueue; }
    std::uint32_t GetMaxBlockSize() const override { return m_maxBlockSize; }
    std::int64_t GetSamplePosition() const override { return m_samplePosition + m_blockOffset; }
    void SetBlockOffset(std::uint32_t offset) override { m_blockOffset = offset; }
    std::uint32_t GetBlockOffset() const override { return m_blockOffset; }
    bool IsHostDriven() const override { return m_hostDriven; }
    DSP::TransportState GetTransportState() const override { return m_transport.GetTransportState(); }
    checked_value<std::int64_t> GetTransportSamplePosition() const override
    {
        return m_transport.GetTransportSamplePosition();
    }
    void BeginParamGesture(DSP::Element* element, const String& name) override;
    void EndParamGesture(DSP::Element* element, const String& name) override;
    void ReportParamChange(DSP::Element* element, const String& name) override;
    int GetPlayState() const override { return m_transport.GetPlayState(); }
    checked_value<double> GetTempo() const override { return m_transport.GetTempo(); }
    DSP::LoopInfo GetLoop() const override { return m_transport.GetLoop(); }
    DSP::TimeSignature GetTimeSignature() const override { return m_transport.GetTimeSignature(); }
    checked_value<double> GetTransportFieldA() const override { return m_transport.fieldA; }
    checked_value<double> GetTransportFieldB() const override { return m_transport.fieldB; }
    checked_value<double> GetTransportFieldC() const override { return m_transport.fieldC; }
    checked_value<double> GetSamplesToNextBeat() const override { return m_transport.GetSamplesToNextBeat(); }
    checked_value<double> GetTransportFieldD() const override { return m_transport.fieldD; }

    // --- Process-call state set by the test ---
    void SetTickCount(std::uint32_t ticks) { m_ticks = ticks; }
    void AdvanceTicks(std::uint32_t milliseconds) { m_ticks += milliseconds; }
    std::uint32_t GetTickCount() const { return m_ticks; }
    // A process call starting at the current tick count, with the call's two flags.
    void BeginProcessCall(bool firstFlag = false, bool secondFlag = false);
    void EndProcessCall();
    // The host reports that processing stopped: not running, at once.
    void ReportProcessingStopped();
    // True: inside a process call; false: processing reported stopped.
    void SetProcessingRunning(bool running);

    void SetMaxBlockSize(std::uint32_t frames) { m_maxBlockSize = frames; }
    void SetSamplePosition(std::int64_t position) { m_samplePosition = position; }
    void SetHostOption(bool option) { m_hostOption = option; }
    void SetHostFlag(bool flag) { m_hostFlag = flag; }
    void SetHostDriven(bool driven) { m_hostDriven = driven; }
    // Marks the calling thread as inside (or no longer inside) a host set-parameter call.
    void SetInsideHostParamCall(bool inside);
    void SetTransport(const DSP::HostTransport& transport) { m_transport = transport; }

    // --- Records ---
    std::vector<ParamReport> GetParamReports() const;
    std::vector<CommandPair> GetCommandsInFlight() const;
    std::uint32_t GetRegisterCallCount() const;
    std::uint32_t GetUnregisterCallCount() const;
    std::vector<std::uint32_t> GetLatencyNotifications() const;
    std::uint32_t GetDeferredWorkRequestCount() const;
    void ClearRecords();

    Util::MemoryPool& GetMemoryPool() { return m_memoryPool; }
    Util::FFTPool& GetFFTPool() { return m_fftPool; }

private:
    void RecordParamReport(ParamReportKind kind, DSP::Element* element, const String& name);

    Util::MemoryPool m_memoryPool;
    Util::FFTPool m_fftPool;
    Util::TaskQueue m_taskQueue;
    Atomic::CriticalSection m_processingLock;
    DSP::ProcessingActivity m_activity;
    std::atomic<std::uint32_t> m_ticks{kInitialTicks};
    std::atomic<bool> m_firstProcessFlag{false};
    std::atomic<bool> m_secondProcessFlag{false};
    std::atomic<bool> m_hostOption{false};
    std::atomic<bool> m_hostFlag{false};
    std::atomic<bool> m_hostDriven{false};
    std::atomic<std::thread::id> m_hostParamCallThread{};
    std::uint32_t m_maxBlockSize = kDefaultMaxBlockSize;
    std::int64_t m_samplePosition = 0;
    std::uint32_t m_blockOffset = 0;
    DSP::HostTransport m_transport;

    mutable std::mutex m_recordsLock;
    std::vector<ParamReport> m_paramReports;
    std::vector<CommandPair> m_commandsInFlight;
    std::uint32_t m_registerCalls = 0;
    std::uint32_t m_unregisterCalls = 0;
    std::vector<std::uint32_t> m_latencyNotifications;
    std::uint32_t m_deferredWorkRequests = 0;
};

} // namespace TestSupport
