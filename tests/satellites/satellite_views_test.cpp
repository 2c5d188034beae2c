// The satellite form's searches and views on the headless screen: the Pass, Transit, Next
// and Flare lists against the python3-ephem passes, the details band, the Sky View with its
// pen and the show-in-sky command, and the Globe.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_set.h"
#include "catalog/element_lines.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "platform/headless.h"
#include "platform/list_view.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "satellites/pass_finder.h"
#include "satellites/satellite_fixture.h"
#include "satellites/satellite_geometry.h"
#include "satellites/satellite_rows.h"
#include "satellites/satellite_searches.h"
#include "satellites/satellite_views.h"
#include "satellites/satellites_assistant.h"
#include "satellites/satellites_form_fixture.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/form_paint_step.h"
#include "shell/night_palette.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_zoom.h"
#include "sky/globe/globe_drawing.h"
#include "sky/globe/map_textures.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "support/drawn_texts.h"
#include "support/generated_maps.h"
#include "support/recorded_reports.h"

using namespace satellites_form;
using namespace satellite_form_test;

namespace {

TEST(SatelliteLayout, OffsetIs15) { EXPECT_EQ(satelliteLayoutOffset, 15); }

constexpr double kSecond = 1.0 / 86400.0;
constexpr const char* kGeoLine1 = "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190";
constexpr const char* kGeoLine2 = "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891";

// The ISS's second line with another mean motion (revolutions a day) and its checksum.
std::string WithMeanMotion(double revolutionsPerDay) {
    std::string line = kIssLine2;
    char field[16];
    std::snprintf(field, sizeof field, "%11.8f", revolutionsPerDay);
    line.replace(52, 11, field);
    line[68] = static_cast<char>('0' + ElementLineChecksum(line.c_str()));
    return line;
}

// Small one-colour maps in place of the generated ones.
// A near-Earth set of epoch 2008-09-20 12h with a circular orbit, as the reference script
// makes its synthetic ones.
TestSet SyntheticSet(const std::string& name, int number, double inclination, double raan, double anomaly,
                     double revolutionsPerDay) {
    char line1[80], line2[80];
    std::snprintf(line1, sizeof line1, "1 %05dU 08001A   %014.8f  .00000000  00000-0  00000-0 0  9990", number,
                  8264.5);
    std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f    10", number, inclination, raan,
                  1, 0.0, anomaly, revolutionsPerDay);
    line1[68] = static_cast<char>('0' + ElementLineChecksum(line1));
    line2[68] = static_cast<char>('0' + ElementLineChecksum(line2));
    return {name, line1, line2};
}

class SatelliteViews : public SatellitesForm {
protected:
    void PrepareResources() override {
        resources = fs::temp_directory_path() / ("vk-satellite-views-" + std::to_string(::getpid()));
        fs::remove_all(resources);
        MakeResourcesWithMaps(resources, GeneratedMapColours{0x1290, 0x7284, 0x139C});
        if (const char* r = std::getenv("VELKARION_RESOURCES")) savedResources = r;
        ::setenv("VELKARION_RESOURCES", resources.c_str(), 1);
    }
    void SetUp() override {
        SatellitesForm::SetUp();
        if (HasFatalFailure()) return;
        ClearPictureCache();
        ForgetFailedMapImages();
        PlaceObserver(ReadObserverReference().Site("london"));
        SetObservingDateTime(2008, 9, 21, 0, 0, 0);
    }
    void TearDown() override {
        SatellitesForm::TearDown();
        ClearPictureCache();
        ForgetFailedMapImages();
        if (savedResources.empty()) ::unsetenv("VELKARION_RESOURCES");
        else ::setenv("VELKARION_RESOURCES", savedResources.c_str(), 1);
        fs::remove_all(resources);
    }
    void View(int view) { Pick(kViewPopup, kViewList, view); }
    std::vector<SatellitePass> Rows() {
        return {S().passTable.begin(), S().passTable.begin() + std::max(0, S().listValid)};
    }
    void Pen(unsigned message, int x, int y) {
        Call([=] { platform::SendMessage(formWindow, message, 0, platform::PointToParam(platform::Point{x, y})); });
        RunUntilIdle();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < RecordedReports().size(); ++i) out.push_back(ReportText(i));
        return out;
    }
    // The screen's pixels in a rectangle, row by row.
    static std::vector<std::uint16_t> FramePixels(const platform::Rect& r) {
        std::vector<std::uint16_t> pixels;
        const platform::Surface& f = platform::headless::Frame();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(f.Row(y)[x]);
        return pixels;
    }
    bool Said(const std::string& text) {
        for (const std::string& m : Messages())
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    fs::path resources;
    std::string savedResources;
};

// ---- Pass view -------------------------------------------------------------------------------

TEST_F(SatelliteViews, PassViewListsTheReferencePassesThatCanBeSeen) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kPass);
    const std::vector<SatellitePass> rows = Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 30u);
    const double start = DateTimeToJD(2008, 9, 21, 0, 0, 0, 0);
    EXPECT_LE(rows.back().startJD - start, 30.0);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].endJD, rows[i].startJD);

    // Within the reference's two days: every pass that is lit at one end at least and rises
    // to 2 degrees, and no other.
    int expected = 0;
    for (const PassRow& ref : ReadObserverReference().passes) {
        if (ref.set != "iss") continue;
        const bool dark = ref.eclipsedRise && ref.eclipsedSet;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const SatellitePass& r) { return std::fabs(r.startJD - ref.aos) < 60 * kSecond; });
        if (dark || ref.maxElevation < 1.0) {
            EXPECT_EQ(row, rows.end()) << "a pass in the dark at both ends was kept: " << ref.aos;
            continue;
        }
        if (ref.maxElevation < 3.0) continue;  // near the "Visible" limit either way
        ++expected;
        ASSERT_NE(row, rows.end()) << "missing pass " << ref.aos;
        EXPECT_NEAR(row->startJD, ref.aos, 10 * kSecond);
        EXPECT_NEAR(row->endJD, ref.los, 10 * kSecond);
        EXPECT_NEAR(row->maxAltitude, ref.maxElevation, 1.0);
        EXPECT_EQ(row->durationSeconds, static_cast<int>((row->endJD - row->startJD) * 86400.0 + 0.5));
        EXPECT_STREQ(row->name, "ISS");
    }
    EXPECT_GT(expected, 2);

    // ">45°" keeps only the high passes.
    Pick(kElevationPopup, kElevationList, 9);
    ASSERT_FALSE(Rows().empty());
    for (const SatellitePass& r : Rows()) EXPECT_GE(r.maxAltitude, 45);
}

