// The Compass chart (form 2830) on the headless screen: the markers of the altitude bar,
// the Sun's figures without an object, the object search of an empty list, the device
// clock, the altitude path of tall screens and the ObjectInfo request.
#include "astro/time_scales_internal.h"
#include "settings/compass_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "astro/time_scales.h"
#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "catalog/selection_list.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "platform/headless.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "shell/night_palette.h"
#include "support/drawn_texts.h"
#include "support/observing_state.h"
#include "support/recorded_reports.h"

namespace {

using namespace compass;

constexpr int kBackForm = 60201;

class CompassTest : public FormScreenFixture {
protected:
    void SetUp() override {
        options.start = platform::LocalTime{2024, 6, 21, 23, 40, 0, 0, 5};
        Configure();
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        UseTestSite(51.5074, 0.1278, 0);
        preferences.word[pref::timeUpdateMode] = 1;
        SetObservingDateTime(2024, 6, 21, 22, 0, 0);
        compassChart = CompassState{};
        ASSERT_EQ(AllocSelectionList(), 1);
        ClearRecordedReports();
        platform::DialogLayout back;
        std::string error;
        for (int id : {kBackForm, FormNumber(FormId::ObjectInfo)}) {
            ASSERT_TRUE(platform::ParseDialogLayout("dialog " + std::to_string(id) + "\nrect 0 0 240 320\n", &back,
                                                    &error))
                << error;
            platform::RegisterDialogLayout(back);
        }
        SetFormDialogProc(kBackForm, &StandInFormProc<kBackForm>);
        SetFormDialogProc(FormId::ObjectInfo, &StandInFormProc<FormNumber(FormId::ObjectInfo)>);
        SetFormDialogProc(FormId::Compass, &CompassChart);
        StartWithMainWindow(&FormHostProc);
    }
    virtual void Configure() {}
    void TearDown() override {
        Stop();
        FreeSelectionList();
        SetFormDialogProc(FormId::Compass, nullptr);
        SetFormDialogProc(FormId::ObjectInfo, nullptr);
        SetFormDialogProc(kBackForm, nullptr);
        FormScreenFixture::TearDown();
    }
    void Open() {
        Call([] { GotoForm(FormIdOf(kBackForm)); });
        ASSERT_TRUE(RunUntilIdle());
        Call([] { GotoForm(FormId::Compass); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Compass));
    }
    // One record of the selection list at a place.
    static void PutRecord(int slot, const char* label, double ra, double dec, int type = 1) {
        SelectionRecord& r = selectionList.records[slot];
        std::snprintf(r.label, sizeof r.label, "%s", label);
        r.objectNumber = 100 + slot;
        r.catalogCode = 42;
        r.typeCode = static_cast<std::int16_t>(type);
        r.rightAscension = static_cast<float>(ra);
        r.declination = static_cast<float>(dec);
        selectionList.index[slot] = slot;
        selectionList.recordCount = slot + 1;
        selectionList.indexCount = slot + 1;
    }
    static double Lst() {
        const ObservingDateTime& t = observingDateTime;
        return SiderealTimeOfClock(t.year, t.month, t.day, t.hour, t.minute, t.second, observerLocation.longitude,
                                 observerLocation.zoneMinutes);
    }
    SavedObservingState saved;
};

TEST_F(CompassTest, AnObjectAtTheZenithTopsTheBarAndOneAtTheNadirEndsIt) {
    const double lst = Lst();
    PutRecord(0, "Zenith", lst, 51.5074);
    PutRecord(1, "Nadir", std::fmod(lst + 12.0, 24.0), -51.5074);
    Open();
    const int r = std::min(240, 320) / 3 - 3;
    const int barTop = 24 + 12;
    EXPECT_EQ(compassChart.body, kObjectMarker);
    EXPECT_STREQ(compassChart.name, "Zenith");
    EXPECT_NEAR(compassChart.altitude[kObjectMarker], 90.0, 0.01);
    EXPECT_EQ(compassChart.altitudeY[kObjectMarker], barTop);
    Pick(kObjectPopup, kObjectList, 1);
    EXPECT_STREQ(compassChart.name, "Nadir");
    EXPECT_NEAR(compassChart.altitude[kObjectMarker], -90.0, 0.01);
    EXPECT_EQ(compassChart.altitudeY[kObjectMarker], barTop + 2 * r);
}

TEST_F(CompassTest, WithNoObjectTheFiguresAreTheSuns) {
    // A list the search cannot fill stays empty: the Sun and the Moon alone.
    FreeSelectionList();
    Open();
    EXPECT_EQ(compassChart.row, -1);
    EXPECT_EQ(compassChart.body, kSunMarker);
    EXPECT_LT(compassChart.ra, 0.0f);
    EXPECT_EQ(compassChart.drawn[kObjectMarker], 0);
    EXPECT_EQ(compassChart.drawn[kMoonMarker], 1);
    double ra = 0, dec = 0;
    SunPosition(MakeInstant(CurrentObserver(), 2024, 6, 21, 22), &ra, &dec);
    EXPECT_NEAR(compassChart.altitude[kSunMarker], ComputeAltitude(Lst(), ra, dec, 51.5074), 1e-6);
    EXPECT_LT(compassChart.altitude[kSunMarker], 0.0) << "22:00 UT in June at London";
}

TEST_F(CompassTest, AnEmptyListIsFilledOnceWithTheSunTheMoonAndThePlanets) {
    preferences.word[pref::chartMode] = 2;  // the whole sky: bodies below the horizon too
    Open();
    EXPECT_EQ(compassChart.searched, 1);
    ASSERT_GE(selectionList.recordCount, 9);
    EXPECT_STREQ(selectionList.records[0].label, "Sun");
    EXPECT_STREQ(selectionList.records[1].label, "Moon");
    int rows = 0;
    Call([&] { rows = GetListCount(Item(kObjectList)); });
    EXPECT_EQ(rows, selectionList.recordCount);
    EXPECT_EQ(compassChart.row, 0);
    EXPECT_STREQ(compassChart.name, "Sun");
}

TEST_F(CompassTest, NowTakesTheDeviceClockAndInfoAsksForTheObjectForm) {
    PutRecord(0, "M13", 16.7, 36.5);
    Open();
    Command(kNow);
    EXPECT_EQ(observingDateTime.hour, 23);
    EXPECT_EQ(observingDateTime.minute, 40);
    EXPECT_EQ(Text(kTime), "23:40");
    EXPECT_EQ(compassChart.pathDrawn, 1) << "a screen 320 high shows the altitude path";
    Command(kInfo);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
}

// At every night level the path band is a dark ground under its curve, lines and hours (the
// dial's light blue turned red buried them), and no pixel has green or blue in it.
TEST_F(CompassTest, AtNightThePathStandsOutOnItsBand) {
    PutRecord(0, "M13", 16.7, 36.5);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "night level " << level);
        Call([level] { UseNightLevel(level); });
        Open();
        ASSERT_EQ(compassChart.pathDrawn, 1);
        const platform::Surface& frame = platform::headless::Frame();
        EXPECT_EQ(PixelsOutsideNightPalette(frame), 0);
        // Inside the plot: its ground is the commonest red, and the path, the lines and the
        // hours are well brighter than it.
        const platform::Rect plot{24, 215, 220, 285};
        int counts[32] = {};
        for (int y = plot.top; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x) ++counts[(frame.Row(y)[x] >> 10) & 0x1F];
        const int ground = static_cast<int>(std::max_element(counts, counts + 32) - counts);
        EXPECT_GT(PixelsRedderThan(frame, plot, ground + 8), 100) << "ground " << ground;
    }
    Call([] { UseNightLevel(0); });
}

