#pragma once

// DSP::ElementParam<T>: the handle of one element parameter (T is float, bool or unsigned int; enum
// parameters use DSP::ElementParamEnum). A small value type around a shared implementation: it reads
// the value one side sees, writes from one side, and answers range, default, name and info. Copies
// share the implementation; a default-constructed handle is unbound and answers fixed values.
//
// DSP::ElementParamImplBase<T> / DSP::ElementParamEnumImplBase: the implementation interface; the
// dispatcher's DSP::ElementDispatcherParam<T> and DSP::ElementDispatcherParamEnum are the only ones.
//
// Threads: side 0 reads and writes on the processing side, everything else on the UI thread.
// Handles take no lock and allocate nothing on reads and writes; they may be copied and released on
// either thread.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementParamInfo.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace DSP {

class Element;
class ElementDispatcher;

template <typename T>
class ElementParamImplBase
{
public:
    virtual ~ElementParamImplBase() = default;
    virtual T GetDispatchedValue(std::int32_t side) const = 0;
    // A null value does nothing.
    virtual void SetValue(std::int32_t side, const T* value, ParamChangeFlags flags) = 0;
    virtual value_range<T> GetRange() const = 0;
    virtual T GetDefaultValue() const = 0;
    virtual ElementParamInfo& GetInfo() = 0;
    // The host's edit gesture around UI-side writes.
    virtual void BeginGesture() = 0;
    virtual void EndGesture() = 0;
    virtual ElementDispatcher* GetOwner() const = 0;
    virtual String GetName() const = 0;
};

class ElementParamEnumImplBase : public ElementParamImplBase<unsigned int>
{
public:
    // The value name of an index; null outside the range or the name list.
    virtual String GetEnumString(unsigned int index) const = 0;
};

template <typename T>
class ElementParam
{
public:
    using Impl = ElementParamImplBase<T>;

    ElementParam() = default;
    explicit ElementParam(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    virtual ~ElementParam() = default;
    ElementParam(const ElementParam&) = default;
    ElementParam& operator=(const ElementParam&) = default;
    ElementParam(ElementParam&&) noexcept = default;
    ElementParam& operator=(ElementParam&&) noexcept = default;

    bool IsBound() const { return m_impl != nullptr; }
    // The implementation, for gestures and the owner; null when unbound.
    Impl* GetImpl() const { return m_impl.get(); }

    // Unbound: 0, 0.0 or false.
    T GetDispatchedValue(std::int32_t side) const { return m_impl ? m_impl->GetDispatchedValue(side) : T{}; }
    // Unbound: nothing happens.
    void SetValue(std::int32_t side, const T* value, ParamChangeFlags flags) const
    {
        if (m_impl)
            m_impl->SetValue(side, value, flags);
    }
    // Unbound: the empty range {1, 0}, {1.0, 0.0} or {true, false}.
    value_range<T> GetRange() const { return m_impl ? m_impl->GetRange() : value_range<T>{T(1), T(0)}; }
    T GetDefaultValue() const { return m_impl ? m_impl->GetDefaultValue() : T{}; }
    // Read-only: the element changes a parameter's info through its dispatcher. Unbound: a default
    // record shared by all unbound handles of T, which therefore cannot be changed through any of them.
    const ElementParamInfo& GetInfo() const { return m_impl ? m_impl->GetInfo() : UnboundInfo(); }
    // Unbound: a null String.
    String GetName() const { return m_impl ? m_impl->GetName() : String(); }

    // True when the implementation's owner is owner and its name equals name; an unbound handle is
    // only the parameter of a null owner and an empty name.
    bool IsParam(const Element* owner, const String& name) const;
    // Both handles name the same parameter of the same element, shared implementation or not.
    bool operator==(const ElementParam& other) const;

protected:
    static const ElementParamInfo& UnboundInfo()
    {
        static const ElementParamInfo info;
        return info;
    }

private:
    std::shared_ptr<Impl> m_impl;
};

extern template class ElementParam<float>;
extern template class ElementParam<bool>;
extern template class ElementParam<unsigned int>;

class ElementParamEnum : public ElementParam<unsigned int>
{
public:
    ElementParamEnum() = default;
    // Both pointers share the one implementation and its reference count.
    explicit ElementParamEnum(const std::shared_ptr<ElementParamEnumImplBase>& impl)
        : ElementParam<unsigned int>(impl), m_enumImpl(impl)
    {
    }

    ElementParamEnumImplBase* GetEnumImpl() const { return m_enumImpl.get(); }

    // Unbound: a null String.
    String GetEnumString(unsigned int index) const { return m_enumImpl ? m_enumImpl->GetEnumString(index) : String(); }

private:
    std::shared_ptr<ElementParamEnumImplBase> m_enumImpl;
};

} // namespace DSP