// CBERS 2 over Paris on 2006-06-27: the sunlit pass rising at 20:05:53 UT, the orbit after
// the 12:04 one, was once stepped over by a search that resumed whole orbits on. It is
// listed with its highest point, 25.5 degrees, and the time of it.
TEST_F(SatelliteViews, PassViewListsThePassThatRisesEarlierInItsOrbit) {
    const ObserverReference& ref = ReadCulminationReference();
    const std::array<std::string, 2> lines = ref.Lines("28057");
    WriteDatabase({{"CBERS 2", lines[0], lines[1]}});
    PlaceObserver(ref.Site("paris"));
    SetObservingDateTime(2006, 6, 27, 12, 0, 0);
    Open();
    View(kPass);
    const auto reference = std::find_if(ref.culminations.begin(), ref.culminations.end(), [](const CulminationRow& r) {
        return r.set == "28057" && r.site == "paris" && std::fabs(r.aos - DateTimeToJD(2006, 6, 27, 20, 5, 53, 0)) < 2 * kSecond;
    });
    ASSERT_NE(reference, ref.culminations.end());
    const std::vector<SatellitePass> rows = Rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const SatellitePass& r) {
        return std::fabs(r.startJD - reference->aos) < 30 * kSecond;
    });
    ASSERT_NE(row, rows.end()) << "the 20:05:53 pass is not listed";
    EXPECT_EQ(row->maxAltitude, static_cast<int>(reference->elevation + 0.5));
    EXPECT_NEAR(row->maxJD, reference->culmination, 30 * kSecond);
}

// Even rows that are not selected lie on a light band (dark red at night); odd rows do not.
TEST_F(SatelliteViews, ResultRowsAreBanded) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kPass);
    ASSERT_GE(S().listValid, 2);
    auto rowPixel = [&](int row) {
        std::uint16_t pixel = 0;
        Call([&] {
            const platform::Window list = Item(kResultList);
            platform::Rect r{};
            platform::SendMessage(list, platform::kMsgListGetItemRect, static_cast<platform::WParam>(row),
                                  reinterpret_cast<platform::LParam>(&r));
            // In the gap before the second column, where no text stands.
            const SatelliteListColumn* columns = nullptr;
            SatelliteListColumns(kPass, &columns);
            const int x = r.left + static_cast<int>(columns[1].x * screenScale.horizontal) - 1;
            const platform::Point p = platform::ClientToScreen(list, platform::Point{x, (r.top + r.bottom) / 2});
            pixel = platform::headless::Frame().Row(p.y)[p.x];
        });
        return pixel;
    };
    EXPECT_EQ(rowPixel(0), platform::ColorToPixel(platform::Rgb(220, 220, 220)));
    EXPECT_NE(rowPixel(1), platform::ColorToPixel(platform::Rgb(220, 220, 220)));
}

// One orbit of the ISS crosses the date line: the ground track on the Info view's world map
// reaches both side edges, drawn as two pieces rather than a line across the map.
TEST_F(SatelliteViews, InfoTrackCrossingTheSideEdgeIsDrawnInTwoPieces) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    SetObservingDateTime(2008, 9, 21, 12, 30, 0);
    Open();
    ASSERT_EQ(S().viewMode, kInfo);
    const int width = static_cast<int>(240 * screenScale.horizontal), height = static_cast<int>(120 * screenScale.vertical);
    const int left = (S().screenWidth - width) / 2, top = static_cast<int>(46 * screenScale.vertical);
    const std::uint16_t map = 0x1290;
    int edgePixels[2] = {}, middleRowHits = 0;
    Call([&] {
        const platform::Surface& f = platform::headless::Frame();
        for (int y = top; y < top + height; ++y) {
            edgePixels[0] += f.Row(y)[left + 1] != map;
            edgePixels[1] += f.Row(y)[left + width - 2] != map;
        }
        // A line across the whole map would mark most columns of some row.
        for (int y = top; y < top + height; ++y) {
            int marked = 0;
            for (int x = left; x < left + width; ++x) marked += f.Row(y)[x] != map;
            middleRowHits = std::max(middleRowHits, marked);
        }
    });
    EXPECT_GT(edgePixels[0], 0);
    EXPECT_GT(edgePixels[1], 0);
    EXPECT_LT(middleRowHits, width / 2);
}

// The columns at scales 1 to 3, measured in the fonts they are drawn in: each title and
// the widest text of its column end before the next column, the last inside 240 units,
// and the titles stand on the screen over their columns, also after a tap on a row. On the
// Data view "TLE1:" ends before "Age Of TLE:" on the same line.
class SatelliteListLayout : public SatelliteViews, public ::testing::WithParamInterface<int> {
protected:
    // The fonts are made at the scale in force when first used: made afresh for this one,
    // and let go after it for the tests that follow.
    void SetUp() override {
        options.scale = GetParam();
        ReleaseFonts();
        SatelliteViews::SetUp();
    }
    void TearDown() override {
        SatelliteViews::TearDown();
        ReleaseFonts();
    }
};

