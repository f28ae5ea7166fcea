#pragma once

// Controller::PersistentParamsHolder: the persistent proxies of one element name, one per parameter name,
// made on the first registration of the name and kept for the holder's life. Registering a name again
// binds its proxy to the new controller; registering it with null (when the element goes) sends the proxy
// to its fallback. Key-value lookups by parameter name answer the proxy. Owned by the element set through
// a shared pointer; UI thread only.

#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/dspset/PersistentParam.h"

#include "qvbase/util/String.h"

#include <any>
#include <map>
#include <memory>
#include <set>
#include <variant>
#include <vector>

namespace Controller {

class PersistentParamsHolder : public KeyValueCoding
{
public:
    using Entry = std::variant<PersistentBoolParam*, PersistentEnumParam*, PersistentFloatParam*>;

    PersistentParamsHolder() = default;
    virtual ~PersistentParamsHolder();

    PersistentParamsHolder(const PersistentParamsHolder&) = delete;
    PersistentParamsHolder& operator=(const PersistentParamsHolder&) = delete;

    // A held name of the same type rebinds its proxy to controller (null: to its fallback); a held name of
    // another type is left alone; a new name gets a new proxy over controller.
    void AddBoolParam(const String& name, BoolParam* controller);
    void AddEnumParam(const String& name, EnumParam* controller);
    void AddFloatParam(const String& name, FloatParam* controller);

    // The proxy as a BoolParam*, EnumParam* or FloatParam*; empty when the name is not held.
    std::any ValueForKey(const String& name) override;
    // The whole path is one parameter name: no walk.
    std::any ValueForKeyPath(const String& path) override;
    // The parameter names, in name order.
    std::set<String> AllKeys() const override;

private:
    template <typename Proxy, typename P>
    void AddParam(const String& name, P* controller);

    std::map<String, Entry> m_params;
    std::vector<std::shared_ptr<Object>> m_proxies;
};

} // namespace Controller
