#pragma once

// DSP::DecrackleProbe: an observer of the intermediate values of a de-crackle level's hops and of the
// engine's mix, for tests that compare the processing stage by stage. No probe is set by default. A
// probe changes nothing of what runs: it gets the values of the path that runs without it, copied out
// where they are formed. It is called on the processing thread and must not keep the pointers: the
// engine's stages inside Process, a level's at once when the level runs alone, else once the
// engine's chunk that ran the level (maybe on a worker, maybe past the call) is done.
//
// For one stage, channel and index the n-th call belongs to the n-th time the stage would be
// computed, and calls come in that order: a level's stages once per detecting hop and channel (its
// power spectrum once per hop and channel, also while it passes through), the engine's per-level
// stages once per frame of that level read in a sub-chunk, its per-group stages once per sub-chunk
// and channel. Where the fused path does not form a stage's values, the call is empty (count 0):
// the ratios of a row that keeps every bin, a row's gains (formed only inside the minimum over the
// rows), the engine's running sums and raw weights of every frame of a sub-chunk but its last. Where
// it knows them without forming them, they come as such: a kept row's mask and gains, the minimum
// gains of a channel whose rows all kept every bin (ones).

#include <cstdint>
#include <string_view>

namespace DSP {

class DecrackleProbe
{
public:
    // Stage names; index is the row j for the per-row stages and the level l for the engine's per-level
    // stages, 0 otherwise.
    // Level, per hop and channel: the power |X|² of the newest frame's bins.
    static constexpr std::string_view kPower = "power";
    // Level, per detecting hop (channel 0): the smoothed level h and the threshold u.
    static constexpr std::string_view kLevel = "level";
    static constexpr std::string_view kThreshold = "threshold";
    // Level, per detecting hop and channel: the band means of the newest frame (N_B values), the
    // excitation of frame s1 as the excitation object wrote it (N_B), the band ratio D per band before
    // smoothing (N_B), the smoothed band ratio (N), the detection quantity of frame s1 (N), the bin
    // weights (N).
    static constexpr std::string_view kBandLevel = "bandLevel";
    static constexpr std::string_view kExcitation = "excitation";
    static constexpr std::string_view kBandDeviation = "bandDeviation";
    static constexpr std::string_view kBandRatio = "bandRatio";
    static constexpr std::string_view kDetection = "detection";
    static constexpr std::string_view kBinWeight = "binWeight";
    // Level, per detecting hop, channel and row j: the ratio, the soft mask and the row's gain γ (N).
    static constexpr std::string_view kRatio = "ratio";
    static constexpr std::string_view kSoftMask = "softMask";
    static constexpr std::string_view kRowGain = "rowGain";
    // Level, per detecting hop and channel: the minimum over the rows (N) and the gain applied (N).
    static constexpr std::string_view kGainMin = "gainMin";
    static constexpr std::string_view kGain = "gain";
    // Engine, per channel and level l, for each frame of the level read in a sub-chunk: the
    // Hann-smoothed magnitude and power sums and the raw weight of every group (groupCount values;
    // the sums worked out a chunk ahead are not clamped at 0).
    static constexpr std::string_view kSmoothMag = "smoothMag";
    static constexpr std::string_view kSmoothPow = "smoothPow";
    static constexpr std::string_view kRawWeight = "rawWeight";
    // Engine, per sub-chunk, channel and level l: the normalised weight of every group (groupCount).
    static constexpr std::string_view kWeight = "weight";
    // Engine, per sub-chunk and channel: the mixed spectrum (2 × bins floats).
    static constexpr std::string_view kMix = "mix";

    virtual ~DecrackleProbe() = default;
    virtual void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
                       std::uint32_t count) = 0;
    virtual void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
                       std::uint32_t count) = 0;
};

} // namespace DSP
