#include "satellites/satellite_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "satellites/pass_finder.h"
#include "satellites/satellite_fixture.h"
#include "satellites/satellite_geometry.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// A state on a slightly eccentric orbit, km and km/s.
const SatVector kPosition{4000.0, -5000.0, 2500.0, 0.0};
const SatVector kVelocity{5.0, 3.0, -2.5, 0.0};

SatVector Unit(double x, double y, double z) {
    const double n = std::sqrt(x * x + y * y + z * z);
    return {x / n, y / n, z / n, 1.0};
}

TEST(SatelliteEvents, PanelFrameIsOrthonormal) {
    for (double pitch : {-40.0, 0.0, 25.0})
        for (double yaw : {0.0, 120.0, -120.0, 45.0}) {
            SatVector a, b, c;
            ASSERT_TRUE(PanelAxes(kPosition, kVelocity, pitch, yaw, &a, &b, &c));
            const SatVector axes[3] = {a, b, c};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(DotProduct(axes[i], axes[j]), i == j ? 1.0 : 0.0, 1e-12) << pitch << " " << yaw;
        }
    SatVector a, b, c;
    EXPECT_FALSE(PanelAxes(kPosition, {}, -40.0, 0.0, &a, &b, &c));
    EXPECT_FALSE(PanelAxes(kPosition, kPosition, -40.0, 0.0, &a, &b, &c));  // no orbit normal
}

TEST(SatelliteEvents, SunMirroredInThePanelGivesZero) {
    SatVector a, b, c;
    ASSERT_TRUE(PanelAxes(kPosition, kVelocity, -40.0, 0.0, &a, &b, &c));
    const SatVector sight = Unit(-0.3, 0.8, 0.5);
    const double k = 2.0 * DotProduct(a, sight);
    const SatVector mirrored{sight.x - k * a.x, sight.y - k * a.y, sight.z - k * a.z, 0.0};
    const double sunRa = std::atan2(mirrored.y, mirrored.x);
    const double sunDec = std::asin(mirrored.z / std::sqrt(DotProduct(mirrored, mirrored)));
    EXPECT_NEAR(PanelReflectionAngle(kPosition, kVelocity, sight, sunRa, sunDec, -40.0, 0.0), 0.0, 1e-7);
    EXPECT_NEAR(FlareAngle(kPosition, kVelocity, sight, sunRa, sunDec), 0.0, 1e-7);
    // The other panels see something else; the least of the three is what counts.
    const double other = PanelReflectionAngle(kPosition, kVelocity, sight, sunRa, sunDec, -40.0, 120.0);
    EXPECT_GT(other, 0.01);
    EXPECT_LE(FlareAngle(kPosition, kVelocity, sight, sunRa + 0.2, sunDec),
              PanelReflectionAngle(kPosition, kVelocity, sight, sunRa + 0.2, sunDec, -40.0, 0.0));

    // Without an orbit frame there is no flare.
    EXPECT_DOUBLE_EQ(PanelReflectionAngle(kPosition, {}, sight, sunRa, sunDec, -40.0, 0.0), kTwoPi / 2.0);
    EXPECT_DOUBLE_EQ(FlareAngle(kPosition, {}, sight, sunRa, sunDec), kTwoPi / 2.0);
}

TEST(SatelliteEvents, AngularSeparation) {
    EXPECT_EQ(SatAngularSeparation(1.234, 0.567, 1.234, 0.567), 0.0);
    EXPECT_DOUBLE_EQ(SatAngularSeparation(0.0, 0.0, kTwoPi / 2.0, 0.0), kTwoPi / 2.0);
    EXPECT_NEAR(SatAngularSeparation(0.0, 0.0, 0.0, 0.5), 0.5, 1e-15);
    EXPECT_NEAR(SatAngularSeparation(0.3, 1.0, 1.3, 1.0),
                std::acos(std::sin(1.0) * std::sin(1.0) + std::cos(1.0) * std::cos(1.0) * std::cos(1.0)), 1e-12);
}

