// The satellite form on the headless screen with a satellite database written into a
// temporary home: opening and closing, the keys, the clock, the views, the Info and Data
// views, export and delete; and the shared row helpers and the element-line check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog_fixture.h"
#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "catalog/settings_file.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "platform/headless.h"
#include "platform/list_view.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "satellites/satellite_data_page.h"
#include "satellites/satellite_fixture.h"
#include "satellites/satellite_geometry.h"
#include "satellites/satellite_rows.h"
#include "satellites/satellites_assistant.h"
#include "satellites/satellites_form_fixture.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"
#include "shell/form_paint_step.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_colours.h"
#include "support/drawn_texts.h"
#include "support/popup_taps.h"
#include "support/recorded_reports.h"

using namespace satellites_form;
using namespace satellite_form_test;

namespace {

TEST_F(SatellitesForm, OpensOnTheLastSatelliteAndGivesTheChartSettingsBack) {
    WriteDatabase(Sets(4));
    preferences.word[pref::lastSatellite] = 2;
    Open();
    EXPECT_EQ(S().currentSatellite, 2);
    EXPECT_EQ(Label(kSatellitePopup), "SAT2");
    EXPECT_EQ(S().formYear, 2008);
    EXPECT_EQ(S().formMinute, 30);
    EXPECT_EQ(S().formSecond, 0);
    EXPECT_EQ(Text(kTime), "12:30");
    // The form draws with options of its own: the chart's words stay the user's.
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::showObjNames], 1);
    S().clockChoice = 3;
    S().fovChoice = 5;
    Key(platform::kKeyDown);
    // The last satellite is stored with the settings at closing, not only kept in memory.
    static int stores = 0;
    stores = 0;
    SetAfterSettingsListener([] { ++stores; });
    Close();
    SetAfterSettingsListener(nullptr);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::showObjNames], 1);
    EXPECT_EQ(preferences.word[pref::lastSatellite], 3);

    Open();
    EXPECT_EQ(S().viewMode, kInfo);
    EXPECT_EQ(S().currentSatellite, 3);
    EXPECT_EQ(S().clockChoice, 3);
    EXPECT_EQ(S().fovChoice, 5);
    EXPECT_EQ(PopupRow(kClockPopup), 0);
    EXPECT_EQ(PopupRow(kFovPopup), 0);
    // Shutting down with the form open gives the settings back too.
    Stop();
    CloseSatellitesAssistant();
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::showObjNames], 1);
}

// The satellite list opens 17 rows high on a screen taller than 240 pixels, 11 on a lower
// one, also when the form is laid out again for a new size.
TEST_F(SatellitesForm, LayoutSetsTheSatelliteListRows) {
    WriteDatabase(Sets(30));
    Open();
    int listHeight = 0;
    auto rows = [&] {
        int visible = 0;
        Call([&] {
            const PopupControl* p = GetPopupControl(Item(kSatellitePopup));
            visible = p ? p->visibleRows : 0;
            listHeight = platform::GetRectInParent(Item(kSatelliteList)).Height();
        });
        return visible;
    };
    EXPECT_EQ(rows(), 17);
    const int tall = listHeight;
    const int width = platform::ScreenWidth(), height = platform::ScreenHeight();
    Call([&] { LayoutSatellitesAssistant(formWindow, width, 240); });
    EXPECT_EQ(rows(), 11);
    const int low = listHeight;
    EXPECT_LT(low, tall);
    EXPECT_LE(low, 240);
    Call([&] { LayoutSatellitesAssistant(formWindow, width, height); });
    EXPECT_EQ(rows(), 17);
    EXPECT_GT(listHeight, low);
}

// The open satellite list holds one row per record and shows whole rows only, as many as
// there are records up to 17, inside the screen, at scales 1 and 2 (the row height grows
// with the scale).
class SatelliteListRows : public SatellitesForm, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        options.scale = GetParam();
        ReleaseFonts();
        SatellitesForm::SetUp();
    }
    void TearDown() override {
        SatellitesForm::TearDown();
        ReleaseFonts();
    }
};

