// The yearly darkness chart and the Twilight form (2410) on the headless screen: the bands
// of a summer and a winter night at London and Tromso, a year or two across, time modes,
// a planet's moving curves, the date cursor by stylus and keys, the object from the caller,
// the planet list and the finder.
#include "settings/twilight_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "settings/darkness_chart.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/form_paint_step.h"
#include "shell/forms_fixture.h"
#include "shell/time_bar.h"
#include "sky/engine/chart_services.h"
#include "support/fixture_files.h"
#include "support/drawn_texts.h"
#include "support/golden_screen.h"
#include "support/observing_state.h"
#include "support/recorded_reports.h"

namespace {

using namespace twilight;

constexpr int kBackForm = 60201;

std::uint16_t Pixel(platform::Color c) { return platform::ColorToPixel(c) & 0x7FFF; }

class TwilightTest : public FormScreenFixture {
protected:
    void SetUp() override {
        options.start = platform::LocalTime{2024, 5, 17, 22, 0, 0, 0, 5};
        Configure();
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        UseTestSite(51.5074, 0.1278, 0);
        observerLocation.daylight = 0;
        darknessForm = DarknessFormState{};
        timeBar = TimeBarState{};
        ClearRecordedReports();
        platform::DialogLayout back;
        std::string error;
        ASSERT_TRUE(platform::ParseDialogLayout("dialog 60201\nrect 0 0 240 320\n", &back, &error)) << error;
        platform::RegisterDialogLayout(back);
        SetFormDialogProc(kBackForm, &StandInFormProc<kBackForm>);
        SetFormDialogProc(FormId::Twilight, &TwilightForm);
        StartWithMainWindow(&FormHostProc);
    }
    virtual void Configure() {}
    void TearDown() override {
        platform::headless::KeyUp(platform::kKeyRight);
        platform::headless::KeyUp(platform::kKeyDown);
        Stop();
        Call([] { FreeTimeBarBitmap(); });
        SetFormDialogProc(FormId::Twilight, nullptr);
        SetFormDialogProc(kBackForm, nullptr);
        FormScreenFixture::TearDown();
    }
    void Open() {
        Call([] { GotoForm(FormIdOf(kBackForm)); });
        ASSERT_TRUE(RunUntilIdle());
        Call([] { GotoForm(FormId::Twilight); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Twilight));
    }
    // The chart drawn again for an object, as the form draws it.
    void Chart(double ra, double dec, int body, int year, int month, int mode) {
        Call([=] {
            DrawOnForm(formWindow, [=] {
                const Observer observer = CurrentObserver();
                DrawYearDarknessChart(observer, MakeInstant(observer, year, month, 1), "Test", 0, 0, ra, dec, body, mode);
            });
        });
        RunUntilIdle();
    }
    std::uint16_t PixelAt(int x, int y) {
        const platform::Surface* s = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        return s->Row(y + o.y)[x + o.x] & 0x7FFF;
    }
    platform::Point Screen(int x, int y) {
        const platform::Point o = platform::WindowOrigin(formWindow);
        return platform::Point{x + o.x, y + o.y};
    }
    // The column of day index d and the y of an hour of the night (24 = midnight).
    static int Column(int d) {
        const DarknessChartGeometry g = GetDarknessChartGeometry();
        return g.x0 + static_cast<int>(d * g.pixelsPerDay);
    }
    static int Row(double hour) {
        const DarknessChartGeometry g = GetDarknessChartGeometry();
        return g.y0 + static_cast<int>(hour * g.pixelsPerHour);
    }
    // The rows of one column that have the colour.
    std::vector<int> RowsOf(int x, platform::Color c) {
        std::vector<int> rows;
        for (int y = 24; y < 298; ++y)
            if (PixelAt(x, y) == Pixel(c)) rows.push_back(y);
        return rows;
    }
    SavedObservingState saved;
};

const platform::Color kBackground = platform::Rgb(102, 102, 153);
const platform::Color kTwilight = platform::Rgb(0, 0, 102);
const platform::Color kNight = platform::Rgb(0, 0, 0);
const platform::Color kTransit = platform::Rgb(255, 0, 0);

TEST_F(TwilightTest, FromTheMenuWithNoObjectTheCurrentMonthShowsTheDarknessAlone) {
    Open();
    EXPECT_EQ(darknessForm.chartYear, 2024);
    EXPECT_EQ(darknessForm.chartMonth, 5);
    EXPECT_EQ(Text(kDate), "01/05/2024");
    EXPECT_LT(darknessForm.ra, 0.0f);
    EXPECT_EQ(DarknessChartDays(), 380);
    for (int x = 20; x < 240; x += 7) EXPECT_TRUE(RowsOf(x, kTransit).empty()) << x;
    // The pixels per day are the chart's; under the first column the cursor shows day 1.
    EXPECT_FLOAT_EQ(timeBar.pixelsPerDay, (240.0f - 8.0f) / 380.0f);
    Call([] { DrawOnForm(formWindow, [] { DrawDarknessGraph(20, 100); }); });
    EXPECT_EQ(Text(kDate), "01/05/2024");
    // A column holds more than one day; the cursor takes the nearest.
    Call([] { DrawOnForm(formWindow, [] { DrawDarknessGraph(20 + static_cast<int>(std::lround(31 * timeBar.pixelsPerDay)), 100); }); });
    EXPECT_EQ(Text(kDate), "01/06/2024");
}

TEST_F(TwilightTest, LondonHasNoAstronomicalNightAroundMidsummerButOneInWinter) {
    Open();
    Chart(-1, 0, -1, 2024, 1, kDarknessLocalTime);
    const int midnight = Row(24.5);  // 00:30, off the midnight hour line
    EXPECT_EQ(PixelAt(Column(172), midnight), Pixel(kTwilight)) << "21 June";
    EXPECT_EQ(PixelAt(Column(355), midnight), Pixel(kNight)) << "21 December";
    EXPECT_EQ(PixelAt(Column(10), midnight), Pixel(kNight)) << "11 January";
    // At 19:00 in January it is already night, in June still day.
    EXPECT_EQ(PixelAt(Column(10), Row(19.5)), Pixel(kNight));
    EXPECT_EQ(PixelAt(Column(172), Row(19.5)), Pixel(kBackground));
}

// At night the day, the twilight and the night are three reds apart (the day was the
// night's black), and nothing of the chart's area is of another colour than red.
TEST_F(TwilightTest, AtNightTheDayAndTheNightStayApartInReds) {
    Open();
    for (const int night : {1, 3}) {
        SCOPED_TRACE("night " + std::to_string(night));
        Call([night] {
            preferences.word[pref::nightMode] = night;
            SetNightColours(night);
        });
        Chart(-1, 0, -1, 2024, 1, kDarknessLocalTime);
        const platform::Color day = platform::PixelToColor(PixelAt(Column(172), Row(19.5)));
        const platform::Color dark = platform::PixelToColor(PixelAt(Column(10), Row(19.5)));
        const platform::Color twilight = platform::PixelToColor(PixelAt(Column(172), Row(24.5)));
        EXPECT_NE(day, dark);
        EXPECT_NE(day, twilight);
        EXPECT_NE(twilight, dark);
        for (const platform::Color c : {day, dark, twilight}) {
            EXPECT_EQ(platform::GreenOf(c), 0);
            EXPECT_EQ(platform::BlueOf(c), 0);
        }
    }
    Call([] {
        preferences.word[pref::nightMode] = 0;
        SetNightColours(0);
    });
}

TEST_F(TwilightTest, TromsoKeepsTheSunUpAtMidsummer) {
    UseTestSite(69.6492, -18.9553, 60);
    Open();
    Chart(-1, 0, -1, 2024, 1, kDarknessLocalTime);
    EXPECT_EQ(PixelAt(Column(172), Row(24.5)), Pixel(kBackground)) << "no band at -1 degrees";
    EXPECT_EQ(PixelAt(Column(355), Row(24.5)), Pixel(kNight));
    // In the polar night the Sun stays below -1 degrees: the band runs from the chart's
    // 14:00 on, twilight (-6) with it, since the Sun only rises to -3 degrees at noon.
    EXPECT_EQ(PixelAt(Column(355), Row(14.5)), Pixel(kTwilight));
    EXPECT_EQ(PixelAt(Column(355), Row(13.5)), Pixel(kBackground));
}

TEST_F(TwilightTest, UniversalTimeGivesTheSameBandsWhateverTheZone) {
    Open();
    auto capture = [&] {
        std::vector<std::uint16_t> pixels;
        for (int y = 30; y < 290; y += 2)
            for (int x = 20; x < 240; x += 3) pixels.push_back(PixelAt(x, y));
        return pixels;
    };
    Chart(-1, 0, -1, 2024, 1, kDarknessUniversalTime);
    const auto zoneZero = capture();
    observerLocation.zoneMinutes = 120;
    Chart(-1, 0, -1, 2024, 1, kDarknessUniversalTime);
    EXPECT_EQ(capture(), zoneZero);
    Chart(-1, 0, -1, 2024, 1, kDarknessLocalTime);
    EXPECT_NE(capture(), zoneZero);
}

TEST_F(TwilightTest, VenusMovesDayByDayUnlikeAFixedPlace) {
    Open();
    Chart(0, 0, 3, 2024, 1, kDarknessLocalTime);
    std::vector<int> venus;
    for (int d : {0, 100, 200, 300}) {
        const auto rows = RowsOf(Column(d) + 1, kTransit);
        venus.push_back(rows.empty() ? -1 : rows.front());
    }
    // Venus, morning star in January, crosses the meridian by day in the summer: its
    // transit leaves the night chart, unlike a fixed place whose transit moves steadily.
    int shown = 0;
    for (int y : venus) shown += y >= 0;
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, 4);
    Chart(16.0, -20.0, -1, 2024, 1, kDarknessLocalTime);
    const auto fixed = RowsOf(Column(100) + 1, kTransit);
    ASSERT_FALSE(fixed.empty());
}

