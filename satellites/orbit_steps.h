#pragma once
// The steps the SGP and SGP4 propagators share: Kepler's equation in the equinoctial
// variables, the turn from orbit-plane quantities to a state vector, and the empty result
// of a propagation that gives no position.
#include <cmath>

#include "satellites/satellite_math.h"
#include "satellites/two_line_elements.h"
#include "theories/series_trig.h"

// The propagators are built twice where the machine may have fused multiply-adds, which
// halve the wait on the long chain of dependent steps from the time to the state; the
// loader picks the build the processor runs.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__clang__)
#if __has_attribute(target_clones)
#define SATELLITE_PROPAGATOR_BUILDS __attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
#endif
#ifndef SATELLITE_PROPAGATOR_BUILDS
#define SATELLITE_PROPAGATOR_BUILDS
#endif

struct KeplerSolution {
    double sinE = 0.0;
    double cosE = 0.0;
    double ecosE = 0.0;
    double esinE = 0.0;
};

// Sine and cosine of an angle step: small steps (|d| < 0.01) from the series, which cost no
// call; larger ones one evaluation of both.
inline void SinCosOfStep(double d, double* sine, double* cosine) {
    if (std::fabs(d) < 1e-2) {
        SmallAngleSinCos(d, sine, cosine);
    } else {
        // Through locals of this branch alone, so that the outputs of the common branch
        // stay in registers.
        double s = 0.0;
        double c = 0.0;
        SeriesSinCos(d, &s, &c);
        *sine = s;
        *cosine = c;
    }
}

// (sine, cosine) of x turned into those of x + d, given the sine and cosine of d.
inline void Turn(double* sine, double* cosine, double sinD, double cosD) {
    const double s = *sine;
    const double c = *cosine;
    *sine = s * cosD + c * sinD;
    *cosine = c * cosD - s * sinD;
}

// Sine and cosine of x + d from those of x, by the angle-sum identities.
inline void SinCosOfSum(double sinX, double cosX, double d, double* sine, double* cosine) {
    double sinD = 0.0;
    double cosD = 0.0;
    SinCosOfStep(d, &sinD, &cosD);
    *sine = sinX;
    *cosine = cosX;
    Turn(sine, cosine, sinD, cosD);
}

// Solves U = E - axN sin E + ayN cos E (E is the eccentric anomaly plus the argument of
// perigee) by Newton's method from E = U, whose sine and cosine the caller gives: at most
// 10 passes, ending once two values are within 1e-6 radian or a value is not finite. A
// pass's step is (U - E + e sin E) / (1 - e cos E), with e sin E = axN sin E - ayN cos E
// and e cos E = axN cos E + ayN sin E; U - E is minus the sum of the steps so far, and the
// sine and cosine of E, e sin E and e cos E are turned on by each step rather than
// evaluated anew, so that a pass waits on little more than its division, and the state
// matches the solution the iteration reached.
inline KeplerSolution SolveKepler(double sinU, double cosU, double axN, double ayN) {
    KeplerSolution k;
    k.sinE = sinU;
    k.cosE = cosU;
    k.ecosE = axN * cosU + ayN * sinU;
    k.esinE = axN * sinU - ayN * cosU;
    double moved = 0.0;  // E - U
    for (int pass = 0; pass < 10; ++pass) {
        const double step = (k.esinE - moved) / (1.0 - k.ecosE);
        if (!std::isfinite(step)) break;
        moved += step;
        double sinStep = 0.0;
        double cosStep = 0.0;
        SinCosOfStep(step, &sinStep, &cosStep);
        Turn(&k.sinE, &k.cosE, sinStep, cosStep);
        Turn(&k.esinE, &k.ecosE, sinStep, cosStep);
        if (std::fabs(step) <= 1e-6) break;
    }
    return k;
}

// 1 + cos i, kept away from 0 for a retrograde equatorial orbit (i = 180 degrees), where
// the long-period terms would divide by zero.
inline double GuardedOnePlusCos(double cosIncl) {
    const double v = 1.0 + cosIncl;
    return std::fabs(v) > 1.5e-12 ? v : 1.5e-12;
}