TEST_P(SatelliteListRows, WholeRowsForEveryCountInsideTheScreen) {
    for (int count : {1, 2, 7, 17, 40}) {
        SCOPED_TRACE(testing::Message() << count << " sets at scale " << GetParam());
        Close();
        WriteDatabase(Sets(count));
        Open();
        int items = 0, rowHeight = 0, visible = 0;
        platform::Rect list{};
        Call([&] {
            const PopupControl* p = GetPopupControl(Item(kSatellitePopup));
            ASSERT_NE(p, nullptr);
            items = GetListCount(p->list);
            rowHeight = platform::ListRowHeight(p->list);
            visible = p->visibleRows;
            list = platform::GetRectInParent(p->list);
        });
        EXPECT_EQ(items, count);
        const int shown = std::min(count, 17);
        EXPECT_EQ(visible, shown);
        EXPECT_EQ(list.Height(), shown * rowHeight + 2 * kPopupListFrame);
        EXPECT_LE(list.bottom, platform::ScreenHeight());
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SatelliteListRows, ::testing::Values(1, 2));

// At each scale: the Pass and Next lists end on a whole row (the Pass list ended in half a
// row at scale 2), and the Sky View's status lines stand on the view's background with no
// other text under them.
class SatelliteViewsScaled : public SatelliteListRows {};

TEST_P(SatelliteViewsScaled, ListsEndOnAWholeRowAndTheSkyViewsStatusStandsOnItsGround) {
    WriteDatabase({{"ISS (ZARYA)", kIssLine1, kIssLine2}});
    Open();
    for (const int view : {kPass, kNext}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(popup_taps::Open(Item(kViewPopup), Item(kViewList)));
        ASSERT_TRUE(popup_taps::TapRow(Item(kViewList), view));
        RunUntilIdle();
        int height = 0, rowHeight = 0;
        Call([&] {
            height = platform::GetClientRect(Item(kResultList)).Height();
            rowHeight = platform::ListRowHeight(Item(kResultList));
        });
        ASSERT_GT(rowHeight, 0);
        EXPECT_EQ(height % rowHeight, 0) << height << " for rows of " << rowHeight;
        EXPECT_GE(height / rowHeight, 5);
    }
    ASSERT_TRUE(popup_taps::Open(Item(kViewPopup), Item(kViewList)));
    DrawnTexts texts;
    ASSERT_TRUE(popup_taps::TapRow(Item(kViewList), kSkyView));
    RunUntilIdle();
    const std::vector<DrawnText> date = texts.Showing("21/09/08");
    ASSERT_FALSE(date.empty());
    const DrawnText& line = date.back();
    const std::uint16_t ground = platform::ColorToPixel(RGBToColorRef(chartBackgroundColor));
    EXPECT_EQ(line.ground, ground);
    EXPECT_TRUE(line.Whole()) << line.Describe();
    const platform::Rect status{line.box.left, line.box.top, line.box.right, line.box.bottom + line.box.Height() * 2};
    EXPECT_EQ(texts.Overprinted(status), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scales, SatelliteViewsScaled, ::testing::Values(1, 2, 3));

// At each scale the Data view's texts show whole with nothing drawn through them, and each
// field shows its element line whole, wrapped at blanks: at the first scale the second line
// of a field's text ran through the field's second rule.
class SatelliteDataScaled : public SatelliteListRows {};

TEST_P(SatelliteDataScaled, TheElementLinesShowWholeOnTheirRules) {
    const std::string zeroDrag1 = "1 90001U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9994";
    const std::string zeroDrag2 = "2 90001  60.0000 200.0000 0001000   0.0000   0.0000 11.32092533    11";
    WriteDatabase({{"ISS (ZARYA)", kIssLine1, kIssLine2}, {"CIRC2000", zeroDrag1, zeroDrag2}});
    Open();
    // Words as they read, blanks apart however many stand between them.
    auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::string word, out;
        while (in >> word) out += (out.empty() ? "" : " ") + word;
        return out;
    };
    Pick(kViewPopup, kViewList, kData);
    // Each satellite's page as a key brings it.
    for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        DrawnTexts texts;
        Key(row == 1 ? platform::kKeyDown : platform::kKeyUp);
        ASSERT_EQ(S().currentSatellite, row);
        platform::Rect screen{}, fields[2];
        Call([&] {
            screen = platform::GetWindowRect(formWindow);
            fields[0] = platform::GetWindowRect(Item(kLine1));
            fields[1] = platform::GetWindowRect(Item(kLine2));
        });
        EXPECT_EQ(texts.NotWholeInside(screen), std::vector<std::string>{});
        EXPECT_EQ(texts.StruckThrough(screen), std::vector<std::string>{});
        EXPECT_EQ(texts.Overprinted(screen), std::vector<std::string>{});
        const std::string lines[2] = {row == 0 ? kIssLine1 : zeroDrag1, row == 0 ? kIssLine2 : zeroDrag2};
        for (int f = 0; f < 2; ++f) {
            std::string shown;
            int pieces = 0;
            for (const DrawnText& t : texts.Showing())
                if (fields[f].Contains(platform::Point{t.box.left, t.box.top})) {
                    shown += (shown.empty() ? "" : " ") + t.text;
                    ++pieces;
                }
            EXPECT_EQ(words(shown), words(lines[f])) << f;
            EXPECT_GE(pieces, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SatelliteDataScaled, ::testing::Values(1, 2, 3));

TEST_F(SatellitesForm, KeysStopAtBothEndsAndFlareViewTakesThem) {
    WriteDatabase(Sets(3));
    Open();
    Key(platform::kKeyUp);
    EXPECT_EQ(S().currentSatellite, 0);
    Key(platform::kKeyDown);
    Key(platform::kKeyDown);
    Key(platform::kKeyDown);
    EXPECT_EQ(S().currentSatellite, 2);
    EXPECT_EQ(Label(kSatellitePopup), "SAT2");
    Pick(kViewPopup, kViewList, kFlare);
    EXPECT_EQ(S().flareMode, 1);
    Key(platform::kKeyUp);
    EXPECT_EQ(S().currentSatellite, 2);
}

// Every view that shows the satellite button names the satellite picked there, by a tap on
// a row of its list or by a key (the Pass view left it blank).
TEST_F(SatellitesForm, SatelliteButtonNamesThePickInEveryView) {
    WriteDatabase({{"ISS (ZARYA)", kIssLine1, kIssLine2}, {"SECOND", kIssLine1, kIssLine2}, {"THIRD", kIssLine1, kIssLine2}});
    Open();
    const char* names[] = {"ISS (ZARYA)", "SECOND", "THIRD"};
    for (const int view : {kInfo, kSkyView, kPass, kTransit, kGlobe, kData}) {
        SCOPED_TRACE(view);
        if (S().viewMode != view) Pick(kViewPopup, kViewList, view);
        EXPECT_EQ(Label(kSatellitePopup), names[S().currentSatellite]);
        const int picked = (S().currentSatellite + 1) % 3;
        Pick(kSatellitePopup, kSatelliteList, picked);
        EXPECT_EQ(S().currentSatellite, picked);
        EXPECT_EQ(Label(kSatellitePopup), names[picked]);
        Pick(kSatellitePopup, kSatelliteList, picked);  // the same one again
        EXPECT_EQ(Label(kSatellitePopup), names[picked]);
        Key(picked == 2 ? platform::kKeyUp : platform::kKeyDown);
        EXPECT_EQ(Label(kSatellitePopup), names[S().currentSatellite]);
        EXPECT_NE(S().currentSatellite, picked);
    }
}

TEST_F(SatellitesForm, ClockAdvancesOnlyTheMapViews) {
    WriteDatabase(Sets(1));
    Open();
    Pick(kClockPopup, kClockList, 5);
    EXPECT_EQ(S().clockChoice, 5);
    Tick();
    EXPECT_EQ(S().formMinute, 40);
    EXPECT_EQ(Text(kTime), "12:40");
    Pick(kViewPopup, kViewList, kNext);
    Tick();
    EXPECT_EQ(S().formMinute, 40);
    // Track with a user-set time counts seconds.
    Pick(kViewPopup, kViewList, kInfo);
    preferences.word[pref::timeUpdateMode] = 1;
    Pick(kClockPopup, kClockList, 1);
    Tick();
    EXPECT_EQ(S().formSecond, 1);
}

TEST_F(SatellitesForm, ListCacheDropsOnlyBetweenListViews) {
    WriteDatabase(Sets(1));
    Open();
    Pick(kViewPopup, kViewList, kNext);
    S().listValid = 5;
    Pick(kViewPopup, kViewList, kSkyView);
    Pick(kViewPopup, kViewList, kNext);
    EXPECT_EQ(S().listValid, 5);
    Pick(kViewPopup, kViewList, kFlare);
    EXPECT_EQ(S().listValid, 0);
}

TEST_F(SatellitesForm, InfoViewShowsThePositionOfTheCurrentTime) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    TleElements expected;
    SatelliteGeometry geometry;
    currentSatelliteRecord = MakeSatelliteRecord(kIssLine1, kIssLine2);
    const Observer observer = CurrentObserver();
    ASSERT_EQ(ComputeSatellitePosition(observer, MakeInstant(observer, 2008, 9, 21, 12, 30), &expected, &geometry),
              kSatelliteComputed);
    EXPECT_NEAR(S().elements.subLatitude, expected.subLatitude, 1e-9);
    EXPECT_NEAR(S().elements.subLongitude, expected.subLongitude, 1e-9);
    EXPECT_NEAR(S().elements.height, expected.height, 1e-9);
    EXPECT_NEAR(geometry.velocity.magnitude, 7.7, 0.1);
    // The element age counts UT: a zone of +120 minutes makes it two hours less.
    const double age0 = SatelliteElementAge(CurrentObserver());
    observerLocation.zoneMinutes = 120;
    EXPECT_NEAR(age0 - SatelliteElementAge(CurrentObserver()), 2.0 / 24.0, 1e-9);
}

// The keys redraw the Info view without erasing the window: after Down the page shows the
// second satellite exactly as a fresh drawing of it does, none of the first's values.
TEST_F(SatellitesForm, InfoViewAfterAKeyShowsOneSatellite) {
    std::string other = kIssLine2;
    other.replace(43, 8, "145.0288");  // half an orbit on: another place, height and range
    other[68] = static_cast<char>('0' + ElementLineChecksum(other.c_str()));
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}, {"ISS LATER", kIssLine1, other}});
    Open();
    const int top = static_cast<int>(166 * screenScale.vertical);
    const int bottom = platform::ScreenHeight() - static_cast<int>(20 * screenScale.vertical);
    auto page = [&] {
        std::vector<std::uint16_t> pixels;
        Call([&] {
            const platform::Surface& f = platform::headless::Frame();
            for (int y = top; y < bottom; ++y)
                pixels.insert(pixels.end(), f.Row(y), f.Row(y) + platform::ScreenWidth());
        });
        return pixels;
    };
    Key(platform::kKeyDown);
    ASSERT_EQ(S().currentSatellite, 1);
    const std::vector<std::uint16_t> afterKey = page();
    Pick(kViewPopup, kViewList, kData);
    Pick(kViewPopup, kViewList, kInfo);
    EXPECT_TRUE(afterKey == page()) << "the first satellite's values are still on the page";
}

