#include "dsp/decrackle/Fir.h"

#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/SampleUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// ceil(log2 n) for n >= 1.
int OrderCeil(std::int32_t n)
{
    int order = 0;
    while (order < 31 && (std::int64_t{1} << order) < n)
        ++order;
    return order;
}

void Grow(std::vector<std::uint8_t>& buffer, std::int32_t bytes)
{
    if (bytes > 0 && static_cast<std::size_t>(bytes) > buffer.size())
        buffer.resize(static_cast<std::size_t>(bytes));
}

template <typename Setup>
using SetUps = std::map<std::int32_t, std::shared_ptr<Setup>>;

// Unless one is stored under n: the set-up of order ceil(log2 n), stored under n, and the work buffer
// grown to its need.
template <typename Setup, typename Init, typename BufferSize>
void PrepareSetUp(SetUps<Setup>& setups, std::vector<std::uint8_t>& work, std::int32_t n, Init init,
                  BufferSize bufferSize)
{
    if (n < 1 || setups.contains(n))
        return;
    Setup* setup = nullptr;
    if (!init(&setup, OrderCeil(n)) || setup == nullptr)
        return;
    std::int32_t bytes = 0;
    bufferSize(setup, &bytes);
    Grow(work, bytes);
    setups.emplace(n, std::shared_ptr<Setup>(setup, Util::FFT::SpecDeleter()));
}

template <typename Setup>
Setup* Find(const SetUps<Setup>& setups, std::int32_t n)
{
    const auto found = setups.find(n);
    return found == setups.end() ? nullptr : found->second.get();
}

} // namespace

Fir::Fir(const std::vector<std::int32_t>& realSizes, const std::vector<std::int32_t>& complexSizes)
{
    for (std::int32_t n : realSizes)
        Prepare(n);
    for (std::int32_t n : complexSizes)
        PrepareComplexFFT(n);
}

void Fir::Prepare(std::int32_t n)
{
    PrepareRealFFT(n);
    PrepareRealFFT(2 * n);
}

void Fir::PrepareRealFFT(std::int32_t n)
{
    PrepareSetUp(m_realFFTs, m_realWork, n, Util::FFT::InitSpec, Util::FFT::GetBufferSize);
}

void Fir::PrepareComplexFFT(std::int32_t n)
{
    PrepareSetUp(m_complexFFTs, m_complexWork, n, Util::FFT::InitSpec2, Util::FFT::GetBufferSize2);
}

IPP::FFTState_Float* Fir::GetRealFFT(std::int32_t n) const
{
    return Find(m_realFFTs, n);
}

IPP::FFTState_Complex_Double_Deinterleaved* Fir::GetComplexFFT(std::int32_t n) const
{
    return Find(m_complexFFTs, n);
}

void Fir::Design(const float* magnitudes, std::int32_t L, float windowParam, float* taps, const float* phases,
                 std::int32_t length)
{
    const IPP::FFTState_Float* setup = GetRealFFT(L);
    if (setup == nullptr || magnitudes == nullptr || taps == nullptr || length < 0 || length > L)
        return;
    if (length == 0 && L < 2)
        return;
    const std::int32_t bins = L / 2 + 1;
    DSP::AlignedVector spectrum(static_cast<std::size_t>(L) + 2, 0.0f);
    for (std::int32_t i = 0; i < bins; ++i) {
        spectrum[2 * i] = phases ? magnitudes[i] * std::cos(phases[i]) : magnitudes[i];
        spectrum[2 * i + 1] = phases ? magnitudes[i] * std::sin(phases[i]) : 0.0f;
    }
    DSP::AlignedVector x(static_cast<std::size_t>(L), 0.0f);
    Util::FFT::InverseReal(spectrum.data(), x.data(), setup, GetWorkBuffer());

    if (length == 0) {
        MakeSymmetric(x.data(), L, L / 2 - 1, taps);
        taps[L - 1] = 0.0f;
        ApplyWindow(taps, L - 1, windowParam);
        return;
    }
    const std::int32_t half = length / 2;
    if (length % 2 == 1) {
        MakeSymmetric(x.data(), L, half, taps);
    } else {
        for (std::int32_t i = 0; i < half; ++i) {
            taps[i] = x[L - half + i];
            taps[half + i] = x[i];
        }
    }
    ApplyWindow(taps, length, windowParam);
}

void Fir::MakeSymmetric(const float* x, std::int32_t L, std::int32_t centre, float* taps)
{
    taps[centre] = x[0];
    for (std::int32_t k = 1; k <= centre; ++k) {
        const float mean = (x[k] + x[L - k]) / 2.0f;
        taps[centre + k] = mean;
        taps[centre - k] = mean;
    }
}

void Fir::ApplyWindow(float* taps, std::int32_t n, float parameter)
{
    if (n > 0)
        DSP::ApplyKaiserWindow(taps, static_cast<std::uint32_t>(n), parameter, DSP::kKaiserUnnormalised);
}
