#include "astro/precession_nutation.h"
#include "astro/precession_nutation_internal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/angle_units.h"
#include "astro/matrices.h"
#include "astro/time_scales.h"
#include "astro/tables/nutation_iau1980.h"
#include "theories/series_trig.h"

AstrometryCache astrometryCache;

namespace {
constexpr double kPerCentury = 2.7378507871321012e-5;  // 1 / 36525

// The sky-matrix index of a usual (x, y, z) index: x and y change places.
constexpr int kSkyIndex[3] = {1, 0, 2};

}  // namespace

void PrecessionAngles(double jd1, double jd2, double angles[3]) {
    const double t0 = (jd1 - kJ2000) * kPerCentury;
    const double t = (jd2 - jd1) * kPerCentury;
    const double rate = 2306.2181 + (1.39656 - 0.000139 * t0) * t0;
    angles[0] = (rate + ((0.30188 - 0.000344 * t0) + 0.017998 * t) * t) * t * kArcsecToRad;  // zeta
    angles[1] = (rate + ((1.09468 + 0.000066 * t0) + 0.018203 * t) * t) * t * kArcsecToRad;  // z
    angles[2] = ((2004.3109 + (-0.85330 - 0.000217 * t0) * t0) +                              // theta
                 ((-0.42665 - 0.000217 * t0) - 0.041833 * t) * t) *
                t * kArcsecToRad;
}

void PrecessionRotationOf(const double sines[3], const double cosines[3], double R[3][3]) {
    const double cz = cosines[0], sz = sines[0];
    const double cZ = cosines[1], sZ = sines[1];
    const double cT = cosines[2], sT = sines[2];
    R[0][0] = cz * cT * cZ - sz * sZ;
    R[0][1] = -sz * cT * cZ - cz * sZ;
    R[0][2] = -sT * cZ;
    R[1][0] = cz * cT * sZ + sz * cZ;
    R[1][1] = -sz * cT * sZ + cz * cZ;
    R[1][2] = -sT * sZ;
    R[2][0] = cz * sT;
    R[2][1] = -sz * sT;
    R[2][2] = cT;
}

