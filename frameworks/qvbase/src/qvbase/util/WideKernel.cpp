#include "qvbase/util/WideKernel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Util {

namespace {

KernelTier MachineTier()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2"))
        return KernelTier::kAvx2;
    return KernelTier::kSse;
#else
    return KernelTier::kPlain;
#endif
}

KernelTier AtMost(KernelTier tier, KernelTier limit)
{
    return static_cast<std::uint8_t>(tier) < static_cast<std::uint8_t>(limit) ? tier : limit;
}

// The machine's tier, or the lower one the environment names.
KernelTier InitialTier()
{
    const KernelTier machine = MachineTier();
    const char* asked = std::getenv("VENDARO_KERNELS");
    if (asked == nullptr)
        return machine;
    if (std::strcmp(asked, "plain") == 0)
        return KernelTier::kPlain;
    if (std::strcmp(asked, "sse") == 0)
        return AtMost(KernelTier::kSse, machine);
    return machine;
}

} // namespace

// Read at load, so that the processing thread never reads the environment.
std::atomic<KernelTier> Detail::g_kernelTier{InitialTier()};

KernelTier GetMachineKernelTier()
{
    static const KernelTier machine = MachineTier();
    return machine;
}

bool HasFusedKernels()
{
#if defined(QV_AVX2_VARIANTS)
    static const bool hasFma = __builtin_cpu_supports("fma");
    return hasFma && HasAvx2();
#else
    return false;
#endif
}

void SetKernelTier(KernelTier tier)
{
    Detail::g_kernelTier.store(AtMost(tier, GetMachineKernelTier()), std::memory_order_relaxed);
}

} // namespace Util
