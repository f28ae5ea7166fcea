#pragma once

// DSP::ElementHost: what every element reaches of the plug-in instance it lives in: scratch memory
// and FFT set-ups (the two pool interfaces it derives from), the processing lock, the task queue,
// the block size, the list of commands in flight, the state of the current process call and the
// host's transport. One object per instance implements it; it is created before any element and
// destroyed after all of them. Elements hold a pointer to it and never own it.
//
// Threads: IsProcessingRunning, RegisterCommand and UnregisterCommand are called on the UI thread
// (and by element destructors); GetProcessingLock by both threads; the pools carry their own
// locks; everything else runs on the processing thread inside a process call, or on the UI thread
// under the processing lock.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/KitFFT.h"
#include "qvbase/util/PoolAllocator.h"
#include "qvbase/util/String.h"
#include "qvbase/util/TaskQueue.h"

#include <cstdint>
#include <memory>

namespace DSP {

class DSPCommand;
class Element;

// Scratch memory handed out last in, first out; callers free in reverse order within one call.
class ProcessingMemoryPool
{
public:
    virtual ~ProcessingMemoryPool() = default;
    // Grows the scratch block to at least bytes.
    virtual void ReserveScratch(std::uint32_t bytes) = 0;
    virtual void* AllocateScratch(std::uint32_t bytes) = 0;
    virtual void FreeScratch(void* block, std::uint32_t bytes) = 0;
    // Bytes currently taken.
    virtual std::uint32_t GetScratchOffset() const = 0;
};

// Real-FFT set-ups of size 2^order, created once per order, sharing one work buffer.
class ProcessingFFTPool
{
public:
    static constexpr std::uint32_t kOrderSlots = 32; // orders at or above this have no set-up

    virtual ~ProcessingFFTPool() = default;
    // Makes sure the set-up of the order exists and the work buffer fits it.
    virtual void PrepareFFT(std::uint32_t order) = 0;
    // The set-up, created when missing; null for an order of kOrderSlots or more.
    virtual IPP::FFTState_Float* GetFFTSpec(std::uint32_t order) = 0;
    virtual std::uint8_t* GetFFTWorkBuffer() = 0;
};

// Transport answers; an absent value reads 0.
struct TransportState
{
    checked_value<bool> playing;
    checked_value<std::int64_t> samplePosition;
};

struct LoopInfo
{
    checked_value<bool> looping;
    checked_value<double> start;
    checked_value<double> end;
};

struct TimeSignature
{
    checked_value<int> numerator;
    checked_value<int> denominator;
};

class ElementHost : public ProcessingMemoryPool, public ProcessingFFTPool
{
public:
    static constexpr const char* kPoolAllocatorName = "ElementHost PoolAllocator";
    static constexpr std::uint32_t kPoolAllocatorCapacity = 0;
    static constexpr std::uint32_t kDefaultMaxBlockSize = 8192;
    // Sides of NotifyLatencyChanged, as GetCurrentLatencySamples takes them.
    static constexpr std::uint32_t kProcessingSide = 0;
    static constexpr std::uint32_t kUISide = 1;

    ElementHost();
    ~ElementHost() override;

    ElementHost(const ElementHost&) = delete;
    ElementHost& operator=(const ElementHost&) = delete;

    // Elements mark its offset before their commands and algorithm calls and restore it after.
    Util::PoolAllocator& GetPoolAllocator() { return *m_poolAllocator; }

    // True during a process call and for 2500 ms after the last one began; false before the first
    // and at once when the host reports that processing stopped. Decides whether a posted command
    // waits for the processing thread or runs at once.
    virtual bool IsProcessingRunning() const = 0;
    // The instance's re-entrant processing lock; the UI side only tries it.
    virtual Atomic::CriticalSection* GetProcessingLock() = 0;
    // Flags of the current process call, cleared when it ends. With the second set, an element puts
    // both block marks at offset 0.
    virtual bool GetFirstProcessFlag() const { return false; }
    virtual bool GetSecondProcessFlag() const { return false; }
    // Reserved notification; nothing in the framework calls it.
    virtual void NotifyReserved() = 0;
    // After a change that alters an element's latency; side kProcessingSide or kUISide.
    virtual void NotifyLatencyChanged(std::uint32_t side) = 0;
    virtual bool GetHostOption() const = 0;
    // Second reserved notification; does nothing here.
    virtual void NotifyReservedSecond() {}
    // False on the thread marked as inside a host set-parameter call.
    virtual bool IsOutsideHostParamCall() const = 0;
    virtual bool ShouldApplyDirectly() const = 0;
    virtual bool GetHostFlag() const = 0;
    // Every posted command is registered before it is queued or run, and unregistered exactly once
    // before it is deleted. A pair with a null member is ignored; unregistering removes the first
    // equal pair.
    virtual void RegisterCommand(Element* element, DSPCommand* command) = 0;
    virtual void UnregisterCommand(Element* element, DSPCommand* command) = 0;
    virtual void RequestDeferredWork() {}
    virtual Util::TaskQueue* GetTaskQueue() = 0;
    // The most frames one process call hands an element.
    virtual std::uint32_t GetMaxBlockSize() const { return kDefaultMaxBlockSize; }
    // Sample position of the current chunk's first frame.
    virtual std::int64_t GetSamplePosition() const { return 0; }
    // Offset of the current chunk inside the host block.
    virtual void SetBlockOffset(std::uint32_t /*offset*/) {}
    virtual std::uint32_t GetBlockOffset() const { return 0; }
    virtual bool IsHostDriven() const = 0;

    // Transport of the current process call.
    virtual TransportState GetTransportState() const { return {}; }
    virtual checked_value<std::int64_t> GetTransportSamplePosition() const { return {}; }
    virtual checked_value<std::int64_t> GetSecondTransportPosition() const { return {}; }

    // Parameter notifications; the host reads the parameter's value itself.
    virtual void BeginParamGesture(Element* element, const String& name) = 0;
    virtual void EndParamGesture(Element* element, const String& name) = 0;
    virtual void ReportParamChange(Element* element, const String& name) = 0;

    // 0 unknown; 2 and 3 playing; 1 and 4 stopped.
    virtual int GetPlayState() const { return 0; }
    virtual checked_value<double> GetTempo() const { return {}; }
    virtual LoopInfo GetLoop() const { return {}; }
    virtual TimeSignature GetTimeSignature() const { return {}; }
    virtual checked_value<double> GetTransportFieldA() const { return {}; }
    virtual checked_value<double> GetTransportFieldB() const { return {}; }
    virtual checked_value<double> GetTransportFieldC() const { return {}; }
    virtual checked_value<double> GetSamplesToNextBeat() const { return {}; }
    virtual checked_value<double> GetTransportFieldD() const { return {}; }
    virtual checked_value<std::int32_t> GetLastTransportQuery() const { return {}; }

private:
    std::unique_ptr<Util::PoolAllocator> m_poolAllocator;
};

} // namespace DSP