// The date and the time under the chart are shown whole in their fields, at scales 1 and 2.
class CompassScaleTest : public CompassTest, public ::testing::WithParamInterface<int> {
protected:
    void Configure() override { options.scale = GetParam(); }
};

TEST_P(CompassScaleTest, TheDateAndTimeFitTheirFields) {
    SetObservingDateTime(2024, 12, 10, 21, 0, 0);
    Open();
    for (int id : {kDate, kTime}) {
        TextRoom r;
        Call([&] { r = MeasureControlText(Item(id)); });
        EXPECT_EQ(r.text.size(), id == kDate ? 10u : 5u) << r.text;
        EXPECT_LE(r.needed, r.room) << r.text;
    }
}

// The list is filled at the first paint, after its popup was made: it opens on a tap with
// its rows whole, as many as the form holds, inside the form; a tapped row becomes the
// object, and so does the row the keys choose in the open list.
TEST_P(CompassScaleTest, TheObjectListOpensWithItsRowsAndPicksByTapAndByKeys) {
    constexpr int kRecords = 40;
    for (int i = 0; i < kRecords; ++i) PutRecord(i, ("Object " + std::to_string(i)).c_str(), i * 0.5, 10.0);
    Open();
    ASSERT_TRUE(popup_taps::Open(Item(kObjectPopup), Item(kObjectList)));
    const popup_taps::ShownRows shown = popup_taps::Shown(Item(kObjectList));
    EXPECT_TRUE(shown.whole);
    EXPECT_GE(shown.rows, 12);
    EXPECT_LT(shown.rows, kRecords);
    platform::Rect list, form;
    Call([&] {
        list = platform::GetWindowRect(Item(kObjectList));
        form = platform::GetWindowRect(formWindow);
    });
    EXPECT_GE(list.top, form.top);
    EXPECT_LE(list.bottom, std::min(form.bottom, platform::ScreenHeight()));
    ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), 33));
    RunUntilIdle();
    EXPECT_STREQ(compassChart.name, "Object 33");

    // Page Down from row 33 stops at the last row, Page Up goes a page back, Up one more.
    ASSERT_TRUE(popup_taps::Open(Item(kObjectPopup), Item(kObjectList)));
    Key(platform::kKeyPageDown);
    EXPECT_EQ(ListSelectionMark(Item(kObjectList)), kRecords - 1);
    Key(platform::kKeyPageUp);
    Key(platform::kKeyUp);
    const int expected = kRecords - 1 - static_cast<int>(platform::SendMessage(Item(kObjectList),
                                                                                platform::kMsgListGetCountPerPage, 0, 0)) - 1;
    EXPECT_STREQ(compassChart.name, "Object 33");  // marked, not chosen
    Key(platform::kKeyReturn);
    EXPECT_FALSE(platform::IsWindowVisible(Item(kObjectList)));
    EXPECT_EQ(compassChart.name, "Object " + std::to_string(expected));
}

