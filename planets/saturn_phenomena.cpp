/*
 * Keeps a short-span cache of Saturn and its satellites and answers queries from it by
 * interpolation. PrepareSaturnTables samples Saturn's heliocentric longitude, latitude and radius
 * at seven instants and stores the Lagrange weights. It then calls ComputeSaturnSample at each
 * instant, which stores each satellite's disc coordinates seen from the Earth and seen from the
 * Sun. GetSaturnSatellitesAt interpolates both views and classifies each satellite against the
 * flattened disc, and GetSaturnPhenomena turns the resulting flags into codes. All of this shares
 * the global saturnTables, and every query fails until the tables are prepared.
 */
#include "planets/saturn_phenomena.h"

#include <cmath>

#include "astro/numerical_tools.h"
#include "astro/quick_sun_moon.h"
#include "core/angle_units.h"
#include "planets/tables/saturn_satellite_terms.h"

// Empty vectors mean the tables are not prepared; Prepared and InterpolateSaturnPosition check
// sizes before any read.
std::vector<double> saturnTables[kSaturnTableCount];

namespace {

// Multiplied by a distance in AU to give a light time in days, both in the light-time loop and in
// the Sun-view time shift.
constexpr double kLightDaysPerAU = 0.0057755183;
// Starting guess for tau in SeeSaturn; the loop refines it.
constexpr double kStartLightTime = 0.0519796647;
// Y is scaled by this so the flattened disc becomes the unit circle x² + (f·y)² < 1.
constexpr double kFlattening = 1.108601;
// Epoch that Saturn's apparent direction is precessed to before the disc rotation.
constexpr double kB1950 = 2433282.4235;
// One differential light-time constant for every satellite.
constexpr double kInverseK = 4.773953310736621e-5;
// Z is divided by this before being added to Saturn's distance in the perspective factor, so a
// satellite beyond Saturn (Z > 0) gets W < 1.
constexpr double kPerspective = 2475.0;

// Indices into saturnTables; tables from kEarthX on hold kSaturnSlots × kSaturnSamples values,
// slot-major, and the others hold kSaturnSamples.
enum Table : int { kInstants, kWeights, kLongitude, kLatitude, kRadius, kEarthX, kEarthY, kEarthZ, kSunX, kSunY, kSunZ };

// True only when each table holds at least its expected length, so tables emptied by
// FreeSaturnTables fail.
bool Prepared() {
    for (int t = 0; t <= kSunZ; ++t)
        if (saturnTables[t].size() < static_cast<std::size_t>(t >= kEarthX ? kSaturnSlots * kSaturnSamples : kSaturnSamples))
            return false;
    return true;
}

// Lagrange interpolation over the seven stored instants with their precomputed weights; ys must
// hold kSaturnSamples values aligned with those instants.
double Interpolate(double jd, const double* ys) {
    return LagrangeInterpolate(jd, kSaturnSamples, saturnTables[kInstants].data(), saturnTables[kWeights].data(), ys);
}

// Slot-major layout: slot 2's samples start at index 14.
const double* SlotSamples(int table, int slot) { return saturnTables[table].data() + slot * kSaturnSamples; }

// Saturn seen from an observer at the given geocentric Sun, light time included: geocentric
// ecliptic longitude and latitude (radians), distance (AU) and the light time (days).
struct SaturnSeen {
    // helioRadius is the r of the last light-time pass, Saturn's heliocentric distance at jd −
    // tau.
    double lambda, beta, distance, tau, helioRadius;
};
// Adds Saturn's heliocentric rectangular vector to the Sun's geocentric one to get Saturn from the
// observer; with sunDistance 0 the observer sits at the Sun. Returns false, leaving seen
// untouched, when Saturn cannot be interpolated.
bool SeeSaturn(double jd, double sunLongitude, double sunLatitude, double sunDistance, SaturnSeen* seen) {
    double x = 0, y = 0, z = 0, l = 0, b = 0, r = 0;
    bool ok = true;
    double tau = kStartLightTime;
    // Each pass re-evaluates Saturn at jd − t and returns the new light time; the loop stops once
    // tau changes by at most 2e-6 days, or after 20 passes.
    IterateLightTime(&tau, [&](double t) {
        if (!InterpolateSaturnPosition(jd - t, &l, &b, &r)) {
            ok = false;
            // Returning t unchanged makes the change zero, so the loop stops at once.
            return t;
        }
        const double lr = l * kDegToRad, br = b * kDegToRad;
        x = r * std::cos(br) * std::cos(lr) + sunDistance * std::cos(sunLongitude);
        y = r * std::cos(br) * std::sin(lr) + sunDistance * std::sin(sunLongitude);
        z = r * std::sin(br) + sunDistance * std::sin(sunLatitude);
        return kLightDaysPerAU * std::sqrt(x * x + y * y + z * z);
    });
    if (!ok) return false;
    seen->lambda = std::atan2(y, x);
    // Latitude from atan over the horizontal projection stays within ±π/2.
    seen->beta = std::atan(z / std::sqrt(x * x + y * y));
    seen->distance = std::sqrt(x * x + y * y + z * z);
    seen->tau = tau;
    seen->helioRadius = r;
    return true;
}

// The published rotation of a vector of the orbit frame into the apparent-disc frame.
void RotateVector(double X, double Y, double Z, double lambda0, double beta0, double* A, double* B, double* C) {
    // Turns the vector about X by the angle with cosine kSaturnRefC1 and sine kSaturnRefS1, then
    // about the new Z by kSaturnRefC2/S2, then towards Saturn's direction lambda0 and tilts it by
    // beta0.
    double a = X;
    double b = kSaturnRefC1 * Y - kSaturnRefS1 * Z;
    const double c = kSaturnRefS1 * Y + kSaturnRefC1 * Z;
    const double a0 = kSaturnRefC2 * a - kSaturnRefS2 * b;
    b = kSaturnRefS2 * a + kSaturnRefC2 * b;
    // a0 holds the new a so that b can still be computed from the old one.
    a = a0;
    *A = a * std::sin(lambda0) - b * std::cos(lambda0);
    b = a * std::cos(lambda0) + b * std::sin(lambda0);
    *B = b * std::cos(beta0) + c * std::sin(beta0);
    *C = c * std::cos(beta0) - b * std::sin(beta0);
}

}  // namespace

