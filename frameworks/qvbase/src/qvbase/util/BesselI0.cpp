#include "qvbase/util/BesselI0.h"

#include <limits>

namespace Util {

namespace {

// The power series sum (x²/4)^k / (k!)² has only positive terms, so it sums without cancellation;
// it stops once a term no longer changes the sum.
constexpr int kMaxTerms = 1000;
constexpr double kTolerance = std::numeric_limits<double>::epsilon() / 2.0;

} // namespace

double BesselI0(double x)
{
    if (x == 0.0)
        return 1.0;
    const double quarterSquare = x * x / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < kMaxTerms; ++k) {
        term *= quarterSquare / (double(k) * double(k));
        sum += term;
        if (!(term > kTolerance * sum))
            break;
    }
    return sum;
}

} // namespace Util
