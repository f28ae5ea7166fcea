#include "plugincore/dsp/HostTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(HostTransport, PlayStatesGiveThePlayingValue)
{
    struct Case
    {
        int playState;
        checked_value<bool> playing;
        int reported;
    };
    const Case cases[] = {
        {0, {}, 0}, {1, false, 1}, {2, true, 2}, {3, true, 3}, {4, false, 4}, {5, {}, 0}, {-1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playState);
        DSP::HostTransport transport;
        transport.playState = c.playState;
        EXPECT_EQ(transport.GetTransportState().playing, c.playing);
        EXPECT_EQ(transport.GetPlayState(), c.reported);
    }
}

TEST(HostTransport, PositionsRoundHalfAwayFromZero)
{
    struct Case
    {
        double position;
        std::int64_t rounded;
    };
    for (const Case& c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.49, 2}, Case{1e12 + 0.5, 1000000000001}}) {
        DSP::HostTransport transport;
        transport.samplePosition = c.position;
        EXPECT_EQ(transport.GetTransportSamplePosition(), checked_value<std::int64_t>(c.rounded)) << c.position;
        EXPECT_EQ(transport.GetTransportState().samplePosition, checked_value<std::int64_t>(c.rounded));
    }
    DSP::HostTransport transport;
    EXPECT_FALSE(transport.GetTransportSamplePosition());
    transport.samplePosition = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(transport.GetTransportSamplePosition()) << "no position rather than a made-up one";
}

TEST(HostTransport, TempoAndTimeSignatureArePresentOnlyWhenMeaningful)
{
    DSP::HostTransport transport;
    EXPECT_FALSE(transport.GetTempo());
    transport.tempo = -1.0;
    EXPECT_FALSE(transport.GetTempo());
    transport.tempo = 120.0;
    EXPECT_EQ(transport.GetTempo(), checked_value<double>(120.0));

    transport.timeSignatureNumerator = 3;
    EXPECT_FALSE(transport.GetTimeSignature().numerator) << "present only together";
    EXPECT_FALSE(transport.GetTimeSignature().denominator);
    transport.timeSignatureDenominator = 4;
    EXPECT_EQ(transport.GetTimeSignature().numerator, checked_value<int>(3));
    EXPECT_EQ(transport.GetTimeSignature().denominator, checked_value<int>(4));
}

// 120 bpm at 48000 Hz: a beat every 24000 samples.
TEST(HostTransport, SamplesToNextBeat)
{
    struct Case
    {
        const char* what;
        checked_value<double> position;
        double tempo;
        checked_value<double> hostValue;
        checked_value<double> expected;
    };
    const Case cases[] = {
        {"inside a beat", 1000.0, 120.0, {}, 23000.0},
        {"on a beat", 48000.0, 120.0, {}, 0.0},
        {"before the start", -1000.0, 120.0, {}, 1000.0},
        {"the host's own value wins", 1000.0, 120.0, 7.0, 7.0},
        {"no position", {}, 120.0, {}, {}},
        {"no tempo", 1000.0, 0.0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DSP::HostTransport transport;
        transport.sampleRate = 48000.0;
        transport.samplePosition = c.position;
        transport.tempo = c.tempo;
        transport.samplesToNextBeat = c.hostValue;
        EXPECT_EQ(transport.GetSamplesToNextBeat(), c.expected);
    }
}

} // namespace
