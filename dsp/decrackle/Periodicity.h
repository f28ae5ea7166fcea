#pragma once

// Periodicity: for many series of picked peaks at once (a strength per value, 0 where there is no
// peak, and a width), how clearly the peak being judged belongs to a train of similar peaks at whole
// multiples of one period, looking up to halfWindow values back and ahead. For every candidate period
// with a peak one period away, the trains ahead (multiples 2 ... f) and back (2 ... f - 1) are costed
// by amplitude, timing and width mismatch; the best period is scored against its neighbours and the
// raw periodicity runs from 0 (no train) to 1 (a clear one). Output j belongs to the peak GetDelay()
// values older than input j. Runs on the processing thread; processing allocates nothing.

#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <vector>

class Periodicity
{
public:
    static constexpr float kAmplitudeWeight = 2.0f;
    static constexpr float kWidthWeight = 0.1f;
    static constexpr float kScoreScale = 20.0f;
    // The cost of a period without a peak one period away on either side.
    static constexpr float kNoCandidateCost = 1e30f;

    virtual ~Periodicity() = default;

    // History indices and peak counts are 16 bits wide: P1 is at most kMaxHalfWindow, and a block at
    // most what the rest of 65535 values leaves beside four P1.
    static constexpr std::uint32_t kMaxHalfWindow = 8191;

    // Series count, new values per series per call (0 counts as 1), how far the search looks (P1),
    // the candidate periods P2 ... P3 and the highest multiple f. Lags are bounded to what the
    // history holds: 1 <= P1 <= kMaxHalfWindow, 1 <= P2 <= P3 <= P1. Ends with Reset.
    void Configure(std::uint32_t rows, std::uint32_t blockSize, std::uint32_t halfWindow, std::uint32_t minLag,
                   std::uint32_t maxLag, std::uint32_t trainLength);
    // Zero history: no peaks.
    virtual void Reset();
    // P1, in values.
    virtual std::uint32_t GetDelay() const;

    // Appends count peak strengths and widths of every row and writes one raw periodicity per new
    // value to outputs[r] + outputIndex + k.
    void ProcessRowsParallel(const float* const* strengths, const float* const* widths, std::uint32_t count,
                             float* const* outputs, std::uint32_t outputIndex);

    std::uint32_t GetRows() const { return m_rows; }
    std::uint32_t GetBlockSize() const { return m_blockSize; }
    std::uint32_t GetHalfWindow() const { return m_halfWindow; }
    std::uint32_t GetMinLag() const { return m_minLag; }
    std::uint32_t GetMaxLag() const { return m_maxLag; }
    std::uint32_t GetTrainLength() const { return m_trainLength; }
    std::uint32_t GetLagCount() const { return m_lagCount; }
    // round(sqrt(4 P2)): how far from a multiple of the period a peak may lie.
    std::uint32_t GetSearchRadius() const { return m_searchRadius; }

    // The costs per candidate period (index period - P2) of a row's last judged peak, after the
    // search has ruled out the winner's neighbourhood.
    const float* GetBackwardCosts(std::uint32_t row) const
    {
        return m_backwardCost.GetChannel(static_cast<std::int32_t>(row));
    }
    const float* GetForwardCosts(std::uint32_t row) const
    {
        return m_forwardCost.GetChannel(static_cast<std::int32_t>(row));
    }
    const float* GetCombinedCosts(std::uint32_t row) const
    {
        return m_combinedCost.GetChannel(static_cast<std::int32_t>(row));
    }

    // 0 at or below low (a NaN counts as low), 1 at or above high, linear in between; chosen by
    // selects, so that loops over values take it without branching.
    static float Ramp(float value, float low, float high)
    {
        const float inside = (value - low) / (high - low);
        const float upper = value >= high ? 1.0f : inside;
        return value > low ? upper : 0.0f;
    }

private:
    // The train length of the levels, whose trains within the history are costed without a loop.
    static constexpr std::uint32_t kUnrolledTrainLength = 5;
    // A history index or a count of listed peaks.
    using Index = std::uint16_t;

    // The first smallest costs of the three rows (combined, backward, forward), whose entries are
    // taken together in index order, those not taken holding kNoCandidateCost: what Util::MinIndex
    // answers for each whole row.
    struct RowMinima
    {
        static constexpr std::int32_t kRows = 3;
        float value[kRows] = {kNoCandidateCost, kNoCandidateCost, kNoCandidateCost};
        std::int32_t index[kRows] = {0, 0, 0};
        std::int32_t next = 0;

        // Entry i has the given costs; the entries between the last one taken and i hold the marker
        // (which is what the first minima already say for the entries from 0).
        void Take(std::int32_t i, const float (&costs)[kRows])
        {
            const bool gap = i > next;
            for (std::int32_t r = 0; r < kRows; ++r) {
                if (gap && kNoCandidateCost < value[r]) {
                    value[r] = kNoCandidateCost;
                    index[r] = next;
                }
                if (i == 0 || costs[r] < value[r]) {
                    value[r] = costs[r];
                    index[r] = i;
                }
            }
            next = i + 1;
        }
        // The entries from the last one taken up to end hold the marker.
        void Skip(std::int32_t end)
        {
            if (end <= next)
                return;
            for (std::int32_t r = 0; r < kRows; ++r) {
                if (kNoCandidateCost < value[r]) {
                    value[r] = kNoCandidateCost;
                    index[r] = next;
                }
            }
            next = end;
        }
    };