void FreeSaturnTables() {
    // Swapping with an empty vector releases capacity as well as size, so Prepared sees size 0
    // afterwards.
    for (std::vector<double>& table : saturnTables) std::vector<double>().swap(table);
}

// Samples jd0, jd0 + step, … jd0 + 6·step. Longitudes are unwrapped before interpolation: samples
// 359 then 1 give remainder(−358, 360) = 2, so they become 359 and 361.
void PrepareSaturnTables(double jd0, double step, int body) {
    FreeSaturnTables();
    for (int t = 0; t < kSaturnTableCount; ++t)
        saturnTables[t].assign(t >= kEarthX ? kSaturnSlots * kSaturnSamples : kSaturnSamples, 0.0);
    for (int k = 0; k < kSaturnSamples; ++k) {
        const double jd = jd0 + k * step;
        saturnTables[kInstants][k] = jd;
        // body selects the theory that ComputeSunMoonSeries uses for Saturn; outputs are in
        // degrees and AU.
        ComputeSunMoonSeries(body, jd, &saturnTables[kLongitude][k], &saturnTables[kLatitude][k],
                             &saturnTables[kRadius][k]);
    }
    // Longitudes are interpolated: keep them continuous across 0 degrees.
    for (int k = 1; k < kSaturnSamples; ++k)
        saturnTables[kLongitude][k] = saturnTables[kLongitude][k - 1] +
                                      std::remainder(saturnTables[kLongitude][k] - saturnTables[kLongitude][k - 1], 360.0);
    // Weights depend only on the instants and must exist before the next loop, because
    // ComputeSaturnSample reaches InterpolateSaturnPosition through SeeSaturn.
    PrepareInterpolation(kSaturnSamples, saturnTables[kInstants].data(), saturnTables[kWeights].data());
    for (int k = 0; k < kSaturnSamples; ++k) ComputeSaturnSample(saturnTables[kInstants][k], k);
}

// Checks only the instants, the weights and Saturn's three tables; returns 0 and leaves the
// outputs untouched when they are short.
int InterpolateSaturnPosition(double jd, double* longitude, double* latitude, double* radius) {
    for (int t = kInstants; t <= kRadius; ++t)
        if (saturnTables[t].size() < kSaturnSamples) return 0;
    *longitude = Interpolate(jd, saturnTables[kLongitude].data());
    *latitude = Interpolate(jd, saturnTables[kLatitude].data());
    *radius = Interpolate(jd, saturnTables[kRadius].data());
    return 1;
}

int InterpolateSaturnSatellite(double jd, int slot, double* x, double* y, double* z, double* sunX, double* sunY,
                               double* sunZ) {
    // Slot 0 passes this check but, never being filled, interpolates zeros.
    if (!Prepared() || slot < 0 || slot >= kSaturnSlots) return 0;
    *x = Interpolate(jd, SlotSamples(kEarthX, slot));
    *y = Interpolate(jd, SlotSamples(kEarthY, slot));
    *z = Interpolate(jd, SlotSamples(kEarthZ, slot));
    *sunX = Interpolate(jd, SlotSamples(kSunX, slot));
    *sunY = Interpolate(jd, SlotSamples(kSunY, slot));
    *sunZ = Interpolate(jd, SlotSamples(kSunZ, slot));
    return 1;
}

