#pragma once

// The process record of opcode 22 and the transport record it points to: wire formats filled by the
// host-format wrapper, little-endian at fixed offsets (x86-64 layout, asserted below). Every transport
// value is optional and comes with its own presence word (non-zero = present).

#include <cstddef>
#include <cstdint>

struct TransportRecord
{
    static constexpr std::uint32_t kStateStopped = 1;
    static constexpr std::uint32_t kStatePlaying = 2;
    static constexpr std::uint32_t kStateRecording = 3;
    static constexpr std::uint32_t kStatePaused = 4;

    double tempo; // beats per minute; present when above 0
    std::uint32_t state;
    std::int32_t timeSignatureNumerator;
    std::int32_t timeSignatureDenominator; // the signature is present when both are non-zero
    std::uint32_t unread20;
    double samplePosition;
    std::uint32_t samplePositionPresent;
    std::uint32_t unread36;
    double tickPosition;
    std::uint32_t tickPositionPresent;
    std::uint32_t unread52;
    double valueA;
    double valueB;
    double samplesToNextBeat;
    double valueC;
    std::uint32_t valueAPresent;
    std::uint32_t valueBPresent;
    std::uint32_t samplesToNextBeatPresent;
    std::uint32_t valueCPresent;
    std::uint32_t looping;
    std::uint32_t loopingPresent;
    double loopStart;
    double loopEnd;
    std::uint32_t loopStartPresent;
    std::uint32_t loopEndPresent;
};

struct ProcessRecord
{
    static constexpr std::size_t kMaxExtraBuses = 16;
    static constexpr std::size_t kMaxExtraBusChannels = 24;
    static constexpr std::size_t kPreProcessBytesSize = 128;

    std::uint32_t frameCount; // 0: nothing is done
    std::uint32_t padding4;
    float** channels; // main bus, processed in place; as many as the stream format's channels
    TransportRecord* transport;
    std::uint32_t extraBusCount;
    std::uint32_t preProcessValue;
    std::uint8_t preProcessBytes[kPreProcessBytesSize];
    float** extraBusChannels[kMaxExtraBuses]; // per bus: channel pointers, or null
    std::uint32_t extraBusChannelCounts[kMaxExtraBuses];
    std::uint32_t flag1;
    std::uint32_t flag2;
};

static_assert(sizeof(TransportRecord) == 136);
static_assert(offsetof(TransportRecord, state) == 8);
static_assert(offsetof(TransportRecord, timeSignatureNumerator) == 12);
static_assert(offsetof(TransportRecord, timeSignatureDenominator) == 16);
static_assert(offsetof(TransportRecord, samplePosition) == 24);
static_assert(offsetof(TransportRecord, samplePositionPresent) == 32);
static_assert(offsetof(TransportRecord, tickPosition) == 40);
static_assert(offsetof(TransportRecord, tickPositionPresent) == 48);
static_assert(offsetof(TransportRecord, valueA) == 56);
static_assert(offsetof(TransportRecord, valueB) == 64);
static_assert(offsetof(TransportRecord, samplesToNextBeat) == 72);
static_assert(offsetof(TransportRecord, valueC) == 80);
static_assert(offsetof(TransportRecord, valueAPresent) == 88);
static_assert(offsetof(TransportRecord, valueBPresent) == 92);
static_assert(offsetof(TransportRecord, samplesToNextBeatPresent) == 96);
static_assert(offsetof(TransportRecord, valueCPresent) == 100);
static_assert(offsetof(TransportRecord, looping) == 104);
static_assert(offsetof(TransportRecord, loopingPresent) == 108);
static_assert(offsetof(TransportRecord, loopStart) == 112);
static_assert(offsetof(TransportRecord, loopEnd) == 120);
static_assert(offsetof(TransportRecord, loopStartPresent) == 128);
static_assert(offsetof(TransportRecord, loopEndPresent) == 132);

static_assert(sizeof(ProcessRecord) == 360);
static_assert(offsetof(ProcessRecord, channels) == 0x008);
static_assert(offsetof(ProcessRecord, transport) == 0x010);
static_assert(offsetof(ProcessRecord, extraBusCount) == 0x018);
static_assert(offsetof(ProcessRecord, preProcessValue) == 0x01C);
static_assert(offsetof(ProcessRecord, preProcessBytes) == 0x020);
static_assert(offsetof(ProcessRecord, extraBusChannels) == 0x0A0);
static_assert(offsetof(ProcessRecord, extraBusChannelCounts) == 0x120);
static_assert(offsetof(ProcessRecord, flag1) == 0x160);
static_assert(offsetof(ProcessRecord, flag2) == 0x164);
