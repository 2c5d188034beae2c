// The sky views: what the chart's modes 2 to 4 and the embedded views draw where, the
// finder chart's matrix cache and restored settings, taps on the views, the status line
// and the view bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "astro/horizontal.h"
#include "astro/precession_nutation.h"
#include "astro/separation.h"
#include "catalog/display_angles.h"
#include "chart/chart_form.h"
#include "chart/chart_sky_taps.h"
#include "chart/chart_tap.h"
#include "platform/gfx_context.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "core/calendar.h"
#include "sky/engine/chart_fixture.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/sky_view_chart.h"
#include "sky/engine/sky_view_internal.h"
#include "support/draw_target_window.h"
#include "support/drawn_texts.h"
#include "support/golden_screen.h"
#include "support/recorded_reports.h"
#include "support/shown_angle.h"

namespace {

constexpr float kArcturusRa = 14.261f, kArcturusDec = 19.18f;
constexpr float kVegaRa = 18.6156f, kVegaDec = 38.78f;
constexpr float kSiriusRa = 6.752f, kSiriusDec = -16.72f;   // below the horizon at the test instant
constexpr float kSpicaRa = 13.42f, kSpicaDec = -11.16f;
constexpr int kArcturus = 0, kVega = 1, kSirius = 2;

const Bounds kView{0, 0, 240, 300};

class SkyViewTest : public ChartTest {
protected:
    // The screen scale of the test.
    virtual int Scale() const { return 1; }
    void SetUp() override {
        ChartTest::SetUp();
        platform::ResetWindows();
        platform::SetScreenGeometry(Scale(), 0, 0);
        InitScreenScale();
        ReleaseFonts();
        CreateSchemeBrushes();
        OpenDrawTargetWindow(platform::Rect{0, 0, 240 * Scale(), 320 * Scale()}, window, dc);
        SetChartSetting(pref::showConstLines, 0);
        skyViewState = SkyViewState{};
        SetSkyViewOwner(0);   // no other form's view: no tracks
        LoadStars(Stars());
        ClearRecordedReports();
    }
    void TearDown() override {
        FreeSkyViewBitmaps();
        FreeChartBitmaps();
        ReleaseFonts();
        CloseDrawTargetWindow(window, dc);
        platform::ResetWindows();
        DeleteSchemeBrushes();
        ChartTest::TearDown();
    }

    virtual std::vector<std::pair<float, float>> Stars() const {
        return {{kArcturusRa, kArcturusDec}, {kVegaRa, kVegaDec}, {kSiriusRa, kSiriusDec}};
    }
    // The sky matrix of the test instant for a chart mode.
    static void BuildSky(int mode) {
        SetChartSetting(pref::chartMode, mode);
        UpdateSkyForDate(mode == kChartModeEquatorialSky ? 0 : 1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30, 0), 1);
    }
    // The view angles (degrees) that centre a place.
    static void CentreOn(float ra, float dec, float* first, float* second) {
        std::int32_t x = 0, y = 0, z = 0;
        ProjectToChart(HoursToFixedAngle(ra), DegreesToFixedAngle(dec), &x, &y, &z);
        *first = static_cast<float>(chartmath::WrapDegrees(std::atan2(double(x), double(y)) * kRadToDeg));
        *second = static_cast<float>(std::asin(z * kUnitPerFixed) * kRadToDeg);
    }
    static const StarRecord& Star(int n) { return BrightStars()[n]; }
    std::vector<platform::Color> Pixels(const Bounds& r) const {
        std::vector<platform::Color> out;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) out.push_back(platform::GetPixel(dc, x, y));
        return out;
    }

    platform::Window window;
    platform::Dc dc;
};

