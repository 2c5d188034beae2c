// Form 2450 headless: its date across visits, the Phase view, keys and drags, the Sun View,
// the Charts' time bar and what closing gives back.
#include "planets/planet_assistant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "astro/planet_positions.h"
#include "catalog/display_angles.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "eclipses/event_list.h"
#include "planets/planet_assistant_views.h"
#include "planets/planet_view_form.h"
#include "planets/planet_view_state.h"
#include "platform/surface.h"
#include "shell/date_time_form.h"
#include "shell/fonts.h"
#include "shell/form_paint_step.h"
#include "platform/list_view.h"
#include "shell/forms_fixture.h"
#include "shell/night_palette.h"
#include "shell/list_views.h"
#include "shell/time_bar.h"
#include "shell/utilities.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/sky_view.h"
#include "support/drawn_texts.h"
#include "support/field_ink.h"
#include "support/held_keys.h"
#include "support/observing_state.h"
#include "support/recorded_reports.h"
#include "support/symbol_font.h"

using namespace planet_assistant;

namespace {

TEST(PlanetLayout, OffsetIs0) { EXPECT_EQ(planetLayoutOffset, 0); }

class PlanetAssistantTest : public FormScreenFixture {
protected:
    void SetUp() override {
        options.start = platform::LocalTime{2025, 1, 16, 21, 30, 0, 0, 4};
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // The views' text and symbols in fonts made for this test from the shipped file,
        // whatever set an earlier test made (at another scale, or without the file).
        ReleaseFonts();
        InstallSymbolFont(home);
        savedState_ = planetFormState;
        savedSettings_ = planetFormSettings;
        savedView_ = planetView;
        savedUtFlag_ = dateEdit.utFlag;
        planetFormState = PlanetFormState{};
        planetFormSettings = PlanetFormSettings{};
        UseTestSite(48.85, -2.35, 60);
        ClearRecordedReports();
        SetFormDialogProc(FormId::PlanetAssistant, &PlanetAssistant);
        SetFormDialogProc(FormId::PlanetView, &StandInFormProc<FormNumber(FormId::PlanetView)>);
        SetFormDialogProc(FormId::Home, &StandInFormProc<FormNumber(FormId::Home)>);
        StartWithMainWindow(&FormHostProc);
    }
    void TearDown() override {
        Stop();
        SetFormDialogProc(FormId::PlanetAssistant, nullptr);
        SetFormDialogProc(FormId::PlanetView, nullptr);
        SetFormDialogProc(FormId::Home, nullptr);
        FreeEventList();
        FreeTimeBarBitmap();
        ReleaseFonts();
        FormScreenFixture::TearDown();
        ClosePlanetAssistant();
        planetFormState = savedState_;
        planetFormSettings = savedSettings_;
        planetView = savedView_;
        dateEdit.utFlag = savedUtFlag_;
    }
    void PrepareSettings() override { SetDefaultSettings(); }
    void Open() {
        Call([] { GotoForm(FormId::PlanetAssistant); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::PlanetAssistant));
    }
    // The Sky View opened, with its records and its drawing area.
    void OpenSkyView(SelectionRecord** records, int* count, Bounds* area) {
        Open();
        Pick(kViewPopup, kViewList, kSkyView);
        Call([&] {
            *records = PlanetSkyRecords(count);
            *area = PlanetDrawingArea();
        });
    }
    platform::Point At(int x, int y) { return platform::ClientToScreen(formWindow, platform::Point{x, y}); }
    PlanetFormState savedState_;
    PlanetFormSettings savedSettings_;
    PlanetViewState savedView_;
    int savedUtFlag_ = 0;
    SavedObservingState site_;
};

TEST_F(PlanetAssistantTest, DateAcrossVisitsAndSettingsGivenBack) {
    preferences.word[pref::chartMode] = 1;
    preferences.word[pref::showObjNames] = 1;
    preferences.word[pref::showStarsLegend] = 1;
    Open();
    EXPECT_EQ(planetFormState.year, 2025);
    EXPECT_EQ(planetFormState.day, 16);
    EXPECT_EQ(planetFormState.hour, 21);
    EXPECT_EQ(Text(kTime), "21:30");  // the site's time, as the observing time
    // The form draws with options of its own: the chart's words stay the user's.
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::showObjNames], 1);
    EXPECT_EQ(preferences.word[pref::showStarsLegend], 1);
    // Left steps forward by the step (5 days), Right back.
    Key(platform::kKeyLeft);
    EXPECT_EQ(planetFormState.day, 21);
    Key(platform::kKeyRight);
    Key(platform::kKeyRight);
    EXPECT_EQ(planetFormState.day, 11);
    Command(kBack);
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::showObjNames], 1);
    EXPECT_EQ(preferences.word[pref::showStarsLegend], 1);
    // The next visit comes back to the remembered date.
    Open();
    EXPECT_EQ(planetFormState.day, 11);
    Command(kBack);
}

