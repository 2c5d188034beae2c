// Tap identification over what the chart drew: the selection records, the objects and
// stars in the chart's buffers, and the sky itself.
#include <gtest/gtest.h>

#include <cstring>

#include "astro/constellation_boundaries.h"
#include "astro/precession_nutation.h"
#include "astro/separation.h"
#include "catalog/byte_order.h"
#include "catalog/catalog_set.h"
#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_selection.h"
#include "chart/chart_shift.h"
#include "chart/chart_tap.h"
#include "shell/fonts.h"
#include "shell/scratch_text.h"
#include "sky/engine/chart_fixture.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/star_layers.h"
#include "support/fixture_files.h"
#include "support/shown_angle.h"

namespace {

// A tap's search as the chart's tap handling runs it: find, then select the find.
ChartTapFind TapAt(int x, int y, int radius) {
    const ChartTapFind find = FindNearestChartObject(x, y, radius);
    SelectChartTapFind(find);
    return find;
}

class ChartTapTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        std::memcpy(starBuffer, &kStarBufferEmpty, sizeof kStarBufferEmpty);
        std::memcpy(objectBuffer, &kObjectBufferEnd, sizeof kObjectBufferEnd);
        chartTap = ChartTapState{};
        penTapArmed = 0;
    }

    // Selection records at these pixels, all on the chart.
    void RecordsAt(const std::vector<std::pair<int, int>>& pixels) {
        std::vector<std::pair<float, float>> places(pixels.size(), {14.26f, 19.18f});
        FillSelection(places);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            SetSelectionPixel(selectionList.records[i], pixels[i].first, pixels[i].second);
            selectionList.records[i].offChart = 0;
            std::snprintf(selectionList.records[i].label, sizeof selectionList.records[i].label, "NGC %d",
                          static_cast<int>(1000 + i));
        }
    }
    // Object buffer entries (catalog 42, numbers from 7000) at these pixels.
    static void ObjectsAt(const std::vector<std::pair<int, int>>& pixels) {
        int k = 0;
        for (const auto& [x, y] : pixels) {
            PutObjectBufferEntry(k, {0, 42, static_cast<std::uint32_t>(7000 + k), 16, HoursToFixedAngle(5.5),
                                     DegreesToFixedAngle(20.0), static_cast<std::int16_t>(x),
                                     static_cast<std::int16_t>(y)});
            ++k;
        }
        PutObjectBufferEnd(k);
    }
    static void FaintStarsAt(const std::vector<std::pair<int, int>>& pixels) {
        int k = 0;
        for (const auto& [x, y] : pixels) {
            PutStarBufferEntry(k, {static_cast<std::uint32_t>(500 + k), static_cast<std::int16_t>(x),
                                   static_cast<std::int16_t>(y)});
            ++k;
        }
        PutStarBufferEnd(k);
    }
    // One bright star, projected and drawn at the pixel.
    void BrightStarAt(int x, int y) {
        LoadStars({{6.75f, -16.7f}});
        StarRecord& s = BrightStars()[0];
        s.word[starword::hidden] = 0;
        s.word[starword::pixelX] = x;
        s.word[starword::pixelY] = y;
    }
    static const ChartView& Current() { return chartViews[0].view; }
};

