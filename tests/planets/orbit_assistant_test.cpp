// The orbit assistant on the headless screen: opening and closing, the record and date
// keys, the zoom, the help, the list rows, the pen on each page, the 3D view's bodies, the
// sky view's track and the ephemeris table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "astro/minor_body_magnitude.h"
#include "catalog/display_angles.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "planets/orbit_fixture.h"
#include "platform/headless.h"
#include "platform/list_view.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/list_views.h"
#include "shell/utilities.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_zoom.h"
#include "sky/observing/comet_position.h"
#include "sky/engine/sky_view.h"
#include "support/drawn_texts.h"

using namespace orbit_form;

namespace {

std::vector<CometRecord> ThreeComets() {
    return {EnckeLike("A"), EnckeLike("B"), EnckeLike("C")};
}

TEST_F(OrbitFormTest, FirstOpeningTakesTheObservingDateAndClosingGivesTheChartSettingsBack) {
    WriteComets(ThreeComets());
    S().page = kEphemeris;
    Open();
    EXPECT_EQ(S().year, 2023);
    EXPECT_EQ(S().month, 10);
    EXPECT_EQ(S().day, 1);
    EXPECT_EQ(S().hour, 21);
    // The form draws with options of its own: the chart's words stay the user's.
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::objDrilldown], 1);
    EXPECT_EQ(preferences.word[pref::skyViewPlain], 1);
    EXPECT_EQ(Label(kCometPopup), "A");
    Press(platform::kKeyRight);  // the step of 7 days
    EXPECT_EQ(S().day, 8);
    ClearRecordedReports();
    Close();
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{}) << "every control released";
    EXPECT_EQ(preferences.word[pref::chartMode], 1);
    EXPECT_EQ(preferences.word[pref::objDrilldown], 1);
    EXPECT_EQ(preferences.word[pref::skyViewPlain], 1);
    SetObservingDateTime(2024, 1, 5, 3, 0, 0);
    Open();
    EXPECT_EQ(S().day, 8);
    EXPECT_EQ(S().month, 10);
    Press(platform::kKeyLeft);
    EXPECT_EQ(S().day, 1);
}

TEST_F(OrbitFormTest, RecordKeysStopAtBothEnds) {
    WriteComets(ThreeComets());
    S().page = kEphemeris;
    Open();
    Press(platform::kKeyUp);
    EXPECT_EQ(S().currentComet, 0);
    for (int i = 0; i < 3; ++i) Press(platform::kKeyPageUp);
    EXPECT_EQ(S().currentComet, 2);
    EXPECT_EQ(Label(kCometPopup), "C");
    Press(platform::kKeyDown);
    EXPECT_EQ(S().currentComet, 2);
    Press(platform::kKeyPageDown);
    EXPECT_EQ(S().currentComet, 1);
}

TEST_F(OrbitFormTest, ZoomStaysWithinOneToSevenAndOnlyOnThe3DPage) {
    WriteComets(ThreeComets());
    Open();
    ASSERT_EQ(S().page, k3DView);
    for (int i = 0; i < 4; ++i) Command(kZoomIn);
    EXPECT_EQ(S().zoom3D, 7);
    for (int i = 0; i < 9; ++i) Command(kZoomOut);
    EXPECT_EQ(S().zoom3D, 1);
    PagePick(kEphemeris);
    Command(kZoomIn);
    EXPECT_EQ(S().zoom3D, 1);
}

TEST_F(OrbitFormTest, HelpShowsThePagesText) {
    WriteComets(ThreeComets());
    Open();
    const std::string expected[6] = {"Drag your stylus on the screen to change 3D view,",
                                     "Drag your stylus on the screen to rotate the view,",
                                     "Select a comet in the list to display its ephemeris,",
                                     "Display for each Comet and Asteroid display the date when",
                                     "Display the Comets and Asteroid list sorted",
                                     "Select a comet in the list to display its orbital information."};
    for (int page = 0; page < 6; ++page) {
        PagePick(page);
        ClearRecordedReports();
        Command(kHelp);
        ASSERT_FALSE(RecordedReports().empty()) << page;
        const std::string text = ReportText(RecordedReports().size() - 1);
        EXPECT_EQ(text.rfind("\x95 " + expected[page], 0), 0u) << text;
    }
    EXPECT_NE(ReportText(RecordedReports().size() - 1).find('\x95'), std::string::npos);
}

TEST_F(OrbitFormTest, BestDatesRowSetsTheDateButKeepsTheClockTime) {
    WriteComets({EnckeLike("far"), EnckeLike("near")});
    Open();
    PagePick(kBestDates);
    ASSERT_EQ(cometMagList.size(), 2u);
    EXPECT_EQ(Label(kCometPopup), "far");
    const CometListEntry e = cometMagList[1];
    // The strip under the list where the row's Earth distance is written.
    auto strip = [this] {
        std::vector<std::uint16_t> pixels;
        Call([&] {
            const platform::Surface& frame = platform::headless::Frame();
            for (int y = 320 - 35; y < 320 - 23 && y < frame.height; ++y)
                for (int x = 1; x < 120 && x < frame.width; ++x) pixels.push_back(frame.Row(y)[x]);
        });
        return pixels;
    };
    const std::vector<std::uint16_t> before = strip();
    Call([] { SetListSelection(kRowList, 1); });
    Command(kRowList);
    Call([] { platform::InvalidateRect(formWindow, nullptr, false); });
    RunUntilIdle();
    EXPECT_NE(strip(), before) << "\"Earth: \" and the distance";
    EXPECT_EQ(S().currentComet, e.record);
    EXPECT_EQ(S().year, e.year);
    EXPECT_EQ(S().month, e.month);
    EXPECT_EQ(S().day, e.day);
    EXPECT_EQ(S().hour, 21);
    EXPECT_EQ(S().minute, 30);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", e.hour, e.minute);
    EXPECT_EQ(Text(kTime), time);
}

