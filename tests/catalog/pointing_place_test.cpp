// Where a telescope is sent for a star, at a site and an instant built from the reference's
// own numbers: nothing of the user's site or observing time is read or written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/observer.h"
#include "astro/separation.h"
#include "catalog/databases.h"
#include "catalog/object_types.h"
#include "catalog/pointing_place.h"
#include "support/fixture_files.h"

namespace {

double Number(const std::string& word) { return std::atof(word.c_str()); }
int Whole(const std::string& word) { return std::atoi(word.c_str()); }

// The site of a row: latitude, longitude (east), height, zone, temperature and pressure.
Observer RowObserver(const std::vector<std::string>& w) {
    Observer observer;
    SetLatitude(observer.site, static_cast<float>(Number(w[4])));
    observer.site.longitude = static_cast<float>(-Number(w[5]));
    observer.site.height = static_cast<std::int16_t>(Whole(w[6]));
    observer.site.zoneMinutes = static_cast<std::int16_t>(Whole(w[7]));
    observer.site.temperature = static_cast<std::int16_t>(Whole(w[8]));
    observer.site.pressure = static_cast<std::int16_t>(Whole(w[9]));
    return observer;
}

// A star's place from the catalog (J2000.0) taken to where the telescope points: the
// apparent place of date with the site's refraction, and its altitude and azimuth, as
// python3-erfa's observed place has them at four sites north and south, at sea level and a
// mile up, 2019 to 2026 (15 degrees up or more, where the two refraction formulas agree).
TEST(PointingPlace, AStarIsSentWhereTheReferenceObservesIt) {
    const auto rows = ReadFixtureWords("catalog/pointing_place_erfa.txt");
    ASSERT_GT(rows.size(), 25u);
    for (const auto& w : rows) {
        ASSERT_EQ(w.size(), 19u);
        SCOPED_TRACE(w[0] + " " + w[3] + " " + w[10] + "-" + w[11] + "-" + w[12]);
        ObjectRef star;
        star.catalog = kCatalogBrightStar;
        star.type = kTypeStar;
        star.ra = static_cast<float>(Number(w[1]));
        star.dec = static_cast<float>(Number(w[2]));
        const Observer observer = RowObserver(w);
        const Instant when =
            MakeInstant(observer, Whole(w[10]), Whole(w[11]), Whole(w[12]), Whole(w[13]), Whole(w[14]));
        double ra = 0, dec = 0, altitude = 0, azimuth = 0;
        ComputePointingPlace(observer, when, star, &ra, &dec, &altitude, &azimuth);
        // The catalog place is a float: a tenth of an arc second of its own; the rest is the
        // models' (precession, nutation and Delta T) and the refraction formulas'.
        EXPECT_LT(AngularSeparation(ra, dec, Number(w[15]), Number(w[16])) * 3600.0, 5.0);
        EXPECT_NEAR(altitude, Number(w[17]), 5.0 / 3600.0);
        double turn = azimuth - Number(w[18]);
        turn -= 360.0 * std::round(turn / 360.0);
        EXPECT_LT(std::fabs(turn) * std::cos(Number(w[17]) * M_PI / 180.0) * 3600.0, 5.0);
    }
}

// A mount reads back through the inverse: the place the reference observes the star at is
// the star's own catalog place; and down to the horizon's refraction (half a degree) the
// inverse undoes the GoTo's place to a milli-arc second.
TEST(PointingPlace, WhereTheMountPointsReadsBackAsTheStar) {
    const auto rows = ReadFixtureWords("catalog/pointing_place_erfa.txt");
    ASSERT_GT(rows.size(), 25u);
    for (const auto& w : rows) {
        SCOPED_TRACE(w[0] + " " + w[3] + " " + w[10] + "-" + w[11] + "-" + w[12]);
        const Observer observer = RowObserver(w);
        const Instant when =
            MakeInstant(observer, Whole(w[10]), Whole(w[11]), Whole(w[12]), Whole(w[13]), Whole(w[14]));
        double ra = 0, dec = 0;
        CatalogPlaceOfPointing(observer, when, Number(w[15]), Number(w[16]), &ra, &dec);
        EXPECT_LT(AngularSeparation(ra, dec, Number(w[1]), Number(w[2])) * 3600.0, 5.0);
    }
    const Observer observer = RowObserver(rows.front());
    const Instant when = MakeInstant(observer, 2026, 12, 10, 21, 0);
    for (double altitude : {0.5, 5.0, 10.0, 16.0, 44.0, 89.5}) {
        SCOPED_TRACE(altitude);
        ObjectRef place;
        place.catalog = kCatalogBrightStar;
        place.type = kTypeStar;
        double ra = 0, dec = 0;
        HorizontalToEquatorial(observer, LocalSiderealTime(observer, when), 2.0, altitude * M_PI / 180.0, &ra, &dec);
        place.ra = static_cast<float>(ra);
        place.dec = static_cast<float>(dec);
        double pointRa = 0, pointDec = 0, pointAltitude = 0, azimuth = 0;
        ComputePointingPlace(observer, when, place, &pointRa, &pointDec, &pointAltitude, &azimuth);
        CatalogPlaceOfPointing(observer, when, pointRa, pointDec, &ra, &dec);
        EXPECT_LT(AngularSeparation(ra, dec, place.ra, place.dec) * 3600.0, 0.001);
    }
}

}  // namespace
