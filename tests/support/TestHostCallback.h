#pragma once

// TestSupport::TestHostCallback: the host side of the host callback for tests. Its function and
// reference value go into a create block; every call the core makes is recorded with its magic, host
// opcode, context, reference and a copy of the block as sent. Each host opcode answers a configurable
// result (0 unless set) and may run a reaction during the call: fill the block's outputs, probe locks,
// or throw. Records are guarded, so the core may call from several threads.

#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/PluginCoreBlocks.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class TestHostCallback
{
public:
    struct Call
    {
        std::int32_t magic = 0;
        std::int32_t hostOpcode = 0;
        std::int32_t context = 0;
        std::int64_t reference = 0;
        bool hadBlock = false;
        std::vector<std::uint8_t> block; // GetHostBlockSize bytes of the block as sent

        // The copied block as its struct.
        template <typename Block>
        Block BlockAs() const
        {
            Block value{};
            std::memcpy(&value, block.data(), block.size() < sizeof(Block) ? block.size() : sizeof(Block));
            return value;
        }
    };

    // Runs inside the call, after the block was copied and before the result is answered.
    using Reaction = std::function<void(std::int32_t context, void* block)>;

    TestHostCallback() = default;
    TestHostCallback(const TestHostCallback&) = delete;
    TestHostCallback& operator=(const TestHostCallback&) = delete;

    PluginCoreHostCallbackFunction GetFunction() const { return &Trampoline; }
    std::int64_t GetReference() const { return reinterpret_cast<std::int64_t>(this); }

    void SetResult(std::int32_t hostOpcode, std::int32_t result);
    void SetReaction(std::int32_t hostOpcode, Reaction reaction);
    // Answers host opcode 13 with the name (not NUL-terminated, kept here) and the version.
    void AnswerHostApplication(const std::string& name, float version);

    std::vector<Call> GetCalls() const;
    std::vector<Call> GetCalls(std::int32_t hostOpcode) const;
    std::size_t CountCalls(std::int32_t hostOpcode) const;
    void Clear();

private:
    static std::int32_t Trampoline(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                   std::int64_t reference, void* block);
    std::int32_t Answer(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context, std::int64_t reference,
                        void* block);

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::map<std::int32_t, std::int32_t> m_results;
    std::map<std::int32_t, Reaction> m_reactions;
    std::string m_applicationName;
};

} // namespace TestSupport