class EventRefinement : public ::testing::Test {
protected:
    const ObserverReference& ref = ReadObserverReference();
    const MoonRow& moon = ref.moons.at(0);
    TleElements el = ref.Elements(moon.set);
    SatelliteEventContext context;
    double time = -1.0, angle = -1.0;

    void SetUp() override {
        PlaceObserver(ref.Site(moon.site));
        context.observer = CurrentObserver();
    }
    int Refine(double t0) { return RefineSatelliteEvent(context, t0, t0, &el, &time, &angle); }
    // The angle at an instant with the body placed there (cache emptied first).
    double AngleAt(double jd) {
        context.bodyRightAscension = context.bodyDeclination = 0.0;
        return SatelliteEventAngle(context, jd) * kRadToDeg;
    }
};

// The reference's closest approach to the Moon, found from 4 minutes before.
TEST_F(EventRefinement, TransitOfTheMoonMatchesTheReference) {
    const std::int32_t mode = preferences.word[pref::coordinateMode];
    preferences.word[pref::coordinateMode] = 0;
    const int places = context.bodyComputations;
    EXPECT_EQ(Refine(moon.jd - 4.0 / 1440.0), 1);
    EXPECT_NEAR(time, moon.jd, 2.0 * kSecond);
    EXPECT_NEAR(angle, moon.separation, 0.05);
    EXPECT_EQ(context.bodyComputations - places, 3);  // once per stage
    EXPECT_GT(context.evaluations, 10);
    EXPECT_EQ(preferences.word[pref::coordinateMode], 0);  // held at 2 only while placing
    EXPECT_TRUE(std::isfinite(el.julianDay));              // left at the last instant
    preferences.word[pref::coordinateMode] = mode;

    // The threshold: from a site moved along its parallel until the least separation lies
    // between 1.0 and 1.5 degrees (a flare would count there), no transit.
    ObserverSite shifted = ref.Site(moon.site);
    bool between = false;
    for (int step = 1; step <= 60 && !between; ++step) {
        shifted.longitudeWest = ref.Site(moon.site).longitudeWest + 0.5 * step;
        PlaceObserver(shifted);
        context.observer = CurrentObserver();
        const int result = Refine(moon.jd - 4.0 / 1440.0);
        between = angle > 1.0 && angle <= 1.5;
        if (between) {
            EXPECT_EQ(result, 0) << angle;
        }
    }
    EXPECT_TRUE(between);
}

// A pass whose rise lies 16 minutes before the least separation and whose set 2 minutes
// after it: the angle falls through the first 15 minutes, and the search goes on to the set.
TEST_F(EventRefinement, AngleFallingThroughTheFirstWindowStillRefines) {
    EXPECT_EQ(RefineSatelliteEvent(context, moon.jd - 16.0 / 1440.0, moon.jd + 2.0 / 1440.0, &el, &time, &angle), 1);
    EXPECT_NEAR(time, moon.jd, 2.0 * kSecond);
    EXPECT_NEAR(angle, moon.separation, 0.05);
}

TEST_F(EventRefinement, FarCandidateStopsAfterTheFirstStage) {
    const double t0 = moon.jd - 3.0 / 24.0;
    EXPECT_EQ(Refine(t0), 0);
    EXPECT_GT(angle, 10.0);
    EXPECT_GE(time, t0 - 2.0 / 1440.0 - 1e-9);
    EXPECT_LE(time, t0 + 15.0 / 1440.0 + 1e-9);
    const int evaluations = context.evaluations;
    // The out values are the first stage's (its body placed at the stage's first instant).
    EXPECT_NEAR(AngleAt(time), angle, 0.05);
    EXPECT_LT(evaluations, 60);
}