TEST_F(SkyViewTest, ChartModesDrawAroundTheirCentre) {
    for (int mode : {kChartModeWholeSky, kChartModeVisibleSky, kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        BuildSky(mode);
        float first = 0, second = 0;
        CentreOn(kArcturusRa, kArcturusDec, &first, &second);
        DrawSkyView(nullptr, 0, kView, nullptr, 5, first, second, 1);
        EXPECT_EQ(Star(kArcturus).word[starword::hidden], 0);
        EXPECT_NEAR(Star(kArcturus).word[starword::pixelX], 120, 1);
        EXPECT_NEAR(Star(kArcturus).word[starword::pixelY], 150, 1);
    }
}

TEST_F(SkyViewTest, VisibleSkyDropsWhatIsBelowTheHorizon) {
    for (int mode : {kChartModeWholeSky, kChartModeVisibleSky}) {
        BuildSky(mode);
        float first = 0, second = 0;
        CentreOn(kSiriusRa, kSiriusDec, &first, &second);
        ASSERT_LT(second, 0.0f);
        DrawSkyView(nullptr, 0, kView, nullptr, 5, first, second, 1);
        EXPECT_EQ(Star(kSirius).word[starword::hidden], mode == kChartModeVisibleSky ? 1 : 0) << mode;
    }
}

TEST_F(SkyViewTest, DragMovesTheCentreWithThePen) {
    for (int mode : {kChartModeWholeSky, kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        BuildSky(mode);
        float first = 0, second = 0;
        CentreOn(kArcturusRa, kArcturusDec, &first, &second);
        DrawSkyView(nullptr, 0, kView, nullptr, 5, first, second, 0);
        // The pen moves 25 pixels right and 15 down: the sky that lay under the point as
        // far up and left of the centre comes to the centre.
        std::int32_t ra = 0, dec = 0;
        ScreenToSky(skyViewState.view, 120 - 25, 150 - 15, &ra, &dec);
        float newFirst = 0, newSecond = 0;
        ASSERT_EQ(SkyViewPointToCentre(120 - 25, 150 - 15, &newFirst, &newSecond), 1);
        DrawSkyView(nullptr, 0, kView, nullptr, 5, newFirst, newSecond, 0);
        std::int32_t centreRa = 0, centreDec = 0;
        ScreenToSky(skyViewState.view, 120, 150, &centreRa, &centreDec);
        EXPECT_NEAR(centreRa, ra, 292817 / 10);
        EXPECT_NEAR(centreDec, dec, 292817 / 10);
        EXPECT_NEAR(Star(kArcturus).word[starword::pixelX], 145, 4);
        EXPECT_NEAR(Star(kArcturus).word[starword::pixelY], 165, 4);
    }
}

TEST_F(SkyViewTest, StatusLineGivesTheCentresPosition) {
    BuildSky(kChartModeWholeSky);
    float first = 0, second = 0;
    CentreOn(kVegaRa, kVegaDec, &first, &second);
    DrawSkyView(nullptr, 0, kView, nullptr, 5, first, second, 1);
    std::int32_t a = 0, b = 0;
    skyview::PointPosition(120, 150, &a, &b);
    char line1[skyview::kStatusLineSize], line2[skyview::kStatusLineSize];

    // Right ascension / 15 and declination by default.
    skyview::ComposeSkyViewStatus(nullptr, a, b, line1, line2);
    EXPECT_EQ(std::string(line1).substr(0, 15), "10/05/24 22:30 ");
    EXPECT_NE(std::string(line1).find("LST:13:"), std::string::npos) << line1;
    // The place of date: Vega's right ascension has grown by about half a minute since 2000.
    EXPECT_NEAR(a / 292818.0, kVegaRa + 0.009, 0.005);
    EXPECT_NEAR(b / 292817.66, kVegaDec, 0.05);
    char ra[24], dec[24];
    HmsFixToStr(ra, sizeof ra, a);
    DmsFixToStr(dec, sizeof dec, b);
    EXPECT_EQ(std::string(line2), std::string(ra) + "  " + dec + "     ");

    // Azimuth and altitude with "Alt/Az Grid": the altitude first.
    SetChartSetting(pref::showAltAzGrid, 1);
    skyview::PointPosition(120, 150, &a, &b);
    EXPECT_NEAR(b / 292817.66, second, 0.05);
    EXPECT_NEAR(chartmath::WrapDegrees(-a / 292817.66), first, 0.05);
    SelectionRecord record{};
    record.magnitude10 = 3;
    skyview::ComposeSkyViewStatus(&record, a, b, line1, line2);
    char alt[24], az[24];
    DmsFixToStr(alt, sizeof alt, b);
    DmsFixToStr(az, sizeof az, a);
    EXPECT_EQ(std::string(line2), std::string(alt) + "  " + az + "  0.3");
}

TEST_F(SkyViewTest, RecordsPassTheMagnitudeLimitUnlessAlone) {
    BuildSky(kChartModeWholeSky);
    SelectionRecord records[2]{};
    for (SelectionRecord& r : records) {
        r.rightAscension = kArcturusRa;
        r.declination = kArcturusDec;
        r.magnitude10 = 250;
    }
    ProjectObjects(records, 2);
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    DrawSkyView(records, 2, kView, nullptr, 5, first, second, 1);
    EXPECT_EQ(records[0].offChart, 1);
    records[1].cleared = 1;   // tapped: drawn whatever its magnitude
    DrawSkyView(records, 2, kView, nullptr, 5, first, second, 1);
    EXPECT_EQ(records[0].offChart, 1);
    EXPECT_EQ(records[1].offChart, 0);
    // One record is the object of a finder chart: drawn, and labelled at the centre.
    EXPECT_EQ(DrawSkyView(records, 1, kView, nullptr, 5, first, second, 1), -1);
    EXPECT_EQ(records[0].offChart, 0);
    EXPECT_NEAR(SelectionPixelX(records[0]), 120, 1);
}

TEST_F(SkyViewTest, FinderChartKeepsItsMatrixWithinTheMinuteAndRestoresSettingsAndTime) {
    ObjectRef m13;
    m13.catalog = 40;
    m13.number = 12;  // its place in the Messier list, from 0
    m13.type = 16;
    m13.ra = 16.695f;
    m13.dec = 36.46f;
    m13.magnitude = 5.8f;
    std::snprintf(m13.name, sizeof m13.name, "M13");
    SetChartSetting(pref::chartMode, kChartModeSkyMap);
    SetChartSetting(pref::hideInfoBar, 0);
    SetChartSetting(76, 5);
    // A time the user set, with a chart clock that never ran: the finder is drawn for its
    // own instant and steps no clock, the forms' instant stays.
    SetChartSetting(pref::timeUpdateMode, 1);
    SetObservingDateTime(2030, 1, 2, 3, 4, 5);
    // The search's own instant, apart from the observing time: the drawing writes neither.
    const SelectionCriteria savedCriteria = selectionCriteria;
    SetCriteriaDate(2022, 2, 2, 2, 2);
    const Preferences before = preferences;

    DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30), m13, nullptr, kView, 7);
    EXPECT_EQ(std::memcmp(&before, &preferences, sizeof before), 0);
    const ObservingDateTime& t = observingDateTime;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{2030, 1, 2, 3, 4, 5}));
    const SelectionCriteria& c = selectionCriteria;
    EXPECT_EQ((std::vector<int>{c.year, c.month, c.day, c.hour, c.minute}), (std::vector<int>{2022, 2, 2, 2, 2}));
    selectionCriteria = savedCriteria;
    EXPECT_EQ(skyCacheKey.horizonFlag, -1);   // the chart rebuilds for its own instant
    // The marked matrix survives a second drawing of the same minute, not of the next.
    chartMatrix.piMinusLst = 12345;
    DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30), m13, "M 13", kView, 7);
    EXPECT_EQ(chartMatrix.piMinusLst, 12345);
    DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31), m13, "M 13", kView, 7);
    EXPECT_NE(chartMatrix.piMinusLst, 12345);
    // A chart that rebuilt the matrix in between makes the finder rebuild it too.
    chartMatrix.piMinusLst = 12345;
    UpdateSkyForDate(1, CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 23, 0, 0), 0);
    chartMatrix.piMinusLst = 12345;
    DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 31), m13, "M 13", kView, 7);
    EXPECT_NE(chartMatrix.piMinusLst, 12345);
    EXPECT_EQ(std::memcmp(&before, &preferences, sizeof before), 0);
}

