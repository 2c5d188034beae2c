/*
 * Checks the precession and nutation routines three ways: the nutation table's argument build
 * against its own multiplier table, a few textbook dates, and an ERFA reference fixture of angles
 * and matrices from 1800 to 2200. PrecessionMatrix and NutationMatrix return matrices with x and y
 * swapped, so Usual reorders indices before any element is compared with a fixture matrix, while
 * Precession, NutateVector and PrecessToDate take and give usual (x, y, z) vectors. The test
 * fixture resets the astrometry caches around each test, and the later tests rely on that when
 * they count rotation builds and compare cached answers with fresh ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "astro/precession_nutation.h"
#include "astro/precession_nutation_internal.h"
#include "astro/tables/nutation_iau1980.h"
#include "support/fixture_files.h"

namespace {

using test_units::kDeg;

// One "date" row of the reference file: the Julian date, nutation in longitude and obliquity, mean
// obliquity, equation of the equinoxes and GMST, followed by two row-major 3x3 matrices.
struct ErfaDate {
    double jd, dpsi, deps, eps0, ee, gmst;
    // Both matrices are row-major with element (i, j) at i * 3 + j, so they are compared against
    // the library's matrices only through Usual.
    std::array<double, 9> P, N;  // usual (x, y, z) order
};
// One "prec" row: the row-major rotation that takes a vector from date jd1 to date jd2, so its
// column k is where the unit vector along axis k lands.
struct ErfaPrecession {
    double jd1, jd2;
    std::array<double, 9> R;
};

// A date row needs 6 scalars plus two 9-element matrices, which is 24 numbers, and a prec row
// needs 2 dates plus 9 elements, which is 11. A failed ASSERT returns from this helper only, so
// the callers check the vector sizes themselves.
void ReadErfaFixture(std::vector<ErfaDate>& dates, std::vector<ErfaPrecession>& precessions) {
    const std::string path = "astro/nutation_precession_erfa.txt";
    for (const std::vector<double>& r : ReadTaggedFixtureRows(path, "date")) {
        ASSERT_GE(r.size(), 24u);
        ErfaDate d{r[0], r[1], r[2], r[3], r[4], r[5], {}, {}};
        std::copy(r.begin() + 6, r.begin() + 15, d.P.begin());
        std::copy(r.begin() + 15, r.begin() + 24, d.N.begin());
        dates.push_back(d);
    }
    for (const std::vector<double>& r : ReadTaggedFixtureRows(path, "prec")) {
        ASSERT_GE(r.size(), 11u);
        ErfaPrecession p{r[0], r[1], {}};
        std::copy(r.begin() + 2, r.begin() + 11, p.R.begin());
        precessions.push_back(p);
    }
}

// A usual (x, y, z) matrix element of a sky matrix, whose x and y change places.
double Usual(const double M[9], int i, int j) {
    // The permutation swaps indices 0 and 1 and keeps 2. For example, Usual(M, 0, 1) reads M[1 * 3
    // + 0] = M[3], and Usual(M, 2, 0) reads M[2 * 3 + 1] = M[7].
    constexpr int p[3] = {1, 0, 2};
    return M[p[i] * 3 + p[j]];
}

// The right ascension in hours is turned into degrees by the factor 15 and then into radians. For
// example, 6h becomes 90 degrees, which gives (0, cos d, sin d).
void UnitVector(double raHours, double decDeg, double v[3]) {
    const double a = raHours * 15.0 * kDeg, d = decDeg * kDeg;
    v[0] = std::cos(d) * std::cos(a);
    v[1] = std::cos(d) * std::sin(a);
    v[2] = std::sin(d);
}

// Resetting both before and after keeps the build counters at zero at the start of each test, so
// no kept rotation from another test can answer here.
class PrecessionNutationTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAstrometryCaches(); }
    void TearDown() override { ResetAstrometryCaches(); }
};

// Each step makes a new slot as slot a plus or minus slot b. Both indices must point to slots
// already built, which the ASSERT_LT checks enforce as the list grows.
TEST(NutationTable, CountsAndArgumentBuildMatchThePublishedSeries) {
    // Every slot is a vector over (l, l', 2F, D, Omega); rebuilding them from the steps
    // must give each coefficient the argument of its published term.
    std::vector<std::array<int, 5>> slots;
    // The first kNutationBaseSlots slots are the unit vectors, one per fundamental argument.
    for (int k = 0; k < kNutationBaseSlots; ++k) {
        std::array<int, 5> v{};
        v[k] = 1;
        slots.push_back(v);
    }
    for (const NutationArgumentStep& step : kNutationArgumentSteps) {
        ASSERT_LT(step.a, static_cast<int>(slots.size()));
        ASSERT_LT(step.b, static_cast<int>(slots.size()));
        ASSERT_TRUE(step.sign == 1 || step.sign == -1);
        std::array<int, 5> v{};
        for (int i = 0; i < 5; ++i) v[i] = slots[step.a][i] + step.sign * slots[step.b][i];
        slots.push_back(v);
    }
    // The base slots plus one slot per step must add up to exactly the declared slot count.
    ASSERT_EQ(static_cast<int>(slots.size()), kNutationSlotCount);

    auto check = [&](const NutationCoefficient* list, int count, bool nonzero) {
        for (int i = 0; i < count; ++i) {
            const NutationCoefficient& c = list[i];
            ASSERT_GE(c.term, 0);
            ASSERT_LT(c.term, kNutationTermCount);
            const std::int8_t* m = kNutationMultipliers[c.term];
            // Slots hold the 2F multiplier halved. A table term with 2F multiplier 2 therefore
            // matches a slot with 1 in that place, which is why every 2F multiplier must be even.
            const std::array<int, 5> want = {m[0], m[1], m[2] / 2, m[3], m[4]};
            EXPECT_EQ(slots[c.slot], want) << "term " << c.term;
            EXPECT_EQ(m[2] % 2, 0);
            if (nonzero) {
                EXPECT_NE(c.value, 0.0) << "term " << c.term;
            }
        }
    };
    // Only the longitude list may hold zero values; the rate and obliquity lists are expected to
    // carry nonzero coefficients only.
    check(kNutationLongitude, kNutationLongitudeCount, false);
    check(kNutationLongitudeRate, kNutationLongitudeRateCount, true);
    check(kNutationObliquity, kNutationObliquityCount, true);
    check(kNutationObliquityRate, kNutationObliquityRateCount, true);
    // The longitude list covers every term in table order, so its entry i is term i.
    for (int i = 0; i < kNutationLongitudeCount; ++i) EXPECT_EQ(kNutationLongitude[i].term, i);

    // The largest term, on Omega alone.
    EXPECT_EQ(kNutationLongitude[0].value, -171996.0);
    EXPECT_EQ(kNutationLongitudeRate[0].value, -174.2);
    EXPECT_EQ(kNutationObliquity[0].value, 92025.0);
    EXPECT_EQ(kNutationObliquityRate[0].value, 8.9);
}

TEST_F(PrecessionNutationTest, NutationAndObliquityOfTextbookDates) {
    struct Case {
        double jd, dpsi, deps, meanObliquity, trueObliquity;
    };
    const Case cases[] = {
        // 1987 April 10, 0h TD (Meeus 22.a): 23°26'27.407", 23°26'36.850".
        {2446895.5, -3.787824, 9.442465, 23.0 + 26.0 / 60 + 27.407 / 3600, 23.0 + 26.0 / 60 + 36.850 / 3600},
        {2451545.0, -13.923385, -5.773808, 23.43929111111111, 23.43929111111111 - 5.773808 / 3600},
    };
    for (const Case& c : cases) {
        double dpsi, deps;
        // NutationAngles takes Julian centuries from J2000 and is expected to return 0. For the
        // 1987 date, T = (2446895.5 - 2451545.0) / 36525 = -4649.5 / 36525, which is about
        // -0.12730.
        EXPECT_EQ(NutationAngles((c.jd - 2451545.0) / 36525.0, &dpsi, &deps), 0);
        EXPECT_NEAR(dpsi, c.dpsi, 1e-6);
        EXPECT_NEAR(deps, c.deps, 1e-6);
        double mean, trueObl, ee, dpsi2, deps2;
        ComputeEarthTilt(c.jd, &mean, &trueObl, &ee, &dpsi2, &deps2);
        // A tolerance of one milliarcsecond, given in degrees.
        EXPECT_NEAR(mean, c.meanObliquity, 0.001 / 3600);
        EXPECT_NEAR(trueObl, c.trueObliquity, 0.001 / 3600);
        EXPECT_NEAR(dpsi2, c.dpsi, 1e-6);
    }
}

TEST_F(PrecessionNutationTest, SeriesEqualErfaFrom1800To2200) {
    std::vector<ErfaDate> dates;
    std::vector<ErfaPrecession> precessions;
    ReadErfaFixture(dates, precessions);
    // More than 200 rows are required, so a missing or short file cannot pass as an empty loop.
    ASSERT_GT(dates.size(), 200u);
    for (const ErfaDate& d : dates) {
        SCOPED_TRACE(d.jd);
        double mean, trueObl, ee, dpsi, deps;
        ComputeEarthTilt(d.jd, &mean, &trueObl, &ee, &dpsi, &deps);
        EXPECT_NEAR(dpsi, d.dpsi, 1e-9);
        EXPECT_NEAR(deps, d.deps, 1e-9);
        EXPECT_NEAR(mean, d.eps0, 1e-12);
        EXPECT_NEAR(ee, d.ee, 1e-9);

        double P[9], N[9];
        PrecessionMatrix(d.jd, P);
        NutationMatrix(d.jd, N);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(Usual(P, i, j), d.P[i * 3 + j], 1e-14) << i << j;
                EXPECT_NEAR(Usual(N, i, j), d.N[i * 3 + j], 1e-14) << i << j;
            }
    }
    // Feeding in the unit vector along axis k gives column k of R, hence the comparison with R[i *
    // 3 + k].
    for (const ErfaPrecession& p : precessions) {
        SCOPED_TRACE(testing::Message() << p.jd1 << " -> " << p.jd2);
        for (int k = 0; k < 3; ++k) {
            double v[3] = {0, 0, 0}, out[3];
            v[k] = 1.0;
            Precession(p.jd1, v, p.jd2, out);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], p.R[i * 3 + k], 1e-14);
        }
    }
}

TEST_F(PrecessionNutationTest, PrecessionOfThetaPersei) {
    // Meeus 21.b: 2028 November 13.19 TD, the place already moved by proper motion.
    double v[3], out[3];
    // Meeus gives the right ascension in degrees, so it is divided by 15 to get the hours
    // UnitVector takes.
    UnitVector(41.054063 / 15.0, 49.227750, v);
    Precession(2451545.0, v, 2462088.69, out);
    EXPECT_NEAR(std::atan2(out[1], out[0]) / kDeg, 41.547214, 2e-6);
    EXPECT_NEAR(std::asin(out[2]) / kDeg, 49.348483, 2e-6);

    // The sky matrix does the same on the (y, x, z) vector.
    double M[9], w[9];
    PrecessionMatrix(2462088.69, M);
    // Swapping x and y puts the vector into sky order. The product is likewise swapped, so w[0]
    // matches out[1].
    const double sky[3] = {v[1], v[0], v[2]};
    for (int i = 0; i < 3; ++i) w[i] = M[i * 3] * sky[0] + M[i * 3 + 1] * sky[1] + M[i * 3 + 2] * sky[2];
    EXPECT_NEAR(w[0], out[1], 1e-15);
    EXPECT_NEAR(w[1], out[0], 1e-15);
    EXPECT_NEAR(w[2], out[2], 1e-15);

    // Back again by swapping the dates; the same date changes nothing.
    double back[3], same[3];
    Precession(2462088.69, out, 2451545.0, back);
    // Equality here is exact, so a call with equal dates must leave the vector bit for bit
    // unchanged.
    Precession(2451545.0, v, 2451545.0, same);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back[i], v[i], 1e-12);
        EXPECT_EQ(same[i], v[i]);
    }
}

TEST_F(PrecessionNutationTest, NutateVectorRoundTripsAndMatchesTheMatrix) {
    double v[3], trueV[3], meanV[3], M[9];
    UnitVector(5.5, -33.0, v);
    // Direction 0 must agree with NutationMatrix, and direction 1 must undo it to within 1e-15.
    NutateVector(2460000.5, 0, v, trueV);
    NutateVector(2460000.5, 1, trueV, meanV);
    NutationMatrix(2460000.5, M);
    const double sky[3] = {v[1], v[0], v[2]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(meanV[i], v[i], 1e-15);
        const double w = M[i * 3] * sky[0] + M[i * 3 + 1] * sky[1] + M[i * 3 + 2] * sky[2];
        // The sky-order product's index is mapped back by swapping 0 and 1.
        EXPECT_NEAR(w, trueV[i == 0 ? 1 : i == 1 ? 0 : 2], 1e-15);
    }
    // Guards against NutateVector passing the vector through unrotated, which would also satisfy
    // the round trip.
    EXPECT_GT(std::abs(trueV[0] - v[0]), 1e-6);  // it did rotate
}

TEST_F(PrecessionNutationTest, PrecessToDateAppliesPrecessionThenNutation) {
    std::vector<ErfaDate> dates;
    std::vector<ErfaPrecession> precessions;
    ReadErfaFixture(dates, precessions);
    const double places[][2] = {{0.0, 0.0}, {6.75, -16.7}, {18.6, 38.8}, {2.53, 89.26}, {13.0, -80.0}};
    for (const ErfaDate& d : dates) {
        // Near J2000 precession is almost the identity, so applying it before or after nutation
        // would give nearly the same place and the test could not tell the order.
        if (std::abs(d.jd - 2451545.0) < 10000.0) continue;  // far from J2000, where order matters
        for (const auto& place : places) {
            double v[3];
            UnitVector(place[0], place[1], v);
            double p[3] = {}, w[3] = {};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) p[i] += d.P[i * 3 + j] * v[j];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) w[i] += d.N[i * 3 + j] * p[j];
            double ra = place[0], dec = place[1];
            PrecessToDate(d.jd, &ra, &dec);
            double wantRa = std::atan2(w[1], w[0]) / kDeg / 15.0;
            if (wantRa < 0) wantRa += 24.0;
            // The right-ascension error is turned into degrees on the sky by scaling with cos(dec)
            // and then wrapped. For example, ra 23.9999h against 0.0001h gives 359.997 degrees
            // before the wrap and -0.003 degrees after it.
            double dRa = (ra - wantRa) * 15.0 * std::cos(dec * kDeg);
            if (dRa > 180.0) dRa -= 360.0;
            if (dRa < -180.0) dRa += 360.0;
            // The tolerance of 1e-6 arcseconds is a microarcsecond.
            EXPECT_NEAR(dRa * 3600.0, 0.0, 1e-6) << d.jd;
            EXPECT_NEAR(dec, std::asin(w[2]) / kDeg, 1e-6 / 3600.0) << d.jd;
            EXPECT_GE(ra, 0.0);
            EXPECT_LT(ra, 24.0);
        }
    }
}

TEST_F(PrecessionNutationTest, PrecessToDateBuildsOncePerDateAndSurvivesThePole) {
    double ra = 0.0, dec = 90.0;
    // At a pole the right ascension is undefined, so only finite results are required, plus a
    // declination still within 0.01 degrees of the pole.
    PrecessToDate(2451545.0, &ra, &dec);  // at J2000 the product is nutation only
    EXPECT_FALSE(std::isnan(ra));
    EXPECT_FALSE(std::isnan(dec));
    EXPECT_GT(dec, 89.99);
    ra = 12.0;
    dec = -90.0;
    PrecessToDate(2451545.0, &ra, &dec);
    EXPECT_FALSE(std::isnan(dec));
    // Two calls for the same date share a single build of the rotation, and a new date adds one
    // more.
    EXPECT_EQ(astrometryCache.precessionBuilds, 1);
    PrecessToDate(2451546.0, &ra, &dec);
    EXPECT_EQ(astrometryCache.precessionBuilds, 2);
}

TEST_F(PrecessionNutationTest, J2000ToTrueOfDateIsPrecessionThenNutationKeptPerDate) {
    // Dates asked in turn and again: the kept rotations answer only for their own date.
    const double jds[] = {2451545.0, 2460000.3, 2460000.3, 2415020.0, 2460000.3 + 1e-9, 2451545.0};
    const double v[3] = {0.3, -0.8, 0.52};
    long builds = 0;
    double last = -1.0;
    for (double jd : jds) {
        SCOPED_TRACE(jd);
        double out[3], mean[3], want[3];
        J2000ToTrueOfDate(jd, v, out);
        Precession(2451545.0, v, jd, mean);
        NutateVector(jd, 0, mean, want);
        // Exact equality: the combined call must give exactly what a separate precession followed
        // by direction-0 nutation gives.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], want[i]);
        if (jd != last) ++builds;
        last = jd;
        EXPECT_EQ(astrometryCache.toDateBuilds, builds);
    }
}

TEST_F(PrecessionNutationTest, CachedResultsEqualFreshOnes) {
    // Every argument's answer must not depend on what was asked before; T = -1 (JD
    // 2415020.0, 1900 January 0.5) and jd = 0 must not meet an empty cache's start values.
    const double jds[] = {2415020.0, 2451545.0, 2451545.0 + 1e-7, 2460000.5, 0.0, 2451545.0};
    struct Result {
        double dpsi, deps, mean, trueObl, ee;
        double P[9], N[9], ra, dec;
    };
    // Runs every routine for one date, from NutationAngles through PrecessToDate, so that a later
    // routine can meet values cached by an earlier one.
    auto compute = [](double jd) {
        Result r{};
        NutationAngles((jd - 2451545.0) / 36525.0, &r.dpsi, &r.deps);
        double dpsi, deps;
        ComputeEarthTilt(jd, &r.mean, &r.trueObl, &r.ee, &dpsi, &deps);
        EXPECT_EQ(dpsi, r.dpsi);
        PrecessionMatrix(jd, r.P);
        NutationMatrix(jd, r.N);
        r.ra = 3.0;
        r.dec = 20.0;
        PrecessToDate(jd, &r.ra, &r.dec);
        return r;
    };
    // Each reference answer is computed right after a reset, so it never uses a cached value.
    std::vector<Result> fresh;
    for (double jd : jds) {
        ResetAstrometryCaches();
        fresh.push_back(compute(jd));
    }
    ResetAstrometryCaches();
    {
        double dpsi, deps;
        // Right after a reset, T = -1 must still give a real nutation rather than a zero left as a
        // start value.
        NutationAngles(-1.0, &dpsi, &deps);
        EXPECT_NE(dpsi, 0.0);
    }
    ResetAstrometryCaches();
    // Now the dates run back to back without resets, so every call may reuse the previous date's
    // cache, and each result must still match its fresh one bit for bit.
    for (size_t i = 0; i < std::size(jds); ++i) {
        SCOPED_TRACE(jds[i]);
        const Result r = compute(jds[i]);
        EXPECT_EQ(r.dpsi, fresh[i].dpsi);
        EXPECT_EQ(r.deps, fresh[i].deps);
        EXPECT_EQ(r.mean, fresh[i].mean);
        EXPECT_EQ(r.trueObl, fresh[i].trueObl);
        EXPECT_EQ(r.ee, fresh[i].ee);
        EXPECT_EQ(r.ra, fresh[i].ra);
        EXPECT_EQ(r.dec, fresh[i].dec);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(r.P[k], fresh[i].P[k]);
            EXPECT_EQ(r.N[k], fresh[i].N[k]);
        }
    }
    // After the buffers are freed the series still answers.
    FreeAstrometryBuffers();
    double dpsi, deps;
    NutationAngles(0.0, &dpsi, &deps);
    // After the free, T = 0 must still give the J2000 nutation of the textbook test.
    EXPECT_NEAR(dpsi, -13.923385, 1e-6);
}

}  // namespace
