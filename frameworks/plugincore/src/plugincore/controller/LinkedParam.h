#pragma once

// Controller::LinkedParam<P>: the view of one member parameter of a link group. Controls bind to the view;
// the view shows its member's value, range, default and source, while its writes and gestures go to the
// group's link controller through the functions it was built with. Its value signal is fed by the
// member's (through NotifyValueChanged), never by its storage. Private to the link controller; a view must
// not be used once its controller is gone. UI thread only.

#include "plugincore/controller/FloatParam.h"
#include "plugincore/controller/ParamStorage.h"

#include "qvbase/util/String.h"

#include <any>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Controller {

// The value type of a parameter class.
template <typename P>
using ParamValueType = std::remove_cvref_t<decltype(std::declval<const P&>().LoadValue())>;

// Reads the member; a write goes to the store function and signals nothing.
template <typename T, typename P>
class LinkedParamStorage : public ParamStorage<T>
{
public:
    using StoreFunction = std::function<void(T)>;

    LinkedParamStorage(P* member, StoreFunction store) : m_member(member), m_store(std::move(store)) {}

    void Set(const T& value) override { m_store(value); }
    T Get() const override { return m_member->LoadValue(); }

private:
    P* m_member;
    StoreFunction m_store;
};

template <typename P>
class LinkedParam : public P
{
public:
    using Value = ParamValueType<P>;
    using StoreFunction = typename LinkedParamStorage<Value, P>::StoreFunction;
    using GestureFunction = std::function<void()>;

    // Takes the member's range and default as its own (both signals emitted); later reads of range and
    // default go to the member.
    LinkedParam(P* member, StoreFunction store, GestureFunction begin, GestureFunction end)
        : P(std::make_unique<LinkedParamStorage<Value, P>>(member, std::move(store))),
          m_member(member),
          m_begin(std::move(begin)),
          m_end(std::move(end))
    {
        this->SetRange(m_member->GetRange());
        this->SetDefault(m_member->GetDefault());
    }

    std::any GetSource() const override { return m_member->GetSource(); }
    value_range<Value> GetRange() const override { return m_member->GetRange(); }
    Value GetDefault() const override { return m_member->GetDefault(); }
    // The member's unit text is not passed on.
    String GetParamText() const override { return P::GetParamText(); }
    bool MinimumIsMinusInfinity() const override { return m_member->MinimumIsMinusInfinity(); }

protected:
    void BeginGesture() override { m_begin(); }
    void EndGesture() override { m_end(); }

private:
    P* m_member;
    GestureFunction m_begin;
    GestureFunction m_end;
};

} // namespace Controller