// The Sun after the Moon: every stage places its own body.
TEST_F(EventRefinement, SunSearchAfterAMoonSearchPlacesTheSun) {
    Refine(moon.jd - 4.0 / 1440.0);
    const double moonAngle = angle;
    context.transitBody = 1;
    const int places = context.bodyComputations;
    Refine(moon.jd - 4.0 / 1440.0);
    EXPECT_GE(context.bodyComputations - places, 1);
    EXPECT_GT(std::fabs(angle - moonAngle), 5.0);
    // Placed at the first stage's first instant: the Sun moves up to 0.7' over its window.
    EXPECT_NEAR(AngleAt(time), angle, 0.015);
}

// Flares: the result follows the 1.5 degree limit, transits the 1.0 degree one. Candidates
// every 10 minutes over two days of the ISS.
TEST_F(EventRefinement, FlareAndTransitLimits) {
    context.flareMode = 1;
    int flares = 0, refined = 0;
    for (double t = moon.jd - 1.0; t < moon.jd + 1.0; t += 10.0 / 1440.0) {
        const int result = Refine(t);
        if (angle > 10.0) continue;
        ++refined;
        EXPECT_EQ(result, angle <= 1.5 ? 1 : 0) << angle;
        flares += result;
    }
    EXPECT_GT(refined, 5);
    EXPECT_GT(flares, 0);
}

// Where in a pass the satellite comes nearest the body, by the angle at every second (the
// body placed again every 5 minutes), then every hundredth of a second round the least second
// (a low satellite crosses a degree a second) with the body placed there.
struct Nearest {
    double jd = 0.0;
    double angle = 1e9;  // degrees
};
Nearest ScanEverySecond(SatelliteEventContext& context, double from, double to) {
    Nearest n;
    const int seconds = static_cast<int>(std::ceil((to - from) / kSecond));
    for (int i = 0; i <= seconds; ++i) {
        if (i % 300 == 0) context.bodyRightAscension = context.bodyDeclination = 0.0;
        const double t = std::min(to, from + i * kSecond);
        const double a = SatelliteEventAngle(context, t) * kRadToDeg;
        if (a < n.angle) n = {t, a};
    }
    context.bodyRightAscension = context.bodyDeclination = 0.0;
    const double second = n.jd;
    n.angle = SatelliteEventAngle(context, second) * kRadToDeg;
    for (int i = -100; i <= 100; ++i) {
        const double t = second + i * 0.01 * kSecond;
        if (t < from || t > to) continue;
        const double a = SatelliteEventAngle(context, t) * kRadToDeg;
        if (a < n.angle) n = {t, a};
    }
    return n;
}

