#pragma once

// Controller::PersistentBoolParam, PersistentEnumParam and PersistentFloatParam: parameters that outlive
// the parameter they show. A proxy is bound to a target (normally the controller an element dispatcher made
// for one of its parameters): reads, writes, gestures and queries go to the target, and the target's value
// and range changes are re-announced by the proxy. When the target goes, the proxy falls back to a private
// in-memory parameter of its own, so whatever holds the proxy never sees a dangling parameter; binding it
// to the next target (a rebuilt element's controller) carries on. The proxies keep no value storage and
// never touch the settings store. UI thread only.
//
// The three kinds share one body and differ only where stated: the bool proxy keeps its own range, takes
// its target's default on every bind and carries the live value over on every fall back; the enum proxy
// carries the value over when it makes its fallback; the float proxy carries no value.

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/EnumParam.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "plugincore/controller/GrabbedParamHandle.h"
#include "plugincore/controller/ParamStorage.h"
#include "plugincore/controller/ValueRange.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <any>
#include <memory>
#include <type_traits>

namespace Controller {

template <typename P>
struct PersistentParamKind;

template <>
struct PersistentParamKind<BoolParam>
{
    using Value = bool;
    using Fallback = BoolParamMemory;
};

template <>
struct PersistentParamKind<EnumParam>
{
    using Value = unsigned int;
    using Fallback = EnumParamMemory;
};

template <>
struct PersistentParamKind<FloatParam>
{
    using Value = float;
    using Fallback = FloatParamMemory;
};

template <typename P>
class PersistentParam : public P
{
public:
    using ParamClass = P;
    using Value = typename PersistentParamKind<P>::Value;
    using Fallback = typename PersistentParamKind<P>::Fallback;

    // An enum fallback takes its target's value texts only up to this many values; a larger range (an
    // enum registered over the whole unsigned range) gets a fallback without texts.
    static constexpr unsigned kMaxFallbackValueTexts = 65536;

    // A null target starts the proxy on its fallback.
    explicit PersistentParam(P* target);
    // Leaves the target's destroyed signal first, ends an open gesture, then deletes the fallback.
    ~PersistentParam() override;

    PersistentParam(const PersistentParam&) = delete;
    PersistentParam& operator=(const PersistentParam&) = delete;

    // Binds the proxy to target; null falls back to the proxy's own fallback parameter.
    void Bind(P* target);

    // What the proxy shows now: an outside parameter or its fallback; never null.
    P* GetTarget() const { return m_target; }
    bool IsOnFallback() const { return m_target != nullptr && m_target == m_fallback.get(); }

    std::any GetSource() const override { return m_target->GetSource(); }
    Value LoadValue() const override { return m_target->LoadValue(); }
    Value GetDefault() const override { return m_target->GetDefault(); }
    // Enum and float: the target's; bool: the proxy's own.
    value_range<Value> GetRange() const override;

protected:
    // The target's SetValue: its filters run; its gesture hooks stay quiet while the proxy holds it.
    void StoreValue(const Value& value) override { m_target->SetValue(value); }
    void BeginGesture() override;
    void EndGesture() override;

private:
    static constexpr bool kForwardsRange = !std::is_same_v<P, BoolParam>;

    void BindOutside(P* target);
    void BindFallback();
    // Makes the fallback from the current target (or from the no-target values when there is none);
    // answers whether one was made.
    bool MakeFallbackIfNone();
    void ConnectTarget();
    void DisconnectTarget();

    std::unique_ptr<Fallback> m_fallback;
    P* m_target = nullptr;
    std::shared_ptr<GrabbedParamHandle<Value>> m_editHandle;
    SignalConnection m_valueConnection;
    SignalConnection m_rangeConnection;
    SignalConnection m_destroyedConnection;
};

extern template class PersistentParam<BoolParam>;
extern template class PersistentParam<EnumParam>;
extern template class PersistentParam<FloatParam>;

class PersistentBoolParam : public PersistentParam<BoolParam>
{
public:
    using PersistentParam::PersistentParam;
};

class PersistentEnumParam : public PersistentParam<EnumParam>
{
public:
    using PersistentParam::PersistentParam;

    String GetValueText(unsigned int index) const override { return GetTarget()->GetValueText(index); }
};

class PersistentFloatParam : public PersistentParam<FloatParam>
{
public:
    using PersistentParam::PersistentParam;

    String GetParamText() const override { return GetTarget()->GetParamText(); }
    bool MinimumIsMinusInfinity() const override { return GetTarget()->MinimumIsMinusInfinity(); }
};

} // namespace Controller