TEST_F(TwilightTest, ACometsDaysLeaveTheObservingDateAsItWas) {
    SetObservingDateTime(2024, 5, 17, 21, 45, 10);
    Open();
    Call([] {
        DrawOnForm(formWindow, [] {
            const Observer observer = CurrentObserver();
            DrawYearDarknessChart(observer, MakeInstant(observer, 2024, 1, 1), "2P/Encke", kCatalogComet, 0, 3.0, 20.0,
                                  -1, 0);
        });
    });
    RunUntilIdle();
    const ObservingDateTime& t = observingDateTime;
    EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20240517);
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 21 * 3600 + 45 * 60 + 10);
    EXPECT_EQ(selectionCriteria.day, 17) << "the search criteria's copy too";
}

TEST_F(TwilightTest, AHeldNavigationKeyStopsTheDrawing) {
    Open();
    platform::headless::KeyDown(platform::kKeyDown);
    Chart(-1, 0, -1, 2024, 1, kDarknessLocalTime);
    EXPECT_EQ(PixelAt(Column(355), Row(24.5)), Pixel(kBackground));
    platform::headless::KeyUp(platform::kKeyDown);
}

TEST_F(TwilightTest, OpenDarknessFormTakesTheObjectAndMonth) {
    Call([] { GotoForm(FormIdOf(kBackForm)); });
    RunUntilIdle();
    Call([] { OpenDarknessForm("NGC 7000 North America", 42, 7000, 20.98, 44.3, -1, 2025, 3); });
    RunUntilIdle();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Twilight));
    EXPECT_STREQ(darknessForm.name, "NGC 7000 North");
    EXPECT_EQ(std::strlen(darknessForm.name), 14u);
    EXPECT_EQ(darknessForm.chartYear, 2025);
    EXPECT_EQ(darknessForm.chartMonth, 3);
    EXPECT_EQ(darknessForm.objectFlag, 1);
    EXPECT_FLOAT_EQ(darknessForm.ra, 20.98f);
    EXPECT_EQ(Text(kDate), "01/03/2025");
}