int ClassifySatelliteDisc(SaturnSatelliteRecord* record) {
    // Example: x = 0.6, y = 0.7 gives fy ≈ 0.776 and 0.36 + 0.602 ≈ 0.962 < 1, so the satellite is
    // inside.
    const double fy = kFlattening * record->y;
    const bool inside = record->x * record->x + fy * fy < 1.0;
    record->transit = inside && record->z < 0;
    // Z exactly 0 counts as an occultation; outside the disc both flags are cleared.
    record->occultation = inside && !(record->z < 0);
    return inside ? 1 : 0;
}

// Precedence: eclipse (4) beats occultation (5), which beats the shadow codes, 2 with a transit
// and 3 without; a transit alone gives 1. Example: shadow and transit with nothing else give 2.
int SaturnPhenomenonCode(const SaturnSatelliteRecord& r) {
    int code = 0;
    if (r.shadow) code = r.transit ? 2 : 3;
    else if (r.transit) code = 1;
    if (r.occultation) code = 5;
    if (r.eclipse) code = 4;
    return code;
}

int GetSaturnSatellitesAt(double jd, SaturnSatelliteRecord records[kSaturnSlots]) {
    if (!Prepared()) return -1;
    int result = 0;
    for (int slot = 1; slot < kSaturnSlots; ++slot) {
        SaturnSatelliteRecord& record = records[slot];
        // From the Sun, "in front of the disc" means the satellite's shadow falls on Saturn, and
        // "behind" means it lies in Saturn's shadow; hence the mapping below.
        SaturnSatelliteRecord fromSun{};
        // The return value is ignored because Prepared was checked and slot is in range.
        InterpolateSaturnSatellite(jd, slot, &record.x, &record.y, &record.z, &fromSun.x, &fromSun.y, &fromSun.z);
        ClassifySatelliteDisc(&fromSun);
        record.shadow = fromSun.transit;
        record.eclipse = fromSun.occultation;
        // Overwritten on each pass, so only slot 5's classification is returned.
        result = ClassifySatelliteDisc(&record);
    }
    return result;
}

int GetSaturnPhenomena(double jd, int codes[5]) {
    // Zero-initialised so the flags start cleared; records[0] is never filled.
    SaturnSatelliteRecord records[kSaturnSlots]{};
    if (GetSaturnSatellitesAt(jd, records) < 0) return 0;
    // codes[0] takes slot 1.
    for (int slot = 1; slot < kSaturnSlots; ++slot) codes[slot - 1] = SaturnPhenomenonCode(records[slot]);
    return 1;
}

// Earth view: the real geocentric Sun. Sun view: the observer at the Sun (distance 0), at an
// instant shifted so that, after its own heliocentric light time is taken off inside, the orbits
// are taken near the Earth view's jd − tau.
void ComputeSaturnSample(double jd, int column) {
    double sunLongitude = 0, sunLatitude = 0, sunDistance = 0;
    ComputeSunMoonSeries(0, jd, &sunLongitude, &sunLatitude, &sunDistance);
    sunLongitude *= kDegToRad;
    sunLatitude *= kDegToRad;
    SaturnSeen seen{};
    // On failure the column keeps the zeros from allocation.
    if (!SeeSaturn(jd, sunLongitude, sunLatitude, sunDistance, &seen)) return;
    // Only the corrected X, Y, Z (entries 3 to 5) are stored.
    double earth[kSaturnSlots][7] = {}, sun[kSaturnSlots][7] = {};
    ComputeSaturnSatellites(jd, sunLongitude, sunLatitude, sunDistance, earth);
    ComputeSaturnSatellites(jd - seen.tau + kLightDaysPerAU * seen.helioRadius, sunLongitude, sunLatitude, 0.0, sun);
    for (int slot = 1; slot < kSaturnSlots; ++slot) {
        // Example: slot 3, column 2 writes index 3·7 + 2 = 23.
        const int at = slot * kSaturnSamples + column;
        saturnTables[kEarthX][at] = earth[slot][3];
        saturnTables[kEarthY][at] = earth[slot][4];
        saturnTables[kEarthZ][at] = earth[slot][5];
        saturnTables[kSunX][at] = sun[slot][3];
        saturnTables[kSunY][at] = sun[slot][4];
        saturnTables[kSunZ][at] = sun[slot][5];
    }
}

