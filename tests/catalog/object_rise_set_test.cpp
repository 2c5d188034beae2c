// An object's rise, transit and set, at a site and a date built from the reference's own
// numbers: nothing of the user's site or observing time is read or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "astro/observer.h"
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

}  // namespace