// Every pass is searched from its rise to its set: the refinement finds the least angle to
// the Moon, to the Sun and of a flare that a scan of every second finds, wherever it lies in
// the pass (the first stage looked at the first 15 minutes only, and a transit 21 minutes
// after the rise of a 25-minute pass was never found). 13 days of the 1,700 km orbit over
// Paris (its Sun transit and Moon approaches late in their passes), three days of the ISS
// round the reference's Moon and Sun approaches, and a flare late in a pass.
TEST(EventSearch, TheLeastAngleOfEveryPassIsFoundWhereverItLies) {
    struct Case {
        const char* what;
        std::string line1, line2;
        ObserverSite site;
        double from, days;
    };
    const ObserverReference& ref = ReadObserverReference();
    const ObserverReference& orbits = ReadPassOrbitReference();
    const std::vector<Case> cases = {
        {"1,700 km over Paris", kT15Line1, kT15Line2, {48.85, -2.35, 60.0}, DateTimeToJD(2026, 12, 15, 0, 0, 0, 0), 13.0},
        {"ISS over Sydney", ref.Lines("iss")[0], ref.Lines("iss")[1], ref.Site("sydney"), ref.moons.at(0).jd - 1.5, 3.0},
        {"ISS over the reference's transit site", ref.Lines("iss")[0], ref.Lines("iss")[1], ref.Site("transit"),
         ref.transits.at(0).jd - 1.5, 3.0},
        // A flare 16 minutes after the rise of a 20-minute pass.
        {"70 degree orbit at 65 N", orbits.Lines("leo70")[0], orbits.Lines("leo70")[1], orbits.Site("lat65n"),
         2454731.9, 0.2},
    };
    // The flare's angle is refined one stage less (to within a second): a sweep of a few
    // degrees a second leaves it a few hundredths of a degree above the least.
    struct Event {
        const char* what;
        int flareMode, transitBody;
        double limit, within;  // degrees
    };
    const Event events[] = {{"Moon", 0, 0, 1.0, 0.01}, {"Sun", 0, 1, 1.0, 0.01}, {"flare", 1, 0, 1.5, 0.05}};
    int near[3] = {}, seen[3] = {};
    for (const Case& c : cases) {
        PlaceObserver(c.site);
        TleElements el = ConvertLines(c.line1, c.line2);
        const double latitude = c.site.latitude * kDegToRad;
        double t = c.from, aos = 0.0, los = 0.0;
        while (FindSatellitePasses(CurrentObserver(), t, c.from + c.days, &aos, &los, &el, &latitude, 0, 0) ==
               PassOutcome::Found) {
            t = los + 1.0 / 1440.0;
            for (int e = 0; e < 3; ++e) {
                const Event& event = events[e];
                SCOPED_TRACE(std::string(c.what) + ", " + event.what + ", pass at " + std::to_string(aos));
                SatelliteEventContext context;
                context.observer = CurrentObserver();
                context.flareMode = event.flareMode;
                context.transitBody = event.transitBody;
                context.elements = &el;
                // The window searched: the pass, from 2 minutes before its rise, and at least
                // 15 minutes long. Passes that never come within 9.5 degrees are left to the
                // first stage.
                const double from = aos - 2.0 / 1440.0, to = std::max(los, aos + 15.0 / 1440.0);
                const Nearest scan = ScanEverySecond(context, from, to);
                double time = -1.0, angle = -1.0;
                const int found = RefineSatelliteEvent(context, aos, los, &el, &time, &angle);
                if (scan.angle > 9.5) {
                    EXPECT_EQ(found, 0);
                    continue;
                }
                ++near[e];
                EXPECT_NEAR(time, scan.jd, 3.0 * kSecond) << (scan.jd - aos) * 1440.0 << " minutes after the rise";
                EXPECT_GE(angle, scan.angle - 0.001);
                EXPECT_LE(angle, scan.angle + event.within);
                if (std::fabs(scan.angle - event.limit) > event.within) {
                    EXPECT_EQ(found, scan.angle <= event.limit ? 1 : 0) << scan.angle;
                }
                if (scan.angle <= event.limit) ++seen[e];
            }
        }
    }
    for (int e = 0; e < 3; ++e) {
        EXPECT_GT(near[e], 1) << events[e].what;
        EXPECT_GT(seen[e], 0) << events[e].what;
    }
}

TEST_F(EventRefinement, RefusedSetsComputeNothing) {
    el = ConvertLines("1 90003U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9993",
                      "2 90003  63.4000 200.0000 7000000 270.0000   0.0000  2.00000000    11");
    const int places = context.bodyComputations;
    EXPECT_EQ(Refine(moon.jd), 0);
    EXPECT_EQ(context.status, kSatelliteDeepSpace);
    EXPECT_EQ(context.evaluations, 0);
    EXPECT_EQ(context.bodyComputations, places);
    EXPECT_EQ(time, -1.0);
    EXPECT_EQ(angle, -1.0);
    context.elements = &el;
    EXPECT_TRUE(std::isnan(SatelliteEventAngle(context, moon.jd)));

    el = ConvertLines(kStr3Line1, kStr3Line2);
    EXPECT_EQ(Refine(el.epochJD + 1000.0), 0);
    EXPECT_EQ(context.status, kSatelliteDecayed);
    EXPECT_EQ(time, -1.0);
}

}  // namespace
