#include "plugincore/dspset/DSPSetImpl.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/MapKeys.h"

namespace DSP {

namespace {

// Registers every parameter of an element with the holder of its name: bound to the element's controller
// of that name, or, when unbinding, to nothing (the proxy's fallback). Only the names are used.
class PersistentRegistrationVisitor : public Element::ParamVisitor
{
public:
    PersistentRegistrationVisitor(Controller::PersistentParamsHolder* holder, Element* element, bool unbind)
        : m_holder(holder), m_element(element), m_unbind(unbind)
    {
    }

    void VisitFloat(const String& name, const ElementParam<float>&) override
    {
        m_holder->AddFloatParam(name, m_unbind ? nullptr : m_element->GetFloatController(name));
    }
    void VisitBool(const String& name, const ElementParam<bool>&) override
    {
        m_holder->AddBoolParam(name, m_unbind ? nullptr : m_element->GetBoolController(name));
    }
    void VisitEnum(const String& name, const ElementParamEnum&) override
    {
        m_holder->AddEnumParam(name, m_unbind ? nullptr : m_element->GetEnumController(name));
    }

private:
    Controller::PersistentParamsHolder* m_holder;
    Element* m_element;
    bool m_unbind;
};

} // namespace

DSPSetImpl::DSPSetImpl(ElementHost* host) : m_host(host), m_meterSet(std::make_shared<Meter::MeterSet>())
{
}

DSPSetImpl::~DSPSetImpl() = default;

std::any DSPSetImpl::ValueForKey(const String& name)
{
    const auto found = m_keyValueChildren.find(name);
    if (found == m_keyValueChildren.end())
        return {};
    return std::any(static_cast<Controller::KeyValueCoding*>(found->second.get()));
}

std::set<String> DSPSetImpl::AllKeys() const
{
    return MapKeys(m_keyValueChildren);
}

void DSPSetImpl::ServiceElements()
{
    PreServiceElements();
    for (const auto& [name, element] : m_elements)
        element->ServiceCommandQueues();
    PostServiceElements();
}

void DSPSetImpl::PollElements()
{
    for (const auto& [name, element] : m_elements)
        element->PollParameterChanges();
}

std::shared_ptr<Element> DSPSetImpl::GetElement(const String& name) const
{
    const auto found = m_elements.find(name);
    return found == m_elements.end() ? nullptr : found->second;
}

const DSPSetBase::ElementMap& DSPSetImpl::GetElements() const
{
    return m_elements;
}

Meter::MeterSet* DSPSetImpl::GetMeterSet() const
{
    return m_meterSet.get();
}

void DSPSetImpl::RegisterElement(const String& name, const std::shared_ptr<Element>& element)
{
    if (!element)
        return;
    m_meterSet->AddElement(*element);
    std::shared_ptr<Controller::PersistentParamsHolder>& holder = m_keyValueChildren[name];
    if (!holder)
        holder = std::make_shared<Controller::PersistentParamsHolder>();
    PersistentRegistrationVisitor visitor(holder.get(), element.get(), false);
    element->VisitParams(visitor);
}

void DSPSetImpl::UnregisterElement(const String& name, const std::shared_ptr<Element>& element)
{
    if (!element)
        return;
    const auto found = m_keyValueChildren.find(name);
    if (found == m_keyValueChildren.end())
        return;
    PersistentRegistrationVisitor visitor(found->second.get(), element.get(), true);
    element->VisitParams(visitor);
}

bool DSPSetImpl::CreateElement(const String& name, std::shared_ptr<Element>& member, float sampleRate,
                               ChannelConfig configuration, const ElementFactory& create)
{
    const auto found = m_elements.find(name);
    if (found != m_elements.end()) {
        const std::shared_ptr<Element> previous = found->second;
        if (previous->CanChangeFormat()) {
            member = previous;
            previous->SetFormat(sampleRate, configuration);
            return false;
        }
        m_elementRemovedSignal(name, previous);
        m_elements.erase(name);
        UnregisterElement(name, previous);
    }
    member = create ? create(m_host, sampleRate, configuration) : nullptr;
    if (!member)
        return false;
    AddElement(name, member);
    return true;
}

void DSPSetImpl::AddElement(const String& name, const std::shared_ptr<Element>& element)
{
    m_elements[name] = element;
    m_elementAddedSignal(name, element);
    RegisterElement(name, element);
    m_elementRegisteredSignal(name, element);
}

} // namespace DSP