namespace {

// R (out = R × in) from the mean equator and equinox of jd1 to that of jd2.
void PrecessionRotation(double jd1, double jd2, double R[3][3]) {
    double angles[3], sines[3], cosines[3];
    PrecessionAngles(jd1, jd2, angles);
    SeriesSinCosArray(angles, sines, cosines, 3);
    PrecessionRotationOf(sines, cosines, R);
}

// N (out = N × in) from the mean to the true equator and equinox of jd.
void NutationRotation(double jd, double N[3][3]) {
    double meanObliquity, trueObliquity, dpsi;
    ComputeEarthTilt(jd, &meanObliquity, &trueObliquity, nullptr, &dpsi, nullptr);
    const double angles[3] = {meanObliquity * kDegToRad, trueObliquity * kDegToRad, dpsi * kArcsecToRad};
    double sines[3], cosines[3];
    SeriesSinCosArray(angles, sines, cosines, 3);
    const double cm = cosines[0], sm = sines[0];
    const double ct = cosines[1], st = sines[1];
    const double cp = cosines[2], sp = sines[2];
    N[0][0] = cp;
    N[0][1] = -sp * cm;
    N[0][2] = -sp * sm;
    N[1][0] = sp * ct;
    N[1][1] = cp * cm * ct + sm * st;
    N[1][2] = cp * sm * ct - cm * st;
    N[2][0] = sp * st;
    N[2][1] = cp * cm * st - sm * ct;
    N[2][2] = cp * sm * st + cm * ct;
}

void Rotate(const double R[3][3], const double v[3], double out[3]) {
    const double x = v[0], y = v[1], z = v[2];
    out[0] = R[0][0] * x + R[0][1] * y + R[0][2] * z;
    out[1] = R[1][0] * x + R[1][1] * y + R[1][2] * z;
    out[2] = R[2][0] * x + R[2][1] * y + R[2][2] * z;
}

void RotateTransposed(const double R[3][3], const double v[3], double out[3]) {
    const double x = v[0], y = v[1], z = v[2];
    out[0] = R[0][0] * x + R[1][0] * y + R[2][0] * z;
    out[1] = R[0][1] * x + R[1][1] * y + R[2][1] * z;
    out[2] = R[0][2] * x + R[1][2] * y + R[2][2] * z;
}

double ReduceTurn(double angle) {
    double r = FmodTurn(angle);
    if (r < 0) r += kTwoPi;
    return r;
}

typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
// A quad goes to and from a call in the wide registers in the build that has them, through
// memory in the other: the build of the series for the wide registers must never call a
// helper built for the base instruction set with a quad. So every helper that takes or gives
// a quad is compiled into its caller whatever the optimisation (always_inline: without
// optimisation nothing else is), and the compiler's note that such a function's calling
// convention differs with and without the wide registers does not concern them.
#pragma GCC diagnostic ignored "-Wpsabi"

// The series is laid out while the program is compiled: the steps' slots and the
// coefficients are constants, so the steps and the sums below unroll into one straight run
// that reads and writes the table of slots at fixed places, with no loop and no table of
// offsets to read (the machine overlaps the steps that do not wait on each other by
// itself). The longitude and obliquity coefficients go by slot (zero where a slot has
// none), so that one pass over the (sine, cosine) pairs of the slots sums both series two
// slots at a time.
constexpr int kPaddedSlots = (kNutationSlotCount + 1) / 2 * 2;

struct SlotCoefficients {
    double longitude[kPaddedSlots] = {};
    double obliquity[kPaddedSlots] = {};
};

constexpr SlotCoefficients CoefficientsBySlot() {
    SlotCoefficients c;
    for (const NutationCoefficient& term : kNutationLongitude) c.longitude[term.slot] += term.value;
    for (const NutationCoefficient& term : kNutationObliquity) c.obliquity[term.slot] += term.value;
    return c;
}

constexpr SlotCoefficients kCoefficients = CoefficientsBySlot();

[[gnu::always_inline]] inline Quad Join(Pair low, Pair high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3); }

// The Delaunay arguments as their polynomials give them, not brought into one turn: the
// series only takes their sines and cosines, whose own reduction holds full precision for
// these sizes.
void UnreducedFundamentalArguments(double T, double a[5]) {
    a[0] = 2.3555483935439407 + T * (8328.691422883896 + T * (1.517951635553957e-4 + 3.1028075591010306e-7 * T));
    a[1] = 6.240035939326023 + T * (628.3019560241842 + T * (-2.7973749400020225e-6 - 5.817764173314431e-8 * T));
    a[2] = 1.6279019339719611 + T * (8433.466158318453 + T * (-6.427174970469119e-5 + 5.332950492204896e-8 * T));
    a[3] = 5.198469513579922 + T * (7771.377146170642 + T * (-3.340851076525812e-5 + 9.211459941081184e-8 * T));
    a[4] = 2.1824386243609943 + T * (-33.75704593375351 + T * (3.614285992671591e-5 + 3.878509448876288e-8 * T));
}

// Step I: slot a turned by slot b, (sa cb + ca sb', ca cb - sa sb') with sb' = sign sb.
template <int I>
[[gnu::always_inline]] inline void Step(Pair* slots) {
    constexpr NutationArgumentStep step = kNutationArgumentSteps[I];
    constexpr Pair signs = {double(step.sign), -double(step.sign)};
    const Pair x = slots[step.a];
    const Pair y = slots[step.b];
    const Pair crossed = __builtin_shufflevector(x, x, 1, 0);
    slots[kNutationBaseSlots + I] =
        x * __builtin_shufflevector(y, y, 1, 1) + crossed * (__builtin_shufflevector(y, y, 0, 0) * signs);
}

template <std::size_t... N>
[[gnu::always_inline]] inline void Steps(Pair* slots, std::index_sequence<N...>) {
    (Step<N>(slots), ...);
}

