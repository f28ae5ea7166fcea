#pragma once

// DSP::Global: the element "Global". It processes no audio: it carries the host's bypass switch,
// which the transform reads at every block, and the editor's settings (meters, animations, history
// depth, selection feathering, a dirty flag). Only the bypass is automatable; the editor's settings
// are per-user preferences (info kind 1) and the bypass and the dirty flag are kept nowhere (kind 2).
// Built by the element set on the thread that sets up the plug-in; see DSP::ElementDispatcher for
// the threads of its parameters.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementDispatcher.h"

#include <cstdint>

namespace DSP {

class Global : public ElementDispatcher
{
public:
    static constexpr const char* kElementName = "Global";

    enum ParamIndex : std::uint32_t {
        kBypassIndex = 0,
        kMeterEnableIndex = 1,
        kAnimationEnableIndex = 2,
        kAnimatedFocusEnableIndex = 3,
        kHistoryDepthIndexIndex = 4,
        kSelectionFeatheringIndex = 5,
        kDirtyFlagIndex = 6,
    };

    static constexpr const char* kBypassName = "Global Bypass";
    static constexpr const char* kMeterEnableName = "Meter Enable";
    static constexpr const char* kAnimationEnableName = "Animation Enable";
    static constexpr const char* kAnimatedFocusEnableName = "Animated Focus Enable";
    static constexpr const char* kHistoryDepthIndexName = "History Depth Index";
    static constexpr const char* kSelectionFeatheringName = "Selection Feathering";
    static constexpr const char* kDirtyFlagName = "Global Dirty Flag";

    static constexpr const char* const kHistoryDepthNames[] = {"50", "100", "500", "Unlimited"};
    static constexpr value_range<unsigned int> kHistoryDepthRange{0, 3};
    static constexpr unsigned int kHistoryDepthDefault = 1;
    static constexpr value_range<float> kSelectionFeatheringRange{0.0f, 1000.0f};
    static constexpr float kSelectionFeatheringDefault = 20.0f;
    static constexpr value_range<float> kDirtyFlagRange{0.0f, 1.0f};
    static constexpr std::int32_t kBypassHostCategory = 0;

    // sampleRate: whole samples per second; the element runs at it as a float.
    Global(ElementHost* host, std::uint32_t sampleRate, ChannelConfig configuration);
    ~Global() override;

private:
    void SetKind(const char* name, std::int32_t kind);

    bool m_bypass = false;
    bool m_meterEnable = true;
    bool m_animationEnable = true;
    bool m_animatedFocusEnable = true;
    unsigned int m_historyDepthIndex = kHistoryDepthDefault;
    float m_selectionFeathering = kSelectionFeatheringDefault;
    float m_dirtyFlag = 0.0f;
};

} // namespace DSP