TEST_P(SatelliteListLayout, TitlesStandOverTheirColumnsInsideTheScreen) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    ASSERT_EQ(screenScale.horizontal, GetParam());
    // The widest texts a row shows: two-digit fields at their widest, a flare of -8.
    SatellitePass widest;
    widest.startJD = DateTimeToJD(2008, 12, 28, 20, 58, 58, 0);
    widest.maxJD = widest.startJD + 300.0 * kSecond;
    widest.endJD = widest.startJD + 779.0 * kSecond;
    widest.eventJD = widest.maxJD;
    widest.durationSeconds = 779;
    widest.maxAltitude = 88;
    widest.magnitude = -8;
    auto sx = [](int n) { return static_cast<int>(n * screenScale.horizontal); };
    for (int view : {kPass, kNext, kFlare}) {
        SCOPED_TRACE("view " + std::to_string(view));
        const SatelliteListColumn* columns = nullptr;
        const int count = SatelliteListColumns(view, &columns);
        ASSERT_GT(count, 2);
        std::string cells[kMaxSatelliteColumns];
        ASSERT_EQ(SatelliteRowCells(view, widest, cells), count);
        for (int i = 0; i < count; ++i) {
            const int end = i + 1 < count ? sx(columns[i + 1].x - kSatelliteColumnGap) : sx(kSatelliteListWidth);
            int title = 0, cell = 0;
            Call([&] {
                DrawOnForm(formWindow, [&] {
                    const int font = SetFont(1);
                    title = SatelliteTextWidth(columns[i].title);
                    SetFont(0);
                    cell = SatelliteTextWidth(cells[i].c_str());
                    SetFont(font);
                });
            });
            EXPECT_LE(sx(columns[i].x) + title, end) << columns[i].title;
            // A name is cut to its column; every other text must fit whole.
            if (std::string(columns[i].title) != "Name") {
                EXPECT_LE(sx(columns[i].x) + cell, end) << cells[i];
            }
        }
    }
    // A high orbit's pass of 100 minutes or more: its duration ends clear of the list's
    // scroll bar ("114m26" ran under it, "114m2" showing).
    const SatelliteListColumn* passColumns = nullptr;
    ASSERT_EQ(SatelliteListColumns(kPass, &passColumns), 6);
    for (const int seconds : {99 * 60 + 59, 114 * 60 + 26, 599 * 60 + 59}) {
        widest.durationSeconds = seconds;
        std::string cells[kMaxSatelliteColumns];
        ASSERT_EQ(SatelliteRowCells(kPass, widest, cells), 6);
        int cell = 0;
        Call([&] {
            DrawOnForm(formWindow, [&] {
                const int font = SetFont(0);
                cell = SatelliteTextWidth(cells[5].c_str());
                SetFont(font);
            });
        });
        EXPECT_LE(sx(passColumns[5].x) + cell, sx(kSatelliteListWidth) - platform::ListScrollBarWidth()) << cells[5];
    }
    EXPECT_EQ(PassDurationText(114 * 60 + 26), "1h54m");
    EXPECT_EQ(PassDurationText(99 * 60 + 59), "99m59");

    auto inked = [&](int fromX, int toX) {
        int ink = 0;
        Call([&] {
            const platform::Surface& f = platform::headless::Frame();
            const std::uint16_t back = platform::ColorToPixel(GetBackColor());
            const int top = 2 * static_cast<int>(24 * screenScale.vertical);
            for (int y = top; y < top + static_cast<int>(11 * screenScale.vertical); ++y)
                for (int x = fromX; x < toX; ++x) ink += f.Row(y)[x] != back;
        });
        return ink;
    };
    auto titlesShown = [&](int view) {
        const SatelliteListColumn* columns = nullptr;
        const int count = SatelliteListColumns(view, &columns);
        for (int i = 0; i < count; ++i) {
            const int end = i + 1 < count ? sx(columns[i + 1].x) : sx(kSatelliteListWidth);
            EXPECT_GT(inked(sx(columns[i].x), end), 0) << columns[i].title;
            if (i > 0) {
                EXPECT_EQ(inked(sx(columns[i].x) - 1, sx(columns[i].x)), 0) << "before " << columns[i].title;
            }
        }
    };
    // Opens `view` and reads its titles as drawn: each whole, and each two neighbours a word
    // apart, their ground at least half a capital's height (about a space of the bold), not
    // the few pixels between the letters of one title ("DateAos" read as one word).
    auto showTitlesApart = [&](int view) {
        SCOPED_TRACE("titles of view " + std::to_string(view));
        DrawnTexts texts;
        View(view);
        const SatelliteListColumn* columns = nullptr;
        const int count = SatelliteListColumns(view, &columns);
        std::vector<DrawnText> titles;  // the last drawing of each (the header is drawn again)
        int capital = sx(60);           // the lowest title's ink: each starts with a capital
        for (int i = 0; i < count; ++i)
            for (const DrawnText& t : texts.Showing(columns[i].title))
                if (t.text == columns[i].title && t.box.top < sx(60)) {
                    if (static_cast<int>(titles.size()) > i) titles.pop_back();
                    titles.push_back(t);
                    capital = std::min(capital, t.box.Height());
                }
        ASSERT_EQ(static_cast<int>(titles.size()), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(titles[i].Whole()) << titles[i].Describe();
            if (i == 0) continue;
            const DrawnText& a = titles[i - 1];
            const DrawnText& b = titles[i];
            EXPECT_GE(2 * (b.box.left - a.box.right), capital) << a.Describe() << " runs into " << b.Describe();
        }
    };
    ExpectPopupShowsWhole(kViewPopup, kViewList, "Sky View");
    showTitlesApart(kPass);
    ASSERT_GT(S().listValid, 1);
    titlesShown(kPass);
    // The titles end above the list's first row, with a clear row between: none runs under it.
    int lastInk = -1, listTop = 0;
    Call([&] {
        listTop = platform::GetRectInParent(Item(kResultList)).top;
        const platform::Surface& f = platform::headless::Frame();
        const std::uint16_t title = platform::ColorToPixel(GetHighlightColor());
        for (int y = sx(40); y < listTop; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.Row(y)[x] == title) lastInk = y;
    });
    EXPECT_GT(lastInk, 0);
    EXPECT_LT(lastInk, listTop - 1);
    Call([] { SetListSelection(kResultList, 1); });
    Command(kResultList);
    titlesShown(kPass);
    showTitlesApart(kNext);
    titlesShown(kNext);
    showTitlesApart(kFlare);

    int line = 0, age = 0;
    Call([&] {
        DrawOnForm(formWindow, [&] {
            const int font = SetFont(0);
            line = SatelliteTextWidth("TLE1:");
            age = SatelliteTextWidth("Age Of TLE:");
            SetFont(font);
        });
    });
    EXPECT_LT(sx(kLineTitleX) + line, sx(kAgeTitleX));
    EXPECT_LE(sx(kAgeTitleX) + age, sx(kAgeTitleX) + sx(82));
}

// A set whose epoch lies 29 years after the form's date (2055 read for 2026) has its age
// marked " (future)" on the Info and the Data views, whole within the screen, the mark
// drawn after the number; a set 20 days ahead, or behind, is not marked.
TEST_P(SatelliteListLayout, AFarAheadEpochIsMarkedWhereverItsAgeIsShown) {
    std::string line1 = "1 25544U 98067A   55264.51782528 -.00002182  00000-0 -11606-4 0  2927";
    line1[68] = static_cast<char>('0' + ElementLineChecksum(line1.c_str()));
    WriteDatabase({{"ISS 2055", line1, kIssLine2}});
    SetObservingDateTime(2026, 3, 1, 12, 0, 0);
    satellitesAssistant.formYear = -1;
    Open();
    ASSERT_EQ(screenScale.horizontal, GetParam());
    std::string marked, plain;
    Call([&] {
        marked = SatelliteElementAgeText(CurrentObserver(), " days");
        plain = marked.substr(0, marked.find(" (future)"));
    });
    ASSERT_EQ(marked, plain + " (future)");
    EXPECT_EQ(plain.rfind("-10796.", 0), 0u) << plain;
    auto sx = [](int n) { return static_cast<int>(n * screenScale.horizontal); };
    auto sy = [](int n) { return static_cast<int>(n * screenScale.vertical); };
    // The ink of a text row from x on, to the screen's edge.
    auto inked = [&](int y, int height, int fromX, int toX) {
        int ink = 0;
        Call([&] {
            const platform::Surface& f = platform::headless::Frame();
            const std::uint16_t back = platform::ColorToPixel(GetBackColor());
            for (int yy = y; yy < y + height; ++yy)
                for (int x = fromX; x < toX; ++x) ink += f.Row(yy)[x] != back;
        });
        return ink;
    };
    struct Page {
        int view;
        const char* unit;
        int x, y, font;
    };
    const int width = platform::ScreenWidth(), dense = GetDpiFactor() > 1;
    const Page pages[] = {{kInfo, " days", width / 2 + sx(40) - sx(60), sy(170) + sy(52) + 5 * sy(12), dense ? 4 : 0},
                          {kData, "d", sx(kAgeTitleX) + sx(82), sy(24) + sy(2 * 13) - sy(3), 0}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.view);
        View(p.view);
        int whole = 0, number = 0;
        std::string text;
        Call([&] {
            text = SatelliteElementAgeText(CurrentObserver(), p.unit);
            DrawOnForm(formWindow, [&] {
                const int font = SetFont(p.font);
                whole = SatelliteTextWidth(text.c_str());
                number = SatelliteTextWidth(text.substr(0, text.find(" (")).c_str());
                SetFont(font);
            });
        });
        EXPECT_NE(text.find(" (future)"), std::string::npos);
        EXPECT_LE(p.x + whole, width) << text;
        EXPECT_GT(inked(p.y, sy(11), p.x + number + sx(4), p.x + whole), 0) << text;
    }
    // Ages that are not marked.
    for (double days : {-20.0, 3.0}) {
        int y, mo, d, h, mi, sec;
        JDToDate(S().elements.epochJD + days, &y, &mo, &d, &h, &mi, &sec);
        S().formYear = y, S().formMonth = mo, S().formDay = d, S().formHour = h, S().formMinute = mi;
        S().formSecond = sec;
        EXPECT_EQ(SatelliteElementAgeText(CurrentObserver(), "d").find("future"), std::string::npos) << days;
    }
}