// A finder chart of M2 among close stars that carry Greek letters and Flamsteed numbers,
// with the constellation names, at each scale: no letter, number or name prints over
// another, and every text shows whole inside the view.
class FinderChartLabelsTest : public SkyViewTest, public ::testing::WithParamInterface<int> {
protected:
    int Scale() const override { return GetParam(); }
};

TEST_P(FinderChartLabelsTest, LettersNumbersAndNamesStandApartInsideTheView) {
    // Ten stars within a degree of M2, each lettered alpha or beta and numbered.
    constexpr float kRa = 21.5583f, kDec = -0.8233f;
    WriteFile(Data(kDefaultStarsFile), 0, kCreatorDefaultStars, kStarRecordSize, 10, [&](std::uint32_t i, std::uint8_t* r) {
        le::PutI16(r, 0, static_cast<std::int16_t>(i + 1));
        le::PutF32(r, 4, kRa + 0.02f * static_cast<float>(i % 5) - 0.04f);
        le::PutF32(r, 8, kDec + 0.3f * static_cast<float>(i / 5) + 0.05f * static_cast<float>(i % 3));
        le::PutI16(r, 12, 3 * 16);
        r[16] = static_cast<std::uint8_t>(20 + i);
        r[17] = i % 2 ? 'b' : 'a';
    });
    ResetStarTables();
    OpenCatalogDatabases(1);
    ASSERT_EQ(LoadStarTable(0), 1);
    ASSERT_EQ(GetStarTableCount(), 10);
    ClearRecordedReports();
    ObjectRef m2;
    m2.catalog = 40, m2.number = 2, m2.type = 16;
    m2.ra = kRa, m2.dec = kDec, m2.magnitude = 6.2f;
    std::snprintf(m2.name, sizeof m2.name, "M2");
    SetChartSetting(pref::showStarSymbols, 1);
    SetChartSetting(pref::showConstNames, 1);
    const Bounds view{0, 0, 240 * Scale(), 90 * Scale()};
    for (int zoom : {4, 7, 9}) {
        SCOPED_TRACE(zoom);
        DrawnTexts texts;
        DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), 2025, 1, 31, 21, 0), m2, "M2", view, zoom);
        EXPECT_EQ(texts.Overprinted(), std::vector<std::string>{});
        EXPECT_EQ(texts.NotWholeInside(platform::Rect{0, 0, view.width, view.height}), std::vector<std::string>{});
        EXPECT_GE(texts.Showing().size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FinderChartLabelsTest, ::testing::Values(1, 2, 3));

