#include "plugincore/PluginFactoryImpl.h"

// The DSP root, the styled control set and the editor's main window are not part of the library yet:
// the factory makes none of them, and a null answer is what a failed creation gives.

DSP::Transform* PluginFactoryImpl::NewTransform(Plugin&)
{
    return nullptr;
}

void PluginFactoryImpl::SetupCanvas(UI::Canvas*) {}

UI::MainWindow* PluginFactoryImpl::NewMainWindow(UI::Canvas* canvas, const EditorOpening&)
{
    SetupCanvas(canvas);
    return nullptr;
}
