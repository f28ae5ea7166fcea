#include "plugincore/dspset/DecrackleEngineBuilder.h"

#include "qvbase/util/FreedMemory.h"

#include <cstdlib>
#include <exception>
#include <thread>

namespace DSP {

DecrackleEngineBuilder::DecrackleEngineBuilder(const Format& format) : m_format(format)
{
    if (const char* delay = std::getenv(kBuildDelayVariable))
        m_buildDelay = std::chrono::milliseconds(std::strtoul(delay, nullptr, 10));
    m_helper = std::thread([this] { Run(); });
}

DecrackleEngineBuilder::~DecrackleEngineBuilder()
{
    m_stop.store(true);
    Wake();
    m_helper.join();
    FreeRetired();
    DropReady();
}

std::unique_ptr<MRDecrackle> DecrackleEngineBuilder::Build(const Format& format, std::uint32_t quality)
{
    auto engine = std::make_unique<MRDecrackle>(format.taskQueue);
    engine->Init(format.channels, format.sampleRate, format.maxBlock);
    engine->Configure(quality);
    return engine;
}

namespace {

constexpr unsigned kHalf = 32;

std::uint32_t Wanted(std::uint64_t request)
{
    return static_cast<std::uint32_t>(request >> kHalf);
}

std::uint32_t Running(std::uint64_t request)
{
    return static_cast<std::uint32_t>(request);
}

} // namespace

void DecrackleEngineBuilder::Request(std::uint32_t wanted, std::uint32_t running)
{
    m_request.store(std::uint64_t{wanted} << kHalf | running);
    Wake();
}

std::unique_ptr<MRDecrackle> DecrackleEngineBuilder::TakeReady()
{
    return std::unique_ptr<MRDecrackle>(m_ready.exchange(nullptr));
}

bool DecrackleEngineBuilder::Retire(std::unique_ptr<MRDecrackle>& engine)
{
    if (!engine)
        return true;
    for (std::atomic<MRDecrackle*>& slot : m_retired) {
        MRDecrackle* empty = nullptr;
        if (slot.compare_exchange_strong(empty, engine.get())) {
            static_cast<void>(engine.release());
            Wake();
            return true;
        }
    }
    return false;
}

bool DecrackleEngineBuilder::DropReady()
{
    std::unique_ptr<MRDecrackle> ready(m_ready.exchange(nullptr));
    return ready != nullptr;
}

void DecrackleEngineBuilder::Wake()
{
    m_wake.fetch_add(1);
    m_wake.notify_one();
}

void DecrackleEngineBuilder::Run()
{
    std::uint32_t seen = 0;
    while (!m_stop.load()) {
        m_wake.wait(seen);
        seen = m_wake.load();
        if (m_stop.load())
            break;
        const bool retired = FreeRetired();
        // An engine's storage is many blocks the allocator keeps unless asked: back to the system.
        if (BuildWanted() || retired)
            Util::ReturnFreedMemory();
    }
}

bool DecrackleEngineBuilder::FreeRetired()
{
    bool freed = false;
    for (std::atomic<MRDecrackle*>& slot : m_retired) {
        std::unique_ptr<MRDecrackle> retired(slot.exchange(nullptr));
        freed = freed || retired != nullptr;
    }
    return freed;
}

bool DecrackleEngineBuilder::BuildWanted()
{
    const std::uint64_t request = m_request.load();
    const std::uint32_t wanted = Wanted(request);
    if (wanted == kNoQuality)
        return false;
    if (wanted == Running(request))
        return DropReady();
    if (m_ready.load() != nullptr && m_readyQuality == wanted)
        return false;
    WaitBeforeBuild();
    std::unique_ptr<MRDecrackle> engine;
    try {
        engine = Build(m_format, wanted);
    } catch (const std::exception&) {
        return true; // out of memory: the engine running stays, and the next request tries again
    }
    m_buildCount.fetch_add(1);
    // Superseded during the build, or made to run meanwhile by a build elsewhere: dropped. A request
    // has moved m_wake on, so the next round builds for the newest quality.
    const std::uint64_t now = m_request.load();
    if (Wanted(now) != wanted || Running(now) == wanted)
        return true;
    m_readyQuality = wanted;
    std::unique_ptr<MRDecrackle> replaced(m_ready.exchange(engine.release()));
    return replaced != nullptr;
}

void DecrackleEngineBuilder::WaitBeforeBuild() const
{
    constexpr std::chrono::milliseconds kStep{5};
    const auto end = std::chrono::steady_clock::now() + m_buildDelay;
    while (std::chrono::steady_clock::now() < end && !m_stop.load())
        std::this_thread::sleep_for(kStep);
}

} // namespace DSP