// A tap on a view another form embeds (the planet, orbit and satellite views) answers by the
// chart's rule: the record whose symbol it lies within, a star's dot, and on empty sky the
// tapped place labelled "???", where a square widened three and five times named a record
// 40 to 70 pixels away.
TEST_F(SkyViewTest, TapInfoNamesWhatTheTapCoversElseTheUnknownPlace) {
    BuildSky(kChartModeWholeSky);
    SelectionRecord records[1]{};
    records[0].rightAscension = kArcturusRa + 0.02f;
    records[0].declination = kArcturusDec - 12.0f;
    records[0].typeCode = kTypeGalaxy;
    std::snprintf(records[0].label, sizeof records[0].label, "NGC 5000");
    ProjectObjects(records, 1);
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    DrawSkyView(records, 1, kView, nullptr, 5, first, second, 1, EmbeddedSkyViewOptions());
    ASSERT_EQ(records[0].offChart, 0);
    ASSERT_EQ(Star(kArcturus).word[starword::hidden], 0);
    const int x = SelectionPixelX(records[0]), y = SelectionPixelY(records[0]);
    const int sx = Star(kArcturus).word[starword::pixelX], sy = Star(kArcturus).word[starword::pixelY];
    ASSERT_GT(std::hypot(sx - x, sy - y), 30.0);
    struct Case {
        const char* what;
        int x, y;
        int hit;              // the record returned, -1 for none
        const char* label;    // the label drawn, null for the star's own
        bool atTap;           // nothing found: the tapped place
    } const cases[] = {
        {"the record's middle", x, y, 0, "NGC 5000", false},
        {"within the record's symbol", x + 8, y, 0, "NGC 5000", false},
        {"the star's dot", sx + 1, sy, -1, nullptr, false},
        {"grid 30 pixels from the record", x + 30, y - 30, -1, "???", true},
        {"grid 60 pixels from the record", x - 60, y, -1, "???", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnTexts texts;
        EXPECT_EQ(ShowTapInfo(CurrentObserver(), CurrentInstant(CurrentObserver()), records, 1, kView, 5, c.x, c.y, EmbeddedSkyViewOptions()),
                  c.hit);
        std::vector<std::string> shown;
        for (const DrawnText& t : texts.Showing()) shown.push_back(t.text);
        if (c.label) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.label), shown.end());
        }
        EXPECT_EQ(std::find(shown.begin(), shown.end(), "???") != shown.end(), c.atTap);
    }
}

// What a tap on an embedded view finds is told as the chart tells it, at its own place of
// date with its own magnitude: a body's record as it stands, a catalogued record and a star
// at their apparent places by the coordinate mode; empty sky at the tapped place without a
// magnitude. The lines read the pixel's place, with the record's "0.0" or none for a star.
TEST_F(SkyViewTest, TapInfoTellsTheFindAtItsOwnPlaceAndMagnitude) {
    BuildSky(kChartModeWholeSky);
    const Observer observer = CurrentObserver();
    const Instant when = MakeInstant(observer, 2024, 5, 10, 22, 30, 0);
    SelectionRecord records[2]{};
    records[0].catalogCode = kCatalogPlanet;  // Jupiter's place of date
    records[0].typeCode = kTypePlanet;
    records[0].objectNumber = 5;
    records[0].rightAscension = kArcturusRa + 0.3f;
    records[0].declination = kArcturusDec + 4.0f;
    records[0].magnitude10 = -23;
    records[1].catalogCode = kCatalogNgc;
    records[1].typeCode = kTypeGalaxy;
    records[1].rightAscension = kArcturusRa - 0.3f;
    records[1].declination = kArcturusDec - 4.0f;
    records[1].magnitude10 = 95;
    ProjectObjects(records, 2);
    StarRecord& arcturus = BrightStars()[kArcturus];
    arcturus.word[3] = static_cast<std::int32_t>((static_cast<std::uint32_t>(arcturus.word[3]) & 0xFFFF0000u) | 0xFFFFu);
    // A form's own records, drawn whatever their magnitude, with the status lines.
    SkyViewOptions lines = EmbeddedSkyViewOptions();
    lines.hideInfoBar = 0;
    lines.everyRecord = 1;
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    DrawSkyView(records, 2, kView, nullptr, 5, first, second, 1, lines);
    const auto told = [&](int x, int y) {
        ShowTapInfo(observer, when, records, 2, kView, 5, x, y, lines);
        std::istringstream line(skyViewState.statusLines[1]);
        std::vector<std::string> words;
        for (std::string w; line >> w;) words.push_back(w);
        return words;
    };
    const auto written = [](double ra, double dec, const char* magnitude) {
        char a[32], b[32];
        HMSToStr(a, sizeof a, ra);
        DMSToStr(b, sizeof b, dec);
        std::vector<std::string> words{a, b};
        if (magnitude) words.push_back(magnitude);
        return words;
    };
    const auto apparent = [&](double ra, double dec, const char* magnitude) {
        double r = 0.0, d = 0.0, altitude = 0.0, azimuth = 0.0;
        ComputeToldPlace(observer, when, ra, dec, preferences.word[pref::coordinateMode], &r, &d, &altitude, &azimuth);
        return written(r, d, magnitude);
    };
    for (const SelectionRecord& r : records) ASSERT_EQ(r.offChart, 0);
    ASSERT_EQ(arcturus.word[starword::hidden], 0);
    EXPECT_EQ(told(SelectionPixelX(records[0]), SelectionPixelY(records[0])),
              written(records[0].rightAscension, records[0].declination, "-2.3"));
    EXPECT_EQ(told(SelectionPixelX(records[1]), SelectionPixelY(records[1])),
              apparent(records[1].rightAscension, records[1].declination, "9.5"));
    EXPECT_EQ(told(arcturus.word[starword::pixelX], arcturus.word[starword::pixelY]),
              apparent(kArcturusRa, kArcturusDec, "-0.1"));
    EXPECT_EQ(told(220, 30).size(), 2u) << "empty sky: a place without a magnitude";
}

