#include "support/TestElementHost.h"

#include <algorithm>

namespace TestSupport {

TestElementHost::TestElementHost()
    : m_memoryPool(kMemoryPoolName, 0),
      m_fftPool(kFFTPoolName),
      m_taskQueue(true),
      m_processingLock(kProcessingLockName)
{
}

TestElementHost::~TestElementHost() = default;

void TestElementHost::ReserveScratch(std::uint32_t bytes)
{
    m_memoryPool.Reserve(bytes);
}

void* TestElementHost::AllocateScratch(std::uint32_t bytes)
{
    return m_memoryPool.Allocate(bytes);
}

void TestElementHost::FreeScratch(void* block, std::uint32_t bytes)
{
    m_memoryPool.Free(block, bytes);
}

std::uint32_t TestElementHost::GetScratchOffset() const
{
    return m_memoryPool.GetOffset();
}

void TestElementHost::PrepareFFT(std::uint32_t order)
{
    if (order < kOrderSlots)
        m_fftPool.Prepare(int(order));
}

IPP::FFTState_Float* TestElementHost::GetFFTSpec(std::uint32_t order)
{
    return order < kOrderSlots ? m_fftPool.GetSpec(int(order)) : nullptr;
}

std::uint8_t* TestElementHost::GetFFTWorkBuffer()
{
    return m_fftPool.GetWorkBuffer();
}

bool TestElementHost::IsProcessingRunning() const
{
    return m_activity.IsRunning(m_ticks);
}

void TestElementHost::NotifyLatencyChanged(std::uint32_t side)
{
    std::lock_guard guard(m_recordsLock);
    m_latencyNotifications.push_back(side);
}

bool TestElementHost::IsOutsideHostParamCall() const
{
    return m_hostParamCallThread.load() != std::this_thread::get_id();
}

bool TestElementHost::ShouldApplyDirectly() const
{
    return !IsOutsideHostParamCall() || GetHostFlag() || GetHostOption() || !IsProcessingRunning();
}

void TestElementHost::RegisterCommand(DSP::Element* element, DSP::DSPCommand* command)
{
    std::lock_guard guard(m_recordsLock);
    ++m_registerCalls;
    if (element && command)
        m_commandsInFlight.push_back({element, command});
}

void TestElementHost::UnregisterCommand(DSP::Element* element, DSP::DSPCommand* command)
{
    std::lock_guard guard(m_recordsLock);
    ++m_unregisterCalls;
    const auto found = std::find(m_commandsInFlight.begin(), m_commandsInFlight.end(), CommandPair{element, command});
    if (found != m_commandsInFlight.end())
        m_commandsInFlight.erase(found);
}

void TestElementHost::RequestDeferredWork()
{
    std::lock_guard guard(m_recordsLock);
    ++m_deferredWorkRequests;
}

void TestElementHost::BeginParamGesture(DSP::Element* element, const String& name)
{
    RecordParamReport(ParamReportKind::BeginGesture, element, name);
}

void TestElementHost::EndParamGesture(DSP::Element* element, const String& name)
{
    RecordParamReport(ParamReportKind::EndGesture, element, name);
}

void TestElementHost::ReportParamChange(DSP::Element* element, const String& name)
{
    RecordParamReport(ParamReportKind::Change, element, name);
}

void TestElementHost::RecordParamReport(ParamReportKind kind, DSP::Element* element, const String& name)
{
    std::lock_guard guard(m_recordsLock);
    m_paramReports.push_back({kind, element, name});
}

void TestElementHost::BeginProcessCall(bool firstFlag, bool secondFlag)
{
    m_firstProcessFlag = firstFlag;
    m_secondProcessFlag = secondFlag;
    m_activity.BeginProcessCall(m_ticks);
}

void TestElementHost::EndProcessCall()
{
    m_activity.EndProcessCall();
    m_firstProcessFlag = false;
    m_secondProcessFlag = false;
}

void TestElementHost::ReportProcessingStopped()
{
    m_activity.Stop();
}

void TestElementHost::SetProcessingRunning(bool running)
{
    if (running)
        BeginProcessCall();
    else
        ReportProcessingStopped();
}

void TestElementHost::SetInsideHostParamCall(bool inside)
{
    m_hostParamCallThread = inside ? std::this_thread::get_id() : std::thread::id();
}

std::vector<TestElementHost::ParamReport> TestElementHost::GetParamReports() const
{
    std::lock_guard guard(m_recordsLock);
    return m_paramReports;
}

std::vector<TestElementHost::CommandPair> TestElementHost::GetCommandsInFlight() const
{
    std::lock_guard guard(m_recordsLock);
    return m_commandsInFlight;
}

std::uint32_t TestElementHost::GetRegisterCallCount() const
{
    std::lock_guard guard(m_recordsLock);
    return m_registerCalls;
}

std::uint32_t TestElementHost::GetUnregisterCallCount() const
{
    std::lock_guard guard(m_recordsLock);
    return m_unregisterCalls;
}

std::vector<std::uint32_t> TestElementHost::GetLatencyNotifications() const
{
    std::lock_guard guard(m_recordsLock);
    return m_latencyNotifications;
}

std::uint32_t TestElementHost::GetDeferredWorkRequestCount() const
{
    std::lock_guard guard(m_recordsLock);
    return m_deferredWorkRequests;
}

void TestElementHost::ClearRecords()
{
    std::lock_guard guard(m_recordsLock);
    m_paramReports.clear();
    m_commandsInFlight.clear();
    m_registerCalls = 0;
    m_unregisterCalls = 0;
    m_latencyNotifications.clear();
    m_deferredWorkRequests = 0;
}

} // namespace TestSupport
