#pragma once

// DSPSetTesting::TestTransformOwner: the plug-in side of a transform in tests: a test element host, a
// format and a reported processing delay, all set by the test.

#include "plugincore/dspset/TransformOwner.h"

#include "support/TestElementHost.h"

namespace DSPSetTesting {

class TestTransformOwner : public DSP::TransformOwner
{
public:
    static constexpr float kDefaultRate = 48000.0f;

    float GetSampleRate() const override { return rate; }
    DSP::ChannelConfig GetChannelConfig() const override { return configuration; }
    DSP::ElementHost* GetElementHost() override { return &host; }
    std::uint32_t GetProcessingSystemDelaySamples() const override { return delay; }

    TestSupport::TestElementHost host;
    float rate = kDefaultRate;
    DSP::ChannelConfig configuration = DSP::ChannelConfigs::kStereo;
    std::uint32_t delay = 0;
};

} // namespace DSPSetTesting