// The ranked lists show their rows, and a tap on a row (not only a selection set by the
// program) makes its comet current.
TEST_F(OrbitFormTest, RankedListsShowTheirRowsAndATapChoosesOne) {
    WriteComets({MakeComet("mid", 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18, 11.35, 11.0),
                 MakeComet("bright", 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18, 11.35, 8.0),
                 MakeComet("faint", 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18, 11.35, 14.0)});
    Open();
    for (int page : {kBestDates, kBrightest}) {
        PagePick(page);
        ASSERT_EQ(cometMagList.size(), 3u) << page;
        EXPECT_EQ(S().currentComet, cometMagList[0].record) << page;
        int rows = -1, rowHeight = 0;
        platform::Rect client{};
        Call([&] {
            rows = GetListRowCount(kRowList);
            rowHeight = platform::ListRowHeight(Item(kRowList));
            client = platform::GetClientRect(Item(kRowList));
        });
        EXPECT_EQ(rows, 3) << page;
        ASSERT_TRUE(Visible(kRowList));
        ASSERT_GT(rowHeight, 0);
        EXPECT_GE(client.Height(), 3 * rowHeight) << "the list keeps the page's height";
    }
    // Brightest first: "bright", "mid", "faint"; each row's name is drawn.
    EXPECT_EQ(Label(kCometPopup), "bright");
    const platform::Window list = Item(kRowList);
    const platform::Point o = platform::WindowOrigin(list);
    int rowHeight = 0;
    Call([&] { rowHeight = platform::ListRowHeight(list); });
    const platform::Surface* screen = platform::WindowSurface(list);
    for (int row = 0; row < 3; ++row) {
        std::set<std::uint16_t> colours;
        for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
            for (int x = 0; x < 100; ++x) colours.insert(screen->Row(o.y + y)[o.x + x]);
        EXPECT_GE(colours.size(), 2u) << "row " << row << " is drawn";
    }
    Tap(platform::Point{o.x + 40, o.y + 2 * rowHeight + rowHeight / 2});
    RunUntilIdle();
    const CometListEntry faint = cometMagList[2];
    EXPECT_EQ(S().currentComet, faint.record);
    EXPECT_EQ(Label(kCometPopup), "faint");
    EXPECT_EQ(cometMagList.size(), 3u) << "the tap does not rebuild the list";
}

// The rows' texts stand on the row's own colour: the chosen row shows its name in the
// highlight's text colour on the highlight, by day and at night, where no row puts white
// boxes on the screen; a name too long for its place ends in an ellipsis before the
// magnitude instead of running into it.
TEST_F(OrbitFormTest, BrightestRowsShowTheirTextOnTheirOwnColour) {
    for (int night : {0, 1}) {
        Call([night] {
            preferences.word[pref::nightMode] = night;
            SetNightColours(night);
        });
        WriteComets({MakeComet("bright", 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18, 11.35, 8.0),
                     MakeComet("29P/Schwassmann-Wachmann-Longname", 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18,
                               11.35, 11.0),
                     MakeComet("faint", 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18, 11.35, 11.0)});
        S().page = kBrightest;
        Open();
        ASSERT_EQ(cometMagList.size(), 3u);
        const platform::Window list = Item(kRowList);
        const platform::Point o = platform::WindowOrigin(list);
        int rowHeight = 0;
        Call([&] { rowHeight = platform::ListRowHeight(list); });
        Tap(platform::Point{o.x + 40, o.y + rowHeight / 2});
        RunUntilIdle();
        const platform::Surface* screen = platform::WindowSurface(list);
        auto pixel = [&](int x, int y) { return screen->Row(o.y + y)[o.x + x]; };
        const std::uint16_t band = platform::ColorToPixel(GetHighlightColor());
        const std::uint16_t ink = platform::ColorToPixel(GetHighlightTextColor());
        int inked = 0;
        for (int y = 0; y < rowHeight; ++y)
            for (int x = 0; x < 60; ++x) {
                inked += pixel(x, y) == ink;
                if (y == 0) {
                    EXPECT_EQ(pixel(x, y), band) << "night " << night << " x " << x;  // no box
                }
            }
        EXPECT_GE(inked, 10) << "night " << night << ": the chosen row's name shows";
        if (night) {
            int white = 0;
            for (int y = 0; y < 3 * rowHeight; ++y)
                for (int x = 0; x < 200; ++x) white += pixel(x, y) == 0x7FFF;
            EXPECT_EQ(white, 0);
        }
        // Rows 1 and 2 share the magnitude: the long name stops short of it, with a blank
        // gap where the short name's row has the same magnitude.
        auto inkColumns = [&](int row) {
            std::vector<bool> out(228, false);
            const std::uint16_t back = pixel(227, row * rowHeight + 1);
            for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
                for (int x = 0; x < 228; ++x) out[static_cast<std::size_t>(x)] = out[x] || pixel(x, y) != back;
            return out;
        };
        const std::vector<bool> longRow = inkColumns(1), shortRow = inkColumns(2);
        int magnitudeLeft = 60;
        while (magnitudeLeft < 228 && !shortRow[static_cast<std::size_t>(magnitudeLeft)]) ++magnitudeLeft;
        ASSERT_LT(magnitudeLeft, 228);
        for (int x = magnitudeLeft - 3; x < magnitudeLeft; ++x)
            EXPECT_FALSE(longRow[static_cast<std::size_t>(x)]) << "night " << night << " column " << x;
        Close();
    }
    Call([] {
        preferences.word[pref::nightMode] = 0;
        SetNightColours(0);
    });
}

