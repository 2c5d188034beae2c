#include "satellites/pass_bounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "satellites/orbit_steps.h"
#include "satellites/satellite_math.h"
#include "theories/series_trig.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMinutesPerDay = 1440.0;
constexpr double kXj3 = -2.53881e-6;
// Radians a day the site's sidereal angle turns, as GreenwichSiderealAngle turns it (86636.56
// seconds of its angle a day, 7.27e-5 radians a second); its century terms change that by
// far less than the margin.
constexpr double kSiderealRate = kSiderealSecondsPerDay * kRadiansPerTimeSecond;
constexpr double kSiderealRateMargin = 1e-8;
// Room for rounding on angles (radians) and on heights over the horizon plane (km: also the
// step of the eccentricity to 1e-6 where the axis falls below the perigee distance).
constexpr double kAngleRoom = 1e-9;
constexpr double kHeightRoom = 0.01;
// Margins on the rates and accelerations made from the orbit's bounds, for the terms of the
// model a thousand times smaller than those bounded.
constexpr double kRateMargin = 1.002;
constexpr double kAccelerationMargin = 1.05;
// The spans (days) over which the fall's bending is bounded at once.
// km a minute: no orbit that stays above the ground moves faster (v^2 = mu (2 / r - 1 / a)).
const double kEscapeSpeedAtGround = std::sqrt(2.0 * kSatMu / kSatEarthRadiusKm);
constexpr double kShortHorizon = 30.0 / 86400.0;
constexpr double kLongHorizon = 600.0 / 86400.0;

// The least and greatest of c1 t + c2 t^2 over [t0, t1].
void QuadraticRange(double c1, double c2, double t0, double t1, double* low, double* high) {
    const auto q = [&](double t) { return (c1 + c2 * t) * t; };
    *low = std::min(q(t0), q(t1));
    *high = std::max(q(t0), q(t1));
    if (c2 != 0.0) {
        const double vertex = -c1 / (2.0 * c2);
        if (vertex > t0 && vertex < t1) {
            *low = std::min(*low, q(vertex));
            *high = std::max(*high, q(vertex));
        }
    }
}

// Where the site's zenith and the satellite stand against the orbit's mean plane: the sine
// of the zenith's angle from the plane, and both their components along the plane's node
// line N = (cos node, sin node, 0) and its ascending quarter M = (-sin node cos i,
// cos node cos i, sin i); the plane's normal is (sin node sin i, -cos node sin i, cos i).
struct OnPlane {
    double sine = 0.0;
    double zenithN = 0.0, zenithM = 0.0;
    double satelliteN = 0.0, satelliteM = 0.0;

    // The zenith's angle along the plane from the node.
    double Zenith() const { return std::atan2(zenithM, zenithN); }
    // The satellite's angle along the plane less the zenith's (-pi to pi).
    double Satellite() const {
        return std::atan2(satelliteM * zenithN - satelliteN * zenithM, satelliteN * zenithN + satelliteM * zenithM);
    }
    // Whether that angle is greater than the one of cosine `cosine` either way.
    bool SatelliteBeyond(double cosine) const {
        const double along = satelliteN * zenithN + satelliteM * zenithM;
        const double lengths = (satelliteN * satelliteN + satelliteM * satelliteM) * (zenithN * zenithN + zenithM * zenithM);
        return along < cosine * std::sqrt(lengths);
    }
};

// The zenith at the sidereal angle of (sinTheta, cosTheta) and, when given, the satellite.
OnPlane Project(const PassBounds& b, double jd, double sinTheta, double cosTheta, const SatVector* p) {
    const double node = b.raan + b.raanRate * kMinutesPerDay * (jd - b.epochJD);
    double sinNode = 0.0, cosNode = 0.0;
    SeriesSinCos(node, &sinNode, &cosNode);
    const double zx = b.cosPhi * cosTheta, zy = b.cosPhi * sinTheta, zz = b.sinPhi;
    OnPlane z;
    z.sine = (zx * sinNode - zy * cosNode) * b.sinI + zz * b.cosI;
    z.zenithN = zx * cosNode + zy * sinNode;
    z.zenithM = (zy * cosNode - zx * sinNode) * b.cosI + zz * b.sinI;
    if (p) {
        z.satelliteN = p->x * cosNode + p->y * sinNode;
        z.satelliteM = (p->y * cosNode - p->x * sinNode) * b.cosI + p->z * b.sinI;
    }
    return z;
}

