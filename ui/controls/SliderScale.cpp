#include "ui/controls/SliderScale.h"

#include "qvbase/util/CheckedValue.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace UI::SliderScale {

namespace {

constexpr float kRatioPercentScale = 100.0f;
constexpr float kTinyMagnitude = 1e-36f;
constexpr float kLogOfTiny = -1e35f;
constexpr float kCubeRootExponent = 0.33333334f;
constexpr float kQuarticRootExponent = 0.25f;

// Half away from zero, truncated toward zero.
std::int32_t Round(float x)
{
    return static_cast<std::int32_t>(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

float Lg(float x)
{
    return std::fabs(x) < kTinyMagnitude ? kLogOfTiny : std::log10(x);
}

float Sign(float x)
{
    return x >= 0.0f ? 1.0f : -1.0f;
}

std::int32_t ClampSigned(std::int32_t p, PositionRange r)
{
    if (p < r.first)
        return r.first;
    return p > r.last ? r.last : p;
}

std::int32_t ClampUnsigned(std::int32_t p, PositionRange r)
{
    const auto u = static_cast<std::uint32_t>(p);
    if (u < static_cast<std::uint32_t>(r.first))
        return r.first;
    return u > static_cast<std::uint32_t>(r.last) ? r.last : p;
}

float ClampValue(float v, ValueRange r)
{
    return v < r.min ? r.min : std::min(r.max, v);
}

// The interpolation fraction of a clamped position; 0 for a range of one position.
float Fraction(std::int32_t p, PositionRange r)
{
    return r.first == r.last ? 0.0f : static_cast<float>(p - r.first) / static_cast<float>(r.last - r.first);
}

// The Log taper's working range: the value range itself when it lies above 0, else shifted up so that
// it starts at a tenth of its width.
ValueRange LogWorkingRange(ValueRange r)
{
    if (r.min > 0.0f)
        return r;
    const float tenth = (r.max - r.min) / 10.0f;
    const float shift = tenth - r.min;
    return {tenth, r.max + shift};
}

float LogValueAt(float t, ValueRange values)
{
    const ValueRange w = LogWorkingRange(values);
    if (w.min == w.max)
        return values.min;
    const float exponent = Lg(w.min) + t * (Lg(w.max) - Lg(w.min));
    const float m = std::pow(10.0f, exponent);
    return values.min + (m - w.min) / (w.max - w.min) * (values.max - values.min);
}

// The ratio point: where the Ratio tapers put 1.0.
std::int32_t RatioPoint(float ratioPercent, PositionRange r)
{
    const float c =
        static_cast<float>(r.first) + static_cast<float>(r.last - r.first) * ratioPercent / kRatioPercentScale;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Round(c)));
}

// The positions the Ratio tapers fix: the first one for values up to 0, the ratio point for 1.
checked_value<unsigned int> RatioFixedPosition(float v, std::int32_t ratioPoint, PositionRange r)
{
    if (v <= 0.0f)
        return static_cast<unsigned int>(r.first);
    if (v == 1.0f)
        return static_cast<unsigned int>(ratioPoint);
    return {};
}

using RootFunction = float (*)(float);
using PowerFunction = float (*)(float);

float SignedSquareRoot(float x)
{
    return Sign(x) * std::sqrt(std::fabs(x));
}
float SignedCubeRoot(float x)
{
    return Sign(x) * std::pow(std::fabs(x), kCubeRootExponent);
}
float SignedQuarticRoot(float x)
{
    return Sign(x) * std::pow(std::fabs(x), kQuarticRootExponent);
}
float SignedSquare(float h)
{
    return Sign(h) * h * h;
}
float Cube(float h)
{
    return h * h * h;
}
float SignedFourthPower(float h)
{
    return Sign(h) * (h * h) * (h * h);
}

float RootToValue(std::int32_t p, PositionRange positions, ValueRange values, RootFunction root, PowerFunction power)
{
    const float r0 = root(values.min);
    const float r1 = root(values.max);
    return power(r0 + Fraction(p, positions) * (r1 - r0));
}

unsigned int RootToPosition(float value, PositionRange positions, ValueRange values, RootFunction root)
{
    const float r0 = root(values.min);
    const float r1 = root(values.max);
    if (r0 == r1)
        return static_cast<unsigned int>(positions.first);
    const float v = ClampValue(value, values);
    return static_cast<unsigned int>(
        Round(static_cast<float>(positions.first) +
              (root(v) - r0) / (r1 - r0) * static_cast<float>(positions.last - positions.first)));
}

// The Mirrored Log zero point: each side of 0 gets a share of the track in proportion to its decades.
std::int32_t MirroredZero(PositionRange positions, ValueRange values)
{
    if (values.max == 0.0f)
        return positions.last;
    if (values.min == 0.0f)
        return positions.first;
    const float ln = Lg(-values.min);
    const float lp = Lg(values.max);
    if (lp == -ln)
        return positions.first;
    return Round(static_cast<float>(positions.first) +
                 ln / (ln + lp) * static_cast<float>(positions.last - positions.first));
}

bool ContainsZero(ValueRange values)
{
    return !(values.min > 0.0f) && !(values.max < 0.0f);
}

} // namespace

