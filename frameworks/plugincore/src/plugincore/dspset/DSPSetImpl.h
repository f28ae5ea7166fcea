#pragma once

// DSP::DSPSetImpl: the element set's implementation. It owns the elements by name, the meter set with
// every element's meters, and per element name a holder of persistent proxies (Controller::
// PersistentParamsHolder) that survives every rebuild of the element: registering an element binds the
// proxies of its name to the element's controllers (making the missing ones), unregistering sends them to
// their fallbacks. The holders are the set's key-value children, so "element.parameter" leads to a proxy.
// Elements are replaced only by CreateElement, which a derived set's Setup calls. UI thread; no lock.

#include "plugincore/dsp/ElementHost.h"
#include "plugincore/dsp/MeterSet.h"
#include "plugincore/dspset/DSPSetBase.h"
#include "plugincore/dspset/PersistentParamsHolder.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace DSP {

class DSPSetImpl : public DSPSetBase
{
public:
    using ElementSignal = Signal<const String&, std::shared_ptr<Element>>;
    // Makes one element for a stream format; the set hands it its element host.
    using ElementFactory =
        std::function<std::shared_ptr<Element>(ElementHost* host, float sampleRate, ChannelConfig configuration)>;

    // host: not owned; may be null.
    explicit DSPSetImpl(ElementHost* host);
    // Releases the meter set, the holders and their proxies, then the elements.
    ~DSPSetImpl() override;

    // The holder of the element name as a Controller::KeyValueCoding*; empty when the name has none.
    std::any ValueForKey(const String& name) override;
    // The element names that have a holder, in order.
    std::set<String> AllKeys() const override;

    void ServiceElements() override;
    void PollElements() override;
    std::shared_ptr<Element> GetElement(const String& name) const override;
    const ElementMap& GetElements() const override;

    // Never null.
    virtual Meter::MeterSet* GetMeterSet() const;
    virtual void PreServiceElements() {}
    virtual void PostServiceElements() {}

    // Files the element's meters and binds (or makes) the proxies of its parameters under name.
    void RegisterElement(const String& name, const std::shared_ptr<Element>& element);
    // Sends the proxies of the element's parameters under name to their fallbacks; nothing without an
    // element or a holder of the name.
    void UnregisterElement(const String& name, const std::shared_ptr<Element>& element);

    ElementHost* GetHost() const { return m_host; }
    // Arguments: the element name and the element.
    ElementSignal& GetElementRemovedSignal() { return m_elementRemovedSignal; }
    ElementSignal& GetElementAddedSignal() { return m_elementAddedSignal; }
    ElementSignal& GetElementRegisteredSignal() { return m_elementRegisteredSignal; }

protected:
    // Makes the element of name for the format into member and enters it in the set. An element of that
    // name that can change its format is kept and given the format (answers false); otherwise it is
    // removed and unregistered first and released once member lets go of it. A factory that makes no
    // element leaves the name without one (answers false). True when a new element was entered.
    bool CreateElement(const String& name, std::shared_ptr<Element>& member, float sampleRate,
                       ChannelConfig configuration, const ElementFactory& create);
    // Enters the element under name: added signal, registration, registered signal.
    void AddElement(const String& name, const std::shared_ptr<Element>& element);

private:
    ElementSignal m_elementRemovedSignal;
    ElementSignal m_elementAddedSignal;
    ElementSignal m_elementRegisteredSignal;
    ElementMap m_elements;
    ElementHost* m_host;
    std::map<String, std::shared_ptr<Controller::PersistentParamsHolder>> m_keyValueChildren;
    std::shared_ptr<Meter::MeterSet> m_meterSet;
};

} // namespace DSP