// The Info view's blocks under the map: every text whole on the screen and none printed
// over another, for a set at its epoch and for one 29 years before a far-future epoch, whose
// height the model puts at millions of km (it ran over the Sky block's "RA").
TEST_P(SatelliteListLayout, InfoBlocksShowWholeAndApart) {
    std::string farAhead = "1 25544U 98067A   55264.51782528 -.00002182  00000-0  11606-3 0  2927";
    farAhead[68] = static_cast<char>('0' + ElementLineChecksum(farAhead.c_str()));
    const struct {
        const char* name;
        std::string line1;
        int year, month, day;
        double minimumHeight;
    } sets[] = {{"ISS", kIssLine1, 2008, 9, 21, 300.0}, {"ISS 2055", farAhead, 2026, 3, 1, 1e6}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.name);
        Close();
        CloseCatalogDatabases();
        WriteDatabase({{set.name, set.line1, kIssLine2}});
        SetObservingDateTime(set.year, set.month, set.day, 12, 0, 0);
        satellitesAssistant.formYear = -1;
        DrawnTexts texts;
        Open();
        ASSERT_EQ(S().viewMode, kInfo);
        EXPECT_GT(S().elements.height, set.minimumHeight);
        const int mapBottom = static_cast<int>((46 + 120) * screenScale.vertical);
        const platform::Rect blocks{0, mapBottom, S().screenWidth, S().screenHeight};
        EXPECT_EQ(texts.Overprinted(blocks), std::vector<std::string>{});
        std::vector<std::string> cut;
        for (const DrawnText& t : texts.Showing())
            if (t.box.top >= mapBottom && !t.Whole()) cut.push_back(t.Describe());
        EXPECT_EQ(cut, std::vector<std::string>{});
        const std::vector<DrawnText> heights = texts.Showing(std::to_string(static_cast<long>(S().elements.height)));
        EXPECT_FALSE(heights.empty()) << "the height is not shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SatelliteListLayout, ::testing::Values(1, 2, 3));

TEST_F(SatelliteViews, AHeldKeyStopsTheSearch) {
    WriteDatabase(Sets(8));
    Open();
    platform::headless::KeyDown(platform::kKeyDown);
    View(kNext);
    platform::headless::KeyUp(platform::kKeyDown);
    EXPECT_LT(S().listValid, 5);
}

TEST_F(SatelliteViews, PassViewExplainsSetsThatGiveNoPasses) {
    struct Case {
        const char* line1;
        std::string line2;
        float latitude;
        const char* message;
    } cases[] = {
        {kIssLine1, kIssLine2, 85.0f, "This satellite is not visible from your location."},
        {kGeoLine1, kGeoLine2, 51.5f, "Deep-space orbit"},
        {kStr3Line1, kStr3Line2, 51.5f, "This satellite has decayed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Close();
        CloseCatalogDatabases();
        WriteDatabase({{"SET", c.line1, c.line2}});
        SetSiteLatitude(c.latitude);
        ClearRecordedReports();
        S().listValid = 0;
        Open();
        View(kPass);
        EXPECT_EQ(S().listValid, 0);
        EXPECT_TRUE(Said(c.message));
        View(kInfo);
    }
}

// Set 29141 of the verification file loses its orbit 423 minutes after its epoch (06-19
// 06:26 UT); the model gives a position again a day later, far out from 06-24 on. The Info
// view shows none on any later day, and the Pass view says it has decayed.
TEST_F(SatelliteViews, ADecayedSetShowsNoPositionOnAnyLaterDay) {
    WriteDatabase({{"29141", "1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
                    "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828"}});
    for (int day : {20, 22, 24, 25, 30}) {
        SCOPED_TRACE(day);
        SetObservingDateTime(2006, 6, day, 12, 0, 0);
        satellitesAssistant.formYear = -1;
        ClearRecordedReports();
        Open();
        EXPECT_EQ(S().formDay, day);
        EXPECT_EQ(S().elements.height, 0.0);
        View(kPass);
        EXPECT_TRUE(Said("This satellite has decayed."));
        View(kInfo);
        Close();
    }
}

// ---- Transit view ----------------------------------------------------------------------------

TEST_F(SatelliteViews, TransitViewStopsAtTheFirstTransit) {
    const MoonRow& moon = ReadObserverReference().transits.at(0);
    PlaceObserver(ReadObserverReference().Site(moon.site));
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kTransit);
    ASSERT_EQ(S().listValid, 1) << (Messages().empty() ? "" : Messages().back());
    const SatellitePass& row = S().passTable[0];
    EXPECT_NEAR(row.eventJD, moon.jd, 2 * kSecond);
    EXPECT_NEAR(row.eventAngle, moon.separation, 0.05);
    EXPECT_EQ(S().transitBody, 0);
    std::string lines[3];
    ASSERT_EQ(SatelliteEventDetailLines(CurrentObserver(), 0, lines), 3);
    EXPECT_EQ(lines[0].rfind("Angle: ", 0), 0u) << lines[0];
}

// A transit late in a long pass: the 1,700 km orbit's 25-minute pass over Paris crosses the
// Sun 21 minutes after its rise, a week after the form's date. The search looked at the
// first 15 minutes of each pass only, and ended "End of search: 09/01/2027" with no row.
TEST_F(SatelliteViews, TransitViewFindsATransitLateInItsPass) {
    PlaceObserver({48.85, -2.35, 60.0});
    observerLocation.zoneMinutes = 60;
    SetObservingDateTime(2026, 12, 10, 21, 0, 0);
    satellitesAssistant.formYear = -1;
    WriteDatabase({{"T15", kT15Line1, kT15Line2}});
    Open();
    View(kTransit);
    ASSERT_EQ(S().listValid, 1) << (Messages().empty() ? "" : Messages().back());
    EXPECT_FALSE(Said("End of search"));
    const SatellitePass& row = S().passTable[0];
    const double local = 60.0 / 1440.0;
    EXPECT_NEAR(row.startJD, DateTimeToJD(2026, 12, 17, 9, 4, 56, 0) + local, 2 * kSecond);
    EXPECT_NEAR(row.eventJD, DateTimeToJD(2026, 12, 17, 9, 25, 42, 0) + local, 2 * kSecond);
    EXPECT_NEAR(row.eventAngle, 0.17, 0.01);
    EXPECT_EQ(S().transitBody, 1) << "the Sun";
}

TEST_F(SatelliteViews, TransitSearchEndsAfterThirtyDays) {
    // A high limit leaves no transit to find over the site.
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    S().elevationChoice = 9;
    Open();
    View(kTransit);
    EXPECT_EQ(S().listValid, 0);
    EXPECT_TRUE(Said("End of search: "));
}

// ---- Next and Flare views --------------------------------------------------------------------

TEST_F(SatelliteViews, NextViewSearchesEveryVisibleSatellite) {
    const ObserverReference& ref = ReadObserverReference();
    WriteDatabase({{"ISS", kIssLine1, kIssLine2},
                   {"IRIDIUM 9", kIssLine1, kIssLine2},
                   {"GEO", kGeoLine1, kGeoLine2},
                   {"OLD", kStr3Line1, kStr3Line2},
                   {"CIRC", ref.Lines("circ2000")[0], ref.Lines("circ2000")[1]},
                   {"SSO", ref.Lines("sunsync")[0], ref.Lines("sunsync")[1]}});
    Open();
    ClearRecordedReports();
    View(kNext);
    const std::vector<SatellitePass> rows = Rows();
    ASSERT_GT(rows.size(), 5u);
    EXPECT_LE(rows.size(), 30u);
    EXPECT_TRUE(RecordedReports().empty()) << Messages().front();
    const double start = DateTimeToJD(2008, 9, 21, 0, 0, 0, 0);
    int perSatellite[6] = {};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SatellitePass& r = rows[i];
        ASSERT_TRUE(r.satelliteIndex == 0 || r.satelliteIndex == 4 || r.satelliteIndex == 5) << r.name;
        ++perSatellite[r.satelliteIndex];
        EXPECT_GE(r.startJD, start - 20.0 / 1440.0);
        EXPECT_LE(r.startJD, start + 1.3);
        EXPECT_EQ(r.eventJD, r.startJD);
        if (i > 0) {
            EXPECT_FALSE(SatellitePassLess(r, rows[i - 1]));
        }
    }
    for (int n : perSatellite) EXPECT_LE(n, 5);
    EXPECT_EQ(S().selectedRow, 0);
}

