// The sky chart form through the headless driver: opening and closing, the timer, the pen
// (taps, drags, the areas it leaves alone) and the two golden pictures of modes 0 and 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/separation.h"
#include "catalog/byte_order.h"
#include "catalog/catalog_fixture.h"
#include "catalog/chart_buffers.h"
#include "catalog/record_file.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_form.h"
#include "chart/chart_form_fixture.h"
#include "chart/chart_sky_taps.h"
#include "chart/chart_tap.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "shell/controls.h"
#include "shell/forms_fixture.h"
#include "sky/engine/chart_fixture.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_redraw.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_view_chart.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_readout.h"
#include "support/held_keys.h"
#include "support/fixture_files.h"
#include "support/drawn_texts.h"
#include "support/golden_screen.h"
#include "support/popup_taps.h"

namespace {

class ChartFormTest : public ChartFormFixture {};

TEST_F(ChartFormTest, OpeningFillsAnEmptyListAndClosingKeepsTheZoom) {
    Open();
    EXPECT_EQ(chartForm.initRuns, 1);
    EXPECT_EQ(chartZoom, 3);
    EXPECT_EQ(searchCalls.count, 1);
    EXPECT_EQ(searchCalls.typeClass, 7);
    EXPECT_EQ(searchCalls.kind, 45);
    EXPECT_EQ(searchCalls.type, 27);
    EXPECT_EQ(chartSelectionIndex, 0);
    EXPECT_EQ(chartViews[0].view.ra, 13.42f);
    ASSERT_NE(chartState.offscreen, nullptr);
    EXPECT_EQ(chartForm.timerPeriod, 10000u);

    // A row chosen in the list puts the bubble's area back without a fault to report, and
    // it becomes the list's current position as a tap on it would.
    Pick(chartctl::kObjectsTrigger, chartctl::kObjectsList, 1);
    EXPECT_EQ(chartSelectionIndex, 1);
    EXPECT_EQ(selectionList.currentPosition, 1);
    EXPECT_TRUE(Texts().empty()) << Texts().front();

    // A later paint repaints the saved screen; it does not open the chart again.
    Call([] { platform::InvalidateRect(formWindow, nullptr, false); });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(chartForm.initRuns, 1);

    Call([] { chartZoom = 5; });
    Call([] { RestoreMainLayout(); });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ChartSetting(pref::chartZoom), 5);
    EXPECT_EQ(controlRegistry.count, 0);
    EXPECT_EQ(chartState.offscreen, nullptr);
    EXPECT_TRUE(Texts().empty()) << Texts().front();
}