// The path panel's azimuth and hour labels, for objects all round the sky: each whole inside
// the panel, none over another (the last hour was cut at the right edge at the first scale).
TEST_P(CompassScaleTest, ThePathsLabelsStandWholeAndApartInTheirPanel) {
    const int s = GetParam();
    for (int i = 0; i < 6; ++i) PutRecord(i, ("Object " + std::to_string(i)).c_str(), i * 4.0, -30.0 + 15.0 * i);
    Open();
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(popup_taps::Open(Item(kObjectPopup), Item(kObjectList)));
        DrawnTexts texts;
        ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), row));
        RunUntilIdle();
        const platform::Point o = platform::ClientToScreen(formWindow, platform::Point{0, 205 * s});
        const platform::Rect panel{o.x, o.y, o.x + platform::GetClientRect(formWindow).right - 10 * s, o.y + 85 * s};
        EXPECT_EQ(texts.Overprinted(panel), std::vector<std::string>{});
        int labels = 0;
        std::vector<DrawnText> hours;
        for (const DrawnText& t : texts.Showing()) {
            if (platform::Intersect(t.box, panel).Empty()) continue;
            ++labels;
            EXPECT_TRUE(t.Whole() && t.Inside(panel)) << t.Describe();
            if (t.text.size() == 2 && std::isdigit(static_cast<unsigned char>(t.text[0]))) hours.push_back(t);
        }
        EXPECT_GE(labels, 8);
        // The hours do not touch (how far apart they read is measured off the screen below),
        // and the path's curve keeps off them.
        std::sort(hours.begin(), hours.end(), [](const DrawnText& a, const DrawnText& b) { return a.box.left < b.box.left; });
        EXPECT_GE(hours.size(), 5u);
        for (std::size_t i = 1; i < hours.size(); ++i)
            EXPECT_GE(hours[i].box.left - hours[i - 1].box.right, 1) << hours[i - 1].Describe() << " " << hours[i].Describe();
        const platform::Surface& frame = platform::headless::Frame();
        const std::uint16_t path = platform::ColorToPixel(platform::Rgb(200, 0, 0));
        for (const DrawnText& t : hours)
            for (int y = t.box.top; y < t.box.bottom; ++y)
                for (int x = t.box.left; x < t.box.right; ++x)
                    EXPECT_NE(frame.Row(y)[x], path) << t.Describe() << " has the path at " << x << "," << y;
    }
}

