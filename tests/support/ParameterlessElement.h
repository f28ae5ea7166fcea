#pragma once

// TestSupport::ParameterlessElement: a DSP::ElementImpl without parameters, the base of the test
// elements of the framework. Typed reads by name answer from a plain table (a float 0 when the name
// is not in it); the parameter map and infos do not exist and throw std::logic_error when asked for.

#include "plugincore/dsp/ElementImpl.h"

#include "qvbase/util/String.h"

#include <map>

namespace TestSupport {

class ParameterlessElement : public DSP::ElementImpl
{
public:
    using ElementImpl::ElementImpl;

    void PollParameterChanges() override {}
    std::uint32_t GetParamCount() const override { return 0; }
    DSP::DispatchValue GetParamValueByName(std::int32_t side, const String& name) const override;
    void SetParamValueByName(std::int32_t, const String&, const DSP::DispatchValue*) override {}
    const ParamMap& GetParamMap() const override;
    ParamMap& GetParamMap() override;
    DSP::ElementParamInfo& GetParamInfo(const String& name) override;
    Controller::ControllerSet* GetControllerSet() override { return nullptr; }

    // The meter table of the element, for tests of the meter collections.
    MeterTable& Meters() { return GetMeterTable(); }

    std::map<String, DSP::DispatchValue> values;
};

} // namespace TestSupport