// A tap names what is drawn under it: of the listed records, the objects and the stars the
// chart drew, the nearest whose symbol the tap lies within, give or take a few pixels
// (a deep-sky symbol reaches 10 pixels, a star's dot at most 6); a later layer's find
// drawn on the same spot as an earlier one's (a listed star on its star's dot) is the
// earlier's; nothing within reach is the tapped place. The mount's place and the horizon
// view's direction pick search within a radius of each point (a star's half) instead.
TEST_F(ChartTapTest, ATapNamesTheNearestOfWhatItsSymbolsCoverAsATable) {
    UseChart(kChartModeSkyMap, 2);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> records, objects, faint;
        bool brightStar;  // drawn at (100, 100)
        int zoom;
        int tapX;
        int radius;  // 0: a tap; else the search of FindNearestChartObject
        ChartTapFind::Kind kind;
        int record;  // the record found, -1 for none
    };
    using K = ChartTapFind::Kind;
    const Case cases[] = {
        {"the nearer record", {{110, 100}, {101, 100}}, {}, {}, false, 2, 100, 0, K::ListedRecord, 1},
        {"a star under the tap, a record beside it", {{112, 100}}, {}, {}, true, 2, 100, 0, K::BrightStar, -1},
        {"a record on its star's dot", {{101, 100}}, {}, {}, true, 2, 100, 0, K::ListedRecord, 0},
        {"an object on a star's dot", {}, {{100, 100}}, {}, true, 2, 100, 0, K::DrawnObject, -1},
        {"a record's symbol", {{100, 100}}, {}, {}, false, 2, 112, 0, K::ListedRecord, 0},
        {"past a record's symbol", {{100, 100}}, {}, {}, false, 2, 116, 0, K::Place, -1},
        {"a star's dot", {}, {}, {}, true, 2, 102, 0, K::BrightStar, -1},
        {"past a star's dot", {}, {}, {}, true, 2, 112, 0, K::Place, -1},
        {"a faint star drawn at zoom 5", {}, {}, {{100, 100}}, false, 5, 100, 0, K::FaintStar, -1},
        {"no faint stars drawn at zoom 3", {}, {}, {{100, 100}}, false, 3, 100, 0, K::Place, -1},
        {"a record within the radius", {{100, 100}}, {}, {}, false, 2, 105, 6, K::ListedRecord, 0},
        {"a record past the radius", {{100, 100}}, {}, {}, false, 2, 105, 4, K::Place, -1},
        {"a star past half the radius", {}, {}, {}, true, 2, 104, 6, K::Place, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeSelectionList();
        RecordsAt(c.records.empty() ? std::vector<std::pair<int, int>>{{5, 300}} : c.records);
        ObjectsAt(c.objects);
        FaintStarsAt(c.faint);
        if (c.brightStar) {
            BrightStarAt(100, 100);
        } else if (BrightStars() && GetStarTableCount() > 0) {
            BrightStars()[0].word[starword::hidden] = 1;
        }
        chartZoom = c.zoom;
        chartViews[0].view = ChartView{};
        // The search alone leaves the chart's object as it was; the select makes the find current.
        const ChartTapFind find = c.radius > 0 ? FindNearestChartObject(c.tapX, 100, c.radius)
                                               : FindTappedChartObject(c.tapX, 100);
        EXPECT_EQ(find.kind, c.kind);
        EXPECT_EQ(find.record, c.record);
        EXPECT_EQ(Current().catalog, 0u);
        SelectChartTapFind(find);
        EXPECT_EQ(Current().type, c.kind == K::Place ? 0 : c.kind == K::BrightStar || c.kind == K::FaintStar ? 30 : 16);
        if (c.kind == K::Place) {
            EXPECT_EQ(ChartSelectionPosition(), -1);
        }
    }
    // A record too faint for the zoom is not drawn, and not found where it would stand.
    FreeSelectionList();
    RecordsAt({{100, 100}});
    BrightStars()[0].word[starword::hidden] = 1;
    selectionList.records[0].magnitude10 = static_cast<std::int16_t>(chartState.objectLimit10 + 10);
    EXPECT_EQ(FindTappedChartObject(100, 100).kind, K::Place);
}

TEST_F(ChartTapTest, EmptySkyGivesTheTapsPlaceAndNoObject) {
    UseChart(kChartModeSkyMap, 2);
    RecordsAt({{5, 300}});
    chartViews[0].view.catalog = 42;
    chartViews[0].view.type = 16;
    TapAt(120, 170, 14);
    float ra = 0.0f, dec = 0.0f;
    PixelToSky(120, 170, &ra, &dec);
    EXPECT_EQ(Current().catalog, 0u);
    EXPECT_EQ(Current().type, 0);
    EXPECT_FLOAT_EQ(Current().ra, ra);
    EXPECT_FLOAT_EQ(Current().dec, dec);
    EXPECT_EQ(ChartSelectionPosition(), -1);
    EXPECT_EQ(chartTap.cursorX, 120);
    EXPECT_EQ(lastDrawnRow, -2);
}

TEST_F(ChartTapTest, ADrawnObjectJoinsTheListOnceAndAFullListRefusesItQuietly) {
    UseChart(kChartModeSkyMap, 2);
    RecordsAt({{5, 300}});
    ObjectsAt({{100, 100}});
    TapAt(100, 100, 14);
    ASSERT_EQ(selectionList.recordCount, 2);
    EXPECT_EQ(selectionList.records[1].objectNumber, 7000);
    EXPECT_EQ(Current().number, 7001u) << "the view's number is the record's + 1";
    EXPECT_EQ(SelectionPixelX(selectionList.records[1]), 100);
    // A second tap finds the record now listed instead of adding it again.
    TapAt(101, 101, 14);
    EXPECT_EQ(selectionList.recordCount, 2);

    // A full list: nothing is written, the object is still the chart's.
    const int capacity = FillFullSelection();
    ASSERT_GT(capacity, 0);
    for (int i = 0; i < capacity; ++i) SetSelectionPixel(selectionList.records[i], 5, 300);
    ObjectsAt({{100, 100}});
    const SelectionRecord last = selectionList.records[capacity - 1];
    TapAt(100, 100, 14);
    EXPECT_EQ(selectionList.recordCount, capacity);
    EXPECT_EQ(std::memcmp(&last, &selectionList.records[capacity - 1], sizeof last), 0);
    EXPECT_EQ(Current().number, 7000u);
    EXPECT_EQ(ChartSelectionPosition(), -1);
}