TEST_F(SatelliteViews, NextViewStopsAtThirtyRows) {
    WriteDatabase(Sets(8));
    Open();
    View(kNext);
    EXPECT_EQ(S().listValid, 30);
}

TEST_F(SatelliteViews, FlareViewSearchesOnlyPanelSatellitesAndTakesNoKeys) {
    // A plane of panel satellites at 780 km, and one that carries no panels.
    std::vector<TestSet> sets = {{"ISS", kIssLine1, kIssLine2}};
    for (int i = 0; i < 72; ++i)
        sets.push_back(SyntheticSet("IRIDIUM " + std::to_string(i), 91000 + i, 86.4, 30.0 * (i % 12),
                                    60.0 * (i / 12), 14.34));
    WriteDatabase(sets);
    Open();
    View(kFlare);
    EXPECT_EQ(S().flareMode, 1);
    const int key = S().currentSatellite;
    Key(platform::kKeyDown);
    EXPECT_EQ(S().currentSatellite, key);
    const std::vector<SatellitePass> rows = Rows();
    ASSERT_FALSE(rows.empty());
    std::vector<int> perSatellite(sets.size());
    for (const SatellitePass& r : rows) {
        ASSERT_NE(r.satelliteIndex, 0);
        EXPECT_LE(++perSatellite[static_cast<std::size_t>(r.satelliteIndex)], 3);
        EXPECT_EQ(r.magnitude, FlareMagnitude(r.eventAngle));
        EXPECT_LE(r.eventAngle, 1.5);
        EXPECT_GE(r.maxAltitude, 2);
        // Lit by the Sun at the event.
        TleElements el = ConvertLines(sets[static_cast<std::size_t>(r.satelliteIndex)].line1,
                                      sets[static_cast<std::size_t>(r.satelliteIndex)].line2);
        EXPECT_EQ(IsSatelliteEclipsed(CurrentObserver(), r.eventJD, &el), 0);
    }
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].eventJD, rows[i].eventJD);
    std::string lines[3];
    ASSERT_EQ(SatelliteEventDetailLines(CurrentObserver(), 0, lines), 3);
    EXPECT_EQ(lines[0].rfind("Intensity: " + std::to_string(FlareIntensity(rows[0].eventAngle)) + " (", 0), 0u)
        << lines[0] << " " << rows[0].eventAngle;
}

// A Flare search that ran to its end without a flare says so, and says when there was no
// panel satellite to look at; a list of flares says nothing.
TEST_F(SatelliteViews, AFlareSearchThatFindsNoneSaysSo) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kFlare);
    EXPECT_EQ(S().listValid, 0);
    EXPECT_TRUE(Said("No satellite name begins with \"IR\"")) << testing::PrintToString(Messages());
    Close();

    // A geostationary panel satellite never passes: searched, and nothing found.
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}, {"IRIDIUM 99", kGeoLine1, kGeoLine2}});
    ClearRecordedReports();
    Open();
    View(kFlare);
    EXPECT_EQ(S().listValid, 0);
    EXPECT_TRUE(Said("End of search: no flare of 1 satellite until 22/09/2008 07:12."))
        << testing::PrintToString(Messages());
}

// At every night level the Info and Globe views show their figures in the night red, and
// nothing on the screen has green or blue in it (no white box, no black-on-black text).
TEST_F(SatelliteViews, TheInfoAndGlobeViewsShowTheirFiguresAtEveryNightLevel) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "night level " << level);
        Call([level] {
            UseNightLevel(level);
            ClearPictureCache();  // the maps are turned red as they are loaded
        });
        Open();
        ASSERT_EQ(S().viewMode, kInfo);
        const platform::Surface& frame = platform::headless::Frame();
        EXPECT_EQ(PixelsOutsideNightPalette(frame), 0);
        // The three blocks of figures under the map: Earth Location, Sky Location, Informations.
        const int top = static_cast<int>(170 * screenScale.vertical);
        const platform::Rect half[2] = {{0, top, frame.width / 2, top + static_cast<int>(50 * screenScale.vertical)},
                                        {frame.width / 2, top, frame.width, top + static_cast<int>(50 * screenScale.vertical)}};
        for (const platform::Rect& r : half) EXPECT_GT(PixelsRedderThan(frame, r), 100);
        const platform::Rect info{0, top + static_cast<int>(52 * screenScale.vertical), frame.width,
                                  top + static_cast<int>(110 * screenScale.vertical)};
        EXPECT_GT(PixelsRedderThan(frame, info), 200);
        View(kGlobe);
        EXPECT_EQ(PixelsOutsideNightPalette(frame), 0);
        EXPECT_GT(PixelsRedderThan(frame, platform::Rect{0, S().globeTop, S().globeLeft, S().globeTop + Sy(50)}), 50)
            << "Earth, Lat, Lon, Alt";
        Close();
    }
    Call([] { UseNightLevel(0); });
}