// One find marked at a time on an embedded view: the first tap takes the drawing's cursor
// and label at the centre off, each tap's label and cursor replace the last, and a tap
// after a new drawing puts nothing of the drawing before back (the last tap's saved
// ground was pasted over the new picture where that label had stood).
TEST_F(SkyViewTest, TapInfoMarksOneFindAtATime) {
    BuildSky(kChartModeWholeSky);
    SelectionRecord records[1]{};
    records[0].catalogCode = kCatalogNgc;
    records[0].typeCode = kTypeGalaxy;
    records[0].rightAscension = kArcturusRa;
    records[0].declination = kArcturusDec;
    std::snprintf(records[0].label, sizeof records[0].label, "NGC 5000");
    ProjectObjects(records, 1);
    SkyViewOptions options = EmbeddedSkyViewOptions();
    options.everyRecord = 1;
    const Observer observer = CurrentObserver();
    const Instant when = MakeInstant(observer, 2024, 5, 10, 22, 30, 0);
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    // The picture without its marks: no cursor, no record to label at the centre.
    SetChartSetting(pref::cursorMode, 2);
    DrawSkyView(records, 0, kView, nullptr, 5, first, second, 1, options);
    const std::vector<platform::Color> bare = Pixels(kView);
    SetChartSetting(pref::cursorMode, 0);
    DrawSkyView(records, 1, kView, nullptr, 5, first, second, 1, options);
    ASSERT_NE(Pixels(kView), bare) << "the cursor and the label at the centre";
    const int x = SelectionPixelX(records[0]), y = SelectionPixelY(records[0]);
    // Two taps on empty sky, apart from the record and each other.
    ShowTapInfo(observer, when, records, 1, kView, 5, x - 80, y - 80, options);
    ShowTapInfo(observer, when, records, 1, kView, 5, x + 60, y + 60, options);
    // The pixels of a rectangle that differ from the picture without marks, the record's own
    // symbol left aside (the picture without marks has no record).
    const int symbol = 6 * GetDpiFactor();
    const auto differing = [&](const std::vector<platform::Color>& a, const Bounds& r) {
        const std::vector<platform::Color> b = Pixels(r);
        int n = 0;
        for (int v = r.y, i = 0; v < r.y + r.height; ++v)
            for (int u = r.x; u < r.x + r.width; ++u, ++i)
                n += (std::abs(u - x) > symbol || std::abs(v - y) > symbol) &&
                     b[static_cast<std::size_t>(i)] != a[static_cast<std::size_t>(v * kView.width + u)];
        return n;
    };
    EXPECT_EQ(differing(bare, Bounds{x - 30, y - 20, 70, 40}), 0) << "the centre's cursor and label are off";
    EXPECT_EQ(differing(bare, Bounds{x - 100, y - 100, 70, 40}), 0) << "the first tap's label and cursor are off";
    EXPECT_GT(differing(bare, Bounds{x + 40, y + 40, 70, 40}), 0) << "the second tap's";
    // Drawn again elsewhere: the second tap's ground belongs to the picture before.
    CentreOn(kArcturusRa + 0.5f, kArcturusDec, &first, &second);
    DrawSkyView(records, 1, kView, nullptr, 5, first, second, 1, options);
    const Bounds where{x + 40, y + 40, 70, 40};
    const std::vector<platform::Color> drawn = Pixels(where);
    ShowTapInfo(observer, when, records, 1, kView, 5, 30, 30, options);
    EXPECT_EQ(Pixels(where), drawn);
}