TEST_F(ChartTapTest, HorizonViewFindsAnObjectNearAzimuthZeroFromBothEdges) {
    UseChart(kChartModeHorizon, 2);
    const int turn = ChartTurnWidth();
    ASSERT_GT(turn, 0);
    RecordsAt({{10, 150}});
    for (int tapX : {10, 10 + turn, 10 - turn}) {
        SCOPED_TRACE(tapX);
        chartViews[0].view = ChartView{};
        TapAt(tapX, 150, 14);
        EXPECT_EQ(Current().catalog, 42u);
    }
}

// A symbol is as large at every zoom: a tap 12 pixels from a record finds it at zoom 9
// and at zoom 10 alike.
TEST_F(ChartTapTest, ATapReachesASymbolAtEveryZoomAndTheDistanceModeMeasures) {
    RecordsAt({{100, 100}, {200, 200}});
    for (int zoom : {9, 10}) {
        UseChart(kChartModeSkyMap, zoom);
        chartZoom = zoom;
        SetChartSetting(pref::chartTapAction, 1);
        penTapArmed = 1;
        chartViews[0].view = ChartView{};
        IdentifyChartTap(112, 100);
        EXPECT_EQ(Current().catalog, 42u) << zoom;
        EXPECT_EQ(penTapArmed, 0);
    }
    // An unarmed tap is not handled.
    EXPECT_EQ(IdentifyChartTap(100, 100), 0);

    UseChart(kChartModeSkyMap, 2);
    selectionList.records[0].rightAscension = 10.0f;
    selectionList.records[0].declination = 0.0f;
    selectionList.records[1].rightAscension = 10.0f;
    selectionList.records[1].declination = 12.5f;
    chartTap.distanceMode = 1;
    for (auto [x, y] : {std::pair{100, 100}, std::pair{200, 200}}) {
        penTapArmed = 1;
        IdentifyChartTap(x, y);
    }
    EXPECT_STREQ(chartTap.distanceText, "12\xB0" "30'00");

    // A body's place is of date, a catalog place of J2000.0: at the same numbers they stand
    // apart by the precession since, which the distance measures (both in one frame).
    ASSERT_TRUE(ChartPrecessing());
    selectionList.records[0].catalogCode = 45;
    selectionList.records[0].typeCode = 27;
    selectionList.records[1].declination = 0.0f;
    for (auto [x, y] : {std::pair{100, 100}, std::pair{200, 200}}) {
        penTapArmed = 1;
        IdentifyChartTap(x, y);
    }
    double v[3], ofDate[3];
    const double kDeg = test_units::kDeg, a = 10.0 * 15.0 * kDeg;
    v[0] = std::cos(a), v[1] = std::sin(a), v[2] = 0.0;
    Precession(2451545.0, v, GetChartPrecessionEpoch(), ofDate);
    const double expected =
        AngularSeparation(10.0, 0.0, std::atan2(ofDate[1], ofDate[0]) / kDeg / 15.0, std::asin(ofDate[2]) / kDeg);
    ASSERT_GT(expected * 60.0, 15.0);
    EXPECT_NEAR(ShownAngle(chartTap.distanceText), expected, 1.0 / 3600.0) << chartTap.distanceText;
}

TEST_F(ChartTapTest, TapActionsRequestRedrawsOnlyWhereAsked) {
    UseChart(kChartModeSkyMap, 2);
    RecordsAt({{100, 100}, {3, 300}});
    struct Case {
        int action;
        int x, y;
        int redraw;
    } const cases[] = {{1, 100, 100, 0}, {1, 3, 300, 1}, {2, 100, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action * 1000 + c.x);
        SetChartSetting(pref::chartTapAction, c.action);
        chartTap.redrawRequested = 0;
        penTapArmed = 1;
        ASSERT_EQ(IdentifyChartTap(c.x, c.y), 1);
        EXPECT_EQ(chartTap.redrawRequested, c.redraw);
    }
}

}  // namespace

