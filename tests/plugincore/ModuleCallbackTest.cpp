// The exported entry point of the built module, loaded as a host-format wrapper loads it: an instance
// made and destroyed through it, and its refusals on that instance.
#include "plugincore/PluginCoreBlocks.h"

#include "LoadedModule.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace {

namespace Ops = PluginCoreOpcodes;

class ModuleCallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_module.IsLoaded()) << dlerror();
        m_entry = m_module.GetEntry();
        ASSERT_NE(m_entry, nullptr);

        PluginCoreCreateInfo info{};
        info.hostCallback = m_host.GetFunction();
        info.hostReference = m_host.GetReference();
        std::strcpy(info.hostBlock.hostInfo, "Lang:en");
        info.instanceOut = reinterpret_cast<Plugin**>(&m_instance);
        info.sampleRate = 44100.0f;
        info.channelConfig = 1;
        ASSERT_EQ(m_entry(kPluginCoreMagic, Ops::kCreate, 0, nullptr, &info), 0);
        ASSERT_NE(m_instance, nullptr);
    }
    void TearDown() override
    {
        if (m_instance) {
            EXPECT_EQ(m_entry(kPluginCoreMagic, Ops::kDestroy, 0, m_instance, nullptr), 0);
        }
    }

    InstanceTesting::LoadedModule m_module;
    TestSupport::TestHostCallback m_host;
    InstanceTesting::EntryPoint m_entry = nullptr;
    void* m_instance = nullptr;
};

TEST_F(ModuleCallback, AnswersEachRefusalWithItsCode)
{
    struct Record
    {
        alignas(8) std::uint8_t bytes[512] = {};
    } block;
    StateChunkBlock state{};
    state.subOpcode = 7;
    PluginCoreDescribeBlock describe{};

    struct Case
    {
        const char* what;
        std::int32_t magic;
        std::int32_t opcode;
        std::int64_t context;
        bool instance;
        void* block;
        std::int32_t answer;
    };
    const Case cases[] = {
        {"wrong magic", 1078, Ops::kActivate, 1, true, nullptr, 1},
        {"wrong magic before the opcode", 1078, 41, 1, true, nullptr, 1},
        {"opcode above 40", kPluginCoreMagic, 41, 1, true, nullptr, 3},
        {"opcode -1 as unsigned", kPluginCoreMagic, -1, 1, true, nullptr, 3},
        {"no instance", kPluginCoreMagic, Ops::kActivate, 1, false, nullptr, 4},
        {"process from the UI context", kPluginCoreMagic, Ops::kProcess, 1, true, &block, 2},
        {"process from the UI context, no record", kPluginCoreMagic, Ops::kProcess, 1, true, nullptr, 2},
        {"editor without block before its context", kPluginCoreMagic, Ops::kEditor, 0, true, nullptr, 5},
        {"editor from the processing context", kPluginCoreMagic, Ops::kEditor, 0, true, &block, 2},
        {"activate from context 2", kPluginCoreMagic, Ops::kActivate, 2, true, nullptr, 2},
        {"activate from the UI context's low word", kPluginCoreMagic, Ops::kActivate, 4294967297, true, nullptr, 0},
        {"unknown state sub-opcode", kPluginCoreMagic, Ops::kStateChunk, 1, true, &state, 6},
        {"describe without its record", kPluginCoreMagic, Ops::kDescribe, 0, false, &describe, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_entry(c.magic, c.opcode, c.context, c.instance ? m_instance : nullptr, c.block), c.answer)
            << c.what;
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kActivation), 1u);
}

} // namespace
