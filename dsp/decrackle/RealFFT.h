#pragma once

// DSP::RealFFT: the plan of one real single-precision FFT of the signal-processing kit with its own
// work buffer. Forward is unscaled and writes N/2 + 1 complex values as N + 2 interleaved floats
// (the imaginary parts of bins 0 and N/2 are 0); Inverse reads that layout and scales by 1/N.
// Used by one thread at a time; a copy gets its own plan and work buffer.

#include "qvbase/util/KitFFT.h"

#include <cstdint>
#include <memory>

namespace DSP {

class RealFFT
{
public:
    RealFFT() = default;
    RealFFT(const RealFFT& other);
    RealFFT& operator=(const RealFFT& other);
    // A moved-from plan is empty.
    RealFFT(RealFFT&& other) noexcept;
    RealFFT& operator=(RealFFT&& other) noexcept;
    ~RealFFT() = default;

    // Nothing when n is the current size of a plain plan. Otherwise a plan of 2^k points, k the
    // smallest order >= 1 with 2^k >= n. 0, or a size the kit cannot plan, leaves no plan and size 0.
    void SetSize(std::uint32_t n);
    // The same with the kit's packed set-up (fewer instructions, other roundings than the plain
    // plan's at some sizes): for transforms whose results may change by a rounding.
    void SetPackedSize(std::uint32_t n);

    // source: GetPoints() floats; destination: GetPoints() + 2 floats. Nothing without a plan.
    void Forward(const float* source, float* destination);
    // source: GetPoints() + 2 floats, left unchanged; destination: GetPoints() floats.
    void Inverse(const float* source, float* destination);
    // The inverse without its 1/N: GetPoints() times what Inverse gives.
    void InverseUnscaled(const float* source, float* destination);
    // Two unscaled inverses at once, the first signal at even and the second at odd positions of
    // 2 GetPoints() floats; false (nothing written) unless the plan is the kit's packed one.
    bool InversePairUnscaled(const float* first, const float* second, float* interleaved);

    // The size asked for (0 = no plan).
    std::uint32_t GetSize() const { return m_size; }
    // The plan's order, -1 without a plan.
    int GetOrder() const { return Util::FFT::GetOrder(m_spec.get()); }
    // The plan's point count 2^order, 0 without a plan.
    std::uint32_t GetPoints() const;
    // The kit's set-up, null without a plan.
    const IPP::FFTState_Float* GetSpec() const { return m_spec.get(); }

private:
    struct WorkDeleter
    {
        void operator()(std::uint8_t* block) const;
    };

    void Release();
    void Plan(std::uint32_t n, bool packed);

    std::uint32_t m_size = 0;
    bool m_packed = false;
    Util::FFT::RealSpecPtr m_spec;
    std::unique_ptr<std::uint8_t, WorkDeleter> m_work;
};

} // namespace DSP
