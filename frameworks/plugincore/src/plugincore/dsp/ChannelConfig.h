#pragma once

// DSP::ChannelConfig: a stream's channel layout as one integer, as the host-format wrapper hands it
// over with the stream format. Values 13 to 34 are the discrete n-in, n-out layouts (n = value - 10).

#include "qvbase/util/String.h"

#include <cstdint>

namespace DSP {

using ChannelConfig = std::int32_t;

namespace ChannelConfigs {
constexpr ChannelConfig kMono = 0;
constexpr ChannelConfig kStereo = 1;
constexpr ChannelConfig kMidSide = 2;
constexpr ChannelConfig kLRC = 3;
constexpr ChannelConfig kLRS = 4;
constexpr ChannelConfig kLCRS = 5;
constexpr ChannelConfig kQuad = 6;
constexpr ChannelConfig k5_0 = 7;
constexpr ChannelConfig k5_1 = 8;
constexpr ChannelConfig k7_0 = 9;
constexpr ChannelConfig k7_0SDDS = 10;
constexpr ChannelConfig k7_1 = 11;
constexpr ChannelConfig k7_1SDDS = 12;
constexpr ChannelConfig kFirstDiscrete = 13;  // 3 in, 3 out
constexpr ChannelConfig kLastDiscrete = 34;   // 24 in, 24 out
constexpr ChannelConfig kDiscreteOffset = 10; // channels of a discrete layout = value - offset
constexpr ChannelConfig kUnknown = 35;
constexpr ChannelConfig kLCR = 36;
constexpr ChannelConfig k5_1Alt = 37;
constexpr ChannelConfig k5_1DTS = 38;
constexpr ChannelConfig k5_1Film = 39;
constexpr ChannelConfig k7_1DTS = 40;
} // namespace ChannelConfigs

// The number of audio channels; 0 for an unknown value (negative ones included).
unsigned GetChannelCount(ChannelConfig value);
// The display name; "?" for an unknown value.
String GetChannelConfigName(ChannelConfig value);

} // namespace DSP