// Both series over all slots: slots 2K and 2K + 1 side by side, their products in one sum
// (the even slots' in the low half, the odd slots' in the high half).
template <std::size_t... K>
[[gnu::always_inline]] inline Pair SlotSums(const Pair* slots, std::index_sequence<K...>) {
    Quad sum = {};
    ((sum += Quad{kCoefficients.longitude[2 * K], kCoefficients.obliquity[2 * K], kCoefficients.longitude[2 * K + 1],
                  kCoefficients.obliquity[2 * K + 1]} *
             Join(slots[2 * K], slots[2 * K + 1])),
     ...);
    return __builtin_shufflevector(sum, sum, 0, 1) + __builtin_shufflevector(sum, sum, 2, 3);
}

// A rate list's sum over the sines (part 0) or cosines (part 1) of its slots, in two
// running sums: the even terms' and the odd terms'.
template <const auto& Terms, int Part, std::size_t... K>
[[gnu::always_inline]] inline double SumRates(const Pair* slots, std::index_sequence<K...>) {
    double sums[2] = {};
    ((sums[K % 2] += Terms[K].value * slots[Terms[K].slot][Part]), ...);
    return sums[0] + sums[1];
}

// The nutation in longitude and in obliquity (0.0001 arc second) at T: the sines and
// cosines of the five base angles, the slots after them by their steps, and the two series
// and their rates over all of them. Where the machine has them, with its wide registers,
// which take two pairs in one step (the sums are the same to the last bit either way), and
// the base angles' sines and cosines stay in registers. Clang does not take the two
// attributes together; it builds the one version.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__clang__)
#if __has_attribute(target_clones) && __has_attribute(flatten)
__attribute__((target_clones("avx2", "default"), flatten))
#endif
#endif
Pair NutationSeries(double T) {
    double a[5];
    UnreducedFundamentalArguments(T, a);
    // Only the five base angles cost a sine and a cosine; every other argument comes from
    // two earlier ones by the angle-sum identities, on (sine, cosine) pairs.
    const double base[8] = {a[0], a[1], 2.0 * a[2], a[3], a[4]};
    double s[8], c[8];
    SeriesSinCos4(base, s, c);
    SeriesSinCos4(base + 4, s + 4, c + 4);
    // Every slot is written (the base ones here, the others by their steps, the padding
    // here), so the table is not cleared first.
    Pair slots[kPaddedSlots];
    if (kPaddedSlots > kNutationSlotCount) slots[kPaddedSlots - 1] = Pair{};
    for (int k = 0; k < kNutationBaseSlots; ++k) slots[k] = Pair{s[k], c[k]};
    Steps(slots, std::make_index_sequence<kNutationArgumentStepCount>{});
    const Pair sums = SlotSums(slots, std::make_index_sequence<kPaddedSlots / 2>{});
    const double psiRate =
        SumRates<kNutationLongitudeRate, 0>(slots, std::make_index_sequence<kNutationLongitudeRateCount>{});
    const double epsRate =
        SumRates<kNutationObliquityRate, 1>(slots, std::make_index_sequence<kNutationObliquityRateCount>{});
    return Pair{sums[0] + T * psiRate, sums[1] + T * epsRate};
}

}  // namespace

void Precession(double jd1, const double pos[3], double jd2, double out[3]) {
    double R[3][3];
    PrecessionRotation(jd1, jd2, R);
    Rotate(R, pos, out);
}

void PrecessionMatrix(double jd, double M[9]) {
    // Built as the rotation from the date back to J2000.0 and stored transposed.
    double R[3][3];
    PrecessionRotation(jd, kJ2000, R);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M[i * 3 + j] = R[kSkyIndex[j]][kSkyIndex[i]];
}



void FundamentalArguments(double T, double a[5]) {
    UnreducedFundamentalArguments(T, a);
    for (int i = 0; i < 5; ++i) a[i] = ReduceTurn(a[i]);
}

