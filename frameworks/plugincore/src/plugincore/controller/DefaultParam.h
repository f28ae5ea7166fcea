#pragma once

// Controller::DefaultParam<T>: a parameter with a default value. Over a range for bool, unsigned int and
// float; a text parameter has no range and derives from Param<String> directly. Setting the default never
// touches the current value. UI thread only.

#include "plugincore/controller/Param.h"
#include "plugincore/controller/RangeParam.h"

#include "qvbase/util/String.h"

#include <type_traits>

namespace Controller {

template <typename T>
using DefaultParamBase = std::conditional_t<std::is_same_v<T, String>, Param<T>, RangeParam<T>>;

template <typename T>
class DefaultParam : public DefaultParamBase<T>
{
public:
    explicit DefaultParam(std::unique_ptr<ParamStorage<T>> storage) : DefaultParamBase<T>(std::move(storage)) {}

    virtual void SetDefault(const T& value) { AssignDefault(value); }
    // The stored default, whether or not one was ever set.
    virtual T GetDefault() const { return m_default; }
    // SetValue with GetDefault(): clamped by the range, inside a gesture of its own.
    virtual void ResetToDefault() { this->SetValue(GetDefault()); }

    bool HasDefault() const { return m_hasDefault; }
    Signal<T>& GetDefaultSignal() { return m_defaultSignal; }

protected:
    // Stores the default, marks it set and emits the default signal, whatever SetDefault does in a derived
    // class.
    void AssignDefault(const T& value)
    {
        m_default = value;
        m_hasDefault = true;
        m_defaultSignal(m_default);
    }

private:
    Signal<T> m_defaultSignal;
    T m_default{};
    bool m_hasDefault = false;
};

extern template class DefaultParam<bool>;
extern template class DefaultParam<unsigned int>;
extern template class DefaultParam<float>;
extern template class DefaultParam<String>;

} // namespace Controller