void PrecessEcliptic(double longitude, double latitude, double jdFrom, double jdTo, double* outLongitude,
                     double* outLatitude) {
    // T counts Julian centuries from J2000 to jdFrom, t from jdFrom to jdTo. With jdFrom = jdTo, t
    // = 0 gives eta = p = 0 and the result is l, the input unchanged.
    const double T = (jdFrom - kJ2000) / 36525.0;
    const double t = (jdTo - jdFrom) / 36525.0;
    const double eta = ((47.0029 - 0.06603 * T + 0.000598 * T * T) * t + (-0.03302 + 0.000598 * T) * t * t +
                        0.000060 * t * t * t) * kArcsecToRad;
    const double Pi = 174.876384 * kDegToRad +
                      (3289.4789 * T + 0.60622 * T * T - (869.8089 + 0.50491 * T) * t + 0.03536 * t * t) * kArcsecToRad;
    const double p = ((5029.0966 + 2.22226 * T - 0.000042 * T * T) * t + (1.11113 - 0.000042 * T) * t * t -
                      0.000006 * t * t * t) * kArcsecToRad;
    const double l = longitude * kDegToRad, b = latitude * kDegToRad;
    // A, B, C are the latitude-and-longitude point expressed about the axis at Pi, tilted by eta.
    const double A = std::cos(eta) * std::cos(b) * std::sin(Pi - l) - std::sin(eta) * std::sin(b);
    const double B = std::cos(b) * std::cos(Pi - l);
    const double C = std::cos(eta) * std::sin(b) + std::sin(eta) * std::cos(b) * std::sin(Pi - l);
    *outLongitude = NormalizeDegrees((p + Pi - std::atan2(A, B)) * kRadToDeg);
    *outLatitude = std::asin(C) * kRadToDeg;
}

void RotateSatelliteCoordinates(const SatelliteOrbitPoint& o, double lambda0, double beta0, double* A, double* B,
                                double* C) {
    // u is the argument of latitude from the satellite's node, and w the node measured from the
    // reference node.
    const double u = o.longitude - o.node, w = o.node - kSaturnRefNode;
    const double X = o.radius * (std::cos(u) * std::cos(w) - std::sin(u) * std::cos(o.inclination) * std::sin(w));
    const double Y = o.radius * (std::sin(u) * std::cos(w) * std::cos(o.inclination) + std::cos(u) * std::sin(w));
    const double Z = o.radius * std::sin(u) * std::sin(o.inclination);
    RotateVector(X, Y, Z, lambda0, beta0, A, B, C);
}

int ComputeSaturnSatellites(double jd, double sunLongitude, double sunLatitude, double sunDistance,
                            double out[kSaturnSlots][7]) {
    SaturnSeen seen{};
    // On failure returns 0 with out untouched.
    if (!SeeSaturn(jd, sunLongitude, sunLatitude, sunDistance, &seen)) return 0;
    double lambda0 = 0, beta0 = 0;
    PrecessEcliptic(seen.lambda * kRadToDeg, seen.beta * kRadToDeg, jd, kB1950, &lambda0, &beta0);
    lambda0 *= kDegToRad;
    beta0 *= kDegToRad;
    SatelliteOrbitPoint orbits[kSaturnSlots]{};
    // Orbits are taken at the light-retarded instant jd − tau.
    ComputeSaturnOrbits(jd - seen.tau, orbits);

    // The direction of Saturn's pole fixes the disc's axes.
    double poleA, poleB, poleC;
    RotateVector(0.0, 0.0, 1.0, lambda0, beta0, &poleA, &poleB, &poleC);
    // Turning A, C by D puts the pole on +Y: with sin D = poleA/ρ and cos D = poleC/ρ, the pole
    // maps to X = 0, Y = ρ.
    const double D = std::atan2(poleA, poleC);
    for (int slot = 1; slot < kSaturnSlots; ++slot) {
        double A, B, C;
        RotateSatelliteCoordinates(orbits[slot], lambda0, beta0, &A, &B, &C);
        double X = A * std::cos(D) - C * std::sin(D);
        double Y = A * std::sin(D) + C * std::cos(D);
        const double Z = B;
        out[slot][0] = X, out[slot][1] = Y, out[slot][2] = Z;
        // fmax keeps 1 − q² from going negative through rounding when |X| reaches the radius.
        const double q = X / orbits[slot].radius;
        // The shift grows with |Z| and is largest where the satellite crosses X = 0.
        X += std::fabs(Z) * kInverseK * std::sqrt(std::fmax(0.0, 1 - q * q));
        // Example: distance 9 AU and Z = 24.75 give W = 9 / 9.01 ≈ 0.99889.
        const double W = seen.distance / (seen.distance + Z / kPerspective);
        out[slot][3] = X * W, out[slot][4] = Y * W, out[slot][5] = Z;
        // The seventh entry is always zero.
        out[slot][6] = 0;
    }
    return 1;
}