// Left held for two more polls steps three times forward; a Right pressed meanwhile is
// dropped. Right held once more steps twice back.
TEST_F(PlanetAssistantTest, HeldKeysRepeatTheirStep) {
    Open();
    ASSERT_EQ(planetFormSettings.stepIndex, 2);
    auto press = [&](int polls, std::initializer_list<int> keys) {
        std::unique_ptr<HeldNavKeys> held;
        Call([&] { held = std::make_unique<HeldNavKeys>(polls); });
        QueueKeyPresses(keys);
        Call([&] { held.reset(); });
    };
    press(2, {platform::kKeyLeft, platform::kKeyRight});
    EXPECT_EQ(planetFormState.month, 1);
    EXPECT_EQ(planetFormState.day, 31);
    char date[40];
    FormatDate(date, 31, 1, 2025);
    EXPECT_EQ(Text(kDate), date);
    press(1, {platform::kKeyRight});
    EXPECT_EQ(planetFormState.day, 21);
    EXPECT_EQ(planetFormSettings.rememberedDay, 21);
}

TEST_F(PlanetAssistantTest, PhaseOpensThePlanetView) {
    Open();
    Pick(kViewPopup, kViewList, kSunView);
    Pick(kViewPopup, kViewList, kPhase);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::PlanetView));
    EXPECT_EQ(planetView.mode, kPhaseMode);
    EXPECT_EQ(planetFormState.view, kSunView);
}

TEST_F(PlanetAssistantTest, GlobeAndSkyViewDrags) {
    Open();
    Pick(kViewPopup, kViewList, k3DView);
    Drag(At(20, 150), At(420, 150), 8, 200);
    EXPECT_EQ(planetFormState.rotation, 40);
    EXPECT_EQ(planetFormState.tilt, 0);
    Pick(kViewPopup, kViewList, kSkyView);
    const float azimuth = planetFormState.skyAzimuth, altitude = planetFormState.skyAltitude;
    Drag(At(120, 150), At(123, 150), 1, 50);
    EXPECT_EQ(planetFormState.skyAzimuth, azimuth);
    EXPECT_EQ(planetFormState.skyAltitude, altitude);
    Drag(At(120, 150), At(140, 150), 2, 50);
    EXPECT_NE(planetFormState.skyAzimuth, azimuth);
}

// A tap on the Sky View answers by the chart's one rule: a body's symbol names the body,
// and grid with nothing drawn within reach names nothing, "???" at the tapped place, where
// a search widened three and five times named a star or a body 40 pixels away.
TEST_F(PlanetAssistantTest, ASkyViewTapNamesTheBodyUnderItElseNothing) {
    SelectionRecord* records = nullptr;
    int count = 0;
    Bounds area{};
    OpenSkyView(&records, &count, &area);
    int body = -1;
    for (int i = 0; i < count && body < 0; ++i)
        if (records[i].offChart == 0 && records[i].typeCode == kTypePlanet) body = i;
    ASSERT_GE(body, 0) << "a body in the view";
    std::vector<platform::Point> drawn;
    for (int i = 0; i < count; ++i)
        if (records[i].offChart == 0) drawn.push_back({SelectionPixelX(records[i]), SelectionPixelY(records[i])});
    for (int i = 0; BrightStars() && i < GetStarTableCount(); ++i)
        if (BrightStars()[i].word[starword::hidden] == 0)
            drawn.push_back({BrightStars()[i].word[starword::pixelX], BrightStars()[i].word[starword::pixelY]});
    // Grid 40 pixels from anything drawn, inside the view (the view centres on the first
    // body, whose path fills the middle).
    const int clear = 40 * GetDpiFactor(), edge = 10 * GetDpiFactor();
    platform::Point grid{-1, -1};
    for (int y = area.y + edge; y < area.y + area.height - edge && grid.x < 0; y += 4)
        for (int x = area.x + edge; x < area.x + area.width - edge && grid.x < 0; x += 4)
            if (std::all_of(drawn.begin(), drawn.end(),
                            [&](const platform::Point& p) { return std::hypot(p.x - x, p.y - y) >= clear; }))
                grid = {x, y};
    ASSERT_GE(grid.x, 0) << "empty sky in the view";
    const auto tap = [&](platform::Point p) {
        DrawnTexts texts;
        Tap(At(p.x, p.y));
        EXPECT_TRUE(RunUntilIdle());
        std::vector<std::string> shown;
        for (const DrawnText& t : texts.Showing()) shown.push_back(t.text);
        return shown;
    };
    const std::string name = records[body].label;
    const auto onBody = tap({SelectionPixelX(records[body]), SelectionPixelY(records[body])});
    EXPECT_EQ(planetFormState.tappedRecord, body);
    EXPECT_NE(std::find(onBody.begin(), onBody.end(), name), onBody.end());
    const auto onGrid = tap(grid);
    EXPECT_EQ(planetFormState.tappedRecord, body) << "nothing else tapped";
    EXPECT_NE(std::find(onGrid.begin(), onGrid.end(), "???"), onGrid.end());
    EXPECT_EQ(std::find(onGrid.begin(), onGrid.end(), name), onGrid.end());
}