TEST(SatelliteSearches, FlareMagnitudeAndMinimumAltitude) {
    struct {
        double angle;
        int magnitude;
    } magnitudes[] = {{0.01, -8}, {0.047, -8}, {0.5, -3}, {1.0, -2}};
    for (const auto& c : magnitudes) EXPECT_EQ(FlareMagnitude(c.angle), c.magnitude) << c.angle;
    EXPECT_EQ(MinimumAltitude(0), 2);
    EXPECT_EQ(MinimumAltitude(9), 45);
    EXPECT_EQ(MinimumAltitude(10), 2);  // past the table: the first row
    EXPECT_EQ(MinimumAltitude(-1), 2);
}

TEST(SatelliteSearches, FlaresNeedADarkSky) {
    SunDays days;
    days.rise[0] = 100.25, days.set[0] = 100.75, days.rise[1] = 101.25, days.set[1] = 101.75;
    struct {
        double aos, los;
        bool daylight;
        double next;
    } cases[] = {{100.30, 100.31, true, 100.75 + 5.0 / 1440.0},
                 {101.50, 101.51, true, 101.75 + 5.0 / 1440.0},
                 {100.74, 100.76, false, -1.0},  // crosses the sunset
                 {100.80, 100.81, false, -1.0}};
    for (const auto& c : cases) {
        double next = -1.0;
        EXPECT_EQ(PassInDaylight(c.aos, c.los, days, &next), c.daylight) << c.aos;
        EXPECT_DOUBLE_EQ(next, c.next) << c.aos;
    }
    EXPECT_TRUE(InDaylight(100.5, days));
    EXPECT_FALSE(InDaylight(100.25, days));  // the rise itself is not between
    EXPECT_FALSE(InDaylight(100.9, days));
    EXPECT_TRUE(InDaylight(101.7, days));
}

// Pass after pass from the start of each reference window, as the searches go on after a
// pass: none of the reference's passes is stepped over, and each has its highest point.
// The sun-synchronous set rises earlier in its next orbit on some nights; the eccentric one
// culminates far from the middle of its passes. Within five days of the epoch the program
// propagates with SGP, the reference with SGP4: for the strong drag of 29238 their
// culminations differ by up to 0.12 degree there (the others by 0.04 at most anywhere).
TEST(SatelliteSearches, NoPassIsSteppedOverAndEachHasItsCulmination) {
    const ObserverReference& ref = ReadCulminationReference();
    int compared = 0;
    for (const WindowRow& window : ref.windows) {
        PlaceObserver(ref.Site(window.site));
        const double latitude = DegToRad(ref.Site(window.site).latitude);
        TleElements el = ref.Elements(window.set);
        const bool sgp4 = window.from - el.epochJD >= 5.0;
        struct Found {
            double aos, los, culmination, elevation;
        };
        std::vector<Found> found;
        double t = window.from, aos = 0.0, los = 0.0;
        while (FindSatellitePasses(CurrentObserver(), t, window.to, &aos, &los, &el, &latitude, 0, 0) == PassOutcome::Found) {
            Found f{aos, los, 0.0, 0.0};
            f.culmination = FindPassCulmination(CurrentObserver(), aos, los, &el, &f.elevation);
            found.push_back(f);
            t = NextPassSearchStart(los);
            ASSERT_LT(found.size(), 40u);
        }
        for (const CulminationRow& row : ref.culminations) {
            if (row.set != window.set || row.site != window.site || row.aos < window.from || row.los > window.to)
                continue;
            const auto hit = std::find_if(found.begin(), found.end(),
                                          [&](const Found& f) { return std::fabs(f.aos - row.aos) < 30 * kSecond; });
            ASSERT_NE(hit, found.end()) << window.set << " over " << window.site << ": the pass rising at " << row.aos
                                        << " was stepped over";
            EXPECT_NEAR(hit->los, row.los, 30 * kSecond);
            EXPECT_NEAR(hit->elevation, row.elevation, sgp4 ? 0.1 : 0.15) << window.set << " " << row.aos;
            EXPECT_NEAR(hit->culmination, row.culmination, (sgp4 ? 2 : 5) * kSecond) << window.set << " " << row.aos;
            ++compared;
        }
    }
    EXPECT_GT(compared, 30);
}

// ---- Details band ----------------------------------------------------------------------------

TEST(SatelliteDetails, CompassPointsAndFlareIntensity) {
    struct {
        double azimuth;
        const char* point;
    } points[] = {{359.6, "N"}, {44.6, "NE"}, {44.4, "N"}, {180.4, "S"}, {270.0, "W"}, {0.0, "N"}};
    for (const auto& c : points) EXPECT_STREQ(CompassPoint(c.azimuth), c.point) << c.azimuth;
    EXPECT_EQ(FlareIntensity(0.5), -6);
    EXPECT_EQ(FlareIntensity(1.4), 0);
}

