#pragma once

// The host opcodes the core sends to the host-format wrapper and their blocks: wire formats,
// little-endian at fixed offsets (x86-64 layout, asserted below). Outputs are read only when the
// wrapper answers 0.

#include <cstddef>
#include <cstdint>

namespace HostOpcodes {
constexpr std::int32_t kParamChange = 1;
constexpr std::int32_t kLatency = 2;
constexpr std::int32_t kRequest = 3;
constexpr std::int32_t kEndUICode = 4;
constexpr std::int32_t kBeginUICode = 5;
constexpr std::int32_t kExtraLatency = 12;
constexpr std::int32_t kHostApplication = 13;
constexpr std::int32_t kControlEvent = 15;
constexpr std::int32_t kFlag = 17;
constexpr std::int32_t kActivation = 18;
constexpr std::int32_t kProcessingTime = 19;
constexpr std::int32_t kUITime = 20;
constexpr std::int32_t kPrivateMessage = 21;
} // namespace HostOpcodes

// Host opcode 1. Kinds: 0 begin of a change, 1 value, 2 end of a change.
struct HostParamChangeBlock
{
    static constexpr std::uint32_t kKindBegin = 0;
    static constexpr std::uint32_t kKindValue = 1;
    static constexpr std::uint32_t kKindEnd = 2;

    std::uint32_t kind;
    std::uint32_t paramIndex;
    float value;
};

// Host opcodes 2 and 12.
struct HostLatencyBlock
{
    std::int32_t latency;
};

// Host opcode 13: the name is length characters, not NUL-terminated.
struct HostApplicationBlock
{
    std::uint32_t nameLength;
    std::uint32_t padding;
    const char* name;
    float version;
};

// Host opcode 15 (the editor's control event).
struct HostControlEventBlock
{
    static constexpr std::size_t kMaxParamIndices = 32;

    std::uint32_t eventClass;
    std::uint32_t value4;
    std::uint32_t modifier10;
    std::uint32_t modifier8;
    std::uint32_t modifier40;
    std::uint32_t modifier20;
    std::uint32_t paramIndices[kMaxParamIndices];
    std::uint32_t paramIndexCount;
    std::uint32_t takenOut; // zeroed before the call; the host sets it when it takes the event
};

// Host opcode 17.
struct HostFlagBlock
{
    std::uint8_t flag;
};

// Host opcode 18.
struct HostActivationBlock
{
    std::uint32_t state; // 1 means true
    std::int32_t valueA;
    std::int32_t valueB; // zeroed before the call
};

// Host opcodes 19 and 20: seconds.
struct HostTimeBlock
{
    float seconds;
};

// Host opcode 21.
struct HostPrivateMessageBlock
{
    std::uint32_t messageId;
    std::uint32_t size;
    std::uint64_t data;
};

// The bytes a host opcode's block holds; 0 for the opcodes without one (and unknown ones).
constexpr std::size_t GetHostBlockSize(std::int32_t hostOpcode)
{
    switch (hostOpcode) {
    case HostOpcodes::kParamChange:
        return sizeof(HostParamChangeBlock);
    case HostOpcodes::kLatency:
    case HostOpcodes::kExtraLatency:
        return sizeof(HostLatencyBlock);
    case HostOpcodes::kHostApplication:
        return sizeof(HostApplicationBlock);
    case HostOpcodes::kControlEvent:
        return sizeof(HostControlEventBlock);
    case HostOpcodes::kFlag:
        return sizeof(HostFlagBlock);
    case HostOpcodes::kActivation:
        return sizeof(HostActivationBlock);
    case HostOpcodes::kProcessingTime:
    case HostOpcodes::kUITime:
        return sizeof(HostTimeBlock);
    case HostOpcodes::kPrivateMessage:
        return sizeof(HostPrivateMessageBlock);
    default:
        return 0;
    }
}

static_assert(sizeof(HostParamChangeBlock) == 12);
static_assert(offsetof(HostParamChangeBlock, paramIndex) == 4);
static_assert(offsetof(HostParamChangeBlock, value) == 8);
static_assert(sizeof(HostLatencyBlock) == 4);
static_assert(offsetof(HostApplicationBlock, name) == 8);
static_assert(offsetof(HostApplicationBlock, version) == 16);
static_assert(sizeof(HostControlEventBlock) == 160);
static_assert(offsetof(HostControlEventBlock, paramIndices) == 24);
static_assert(offsetof(HostControlEventBlock, paramIndexCount) == 152);
static_assert(offsetof(HostControlEventBlock, takenOut) == 156);
static_assert(sizeof(HostFlagBlock) == 1);
static_assert(sizeof(HostActivationBlock) == 12);
static_assert(sizeof(HostTimeBlock) == 4);
static_assert(sizeof(HostPrivateMessageBlock) == 16);
static_assert(offsetof(HostPrivateMessageBlock, data) == 8);
