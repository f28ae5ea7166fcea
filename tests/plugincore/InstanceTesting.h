#pragma once

// Helpers of the tests that drive instances through the entry point: a settings database of their own,
// the create block for an instance answering to a test host callback, and instances of the core linked
// into the test program made through the entry point's client.

#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/ProcessRecord.h"

#include "qvbase/util/ConfigFileDatabase.h"

#include "support/TestHostCallback.h"
#include "tools/client/ClientInstance.h"
#include "tools/client/ClientModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace InstanceTesting {

// Keeps the instances' settings in a database of their own while it lives; make it before any instance.
class ScopedSettingsDatabase
{
public:
    ScopedSettingsDatabase()
    {
        char folder[] = "/tmp/plugin-settings-XXXXXX";
        if (mkdtemp(folder))
            m_folder = folder;
        m_path = m_folder + "/settings.sqlite3";
        setenv(Util::ConfigFileDatabase::kPathVariable, m_path.c_str(), 1);
    }
    ~ScopedSettingsDatabase()
    {
        unsetenv(Util::ConfigFileDatabase::kPathVariable);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((m_path + suffix).c_str());
        rmdir(m_folder.c_str());
    }
    ScopedSettingsDatabase(const ScopedSettingsDatabase&) = delete;
    ScopedSettingsDatabase& operator=(const ScopedSettingsDatabase&) = delete;

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// The create block of an instance at the rate and channel configuration, calling back into host (none
// when null) and writing the new instance to out.
inline PluginCoreCreateInfo MakeCreateInfo(const TestSupport::TestHostCallback* host, Plugin** out, float sampleRate,
                                           std::int32_t channelConfig, const std::string& hostInfo = "")
{
    PluginCoreCreateInfo info{};
    info.hostCallback = host ? host->GetFunction() : nullptr;
    info.hostReference = host ? host->GetReference() : 0;
    std::strncpy(info.hostBlock.hostInfo, hostInfo.c_str(), sizeof(info.hostBlock.hostInfo) - 1);
    info.instanceOut = out;
    info.sampleRate = sampleRate;
    info.channelConfig = channelConfig;
    return info;
}

// One stereo block of constant samples through the processing entry point; answers the call's result.
// The instance keeps the transport record's address, so the record lives as long as the process.
inline std::int32_t ProcessStereoBlock(void* instance, std::uint32_t frames, float left = 0.0f, float right = 0.0f)
{
    static TransportRecord transport{};
    std::vector<float> leftChannel(frames, left);
    std::vector<float> rightChannel(frames, right);
    float* channels[] = {leftChannel.data(), rightChannel.data()};
    ProcessRecord record{};
    record.frameCount = frames;
    record.channels = channels;
    record.transport = &transport;
    return DispatchPluginCoreCall(kPluginCoreMagic, PluginCoreOpcodes::kProcess, PluginCoreContexts::kProcessing,
                                  instance, &record);
}

// The core linked into the test program, as the entry point's client drives it.
inline const PluginClient::Module& LinkedCore()
{
    static const PluginClient::Module core("the linked core", &DispatchPluginCoreCall);
    return core;
}

// An instance of the linked core at the rate and channel configuration, calling back into host, made for
// a host of that format; throws PluginClient::ClientError when the core makes none.
inline std::unique_ptr<PluginClient::Instance> MakeLinkedInstance(const TestSupport::TestHostCallback& host,
                                                                  float sampleRate, std::int32_t channelConfig,
                                                                  std::int32_t hostFormat = PluginCoreHostFormats::kSA)
{
    const PluginClient::HostIdentity identity{"", hostFormat};
    return std::make_unique<PluginClient::Instance>(LinkedCore(), host.GetFunction(), host.GetReference(), identity,
                                                    sampleRate, channelConfig);
}

// One stereo block of silence through the client with the host's transport record (an empty one unless
// given); answers the call's result.
inline std::int32_t ProcessSilence(PluginClient::Instance& instance, std::uint32_t frames,
                                   const TransportRecord& transport = {})
{
    std::vector<float> left(frames), right(frames);
    float* channels[] = {left.data(), right.data()};
    return instance.Process(frames, channels, transport);
}

} // namespace InstanceTesting