// Adds the range of the term -c t^k over [t0, t1] (0 <= t0 <= t1) to [*low, *high]: the
// term is monotone there, so its ends bound it. The loss-of-orbit screens bound the drag
// and drift polynomials term by term with it.
inline void AddMonotoneTerm(double c, int k, double t0, double t1, double* low, double* high) {
    const double a = -c * std::pow(t0, k), b = -c * std::pow(t1, k);
    *low += a < b ? a : b;
    *high += a < b ? b : a;
}

// The least and greatest sine over the angles [low, high] (high - low below 2 pi): the ends,
// or -1 and 1 where the span holds the sine's trough or crest.
inline void SineRange(double low, double high, double* least, double* greatest) {
    const double a = std::sin(low), b = std::sin(high);
    *least = a < b ? a : b;
    *greatest = a < b ? b : a;
    const double quarter = 1.5707963267948966, turn = 6.283185307179586;
    // The first crest (pi/2 + 2k pi) and trough (3 pi/2 + 2k pi) from low on.
    if (std::ceil((low - quarter) / turn) * turn + quarter <= high) *greatest = 1.0;
    if (std::ceil((low - 3.0 * quarter) / turn) * turn + 3.0 * quarter <= high) *least = -1.0;
}

inline int NoOrbit(SatVector* position, SatVector* velocity) {
    position->x = position->y = position->z = 0.0;
    velocity->x = velocity->y = velocity->z = 0.0;
    return kOrbitDecayed;
}

// Position rk U and velocity rdot U + rvdot V from the osculating radius, argument of
// latitude, node and inclination (the sine and cosine of each), and the radial and
// transverse rates. Returns kOrbitPropagated, or NoOrbit when a value is not finite.
inline int OrientState(double rk, double sinU, double cosU, double sinNode, double cosNode, double sinI, double cosI,
                       double rdot, double rvdot, SatVector* position, SatVector* velocity) {
    const double mx = -sinNode * cosI;
    const double my = cosNode * cosI;
    const double mz = sinI;
    const double ux = mx * sinU + cosNode * cosU;
    const double uy = my * sinU + sinNode * cosU;
    const double uz = mz * sinU;
    const double vx = mx * cosU - cosNode * sinU;
    const double vy = my * cosU - sinNode * sinU;
    const double vz = mz * cosU;
    position->x = rk * ux;
    position->y = rk * uy;
    position->z = rk * uz;
    velocity->x = rdot * ux + rvdot * vx;
    velocity->y = rdot * uy + rvdot * vy;
    velocity->z = rdot * uz + rvdot * vz;
    const bool finite = std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z) &&
                        std::isfinite(velocity->x) && std::isfinite(velocity->y) && std::isfinite(velocity->z);
    return finite ? kOrbitPropagated : NoOrbit(position, velocity);
}

// The true argument of latitude from the solution of Kepler's equation: its sine and
// cosine, scaled to unit length against rounding. a / r is given.
inline void ArgumentOfLatitude(const KeplerSolution& k, double aOverR, double axN, double ayN, double eL2,
                               double* sinU, double* cosU) {
    const double root = 1.0 / (1.0 + std::sqrt(1.0 - eL2));
    const double s = aOverR * (k.sinE - ayN - axN * k.esinE * root);
    const double c = aOverR * (k.cosE - axN + ayN * k.esinE * root);
    // The pair is of unit length but for rounding, where one Newton step for 1 / sqrt(x)
    // from 1 is exact to double precision and does not wait on a root and a division.
    const double lengthSquared = s * s + c * c;
    const double norm =
        std::fabs(lengthSquared - 1.0) < 1e-8 ? 0.5 * (3.0 - lengthSquared) : 1.0 / std::sqrt(lengthSquared);
    *sinU = s * norm;
    *cosU = c * norm;
}