// Every label of the Data page holds its whole text in the bold copy of the form's font, and
// every element field its value, for a comet and for an asteroid.
TEST_F(OrbitFormTest, DataLabelsAndValuesFit) {
    WriteComets({MakeComet("wide", 2023, 10, 22.70001, 0.3395, 0.8471, 186.54, 334.18, 111.35, -11.5),
                 MakeComet("asteroid", 2023, 10, 22.7, 2.7665, 0.0785, 73.6, 80.3, 10.6, 3.3, 0.15, 18)});
    S().page = kData;
    Open();
    const int fields[] = {kYear, kMonth, kDay, kDistance, kEccentricity, kArgPerihelion, kNode, kInclination,
                          kMagnitude, kMeanAnomaly};
    for (const int record : {0, 1}) {
        Call([record] { SetListSelection(kCometList, record); });
        Command(kCometList);
        Command(record == 0 ? kCometKind : kAsteroidKind);
        auto measure = [&](int id, bool bold, std::string* text, int* needed, int* room) {
            Call([&] {
                const platform::Window control = Item(id);
                *text = platform::GetWindowText(control);
                const platform::Dc dc = platform::GetWindowDc(control);
                const platform::GfxObject font = bold ? MakeBoldCopy(dc) : platform::GfxObject{};
                const platform::GfxObject old = bold ? platform::SelectObject(dc, font) : platform::GfxObject{};
                *needed = platform::TextExtent(dc, *text).width;
                if (bold) {
                    platform::SelectObject(dc, old);
                    platform::DeleteObject(font);
                }
                platform::ReleaseDc(control, dc);
                *room = platform::GetClientRect(control).Width();
            });
        };
        std::string text;
        int needed = 0, room = 0;
        for (int id = kFirstLabel; id <= kLastLabel; ++id) {
            measure(id, true, &text, &needed, &room);
            EXPECT_LE(needed, room) << record << ": label " << id << " \"" << text << "\"";
        }
        for (const int id : fields) {
            if (id == kMeanAnomaly && record == 0) continue;  // an asteroid's alone
            measure(id, false, &text, &needed, &room);
            EXPECT_FALSE(text.empty()) << record << ": field " << id;
            EXPECT_LE(needed, room) << record << ": field " << id << " \"" << text << "\"";
        }
    }
}

// The data page marks the rows of the argument of perihelion and of the node with ω and Ω
// (they read ψ and Ψ, the symbol font's "y" and "Y").
std::u32string drawnTexts;
void RecordDrawnText(const platform::TextLanding& landing) { drawnTexts += std::u32string(landing.text) + U"|"; }

TEST_F(OrbitFormTest, TheDataPageMarksTheAngleRowsWithOmegas) {
    WriteComets({MakeComet("wide", 2023, 10, 22.70001, 0.3395, 0.8471, 186.54, 334.18, 111.35, -11.5)});
    S().page = kData;
    drawnTexts.clear();
    platform::TextProbe previous = nullptr;
    Call([&previous] { previous = platform::SetTextProbe(&RecordDrawnText); });
    Open();
    Call([previous] { platform::SetTextProbe(previous); });
    EXPECT_NE(drawnTexts.find(U"|\u03C9|"), std::u32string::npos) << "ω";
    EXPECT_NE(drawnTexts.find(U"|\u03A9|"), std::u32string::npos) << "Ω";
    EXPECT_EQ(drawnTexts.find(U"\u03C8"), std::u32string::npos) << "no ψ";
}

