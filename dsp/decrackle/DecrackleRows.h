#pragma once

// DSP::DecrackleRows: the row kernels of a de-crackle level (Decrackle), the vector loops over its
// band and bin rows. The lanes of a row are the channels' bins (or bands) one after another, as the
// level keeps them. Each entry point runs through Util::RunWide (its AVX2 copy rounds as the baseline
// does) and covers every channel, so that one hop takes few of them. Stateless; any thread; no
// allocation.

#include <algorithm>
#include <array>
#include <cstdint>

namespace DSP::DecrackleRows {

inline constexpr std::uint32_t kMaxRows = 5;
// Keeps the detection ratios finite; the kept test scales it with the sums.
inline constexpr float kRatioFloor = 1e-9f;
inline constexpr float kSoftMaskSpan = 1.5f;
inline constexpr float kGainLow = 1.15f;
inline constexpr float kGainHigh = 1.35f;

// 0 at or below low, 1 at or above high, linear in between (low <= high). Written as a clamp so that
// loops over bins vectorise; with low == high the quotient is ±inf or NaN, which the clamp turns into
// 1 or 0 as the comparisons would.
inline float Ramp(float value, float low, float high)
{
    return std::min(1.0f, std::max(0.0f, (value - low) / (high - low)));
}

// The excitation of each channel's bands (count per row of excitation[c]) weighed in place, and its
// magnitude, channel after channel, into magnitude.
void WeighExcitation(std::uint32_t channels, std::uint32_t count, float* const* excitation, float* magnitude);
// mean = |mean / length - centre|, in place.
void MeanDistances(std::uint32_t count, float length, const float* centre, float* mean);
// values (the excitation's sums, in place) become the ramped ratio of deviation to excitation means.
void DeviationRatios(std::uint32_t count, float length, const float* deviation, float* values);
// The detection quantity (in place, from the excitation spread) between the root magnitude and the
// weighed excitation, by the band ratio.
void DetectionQuantity(std::uint32_t count, const float* root, const float* ratio, float* detection);
// Bin weights from the periodicity and the band ratio.
void BinWeights(std::uint32_t count, const float* periodicity, const float* ratio, float* weight);
// destination = std::max(source, 0) value by value (a NaN and -0 kept).
void NotBelowZero(std::uint32_t count, const float* source, float* destination);

// What a detection row formed: nothing (its mask keeps every bin: no ratios, gains of 1), its ratios
// and a mask of 1 (gains of 1), or its ratios, mask and gains (these only inside the minimum).
enum class RowKind : std::uint8_t {
    kKept,
    kOnes,
    kGains,
};

// What one detection row reads, over all lanes (channels × bins): the spread sums and the
// root-magnitude sums of the K frames before (past) and after (future) its centre window, the centre
// window's sums and 1 / their length.
struct DetectionRow
{
    const float* past;
    const float* future;
    const double* rootPast;
    const double* rootFuture;
    const float* centre;
    float centreScale;
};

// Every detection row of every channel: the bins' weights and the magnitudes of the frame repaired,
// 1 / K (share), the threshold, the root sums' inverse scale and the half-width of the masks' smoothing.
// The rows' ratios, soft masks and smoothed masks go to rows × lanes values each, row after row.
// uniformMask: what the smoothing makes of a mask of +0 (0) or 1 (1) in every bin, null when it makes
// no one value of them. keptGains: a channel whose rows keep every bin gets gains of 1 written.
// rowKinds (null: not wanted): what each row of each channel formed, channel after channel.
struct DetectionInputs
{
    std::uint32_t channels;
    std::uint32_t bins;
    std::uint32_t rows;
    std::array<DetectionRow, kMaxRows> row;
    const float* weight;
    const float* magnitude;
    float share;
    float threshold;
    float rootInverseScale;
    std::uint32_t maskHalfWidth;
    const float* uniformMask;
    bool keptGains;
    float* ratio;
    float* mask;
    float* smoothed;
    std::uint8_t* rowKinds;
};

// Per channel, the rows' gains and their minimum over the rows (from 1) into gainMin (every lane),
// and kept[c] = 1 where every row kept every bin of channel c (0 otherwise).
void DetectRows(const DetectionInputs& in, float* gainMin, std::uint8_t* kept);

// What the gains' smoothing reads: the half-width across bins, where the gains smoothed across bins go
// (every lane), what that smoothing makes of gains of 1 in every bin (keptKnown: one value of them),
// the step in time towards them, and flip and sign (0 and 1 for the repaired frame, 1 and -1 for the
// residual).
struct GainSmoothing
{
    std::uint32_t channels;
    std::uint32_t bins;
    std::uint32_t halfWidth;
    float* smoothed;
    float kept;
    bool keptKnown;
    float smoothing;
    float flip;
    float sign;
};

// Per channel: the gains (every lane) smoothed across bins, then in time with the state (every lane);
// the gain becomes flip + sign × state⁴ × gain (in place) and scales both parts of each bin of
// spectrum[c]. A channel with kept[c] set has gains of 1 (where keptKnown; they are not read).
void ScaleSpectra(const GainSmoothing& in, const std::uint8_t* kept, float* state, float* gains,
                  float* const* spectrum);

} // namespace DSP::DecrackleRows
