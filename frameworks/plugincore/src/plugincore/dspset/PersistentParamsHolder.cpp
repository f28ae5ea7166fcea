#include "plugincore/dspset/PersistentParamsHolder.h"

#include "plugincore/dspset/MapKeys.h"

namespace Controller {

namespace {

// The proxy as the parameter class of its kind, the type key-value callers cast to.
std::any AsParamPointer(const PersistentParamsHolder::Entry& entry)
{
    return std::visit(
        [](auto* proxy) {
            using ParamClass = typename std::remove_pointer_t<decltype(proxy)>::ParamClass;
            return std::any(static_cast<ParamClass*>(proxy));
        },
        entry);
}

} // namespace

PersistentParamsHolder::~PersistentParamsHolder() = default;

void PersistentParamsHolder::AddBoolParam(const String& name, BoolParam* controller)
{
    AddParam<PersistentBoolParam>(name, controller);
}

void PersistentParamsHolder::AddEnumParam(const String& name, EnumParam* controller)
{
    AddParam<PersistentEnumParam>(name, controller);
}

void PersistentParamsHolder::AddFloatParam(const String& name, FloatParam* controller)
{
    AddParam<PersistentFloatParam>(name, controller);
}

template <typename Proxy, typename P>
void PersistentParamsHolder::AddParam(const String& name, P* controller)
{
    const auto found = m_params.find(name);
    if (found != m_params.end()) {
        if (Proxy* const* proxy = std::get_if<Proxy*>(&found->second))
            (*proxy)->Bind(controller);
        return;
    }
    auto proxy = std::make_shared<Proxy>(controller);
    m_params.emplace(name, proxy.get());
    m_proxies.push_back(std::move(proxy));
}

std::any PersistentParamsHolder::ValueForKey(const String& name)
{
    const auto found = m_params.find(name);
    if (found == m_params.end())
        return {};
    return AsParamPointer(found->second);
}

std::any PersistentParamsHolder::ValueForKeyPath(const String& path)
{
    return ValueForKey(path);
}

std::set<String> PersistentParamsHolder::AllKeys() const
{
    return MapKeys(m_params);
}

} // namespace Controller
