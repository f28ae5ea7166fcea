#pragma once

// SetTesting::SetTestElement: a small element dispatcher for the element-set tests. It registers a float
// "Gain" (0..10, default 1), a bool "Enabled" (default true), an enum "Mode" (Low/Mid/High, default Mid)
// and a preference float "Meter Rate" (info kind 1, default 4), and logs the set's calls into it
// ("service <name>", "poll <name>", "format <name>") to a log the test owns.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementDispatcher.h"

#include "qvbase/util/String.h"

#include <string>
#include <vector>

namespace SetTesting {

inline constexpr const char* kGain = "Gain";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kMeterRate = "Meter Rate";
inline constexpr float kGainDefault = 1.0f;
inline constexpr bool kEnabledDefault = true;
inline constexpr unsigned kModeDefault = 1;
inline const value_range<float> kGainRange{0.0f, 10.0f};
inline const value_range<unsigned> kModeRange{0, 2};
inline const char* const kModeNames[] = {"Low", "Mid", "High"};

class SetTestElement : public DSP::ElementDispatcher
{
public:
    SetTestElement(DSP::ElementHost* host, const String& name, float sampleRate, DSP::ChannelConfig configuration,
                   std::vector<std::string>& log, bool canChangeFormat)
        : ElementDispatcher(host, name, sampleRate, configuration), m_log(log), m_canChangeFormat(canChangeFormat)
    {
        RegisterFloatParam(0, kGain, &kGainRange, kGainDefault, &gain);
        RegisterBoolParam(1, kEnabled, kEnabledDefault, &enabled);
        RegisterEnumParam(2, kMode, &kModeRange, kModeDefault, kModeNames, &mode);
        RegisterFloatParam(3, kMeterRate, &kGainRange, 4.0f, &meterRate);
        GetParamInfo(kMeterRate).kind = DSP::ElementParamInfo::kKindPreference;
        EndRegistration();
    }

    void ServiceCommandQueues() override
    {
        Log("service");
        ElementDispatcher::ServiceCommandQueues();
    }
    void PollParameterChanges() override
    {
        Log("poll");
        ElementDispatcher::PollParameterChanges();
    }
    bool CanChangeFormat() const override { return m_canChangeFormat; }
    void SetFormat(float sampleRate, DSP::ChannelConfig configuration) override
    {
        Log("format");
        ElementDispatcher::SetFormat(sampleRate, configuration);
    }

    float gain = 0.0f;
    bool enabled = false;
    unsigned mode = 0;
    float meterRate = 0.0f;

private:
    void Log(const char* what) { m_log.push_back(std::string(what) + " " + GetName().Bytes()); }

    std::vector<std::string>& m_log;
    bool m_canChangeFormat;
};

} // namespace SetTesting
