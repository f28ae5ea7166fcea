#include "dsp/decrackle/LevelGroups.h"

#include <algorithm>

namespace DSP {

void LevelGroups::Configure(const double* estimates, std::uint32_t levels)
{
    m_costs.assign(estimates, estimates + levels);
    m_measured.assign(levels, 0);
    for (std::vector<std::uint32_t>* list : {&m_levels, &m_nextLevels, &m_order, &m_groupOf})
        list->assign(levels, 0);
    m_begin.assign(std::size_t{levels} + 1, 0);
    m_nextBegin.assign(std::size_t{levels} + 1, 0);
    m_loads.assign(levels, 0.0);
    m_groupCount = 0;
    SetGroupCount(1);
}

void LevelGroups::SetGroupCount(std::uint32_t groups)
{
    const auto levels = static_cast<std::uint32_t>(m_costs.size());
    groups = std::clamp(groups, 1u, std::max(levels, 1u));
    if (groups == m_groupCount)
        return;
    m_groupCount = groups;
    Group(m_levels, m_begin);
}

void LevelGroups::Learn(std::uint32_t level, double cost)
{
    if (m_measured[level] == 0) {
        m_measured[level] = 1;
        m_costs[level] = cost;
        return;
    }
    m_costs[level] += (cost - m_costs[level]) * kLearnRate;
}

bool LevelGroups::Rebalance()
{
    Group(m_nextLevels, m_nextBegin);
    if (Makespan(m_nextLevels, m_nextBegin) >= GetMakespan() * (1.0 - kMargin))
        return false;
    m_levels.swap(m_nextLevels);
    m_begin.swap(m_nextBegin);
    return true;
}

double LevelGroups::Makespan(const std::vector<std::uint32_t>& levels, const std::vector<std::uint32_t>& begin) const
{
    double most = 0.0;
    for (std::uint32_t g = 0; g < m_groupCount; ++g) {
        double load = 0.0;
        for (std::uint32_t i = begin[g]; i < begin[g + 1]; ++i)
            load += m_costs[levels[i]];
        most = std::max(most, load);
    }
    return most;
}

void LevelGroups::Group(std::vector<std::uint32_t>& levels, std::vector<std::uint32_t>& begin)
{
    const auto count = static_cast<std::uint32_t>(m_costs.size());
    for (std::uint32_t l = 0; l < count; ++l)
        m_order[l] = l;
    // Of equal costs the finer (later) level first.
    std::sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return m_costs[a] != m_costs[b] ? m_costs[a] > m_costs[b] : a > b;
    });
    const auto loads = m_loads.begin();
    std::fill_n(loads, m_groupCount, 0.0);
    std::fill(begin.begin(), begin.end(), 0u);
    for (std::uint32_t level : m_order) {
        const auto least = static_cast<std::uint32_t>(std::min_element(loads, loads + m_groupCount) - loads);
        m_groupOf[level] = least;
        loads[least] += m_costs[level];
        ++begin[least + 1];
    }
    for (std::uint32_t g = 0; g < count; ++g)
        begin[g + 1] += begin[g];
    // Each group's levels in the order taken, costliest first; begin[g] runs ahead while filling.
    for (std::uint32_t level : m_order)
        levels[begin[m_groupOf[level]]++] = level;
    for (std::uint32_t g = m_groupCount; g > 0; --g)
        begin[g] = begin[g - 1];
    begin[0] = 0;
}

} // namespace DSP
