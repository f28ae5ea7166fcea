#pragma once

// PresetTesting::PresetTestElement: an element for the preset tests. Preset parameters: float "Gain"
// (0..10, default 1), bool "Enabled" (default true), enum "Mode" (Low/Mid/High, default Mid); a preference
// float "Meter Rate" (info kind 1) and a transient float "Peak" (info kind 2), which never enter presets.
// Its extra bytes are plain vectors the test sets, and it counts its update brackets and byte reads.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dsp/ElementParamInfo.h"

#include "qvbase/util/String.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace PresetTesting {

inline constexpr const char* kGain = "Gain";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kMeterRate = "Meter Rate";
inline constexpr const char* kPeak = "Peak";
inline constexpr float kGainDefault = 1.0f;
inline constexpr float kGainMax = 10.0f;
inline constexpr bool kEnabledDefault = true;
inline constexpr unsigned kModeDefault = 1;
inline constexpr float kMeterRateDefault = 4.0f;
inline const value_range<float> kGainRange{0.0f, kGainMax};
inline const value_range<unsigned> kModeRange{0, 2};
inline const char* const kModeNames[] = {"Low", "Mid", "High"};

class PresetTestElement : public DSP::ElementDispatcher
{
public:
    PresetTestElement(DSP::ElementHost* host, const String& name) : ElementDispatcher(host, name, 48000.0f, 1)
    {
        RegisterFloatParam(0, kGain, &kGainRange, kGainDefault, &gain);
        RegisterBoolParam(1, kEnabled, kEnabledDefault, &enabled);
        RegisterEnumParam(2, kMode, &kModeRange, kModeDefault, kModeNames, &mode);
        RegisterFloatParam(3, kMeterRate, &kGainRange, kMeterRateDefault, &meterRate);
        RegisterFloatParam(4, kPeak, &kGainRange, 0.0f, &peak);
        GetParamInfo(kMeterRate).kind = DSP::ElementParamInfo::kKindPreference;
        GetParamInfo(kPeak).kind = DSP::ElementParamInfo::kKindTransient;
        EndRegistration();
    }

    bool PrepareExtraBytes() override { return hasExtraBytes; }
    std::int32_t GetExtraBytesSize() const override { return static_cast<std::int32_t>(extraBytes.size()); }
    std::int32_t PrepareExtraBytesAndGetSize() override { return static_cast<std::int32_t>(defaultExtraBytes.size()); }
    void WritePreparedExtraBytes(ByteSpan buffer) override { Fill(buffer, defaultExtraBytes); }
    void WriteExtraBytes(ByteSpan buffer) override { Fill(buffer, extraBytes); }
    void ReadExtraBytes(ConstByteSpan buffer) override
    {
        extraBytes.assign(buffer.begin(), buffer.end());
        ++extraBytesReads;
    }

    void OnBeginUpdate() override { ++begins; }
    void OnEndUpdate() override { ++ends; }

    float gain = 0.0f;
    bool enabled = false;
    unsigned mode = 0;
    float meterRate = 0.0f;
    float peak = 0.0f;

    bool hasExtraBytes = false;
    std::vector<std::uint8_t> extraBytes;
    std::vector<std::uint8_t> defaultExtraBytes;
    int extraBytesReads = 0;
    int begins = 0;
    int ends = 0;

private:
    static void Fill(ByteSpan buffer, const std::vector<std::uint8_t>& bytes)
    {
        std::copy_n(bytes.begin(), std::min(buffer.size(), bytes.size()), buffer.begin());
    }
};

} // namespace PresetTesting
