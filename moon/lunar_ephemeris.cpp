/*
 * Computes the Moon's libration and the Sun's place over the lunar surface, then uses them for the
 * terminator times and lists of features. LunarLibrationAt turns an apparent ecliptic longitude
 * and latitude into optical and physical libration. ComputeSelenographicSun passes it the Moon as
 * seen from the Sun, which yields the sub-solar point and the colongitude. The Sun's altitude over
 * a feature, the terminator search and the terminator list all start from that sub-solar point.
 */
#include "moon/lunar_ephemeris.h"

#include <cmath>

#include "astro/quick_sun_moon.h"
#include "catalog/databases.h"
#include "core/angle_units.h"
#include "core/checked_math.h"
#include "core/report.h"
#include "moon/tables/libration_terms.h"
#include "theories/sun_series.h"

namespace {

// Only the ratio of the Moon's and the Sun's distances is used, so this factor cancels out of
// every result.
constexpr double kKmPerAu = 149597970.0;
// Inclination of the mean lunar equator to the ecliptic.
constexpr double kLunarEquatorInclination = 0.02692030744861094;
// Mean daily advance of the colongitude, degrees.
constexpr double kColongitudePerDay = 12.19075;
// The step factor's cosine is kept above this, so that a point near a pole cannot send the
// iteration away in one step.
constexpr double kMinCosLatitude = 0.01;
// In degrees of solar altitude: FindFeatureTerminator stops once the altitude is within this of
// zero.
constexpr double kAltitudeTolerance = 0.001;
// Slack of the terminator band's edges, in the sine of the altitude (about 0.0001 degree).
constexpr double kEdgeSlack = 2e-6;

// Converts days from J2000 into Julian centuries of 36525 days.
double CenturiesOf(double jd) { return (jd - kJ2000) * 2.7378507871321012e-5; }

// std::fmod keeps the sign, so a result lies in (-360, 360) and not [0, 360). For example, -10
// stays -10, and the code that follows must allow for negative angles.
double Reduce(double degrees) { return std::fmod(degrees, 360.0); }

// The fundamental arguments for the libration series, plus e, the factor applied to the terms
// flagged timesE.
struct Arguments {
    double d, m, mp, f, node, k1, k2;  // radians
    double e;
};

// Each term's angle is an integer combination of D, M, M' and F, plus at most one extra argument
// (k1, k2 or the node). The term adds coefficient times the sine or cosine of that angle,
// multiplied by e when flagged. The count must not exceed the table's length.
double SumTerms(const libration_terms::Term* terms, int count, const Arguments& a) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const libration_terms::Term& t = terms[i];
        double angle = t.d * a.d + t.m * a.m + t.mp * a.mp + t.f * a.f;
        if (t.extra == libration_terms::kK1) angle += a.k1;
        if (t.extra == libration_terms::kK2) angle += a.k2;
        if (t.extra == libration_terms::kNode) angle += a.node;
        double value = t.coefficient * (t.trig == libration_terms::kSin ? std::sin(angle) : std::cos(angle));
        if (t.timesE) value *= a.e;
        sum += value;
    }
    return sum;
}

}  // namespace