// A body tapped on the Sky View is told as the chart tells it: at its date (the form's time)
// where the chart's list places it, with its magnitude; the status line read the pixel's
// place and "0.0". Every body point drawn apart from the others, the bodies of the date and
// their paths.
TEST_F(PlanetAssistantTest, ASkyViewTapTellsABodyAsTheChartDoes) {
    SelectionRecord* records = nullptr;
    int count = 0;
    Bounds area{};
    OpenSkyView(&records, &count, &area);
    const PlanetFormState& s = planetFormState;
    const Observer observer = CurrentObserver();
    const auto told = [&](platform::Point p) {
        Tap(At(p.x, p.y));
        EXPECT_TRUE(RunUntilIdle());
        std::istringstream line(skyViewState.statusLines[1]);
        std::vector<std::string> words;
        for (std::string w; line >> w;) words.push_back(w);
        return words;
    };
    const auto written = [](double ra, double dec, double magnitude) {
        char a[32], b[32], m[16];
        HMSToStr(a, sizeof a, ra);
        DMSToStr(b, sizeof b, dec);
        FormatMagnitude(m, sizeof m, magnitude);
        return std::vector<std::string>{a, b, m};
    };
    const auto apart = [&](platform::Point p, int self) {
        for (int i = 0; i < count; ++i)
            if (i != self && records[i].offChart == 0 &&
                std::hypot(SelectionPixelX(records[i]) - p.x, SelectionPixelY(records[i]) - p.y) < 3 * GetDpiFactor())
                return false;
        return true;
    };
    int bodies = 0, paths = 0;
    for (int i = 0, dateRecord = 0; i < count; ++i) {
        const SelectionRecord& r = records[i];
        if (i == 0 || r.objectNumber != records[i - 1].objectNumber) dateRecord = i;
        const platform::Point p{SelectionPixelX(r), SelectionPixelY(r)};
        if (r.offChart != 0 || !apart(p, i)) continue;
        SCOPED_TRACE(r.label);
        int year = s.year, month = s.month, day = s.day;
        AddDays(&year, &month, &day, (i - dateRecord) * kPlanetStepDays[planetFormSettings.stepIndex]);
        BodyRecord body{};
        ASSERT_EQ(ComputePlanet(observer, MakeInstant(observer, year, month, day, s.hour, s.minute, 0),
                                kModeTopocentric, &body, r.objectNumber),
                  1);
        EXPECT_EQ(told(p), written(body.rightAscension, body.declination, body.magnitude));
        EXPECT_EQ(planetFormState.tappedRecord, i);
        ++(i == dateRecord ? bodies : paths);
    }
    EXPECT_GE(bodies, 3);
    EXPECT_GE(paths, 5);
}

