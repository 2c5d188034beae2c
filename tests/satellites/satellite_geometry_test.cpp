#include "satellites/satellite_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/angle_units.h"
#include "core/calendar.h"
#include "satellites/orbit_decay.h"
#include "satellites/satellite_events.h"
#include "satellites/satellite_fixture.h"
#include "satellites/sgp.h"
#include "satellites/sgp4.h"

namespace {

double AngleDifference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

void SetCurrentRecord(const std::string& line1, const std::string& line2) {
    currentSatelliteRecord = MakeSatelliteRecord(line1, line2);
}

// The full position at a UT Julian day (the site's zone offset is 0 in these tests).
int PositionAt(double jd, TleElements* elements, SatelliteGeometry* geometry = nullptr) {
    int y, mo, d, h, mi, s;
    JDToDate(jd, &y, &mo, &d, &h, &mi, &s);
    const Observer observer = CurrentObserver();
    return ComputeSatellitePosition(observer, MakeInstant(observer, y, mo, d, h, mi, s), elements, geometry);
}

TEST(SatelliteGeometry, GreenwichSiderealAngleAtJ2000) {
    EXPECT_NEAR(GreenwichSiderealAngle(2451545.0) * kRadToDeg, 280.46061837, 1e-7);
}

// Against python3-ephem: from 5 days out both sides run SGP4 (the full position); nearer
// the epoch the look angles and sub-point run SGP against the reference's SGP4.
TEST(SatelliteGeometry, LookAnglesSubpointAndShadowMatchTheReference) {
    const ObserverReference& ref = ReadObserverReference();
    ASSERT_GE(ref.looks.size(), 40u);
    int shadowCompared = 0;
    for (const LookRow& row : ref.looks) {
        SCOPED_TRACE(row.set + " " + row.site + " " + std::to_string(row.jd));
        PlaceObserver(ref.Site(row.site));
        TleElements el = ref.Elements(row.set);
        const bool far = std::fabs(row.jd - el.epochJD) >= kSgp4FromDays;
        const double angleTolerance = far ? 0.05 : 0.3;
        const double kmTolerance = far ? 1.0 : 3.0;
        if (far) {
            const std::array<std::string, 2> lines = ref.Lines(row.set);
            SetCurrentRecord(lines[0], lines[1]);
            ASSERT_EQ(PositionAt(row.jd, &el), kSatelliteComputed);
        } else {
            ASSERT_EQ(ComputeSatelliteLookAngles(observerLocation, row.jd, &el), kSatelliteComputed);
            ASSERT_EQ(ComputeSatelliteSubpoint(row.jd, &el), kSatelliteComputed);
        }
        EXPECT_NEAR(el.julianDay, row.jd, 1e-8);
        EXPECT_LT(AngleDifference(el.azimuth, row.azimuth), angleTolerance / std::cos(row.elevation / kRadToDeg));
        EXPECT_NEAR(el.elevation, row.elevation, angleTolerance);
        EXPECT_NEAR(el.range, row.range, kmTolerance);
        EXPECT_NEAR(el.subLatitude, row.subLatitude, angleTolerance);
        EXPECT_LT(AngleDifference(el.subLongitude, row.subLongitudeWest), angleTolerance);
        EXPECT_NEAR(el.height, row.height, kmTolerance);
        if (std::fabs(row.umbraDepth) > 0.5) {
            ++shadowCompared;
            EXPECT_EQ(IsSatelliteEclipsed(CurrentObserver(), row.jd, &el), row.eclipsed) << "umbra depth " << row.umbraDepth;
        }
    }
    EXPECT_GT(shadowCompared, 20);
}

// A synthetic epoch at 12:00:00 UT exactly, so that whole-second clock times land on the
// switch between the propagators.
TEST(SatelliteGeometry, FullPositionSwitchesToSgp4FromFiveDays) {
    const ObserverReference& ref = ReadObserverReference();
    PlaceObserver(ref.Site("london"));
    const std::array<std::string, 2> lines = ref.Lines("circ2000");
    SetCurrentRecord(lines[0], lines[1]);
    const TleElements reference = ref.Elements("circ2000");
    struct Case {
        double days;
        bool sgp4;
    };
    for (const Case& c : {Case{4.99, false}, Case{-4.99, false}, Case{5.0, true}, Case{-5.0, true}}) {
        TleElements el;
        SatelliteGeometry g;
        ASSERT_EQ(PositionAt(reference.epochJD + c.days, &el, &g), kSatelliteComputed);
        const double tsince = g.position.magnitude;  // the geometry keeps tsince here
        EXPECT_NEAR(tsince, c.days * 1440.0, 1e-4) << c.days;
        SatVector p, v;
        if (c.sgp4) PropagateSgp4(tsince, &p, &v, el);
        else PropagateSgp(tsince, &p, &v, el);
        EXPECT_DOUBLE_EQ(g.position.x, p.x * kSatEarthRadiusKm) << c.days;
        EXPECT_DOUBLE_EQ(g.velocity.z, v.z * 106.30225) << c.days;
        EXPECT_NEAR(g.velocity.magnitude, std::sqrt(DotProduct(g.velocity, g.velocity)), 1e-12);
    }
}

// A site on the equator at 0 longitude, and points placed around it.
struct EquatorSite {
    double jd = 2454730.5;
    GeodeticPoint site;
    SatVector position, velocity;
    EquatorSite() { ComputeObserverState(jd, &site, &position, &velocity); }
    SatVector Up(double km) const {
        const double k = 1.0 + km / position.magnitude;
        return {position.x * k, position.y * k, position.z * k, 0.0};
    }
};

TEST(SatelliteGeometry, LookAnglesOverheadFarSideAndDueWest) {
    EquatorSite e;
    const SatVector still{};
    LookAngles look;
    EXPECT_EQ(ComputeLookAngles(e.jd, e.Up(400.0), still, &e.site, &look), 1);
    EXPECT_NEAR(look.elevation * kRadToDeg, 90.0, 1e-9);
    EXPECT_NEAR(look.range, 400.0, 1e-9);
    EXPECT_TRUE(std::isfinite(look.azimuth));

    const SatVector farSide{-e.Up(400.0).x, -e.Up(400.0).y, -e.Up(400.0).z, 0.0};
    EXPECT_EQ(ComputeLookAngles(e.jd, farSide, still, &e.site, &look), 0);
    EXPECT_LT(look.elevation, 0.0);

    // 500 km along the local west, 100 km up.
    const double theta = e.site.siderealAngle;
    SatVector west = e.Up(100.0);
    west.x += 500.0 * std::sin(theta);
    west.y -= 500.0 * std::cos(theta);
    EXPECT_EQ(ComputeLookAngles(e.jd, west, still, &e.site, &look), 1);
    EXPECT_NEAR(look.azimuth * kRadToDeg, 270.0, 1e-9);

    // The line of sight of the overhead point is the site's own direction.
    ComputeLineOfSight(e.jd, e.Up(400.0), still, &e.site, &look);
    EXPECT_NEAR(look.azimuth, e.position.x / e.position.magnitude, 1e-12);
    EXPECT_NEAR(look.elevation, e.position.y / e.position.magnitude, 1e-12);
    EXPECT_NEAR(look.range, 0.0, 1e-12);
}

TEST(SatelliteGeometry, SubpointOverNinetyEastReadsMinusNinety) {
    const double jd = 2454730.5;
    const double theta = GreenwichSiderealAngle(jd) + kTwoPi / 4.0;
    const double r = kSatEarthRadiusKm + 400.0;
    GeodeticPoint sub;
    ComputeSubpoint(jd, {r * std::cos(theta), r * std::sin(theta), 0.0, 0.0}, &sub);
    EXPECT_NEAR(sub.longitude * kRadToDeg, -90.0, 1e-9);
    EXPECT_NEAR(sub.latitude, 0.0, 1e-12);
    EXPECT_NEAR(sub.height, 400.0, 1e-9);

    // Over the pole: no division by cos(latitude) = 0.
    ComputeSubpoint(jd, {0.0, 0.0, 7000.0, 0.0}, &sub);
    EXPECT_NEAR(sub.latitude * kRadToDeg, 90.0, 1e-9);
    EXPECT_NEAR(sub.height, 7000.0 - 6356.75, 0.01);
}

TEST(SatelliteGeometry, EarthShadow) {
    SatVector sun;
    ComputeSunVector(CurrentObserver(), 2454730.5, &sun);
    EXPECT_NEAR(sun.magnitude / 149597870.691, 1.0, 0.02);
    const double u[3] = {-sun.x / sun.magnitude, -sun.y / sun.magnitude, -sun.z / sun.magnitude};
    const double r400 = kSatEarthRadiusKm + 400.0;
    const SatVector behind{u[0] * r400, u[1] * r400, u[2] * r400, 0.0};
    double depth = 0.0;
    EXPECT_EQ(IsInEarthShadow(behind, sun, &depth), 1);
    EXPECT_GT(depth, 0.0);

    // 40000 km out, 10 degrees from the anti-Sun direction (turned about the pole axis
    // of the frame, which is never along the Sun).
    const double perp[3] = {-u[1], u[0], 0.0};
    const double pn = std::hypot(perp[0], perp[1]);
    const double c = std::cos(10.0 / kRadToDeg), s = std::sin(10.0 / kRadToDeg);
    SatVector far;
    far.x = 40000.0 * (c * u[0] + s * perp[0] / pn);
    far.y = 40000.0 * (c * u[1] + s * perp[1] / pn);
    far.z = 40000.0 * (c * u[2]);
    EXPECT_EQ(IsInEarthShadow(far, sun, &depth), 0);

    // Inside the Earth and at its centre: clamped, no NaN result.
    EXPECT_EQ(IsInEarthShadow({u[0] * 100.0, u[1] * 100.0, u[2] * 100.0, 0.0}, sun, &depth), 1);
    EXPECT_EQ(IsInEarthShadow({}, sun, nullptr), 0);
}

TEST(SatelliteGeometry, SiteHeightChangesOnlyTheQuickLookAngles) {
    const ObserverReference& ref = ReadObserverReference();
    ObserverSite site = ref.Site("london");
    const std::array<std::string, 2> lines = ref.Lines("iss");
    SetCurrentRecord(lines[0], lines[1]);
    TleElements el = ref.Elements("iss");
    const double jd = el.epochJD + 6.0;
    double quick[2], full[2];
    for (int i = 0; i < 2; ++i) {
        site.heightMetres = i == 0 ? 0.0 : 3000.0;
        PlaceObserver(site);
        ASSERT_EQ(ComputeSatelliteLookAngles(observerLocation, jd, &el), kSatelliteComputed);
        quick[i] = el.range;
        ASSERT_EQ(PositionAt(jd, &el), kSatelliteComputed);
        full[i] = el.range;
    }
    EXPECT_GT(std::fabs(quick[1] - quick[0]), 0.5);
    EXPECT_EQ(full[1], full[0]);
}

// The searches keep the site's frame between evaluations: each change of latitude,
// longitude or height (one at a time, and back) gives the look angles of the new site, bit
// for bit those computed afresh from the propagated state.
TEST(SatelliteGeometry, QuickLookAnglesFollowEveryChangeOfTheSite) {
    const ObserverReference& ref = ReadObserverReference();
    TleElements el = ref.Elements("iss");
    const double jd = el.epochJD + 0.3;
    struct Site {
        float latitude, longitude;
        std::int16_t height;
    };
    const Site sites[] = {{51.5f, 0.1f, 35}, {-33.9f, 0.1f, 35}, {-33.9f, -151.2f, 35},
                          {-33.9f, -151.2f, 2500}, {51.5f, 0.1f, 35}, {51.5f, 0.1f, 35}};
    const ObserverLocation saved = observerLocation;
    for (const Site& site : sites) {
        SCOPED_TRACE(std::to_string(site.latitude) + " " + std::to_string(site.longitude) + " " +
                     std::to_string(site.height));
        ObserverLocation location = saved;
        location.latitude = site.latitude;
        location.longitude = site.longitude;
        location.height = site.height;
        ASSERT_EQ(EvaluateSatelliteLookAngles(location, jd, &el), kSatelliteComputed);
        SatVector position, velocity;
        ASSERT_EQ(PropagateSgp(1440.0 * (jd - el.epochJD), &position, &velocity, el), kOrbitPropagated);
        ScaleSatelliteState(&position, &velocity);
        GeodeticPoint placed = SiteGeodetic(location, true);
        LookAngles look;
        ComputeLookAngles(jd, position, velocity, &placed, &look);
        EXPECT_EQ(el.elevation, look.elevation * kRadToDeg);
        EXPECT_EQ(el.range, look.range);
        EXPECT_EQ(el.rangeRate, look.rangeRate);
    }
}

// Sets the propagators cannot take: refused before any propagation (nothing written), or
// no position at that instant (nothing written either).
TEST(SatelliteGeometry, RefusedAndDecayedSetsLeaveTheResults) {
    const ObserverReference& ref = ReadObserverReference();
    PlaceObserver(ref.Site("london"));
    struct Case {
        const char* line1;
        const char* line2;
        double days;
        int status;
        const char* text;
    };
    const Case cases[] = {
        // Two revolutions a day: a 12-hour orbit.
        {"1 90003U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9993",
         "2 90003  63.4000 200.0000 7000000 270.0000   0.0000  2.00000000    11", 1.0, kSatelliteDeepSpace,
         kDeepSpaceText},
        // 18 revolutions a day is past what the near-Earth models take.
        {"1 90004U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9994",
         "2 90004  51.6000 200.0000 0001000   0.0000   0.0000 18.00000000    19", 1.0, kSatelliteInvalid,
         kInvalidElementsText},
        // The report's set, its drag run on for 1000 days.
        {kStr3Line1, kStr3Line2, 1000.0, kSatelliteDecayed, kDecayedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line2);
        TleElements el = ConvertLines(c.line1, c.line2);
        el.elevation = el.height = el.julianDay = 12.5;
        const double jd = el.epochJD + c.days;
        EXPECT_EQ(ComputeSatelliteLookAngles(observerLocation, jd, &el), c.status);
        EXPECT_EQ(ComputeSatelliteSubpoint(jd, &el), c.status);
        int status = -1;
        EXPECT_EQ(IsSatelliteEclipsed(CurrentObserver(), jd, &el, &status), 0);
        EXPECT_EQ(status, c.status);
        currentSatelliteRecord = MakeSatelliteRecord(c.line1, c.line2);
        if (c.status != kSatelliteDecayed) {
            EXPECT_EQ(PositionAt(jd, &el), c.status);
        }
        EXPECT_EQ(el.elevation, 12.5);
        EXPECT_EQ(el.height, 12.5);
        EXPECT_EQ(el.julianDay, 12.5);
        EXPECT_STREQ(SatelliteStatusText(c.status), c.text);
    }
    EXPECT_EQ(SatelliteStatusText(kSatelliteComputed), nullptr);
}

// The four decaying sets of the verification file (29141, 28872, 22312, 28350): the model
// loses the orbit at the minute the reference does, or earlier where SGP does, and though
// its polynomials give a position again at the minutes python3-sgp4 does (29141 at minute
// 1376, 18 AU away within a week), every computation says decayed from that minute on:
// the full position, the quick look angles and sub-point, the Earth's shadow and the event
// angle, at each of those minutes and every 37 minutes for 30 days. The printed rows
// before it keep their positions.
TEST(SatelliteGeometry, ADecayedSetStaysDecayedOnEveryComputation) {
    const ObserverReference& ref = ReadObserverReference();
    PlaceObserver(ref.Site("london"));
    int sets = 0, revivals = 0;
    for (const ReferenceCase& c : ReadSgp4Reference()) {
        if (c.lostMinute < 0.0) continue;
        SCOPED_TRACE(c.number);
        ++sets;
        TleElements el = ConvertLines(c.line1, c.line2);
        currentSatelliteRecord = MakeSatelliteRecord(c.line1, c.line2);
        const double lost = OrbitDecayMinute(el, 30.0 * 1440.0);
        EXPECT_LE(lost, c.lostMinute);
        ASSERT_FALSE(c.rows.empty());
        EXPECT_GT(lost, c.rows.back().minutes);
        for (const ReferenceRow& row : c.rows) {
            if (row.minutes <= 0.0) continue;
            EXPECT_EQ(ComputeSatelliteLookAngles(observerLocation, el.epochJD + row.minutes / 1440.0, &el),
                      kSatelliteComputed)
                << row.minutes;
        }
        for (double minute : c.revived) {
            SatVector position, velocity;
            EXPECT_EQ(PropagateSgp4(minute, &position, &velocity, el), kOrbitPropagated) << minute;
            ++revivals;
        }
        SatelliteEventContext context;
        context.observer = CurrentObserver();
        context.elements = &el;
        context.bodyRightAscension = 1.0;
        std::vector<double> minutes = c.revived;
        for (double m = lost; m <= 30.0 * 1440.0; m += 37.0) minutes.push_back(m);
        int failures = 0;
        for (double minute : minutes) {
            const double jd = el.epochJD + minute / 1440.0;
            int status = -1;
            IsSatelliteEclipsed(CurrentObserver(), jd, &el, &status);
            // Whole seconds for the clock time of the full position, never before the loss.
            const int full = PositionAt(std::ceil(jd * 86400.0) / 86400.0, &el);
            SatelliteEventAngle(context, jd);
            const int statuses[] = {full, ComputeSatelliteLookAngles(observerLocation, jd, &el),
                                    ComputeSatelliteSubpoint(jd, &el), status, context.status};
            for (int s : statuses) failures += s != kSatelliteDecayed;
            if (failures) {
                ADD_FAILURE() << "a position at minute " << minute;
                break;
            }
        }
    }
    EXPECT_EQ(sets, 4);
    EXPECT_GE(revivals, 6);
}

}  // namespace