TEST_F(TwilightTest, ASmallPenMoveDrawsNoCursorUntilThePenIsLifted) {
    Open();
    const std::string first = Text(kDate);
    platform::headless::PenDown(Screen(120, 150));
    platform::headless::PenMove(Screen(122, 151));
    EXPECT_EQ(Text(kDate), first);
    platform::headless::PenUp(Screen(122, 151));
    EXPECT_NE(Text(kDate), first);
    // A drag beyond 3 pixels follows the pen.
    platform::headless::PenDown(Screen(60, 150));
    platform::headless::PenMove(Screen(80, 150));
    const std::string moved = Text(kDate);
    EXPECT_NE(moved, first);
    platform::headless::PenUp(Screen(80, 150));
    EXPECT_EQ(Text(kDate), moved);
}

TEST_F(TwilightTest, AHeldRightArrowStepsAPixelAtATimeToTheChartsEdge) {
    Open();
    Key(platform::kKeyRight);
    EXPECT_EQ(darknessForm.cursorX, 21);
    Key(platform::kKeyLeft);
    Key(platform::kKeyLeft);
    EXPECT_EQ(darknessForm.cursorX, 20) << "the step off the chart is undone";
    platform::headless::KeyDown(platform::kKeyRight);
    platform::headless::KeyUp(platform::kKeyRight);
    EXPECT_EQ(darknessForm.cursorX, 239);
}

