#include "FuzzInstance.h"

#include "FuzzSupport.h"

#include "tools/client/ClientError.h"

#include <algorithm>

extern "C" std::int32_t PluginCoreCallback(std::int32_t magic, std::int32_t opcode, std::int64_t context,
                                           void* instance, void* block) noexcept;

namespace Fuzz {

namespace {

constexpr PluginClient::HostIdentity kIdentity{"Host:fuzz|Version:1.0|Lang:en", PluginCoreHostFormats::kSA};
constexpr std::int32_t kStereo = 1;

// Answers false, or nothing, where the client throws: a refused call is one more outcome of an input.
template <typename F, typename Result>
Result Answered(F&& f, Result refused)
{
    try {
        return f();
    } catch (const PluginClient::ClientError&) {
        return refused;
    }
}

} // namespace

Instance::Instance() : m_module("the linked core", &PluginCoreCallback), m_host("fuzz", 1.0f)
{
    Sandbox();
    try {
        m_instance = std::make_unique<PluginClient::Instance>(m_module, m_host, kIdentity, kSampleRate, kStereo);
    } catch (const PluginClient::ClientError& error) {
        Fail(std::string("the instance cannot be made: ") + error.what());
    }
}

Instance::~Instance() = default;

std::int32_t Instance::Call(std::int32_t opcode, std::int32_t context, void* block) const
{
    return m_instance->Call(opcode, context, block);
}

bool Instance::Restore(std::vector<std::uint8_t> chunk, std::uint32_t version) const
{
    return Answered([&] { return m_instance->RestoreState(std::move(chunk), version); }, false);
}

bool Instance::RestoreVersioned(std::vector<std::uint8_t> chunk, float version) const
{
    return Answered([&] { return m_instance->RestoreVersionedState(std::move(chunk), version); }, false);
}

std::vector<std::uint8_t> Instance::Save() const
{
    return Answered([&] { return m_instance->SaveState(); }, std::vector<std::uint8_t>{});
}

std::int32_t Instance::Process(std::vector<float>& left, std::vector<float>& right)
{
    float* channels[] = {left.data(), right.data()};
    return m_instance->Process(static_cast<std::uint32_t>(std::min(left.size(), right.size())), channels);
}

} // namespace Fuzz
