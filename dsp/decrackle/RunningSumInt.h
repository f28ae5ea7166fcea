#pragma once

// RunningSumInt: exact sliding sums of the last ringSize values pushed, for one or more lanes that
// are pushed together (one lane per frequency bin, say). Every value enters the ring as the integer
// x × scale rounded to the nearest (ties to even) and leaves as the same integer, so the sums never
// drift however long the stream. Values are bounded so that ringSize of them fit a 64-bit total.
// Sized in Setup; Push allocates nothing. Owned by one processor; no locking.

#include <cstdint>
#include <vector>

class RunningSumInt
{
public:
    RunningSumInt() = default;
    RunningSumInt(const RunningSumInt&) = default;
    RunningSumInt& operator=(const RunningSumInt&) = default;
    RunningSumInt(RunningSumInt&&) noexcept = default;
    RunningSumInt& operator=(RunningSumInt&&) noexcept = default;
    virtual ~RunningSumInt() = default;

    // A ring of ringSize values per lane, scale integer units per unit of value; then Reset.
    void Setup(std::uint32_t ringSize, float initialValue, float scale, std::uint32_t lanes = 1);
    // Every ring entry holds the initial value, every total ringSize times it.
    void Reset();

    // Lane 0: pushes x and answers the sum of the last ringSize values; x itself with an empty ring.
    float Push(float x);
    // One value per lane; sums[k] gets lane k's sum (x[k] itself with an empty ring). sums may be
    // null when only the push is wanted.
    void Push(const float* x, float* sums);

    std::uint32_t GetRingSize() const { return m_ringSize; }
    std::uint32_t GetLanes() const { return m_lanes; }
    float GetInitialValue() const { return m_initialValue; }
    float GetScale() const { return m_scale; }
    // The ring slot the next push overwrites.
    std::uint32_t GetPosition() const { return m_position; }
    // Lane k's total in integer units.
    std::int64_t GetTotal(std::uint32_t lane) const { return m_totals[lane]; }

private:
    std::int64_t Quantize(float x) const;
    // Pushes x into a lane of the current ring slot; answers the lane's new total.
    std::int64_t PushLane(std::uint32_t lane, float x, std::int64_t* ring);
    void Advance();

    std::uint32_t m_position = 0;
    std::vector<std::int64_t> m_ring; // slot-major: m_lanes values per slot
    std::vector<std::int64_t> m_totals;
    float m_initialValue = 0.0f;
    float m_scale = 1.0f;
    float m_inverseScale = 1.0f;
    std::uint32_t m_ringSize = 0;
    std::uint32_t m_lanes = 1;
    // The largest value in integer units, so that a ring of them still fits a 64-bit total.
    float m_limit = 0.0f;
};