// The chart draws the list's rows, and a list's Moon and Mars stand where a search left
// them. Shown at another instant (a list made five hours or two evenings before, a time the
// user set, another site, the clock's step) they are moved to the chart's instant: the
// reference is python3-ephem's topocentric place there.
TEST_F(ChartFormTest, TheListsBodiesStandWhereTheyAreAtTheChartsInstant) {
    std::vector<PlanetEphemRow> instants;
    for (const PlanetEphemRow& row : ReadPlanetEphemRows())
        if (row.kind == "topo" && row.body == 1 && row.year >= 1990 && instants.size() < 3) instants.push_back(row);
    ASSERT_EQ(instants.size(), 3u);
    const auto ephemOf = [](const PlanetEphemRow& at, int body) {
        for (const PlanetEphemRow& row : ReadPlanetEphemRows())
            if (row.kind == "topo" && row.body == body && row.year == at.year && row.month == at.month &&
                row.day == at.day && row.hour == at.hour && row.minute == at.minute && row.second == at.second)
                return row;
        return PlanetEphemRow{};
    };
    // The site and instant of a reference row (zone 0: local time is UT).
    const auto placeAt = [](const PlanetEphemRow& at) {
        observerLocation = MakeSite(static_cast<float>(at.latitude), static_cast<float>(-at.longitudeEast), 0);
        SetObservingDateTime(at.year, at.month, at.day, at.hour, at.minute, at.second);
        SetSkyDateTime(CurrentObserver(), MakeInstant(CurrentObserver(), at.year, at.month, at.day, at.hour, at.minute), nullptr);
    };
    // The Moon and Mars as a search made them `hours` before the reference's instant.
    const auto listMadeBefore = [](const PlanetEphemRow& at, int hours) {
        int y = at.year, mo = at.month, d = at.day, h = at.hour, mi = at.minute;
        AddMinutes(&y, &mo, &d, &h, &mi, -60 * hours);
        selectionList.indexCount = 0;
        for (int body : {1, 4}) {
            BodyRecord place{};
            const Observer fixed{observerLocation, at.deltaT, y};  // the row's Delta T serves its year
            ASSERT_EQ(ComputePlanet(fixed, MakeInstant(fixed, y, mo, d, h, mi, at.second), kModeTopocentric, &place, body),
                      1);
            ObjectRef ref{};
            ref.catalog = 45;
            ref.number = static_cast<std::uint32_t>(body);
            ref.type = 27;
            ref.ra = static_cast<float>(place.rightAscension);
            ref.dec = static_cast<float>(place.declination);
            ASSERT_EQ(AddObjectToSelection(body, 1, selectionList.records, ref), 1);
            ++selectionList.indexCount;
        }
        selectionList.recordCount = selectionList.indexCount;
    };
    const auto expectAt = [&](const PlanetEphemRow& at, const char* what) {
        SCOPED_TRACE(std::string(what) + ": " + at.line);
        for (int k = 0; k < 2; ++k) {
            const SelectionRecord& r = selectionList.records[k];
            const PlanetEphemRow ephem = ephemOf(at, r.objectNumber);
            ASSERT_EQ(ephem.body, r.objectNumber);
            EXPECT_LT(AngularSeparation(r.rightAscension, r.declination, ephem.ra, ephem.dec) * 60.0, 2.0)
                << "body " << r.objectNumber;
        }
    };
    const auto draw = [this] {
        Call([] {
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            DrawChart();
            platform::ReleaseDc(formWindow, dc);
        });
    };

    // A list made five hours before the chart opens.
    placeAt(instants[0]);
    listMadeBefore(instants[0], 5);
    Open();
    expectAt(instants[0], "made five hours before");
    // A list kept from two evenings before, taken while the chart is open.
    listMadeBefore(instants[0], 48);
    draw();
    expectAt(instants[0], "kept from two evenings before");
    // The time and site set to another instant: the rows follow.
    for (int i : {1, 2}) {
        Call([&] { placeAt(instants[i]); });
        draw();
        expectAt(instants[i], "a time set");
    }
    // The clock's step moves them on: they are where the Moon is two minutes later, which
    // is not where it was (as seen from the site, a few arc seconds here).
    Advance(130000);
    ASSERT_TRUE(RunUntilIdle());
    const auto moonAt = [](const ObservingDateTime& t, BodyRecord* place) {
        const Observer observer = CurrentObserver();
        ASSERT_EQ(ComputePlanet(observer, MakeInstant(observer, t.year, t.month, t.day, t.hour, t.minute, t.second),
                                kModeTopocentric, place, kBodyMoon),
                  1);
    };
    const PlanetEphemRow& last = instants[2];
    BodyRecord before{}, later{};
    moonAt(ObservingDateTime{last.year, last.month, last.day, last.hour, last.minute, last.second}, &before);
    moonAt(observingDateTime, &later);
    const SelectionRecord& moon = selectionList.records[0];
    EXPECT_LT(AngularSeparation(moon.rightAscension, moon.declination, later.rightAscension, later.declination) * 3600.0,
              1.0);
    EXPECT_GT(AngularSeparation(before.rightAscension, before.declination, later.rightAscension, later.declination) *
                  3600.0,
              3.0);
}

TEST_F(ChartFormTest, TimerPeriodFollowsTheCursorAndTheMountAndStepsTheClockEvery120s) {
    struct Case {
        int cursor;
        int tracking;
        unsigned period;
    } const cases[] = {{0, 0, 10000}, {1, 0, 1000}, {2, 0, 10000}, {0, 1, 250}};
    for (const Case& c : cases) {
        SetChartSetting(pref::cursorMode, c.cursor);
        scopeTracking = c.tracking;
        EXPECT_EQ(ChartTimerPeriod(), c.period) << c.cursor << " " << c.tracking;
    }
    scopeTracking = 0;
    SetChartSetting(pref::cursorMode, 0);
    Open();
    const int draws = chartForm.drawRuns;
    Advance(110000);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(chartForm.drawRuns, draws) << "ticks before 120 s only keep time";
    Advance(20000);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(chartForm.drawRuns, draws + 1);
    EXPECT_EQ(observingDateTime.minute, 32);
}