OnPlane PlaceOnPlane(const PassBounds& b, const SatelliteSighting& s) {
    return Project(b, s.jd, s.sinTheta, s.cosTheta, &s.position);
}

// The zenith's angle along the mean plane from the node at any instant: the Earth's turning
// and the node's drift alone set it.
double ZenithAlongPlane(const PassBounds& b, double jd) {
    double sinTheta = 0.0, cosTheta = 0.0;
    SeriesSinCos(GreenwichSiderealAngle(jd) + b.longitude, &sinTheta, &cosTheta);
    return Project(b, jd, sinTheta, cosTheta, nullptr).Zenith();
}

// The greatest curvature (km a day a day) of the height over the horizon plane while the
// height stays at least `lowest` km: the fall towards the centre bends it down by mu (c + f)
// / r^3 while the satellite stands over the site's half of the sky.
double CurvatureAbove(const PassBounds& b, double lowest) {
    const double reach = b.horizonPlane + lowest;
    const double fall = reach >= 0.0 ? -b.gravity * reach / Cube(b.farthest) : -b.gravity * reach / Cube(b.nearest);
    return std::min(b.curvature, fall + b.curvatureSlack);
}

// The greatest downward curvature (km a day a day) of the height over the horizon plane
// while the height stays at least `lowest` (>= 0) km: the fall towards the centre, mu (c + f)
// / r^3 along the zenith, is at most mu / r^2 with r at least c + f and the nearest.
double FallAbove(const PassBounds& b, double lowest) {
    const double reach = std::max(b.nearest, b.horizonPlane + lowest);
    return std::min(b.curvature, b.gravity / (reach * reach) + b.curvatureSlack);
}

// How fast (km a day) the height over the horizon plane can change for any orbit that stays
// above the ground: its speed, and the site's turning at the satellite's distance, taken as
// at most twice its present one.
double AnyOrbitSpeed(const SatelliteSighting& now) {
    return kEscapeSpeedAtGround * kMinutesPerDay + kSiderealRate * (1.0 + kSiderealRateMargin) * 2.0 * now.position.magnitude;
}

// The first s > 0 at which -below + slope s + curvature s^2 / 2 reaches 0 (infinity when it
// never does).
double FirstRise(double below, double slope, double curvature) {
    if (curvature > 0.0) {
        const double root = std::sqrt(slope * slope + 2.0 * curvature * below);
        return slope < 0.0 ? (root - slope) / curvature : 2.0 * below / (slope + root);
    }
    const double discriminant = slope * slope + 2.0 * curvature * below;
    if (!(slope > 0.0) || discriminant < 0.0) return kInfinity;
    return 2.0 * below / (slope + std::sqrt(discriminant));
}

}  // namespace

