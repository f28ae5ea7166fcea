#pragma once

// UI::MainPluginWindow: the editor main window as the plug-in instance holds it while the editor is
// open: the product's main window (made by PluginFactory::NewMainWindow) implements it, and the
// instance deletes it when the editor closes or the instance goes. UI thread.

namespace UI {

class MainPluginWindow
{
public:
    MainPluginWindow() = default;
    MainPluginWindow(const MainPluginWindow&) = delete;
    MainPluginWindow& operator=(const MainPluginWindow&) = delete;
    virtual ~MainPluginWindow() = default;
};

} // namespace UI
