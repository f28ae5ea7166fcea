#pragma once

// The dispatcher behind the module's exported PluginCoreCallback: checks each call as its opcode
// requires (magic, opcode, instance, block, context), holds the opcode's context lock around the
// operation and answers a result code. Called on the host's threads; nothing thrown leaves it: an
// exception from an operation releases the lock and answers 6, and the instance stays usable.

#include <cstdint>

std::int32_t DispatchPluginCoreCall(std::int32_t magic, std::int32_t opcode, std::int64_t context, void* instance,
                                    void* block) noexcept;
