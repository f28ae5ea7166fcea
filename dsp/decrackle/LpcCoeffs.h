#pragma once

// DSP::LpcCoeffs: the Levinson-Durbin recursion that turns an autocorrelation into predictor
// coefficients, with a regularised reflection coefficient k = num / (|num| × λ + e) that bounds |k|
// by 1/λ. Works in double precision on two coefficient sets that swap roles every order. Owned by
// one processor; no locking. Reserve the largest order in set-up and Levinson allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DSP {

class LpcCoeffs
{
public:
    virtual ~LpcCoeffs() = default;

    // Room for the coefficient sets of orders up to order.
    void Reserve(std::uint32_t order);

    // From r[0 … order] writes out[0 … order] = [1, a1 … a_order], the predictor of
    // x[t] ≈ Σ a_j x[t − j]. reflections (when given) receives order values, k of order i at i − 1;
    // error (when given) the final prediction error. An r[0] of exactly 0 gives [1, 0, …, 0], zero
    // reflections and a zero error.
    void Levinson(std::uint32_t order, const float* r, float* out, float regularisation, double* reflections = nullptr,
                  double* error = nullptr);

    // Rows solved side by side by LevinsonLanes.
    static constexpr std::uint32_t kLanes = 4;
    // Levinson for kLanes autocorrelations r[l] at once, out[l] bit for bit what Levinson writes: the
    // rows' recursions run in lockstep, so that their divisions and sums overlap.
    void LevinsonLanes(std::uint32_t order, const float* const* r, float* const* out, float regularisation);
    // LevinsonLanes with the predictors written as columns: coefficient j of lane l at
    // out[j × stride + l] (stride at least kLanes), the same bits.
    void LevinsonColumns(std::uint32_t order, const float* const* r, float* out, std::size_t stride,
                         float regularisation);

private:
    // Where the lanes' predictors go: rows[l][j], or with rows null columns[j × stride + l].
    struct LaneOutputs
    {
        float* const* rows;
        float* columns;
        std::size_t stride;
    };

    // The recursions, inlined into each variant; SolveLanes gives the reflections and the error of its
    // first lane when asked.
    void SolveOne(std::uint32_t order, const float* r, float* out, float regularisation, double* reflections,
                  double* error);
    void SolveLanes(std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation,
                    double* reflections, double* error);
    void LevinsonPlain(std::uint32_t order, const float* r, float* out, float regularisation, double* reflections,
                       double* error);
    void LevinsonLanesPlain(std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation);
    void LevinsonLanesFused(std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation,
                            double* reflections, double* error);
    // The lanes one by one (a silent row among them), as Levinson solves each.
    void SolveEachLane(std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation);
    // LevinsonLanes and LevinsonColumns: the fused variant where the kernels take it, the plain one otherwise.
    void LevinsonLanesTo(std::uint32_t order, const float* const* r, const LaneOutputs& out, float regularisation);

    std::vector<double> m_current;
    std::vector<double> m_previous;
    // r[order - t] at t, in double precision: the recursion's sums run forward over it.
    std::vector<double> m_reversedLags;
    // The lanes' reversed lags and coefficient sets, lane-interleaved (index × kLanes + lane).
    std::vector<double> m_laneLags;
    std::vector<double> m_laneCurrent;
    std::vector<double> m_laneNext;
    // One lane's predictor on its way to a column.
    std::vector<float> m_column;
};

} // namespace DSP
