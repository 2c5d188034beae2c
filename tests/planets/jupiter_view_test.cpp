#include "planets/jupiter_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/angle_units.h"
#include "planets/planet_view_state.h"
#include "planets/planets_services.h"
#include "support/fixture_files.h"
#include "support/observing_state.h"

namespace {

constexpr double kFlattening = 1.071374;

// Meeus, Astronomical Algorithms, example 44.a: 1992 December 16 at 0h UT, which the book
// works at JDE 2448972.50068; the view itself runs on universal time.
TEST(GalileanSatellites, WorkedExampleThroughTheViewSigns) {
    SavedObservingState saved;
    UseTestSite(48.85, -2.35, 0);
    const double X[4] = {-3.44, 7.44, 1.24, 7.08};
    const double Y[4] = {0.21, 0.25, 0.65, 1.10};
    GalileanPositions book{};
    ComputeGalileanSatellites(2448972.50068 - kJ2000, &book);
    GalileanPositions ut{};
    ComputeGalileanSatellites(2448972.5 - kJ2000, &ut);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(book.x[i], X[i], 0.01) << i;
        EXPECT_NEAR(book.y[i], kFlattening * Y[i], 0.01 * kFlattening + 0.005) << i;
    }
    for (int xSign : {1, -1}) {
        for (int ySign : {1, -1}) {
            double outX[4], outY[4];
            int codes[4] = {9, 9, 9, 9};
            DrawJupiter(240, 0, CurrentObserver(), MakeInstant(CurrentObserver(), 1992, 12, 16, 0, 0), outX, outY, codes, 0, xSign, ySign);
            for (int i = 0; i < 4; ++i) {
                EXPECT_DOUBLE_EQ(outX[i], -xSign * ut.x[i]) << i;
                EXPECT_DOUBLE_EQ(outY[i], ySign * ut.y[i]) << i;
                EXPECT_EQ(codes[i], 0) << i;
            }
        }
    }
}

// The low-accuracy theory leaves out the orbits' inclinations, worth up to half a radius in
// Callisto's Y; X is good to a few hundredths.
TEST(GalileanSatellites, FollowIndependentEphemerisOverFortyYears) {
    const auto rows = ReadFixtureRows("planets/galilean.txt");
    ASSERT_EQ(rows.size(), 60u);
    double worstX = 0.0, worstY = 0.0;
    for (const auto& row : rows) {
        GalileanPositions p{};
        ComputeGalileanSatellites(row[0] - kJ2000, &p);
        for (int i = 0; i < 4; ++i) {
            worstX = std::max(worstX, std::fabs(p.x[i] - row[1 + 2 * i]));
            worstY = std::max(worstY, std::fabs(p.y[i] - kFlattening * row[2 + 2 * i]));
        }
    }
    EXPECT_LT(worstX, 0.2);
    EXPECT_LT(worstY, 0.6);
}

// The same theory against python3-pymeeus's chapter 44 with its full series: at Meeus's
// example 44.a the two differ by at most 0.07 radii, as the book's 44.a and 44.b do, and
// over 1990 to 2030 by less than 0.15 in X and 0.2 in Y (no orbit inclinations here).
TEST(GalileanTheory, AgreesWithTheFullSeries) {
    const auto rows = ReadFixtureRows("planets/galilean_pymeeus.txt");
    ASSERT_EQ(rows.size(), 41u);
    double worstX = 0.0, worstY = 0.0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        GalileanPositions p{};
        ComputeGalileanSatellites(rows[r][0] - kJ2000, &p);
        for (int i = 0; i < 4; ++i) {
            const double dx = std::fabs(p.x[i] - rows[r][1 + 2 * i]);
            const double dy = std::fabs(p.y[i] / kFlattening - rows[r][2 + 2 * i]);
            if (r == 0) {
                EXPECT_LT(dx, 0.08) << "44.a satellite " << i + 1;
                EXPECT_LT(dy, 0.08) << "44.a satellite " << i + 1;
            }
            worstX = std::max(worstX, dx);
            worstY = std::max(worstY, dy);
        }
    }
    EXPECT_LT(worstX, 0.15);
    EXPECT_LT(worstY, 0.2);
}

