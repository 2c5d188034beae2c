#include "satellites/pass_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "satellites/satellite_fixture.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Sets of every kind the bounds meet: near-circular low, eccentric, high, sun-synchronous,
// fast-decaying, retrograde and near-equatorial; seen from the north, the south, the
// equator at altitude and the far north.
struct Case {
    std::string name;
    TleElements elements;
};

std::vector<Case> Sets() {
    const ObserverReference& ref = ReadObserverReference();
    const ObserverReference& culminations = ReadCulminationReference();
    std::vector<Case> sets;
    for (const char* name : {"iss", "88888", "circ2000", "sunsync"}) sets.push_back({name, ref.Elements(name)});
    for (const char* name : {"00005", "28057", "29238"}) sets.push_back({name, culminations.Elements(name)});
    sets.push_back({"retrograde", ConvertLines("1 90007U 08001A   08264.50000000  .00002000  00000-0  10000-3 0  9996",
                                               "2 90007 142.0000  40.0000 0150000 200.0000  10.0000 13.80000000    11")});
    sets.push_back({"equatorial", ConvertLines("1 90008U 08001A   08264.50000000  .00000500  00000-0  20000-4 0  9992",
                                               "2 90008   3.0000 300.0000 0010000  90.0000 180.0000 15.20000000    13")});
    return sets;
}

std::vector<ObserverLocation> Sites() {
    return {MakeSite(51.5f, 0.13f, 0, 35), MakeSite(-33.9f, -151.2f, 0, 58), MakeSite(-0.2f, 78.5f, 0, 2850),
            MakeSite(69.6f, -19.0f, 0, 10)};
}

// A day of each set from each site, walked as the pass search walks it: from each look
// below the horizon over the span the sighting clears, then over those the plane clears.
// Looked at every ten seconds, the satellite is below the horizon throughout every span
// cleared, and the spans cover most of the day.
TEST(PassBounds, ClearedSpansHoldNoRise) {
    double cleared = 0.0, walked = 0.0;
    for (const Case& set : Sets()) {
        for (const ObserverLocation& site : Sites()) {
            const double start = std::floor(set.elements.epochJD - 0.5) + 0.5, end = start + 1.0;
            const PassBounds bounds = MakePassBounds(set.elements, FrameOfSite(site), start, end);
            ASSERT_TRUE(bounds.usable) << set.name;
            SatelliteSighting now, before;
            bool haveBefore = false;
            for (double t = start; t < end;) {
                ASSERT_EQ(SightSatellite(site, t, set.elements, &now), kSatelliteComputed) << set.name;
                double next = t + 10.0 / 1440.0;
                if (now.elevation <= 0.0) {
                    next = t + SightingClearDays(bounds, now, haveBefore ? &before : nullptr);
                    for (double away = 0.0; next < end && (away = PlaneClearDays(bounds, next)) >= kSecond;) next += away;
                    cleared += std::min(next, end) - t;
                }
                for (double u = t + 10.0 * kSecond; u < std::min(next, end) && now.elevation <= 0.0; u += 10.0 * kSecond) {
                    SatelliteSighting inside;
                    ASSERT_EQ(SightSatellite(site, u, set.elements, &inside), kSatelliteComputed);
                    ASSERT_LE(inside.zenith, 0.0) << set.name << " from " << site.latitude << " cleared from " << t
                                                  << " to " << next << " but up at " << u;
                }
                before = now;
                haveBefore = now.elevation <= 0.0;
                t = std::max(next, t + kSecond);
            }
            walked += end - start;
        }
    }
    EXPECT_GT(cleared / walked, 0.9);
}

// The rates the bounds take: SGP's velocity gives the rate of the height over the horizon
// plane within the slack, and the height never changes faster, nor its rate, than the
// bounds allow (differences over a second either side, at instants spread over a day).
TEST(PassBounds, RatesHoldTheHeightOverTheHorizon) {
    const double h = kSecond;
    for (const Case& set : Sets()) {
        for (const ObserverLocation& site : Sites()) {
            const double start = std::floor(set.elements.epochJD - 0.5) + 0.5;
            const PassBounds bounds = MakePassBounds(set.elements, FrameOfSite(site), start, start + 1.0);
            for (int k = 0; k < 200; ++k) {
                const double t = start + (k * 0.6180339887498949 - std::floor(k * 0.6180339887498949));
                SatelliteSighting early, now, late;
                ASSERT_EQ(SightSatellite(site, t - h, set.elements, &early), kSatelliteComputed);
                ASSERT_EQ(SightSatellite(site, t, set.elements, &now), kSatelliteComputed);
                ASSERT_EQ(SightSatellite(site, t + h, set.elements, &late), kSatelliteComputed);
                // On the Julian days as they are held: a second is some 25,000 of their units.
                const double before = now.jd - early.jd, after = late.jd - now.jd;
                const double rate = (late.zenith - early.zenith) / (before + after);
                const double curvature =
                    2.0 * ((late.zenith - now.zenith) / after - (now.zenith - early.zenith) / before) / (before + after);
                EXPECT_LE(std::fabs(rate - HeightRate(bounds, now)), bounds.slopeSlack) << set.name << " at " << t;
                EXPECT_LE(std::fabs(rate), bounds.speed) << set.name << " at " << t;
                EXPECT_LE(std::fabs(curvature), bounds.curvature) << set.name << " at " << t;
            }
        }
    }
}

}  // namespace
