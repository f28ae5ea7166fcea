#include "EditorSession.h"

#include "AudioReader.h"
#include "AudioWriter.h"
#include "EditorWindow.h"
#include "HostError.h"
#include "OfflineRender.h"
#include "PluginInstance.h"
#include "PluginModule.h"

#include "plugincore/PluginCoreBlocks.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

namespace OfflineHost {

namespace {

// While waiting for the render, the UI loop looks at it at least this often.
constexpr int kCheckPeriodMs = 50;
// The UI loop looks at the module's latency settings, which it keeps in its settings store, this often.
constexpr std::chrono::milliseconds kLatencyCheckPeriod{250};

int MillisecondsUntil(std::chrono::steady_clock::time_point when)
{
    // Rounded up: a wait rounded down to 0 in the last millisecond would poll without sleeping until then.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

// The host's processing thread: one render of the whole file, from its first frame. The reader, the
// writer and the instance's processing side are its own until it has been joined.
class RenderThread
{
public:
    struct Job
    {
        PluginInstance& plugin;
        AudioReader& reader;
        AudioWriter& writer;
        std::uint32_t channels;
        std::uint32_t blockSize;
        std::uint32_t latency;
        bool showProgress;
        std::string announcement; // printed as a progress line first, when not empty
        int wake;                 // written when the render ends
    };

    explicit RenderThread(Job job) : m_job(std::move(job)), m_thread([this] { Render(); }) {}
    ~RenderThread() { Stop(); }
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    bool HasEnded() const { return m_ended.load(); }
    // Stops the render between two blocks and waits for the thread.
    void Stop()
    {
        m_stop.store(true);
        Join();
    }
    // After the end: the frames written and the time taken. Throws what the render threw.
    std::pair<sf_count_t, double> TakeResult()
    {
        Join();
        if (m_error)
            std::rethrow_exception(m_error);
        return {m_frames, m_seconds};
    }

private:
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void Render()
    {
        try {
            if (!m_job.announcement.empty() && m_job.showProgress)
                std::fprintf(stderr, "progress: %s\n", m_job.announcement.c_str());
            const auto start = std::chrono::steady_clock::now();
            OfflineRender render(m_job.plugin, m_job.channels, m_job.blockSize, m_job.latency, m_job.showProgress,
                                 m_stop);
            m_frames = render.Run(m_job.reader, m_job.writer);
            m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } catch (...) {
            m_error = std::current_exception();
        }
        m_ended.store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_job.wake, &one, sizeof(one));
    }

    Job m_job;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    sf_count_t m_frames = 0;
    double m_seconds = 0.0;
    std::exception_ptr m_error;
    std::thread m_thread; // last: it starts when everything else is made
};

EditorSession::EditorSession(const HostReport& report, const Setup& setup)
    : m_report(report),
      m_setup(setup),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_latencyCheck(setup.description)
{
    if (m_wake < 0)
        throw HostError(std::string("cannot run the editor: ") + std::strerror(errno));
}

EditorSession::~EditorSession()
{
    m_render.reset();
    if (m_window) {
        m_setup.plugin.CloseEditor();
        m_window.reset();
    }
    ::close(m_wake);
}

void EditorSession::OpenEditor()
{
    const auto [width, height] = m_setup.plugin.ConstrainEditorSize(0, 0);
    m_window = std::make_unique<EditorWindow>(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    m_setup.plugin.OpenEditor(m_window->GetNativeWindow(), width, height);
    m_report.Line("editor:   %u x %u; close its window to finish\n", width, height);
}

void EditorSession::CloseEditor()
{
    m_setup.plugin.CloseEditor();
    m_window.reset();
    m_report.Line("editor:   closed\n");
}

RenderedFile EditorSession::Run()
{
    OpenEditor();
    StartRender();
    while (!m_window->IsClosed()) {
        // The settings change only in the editor's work on this thread, after which Check looks at them;
        // the loop sleeps until that work is due, or until the end of the editor's still time, or else
        // until the next look at the latency settings (which another process may change).
        const int wait =
            m_changedAt ? MillisecondsUntil(*m_changedAt + kStillTime) : MillisecondsUntil(m_nextLatencyCheck);
        m_window->RunOnce(m_setup.module, m_wake, wait);
        if (m_window->IsClosed())
            break;
        Check(Clock::now());
    }
    CloseEditor();
    // The settings the editor was left with are final: a render that does not have them starts now.
    if (!m_done && !m_render) {
        StartRender();
    } else if (SettingsDiffer()) {
        Invalidate(Clock::now());
        StartRender();
    }
    if (!m_misalignment.empty()) {
        RenderedFile refused;
        refused.settings = m_rendering;
        if (m_setup.saveState)
            refused.settings.state = m_setup.plugin.SaveState();
        refused.refusal = m_misalignment;
        return refused;
    }
    WaitForRender();
    return m_result;
}

PluginParameters::Values EditorSession::ReadValues()
{
    return m_setup.parameters.Read(m_setup.plugin);
}

// The parameters, the latency the module reports, or whether that latency can be compensated.
bool EditorSession::SettingsDiffer()
{
    if (ReadValues() != m_rendering.values)
        return true;
    const std::uint32_t latency = m_setup.plugin.GetLatency(PluginCoreContexts::kUI);
    if (latency != m_rendering.latency)
        return true;
    return m_latencyCheck.FindMisalignment(latency) != m_misalignment;
}

void EditorSession::Check(Clock::time_point now)
{
    if (m_render && m_render->HasEnded())
        CollectRender();
    const PluginParameters::Values values = ReadValues();
    if (m_changedAt) {
        // Waiting for the editor to be still.
        if (values != m_lastSeen) {
            m_lastSeen = values;
            m_changedAt = now;
        } else if (now >= *m_changedAt + kStillTime) {
            StartRender();
        }
        return;
    }
    if (values != m_rendering.values) {
        Invalidate(now);
        return;
    }
    if (now < m_nextLatencyCheck)
        return;
    m_nextLatencyCheck = now + kLatencyCheckPeriod;
    if (SettingsDiffer())
        Invalidate(now);
}

void EditorSession::Invalidate(Clock::time_point now)
{
    m_render.reset(); // stops it
    DrainWake();
    m_done = false;
    m_changedAt = now;
    m_lastSeen = ReadValues();
}

void EditorSession::StartRender()
{
    m_render.reset();
    DrainWake();
    m_changedAt.reset();
    m_done = false;
    PluginInstance& plugin = m_setup.plugin;
    // No block is being processed: the editor's last changes apply now, and the latency follows them.
    plugin.StopTransport();
    const std::uint32_t latency = plugin.Reset();
    RenderSettings settings;
    settings.values = ReadValues();
    settings.description = m_setup.parameters.Describe(settings.values);
    settings.latency = latency;
    const bool again = m_started;
    const std::string misalignment = m_latencyCheck.FindMisalignment(latency);
    if (!misalignment.empty()) {
        if (misalignment != m_misalignment)
            m_report.Warning(misalignment + "; nothing is rendered until it is changed");
        m_misalignment = misalignment;
        m_rendering = settings;
        m_nextLatencyCheck = Clock::now() + kLatencyCheckPeriod;
        return;
    }
    if (!m_misalignment.empty() && !m_report.IsQuiet())
        std::fprintf(stderr, "progress: the latency can be compensated again\n");
    m_misalignment.clear();
    if (m_setup.saveState)
        settings.state = plugin.SaveState();
    m_rendering = settings;
    if (m_started)
        plugin.Settle();
    m_setup.reader.Rewind();
    m_setup.writer.Restart(m_setup.reader.GetHandle());
    m_started = true;
    RenderThread::Job job{plugin,
                          m_setup.reader,
                          m_setup.writer,
                          static_cast<std::uint32_t>(m_setup.reader.GetInfo().channels),
                          m_setup.blockSize,
                          latency,
                          !m_report.IsQuiet(),
                          again ? "the settings changed; rendering again from the start with " + settings.description
                                : std::string(),
                          m_wake};
    m_render = std::make_unique<RenderThread>(std::move(job));
    m_nextLatencyCheck = Clock::now() + kLatencyCheckPeriod;
}

void EditorSession::CollectRender()
{
    const auto [frames, seconds] = m_render->TakeResult();
    m_render.reset();
    DrainWake();
    m_result = RenderedFile{m_rendering, frames, seconds, {}};
    m_done = true;
    if (m_window && !m_report.IsQuiet())
        std::fprintf(stderr, "progress: rendered with the editor's settings; close the editor's window to write it\n");
}

void EditorSession::WaitForRender()
{
    while (m_render) {
        if (m_render->HasEnded()) {
            CollectRender();
            break;
        }
        m_setup.module.DispatchUIWork();
        pollfd descriptors[] = {{m_wake, POLLIN, 0}, {m_setup.module.GetRunLoopFd(), POLLIN, 0}};
        ::poll(descriptors, 2, kCheckPeriodMs);
    }
}

void EditorSession::DrainWake()
{
    std::uint64_t count = 0;
    while (::read(m_wake, &count, sizeof(count)) > 0) {
    }
}

} // namespace OfflineHost