// The 8-connected runs of one colour inside an area of the screen, each as its pixels.
std::vector<std::vector<platform::Point>> PiecesOfColour(const platform::Surface& frame, const platform::Rect& area,
                                                         std::uint16_t colour) {
    std::vector<std::vector<platform::Point>> pieces;
    if (area.Empty()) return pieces;
    std::vector<char> seen(static_cast<std::size_t>(area.Width() * area.Height()), 0);
    auto at = [&](int x, int y) -> char& {
        return seen[static_cast<std::size_t>((y - area.top) * area.Width() + x - area.left)];
    };
    for (int y0 = area.top; y0 < area.bottom; ++y0)
        for (int x0 = area.left; x0 < area.right; ++x0) {
            if (at(x0, y0) || frame.Row(y0)[x0] != colour) continue;
            std::vector<platform::Point>& piece = pieces.emplace_back();
            std::vector<platform::Point> todo{{x0, y0}};
            at(x0, y0) = 1;
            while (!todo.empty()) {
                const platform::Point p = todo.back();
                todo.pop_back();
                piece.push_back(p);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const platform::Point q{p.x + dx, p.y + dy};
                        if (!area.Contains(q) || at(q.x, q.y) || frame.Row(q.y)[q.x] != colour) continue;
                        at(q.x, q.y) = 1;
                        todo.push_back(q);
                    }
            }
        }
    return pieces;
}

// The hours under the path as the screen shows them: the glyphs of the hours' ink in the row
// they stand in (8-connected runs of that colour), taken in twos from the left, each two one
// hour; and the ticks on the plot's bottom edge.
struct ScreenHours {
    std::vector<platform::Rect> hours;  // ink boxes, left to right
    int glyphs = 0;
    int innerGap = 0;                   // the widest gap between the two digits of one hour
    std::vector<int> ticks;             // columns of the ticks, left to right
    int plotLeft = 0, plotRight = 0;    // the plot's edge columns
};

ScreenHours ReadHoursOffTheScreen(const platform::Surface& frame, int top, int bottom, std::uint16_t ink,
                                  std::uint16_t edge) {
    ScreenHours read;
    // The plot's bottom edge is the first row under the hours drawn across in the edge's
    // colour; its ends are the plot's sides, and the ticks stand on it.
    for (int y = bottom; y < frame.height && read.plotRight == 0; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < frame.width; ++x)
            if (frame.Row(y)[x] == edge) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        if (count < frame.width / 2 || count != last - first + 1) continue;
        read.plotLeft = first;
        read.plotRight = last;
        for (int x = first + 1; x < last; ++x)
            if (frame.Row(y - 1)[x] == edge) read.ticks.push_back(x);
    }
    const platform::Rect row{read.plotLeft + 1, top, read.plotRight, bottom};
    if (row.Empty()) return read;
    std::vector<platform::Rect> glyphs;
    for (const std::vector<platform::Point>& piece : PiecesOfColour(frame, row, ink)) {
        platform::Rect g{piece[0].x, piece[0].y, piece[0].x + 1, piece[0].y + 1};
        for (const platform::Point& p : piece)
            g = platform::Rect{std::min(g.left, p.x), std::min(g.top, p.y), std::max(g.right, p.x + 1),
                               std::max(g.bottom, p.y + 1)};
        glyphs.push_back(g);
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const platform::Rect& a, const platform::Rect& b) { return a.left < b.left; });
    read.glyphs = static_cast<int>(glyphs.size());
    for (std::size_t i = 0; i + 1 < glyphs.size(); i += 2) {
        read.innerGap = std::max(read.innerGap, glyphs[i + 1].left - glyphs[i].right);
        read.hours.push_back(platform::Rect{glyphs[i].left, std::min(glyphs[i].top, glyphs[i + 1].top), glyphs[i + 1].right,
                                            std::max(glyphs[i].bottom, glyphs[i + 1].bottom)});
    }
    return read;
}

