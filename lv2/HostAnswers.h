#pragma once

// The answers of the bundle's host side to the module's host queries: no added latency, the host's
// name, activation granted, no time measured. Notifications are taken without effect; the plug-in
// handles the ones it uses (parameter changes) before asking this.

#include <cstdint>

namespace Lv2Bundle {

constexpr const char* kHostName = "LV2";
constexpr float kHostVersion = 1.0f;

// The answer to a host opcode; block is the opcode's block (checked for presence here).
std::int32_t AnswerHostQuery(std::int32_t hostOpcode, void* block);

} // namespace Lv2Bundle
