// The sky matrix of the sky views: its build against the matrices multiplied here, its
// cache key, the projection of stars and records through it, and the orthographic view
// with its inverses.
#include "astro/time_scales_internal.h"
#include <gtest/gtest.h>

#include <cmath>

#include "astro/fixed_trig.h"
#include "astro/horizontal.h"
#include "astro/precession_nutation.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "chart_fixture.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "support/fixture_files.h"

namespace {

class SkyMatrixTest : public ChartTest {
protected:
    void Build(int flag) {
        const ObservingDateTime& t = observingDateTime;
        ASSERT_EQ(UpdateSkyForDate(flag, CurrentObserver(), MakeInstant(CurrentObserver(), t.year, t.month, t.day, t.hour, t.minute, t.second), 1), 1);
    }
    double Lst() const {
        const ObservingDateTime& t = observingDateTime;
        return SiderealTimeOfClock(t.year, t.month, t.day, t.hour, t.minute, t.second, observerLocation.longitude,
                                 observerLocation.zoneMinutes);
    }
    static double Unit(std::int32_t v) { return v / double(kFixOne); }
    static double Angle(std::int32_t v) { return v / double(kFixOne) / kDegToRad; }
    // A view looking at (turn, tilt) in degrees, `scale` pixels to the sphere's radius.
    static SkyView View(double turn, double tilt, int scale = 100) {
        return SkyView{7, 11, 120, 160, scale, scale, DegreesToFixedAngle(turn), DegreesToFixedAngle(tilt)};
    }
};

// The full matrix is the horizon's times python3-erfa's pnm80 (precession first, then
// nutation: N P), and places of date go back and forth through that same rotation.
TEST_F(SkyMatrixTest, FullMatrixIsHorizonTimesErfaPrecessionThenNutation) {
    const auto rows = ReadTaggedFixtureRows("astro/nutation_precession_erfa.txt", "pnm");
    ASSERT_GE(rows.size(), 5u);
    // A sky matrix's vectors are (y, x, z) of the usual ones.
    constexpr int kSky[3] = {1, 0, 2};
    for (const std::vector<double>& r : rows) {
        ASSERT_EQ(r.size(), 17u);
        const int y = int(r[0]), mo = int(r[1]), d = int(r[2]), h = int(r[3]), mi = int(r[4]), sec = int(r[5]);
        SCOPED_TRACE(testing::Message() << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << sec);
        observerLocation.zoneMinutes = static_cast<std::int16_t>(r[6]);
        ASSERT_NEAR(DateTimeToJD(y, mo, d, h, mi, sec, observerLocation.zoneMinutes), r[7], 1e-8);
        const double* usual = &r[8];
        double pn[9];  // pnm80 in the sky matrix's order
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) pn[3 * i + j] = usual[3 * kSky[i] + kSky[j]];
        const Observer observer = CurrentObserver();
        const Instant when = MakeInstant(observer, y, mo, d, h, mi, sec);
        BuildSkyMatrix(observer, when);
        double horizon[9];
        HorizonMatrix(observer, when, horizon);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double m = 0.0;
                for (int k = 0; k < 3; ++k) m += horizon[3 * i + k] * pn[3 * k + j];
                EXPECT_NEAR(chartMatrix.full[3 * i + j], m * kFixOne, 1.0) << i << j;
                EXPECT_NEAR(chartMatrix.horizon[3 * i + j], horizon[3 * i + j] * kFixOne, 1.0) << i << j;
            }
        }
        // Catalog places to the date and back, against the same rotation (1e-9 radian is
        // 0.2 milliarcsecond; the two orders differ by about 0.1 arc second).
        for (const auto& [ra, dec] : {std::pair{5.5881, -5.391}, std::pair{18.6157, 38.784}, std::pair{0.0, 89.5}}) {
            const double a = ra * 15.0 * kDegToRad, b = dec * kDegToRad;
            const double v[3] = {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
            double w[3];
            for (int i = 0; i < 3; ++i) w[i] = usual[3 * i] * v[0] + usual[3 * i + 1] * v[1] + usual[3 * i + 2] * v[2];
            double ofDateRa = ra, ofDateDec = dec;
            SkyPlaceToDate(&ofDateRa, &ofDateDec);
            EXPECT_NEAR(AngularSeparation(ofDateRa, ofDateDec, std::atan2(w[1], w[0]) / kDegToRad / 15.0,
                                          std::asin(w[2]) / kDegToRad) * kDegToRad,
                        0.0, 1e-9);
            SkyPlaceFromDate(&ofDateRa, &ofDateDec);
            EXPECT_NEAR(AngularSeparation(ofDateRa, ofDateDec, ra, dec) * kDegToRad, 0.0, 1e-12);
        }
    }
    EXPECT_EQ(chartMatrix.row0[1], chartMatrix.full[1]) << "the full matrix is active";
    EXPECT_EQ(chartMatrix.row2[2], chartMatrix.full[8]);
    // pi - LST, into 0..2 pi.
    const ObservingDateTime t{2031, 11, 3, 4, 17, 42};
    const Observer observer = CurrentObserver();
    BuildSkyMatrix(observer, MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second));
    const double lst = SiderealTimeOfClock(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                         observerLocation.longitude, observerLocation.zoneMinutes);
    double expected = kPi - lst * 15.0 * kDegToRad;
    if (expected < 0) expected += kTwoPi;
    EXPECT_NEAR(Unit(chartMatrix.piMinusLst), expected, 1e-6);
}