TEST_F(TwilightTest, ThePlanetListAndTheFinderChooseTheObject) {
    Open();
    Pick(kPlanetPopup, kPlanetList, 1);
    EXPECT_STREQ(darknessForm.name, "Venus");
    EXPECT_EQ(darknessForm.bodyIndex, 3);
    EXPECT_GE(darknessForm.ra, 0.0f);

    // The finder is asked for with this form to come back to (it is not built here).
    Command(kPick);
    EXPECT_EQ(chartCentreRequest.returnFormId, FormNumber(FormId::Twilight));
    EXPECT_EQ(darknessForm.pickRequest, 1);
    // A Messier object chosen there becomes the form's object at the next first paint.
    ObjectRef m101;
    m101.catalog = kCatalogNgc;
    m101.number = 5457;
    m101.ra = 14.05f;
    m101.dec = 54.35f;
    Call([&] {
        SetObjectSelection(&m101, 101);
        objectSelection.kind = 5;
    });
    Open();
    EXPECT_STREQ(darknessForm.name, "M101, NGC5457");
    EXPECT_EQ(darknessForm.bodyIndex, -1);
    EXPECT_FLOAT_EQ(darknessForm.dec, 54.35f);
    EXPECT_EQ(darknessForm.pickRequest, 0);
}

TEST_F(TwilightTest, TheLondonChartFromJanuaryLooksAsItShould) {
    Call([] { GotoForm(FormIdOf(kBackForm)); });
    RunUntilIdle();
    Call([] { OpenDarknessForm("", 0, 0, -1.0, 0.0, -1, 2024, 1); });
    RunUntilIdle();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Twilight));
    // The date field is checked as a value above.
    ExpectScreenLike(std::filesystem::path(VELKARION_TEST_DATA) / "settings" / "darkness_london_2024-01_1x.png",
                     {platform::Rect{130, 298, 218, 320}});
}

// The time modes' list shows its longest row, "Universal Time (UT)", whole at each scale,
// on the trigger and in the open list.
class TwilightScaleTest : public TwilightTest, public ::testing::WithParamInterface<int> {
protected:
    void Configure() override { options.scale = GetParam(); }
};

TEST_P(TwilightScaleTest, TheTimeModesShowWhole) {
    Open();
    ExpectPopupShowsWhole(kTimeModePopup, kTimeModeList, "Universal Time (UT)");
}

// The month initials shown on a chart and whether every text of it stands whole inside the
// chart area and apart from the others: each wrong text described.
struct ChartTexts {
    int initials = 0;
    std::vector<std::string> faults;
};

ChartTexts JudgeChartTexts(const DrawnTexts& texts, int scale) {
    // The chart fills the screen under the title band, down to the bottom bar.
    const platform::Rect area{0, 24 * scale, platform::ScreenWidth(), platform::ScreenHeight() - 22 * scale};
    ChartTexts out;
    out.faults = texts.NotWholeInside(area);
    for (const std::string& overprinted : texts.Overprinted()) out.faults.push_back(overprinted);
    for (const DrawnText& t : texts.Showing())
        out.initials += t.text.size() == 1 && std::strchr("JFMASOND", t.text[0]) != nullptr;
    return out;
}