TEST_F(ChartFormTest, BlinkingCursorAlternatesEverySecond) {
    SetChartSetting(pref::cursorMode, 1);
    Open();
    EXPECT_EQ(chartForm.timerPeriod, 1000u);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        Advance(1000);
        ASSERT_TRUE(RunUntilIdle());
        shown.push_back(chartTap.blinkCounter);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST_F(ChartFormTest, PenAreasTheChartLeavesAloneAndTheTimerAfterThem) {
    Open();
    struct Case {
        const char* what;
        int x, y;
        int accepted;
    } const cases[] = {
        {"title band", 120, 5, 0},
        {"toolbar strip", 236, 100, 0},
        {"bottom-right corner", 235, 316, 0},
        {"chart", 120, 150, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call([&c] { chartForm.penDownResult = static_cast<std::uint8_t>(ChartFormPenDown(c.x, c.y)); });
        EXPECT_EQ(chartForm.penDownResult, c.accepted);
        Call([] { chartForm.penDownResult = 0; penTapArmed = 0; });
    }
    // A tap in the title band stops the clock only for as long as the pen is down.
    Call([] { platform::SendMessage(formWindow, platform::kMsgPenDown, 0, platform::MakeLong(120, 5)); });
    EXPECT_EQ(chartForm.timerPeriod, 0u);
    Call([] { platform::SendMessage(formWindow, platform::kMsgPenUp, 0, platform::MakeLong(120, 5)); });
    EXPECT_EQ(chartForm.timerPeriod, 10000u);
}

TEST_F(ChartFormTest, SixPixelsIsATapSevenADragThatMovesTheChart) {
    Open();
    const int draws = chartForm.drawRuns;
    Drag(At(120, 150), At(126, 150), 3);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(chartTap.cursorX != 0 || chartTap.cursorY != 0, true) << "the pen-up was a tap";
    EXPECT_EQ(chartForm.panX, 0);

    chartTap = ChartTapState{};
    Drag(At(120, 150), At(127, 150), 3);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(chartForm.panX, 7);
    EXPECT_EQ(chartForm.drawRuns, draws + 1) << "one full redraw when the pen is lifted";
    EXPECT_EQ(chartTap.cursorX, 120 + 7) << "the cursor stands on the moved centre, no tap followed";
}

TEST_F(ChartFormTest, HorizonViewDragWrapsByATurn) {
    SetChartSetting(pref::chartMode, kChartModeHorizon);
    Open();
    const int turn = [] {
        std::int32_t kx = 0;
        GetChartMetrics(nullptr, nullptr, &kx, nullptr);
        return static_cast<int>(std::llabs(static_cast<long long>(kx) * 360 / 65536));
    }();
    ASSERT_GT(turn, 0);
    Call([turn] { chartForm.panX = turn - 3; });
    Drag(At(60, 150), At(80, 150), 4);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(chartForm.panX, 17) << "turn - 3 + 20 is 17 past a turn";
}

// How long the right key is held (as a desktop delivers it: repeats after its auto-repeat
// delay), and the steps that makes: one a press, however long short of the delay, then one
// a repeat (at 500, 533, 566 and 599 ms of a 600 ms hold). `shown` is the steps drawn
// before the full redraw after the key: a step whose key is up by the time it is made is
// left to that redraw.
struct HeldRight {
    std::uint32_t holdMs;
    int steps, shown;
};
constexpr HeldRight kHeldRight[] = {{0, 1, 0}, {100, 1, 1}, {400, 1, 1}, {600, 5, 5}};

// In the sky views a cursor key moves the centre a thirtieth of the field a step. Each step
// still held is drawn, and the full redraw after the key shows where the last one left the
// view.
TEST_F(ChartFormTest, CursorKeysStepTheSkyViewOnceAPressAndAtEachRepeat) {
    static int skyDraws = 0;
    // The counting hook is taken away however the test ends, so no later test counts.
    struct RestoreSkyModes {
        ~RestoreSkyModes() { chartSkyModes = ChartSkyModes{}; }
    } restore;
    chartSkyModes = ChartSkyModes{[](const Observer& observer, const Instant& when, const SkyViewOptions& options) {
                                      ++skyDraws;
                                      DrawChartSkyView(observer, when, options);
                                  },
                                  &TapChartSkyView, &DragChartSkyView};
    SetChartSetting(pref::chartMode, kChartModeWholeSky);
    Open();
    const double step = GetZoomFieldWidth(chartZoom) / 30.0;
    for (const auto [holdMs, steps, shown] : kHeldRight) {
        SCOPED_TRACE(holdMs);
        float azimuth = 0.0f, altitude = 0.0f;
        GetChartCentre(&azimuth, &altitude, nullptr);
        skyDraws = 0;
        const int runs = chartForm.drawRuns;
        HoldKey(platform::kKeyRight, holdMs);
        float now = 0.0f, nowAltitude = 0.0f;
        GetChartCentre(&now, &nowAltitude, nullptr);
        EXPECT_NEAR(now, azimuth + steps * step, 1e-3);
        EXPECT_FLOAT_EQ(nowAltitude, altitude);
        EXPECT_EQ(skyDraws, shown + 1) << "the steps held and the full redraw";
        EXPECT_EQ(chartForm.drawRuns, runs + 1);
    }
    // The full redraw is the picture the chart draws there.
    const platform::Surface shown = platform::headless::Frame();
    Call([] { DrawChart(); });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(platform::headless::Frame().bits, shown.bits);
}

// The sky map shifts its picture a step a press and at each repeat of the held key, and
// shows each step still held; the full redraw after the key is the one picture a quick
// press shows.
TEST_F(ChartFormTest, CursorKeysShiftTheSkyMapOnceAPressAndAtEachRepeat) {
    Open();
    const int step = 4 * GetDpiFactor();
    for (const auto [holdMs, steps, shown] : kHeldRight) {
        SCOPED_TRACE(holdMs);
        const int panX = chartForm.panX, runs = chartForm.drawRuns;
        const std::uint64_t frames = platform::headless::FrameCount();
        HoldKey(platform::kKeyRight, holdMs);
        EXPECT_EQ(chartForm.panX, panX + steps * step);
        EXPECT_EQ(chartForm.drawRuns, runs + 1);
        EXPECT_EQ(platform::headless::FrameCount() - frames, static_cast<std::uint64_t>(shown + 1))
            << "the steps held and the full redraw";
    }
}

TEST_F(ChartFormTest, PictureSquareAndCompassSquare) {
    Open();
    PenAt(10, 30);
    EXPECT_EQ(chartForm.lastCommand, chartctl::kShowPicture);

    PenAt(20, 300);
    EXPECT_TRUE(Shown("Unknown form call")) << "the compass chart is asked for";
    platform::ClearShownBoxes();
    ClearRecordedReports();
    askedForms.clear();
    SetChartSetting(pref::hideCompass, 1);
    PenAt(20, 300);
    EXPECT_TRUE(askedForms.empty());
}

TEST_F(ChartFormTest, TapActionZeroAsksForTheObjectInformation) {
    SetChartSetting(pref::chartTapAction, 0);
    Open();
    askedForms.clear();
    PenAt(120, 170);
    EXPECT_EQ(askedForms, std::vector<int>{112});
    EXPECT_TRUE(Shown("Unknown form call"));
}

// The Observer Log command opens a new entry through the chart's link, whose owner
// (tests/objects/observer_log_test.cpp) opens the form on it.
TEST_F(ChartFormTest, TheObserverLogCommandOpensANewEntryThroughItsLink) {
    static int opened;
    opened = 0;
    ChartLinks links;
    links.openObserverLogNew = [] { ++opened; };
    const ChartLinks saved = SetChartLinks(links);
    ChartFormCommand(chartctl::kObserverLog);
    SetChartLinks(saved);
    EXPECT_EQ(opened, 1);
}

// A tap on another object rewrites the info lines for it at once: the lines under them are
// put back first, so the old text neither stays nor mixes with the new.
TEST_F(ChartFormTest, ATapRewritesTheInfoLinesForTheObjectFound) {
    SetChartSetting(pref::hideCompass, 1);
    Open();
    const Bounds r = chartState.chartRect;
    const int top = r.y + r.height - static_cast<int>(32 * screenScale.vertical);
    const auto band = [&] {
        const platform::Surface* screen = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        std::vector<platform::Color> v;
        for (int y = top; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) v.push_back(platform::PixelToColor(screen->Row(y + o.y)[x + o.x]));
        return v;
    };
    const std::vector<platform::Color> before = band();
    const ChartView first = chartViews[0].view;
    const SelectionRecord& other = selectionList.records[1];
    const int draws = chartForm.drawRuns;
    PenAt(SelectionPixelX(other), SelectionPixelY(other));
    ASSERT_FLOAT_EQ(chartViews[0].view.ra, other.rightAscension);
    ASSERT_EQ(chartForm.drawRuns, draws) << "the tap alone, no redraw";
    const std::vector<platform::Color> after = band();
    EXPECT_NE(after, before);
    // The lines on the screen are those of the object found, and those of the first object
    // come back exactly when drawn for it.
    const auto redraw = [this](ChartView view) {
        Call([view]() mutable {
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            PutBackChartInfoLinesArea();
            DrawChartInfoLines(CurrentObserver(), CurrentInstant(CurrentObserver()), chartClock.siderealTime, &view);
            platform::ReleaseDc(formWindow, dc);
        });
    };
    redraw(chartViews[0].view);
    EXPECT_EQ(band(), after);
    redraw(first);
    EXPECT_EQ(band(), before);
}

// The info lines give a body's place as it stands, of date, whatever the coordinate mode
// (which reduces a catalog place to the date: with refraction in mode 3, without in 0).
// A current object below the horizon stays the chart's object, its place told: the sky map
// and the horizon view face it on the horizon at its azimuth (it gave way to the zenith,
// told as a place without a name, while the list button still named the object).
TEST_F(ChartFormTest, AnObjectBelowTheHorizonIsFacedOnTheHorizonAtItsAzimuth) {
    Open();
    for (int mode : {kChartModeSkyMap, kChartModeHorizon}) {
        SCOPED_TRACE(mode);
        float azimuth = -1.0f, altitude = -1.0f;
        double objectAltitude = 0.0, objectAzimuth = 0.0;
        Call([&] {
            SetPreferenceWord(pref::chartMode, mode);
            ChartView below{};
            below.ra = 12.0f;
            below.dec = -80.0f;  // never up at 48 degrees north: always low in the south
            below.magnitude = 5.0f;
            below.type = 16;
            below.catalog = 42;
            SetChartView(&below);
            chartSelectionIndex = selectionList.currentPosition = -1;
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            DrawChart();
            platform::ReleaseDc(formWindow, dc);
            const int g = GetDpiFactor();
            PixelToAltAz(chartState.width / 2 / g, chartState.height / 2 / g, &azimuth, &altitude);
            double ra = 0.0, dec = 0.0;
            ChartReadoutPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), 42, 12.0, -80.0, &ra, &dec,
                              &objectAltitude, &objectAzimuth);
        });
        ASSERT_LT(objectAltitude, -20.0);
        const ChartView& v = chartViews[0].view;
        EXPECT_EQ(v.ra, 12.0f);
        EXPECT_EQ(v.dec, -80.0f);
        EXPECT_EQ(v.magnitude, 5.0f);
        EXPECT_EQ(v.catalog, 42u);
        EXPECT_LT(std::fabs(std::remainder(azimuth - objectAzimuth, 360.0)), 1.0) << azimuth << " " << objectAzimuth;
        EXPECT_LT(std::fabs(altitude), 1.0f) << altitude;
    }
}

