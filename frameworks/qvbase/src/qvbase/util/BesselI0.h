#pragma once

// Util::BesselI0: the modified Bessel function of the first kind of order 0, in double precision.
// Stateless; any thread.

namespace Util {

// 1 for x = 0; even in x; accurate to double precision at least over |x| <= 16.
double BesselI0(double x);

} // namespace Util