// Every text of the chart, the month initials, the hours, the object's name and the legend,
// whole inside the chart and apart at each scale, by day and at night; a year's chart names
// its twelve months (the thirteenth initial, at the last columns, was cut at the right edge).
TEST_P(TwilightScaleTest, TheChartsTextsStandWholeAndApart) {
    Open();
    for (const int night : {0, 1, 3}) {
        SCOPED_TRACE("night " + std::to_string(night));
        Call([night] {
            preferences.word[pref::nightMode] = night;
            SetNightColours(night);
        });
        DrawnTexts texts;
        Chart(5.59, -5.39, -1, 2024, 1, 0);
        const ChartTexts chart = JudgeChartTexts(texts, GetParam());
        EXPECT_EQ(chart.faults, std::vector<std::string>{});
        EXPECT_EQ(chart.initials, 12);
    }
    Call([] {
        preferences.word[pref::nightMode] = 0;
        SetNightColours(0);
    });
}

INSTANTIATE_TEST_SUITE_P(Scales, TwilightScaleTest, ::testing::Values(1, 2, 3));

class TwilightLandscapeTest : public TwilightTest {
protected:
    void Configure() override {
        options.width = 320;
        options.height = 240;
    }
};

TEST_F(TwilightLandscapeTest, AWideScreenShowsTwoYears) {
    Open();
    EXPECT_EQ(DarknessChartDays(), 720);
    EXPECT_FLOAT_EQ(timeBar.pixelsPerDay, (320.0f - 8.0f) / 720.0f);
    // Every thirty days an initial, each whole: the last, at the right edge, is left out.
    DrawnTexts texts;
    Chart(5.59, -5.39, -1, 2024, 1, 0);
    const ChartTexts chart = JudgeChartTexts(texts, 1);
    EXPECT_EQ(chart.faults, std::vector<std::string>{});
    EXPECT_EQ(chart.initials, 23);
}

}  // namespace

namespace {

// The band edges against the Sun's geometric crossings of -1, -6 and -18 degrees from
// astronomy-engine (tests/data/eclipses/events_reference.txt, "dark" rows: every fifth day
// of 2024 at Paris, Tromso and Santiago, hours of UT).
TEST(DarknessBands, EdgesAreTheSunsOwnCrossingsOfTheBandAltitude) {
    SavedObservingState saved;
    const auto rows = ReadTaggedFixtureRows("eclipses/events_reference.txt", "dark");
    ASSERT_GT(rows.size(), 600u);
    // Latitude, longitude (west) and the zone of each site's clock, so that each night falls
    // on one clock date.
    const double sites[3][3] = {{48.8566, -2.3522, 60}, {69.6496, -18.9560, 60}, {-33.4489, 70.6693, -240}};
    int compared = 0;
    for (const auto& r : rows) {
        const int site = static_cast<int>(r[0]);
        const int zone = static_cast<int>(sites[site][2]);
        UseTestSite(sites[site][0], sites[site][1], zone);
        const double set = r[5] + zone / 60.0, rise = r[6] + zone / 60.0;
        const int year = static_cast<int>(r[2]), month = static_cast<int>(r[3]), day = static_cast<int>(r[4]);
        SCOPED_TRACE(testing::Message() << "site " << site << " at " << r[1] << " on " << year << "-" << month << "-"
                                        << day);
        const Observer observer = CurrentObserver();
        const SunBandEvents e = GetSunBandEvents(observer, MakeInstant(observer, year, month, day), r[1], zone);
        const bool setReference = r[5] >= 0.0, riseReference = r[6] >= 0.0;
        // The Sun's lowest point within a few minutes' motion of the altitude is left out:
        // there the crossing itself hangs on a hundredth of a degree.
        if (setReference && riseReference && rise - set < 0.5) continue;
        if (!setReference) {  // above or below the altitude all day
            EXPECT_TRUE(!e.night || (e.evening <= 14.0 && e.morning >= 34.0));
            continue;
        }
        ASSERT_TRUE(e.night);
        EXPECT_NEAR(e.evening, set, 2.0 / 60.0);
        if (riseReference) {
            EXPECT_NEAR(e.morning, rise, 2.0 / 60.0);
        } else {
            EXPECT_GE(e.morning, 34.0);
        }
        ++compared;
    }
    EXPECT_GT(compared, 400);
}

// Every night of 2024 from 40 to 70 degrees north against python3-ephem's moving Sun
// (tests/data/settings/darkness_band_edges.txt): each edge within 2 minutes, an edge the
// Sun passes at its upper culmination outside the chart's 14:00 to 10:00, and no night
// where the Sun stays above the altitude.
struct EphemNight {
    int site, year, month, day;
    double edges[3][2];  // evening, morning of -1, -6, -18 degrees
};

struct EphemSite {
    double latitude, longitudeWest;
    int zone;
};

void ReadEphemNights(std::vector<EphemSite>* sites, std::vector<EphemNight>* nights) {
    for (const auto& r : ReadTaggedFixtureRows("settings/darkness_band_edges.txt", "site"))
        sites->push_back(EphemSite{r[1], r[2], static_cast<int>(r[3])});
    for (const auto& r : ReadTaggedFixtureRows("settings/darkness_band_edges.txt", "night")) {
        EphemNight n{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]), {}};
        for (int b = 0; b < 3; ++b) n.edges[b][0] = r[4 + 2 * b], n.edges[b][1] = r[5 + 2 * b];
        nights->push_back(n);
    }
}

