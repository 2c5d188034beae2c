#pragma once
// Arithmetic the chart's projections share: the 8.24 fixed-point product and the angle
// constants and wraps of their floating-point parts.
#include <cmath>
#include <cstdint>

#include "core/angle_units.h"

namespace chartmath {

// The product of two 8.24 values: 64 bits, shifted right by 24.
inline std::int32_t FixProduct(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> 24);
}

// An angle brought into 0..2 pi (radians) or 0..360 (degrees).
inline double WrapTurn(double radians) {
    radians = std::fmod(radians, kTwoPi);
    return radians < 0.0 ? radians + kTwoPi : radians;
}
inline double WrapDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// The catalog vector of a place (hours, degrees) in the chart's order:
// (cos d sin a, cos d cos a, sin d).
inline void ToVector(double raHours, double decDegrees, double v[3]) {
    const double a = raHours * kHoursToRad, d = decDegrees * kDegToRad;
    v[0] = std::cos(d) * std::sin(a);
    v[1] = std::cos(d) * std::cos(a);
    v[2] = std::sin(d);
}

// The place (hours in 0..24, degrees) of a vector in the chart's order.
inline void FromVector(const double v[3], double* raHours, double* decDegrees) {
    double ra = std::atan2(v[0], v[1]) * kRadToHours;
    if (ra < 0.0) ra += 24.0;
    *raHours = ra;
    const double z = v[2] > 1.0 ? 1.0 : (v[2] < -1.0 ? -1.0 : v[2]);
    *decDegrees = std::asin(z) * kRadToDeg;
}

}  // namespace chartmath
