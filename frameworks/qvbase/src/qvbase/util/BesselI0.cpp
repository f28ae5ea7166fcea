#include "qvbase/util/BesselI0.h"

#include <cmath>
#include <limits>

namespace Util {

namespace {

// Below this the series' second term, x²/4, is under half an ulp of 1 (the standard function answers
// NaN for the smallest subnormals).
constexpr double kOneBelow = 1e-8;
// I0 exceeds the largest double from about 713.99 on (the standard function throws for large arguments).
constexpr double kInfiniteFrom = 714.0;

} // namespace

double BesselI0(double x)
{
    x = std::fabs(x); // the standard function refuses negative arguments
    if (x < kOneBelow)
        return 1.0;
    if (x >= kInfiniteFrom)
        return std::numeric_limits<double>::infinity();
    return std::cyl_bessel_i(0.0, x);
}

} // namespace Util