// A page chosen in the page popup with the stylus leaves nothing of the list on the form:
// the band between the record popup and the page, which no page draws, is as before.
TEST_F(OrbitFormTest, ThePagePopupLeavesNoPatch) {
    WriteComets(ThreeComets());
    S().page = kSkyView;
    Open();
    const platform::Point form = platform::WindowOrigin(formWindow);
    auto band = [&] {
        std::vector<std::uint16_t> pixels;
        Call([&] {
            const platform::Surface& frame = platform::headless::Frame();
            for (int y = 42; y < 45; ++y)
                for (int x = 110; x < 200; ++x) pixels.push_back(frame.Row(form.y + y)[form.x + x]);
        });
        return pixels;
    };
    const std::vector<std::uint16_t> before = band();
    for (const int page : {kEphemeris, kBestDates, k3DView, kSkyView}) {
        const platform::Point trigger = platform::WindowOrigin(Item(kPagePopup));
        Tap(platform::Point{trigger.x + 10, trigger.y + 8});
        RunUntilIdle();
        ASSERT_TRUE(Visible(kPageList));
        const platform::Window list = Item(kPageList);
        const platform::Point o = platform::WindowOrigin(list);
        int rowHeight = 0;
        Call([&] { rowHeight = platform::ListRowHeight(list); });
        Tap(platform::Point{o.x + 10, o.y + 1 + page * rowHeight + rowHeight / 2});
        RunUntilIdle();
        ASSERT_EQ(S().page, page);
        EXPECT_EQ(band(), before) << page;
    }
}

TEST_F(OrbitFormTest, DataPagePenStepsRecordsFromFourPixels) {
    WriteComets(ThreeComets());
    S().page = kData;
    Open();
    EXPECT_TRUE(Visible(kSave));
    EXPECT_FALSE(Visible(kName));
    Pen(platform::kMsgPenDown, 100, 200);
    Pen(platform::kMsgPenMove, 103, 200);
    EXPECT_EQ(S().currentComet, 0);
    Pen(platform::kMsgPenMove, 107, 200);
    EXPECT_EQ(S().currentComet, 1);
    Pen(platform::kMsgPenMove, 110, 200);
    EXPECT_EQ(S().currentComet, 1);
    Pen(platform::kMsgPenMove, 100, 200);
    EXPECT_EQ(S().currentComet, 0);
    Pen(platform::kMsgPenUp, 100, 200);
    EXPECT_EQ(Text(kEccentricity), "0.84710");
    EXPECT_EQ(Text(kYear), "2023");
}

int Width(const char* text) {
    const int font = SetFont(GetDpiFactor() == 1 ? 2 : 4);
    const int w = CharsWidth(text, static_cast<int>(std::strlen(text)));
    SetFont(font);
    return w;
}

struct RowInk {
    int first = 240, last = -1;
    int magnitudeEnd = 0, dateWidth = 0;  // the widths the row places its fields by
};

// The columns a list row inks, drawn black on white into a row-sized offscreen.
RowInk InkedColumns(int row) {
    DrawWindow* off = CreateOffscreenDIB(240, 20, 16);
    DrawWindow* previous = SetDrawWindow(off);
    SetForeColor(platform::Rgb(255, 255, 255));
    DrawRectangle(Bounds{0, 0, 240, 20}, 0);
    const platform::Color text = SetTextColor(platform::Rgb(0, 0, 0));
    const int transparent = SetTextTransparent(1);
    DrawCometListRow(row, Bounds{0, 2, 240, 16});
    RowInk ink;
    ink.magnitudeEnd = Width("AAAAAAAAAAAAAAA") + Width("-00h00");
    ink.dateWidth = Width("00/00/000");
    SetTextTransparent(transparent);
    SetTextColor(text);
    SetDrawWindow(previous);
    int& first = ink.first;
    int& last = ink.last;
    for (int y = 0; y < 20; ++y) {
        const auto* line = reinterpret_cast<const std::uint16_t*>(off->pixels + (off->height - 1 - y) * off->stride);
        for (int x = 0; x < 240; ++x)
            if (line[x] != 0x7FFF) first = std::min(first, x), last = std::max(last, x);
    }
    DeleteOffscreen(off);
    return ink;
}

TEST_F(OrbitFormTest, ListRowsPlaceTheNameAndTheRightAlignedMagnitude) {
    WriteComets({EnckeLike("Name")});
    cometMagList = {CometListEntry{0, 9.25f, 2023, 10, 1, 12, 0}};
    RowInk brightest, bestDates;
    Call([&] {
        orbitForm.page = kBrightest;
        brightest = InkedColumns(0);
        orbitForm.page = kBestDates;
        bestDates = InkedColumns(0);
    });
    const int magnitudeEnd = brightest.magnitudeEnd;
    ASSERT_GT(magnitudeEnd, 0);
    // Brightest: the name from x 2, the magnitude ending 50 pixels further right.
    EXPECT_GE(brightest.first, 2);
    EXPECT_LE(brightest.first, 4);
    EXPECT_LE(brightest.last, 2 + magnitudeEnd + 50);
    EXPECT_GE(brightest.last, 2 + magnitudeEnd + 50 - 3);
    // Best Dates: the date from x 1, the magnitude after the name's place.
    EXPECT_LE(bestDates.first, 2);
    const int nameX = bestDates.dateWidth + 1;
    EXPECT_LE(bestDates.last, nameX + magnitudeEnd);
    EXPECT_GE(bestDates.last, nameX + magnitudeEnd - 3);
}

