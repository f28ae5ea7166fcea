#pragma once

// Controller::ElementDispatcherParamStorage<T>: the storage of an element dispatcher's controller. It keeps
// no value: a read is the UI copy of the parameter's dispatch record, a write goes through the parameter's
// implementation from the UI side, as the editor writes ({fromHost 0, context 1}). It never emits its own
// value signal; the controller's value signal is fed by the record's. UI thread only.

#include "plugincore/controller/ParamStorage.h"
#include "plugincore/dsp/ElementParam.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include <cstdint>

namespace Controller {

template <typename T>
class ElementDispatcherParamStorage : public ParamStorage<T>
{
public:
    static constexpr std::int32_t kUISide = 1;
    static constexpr DSP::ParamChangeFlags kEditorFlags{0, kUISide};

    // impl: not owned; the dispatcher keeps it alive as long as itself.
    explicit ElementDispatcherParamStorage(DSP::ElementParamImplBase<T>* impl) : m_impl(impl) {}

    void Set(const T& value) override { m_impl->SetValue(kUISide, &value, kEditorFlags); }
    T Get() const override { return m_impl->GetDispatchedValue(kUISide); }

private:
    DSP::ElementParamImplBase<T>* m_impl;
};

} // namespace Controller
