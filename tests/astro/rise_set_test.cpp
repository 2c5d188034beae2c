#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "astro/rise_set_internal.h"
#include "astro/time_scales.h"
#include "astro/time_scales_internal.h"
#include "core/settings.h"
#include "support/fixture_files.h"
#include "support/observing_state.h"

namespace {

using test_units::kDeg;

// A fixed place's events at a site given by its numbers (longitude west, zone minutes).
RiseSetStatus RiseSet(int year, int month, int day, double latitude, double longitude, int zone, int height,
                      double altitude, double ra, double dec, double* rise, double* transit, double* set) {
    const Observer observer{MakeSite(static_cast<float>(latitude), static_cast<float>(longitude), zone, height)};
    const RiseSetTimes events = ComputeRiseSet(observer, MakeInstant(observer, year, month, day), altitude, ra, dec);
    *rise = events.rise;
    *transit = events.transit;
    *set = events.set;
    return events.status;
}

class RiseSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        observingDateTime.year = 1900;  // Delta T from its table for every date below
    }

    SavedObservingState saved;
};

// Local sidereal time at a local clock hour of the date.
double LstAt(int year, int month, int day, double hour, double longitudeWest, int zone) {
    const double seconds = hour * 3600.0;
    const int h = static_cast<int>(std::floor(seconds / 3600.0));
    const int m = static_cast<int>(std::floor((seconds - h * 3600.0) / 60.0));
    const int s = static_cast<int>(std::lround(seconds - h * 3600.0 - m * 60.0));
    return SiderealTimeOfClock(year, month, day, h, m, s, longitudeWest, zone);
}

TEST_F(RiseSetTest, HourAngleAndHorizontalPlace) {
    const std::vector<std::pair<double, double>> hourAngles = {{13, -11}, {-13, 11}, {36, 12}, {-36, -12},
                                                               {12, 12},  {-12, -12}, {5.5, 5.5}, {24, 0}};
    for (const auto& [in, out] : hourAngles) EXPECT_EQ(NormalizeHourAngle(in), out) << in;

    // Meeus 13.b: Venus at Washington, hour angle 64.352133 deg, declination -6.719892,
    // latitude 38.921389: azimuth 68.0337 west of south, altitude 15.1249.
    const double ra = 23.0, lst = ra + 64.352133 / 15.0;
    EXPECT_NEAR(ComputeAzimuth(lst, ra, -6.719892, 38.921389), 180.0 + 68.0337, 1e-4);
    EXPECT_NEAR(ComputeAltitude(lst, ra, -6.719892, 38.921389), 15.1249, 1e-4);

    // On the meridian south of the zenith; east of the meridian.
    EXPECT_NEAR(ComputeAzimuth(5.0, 5.0, 20.0, 40.0), 180.0, 1e-9);
    EXPECT_NEAR(ComputeAltitude(5.0, 5.0, 20.0, 40.0), 70.0, 1e-9);
    const double east = ComputeAzimuth(2.0, 5.0, 20.0, 40.0);
    EXPECT_GT(east, 0.0);
    EXPECT_LT(east, 180.0);
}