TEST_F(SatellitesForm, DeepSpaceSetShowsNoPosition) {
    // A geostationary set: one revolution a day.
    WriteDatabase({{"DEEP", "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
                    "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"}});
    Open();
    EXPECT_EQ(S().currentSatellite, 0);
    EXPECT_EQ(S().passesValid, 1);
    EXPECT_EQ(S().elements.deepSpace, 1);
    EXPECT_EQ(S().elements.height, 0.0);
}

TEST_F(SatellitesForm, DataViewEditsAreCheckedAndKept) {
    WriteDatabase(Sets(2));
    Open();
    Pick(kViewPopup, kViewList, kData);
    EXPECT_EQ(Text(kLine1), kIssLine1);
    EXPECT_EQ(Text(kLine2), kIssLine2);
    std::string bad = kIssLine2;
    bad[68] = bad[68] == '9' ? '0' : static_cast<char>(bad[68] + 1);
    bool accepted = true;
    Call([&] { accepted = AcceptEditedLine(2, bad.c_str()); });
    EXPECT_FALSE(accepted);
    ASSERT_FALSE(RecordedReports().empty());
    EXPECT_NE(ReportText(RecordedReports().size() - 1).find("checksum"), std::string::npos);
    SatelliteRecord back;
    Call([&] { GetSatelliteData(0, &back); });
    EXPECT_EQ(std::string(back.line2), kIssLine2);
    // A valid edit: the epoch a day later, with its checksum.
    std::string edited = kIssLine1;
    edited[22] = '5';
    edited[68] = static_cast<char>('0' + ElementLineChecksum(edited.c_str()));
    Call([&] { accepted = AcceptEditedLine(1, edited.c_str()); });
    EXPECT_TRUE(accepted);
    EXPECT_NEAR(S().elements.epochField, 8265.51782528, 1e-8);
    // Read back from the file after the database is opened again.
    Call([] {
        CloseCatalogDatabases();
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
    });
    ASSERT_TRUE(fs::exists(UserCopy()));
    Call([&] { GetSatelliteData(0, &back); });
    EXPECT_EQ(std::string(back.line1), edited);
    EXPECT_EQ(std::string(back.line2), kIssLine2);
    Call([&] { GetSatelliteData(1, &back); });
    EXPECT_EQ(std::string(back.line1), kIssLine1);
}