TEST_F(ChartFormTest, TheInfoLinesGiveABodysPlaceOfDateAsItStands) {
    SetChartSetting(pref::hideCompass, 1);
    const int savedMode = preferences.word[pref::coordinateMode];
    Open();
    const Bounds r = chartState.chartRect;
    const int top = r.y + r.height - static_cast<int>(32 * screenScale.vertical);
    const auto linesFor = [&](unsigned catalog, int mode) {
        preferences.word[pref::coordinateMode] = mode;
        ChartView view = chartViews[0].view;
        view.catalog = catalog;
        Call([view]() mutable {
            const platform::Dc dc = platform::GetWindowDc(formWindow);
            SetDrawTarget(formWindow, dc);
            PutBackChartInfoLinesArea();
            DrawChartInfoLines(CurrentObserver(), CurrentInstant(CurrentObserver()), chartClock.siderealTime, &view);
            platform::ReleaseDc(formWindow, dc);
        });
        const platform::Surface* screen = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        std::vector<platform::Color> v;
        for (int y = top; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) v.push_back(platform::PixelToColor(screen->Row(y + o.y)[x + o.x]));
        return v;
    };
    EXPECT_EQ(linesFor(45, 0), linesFor(45, 3)) << "a body";
    EXPECT_EQ(linesFor(12, 0), linesFor(12, 3)) << "a comet";
    // A catalog place is taken to the date (the modes' own differences, a refraction and a
    // diurnal aberration, may not reach the second the lines show).
    EXPECT_NE(linesFor(42, 0), linesFor(45, 0)) << "a catalog place";
    preferences.word[pref::coordinateMode] = savedMode;
}

}  // namespace

