#pragma once

// Controller::ParamConfigFileStorage<T>: a memory storage mirrored to one value of a settings store, for
// bool, float and String. The stored value is read once, at construction; afterwards the value is written
// at every change (before anyone is told of it) or once when the storage is destroyed. Failing reads keep
// the initial value and failing writes are ignored. The store is not owned and must outlive the storage.
// UI thread only.

#include "plugincore/controller/ParamStorage.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace Controller {

template <typename T>
class ParamConfigFileStorage : public ParamMemoryStorage<T>
{
public:
    // Any other value never writes.
    enum WriteMode : std::int32_t {
        WriteOnChange = 0,
        WriteOnDestroy = 1,
    };

    ParamConfigFileStorage(Util::ConfigFile* store, const String& valueName, WriteMode writeMode, const T& initial)
        : ParamMemoryStorage<T>(initial), m_store(store), m_writeMode(writeMode), m_valueName(valueName)
    {
        // Nobody is connected yet, so this only settles the value (and writes back what differs).
        ParamConfigFileStorage::Set(ParamConfigFileStorage::Read());
    }
    ~ParamConfigFileStorage() override
    {
        if (m_writeMode == WriteOnDestroy)
            ParamConfigFileStorage::Write(ParamMemoryStorage<T>::Get());
    }

    void Set(const T& value) override
    {
        if (m_writeMode == WriteOnChange && ValuesDiffer(this->Get(), value))
            Write(value);
        ParamMemoryStorage<T>::Set(value);
    }

    virtual void Write(const T& value);
    // The stored value, or the current one when the store has none of this type.
    virtual T Read() const;

    WriteMode GetWriteMode() const { return m_writeMode; }
    const String& GetValueName() const { return m_valueName; }

private:
    Util::ConfigFile* m_store;
    WriteMode m_writeMode;
    String m_valueName;
};

extern template class ParamConfigFileStorage<bool>;
extern template class ParamConfigFileStorage<float>;
extern template class ParamConfigFileStorage<String>;

} // namespace Controller