// One satellite placed by hand; the others far outside the disc and on the near side.
GalileanPositions Placed(double u, double x, double y, double sunX, double sunY, double shadowX, double shadowY) {
    GalileanPositions p{};
    for (int i = 0; i < 4; ++i) {
        p.u[i] = 0.5 * kPi;
        p.x[i] = p.sunX[i] = p.shadowX[i] = 20.0;
    }
    p.u[0] = u;
    p.x[0] = x, p.y[0] = y;
    p.sunX[0] = sunX, p.sunY[0] = sunY;
    p.shadowX[0] = shadowX, p.shadowY[0] = shadowY;
    return p;
}

TEST(GalileanSatellites, PhenomenonCodesAndFlags) {
    constexpr double in = 0.2, out = 3.0;
    struct Case {
        double u, x, sunX, shadowX;
        int code, flag, shadowFlag;
    } cases[] = {
        {0.1, out, out, out, 0, 1, 0},      // near side, clear of the disc
        {3.0, out, out, out, 0, -1, 0},     // far side, clear of the disc
        {3.0, in, in, out, 5, 0, 0},        // occultation overrides the eclipse
        {2.0, out, in, out, 4, 0, 0},       // eclipse only
        {1.58, out, in, out, 0, -1, 0},     // eclipse window is open at both ends
        {6.0, in, out, out, 1, 1, 0},       // transit
        {0.2, in, out, in, 2, 1, 1},        // transit and shadow
        {5.5, out, out, in, 3, 1, 1},       // shadow before the transit
        {1.0, in, out, in, 3, 1, 1},        // inside between the windows: shadow only
        {2.0, in, out, out, 0, -1, 0},      // inside between the windows: no code
        {1.2, out, out, in, 0, 1, 0},       // shadow window closed
    };
    for (const Case& c : cases) {
        const GalileanPositions p = Placed(c.u, c.x, 0.0, c.sunX, 0.0, c.shadowX, 0.0);
        int codes[4], flags[4], shadows[4];
        ClassifyGalileanPhenomena(p, codes, flags, shadows);
        EXPECT_EQ(codes[0], c.code) << c.u << " " << c.x;
        EXPECT_EQ(flags[0], c.flag) << c.u << " " << c.x;
        EXPECT_EQ(shadows[0], c.shadowFlag) << c.u << " " << c.x;
        EXPECT_EQ(flags[3], 4);
        EXPECT_EQ(codes[3], 0);
    }
}

TEST(GalileanSatellites, FlagsAreSetWithoutOutArrays) {
    SavedObservingState saved;
    UseTestSite(48.85, -2.35, 0);
    for (int& f : jupiterMoonFlags) f = 99;
    DrawJupiter(240, 0, CurrentObserver(), MakeInstant(CurrentObserver(), 1992, 12, 16, 0, 0), nullptr, nullptr, nullptr, 0, 1, 1);
    // Example 44.a: every satellite is visible; Io and Ganymede on the near side.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::abs(jupiterMoonFlags[i]), i + 1) << i;
}

TEST(RedSpotCell, PhaseTable) {
    struct Case {
        double dt;
        int xSign, cell;
    } cases[] = {
        {0.0, 1, 11},        {0.0, -1, 17},         {-2.481986, 1, 0},   {2.481986, 1, 22},
        {2.4819, 1, 22},     {4.96, 1, 25},         {-4.96, 1, 26},      {-2.5, 1, 28},
        {-2.5, -1, 0},       {2.6, 1, 23},          {9.927943, 1, 11},   {-9.927943 * 3, 1, 11},
        {4.963, 1, 25},
    };
    for (const Case& c : cases) EXPECT_EQ(RedSpotCell(c.dt, c.xSign), c.cell) << c.dt << " " << c.xSign;
    for (double dt = -6.0; dt < 6.0; dt += 0.01) {
        EXPECT_LE(RedSpotCell(dt, 1), 28);
        EXPECT_GE(RedSpotCell(dt, -1), 0);
    }
}

}  // namespace
