#include "plugincore/PluginFactoryImpl.h"

#include "plugincore/Plugin.h"

#include "plugincore/dspset/Transform.h"

#include <memory>
#include <new>

// The DSP root reads the instance's format and element host, both ready before it is asked for.
DSP::Transform* PluginFactoryImpl::NewTransform(Plugin& instance)
{
    try {
        return std::make_unique<DSP::Transform>(&instance).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The styled control set and the editor's main window are not part of the library yet: the factory
// makes neither, and a null answer is what a failed creation gives.

void PluginFactoryImpl::SetupCanvas(UI::Canvas*) {}

UI::MainWindow* PluginFactoryImpl::NewMainWindow(UI::Canvas* canvas, const EditorOpening&)
{
    SetupCanvas(canvas);
    return nullptr;
}
