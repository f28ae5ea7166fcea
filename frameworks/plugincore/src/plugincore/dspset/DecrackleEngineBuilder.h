#pragma once

// DSP::DecrackleEngineBuilder: makes de-crackle engines for a quality away from the processing
// thread. The de-crackle element asks for a quality (Request); the builder's helper thread builds
// a whole engine for the element's stream format (levels, FFT plans, buffers) and leaves it ready;
// the processing side takes it at a block boundary (TakeReady) and hands back the engine it
// replaces (Retire), which the helper frees. One engine is built at a time and at most one waits
// ready: a request that changes during a build makes the helper build once more for the newest
// quality, and a ready engine whose quality is no longer wanted is freed.
//
// Threads: Request, TakeReady and Retire from any thread; they neither wait nor allocate nor free.
// The helper thread runs from construction to destruction; Build and DropReady on any thread but
// the processing one.
//
// Test hook: VENDARO_BUILD_DELAY_MS, read at construction, makes the helper wait that many milliseconds
// before each build, so that a test through a host can have a build finish late in audio time.

#include "dsp/decrackle/MRDecrackle.h"

#include "qvbase/util/TaskQueue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace DSP {

class DecrackleEngineBuilder
{
public:
    struct Format
    {
        Util::TaskQueue* taskQueue;
        std::uint32_t channels;
        float sampleRate;
        std::uint32_t maxBlock;
    };

    explicit DecrackleEngineBuilder(const Format& format);
    // Stops the helper (a build under way finishes first), then frees every engine it still holds.
    ~DecrackleEngineBuilder();

    DecrackleEngineBuilder(const DecrackleEngineBuilder&) = delete;
    DecrackleEngineBuilder& operator=(const DecrackleEngineBuilder&) = delete;

    // An engine of that quality, initialised for the format.
    static std::unique_ptr<MRDecrackle> Build(const Format& format, std::uint32_t quality);

    // wanted: the quality to build; running: the one the element runs, which needs no build.
    void Request(std::uint32_t wanted, std::uint32_t running);
    // The engine left ready, or null. The caller either runs it or retires it.
    std::unique_ptr<MRDecrackle> TakeReady();
    // Hands an engine to the helper to free. False, with the engine left to the caller, when every
    // retirement slot is taken (the helper has not come round yet).
    bool Retire(std::unique_ptr<MRDecrackle>& engine);
    // Frees the ready engine, if any; true when there was one.
    bool DropReady();

    const Format& GetFormat() const { return m_format; }
    // Engines built by the helper so far.
    std::uint32_t GetBuildCount() const { return m_buildCount.load(); }

private:
    static constexpr std::uint32_t kNoQuality = ~std::uint32_t{0};
    static constexpr std::size_t kRetireSlots = 4;
    static constexpr const char* kBuildDelayVariable = "VENDARO_BUILD_DELAY_MS";

    void Wake();
    void Run();
    // True when an engine was freed.
    bool FreeRetired();
    // Builds for the newest request unless it is running or already ready; true when an engine (or
    // a failed build's part) was freed.
    bool BuildWanted();
    // The test hook's wait; ends early when the helper is stopped.
    void WaitBeforeBuild() const;

    Format m_format;
    // The wanted quality in the high half, the running one in the low half: read as one pair.
    std::atomic<std::uint64_t> m_request{~std::uint64_t{0}};
    std::atomic<MRDecrackle*> m_ready{nullptr};
    // The quality of the last engine the helper left ready; read by the helper only.
    std::uint32_t m_readyQuality = kNoQuality;
    std::array<std::atomic<MRDecrackle*>, kRetireSlots> m_retired{};
    std::atomic<std::uint32_t> m_wake{0};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint32_t> m_buildCount{0};
    std::chrono::milliseconds m_buildDelay{0};
    std::thread m_helper;
};

} // namespace DSP
