#pragma once

// The editor tests' instance: made through the entry point's client on the headless screen, with a
// settings database of its own and a recording host callback; the product factory makes the de-crackle
// main window for its editor. The tests' own calls go through the client's instance and answer the
// entry point's result.

#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "qvbase/util/RunLoop.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include "plugincore/InstanceTesting.h"
#include "support/TestHostCallback.h"
#include "tools/client/ClientInstance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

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

    std::int32_t Call(std::int32_t opcode, std::int32_t context, void* block)
    {
        return m_instance->Call(opcode, context, block);
    }
    void Create(std::int32_t hostFormat = PluginCoreHostFormats::kVST)
    {
        ASSERT_NO_THROW(m_instance = InstanceTesting::MakeLinkedInstance(m_host, kSampleRate, kStereo, hostFormat));
        m_plugin = m_instance->GetHandle();
    }
    void Destroy()
    {
        if (m_instance) {
            EXPECT_EQ(m_instance->Destroy(), 0);
        }
        m_instance.reset();
        m_plugin = nullptr;
    }
    // Opcode 28's answer to opening the editor at its size, sent as it is: the tests check the code of a
    // refusal, which Instance::OpenEditor would turn into a message.
    std::int32_t OpenEditor()
    {
        EditorBlock block{};
        block.subOpcode = EditorSubOpcodes::kOpen;
        block.width = 445;
        block.height = 240;
        return Call(PluginCoreOpcodes::kEditor, PluginCoreContexts::kUI, &block);
    }
    // One stereo block of silence from the processing context; answers the call's result.
    std::int32_t ProcessSilence(std::uint32_t frames) { return InstanceTesting::ProcessSilence(*m_instance, frames); }

    UI::HeadlessPlatformSupport m_platform;
    InstanceTesting::ScopedSettingsDatabase m_settings;
    TestSupport::TestHostCallback m_host;
    std::unique_ptr<PluginClient::Instance> m_instance;
    Plugin* m_plugin = nullptr; // the instance's handle
};

} // namespace EditorTest