TEST_F(SatellitesForm, ElementAgeHasOneDecimalInDays) {
    WriteDatabase(Sets(1));
    Open();
    const double epoch = S().elements.epochJD;
    int y, mo, d, h, mi, s;
    JDToDate(epoch + 10.04, &y, &mo, &d, &h, &mi, &s);
    S().formYear = y, S().formMonth = mo, S().formDay = d, S().formHour = h, S().formMinute = mi, S().formSecond = s;
    EXPECT_NEAR(SatelliteElementAge(CurrentObserver()), 10.04, 1e-5);
}

TEST_F(SatellitesForm, ExportCountsAndKeepsEveryBlock) {
    struct Case {
        int records;
        const char* message;
    };
    for (const Case& c : {Case{0, "0 Satellite record exported.\n"}, Case{1, "1 Satellite record exported.\n"},
                          Case{40, "40 Satellite records exported.\n"}}) {
        CloseCatalogDatabases();
        fs::remove_all(root / "home" / "userlists");
        fs::create_directories(root / "home" / "userlists");
        WriteDatabase(Sets(c.records));
        ClearRecordedReports();
        Call([] { ExportSatellites(); });
        ASSERT_FALSE(RecordedReports().empty());
        EXPECT_EQ(RecordedReports().back().heading, c.message);
        std::multiset<std::string> names;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(root / "home" / "userlists")) {
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("SAT", 0) == 0) names.insert(line);
        }
        EXPECT_EQ(static_cast<int>(names.size()), c.records);
        EXPECT_EQ(static_cast<int>(std::set<std::string>(names.begin(), names.end()).size()), c.records);
        if (c.records == 40) {
            EXPECT_GT(files, 1);
        }
    }
}

