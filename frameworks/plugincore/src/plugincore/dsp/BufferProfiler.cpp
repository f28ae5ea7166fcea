#include "plugincore/dsp/BufferProfiler.h"

#include <utility>

namespace DSP {

namespace {

constexpr float kPercent = 0.01f;
// A copy taken while the log is emptied is taken again, at most this many times.
constexpr int kCopyAttempts = 4;

} // namespace

BufferProfiler::BufferProfiler(const String& name, checked_value<unsigned int> group, checked_value<float> sampleRate,
                               checked_value<String> parent, ProfilerRegistry& registry)
    : m_name(name), m_group(group), m_parent(std::move(parent)), m_registry(registry), m_sampleRate(sampleRate)
{
    if (registry.IsLoggingEnabled() && m_logCapacity < kLogCapacity) {
        m_log = std::make_unique<LogEntry[]>(kLogCapacity);
        m_logCapacity = kLogCapacity;
    }
    if (m_sampleRate) {
        m_reciprocal = 1.0f / *m_sampleRate;
        m_reciprocalValid = true;
    }
    registry.Register(*this);
    registry.UpdateEnabled(*this);
}

BufferProfiler::~BufferProfiler()
{
    m_registry.Unregister(*this);
}

void BufferProfiler::BeginBuffer(std::uint32_t frames, bool start)
{
    if (!m_enabled.load(std::memory_order_relaxed) || m_running)
        return;
    m_current = Result();
    m_frames = frames;
    m_running = true;
    if (start)
        m_stopwatch.Start();
}

void BufferProfiler::AddElapsed(float seconds)
{
    if (m_running)
        m_current.elapsed += seconds;
}

void BufferProfiler::AccumulateElapsed()
{
    m_current.elapsed += static_cast<float>(m_stopwatch.Stop(&m_counterFrequency, &m_counterPeriod));
}

void BufferProfiler::EndBuffer()
{
    if (!m_running)
        return;
    if (m_stopwatch.IsRunning())
        AccumulateElapsed();
    m_current.frames = m_frames;
    if (m_clearRequest.exchange(false, std::memory_order_acq_rel)) {
        // The fence orders the new generation before the entries written from now on.
        m_logSize.store(0, std::memory_order_relaxed);
        m_logGeneration.fetch_add(1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
    TestForDropout();
    Append();
    m_frames = 0;
    m_running = false;
}

void BufferProfiler::TestForDropout()
{
    if (!m_sampleRate || m_current.frames == 0)
        return;
    const float limit =
        static_cast<float>(m_current.frames) * m_reciprocal * m_threshold.load(std::memory_order_relaxed) * kPercent;
    if (static_cast<double>(m_current.elapsed) < static_cast<double>(limit) ||
        m_dropoutNoted.load(std::memory_order_acquire))
        return;
    m_dropoutElapsed.store(m_current.elapsed, std::memory_order_relaxed);
    m_dropoutFrames.store(m_current.frames, std::memory_order_relaxed);
    m_dropoutFlag.store(true, std::memory_order_relaxed);
    m_dropoutNoted.store(true, std::memory_order_release);
}

void BufferProfiler::Append()
{
    const std::size_t size = m_logSize.load(std::memory_order_relaxed);
    if (size >= m_logCapacity)
        return;
    m_log[size].elapsed.store(m_current.elapsed, std::memory_order_relaxed);
    m_log[size].frames.store(m_current.frames, std::memory_order_relaxed);
    m_logSize.store(size + 1, std::memory_order_release);
}

void BufferProfiler::FinishIfActive(BufferProfiler* profiler)
{
    if (profiler)
        profiler->EndBuffer();
}

void BufferProfiler::SetSampleRate(float rate)
{
    if (m_sampleRate && *m_sampleRate == rate)
        return;
    m_sampleRate = rate;
    m_reciprocal = 1.0f / rate;
    m_reciprocalValid = true;
}

bool BufferProfiler::CopyLog(std::vector<Result>& out) const
{
    std::vector<Result> copy;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const std::uint32_t generation = m_logGeneration.load(std::memory_order_acquire);
        const std::size_t size = m_logSize.load(std::memory_order_acquire);
        if (size > kLogCapacity)
            return false;
        copy.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            copy[i] = {m_log[i].elapsed.load(std::memory_order_relaxed),
                       m_log[i].frames.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_logGeneration.load(std::memory_order_relaxed) == generation)
            break;
        // Emptied while copied: what was read may mix old and new entries.
        copy.clear();
    }
    out = std::move(copy);
    return out.size() != kLogCapacity;
}

checked_value<BufferProfiler::Result> BufferProfiler::GetDropout() const
{
    if (!m_dropoutNoted.load(std::memory_order_acquire) || !m_dropoutFlag.load(std::memory_order_relaxed))
        return {};
    return Result{static_cast<float>(m_dropoutElapsed.load(std::memory_order_relaxed)),
                  m_dropoutFrames.load(std::memory_order_relaxed)};
}

} // namespace DSP
