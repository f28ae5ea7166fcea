#pragma once

// Util::BesselI0: the modified Bessel function of the first kind of order 0, in double precision: the
// standard library's, defined for every argument. Stateless; any thread.

namespace Util {

// 1 for x = 0; even in x; infinite where I0 exceeds the largest double; NaN for NaN.
double BesselI0(double x);

} // namespace Util
