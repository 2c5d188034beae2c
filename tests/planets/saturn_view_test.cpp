/*
 * Checks the Saturn view against independent ephemeris fixtures and against itself.
 * ComputeSaturnAspect fills a SaturnAspect for a Julian day with the ring tilt and, for each of
 * the kSaturnViewMoons moons, an X and Y offset and a code that says whether the moon lies over
 * the disc. SaturnRingCell and SaturnRingRow turn the tilt into a picture cell and a row.
 * DrawSaturn, given an instant, either writes the scaled moon offsets and codes or, in its ring
 * modes, only the ring width.
 */
#include "planets/saturn_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/time_scales.h"
#include "core/calendar.h"
#include "shell/fonts.h"
#include "support/fixture_files.h"
#include "support/observing_state.h"

namespace {

TEST(SaturnView, RingTiltFollowsIndependentEphemeris) {
    const auto rows = ReadFixtureRows("planets/saturn_view.txt");
    ASSERT_GT(rows.size(), 80u);
    double worst = 0.0;
    for (const auto& row : rows) {
        SaturnAspect aspect{};
        // Column 0 of each row is a day and column 1 the tilt; 69 seconds, as a fraction of a day,
        // are added to the day before computing, and only the worst difference over all rows is
        // tested.
        ComputeSaturnAspect(row[0] + 69.0 / 86400.0, &aspect);
        worst = std::max(worst, std::fabs(aspect.tilt - row[1]));
    }
    EXPECT_LT(worst, 0.2);
    // Meeus, Astronomical Algorithms, example 45.a.
    SaturnAspect aspect{};
    ComputeSaturnAspect(2448972.50068, &aspect);
    EXPECT_NEAR(aspect.tilt, 16.442, 0.15);
}

// Circular orbits in the ring plane: Titan's eccentricity costs the most. The view's X is
// positive east (on the left of the sky as seen), the reference's positive west.
TEST(SaturnView, SatellitesFollowIndependentEphemeris) {
    const double limits[kSaturnViewMoons] = {0.25, 0.6, 0.45, 0.55, 2.3};
    double worst[kSaturnViewMoons] = {};
    int count = 0;
    for (const auto& row : ReadFixtureRows("planets/saturn_view.txt")) {
        // Rows with fewer than seven columns have no moon positions; columns 2 to 6 hold the five
        // X offsets, and the sum is taken rather than the difference because the reference's X has
        // the opposite sign.
        if (row.size() < 7) continue;
        ++count;
        SaturnAspect aspect{};
        ComputeSaturnAspect(row[0] + 66.0 / 86400.0, &aspect);
        for (int k = 0; k < kSaturnViewMoons; ++k) worst[k] = std::max(worst[k], std::fabs(aspect.x[k] + row[2 + k]));
    }
    EXPECT_GT(count, 50);
    for (int k = 0; k < kSaturnViewMoons; ++k) EXPECT_LT(worst[k], limits[k]) << k;
}

TEST(SaturnView, RingCellBandsAndFaces) {
    struct Case {
        double tilt;
        int cell;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {-0.5, 1}, {3.99, 3}, {4.0, 4}, {25.49, 8}, {25.5, 9}, {-27.0, 9}};
    for (const Case& c : cases) EXPECT_EQ(SaturnRingCell(c.tilt), c.cell) << c.tilt;
    // The row follows the sign of the tilt times the second argument: a positive product gives 0
    // and a negative one gives 1, and a zero tilt also gives 1.
    EXPECT_EQ(SaturnRingRow(12.34, 1), 0);
    EXPECT_EQ(SaturnRingRow(-12.34, 1), 1);
    EXPECT_EQ(SaturnRingRow(-12.34, -1), 0);
    EXPECT_EQ(SaturnRingRow(0.0, 1), 1);
}

TEST(SaturnView, ModesFillTheOffsets) {
    SavedObservingState saved;
    UseTestSite(48.85, -2.35, 0);
    const platform::Color colours[kSaturnViewMoons] = {};
    // GetDeltaT's seconds are turned into days and added, so that this instant matches the one
    // DrawSaturn works from for 22:00 on that date.
    const double jde = DateTimeToJD(2010, 6, 1, 22, 0, 0, 0) + GetDeltaT(2010, 6, 1) / 86400.0;
    SaturnAspect aspect{};
    ComputeSaturnAspect(jde, &aspect);
    const double scale = 3.52685 * GetDpiFactor();
    for (int xSign : {1, -1}) {
        for (int ySign : {1, -1}) {
            double x[5], y[5];
            int codes[5];
            DrawSaturn(MakeInstant(CurrentObserver(), 2010, 6, 1, 22, 0), 0, 0, 240, 100, x, y, codes, kSaturnCompute,
                       colours, xSign, ySign);
            for (int k = 0; k < kSaturnViewMoons; ++k) {
                // In compute mode each output is the negated product of the sign, the offset and
                // 3.52685 times the DPI factor; an offset of 2 with xSign 1 gives about -7.05
                // times that factor.
                EXPECT_DOUBLE_EQ(x[k], -(xSign * aspect.x[k] * scale));
                EXPECT_DOUBLE_EQ(y[k], -(ySign * aspect.y[k] * scale));
                EXPECT_EQ(codes[k], aspect.codes[k]);
            }
        }
    }
    // The rings modes: the ring width with the tilt's sign, codes untouched.
    for (int mode : {1, static_cast<int>(kSaturnRings)}) {
        double x[5], y[5] = {7, 7, 7, 7, 7};
        int codes[5] = {9, 9, 9, 9, 9};
        DrawSaturn(MakeInstant(CurrentObserver(), 2010, 6, 1, 22, 0), 0, 0, 240, 100, x, y, codes, mode, colours, 1, 1);
        // Both ring modes write trunc(1.5 times the DPI factor times the absolute tilt) into every
        // X, carrying the tilt's sign, set every Y to 0 and leave the codes as they were.
        const double ring = std::trunc(1.5 * GetDpiFactor() * std::fabs(aspect.tilt));
        for (int k = 0; k < kSaturnViewMoons; ++k) {
            EXPECT_EQ(x[k], aspect.tilt < 0 ? -ring : ring);
            EXPECT_EQ(y[k], 0.0);
            EXPECT_EQ(codes[k], 9);
        }
    }
}

TEST(SaturnView, DiscCodesByTheFlattenedDisc) {
    // Scan a year in steps of hours: every code is 0 outside the disc and 1 or 5 inside.
    int seen[6] = {};
    for (double jde = 2455000.5; jde < 2455365.5; jde += 0.1) {
        SaturnAspect a{};
        ComputeSaturnAspect(jde, &a);
        for (int k = 0; k < kSaturnViewMoons; ++k) {
            // Y is multiplied by 1.108601 before the distance is taken, so the disc test is made
            // against a flattened outline and not a circle.
            const double r = std::hypot(a.x[k], 1.108601 * a.y[k]);
            if (r > 1.0) EXPECT_EQ(a.codes[k], 0);
            else EXPECT_TRUE(a.codes[k] == 1 || a.codes[k] == 5);
            ++seen[a.codes[k]];
        }
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[5], 0);
}

}  // namespace
