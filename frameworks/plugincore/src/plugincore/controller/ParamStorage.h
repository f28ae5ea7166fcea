#pragma once

// Controller::ParamStorage<T>: where a parameter's value lives. A storage signals every change of the value
// it holds; its parameter re-emits that signal, so the storage is the one source of change notifications.
// Controller::ParamMemoryStorage<T> keeps the value in memory. UI thread only.

#include "qvbase/util/Signal.h"

namespace Controller {

// Whether storing b over a changes the value: floats differ when unequal or either is NaN, texts compare
// with String equality (null equals empty).
template <typename T>
bool ValuesDiffer(const T& a, const T& b)
{
    return !(a == b);
}

template <typename T>
class ParamStorage
{
public:
    ParamStorage() = default;
    ParamStorage(const ParamStorage&) = delete;
    ParamStorage& operator=(const ParamStorage&) = delete;
    virtual ~ParamStorage() = default;

    virtual void Set(const T& value) = 0;
    virtual T Get() const = 0;

    Signal<const T&>& GetValueSignal() { return m_valueSignal; }

private:
    Signal<const T&> m_valueSignal;
};

template <typename T>
class ParamMemoryStorage : public ParamStorage<T>
{
public:
    explicit ParamMemoryStorage(const T& value) : m_value(value) {}

    // Stores and signals only a value that differs from the one held; an equal value changes nothing.
    void Set(const T& value) override
    {
        if (!ValuesDiffer(m_value, value))
            return;
        m_value = value;
        const T stored = m_value; // a slot may store again while the signal runs
        this->GetValueSignal()(stored);
    }
    T Get() const override { return m_value; }

private:
    T m_value;
};

} // namespace Controller
