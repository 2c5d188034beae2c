#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "astro/planet_positions.h"
#include "astro/time_scales.h"
#include "core/settings.h"
#include "support/fixture_files.h"
#include "support/observing_state.h"

namespace {

using test_units::kDeg;

std::vector<double> Fields(const BodyRecord& r) {
    return {r.rightAscension, r.declination, r.distance,  r.spare1,          r.magnitude,       r.illuminatedFraction,
            r.diameter,       r.spare2,      r.elongation, r.eclipticLongitude, r.eclipticLatitude};
}

BodyRecord Filled(double value) {
    BodyRecord r;
    r.rightAscension = r.declination = r.distance = r.spare1 = r.magnitude = r.illuminatedFraction = r.diameter =
        r.spare2 = r.elongation = r.eclipticLongitude = r.eclipticLatitude = value;
    return r;
}

// A test site at `latitude` (north) and `longitudeWest` degrees, at sea level in zone UT, at
// 10 degrees C and 1013 mbar; the latitude's sine and cosine are the floats of the double ones.
ObserverLocation TestSite(double latitude, double longitudeWest) {
    ObserverLocation site{};
    site.latitude = static_cast<float>(latitude);
    site.longitude = static_cast<float>(longitudeWest);
    site.sinLatitude = static_cast<float>(std::sin(latitude * kDeg));
    site.cosLatitude = static_cast<float>(std::cos(latitude * kDeg));
    site.temperature = 10;
    site.pressure = 1013;
    return site;
}

class PlanetPositionsTest : public ::testing::Test {
protected:
    // The observer of 1900 (whose year takes the user's Delta T, none) and the mode the tests
    // start from.
    Observer observer{TestSite(45.0, -7.0), 0.0, 1900};
    int coordinateMode = 0;

