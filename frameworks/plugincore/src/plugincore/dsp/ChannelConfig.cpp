#include "plugincore/dsp/ChannelConfig.h"

#include <array>

namespace DSP {

namespace {

constexpr const char* kUnknownName = "?";
constexpr const char* kDiscreteNamePattern = "%1->%1";

struct NamedLayout
{
    unsigned channels;
    const char* name;
};

// Values 0 to 12, in order.
constexpr std::array<NamedLayout, 13> kLowLayouts{{
    {1, "Mono"},
    {2, "Stereo"},
    {2, "Mid-Side"},
    {3, "LRC"},
    {3, "LRS"},
    {4, "LCRS"},
    {4, "Quad"},
    {5, "5.0"},
    {6, "5.1"},
    {7, "7.0"},
    {7, "7.0 SDDS"},
    {8, "7.1"},
    {8, "7.1 SDDS"},
}};

// Values 35 to 40, in order; 35 is the unknown layout.
constexpr std::array<NamedLayout, 6> kHighLayouts{{
    {0, kUnknownName},
    {3, "LCR"},
    {6, "5.1"},
    {6, "5.1 DTS"},
    {6, "5.1 FILM"},
    {8, "7.1 DTS"},
}};

constexpr NamedLayout kUnknownLayout{0, kUnknownName};

bool IsDiscrete(ChannelConfig value)
{
    return value >= ChannelConfigs::kFirstDiscrete && value <= ChannelConfigs::kLastDiscrete;
}

const NamedLayout& FindNamedLayout(ChannelConfig value)
{
    if (value >= 0 && value < ChannelConfig(kLowLayouts.size()))
        return kLowLayouts[static_cast<std::size_t>(value)];
    if (value >= ChannelConfigs::kUnknown && value < ChannelConfigs::kUnknown + ChannelConfig(kHighLayouts.size()))
        return kHighLayouts[static_cast<std::size_t>(value - ChannelConfigs::kUnknown)];
    return kUnknownLayout;
}

} // namespace

unsigned GetChannelCount(ChannelConfig value)
{
    if (IsDiscrete(value))
        return unsigned(value - ChannelConfigs::kDiscreteOffset);
    return FindNamedLayout(value).channels;
}

String GetChannelConfigName(ChannelConfig value)
{
    if (!IsDiscrete(value))
        return FindNamedLayout(value).name;
    const int channels = value - ChannelConfigs::kDiscreteOffset;
    return String(kDiscreteNamePattern).Arg(channels).Arg(channels);
}

} // namespace DSP