// lambda and beta are the Moon's apparent ecliptic longitude and latitude in degrees. The result
// holds the optical libration (l1, b1) and the physical corrections in degrees.
LunarLibration LunarLibrationAt(double jd, double lambda, double beta) {
    const double T = CenturiesOf(jd), T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double meanLongitude = Reduce(218.3164477 + 481267.88123421 * T - 0.0015786 * T2 +
                                        1.855835023689734e-6 * T3 - 1.5338834862103876e-8 * T4);
    const double sunLongitude = Reduce(280.4665 + 36000.7698 * T);
    const double F = Reduce(93.272095 + 483202.0175233 * T - 0.0036539 * T2 - 2.8360748723766307e-7 * T3 +
                            1.1583324645839848e-9 * T4);
    const double node = Reduce(125.0445479 - 1934.1362891 * T + 0.0020754 * T2 + 2.13930742061565e-6 * T3 -
                               1.649729444371123e-8 * T4);
    const double M = Reduce(357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + 4.083299305839118e-8 * T3);
    const double Mp = Reduce(134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + 1.4347408140719379e-5 * T3 -
                             6.797172376291463e-8 * T4);
    const double D = Reduce(297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + 1.8319447192361523e-6 * T3 -
                            8.844469995135542e-9 * T4);
    // Nutation in longitude, arc seconds, to radians.
    const double dPsi = (-17.20 * std::sin(node * kDegToRadRounded) -
                         1.32 * std::sin(2 * sunLongitude * kDegToRadRounded) -
                         0.23 * std::sin(2 * meanLongitude * kDegToRadRounded) +
                         0.21 * std::sin(2 * node * kDegToRadRounded)) *
                        4.848136811095361e-6;

    // W is the longitude measured from the ascending node, with nutation taken out so that it is
    // on the mean equinox like the node.
    const double W = lambda * kDegToRadRounded - dPsi - node * kDegToRadRounded;
    const double b = beta * kDegToRadRounded;
    const double sinI = std::sin(kLunarEquatorInclination), cosI = std::cos(kLunarEquatorInclination);
    const double A = std::atan2(std::sin(W) * std::cos(b) * cosI - std::sin(b) * sinI, std::cos(W) * std::cos(b));
    // Brought into (-180, 180]. For example, 350 becomes -10, and -190 (kept negative by Reduce)
    // becomes 170.
    double l1 = Reduce(A * kRadToDeg - F);
    if (l1 > 180.0) l1 -= 360.0;
    if (l1 <= -180.0) l1 += 360.0;
    const double b1 = std::asin(-std::sin(W) * std::cos(b) * sinI - std::sin(b) * cosI);

    Arguments a{};
    a.d = D * kDegToRadRounded, a.m = M * kDegToRadRounded, a.mp = Mp * kDegToRadRounded;
    a.f = F * kDegToRadRounded, a.node = node * kDegToRadRounded;
    a.k1 = (119.75 + 131.849 * T) * kDegToRadRounded;
    a.k2 = (72.56 + 20.186 * T) * kDegToRadRounded;
    a.e = 1.0 - 0.002516 * T - 0.0000074 * T2;
    // rho, sigma and tau come from 10, 13 and 19 terms. The physical libration mixes them through
    // A and b1, so both optical values must be known first.
    const double rho = SumTerms(libration_terms::kRho, 10, a);
    const double sigma = SumTerms(libration_terms::kSigma, 13, a);
    const double tau = SumTerms(libration_terms::kTau, 19, a);

    LunarLibration out;
    out.opticalLongitude = l1;
    out.opticalLatitude = b1 * kRadToDeg;
    out.physicalLongitude = -tau + (rho * std::cos(A) + sigma * std::sin(A)) * std::tan(b1);
    out.physicalLatitude = sigma * std::cos(A) - rho * std::sin(A);
    return out;
}

// Any output pointer may be null and is then skipped. The return is always 1.
int ComputeLunarLibration(double jd, double lambda, double beta, double* outL1, double* outB1, double* outL2,
                          double* outB2) {
    const LunarLibration l = LunarLibrationAt(jd, lambda, beta);
    if (outL1) *outL1 = l.opticalLongitude;
    if (outB1) *outB1 = l.opticalLatitude;
    if (outL2) *outL2 = l.physicalLongitude;
    if (outB2) *outB2 = l.physicalLatitude;
    return 1;
}

// Gives the sub-solar selenographic longitude l0, latitude b0 and the colongitude c0, all in
// degrees. The output pointers may be null.
int ComputeSelenographicSun(double jd, double* outL0, double* outB0, double* outC0) {
    const double T = CenturiesOf(jd);
    double moonLongitude = 0, moonLatitude = 0, moonDistance = 0;
    MoonPositionMap(T, &moonLongitude, &moonLatitude, &moonDistance);
    const double lambda = Reduce(moonLongitude * kRadToDeg);
    const double beta = Reduce(moonLatitude * kRadToDeg);
    const double delta = moonDistance * kKmPerAu;
    double sunLongitude = 0, sunLatitude = 0, sunDistance = 0;
    GetSunEclipticPosition(T, &sunLongitude, &sunLatitude, &sunDistance);
    const double lambda0 = Reduce(sunLongitude * kRadToDeg);
    const double R = sunDistance * kKmPerAu;

    // The Moon as seen from the Sun.
    const double ratio = delta / R;
    // The Moon as seen from the Sun lies opposite the Sun's longitude, shifted by the parallax of
    // the Earth–Moon distance over the Sun's (ratio times 57.296 degrees per radian).
    const double lambdaH = lambda0 + 180.0 + ratio * 57.296 * std::cos(beta * kDegToRadRounded) *
                                                 std::sin((lambda0 - lambda) * kDegToRadRounded);
    const double betaH = ratio * beta;
    const LunarLibration l = LunarLibrationAt(jd, lambdaH, betaH);
    // Reduce keeps the sign, so l0 and b0 may come back negative.
    const double l0 = Reduce(l.opticalLongitude + l.physicalLongitude);
    const double b0 = Reduce(l.opticalLatitude + l.physicalLatitude);
    if (outL0) *outL0 = l0;
    if (outB0) *outB0 = b0;
    // The colongitude is 90 - l0, written as 450 - l0 so that the argument stays positive for any
    // l0 in (-360, 360). For example, l0 = -20 gives 470, which reduces to 110.
    if (outC0) *outC0 = Reduce(450.0 - l0);
    return 1;
}