    // What the search windows of one judged peak read: the listed-peak counts from its history index
    // on, the listed peaks' offsets from it and their mismatch terms with it (amplitude plus width),
    // and the search sizes.
    struct WindowSearch
    {
        const Index* count;
        const float* offset;
        const float* mismatchTerm;
        std::int32_t radius;
        std::int32_t limit;
        // The cost of a multiple whose window holds no peak.
        float miss;
    };
    // A train's summed cost over a number of multiples (the first one, the peak one period away,
    // costing nothing).
    struct TrainSum
    {
        std::uint32_t multiples;
        float sum;
    };

    void ProcessBlock(const float* const* strengths, const float* const* widths, std::uint32_t offset,
                      std::uint32_t count, float* const* outputs, std::uint32_t outputIndex);
    static void AppendPeaks(const float* strengths, const float* widths, std::uint32_t count, std::int32_t from,
                            Index* before, Index* at, float* listedStrength, float* listedWidth);
    void DropListed(std::int32_t values);
    float JudgePeak(std::uint32_t row, std::int32_t centre);
    void CostTerms(std::uint32_t row, std::int32_t first, std::int32_t end, std::int32_t position);
    template <std::int32_t Direction>
    static bool WindowBest(const WindowSearch& search, std::int32_t expected, std::int32_t first, std::int32_t last,
                           std::uint32_t& matches, float& best);
    template <std::int32_t Direction>
    static float WholeWindowCost(const WindowSearch& search, std::int32_t expected, std::uint32_t& matches);
    template <std::int32_t Direction>
    float TrainTail(const WindowSearch& search, std::int32_t period, std::int32_t m, std::int32_t lastMultiple,
                    TrainSum train, std::uint32_t& matches) const;
    template <std::int32_t Length>
    void WholeTrainCosts(const WindowSearch& search, std::int32_t period, std::uint32_t& matches, float& forwardCost,
                         float& backwardCost) const;
    void TrainCosts(const WindowSearch& search, std::int32_t period, std::uint32_t& matches, float& forwardCost,
                    float& backwardCost) const;
    float WeightedCost(std::uint32_t multiples, float sum) const;
    static void CombinedCosts(std::uint32_t count, float* forward, float* backward, float* combined);
    float ScoreRow(float* costs, float value, std::int32_t winner, float factor) const;

    std::uint32_t m_rows = 0;
    std::uint32_t m_blockSize = 1;
    std::uint32_t m_halfWindow = 1;
    std::uint32_t m_minLag = 1;
    std::uint32_t m_maxLag = 1;
    std::uint32_t m_trainLength = 0;
    std::uint32_t m_lagCount = 0;
    std::uint32_t m_searchRadius = 0;
    float m_missCost = 0.0f;
    // (f / n)² by multiple count n = 1 ... f + 1.
    std::vector<float> m_costScale;
    // The history indices: where the history in use starts (the values before it have been dropped)
    // and where the next value goes, within m_listStride values.
    std::int32_t m_start = 0;
    std::int32_t m_fill = 0;
    DSP::DataTail m_backwardCost;
    DSP::DataTail m_forwardCost;
    DSP::DataTail m_combinedCost;
    // Per row, the history's peaks (non-zero strengths) in order: their history index, strength and
    // width; and per history index p, how many listed peaks lie before p. A search window's peaks are
    // one slice of the list; a value without a peak has no other trace. m_listStride entries per row,
    // m_listStride + 1 counts.
    std::int32_t m_listStride = 0;
    std::vector<Index> m_peaksBefore;
    std::vector<Index> m_peakAt;
    std::vector<float> m_listedStrength;
    std::vector<float> m_listedWidth;
    // The offset from the judged peak and its amplitude plus width mismatch with each listed peak (by
    // list index, from kTermPad on).
    static constexpr std::size_t kTermPad = 2;
    std::vector<float> m_offsetTerm;
    std::vector<float> m_mismatchTerm;
    // (P1 - search radius) / period by period: the multiples whose windows lie within the history.
    std::vector<std::int32_t> m_wholeMultiples;
    // Per row, whether its cost rows hold the marker everywhere but at the candidates of its last
    // judged peak, and those candidates' indices, so that the next peak resets only them.
    std::vector<std::uint8_t> m_rowsMarked;
    std::vector<std::uint32_t> m_lastCandidateCount;
    std::vector<Index> m_lastCandidates;
    // The forward, backward and combined costs of the judged peak's candidates, in candidate order.
    std::vector<float> m_trainForward;
    std::vector<float> m_trainBackward;
    std::vector<float> m_trainCombined;
};