// A step chosen again draws the Sky View anew around the body last tapped (or the first
// record), which stands in its middle: it looked at the body's mirror point across the
// meridian, the azimuth of the horizon counted the other way round.
TEST_F(PlanetAssistantTest, ANewSkyViewCentresOnTheBodyLastTapped) {
    SelectionRecord* records = nullptr;
    int count = 0;
    Bounds area{};
    OpenSkyView(&records, &count, &area);
    const platform::Point middle{area.x + area.width / 2, area.y + area.height / 2};
    const auto at = [&](int i) { return platform::Point{SelectionPixelX(records[i]), SelectionPixelY(records[i])}; };
    ASSERT_EQ(records[0].offChart, 0);
    EXPECT_LE(std::hypot(at(0).x - middle.x, at(0).y - middle.y), 2.0) << "the first record";
    int far = -1;
    for (int i = 1; i < count && far < 0; ++i)
        if (records[i].offChart == 0 && std::hypot(at(i).x - middle.x, at(i).y - middle.y) > 40 * GetDpiFactor() &&
            records[i].objectNumber != records[i - 1].objectNumber)
            far = i;
    ASSERT_GE(far, 0) << "a body of the date away from the middle";
    Tap(At(at(far).x, at(far).y));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(planetFormState.tappedRecord, far);
    Pick(kStepPopup, kStepList, planetFormSettings.stepIndex);
    ASSERT_EQ(records[far].offChart, 0);
    EXPECT_LE(std::hypot(at(far).x - middle.x, at(far).y - middle.y), 2.0) << records[far].label;
}

TEST_F(PlanetAssistantTest, SunViewAndTimeBar) {
    Open();
    int dots = 0;
    Call([&] { dots = DrawSunView(CurrentObserver()); });
    EXPECT_EQ(dots, 3 * 15);
    Pick(kViewPopup, kViewList, kCharts);
    EXPECT_GT(timeBar.pixelsPerDay, 0.0f);
    int inside = -1, outside = -1;
    Call([&] {
        timeBar.markerX = 3;
        outside = DrawTimeBar(5, 100, kDate, kTime, 2025, 1);
    });
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(timeBar.markerX, 20);
    Call([&] { inside = DrawTimeBar(20 + static_cast<int>(31 * timeBar.pixelsPerDay) + 1, 100, kDate, kTime, 2025, 1); });
    EXPECT_EQ(inside, 1);
    char date[40];
    FormatDate(date, 1, 2, 2025);
    EXPECT_EQ(Text(kDate), date);
    EXPECT_EQ(Text(kTime), "00:00");
}

TEST_F(PlanetAssistantTest, ViewsDrawWithoutReports) {
    Open();
    for (int view : {kEcliptic, kSunView, kPosition, kSkyView, kInfo, kRiseSet, kCharts, kEvents})
        Pick(kViewPopup, kViewList, view);
    EXPECT_GT(eventList.count, 0);
    // The catalog files are not installed here; the sky view says so and draws without them.
    for (const ReportRecord& r : RecordedReports()) EXPECT_EQ(r.heading.rfind("Could not find", 0), 0u) << r.heading;
    ClearRecordedReports();
    Command(kHelp);
    ASSERT_EQ(RecordedReports().size(), 1u);
    EXPECT_EQ(RecordedReports()[0].heading, "Determine the most interresting planet events for a specific time frame.");
}

// "Show on the chart" takes the date back from its field as the user typed it.
TEST_F(PlanetAssistantTest, ShowOnTheChartReadsTheDateField) {
    SetFormDialogProc(1900, &StandInFormProc<1900>);
    ASSERT_EQ(AllocSelectionList(), 1);
    Open();
    char date[40];
    FormatDate(date, 3, 3, 2026);
    SetText(kDate, date);
    Command(kShowOnChart);
    EXPECT_EQ(GetCurrentFormId(), 1900);
    EXPECT_EQ(observingDateTime.year, 2026);
    EXPECT_EQ(observingDateTime.month, 3);
    EXPECT_EQ(observingDateTime.day, 3);
    Stop();
    SetFormDialogProc(1900, nullptr);
    FreeSelectionList();
}