namespace {

// sin of the Sun's altitude over the point, from the sub-solar latitude and colongitude.
double SunAltitudeSine(double b0, double c0, double longitude, double latitude) {
    // The usual altitude formula, with the colongitude plus the feature's longitude standing in
    // for the hour angle term.
    return std::sin(b0 * kDegToRadRounded) * std::sin(latitude * kDegToRadRounded) +
           std::cos(b0 * kDegToRadRounded) * std::cos(latitude * kDegToRadRounded) *
               std::sin((c0 + longitude) * kDegToRadRounded);
}

}  // namespace

double GetFeatureSunAltitude(double jd, double longitude, double latitude) {
    double l0 = 0, b0 = 0, c0 = 0;
    ComputeSelenographicSun(jd, &l0, &b0, &c0);
    // With the Sun overhead the sine rounds to just past 1.
    return ClampedAsin(SunAltitudeSine(b0, c0, longitude, latitude)) * kRadToDeg;
}

double FindFeatureTerminator(double jd, double longitude, double latitude, int backward) {
    const double cosLatitude = std::fmax(std::cos(latitude * kDegToRadRounded), kMinCosLatitude);
    const double daysPerDegree = 1.0 / (cosLatitude * kColongitudePerDay);
    const double start = jd;
    double result = kNoFeatureEvent;
    for (int step = 0; step < kTerminatorMaxSteps; ++step) {
        // Each step calls ShowBusy, and the one HideBusy after the loop closes them all on every
        // exit path.
        ShowBusy(1);
        const double h = GetFeatureSunAltitude(jd, longitude, latitude);
        if (!std::isfinite(h)) break;
        if (std::fabs(h) <= kAltitudeTolerance) {
            result = jd;
            break;
        }
        const double days = daysPerDegree * h;
        jd = backward ? jd - days : jd + days;
        if (!std::isfinite(jd) || std::fabs(jd - start) > kTerminatorMaxDays) break;
    }
    HideBusy(1);
    return result;
}

double FindFeatureSunrise(double jd, double longitude, double latitude) {
    return FindFeatureTerminator(jd, longitude, latitude, 1);
}

double FindFeatureSunset(double jd, double longitude, double latitude) {
    return FindFeatureTerminator(jd, longitude, latitude, 0);
}

// Writes the indexes of the features whose Sun is between 0 degrees and altitudeLimitDeg, in
// record order, up to maxCount of them. It returns how many were written, or 0 for a null list or
// a count of zero or less. Records that cannot be read are skipped.
int ListTerminatorFeatures(double jd, std::int32_t* outList, int maxCount, int minDiameterKm, int altitudeLimitDeg) {
    if (!outList || maxCount <= 0) return 0;
    const double sinLimit = std::sin(altitudeLimitDeg * kDegToRadRounded);
    double l0 = 0, b0 = 0, c0 = 0;
    ComputeSelenographicSun(jd, &l0, &b0, &c0);
    const int count = GetMoonFeatureCount();
    int written = 0;
    for (int i = 0; i < count && written < maxCount; ++i) {
        ShowBusy(1);
        MoonFeatureRecord record;
        if (!GetMoonFeature(i, &record)) continue;
        // Written as a negated >= so that a NaN diameter is skipped as well. For example, with a
        // minimum of 40, a diameter of 39.9 is left out.
        if (!(record.diameter >= static_cast<float>(minDiameterKm))) continue;
        // The stored latitude has the opposite sign, so it is negated here, as the feature panel
        // does when it shows it and searches with it.
        const double s = SunAltitudeSine(b0, c0, record.longitude, -record.latitude);
        // Both edges belong to the band; the stored places are single precision.
        if (s >= -kEdgeSlack && s <= sinLimit + kEdgeSlack) outList[written++] = i;
    }
    HideBusy(1);
    return written;
}