namespace {

class ChartTapInfoTest : public ChartTapTest {
protected:
    void SetUp() override {
        ChartTapTest::SetUp();
        if (!txtBuffer) {
            txtBuffer = static_cast<char*>(std::calloc(kTxtBufferSize, 1));
            ownBuffer = true;
        }
    }
    void TearDown() override {
        if (ownBuffer) {
            std::free(txtBuffer);
            txtBuffer = nullptr;
        }
        ChartTapTest::TearDown();
    }
    bool ownBuffer = false;
};

TEST_F(ChartTapInfoTest, AStarIsToldFromItsOwnPlaceAMessierRecordAsTheCurrentObject) {
    UseChart(kChartModeSkyMap, 2);
    // The star record's constellation (halfword 1) and B-V in tenths (halfword 7) reach the
    // chart's object and the information form, whatever the chart's place.
    struct Case {
        int constellation, bv;
    } cases[] = {{60, 18}, {13, 2}, {60, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bv);
        RecordsAt({{5, 300}});
        BrightStarAt(100, 100);
        StarRecord& star = BrightStars()[0];
        star.word[0] = static_cast<std::int32_t>((static_cast<std::uint32_t>(star.word[0]) & 0xFFFFu) |
                                                 (static_cast<std::uint32_t>(c.constellation) << 16));
        star.word[3] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(c.bv)) << 16);
        selectionList.currentPosition = -1;
        TapAt(100, 100, 14);
        ASSERT_EQ(Current().type, 30);
        EXPECT_EQ(Current().constellation, c.constellation);
        EXPECT_EQ(Current().morphology, c.bv);
        selectionList.currentPosition = -1;
        ShowChartTapInfo();
        // The information form is handed the star, named by its catalog and number, with both.
        ObjectRef selected;
        std::uint32_t sub = 0;
        ASSERT_TRUE(IsObjectSelected());
        GetSelectedObject(&selected, &sub);
        EXPECT_EQ(selected.catalog, 28u);
        EXPECT_EQ(selected.number, 1u);
        EXPECT_EQ(selected.constellation, c.constellation);
        EXPECT_EQ(selected.morphology, c.bv);
    }

    // A Messier record: the object of its list position becomes the current object.
    SelectionRecord& m = selectionList.records[0];
    m.group = kGroupMessier;
    m.objectIndex = 30;
    SetSelectionPixel(m, 60, 60);
    TapAt(60, 60, 14);
    ASSERT_EQ(ChartSelectionPosition(), 0);
    ShowChartTapInfo();
    EXPECT_EQ(currentObject.listPosition, 5);
    EXPECT_EQ(currentObject.number, 31u);
}

// Empty sky handed to the information form is a place with its own constellation and no
// distance, whatever object the chart's record held before (it read "And" and the last
// object's "512 pc"); a listed record brings its own distance.
TEST_F(ChartTapInfoTest, AnUnnamedPlaceHasItsOwnConstellationAndNoDistance) {
    UseChart(kChartModeSkyMap, 2);
    ChartView stale{};
    stale.catalog = kCatalogNgc;
    stale.type = 16;
    stale.constellation = 0;
    stale.distance = 36.35f;
    SetChartView(&stale);
    selectionList.currentPosition = -1;
    TapAt(120, 150, 14);
    ASSERT_EQ(Current().type, 0);
    ShowChartTapInfo();
    ObjectRef selected;
    std::uint32_t sub = 0;
    GetSelectedObject(&selected, &sub);
    EXPECT_EQ(selected.constellation, FindConstellation(Current().ra, Current().dec, 2451545.0));
    EXPECT_EQ(selected.distance, 0.0f);
    char distance[kDistanceTextSize];
    FormatDistance(selected, distance);
    EXPECT_STREQ(distance, "-");

    RecordsAt({{60, 60}});
    selectionList.records[0].distance = 12.5f;
    SetChartView(&stale);
    TapAt(60, 60, 14);
    ASSERT_EQ(ChartSelectionPosition(), 0);
    EXPECT_EQ(Current().distance, 12.5f);
}

}  // namespace

namespace {

TEST_F(ChartTapTest, ADrawnObjectJoinsTheListUnderItsCrossReference) {
    // A cross-reference file: the header record, then NGC 7000 also known as UGC 12345.
    WriteFile(Data(kCrossReferenceFile), 0, kCreatorCrossReferences, 48, 2, [](std::uint32_t i, std::uint8_t* r) {
        if (i == 0) return;
        le::PutI16(r, 0, 42);
        le::PutI16(r, 2, kCatalogUgc);
        le::PutU32(r, 8, 7000);
        le::PutU32(r, 12, 12345);
    });
    OpenCatalogDatabases(1);
    ClearRecordedReports();
    UseChart(kChartModeSkyMap, 2);
    RecordsAt({{5, 300}});
    ObjectsAt({{100, 100}});
    TapAt(100, 100, 14);
    ASSERT_EQ(selectionList.recordCount, 2);
    EXPECT_EQ(selectionList.records[1].catalogCode, kCatalogUgc);
    EXPECT_EQ(selectionList.records[1].objectNumber, 12345);
    EXPECT_EQ(Current().catalog, static_cast<std::uint32_t>(kCatalogUgc));
}

}  // namespace