TEST_F(SatellitesForm, DeleteKeepsTheIndexInsideTheDatabase) {
    WriteDatabase(Sets(3));
    Open();
    Key(platform::kKeyDown);
    Pick(kViewPopup, kViewList, kData);
    Command(kDelete);
    EXPECT_EQ(S().currentSatellite, 1);
    EXPECT_EQ(Label(kSatellitePopup), "SAT2");
    Command(kDelete);
    EXPECT_EQ(S().currentSatellite, 0);
    EXPECT_EQ(Label(kSatellitePopup), "SAT0");
    Command(kDelete);
    EXPECT_EQ(S().currentSatellite, -1);
    EXPECT_EQ(GetSatelliteCount(), 0);
    Pick(kViewPopup, kViewList, kInfo);
    Key(platform::kKeyDown);
    EXPECT_EQ(S().currentSatellite, -1);
}

// Deleting a set saves the settings while the form is open: the file holds the user's chart
// words, not the form's view choices.
TEST_F(SatellitesForm, DeletingSavesTheUsersChartSettings) {
    WriteDatabase(Sets(2));
    SetSettingsStore(&StoreSettings);
    Open();
    Pick(kViewPopup, kViewList, kData);
    Command(kDelete);
    SetSettingsStore(nullptr);
    ASSERT_EQ(GetSatelliteCount(), 1);
    preferences.word[pref::chartMode] = 3;
    preferences.word[pref::showObjNames] = 0;
    ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::showObjNames], 1);
}

TEST_F(SatellitesForm, OpeningTakesTheUsersElementFile) {
    WriteDatabase({});
    SetPreferenceDouble(pref::elementFileDate, 0.0);
    fs::create_directories(root / "home" / "import");
    std::ofstream(root / "home" / "import" / "satellites.txt") << "ISS\n" << kIssLine1 << "\n" << kIssLine2 << "\n";
    Open();
    EXPECT_EQ(GetSatelliteCount(), 1);
    EXPECT_EQ(S().currentSatellite, 0);
    EXPECT_EQ(Label(kSatellitePopup), "ISS");
    bool told = false;
    for (const auto& r : RecordedReports()) told = told || r.heading == "1 satellite element set taken from import/satellites.txt.";
    EXPECT_TRUE(told);
}