// A long name shows whole on the Brightest and Best Dates rows, smaller where it would run
// into the magnitude (Best Dates cut every name at 21 characters).
TEST_F(OrbitFormTest, ALongNameShowsWholeBesideTheMagnitude) {
    WriteComets({EnckeLike("29P/Schwassmann-Wachmann 1")});
    cometMagList = {CometListEntry{0, 12.4f, 2023, 10, 1, 12, 0}};
    for (const int page : {kBrightest, kBestDates}) {
        SCOPED_TRACE(page);
        DrawnTexts texts;
        Call([&] {
            orbitForm.page = page;
            InkedColumns(0);
        });
        const std::vector<DrawnText> name = texts.Showing("29P/");
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.back().text, "29P/Schwassmann-Wachmann 1");
        EXPECT_TRUE(name.back().Whole()) << name.back().Describe();
        EXPECT_EQ(texts.Overprinted(), std::vector<std::string>{});
    }
}

// ---- 3D view ----------------------------------------------------------------------------

CometRecord WithSemiMajorAxis(double a, double e) {
    CometRecord r = MakeComet("object", 2023, 9, 1.0, a * (1.0 - e), e, 30.0, 40.0, 5.0);
    return r;
}

TEST_F(OrbitFormTest, ThreeDViewSkipsOrbitsTooLargeOrTooSmallForTheZoom) {
    WriteComets({WithSemiMajorAxis(3.2, 0.2), WithSemiMajorAxis(3.0, 0.95),
                 MakeComet("open", 2023, 9, 1.0, 0.6, 1.2, 30.0, 40.0, 5.0)});
    S().zoom3D = 7;
    Open();
    // 3.2 AU is 410 pixels: only the Sun's and the object's orbits of that size stay.
    EXPECT_FALSE(lastOrbitView.skipped[0]);
    EXPECT_FALSE(lastOrbitView.skipped[1]);
    EXPECT_GT(lastOrbitView.segments[1], 0);
    EXPECT_FALSE(lastOrbitView.skipped[4]);  // Mars, 195 pixels
    for (int k : {5, 6, 7, 8, 9}) EXPECT_TRUE(lastOrbitView.skipped[k]) << k;
    for (int i = 0; i < 6; ++i) Command(kZoomOut);
    ASSERT_EQ(S().zoom3D, 1);
    // Two pixels an AU: everything inside 5.5 AU goes, the object's ellipse with it.
    for (int k : {1, 2, 3, 4, 5, 10}) EXPECT_TRUE(lastOrbitView.skipped[k]) << k;
    for (int k : {0, 6, 7, 8}) EXPECT_FALSE(lastOrbitView.skipped[k]) << k;
    // Near a parabola: the arc is drawn; beyond 1.1 only the point.
    Press(platform::kKeyDown);
    EXPECT_EQ(orbit3DObjects[1].type, 1);
    EXPECT_FALSE(lastOrbitView.skipped[1]);
    EXPECT_GT(lastOrbitView.segments[1], 0);
    Press(platform::kKeyDown);
    EXPECT_EQ(orbit3DObjects[1].type, 2);
    EXPECT_EQ(lastOrbitView.segments[1], 0);
    EXPECT_TRUE(lastOrbitView.symbol[1]);
}

// At night the 3D view's labels lie on its black sky like its lines: a label drawn on a box
// of the back colour would put white on the screen.
TEST_F(OrbitFormTest, ThreeDViewAtNightDrawsOnlyRed) {
    WriteComets(ThreeComets());
    Call([] {
        preferences.word[pref::nightMode] = 3;
        SetNightColours(3);
        FreeSymbolStrips();  // as the night mode switch does: the symbols turn red
    });
    Open();
    ASSERT_TRUE(lastOrbitView.symbol[1]);
    const platform::Surface& frame = platform::headless::Frame();
    int outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) outside += (frame.Row(y)[x] & 0x3FF) != 0;  // green or blue bits
    Call([] {
        preferences.word[pref::nightMode] = 0;
        SetNightColours(0);
        FreeSymbolStrips();
    });
    EXPECT_EQ(outside, 0);
}

TEST_F(OrbitFormTest, ThreeDViewKeepsOpenAndFarOrbitsFinite) {
    CometRecord far = MakeComet("far", 2023, 9, 1.0, 300.0, 1.5, 10.0, 20.0, 30.0);
    WriteComets({WithSemiMajorAxis(3.0, 1.0), MakeComet("hyperbola", 2023, 9, 1.0, 1.0, 1.5, 10, 20, 30), far});
    S().zoom3D = 7;
    Open();
    for (int n = 0; n < 3; ++n) {
        const Orbit3DObject& o = orbit3DObjects[1];
        EXPECT_TRUE(std::isfinite(o.sunDistance)) << n;
        EXPECT_GE(o.semiMajor, 0) << n;
        if (n == 2) {
            // Hundreds of AU at 128 pixels an AU lies beyond the drawable range.
            EXPECT_FALSE(o.positionValid);
            EXPECT_FALSE(lastOrbitView.symbol[1]);
        }
        Press(platform::kKeyDown);
    }
}

