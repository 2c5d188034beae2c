// An object's rise, transit and set, at a site and a date built from the reference's own
// numbers: nothing of the user's site or observing time is read or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "astro/coordinate_modes.h"
#include "astro/observer.h"
#include "astro/planet_positions.h"
#include "catalog/databases.h"
#include "catalog/object_rise_set.h"
#include "catalog/object_types.h"
#include "support/fixture_files.h"

namespace {

double Number(const std::string& word) { return std::atof(word.c_str()); }

// The site of a row (latitude, longitude east, zone minutes, height), its Delta T from the
// long-term formula for every date.
Observer RowObserver(const std::vector<std::string>& w) {
    Observer observer;
    SetLatitude(observer.site, static_cast<float>(Number(w[2])));
    observer.site.longitude = static_cast<float>(-Number(w[3]));
    observer.site.zoneMinutes = static_cast<std::int16_t>(std::atoi(w[4].c_str()));
    observer.site.height = static_cast<std::int16_t>(std::atoi(w[5].c_str()));
    return observer;
}

// Rise, transit and set of catalog places (J2000) against python3-ephem's for the place of
// date and the same horizon (0.61 degrees and the dip of the site below the altitude
// setting), at sites north and south, circumpolar and never rising, 2000 to 2049: within a
// minute, the transit within 30 seconds.
TEST(ObjectRiseSet, RiseTransitAndSetOfDateAgreeWithPythonEphem) {
    const auto rows = ReadFixtureWords("objects/fixed_rise_set_ephem.txt");
    ASSERT_GT(rows.size(), 50u);
    int checked = 0;
    for (const auto& w : rows) {
        ASSERT_EQ(w.size(), 15u);
        std::string line;
        for (const std::string& word : w) line += word + " ";
        SCOPED_TRACE(line);
        // The altitude setting is one of the choices the preferences offer.
        const int altitudes[] = {0, 2, 4, 5, 6, 8, 10};
        const int setting = std::atoi(w[6].c_str());
        ASSERT_NE(std::find(std::begin(altitudes), std::end(altitudes), setting), std::end(altitudes));
        ObjectRef o;
        o.catalog = kCatalogNgc;
        o.type = 6;
        o.ra = static_cast<float>(Number(w[10]));
        o.dec = static_cast<float>(Number(w[11]));
        const Observer observer = RowObserver(w);
        const Instant when =
            MakeInstant(observer, std::atoi(w[7].c_str()), std::atoi(w[8].c_str()), std::atoi(w[9].c_str()), 21);
        const RiseSetTimes events = ObjectRiseSet(observer, when, o, setting).events;
        const double rise = events.rise, transit = events.transit, set = events.set;
        if (w[12] == "down") {
            EXPECT_EQ(rise, 0.0);
            EXPECT_EQ(transit, 0.0);
            EXPECT_EQ(set, 0.0);
            continue;
        }
        EXPECT_NEAR(transit, Number(w[13]), 30.0 / 3600.0);
        if (w[12] == "up") {
            EXPECT_EQ(rise, 0.0);
            EXPECT_EQ(set, kNeverSetsHour);
        } else {
            EXPECT_NEAR(rise, Number(w[12]), 60.0 / 3600.0);
            EXPECT_NEAR(set, Number(w[14]), 60.0 / 3600.0);
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

// The altitude at transit of the Sun, the Moon and the planets against python3-ephem's at
// sites north and south, 2026-2027, and of the Moon every day of 2026 at Paris: the body's
// place at the transit instant, geocentric in the geocentric modes and seen from the site in
// the topocentric ones, within 0.05 degrees. The Moon's was taken from its place at the
// table's hour (21:00 at Paris: 18 degrees on 2026-03-08 for 21.3, up to 6 degrees off). A
// date without a transit (the Moon's once a month) or on which the body stays down has none.
TEST(ObjectRiseSet, AltitudeAtTransitAgreesWithPythonEphem) {
    const auto rows = ReadFixtureWords("objects/transit_altitude_ephem.txt");
    ASSERT_GT(rows.size(), 900u);
    int checked = 0, none = 0;
    for (const auto& w : rows) {
        ASSERT_EQ(w.size(), 11u);
        std::string line;
        for (const std::string& word : w) line += word + " ";
        SCOPED_TRACE(line);
        Observer observer;
        SetLatitude(observer.site, static_cast<float>(Number(w[1])));
        observer.site.longitude = static_cast<float>(-Number(w[2]));
        observer.site.zoneMinutes = static_cast<std::int16_t>(std::atoi(w[3].c_str()));
        const int body = std::atoi(w[7].c_str());
        const Instant when =
            MakeInstant(observer, std::atoi(w[4].c_str()), std::atoi(w[5].c_str()), std::atoi(w[6].c_str()), 21);
        const struct {
            int mode;
            const std::string& reference;
        } modes[] = {{kModeGeocentric, w[9]}, {kModeTopocentric, w[10]}};
        for (const auto& m : modes) {
            ObjectRef o;
            o.catalog = kCatalogPlanet;
            o.type = kTypePlanet;
            o.number = static_cast<std::uint32_t>(body);
            BodyRecord place{};
            ASSERT_EQ(ComputePlanet(observer, when, m.mode, &place, body), 1);
            o.ra = static_cast<float>(place.rightAscension);
            o.dec = static_cast<float>(place.declination);
            const ObjectRiseSetTimes events = ObjectRiseSet(observer, when, o, 0);
            const double altitude = ObjectTransitAltitude(observer, when, o, events, m.mode);
            if (w[8] == "-" || w[8] == "down") {
                // ephem's test of the horizon is the centre's; the program's the body's own
                // limit: a body grazing it may count as up in one and down in the other.
                if (!std::isnan(altitude)) {
                    EXPECT_LT(altitude, 1.0) << m.mode;
                }
                if (w[8] == "-") {
                    EXPECT_TRUE(std::isnan(altitude)) << m.mode;
                }
                ++none;
                continue;
            }
            if (std::isnan(altitude)) {
                EXPECT_LT(Number(m.reference), 1.0) << m.mode;
                continue;
            }
            EXPECT_NEAR(events.events.transit, Number(w[8]), 2.0 / 60.0) << m.mode;
            EXPECT_NEAR(altitude, Number(m.reference), 0.05) << m.mode;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1500);
    EXPECT_GT(none, 100);
}

}  // namespace
