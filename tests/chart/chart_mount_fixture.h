#pragma once
// The chart form with its sky-view modes and the mount behind fake chart links, for the tests
// of the chart's commands, popups, keys and readouts: the mount as the chart sees it and the
// steps a user takes on the form (a popup row, a command, a place typed, a read followed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/horizontal.h"
#include "astro/precession_nutation.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "catalog/selection_list.h"
#include "chart/chart_commands.h"
#include "chart/chart_form.h"
#include "chart/chart_form_fixture.h"
#include "chart/chart_sky_taps.h"
#include "chart/scope_cursor.h"
#include "core/calendar.h"
#include "platform/headless.h"
#include "shell/list_views.h"
#include "shell/position_dialog.h"
#include "shell/position_input.h"
#include "shell/utilities.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"
#include "support/fixture_files.h"

// The mount as the chart sees it.
struct FakeMount {
    std::vector<std::string> calls;
    unsigned connectResult = 1;
    unsigned readResult = 1;
    double ra = 0.0;
    double dec = 0.0;
    bool encoder = false;
    bool emulated = false;
    double gotoRa = 0.0, gotoDec = 0.0;
    int gotoMode = -99;
    int rate = -1;
    int moved = -1;
};
inline FakeMount mount;

inline void InstallMount(ChartLinks& links) {
    links.scopeConnect = [] { return mount.calls.push_back("connect"), mount.connectResult; };
    links.scopeDisconnect = [] { return mount.calls.push_back("disconnect"), 1u; };
    links.scopeGetPosition = [](double* ra, double* dec) {
        mount.calls.push_back("read");
        *ra = mount.ra;
        *dec = mount.dec;
        return mount.readResult;
    };
    links.scopeSync = [](double ra, double dec, int mode) {
        mount.calls.push_back("sync");
        mount.gotoRa = ra;
        mount.gotoDec = dec;
        mount.gotoMode = mode;
        return 1u;
    };
    links.scopeGoto = [](double ra, double dec, int mode) {
        mount.calls.push_back("goto");
        mount.gotoRa = ra;
        mount.gotoDec = dec;
        mount.gotoMode = mode;
    };
    links.scopeSetRate = [](int rate) { mount.rate = rate; };
    links.moveScopeWhileKeyHeld = [](int direction) { mount.moved = direction; };
    links.isEncoderDrive = [] { return mount.encoder; };
    links.telescopeEmulated = [] { return mount.emulated; };
}