namespace {

// The two directions of one taper, with the ratio percent that only the Ratio tapers read.
struct Taper
{
    float (*toValue)(int position, float ratioPercent, PositionRange positions, ValueRange values);
    unsigned int (*toPosition)(float value, float ratioPercent, PositionRange positions, ValueRange values);
};

template <float (*ToValue)(int, PositionRange, ValueRange),
          unsigned int (*ToPosition)(float, PositionRange, ValueRange)>
constexpr Taper PlainTaper()
{
    return {[](int p, float, PositionRange r, ValueRange v) { return ToValue(p, r, v); },
            [](float x, float, PositionRange r, ValueRange v) { return ToPosition(x, r, v); }};
}

// By type; any type outside the table is Mirrored Log, the last entry.
const Taper& TaperOf(int type)
{
    static constexpr Taper tapers[] = {
        PlainTaper<LinearToValue, LinearToPosition>(),
        PlainTaper<LogToValue, LogToPosition>(),
        {RatioLinearToValue, RatioLinearToPosition},
        {RatioLogToValue, RatioLogToPosition},
        PlainTaper<SquareRootToValue, SquareRootToPosition>(),
        PlainTaper<CubeRootToValue, CubeRootToPosition>(),
        PlainTaper<QuarticRootToValue, QuarticRootToPosition>(),
        PlainTaper<MirroredLogToValue, MirroredLogToPosition>(),
    };
    constexpr int kLast = static_cast<int>(std::size(tapers)) - 1;
    return tapers[type >= 0 && type < kLast ? type : kLast];
}

} // namespace

float PositionToValue(int type, int position, float ratioPercent, PositionRange positions, ValueRange values)
{
    return TaperOf(type).toValue(position, ratioPercent, positions, values);
}

unsigned int ValueToPosition(int type, float value, float ratioPercent, PositionRange positions, ValueRange values)
{
    return TaperOf(type).toPosition(value, ratioPercent, positions, values);
}

// --- Linear -------------------------------------------------------------------------------------------

float LinearToValue(int position, PositionRange positions, ValueRange values)
{
    const std::int32_t p = ClampUnsigned(position, positions);
    return values.min + Fraction(p, positions) * (values.max - values.min);
}

unsigned int LinearToPosition(float value, PositionRange positions, ValueRange values)
{
    if (values.min == values.max)
        return static_cast<unsigned int>(positions.first);
    const float v = ClampValue(value, values);
    const float fraction = (v - values.min) / (values.max - values.min);
    return static_cast<unsigned int>(
        Round(static_cast<float>(positions.first) + fraction * static_cast<float>(positions.last - positions.first)));
}

// --- Log ----------------------------------------------------------------------------------------------

float LogToValue(int position, PositionRange positions, ValueRange values)
{
    const std::int32_t p = ClampSigned(position, positions);
    return LogValueAt(Fraction(p, positions), values);
}

float LogToFraction(float value, float first, float last, ValueRange values)
{
    const ValueRange w = LogWorkingRange(values);
    const float v = ClampValue(value, values);
    const float e =
        values.min == values.max ? w.min : w.min + (v - values.min) / (values.max - values.min) * (w.max - w.min);
    const float la = Lg(w.min);
    const float lb = Lg(w.max);
    if (la == lb)
        return first;
    return first + (Lg(e) - la) / (lb - la) * (last - first);
}

unsigned int LogToPosition(float value, PositionRange positions, ValueRange values)
{
    return static_cast<unsigned int>(
        Round(LogToFraction(value, static_cast<float>(positions.first), static_cast<float>(positions.last), values)));
}

// --- Ratio - Linear -----------------------------------------------------------------------------------

float RatioLinearToValue(int position, float ratioPercent, PositionRange positions, ValueRange values)
{
    const std::int32_t p = ClampUnsigned(position, positions);
    const std::int32_t c = RatioPoint(ratioPercent, positions);
    if (p == c)
        return 1.0f;
    if (static_cast<std::uint32_t>(p) > static_cast<std::uint32_t>(c)) {
        if (c == positions.last)
            return 1.0f;
        return 1.0f + static_cast<float>(p - c) / static_cast<float>(positions.last - c) * (values.max - 1.0f);
    }
    if (positions.first == c)
        return 1.0f;
    const std::int32_t mirrored = ClampUnsigned(c + positions.first - p, {positions.first, c});
    return 1.0f / (1.0f + static_cast<float>(mirrored - positions.first) / static_cast<float>(c - positions.first) *
                              (1.0f / values.min - 1.0f));
}