TEST_F(SatelliteViews, DetailsBandDescribesThePass) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kPass);
    ASSERT_GT(S().listValid, 0);
    std::string lines[3];
    EXPECT_EQ(SatelliteEventDetailLines(CurrentObserver(), -1, lines), 0);
    ASSERT_EQ(SatelliteEventDetailLines(CurrentObserver(), 0, lines), 3);
    EXPECT_EQ(lines[0].rfind("AOS: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Max: ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("LOS: ", 0), 0u);
    // At the rise and the set the satellite is on the horizon: no altitude there.
    EXPECT_EQ(lines[0].find("Alt"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2].find("Alt"), std::string::npos) << lines[2];
    EXPECT_NE(lines[1].find("Alt: " + std::to_string(S().passTable[0].maxAltitude) + "\xB0"), std::string::npos)
        << lines[1];
    // Selecting the row shows its date and time.
    Call([] { SetListSelection(kResultList, 0); });
    Command(kResultList);
    EXPECT_EQ(S().selectedRow, 0);
    int y, mo, d, h, mi, s;
    JDToDate(S().passTable[0].startJD, &y, &mo, &d, &h, &mi, &s);
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", h, mi);
    EXPECT_EQ(Text(kTime), time);
}

// ---- Sky View --------------------------------------------------------------------------------

TEST(SatelliteSkyView, TrackSpanOfTheStepChoice) {
    EXPECT_EQ(SkyTrackSpan(0, 25, 92.6), 25);
    EXPECT_EQ(SkyTrackSpan(0, -1, 92.6), 92);
    EXPECT_EQ(SkyTrackSpan(1, -1, 92.6), 30);
    EXPECT_EQ(SkyTrackSpan(2, 25, 92.6), 60);
    EXPECT_EQ(SkyTrackSpan(3, 25, 92.6), 120);
    EXPECT_EQ(SkyTrackSpan(4, 25, 92.6), 180);
}

TEST_F(SatelliteViews, SkyViewDrawsSunMoonAndOneOrbitOfTrack) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    SetObservingDateTime(2008, 9, 21, 12, 30, 0);
    preferences.word[pref::coordinateMode] = 0;
    Open();
    View(kSkyView);
    ASSERT_EQ(S().tapCount, 40);
    const auto& r = S().tapItems;
    EXPECT_STREQ(r[0].label, "Sun");
    EXPECT_STREQ(r[1].label, "Moon");
    EXPECT_EQ(r[0].catalogCode, 45);
    EXPECT_EQ(r[1].typeCode, 27);
    EXPECT_EQ(r[2].catalogCode, 63);
    EXPECT_EQ(r[2].typeCode, 15);
    EXPECT_STREQ(r[2].label, "21 12:30:00");
    // One orbit in whole minutes over 39 steps: the last point 37 steps on.
    const double step = std::trunc(S().elements.period) / 1440.0 / 39.0;
    int y, mo, d, h, mi, s;
    JDToDate(DateTimeToJD(2008, 9, 21, 12, 30, 0, 0) + 37 * step, &y, &mo, &d, &h, &mi, &s);
    char label[20];
    std::snprintf(label, sizeof label, "%d %02d:%02d:%02d", d, h, mi, s);
    EXPECT_STREQ(r[39].label, label);
    EXPECT_EQ(preferences.word[pref::coordinateMode], 0);
    // The Sun is the topocentric one of the form's time.
    EXPECT_NE(r[0].rightAscension, 0.0f);
    // The view looks at record 20.
    const float azimuth = S().skyAzimuth, altitude = S().skyAltitude;
    EXPECT_FALSE(azimuth == 0.0f && altitude == 0.0f);

    // A redraw reuses the records until the form empties them.
    S().tapItems[5].rightAscension = 1.25f;
    Call([] { RefreshSatellitesAssistant(satellitesAssistant.currentSatellite); });
    EXPECT_EQ(S().tapItems[5].rightAscension, 1.25f);
    Command(kNow);
    EXPECT_NE(S().tapItems[5].rightAscension, 1.25f);
}

TEST_F(SatelliteViews, SkyViewPenPansWithinTheSky) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kSkyView);
    ASSERT_EQ(S().tapCount, 40);
    const Bounds v = S().viewRect;
    const int cx = v.x + v.width / 2, cy = v.y + v.height / 2;
    const float azimuth = S().skyAzimuth, altitude = S().skyAltitude;
    Pen(platform::kMsgPenDown, cx, cy);
    Pen(platform::kMsgPenMove, cx + 3, cy + 3);
    EXPECT_EQ(S().skyAzimuth, azimuth);
    EXPECT_EQ(S().skyAltitude, altitude);
    for (int i = 1; i <= 20; ++i) Pen(platform::kMsgPenMove, cx + 40 * i, cy + 40 * i);
    Pen(platform::kMsgPenUp, cx + 800, cy + 800);
    EXPECT_EQ(S().skyAltitude, 90.0f);
    EXPECT_GE(S().skyAzimuth, 0.0f);
    EXPECT_LT(S().skyAzimuth, 360.0f);
    Pen(platform::kMsgPenDown, cx, cy);
    for (int i = 1; i <= 20; ++i) Pen(platform::kMsgPenMove, cx - 40 * i, cy - 40 * i);
    Pen(platform::kMsgPenUp, cx - 800, cy - 800);
    EXPECT_EQ(S().skyAltitude, -90.0f);
    EXPECT_GE(S().skyAzimuth, 0.0f);
    EXPECT_LT(S().skyAzimuth, 360.0f);
}

// A change of the field keeps the marked point (the last tap) in the middle of the view:
// the direction under the tap before is the one at the centre after, within a pixel's angle.
TEST_F(SatelliteViews, AFieldChangeKeepsTheMarkedPointInTheMiddle) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kSkyView);
    ASSERT_EQ(S().tapCount, 40);
    auto direction = [&](int x, int y) {
        std::int32_t ra = 0, dec = 0;
        Call([&] {
            const SkyView& v = skyViewState.view;
            ASSERT_TRUE(ScreenToSky(v, x - v.originX, y - v.originY, &ra, &dec));
        });
        return std::pair<double, double>{ra / 16777216.0, dec / 16777216.0};  // radians
    };
    auto apart = [](std::pair<double, double> a, std::pair<double, double> b) {
        const double c = std::sin(a.second) * std::sin(b.second) +
                         std::cos(a.second) * std::cos(b.second) * std::cos(a.first - b.first);
        return std::acos(std::clamp(c, -1.0, 1.0)) * 57.29577951308232;
    };
    for (int fov : {4, 7, 10}) {  // 60, 20 and 2.5 degrees
        SCOPED_TRACE(testing::Message() << "field row " << fov);
        const Bounds v = S().viewRect;
        const int x = v.x + v.width / 2 + v.width / 6, y = v.y + v.height / 2 - v.height / 5;
        const auto marked = direction(x, y);
        Pen(platform::kMsgPenDown, x, y);
        Pen(platform::kMsgPenUp, x, y);
        ASSERT_EQ(S().cursorX, x);
        Pick(kFovPopup, kFovList, fov);
        ASSERT_EQ(S().fovChoice, fov);
        const Bounds after = S().viewRect;
        const double field = GetZoomFieldWidth(fov);
        EXPECT_LT(apart(direction(after.x + after.width / 2, after.y + after.height / 2), marked),
                  2.0 * field / after.width)
            << "field " << field;
    }
}

// What a view shows of its figures after a key and clock ticks is what a fresh drawing at
// the same instant shows: each text replaces the last one instead of printing over it.
TEST_F(SatelliteViews, TheGlobeFiguresAfterAKeyAndTicksAreThoseOfAFreshDrawing) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}, SyntheticSet("SYNTH", 90001, 51.6, 40.0, 100.0, 15.5)});
    Open();
    View(kGlobe);
    Pick(kClockPopup, kClockList, 5);  // +10' a tick
    Tick();
    Key(platform::kKeyDown);
    ASSERT_EQ(S().currentSatellite, 1);
    Tick();
    Tick();
    const Bounds globe = S().viewRect;
    // The Earth block left of the globe, and the Sky block with the gauge under it.
    const platform::Rect blocks[2] = {{0, globe.y, globe.x, globe.y + Sy(50)},
                                      {0, globe.y + globe.height + 1, platform::ScreenWidth(), platform::ScreenHeight() - Sy(20)}};
    auto capture = [&] {
        std::vector<std::uint16_t> pixels = FramePixels(blocks[0]);
        const std::vector<std::uint16_t> sky = FramePixels(blocks[1]);
        pixels.insert(pixels.end(), sky.begin(), sky.end());
        return pixels;
    };
    const auto ticked = capture();
    Call([] {
        EraseWindow(formWindow);
        DrawOnForm(formWindow, [] {
            satellitesAssistant.passesValid = 0;
            DrawSatelliteGlobeView(CurrentObserver());
        });
    });
    RunUntilIdle();
    EXPECT_TRUE(ticked == capture()) << "figures printed over the last ones";
}