TEST_F(OrbitFormTest, ThreeDPositionAgreesWithTheOrbitSolution) {
    const CometRecord r = EnckeLike();
    WriteComets({r});
    S().zoom3D = 6;
    Open();
    const double jd = DateTimeToJD(2023, 10, 1, 21, 30, 0, 0);
    OrbitPoint p;
    ASSERT_EQ(ComputeOrbitPoint(MakeCometElements(r), jd, &p), 1);
    const Orbit3DObject& o = orbit3DObjects[1];
    const double pixel = 1.0 / 64.0;  // AU at zoom 6
    EXPECT_NEAR(o.sunDistance, std::hypot(p.x, p.y), pixel);
    CometPosition place;
    ComputeCometPosition(MakeCometElements(r), jd, 2023, &place);
    EXPECT_NEAR(o.earthDistance, place.earthDistance, 0.02);
}

TEST_F(OrbitFormTest, DraggingTurnsTheViewByTwiceTheMovement) {
    WriteComets({EnckeLike()});
    Open();
    Pen(platform::kMsgPenDown, 120, 150);
    Pen(platform::kMsgPenMove, 130, 145);
    EXPECT_EQ(S().angles[0], 350);
    EXPECT_EQ(S().angles[2], 20);
    EXPECT_EQ(S().angles[1], 0);
    Pen(platform::kMsgPenMove, 320, 245);
    EXPECT_EQ(S().angles[0], 190);
    EXPECT_EQ(S().angles[2], 40);
    Pen(platform::kMsgPenUp, 320, 245);
}

// ---- Sky view ---------------------------------------------------------------------------

TEST_F(OrbitFormTest, SkyViewTracksFifteenDatesAndCentresOnTheSeventh) {
    const CometRecord r = EnckeLike();
    WriteComets({r});
    S().page = kSkyView;
    Open();
    int year = 2023, month = 10, day = 1;
    for (int i = 0; i < kCometTrackPoints; ++i) {
        const SelectionRecord& t = cometTrackPoints[i];
        char date[40];
        FormatDate(date, day, month, year);
        EXPECT_EQ(std::string(t.label), std::string(date).substr(0, 14)) << i;
        CometPosition p;
        ComputeCometPosition(MakeCometElements(r), DateTimeToJD(year, month, day, 21, 30, 0, 0), year, &p);
        EXPECT_NEAR(t.rightAscension, p.rightAscension, 1e-5) << i;
        EXPECT_NEAR(t.declination, p.declination, 1e-4) << i;
        EXPECT_EQ(t.catalogCode, 12);
        AddDays(&year, &month, &day, 7);
    }
    // Point 6 stands at the centre of the page.
    const SelectionRecord& centre = cometTrackPoints[6];
    ASSERT_EQ(centre.offChart, 0);
    EXPECT_NEAR(SelectionPixelX(centre), S().viewRect.x + S().viewRect.width / 2, 2);
    EXPECT_NEAR(SelectionPixelY(centre), S().viewRect.y + S().viewRect.height / 2, 2);
}

TEST_F(OrbitFormTest, SkyViewOfTheFormsDateLeavesTheUsersTimeAndTheCriteriaDate) {
    WriteComets({EnckeLike()});
    // The device clock elsewhere, and the time following it: a step of the chart's clock
    // would write the device clock's time.
    Call([] { platform::headless::SetLocalTime({2025, 3, 20, 23, 30, 0, 0, 4}); });
    preferences.word[pref::timeUpdateMode] = 0;
    S().page = kSkyView;
    Open();
    Press(platform::kKeyRight);  // the view of a week on
    ASSERT_EQ(S().day, 8);
    const ObservingDateTime& t = observingDateTime;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{2023, 10, 1, 21, 30, 0}));
    // The search's date, which the form's limiting magnitudes take from the observing time.
    const SelectionCriteria& c = selectionCriteria;
    EXPECT_EQ((std::vector<int>{c.year, c.month, c.day, c.hour, c.minute}), (std::vector<int>{2023, 10, 1, 21, 30}));
}

TEST_F(OrbitFormTest, SkyViewDragWrapsTheTurnAndStopsAtThePole) {
    WriteComets({EnckeLike()});
    S().page = kSkyView;
    Open();
    const double scale = GetZoomFieldWidth(S().skyFieldIndex) / 120.0;
    S().skyCentre[0] = 0.5f;
    S().skyCentre[1] = 80.0f;
    Pen(platform::kMsgPenDown, 120, 150);
    Pen(platform::kMsgPenMove, 118, 150);  // under 4 pixels: nothing
    EXPECT_FLOAT_EQ(S().skyCentre[0], 0.5f);
    Pen(platform::kMsgPenMove, 110, 150);
    EXPECT_NEAR(S().skyCentre[0], 360.0 + 0.5 - 10 * scale, 1e-3);
    Pen(platform::kMsgPenMove, 110, 150 + static_cast<int>(20.0 / scale));
    EXPECT_FLOAT_EQ(S().skyCentre[1], 90.0f);
    Pen(platform::kMsgPenUp, 110, 150);
    EXPECT_EQ(S().skyCentre[1], 90.0f);
}

