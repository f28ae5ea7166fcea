#pragma once

// Controller::Param<T>: the object through which controls, dialogs and settings read and write one typed
// value. The value lives in an owned storage; the parameter adds value filters, edit-gesture hooks and a
// value signal that re-emits every change the storage reports. UI thread only.

#include "plugincore/controller/DestructorObserver.h"
#include "plugincore/controller/ParamStorage.h"

#include "qvbase/util/Object.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <any>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Controller {

template <typename T>
class GrabbedParamHandle;

template <typename T>
class Param : public Object, public DestructorObserver
{
public:
    static constexpr const char* kObjectName = "Param";

    // A filter may change the value it is given; it answers whether the value was acceptable as given.
    using Filter = std::function<bool(T&)>;

    explicit Param(std::unique_ptr<ParamStorage<T>> storage) : Object(kObjectName), m_storage(std::move(storage))
    {
        if (m_storage) {
            Util::ConnectTrackedSlot(
                m_storage->GetValueSignal(), [this](const T& value) { ForwardStorageSignal(value); }, *this);
        }
    }
    // Filters, storage and value signal go here; the destroyed signal fires afterwards.
    ~Param() override = default;

    // The one way to change the value from outside: opens a gesture unless one is open, passes a copy of
    // the value through every filter in order and stores the result. An empty filter throws.
    void SetValue(const T& value)
    {
        const bool opensGesture = !m_gestureOpen;
        if (opensGesture) {
            m_gestureOpen = true;
            BeginGesture();
        }
        T filtered = value;
        for (const Filter& filter : m_filters)
            static_cast<void>(filter(filtered));
        StoreValue(filtered);
        if (opensGesture) {
            EndGesture();
            m_gestureOpen = false;
        }
    }

    // Emits the value signal with the current value.
    void NotifyValueChanged() { m_valueSignal(LoadValue()); }

    // Who is behind the value; empty for a plain parameter.
    virtual std::any GetSource() const { return {}; }
    // The stored value; T's zero value when there is no storage.
    virtual T LoadValue() const { return m_storage ? m_storage->Get() : T{}; }

    bool IsGestureOpen() const { return m_gestureOpen; }

    Signal<const T&>& GetValueSignal() { return m_valueSignal; }

protected:
    // The raw write, without filters or gesture.
    virtual void StoreValue(const T& value)
    {
        if (m_storage)
            m_storage->Set(value);
    }
    virtual void BeginGesture() {}
    virtual void EndGesture() {}

    void AppendFilter(Filter filter) { m_filters.push_back(std::move(filter)); }
    ParamStorage<T>* GetStorage() const { return m_storage.get(); }

private:
    friend class GrabbedParamHandle<T>;

    void ForwardStorageSignal(const T& value) { m_valueSignal(value); }

    Signal<const T&> m_valueSignal;
    bool m_gestureOpen = false;
    std::unique_ptr<ParamStorage<T>> m_storage;
    std::vector<Filter> m_filters;
};

extern template class Param<bool>;
extern template class Param<unsigned int>;
extern template class Param<float>;
extern template class Param<String>;

} // namespace Controller
