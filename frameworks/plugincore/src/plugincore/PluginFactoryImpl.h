#pragma once

// The de-crackle product's factory: holds the product's definition and makes its objects.

#include "plugincore/PluginDefinitionImpl.h"
#include "plugincore/PluginFactory.h"

class PluginFactoryImpl : public PluginFactory
{
public:
    // Makes the product's main window; the editor windows sit above the plug-in core and install it.
    using MainWindowMaker = UI::MainPluginWindow* (*)(UI::Canvas* canvas, const EditorOpening& opening);

    PluginFactoryImpl() = default;

    // Without a maker the editor is the bare root with an empty frame.
    static void SetMainWindowMaker(MainWindowMaker maker);

    const PluginDefinition& GetDefinition() const override { return m_definition; }
    DSP::Transform* NewTransform(Plugin& instance) override;
    void SetupCanvas(UI::Canvas* canvas) override;
    UI::MainPluginWindow* NewMainWindow(UI::Canvas* canvas, const EditorOpening& opening) override;

private:
    WXVavadariri::PluginDefinitionImpl m_definition;
};