TEST_F(RiseSetTest, FixedObjectEventsInSolarTime) {
    // At rise and set the object stands at the limit altitude (the caller's altitude less
    // 0.61 deg and the dip), and at transit on the meridian, in clock time.
    UseTestSite(0.0, 0.0, 0);  // the argument's latitude counts, not the site record's
    struct Case {
        double latitude, longitude;
        int zone, height;
        double ra, dec, altitude;
    };
    for (const Case& c : {Case{42.3333, 71.0833, -300, 0, 14.2, 19.2, 0.0}, Case{51.5, 0.0, 60, 250, 5.9, -5.0, 0.0},
                          Case{-33.9, -151.2, 600, 0, 20.0, -60.0, 10.0}, Case{64.1, 21.9, 0, 1000, 23.8, 12.0, -0.5}}) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.ra << " " << c.dec);
        double rise = -1, transit = -1, set = -1;
        EXPECT_EQ(RiseSet(2020, 6, 1, c.latitude, c.longitude, c.zone, c.height, c.altitude, c.ra, c.dec, &rise,
                          &transit, &set),
                  RiseSetStatus::kRisesAndSets);
        const double dip = c.height > 0 ? std::acos(6378140.0 / (6378140.0 + c.height)) / kDeg : 0.0;
        const double limit = c.altitude - dip - 0.010646508 / kDeg;
        const double lstTransit = LstAt(2020, 6, 1, transit, c.longitude, c.zone);
        EXPECT_NEAR(NormalizeHourAngle(lstTransit - c.ra) * 3600.0, 0.0, 1.0);  // seconds of time
        for (double t : {rise, set}) {
            EXPECT_GE(t, 0.0);
            EXPECT_LE(t, 24.0);
            EXPECT_NEAR(ComputeAltitude(LstAt(2020, 6, 1, t, c.longitude, c.zone), c.ra, c.dec, c.latitude), limit,
                        0.005);
        }
    }
}