PassBounds MakePassBounds(const TleElements& el, const SiteFrame& site, double fromJD, double toJD) {
    PassBounds b;
    b.fromJD = fromJD;
    b.toJD = std::max(fromJD, toJD);
    b.longitude = site.longitude;
    b.sinPhi = site.sinPhi;
    b.cosPhi = site.cosPhi;
    b.horizonPlane = site.axisDistance * site.cosPhi + site.z * site.sinPhi;
    b.epochJD = el.epochJD;
    b.raan = el.raan;
    b.raanRate = el.raanRate;
    b.sinI = el.sinIncl;
    b.cosI = el.cosIncl;

    // The mean orbit of SGP over the span (minutes from the epoch): the drifted mean motion
    // n0 + 2 nDot t + 3 nDDot t^2, the axis a0 (n0 / n)^(2/3), the eccentricity 1 - q0 / a.
    const double m0 = kMinutesPerDay * (b.fromJD - el.epochJD), m1 = kMinutesPerDay * (b.toJD - el.epochJD);
    double driftLow = 0.0, driftHigh = 0.0;
    QuadraticRange(2.0 * el.nDot, 3.0 * el.nDDot, m0, m1, &driftLow, &driftHigh);
    const double nLow = el.meanMotion + driftLow, nHigh = el.meanMotion + driftHigh;
    if (!(nLow > 0.0) || !std::isfinite(nHigh)) return b;
    const double nRate = std::max(std::fabs(2.0 * el.nDot + 6.0 * el.nDDot * m0),
                                  std::fabs(2.0 * el.nDot + 6.0 * el.nDDot * m1));
    const double aMin = el.a0 * std::cbrt(Square(el.meanMotion / nHigh));
    const double aMax = el.a0 * std::cbrt(Square(el.meanMotion / nLow));
    const double eMax = aMax > el.q0 ? 1.0 - el.q0 / aMax : 1e-6;
    const double pMin = std::min(el.q0, aMin) * (1.0 - 1e-6);
    // The eccentricity vector (e cos w, e sin w + its long-period term) is no longer than eL.
    const double longPeriod = std::fabs(kXj3 * el.sinIncl) / (4.0 * kSatCk2 * pMin);
    const double eL = eMax + longPeriod;
    if (!(eL < 0.9)) return b;
    const double pLMin = aMin * (1.0 - eL * eL);
    const double sinI2 = el.sinIncl * el.sinIncl;
    const double shortRadial = 0.5 * kSatCk2 * sinI2 / pLMin;
    // The farthest the satellite gets from the Earth's centre, km.
    const double rMax = aMax * (1.0 + eL) + shortRadial;
    const double farthest = rMax * kSatEarthRadiusKm * (1.0 + 1e-9) + kHeightRoom;
    b.usable = true;
    if (b.horizonPlane >= farthest) {
        b.neverVisible = true;
        return b;
    }

    // Seen from the satellite's farthest, the horizon plane's edge lies psiVis from the zenith:
    // the satellite is above the plane only within psiVis of the zenith direction.
    const double cosVis = b.horizonPlane / farthest;
    const double sinVis = std::sqrt(1.0 - cosVis * cosVis);
    const double psiVis = std::acos(cosVis);
    // The short-period terms turn the plane off the mean plane by at most `tilt`, and the
    // angle along it by at most `wobble`.
    const double nodeWobble = kSatCk2Times1_5 * std::fabs(el.cosIncl) / (pLMin * pLMin);
    const double inclWobble = kSatCk2Times1_5 * std::fabs(el.sinIncl * el.cosIncl) / (pLMin * pLMin);
    const double tilt = inclWobble + nodeWobble * std::min(1.0, std::fabs(el.sinIncl) + inclWobble);
    const double wobble = tilt + nodeWobble + inclWobble;

    // The plane: the zenith's component along the mean plane's normal is A + B sin(alpha),
    // alpha = node - sidereal angle, falling at least nodeRate less than the sidereal rate.
    const double siderealRateMax = kSiderealRate * (1.0 + kSiderealRateMargin);
    const double nodeRate = std::fabs(el.raanRate) * kMinutesPerDay;
    if (!(kSiderealRate * (1.0 - kSiderealRateMargin) > 2.0 * nodeRate)) {
        b.usable = false;
        return b;
    }
    b.angleRate = siderealRateMax + nodeRate;
    b.planeA = el.cosIncl * site.sinPhi;
    b.planeB = std::fabs(el.sinIncl) * site.cosPhi;
    b.planeWindow = sinVis + tilt + kAngleRoom;
    const double w = b.planeWindow, a = b.planeA, bb = b.planeB;
    if (bb < 1e-12) {
        b.windowArcCount = std::fabs(a) - bb <= w ? -1 : 0;
    } else {
        const double low = (-w - a) / bb, high = (w - a) / bb;
        if (low > 1.0 || high < -1.0) {
            b.windowArcCount = 0;
        } else if (low <= -1.0 && high >= 1.0) {
            b.windowArcCount = -1;
        } else {
            const double a1 = std::asin(std::max(low, -1.0)), a2 = std::asin(std::min(high, 1.0));
            b.windowArcCount = 2;
            b.windowArcs[0][0] = a1 - kAngleRoom;
            b.windowArcs[0][1] = a2 + kAngleRoom;
            b.windowArcs[1][0] = kPi - a2 - kAngleRoom;
            b.windowArcs[1][1] = kPi - a1 + kAngleRoom;
        }
    }

    // How fast the satellite sweeps its plane (radians a minute). The mean argument of
    // latitude runs at n + perigee rate, give or take its long-period term's drift; Kepler's
    // equation turns that into a true one between (1 - e)^0.5 / (1 + e)^1.5 and
    // (1 + e)^0.5 / (1 - e)^1.5 times as fast; the eccentricity vector's drift moves it by
    // less than 5 / (1 - e)^2 of its rate; the short-period term scales it by 1 +- kSp.
    const double aRate = (2.0 / 3.0) * aMax * nRate / nLow;
    const double eRate = aMax > el.q0 ? el.q0 * aRate / (aMin * aMin) : 0.0;
    const double pRate = aRate + 2.0 * aMax * eMax * eRate;
    const double evecRate = eMax * std::fabs(el.perigeeRate) + eRate + longPeriod * pRate / pMin;
    const double longitudeTerm = std::fabs(kXj3 * el.sinIncl * (3.0 + 5.0 * el.cosIncl)) /
                                 (8.0 * kSatCk2 * pMin * GuardedOnePlusCos(el.cosIncl));
    const double lpRate = longitudeTerm * (evecRate + eMax * pRate / pMin);
    const double meanRateLow = nLow + el.perigeeRate - lpRate, meanRateHigh = nHigh + el.perigeeRate + lpRate;
    if (!(meanRateLow > 0.0) || !(lpRate < 0.01 * el.meanMotion)) {
        b.usable = false;
        return b;
    }
    const double keplerMax = std::sqrt(1.0 + eL) / std::pow(1.0 - eL, 1.5);
    const double keplerMin = std::sqrt(1.0 - eL) / std::pow(1.0 + eL, 1.5);
    const double evecEffect = 5.0 * evecRate / Square(1.0 - eL);
    const double kSp = 0.5 * kSatCk2 * std::fabs(7.0 * el.cosIncl * el.cosIncl - 1.0) / (pLMin * pLMin);
    const double uRateMax = (meanRateHigh * keplerMax + evecEffect) * (1.0 + kSp) * kRateMargin;
    const double uRateMin = (meanRateLow * keplerMin - evecEffect) * (1.0 - kSp) / kRateMargin;
    // The plane's own turning: the node's drift and the short-period terms of node and
    // inclination (3 CK2 cos 2u u' / pL^2).
    const double axisRate =
        std::fabs(el.raanRate) + 2.0 * kSatCk2Times1_5 * (std::fabs(el.cosIncl) + std::fabs(el.sinIncl * el.cosIncl)) /
                                     (pLMin * pLMin) * uRateMax;
    const double turnRate = uRateMax + axisRate;

    // The orbit: while the zenith stays within planeStay of the plane, its angle along the
    // plane turns at most (sidereal rate + node rate) cos phi / cos(its angle from the plane).
    if (w < 0.999) {
        b.planeStay = w + 0.5 * (1.0 - w);
        const double zenithTurnRate = b.angleRate * site.cosPhi / std::sqrt(1.0 - b.planeStay * b.planeStay);
        if (uRateMin * kMinutesPerDay > zenithTurnRate) {
            b.arcHalfWidth = psiVis + tilt + kAngleRoom;
            b.arcWobble = 2.0 * wobble + kAngleRoom;
            b.arcCosine = std::cos(std::min(kPi, b.arcHalfWidth + b.arcWobble));
            b.satelliteRate = uRateMax * kMinutesPerDay;
            b.zenithTurnRate = zenithTurnRate;
        }
    }

    // The horizon: the distance r = a (1 - e cos E) and its short-period term change at
    // most rDot, the direction turns at most turnRate; their rates at most as below.
    const double eccentricRate = (meanRateHigh + evecRate) / (1.0 - eL);
    const double rDot = aRate * (1.0 + eL) + aMax * (eL * eccentricRate + evecRate) + kSatCk2 * sinI2 * uRateMax / pLMin;
    const double speed = std::hypot(rDot, rMax * turnRate) * kRateMargin;
    const double eccentricAccel = nRate / (1.0 - eL) + eccentricRate * (eL * eccentricRate + evecRate) / (1.0 - eL);
    const double aAccel = (2.0 / 3.0) * aMax * (6.0 * std::fabs(el.nDDot) / nLow + (5.0 / 3.0) * Square(nRate / nLow));
    const double rDdot = aMax * (eL * (eccentricRate * eccentricRate + eccentricAccel) + 2.0 * evecRate * eccentricRate) +
                         2.0 * aRate * (eL * eccentricRate + evecRate) + aAccel;
    const double uDdot = (2.0 * (1.0 + eL) * eL * uRateMax * meanRateHigh / std::pow(1.0 - eL * eL, 1.5) +
                          keplerMax * nRate) * (1.0 + kSp) +
                         2.0 * kSp * uRateMax * uRateMax;
    const double rkDdot = rDdot + 0.5 * kSatCk2 * sinI2 * (4.0 * uRateMax * uRateMax + 2.0 * uDdot) / pLMin;
    const double accel =
        (rkDdot + 2.0 * rDot * turnRate + rMax * (turnRate * turnRate + uDdot + 2.0 * turnRate * axisRate)) *
        kAccelerationMargin;

    // SGP's velocity leaves out the short-period terms' rates and runs the ellipse at the
    // Kepler rate ke a^-1.5 where the position runs at the mean argument's rate: the
    // position's true rate differs from it by at most velocitySlack. Its acceleration is the
    // Kepler fall -mu p / r^3 but for the same small terms, the node's turning and the drift,
    // all within a twentieth of the fall at the nearest.
    const double rMin = aMin * (1.0 - eL) - shortRadial;
    const double keplerRatio = kSatKe / (std::pow(el.a0, 1.5) * el.meanMotion);
    const double meanVsKepler = std::max(std::fabs(nLow * (1.0 - keplerRatio)), std::fabs(nHigh * (1.0 - keplerRatio))) +
                                std::fabs(el.perigeeRate) + lpRate;
    const double radialSlack = aMax * eL * (meanVsKepler + evecRate) / (1.0 - eL) + aRate * (1.0 + eL) +
                               aMax * evecRate + kSatCk2 * sinI2 * uRateMax / pLMin;
    const double transverseSlack = shortRadial * uRateMax +
                                   rMax * (kSp * uRateMax + keplerMax * meanVsKepler + evecEffect + axisRate);
    const double velocitySlack = (radialSlack + transverseSlack) * 1.1;
    if (!(rMin > 0.5)) {
        b.usable = false;
        return b;
    }
    const double fallSlack = 0.05 * kSatKe * kSatKe / (rMin * rMin) + aAccel;

    // To km and days; the zenith turns with the Earth: |n'| = sidereal rate cos phi,
    // |n''| = its square cos phi.
    const double perDay = kSatEarthRadiusKm * kMinutesPerDay;
    const double perDay2 = perDay * kMinutesPerDay;
    const double satelliteSpeed = speed * perDay;
    const double zenithTurn = siderealRateMax * site.cosPhi;
    const double turning = 2.0 * satelliteSpeed * zenithTurn + farthest * siderealRateMax * zenithTurn;
    b.speed = satelliteSpeed + farthest * zenithTurn;
    b.curvature = accel * perDay2 + turning;
    b.slopeSlack = velocitySlack * perDay + kHeightRoom;
    b.curvatureSlack = fallSlack * perDay2 + turning;
    b.gravity = kSatKe * kSatKe * kSatEarthRadiusKm * perDay2 * kSatEarthRadiusKm;
    b.nearest = rMin * kSatEarthRadiusKm * (1.0 - 1e-9);
    b.farthest = farthest;
    b.siderealRate = siderealRateMax;
    return b;
}