// The hours under the path, read off the screen, at every scale: each two digits standing
// apart from the next by at least twice the widest gap between the digits of one hour (the
// screen read "20 22 00 02 0406 10 12 14 16", "04" and "06" as far apart as their own
// digits, and "08" left out), and an hour left out only where its tick leaves no room for
// it. The Sun's path at Paris on a December evening, where the hours crowd after midnight,
// and objects all round the sky.
TEST_P(CompassScaleTest, TheHoursStandApartOnTheScreenAndNoneIsLeftOutWhereThereIsRoom) {
    const int s = GetParam();
    UseTestSite(48.85, -2.35, 60);
    SetObservingDateTime(2026, 12, 10, 21, 0, 0);
    const platform::Surface& frame = platform::headless::Frame();
    const std::uint16_t black = platform::ColorToPixel(platform::Rgb(0, 0, 0));
    int shownInAll = 0, leftOutInAll = 0;
    auto expectHoursApart = [&](const DrawnTexts& texts) {
        // Where the program wrote its hours: the row to read the screen in.
        platform::Rect written{};
        int drawn = 0;
        for (const DrawnText& t : texts.Showing()) {
            if (t.text.size() != 2 || !std::isdigit(static_cast<unsigned char>(t.text[0])) || t.box.top < 250 * s) continue;
            written = drawn++ ? platform::Rect{std::min(written.left, t.box.left), std::min(written.top, t.box.top),
                                               std::max(written.right, t.box.right), std::max(written.bottom, t.box.bottom)}
                              : t.box;
            EXPECT_EQ(t.ink, black) << t.Describe();
        }
        ASSERT_GE(drawn, 5);
        const ScreenHours read = ReadHoursOffTheScreen(frame, written.top, written.bottom, black, black);
        EXPECT_EQ(read.glyphs, 2 * drawn) << "two digits an hour, and nothing else in their row";
        ASSERT_EQ(static_cast<int>(read.hours.size()), drawn);
        ASSERT_GT(read.innerGap, 0);
        const int clear = 2 * read.innerGap;
        for (std::size_t i = 1; i < read.hours.size(); ++i)
            EXPECT_GE(read.hours[i].left - read.hours[i - 1].right, clear)
                << "hours at " << read.hours[i - 1].left << " and " << read.hours[i].left;
        // Each tick without an hour over it would have had its hour, centred on it (moved in
        // at the plot's sides), within that gap of one shown: no room. The digits' side
        // bearings, which the ink boxes leave out, allow a pixel a scale either side.
        int width = 0;
        for (const platform::Rect& h : read.hours) width = std::max(width, h.Width());
        ASSERT_FALSE(read.ticks.empty());
        for (int tick : read.ticks) {
            const bool labelled = std::any_of(read.hours.begin(), read.hours.end(), [&](const platform::Rect& h) {
                return tick >= h.left - s && tick < h.right + s;
            });
            if (labelled) continue;
            ++leftOutInAll;
            const int left = std::clamp(tick - width / 2, read.plotLeft + 1, read.plotRight - width);
            int nearest = frame.width;
            for (const platform::Rect& h : read.hours)
                nearest = std::min(nearest, std::max(h.left - (left + width), left - h.right));
            EXPECT_LT(nearest, clear + 2 * s) << "the tick at " << tick << " had room for its hour";
        }
        shownInAll += drawn;
    };
    {
        SCOPED_TRACE("the Sun");
        FreeSelectionList();  // no object: the path is the Sun's
        DrawnTexts texts;
        Open();
        ASSERT_EQ(compassChart.body, kSunMarker);
        expectHoursApart(texts);
    }
    ASSERT_EQ(AllocSelectionList(), 1);
    for (int i = 0; i < 6; ++i) PutRecord(i, ("Object " + std::to_string(i)).c_str(), i * 4.0, -30.0 + 15.0 * i);
    Open();
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE("object " + std::to_string(row));
        DrawnTexts texts;
        ASSERT_TRUE(popup_taps::Open(Item(kObjectPopup), Item(kObjectList)));
        ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), row));
        RunUntilIdle();
        expectHoursApart(texts);
    }
    EXPECT_GT(shownInAll, 40);
    EXPECT_GT(leftOutInAll, 0) << "the paths crowd their ticks somewhere";
}

