#pragma once

// TestDispatcher: an element dispatcher for the tests of the dispatcher, its records and its handles.
// By default it registers "Strength" (float 1..10, default 5), "Bypass" (bool, false) and "Quality"
// (enum Low/Medium/High, default 0) at indices 0, 1 and 2; a test may hand in its own registration
// script instead. Every change callback logs its calls and the processing-side flags it ran with,
// without allocating, and may run an extra action.

#include "plugincore/controller/ControllerSet.h"
#include "plugincore/dsp/DispatchTable.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dsp/ElementDispatcherParam.h"

#include "support/TestElementHost.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace DispatcherTesting {

constexpr std::uint32_t kStrength = 0;
constexpr std::uint32_t kBypass = 1;
constexpr std::uint32_t kQuality = 2;
inline const value_range<float> kStrengthRange{1.0f, 10.0f};
inline const value_range<unsigned> kQualityRange{0, 2};
inline const char* const kQualityNames[] = {"Low", "Medium", "High"};
constexpr std::uint32_t kExtraScratch = 4096;

constexpr DSP::ParamChangeFlags kEditor{0, 1};
constexpr DSP::ParamChangeFlags kHostFromUI{1, 1};
constexpr DSP::ParamChangeFlags kHostFromProcessing{1, 0};

template <typename T>
struct CallbackLog
{
    int calls = 0;
    T last{};
    std::optional<DSP::ParamChangeFlags> flags;
    bool inUpdate = false;
};

// A controller set that finds nothing.
class EmptyControllerSet : public Controller::ControllerSet
{
public:
    Controller::FloatParam* GetFloatController(const String&) override { return nullptr; }
    Controller::BoolParam* GetBoolController(const String&) override { return nullptr; }
    Controller::EnumParam* GetEnumController(const String&) override { return nullptr; }
};

class TestDispatcher : public DSP::ElementDispatcher
{
public:
    using Script = std::function<void(TestDispatcher&)>;

    static void Standard(TestDispatcher& e)
    {
        e.RegisterFloatParam(kStrength, "Strength", &kStrengthRange, 5.0f, &e.strength, &TestDispatcher::OnStrength);
        e.RegisterBoolParam(kBypass, "Bypass", false, &e.bypass, &TestDispatcher::OnBypass);
        e.RegisterEnumParam(kQuality, "Quality", &kQualityRange, 0, kQualityNames, &e.quality,
                            &TestDispatcher::OnQuality);
    }

    explicit TestDispatcher(TestSupport::TestElementHost& host, const Script& script = Standard,
                            const char* name = "Tester")
        : ElementDispatcher(&host, name, 44100.0f, DSP::ChannelConfigs::kStereo)
    {
        script(*this);
        EndRegistration();
    }

    template <typename T>
    DSP::ElementParam<T> Handle(const char* name)
    {
        return std::get<DSP::ElementParam<T>>(GetParamMap().at(name));
    }
    DSP::ElementParamEnum EnumHandle(const char* name)
    {
        return std::get<DSP::ElementParamEnum>(GetParamMap().at(name));
    }
    DSP::DispatchTable& Table() { return **GetDispatchTable(); }
    template <typename T>
    DSP::DispatchInfo<T>& Record(std::uint32_t index)
    {
        return *Table().GetRecord<T>(index);
    }

    // --- Hooks ---
    void OnBeginUpdate() override { inUpdate = true; }
    void OnEndUpdate() override { inUpdate = false; }
    void OnParametersChanged(bool changed) override
    {
        polls.push_back(changed);
        if (throwOnPoll)
            throw std::runtime_error("hook failed");
    }
    std::uint32_t GetExtraScratchSize() const override { return kExtraScratch; }
    std::unique_ptr<Controller::ControllerSet> CreateControllerSet() override
    {
        ++controllerSetsCreated;
        if (recurseIntoControllerSet)
            GetControllerSet();
        return std::make_unique<EmptyControllerSet>();
    }

    // Change callbacks, also usable by scripts.
    void OnStrength(float v)
    {
        Log(strengthLog, v);
        if (onStrength)
            onStrength(v);
    }
    void OnBypass(bool v) { Log(bypassLog, v); }
    void OnQuality(unsigned v) { Log(qualityLog, v); }
    void PostStrength(float v)
    {
        Log(postLog, v);
        postFlags = GetCurrentFlags(kUISide);
    }

    float strength = 0.0f;
    bool bypass = true;
    unsigned quality = 9;
    float floats[4] = {};
    bool bools[4] = {};
    unsigned enums[4] = {};

    CallbackLog<float> strengthLog;
    CallbackLog<bool> bypassLog;
    CallbackLog<unsigned> qualityLog;
    CallbackLog<float> postLog;
    std::optional<DSP::ParamChangeFlags> postFlags;
    std::function<void(float)> onStrength;
    bool inUpdate = false;
    std::vector<bool> polls;
    bool throwOnPoll = false;
    bool recurseIntoControllerSet = false;
    int controllerSetsCreated = 0;

private:
    template <typename T>
    void Log(CallbackLog<T>& log, T v)
    {
        ++log.calls;
        log.last = v;
        log.flags = GetCurrentFlags(kProcessingSide);
        log.inUpdate = inUpdate;
    }
};

} // namespace DispatcherTesting
