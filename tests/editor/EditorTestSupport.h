#pragma once

// The editor tests' instance: made through the entry point on the headless screen, with a settings
// database of its own and a recording host callback; the product factory makes the de-crackle main
// window for its editor.

#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "qvbase/util/RunLoop.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include "plugincore/InstanceTesting.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace EditorTest {

constexpr float kSampleRate = 48000.0f;
constexpr std::int32_t kStereo = 1;

class InstanceFixture : public ::testing::Test
{
protected:
    void SetUp() override { UI::MainWindow::InstallInFactory(); }
    // The loop's clock first: a test's clock may read a variable of the test body, gone by now.
    void TearDown() override
    {
        UI::RunLoop::Current()->SetClock({});
        Destroy();
    }

    static std::int32_t Call(std::int32_t opcode, std::int64_t context, void* instance, void* block)
    {
        return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, instance, block);
    }
    void Create(std::int32_t hostFormat = PluginCoreHostFormats::kVST)
    {
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&m_host, &m_plugin, kSampleRate, kStereo);
        info.hostBlock.hostFormat = hostFormat;
        ASSERT_EQ(Call(PluginCoreOpcodes::kCreate, 0, nullptr, &info), 0);
        ASSERT_NE(m_plugin, nullptr);
    }
    void Destroy()
    {
        if (m_plugin) {
            EXPECT_EQ(Call(PluginCoreOpcodes::kDestroy, 0, m_plugin, nullptr), 0);
        }
        m_plugin = nullptr;
    }
    // Opcode 28's answer to opening the editor at its size.
    std::int32_t OpenEditor()
    {
        EditorBlock block{};
        block.subOpcode = EditorSubOpcodes::kOpen;
        block.width = 445;
        block.height = 240;
        return Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, m_plugin, &block);
    }

    UI::HeadlessPlatformSupport m_platform;
    InstanceTesting::ScopedSettingsDatabase m_settings;
    TestSupport::TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
};

} // namespace EditorTest
