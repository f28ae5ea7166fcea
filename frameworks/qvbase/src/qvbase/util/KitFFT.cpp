#include "qvbase/util/KitFFT.h"

#include "qvbase/util/WideKernel.h"

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace {

using Util::FFT::kMaxOrder;
using Util::FFT::kMinOrder;

constexpr std::size_t kSlotAlignment = 64;

// FFTW's planner is not thread-safe; plans are made and destroyed under this lock only.
std::mutex& PlannerLock()
{
    static std::mutex lock;
    return lock;
}

bool IsSupportedOrder(int order)
{
    return order >= kMinOrder && order <= kMaxOrder;
}

std::size_t RoundUp(std::size_t bytes)
{
    return (bytes + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
}

// The caller's work buffer, cut into aligned slots of `count` elements each. The buffer itself may
// have any alignment: one slot's worth of slack is reserved for rounding its start up.
template <typename T>
class WorkArea
{
public:
    static std::int32_t Bytes(std::size_t count, int slots)
    {
        return static_cast<std::int32_t>(kSlotAlignment + RoundUp(count * sizeof(T)) * slots);
    }

    WorkArea(std::uint8_t* buffer, std::size_t count) : m_count(count)
    {
        if (buffer == nullptr)
            return;
        const auto address = reinterpret_cast<std::uintptr_t>(buffer);
        m_start = buffer + (RoundUp(address) - address);
    }

    // Null when the caller gave no buffer.
    T* Slot(int index) const
    {
        if (m_start == nullptr)
            return nullptr;
        return reinterpret_cast<T*>(m_start + RoundUp(m_count * sizeof(T)) * index);
    }

private:
    std::uint8_t* m_start = nullptr;
    std::size_t m_count;
};

// Plans are made on arrays from FFTW's allocator; new arrays must have the same alignment.
bool HasPlanAlignment(const float* p)
{
    return fftwf_alignment_of(const_cast<float*>(p)) == 0;
}

bool HasPlanAlignment(const double* p)
{
    return fftw_alignment_of(const_cast<double*>(p)) == 0;
}

bool Overlaps(const void* a, std::size_t aBytes, const void* b, std::size_t bBytes)
{
    const auto ua = reinterpret_cast<std::uintptr_t>(a);
    const auto ub = reinterpret_cast<std::uintptr_t>(b);
    return ua < ub + bBytes && ub < ua + aBytes;
}

// The array a transform reads: the source itself, or its copy in a slot when the source is misaligned
// or overlaps the destination. Null when a copy is needed and there is no slot.
template <typename T>
T* InputArray(const T* source, std::size_t count, bool overlapsOutput, T* slot)
{
    if (!overlapsOutput && HasPlanAlignment(source))
        return const_cast<T*>(source);
    if (slot == nullptr)
        return nullptr;
    std::memcpy(slot, source, count * sizeof(T));
    return slot;
}

// The array a transform writes: the destination itself, or a slot when it is misaligned.
template <typename T>
T* OutputArray(T* destination, T* slot)
{
    return HasPlanAlignment(destination) ? destination : slot;
}

// Scales the transform's output by 1/n and moves it to the destination when it went to a slot.
template <typename T>
void FinishInverse(const T* output, T* destination, std::size_t count, T scale)
{
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = output[i] * scale;
}

// Moves an unscaled output to the destination when it went to a slot.
template <typename T>
void FinishUnscaled(const T* output, T* destination, std::size_t count)
{
    if (output != destination)
        std::memcpy(destination, output, count * sizeof(T));
}

struct FreeArray
{
    void operator()(void* p) const { std::free(p); }
};

template <typename T>
using PlanningArray = std::unique_ptr<T[], FreeArray>;

// Arrays to plan on, aligned at least as strictly as any SIMD code of FFTW asks for.
template <typename T>
PlanningArray<T> AllocateArray(std::size_t count)
{
    return PlanningArray<T>(static_cast<T*>(std::aligned_alloc(kSlotAlignment, RoundUp(count * sizeof(T)))));
}

} // namespace

struct IPP::FFTState_Float
{
    int order = 0;
    std::size_t n = 0;
    fftwf_plan forward = nullptr; // out of place, r2c
    fftwf_plan inverse = nullptr; // out of place, c2r, destroys its input: run on a copy
    // Packed set-ups: forward and inverse are complex out-of-place transforms of N/2 points of the
    // even and odd samples taken as one complex series; the halves are split and joined with
    // factors[2k] = cos(2πk/N) and factors[2k + 1] = sin(2πk/N), k = 0 ... N/2.
    // pairInverse: the complex inverse of N points that turns two spectra into two signals at once.
    bool packed = false;
    std::vector<float> factors;
    // The split's factors (see SplitTable), bins 0 ... N/2: the cosines' part, then the sines'.
    std::vector<float> splitFactors;
    fftwf_plan pairInverse = nullptr;

    ~FFTState_Float()
    {
        if (forward != nullptr)
            fftwf_destroy_plan(forward);
        if (inverse != nullptr)
            fftwf_destroy_plan(inverse);
        if (pairInverse != nullptr)
            fftwf_destroy_plan(pairInverse);
    }
};

struct IPP::FFTState_Complex_Double_Deinterleaved
{
    int order = 0;
    std::size_t n = 0;
    fftw_plan plan = nullptr; // forward, split arrays; the inverse swaps real and imaginary parts

    ~FFTState_Complex_Double_Deinterleaved()
    {
        if (plan != nullptr)
            fftw_destroy_plan(plan);
    }
};

namespace Util::FFT {

namespace {

// Real transforms stage through two slots of N + 2 floats: one for the input, one for the output.
constexpr int kRealSlots = 2;
// Complex transforms stage through four slots of N doubles: input and output, real and imaginary.
constexpr int kComplexSlots = 4;

std::size_t CcsFloats(std::size_t n)
{
    return n + 2;
}

// Floats per work-buffer slot: packed set-ups hold two complex signals of N points in one.
std::size_t SlotFloats(const IPP::FFTState_Float& setup)
{
    return setup.packed ? 2 * setup.n : CcsFloats(setup.n);
}

// A set-up of 2^order points without plans; null, and null stored, for a null out-pointer or an
// unsupported order.
template <typename State>
std::unique_ptr<State> NewState(State** setup, int order)
{
    if (setup == nullptr)
        return nullptr;
    *setup = nullptr;
    if (!IsSupportedOrder(order))
        return nullptr;
    auto state = std::make_unique<State>();
    state->order = order;
    state->n = std::size_t{1} << order;
    return state;
}

using SplitLanes = float __attribute__((vector_size(32)));

// The split's factors of bin k: cosines[2k, 2k + 1] = c / 2, -c / 2 and sines[2k, 2k + 1] = -s / 2 twice.
// Products with them round as c times (a - b) / 2 does (a power of two); the negations are exact.
struct SplitTable
{
    const float* cosines;
    const float* sines;
};

// Bin k of the split from u = a + b and v = a - b, a = z[k], b = conj z[h - k]: X[k] = u / 2 +
// (c / 2) (Im v, -Re v) - (s / 2) v.
inline void SplitBin(const float* a, const float* mirrored, const float* cosine, const float* sine, float* out)
{
    const float ur = a[0] + mirrored[0];
    const float ui = a[1] + -mirrored[1];
    const float vr = a[0] - mirrored[0];
    const float vi = a[1] - -mirrored[1];
    out[0] = 0.5f * ur + (cosine[0] * vi + sine[0] * vr);
    out[1] = 0.5f * ui + (cosine[1] * vr + sine[1] * vi);
}

// The two terms of bins k ... k + 3 of the split, X[k] = e + t: e = u / 2 and t the twiddled
// difference, the mirrored bins h - k - 3 ... h - k loaded as one vector and reversed.
[[gnu::always_inline]] inline void SplitTerms(std::size_t h, std::size_t k, const float* z, SplitTable table,
                                              SplitLanes& e, SplitLanes& t)
{
    const SplitLanes half = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const SplitLanes conjugate = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    SplitLanes a;
    SplitLanes mirrored;
    SplitLanes cosines;
    SplitLanes sines;
    std::memcpy(&a, z + 2 * k, sizeof a);
    std::memcpy(&mirrored, z + 2 * (h - k - 3), sizeof mirrored);
    std::memcpy(&cosines, table.cosines + 2 * k, sizeof cosines);
    std::memcpy(&sines, table.sines + 2 * k, sizeof sines);
    const SplitLanes b = __builtin_shufflevector(mirrored, mirrored, 6, 7, 4, 5, 2, 3, 0, 1) * conjugate;
    const SplitLanes u = a + b;
    const SplitLanes v = a - b;
    const SplitLanes swapped = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    t = cosines * swapped + sines * v;
    e = half * u;
}

// Bins k ... k + 3 of the split as SplitBin gives them.
[[gnu::always_inline]] inline void SplitFour(std::size_t h, std::size_t k, const float* z, SplitTable table,
                                             float* spectrum)
{
    SplitLanes e;
    SplitLanes t;
    SplitTerms(h, k, z, table, e, t);
    const SplitLanes out = e + t;
    std::memcpy(spectrum + 2 * k, &out, sizeof out);
}

// Bins k ... k + 3 and their mirrors h - k - 3 ... h - k from one pass over both. The mirror of bin
// k has u' = conj u, v' = -conj v and the factors (-c, s), so its two terms are those of bin k with
// the first negated: X[h - k] = conj(u / 2 - t) where X[k] = u / 2 + t, each rounded as SplitFour
// rounds it (the table is symmetric that way to the bit).
[[gnu::always_inline]] inline void SplitEightMirrored(std::size_t h, std::size_t k, const float* z, SplitTable table,
                                                      float* spectrum)
{
    const SplitLanes conjugate = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    SplitLanes e;
    SplitLanes t;
    SplitTerms(h, k, z, table, e, t);
    const SplitLanes out = e + t;
    const SplitLanes back = (e - t) * conjugate;
    const SplitLanes reversed = __builtin_shufflevector(back, back, 6, 7, 4, 5, 2, 3, 0, 1);
    std::memcpy(spectrum + 2 * k, &out, sizeof out);
    std::memcpy(spectrum + 2 * (h - k - 3), &reversed, sizeof reversed);
}

// The spectrum of N = 2h real samples from the h-point transform z of their even (real) and odd
// (imaginary) samples: X[k] = E[k] + W^k O[k], E and O split from z[k] and conj z[h - k]. From 32
// points on, bins k < h / 2 four at a time together with their mirrors (the last four end at bin
// h / 2 - 1 and may overlap bins already done, written again with the same values), bin h / 2 on
// its own; below, four or one at a time up to bin h - 1.
void SplitHalves(std::size_t h, const float* __restrict z, SplitTable table, float* __restrict spectrum)
{
    return Util::RunWide(
        [&](std::size_t h, const float* __restrict z, SplitTable table, float* __restrict spectrum) QV_WIDE_BODY {
            const float r0 = z[0];
            const float i0 = z[1];
            if (h < 8) {
                for (std::size_t k = 1; k < h; ++k)
                    SplitBin(z + 2 * k, z + 2 * (h - k), table.cosines + 2 * k, table.sines + 2 * k, spectrum + 2 * k);
            } else if (h < 16) {
                for (std::size_t k = 1; k + 4 <= h; k += 4)
                    SplitFour(h, k, z, table, spectrum);
                SplitFour(h, h - 4, z, table, spectrum);
            } else {
                const std::size_t q = h / 2;
                for (std::size_t k = 1; k + 4 <= q; k += 4)
                    SplitEightMirrored(h, k, z, table, spectrum);
                SplitEightMirrored(h, q - 4, z, table, spectrum);
                SplitBin(z + 2 * q, z + 2 * q, table.cosines + 2 * q, table.sines + 2 * q, spectrum + 2 * q);
            }
            spectrum[0] = r0 + i0;
            spectrum[1] = 0.0f;
            spectrum[2 * h] = r0 - i0;
            spectrum[2 * h + 1] = 0.0f;
        },
        h, z, table, spectrum);
}

// z = E + i O of one bin pair: E = a + b and O = (a - b) (c + i s), b = conj X[h - k].
inline void JoinBin(float ar, float ai, float br, float bi, float c, float s, float* z)
{
    const float er = ar + br;
    const float ei = ai + bi;
    const float dr = ar - br;
    const float di = ai - bi;
    const float oddRe = dr * c - di * s;
    const float oddIm = dr * s + di * c;
    z[0] = er - oddIm;
    z[1] = ei + oddRe;
}

// The inverse's h-point series from a spectrum of N = 2h bins: z[k] = E + i O with E = X[k] + conj
// X[h - k] and O = (X[k] - conj X[h - k]) W^-k; its inverse transform holds N times the samples.
// The imaginary parts of bins 0 and h are taken as 0, as the real inverse takes them.
void JoinHalves(std::size_t h, const float* __restrict spectrum, const float* __restrict factors, float* __restrict z)
{
    return Util::RunWide(
        [&](std::size_t h, const float* __restrict spectrum, const float* __restrict factors, float* __restrict z)
            QV_WIDE_BODY {
                JoinBin(spectrum[0], 0.0f, spectrum[2 * h], -0.0f, factors[0], factors[1], z);
                for (std::size_t k = 1; k < h; ++k)
                    JoinBin(spectrum[2 * k], spectrum[2 * k + 1], spectrum[2 * (h - k)], -spectrum[2 * (h - k) + 1],
                            factors[2 * k], factors[2 * k + 1], z + 2 * k);
            },
        h, spectrum, factors, z);
}

// Bins k ... k + 3 of JoinPair and their mirrors N - k - 3 ... N - k, from one vector of four bins of
// each spectrum: y[k] = (Re X1 - Im X2, Im X1 + Re X2) and y[N - k] = (Re X1 + Im X2, Re X2 - Im X1).
[[gnu::always_inline]] inline void JoinPairFour(std::size_t n, std::size_t k, const float* first, const float* second,
                                                float* y)
{
    const SplitLanes lowSigns = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
    const SplitLanes highSigns = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    SplitLanes a;
    SplitLanes b;
    std::memcpy(&a, first + 2 * k, sizeof a);
    std::memcpy(&b, second + 2 * k, sizeof b);
    const SplitLanes swapped = __builtin_shufflevector(b, b, 1, 0, 3, 2, 5, 4, 7, 6);
    const SplitLanes low = a + swapped * lowSigns;
    const SplitLanes high = a * highSigns + swapped;
    const SplitLanes mirrored = __builtin_shufflevector(high, high, 6, 7, 4, 5, 2, 3, 0, 1);
    std::memcpy(y + 2 * k, &low, sizeof low);
    std::memcpy(y + 2 * (n - k - 3), &mirrored, sizeof mirrored);
}

// The complex spectrum of first[t] + i second[t] from the spectra of the two real signals of N
// points: y[k] = X1[k] + i X2[k], and for k > N/2 the conjugates of bin N - k; the imaginary parts
// of bins 0 and N/2 are taken as 0, as the real inverse takes them. Four bins at a time; the last
// four end at bin N/2 - 1 and may overlap bins already done (written again with the same values).
void JoinPair(std::size_t n, const float* __restrict first, const float* __restrict second, float* __restrict y)
{
    return Util::RunWide(
        [&](std::size_t n, const float* __restrict first, const float* __restrict second, float* __restrict y)
            QV_WIDE_BODY {
                const std::size_t h = n / 2;
                if (h < 8) {
                    for (std::size_t k = 1; k < h; ++k) {
                        y[2 * k] = first[2 * k] - second[2 * k + 1];
                        y[2 * k + 1] = first[2 * k + 1] + second[2 * k];
                        y[2 * (n - k)] = first[2 * k] + second[2 * k + 1];
                        y[2 * (n - k) + 1] = second[2 * k] - first[2 * k + 1];
                    }
                } else {
                    for (std::size_t k = 1; k + 4 <= h; k += 4)
                        JoinPairFour(n, k, first, second, y);
                    JoinPairFour(n, h - 4, first, second, y);
                }
                y[0] = first[0];
                y[1] = second[0];
                y[2 * h] = first[2 * h];
                y[2 * h + 1] = second[2 * h];
            },
        n, first, second, y);
}

// Plans for problems that FFTW's estimate plans poorly on processors with AVX: the 32-point complex
// transforms of the packed set-ups and the pair inverses of 64 to 4096 points (out of place, arrays
// aligned as AllocateArray aligns them), where the estimate picks SSE2 codelets or decompositions
// that take 10 to 30 % more instructions than these AVX ones. Made once with FFTW_EXHAUSTIVE (32
// points) and FFTW_PATIENT; fixed here so that every run plans the same. A build of FFTW that does
// not know these codelets rejects the whole text, and then plans by estimate alone.
constexpr const char* kPackedWisdom = R"((fftw-3.3.10 fftwf_wisdom #x9e7d4dee #xdb14fed1 #x34bf76a4 #xeb6e8fdf
  (fftwf_codelet_t2fv_4_avx 0 #x1040 #x1040 #x0 #x2e409fb5 #xc8ae30f5 #x9595d1bf #xf92668ad)
  (fftwf_codelet_n2fv_8_avx 0 #x1040 #x1040 #x0 #x7762d90b #x5d2dda4d #xd0913aaa #x2277f831)
  (fftwf_codelet_t2bv_8_avx 0 #x1040 #x1040 #x0 #x9d2a9389 #xa11bb061 #xea224368 #xb6d89bb4)
  (fftwf_codelet_n2bv_4_avx 0 #x1040 #x1040 #x0 #x72481b60 #x078edd36 #xa4bee45e #xf79fa7d2)
  (fftwf_codelet_n2bv_8_avx 0 #x11048 #x11048 #x0 #x8e850db9 #x586d0920 #x3fa730b1 #x871ca6ac)
  (fftwf_codelet_t2bv_8_avx 0 #x11048 #x11048 #x0 #xbc91c04d #x38665880 #xcf423043 #x62f00107)
  (fftwf_codelet_n2bv_8_avx 0 #x11048 #x11048 #x0 #x05152362 #x7501c200 #xae06a8b0 #x85142771)
  (fftwf_codelet_t2bv_16_avx 0 #x11048 #x11048 #x0 #xdecbd8fc #x48c91b31 #x1e3d2434 #xc732f759)
  (fftwf_codelet_n2bv_8_avx 0 #x11048 #x11048 #x0 #xbd7ff304 #x3b08865b #x47962b2b #xd1189ffa)
  (fftwf_codelet_n2bv_8_avx 0 #x11048 #x11048 #x0 #x017d7382 #xbd6f3d64 #x1cc0b76d #x12cff5e6)
  (fftwf_codelet_t2bv_32_avx 0 #x11048 #x11048 #x0 #xb070d958 #x23f0478f #x95da449c #x52df1d59)
  (fftwf_codelet_t1bv_32_avx 0 #x11048 #x11048 #x0 #x71b35416 #x033191ee #x08427f48 #x060813e0)
  (fftwf_codelet_n2bv_16_avx 0 #x11048 #x11048 #x0 #x69e4a0f4 #xcf656847 #xcf0aef22 #x2ee44d7c)
  (fftwf_codelet_t2bv_32_avx 0 #x11048 #x11048 #x0 #xd86f0fcc #x804581bb #x5ccfdfba #x14108c49)
  (fftwf_codelet_n2bv_32_avx 0 #x11048 #x11048 #x0 #x7915b129 #x48243e82 #xe00b783f #xe6fb8a03)
  (fftwf_codelet_n2bv_32_avx 0 #x11048 #x11048 #x0 #x9eb2edbf #x922114ae #xb3ba36b9 #x31dd942c)
  (fftwf_codelet_n2bv_32_avx 0 #x11048 #x11048 #x0 #x99e60d73 #x0bde6d2d #xf46fd4b1 #xc03f9218)
  (fftwf_codelet_t2bv_64_avx 0 #x11048 #x11048 #x0 #x889f271b #xfc322bc3 #x77dab9f2 #x358ba725)
  (fftwf_codelet_n2bv_64_avx 0 #x11048 #x11048 #x0 #x6c447a57 #x88d0c094 #x74220cbd #xa4af46b7)
  (fftwf_codelet_t1bv_64_avx 0 #x11048 #x11048 #x0 #xb9da9e1a #xb5ad84a3 #xd98a6c23 #x906c1255)
  (fftwf_codelet_n2bv_64_avx 0 #x11048 #x11048 #x0 #x173bfad6 #xfe0ac75c #x930d4dd6 #x56064877)
))";

// Before the first packed plan of the process, under the planner lock.
void ImportPackedWisdom()
{
    static bool imported = false;
    if (imported)
        return;
    imported = true;
    fftwf_import_wisdom_from_string(kPackedWisdom);
}

// The complex plans of a packed set-up of n points, n >= 4, and its split factors.
bool PlanPacked(IPP::FFTState_Float& state)
{
    ImportPackedWisdom();
    const std::size_t h = state.n / 2;
    state.packed = true;
    state.factors.resize(2 * (h + 1));
    for (std::size_t k = 0; k <= h; ++k) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(state.n);
        state.factors[2 * k] = static_cast<float>(std::cos(angle));
        state.factors[2 * k + 1] = static_cast<float>(std::sin(angle));
    }
    state.splitFactors.resize(4 * (h + 1));
    float* cosines = state.splitFactors.data();
    float* sines = cosines + 2 * (h + 1);
    for (std::size_t k = 0; k <= h; ++k) {
        const float c = 0.5f * state.factors[2 * k];
        const float s = 0.5f * state.factors[2 * k + 1];
        cosines[2 * k] = c;
        cosines[2 * k + 1] = -c;
        sines[2 * k] = -s;
        sines[2 * k + 1] = -s;
    }
    auto from = AllocateArray<float>(2 * state.n);
    auto to = AllocateArray<float>(2 * state.n);
    if (!from || !to)
        return false;
    auto* a = reinterpret_cast<fftwf_complex*>(from.get());
    auto* b = reinterpret_cast<fftwf_complex*>(to.get());
    const int points = static_cast<int>(h);
    state.forward = fftwf_plan_dft_1d(points, a, b, FFTW_FORWARD, FFTW_ESTIMATE);
    state.inverse = fftwf_plan_dft_1d(points, b, a, FFTW_BACKWARD, FFTW_ESTIMATE);
    state.pairInverse = fftwf_plan_dft_1d(2 * points, b, a, FFTW_BACKWARD, FFTW_ESTIMATE);
    return state.forward != nullptr && state.inverse != nullptr && state.pairInverse != nullptr;
}

bool InitRealSpec(IPP::FFTState_Float** setup, int order, bool packed)
{
    auto state = NewState(setup, order);
    if (!state)
        return false;
    const int n = static_cast<int>(state->n);
    {
        std::lock_guard<std::mutex> guard(PlannerLock());
        if (packed && state->n >= 4 && Util::HasAvx2()) {
            if (!PlanPacked(*state))
                return false;
            *setup = state.release();
            return true;
        }
        auto time = AllocateArray<float>(state->n);
        auto freq = AllocateArray<float>(CcsFloats(state->n));
        if (!time || !freq)
            return false;
        auto* bins = reinterpret_cast<fftwf_complex*>(freq.get());
        state->forward = fftwf_plan_dft_r2c_1d(n, time.get(), bins, FFTW_ESTIMATE);
        // A plan that preserved its input would allocate a buffer at every execution from 256 points up.
        state->inverse = fftwf_plan_dft_c2r_1d(n, bins, time.get(), FFTW_ESTIMATE);
        if (state->forward == nullptr || state->inverse == nullptr) {
            state.reset();
            return false;
        }
    }
    *setup = state.release();
    return true;
}

} // namespace

bool InitSpec(IPP::FFTState_Float** setup, int order)
{
    return InitRealSpec(setup, order, false);
}

bool InitPackedSpec(IPP::FFTState_Float** setup, int order)
{
    return InitRealSpec(setup, order, true);
}

void GetBufferSize(const IPP::FFTState_Float* setup, std::int32_t* bytes)
{
    if (bytes == nullptr)
        return;
    *bytes = setup == nullptr ? 0 : WorkArea<float>::Bytes(SlotFloats(*setup), kRealSlots);
}

namespace {

struct RealArrays
{
    float* in;
    float* out;
    bool Ready() const { return in != nullptr && out != nullptr; }
};

// The arrays a real transform of `from` source floats into `to` destination floats runs on. A transform
// that destroys its input always reads a copy.
RealArrays StageReal(const float* source, std::size_t from, float* destination, std::size_t to, std::size_t n,
                     std::uint8_t* workBuffer, bool destroysInput)
{
    const WorkArea<float> area(workBuffer, CcsFloats(n));
    const bool copy = destroysInput || Overlaps(source, from * sizeof(float), destination, to * sizeof(float));
    return {InputArray(source, from, copy, area.Slot(0)), OutputArray(destination, area.Slot(1))};
}

// The source is read whole before the destination is written, so they may overlap.
void ForwardPacked(const float* source, float* destination, const IPP::FFTState_Float& setup, std::uint8_t* workBuffer)
{
    const std::size_t n = setup.n;
    const WorkArea<float> area(workBuffer, SlotFloats(setup));
    float* in = InputArray(source, n, false, area.Slot(0));
    float* halves = area.Slot(1);
    if (in == nullptr || halves == nullptr)
        return;
    fftwf_execute_dft(setup.forward, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(halves));
    const float* cosines = setup.splitFactors.data();
    SplitHalves(n / 2, halves, {cosines, cosines + n + 2}, destination);
}

// The source is read whole (and left unchanged) before the destination is written.
bool InversePacked(const float* source, float* destination, const IPP::FFTState_Float& setup, std::uint8_t* workBuffer,
                   RealArrays& arrays)
{
    const std::size_t n = setup.n;
    const WorkArea<float> area(workBuffer, SlotFloats(setup));
    arrays = {area.Slot(1), OutputArray(destination, area.Slot(0))};
    if (!arrays.Ready())
        return false;
    JoinHalves(n / 2, source, setup.factors.data(), arrays.in);
    fftwf_execute_dft(setup.inverse, reinterpret_cast<fftwf_complex*>(arrays.in),
                      reinterpret_cast<fftwf_complex*>(arrays.out));
    return true;
}

} // namespace

void ForwardReal(const float* source, float* destination, const IPP::FFTState_Float* setup, std::uint8_t* workBuffer)
{
    if (setup == nullptr || source == nullptr || destination == nullptr)
        return;
    const std::size_t n = setup->n;
    if (setup->packed) {
        ForwardPacked(source, destination, *setup, workBuffer);
        return;
    }
    const RealArrays arrays = StageReal(source, n, destination, CcsFloats(n), n, workBuffer, false);
    if (!arrays.Ready())
        return;
    fftwf_execute_dft_r2c(setup->forward, arrays.in, reinterpret_cast<fftwf_complex*>(arrays.out));
    FinishUnscaled(arrays.out, destination, CcsFloats(n));
}

namespace {

// The c2r transform of source into destination; false when it could not run. arrays.out is where
// the result went: the destination or a slot.
bool RunInverseReal(const float* source, float* destination, const IPP::FFTState_Float* setup, std::uint8_t* workBuffer,
                    RealArrays& arrays)
{
    if (setup == nullptr || source == nullptr || destination == nullptr)
        return false;
    const std::size_t n = setup->n;
    if (setup->packed)
        return InversePacked(source, destination, *setup, workBuffer, arrays);
    arrays = StageReal(source, CcsFloats(n), destination, n, n, workBuffer, true);
    if (!arrays.Ready())
        return false;
    fftwf_execute_dft_c2r(setup->inverse, reinterpret_cast<fftwf_complex*>(arrays.in), arrays.out);
    return true;
}

} // namespace

void InverseReal(const float* source, float* destination, const IPP::FFTState_Float* setup, std::uint8_t* workBuffer)
{
    RealArrays arrays{};
    if (RunInverseReal(source, destination, setup, workBuffer, arrays))
        FinishInverse(arrays.out, destination, setup->n, 1.0f / static_cast<float>(setup->n));
}

void InverseRealUnscaled(const float* source, float* destination, const IPP::FFTState_Float* setup,
                         std::uint8_t* workBuffer)
{
    RealArrays arrays{};
    if (RunInverseReal(source, destination, setup, workBuffer, arrays))
        FinishUnscaled(arrays.out, destination, setup->n);
}

bool InverseRealPairUnscaled(const float* first, const float* second, float* interleaved,
                             const IPP::FFTState_Float* setup, std::uint8_t* workBuffer)
{
    if (setup == nullptr || !setup->packed || first == nullptr || second == nullptr || interleaved == nullptr)
        return false;
    const std::size_t n = setup->n;
    const WorkArea<float> area(workBuffer, SlotFloats(*setup));
    float* spectrum = area.Slot(1);
    float* out = OutputArray(interleaved, area.Slot(0));
    if (spectrum == nullptr || out == nullptr)
        return false;
    JoinPair(n, first, second, spectrum);
    fftwf_execute_dft(setup->pairInverse, reinterpret_cast<fftwf_complex*>(spectrum),
                      reinterpret_cast<fftwf_complex*>(out));
    FinishUnscaled(out, interleaved, 2 * n);
    return true;
}

void FreeSpec(IPP::FFTState_Float* setup)
{
    if (setup == nullptr)
        return;
    std::lock_guard<std::mutex> guard(PlannerLock());
    std::unique_ptr<IPP::FFTState_Float> owned(setup);
}

int GetOrder(const IPP::FFTState_Float* setup)
{
    return setup == nullptr ? -1 : setup->order;
}

bool InitSpec2(IPP::FFTState_Complex_Double_Deinterleaved** setup, int order)
{
    auto state = NewState(setup, order);
    if (!state)
        return false;
    {
        std::lock_guard<std::mutex> guard(PlannerLock());
        auto arrays = AllocateArray<double>(state->n * 4);
        if (!arrays)
            return false;
        double* base = arrays.get();
        const std::size_t n = state->n;
        fftw_iodim dim{static_cast<int>(n), 1, 1};
        state->plan =
            fftw_plan_guru_split_dft(1, &dim, 0, nullptr, base, base + n, base + 2 * n, base + 3 * n, FFTW_ESTIMATE);
        if (state->plan == nullptr)
            return false;
    }
    *setup = state.release();
    return true;
}

void GetBufferSize2(const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::int32_t* bytes)
{
    if (bytes == nullptr)
        return;
    *bytes = setup == nullptr ? 0 : WorkArea<double>::Bytes(setup->n, kComplexSlots);
}

namespace {

// One split-array transform; the inverse is the forward plan run on swapped real and imaginary parts.
void RunComplex(const double* sourceRe, const double* sourceIm, double* destinationRe, double* destinationIm,
                const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::uint8_t* workBuffer, bool inverse)
{
    if (setup == nullptr || sourceRe == nullptr || sourceIm == nullptr || destinationRe == nullptr ||
        destinationIm == nullptr)
        return;
    const std::size_t n = setup->n;
    const std::size_t bytes = n * sizeof(double);
    const WorkArea<double> area(workBuffer, n);
    const auto overlapsOutput = [&](const double* source) {
        return Overlaps(source, bytes, destinationRe, bytes) || Overlaps(source, bytes, destinationIm, bytes);
    };
    double* inRe = InputArray(sourceRe, n, overlapsOutput(sourceRe), area.Slot(0));
    double* inIm = InputArray(sourceIm, n, overlapsOutput(sourceIm), area.Slot(1));
    double* outRe = OutputArray(destinationRe, area.Slot(2));
    double* outIm = OutputArray(destinationIm, area.Slot(3));
    if (inRe == nullptr || inIm == nullptr || outRe == nullptr || outIm == nullptr)
        return;
    if (!inverse) {
        fftw_execute_split_dft(setup->plan, inRe, inIm, outRe, outIm);
        FinishUnscaled(outRe, destinationRe, n);
        FinishUnscaled(outIm, destinationIm, n);
        return;
    }
    fftw_execute_split_dft(setup->plan, inIm, inRe, outIm, outRe);
    const double scale = 1.0 / static_cast<double>(n);
    FinishInverse(outRe, destinationRe, n, scale);
    FinishInverse(outIm, destinationIm, n, scale);
}

} // namespace

void ForwardComplex2(const double* sourceRe, const double* sourceIm, double* destinationRe, double* destinationIm,
                     const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::uint8_t* workBuffer)
{
    RunComplex(sourceRe, sourceIm, destinationRe, destinationIm, setup, workBuffer, false);
}

void InverseComplex2(const double* sourceRe, const double* sourceIm, double* destinationRe, double* destinationIm,
                     const IPP::FFTState_Complex_Double_Deinterleaved* setup, std::uint8_t* workBuffer)
{
    RunComplex(sourceRe, sourceIm, destinationRe, destinationIm, setup, workBuffer, true);
}

void FreeSpec2(IPP::FFTState_Complex_Double_Deinterleaved* setup)
{
    if (setup == nullptr)
        return;
    std::lock_guard<std::mutex> guard(PlannerLock());
    std::unique_ptr<IPP::FFTState_Complex_Double_Deinterleaved> owned(setup);
}

} // namespace Util::FFT
