#include "plugincore/controller/ParamConfigFileStorage.h"

namespace Controller {

namespace {

void WriteSetting(Util::ConfigFile& store, const String& name, bool value)
{
    static_cast<void>(store.SetBool(name, value));
}

void WriteSetting(Util::ConfigFile& store, const String& name, float value)
{
    store.SetFloat(name, value);
}

void WriteSetting(Util::ConfigFile& store, const String& name, const String& value)
{
    static_cast<void>(store.SetString(name, value));
}

bool ReadSetting(const Util::ConfigFile& store, const String& name, bool fallback)
{
    return store.GetBool(name, fallback);
}

float ReadSetting(const Util::ConfigFile& store, const String& name, float fallback)
{
    return store.GetFloat(name, fallback);
}

String ReadSetting(const Util::ConfigFile& store, const String& name, const String& fallback)
{
    return store.GetString(name, fallback);
}

} // namespace

template <typename T>
void ParamConfigFileStorage<T>::Write(const T& value)
{
    if (m_store)
        WriteSetting(*m_store, m_valueName, value);
}

template <typename T>
T ParamConfigFileStorage<T>::Read() const
{
    const T current = this->Get();
    return m_store ? ReadSetting(*m_store, m_valueName, current) : current;
}

template class ParamConfigFileStorage<bool>;
template class ParamConfigFileStorage<float>;
template class ParamConfigFileStorage<String>;

} // namespace Controller
