#pragma once

// The de-crackle product's factory: holds the product's definition and makes its objects.

#include "plugincore/PluginDefinitionImpl.h"
#include "plugincore/PluginFactory.h"

class PluginFactoryImpl : public PluginFactory
{
public:
    PluginFactoryImpl() = default;

    const PluginDefinition& GetDefinition() const override { return m_definition; }
    DSP::Transform* NewTransform(Plugin& instance) override;
    void SetupCanvas(UI::Canvas* canvas) override;
    UI::MainPluginWindow* NewMainWindow(UI::Canvas* canvas, const EditorOpening& opening) override;

private:
    WXVavadariri::PluginDefinitionImpl m_definition;
};
