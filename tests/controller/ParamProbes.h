#pragma once

// Helpers of the parameter tests: a recorder of a signal's arguments and a float parameter that logs its
// gesture hooks and raw stores.

#include "plugincore/controller/FloatParamMemory.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/Trackable.h"

#include <string>
#include <vector>

namespace ParamProbes {

// Keeps every argument the signal is emitted with, for as long as the probe lives.
template <typename T>
struct SignalProbe
{
    template <typename S>
    explicit SignalProbe(S& signal)
    {
        Util::ConnectTrackedSlot(
            signal, [this](const T& value) { values.push_back(value); }, tracker);
    }
    Trackable tracker;
    std::vector<T> values;
};

// Range 1..10, default 1. Logs "begin", "store <value as int>" and "end"; a hook that runs while the
// gesture flag is clear says so.
class GestureLoggingParam : public Controller::FloatParamMemory
{
public:
    explicit GestureLoggingParam(std::vector<std::string>& log)
        : FloatParamMemory(1.0f, {1.0f, 10.0f}, String()), m_log(log)
    {
    }

protected:
    void BeginGesture() override { m_log.push_back(IsGestureOpen() ? "begin" : "begin (flag clear)"); }
    void EndGesture() override { m_log.push_back(IsGestureOpen() ? "end" : "end (flag clear)"); }
    void StoreValue(const float& value) override
    {
        m_log.push_back("store " + std::to_string(static_cast<int>(value)));
        FloatParamMemory::StoreValue(value);
    }

private:
    std::vector<std::string>& m_log; // outlives the parameter, so it can show what happened after its death
};

} // namespace ParamProbes
