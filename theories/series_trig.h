#pragma once
// Sines and cosines for the series: the long Sun and Moon series, the planetary theory and
// the pipeline's solar series take hundreds of them per call.
//
// The C library's sin and cos switch the rounding mode around every call, which costs more
// than the polynomial; these evaluate four angles at a time without that switch. Results
// agree with the C library's to a few units in the last place, so the series' sums move by
// far less than a microarcsecond. Angles beyond a million radians, infinities and NaN go
// to the C library.
#include <cmath>
#include <cstdint>
#include <cstring>

// Sine and cosine of one angle in radians.
void SeriesSinCos(double angle, double* sine, double* cosine);

// Sines and cosines of count angles; the outputs may not overlap the input.
void SeriesSinCosArray(const double* angles, double* sines, double* cosines, int count);

// Sine and cosine of a small angle (|d| < 0.01 radian) from their series, which are exact
// to double precision there, summed in pairs of terms so that few multiplications wait on
// each other.
inline void SmallAngleSinCos(double d, double* sine, double* cosine) {
    const double d2 = d * d;
    const double d4 = d2 * d2;
    *sine = d + d * d2 * (d2 * (1.0 / 120.0) - 1.0 / 6.0);
    *cosine = (1.0 - 0.5 * d2) + d4 * (1.0 / 24.0 - d2 * (1.0 / 720.0));
}

// Sines and cosines of four angles, compiled into the caller: a function built for the wide
// registers (or fused multiply-adds) gets them here too, and the angles and results stay in
// registers rather than passing through memory to a call.
//
// x = q pi/2 + r with |r| <= pi/4; r goes into Taylor series (the first term left out is
// below 1e-18 there), and the quadrant q mod 4 picks which series gives the sine and which
// the cosine, and their signs.
[[gnu::always_inline]] inline void SeriesSinCos4(const double in[4], double sines[4], double cosines[4]) {
    typedef double Vec __attribute__((vector_size(32)));
    typedef std::uint64_t Words __attribute__((vector_size(32)));
    constexpr double kTwoOverPi = 0.6366197723675814;
    // pi/2 in three parts. The first two have 33 significant bits, so their products with a
    // quadrant number below 2^20 are exact and the reduced angle keeps its full precision
    // even next to a multiple of pi/2.
    constexpr double kHalfPi1 = 1.5707963267341256;
    constexpr double kHalfPi2 = 6.077100506303966e-11;
    constexpr double kHalfPi3 = 2.0222662487959506e-21;
    // Adding 1.5 * 2^52 rounds a double below 2^51 to an integer held in the low mantissa
    // bits.
    constexpr double kRoundingShift = 6755399441055744.0;
    // Keeps the quadrant number below 2^20.
    constexpr double kLargestAngle = 1.0e6;
    // f[n] = 1 / n!, n! multiplied out in doubles.
    struct InverseFactorials {
        double value[18];
        constexpr InverseFactorials() : value() {
            double product = 1.0;
            for (int n = 0; n < 18; ++n) {
                if (n > 1) product *= n;
                value[n] = 1.0 / product;
            }
        }
        constexpr double operator()(int n) const { return value[n]; }
    };
    constexpr InverseFactorials f;

    Vec x;
    std::memcpy(&x, in, sizeof x);
    const Vec shifted = x * kTwoOverPi + kRoundingShift;
    const Vec q = shifted - kRoundingShift;
    const Words quadrant = (Words)shifted;
    const Vec r = ((x - q * kHalfPi1) - q * kHalfPi2) - q * kHalfPi3;
    const Vec z = r * r;

    // Both series in z = r^2 by Estrin's scheme: pairs of terms, then pairs of pairs, so that
    // the multiplications do not wait on each other in one long chain.
    const Vec z2 = z * z;
    const Vec z4 = z2 * z2;
    const Vec sinLow = (z * f(5) - f(3)) + z2 * (z * f(9) - f(7));
    const Vec sinHigh = (z * f(13) - f(11)) + z2 * (z * f(17) - f(15));
    const Words s = (Words)(r + r * z * (sinLow + z4 * sinHigh));
    const Vec cosLow = (z * f(4) - f(2)) + z2 * (z * f(8) - f(6));
    const Vec cosHigh = (z * f(12) - f(10)) + z2 * (z * f(16) - f(14));
    const Words c = (Words)(1.0 + z * (cosLow + z4 * cosHigh));

    const Words odd = -(quadrant & 1);
    const Words sineSign = (quadrant & 2) << 62;
    const Words cosineSign = ((quadrant + 1) & 2) << 62;
    const Vec sine = (Vec)(((c & odd) | (s & ~odd)) ^ sineSign);
    const Vec cosine = (Vec)(((s & odd) | (c & ~odd)) ^ cosineSign);
    std::memcpy(sines, &sine, sizeof sine);
    std::memcpy(cosines, &cosine, sizeof cosine);
    // One test for all four lanes (false for NaN too), and the lanes one by one only then.
    const Words magnitude = (Words)x & 0x7fffffffffffffffULL;
    const Words inRange = (Vec)magnitude <= kLargestAngle;
    if ((inRange[0] & inRange[1] & inRange[2] & inRange[3]) == 0) {
        for (int i = 0; i < 4; ++i) {
            if (!(std::fabs(in[i]) <= kLargestAngle)) {
                sines[i] = std::sin(in[i]);
                cosines[i] = std::cos(in[i]);
            }
        }
    }
}