const PassBounds& PassBoundsFor(const TleElements& el, const SiteFrame& site, double fromJD, double toJD) {
    using Key = std::array<double, 16>;
    struct Kept {
        Key key{};
        bool made = false;
        PassBounds bounds;
    };
    thread_local Kept kept;
    const Key key = {el.meanMotion, el.nDot,    el.nDDot,    el.a0,          el.q0,       el.sinIncl,
                     el.cosIncl,    el.raan,    el.raanRate, el.perigeeRate, el.epochJD,  site.longitude,
                     site.sinPhi,   site.cosPhi, site.axisDistance, site.z};
    const bool same = kept.made && std::memcmp(key.data(), kept.key.data(), sizeof key) == 0;
    if (!same || fromJD < kept.bounds.fromJD || toJD > kept.bounds.toJD) {
        kept.bounds = MakePassBounds(el, site, fromJD, toJD);
        kept.key = key;
        kept.made = true;
    }
    return kept.bounds;
}

double PlaneClearDays(const PassBounds& b, double jd) {
    if (!b.usable) return 0.0;
    if (b.neverVisible || b.windowArcCount == 0) return kInfinity;
    if (b.windowArcCount < 0) return 0.0;
    const double node = b.raan + b.raanRate * kMinutesPerDay * (jd - b.epochJD);
    const double alpha = node - (GreenwichSiderealAngle(jd) + b.longitude);
    // alpha falls: the first window it meets is the one whose upper end lies nearest below.
    double nearest = kInfinity;
    for (const auto& arc : b.windowArcs) {
        if (PositiveModulo(alpha - arc[0], kTwoPi) <= arc[1] - arc[0]) return 0.0;
        nearest = std::min(nearest, PositiveModulo(alpha - arc[1], kTwoPi));
    }
    return std::max(0.0, nearest - kAngleRoom) / b.angleRate;
}

