#pragma once

// Reference::RecordingProbe: keeps every stage call of a de-crackle level or engine, per stage,
// channel and index in call order, so that two runs (the engine and this reference, or two runs of
// either) can be compared stage by stage. Test-only; allocates on every call.

#include "dsp/decrackle/DecrackleProbe.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Reference {

class RecordingProbe : public DSP::DecrackleProbe
{
public:
    using Key = std::tuple<std::string, std::uint32_t, std::uint32_t>; // stage, channel, index
    using Calls = std::vector<std::vector<double>>;

    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
               std::uint32_t count) override;
    void Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
               std::uint32_t count) override;

    const std::map<Key, Calls>& GetCalls() const { return m_calls; }
    // The calls of one stage, channel and index (empty when there were none).
    const Calls& Get(std::string_view stage, std::uint32_t channel, std::uint32_t index) const;
    bool AllFinite() const { return m_allFinite; }

private:
    template <typename T>
    void Record(std::string_view stage, std::uint32_t channel, std::uint32_t index, const T* values,
                std::uint32_t count);

    std::map<Key, Calls> m_calls;
    bool m_allFinite = true;
};

struct StageDifference
{
    RecordingProbe::Key key;
    std::size_t call = 0;  // n-th call of that stage, channel and index
    std::size_t value = 0; // index inside the call; the call's length when the lengths differ
    double expected = 0.0;
    double actual = 0.0;
    std::string Describe() const;
};

// The first value, in key order and then call order, where |actual - expected| exceeds tolerance
// times the largest magnitude of that call in either run (at least 1e-30); a stage or a call present
// in one run only counts as a difference.
std::optional<StageDifference> FirstDifference(const RecordingProbe& expected, const RecordingProbe& actual,
                                               double tolerance);

} // namespace Reference
