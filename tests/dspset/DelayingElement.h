#pragma once

// DSPSetTesting::DelayingElement: a test element whose processing delays every channel by exactly the
// latency it reports, so that processed and bypassed output can be compared sample for sample. It logs
// its resets ("reset <name>"; a forced one "force <name>" before it) and the frames of each algorithm
// call.

#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dspset/DelayLine.h"

#include "qvbase/util/String.h"

#include <memory>
#include <string>
#include <vector>

namespace DSPSetTesting {

class DelayingElement : public DSP::ElementDispatcher
{
public:
    DelayingElement(DSP::ElementHost* host, const String& name, float sampleRate, DSP::ChannelConfig configuration,
                    std::uint32_t latency, std::vector<std::string>& log)
        : ElementDispatcher(host, name, sampleRate, configuration), m_latency(latency), m_log(log)
    {
        for (std::uint32_t i = 0; i < GetChannelCount(); ++i) {
            m_lines.push_back(std::make_unique<DSP::DelayLine>(sampleRate, 1000.0f * latency / sampleRate + 1.0f));
            m_lines.back()->SetDelaySamples(latency);
        }
        EndRegistration();
    }

    std::uint32_t GetDelaySamples(std::uint32_t) const override { return m_latency; }
    std::uint32_t GetMaxDelaySamples() const override { return m_latency; }
    void Reset() override
    {
        m_log.push_back("reset " + GetName().Bytes());
        ElementDispatcher::Reset();
    }
    void ForceReset() override
    {
        m_log.push_back("force " + GetName().Bytes());
        ElementDispatcher::ForceReset();
    }
    void OnReset() override
    {
        for (const std::unique_ptr<DSP::DelayLine>& line : m_lines)
            line->Reset();
    }
    void ProcessAudio(std::uint32_t frames, float** inputs, float**) override
    {
        processedFrames.push_back(frames);
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            m_lines[i]->Process(frames, inputs[i]);
    }

    // Reserved in the test before processing, so that recording allocates nothing.
    std::vector<std::uint32_t> processedFrames;

private:
    std::uint32_t m_latency;
    std::vector<std::string>& m_log;
    std::vector<std::unique_ptr<DSP::DelayLine>> m_lines;
};

} // namespace DSPSetTesting