TEST_F(OrbitFormTest, SkyViewTapIdentifiesATrackPointAndCentresOnItNext) {
    WriteComets({EnckeLike()});
    S().page = kSkyView;
    S().stepIndex = 2;
    S().skyFieldIndex = 4;
    Open();
    const SelectionRecord& point = cometTrackPoints[8];
    ASSERT_EQ(point.offChart, 0);
    const int x = SelectionPixelX(point), y = SelectionPixelY(point);
    Pen(platform::kMsgPenDown, x, y);
    Pen(platform::kMsgPenUp, x, y);
    EXPECT_EQ(S().skyCentrePoint, 8);
    EXPECT_EQ(S().skyCentre[0], 0.0f);
    // The next drawing centres there.
    Call([] { RefreshOrbitForm(orbitForm.currentComet); });
    RunUntilIdle();
    EXPECT_NE(S().skyCentre[0], 0.0f);
}

// A track point tapped is told at its own place and magnitude, those the orbit gives for its
// date at the form's time (the Ephemeris page's), where the status line read the pixel's place
// and "0.0"; the view's label at its centre goes and each tap's date label replaces the last,
// where a second tap wrote its date over the first.
TEST_F(OrbitFormTest, ATappedTrackPointIsToldAtItsOwnPlaceAndMagnitudeOneLabelAtATime) {
    const CometRecord r = EnckeLike();
    WriteComets({r});
    S().page = kSkyView;
    S().stepIndex = 2;  // 5 days
    S().skyFieldIndex = 4;
    DrawnTexts texts;
    Open();
    std::set<std::string> dates;
    for (const SelectionRecord& t : cometTrackPoints) dates.insert(t.label);
    // The dates written on the view (the form's date field above it holds one too).
    const Bounds v = S().viewRect;
    const platform::Rect view{v.x, v.y, v.x + v.width, v.y + v.height};
    const auto labelsShowing = [&] {
        std::vector<std::string> shown;
        for (const DrawnText& t : texts.Showing())
            if (dates.count(t.text) && t.Inside(view)) shown.push_back(t.text);
        return shown;
    };
    ASSERT_EQ(labelsShowing(), std::vector<std::string>{cometTrackPoints[6].label}) << "the view's own, at its centre";
    for (const int point : {8, 5}) {
        SCOPED_TRACE(point);
        const SelectionRecord& t = cometTrackPoints[point];
        ASSERT_EQ(t.offChart, 0);
        Pen(platform::kMsgPenDown, SelectionPixelX(t), SelectionPixelY(t));
        Pen(platform::kMsgPenUp, SelectionPixelX(t), SelectionPixelY(t));
        int year = 2023, month = 10, day = 1;
        AddDays(&year, &month, &day, 5 * point);
        CometPosition p;
        ComputeCometPosition(MakeCometElements(r), DateTimeToJD(year, month, day, 21, 30, 0, 0), year, &p);
        char ra[32], dec[32], magnitude[16];
        HMSToStr(ra, sizeof ra, p.rightAscension);
        DMSToStr(dec, sizeof dec, p.declination);
        FormatMagnitude(magnitude, sizeof magnitude,
                        CometMagnitude(13, r.magnitude1, r.magnitude2, p.sunDistance, p.earthDistance, p.phaseAngle));
        std::istringstream line(skyViewState.statusLines[1]);
        std::vector<std::string> words;
        for (std::string w; line >> w;) words.push_back(w);
        EXPECT_EQ(words, (std::vector<std::string>{ra, dec, magnitude}));
        EXPECT_EQ(labelsShowing(), std::vector<std::string>{t.label});
    }
}

// ---- Ephemeris --------------------------------------------------------------------------

TEST_F(OrbitFormTest, EphemerisRowsFollowTheStepWithoutADayBarOnANarrowScreen) {
    const CometRecord r = EnckeLike();
    WriteComets({r});
    S().page = kEphemeris;
    S().stepIndex = 2;  // 5 days
    Open();
    ASSERT_EQ(cometEphemerisRows.size(), static_cast<std::size_t>((320 - 80) / 20));
    int year = 2023, month = 10, day = 1;
    for (const CometEphemerisRow& row : cometEphemerisRows) {
        EXPECT_DOUBLE_EQ(row.jd, DateTimeToJD(year, month, day, 21, 30, 0, 0));
        EXPECT_FALSE(row.dayBar);
        CometPosition p;
        ComputeCometPosition(MakeCometElements(r), row.jd, year, &p);
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.3f", p.earthDistance);
        EXPECT_STREQ(row.text[6], distance);
        AddDays(&year, &month, &day, 5);
    }
    // A vertical drag moves the date a day a pixel.
    Pen(platform::kMsgPenDown, 100, 100);
    Pen(platform::kMsgPenMove, 100, 112);
    EXPECT_EQ(S().day, 13);
    Pen(platform::kMsgPenMove, 100, 109);
    EXPECT_EQ(S().day, 10);
    Pen(platform::kMsgPenUp, 100, 109);
    EXPECT_DOUBLE_EQ(cometEphemerisRows[0].jd, DateTimeToJD(2023, 10, 10, 21, 30, 0, 0));
}

class OrbitWideFormTest : public OrbitFormTest {
protected:
    OrbitWideFormTest() { options.width = 320; }
};