// A tap's two status lines at the bottom of the Sky View replace the last ones, and stand
// above the field and step popups.
TEST_F(SatelliteViews, ATapsStatusLinesReplaceTheLastOnes) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kSkyView);
    ASSERT_EQ(S().tapCount, 40);
    const Bounds v = S().viewRect;
    platform::Rect popups[2];
    Call([&] {
        for (int i = 0; i < 2; ++i) popups[i] = platform::GetRectInParent(Item(i == 0 ? kFovPopup : kStepPopup));
    });
    for (const platform::Rect& p : popups) EXPECT_GE(p.top, v.y + v.height);
    // Two points that hit two records: the track's middle, which the view labels at its
    // centre, and another.
    std::vector<std::pair<platform::Point, int>> hits;
    const int cx = v.x + v.width / 2, cy = v.y + v.height / 2;
    Call([&] {
        DrawOnForm(formWindow, [&] {
            for (int r = 0; r < v.width / 2 && hits.size() < 2; r += 3)
                for (int a = 0; a < 360 && hits.size() < 2; a += 10) {
                    const platform::Point p{cx + static_cast<int>(r * std::cos(a * 0.0174533)),
                                            cy + static_cast<int>(r * std::sin(a * 0.0174533))};
                    const int hit = ShowTapInfo(CurrentObserver(), CurrentInstant(CurrentObserver()), satellitesAssistant.tapItems.data(), satellitesAssistant.tapCount, v,
                                                satellitesAssistant.fovChoice, p.x, p.y, SatelliteSkyViewOptions());
                    if (hit >= 0 && (hits.empty() || hits[0].second != hit)) hits.push_back({p, hit});
                }
        });
    });
    ASSERT_EQ(hits.size(), 2u);
    ASSERT_EQ(hits[0].second, 20);
    const platform::Rect band{v.x, v.y + v.height - Sy(30), v.x + v.width / 2, v.y + v.height};
    auto capture = [&] { return FramePixels(band); };
    auto tap = [&](platform::Point p) {
        Pen(platform::kMsgPenDown, p.x, p.y);
        Pen(platform::kMsgPenUp, p.x, p.y);
    };
    // As at the program's start: the status lines are written over the chart's own pixels.
    int transparent = 0;
    Call([&] { transparent = SetTextTransparent(1); });
    View(kSkyView);  // the view drawn again without the scan's labels
    tap(hits[0].first);
    const auto first = capture();
    tap(hits[1].first);
    EXPECT_FALSE(first == capture()) << "the other record's lines";
    tap(hits[0].first);
    EXPECT_TRUE(first == capture()) << "the status lines printed over the last ones";
    Call([&] { SetTextTransparent(transparent); });
}

TEST_F(SatelliteViews, ShowInSkyStartsAtThePass) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    Open();
    View(kPass);
    ASSERT_GT(S().listValid, 0);
    // The button's pictures, by day and by night.
    EXPECT_NE(platform::FindBitmapEntry(5094), nullptr);
    EXPECT_NE(platform::FindBitmapEntry(5138), nullptr);
    Command(kShowInSky);  // nothing selected
    EXPECT_EQ(S().viewMode, kPass);
    Call([] { SetListSelection(kResultList, 0); });
    Command(kResultList);
    const SatellitePass row = S().passTable[0];
    Command(kShowInSky);
    EXPECT_EQ(S().viewMode, kSkyView);
    EXPECT_EQ(S().trackSpan, (row.durationSeconds + 30) / 60);
    EXPECT_NEAR(S().formJD, row.startJD, kSecond);
    int y, mo, d, h, mi, s;
    JDToDate(row.startJD, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(S().formHour, h);
    EXPECT_EQ(S().formMinute, mi);
    EXPECT_EQ(S().tapCount, 40);
    EXPECT_EQ(PopupRow(kViewPopup), kSkyView);
    // Back to the list: the rows are still there.
    View(kPass);
    EXPECT_GT(S().listValid, 0);
}

// ---- Globe -----------------------------------------------------------------------------------

TEST_F(SatelliteViews, GlobeDrawsTheTrackAndTurnsWithThePen) {
    WriteDatabase({{"ISS", kIssLine1, kIssLine2}});
    SetObservingDateTime(2008, 9, 21, 12, 30, 0);
    const std::int32_t background = preferences.word[pref::chartBackground];
    Open();
    View(kGlobe);
    EXPECT_EQ(S().passesValid, 1);
    EXPECT_EQ(preferences.word[pref::chartBackground], background);
    EXPECT_EQ(S().globeLongitude, static_cast<int>(S().elements.subLongitude));
    // The symbol sits on the sub-point, near the middle of the globe.
    const Bounds symbol = S().symbolRect;
    const int cx = S().globeLeft + S().globeRadius, cy = S().globeTop + S().globeRadius;
    EXPECT_NEAR(symbol.x + symbol.width / 2, cx, S().globeRadius / 10 + 2);
    EXPECT_NEAR(symbol.y + symbol.height / 2, cy, S().globeRadius / 10 + 2);
    int drawn = 0;
    Call([&] { drawn = DrawGlobeTrack(CurrentObserver()); });
    EXPECT_GT(drawn, 4);
    EXPECT_LT(drawn, 2 * 290);

    const int longitude = S().globeLongitude, latitude = S().globeLatitude;
    Pen(platform::kMsgPenDown, cx, cy);
    Pen(platform::kMsgPenMove, cx + 5, cy);   // starts the drag
    Pen(platform::kMsgPenMove, cx + 15, cy + 7);
    EXPECT_EQ(S().globeLongitude, ((longitude + 15) % 360 + 360) % 360);
    EXPECT_EQ(S().globeLatitude, ((latitude + 7) % 360 + 360) % 360);
    Pen(platform::kMsgPenUp, cx + 15, cy + 7);
    EXPECT_EQ(S().penMoved, 0);
}

TEST_F(SatelliteViews, GlobeTrackEndsForHighAndDecayedOrbits) {
    struct Case {
        const char* line1;
        std::string line2;
        bool track;
    } cases[] = {{kIssLine1, WithMeanMotion(1440.0 / 220.0), true}, {kStr3Line1, kStr3Line2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line2);
        Close();
        CloseCatalogDatabases();
        WriteDatabase({{"SET", c.line1, c.line2}});
        Open();
        View(kGlobe);
        int drawn = -1;
        Call([&] { drawn = DrawGlobeTrack(CurrentObserver()); });
        if (c.track) {
            EXPECT_GT(drawn, 4);
            EXPECT_LE(drawn, 2 * 289);
        } else {
            EXPECT_EQ(S().passesValid, 0);
        }
        View(kInfo);
    }
}

}  // namespace