// A period in which no event passes the filter (no eclipse from mid-January to mid-February
// 2025) lists one row, "No event", which chooses nothing.
TEST_F(PlanetAssistantTest, AnEmptyEventListSaysNoEvent) {
    Open();
    Pick(kViewPopup, kViewList, kEvents);
    Pick(kPeriodPopup, kPeriodList, 0);
    Pick(kFilterPopup, kFilterList, 4);
    ASSERT_GT(eventList.count, 0);
    int rows = -1;
    Call([&] { rows = GetListRowCount(kEventList); });
    EXPECT_EQ(rows, 1);
    // The row's ink: a text as wide as "No event" from the row's left edge.
    const platform::Window list = Item(kEventList);
    const platform::Surface* screen = platform::WindowSurface(list);
    const platform::Point o = platform::WindowOrigin(list);
    const std::uint16_t paper = screen->Row(o.y + 2)[o.x + 150];
    int left = 1000, right = -1;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 150; ++x)
            if (screen->Row(o.y + y)[o.x + x] != paper) left = std::min(left, x), right = std::max(right, x);
    int width = 0;
    Call([&] { DrawOnForm(formWindow, [&] { width = CharsWidth("No event", 8); }); });
    EXPECT_LE(left, 2);
    EXPECT_NEAR(right + 1 - left, width, 2);
    const int day = planetFormState.day;
    Call([] { SetListSelection(kEventList, 0); });
    Command(kEventList);
    EXPECT_EQ(planetFormState.day, day);
    // With every event listed again the rows are the events.
    Pick(kFilterPopup, kFilterList, 0);
    Call([&] { rows = GetListRowCount(kEventList); });
    EXPECT_EQ(rows, eventList.count);
}

// The "Eclipse" filter over a year from 16 January 2025 (lunar 14 March, solar 29 March,
// lunar 7 September, solar 21 September) lists them in date order, not the lunar ones first.
TEST_F(PlanetAssistantTest, TheEclipseFilterListsBothKindsInDateOrder) {
    Open();
    Pick(kViewPopup, kViewList, kEvents);
    Pick(kPeriodPopup, kPeriodList, 3);
    Pick(kFilterPopup, kFilterList, 4);
    int rows = -1;
    Call([&] { rows = GetListRowCount(kEventList); });
    ASSERT_EQ(rows, 4);
    const int first = FindFirstFilteredEvent();
    const int expected[4][3] = {{kEventLunarEclipse, 3, 14}, {kEventSolarEclipse, 3, 29},
                                {kEventLunarEclipse, 9, 7}, {kEventSolarEclipse, 9, 21}};
    for (int row = 0; row < rows; ++row) {
        const EventRecord& e = eventList.records[first + row];
        EXPECT_EQ(e.type, expected[row][0]) << "row " << row;
        EXPECT_EQ(e.month, expected[row][1]) << "row " << row;
        EXPECT_EQ(e.day, expected[row][2]) << "row " << row;
    }
}

