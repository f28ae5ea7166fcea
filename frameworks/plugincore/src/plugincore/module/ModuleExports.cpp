// The module's exported entry points. Nothing thrown may cross this boundary.
#include <cstdint>

namespace {

constexpr std::int32_t kPluginCoreMagic = 1079;
constexpr std::int32_t kResultWrongMagic = 1;
constexpr std::int32_t kResultNoSuchOpcode = 3;

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t
PluginCoreCallback(std::int32_t magic, std::int32_t /*opcode*/, std::int64_t /*context*/, void* /*instance*/,
                   void* /*block*/) noexcept
{
    if (magic != kPluginCoreMagic)
        return kResultWrongMagic;
    return kResultNoSuchOpcode;
}
