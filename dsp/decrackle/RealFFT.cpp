#include "dsp/decrackle/RealFFT.h"

#include "qvbase/util/KitMemory.h"

#include <utility>

namespace DSP {

namespace {

int OrderFor(std::uint32_t n)
{
    int order = 1;
    while (order < Util::FFT::kMaxOrder && (std::uint64_t{1} << order) < n)
        ++order;
    return order;
}

} // namespace

void RealFFT::WorkDeleter::operator()(std::uint8_t* block) const
{
    Util::AlignedFree(block);
}

RealFFT::RealFFT(const RealFFT& other)
{
    Plan(other.m_size, other.m_packed);
}

RealFFT& RealFFT::operator=(const RealFFT& other)
{
    if (this != &other)
        Plan(other.m_size, other.m_packed);
    return *this;
}

RealFFT::RealFFT(RealFFT&& other) noexcept
    : m_size(std::exchange(other.m_size, 0)),
      m_packed(std::exchange(other.m_packed, false)),
      m_spec(std::move(other.m_spec)),
      m_work(std::move(other.m_work))
{
}

RealFFT& RealFFT::operator=(RealFFT&& other) noexcept
{
    if (this != &other) {
        m_size = std::exchange(other.m_size, 0);
        m_packed = std::exchange(other.m_packed, false);
        m_spec = std::move(other.m_spec);
        m_work = std::move(other.m_work);
    }
    return *this;
}

void RealFFT::Release()
{
    m_work.reset();
    m_spec.reset();
    m_size = 0;
}

void RealFFT::SetSize(std::uint32_t n)
{
    Plan(n, false);
}

void RealFFT::SetPackedSize(std::uint32_t n)
{
    Plan(n, true);
}

void RealFFT::Plan(std::uint32_t n, bool packed)
{
    if (n == m_size && packed == m_packed)
        return;
    Release();
    m_packed = packed;
    if (n == 0 || n > (std::uint32_t{1} << Util::FFT::kMaxOrder))
        return;
    IPP::FFTState_Float* setup = nullptr;
    const int order = OrderFor(n);
    if (!(packed ? Util::FFT::InitPackedSpec(&setup, order) : Util::FFT::InitSpec(&setup, order)))
        return;
    m_spec.reset(setup);
    std::int32_t bytes = 0;
    Util::FFT::GetBufferSize(setup, &bytes);
    m_work.reset(Util::AlignedAlloc(static_cast<std::uint32_t>(bytes)));
    if (bytes > 0 && !m_work) {
        Release();
        return;
    }
    m_size = n;
}

std::uint32_t RealFFT::GetPoints() const
{
    const int order = GetOrder();
    return order < 0 ? 0 : std::uint32_t{1} << order;
}

void RealFFT::Forward(const float* source, float* destination)
{
    Util::FFT::ForwardReal(source, destination, m_spec.get(), m_work.get());
}

void RealFFT::Inverse(const float* source, float* destination)
{
    Util::FFT::InverseReal(source, destination, m_spec.get(), m_work.get());
}

void RealFFT::InverseUnscaled(const float* source, float* destination)
{
    Util::FFT::InverseRealUnscaled(source, destination, m_spec.get(), m_work.get());
}

bool RealFFT::InversePairUnscaled(const float* first, const float* second, float* interleaved)
{
    return Util::FFT::InverseRealPairUnscaled(first, second, interleaved, m_spec.get(), m_work.get());
}

} // namespace DSP