unsigned int RatioLinearToPosition(float value, float ratioPercent, PositionRange positions, ValueRange values)
{
    const float v = ClampValue(value, values);
    const std::int32_t c = RatioPoint(ratioPercent, positions);
    if (const checked_value<unsigned int> fixed = RatioFixedPosition(v, c, positions))
        return *fixed;
    if (v > 1.0f) {
        if (values.max == 1.0f)
            return static_cast<unsigned int>(c);
        return static_cast<unsigned int>(
            Round(static_cast<float>(c) + (v - 1.0f) / (values.max - 1.0f) * static_cast<float>(positions.last - c)));
    }
    const unsigned int p = LinearToPosition(1.0f / v, {positions.first, c}, {1.0f, 1.0f / values.min});
    return static_cast<unsigned int>(positions.first + c) - p;
}

// --- Ratio - Log --------------------------------------------------------------------------------------

float RatioLogToValue(int position, float ratioPercent, PositionRange positions, ValueRange values)
{
    const std::int32_t p = ClampUnsigned(position, positions);
    const std::int32_t c = RatioPoint(ratioPercent, positions);
    if (p == c)
        return 1.0f;
    if (static_cast<std::uint32_t>(p) > static_cast<std::uint32_t>(c))
        return LogToValue(p, {c, positions.last}, {1.0f, values.max});
    return 1.0f / LogToValue(c + positions.first - p, {positions.first, c}, {1.0f, 1.0f / values.min});
}

unsigned int RatioLogToPosition(float value, float ratioPercent, PositionRange positions, ValueRange values)
{
    const float v = ClampValue(value, values);
    const std::int32_t c = RatioPoint(ratioPercent, positions);
    if (const checked_value<unsigned int> fixed = RatioFixedPosition(v, c, positions))
        return *fixed;
    if (v > 1.0f)
        return static_cast<unsigned int>(
            Round(LogToFraction(v, static_cast<float>(c), static_cast<float>(positions.last), {1.0f, values.max})));
    const std::int32_t below = Round(
        LogToFraction(1.0f / v, static_cast<float>(positions.first), static_cast<float>(c), {1.0f, 1.0f / values.min}));
    return static_cast<unsigned int>(positions.first + c - below);
}

// --- Roots --------------------------------------------------------------------------------------------

float SquareRootToValue(int position, PositionRange positions, ValueRange values)
{
    return RootToValue(ClampUnsigned(position, positions), positions, values, SignedSquareRoot, SignedSquare);
}

unsigned int SquareRootToPosition(float value, PositionRange positions, ValueRange values)
{
    return RootToPosition(value, positions, values, SignedSquareRoot);
}

float CubeRootToValue(int position, PositionRange positions, ValueRange values)
{
    return RootToValue(ClampSigned(position, positions), positions, values, SignedCubeRoot, Cube);
}

unsigned int CubeRootToPosition(float value, PositionRange positions, ValueRange values)
{
    return RootToPosition(value, positions, values, SignedCubeRoot);
}

float QuarticRootToValue(int position, PositionRange positions, ValueRange values)
{
    return RootToValue(ClampSigned(position, positions), positions, values, SignedQuarticRoot, SignedFourthPower);
}

unsigned int QuarticRootToPosition(float value, PositionRange positions, ValueRange values)
{
    return RootToPosition(value, positions, values, SignedQuarticRoot);
}

// --- Mirrored Log -------------------------------------------------------------------------------------

float MirroredLogToValue(int position, PositionRange positions, ValueRange values)
{
    if (!ContainsZero(values))
        return 0.0f;
    const std::int32_t p = ClampSigned(position, positions);
    const std::int32_t z = MirroredZero(positions, values);
    if (p == positions.first)
        return values.min;
    if (p == positions.last)
        return values.max;
    if (p == z)
        return 0.0f;
    if (p > z)
        return LogToValue(p, {z, positions.last}, {0.0f, values.max});
    return -LogToValue(z + positions.first - p, {positions.first, z}, {0.0f, -values.min});
}

unsigned int MirroredLogToPosition(float value, PositionRange positions, ValueRange values)
{
    if (!ContainsZero(values))
        return 0;
    const float v = ClampValue(value, values);
    const std::int32_t z = MirroredZero(positions, values);
    if (v == 0.0f)
        return static_cast<unsigned int>(z);
    if (v > 0.0f)
        return static_cast<unsigned int>(
            Round(LogToFraction(v, static_cast<float>(z), static_cast<float>(positions.last), {0.0f, values.max})));
    const std::int32_t below =
        Round(LogToFraction(-v, static_cast<float>(positions.first), static_cast<float>(z), {0.0f, -values.min}));
    return static_cast<unsigned int>(z + positions.first - below);
}

} // namespace UI::SliderScale