    // Only ArgumentFormsReadNoCurrentSiteModeOrDeltaT sets the current site, Delta T and mode,
    // to show that the argument forms ignore them.
    SavedObservingState saved;
    std::int32_t savedMode = preferences.word[pref::coordinateMode];
    void TearDown() override { preferences.word[pref::coordinateMode] = savedMode; }
};

// What the theories allow against the reference, by body index. Places: the long Sun and
// Moon series are good to an arc second or a few; the planetary theory of the pipeline to
// its published 1800-2050 limits (heliocentric 4" Mercury to 86" Uranus), scaled by the
// geometry; Pluto's analytic place carries neither aberration nor nutation. Diameters: the
// outer planets' radii are older, smaller values than the reference's. Magnitudes: the
// phase laws differ most for Mercury and Venus at large phase angles; the Moon's phase law
// is not compared.
struct Tolerance {
    double arcsec, distance, diameter, magnitude, fraction, elongation;
};
const std::map<int, Tolerance> kTolerances = {
    {kBodySun, {2.0, 1e-5, 0.001, 0.1, -1, -1}},
    {kBodyMoon, {10.0, 5e-5, 0.005, -1, 0.01, -1}},
    {kBodyMercury, {5.0, 3e-4, 0.002, 1.1, 0.002, 0.01}},
    {kBodyVenus, {15.0, 3e-4, 0.005, 0.6, 0.002, 0.01}},
    {kBodyMars, {40.0, 3e-4, 0.002, 0.1, 0.002, 0.05}},
    {kBodyJupiter, {75.0, 3e-4, 0.002, 0.2, 0.001, 0.05}},
    {kBodySaturn, {100.0, 3e-4, 0.002, 0.1, 0.001, 0.05}},
    {kBodyUranus, {100.0, 3e-4, 0.08, 0.05, 0.001, 0.05}},
    {kBodyNeptune, {15.0, 3e-4, 0.1, 0.05, 0.001, 0.05}},
    {kBodyPluto, {60.0, 3e-4, 0.25, 0.1, 0.001, 0.05}},
};

TEST_F(PlanetPositionsTest, EveryBodyFollowsAnIndependentEphemeris) {
    std::map<int, int> rowsPerBody;
    for (const PlanetEphemRow& row : ReadPlanetEphemRows()) {
        SCOPED_TRACE(row.line);
        const int body = row.body;
        const bool topo = row.kind == "topo";
        if (topo) observer.site = TestSite(row.latitude, -row.longitudeEast);
        observer.observingYear = row.year;  // Delta T of the reference, as the settings keep it
        observer.userDeltaT = static_cast<double>(static_cast<float>(row.deltaT));

        BodyRecord r{};
        ASSERT_EQ(ComputePlanet(observer,
                                MakeInstant(observer, row.year, row.month, row.day, row.hour, row.minute, row.second),
                                topo ? 2 : 0, &r, body),
                  1);
        const Tolerance& t = kTolerances.at(body);
        EXPECT_LT(SeparationArcsec(r.rightAscension, r.declination, row.ra, row.dec), t.arcsec);
        EXPECT_GE(r.rightAscension, 0.0);
        EXPECT_LT(r.rightAscension, 24.0);
        if (!topo) {
            EXPECT_NEAR(r.distance, row.distance, t.distance * row.distance);
        }
        EXPECT_NEAR(r.diameter, row.diameter, t.diameter * row.diameter);
        if (t.magnitude > 0) {
            EXPECT_NEAR(r.magnitude, row.magnitude, t.magnitude);
        }
        if (t.fraction > 0) {
            EXPECT_NEAR(r.illuminatedFraction, row.fraction, t.fraction);
        }
        if (t.elongation > 0) {
            EXPECT_NEAR(r.elongation, row.elongation, t.elongation);
        }
        EXPECT_GE(r.eclipticLongitude, 0.0);
        EXPECT_LT(r.eclipticLongitude, 360.0);
        ++rowsPerBody[body];
    }
    for (int body = kBodySun; body <= kBodyPluto; ++body) EXPECT_GE(rowsPerBody[body], 30) << body;
}

TEST_F(PlanetPositionsTest, EclipticPlaceOfTheSun) {
    // The ecliptic place agrees with the equatorial one: the Sun stays on the ecliptic and
    // stands at 90 deg at the June solstice (2015 June 21, 16h38m UT).
    BodyRecord sun{};
    ComputePlanet(observer, MakeInstant(observer, 2015, 6, 21, 16, 38, 0), coordinateMode, &sun, kBodySun);
    EXPECT_NEAR(sun.eclipticLatitude, 0.0, 0.005);
    EXPECT_NEAR(sun.eclipticLongitude, 90.0, 0.01);
    EXPECT_EQ(sun.magnitude, -26.74);
    EXPECT_EQ(sun.spare2, 3.0);
    EXPECT_NEAR(sun.diameter, 31.5, 0.1);  // near aphelion
}

TEST_F(PlanetPositionsTest, MoonPhaseFollowsTheRequestedInstant) {
    // With the observing time in 2000, the Moon asked for the full moon of January 21 is
    // full and the one asked for the new moon of January 6 new, whatever the observing date.
    observer.observingYear = 2000;
    BodyRecord moon{};
    ComputePlanet(observer, MakeInstant(observer, 2000, 1, 21, 4, 41, 0), coordinateMode, &moon, kBodyMoon);
    EXPECT_GT(moon.illuminatedFraction, 0.99);
    ComputePlanet(observer, MakeInstant(observer, 2000, 1, 6, 18, 14, 0), coordinateMode, &moon, kBodyMoon);
    EXPECT_LT(moon.illuminatedFraction, 0.01);
    // The local clock counts: 19h14m at a site one hour ahead is still the new moon.
    observer.site.zoneMinutes = 60;
    ComputePlanet(observer, MakeInstant(observer, 2000, 1, 6, 19, 14, 0), coordinateMode, &moon, kBodyMoon);
    EXPECT_LT(moon.illuminatedFraction, 0.01);
    EXPECT_EQ(moon.spare2, 3.0);
}

TEST_F(PlanetPositionsTest, UnknownBodiesGiveAZeroedRecordAndAStatus) {
    for (int body : {-1, 11, 12, 14, 99, INT_MIN, INT_MAX}) {
        BodyRecord r = Filled(7.0);
        EXPECT_EQ(ComputePlanet(observer, MakeInstant(observer, 2010, 5, 5, 0, 0, 0), coordinateMode, &r, body), 0)
            << body;
        EXPECT_EQ(Fields(r), Fields(BodyRecord{})) << body;
        r = Filled(7.0);
        EXPECT_EQ(ComputeBodyAnalytic(observer, coordinateMode, &r, body, 2455321.5), 0) << body;
        EXPECT_EQ(Fields(r), Fields(BodyRecord{})) << body;
    }
    // Planets that the analytic branch does not place.
    BodyRecord r = Filled(7.0);
    EXPECT_EQ(ComputeBodyAnalytic(observer, coordinateMode, &r, kBodyMars, 2455321.5), 0);
    EXPECT_EQ(Fields(r), Fields(BodyRecord{}));
    // A date the pipeline's ephemeris does not reach.
    r = Filled(7.0);
    EXPECT_EQ(ComputePlanet(observer, MakeInstant(observer, 1650, 1, 1, 0, 0, 0), coordinateMode, &r, kBodyJupiter),
              0);
    EXPECT_EQ(Fields(r), Fields(BodyRecord{}));
    EXPECT_EQ(ApparentDiameter(10, 1.0), 0.0);
    EXPECT_EQ(ApparentDiameter(-1, 1.0), 0.0);
}

TEST_F(PlanetPositionsTest, EarthHasADefinedRecord) {
    for (int coordinateMode : {0, 3}) {
        BodyRecord r = Filled(7.0);
        r.magnitude = 5.5;
        ASSERT_EQ(ComputePlanet(observer, MakeInstant(observer, 2010, 5, 5, 0, 0, 0), coordinateMode, &r, kBodyEarth),
                  1);
        for (double v : Fields(r)) EXPECT_TRUE(std::isfinite(v)) << coordinateMode;
        EXPECT_EQ(r.distance, 0.0);
        EXPECT_EQ(r.diameter, 0.0);
        EXPECT_EQ(r.elongation, 0.0);
        EXPECT_EQ(r.illuminatedFraction, 1.0);
        EXPECT_EQ(r.magnitude, 5.5);
        EXPECT_STREQ(bodyNames[kBodyEarth], "Earth");
    }
    // The phase triangle itself: degenerate distances never give NaN.
    double magnitude = 3.0, fraction = -1.0, elongation = -1.0;
    PlanetPhase(kBodyMars, 0.0, 1.5, 1.0, &magnitude, &fraction, &elongation);
    EXPECT_EQ((std::vector<double>{magnitude, fraction, elongation}), (std::vector<double>{3.0, 1.0, 0.0}));
    // Collinear distances whose cosines round past -1 or +1.
    PlanetPhase(kBodyJupiter, 4.2 + 1e-15, 5.2, 1.0, &magnitude, &fraction, &elongation);
    EXPECT_NEAR(elongation, 180.0, 1e-3);
    EXPECT_NEAR(fraction, 1.0, 1e-9);
    PlanetPhase(kBodyVenus, 0.28, 0.72, 1.0, &magnitude, &fraction, &elongation);
    EXPECT_NEAR(elongation, 0.0, 1e-3);
    EXPECT_NEAR(fraction, 0.0, 1e-9);
}

TEST_F(PlanetPositionsTest, ShadowCentreAndTopocentricMode) {
    const double jd = DateTimeToJD(2000, 1, 21, 4, 44, 0, 0) + 64.0 / 86400.0;  // the eclipse's greatest phase
    BodyRecord shadow{}, sun{}, moon{};
    ASSERT_EQ(ComputeBodyAnalytic(observer, coordinateMode, &shadow, kBodyEarthShadow, jd), 1);
    ComputeBodyAnalytic(observer, coordinateMode, &sun, kBodySun, jd);
    ComputeBodyAnalytic(observer, coordinateMode, &moon, kBodyMoon, jd);
    // Opposite the Sun (less the Sun's aberration), at the Moon's distance, and a few
    // tenths of a degree from the eclipsed Moon.
    EXPECT_NEAR(SeparationArcsec(shadow.rightAscension, shadow.declination, sun.rightAscension, sun.declination),
                180.0 * 3600.0, 60.0);
    EXPECT_EQ(shadow.distance, moon.distance);
    EXPECT_LT(SeparationArcsec(shadow.rightAscension, shadow.declination, moon.rightAscension, moon.declination),
              0.5 * 3600.0);
    EXPECT_NEAR(std::remainder(shadow.eclipticLongitude - sun.eclipticLongitude - 180.0, 360.0), 0.0, 0.02);

    // Topocentric mode moves the Moon by its parallax; the analytic and pipeline branches
    // both follow the mode.
    coordinateMode = 3;
    BodyRecord topoMoon{}, topoMars{}, geoMars{};
    ComputeBodyAnalytic(observer, coordinateMode, &topoMoon, kBodyMoon, jd);
    ComputePlanet(observer, MakeInstant(observer, 2000, 1, 21, 4, 44, 0), coordinateMode, &topoMars, kBodyMars);
    coordinateMode = 1;
    ComputePlanet(observer, MakeInstant(observer, 2000, 1, 21, 4, 44, 0), coordinateMode, &geoMars, kBodyMars);
    const double moonShift =
        SeparationArcsec(topoMoon.rightAscension, topoMoon.declination, moon.rightAscension, moon.declination);
    EXPECT_GT(moonShift, 600.0);
    EXPECT_LT(moonShift, 3700.0);
    const double marsShift =
        SeparationArcsec(topoMars.rightAscension, topoMars.declination, geoMars.rightAscension, geoMars.declination);
    EXPECT_GT(marsShift, 0.5);
    EXPECT_LT(marsShift, 20.0);
}

TEST_F(PlanetPositionsTest, ArgumentFormsReadNoCurrentSiteModeOrDeltaT) {
    // With another site, Delta T and coordinate mode current, the forms given an observer and
    // a mode give what the reading forms give with theirs current.
    ObserverLocation site = MakeSite(-33.9f, -151.2f, 600, 40);
    const double deltaT = 71.5;
    const double jd = DateTimeToJD(2021, 7, 4, 22, 10, 0, 600) + deltaT / 86400.0;
    const int bodies[] = {kBodySun, kBodyMoon, kBodyMercury, kBodyMars, kBodyPluto, kBodyEarth, kBodyEarthShadow};
    for (const int mode : {1, 3}) {
        observerLocation = site;
        observingDateTime.year = 2021;
        SetPreferenceFloat(pref::deltaTUser, static_cast<float>(deltaT));
        preferences.word[pref::coordinateMode] = mode;
        std::vector<std::vector<double>> expected;
        for (const int body : bodies) {
            BodyRecord planet = Filled(7.0), analytic = Filled(7.0);
            ComputePlanet(CurrentObserver(), MakeInstant(CurrentObserver(), 2021, 7, 4, 22, 10, 0),
                          preferences.word[pref::coordinateMode], &planet, body);
            ComputeBodyAnalytic(CurrentObserver(), preferences.word[pref::coordinateMode], &analytic, body, jd);
            expected.push_back(Fields(planet));
            expected.push_back(Fields(analytic));
        }

        observerLocation = TestSite(45.0, -7.0);
        SetPreferenceFloat(pref::deltaTUser, 5.0f);
        preferences.word[pref::coordinateMode] = 3 - mode + 1;
        std::size_t i = 0;
        for (const int body : bodies) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " body " << body);
            BodyRecord planet = Filled(7.0), analytic = Filled(7.0);
            const Observer given{site, deltaT, 2021};
            const Instant when = MakeInstant(given, 2021, 7, 4, 22, 10, 0);
            ComputePlanet(given, when, mode, &planet, body);
            ComputeBodyAnalytic(given, when, mode, &analytic, body);
            EXPECT_EQ(Fields(planet), expected[i++]);
            EXPECT_EQ(Fields(analytic), expected[i++]);
        }
    }
}

}  // namespace