class ChartMountTest : public ChartFormFixture {
protected:
    void SetUp() override {
        mount = FakeMount{};
        ChartFormFixture::SetUp();
        if (HasFatalFailure()) return;
        ChartLinks links;
        links.runObjectSelection = &FakeSearch;
        links.initSelectionCriteria = [](int, int, int) {};
        InstallMount(links);
        SetChartLinks(links);
        chartSkyModes = ChartSkyModes{&DrawChartSkyView, &TapChartSkyView, &DragChartSkyView};
    }
    void TearDown() override {
        chartSkyModes = ChartSkyModes{};
        scopeTracking = 0;
        ChartFormFixture::TearDown();
    }
    static void ClearShown() {
        platform::ClearShownBoxes();
        ClearRecordedReports();
    }
    // What a mount says when it points at a catalog place (hours, degrees): where a GoTo
    // now sent it, the apparent place of date from the site, refracted.
    static void MountReading(double ra, double dec, double* mountRa, double* mountDec) {
        const Observer observer = CurrentObserver();
        double altitude = 0.0, azimuth = 0.0;
        ComputeApparentPosition(observer, DeviceClockInstant(observer), ra, dec, kModeTopocentricRefracted, mountRa,
                                mountDec, &altitude, &azimuth);
    }
    // What a mount pointing at the sky drawn at a pixel of the sky map says: the catalog
    // place drawn there (the pixel's azimuth and altitude through the site's horizon at the
    // chart's sidereal time, the true equator's place of date) as a GoTo sends it. x and y
    // are multiples of the dpi factor.
    static void MountAt(int x, int y, double* ra, double* dec) {
        const int g = GetDpiFactor();
        float azimuth = 0.0f, altitude = 0.0f;
        PixelToAltAz(x / g, y / g, &azimuth, &altitude);
        HorizontalToEquatorial(CurrentObserver(), chartClock.siderealTime, azimuth * test_units::kDeg,
                               altitude * test_units::kDeg, ra, dec);
        CatalogPlaceOfApparent(CurrentObserver(), CurrentInstant(CurrentObserver()), *ra, *dec, kModeGeocentric, ra, dec);
        MountReading(*ra, *dec, ra, dec);
    }
    // The catalog place drawn at a pixel of the sky view the chart drew last: the views with
    // a horizon draw it at its true equator's place of date under the pixel, the equatorial
    // view in the catalog frame.
    static void CatalogAtOnView(int x, int y, double* ra, double* dec) {
        const SkyView& v = skyViewState.view;
        std::int32_t a = 0, b = 0;
        ASSERT_TRUE(ScreenToSky(v, x - v.originX, y - v.originY, &a, &b));
        *ra = a / 16777216.0 * 12.0 / test_units::kPi;
        *dec = b / 16777216.0 / test_units::kDeg;
        if (skyCacheKey.horizonFlag != 0)
            CatalogPlaceOfApparent(CurrentObserver(), CurrentInstant(CurrentObserver()), *ra, *dec, kModeGeocentric, ra,
                                   dec);
    }
    // What a mount pointing at the sky drawn there says.
    static void MountAtOnView(int x, int y, double* ra, double* dec) {
        CatalogAtOnView(x, y, ra, dec);
        MountReading(*ra, *dec, ra, dec);
    }
    // The chart centred on a catalog place (hours, degrees) and drawn.
    void CentreOn(double ra, double dec) {
        Call([ra, dec] {
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            if (ChartMode() >= kChartModeWholeSky) {
                CentreChartSkyViewOn(CurrentObserver(), CurrentInstant(CurrentObserver()), ra, dec);
            } else {
                ChartView place{};
                place.ra = static_cast<float>(ra);
                place.dec = static_cast<float>(dec);
                SetChartView(&place);
                chartSelectionIndex = selectionList.currentPosition = -1;
            }
            DrawChart();
            platform::ReleaseDc(formWindow, dc);
        });
    }
    // The place of date the chart's object stands for in modes 0 and 1.
    static void ViewOfDate(double* ra, double* dec) {
        *ra = chartViews[0].view.ra;
        *dec = chartViews[0].view.dec;
        PrecessToChartDate(ra, dec);
    }
    // The place of date the object information form gives for a catalog place (hours,
    // degrees) at the observing instant: its apparent place by the coordinate mode of the
    // preferences.
    static void InformationPlace(double ra, double dec, double* outRa, double* outDec) {
        double altitude = 0.0, azimuth = 0.0;
        ComputeToldPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), ra, dec,
                         preferences.word[pref::coordinateMode], outRa, outDec, &altitude, &azimuth);
    }
    // The same for the chart's object.
    static void ViewInformationPlace(double* ra, double* dec) {
        InformationPlace(chartViews[0].view.ra, chartViews[0].view.dec, ra, dec);
    }
    int Follow(double ra, double dec) {
        int drew = -1;
        Call([&] {
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            drew = FollowScopeOnChart(static_cast<float>(ra), static_cast<float>(dec));
            platform::ReleaseDc(formWindow, dc);
        });
        return drew;
    }
    void Command(int id) {
        Call([id] {
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            ChartFormCommand(id);
            platform::ReleaseDc(formWindow, dc);
        });
    }
    void Choose(int list, int row) {
        Call([list, row] {
            SetListSelection(list, row);
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            ChartFormSelect(list);
            platform::ReleaseDc(formWindow, dc);
        });
    }
    // A place typed in the position input (`control`: the equatorial or the horizontal one)
    // and taken with Ok.
    void TypePlace(int control, const char* name, const char* first, const char* second) {
        Command(control);
        TypeInPositionDialog(name, first, second);
    }
    // Where a telescope sees a place now, of the frame the place is in (a catalog place of
    // J2000.0, or a place of date), refracted: what the chart hands the mount.
    void PlaceNow(double ra, double dec, bool ofDate, double* sentRa, double* sentDec) {
        Call([&] {
            const Observer observer = CurrentObserver();
            double altitude = 0.0, azimuth = 0.0;
            if (ofDate)
                ComputeRefractedPlaceOfDate(observer, DeviceClockInstant(observer), ra, dec, sentRa, sentDec, &altitude,
                                            &azimuth);
            else
                ComputeApparentPosition(observer, DeviceClockInstant(observer), ra, dec, kModeTopocentricRefracted,
                                        sentRa, sentDec, &altitude, &azimuth);
        });
    }
    // The mount was handed the place a telescope sees now, as it stands.
    void ExpectSentNow(double ra, double dec, bool ofDate) {
        double sentRa = 0.0, sentDec = 0.0;
        PlaceNow(ra, dec, ofDate, &sentRa, &sentDec);
        EXPECT_EQ(mount.gotoMode, kModeNone);
        EXPECT_LT(AngularSeparation(mount.gotoRa, mount.gotoDec, sentRa, sentDec) * 3600.0, 0.01)
            << mount.gotoRa << " " << mount.gotoDec << " against " << sentRa << " " << sentDec;
    }
    // The record of the chart's current row, -1 without one.
    static int CurrentRowRecord() {
        const int row = chartSelectionIndex;
        return row >= 0 && row < selectionList.indexCount ? GetSelectionObject(row) : -1;
    }
};