TEST_F(SkyViewTest, ChartTapFindsRecordObjectStarOrSky) {
    FillSelection({{kSpicaRa, kSpicaDec}, {kArcturusRa, kArcturusDec}});
    BuildSky(kChartModeWholeSky);
    ProjectObjects(selectionList.records, 2);
    chartZoom = 5;
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    DrawSkyView(selectionList.records, 2, kView, nullptr, 0, first, second, 1);
    const SelectionRecord& arcturus = selectionList.records[1];
    ASSERT_EQ(arcturus.offChart, 0);

    // A record, after another object: the chart's object is the record, under its label.
    std::snprintf(selectionList.records[1].label, sizeof selectionList.records[1].label, "Arcturus");
    std::snprintf(chartViews[0].view.name, sizeof chartViews[0].view.name, "Before");
    IdentifyStellarTap(SelectionPixelX(arcturus) + 3, SelectionPixelY(arcturus));
    EXPECT_EQ(selectionList.currentPosition, 1);
    EXPECT_EQ(chartSelectionIndex, 1);
    EXPECT_EQ(chartViews[0].view.catalog, 42u);
    EXPECT_STREQ(chartViews[0].view.name, "Arcturus");
    EXPECT_EQ(arcturus.cleared, 1);   // the record is marked tapped

    // An object of the chart's object buffer: current, but not added to the list.
    const ObjectBufferEntry before = GetObjectBufferEntry(0);
    PutObjectBufferEntry(0, {-1, 29, 4665, 15, before.ra, before.dec, 30, 40});
    PutObjectBufferEnd(1);
    IdentifyStellarTap(32, 41);
    EXPECT_EQ(chartViews[0].view.catalog, 29u);
    EXPECT_EQ(chartViews[0].view.number, 4665u);
    EXPECT_EQ(selectionList.currentPosition, -1);
    EXPECT_EQ(selectionList.recordCount, 2);
    PutObjectBufferEnd(0);

    // A bright star (no bright-star name file: by its number), with the constellation and
    // B-V of its record; it becomes the chart's object through the list, where the popup
    // names it, while it is still told about from its own place.
    StarRecord& vega = BrightStars()[kVega];
    ASSERT_EQ(vega.word[starword::hidden], 0);
    vega.word[0] = static_cast<std::int32_t>((static_cast<std::uint32_t>(vega.word[0]) & 0xFFFFu) | (52u << 16));  // Lyr
    vega.word[3] = static_cast<std::int32_t>((static_cast<std::uint32_t>(vega.word[3]) & 0xFFFFu) | (2u << 16));
    IdentifyStellarTap(vega.word[starword::pixelX] + 2, vega.word[starword::pixelY] - 2);
    EXPECT_EQ(chartViews[0].view.type, 30);
    EXPECT_EQ(chartViews[0].view.number, static_cast<std::uint32_t>(vega.StarNumber()));
    EXPECT_NEAR(chartViews[0].view.ra, kVegaRa, 1e-3);
    EXPECT_EQ(chartViews[0].view.constellation, 52);
    EXPECT_EQ(chartViews[0].view.morphology, 2);
    EXPECT_EQ(selectionList.currentPosition, -1);
    ASSERT_EQ(selectionList.recordCount, 3);
    ASSERT_GE(chartSelectionIndex, 0);
    EXPECT_EQ(GetSelectionObject(chartSelectionIndex), 2);

    // Empty sky: the tap's own position; the distance mode writes how far it lies from Vega.
    const double vegaRa = chartViews[0].view.ra, vegaDec = chartViews[0].view.dec;
    chartTap.distanceMode = 1;
    IdentifyStellarTap(200, 60);
    chartTap.distanceMode = 0;
    EXPECT_NE(chartTap.distanceText[0], '\0');
    EXPECT_EQ(chartTap.cursorX, 200);
    EXPECT_EQ(chartViews[0].view.type, 0);
    EXPECT_EQ(chartViews[0].view.number, 0xFFFFFFFFu);
    // Through the horizon the tap is a place of date; the chart keeps it in the catalog frame
    // of its objects, as the sky map does.
    std::int32_t ra = 0, dec = 0;
    ScreenToSky(skyViewState.view, 200, 60, &ra, &dec);
    ASSERT_NE(skyCacheKey.horizonFlag, 0);
    double tapRa = ra / 4392264.88, tapDec = dec / 292817.66;
    SkyPlaceFromDate(&tapRa, &tapDec);
    EXPECT_NEAR(chartViews[0].view.ra, tapRa, 1e-4);
    EXPECT_NEAR(chartViews[0].view.dec, tapDec, 1e-3);
    // The distance is the one on the sky: Vega taken to the date beside the tap of date.
    double vegaOfDateRa = vegaRa, vegaOfDateDec = vegaDec;
    const ObservingDateTime& t = observingDateTime;
    PrecessToDate(DateTimeToJD(t.year, t.month, t.day, t.hour, t.minute, t.second, observerLocation.zoneMinutes),
                  &vegaOfDateRa, &vegaOfDateDec);
    EXPECT_NEAR(ShownAngle(chartTap.distanceText),
                AngularSeparation(vegaOfDateRa, vegaOfDateDec, ra / 4392264.88, dec / 292817.66), 2.0 / 3600.0)
        << chartTap.distanceText;
    // The cursor's save-under is made at the first tap; nothing is reported missing.
    for (const std::string& text : ReportTexts()) EXPECT_EQ(text.find("Null"), std::string::npos) << text;
}