namespace {

// The whole chart at scale 1 for the test's instant and site, day colours on white: the
// sky map at zoom 2 and the horizon view. VELKARION_UPDATE_GOLDEN=1 redraws them.
class ChartFormGoldenTest : public ChartFormTest {};

TEST_F(ChartFormGoldenTest, SkyMapAtZoomTwoAndHorizonView) {
    SetChartSetting(pref::chartZoom, 2);
    Open();
    ExpectScreenLike(std::filesystem::path(VELKARION_TEST_DATA) / "chart" / "chart_sky_map_zoom2.png");
    Call([] { RestoreMainLayout(); });
    ASSERT_TRUE(RunUntilIdle());

    SetChartSetting(pref::chartMode, kChartModeHorizon);
    *FormRedrawFlag(FormId::Chart) = 1;
    Open();
    ExpectScreenLike(std::filesystem::path(VELKARION_TEST_DATA) / "chart" / "chart_horizon_view.png");
}

}  // namespace

namespace {

// The chart's popups open with each row's text whole at scales 1 to 3: the scope menu's
// "Get Scope RA&Dec" lost its "c" to the list's width.
class ChartPopupRowsTest : public ChartFormFixture, public ::testing::WithParamInterface<int> {
protected:
    ChartPopupRowsTest() { options.scale = GetParam(); }
    // Fonts made at this test's scale, and let go for the tests that follow.
    void SetUp() override {
        ReleaseFonts();
        ChartFormFixture::SetUp();
    }
    void TearDown() override {
        ChartFormFixture::TearDown();
        ReleaseFonts();
    }
};

TEST_P(ChartPopupRowsTest, EveryRowOfAnOpenPopupShowsWhole) {
    using namespace chartctl;
    Open();
    const struct {
        int trigger, list;
    } popups[] = {{kMenuTrigger, kMenuList},     {kZoomTrigger, kZoomList},           {kScopeTrigger, kScopeList},
                  {kFilterTrigger, kFilterList}, {kDirectionTrigger, kDirectionList}};
    for (const auto& p : popups) {
        SCOPED_TRACE("list " + std::to_string(p.list));
        DrawnTexts texts;
        ASSERT_TRUE(popup_taps::Open(Item(p.trigger), Item(p.list)));
        const platform::Rect list = popup_taps::ScreenRect(Item(p.list));
        const int shown = std::min(popup_taps::Ask(Item(p.list), platform::kMsgListGetItemCount),
                                   popup_taps::Ask(Item(p.list), platform::kMsgListGetCountPerPage));
        std::vector<std::string> rows, cut;
        for (const DrawnText& t : texts.Showing()) {
            if (platform::Intersect(t.box, list).Empty()) continue;
            if (std::find(rows.begin(), rows.end(), t.text) == rows.end()) rows.push_back(t.text);
            if (!t.Whole() || !t.Inside(list)) cut.push_back(t.Describe());
        }
        EXPECT_EQ(static_cast<int>(rows.size()), shown);
        EXPECT_EQ(cut, std::vector<std::string>{});
        platform::headless::KeyDown(platform::kKeyEscape);
        platform::headless::KeyUp(platform::kKeyEscape);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_FALSE(popup_taps::Visible(Item(p.list)));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartPopupRowsTest, ::testing::Values(1, 2, 3));

}  // namespace
