#pragma once

// DSP::TransformOwner: what the transform reads of the plug-in instance that owns it: the stream
// format, the element host its elements live in, and the processing delay the plug-in reports to
// the host. The plug-in implements it; the transform never owns it.

#include "plugincore/dsp/ChannelConfig.h"

#include <cstdint>

namespace DSP {

class ElementHost;

class TransformOwner
{
public:
    virtual ~TransformOwner() = default;

    virtual float GetSampleRate() const = 0;
    virtual ChannelConfig GetChannelConfig() const = 0;
    // Never null; lives longer than the transform.
    virtual ElementHost* GetElementHost() = 0;
    // The delay the plug-in reports for the processing context: the sum of the elements' current
    // delays there, 0 with delay compensation off, or the frozen value. Read at every block.
    virtual std::uint32_t GetProcessingSystemDelaySamples() const = 0;
};

} // namespace DSP