TEST_F(SkyMatrixTest, MatrixIsKeptForTheMinute) {
    LoadStars({{6.75f, -16.7f}});
    ASSERT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30, 0), 0), 1) << "the key starts invalid";
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30, 59), 0), 0) << "another second, the same minute";
    EXPECT_EQ(skyCacheKey.second, 0);
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30, 59), 1), 1) << "force";
    EXPECT_EQ(skyCacheKey.second, 59);
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1) << "the next minute";
    EXPECT_EQ(UpdateSkyForDate(0, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1) << "another horizon flag";
    InvalidateSkyProjection();
    EXPECT_EQ(skyCacheKey.horizonFlag, -1);
    EXPECT_EQ(UpdateSkyForDate(0, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1);
    EXPECT_EQ(skyCacheKey.zoneMinutes, 60);

    // Another site within the same minute: a new horizon at once.
    ASSERT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1);
    const double here = BrightStars()[0].word[starword::skyZ];
    SetLatitude(observerLocation, observerLocation.latitude - 20.0f);
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1) << "another latitude";
    EXPECT_GT(std::abs(BrightStars()[0].word[starword::skyZ] - here), 0.01 * kFixOne);
    observerLocation.longitude += 15.0f;
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1) << "another longitude";
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 0);
    // Another zone: the same clock reading is another instant, so another sky.
    observerLocation.zoneMinutes += 60;
    Observer observer = CurrentObserver();
    EXPECT_FALSE(SkyMatrixHolds(1, observer, MakeInstant(observer, 2024, 5, 10, 22, 31)));
    EXPECT_EQ(UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31, 0), 0), 1) << "another zone";
    observer = CurrentObserver();
    EXPECT_TRUE(SkyMatrixHolds(1, observer, MakeInstant(observer, 2024, 5, 10, 22, 31)));
}