TEST_F(SkyViewTest, ViewBitmapsGiveBackTheirPixelsAndAreFreed) {
    BuildSky(kChartModeWholeSky);
    DrawSkyView(nullptr, 0, kView, nullptr, 5, 180.0f, 30.0f, 1);
    const Bounds r{20, 30, 50, 40};
    const std::vector<platform::Color> before = Pixels(r);
    SaveRestoreSkyView(0, r);
    ASSERT_NE(skyViewState.bitmaps[0].get(), nullptr);
    SetForeColor(platform::Rgb(255, 255, 0));
    DrawRectangle(r, 0);
    ASSERT_FALSE(Pixels(r) == before);
    SaveRestoreSkyView(1, r);
    EXPECT_TRUE(Pixels(r) == before);
    FreeSkyViewBitmaps();
    for (const OffscreenPtr& b : skyViewState.bitmaps) EXPECT_EQ(b.get(), nullptr);
    SaveRestoreSkyView(1, r);   // nothing saved: nothing happens
}

// A view state replaced by a fresh one (as a form's reset does) deletes its bitmaps with it:
// dropped, each held a drawing context and a bitmap for the rest of the run.
TEST_F(SkyViewTest, AReplacedStateDeletesItsBitmaps) {
    BuildSky(kChartModeWholeSky);
    DrawSkyView(nullptr, 0, kView, nullptr, 5, 180.0f, 30.0f, 1);
    SaveRestoreSkyView(0, Bounds{20, 30, 50, 40});
    int held = 0;
    for (const OffscreenPtr& b : skyViewState.bitmaps) held += b != nullptr;
    ASSERT_GT(held, 0);
    const int dcs = platform::LiveDcCount(), objects = platform::LiveObjectCount();
    skyViewState = SkyViewState{};
    EXPECT_EQ(platform::LiveDcCount(), dcs - held);
    EXPECT_EQ(platform::LiveObjectCount(), objects - held);
}

TEST_F(SkyViewTest, RefreshRebuildsTheMatrixAndForgetsTheFinders) {
    BuildSky(kChartModeWholeSky);
    skyViewState.finderKeyValid = 1;
    chartMatrix.piMinusLst = 12345;
    RefreshSkyProjection(CurrentObserver(), CurrentInstant(CurrentObserver()));
    EXPECT_NE(chartMatrix.piMinusLst, 12345);
    EXPECT_EQ(skyViewState.finderKeyValid, 0);
}

TEST_F(SkyViewTest, ViewInItsOwnWindowIsCopiedToTheScreen) {
    BuildSky(kChartModeWholeSky);
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    DrawWindow* own = CreateOffscreen(120, 100);
    ASSERT_NE(own, nullptr);
    const Bounds at{100, 150, 120, 100};
    DrawSkyView(nullptr, 0, at, own, 5, first, second, 1);
    EXPECT_EQ(GetDrawWindow()->window, window);
    // Drawn at the window's origin, then shown at the rectangle.
    EXPECT_NEAR(Star(kArcturus).word[starword::pixelX], 60, 1);
    EXPECT_EQ(platform::GetPixel(dc, 101, 151), platform::GetPixel(own->dc, 1, 1));
    float a = 0, b = 0;
    ASSERT_EQ(SkyViewPointToCentre(160, 200, &a, &b), 1);
    EXPECT_NEAR(a, first, 0.05);
    EXPECT_NEAR(b, second, 0.05);
    DeleteOffscreen(own);
    EXPECT_EQ(DrawSkyView(nullptr, 0, kView, nullptr, 5, first, second, 1), -1);
}

TEST_F(SkyViewTest, ViewAroundATelescopePositionCentresItAndLeavesTheScreenTarget) {
    const ObservingDateTime savedTime = observingDateTime;
    observingDateTime = ObservingDateTime{2024, 5, 10, 22, 30, 0};
    chartState.starsProjected = chartState.selectionProjected = 1;
    DrawWindow* own = CreateOffscreen(120, 100);
    ASSERT_NE(own, nullptr);
    DrawSkyViewAroundPosition(CurrentObserver(), CurrentInstant(CurrentObserver()), own, Bounds{0, 0, 120, 100}, kArcturusRa, kArcturusDec, 5);
    EXPECT_EQ(GetDrawWindow()->window, window);
    // The telescope's place is of date and the star's of the catalogue: a few pixels apart.
    EXPECT_EQ(Star(kArcturus).word[starword::hidden], 0);
    EXPECT_NEAR(Star(kArcturus).word[starword::pixelX], 60, 6);
    EXPECT_NEAR(Star(kArcturus).word[starword::pixelY], 50, 6);
    // The chart projects its own stars and records again before it draws.
    EXPECT_EQ(chartState.starsProjected, 0);
    EXPECT_EQ(chartState.selectionProjected, 0);
    DeleteOffscreen(own);
    observingDateTime = savedTime;
}

}  // namespace

