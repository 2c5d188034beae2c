// The instant from which a set has decayed: the search that clears spans by bounds finds the
// same first minute as propagating every minute, and it answers for instants before the
// epoch, at it and far after it.
#include "satellites/orbit_decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/element_lines.h"
#include "satellites/satellite_fixture.h"
#include "satellites/sgp.h"
#include "satellites/sgp4.h"

namespace {

// The first whole minute in (0, days] at which SGP or SGP4 has no position, minute by minute.
double FirstLostMinute(const TleElements& el, int days) {
    for (int minute = 1; minute <= days * 1440; ++minute) {
        SatVector position, velocity;
        if (PropagateSgp4(minute, &position, &velocity, el) != kOrbitPropagated ||
            PropagateSgp(minute, &position, &velocity, el) != kOrbitPropagated)
            return minute;
    }
    return INFINITY;
}

// A near-Earth set of the given perigee and apogee heights (km), drag and mean-motion drift.
TleElements MakeSet(double perigeeKm, double apogeeKm, const char* bstar, const char* nDot) {
    const double a = (2.0 * 6378.135 + perigeeKm + apogeeKm) / 2.0;
    const double e = (apogeeKm - perigeeKm) / (2.0 * a);
    const double revPerDay = std::sqrt(398600.8 / (a * a * a)) * 86400.0 / (2.0 * 3.141592653589793);
    char line1[80], line2[80];
    std::snprintf(line1, sizeof line1, "1 90010U 08001A   08264.50000000 %s  00000-0 %s 0  9990", nDot, bstar);
    std::snprintf(line2, sizeof line2, "2 90010  51.6000 200.0000 %07ld  90.0000  45.0000 %11.8f    10",
                  std::lround(e * 1e7), revPerDay);
    line1[68] = static_cast<char>('0' + ElementLineChecksum(line1));
    line2[68] = static_cast<char>('0' + ElementLineChecksum(line2));
    return ConvertLines(line1, line2);
}

// Over 30 days, for the sets of the verification file and sets from 90 km to 600 km of
// perigee with and without drag (a negative drag term among them), the search and the
// minute-by-minute propagation find the same first minute.
TEST(OrbitDecay, TheSearchFindsTheFirstMinuteThatEveryMinuteFinds) {
    std::vector<std::pair<std::string, TleElements>> sets;
    for (const ReferenceCase& c : ReadSgp4Reference())
        if (!c.deep && c.source == "tcppver.out") sets.push_back({c.number, ConvertLines(c.line1, c.line2)});
    const struct {
        double perigee, apogee;
        const char *bstar, *nDot;
    } made[] = {{90, 400, " 10000-3", " .00100000"},  {140, 160, " 50000-3", " .00500000"},
                {200, 2000, " 10000-4", " .00010000"}, {300, 320, "-20000-4", "-.00001000"},
                {600, 620, " 00000-0", " .00000000"}, {120, 130, " 99999-2", " .09999999"}};
    for (const auto& m : made) sets.push_back({std::to_string(m.perigee), MakeSet(m.perigee, m.apogee, m.bstar, m.nDot)});
    int decaying = 0;
    for (const auto& [name, el] : sets) {
        SCOPED_TRACE(name);
        const double expected = FirstLostMinute(el, 30);
        EXPECT_EQ(OrbitDecayMinute(el, 30 * 1440.0), expected);
        decaying += std::isfinite(expected);
    }
    EXPECT_GE(decaying, 6);
}

// Before the epoch and at it nothing has decayed; a healthy set asked about 30 years on is
// not decayed, the report's set 1000 days on is, and either answer stays for later minutes.
TEST(OrbitDecay, AnswersBeforeAtAndFarAfterTheEpoch) {
    const TleElements report = ConvertLines(kStr3Line1, kStr3Line2);
    EXPECT_FALSE(OrbitDecayedBy(report, -1e6));
    EXPECT_FALSE(OrbitDecayedBy(report, 0.0));
    EXPECT_FALSE(OrbitDecayedBy(report, std::nan("")));
    const double lost = OrbitDecayMinute(report, 1000.0 * 1440.0);
    ASSERT_TRUE(std::isfinite(lost));
    EXPECT_FALSE(OrbitDecayedBy(report, lost - 1.0));
    for (double t : {lost, lost + 0.5, lost + 1440.0, 1e9}) EXPECT_TRUE(OrbitDecayedBy(report, t)) << t;
    const TleElements high = MakeSet(600, 620, " 00000-0", " .00000000");
    EXPECT_FALSE(OrbitDecayedBy(high, 30.0 * 365.25 * 1440.0));
    EXPECT_FALSE(OrbitDecayedBy(high, INFINITY));
}

}  // namespace