TEST_F(SkyMatrixTest, StarsAndRecordsTurnIntoTheHorizonFrame) {
    LoadStars({{6.75f, -16.7f}, {14.26f, 19.18f}, {18.62f, 38.78f}});
    Build(1);
    const double lst = Lst();
    // z is the sine of the altitude (of date, so within the precession since J2000.0).
    for (int i = 0; i < 3; ++i) {
        const StarRecord& s = BrightStars()[i];
        const double ra = Unit(s.word[starword::ra]) * 12.0 / kPi;
        const double dec = Angle(s.word[starword::dec]);
        EXPECT_NEAR(Unit(s.word[starword::skyZ]), std::sin(ComputeAltitude(lst, ra, dec, observerLocation.latitude) * kDegToRad),
                    0.006)
            << i;
        EXPECT_NEAR(std::hypot(Unit(s.word[starword::planeP]), Unit(s.word[starword::planeQ]), Unit(s.word[starword::skyZ])),
                    1.0, 1e-5);
    }

    // The places of a body (45) and a comet (12) are already of date: they land where the
    // horizon alone takes them, a catalog place at the same numbers is precessed.
    FillSelection({{14.26f, 19.18f}, {14.26f, 19.18f}, {14.26f, 19.18f}});
    selectionList.records[1].catalogCode = 45;
    selectionList.records[2].catalogCode = 12;
    ProjectObjects(selectionList.records, 3);
    SelectHorizonOnlyMatrix();
    std::int32_t x, y, z;
    ProjectToChart(HoursToFixedAngle(14.26f), DegreesToFixedAngle(19.18f), &x, &y, &z);
    SelectFullSkyMatrix();
    // Within the truncations of the fixed-point matrix and vector (8 units: 0.1 arc second).
    for (int i : {1, 2}) {
        EXPECT_NEAR(selectionList.records[i].chartX, x, 8) << i;
        EXPECT_NEAR(selectionList.records[i].chartY, y, 8) << i;
    }
    EXPECT_GT(std::abs(selectionList.records[0].chartX - x), 10000) << "the catalog place is precessed";
    EXPECT_EQ(chartMatrix.row1[2], chartMatrix.full[5]) << "the full rows are active";
    // With horizon rows alone, z is the altitude of the place at the sidereal time.
    EXPECT_NEAR(Unit(z), std::sin(ComputeAltitude(lst, 14.26, 19.18, observerLocation.latitude) * kDegToRad), 2e-6);

    // In the equatorial view the vectors are the catalog's own, and a place of date is
    // drawn where its catalog place would be: the mean place of J2000.0 that precession
    // and nutation take to it, about 20' from its own numbers in 2024.
    skyCacheKey.horizonFlag = 0;
    ProjectToChart(HoursToFixedAngle(6.0), 0, &x, &y, &z);
    EXPECT_NEAR(x, kFixOne, 8);
    EXPECT_NEAR(y, 0, 8);
    ProjectObjects(selectionList.records, 3);
    double ra = 14.26, dec = 19.18;
    SkyPlaceFromDate(&ra, &dec);
    EXPECT_GT(AngularSeparation(ra, dec, 14.26, 19.18) * 60.0, 10.0);
    // The catalog place goes back to the numbers of date by the astrometric rotation.
    const ObservingDateTime& t = observingDateTime;
    const double jd = DateTimeToJD(t.year, t.month, t.day, t.hour, t.minute, t.second, observerLocation.zoneMinutes);
    const double a = ra * 15.0 * kDegToRad, d = dec * kDegToRad;
    const double catalog[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
    double ofDate[3];
    J2000ToTrueOfDate(jd, catalog, ofDate);
    EXPECT_LT(AngularSeparation(std::atan2(ofDate[1], ofDate[0]) / kDegToRad / 15.0, std::asin(ofDate[2]) / kDegToRad, 14.26,
                                19.18) * 3600.0,
              0.5);
    // Drawn in the catalog frame: x = cos d sin a, y = cos d cos a.
    EXPECT_NEAR(selectionList.records[1].chartX, catalog[1] * kFixOne, 8);
    EXPECT_NEAR(selectionList.records[1].chartY, catalog[0] * kFixOne, 8);
}

TEST_F(SkyMatrixTest, ProjectingRecordsOnTheChartPlaneInvalidatesItsProjection) {
    FillSelection({{1.0f, 2.0f}});
    Build(1);
    for (int mode : {kChartModeSkyMap, kChartModeWholeSky}) {
        SetChartSetting(pref::chartMode, mode);
        chartState.selectionProjected = 1;
        ProjectObjects(selectionList.records, 0);
        EXPECT_EQ(chartState.selectionProjected, mode == kChartModeSkyMap ? 0 : 1);
    }
    ProjectObjects(nullptr, 1);
}

// Taps on a view come back as the places that were drawn there, in both frames.
TEST_F(SkyMatrixTest, ViewTapsRoundTripInsideTheDisc) {
    Build(1);
    struct Place {
        double ra, dec;
    };
    const Place places[] = {{14.26, 19.18}, {13.0, 40.0}, {15.5, 5.0}, {12.2, 60.0}, {16.0, 30.0}};
    for (int flag : {0, 1}) {
        skyCacheKey.horizonFlag = flag;
        // Look at Arcturus: in the horizon frame by its turn angle (minus the azimuth).
        double turn = 14.26 * 15.0, tilt = 19.18;
        if (flag) {
            SelectHorizonOnlyMatrix();
            std::int32_t x, y, z;
            ProjectToChart(HoursToFixedAngle(14.26), DegreesToFixedAngle(19.18), &x, &y, &z);
            turn = std::atan2(double(x), double(y)) / kDegToRad;
            tilt = std::asin(Unit(z)) / kDegToRad;
        }
        const SkyView view = View(turn, tilt, 2000);
        for (const Place& place : places) {
            std::int32_t px, py;
            ASSERT_EQ(SkyViewProjectPoint(view, HoursToFixedAngle(place.ra), DegreesToFixedAngle(place.dec), &px, &py), 1)
                << flag << " " << place.ra;
            std::int32_t ra, dec;
            ASSERT_EQ(ScreenToSky(view, px, py, &ra, &dec), 1);
            // Within a pixel's worth of sky: 0.05 degree where the places lie, up to 45
            // degrees from the view's centre at 2000 pixels to the radius.
            const double lst = Lst();
            EXPECT_NEAR((Unit(ra) * 12.0 / kPi - place.ra) * 15.0 * std::cos(place.dec * kDegToRad), 0.0, 0.05)
                << flag << " " << place.ra;
            EXPECT_NEAR(Angle(dec), place.dec, 0.05) << flag << " " << place.dec;

            // The same tap as azimuth and altitude, in the coordinates of the view's window.
            std::int32_t azimuth, altitude;
            ASSERT_EQ(SkyViewPixelToAltAz(view, px + view.originX, py + view.originY, &azimuth, &altitude), 1);
            const double expectedAltitude = ComputeAltitude(lst, place.ra, place.dec, observerLocation.latitude);
            EXPECT_NEAR(Angle(altitude), expectedAltitude, 0.05);
            const double d = std::abs(Angle(azimuth) - ComputeAzimuth(lst, place.ra, place.dec, observerLocation.latitude));
            EXPECT_LT(std::min(d, 360.0 - d) * std::cos(expectedAltitude * kDegToRad), 0.05) << flag << " " << place.ra;
        }
        SelectFullSkyMatrix();
    }
}

TEST_F(SkyMatrixTest, TapsOutsideTheDiscLandOnItsRimAndTheFarSideIsNotDrawn) {
    Build(0);
    const SkyView view = View(90.0, 20.0);
    for (const auto& [x, y] : {std::pair{400, 160}, std::pair{120, -300}, std::pair{-50, 500}}) {
        std::int32_t ra, dec;
        ASSERT_EQ(ScreenToSky(view, x, y, &ra, &dec), 1);
        std::int32_t vx, vy, vz;
        ProjectToChart(ra, dec, &vx, &vy, &vz);
        // On the rim the point is a quarter turn from the view's centre: depth 0.
        std::int32_t ca, sa, ct, st;
        FixSinCos(view.turn, &ca, &sa);
        FixSinCos(view.tilt, &ct, &st);
        const double w = Unit(ca) * Unit(vy) + Unit(vx) * Unit(sa);
        EXPECT_NEAR(Unit(ct) * w + Unit(vz) * Unit(st), 0.0, 1e-5) << x << " " << y;
    }
    // The point opposite the centre is on the far side.
    std::int32_t px, py;
    EXPECT_EQ(SkyViewProjectPoint(view, HoursToFixedAngle(18.0), DegreesToFixedAngle(-20.0), &px, &py), 0);
    const SkyView flat{0, 0, 0, 0, 0, 0, 0, 0};
    std::int32_t a, b;
    EXPECT_EQ(ScreenToSky(flat, 1, 1, &a, &b), 0) << "a view without a scale";
}

TEST_F(SkyMatrixTest, TapsAtThePoleStayFinite) {
    SetLatitude(observerLocation, 90.0f);
    Build(1);
    const SkyView view = View(0.0, 90.0);
    for (int d = -1; d <= 1; ++d) {
        std::int32_t ra = -1, dec = -1, azimuth = -1, altitude = -1;
        ScreenToSky(view, view.centreX + d, view.centreY, &ra, &dec);
        SkyViewPixelToAltAz(view, view.originX + view.centreX + d, view.originY + view.centreY, &azimuth, &altitude);
        EXPECT_NEAR(Angle(dec), 90.0, 0.6);
        EXPECT_NEAR(Angle(altitude), 90.0, 0.6);
        EXPECT_GE(ra, 0);
        EXPECT_GE(azimuth, 0);
    }
}

}  // namespace