double HeightRate(const PassBounds& b, const SatelliteSighting& s) {
    const double zx = b.cosPhi * s.cosTheta, zy = b.cosPhi * s.sinTheta, zz = b.sinPhi;
    const SatVector& v = s.velocity;
    const double along = (v.x * zx + v.y * zy + v.z * zz) * 86400.0;
    const double turning = b.siderealRate * (s.position.y * zx - s.position.x * zy);
    return along + turning + std::fabs(turning) * 2.0 * kSiderealRateMargin;
}

double AngleAlongOrbit(const PassBounds& bounds, const SatelliteSighting& sighting) {
    return PlaceOnPlane(bounds, sighting).Satellite();
}

double SightingClearDays(const PassBounds& b, const SatelliteSighting& now, const SatelliteSighting* before) {
    if (!b.usable) return std::max(0.0, -now.zenith - kHeightRoom) / AnyOrbitSpeed(now) * (1.0 - 1e-9);
    if (b.neverVisible) return kInfinity;
    double clear = 0.0;
    // The horizon: f(t), the height over the horizon plane, stays below
    // f0 + slope s + curvature s^2 / 2, where slope bounds f'(t0) and curvature f'' over the
    // span; over a short one, the satellite's fall bends f down.
    const double below = -now.zenith - kHeightRoom;
    if (below > 0.0 && b.speed > 0.0) {
        const double rate = HeightRate(b, now);
        double slope = std::min(b.speed, rate + b.slopeSlack);
        if (before && before->jd < now.jd && before->jd >= b.fromJD) {
            // The secant from the last look, and what the curvature between can add to it;
            // between the looks the height lies at most curvature h^2 / 8 below the lower.
            const double h = now.jd - before->jd;
            const double lowest = std::min(before->zenith, now.zenith) - 0.125 * b.curvature * h * h;
            const double secant = (now.zenith - before->zenith + 2.0 * kHeightRoom) / h;
            slope = std::min(slope, secant + 0.5 * CurvatureAbove(b, lowest) * h);
        }
        slope = std::max(slope, -b.speed);
        clear = std::max(FirstRise(below, slope, b.curvature), below / b.speed);
        // Over the span in which it would rise at its present rate, and a little more, the
        // height stays above f0 + (its least rate) s - curvature s^2 / 2.
        const double horizon = std::clamp(1.5 * below / std::max(slope, 1e-9), kShortHorizon, kLongHorizon);
        if (horizon > clear) {
            const double leastRate = std::max(rate - b.slopeSlack, -b.speed);
            const double lowest = now.zenith + std::min(0.0, leastRate * horizon) - 0.5 * b.curvature * horizon * horizon;
            clear = std::max(clear, std::min(horizon, FirstRise(below, slope, CurvatureAbove(b, lowest))));
        }
    }
    // The orbit: ahead of the arc over the zenith, the satellite must go round to its start.
    // Its angle, a forward distance `ahead` short of the arc's start, gains at most
    // satelliteRate s on the start, which moves with the zenith: by at most zenithTurnRate s,
    // and exactly as the zenith's angle at the instant says. The first instant where the gain
    // can catch the start is the first root of an increasing function; an instant where it
    // cannot yet is clear with all before it.
    if (b.satelliteRate > 0.0) {
        const OnPlane z = PlaceOnPlane(b, now);
        if (std::fabs(z.sine) <= b.planeStay && z.SatelliteBeyond(b.arcCosine)) {
            const double zenith = z.Zenith();
            const double ahead = PositiveModulo(-b.arcHalfWidth - z.Satellite(), kTwoPi) - b.arcWobble;
            const double stay = b.planeB > 0.0 ? (b.planeStay - std::fabs(z.sine)) / (b.planeB * b.angleRate) : kInfinity;
            double reach = std::min(ahead / (b.satelliteRate + b.zenithTurnRate), stay);
            const auto startMoved = [&](double days) {
                return std::remainder(ZenithAlongPlane(b, now.jd + days) - zenith, kTwoPi);
            };
            // One step of the fixed point from the start where it stands now, then the check.
            const double days = (ahead + startMoved(ahead / b.satelliteRate)) / b.satelliteRate;
            if (days > reach && days <= stay && b.zenithTurnRate * days < kPi &&
                b.satelliteRate * days <= ahead + startMoved(days))
                reach = days;
            clear = std::max(clear, reach);
        }
    }
    return clear * (1.0 - 1e-9);
}

