// The chart's commands, popups and keys, and the mount on the chart (scope cursor and scope
// popup), through the headless driver with the mount behind fake chart links.
#include "astro/time_scales_internal.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/horizontal.h"
#include "astro/precession_nutation.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/star_tables.h"
#include "chart/chart_commands.h"
#include "chart/chart_form.h"
#include "chart/chart_form_fixture.h"
#include "chart/chart_keys.h"
#include "chart/chart_mount_fixture.h"
#include "chart/chart_sky_taps.h"
#include "chart/chart_tap.h"
#include "chart/scope_cursor.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "shell/fonts.h"
#include "shell/list_views.h"
#include "shell/position_dialog.h"
#include "shell/position_input.h"
#include "shell/utilities.h"
#include "shell/utilities_internal.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_redraw.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"
#include "support/fixture_files.h"
#include "support/shown_angle.h"

using namespace chartctl;

namespace {

// The mount reports where a GoTo sent it, refracted: the cursor stands on the pixel the
// mount points at, and near an edge the chart re-centres on the mount's place.
TEST_F(ChartMountTest, ScopeCursorFollowsTheMountAndRecentresNearAnEdge) {
    Open();
    Choose(kZoomList, 12);  // a field of 1 degree: a place precessed twice lies far off
    scopeTracking = 1;
    const Bounds r = chartState.chartRect;
    const int g = GetDpiFactor();
    const int cy = g * ((r.y + r.height / 2) / g);
    double ra = 0.0, dec = 0.0;
    MountAt(r.x + r.width / 2 + 10 * g, cy, &ra, &dec);
    EXPECT_EQ(Follow(ra, dec), 1);
    EXPECT_EQ(chartScope.cursorShown, 1);
    EXPECT_NEAR(chartScope.x, r.x + r.width / 2 + 10 * g, 1);
    EXPECT_NEAR(chartScope.y, cy, 1);
    // The same read again draws nothing.
    EXPECT_EQ(Follow(ra, dec), 0);

    // Near the left edge: within 20 x g pixels the chart re-centres on the mount, a few
    // pixels further in it does not.
    const int recentres = chartScope.recentres;
    MountAt(r.x + 22 * g, cy, &ra, &dec);
    EXPECT_EQ(Follow(ra, dec), 1);
    EXPECT_EQ(chartScope.recentres, recentres);
    EXPECT_NEAR(chartScope.x, r.x + 22 * g, 1);
    MountAt(r.x + 19 * g, cy, &ra, &dec);
    EXPECT_EQ(Follow(ra, dec), 1);
    EXPECT_EQ(chartScope.recentres, recentres + 1);
    EXPECT_EQ(chartSelectionIndex, -1);
    EXPECT_EQ(chartViews[0].view.number, 0u);
    // The chart's object is the mount's place: a GoTo sends the mount where it stands, not
    // to a place precessed again or refracted twice.
    double sentRa = 0.0, sentDec = 0.0;
    MountReading(chartViews[0].view.ra, chartViews[0].view.dec, &sentRa, &sentDec);
    EXPECT_LT(AngularSeparation(sentRa, sentDec, ra, dec) * 3600.0, 0.2);
}

// The sky views follow the mount too: the cursor where the view shows the mount's place,
// the chart re-centred on the mount once it reaches the view's bottom band.
TEST_F(ChartMountTest, SkyViewsFollowTheMountAcrossTheView) {
    Open();
    for (int mode : {kChartModeWholeSky, kChartModeVisibleSky, kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        Choose(kZoomList, 12);
        scopeTracking = 1;
        const int g = GetDpiFactor();
        const Bounds r = skyViewState.rect;
        const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        const int recentres = chartScope.recentres;
        // The pixel a catalog-frame place is drawn at.
        const auto pixel = [](double ra, double dec, std::int32_t* x, std::int32_t* y) {
            const SkyView& v = skyViewState.view;
            ASSERT_TRUE(SkyViewProjectPoint(v, HoursToFixedAngle(ra), DegreesToFixedAngle(dec), x, y));
            *x += v.originX;
            *y += v.originY;
        };
        // Across the view from its middle to the right: the cursor moves with the mount, and
        // the object slot holds the place drawn under it.
        for (int step = 0; step < 3; ++step) {
            double ra = 0.0, dec = 0.0;
            MountAtOnView(cx + step * 20 * g, cy, &ra, &dec);
            EXPECT_EQ(Follow(ra, dec), 1);
            EXPECT_EQ(chartScope.cursorShown, 1);
            EXPECT_NEAR(chartScope.x, cx + step * 20 * g, 1);
            EXPECT_NEAR(chartScope.y, cy, 1);
            std::int32_t x = 0, y = 0;
            pixel(currentObject.object.ra, currentObject.object.dec, &x, &y);
            EXPECT_NEAR(x, chartScope.x, 1);
            EXPECT_NEAR(y, chartScope.y, 1);
            EXPECT_EQ(currentObject.object.type, 0);
        }
        EXPECT_EQ(chartScope.recentres, recentres);
        // Into the bottom band: the view turns to put the mount in its middle.
        double ra = 0.0, dec = 0.0;
        MountAtOnView(cx, r.y + r.height - 10 * g, &ra, &dec);
        EXPECT_EQ(Follow(ra, dec), 1);
        EXPECT_EQ(chartScope.recentres, recentres + 1);
        EXPECT_EQ(chartSelectionIndex, -1);
        std::int32_t x = 0, y = 0;
        pixel(chartViews[0].view.ra, chartViews[0].view.dec, &x, &y);
        EXPECT_NEAR(x, cx, 2);
        EXPECT_NEAR(y, cy, 2);
        double middleRa = 0.0, middleDec = 0.0;
        MountAtOnView(cx, cy, &middleRa, &middleDec);
        EXPECT_LT(AngularSeparation(middleRa, middleDec, ra, dec) * 3600.0, 30.0) << "a pixel is 15 arc seconds";
        // The mount standing still there is shown in the new picture at the next read.
        EXPECT_EQ(Follow(ra, dec), 1);
        EXPECT_EQ(chartScope.cursorShown, 1);
        EXPECT_NEAR(chartScope.x, cx, 2 * GetDpiFactor());
        scopeTracking = 0;
    }
}

// A tap while the chart follows a mount at rest puts back what lay under the chart's cursor,
// from before the scope cursor was drawn over it: the next read of the mount, at the same
// place, draws the scope cursor again (it stayed off, its "Scope" label alone left, until
// the mount moved); the lines keep telling what the tap found.
TEST_F(ChartMountTest, ATapWhileFollowingLeavesTheScopeCursorDrawn) {
    Open();
    const int g = GetDpiFactor();
    for (int mode : {kChartModeSkyMap, kChartModeHorizon, kChartModeWholeSky, kChartModeVisibleSky,
                     kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        Choose(kZoomList, 12);
        scopeTracking = 1;
        const bool view = mode >= kChartModeWholeSky;
        const Bounds r = view ? skyViewState.rect : chartState.chartRect;
        const int cx = r.x + r.width / 2, cy = g * ((r.y + r.height / 2) / g);
        double ra = 0.0, dec = 0.0;
        if (view)
            MountAtOnView(cx, cy, &ra, &dec);
        else
            MountAt(cx, cy, &ra, &dec);
        ASSERT_EQ(Follow(ra, dec), 1);
        // The scope cursor's ring where its cross lines meet it.
        const auto ring = [this] {
            std::vector<platform::Color> out;
            Call([&out] {
                const platform::Dc dc = platform::GetWindowDc(formWindow);
                const int x = chartScope.x, y = chartScope.y, d = 6 * GetDpiFactor();
                for (const auto& [dx, dy] : {std::pair{d, 0}, std::pair{-d, 0}, std::pair{0, d}, std::pair{0, -d}})
                    out.push_back(platform::GetPixel(dc, x + dx, y + dy));
                platform::ReleaseDc(formWindow, dc);
            });
            return out;
        };
        const std::vector<platform::Color> drawn = ring();
        PenAt(cx - 40 * g, cy + 30 * g);
        const std::string told = view ? skyViewState.statusLines[1] : LastChartInfoLine();
        Follow(ra, dec);
        EXPECT_EQ(chartScope.cursorShown, 1);
        EXPECT_EQ(ring(), drawn) << "the scope cursor drawn again at the mount's place";
        EXPECT_EQ(view ? skyViewState.statusLines[1] : LastChartInfoLine(), told) << "what the tap told stays";
        scopeTracking = 0;
    }
}

// A mount exactly on the list's Saturn (its place of date, as the chart's instant has it,
// refracted as the mount points there) is drawn on Saturn in every chart type, in a field
// of one degree where the type allows.
TEST_F(ChartMountTest, AMountOnAListedPlanetIsDrawnOnThePlanet) {
    // The chart follows the mount at the time it is read.
    SetObservingDateTime(2026, 12, 10, 21, 0, 0);
    Call([] { platform::headless::SetLocalTime({2026, 12, 10, 21, 0, 0, 0, 4}); });
    Open();
    // The list's second row becomes Saturn where a search of another evening left it.
    SelectionRecord& saturn = selectionList.records[1];
    saturn.catalogCode = 45;
    saturn.typeCode = 27;
    saturn.group = 1;
    saturn.objectNumber = saturn.objectIndex = 6;
    saturn.rightAscension = 4.0f;
    saturn.declination = 20.0f;
    const int row = 1;
    for (int mode : {kChartModeSkyMap, kChartModeHorizon, kChartModeWholeSky, kChartModeVisibleSky,
                     kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        scopeTracking = 0;
        Choose(kMenuList, 5 + mode);
        if (mode == kChartModeWholeSky) {
            // From the horizon view with Saturn current, the sky view looks at Saturn.
            std::int32_t x = 0, y = 0;
            std::int32_t ra = 0, dec = 0;
            SkyRecordPlace(selectionList.records[row], &ra, &dec);
            ASSERT_TRUE(SkyViewProjectPoint(skyViewState.view, ra, dec, &x, &y));
            const Bounds v = skyViewState.rect;
            EXPECT_NEAR(x + skyViewState.view.originX, v.x + v.width / 2, 1);
            EXPECT_NEAR(y + skyViewState.view.originY, v.y + v.height / 2, 1);
        }
        // The popup lists what the chart type shows: Saturn's row there.
        const int shown = FindSelectionPos(row);
        ASSERT_GE(shown, 0);
        Choose(kObjectsList, shown);
        // The horizon view keeps its horizon in the picture: Saturn, 37 degrees up, is well
        // inside a field of 60 degrees there.
        Choose(kZoomList, mode == kChartModeHorizon ? 4 : 12);
        ASSERT_EQ(chartSelectionIndex, shown);
        const SelectionRecord& r = selectionList.records[row];
        ASSERT_GT(AngularSeparation(r.rightAscension, r.declination, 4.0, 20.0), 1.0) << "moved to the chart's instant";
        // Where the chart drew Saturn: its pixel words in modes 0 and 1, the middle of the
        // view the sky views turned to it.
        int x = 0, y = 0;
        if (mode < kChartModeWholeSky) {
            x = SelectionPixelX(r);
            y = SelectionPixelY(r);
        } else {
            const Bounds v = skyViewState.rect;
            x = v.x + v.width / 2;
            y = v.y + v.height / 2;
        }
        scopeTracking = 1;
        chartScope.previousRa = chartScope.previousDec = -1000.0;
        double mountRa = 0.0, mountDec = 0.0;
        Call([&] {
            double altitude = 0.0, azimuth = 0.0;
            ComputeRefractedPlaceOfDate(CurrentObserver(), DeviceClockInstant(CurrentObserver()), r.rightAscension,
                                        r.declination, &mountRa, &mountDec, &altitude, &azimuth);
        });
        ASSERT_EQ(Follow(mountRa, mountDec), 1);

        EXPECT_NEAR(chartScope.x, x, 1);
        EXPECT_NEAR(chartScope.y, y, 1);
    }
    scopeTracking = 0;
}

// A change of chart type keeps the sky point in the middle, whichever frames the two types
// draw in.
TEST_F(ChartMountTest, ChartTypeSwitchesKeepTheSkyPoint) {
    const double ra = 13.0 + 27.0 / 60.0 + 38.0 / 3600.0, dec = 41.0 + 9.0 / 60.0;
    const auto centre = [this](double* r, double* d) {
        if (ChartMode() >= kChartModeWholeSky) {
            Call([r, d] { ChartSkyViewCentrePlace(CurrentObserver(), CurrentInstant(CurrentObserver()), r, d); });
        } else {
            *r = chartViews[0].view.ra;
            *d = chartViews[0].view.dec;
        }
    };
    const struct {
        int from, to;
    } cases[] = {
        {kChartModeWholeSky, kChartModeEquatorialSky}, {kChartModeEquatorialSky, kChartModeWholeSky},
        {kChartModeWholeSky, kChartModeVisibleSky},    {kChartModeVisibleSky, kChartModeSkyMap},
        {kChartModeSkyMap, kChartModeWholeSky},        {kChartModeEquatorialSky, kChartModeHorizon},
        {kChartModeHorizon, kChartModeEquatorialSky},  {kChartModeSkyMap, kChartModeHorizon},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Choose(kMenuList, 5 + c.from);
        CentreOn(ra, dec);
        double r = 0.0, d = 0.0;
        centre(&r, &d);
        ASSERT_LT(AngularSeparation(r, d, ra, dec) * 60.0, 1.0) << "the start";
        Choose(kMenuList, 5 + c.to);
        ASSERT_EQ(ChartMode(), c.to);
        centre(&r, &d);
        EXPECT_LT(AngularSeparation(r, d, ra, dec) * 60.0, 1.0) << r << " " << d;
    }
}

// GoTo sends the object the user chose: a row of the object list becomes the chart's
// object and its middle; with none chosen, and for the Sun, the mount is not sent.
TEST_F(ChartMountTest, GotoSendsTheChosenObjectOnly) {
    SetChartSetting(pref::chartMode, kChartModeWholeSky);
    Open();
    // The row the chart shows at start was nobody's choice.
    Command(kGoto);
    EXPECT_TRUE(Shown("Please select at least one object."));
    EXPECT_EQ(mount.gotoMode, -99);

    // The Sun and the Moon as the list's first rows.
    for (int n : {0, 1}) {
        SelectionRecord& body = selectionList.records[n];
        body.catalogCode = 45;
        body.typeCode = 27;
        body.objectNumber = n;
        body.objectIndex = static_cast<std::int16_t>(n);
    }
    struct Case {
        int row;
        bool refused;
        int mode;
    } const cases[] = {{1, false, -1}, {0, true, -99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ClearShown();
        mount.gotoMode = -99;
        Choose(kObjectsList, c.row);
        const SelectionRecord& r = selectionList.records[c.row];
        EXPECT_FLOAT_EQ(chartViews[0].view.ra, r.rightAscension);
        double ra = 0.0, dec = 0.0;
        Call([&] { ChartSkyViewCentrePlace(CurrentObserver(), CurrentInstant(CurrentObserver()), &ra, &dec); });
        // A body's place is of date: the middle is the catalog place that shows there.
        EXPECT_LT(AngularSeparation(ra, dec, r.rightAscension, r.declination), 0.5);
        Command(kGoto);
        EXPECT_EQ(Shown("Sorry, GoTo to the Sun is disabled."), c.refused);
        EXPECT_EQ(mount.gotoMode, c.mode);
        if (!c.refused) {
            // The body goes at its own topocentric place now, not at the list's row.
            double bodyRa = 0.0, bodyDec = 0.0;
            Call([&] {
                ComputeBodyPointingPlace(CurrentObserver(), DeviceClockInstant(CurrentObserver()), r.objectNumber,
                                         &bodyRa, &bodyDec);
            });
            EXPECT_LT(AngularSeparation(mount.gotoRa, mount.gotoDec, bodyRa, bodyDec), 0.01);
        }
    }
}

// A row without a catalog keeps the place its list gave: a comet's is of date and goes to
// the mount refracted, while a nebula's is a catalog place taken to the date and refracted,
// as every fixed object's is. "Sync Coord" hands the mount the same place as the GoTo.
TEST_F(ChartMountTest, GotoAndSyncTakeACometRowAsOfDateAndANebulaRowToTheDate) {
    SetChartSetting(pref::chartMode, kChartModeWholeSky);
    Open();
    const int types[] = {kTypeComet, kTypeNebula};
    for (int n = 0; n < 2; ++n) {
        SelectionRecord& r = selectionList.records[n];
        r.catalogCode = kCatalogNone;
        r.typeCode = static_cast<std::int16_t>(types[n]);
        r.rightAscension = 5.5f;
        r.declination = 20.0f;
    }
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(types[n]);
        Choose(kObjectsList, n);
        for (int row : {-1, scope_popup::kSyncCoord}) {
            mount.gotoMode = -99;
            mount.calls.clear();
            if (row < 0)
                Command(kGoto);
            else
                Choose(kScopeList, row);
            EXPECT_EQ(mount.calls, std::vector<std::string>{row < 0 ? "goto" : "sync"});
            ExpectSentNow(5.5, 20.0, types[n] == kTypeComet);
        }
    }
}

TEST_F(ChartMountTest, AFailedReadStopsTheFollowing) {
    Open();
    scopeTracking = 1;
    mount.readResult = 0;
    EXPECT_EQ(Follow(0.0, 0.0), 0);
    EXPECT_TRUE(Shown("fail scope"));
    EXPECT_EQ(scopeTracking, 0);
    EXPECT_EQ(mount.calls, (std::vector<std::string>{"read", "disconnect"}));
}

// A failed read is no position: the chart stays where it was and says so once, with what
// the user can check; "Improve Pointing" refuses the row the chart shows at start, as the
// GoTo does.
TEST_F(ChartMountTest, GetScopePositionWithoutAnAnswerAndImprovePointingWithoutAChoice) {
    Open();
    preferences.word[pref::scopeDrive] = 5;
    ChartView before{};
    GetChartView(&before);
    mount.readResult = 0;
    mount.ra = 0.0;
    mount.dec = 0.0;
    ClearShown();
    Choose(kScopeList, scope_popup::kGetScopePosition);
    ChartView after{};
    GetChartView(&after);
    EXPECT_EQ(after.ra, before.ra);
    EXPECT_EQ(after.dec, before.dec);
    ASSERT_EQ(RecordedReports().size(), 1u);
    EXPECT_EQ(RecordedReports()[0].heading, "No position from the mount");
    EXPECT_NE(RecordedReports()[0].detail.find("Preference 1/7"), std::string::npos);
    EXPECT_EQ(mount.calls, (std::vector<std::string>{"connect", "read", "disconnect"}));

    // A mount that does not connect was told by its driver: no read, no second message.
    mount.calls.clear();
    mount.connectResult = 0;
    ClearShown();
    Choose(kScopeList, scope_popup::kGetScopePosition);
    EXPECT_EQ(mount.calls, std::vector<std::string>{"connect"});
    EXPECT_TRUE(RecordedReports().empty());

    static int added;
    added = 0;
    ChartLinks links = SetChartLinks(ChartLinks{});
    links.addChartObjectAsAlignStar = [] { ++added; };
    SetChartLinks(links);
    SetChartObjectChosen(false);
    ClearShown();
    Choose(kScopeList, scope_popup::kImprovePointing);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(Shown("No Object or Star selected."));
    SetChartObjectChosen(true);
    Choose(kScopeList, scope_popup::kImprovePointing);
    EXPECT_EQ(added, 1);
}

TEST_F(ChartMountTest, ScopePopupRows) {
    Open();
    // "RorAdudo Control" on and off.
    preferences.word[pref::starsShown] = 2;
    Choose(kScopeList, scope_popup::kFollowMount);
    EXPECT_EQ(scopeTracking, 1);
    EXPECT_EQ(chartScope.savedStars, 2);
    preferences.word[pref::starsShown] = 0;
    Choose(kScopeList, scope_popup::kFollowMount);
    EXPECT_EQ(scopeTracking, 0);
    EXPECT_EQ(preferences.word[pref::starsShown], 2);
    EXPECT_EQ(mount.calls, (std::vector<std::string>{"connect", "disconnect"}));
    // A mount that does not connect is not followed.
    mount.connectResult = 0;
    Choose(kScopeList, scope_popup::kFollowMount);
    EXPECT_EQ(scopeTracking, 0);

    // "Sync Coord" syncs the chosen object where a telescope sees it now; the row the chart
    // shows at start was nobody's choice, as for the GoTo.
    mount.calls.clear();
    ClearShown();
    Choose(kScopeList, scope_popup::kSyncCoord);
    EXPECT_EQ(mount.calls, std::vector<std::string>{});
    EXPECT_TRUE(Shown("Please select at least one object."));
    SetChartObjectChosen(true);
    Choose(kScopeList, scope_popup::kSyncCoord);
    EXPECT_EQ(mount.calls, std::vector<std::string>{"sync"});
    ExpectSentNow(chartViews[0].view.ra, chartViews[0].view.dec, false);

    // "Goto Object": the Sun is refused; every other object goes at its pointing place,
    // with no further corrections.
    struct Case {
        int type;
        unsigned catalog, number;
        int mode;
    } const cases[] = {{27, 45, 0, -99}, {27, 45, 4, -1}, {13, 12, 7, -1}, {16, 42, 10, -1}};
    for (const Case& c : cases) {
        mount.gotoMode = -99;
        ClearShown();
        chartViews[0].view.type = c.type;
        chartViews[0].view.catalog = c.catalog;
        chartViews[0].view.number = c.number;
        if (c.catalog == 12) {
            // A comet at the zenith of date now, where refraction is nil.
            Call([] {
                const Instant now = DeviceClockInstant(CurrentObserver());
                chartViews[0].view.ra = static_cast<float>(SiderealTimeOfClock(
                    now.year, now.month, now.day, now.hour, now.minute, now.second, observerLocation.longitude,
                    observerLocation.zoneMinutes));
                chartViews[0].view.dec = observerLocation.latitude;
            });
        }
        Choose(kScopeList, scope_popup::kGotoObject);
        EXPECT_EQ(mount.gotoMode, c.mode) << c.type << " " << c.number;
        EXPECT_EQ(Shown("Sorry, GoTo to the Sun is disabled."), c.mode == -99);
        const ChartView& v = chartViews[0].view;
        if (c.catalog == 12) {
            EXPECT_LT(AngularSeparation(mount.gotoRa, mount.gotoDec, v.ra, v.dec) * 3600.0, 2.0)
                << "its place of date, not precessed again";
        }
        if (c.catalog == 42) ExpectSentNow(v.ra, v.dec, false);
    }

    // "Get Scope RA&Dec": a mount below the horizon is refused.
    preferences.word[pref::scopeDrive] = 5;
    mount.connectResult = 1;
    mount.ra = 0.0;
    mount.dec = -89.0;
    ClearShown();
    Choose(kScopeList, scope_popup::kGetScopePosition);
    EXPECT_TRUE(Shown("Your scope doesn't seem to point to the sky\nCheck your location information and current time."));
}

// A telescope sent to the Moon points at its topocentric place: from the geocentre the
// Moon is up to a degree away. The reference is python3-ephem's topocentric place, which
// has no refraction; the place sent is refracted, by one to two arc minutes at these heights.
TEST_F(ChartMountTest, GotoTheMoonSendsItsTopocentricPlace) {
    Open();
    const ObserverLocation saved = observerLocation;
    int checked = 0;
    for (const PlanetEphemRow& row : ReadPlanetEphemRows()) {
        if (row.body != 1 || row.kind != "topo" || row.altitude < 20.0 || checked == 4) continue;
        SCOPED_TRACE(row.line);
        ++checked;
        observerLocation = MakeSite(static_cast<float>(row.latitude), static_cast<float>(-row.longitudeEast), 0);
        SetLocalClockSource([&row] {
            return LocalDateTimeFields{row.year, row.month, row.day, row.hour, row.minute, row.second};
        });
        chartViews[0].view.type = 27;
        chartViews[0].view.number = 1;
        SetChartObjectChosen(true);
        mount.gotoMode = -99;
        Choose(kScopeList, scope_popup::kGotoObject);
        SetLocalClockSource(nullptr);
        ASSERT_EQ(mount.gotoMode, -1);
        const double apart = AngularSeparation(mount.gotoRa, mount.gotoDec, row.ra, row.dec) * 60.0;
        const double refraction = 1.0 / std::tan((row.altitude + 7.31 / (row.altitude + 4.4)) * test_units::kDeg);
        EXPECT_LT(apart, refraction + 1.0) << "arc minutes";
    }
    EXPECT_EQ(checked, 4);
    observerLocation = saved;
}

TEST_F(ChartMountTest, KeysDriveAFollowedMountOrScrollTheChart) {
    Open();
    scopeTracking = 1;
    Choose(kZoomList, 7);
    const int panY = chartForm.panY;
    Key(platform::kKeyUp);
    EXPECT_EQ(mount.moved, 0);
    EXPECT_EQ(mount.rate, 1);
    EXPECT_EQ(chartForm.panY, panY);

    // An encoder box cannot slew: the keys scroll the chart.
    mount = FakeMount{};
    mount.encoder = true;
    platform::headless::Schedule(platform::InputEvent{platform::InputKind::KeyDown, {}, platform::kKeyUp});
    platform::InputEvent up{platform::InputKind::KeyUp, {}, platform::kKeyUp};
    up.time = platform::headless::Tick() + 200;
    platform::headless::Schedule(up);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(mount.moved, -1);
    EXPECT_LT(chartForm.panY, panY);
}

TEST_F(ChartMountTest, ToolbarTogglesAndZoom) {
    Open();
    const struct {
        int control, word;
    } toggles[] = {{kTelrad, pref::showTelrad}, {kHideGrid, pref::hideGrid}, {kNames, pref::showObjNames},
                   {kDrilldown, pref::objDrilldown}};
    for (const auto& t : toggles) {
        const int before = preferences.word[t.word];
        const int draws = chartForm.drawRuns;
        Command(t.control);
        EXPECT_EQ(preferences.word[t.word], before ? 0 : 1) << t.control;
        EXPECT_EQ(chartForm.drawRuns, draws + 1) << t.control;
    }
    Command(kDistance);
    EXPECT_EQ(chartTap.distanceMode, 1);

    // The zoom row already current redraws without the redraw flag; another saves word 153.
    chartState.redraw = 0;
    Choose(kZoomList, chartZoom);
    EXPECT_EQ(chartState.redraw, 0);
    Choose(kZoomList, 6);
    EXPECT_EQ(chartZoom, 6);
    EXPECT_EQ(preferences.word[pref::chartZoom], 6);
}

TEST_F(ChartMountTest, DirectionAndFilterPopups) {
    Open();
    // The sky map turns by the row's angle.
    for (int row : {2, 5, 0}) {
        Choose(kDirectionList, row);
        EXPECT_EQ(chartState.rotation, -180 + 45 * row);
    }
    // "Edit List" opens the list form and the filter goes back to "All".
    askedForms.clear();
    Choose(kFilterList, 8);
    EXPECT_EQ(chartFilterRow, 0);
    EXPECT_EQ(askedForms, std::vector<int>{1800});
    // "Clear List" empties the list the chart shows.
    Open();
    Choose(kFilterList, kFilterRowClearList);
    EXPECT_EQ(chartFilterRow, 0);
    EXPECT_EQ(selectionList.recordCount, 0);
}

TEST_F(ChartMountTest, ManualPositionsBecomeUserObjects) {
    Open();
    chartInputNumber = 1;
    struct Case {
        int control;
        const char* label;       // what the dialog calls the first value
        const char* name;
        const char* first;
        const char* second;
        bool confirm;
    } const cases[] = {
        {kInputEquatorial, "RA", "Spica", "13:25:12", "-11:09:41", true},
        {kInputHorizontal, "Az", "South", "180:00:00", "45:00:00", true},
        {kInputEquatorial, "RA", "Gone", "01:00:00", "10:00:00", false},
    };
    unsigned number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int draws = chartForm.drawRuns;
        const ChartView before = chartViews[0].view;
        Command(c.control);
        const auto stack = platform::ModalStack();
        ASSERT_FALSE(stack.empty());
        const platform::Window dialog = stack.back();
        const auto item = [&](int id) { return platform::GetDialogItem(dialog, static_cast<std::uint16_t>(id)); };
        EXPECT_EQ(platform::GetWindowText(item(kPositionFirstLabel)), c.label);
        Call([&] {
            platform::SetWindowText(item(kPositionName), c.name);
            platform::SetWindowText(item(kPositionFirst), c.first);
            platform::SetWindowText(item(kPositionSecond), c.second);
        });
        TapWindow(item(c.confirm ? kPositionOk : kPositionCancel));
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(chartForm.drawRuns, draws + 1);
        const ChartView& v = chartViews[0].view;
        if (!c.confirm) {
            EXPECT_EQ(v.number, before.number);
            EXPECT_STREQ(v.name, before.name);
            continue;
        }
        EXPECT_EQ(v.catalog, 63u);
        EXPECT_EQ(v.number, 1 + number++);  // the view holds the number + 1
        EXPECT_STREQ(v.name, c.name);
        // The dialog speaks places of date: the chart keeps the catalog place whose place of
        // date (as the object information gives it) is the one typed.
        double ra = 0.0, dec = 0.0;
        ViewInformationPlace(&ra, &dec);
        if (c.control == kInputHorizontal) {
            // Due south 45 degrees up is on the meridian: at the sidereal time and 45 degrees
            // south of the zenith.
            EXPECT_LT(AngularSeparation(ra, dec, chartClock.siderealTime, observerLocation.latitude - 45.0) * 3600.0,
                      1.0)
                << ra << " " << dec;
            continue;
        }
        EXPECT_LT(AngularSeparation(ra, dec, ShownAngle(c.first), ShownAngle(c.second)) * 3600.0, 0.2);
    }
    EXPECT_EQ(chartInputNumber, 3);
}

// A place typed through the text pad of each field is read in any display format, or
// refused: a right ascension or declination (an azimuth or altitude) that does not read or
// lies outside its range gets one message naming its field, and the chart keeps its object
// and its list after the dialog is cancelled.
TEST_F(ChartMountTest, ATypedPlaceIsReadInEveryFormatOrRefusedNamingItsField) {
    Open();
    Choose(kMenuList, 5 + kChartModeWholeSky);
    chartInputNumber = 1;
    const double kSpicaRa = 13.0 + 25.0 / 60.0 + 12.0 / 3600.0, kSpicaDec = -(11.0 + 9.0 / 60.0 + 41.0 / 3600.0);
    struct Case {
        const char* what;
        int control;
        const char* first;
        const char* second;
        const char* refusal;  // the message's heading, or null when the place is taken
        double a = 0.0, b = 0.0;  // the place taken: hours and degrees, or azimuth and altitude
    } const cases[] = {
        {"h m s and a degree sign", kInputEquatorial, "13h25m12", "-11\xB0" "09'41", nullptr, kSpicaRa, kSpicaDec},
        {"colons and a sign", kInputEquatorial, "13:25:12", "-11:09:41", nullptr, kSpicaRa, kSpicaDec},
        {"units and blanks", kInputEquatorial, "13h 25m 12s", "-11d 09m 41s", nullptr, kSpicaRa, kSpicaDec},
        {"tenths of a minute", kInputEquatorial, "13h25.2", "-11\xB0" "09.7", nullptr, 13.42, -(11.0 + 9.7 / 60.0)},
        {"decimals", kInputEquatorial, "  13.42 ", "+47.25", nullptr, 13.42, 47.25},
        {"the last second of the day", kInputEquatorial, "23h59m59", "90", nullptr, 24.0 - 1.0 / 3600.0, 90.0},
        {"azimuth and altitude", kInputHorizontal, "135\xB0" "30'00", "40:00:00", nullptr, 135.5, 40.0},
        {"minutes from 60", kInputEquatorial, "12h75m00", "10", "Invalid RA"},
        {"hours from 24", kInputEquatorial, "25h00m00", "10", "Invalid RA"},
        {"a whole day", kInputEquatorial, "24h00m00", "10", "Invalid RA"},
        {"letters", kInputEquatorial, "abc", "10", "Invalid RA"},
        {"two places in one", kInputEquatorial, "13h43m00h44m1423", "10", "Invalid RA"},
        {"nothing", kInputEquatorial, "", "10", "Invalid RA"},
        {"a negative hour", kInputEquatorial, "-01h00m00", "10", "Invalid RA"},
        {"beyond the pole", kInputEquatorial, "13h00m00", "91", "Invalid Dec"},
        {"arc minutes from 60", kInputEquatorial, "13h00m00", "45\xB0" "61'00", "Invalid Dec"},
        {"both unreadable", kInputEquatorial, "abc", "north", "Invalid RA"},
        {"a whole turn", kInputHorizontal, "360", "40", "Invalid Az"},
        {"beyond the zenith", kInputHorizontal, "135", "95", "Invalid Alt"},
    };
    int taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartView before = chartViews[0].view;
        const int records = selectionList.recordCount, row = chartSelectionIndex;
        ClearShown();
        Command(c.control);
        const std::string name = "Typed " + std::to_string(taken + 1);
        TypeInPositionDialog(name.c_str(), c.first, c.second);
        if (c.refusal) {
            const std::vector<std::string> texts = Texts();
            ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
            const std::string& text = texts[0];
            EXPECT_EQ(text.rfind(std::string(c.refusal) + "\n", 0), 0u) << text;
            const auto stack = platform::ModalStack();
            ASSERT_EQ(stack.size(), 1u) << "the dialog stays open";
            TapWindow(platform::GetDialogItem(stack.back(), kPositionCancel));
            ASSERT_TRUE(RunUntilIdle());
            EXPECT_TRUE(platform::ModalStack().empty());
            EXPECT_EQ(chartViews[0].view.catalog, before.catalog);
            EXPECT_EQ(chartViews[0].view.number, before.number);
            EXPECT_EQ(chartViews[0].view.ra, before.ra);
            EXPECT_EQ(chartViews[0].view.dec, before.dec);
            EXPECT_EQ(selectionList.recordCount, records);
            EXPECT_EQ(chartSelectionIndex, row);
            EXPECT_EQ(chartInputNumber, taken + 1);
            continue;
        }
        ++taken;
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(platform::ModalStack().empty());
        EXPECT_STREQ(chartViews[0].view.name, name.c_str());
        double ra = 0.0, dec = 0.0;
        ViewInformationPlace(&ra, &dec);
        if (c.control == kInputHorizontal) {
            // Through the site's horizon at the chart's sidereal time.
            const double lst = chartClock.siderealTime, latitude = observerLocation.latitude;
            EXPECT_LT(AngularSeparation(ComputeAzimuth(lst, ra, dec, latitude) / 15.0,
                                        ComputeAltitude(lst, ra, dec, latitude), c.a / 15.0, c.b) *
                          3600.0,
                      1.0);
            continue;
        }
        EXPECT_LT(AngularSeparation(ra, dec, c.a, c.b) * 3600.0, 1.0) << ra << " " << dec;
    }
    EXPECT_EQ(chartInputNumber, taken + 1);
}

// In the sky views the horizontal input offers the azimuth and altitude of the view's
// middle, and taking them as they stand makes an object at that middle: the reference is
// the middle's catalog place taken to its apparent place of date (the annual aberration
// with precession and nutation), through the site's horizon at the observing instant.
TEST_F(ChartMountTest, TheHorizontalInputStartsAtTheSkyViewsMiddle) {
    const double ra = 13.0 + 27.0 / 60.0 + 38.0 / 3600.0, dec = 41.0 + 9.0 / 60.0;
    Open();
    chartInputNumber = 1;
    for (int mode : {kChartModeWholeSky, kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        CentreOn(ra, dec);
        const ObservingDateTime& t = observingDateTime;
        double dateRa = ra, dateDec = dec, dateAltitude = 0.0, dateAzimuth = 0.0;
        ComputeToldPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), ra, dec,
                         preferences.word[pref::coordinateMode], &dateRa, &dateDec, &dateAltitude, &dateAzimuth);
        const double lst = SiderealTimeOfClock(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                             observerLocation.longitude, observerLocation.zoneMinutes);
        Command(kInputHorizontal);
        const auto stack = platform::ModalStack();
        ASSERT_FALSE(stack.empty());
        const platform::Window dialog = stack.back();
        const auto item = [&](int id) { return platform::GetDialogItem(dialog, static_cast<std::uint16_t>(id)); };
        const double azimuth = ShownAngle(platform::GetWindowText(item(kPositionFirst)).c_str());
        const double altitude = ShownAngle(platform::GetWindowText(item(kPositionSecond)).c_str());
        EXPECT_NEAR(azimuth, ComputeAzimuth(lst, dateRa, dateDec, observerLocation.latitude), 2.0 / 3600.0);
        EXPECT_NEAR(altitude, ComputeAltitude(lst, dateRa, dateDec, observerLocation.latitude), 2.0 / 3600.0);
        Call([&] { platform::SetWindowText(item(kPositionName), "Middle"); });
        TapWindow(item(kPositionOk));
        ASSERT_TRUE(RunUntilIdle());
        // It becomes the list's row the chart shows.
        ASSERT_GE(chartSelectionIndex, 0);
        const SelectionRecord& made = selectionList.records[GetSelectionObject(chartSelectionIndex)];
        EXPECT_EQ(made.catalogCode, 63);
        EXPECT_STREQ(made.label, "Middle");
        // The texts hold whole arc seconds.
        EXPECT_LT(AngularSeparation(made.rightAscension, made.declination, ra, dec) * 3600.0, 3.0)
            << made.rightAscension << " " << made.declination;
    }
}


// A place typed in the position input becomes the chart's object in every chart type, as a
// list row chosen does: the list's row and position name it, a sky view turns to it, and
// the GoTo sends it, not the object the chart showed before. The place typed is of date: the
// chart's object reads back as typed (the horizontal input through the site's horizon at the
// chart's sidereal time), and the GoTo sends it where a telescope sees it now, refracted.
// Where the chart type shows only the sky above the horizon, a place below it is refused and
// nothing changes.
TEST_F(ChartMountTest, ATypedPlaceIsWhatTheGotoSendsInEveryChartType) {
    Open();
    chartInputNumber = 1;
    struct Input {
        int control;
        const char* first;
        const char* second;
    } const inputs[] = {
        {kInputEquatorial, "13:00:00", "40:00:00"},
        {kInputHorizontal, "135:00:00", "40:00:00"},
        {kInputHorizontal, "20:00:00", "-30:00:00"},
    };
    int typed = 0;
    for (int mode : {kChartModeSkyMap, kChartModeHorizon, kChartModeWholeSky, kChartModeVisibleSky,
                     kChartModeEquatorialSky}) {
        for (const Input& in : inputs) {
            const std::string name = "Typed " + std::to_string(++typed);
            SCOPED_TRACE(std::to_string(mode) + " " + in.first + " " + in.second);
            Choose(kMenuList, 5 + mode);
            // The list's second object is the chart's object before.
            const int before = FindSelectionPos(1);
            ASSERT_GE(before, 0);
            Choose(kObjectsList, before);
            ASSERT_STREQ(chartViews[0].view.name, "Obj 2");
            const int records = selectionList.recordCount;
            ClearShown();
            TypePlace(in.control, name.c_str(), in.first, in.second);
            mount.gotoMode = -99;
            Command(kGoto);

            const bool below = in.second[0] == '-';
            if (below && mode != kChartModeWholeSky && mode != kChartModeEquatorialSky) {
                EXPECT_TRUE(Shown("This place is below the horizon"));
                EXPECT_EQ(selectionList.recordCount, records);
                EXPECT_STREQ(chartViews[0].view.name, "Obj 2");
                EXPECT_EQ(CurrentRowRecord(), 1);
                ExpectSentNow(selectionList.records[1].rightAscension, selectionList.records[1].declination, false);
                continue;
            }
            EXPECT_FALSE(Shown("below the horizon"));
            ASSERT_GE(chartSelectionIndex, 0);
            EXPECT_EQ(selectionList.currentPosition, chartSelectionIndex);
            const SelectionRecord& made = selectionList.records[CurrentRowRecord()];
            EXPECT_STREQ(made.label, name.c_str());
            EXPECT_STREQ(chartViews[0].view.name, name.c_str());
            if (mode >= kChartModeWholeSky) {
                double ra = 0.0, dec = 0.0;
                Call([&] { ChartSkyViewCentrePlace(CurrentObserver(), CurrentInstant(CurrentObserver()), &ra, &dec); });
                EXPECT_LT(AngularSeparation(ra, dec, made.rightAscension, made.declination) * 3600.0, 2.0);
            }

            // The place typed is of date: the chart keeps the catalog place whose place of date
            // it is, and the GoTo sends that place where a telescope sees it now.
            ExpectSentNow(chartViews[0].view.ra, chartViews[0].view.dec, false);
            double ra = 0.0, dec = 0.0;
            ViewInformationPlace(&ra, &dec);
            if (in.control == kInputEquatorial) {
                EXPECT_LT(AngularSeparation(ra, dec, ShownAngle(in.first), ShownAngle(in.second)) * 3600.0, 0.2);
                continue;
            }
            const double lst = chartClock.siderealTime, latitude = observerLocation.latitude;
            EXPECT_LT(AngularSeparation(ComputeAzimuth(lst, ra, dec, latitude) / 15.0,
                                        ComputeAltitude(lst, ra, dec, latitude), ShownAngle(in.first) / 15.0,
                                        ShownAngle(in.second)) *
                          3600.0,
                      1.0);
        }
    }
}

// The chart's row, the list's position and the chart's object name one object whichever
// way it was set: a change of chart type finds the object's row again among rows of
// another order (a record below the horizon is not a row of the sky map), and the mount's
// place from "Get Scope RA&Dec" leaves no row and no list position.
TEST_F(ChartMountTest, TheListRowAndTheChartsObjectStayTogether) {
    Open();
    Call([] {
        // A record below the horizon first: the sky map's rows are the other two.
        SelectionRecord low = selectionList.records[0];
        std::snprintf(low.label, sizeof low.label, "Low");
        low.objectNumber = 30;
        low.rightAscension = 2.0f;
        low.declination = -70.0f;
        selectionList.records[2] = selectionList.records[1];
        selectionList.records[1] = selectionList.records[0];
        selectionList.records[0] = low;
        for (int i = 0; i < 3; ++i) selectionListPtr[i] = &selectionList.records[i];
        SetSelectionRecordCount(3);
        InvalidateSelectionProjection();
    });
    Choose(kZoomList, 3);
    ASSERT_EQ(selectionList.indexCount, 2);
    Choose(kObjectsList, 1);
    ASSERT_EQ(CurrentRowRecord(), 2);
    for (int mode : {kChartModeWholeSky, kChartModeSkyMap, kChartModeVisibleSky, kChartModeEquatorialSky,
                     kChartModeHorizon}) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        EXPECT_EQ(CurrentRowRecord(), 2);
        EXPECT_EQ(selectionList.currentPosition, chartSelectionIndex);
        EXPECT_STREQ(chartViews[0].view.name, "Obj 2");
    }

