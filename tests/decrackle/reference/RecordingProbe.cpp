#include "decrackle/reference/RecordingProbe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Reference {

void RecordingProbe::Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
                           std::uint32_t count)
{
    Record(stage, channel, index, values, count);
}

void RecordingProbe::Stage(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values,
                           std::uint32_t count)
{
    Record(stage, channel, index, values, count);
}

template <typename T>
void RecordingProbe::Record(std::string_view stage, std::uint32_t channel, std::uint32_t index, const T* values,
                            std::uint32_t count)
{
    std::vector<double> call(values, values + count);
    for (double v : call)
        m_allFinite = m_allFinite && std::isfinite(v);
    m_calls[Key(std::string(stage), channel, index)].push_back(std::move(call));
}

const RecordingProbe::Calls& RecordingProbe::Get(std::string_view stage, std::uint32_t channel,
                                                 std::uint32_t index) const
{
    static const Calls kNone;
    const auto it = m_calls.find(Key(std::string(stage), channel, index));
    return it == m_calls.end() ? kNone : it->second;
}

std::string StageDifference::Describe() const
{
    std::ostringstream text;
    text << std::get<0>(key) << " channel " << std::get<1>(key) << " index " << std::get<2>(key) << " call " << call
         << " value " << value << ": expected " << expected << ", actual " << actual;
    return text.str();
}

namespace {

std::optional<StageDifference> CompareCalls(const RecordingProbe::Key& key, const RecordingProbe::Calls& expected,
                                            const RecordingProbe::Calls& actual, double tolerance)
{
    const std::size_t calls = std::max(expected.size(), actual.size());
    for (std::size_t n = 0; n < calls; ++n) {
        if (n >= expected.size() || n >= actual.size())
            return StageDifference{key, n, 0, static_cast<double>(expected.size()), static_cast<double>(actual.size())};
        const std::vector<double>& a = expected[n];
        const std::vector<double>& b = actual[n];
        if (a.size() != b.size())
            return StageDifference{key, n, a.size(), static_cast<double>(a.size()), static_cast<double>(b.size())};
        double scale = 1e-30;
        for (std::size_t i = 0; i < a.size(); ++i)
            scale = std::max({scale, std::fabs(a[i]), std::fabs(b[i])});
        for (std::size_t i = 0; i < a.size(); ++i) {
            const bool same = a[i] == b[i] || std::fabs(a[i] - b[i]) <= tolerance * scale;
            if (!same)
                return StageDifference{key, n, i, a[i], b[i]};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<StageDifference> FirstDifference(const RecordingProbe& expected, const RecordingProbe& actual,
                                               double tolerance)
{
    static const RecordingProbe::Calls kNone;
    std::map<RecordingProbe::Key, bool> keys;
    for (const auto& [key, calls] : expected.GetCalls())
        keys[key] = true;
    for (const auto& [key, calls] : actual.GetCalls())
        keys[key] = true;
    for (const auto& [key, present] : keys) {
        const auto a = expected.GetCalls().find(key);
        const auto b = actual.GetCalls().find(key);
        const RecordingProbe::Calls& callsA = a == expected.GetCalls().end() ? kNone : a->second;
        const RecordingProbe::Calls& callsB = b == actual.GetCalls().end() ? kNone : b->second;
        if (auto difference = CompareCalls(key, callsA, callsB, tolerance))
            return difference;
    }
    return std::nullopt;
}

} // namespace Reference