// Ink (pixels other than the background) in the rows [top, bottom) of the screen.
int InkedPixels(int top, int bottom) {
    int count = 0;
    const std::uint16_t back = platform::ColorToPixel(GetBackColor());
    const platform::Surface& f = platform::headless::Frame();
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < platform::ScreenWidth(); ++x) count += f.Row(y)[x] != back;
    return count;
}

// An empty database says, where the list would be, which file the sets come from; the
// result list stays hidden in every view.
TEST_F(SatellitesForm, EmptyDatabaseLeavesAUsableForm) {
    WriteDatabase({});
    Open();
    EXPECT_EQ(S().currentSatellite, -1);
    const int top = static_cast<int>(60 * screenScale.vertical), bottom = static_cast<int>(100 * screenScale.vertical);
    for (int view : {kInfo, kPass, kNext}) {
        if (view != kInfo) Pick(kViewPopup, kViewList, view);
        int ink = 0;
        bool listShown = true;
        Call([&] {
            ink = InkedPixels(top, bottom);
            listShown = platform::IsWindowVisible(Item(kResultList));
        });
        EXPECT_GT(ink, 0) << "view " << view;
        EXPECT_FALSE(listShown) << "view " << view;
    }
    // One line, whole on the narrowest screen.
    int width = 0;
    Call([&] {
        DrawOnForm(formWindow, [&] {
            const int font = SetFont(0);
            width = SatelliteTextWidth(kNoSatellitesText);
            SetFont(font);
        });
    });
    EXPECT_LE(width, static_cast<int>(236 * screenScale.horizontal));
    EXPECT_NE(std::string(kNoSatellitesText).find("import/satellites.txt"), std::string::npos);
    Key(platform::kKeyDown);
    Pick(kViewPopup, kViewList, kData);
    EXPECT_EQ(Text(kLine1), "");
    Close();
}

TEST(SatelliteRows, ComparatorOrdersStartsThenAltitudeAndFlaresByInstant) {
    SatellitesAssistantState saved = satellitesAssistant;
    SatellitePass a, b;
    a.startJD = b.startJD = 100.0;
    a.maxAltitude = 20, b.maxAltitude = 50;
    satellitesAssistant.flareMode = 0;
    EXPECT_LT(CompareSatellitePasses(a, b), 0);
    EXPECT_TRUE(SatellitePassLess(a, b));
    b.startJD = 99.0;
    EXPECT_EQ(CompareSatellitePasses(a, b), 1);
    satellitesAssistant.flareMode = 1;
    a.eventJD = b.eventJD = 5.0;
    EXPECT_EQ(CompareSatellitePasses(a, b), 0);
    EXPECT_FALSE(SatellitePassLess(a, b));
    EXPECT_FALSE(SatellitePassLess(b, a));
    satellitesAssistant = saved;
}

TEST(SatelliteRows, TrackStepIsAtLeastOneMinuteAndMapPointsWrap) {
    EXPECT_EQ(GroundTrackStep(92.0), 3);
    EXPECT_EQ(GroundTrackStep(20.0), 1);
    int x = 0, y = 0;
    SatelliteMapPoint(180.0, 90.0, 0, 46, 240, 120, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 46);
    SatelliteMapPoint(-180.0, -90.0, 0, 46, 240, 120, &x, &y);
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 166);
}

TEST(ElementLines, ChecksNumberLengthChecksumAndCatalogue) {
    const std::string l1 = kIssLine1, l2 = kIssLine2;
    std::string wrongSum = l1;
    wrongSum[68] = '0';
    struct Case {
        std::string a, b;
        int status;
    } cases[] = {{l1, l2, kElementLineValid},
                 {l2, l2, kElementLineNumber},
                 {l1.substr(0, 60), l2, kElementLineLength},
                 {wrongSum, l2, kElementLineChecksum},
                 {kStr3Line1, l2, kElementLineCatalog}};
    for (const Case& c : cases) EXPECT_EQ(CheckElementSet(c.a.c_str(), c.b.c_str()), c.status) << c.a;
    EXPECT_EQ(CheckElementSet(kStr3Line1, kStr3Line2), kElementLineValid);
}

}  // namespace