namespace {

TEST_F(SkyViewTest, ChartModesProjectOnceAndFollowTheDrag) {
    FillSelection({{kSpicaRa, kSpicaDec}, {kArcturusRa, kArcturusDec}});
    SetChartSetting(pref::chartMode, kChartModeVisibleSky);
    chartState.chartRect = Bounds{0, 21, 240, 299};
    chartZoom = chartState.otherZoom = 5;
    BuildSky(kChartModeVisibleSky);
    float first = 0, second = 0;
    CentreOn(kArcturusRa, kArcturusDec, &first, &second);
    SetChartCentre(first, second);
    chartState.starsProjected = chartState.selectionProjected = 0;
    DrawChartSkyView(CurrentObserver(), CurrentInstant(CurrentObserver()));
    EXPECT_EQ(chartState.starsProjected, 1);
    EXPECT_EQ(chartState.selectionProjected, 1);
    const SelectionRecord& arcturus = selectionList.records[1];
    ASSERT_EQ(arcturus.offChart, 0);
    EXPECT_NEAR(SelectionPixelX(arcturus), 120, 1);
    EXPECT_NEAR(SelectionPixelY(arcturus), 21 + 149, 1);

    // Drawn again without a new matrix while the flags hold.
    chartMatrix.piMinusLst = 12345;
    DrawChartSkyView(CurrentObserver(), CurrentInstant(CurrentObserver()));
    EXPECT_EQ(chartMatrix.piMinusLst, 12345);
    // A finder chart in between: the chart takes its own matrix back.
    DrawFinderChart(CurrentObserver(), MakeInstant(CurrentObserver(), 2024, 5, 10, 22, 30), ObjectRef{}, "X", kView, 5);
    DrawChartSkyView(CurrentObserver(), CurrentInstant(CurrentObserver()));
    EXPECT_EQ(skyCacheKey.horizonFlag, 1);
    EXPECT_EQ(skyCacheKey.minute, 30);

    // Dragging 20 pixels left moves the view centre and redraws; the chart form's pen
    // reaches the drag and the tap through its hooks.
    // The hooks and the offscreen are taken away however the test ends.
    struct RestoreChartHooks {
        ~RestoreChartHooks() {
            chartSkyModes = ChartSkyModes{};
            DeleteOffscreen(chartState.offscreen);
            chartState.offscreen = nullptr;
        }
    } restore;
    chartSkyModes = ChartSkyModes{&DrawChartSkyView, &TapChartSkyView, &DragChartSkyView};
    chartState.offscreen = CreateOffscreen(240, 320);
    ASSERT_EQ(ChartFormPenDown(120, 150), 1);
    ChartFormPenMove(110, 150);
    ChartFormPenMove(100, 150);
    float movedFirst = 0, movedSecond = 0;
    GetChartCentre(&movedFirst, &movedSecond, nullptr);
    EXPECT_GT(std::fabs(movedFirst - first), 1.0f);
    EXPECT_NEAR(SelectionPixelX(arcturus), 100, 3);
    ChartFormPenUp(100, 150);
    EXPECT_NEAR(SelectionPixelX(arcturus), 100, 3);
    ASSERT_EQ(ChartFormPenDown(SelectionPixelX(arcturus), SelectionPixelY(arcturus)), 1);
    EXPECT_EQ(ChartFormPenUp(SelectionPixelX(arcturus), SelectionPixelY(arcturus)), 1);
    EXPECT_EQ(selectionList.currentPosition, 1);
}

}  // namespace

namespace {

// The "Whole Sky" chart at scale 1 for the test instant and site, looking south-east.
class SkyViewPictureTest : public SkyViewTest {
protected:
    void SetUp() override {
        platform::headless::Options options;
        platform::headless::Install(options);
        // The stars and markers are drawn from the program's pictures.
        ASSERT_TRUE(platform::LoadResources());
        SkyViewTest::SetUp();
    }
    void TearDown() override {
        SkyViewTest::TearDown();
        platform::ClearResources();
        platform::headless::Uninstall();
    }
    std::vector<std::pair<float, float>> Stars() const override {
        return {{kArcturusRa, kArcturusDec}, {kVegaRa, kVegaDec}, {kSiriusRa, kSiriusDec}, {kSpicaRa, kSpicaDec},
                {13.792f, 49.31f}, {12.257f, 57.03f}, {11.062f, 61.75f}, {16.49f, -26.43f}, {19.846f, 8.87f},
                {20.69f, 45.28f}, {15.578f, 26.71f}, {10.139f, 11.97f}};
    }
};

TEST_F(SkyViewPictureTest, WholeSkyLooksAsItShould) {
    FillSelection({{16.695f, 36.46f}, {13.198f, 18.17f}});
    std::snprintf(selectionList.records[0].label, sizeof selectionList.records[0].label, "M 13");
    SetChartSetting(pref::chartMode, kChartModeWholeSky);
    chartState.chartRect = Bounds{0, 21, 240, 299};
    chartZoom = 1;
    SetChartCentre(-135.0f, 35.0f);
    chartState.starsProjected = chartState.selectionProjected = 0;
    DrawChartSkyView(CurrentObserver(), CurrentInstant(CurrentObserver()));
    platform::MarkScreenChanged();
    platform::PresentScreen();
    ExpectScreenLike(std::filesystem::path(VELKARION_TEST_DATA) / "chart" / "sky_view_whole_sky_1x.png");
}

}  // namespace
