#pragma once

// DSP::HostTransport: the transport values of one process call as the host reported them, and the
// answers an element host gives from them (play state to playing, rounded position, tempo only when
// above 0, time signature only when complete, samples to the next beat).

#include "plugincore/dsp/ElementHost.h"

#include "qvbase/util/CheckedValue.h"

#include <cstdint>

namespace DSP {

struct HostTransport
{
    static constexpr int kPlayStateUnknown = 0;
    static constexpr int kPlayStateStopped = 1;
    static constexpr int kPlayStatePlaying = 2;
    static constexpr int kPlayStateRecording = 3;
    static constexpr int kPlayStatePaused = 4;
    static constexpr double kSecondsPerMinute = 60.0;

    int playState = kPlayStateUnknown;
    checked_value<double> samplePosition;
    double sampleRate = 0.0;
    double tempo = 0.0; // beats per minute; 0 or less is absent
    checked_value<bool> looping;
    checked_value<double> loopStart;
    checked_value<double> loopEnd;
    int timeSignatureNumerator = 0;
    int timeSignatureDenominator = 0;
    checked_value<double> fieldA;
    checked_value<double> fieldB;
    checked_value<double> fieldC;
    checked_value<double> samplesToNextBeat;
    checked_value<double> fieldD;

    // Playing for states 2 and 3, stopped for 1 and 4, absent otherwise; with the rounded position.
    TransportState GetTransportState() const;
    // The position rounded half away from zero.
    checked_value<std::int64_t> GetTransportSamplePosition() const;
    // 0 to 4; any other reported state is 0.
    int GetPlayState() const;
    checked_value<double> GetTempo() const;
    LoopInfo GetLoop() const { return {looping, loopStart, loopEnd}; }
    TimeSignature GetTimeSignature() const;
    // The host's own value when present; else, from tempo, position and rate, the samples from the
    // position to the next beat boundary (0 on a boundary).
    checked_value<double> GetSamplesToNextBeat() const;
};

} // namespace DSP