TEST_F(OrbitWideFormTest, EphemerisAddsADayBarOnAWideScreen) {
    WriteComets({EnckeLike()});
    S().page = kEphemeris;
    Open();
    ASSERT_FALSE(cometEphemerisRows.empty());
    EXPECT_TRUE(cometEphemerisRows[0].dayBar);
}

// Every column of the comet's table inside the screen at each scale, the Earth distance
// and the constellation included, and no text over its neighbour.
class OrbitScaledFormTest : public OrbitFormTest, public ::testing::WithParamInterface<int> {
protected:
    OrbitScaledFormTest() { options.scale = GetParam(); }
    // The fonts of this scale, made for the test (the font set is made once, at the scale
    // of the screen it was first needed on).
    void SetUp() override {
        ReleaseFonts();
        OrbitFormTest::SetUp();
    }
    void TearDown() override {
        OrbitFormTest::TearDown();
        ReleaseFonts();
    }
};

TEST_P(OrbitScaledFormTest, EphemerisColumnsFitTheScreen) {
    const int scale = GetParam();
    WriteComets({EnckeLike()});
    S().page = kEphemeris;
    Open();
    ASSERT_FALSE(cometEphemerisRows.empty());
    const TableColumns& c = cometEphemerisColumns;
    ASSERT_EQ(c.count, 7);
    EXPECT_LE(c.edge[6], 240 * scale);
    for (const CometEphemerisRow& row : cometEphemerisRows)
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            EXPECT_GT(row.left[k], k ? c.edge[k - 1] : 0) << row.text[k];
        }
}

// The page list holds each page's whole name ("Ephemeris" and "Best Dates" were cut).
TEST_P(OrbitScaledFormTest, PageListRowsHoldTheirNames) {
    WriteComets({EnckeLike()});
    Open();
    Call([&] {
        const platform::Window list = Item(kPageList);
        const platform::Dc dc = platform::GetWindowDc(list);
        for (const char* page : {"3D View", "Sky View", "Ephemeris", "Best Dates", "Brightest", "Data"})
            EXPECT_LE(platform::TextExtent(dc, page).width + 4 * GetParam(), platform::GetClientRect(list).Width())
                << page << " at scale " << GetParam();
        platform::ReleaseDc(list, dc);
    });
}

INSTANTIATE_TEST_SUITE_P(Scales, OrbitScaledFormTest, ::testing::Values(1, 2, 3));

// The 3D view at each scale, by day and at night.
class Orbit3DLabelsTest : public OrbitFormTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    Orbit3DLabelsTest() { options.scale = std::get<0>(GetParam()); }
    void SetUp() override {
        OrbitFormTest::SetUp();
        if (HasFatalFailure() || !std::get<1>(GetParam())) return;
        Call([] {
            preferences.word[pref::nightMode] = 2;
            SetNightColours(2);
            FreeSymbolStrips();
        });
    }
    void TearDown() override {
        Call([] {
            preferences.word[pref::nightMode] = 0;
            SetNightColours(0);
        });
        OrbitFormTest::TearDown();
    }
};

// The names of the bodies, the axis letters and the distances: each whole inside the view
// and none over another, on dates when the Earth and Venus stand together, when Mercury
// stands beside the Sun, and when the comet stands at the view's left edge (its name, centred
// under it, was cut there). Where they crowd some planets' names are left out, never the
// comet's.
TEST_P(Orbit3DLabelsTest, NamesStandWholeInsideTheViewAndApart) {
    // The second at perihelion on 1 September 2023, 3.6 AU from the Sun towards the view's
    // left edge.
    const std::vector<CometRecord> comets = {
        EnckeLike(), MakeComet("29P/Schwassmann-Wachmann", 2023, 9, 1.0, 3.6, 0.1, 180.0, 0.0, 0.0)};
    WriteComets(comets);
    const struct {
        const char* what;
        int comet, year, month, day;
    } cases[] = {
        {"Venus before the Earth", 0, 2023, 8, 13},
        {"Mercury beside the Sun", 0, 2023, 10, 1},
        {"the comet at the left edge", 1, 2023, 9, 1},
    };
    const int s = std::get<0>(GetParam());
    const platform::Rect view{0, 46 * s, 240 * s, 320 * s - 22 * s};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetObservingDateTime(c.year, c.month, c.day, 21, 30, 0);
        S() = OrbitFormState{};
        S().currentComet = c.comet;
        DrawnTexts texts;
        Open();
        ASSERT_TRUE(lastOrbitView.symbol[1]);
        std::set<std::string> shown;
        for (const DrawnText& t : texts.Showing()) {
            if (platform::Intersect(t.box, view).Empty()) continue;
            EXPECT_TRUE(t.Whole() && t.Inside(view)) << t.Describe();
            shown.insert(t.text);
        }
        EXPECT_EQ(texts.Overprinted(view), std::vector<std::string>{});
        EXPECT_EQ(shown.count(comets[static_cast<std::size_t>(c.comet)].name), 1u);
        int bodies = 0;
        for (int k = 0; k < kOrbit3DBodies; ++k) bodies += k != 1 && shown.count(orbit3DObjects[k].name);
        EXPECT_GE(bodies, 3);
        Close();
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesDayAndNight, Orbit3DLabelsTest,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

}  // namespace
