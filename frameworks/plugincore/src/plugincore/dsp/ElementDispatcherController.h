#pragma once

// The controllers through which the editor, the key paths and the persistent settings see the parameters
// of an element dispatcher: Controller::ElementDispatcherFloatController, ...BoolController and
// ...EnumController. A controller keeps no value of its own: it reads the UI side of the parameter's
// dispatch record, writes through the parameter's implementation inside a host edit gesture, and takes
// range and default from the DSP parameter on every call. Only the dispatcher's controller set makes them;
// a controller is valid while its dispatcher lives. UI thread only.

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/EnumParam.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dsp/ElementDispatcherParam.h"
#include "plugincore/dsp/ElementDispatcherParamStorage.h"

#include "qvbase/util/String.h"

#include <any>
#include <memory>
#include <type_traits>
#include <utility>

namespace Controller {

// What GetSource of a dispatcher controller holds: the element and the parameter name.
using ElementParamSource = std::pair<DSP::Element*, String>;

// The part the three controllers share, over their family base and implementation type.
template <typename Base, typename T, typename Impl>
class ElementDispatcherController : public Base
{
public:
    using Value = T;
    using Implementation = Impl;

    // The float and enum controllers take the parameter's range (range signal emitted); the bool one keeps
    // the {false, true} of its base. Every controller takes the parameter's default (default signal emitted).
    explicit ElementDispatcherController(Impl* impl)
        : Base(std::make_unique<ElementDispatcherParamStorage<T>>(impl)), m_impl(impl)
    {
        if constexpr (!std::is_same_v<T, bool>)
            this->AssignRange(m_impl->GetRange());
        this->AssignDefault(m_impl->GetDefaultValue());
    }

    std::any GetSource() const override
    {
        return ElementParamSource(static_cast<DSP::Element*>(m_impl->GetOwner()), m_impl->GetName());
    }
    value_range<T> GetRange() const override { return m_impl->GetRange(); }
    T GetDefault() const override { return m_impl->GetDefaultValue(); }

    Impl* GetImpl() const { return m_impl; }

protected:
    void BeginGesture() override { m_impl->BeginGesture(); }
    void EndGesture() override { m_impl->EndGesture(); }

private:
    Impl* m_impl;
};

class ElementDispatcherFloatController
    : public ElementDispatcherController<FloatParam, float, DSP::ElementDispatcherParam<float>>
{
public:
    using ElementDispatcherController::ElementDispatcherController;

    // The units text of the parameter's info record.
    String GetParamText() const override { return GetImpl()->GetInfo().units; }
    bool MinimumIsMinusInfinity() const override { return GetImpl()->GetInfo().minimumIsMinusInfinity; }
};

class ElementDispatcherBoolController
    : public ElementDispatcherController<BoolParam, bool, DSP::ElementDispatcherParam<bool>>
{
public:
    using ElementDispatcherController::ElementDispatcherController;
};

class ElementDispatcherEnumController
    : public ElementDispatcherController<EnumParam, unsigned int, DSP::ElementDispatcherParamEnum>
{
public:
    using ElementDispatcherController::ElementDispatcherController;

    // The parameter's value name; null outside its range or name list.
    String GetValueText(unsigned int index) const override { return GetImpl()->GetEnumString(index); }
};

} // namespace Controller
