#include "plugincore/dsp/HostTransport.h"

#include <cmath>

namespace DSP {

TransportState HostTransport::GetTransportState() const
{
    TransportState state;
    if (playState == kPlayStatePlaying || playState == kPlayStateRecording)
        state.playing = true;
    else if (playState == kPlayStateStopped || playState == kPlayStatePaused)
        state.playing = false;
    state.samplePosition = GetTransportSamplePosition();
    return state;
}

checked_value<std::int64_t> HostTransport::GetTransportSamplePosition() const
{
    if (!samplePosition || !std::isfinite(*samplePosition))
        return {};
    return std::int64_t(std::llround(*samplePosition));
}

int HostTransport::GetPlayState() const
{
    return playState >= kPlayStateUnknown && playState <= kPlayStatePaused ? playState : kPlayStateUnknown;
}

checked_value<double> HostTransport::GetTempo() const
{
    if (tempo > 0.0)
        return tempo;
    return {};
}

TimeSignature HostTransport::GetTimeSignature() const
{
    if (timeSignatureNumerator == 0 || timeSignatureDenominator == 0)
        return {};
    return {timeSignatureNumerator, timeSignatureDenominator};
}

checked_value<double> HostTransport::GetSamplesToNextBeat() const
{
    if (samplesToNextBeat)
        return samplesToNextBeat;
    if (!samplePosition || !(tempo > 0.0) || !(sampleRate > 0.0))
        return {};
    const double samplesPerBeat = kSecondsPerMinute / tempo * sampleRate;
    double intoBeat = std::fmod(*samplePosition, samplesPerBeat);
    if (intoBeat < 0.0)
        intoBeat += samplesPerBeat; // before the start: the next beat is still ahead
    if (intoBeat == 0.0)
        return 0.0;
    return samplesPerBeat - intoBeat;
}

} // namespace DSP
