#include "plugincore/PluginFactoryImpl.h"

#include "plugincore/Plugin.h"

#include "plugincore/MainPluginWindow.h"
#include "ui/rodudod/StyledControls.h"

#include "plugincore/dspset/Transform.h"

#include <atomic>
#include <memory>
#include <new>

namespace {

std::atomic<PluginFactoryImpl::MainWindowMaker> g_mainWindowMaker{nullptr};

} // namespace

void PluginFactoryImpl::SetMainWindowMaker(MainWindowMaker maker)
{
    g_mainWindowMaker.store(maker);
}

// The DSP root reads the instance's format and element host, both ready before it is asked for.
DSP::Transform* PluginFactoryImpl::NewTransform(Plugin& instance)
{
    try {
        return std::make_unique<DSP::Transform>(&instance).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void PluginFactoryImpl::SetupCanvas(UI::Canvas* canvas)
{
    if (canvas)
        UI::Rodudod::InstallStyledControls(*canvas);
}

UI::MainPluginWindow* PluginFactoryImpl::NewMainWindow(UI::Canvas* canvas, const EditorOpening& opening)
{
    SetupCanvas(canvas);
    try {
        if (const MainWindowMaker maker = g_mainWindowMaker.load())
            return maker(canvas, opening);
        return std::make_unique<UI::MainPluginWindow>(canvas, opening.parentWindow, UI::Point{0, 0}, opening.plugin,
                                                      opening.nativeState)
            .release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