double SightingStaysUpDays(const PassBounds& b, const SatelliteSighting& now, int direction) {
    const double above = now.zenith - kHeightRoom;
    if (!(above > 0.0)) return 0.0;
    if (!b.usable || !(b.speed > 0.0)) return above / AnyOrbitSpeed(now) * (1.0 - 1e-9);
    // HeightRate leans up by its margin on the turning; twice that brings it to the low side.
    const double turning = b.siderealRate * std::fabs(now.position.y * b.cosPhi * now.cosTheta -
                                                      now.position.x * b.cosPhi * now.sinTheta);
    const double rate = direction > 0 ? HeightRate(b, now) - 4.0 * kSiderealRateMargin * turning
                                      : -HeightRate(b, now);
    const double slope = std::max(rate - b.slopeSlack, -b.speed);
    // The height stays above above + slope s - fall s^2 / 2 until it first reaches 0, the fall
    // taken for a height of at least 0; then again with the fall of the least height that
    // bound allows over a longer stretch, which is less for a satellite far above.
    const double fall = FallAbove(b, 0.0);
    double stay = std::max(FirstRise(above, -slope, fall), above / b.speed);
    for (int widen = 0; widen < 3; ++widen) {
        const double stretch = 2.0 * stay;
        const double lowest = std::min(above, above + slope * stretch - 0.5 * fall * stretch * stretch);
        if (!(lowest > 0.0)) break;
        stay = std::max(stay, std::min(stretch, FirstRise(above, -slope, FallAbove(b, lowest))));
    }
    return stay * (1.0 - 1e-9);
}