int NutationAngles(double T, double* dpsi, double* deps) {
    AstrometryCache& cache = astrometryCache;
    if (!cache.nutationValid || T != cache.nutationT) {
        const Pair sums = NutationSeries(T);
        cache.nutationT = T;
        cache.nutationDpsi = 0.0001 * sums[0];
        cache.nutationDeps = 0.0001 * sums[1];
        cache.nutationValid = true;
        ++cache.nutationEvaluations;
    }
    if (dpsi) *dpsi = cache.nutationDpsi;
    if (deps) *deps = cache.nutationDeps;
    return 0;
}

void ComputeEarthTilt(double jd, double* meanObliquity, double* trueObliquity,
                      double* equationOfEquinoxes, double* dpsi, double* deps) {
    AstrometryCache& cache = astrometryCache;
    const double T = (jd - kJ2000) * kPerCentury;
    if (!cache.tiltValid || jd != cache.tiltJD) {
        NutationAngles(T, &cache.tiltDpsi, &cache.tiltDeps);
        cache.tiltJD = jd;
        cache.tiltValid = true;
    }
    const double meanArcsec = GetMeanObliquity(T) * 3600.0;
    if (meanObliquity) *meanObliquity = meanArcsec / 3600.0;
    if (trueObliquity) *trueObliquity = (meanArcsec + cache.tiltDeps) / 3600.0;
    if (equationOfEquinoxes) {
        double a[5];
        FundamentalArguments(T, a);
        const double omega = a[4];
        *equationOfEquinoxes = (cache.tiltDpsi * std::cos(meanArcsec * kArcsecToRad) +
                                0.00264 * std::sin(omega) + 0.000063 * std::sin(2.0 * omega)) /
                               15.0;
    }
    if (dpsi) *dpsi = cache.tiltDpsi;
    if (deps) *deps = cache.tiltDeps;
}

void NutateVector(double jd, int direction, const double pos[3], double out[3]) {
    double N[3][3];
    NutationRotation(jd, N);
    if (direction == 0)
        Rotate(N, pos, out);
    else
        RotateTransposed(N, pos, out);
}

void J2000ToTrueOfDate(double jd, const double pos[3], double out[3]) {
    AstrometryCache& cache = astrometryCache;
    if (!cache.toDateValid || jd != cache.toDateJD) {
        PrecessionRotation(kJ2000, jd, cache.toDatePrecession);
        NutationRotation(jd, cache.toDateNutation);
        cache.toDateJD = jd;
        cache.toDateValid = true;
        ++cache.toDateBuilds;
    }
    double mean[3];
    Rotate(cache.toDatePrecession, pos, mean);
    Rotate(cache.toDateNutation, mean, out);
}

void NutationMatrix(double jd, double M[9]) {
    double N[3][3];
    NutationRotation(jd, N);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M[i * 3 + j] = N[kSkyIndex[i]][kSkyIndex[j]];
}

void PrecessToDate(double jd, double* ra, double* dec) {
    AstrometryCache& cache = astrometryCache;
    if (!cache.precessionValid || jd != cache.precessionCacheJD) {
        // Precession first, then nutation of the date: the product is N × P.
        double P[9], N[9];
        PrecessionMatrix(jd, P);
        NutationMatrix(jd, N);
        MultiplyMatrix3(N, P, cache.precessionNutationMatrix);
        cache.precessionCacheJD = jd;
        cache.precessionValid = true;
        ++cache.precessionBuilds;
    }
    const double a = *ra * kHoursToRadians, d = *dec * kDegToRad;
    const double v[3] = {std::cos(d) * std::sin(a), std::cos(d) * std::cos(a), std::sin(d)};
    double w[3];
    MatrixTimesVector3(cache.precessionNutationMatrix, v, w);
    *dec = std::asin(std::clamp(w[2], -1.0, 1.0)) * kRadToDeg;
    double r = std::atan2(w[0], w[1]) * kRadToHours;
    if (r < 0) r += 24.0;
    if (r >= 24.0) r -= 24.0;
    *ra = r;
}

void FreeAstrometryBuffers() {
    // The series works in local arrays; what it keeps between calls is the cache.
    astrometryCache.nutationValid = false;
}

void ResetAstrometryCaches() { astrometryCache = AstrometryCache{}; }
