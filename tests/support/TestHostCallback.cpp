#include "support/TestHostCallback.h"

#include <utility>

namespace TestSupport {

void TestHostCallback::SetResult(std::int32_t hostOpcode, std::int32_t result)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_results[hostOpcode] = result;
}

void TestHostCallback::SetReaction(std::int32_t hostOpcode, Reaction reaction)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_reactions[hostOpcode] = std::move(reaction);
}

void TestHostCallback::AnswerHostApplication(const std::string& name, float version)
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_applicationName = name;
    }
    SetReaction(HostOpcodes::kHostApplication, [this, version](std::int32_t, void* block) {
        auto& answer = *static_cast<HostApplicationBlock*>(block);
        answer.nameLength = static_cast<std::uint32_t>(m_applicationName.size());
        answer.name = m_applicationName.data();
        answer.version = version;
    });
}

std::vector<TestHostCallback::Call> TestHostCallback::GetCalls() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

std::vector<TestHostCallback::Call> TestHostCallback::GetCalls(std::int32_t hostOpcode) const
{
    std::vector<Call> calls = GetCalls();
    std::erase_if(calls, [hostOpcode](const Call& call) { return call.hostOpcode != hostOpcode; });
    return calls;
}

std::size_t TestHostCallback::CountCalls(std::int32_t hostOpcode) const
{
    return GetCalls(hostOpcode).size();
}

void TestHostCallback::Clear()
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.clear();
}

std::int32_t TestHostCallback::Trampoline(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                          std::int64_t reference, void* block)
{
    return reinterpret_cast<TestHostCallback*>(reference)->Answer(magic, hostOpcode, context, reference, block);
}

std::int32_t TestHostCallback::Answer(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                      std::int64_t reference, void* block)
{
    Reaction reaction;
    std::int32_t result = 0;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        Call call{magic, hostOpcode, context, reference, block != nullptr, {}};
        if (block) {
            const auto* bytes = static_cast<const std::uint8_t*>(block);
            call.block.assign(bytes, bytes + GetHostBlockSize(hostOpcode));
        }
        m_calls.push_back(std::move(call));
        if (const auto found = m_reactions.find(hostOpcode); found != m_reactions.end())
            reaction = found->second;
        if (const auto found = m_results.find(hostOpcode); found != m_results.end())
            result = found->second;
    }
    // Outside the guard: a reaction may wait for other threads that call the host too.
    if (reaction)
        reaction(context, block);
    return result;
}

} // namespace TestSupport
