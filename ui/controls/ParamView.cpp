#include "ui/controls/ParamView.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "plugincore/controller/FloatParamMemory.h"

#include <any>

namespace UI {

namespace {

// The private parameter of an unbound view: a memory parameter with a type of its own.
template <typename T>
class DefaultController;

template <>
class DefaultController<unsigned int> : public Controller::EnumParamMemory
{
public:
    DefaultController() : EnumParamMemory(0, value_range<unsigned int>{0, 0}) {}
};

template <>
class DefaultController<float> : public Controller::FloatParamMemory
{
public:
    DefaultController() : FloatParamMemory(0.0f, value_range<float>{0.0f, 1.0f}, String()) {}
};

template <>
class DefaultController<bool> : public Controller::BoolParamMemory
{
public:
    DefaultController() : BoolParamMemory(false) {}
};

// The type a key path must lead to, as tools show it.
template <typename T>
constexpr const char* kLookedForTypeName = "";
template <>
constexpr const char* kLookedForTypeName<unsigned int> = "Controller::EnumParam*";
template <>
constexpr const char* kLookedForTypeName<float> = "Controller::FloatParam*";
template <>
constexpr const char* kLookedForTypeName<bool> = "Controller::BoolParam*";

} // namespace

template <typename T>
ParamView<T>::ParamView(Window* owner, ParamType* param) : m_owner(owner), m_slotObject(std::make_unique<Trackable>())
{
    RegisterKeyPathProperty(String());
    SetParam(param);
}

template <typename T>
ParamView<T>::ParamView(Window* owner, Unbound, bool registerKeyPath)
    requires(!std::is_same_v<T, float>)
    : m_owner(owner), m_slotObject(std::make_unique<Trackable>())
{
    if (registerKeyPath)
        RegisterKeyPathProperty(String());
    SetParam(nullptr);
}

template <typename T>
ParamView<T>::~ParamView()
{
    m_keyPathPrefix.Reset();
    m_slotObject.reset();
    m_grab.reset();
    m_retiredGrab.reset();
    m_valueConnection.Disconnect();
    m_destroyedConnection.Disconnect();
    m_ownDefault.reset();
}

template <typename T>
void ParamView<T>::SetParam(ParamType* param)
{
    m_valueConnection.Disconnect();
    m_destroyedConnection.Disconnect();
    m_grab.reset();
    m_retiredGrab.reset();
    if (param) {
        m_param = param;
        if (m_ownDefault && m_ownDefault.get() != param)
            m_ownDefault.reset();
    } else {
        m_ownDefault = std::make_unique<DefaultController<T>>();
        m_param = m_ownDefault.get();
    }
    m_valueConnection = Util::ConnectTrackedSlot(
        m_param->GetValueSignal(), [this](const T& value) { OnParamValueChanged(value); }, *m_slotObject);
    if (m_param != m_ownDefault.get()) {
        ParamType* bound = m_param;
        m_destroyedConnection = Util::ConnectTrackedSlot(
            m_param->GetDestroyedSignal(), [this, bound] { OnBoundParamDestroyed(bound); }, *m_slotObject);
    }
    OnParamChanged();
    OnParamValueChanged(m_param->LoadValue());
}

template <typename T>
void ParamView<T>::OnBoundParamDestroyed(ParamType* param)
{
    if (param != m_param)
        return;
    // The parameter's members are gone: its grab handle deactivates itself in this same emission, so it
    // is put aside alive, never released onto the dead parameter.
    std::shared_ptr<Controller::GrabbedParamHandle<T>> dying = std::move(m_grab);
    m_valueConnection = SignalConnection();
    m_destroyedConnection = SignalConnection();
    SetParam(nullptr);
    m_retiredGrab = std::move(dying);
}

template <typename T>
String ParamView<T>::GetKeyPathPropertyName() const
{
    return (m_keyPathPrefix ? *m_keyPathPrefix : String("")) + kKeyPathPropertyName;
}

template <typename T>
void ParamView<T>::RegisterKeyPathProperty(const String& defaultPath)
{
    const String name = GetKeyPathPropertyName();
    if (m_owner->GetStringProperty(name))
        return;
    Util::PropertyHolder::Property* property = m_owner->AddStringProperty(name, kKeyPathTypeName, defaultPath);
    if (!property)
        return;
    if (!m_owner->GetRequiredValueType(name))
        m_owner->SetRequiredValueType(name, kLookedForTypeName<T>);
    Util::ConnectTrackedSlot(
        property->Changed(), [this, name] { OnKeyPathPropertyChanged(name); }, *m_slotObject);
    const std::weak_ptr<void> alive = m_slotObject->GetTracker();
    m_owner->SetControllersFunction(
        [this, alive](Point) { return alive.expired() ? std::vector<Object*>() : std::vector<Object*>{GetParam()}; });
}

template <typename T>
void ParamView<T>::OnKeyPathPropertyChanged(const String& propertyName)
{
    const checked_value<String> path = m_owner->GetStringProperty(propertyName);
    BindKeyPath(path ? *path : String());
}

template <typename T>
void ParamView<T>::BindKeyPath(const String& path)
{
    if (path.IsEmpty())
        return;
    const std::any value = m_owner->GetFrame()->ValueForKeyPath(path);
    if (ParamType* const* param = std::any_cast<ParamType*>(&value))
        SetParam(*param);
}

template <typename T>
void ParamView<T>::SetParamClearingKeyPath(ParamType* param)
{
    SetParam(param);
    m_owner->SetStringProperty(GetKeyPathPropertyName(), String());
}

template <typename T>
void ParamView<T>::SetKeyPathPropertyPrefix(const String& prefix)
{
    m_keyPathPrefix = prefix;
    RegisterKeyPathProperty(String());
}

template <typename T>
void ParamView<T>::GrabParam()
    requires(!std::is_same_v<T, bool>)
{
    std::shared_ptr<Controller::GrabbedParamHandle<T>> handle = Controller::GrabbedParamHandle<T>::Create(m_param);
    m_grab = std::move(handle);
}

template <typename T>
void ParamView<T>::ReleaseParam()
{
    m_grab.reset();
    m_retiredGrab.reset();
}

template <typename T>
void ParamView<T>::SyncFromParam()
{
    OnParamChanged();
    OnParamValueChanged(m_param->LoadValue());
}

template class ParamView<unsigned int>;
template class ParamView<float>;
template class ParamView<bool>;

} // namespace UI
