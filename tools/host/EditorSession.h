#pragma once

// EditorSession: --editor. The module's editor opens in the host's window on the UI thread, and the
// file renders on a processing thread of the host's own, so that no menu, box or popover of the editor
// holds the audio up. What the user leaves in the editor is what the whole file gets: when a parameter
// or the latency changes during or after a render, the render stops and, once the editor has been still
// for a moment, runs again from the start with the new settings. When the window is closed the render of
// the final settings is finished (a stopped one is started again), and the session answers what the
// file was rendered with. While the module's latency settings keep the output from lining up, nothing is
// rendered: the session warns once and waits for the user to change them in the editor.

#include "HostReport.h"
#include "LatencyCheck.h"
#include "PluginParameters.h"

#include "plugincore/DescriptionRecord.h"

#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OfflineHost {

class AudioReader;
class AudioWriter;
class EditorWindow;
class PluginInstance;
class PluginModule;
class RenderThread;

// The settings a render starts with.
struct RenderSettings
{
    PluginParameters::Values values{};
    std::string description; // "Quality Low, Strength 5, ..."
    std::uint32_t latency = 0;
    std::vector<std::uint8_t> state; // the state chunk, when asked for
};

// The file rendered and what it was rendered with.
struct RenderedFile
{
    RenderSettings settings;
    sf_count_t frames = 0;
    double seconds = 0.0;
    // Why nothing was rendered with the editor's final settings (the latency settings would misalign
    // the output); empty when the file was. The settings, and the state when asked for, are the editor's.
    std::string refusal;
};

class EditorSession
{
public:
    struct Setup
    {
        PluginInstance& plugin;
        const PluginModule& module;
        const PluginCoreDescription& description;
        const PluginParameters& parameters;
        AudioReader& reader;
        AudioWriter& writer;
        std::uint32_t blockSize;
        bool saveState;
    };

    // The settings must stay this long without a change before a render starts again.
    static constexpr std::chrono::milliseconds kStillTime{300};

    EditorSession(const HostReport& report, const Setup& setup);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Opens the editor and runs until its window is closed and the file is rendered with its final
    // settings. Throws HostError (a failed render, or latency settings that were never changed back).
    RenderedFile Run();

private:
    using Clock = std::chrono::steady_clock;

    void OpenEditor();
    void CloseEditor();
    // One look at the editor's settings and at the render.
    void Check(Clock::time_point now);
    bool SettingsDiffer();
    // The render in hand no longer matches the editor: it stops, and starts again once all is still.
    void Invalidate(Clock::time_point now);
    void StartRender();
    void CollectRender();
    void WaitForRender();
    PluginParameters::Values ReadValues();
    void DrainWake();

    const HostReport& m_report;
    Setup m_setup;
    std::unique_ptr<EditorWindow> m_window;
    int m_wake = -1; // an eventfd the processing thread signals when it ends
    std::unique_ptr<RenderThread> m_render;
    bool m_started = false; // some audio went through the instance
    bool m_done = false;    // m_result is the file for the settings in m_rendering
    RenderSettings m_rendering;
    RenderedFile m_result;
    std::optional<Clock::time_point> m_changedAt; // a render is due once still since then
    PluginParameters::Values m_lastSeen{};
    LatencyCheck m_latencyCheck;
    std::string m_misalignment; // why nothing renders; empty when the latency can be compensated
    Clock::time_point m_nextLatencyCheck;
};

} // namespace OfflineHost