constexpr double kBandAltitude[3] = {-1.0, -6.0, -18.0};

TEST(DarknessBands, EveryNightFrom40To70NorthFollowsTheMovingSun) {
    SavedObservingState saved;
    std::vector<EphemSite> sites;
    std::vector<EphemNight> nights;
    ReadEphemNights(&sites, &nights);
    ASSERT_EQ(sites.size(), 15u);
    ASSERT_EQ(nights.size(), 15u * 366u);
    int compared = 0, grazing = 0;
    for (const EphemNight& n : nights) {
        const EphemSite& site = sites[static_cast<std::size_t>(n.site)];
        UseTestSite(site.latitude, site.longitudeWest, site.zone);
        for (int b = 0; b < 3; ++b) {
            SCOPED_TRACE(testing::Message() << site.latitude << " N on " << n.year << "-" << n.month << "-" << n.day
                                            << " at " << kBandAltitude[b]);
            const Observer observer = CurrentObserver();
            const SunBandEvents e =
                GetSunBandEvents(observer, MakeInstant(observer, n.year, n.month, n.day), kBandAltitude[b], site.zone);
            const double evening = n.edges[b][0], morning = n.edges[b][1];
            if (evening == 0.0 && morning == 0.0) {
                // A night the Sun only grazes the altitude may still be found, but briefly.
                EXPECT_TRUE(!e.night || e.morning - e.evening < 0.1);
                continue;
            }
            if (evening > 0.0 && morning > 0.0 && morning - evening < 0.3) {
                // Within a few hundredths of a degree of the lowest point the crossings hang
                // on the theory's last arc second: a short night is all that is asked.
                EXPECT_TRUE(!e.night || e.morning - e.evening < 0.5);
                ++grazing;
                continue;
            }
            ASSERT_TRUE(e.night);
            if (evening < 0.0) {
                EXPECT_LE(e.evening, 14.0);
            } else {
                EXPECT_NEAR(e.evening, evening, 2.0 / 60.0);
            }
            if (morning < 0.0) {
                EXPECT_GE(e.morning, 34.0);
            } else {
                EXPECT_NEAR(e.morning, morning, 2.0 / 60.0);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 14000);
    EXPECT_LT(grazing, 40);
}

// The charts of 2024 drawn at Paris (its winter clock) and at 49, 60 and 70 degrees north:
// no band leaves the chart (the title band and the bottom bar keep what they hold), and in
// every column each band starts and ends where the moving Sun of python3-ephem crosses its
// altitude (probes 2 pixels, 10 minutes, inside and outside).
TEST_F(TwilightTest, TheChartsOf2024HaveNoStripeAndTheirBandsFollowTheSun) {
    std::vector<EphemSite> sites;
    std::vector<EphemNight> nights;
    ReadEphemNights(&sites, &nights);
    ASSERT_EQ(sites.size(), 15u);
    ASSERT_NEAR(sites[14].latitude, 48.8566, 1e-4);
    Open();
    for (int site : {14, 5, 11, 13}) {
        SCOPED_TRACE(testing::Message() << "latitude " << sites[site].latitude);
        UseTestSite(sites[site].latitude, sites[site].longitudeWest, sites[site].zone);
        // The chart drawn on a screen-sized canvas of one colour: what it leaves of that colour
        // outside the chart area is what it did not touch.
        const platform::Color sentinel = platform::Rgb(255, 0, 255);
        std::vector<std::uint16_t> canvas(240 * 320);
        Call([&] {
            DrawOnForm(formWindow, [&] {
                DrawWindow* dib = CreateOffscreenDIB(240, 320, 16);
                ASSERT_NE(dib, nullptr);
                DrawWindow* previous = SetDrawWindow(dib);
                SetForeColor(sentinel);
                DrawRectangle(Bounds{0, 0, 240, 320}, 0);
                const Observer observer = CurrentObserver();
                DrawYearDarknessChart(observer, MakeInstant(observer, 2024, 1, 1), "", 0, 0, -1.0, 0.0, -1,
                                      kDarknessLocalTime);
                for (int y = 0; y < 320; ++y)
                    std::memcpy(&canvas[static_cast<std::size_t>(y) * 240], dib->pixels + (319 - y) * dib->stride, 480);
                SetDrawWindow(previous);
                DeleteOffscreen(dib);
            });
        });
        auto at = [&](int x, int y) {
            return static_cast<std::uint16_t>(canvas[static_cast<std::size_t>(y) * 240 + x] & 0x7FFF);
        };
        int outside = 0;
        for (int y = 0; y < 320; y = y == 23 ? 298 : y + 1)
            for (int x = 0; x < 240; ++x) outside += at(x, y) != Pixel(sentinel);
        EXPECT_EQ(outside, 0) << "pixels drawn outside the chart";

        const platform::Color bands[3] = {platform::Rgb(51, 102, 204), kTwilight, kNight};
        auto depth = [&](int x, int y) {  // -1 no band, 0..2 the deepest band, 3 a line or a label
            const std::uint16_t p = at(x, y);
            if (p == Pixel(kBackground)) return -1;
            for (int b = 2; b >= 0; --b)
                if (p == Pixel(bands[b])) return b;
            return 3;
        };
        const DarknessChartGeometry g = GetDarknessChartGeometry();
        int lastColumn = -1, probes = 0;
        for (int d = 0; d < 366; ++d) {
            const int column = Column(d);
            if (column == lastColumn || column >= 240) continue;
            lastColumn = column;
            const EphemNight& n = nights[static_cast<std::size_t>(site * 366 + d)];
            for (int b = 0; b < 3; ++b) {
                SCOPED_TRACE(testing::Message() << n.year << "-" << n.month << "-" << n.day << " band " << b);
                const double evening = n.edges[b][0], morning = n.edges[b][1];
                if (evening == 0.0 && morning == 0.0) {
                    const int at = depth(column, Row(24.5));
                    if (at != 3) {
                        EXPECT_LT(at, b);
                    }
                    continue;
                }
                if (evening > 0.0 && morning > 0.0 && morning - evening < 0.3) continue;
                const double from = evening < 0.0 ? 14.0 : std::max(evening, 14.0);
                const double to = morning < 0.0 ? 34.0 : std::min(morning, 34.0);
                const int top = Row(from), bottom = Row(to);
                if (bottom - top <= 4) continue;
                auto expect = [&](int y, bool inside) {
                    const int at = depth(column, y);
                    if (at == 3) return;
                    ++probes;
                    if (inside) {
                        EXPECT_GE(at, b) << "row " << y;
                    } else {
                        EXPECT_LT(at, b) << "row " << y;
                    }
                };
                expect(top + 2, true);
                expect(bottom - 2, true);
                if (from > 14.0 + 3.0 / g.pixelsPerHour) expect(top - 2, false);
                if (to < 34.0 - 3.0 / g.pixelsPerHour) expect(bottom + 2, false);
            }
        }
        EXPECT_GT(probes, 500);
    }
}

// Paris on 2024-06-05: the Sun reaches -18.6 degrees, so the night band is drawn.
TEST(DarknessBands, AstronomicalNightLastsWhileTheSunGoesBelowMinus18) {
    SavedObservingState saved;
    UseTestSite(48.8566, -2.3522, 0);
    const SunBandEvents e = GetSunBandEvents(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 6, 5), -18.0, 0);
    EXPECT_TRUE(e.night);
    EXPECT_GT(e.morning - e.evening, 0.5);
}

}  // namespace
