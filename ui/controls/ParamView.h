#pragma once

// UI::ParamView<T>: the mix-in that keeps a control bound to exactly one parameter of type T (unsigned
// int, float or bool). It binds by pointer, by the key path in the owner's "Controller Key Path" property,
// or to a private in-memory parameter of its own while unbound, so a control always has a value, a range
// and a default. It carries the edit gesture of a drag (a grab handle from press to release) and tells the
// control about every rebinding and value change through two hooks. A parameter destroyed while bound is
// dropped: the view falls back to a fresh private parameter. The view never writes a value. UI thread.

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/EnumParam.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/controller/GrabbedParamHandle.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"

#include <memory>
#include <type_traits>

namespace UI {

class Window;

template <typename T>
struct ParamViewTraits;

template <>
struct ParamViewTraits<unsigned int>
{
    using Param = Controller::EnumParam;
};
template <>
struct ParamViewTraits<float>
{
    using Param = Controller::FloatParam;
};
template <>
struct ParamViewTraits<bool>
{
    using Param = Controller::BoolParam;
};

template <typename T>
class ParamView
{
public:
    using ParamType = typename ParamViewTraits<T>::Param;
    static constexpr const char* kKeyPathPropertyName = "Controller Key Path";
    static constexpr const char* kKeyPathTypeName = "KeyPath";
    // Selects the constructor that starts unbound and registers the key path only when asked.
    struct Unbound
    {
    };

    ParamView(Window* owner, ParamType* param);
    ParamView(Window* owner, Unbound, bool registerKeyPath)
        requires(!std::is_same_v<T, float>);
    ParamView(const ParamView&) = delete;
    ParamView& operator=(const ParamView&) = delete;

    virtual ~ParamView();
    // An empty path does nothing; a path to something other than a ParamType* leaves the binding.
    virtual void BindKeyPath(const String& path);
    virtual void SetParamClearingKeyPath(ParamType* param);
    // Never null.
    virtual ParamType* GetParam() const { return m_param; }
    virtual void SetKeyPathPropertyPrefix(const String& prefix);
    // Called after every binding.
    virtual void OnParamChanged() {}
    // Called after every binding with the current value, and on every change of the bound value.
    virtual void OnParamValueChanged(T) {}

    // Null binds a fresh private parameter.
    void SetParam(ParamType* param);
    void RegisterKeyPathProperty(const String& defaultPath);
    void GrabParam()
        requires(!std::is_same_v<T, bool>);
    void ReleaseParam();
    void SyncFromParam();

    bool IsBoundToOwnDefault() const { return m_param == m_ownDefault.get(); }
    bool HoldsGrab() const { return m_grab != nullptr; }
    String GetKeyPathPropertyName() const;

private:
    void OnKeyPathPropertyChanged(const String& propertyName);
    void OnBoundParamDestroyed(ParamType* param);

    Window* m_owner;
    ParamType* m_param = nullptr;
    std::unique_ptr<ParamType> m_ownDefault;
    SignalConnection m_valueConnection;
    SignalConnection m_destroyedConnection;
    std::shared_ptr<Controller::GrabbedParamHandle<T>> m_grab;
    // A grab on a parameter that was destroyed; already inactive, kept until the next release.
    std::shared_ptr<Controller::GrabbedParamHandle<T>> m_retiredGrab;
    // Tracks every connection into the view: deleting it first means no emission reaches a dying view.
    std::unique_ptr<Trackable> m_slotObject;
    checked_value<String> m_keyPathPrefix;
};

extern template class ParamView<unsigned int>;
extern template class ParamView<float>;
extern template class ParamView<bool>;

} // namespace UI