// Choosing an event row: its instant becomes the form's date and time, and the day bars of
// the Sun and the event's bodies are drawn under the list (a third for a conjunction of two
// planets, none for a New or Full Moon).
TEST_F(PlanetAssistantTest, AnEventRowBecomesTheFormsInstant) {
    Open();
    Pick(kViewPopup, kViewList, kEvents);
    ASSERT_GT(eventList.count, 0);
    const platform::Surface* screen = platform::WindowSurface(formWindow);
    const platform::Point o = platform::WindowOrigin(formWindow);
    // Columns of a bar row that differ from the background, along the bar's middle.
    auto bar = [&](int row) {
        const int y = 320 - 22 - 3 * 18 + row * 18 + 6;
        const std::uint16_t paper = screen->Row(o.y + y)[o.x + 235];
        int ink = 0;
        for (int x = 90; x < 170; ++x) ink += screen->Row(o.y + y)[o.x + x] != paper;
        return ink;
    };
    int checked = 0;
    for (int type : {kEventConjunction, kEventMoonPhase}) {
        int index = -1;
        for (int i = 0; i < eventList.count && index < 0; ++i) {
            const EventRecord& e = eventList.records[i];
            if (e.type == type && (type != kEventConjunction || e.secondBody > 0)) index = i;
        }
        if (index < 0) continue;
        const EventRecord e = eventList.records[index];
        Call([&] { SetListSelection(kEventList, index - FindFirstFilteredEvent()); });
        Command(kEventList);
        const PlanetFormState& s = planetFormState;
        EXPECT_EQ(s.year, e.year);
        EXPECT_EQ(s.month, e.month);
        EXPECT_EQ(s.day, e.day);
        EXPECT_EQ(s.hour, e.hour);
        EXPECT_EQ(s.minute, e.minute);
        char text[40];
        FormatDate(text, e.day, e.month, e.year);
        EXPECT_EQ(Text(kDate), text);
        std::snprintf(text, sizeof text, "%02d:%02d", e.hour, e.minute);
        EXPECT_EQ(Text(kTime), text);
        EXPECT_GT(bar(0), 40) << "the Sun's bar, type " << type;
        EXPECT_GT(bar(1), 40) << "the first body's bar, type " << type;
        if (type == kEventConjunction) EXPECT_GT(bar(2), 40) << "the second body's bar";
        else EXPECT_EQ(bar(2), 0) << "no third bar for a Moon phase";
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// Every view shows the form's date and time as the site's clock reads them, the observing
// time's own (a UT "20:00" read as the wrong hour), and the date form opened from the
// fields starts in local time; "show on the chart" hands the form's instant to the
// observing time, runs the planets' search and asks for the chart.
TEST_F(PlanetAssistantTest, TimeDisplayAndShowOnTheChart) {
    SetFormDialogProc(1900, &StandInFormProc<1900>);
    ASSERT_EQ(AllocSelectionList(), 1);
    // 00:30 local on 16 January, 23:30 UT on the 15th (the site is an hour ahead).
    planetFormSettings.rememberedYear = 2025, planetFormSettings.rememberedMonth = 1;
    planetFormSettings.rememberedDay = 16;
    planetFormSettings.rememberedHour = 0, planetFormSettings.rememberedMinute = 30;
    char local[40];
    FormatDate(local, 16, 1, 2025);
    // A UT choice left in the date form elsewhere is not what the fields show.
    Call([] { ShowDateInUT(); });
    Open();
    for (int view : {kEcliptic, kEvents, kRiseSet, kSunView}) {
        Pick(kViewPopup, kViewList, view);
        EXPECT_EQ(dateEdit.utFlag, 0) << view;
        EXPECT_EQ(Text(kDate), local) << view;
        EXPECT_EQ(Text(kTime), "00:30") << view;
    }
    Key(platform::kKeyLeft);   // 21 January
    FormatDate(local, 21, 1, 2025);
    EXPECT_EQ(Text(kDate), local);
    Command(kShowOnChart);
    EXPECT_EQ(GetCurrentFormId(), 1900);
    EXPECT_EQ(observingDateTime.day, 21);
    EXPECT_EQ(observingDateTime.hour, 0);
    EXPECT_EQ(observingDateTime.minute, 30);
    ASSERT_GT(selectionList.recordCount, 0);
    for (int i = 0; i < selectionList.recordCount; ++i) EXPECT_EQ(selectionList.records[i].typeCode, 27) << i;
    Stop();
    SetFormDialogProc(1900, nullptr);
    FreeSelectionList();
}

// At every night level the Events rows stand on their own dark rows in the night red: no
// white box under a row's text, no pixel with green or blue in the list, and each row inked.
TEST_F(PlanetAssistantTest, AtEveryNightLevelTheEventRowsAreRedOnTheirRows) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "night level " << level);
        Call([level] { UseNightLevel(level); });
        Open();
        Pick(kViewPopup, kViewList, kEvents);
        ASSERT_GT(eventList.count, 2);
        const platform::Window list = Item(kEventList);
        const platform::Surface* screen = platform::WindowSurface(list);
        const platform::Point o = platform::WindowOrigin(list);
        const platform::Rect r = platform::GetClientRect(list);
        const platform::Rect onScreen{o.x, o.y, o.x + r.Width(), o.y + r.Height()};
        EXPECT_EQ(PixelsOutsideNightPalette(*screen, onScreen), 0);
        int rowHeight = 0;
        Call([&] { rowHeight = platform::ListRowHeight(list); });
        for (int row = 0; row < 3; ++row) {
            const platform::Rect text{o.x, o.y + row * rowHeight, o.x + r.Width() / 2, o.y + (row + 1) * rowHeight};
            EXPECT_GT(PixelsRedderThan(*screen, text, 4), 30) << "row " << row;
        }
        Command(kBack);
    }
    Call([] { UseNightLevel(0); });
}

