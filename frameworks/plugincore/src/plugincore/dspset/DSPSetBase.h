#pragma once

// DSP::DSPSetBase: the interface of the element set, the plug-in's processing elements by name. It
// answers key-value lookups (element name, then parameter name, to a persistent proxy), builds the
// elements for a stream format, services and polls them on the UI thread and hands them out by name, and
// is what preset files reach the DSP through. DSP::DSPSetImpl implements it; the product's DSP::DSPSet
// adds the element creators and the preset metadata and interface. UI thread, apart from Setup (see
// DSP::DSPSet).

#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/dsp/ChannelConfig.h"

#include "presets/PresetDSPSource.h"

#include "qvbase/util/String.h"

#include <map>
#include <memory>

namespace DSP {

class Element;

class DSPSetBase : public Controller::KeyValueCoding, public Preset::PresetDSPSource
{
public:
    // Element name to element, in String order.
    using ElementMap = std::map<String, std::shared_ptr<Element>>;

    DSPSetBase() = default;
    virtual ~DSPSetBase() = default;

    DSPSetBase(const DSPSetBase&) = delete;
    DSPSetBase& operator=(const DSPSetBase&) = delete;

    // Builds the elements for the stream format.
    virtual void Setup(float sampleRate, ChannelConfig configuration) = 0;
    // Every element's command queues serviced, in name order.
    virtual void ServiceElements() = 0;
    // Every element's parameter changes polled and published, in name order.
    virtual void PollElements() = 0;
    // Empty when the set has no element of that name.
    virtual std::shared_ptr<Element> GetElement(const String& name) const = 0;
    virtual const ElementMap& GetElements() const = 0;
};

} // namespace DSP