// The Sun's path at Paris is one curve at every scale: read off the screen as runs of its
// colour, each piece ends only at the plot's sides (where the path wraps round), at its
// bottom (-45 degrees, below which nothing is drawn) or at an hour written over it. At the
// third scale the June path had holes at its culminations, where the Sun moves more than
// 40 pixels in an hour; in December it stopped short of the bottom.
TEST_P(CompassScaleTest, TheSunsPathIsOneCurveAtEveryScale) {
    const int s = GetParam();
    struct Day {
        int year, month, day, hour, zone;
    };
    const platform::Surface& frame = platform::headless::Frame();
    const std::uint16_t path = platform::ColorToPixel(platform::Rgb(200, 0, 0));
    const std::uint16_t ground = platform::ColorToPixel(platform::Rgb(0x99, 0x99, 0xFF));
    FreeSelectionList();  // no object: the path is the Sun's
    for (const Day& d : {Day{2027, 6, 21, 10, 120}, Day{2026, 12, 10, 21, 60}}) {
        SCOPED_TRACE(d.month);
        UseTestSite(48.85, -2.35, d.zone);
        SetObservingDateTime(d.year, d.month, d.day, d.hour, 0, 0);
        DrawnTexts texts;
        Open();
        ASSERT_EQ(compassChart.body, kSunMarker);
        // The plot: where its ground shows in the panel.
        const platform::Point o = platform::ClientToScreen(formWindow, platform::Point{0, 205 * s});
        platform::Rect plot{frame.width, frame.height, 0, 0};
        for (int y = o.y; y < o.y + 85 * s; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.Row(y)[x] == ground)
                    plot = platform::Rect{std::min(plot.left, x), std::min(plot.top, y), std::max(plot.right, x + 1),
                                          std::max(plot.bottom, y + 1)};
        ASSERT_GT(plot.Width(), 200 * s);
        std::vector<platform::Rect> hours;
        for (const DrawnText& t : texts.Showing())
            if (t.text.size() == 2 && std::isdigit(static_cast<unsigned char>(t.text[0])) && t.box.top >= plot.top)
                hours.push_back(t.box);
        ASSERT_GE(hours.size(), 5u);
        // A piece's end is explained when it lies by a side, the bottom or an hour (whose
        // ground reaches past its ink by the digits' side bearings and the line's height).
        auto explained = [&](platform::Point p) {
            if (p.x <= plot.left + 1 || p.x >= plot.right - 2 || p.y >= plot.bottom - 2) return true;
            return std::any_of(hours.begin(), hours.end(), [&](const platform::Rect& h) {
                return p.x >= h.left - 3 * s && p.x < h.right + 3 * s && p.y >= h.top - 6 * s && p.y < h.bottom + 6 * s;
            });
        };
        const auto pieces = PiecesOfColour(frame, plot, path);
        int pixels = 0;
        for (const std::vector<platform::Point>& piece : pieces) {
            pixels += static_cast<int>(piece.size());
            const auto [left, right] = std::minmax_element(
                piece.begin(), piece.end(), [](const platform::Point& a, const platform::Point& b) { return a.x < b.x; });
            EXPECT_TRUE(explained(*left)) << "the path breaks off at " << left->x << "," << left->y;
            EXPECT_TRUE(explained(*right)) << "the path breaks off at " << right->x << "," << right->y;
        }
        EXPECT_GE(pieces.size(), 1u);
        EXPECT_GT(pixels, plot.Width() / 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CompassScaleTest, ::testing::Values(1, 2, 3));

class CompassLandscapeTest : public CompassTest {
protected:
    void Configure() override {
        options.width = 320;
        options.height = 240;
    }
};

TEST_F(CompassLandscapeTest, AShortScreenHasNoAltitudePath) {
    PutRecord(0, "M13", 16.7, 36.5);
    Open();
    EXPECT_EQ(compassChart.pathDrawn, 0);
    EXPECT_EQ(compassChart.drawn[kObjectMarker], 1);
}

}  // namespace