// The form's first view, the ecliptic strip with its table, draws in the colour scheme of
// the mode: at every night level no pixel with green or blue a dark-adapted eye would see,
// whatever colours the chart last drew with (it was never opened here, and then it drew at
// night); back by day, dark text on the light ground and no night red left.
TEST_F(PlanetAssistantTest, TheEclipticViewFollowsTheNightMode) {
    const platform::Surface* screen = nullptr;
    platform::Rect area{};
    auto count = [&](auto&& wanted) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += wanted(screen->Row(y)[x]);
        return n;
    };
    auto open = [&] {
        Open();
        ASSERT_EQ(planetFormState.view, kEcliptic);
        screen = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        const Bounds b = PlanetDrawingArea();
        area = platform::Rect{o.x + b.x, o.y + b.y, o.x + b.x + b.width, o.y + b.y + b.height};
    };
    // Green or blue above 60 (5-bit 8 and up).
    const auto coloured = [](std::uint16_t p) { return ((p >> 5) & 31) >= 8 || (p & 31) >= 8; };
    const auto red = [](std::uint16_t p) { return (p & 0x3FF) == 0 && (p >> 10) != 0; };
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "night level " << level);
        Call([level] { UseNightLevel(level); });
        open();
        EXPECT_EQ(count(coloured), 0);
        // The table's text and the strip's lines and labels are there, in red.
        EXPECT_GT(count(red), 1500);
        Command(kBack);
        // As the chart leaves its colours after drawing at night.
        Call([] { SetChartColors(); });
    }
    Call([] { UseNightLevel(0); });
    open();
    EXPECT_EQ(count(red), 0);
    EXPECT_GT(count([](std::uint16_t p) { return p == 0; }), 1500) << "black text on the scheme's white";
    Command(kBack);
}

// The time the other views show leaves nothing on the Charts (but for Elevation), by day and
// at night ("19:00" stayed under the chart).
TEST_F(PlanetAssistantTest, TheChartsPutTheTimeAway) {
    for (int night : {0, 1}) {
        Call([night] {
            preferences.word[pref::nightMode] = night;
            SetNightColours(night);
        });
        Open();
        Pick(kViewPopup, kViewList, kEcliptic);
        ASSERT_TRUE(platform::IsWindowVisible(Item(kTime)));
        Pick(kViewPopup, kViewList, kCharts);
        ASSERT_FALSE(platform::IsWindowVisible(Item(kTime)));
        int left = -1;
        Call([&] { left = PixelsLeftWhereHidden(formWindow, Item(kTime)); });
        EXPECT_EQ(left, 0) << "night " << night;
        Command(kBack);
    }
    Call([] {
        preferences.word[pref::nightMode] = 0;
        SetNightColours(0);
    });
}

// The date and the time fields hold their whole text at every scale, side by side ("10/12/202"
// lost its last digit under the time) and a blank apart.
class PlanetAssistantScaledTest : public PlanetAssistantTest, public ::testing::WithParamInterface<int> {
protected:
    PlanetAssistantScaledTest() { options.scale = GetParam(); }
};

TEST_P(PlanetAssistantScaledTest, DateAndTimeFieldsHoldTheirText) {
    planetFormSettings.rememberedYear = 2026, planetFormSettings.rememberedMonth = 12;
    planetFormSettings.rememberedDay = 10;
    planetFormSettings.rememberedHour = 20, planetFormSettings.rememberedMinute = 0;
    Open();
    for (int view : {kEcliptic, kEvents}) {
        Pick(kViewPopup, kViewList, view);
        for (int id : {kDate, kTime}) {
            TextRoom r;
            Call([&] { r = MeasureControlText(Item(id)); });
            EXPECT_EQ(r.text.size(), id == kDate ? 10u : 5u) << r.text;
            EXPECT_LE(r.needed, r.room) << "scale " << GetParam() << " field " << id << " \"" << r.text << "\"";
        }
        Call([&] {
            EXPECT_LE(platform::GetRectInParent(Item(kNow)).right, platform::GetRectInParent(Item(kDate)).left);
            EXPECT_LE(platform::GetRectInParent(Item(kDate)).right, platform::GetRectInParent(Item(kTime)).left);
            EXPECT_LE(platform::GetRectInParent(Item(kTime)).right, 240 * GetParam());
            // On the screen the two read apart: at scale 1 they ran together ("10/12/202621:00").
            const FieldInk date = FieldInkColumns(Item(kDate)), time = FieldInkColumns(Item(kTime));
            ASSERT_GE(date.right, 0);
            ASSERT_GE(time.left, 0);
            EXPECT_GE(time.left - date.right - 1, FieldBlankWidth(Item(kDate))) << "scale " << GetParam();
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PlanetAssistantScaledTest, ::testing::Values(1, 2, 3));

}  // namespace
