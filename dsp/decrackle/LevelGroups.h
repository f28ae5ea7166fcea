#pragma once

// DSP::LevelGroups: the levels of the chunk-ahead pipeline shared out into groups, so that each
// worker runs the same levels chunk after chunk and finds their state in its own cache.
// The groups are balanced by each level's measured cost (longest first, each to the group with the
// least so far) and change only when that lowers the costliest group by a margin, so that a level
// stays on its worker while costs waver. Configure allocates, at set-up; the rest runs on the
// processing thread without allocating. Learn is called for a level by the one thread that runs it;
// the rest between runs.

#include <cstdint>
#include <vector>

namespace DSP {

class LevelGroups
{
public:
    // A new grouping is taken when its costliest group costs less than the present one's by 1/16.
    static constexpr double kMargin = 1.0 / 16.0;
    // Weight of a new measurement in a level's cost.
    static constexpr double kLearnRate = 1.0 / 8.0;

    // `estimates`: per level, a first guess of its cost, until it has been measured.
    void Configure(const double* estimates, std::uint32_t levels);
    // At most one group per level; at least one. Groups the levels anew when the count changes.
    void SetGroupCount(std::uint32_t groups);
    void Learn(std::uint32_t level, double cost);
    // Groups the levels anew when that pays (kMargin); answers whether it did.
    bool Rebalance();

    std::uint32_t GetGroupCount() const { return m_groupCount; }
    // Group g's levels, costliest first.
    const std::uint32_t* GetLevels(std::uint32_t group) const { return m_levels.data() + m_begin[group]; }
    std::uint32_t GetLevelCount(std::uint32_t group) const { return m_begin[group + 1] - m_begin[group]; }
    double GetCost(std::uint32_t level) const { return m_costs[level]; }
    // The cost of the costliest group.
    double GetMakespan() const { return Makespan(m_levels, m_begin); }

private:
    // The levels, costliest first, each into the group with the least cost so far: the levels group
    // after group into `levels`, where each group begins into `begin`.
    void Group(std::vector<std::uint32_t>& levels, std::vector<std::uint32_t>& begin);
    double Makespan(const std::vector<std::uint32_t>& levels, const std::vector<std::uint32_t>& begin) const;

    std::uint32_t m_groupCount = 0;
    std::vector<double> m_costs;
    // Whether a level's cost was learnt once: a byte each, as the threads that run the levels set
    // their own at once (the bits of a std::vector<bool> share words).
    std::vector<std::uint8_t> m_measured;
    // The levels, group after group, and where each group begins (one more entry than levels).
    std::vector<std::uint32_t> m_levels;
    std::vector<std::uint32_t> m_begin;
    // Set-up sized room for a grouping being worked out.
    std::vector<std::uint32_t> m_nextLevels;
    std::vector<std::uint32_t> m_nextBegin;
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_groupOf;
    std::vector<double> m_loads;
};

} // namespace DSP