TEST_F(RiseSetTest, FixedObjectEdgeCases) {
    double rise, transit, set;
    // Never rises: three zeros. Never sets: rise 0, the transit, set 23.99.
    EXPECT_EQ(RiseSet(2021, 3, 5, 42.0, 71.0, -300, 0, 0.0, 6.0, -60.0, &rise, &transit, &set),
              RiseSetStatus::kNeverRises);
    EXPECT_EQ((std::vector<double>{rise, transit, set}), (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(RiseSet(2021, 3, 5, 42.0, 71.0, -300, 0, 0.0, 6.0, 80.0, &rise, &transit, &set),
              RiseSetStatus::kNeverSets);
    EXPECT_EQ(rise, 0.0);
    EXPECT_EQ(set, kNeverSetsHour);
    EXPECT_NEAR(NormalizeHourAngle(LstAt(2021, 3, 5, transit, 71.0, -300) - 6.0) * 3600.0, 0.0, 1.0);

    // A site below sea level has no dip (no NaN); at sea level the limit is the
    // altitude less 0.61 deg.
    double r0, t0, s0;
    RiseSet(2021, 3, 5, 42.0, 71.0, -300, 0, 0.0, 6.0, 10.0, &r0, &t0, &s0);
    RiseSet(2021, 3, 5, 42.0, 71.0, -300, -30, 0.0, 6.0, 10.0, &rise, &transit, &set);
    EXPECT_EQ((std::vector<double>{rise, transit, set}), (std::vector<double>{r0, t0, s0}));
    RiseSet(2021, 3, 5, 42.0, 71.0, -300, 0, 0.010646508 / kDeg, 6.0, 10.0, &rise, &transit, &set);
    EXPECT_NEAR(ComputeAltitude(LstAt(2021, 3, 5, rise, 71.0, -300), 6.0, 10.0, 42.0), 0.0, 0.005);
    // A high site sees the object earlier and longer.
    RiseSet(2021, 3, 5, 42.0, 71.0, -300, 2000, 0.0, 6.0, 10.0, &rise, &transit, &set);
    EXPECT_LT(rise, r0);
    EXPECT_GT(set, s0);

    // A set past midnight wraps into the same date and may come before the rise.
    RiseSet(2021, 3, 5, 42.0, 71.0, -300, 0, 0.0, 12.0, 10.0, &rise, &transit, &set);
    EXPECT_LT(set, rise);
}

TEST_F(RiseSetTest, SiderealTimeIsCachedPerDateZoneAndLongitude) {
    double rise, transit, set;
    RiseSet(2022, 1, 10, 40.0, 75.0, -300, 0, 0.0, 1.0, 10.0, &rise, &transit, &set);
    const long computed = riseSetLstCache.computations;
    for (double ra : {2.0, 3.0, 4.0}) RiseSet(2022, 1, 10, 40.0, 75.0, -300, 0, 0.0, ra, 10.0, &rise, &transit, &set);
    EXPECT_EQ(riseSetLstCache.computations, computed);

    // Another longitude for the same date: a new sidereal time, and the transit moves
    // by the longitude difference.
    RiseSet(2022, 1, 10, 40.0, 75.0, -300, 0, 0.0, 4.0, 10.0, &rise, &transit, &set);
    double rise2, transit2, set2;
    RiseSet(2022, 1, 10, 40.0, 90.0, -300, 0, 0.0, 4.0, 10.0, &rise2, &transit2, &set2);
    EXPECT_EQ(riseSetLstCache.computations, computed + 1);
    EXPECT_NEAR(transit2 - transit, 1.0 / 1.00273790935, 1e-6);
    RiseSet(2022, 1, 10, 40.0, 90.0, -240, 0, 0.0, 4.0, 10.0, &rise2, &transit2, &set2);
    EXPECT_EQ(riseSetLstCache.computations, computed + 2);
}

TEST_F(RiseSetTest, VenusRisingAtBoston) {
    // Meeus 15.a: Venus at Boston on 1988 March 20 (UT), Delta T 56 s: rise 0.51766,
    // transit 0.81980, set 0.12130 of the day (12h25m, 19h41m, 2h55m).
    UseTestSite(42.3333, 71.0833, 0);
    observingDateTime.year = 1988;
    SetPreferenceFloat(pref::deltaTUser, 56.0f);
    const double ra[3] = {40.68021 / 15, 41.73129 / 15, 42.78204 / 15}, dec[3] = {18.04761, 18.44092, 18.82742};
    const RiseSetTimes events =
        ComputeRiseSetMoving(CurrentObserver(), MakeInstant(CurrentObserver(), 1988, 3, 20), ra, dec, -0.5667);
    EXPECT_EQ(events.status, RiseSetStatus::kRisesAndSets);
    EXPECT_NEAR(events.rise, 0.51766 * 24.0, 0.2 / 60);
    EXPECT_NEAR(events.transit, 0.81980 * 24.0, 0.2 / 60);
    EXPECT_NEAR(events.set, 0.12130 * 24.0, 0.2 / 60);
}

TEST_F(RiseSetTest, MovingBodyEdgeCases) {
    UseTestSite(42.3333, 71.0833, -300);
    const Instant date = MakeInstant(CurrentObserver(), 2020, 3, 1);
    auto events = [&](double ra1, double dec1, double ra2, double dec2, double ra3, double dec3) {
        const double ra[3] = {ra1, ra2, ra3}, dec[3] = {dec1, dec2, dec3};
        const RiseSetTimes e = ComputeRiseSetMoving(CurrentObserver(), date, ra, dec, 0.125);
        return std::vector<double>{e.rise, e.transit, e.set, static_cast<double>(e.status)};
    };
    // Right ascensions across 0 h are taken as continuing past 24 h.
    EXPECT_EQ(events(23.9, 5.0, 0.1, 5.5, 0.3, 6.0), events(23.9, 5.0, 24.1, 5.5, 24.3, 6.0));
    EXPECT_EQ(events(23.5, 5.0, 23.9, 5.5, 0.2, 6.0), events(23.5, 5.0, 23.9, 5.5, 24.2, 6.0));

    // Never sets, with the transit it makes that day (a fixed place's), and never rises.
    const std::vector<double> up = events(2.1, 80.0, 2.1, 80.0, 2.1, 80.0);
    ASSERT_EQ(up.size(), 4u);
    EXPECT_EQ(up[0], 0.0);
    EXPECT_NEAR(up[1], ComputeRiseSet(CurrentObserver(), date, 0.125, 2.1, 80.0).transit, 5.0 / 3600.0);
    EXPECT_EQ(up[2], kNeverSetsHour);
    EXPECT_EQ(up[3], static_cast<double>(RiseSetStatus::kNeverSets));
    EXPECT_EQ(events(2.0, -80.0, 2.1, -80.0, 2.2, -80.0),
              (std::vector<double>{0.0, 0.0, 0.0, static_cast<double>(RiseSetStatus::kNeverRises)}));
}

// One site and date of rise_set_ephem.txt; NaN where the event misses the local day.
struct EphemDay {
    std::string site;
    double latitude, longitudeEast;
    int zone, year, month, day;
    double values[7];  // Sun rise, transit, set, twilight end; Moon rise, transit, set
};

std::vector<EphemDay> ReadEphemDays() {
    std::vector<EphemDay> days;
    for (const std::vector<std::string>& w : ReadFixtureWords("astro/rise_set_ephem.txt")) {
        EXPECT_EQ(w.size(), 14u);
        if (w.size() < 14) continue;
        EphemDay d;
        d.site = w[0];
        d.latitude = std::stod(w[1]);
        d.longitudeEast = std::stod(w[2]);
        d.zone = std::stoi(w[3]);
        d.year = std::stoi(w[4]);
        d.month = std::stoi(w[5]);
        d.day = std::stoi(w[6]);
        for (int i = 0; i < 7; ++i) d.values[i] = w[7 + i] == "-" ? std::nan("") : std::stod(w[7 + i]);
        days.push_back(d);
    }
    return days;
}

// Compares one body's events of a day: an event of the day within `minutes`, an event
// that misses the day outside 0..24 h; the "never rises" and "never sets" answers only
// where the reference has neither rise nor set.
void ExpectEvents(const char* what, const RiseSetTimes& events, const double reference[3], double minutes) {
    SCOPED_TRACE(what);
    const double ours[3] = {events.rise, events.transit, events.set};
    if (events.status != RiseSetStatus::kRisesAndSets) {
        EXPECT_TRUE(std::isnan(reference[0]) && std::isnan(reference[2]));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::isnan(reference[i])) {
            EXPECT_TRUE(ours[i] < 0.0 || ours[i] >= 24.0) << "event " << i << ": " << ours[i];
        } else {
            EXPECT_NEAR(ours[i], reference[i], minutes / 60.0) << "event " << i;
        }
    }
}

TEST_F(RiseSetTest, SunAndMoonFollowAnIndependentEphemeris) {
    int days = 0, midnightSun = 0;
    for (const EphemDay& d : ReadEphemDays()) {
        SCOPED_TRACE(testing::Message() << d.site << " " << d.year << "-" << d.month << "-" << d.day);
        UseTestSite(d.latitude, -d.longitudeEast, d.zone);
        const Instant date = MakeInstant(CurrentObserver(), d.year, d.month, d.day);
        const SunRiseSetTwilight sun = ComputeSunRiseSetTwilight(CurrentObserver(), date);
        const RiseSetTimes moon = ComputeMoonRiseSet(CurrentObserver(), date);
        const double twilight = sun.twilightEnd;
        // Where the Sun only grazes the horizon around noon (69.6 N on 2024 January 15: up
        // for a quarter of an hour), an arc second of altitude moves its events by seconds
        // of time: the low-precision Sun and the parallax the reference includes shift them
        // by two minutes.
        const bool grazing = d.values[2] - d.values[0] > 0.0 && d.values[2] - d.values[0] < 1.0;
        ExpectEvents("Sun", sun.events, &d.values[0], grazing ? 3.0 : 1.0);
        // At 70 degrees the Moon climbs slowly, and its fixed limit altitude stands for a
        // parallax and semidiameter that change with its distance.
        ExpectEvents("Moon", moon, &d.values[4], std::fabs(d.latitude) > 60.0 ? 1.5 : 1.0);
        if (sun.events.status == RiseSetStatus::kNeverSets) {
            ++midnightSun;
            // Nor does it reach the depth of astronomical twilight.
            EXPECT_EQ(twilight, kNeverSetsHour);
            EXPECT_TRUE(std::isnan(d.values[3]));
        } else if (!std::isnan(d.values[3])) {
            EXPECT_NEAR(twilight, d.values[3], 1.0 / 60.0);
        } else {
            EXPECT_TRUE(twilight == kNeverSetsHour || twilight == 0.0 || twilight >= 24.0) << twilight;
        }
        ++days;
    }
    EXPECT_GE(days, 80);
    EXPECT_GE(midnightSun, 4);
}

// The Moon where it only just rises or sets (rows "moon" of rise_set_grazing_ephem.txt:
// Tromso and 78, 80 and 82 degrees north and south over two seasons of 2024). Every rise or
// set reported on the day is a crossing that the reference has too, with the Moon at the
// limit altitude then (Tromso on 2024-04-25 had a rise about noon with the Moon 41 degrees
// down, 80 N on 2024-04-09 a set with it 9 degrees up); a crossing of the reference that
// the day lacks is a graze of under an hour, which the limit's fixed allowance for the
// Moon's parallax and size decides.
TEST_F(RiseSetTest, MoonWhereItOnlyJustRisesReportsOnlyItsCrossings) {
    int events = 0, grazes = 0;
    for (const std::vector<std::string>& w : ReadFixtureWords("astro/rise_set_grazing_ephem.txt")) {
        if (w[0] != "moon") continue;
        ASSERT_EQ(w.size(), 10u);
        UseTestSite(std::stod(w[2]), -std::stod(w[3]), std::stoi(w[4]));
        const int year = std::stoi(w[5]), month = std::stoi(w[6]), day = std::stoi(w[7]);
        SCOPED_TRACE(w[1] + " " + w[5] + "-" + w[6] + "-" + w[7]);
        const RiseSetTimes moon = ComputeMoonRiseSet(CurrentObserver(), MakeInstant(CurrentObserver(), year, month, day));
        const double v[3] = {moon.rise, moon.transit, moon.set};
        const bool allDay = moon.status != RiseSetStatus::kRisesAndSets;
        const double reference[2] = {w[8] == "-" ? std::nan("") : std::stod(w[8]),
                                     w[9] == "-" ? std::nan("") : std::stod(w[9])};
        for (int e = 0; e < 2; ++e) {
            const double ours = v[2 * e];
            if (!allDay && ours >= 0.0 && ours < 24.0) {
                ++events;
                EXPECT_FALSE(std::isnan(reference[e])) << (e ? "set " : "rise ") << ours;
                const int seconds = static_cast<int>(ours * 3600.0);
                double ra, dec;
                MoonPosition(CurrentObserver(),
                             MakeInstant(CurrentObserver(), year, month, day, seconds / 3600, seconds / 60 % 60,
                                         seconds % 60),
                             &ra, &dec);
                const ObserverLocation& site = observerLocation;
                const double lst = LstAt(year, month, day, seconds / 3600.0, site.longitude, site.zoneMinutes);
                const double altitude = ComputeAltitude(lst, ra, dec, site.latitude);
                // The search runs on the places interpolated from three midnights.
                EXPECT_NEAR(altitude, kMoonRiseSetAltitude, 0.05) << (e ? "set " : "rise ") << ours;
            } else if (!std::isnan(reference[e])) {
                ++grazes;
                EXPECT_LT(std::fabs(reference[1] - reference[0]), 1.0) << (e ? "set " : "rise ") << reference[e];
            }
        }
    }
    EXPECT_GT(events, 500);
    EXPECT_LT(grazes, 10);
}

// The days of ten years on which the Sun, the Moon or a planet culminates closest to the
// zenith at four tropical sites (rise_set_zenith_ephem.txt), among them the Sun at Rio on
// 2024-12-09, which was reported up all day. The site record is the program's, its latitude's
// sine and cosine held in single precision, and Delta T the program's default for these years.
TEST_F(RiseSetTest, BodiesCulminatingNearTheZenithRiseAndSet) {
    int days = 0;
    double closest = 90.0;
    for (const std::vector<std::string>& w : ReadFixtureWords("astro/rise_set_zenith_ephem.txt")) {
        ASSERT_EQ(w.size(), 12u);
        const Observer observer{MakeSite(std::stof(w[1]), -std::stof(w[2]), std::stoi(w[3])), 66.184, 2026};
        const int body = std::stoi(w[7]);
        SCOPED_TRACE(w[0] + " " + w[4] + "-" + w[5] + "-" + w[6] + " body " + w[7]);
        const RiseSetTimes events =
            ComputeBodyRiseSet(observer, body, MakeInstant(observer, std::stoi(w[4]), std::stoi(w[5]), std::stoi(w[6])));
        closest = std::min(closest, std::stod(w[8]));
        ++days;
        EXPECT_EQ(events.status, RiseSetStatus::kRisesAndSets);
        if (events.status != RiseSetStatus::kRisesAndSets) continue;
        const double ours[3] = {events.rise, events.transit, events.set};
        for (int i = 0; i < 3; ++i) {
            if (w[9 + i] == "-")
                EXPECT_TRUE(ours[i] < 0.0 || ours[i] >= 24.0) << "event " << i << ": " << ours[i];
            else
                EXPECT_NEAR(ours[i], std::stod(w[9 + i]), 1.0 / 60.0) << "event " << i;
        }
    }
    EXPECT_GE(days, 1500);
    EXPECT_LT(closest, 0.005);  // degrees: the table reaches the zenith itself
}

// A place exactly at the zenith at its upper culmination, or at the nadir at its lower one,
// as a fixed object and as a moving body, its altitude there 90 (-90) degrees: below 45
// degrees of latitude it rises and sets like any other; farther out the one at the zenith
// never sets and the one at the nadir never rises, and at a pole both are the celestial pole.
TEST_F(RiseSetTest, APlaceAtTheZenithOrTheNadir) {
    int risesAndSets = 0;
    for (const float latitude : {-22.9068f, -1.2921f, 0.0f, 1.3521f, 19.4326f, 44.0f, 51.4769f, -66.5f, 89.5f, 90.0f,
                                 -90.0f}) {
        for (const double dec : {static_cast<double>(latitude), -static_cast<double>(latitude)}) {
            SCOPED_TRACE(testing::Message() << "latitude " << latitude << " dec " << dec);
            const bool zenith = dec == latitude;
            const RiseSetStatus status = std::fabs(latitude) < 45.0 ? RiseSetStatus::kRisesAndSets
                                         : zenith                   ? RiseSetStatus::kNeverSets
                                                                    : RiseSetStatus::kNeverRises;
            EXPECT_NEAR(ComputeAltitude(17.0, 17.0, dec, latitude), 90.0 - std::fabs(latitude - dec), 1e-6);
            EXPECT_NEAR(ComputeAltitude(5.0, 17.0, dec, latitude), std::fabs(latitude + dec) - 90.0, 1e-6);
            const Observer observer{MakeSite(latitude, 43.1729f, -180)};
            const Instant date = MakeInstant(observer, 2024, 12, 9);
            const double ra[3] = {17.0, 17.0, 17.0}, decs[3] = {dec, dec, dec};
            const RiseSetTimes moving = ComputeRiseSetMoving(observer, date, ra, decs, kPlanetRiseSetAltitude);
            const RiseSetTimes fixed = ComputeRiseSet(observer, date, 0.0, 17.0, dec);
            auto lstAt = [&](double hour) { return LstAt(2024, 12, 9, hour, observer.site.longitude, -180); };
            for (const RiseSetTimes& e : {moving, fixed}) {
                EXPECT_EQ(e.status, status);
                if (status != RiseSetStatus::kNeverRises && std::fabs(latitude) < 90.0) {
                    EXPECT_NEAR(NormalizeHourAngle(lstAt(e.transit) - 17.0) * 3600.0, 0.0, 2.0);  // seconds of time
                }
            }
            if (status != RiseSetStatus::kRisesAndSets) continue;
            ++risesAndSets;
            for (double t : {moving.rise, moving.set})
                EXPECT_NEAR(ComputeAltitude(lstAt(t), 17.0, dec, latitude), kPlanetRiseSetAltitude, 0.01);
            EXPECT_NEAR(moving.rise, fixed.rise, 2.0 / 60.0);
            EXPECT_NEAR(moving.set, fixed.set, 2.0 / 60.0);
        }
    }
    EXPECT_EQ(risesAndSets, 12);
}

TEST_F(RiseSetTest, MoonEventsOfTheNextDay) {
    // ComputeMoonRiseSetTransit takes a rise or set that slips past midnight from the
    // next day's computation; ComputeMoonRiseSet keeps the single-day value.
    UseTestSite(51.4769, 0.0, 0);
    int slipped = 0;
    for (int day = 1; day <= 60; ++day) {
        const Observer observer = CurrentObserver();
        const MoonRiseSetDeclination moon = ComputeMoonRiseSetDeclination(observer, MakeInstant(observer, 2019, 3, day));
        const double r = moon.events.rise, t = moon.events.transit, s = moon.events.set;
        double ra0, dec0;
        MoonPosition(observer, MakeInstant(observer, 2019, 3, day), &ra0, &dec0);
        EXPECT_EQ(moon.declination, dec0);
        const RiseSetTimes line = ComputeMoonRiseSetTransit(observer, MakeInstant(observer, 2019, 3, day));
        EXPECT_EQ(line.transit, t);
        const RiseSetTimes next = ComputeMoonRiseSet(observer, MakeInstant(observer, 2019, 3, day + 1));
        EXPECT_EQ(line.rise, r >= 24.0 ? next.rise + 24.0 : r) << day;
        EXPECT_EQ(line.set, s >= 24.0 ? next.set + 24.0 : s) << day;
        if (r >= 24.0 || s >= 24.0) ++slipped;
    }
    EXPECT_GE(slipped, 2);  // about once a month each
}

TEST_F(RiseSetTest, ArgumentFormsReadNoCurrentSiteOrDeltaT) {
    // An observer and its instants give, with another site and Delta T current, what the
    // current ones gave with theirs current.
    const ObserverLocation site = MakeSite(-33.9f, -151.2f, 600, 40);
    const double deltaT = 71.5;
    observerLocation = site;
    observingDateTime.year = 2021;
    SetPreferenceFloat(pref::deltaTUser, static_cast<float>(deltaT));
    auto events = [](const Observer& observer, int day) {
        const Instant date = MakeInstant(observer, 2021, 7, day);
        const SunRiseSetTwilight sun = ComputeSunRiseSetTwilight(observer, date);
        const MoonRiseSetDeclination moon = ComputeMoonRiseSetDeclination(observer, date);
        const RiseSetTimes line = ComputeMoonRiseSetTransit(observer, date);
        std::vector<double> v;
        for (const RiseSetTimes& e : {sun.events, moon.events, line})
            v.insert(v.end(), {e.rise, e.transit, e.set, static_cast<double>(e.status)});
        v.push_back(sun.twilightEnd);
        v.push_back(moon.declination);
        return v;
    };
    const Observer given = CurrentObserver();
    std::vector<std::vector<double>> expected;
    for (int day = 1; day <= 31; day += 3) expected.push_back(events(CurrentObserver(), day));

    UseTestSite(64.1, 21.9, 0);
    SetPreferenceFloat(pref::deltaTUser, 5.0f);
    for (int day = 1, i = 0; day <= 31; day += 3, ++i) EXPECT_EQ(events(given, day), expected[i]) << day;
}

}  // namespace