    // Following the mount into the bottom band of the view, and "Get Scope RA&Dec".
    Choose(kMenuList, 5 + kChartModeWholeSky);
    ASSERT_GE(selectionList.currentPosition, 0);
    scopeTracking = 1;
    const Bounds v = skyViewState.rect;
    double ra = 0.0, dec = 0.0;
    MountAtOnView(v.x + v.width / 2, v.y + v.height - 10 * GetDpiFactor(), &ra, &dec);
    const int recentres = chartScope.recentres;
    EXPECT_EQ(Follow(ra, dec), 1);
    ASSERT_EQ(chartScope.recentres, recentres + 1);
    EXPECT_EQ(chartSelectionIndex, -1);
    EXPECT_EQ(selectionList.currentPosition, -1);
    scopeTracking = 0;

    Choose(kObjectsList, FindSelectionPos(2));
    ASSERT_GE(selectionList.currentPosition, 0);
    preferences.word[pref::scopeDrive] = 5;
    mount.ra = 14.0;
    mount.dec = 30.0;
    Choose(kScopeList, scope_popup::kGetScopePosition);
    EXPECT_EQ(chartSelectionIndex, -1);
    EXPECT_EQ(selectionList.currentPosition, -1);
    ViewOfDate(&ra, &dec);
    EXPECT_GT(AngularSeparation(ra, dec, selectionList.records[2].rightAscension, selectionList.records[2].declination),
              1.0);
    // The GoTo sends the mount back where it points.
    mount.gotoMode = -99;
    Command(kGoto);
    ExpectSentNow(chartViews[0].view.ra, chartViews[0].view.dec, false);
    EXPECT_LT(AngularSeparation(mount.gotoRa, mount.gotoDec, 14.0, 30.0) * 3600.0, 0.1) << "arc seconds";
}
}  // namespace
