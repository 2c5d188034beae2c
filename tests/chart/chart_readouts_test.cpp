// What the chart tells in its five types, driven on the headless form as a user does it: one
// place of date for every object whoever handed it over (a list row, a place typed, the
// mount, a tap), the texts of the lines, the information button on an object outside the
// list, the mount found in the horizon view, a tap after a redraw leaving nothing of the
// picture before, and a Messier or Caldwell object tapped named and placed as itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "catalog/byte_order.h"
#include "catalog/catalog_fixture.h"
#include "catalog/catalog_set.h"
#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/display_angles.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/record_file.h"
#include "catalog/selection_hooks.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_mount_fixture.h"
#include "chart/chart_tap.h"
#include "chart/chart_tap_cursor.h"
#include "platform/gfx_context.h"
#include "shell/draw_targets.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_redraw.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_view_internal.h"
#include "sky/engine/star_layers.h"
#include "support/drawn_texts.h"
#include "support/shown_angle.h"
#include "tools/catalog_builder/writer.h"
#include "tools/double_star_sources.h"

using namespace chartctl;

namespace {

// An object of a catalog at its J2000.0 place.
ObjectRef Catalogued(int catalog, int number, int type, double ra, double dec) {
    ObjectRef ref;
    ref.catalog = static_cast<std::uint32_t>(catalog);
    ref.number = static_cast<std::uint32_t>(number);
    ref.type = type;
    ref.ra = static_cast<float>(ra);
    ref.dec = static_cast<float>(dec);
    return ref;
}
// The Double Cluster, C14 (the finder and the list number Caldwell objects from 0).
ObjectRef C14() {
    ObjectRef c14 = Catalogued(kCatalogCaldwell, 13, kTypeOpenCluster, 2.0 + 18.0 / 60 + 59.0 / 3600,
                               57.0 + 7.0 / 60 + 2.0 / 3600);
    c14.magnitude = 4.3f;
    return c14;
}

constexpr int kModes[] = {kChartModeSkyMap, kChartModeHorizon, kChartModeWholeSky, kChartModeVisibleSky,
                          kChartModeEquatorialSky};

class ChartReadoutTest : public ChartMountTest {
protected:
    // A December evening at the fixture's site, by the device clock too ("Get Scope RA&Dec"
    // asks whether the mount points at the sky now): the Moon and Saturn well up.
    void SetUp() override {
        options.start = platform::LocalTime{2024, 12, 9, 20, 0, 0, 0, 1};
        ChartMountTest::SetUp();
        if (HasFatalFailure()) return;
        SetObservingDateTime(2024, 12, 9, 20, 0, 0);
        // Hours and degrees in the display form the program starts with: "00h00m00".
        preferences.word[pref::hourFormat] = 2;
        preferences.word[pref::degreeFormat] = 2;
    }

    // The data folder's catalogs written again by `write` and opened, with "Obj. Drilldown"
    // on: the objects of the object index drawn and found by a tap.
    void RewriteData(const std::function<void(const std::filesystem::path&)>& write) {
        CloseCatalogDatabases();
        ResetStarTables();
        write(root / "install" / "data");
        OpenCatalogDatabases(1);
        ClearRecordedReports();
        ASSERT_EQ(LoadStarTable(0), 1);
        ASSERT_TRUE(objectIndexDb && crossReferenceDb);
        preferences.word[pref::objDrilldown] = 1;
    }
    // The line that tells the place: the first info line of the sky map and the horizon
    // view, the second status line of the sky views; its first two words are the place.
    static std::vector<std::string> PlaceWords() {
        const std::string line = ChartMode() >= kChartModeWholeSky ? skyViewState.statusLines[1] : LastChartInfoLine();
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w && words.size() < 2;) words.push_back(w);
        return words;
    }
    // A place of date as every readout writes it.
    static std::vector<std::string> Written(double ra, double dec) {
        char a[32], b[32];
        HMSToStr(a, sizeof a, ra);
        DMSToStr(b, sizeof b, dec);
        return {a, b};
    }
    // The place the position input starts from, as its two fields show it; then Cancel.
    std::vector<std::string> Prefilled() {
        Command(kInputEquatorial);
        const auto stack = platform::ModalStack();
        EXPECT_FALSE(stack.empty());
        if (stack.empty()) return {};
        const platform::Window dialog = stack.back();
        const auto item = [&](int id) { return platform::GetDialogItem(dialog, static_cast<std::uint16_t>(id)); };
        std::vector<std::string> words;
        Call([&] {
            words = {platform::GetWindowText(item(kPositionFirst)), platform::GetWindowText(item(kPositionSecond))};
        });
        TapWindow(item(kPositionCancel));
        EXPECT_TRUE(RunUntilIdle());
        return words;
    }
    // The screen's pixels of a rectangle.
    static std::vector<platform::Color> Pixels(const Bounds& r) {
        const platform::Surface* screen = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        std::vector<platform::Color> v;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                v.push_back(platform::PixelToColor(screen->Row(y + o.y)[x + o.x]));
        return v;
    }
    // The list the user made: a bright star, a deep-sky object (catalog places of J2000.0),
    // Saturn and the Moon (places of date where a search put them).
    // `ref` added at the end of the chart's list (on the program's thread).
    static void List(const ObjectRef& ref, int group, int index) {
        const int slot = selectionList.recordCount;
        SetSelectionIndexCount(slot);
        ASSERT_EQ(AddObjectToSelection(index, group, selectionList.records, ref), 1);
        SetSelectionRecordCount(slot + 1);
        SetSelectionIndexCount(slot + 1);
    }
    void ListOneOfEachKind() {
        Call([] {
            SetSelectionRecordCount(0);
            SetSelectionIndexCount(0);
            ObjectRef capella = Catalogued(kCatalogBrightStar, 24, kTypeStar, 5.0 + 16.0 / 60 + 41.36 / 3600,
                                           45.0 + 59.0 / 60 + 52.8 / 3600);
            capella.magnitude = 0.1f;
            SetObjectRefName(&capella, "Capella");
            List(capella, kGroupByCatalog, 24);
            List(C14(), kGroupCaldwell, 13);
            for (int body : {6, 1}) {
                BodyRecord place{};
                const Observer observer = CurrentObserver();
                ASSERT_EQ(ComputePlanet(observer, CurrentInstant(observer), kModeTopocentric, &place, body), 1);
                ObjectRef ref;
                ref.catalog = kCatalogPlanet;
                ref.number = static_cast<std::uint32_t>(body);
                ref.type = kTypePlanet;
                ref.ra = static_cast<float>(place.rightAscension);
                ref.dec = static_cast<float>(place.declination);
                List(ref, kGroupBody, body);
            }
            for (int i = 0; i < selectionList.recordCount; ++i) selectionListPtr[i] = &selectionList.records[i];
            InvalidateSelectionProjection();
        });
    }
    // The record listed with a catalog code and number.
    static int RecordOf(int catalog, int number) {
        for (int i = 0; i < selectionList.recordCount; ++i)
            if (selectionList.records[i].catalogCode == catalog && selectionList.records[i].objectNumber == number)
                return i;
        return -1;
    }
    // What the list button shows: its label, else the label of the row chosen in its list.
    std::string ListButton() {
        std::string text;
        Call([&] {
            const PopupControl* p = GetPopupControl(platform::GetDialogItem(formWindow, kObjectsTrigger));
            if (!p) return;
            if (p->label[0]) {
                text = p->label;
                return;
            }
            const int row = ListSelectionMark(p->list);
            const int record = row >= 0 && row < selectionList.indexCount ? GetSelectionObject(row) : -1;
            if (record >= 0) text = selectionList.records[record].label;
        });
        return text;
    }
    // The chart pixel where the last drawing put an NGC object's symbol; false when it did not.
    static bool DrawnAt(std::uint32_t ngc, int* x, int* y) {
        for (int k = 0; k < kObjectBufferEntries && !IsObjectBufferEnd(k); ++k) {
            const ObjectBufferEntry e = GetObjectBufferEntry(k);
            if (e.catalog != kCatalogNgc || e.number != ngc) continue;
            const bool view = ChartMode() >= kChartModeWholeSky;
            *x = e.x + (view ? skyViewState.view.originX : 0);
            *y = e.y + (view ? skyViewState.view.originY : 0);
            return true;
        }
        return false;
    }
    // The screen pixel of a star of the table as the last drawing drew it.
    static bool StarDrawnAt(int hr, int* x, int* y) {
        for (int i = 0; i < GetStarTableCount(); ++i) {
            const StarRecord& s = BrightStars()[i];
            if (s.StarNumber() != hr || s.word[starword::hidden] != 0) continue;
            const bool view = ChartMode() >= kChartModeWholeSky;
            *x = s.word[starword::pixelX] + (view ? skyViewState.view.originX : 0);
            *y = s.word[starword::pixelY] + (view ? skyViewState.view.originY : 0);
            return true;
        }
        return false;
    }
    // The third word of the line that tells the place: the magnitude beside it.
    static std::string ToldMagnitude() {
        const std::string line = ChartMode() >= kChartModeWholeSky ? skyViewState.statusLines[1] : LastChartInfoLine();
        std::istringstream in(line);
        std::string w;
        for (int k = 0; k < 3 && in >> w; ++k) {
            if (k == 2) return w;
        }
        return std::string();
    }
    // The place of date the object information gives for a catalog place.
    static std::vector<std::string> WrittenOfDate(double ra, double dec) {
        double r = 0.0, d = 0.0;
        InformationPlace(ra, dec, &r, &d);
        return Written(r, d);
    }
};

// One object of each kind in each chart type: its info line (the sky map and the horizon
// view) or status line (the sky views), and the place the position input starts from, are
// the place of date the object information and the finder give, in the coordinate mode of
// the preferences (the geocentric apparent place, or the topocentric place refracted); a body's
// as the list has it at the chart's instant; a place typed as it was typed; the mount's as
// the mount said it, at right ascension 0 written 00h, never 24h.
TEST_F(ChartReadoutTest, EveryChartTypeTellsOnePlaceOfDateForEveryKindOfObject) {
    Open();
    ListOneOfEachKind();
    preferences.word[pref::scopeDrive] = 5;
    mount.ra = 0.0;
    mount.dec = 30.0;
    chartInputNumber = 1;
    int typed = 0;
    for (int coordinateMode : {kModeGeocentric, kModeTopocentricRefracted}) {
        for (int mode : kModes) {
            preferences.word[pref::coordinateMode] = coordinateMode;
            Choose(kMenuList, 5 + mode);
            const struct Kind {
                const char* what;
                int catalog, number;
            } listed[] = {{"star", kCatalogBrightStar, 24},
                          {"deep-sky", kCatalogCaldwell, 13},
                          {"planet", kCatalogPlanet, 6},
                          {"Moon", kCatalogPlanet, 1}};
            for (const Kind& k : listed) {
                SCOPED_TRACE(std::to_string(coordinateMode) + " " + std::to_string(mode) + " " + k.what);
                const int record = RecordOf(k.catalog, k.number);
                ASSERT_GE(record, 0);
                const int row = FindSelectionPos(record);
                ASSERT_GE(row, 0) << "listed in this chart type";
                Choose(kObjectsList, row);
                const SelectionRecord& r = selectionList.records[record];
                const std::vector<std::string> expected = k.catalog == kCatalogPlanet
                                                              ? Written(r.rightAscension, r.declination)
                                                              : WrittenOfDate(r.rightAscension, r.declination);
                EXPECT_EQ(PlaceWords(), expected);
                EXPECT_EQ(Prefilled(), expected);
            }
            {
                SCOPED_TRACE(std::to_string(coordinateMode) + " " + std::to_string(mode) + " typed");
                TypePlace(kInputEquatorial, ("Typed " + std::to_string(++typed)).c_str(), "23:30:00", "40:00:00");
                const std::vector<std::string> expected = Written(23.5, 40.0);
                EXPECT_EQ(PlaceWords(), expected);
                EXPECT_EQ(Prefilled(), expected);
            }
            {
                SCOPED_TRACE(std::to_string(coordinateMode) + " " + std::to_string(mode) + " mount");
                Choose(kScopeList, scope_popup::kGetScopePosition);
                ASSERT_EQ(chartSelectionIndex, -1) << "nothing listed lies at the mount";
                const std::vector<std::string> expected = Written(0.0, 30.0);
                ASSERT_EQ(expected[0], "00h00m00");
                EXPECT_EQ(PlaceWords(), expected);
                EXPECT_EQ(Prefilled(), expected);
            }
        }
    }
}

// The magnitude beside the place the chart tells is its object's own: a listed object's, and
// none for a place without one, though a listed object is drawn right there: the mount's
// place read with "Get Scope RA&Dec" and a place typed in the position input, in every
// chart type (the sky views took the magnitude of the object labelled at their middle, the
// other types a place's 0.0).
TEST_F(ChartReadoutTest, APlaceWithoutARecordShowsNoMagnitude) {
    Open();
    ListOneOfEachKind();
    preferences.word[pref::scopeDrive] = 5;
    chartInputNumber = 1;
    const auto magnitude = [this] { return ToldMagnitude(); };
    const int c14 = RecordOf(kCatalogCaldwell, 13);
    ASSERT_GE(c14, 0);
    double ra = 0.0, dec = 0.0;
    InformationPlace(selectionList.records[c14].rightAscension, selectionList.records[c14].declination, &ra, &dec);
    char first[32], second[32];
    const double seconds = std::round(ra * 3600.0), arc = std::round(std::fabs(dec) * 3600.0);
    std::snprintf(first, sizeof first, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(std::fmod(seconds / 60, 60.0)), static_cast<int>(std::fmod(seconds, 60.0)));
    std::snprintf(second, sizeof second, "%s%02d:%02d:%02d", dec < 0 ? "-" : "", static_cast<int>(arc / 3600),
                  static_cast<int>(std::fmod(arc / 60, 60.0)), static_cast<int>(std::fmod(arc, 60.0)));
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        Choose(kObjectsList, FindSelectionPos(c14));
        EXPECT_EQ(magnitude(), "4.3");

        // The sky views draw C14 at the mount's place and label it; the sky map and the
        // horizon view would take it as their object there: their mount points away.
        mount.ra = ra;
        mount.dec = mode >= kChartModeWholeSky ? dec : dec + 10.0;
        Choose(kScopeList, scope_popup::kGetScopePosition);
        ASSERT_EQ(chartSelectionIndex, -1);
        EXPECT_EQ(PlaceWords(), Written(mount.ra, mount.dec));
        EXPECT_EQ(magnitude(), "") << "the mount's place";

        TypePlace(kInputEquatorial, ("Typed " + std::to_string(mode)).c_str(), first, second);
        EXPECT_EQ(PlaceWords(), Written(ShownAngle(first), ShownAngle(second)));
        EXPECT_EQ(magnitude(), "") << "a typed place";
    }
}

// A listed object that no source gives a magnitude shows none beside its place, as
// ObjectInfo, the Finder and NightTripper show none: a catalog record's 0 (C20, the North
// America Nebula) and the 99.0 a search by criteria lists such an object with (NGC 6992);
// before, the chart told "0.0" and "99.0". A star of the star tables keeps its 0.0.
TEST_F(ChartReadoutTest, AListedObjectWithoutAMagnitudeShowsNone) {
    Open();
    ListOneOfEachKind();
    Call([] {
        ObjectRef c20 = Catalogued(kCatalogCaldwell, 19, kTypeBrightNebula, 20.0 + 59.0 / 60 + 17.0 / 3600,
                                   44.0 + 31.0 / 60 + 44.0 / 3600);
        c20.magnitude = kNoRecordMagnitude;
        List(c20, kGroupCaldwell, 19);
        ObjectRef veil = Catalogued(kCatalogNgc, 6992, kTypeBrightNebula, 20.0 + 56.0 / 60 + 24.0 / 3600,
                                    31.0 + 43.0 / 60);
        veil.magnitude = kSearchNoMagnitude;
        List(veil, kGroupByCatalog, 6992);
        ObjectRef vega = Catalogued(kCatalogBrightStar, 1, kTypeStar, 18.0 + 36.0 / 60 + 56.3 / 3600,
                                    38.0 + 47.0 / 60 + 1.3 / 3600);
        vega.magnitude = 0.0f;
        SetObjectRefName(&vega, "Vega");
        List(vega, kGroupByCatalog, 1);
        for (int i = 0; i < selectionList.recordCount; ++i) selectionListPtr[i] = &selectionList.records[i];
        InvalidateSelectionProjection();
    });
    const struct {
        const char* what;
        int catalog, number;
        const char* told;
    } rows[] = {{"C20", kCatalogCaldwell, 19, ""}, {"NGC 6992", kCatalogNgc, 6992, ""}, {"Vega", kCatalogBrightStar, 1, "0.0"}};
    for (int mode : kModes) {
        Choose(kMenuList, 5 + mode);
        for (const auto& r : rows) {
            SCOPED_TRACE(std::to_string(mode) + " " + r.what);
            const int record = RecordOf(r.catalog, r.number);
            ASSERT_GE(record, 0);
            const int row = FindSelectionPos(record);
            ASSERT_GE(row, 0) << "listed in this chart type";
            Choose(kObjectsList, row);
            EXPECT_EQ(ToldMagnitude(), r.told);
        }
    }
}

// Where the chart's object is drawn: its row's record, at the pixel the last drawing put it.
bool ObjectDrawnAt(int* x, int* y) {
    const int row = chartSelectionIndex;
    const int record = row >= 0 && row < selectionList.indexCount ? GetSelectionObject(row) : -1;
    if (record < 0) return false;
    const SelectionRecord& r = selectionList.records[record];
    const bool view = ChartMode() >= kChartModeWholeSky;
    *x = SelectionPixelX(r) + (view ? skyViewState.view.originX : 0);
    *y = SelectionPixelY(r) + (view ? skyViewState.view.originY : 0);
    return true;
}

// As the clock runs the chart's object stays itself in every chart type: an object handed
// over by another form (as the Finder's Sky hands it), one tapped and a row of the chart's
// list, 10 minutes and an hour later, the cursor within a pixel of the object's symbol and
// the line telling the object's place. The sky views kept the altitude and azimuth the
// object had when it was chosen: the cursor stayed there on empty sky and the line told
// the place of that point (M42 an hour on: "06h36m48" for 05h36m38).
TEST_F(ChartReadoutTest, TheChartsObjectStaysUnderTheCursorAsTheClockRuns) {
    SelectionHooks hooks;
    hooks.selectChartObject = &HandObjectToChart;
    const SelectionHooks saved = SetSelectionHooks(hooks);
    Open();
    ListOneOfEachKind();
    const struct Choice {
        const char* how;
        int catalog, number;
    } choices[] = {{"handed", kCatalogCaldwell, 13}, {"tapped", kCatalogBrightStar, 24}, {"list", kCatalogPlanet, 6}};
    for (int mode : kModes) {
        Choose(kMenuList, 5 + mode);
        for (const Choice& c : choices) {
            SCOPED_TRACE(std::to_string(mode) + " " + c.how);
            Call([] {
                SetObservingDateTime(2024, 12, 9, 20, 0, 0);
                RestartChartClock();
                UpdateCurrentTime(CurrentObserver(), 1);
            });
            Redraw();
            const int record = RecordOf(c.catalog, c.number);
            ASSERT_GE(record, 0);
            if (c.catalog == kCatalogCaldwell) {
                Call([] { HandObjectToChart(C14(), kGroupCaldwell); });
                Redraw();
            } else if (c.catalog == kCatalogBrightStar) {
                // Looked at from a little aside, so that the tap is what turns the view.
                const SelectionRecord& r = selectionList.records[record];
                CentreOn(r.rightAscension + 0.2, r.declination - 3.0);
                int x = 0, y = 0;
                const bool view = ChartMode() >= kChartModeWholeSky;
                x = SelectionPixelX(r) + (view ? skyViewState.view.originX : 0);
                y = SelectionPixelY(r) + (view ? skyViewState.view.originY : 0);
                ASSERT_EQ(r.offChart, 0) << "Capella drawn";
                PenAt(x, y);
            } else {
                Choose(kObjectsList, FindSelectionPos(record));
            }
            ASSERT_EQ(GetSelectionObject(chartSelectionIndex), record);
            for (std::uint32_t minutes : {10u, 50u}) {
                Advance(minutes * 60000u);
                ASSERT_TRUE(RunUntilIdle());
                SCOPED_TRACE(minutes);
                ASSERT_EQ(GetSelectionObject(chartSelectionIndex), record) << "still the chart's object";
                int x = 0, y = 0;
                ASSERT_TRUE(ObjectDrawnAt(&x, &y));
                EXPECT_LE(std::abs(TargetCursorX() - x), 1) << TargetCursorX() << " against " << x;
                EXPECT_LE(std::abs(TargetCursorY() - y), 1) << TargetCursorY() << " against " << y;
                const SelectionRecord& r = selectionList.records[record];
                EXPECT_EQ(PlaceWords(), c.catalog == kCatalogPlanet ? Written(r.rightAscension, r.declination)
                                                                     : WrittenOfDate(r.rightAscension, r.declination));
            }
        }
    }
    SetSelectionHooks(saved);
}

// The same while the chart follows a mount standing on its object (C14), past a step of the
// clock, at 5°: the scope cursor and the target cursor both on the object (the sky views
// left the cursor where the object had stood, the scope's rings on the object beside it).
TEST_F(ChartReadoutTest, AFollowedMountOnTheChartsObjectStaysWithItAsTheClockRuns) {
    Open();
    ListOneOfEachKind();
    preferences.word[pref::scopeDrive] = 5;
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        Choose(kZoomList, 9);
        const int record = RecordOf(kCatalogCaldwell, 13);
        ASSERT_GE(record, 0);
        Choose(kObjectsList, FindSelectionPos(record));
        const SelectionRecord& r = selectionList.records[record];
        MountReading(r.rightAscension, r.declination, &mount.ra, &mount.dec);
        Choose(kScopeList, scope_popup::kFollowMount);
        ASSERT_EQ(scopeTracking, 1);
        const int draws = chartForm.drawRuns;
        Advance(150000);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_GT(chartForm.drawRuns, draws) << "the clock stepped";
        ASSERT_EQ(GetSelectionObject(chartSelectionIndex), record);
        int x = 0, y = 0;
        ASSERT_TRUE(ObjectDrawnAt(&x, &y));
        EXPECT_LE(std::abs(TargetCursorX() - x), 1) << TargetCursorX() << " against " << x;
        EXPECT_LE(std::abs(TargetCursorY() - y), 1) << TargetCursorY() << " against " << y;
        EXPECT_LE(std::abs(chartScope.x - x), 1) << chartScope.x << " against " << x;
        EXPECT_LE(std::abs(chartScope.y - y), 1) << chartScope.y << " against " << y;
        Choose(kScopeList, scope_popup::kFollowMount);
        ASSERT_EQ(scopeTracking, 0);
    }
}

// The chart's bright stars, with Betelgeuse among them at its catalog place.
class TappedStarTest : public ChartReadoutTest {
protected:
    void SetUp() override {
        ChartReadoutTest::SetUp();
        if (HasFatalFailure()) return;
        const auto rows = ReadFixtureWords("chart/tapped_star_erfa.txt");
        ASSERT_EQ(rows.size(), 1u);
        const std::vector<std::string>& w = rows[0];
        ASSERT_GE(w.size(), 17u);
        ra2000 = std::atof(w[1].c_str());
        dec2000 = std::atof(w[2].c_str());
        SetLatitude(observerLocation, static_cast<float>(std::atof(w[3].c_str())));
        observerLocation.longitude = static_cast<float>(-std::atof(w[4].c_str()));
        observerLocation.zoneMinutes = static_cast<std::int16_t>(std::atoi(w[5].c_str()));
        SetObservingDateTime(std::atoi(w[6].c_str()), std::atoi(w[7].c_str()), std::atoi(w[8].c_str()),
                             std::atoi(w[9].c_str()), std::atoi(w[10].c_str()), std::atoi(w[11].c_str()));
        // What the lines tell is the apparent place, not the true equator's (w[12], w[13]).
        raOfDate = std::atof(w[15].c_str());
        decOfDate = std::atof(w[16].c_str());
        // Betelgeuse first, as the brightest, then the fixture's stars.
        RecordFileImage image;
        image.version = 0;
        image.creator = kCreatorDefaultStars;
        image.recordSize = kStarRecordSize;
        std::uint8_t* r = image.Append();
        le::PutI16(r, 0, 2061);
        le::PutF32(r, 4, static_cast<float>(ra2000));
        le::PutF32(r, 8, static_cast<float>(dec2000));
        le::PutI16(r, 12, 8);  // 0.5 in sixteenths
        le::PutI16(r, 14, 6);
        for (int i = 0; i < 36; ++i) {
            std::uint8_t* s = image.Append();
            le::PutI16(s, 0, static_cast<std::int16_t>(100 + i));
            le::PutF32(s, 4, static_cast<float>(std::fmod(i * 2.37, 24.0)));
            le::PutF32(s, 8, static_cast<float>(-60.0 + (i * 37) % 140));
            le::PutI16(s, 12, static_cast<std::int16_t>(16 * (i % 5) + 16));
            le::PutI16(s, 14, static_cast<std::int16_t>(i % 7));
        }
        CloseCatalogDatabases();
        ResetStarTables();
        ASSERT_TRUE(WriteRecordFileImage(root / "install" / "data" / kDefaultStarsFile, image));
        OpenCatalogDatabases(1);
        ClearRecordedReports();
        ASSERT_EQ(LoadStarTable(0), 1);
        ASSERT_EQ(GetStarTableCount(), 37);
    }
    double ra2000 = 0.0, dec2000 = 0.0, raOfDate = 0.0, decOfDate = 0.0;
};

// The direction gauge's two angles as it drew them last (altitude, then azimuth: each
// written as whole degrees under its dial).
std::vector<int> LastGaugeAngles(const DrawnTexts& texts) {
    std::vector<int> angles;
    for (const DrawnText& t : texts.Showing()) {
        const std::string& w = t.text;
        if (w.size() < 2 || w.back() != '\xB0' || w.find_first_not_of("-0123456789") != w.size() - 1) continue;
        angles.push_back(std::atoi(w.c_str()));
    }
    if (angles.size() > 2) angles.erase(angles.begin(), angles.end() - 2);
    return angles;
}

// A tap on Betelgeuse in each chart type makes the star the chart's object, and the lines
// then tell the star's own place of date, not the place under the stylus: within 2" of
// python3-erfa's apparent place of its catalog place (the annual aberration with
// precession and nutation: the lines left out 20" of it), and written as that place is.
// The gauge turns to the star's altitude and azimuth and stays there once the chart has
// done all a tap leads to (the sky views turned it to the view's middle, 4° away).
TEST_F(TappedStarTest, ATappedStarIsToldAtItsOwnPlace) {
    Open();
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        // The chart looks a little away from the star, in a wide field where a pixel is a
        // good part of a degree.
        CentreOn(ra2000 + 0.4, dec2000 + 4.0);
        const StarRecord& star = BrightStars()[0];
        ASSERT_EQ(star.StarNumber(), 2061);
        ASSERT_EQ(star.word[starword::hidden], 0);
        DrawnTexts texts;
        PenAt(star.word[starword::pixelX], star.word[starword::pixelY]);
        const ChartView& v = chartViews[0].view;
        ASSERT_EQ(v.type, kTypeStar);
        double ra = 0.0, dec = 0.0;
        InformationPlace(v.ra, v.dec, &ra, &dec);
        EXPECT_LT(AngularSeparation(ra, dec, raOfDate, decOfDate) * 3600.0, 2.0);
        EXPECT_EQ(PlaceWords(), Written(raOfDate, decOfDate));

        double altitude = 0.0, azimuth = 0.0;
        Call([&] {
            ComputeApparentPosition(CurrentObserver(), CurrentInstant(CurrentObserver()), ra2000, dec2000, kModeGeocentric,
                                    &ra, &dec, &altitude, &azimuth);
        });
        const std::vector<int> gauge = LastGaugeAngles(texts);
        ASSERT_EQ(gauge.size(), 2u);
        EXPECT_NEAR(gauge[0], altitude, 1.0) << "the gauge's altitude";
        EXPECT_NEAR(gauge[1], azimuth, 1.0) << "the gauge's azimuth";
    }
}

// A tap names what is drawn under the stylus, at 120°, 30° and 5° in the sky map and the
// whole sky: Betelgeuse with a listed open cluster drawn beside it, a few pixels away (as
// M41 stands by Sirius at 120°); the tap on the star names the star, the tap on the
// cluster the cluster, and a tap on empty sky 25 pixels past the cluster the tapped place,
// "???". The list's rows were searched first over a wide square (up to 42 pixels in the
// sky views), so the star and the empty sky named the cluster.
TEST_F(TappedStarTest, ATapNamesTheStarOrTheClusterUnderItOrThePlaceAsATable) {
    Open();
    const auto listButton = [this] {
        std::string text;
        Call([&] {
            const PopupControl* p = GetPopupControl(platform::GetDialogItem(formWindow, kObjectsTrigger));
            if (!p) return;
            text = p->label;
            const int row = ListSelectionMark(p->list);
            if (text.empty() && row >= 0 && row < selectionList.indexCount)
                text = selectionList.records[GetSelectionObject(row)].label;
        });
        return text;
    };
    const auto onScreen = [](int x, int y, int* sx, int* sy) {
        const bool view = ChartMode() >= kChartModeWholeSky;
        *sx = x + (view ? skyViewState.view.originX : 0);
        *sy = y + (view ? skyViewState.view.originY : 0);
    };
    for (int mode : {kChartModeSkyMap, kChartModeWholeSky}) {
        Choose(kMenuList, 5 + mode);
        for (int zoom : {2, 6, 9}) {
            SCOPED_TRACE(std::to_string(mode) + " at zoom " + std::to_string(zoom));
            Choose(kZoomList, zoom);
            // The cluster a 30th of the field north of the star: some 10 pixels.
            const double offset = GetZoomFieldWidth(zoom) / 30.0;
            Call([&] {
                SetSelectionRecordCount(0);
                SetSelectionIndexCount(0);
                ObjectRef cluster = Catalogued(kCatalogNgc, 2100, kTypeOpenCluster, ra2000, dec2000 + offset);
                cluster.magnitude = 5.0f;
                List(cluster, kGroupByCatalog, 2100);
                selectionListPtr[0] = &selectionList.records[0];
                InvalidateSelectionProjection();
            });
            struct Tap {
                const char* what;
                int kind;  // 1 the star, 2 the cluster, 0 the place
            } const taps[] = {{"on the star", 1}, {"on the cluster", 2}, {"on empty sky", 0}};
            for (const Tap& t : taps) {
                SCOPED_TRACE(t.what);
                CentreOn(ra2000 + offset / 15.0, dec2000);
                const StarRecord& star = BrightStars()[0];
                ASSERT_EQ(star.word[starword::hidden], 0);
                int starX = 0, starY = 0, clusterX = 0, clusterY = 0;
                onScreen(star.word[starword::pixelX], star.word[starword::pixelY], &starX, &starY);
                const SelectionRecord& cluster = selectionList.records[0];
                ASSERT_EQ(cluster.offChart, 0);
                onScreen(SelectionPixelX(cluster), SelectionPixelY(cluster), &clusterX, &clusterY);
                const double apart = std::hypot(clusterX - starX, clusterY - starY);
                ASSERT_GE(apart, 6.0);
                ASSERT_LE(apart, 14.0) << "inside the square that named the cluster";
                int x = starX, y = starY;
                if (t.kind == 2) x = clusterX, y = clusterY;
                if (t.kind == 0) {
                    x = clusterX + static_cast<int>(std::lround((clusterX - starX) * 25.0 / apart));
                    y = clusterY + static_cast<int>(std::lround((clusterY - starY) * 25.0 / apart));
                    for (int i = 0; i < GetStarTableCount(); ++i) {
                        const StarRecord& s = BrightStars()[i];
                        int px = 0, py = 0;
                        onScreen(s.word[starword::pixelX], s.word[starword::pixelY], &px, &py);
                        ASSERT_TRUE(s.word[starword::hidden] != 0 || std::hypot(px - x, py - y) > 20.0) << "empty sky";
                    }
                }
                PenAt(x, y);
                const ChartView& v = chartViews[0].view;
                if (t.kind == 1) {
                    EXPECT_EQ(v.type, kTypeStar);
                    EXPECT_EQ(listButton(), "HR2061");
                } else if (t.kind == 2) {
                    EXPECT_EQ(v.catalog, static_cast<std::uint32_t>(kCatalogNgc));
                    EXPECT_EQ(listButton(), selectionList.records[0].label);
                } else {
                    EXPECT_EQ(v.type, 0);
                    EXPECT_EQ(v.catalog, 0u);
                    EXPECT_EQ(listButton(), "???");
                }
            }
        }
    }
}

// A tap after a redraw of another zoom leaves no pixel of the picture before: around the
// find, everything but the cursor is the new drawing, in every chart type.
TEST_F(ChartReadoutTest, ATapAfterAZoomLeavesNothingOfThePictureBefore) {
    SetChartSetting(pref::hideCompass, 1);
    Open();
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        const Bounds r = chartState.chartRect;
        const int x = r.x + r.width / 2 + r.width / 8, y = r.y + r.height / 2 + r.height / 8;
        Choose(kZoomList, 6);
        PenAt(x, y);
        Choose(kZoomList, 8);
        const std::vector<platform::Color> before = Pixels(r);
        // Where the drawing put its cursor (on the chart's object, or in the view's middle).
        const int drawnX = chartTap.cursorX, drawnY = chartTap.cursorY;
        const int draws = chartForm.drawRuns;
        PenAt(x, y);
        ASSERT_EQ(chartForm.drawRuns, draws) << "the tap alone, no redraw";
        const std::vector<platform::Color> after = Pixels(r);
        // What may differ: the cursor at the find, the one the drawing put in (taken off),
        // and the lines at the bottom.
        const int g = GetDpiFactor();
        const auto near = [&](int px, int py, int cx, int cy) {
            return std::abs(px - cx) <= 12 * g && std::abs(py - cy) <= 12 * g;
        };
        int changed = 0;
        for (int py = r.y; py < r.y + r.height - static_cast<int>(40 * screenScale.vertical); ++py)
            for (int px = r.x; px < r.x + r.width; ++px) {
                if (near(px, py, chartTap.cursorX, chartTap.cursorY) || near(px, py, drawnX, drawnY)) continue;
                const std::size_t i = static_cast<std::size_t>((py - r.y) * r.width + (px - r.x));
                if (before[i] != after[i]) ++changed;
            }
        EXPECT_EQ(changed, 0);
    }
}

// The information button opens the page of the object the chart shows, whoever handed it
// over, in every chart type: the finder's C14 (Ok from the chart) on the Caldwell page when
// the list took it, as the finder's object, named, when a full list could not; a place typed
// in the position input as the finder's object too (no catalog page holds it).
TEST_F(ChartReadoutTest, TheInformationButtonOpensThePageOfTheObjectShown) {
    SelectionHooks hooks;
    hooks.selectChartObject = &HandObjectToChart;
    const SelectionHooks saved = SetSelectionHooks(hooks);
    const ObjectRef c14 = C14();
    const auto finderHandsC14 = [this, &c14] {
        Call([&c14] {
            SetObjectSelection(&c14, 0);
            SetSelectedName("C14");
            LocateSelectionInList();
        });
        Redraw();
    };
    const auto information = [this] {
        askedForms.clear();
        Command(kInformation);
        EXPECT_EQ(askedForms, std::vector<int>{112});
    };
    chartInputNumber = 1;
    for (bool full : {false, true}) {
        for (int mode : kModes) {
            SCOPED_TRACE(std::to_string(mode) + (full ? " full list" : ""));
            Open();
            Choose(kMenuList, 5 + mode);
            if (full) {
                // A list of other objects to its last place.
                Call([] {
                    const int capacity = selectionList.capacity;
                    const SelectionRecord other = selectionList.records[0];
                    ASSERT_NE(other.catalogCode, kCatalogCaldwell);
                    for (int i = 0; i < capacity; ++i) {
                        SelectionRecord& r = selectionList.records[i];
                        r = other;
                        r.objectNumber = 1000 + i;
                        selectionListPtr[i] = &r;
                    }
                    SetSelectionRecordCount(capacity);
                    SetSelectionIndexCount(capacity);
                    for (int i = 0; i < capacity; ++i) selectionList.index[i] = i;
                    InvalidateSelectionProjection();
                });
            }
            finderHandsC14();
            information();
            if (!full) {
                EXPECT_FALSE(IsObjectSelected());
                EXPECT_EQ(currentObject.listPosition, 1) << "the Caldwell page";
                EXPECT_EQ(currentObject.number, 14u);
            } else {
                ASSERT_TRUE(IsObjectSelected());
                EXPECT_EQ(GetSelectionKind(), kSelectionKindObject) << "the finder's object";
                EXPECT_STREQ(objectSelection.displayName, "C14");
                EXPECT_EQ(objectSelection.object.catalog, static_cast<std::uint32_t>(kCatalogCaldwell));
                EXPECT_FLOAT_EQ(objectSelection.object.ra, c14.ra);
                EXPECT_FLOAT_EQ(objectSelection.object.dec, c14.dec);
            }
            if (full) continue;
            Open();
            const std::string name = "Typed " + std::to_string(mode);
            TypePlace(kInputEquatorial, name.c_str(), "23:30:00", "40:00:00");
            information();
            ASSERT_TRUE(IsObjectSelected());
            EXPECT_EQ(GetSelectionKind(), kSelectionKindObject);
            EXPECT_EQ(std::string(objectSelection.displayName), name);
            EXPECT_FLOAT_EQ(objectSelection.object.ra, chartViews[0].view.ra);
            EXPECT_FLOAT_EQ(objectSelection.object.dec, chartViews[0].view.dec);
        }
    }
    SetSelectionHooks(saved);
}

// The horizon view keeps its horizon in the picture, but not at the price of the mount: with
// the mount 45 degrees up and a field reaching lower, "Get Scope RA&Dec" shows the mount on
// the chart, and following it draws the scope cursor there instead of re-centring at every
// read.
TEST_F(ChartReadoutTest, TheHorizonViewShowsAMountAboveItsField) {
    Open();
    Choose(kMenuList, 5 + kChartModeHorizon);
    Choose(kZoomList, 9);
    preferences.word[pref::scopeDrive] = 5;
    Call([] {
        HorizontalToEquatorial(CurrentObserver(), chartClock.siderealTime, 200.0 * test_units::kDeg,
                               45.0 * test_units::kDeg, &mount.ra, &mount.dec);
    });
    const Bounds r = chartState.chartRect;
    const auto mountPixel = [](int* x, int* y) {
        double ra = mount.ra, dec = mount.dec;
        ChartPlaceFromDate(&ra, &dec);
        std::int32_t p = 0, q = 0, px = 0, py = 0;
        ASSERT_EQ(
            ProjectHorizontalPoint(chartClock.siderealTime, static_cast<float>(ra), static_cast<float>(dec), &p, &q),
            1);
        PlaneToPixel(p, q, &px, &py);
        *x = px;
        *y = py;
    };
    // The chart looks at the horizon below the mount at first: the mount is far above the
    // field.
    double lowRa = 0.0, lowDec = 0.0;
    Call([&] {
        HorizontalToEquatorial(CurrentObserver(), chartClock.siderealTime, 200.0 * test_units::kDeg,
                               5.0 * test_units::kDeg, &lowRa, &lowDec);
        ChartPlaceFromDate(&lowRa, &lowDec);
    });
    CentreOn(lowRa, lowDec);
    int x = 0, y = 0;
    mountPixel(&x, &y);
    ASSERT_LT(y, r.y);

    Choose(kScopeList, scope_popup::kGetScopePosition);
    mountPixel(&x, &y);
    const int margin = 20 * GetDpiFactor();
    EXPECT_GT(y, r.y + margin);
    EXPECT_LT(y, r.y + r.height - margin);
    EXPECT_NEAR(x, r.x + r.width / 2, 2);

    // Followed there, the cursor is drawn at the mount and the chart stays.
    scopeTracking = 1;
    const int recentres = chartScope.recentres;
    EXPECT_EQ(Follow(mount.ra, mount.dec), 1);
    EXPECT_EQ(chartScope.recentres, recentres);
    EXPECT_EQ(chartScope.cursorShown, 1);
    EXPECT_NEAR(chartScope.y, y, 1);
    // The mount moved a little: the cursor follows it, the chart still stays.
    EXPECT_EQ(Follow(mount.ra + 0.002, mount.dec), 1);
    EXPECT_EQ(chartScope.recentres, recentres);
    scopeTracking = 0;
}

// The status line of a followed mount (an alt-azimuth one: its altitude and azimuth) is
// written whole over what the view had under its lines: nothing of the lines before (the
// magnitude of the object labelled at the view's middle) is left at its end.
TEST_F(ChartReadoutTest, TheFollowedMountsStatusLineReplacesTheLineBeforeWhole) {
    SetChartSetting(pref::mountType, 1);
    Open();
    Choose(kMenuList, 5 + kChartModeWholeSky);
    Choose(kObjectsList, 0);
    ASSERT_NE(std::string(skyViewState.statusLines[1]).find("8.0"), std::string::npos) << skyViewState.statusLines[1];
    const Bounds v = skyViewState.rect;
    const Bounds band{v.x, v.y + v.height - 20 * GetDpiFactor(), v.width / 2, 20 * GetDpiFactor()};
    scopeTracking = 1;
    double catalogRa = 0.0, catalogDec = 0.0, ra = 0.0, dec = 0.0;
    CatalogAtOnView(v.x + v.width / 2 + 10, v.y + v.height / 2, &catalogRa, &catalogDec);
    MountReading(catalogRa, catalogDec, &ra, &dec);
    ASSERT_EQ(Follow(ra, dec), 1);
    scopeTracking = 0;
    EXPECT_EQ(std::string(skyViewState.statusLines[1]).find("8.0"), std::string::npos) << skyViewState.statusLines[1];
    const std::vector<platform::Color> followed = Pixels(band);
    // The same lines written on what the view had under its lines: the place the mount
    // stands on, as the object information tells it.
    Call([catalogRa, catalogDec] {
        const platform::Dc dc = platform::GetWindowDc(formWindow);
        SetDrawTarget(formWindow, dc);
        SkyStatusPlace told{};
        ComputeToldPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), catalogRa, catalogDec,
                         preferences.word[pref::coordinateMode], &told.ra, &told.dec, &told.altitude, &told.azimuth);
        const int transparent = SetTextTransparent(0);
        skyview::RestoreStatusLinesArea();
        SkyViewOptions options = ChartSkyViewOptions();
        options.altAzGrid = 1;
        ReplaceSkyViewStatus(skyViewState.rect, nullptr, told, options);
        SetTextTransparent(transparent);
        platform::ReleaseDc(formWindow, dc);
    });
    EXPECT_EQ(Pixels(band), followed);
}

// ---- Messier and Caldwell objects tapped on their symbols -------------------------------------

// Deep-sky objects of the Messier and Caldwell lists at their published J2000.0 places, with
// the list neighbours a wrong count of the list would name instead (M2, M14, M32, M43, C15),
// the object index the chart draws them from, and the cross references the catalog builder
// writes: each list designation and its NGC object both ways, written from 1.
struct ListedObject {
    std::uint32_t ngc;
    int list;        // kCatalogMessier or kCatalogCaldwell
    int written;     // the list number as written: M13 is 13
    int type;
    float magnitude;
    double ra, dec;  // hours and degrees
};
const ListedObject kListedObjects[] = {
    {205, kCatalogMessier, 110, 16, 8.1f, 0.0 + 40.0 / 60 + 22.1 / 3600, 41.0 + 41.0 / 60 + 7.0 / 3600},
    {221, kCatalogMessier, 32, 16, 8.1f, 0.0 + 42.0 / 60 + 41.8 / 3600, 40.0 + 51.0 / 60 + 55.0 / 3600},
    {224, kCatalogMessier, 31, 16, 3.4f, 0.0 + 42.0 / 60 + 44.3 / 3600, 41.0 + 16.0 / 60 + 9.0 / 3600},
    {869, kCatalogCaldwell, 14, 6, 5.3f, 2.0 + 19.0 / 60 + 0.0 / 3600, 57.0 + 7.0 / 60 + 42.0 / 3600},
    {1952, kCatalogMessier, 1, 39, 8.4f, 5.0 + 34.0 / 60 + 31.9 / 3600, 22.0 + 0.0 / 60 + 52.2 / 3600},
    {1976, kCatalogMessier, 42, 20, 4.0f, 5.0 + 35.0 / 60 + 17.3 / 3600, -(5.0 + 23.0 / 60 + 28.0 / 3600)},
    {1982, kCatalogMessier, 43, 20, 9.0f, 5.0 + 35.0 / 60 + 31.3 / 3600, -(5.0 + 16.0 / 60 + 3.0 / 3600)},
    {6205, kCatalogMessier, 13, 2, 5.8f, 16.0 + 41.0 / 60 + 41.2 / 3600, 36.0 + 27.0 / 60 + 35.5 / 3600},
    {6402, kCatalogMessier, 14, 2, 7.6f, 17.0 + 37.0 / 60 + 36.1 / 3600, -(3.0 + 14.0 / 60 + 45.3 / 3600)},
    {6826, kCatalogCaldwell, 15, 25, 8.8f, 19.0 + 44.0 / 60 + 48.2 / 3600, 50.0 + 31.0 / 60 + 30.3 / 3600},
    {7089, kCatalogMessier, 2, 2, 6.5f, 21.0 + 33.0 / 60 + 27.0 / 3600, -(0.0 + 49.0 / 60 + 23.7 / 3600)},
};

// A deep-sky object of the fixture's object file, with the list designation it is known by
// (a cross reference both ways; list 0: none).
struct FixtureObject {
    int catalog;
    std::uint32_t number;
    int type;
    float magnitude;
    double ra, dec;  // hours and degrees
    int list = 0;
    int written = 0;
};

// The object file, its index (one zone of entries by declination, padded with entries
// never shown) and the cross references of `objects` in the data folder.
void WriteObjectFiles(const std::filesystem::path& data, const std::vector<FixtureObject>& objects) {
    const auto count = static_cast<std::uint32_t>(objects.size());
    WriteTestRecordFile(data / kObjects1kFile, kObjectFileVersion, kCreatorObjects, kObjectRecordSize, count,
                        [&](std::uint32_t i, std::uint8_t* r) {
                            const FixtureObject& l = objects[i];
                            ObjectRecord o;
                            o.catalog = static_cast<std::uint32_t>(l.catalog);
                            o.number = l.number;
                            o.type = l.type;
                            o.ra = static_cast<float>(l.ra);
                            o.dec = static_cast<float>(l.dec);
                            o.magnitude = l.magnitude;
                            o.sizeA = o.sizeB = 10.0f;
                            EncodeObjectRecord(o, r);
                        });
    std::vector<ObjectIndexEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const FixtureObject& l = objects[i];
        ObjectIndexEntry e;
        e.number = l.number;
        e.catalog = static_cast<std::int16_t>(l.catalog);
        e.selectionNumber = static_cast<std::int16_t>(i);
        e.ra = HoursToFixedAngle(static_cast<float>(l.ra));
        e.dec = DegreesToFixedAngle(static_cast<float>(l.dec));
        e.type = static_cast<std::int16_t>(l.type);
        e.limit = static_cast<std::int16_t>(l.magnitude * 10.0f);
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.dec < b.dec; });
    WriteTestRecordFile(data / kObjectIndexFile, 0, kCreatorObjectIndex,
                        kObjectIndexEntriesPerRecord * kObjectIndexEntrySize, 1, [&](std::uint32_t, std::uint8_t* r) {
                            for (std::size_t k = 0; k < kObjectIndexEntriesPerRecord; ++k) {
                                ObjectIndexEntry e = entries[std::min(k, entries.size() - 1)];
                                if (k >= entries.size()) e.limit = 30000;
                                EncodeObjectIndexEntry(e, r + k * kObjectIndexEntrySize);
                            }
                        });
    // Record 0 is the header; then by key catalog and number.
    std::vector<std::array<std::uint32_t, 4>> refs;  // key catalog, key number, other catalog, other number
    for (const FixtureObject& l : objects) {
        if (l.list == 0) continue;
        const auto catalog = static_cast<std::uint32_t>(l.catalog);
        refs.push_back({static_cast<std::uint32_t>(l.list), static_cast<std::uint32_t>(l.written), catalog, l.number});
        refs.push_back({catalog, l.number, static_cast<std::uint32_t>(l.list), static_cast<std::uint32_t>(l.written)});
    }
    std::sort(refs.begin(), refs.end());
    refs.insert(refs.begin(), {0, 0, 0, 0});
    WriteTestRecordFile(data / kCrossReferenceFile, 0, kCreatorCrossReferences, 56,
                        static_cast<std::uint32_t>(refs.size()), [&](std::uint32_t i, std::uint8_t* r) {
                            le::PutI16(r, 0, static_cast<std::int16_t>(refs[i][0]));
                            le::PutU32(r, 8, refs[i][1]);
                            le::PutI16(r, 2, static_cast<std::int16_t>(refs[i][2]));
                            le::PutU32(r, 12, refs[i][3]);
                        });
}

class TappedListObjectTest : public ChartReadoutTest {
protected:
    void SetUp() override {
        ChartReadoutTest::SetUp();
        if (HasFatalFailure()) return;
        RewriteData([](const std::filesystem::path& data) {
            std::vector<FixtureObject> objects;
            for (const ListedObject& l : kListedObjects)
                objects.push_back({kCatalogNgc, l.ngc, l.type, l.magnitude, l.ra, l.dec, l.list, l.written});
            WriteObjectFiles(data, objects);
        });
    }

};

// M1, M13, M31, M42, M110 and C14 tapped on their symbols in each chart type, in a field of
// one degree centred a few arc minutes away, with nothing of the list there: the chart's
// object, its list button, the magnitude beside its place and the GoTo are the object
// itself, under its own designation.
TEST_F(TappedListObjectTest, ATappedListObjectIsItselfInEveryChartType) {
    Open();
    const struct {
        const char* name;
        std::uint32_t ngc;
    } tapped[] = {{"M1", 1952}, {"M13", 6205}, {"M31", 224}, {"M42", 1976}, {"M110", 205}, {"C14", 869}};
    const int listed = selectionList.recordCount;
    for (int mode : kModes) {
        Choose(kMenuList, 5 + mode);
        Choose(kZoomList, 12);
        for (const auto& t : tapped) {
            SCOPED_TRACE(std::to_string(mode) + " " + t.name);
            const ListedObject& o = *std::find_if(std::begin(kListedObjects), std::end(kListedObjects),
                                                  [&](const ListedObject& l) { return l.ngc == t.ngc; });
            // The list as it was: a tap on the chart types that list what they find.
            Call([listed] {
                SetSelectionRecordCount(listed);
                SetSelectionIndexCount(listed);
                InvalidateSelectionProjection();
            });
            CentreOn(o.ra + 2.0 / 60 / 15, o.dec + 4.0 / 60);
            int x = 0, y = 0;
            ASSERT_TRUE(DrawnAt(t.ngc, &x, &y));
            PenAt(x, y);

            const ChartView& v = chartViews[0].view;
            EXPECT_STREQ(v.name, t.name);
            EXPECT_LT(AngularSeparation(v.ra, v.dec, o.ra, o.dec) * 3600.0, 1.0) << v.ra << " " << v.dec;
            EXPECT_EQ(ListButton(), t.name);
            char magnitude[16];
            std::snprintf(magnitude, sizeof magnitude, "%.1f", o.magnitude);
            EXPECT_EQ(ToldMagnitude(), magnitude) << "the object's own magnitude beside its place";
            mount.gotoMode = -99;
            Command(kGoto);
            // The catalog's single-precision place.
            ExpectSentNow(static_cast<float>(o.ra), static_cast<float>(o.dec), false);
        }
    }
}

// With the list full a tapped object cannot join it and stays the chart's object outside it:
// the list button names it (the sky map and the horizon view read "???"), and the line
// beside its place still gives the object's own magnitude, read from its record (the
// drawing's entry carries none: the chart told "0.0", NGC 2238 in the Rosette's field).
TEST_F(TappedListObjectTest, AnObjectTappedOutsideAFullListTellsItsMagnitude) {
    Open();
    const ListedObject& m13 = *std::find_if(std::begin(kListedObjects), std::end(kListedObjects),
                                            [](const ListedObject& l) { return l.ngc == 6205; });
    int capacity = 0;
    Call([&capacity] {
        capacity = selectionList.capacity;
        selectionList.capacity = std::max(selectionList.indexCount, 0);
    });
    for (int mode : kModes) {
        SCOPED_TRACE(mode);
        Choose(kMenuList, 5 + mode);
        Choose(kZoomList, 12);
        CentreOn(m13.ra + 2.0 / 60 / 15, m13.dec + 4.0 / 60);
        int x = 0, y = 0;
        ASSERT_TRUE(DrawnAt(m13.ngc, &x, &y));
        PenAt(x, y);
        EXPECT_STREQ(chartViews[0].view.name, "M13");
        EXPECT_EQ(ListButton(), "M13") << "named on the list button as in the lines, not \"???\"";
        EXPECT_EQ(ToldMagnitude(), "5.8");
    }
    Call([capacity] { selectionList.capacity = capacity; });
}

// A catalog's code by its prefix ("vdB", "Ced").
int CatalogCode(const char* prefix) {
    for (int code = 1; code < kCatalogCount; ++code)
        if (std::strcmp(CatalogPrefix(code), prefix) == 0) return code;
    return -1;
}

// A star of the fixture's table at its catalog place, with its V magnitude and B-V (tenths).
struct FixtureStar {
    int hr;
    double ra, dec;
    double magnitude;
    int colour;
};
// Bright stars that share their dot with a companion or a component listed apart (Delta Ori
// C 53" north of Mintaka, Castor B, Toliman beside Rigil Kentaurus), that light a nebula
// placed on them (Antares, Bellatrix, Electra, Alcyone), and a fainter star in a deep-sky
// symbol's middle (Theta1 Ori C in M42): their catalog places and figures.
const FixtureStar kSharedDots[] = {  // by HR number, as the table is
    {1142, 3.747927, 24.1133, 3.70, -1},     // Electra
    {1165, 3.791413, 24.1051, 2.87, -1},     // Alcyone
    {1790, 5.418853, 6.3497, 1.64, -2},      // Bellatrix
    {1851, 5.5335, -0.2844, 6.85, 0},        // Delta Ori C, no B-V
    {1852, 5.533447, -0.2991, 2.23, -2},     // Mintaka
    {1895, 5.587907, -5.3897, 5.13, 0},      // Theta1 Ori C
    {2890, 7.5767, 31.8886, 2.88, 0},        // Castor B
    {2891, 7.576627, 31.8883, 1.98, 0},      // Castor
    {5459, 14.66014, -60.83399, -0.01, 7},   // Rigil Kentaurus
    {5460, 14.659739, -60.83753, 1.33, 9},   // Toliman
    {6134, 16.490127, -26.432, 0.96, 19},    // Antares
};

class TappedBrightStarTest : public ChartReadoutTest {
protected:
    void SetUp() override {
        ChartReadoutTest::SetUp();
        if (HasFatalFailure()) return;
        RewriteData([](const std::filesystem::path& data) {
            RecordFileImage image;
            image.version = 0;
            image.creator = kCreatorDefaultStars;
            image.recordSize = kStarRecordSize;
            for (const FixtureStar& f : kSharedDots) {
                std::uint8_t* r = image.Append();
                le::PutI16(r, 0, static_cast<std::int16_t>(f.hr));
                le::PutF32(r, 4, static_cast<float>(f.ra));
                le::PutF32(r, 8, static_cast<float>(f.dec));
                le::PutI16(r, 12, static_cast<std::int16_t>(std::lround(f.magnitude * 16.0)));
                le::PutI16(r, 14, static_cast<std::int16_t>(f.colour));
            }
            ASSERT_TRUE(WriteRecordFileImage(data / kDefaultStarsFile, image));
            // The deep-sky catalogue's records drawn on them, with its figures: the reflection
            // nebulae carry their star's magnitude.
            WriteObjectFiles(data, {
                                       {CatalogCode("vdB"), 107, kTypeStar, 0.91f, 16.49013, -26.432},
                                       {CatalogCode("vdB"), 20, kTypeBrightNebula, 3.71f, 3.74793, 24.11334},
                                       {CatalogCode("vdB"), 23, kTypeBrightNebula, 2.87f, 3.79141, 24.10514},
                                       {CatalogCode("Ced"), 45, kTypeBrightNebula, 1.7f, 5.41943, 6.3574},
                                       {CatalogCode("Cr"), 302, kTypeOpenCluster, 1.0f, 16.43333, -26.21667},
                                       {kCatalogMessier, 45, kTypeOpenCluster, 1.2f, 3.78333, 24.117},
                                       {kCatalogNgc, 1976, kTypeBrightNebula, 4.0f, 5.58814, -5.3911,
                                        kCatalogMessier, 42},
                                   });
        });
        ASSERT_EQ(GetStarTableCount(), static_cast<int>(std::size(kSharedDots)));
    }
};

// A tap on a bright star's dot (its middle or a pixel aside) names that star with its own
// figures in every chart type at 120°, 30°, 5° and 2.5°, whatever else is drawn on that spot: a component listed apart
// with the star's name (Delta Ori C) or a companion (Castor B, Toliman) a few arc seconds
// off, a nebula carrying the star's magnitude (vdB 107 on Antares, Ced 45 on Bellatrix, vdB
// 20 and 23 on Electra and Alcyone), a large cluster around it (Cr 302 at 120°). The nearer
// or the earlier layer won: the fainter star, or the nebula. A deep-sky symbol whose middle
// holds a fainter star still names the object (M42 over Theta1 Ori C).
TEST_F(TappedBrightStarTest, ABrightStarsDotNamesThatStarAsATable) {
    struct Tap {
        int hr;               // the star tapped
        const char* named;    // what the tap names: the star's number, or the object
        std::vector<int> zooms;
        bool aside = true;    // tapped a pixel aside too: not where two stars' dots lie a few pixels apart
    };
    struct Sky {
        const char* where;
        float latitude, longitude;  // longitude west positive
        int zoneMinutes;
        int year, month, day;
        std::vector<Tap> taps;
    };
    const std::vector<int> wideToNarrow = {2, 6, 9, 10};  // 120°, 30°, 5°, 2.5°
    const Sky skies[] = {
        {"Paris in December",
         48.85f,
         -2.35f,
         60,
         2026,
         12,
         18,
         {{1852, "HR1852", wideToNarrow},
          {2891, "HR2891", wideToNarrow},
          {1790, "HR1790", wideToNarrow},
          {1142, "HR1142", {9, 10}},
          {1165, "HR1165", {9, 10}},
          {1142, "HR1142", {6}, false},  // Electra and Alcyone 4 pixels apart at 30°
          {1165, "HR1165", {6}, false},
          {1895, "M42", wideToNarrow}}},
        {"Sydney in June", -33.87f, -151.21f, 600, 2026, 6, 15, {{6134, "HR6134", wideToNarrow}, {5459, "HR5459", wideToNarrow}}},
    };
    for (const Sky& sky : skies) {
        SetLatitude(observerLocation, sky.latitude);
        observerLocation.longitude = sky.longitude;
        observerLocation.zoneMinutes = static_cast<std::int16_t>(sky.zoneMinutes);
        SetObservingDateTime(sky.year, sky.month, sky.day, 21, 0, 0);
        Open();
        for (int mode : kModes) {
            Choose(kMenuList, 5 + mode);
            for (const Tap& t : sky.taps) {
                const FixtureStar& star = *std::find_if(std::begin(kSharedDots), std::end(kSharedDots),
                                                        [&](const FixtureStar& f) { return f.hr == t.hr; });
                for (int zoom : t.zooms) {
                    SCOPED_TRACE(std::string(sky.where) + ", type " + std::to_string(mode) + ", zoom row " +
                                 std::to_string(zoom) + ", HR " + std::to_string(t.hr));
                    Choose(kZoomList, zoom);
                    // The dot's middle and a pixel aside each way, as a stylus lands.
                    const int g = GetDpiFactor();
                    for (const auto& [dx, dy] : {std::pair{0, 0}, {g, g}, {-g, -g}, {g, -g}, {-g, g}}) {
                        if (!t.aside && (dx != 0 || dy != 0)) continue;
                        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
                        // The chart a little away from the star, as a user's chart rarely centres
                        // it (the horizon view, which keeps its horizon, on it), the star clear
                        // of the toolbar over the chart's edge.
                        const double off = mode == kChartModeHorizon ? 0.0 : 0.1 * GetZoomFieldWidth(zoom);
                        CentreOn(star.ra + off / 15.0, star.dec + off);
                        int x = 0, y = 0;
                        ASSERT_TRUE(StarDrawnAt(t.hr, &x, &y));
                        const Bounds r = chartState.chartRect;
                        ASSERT_TRUE(x > r.x + Sx(30) && x < r.x + r.width - Sx(30) && y > r.y + Sx(30) &&
                                    y < r.y + r.height - Sx(30)) << x << "," << y;
                        PenAt(x + dx, y + dy);
                        const ChartView& v = chartViews[0].view;
                        EXPECT_STREQ(v.name, t.named);
                        if (t.named[0] != 'H') continue;
                        EXPECT_EQ(v.type, kTypeStar);
                        // Told to a tenth.
                        EXPECT_NEAR(v.magnitude, std::lround(star.magnitude * 16.0) / 16.0, 0.051);
                        EXPECT_EQ(v.morphology, star.colour) << "B-V";
                    }
                }
            }
        }
    }
}

// The catalogue the set-up makes of the double stars' sources, drawn with its Hipparcos
// level as the program starts (Hipparchos 110K), and M43 and M6 on the stars of their
// middles: NU Ori (6.75) at M43's place, 6th-magnitude stars 5' and 8.5' from M6's.
class BuiltDoubleStarsTest : public ChartReadoutTest {
protected:
    void SetUp() override {
        ChartReadoutTest::SetUp();
        if (HasFatalFailure()) return;
        RewriteData([](const std::filesystem::path& data) {
            const catalog_builder::BuildOutput built = catalog_builder::BuildCatalogs(ReadDoubleStarSources());
            std::string error;
            ASSERT_TRUE(catalog_builder::WriteDataFolder(built, data, "", nullptr, error)) << error;
            std::filesystem::remove(data / kObjects18kFile);
            WriteObjectFiles(data, {{kCatalogNgc, 1982, kTypeBrightNebula, 9.0f, 5.592056, -5.2675, kCatalogMessier, 43},
                                    {kCatalogNgc, 6405, kTypeOpenCluster, 4.2f, 17.672417, -32.254167, kCatalogMessier, 6}});
        });
        preferences.word[pref::stellarCatalogChoice] = kStarLevelHip110k;
    }
    // An equatorial site where a place stands at its transit at the fixture's instant, high up.
    void TransitOf(double ra) {
        SetLatitude(observerLocation, -10.0f);
        observerLocation.longitude = 0.0f;
        const double lst = LocalSiderealTime(CurrentObserver(), CurrentInstant(CurrentObserver()));
        observerLocation.longitude = static_cast<float>(std::remainder((lst - ra) * 15.0, 360.0));
    }
    // The screen pixel where the last drawing put a Hipparcos star.
    static bool FaintStarDrawnAt(std::uint32_t hip, int* x, int* y) {
        for (int n = 0; n < StarBufferCount(); ++n) {
            const StarBufferEntry e = GetStarBufferEntry(n);
            StellarStarEntry star;
            if (!GetStellarStar(static_cast<int>(e.index), &star) || star.number != hip) continue;
            const bool view = ChartMode() >= kChartModeWholeSky;
            *x = e.x + (view ? skyViewState.view.originX : 0);
            *y = e.y + (view ? skyViewState.view.originY : 0);
            return true;
        }
        return false;
    }
    static constexpr int kZooms[] = {6, 9, 10};  // 30°, 5°, 2.5°
};

// A tap on each famous double star names the star users know with its figure, the light of
// its components together, in every chart type at 30°, 5° and 2.5°: the Hipparcos level's
// dot of the pair (Acrux 0.77) took the spot of the catalogue's component (Alpha1 Cru 1.33)
// and was named "HIP60718"; Tau Oph and Epsilon2 Lyr were named by their HIP numbers over
// their companions, "HR 6733" and "HR 7054", the only records of them in the drawn table.
// T CrB is drawn at its 10.1, where a second-magnitude star stood beside Alphecca.
TEST_F(BuiltDoubleStarsTest, FamousDoubleStarsTappedNameTheStarUsersKnowWithItsFigure) {
    const struct {
        int hr;
        const char* name;
        double figure;
    } stars[] = {{4730, "Acrux", 0.77},     {4057, "Algieba", 2.01},         {4825, "Porrima", 2.74},
                 {6406, "Rasalgethi", 2.78}, {546, "Mesarthim", 3.88},        {4375, "Alula Australis", 3.79},
                 {7053, "Epsilon2 Lyr", 4.59}, {6734, "Tau Oph", 4.77}};
    for (const auto& star : stars) {
        StarRecord record;
        for (int i = 0; i < GetStarTableCount(); ++i)
            if (BrightStars()[i].StarNumber() == star.hr) record = BrightStars()[i];
        ASSERT_EQ(record.StarNumber(), star.hr);
        const double ra = record.word[starword::ra] * kUnitPerFixed * kRadToHours;
        const double dec = record.word[starword::dec] * kUnitPerFixed * kRadToDeg;
        TransitOf(ra);
        Open();
        for (int mode : kModes) {
            Choose(kMenuList, 5 + mode);
            for (int zoom : kZooms) {
                SCOPED_TRACE(std::string(star.name) + ", type " + std::to_string(mode) + ", zoom row " +
                             std::to_string(zoom));
                Choose(kZoomList, zoom);
                const double off = mode == kChartModeHorizon ? 0.0 : 0.1 * GetZoomFieldWidth(zoom);
                CentreOn(ra + off / 15.0, dec + off);
                int x = 0, y = 0;
                ASSERT_TRUE(StarDrawnAt(star.hr, &x, &y));
                PenAt(x, y);
                // Named by the list's label, 14 characters of the name, and told to a tenth.
                const std::string label = std::string(star.name).substr(0, sizeof(SelectionRecord::label) - 1);
                const ChartView& v = chartViews[0].view;
                EXPECT_EQ(std::string(v.name).substr(0, label.size()), label);
                EXPECT_EQ(ListButton(), label);
                EXPECT_NEAR(v.magnitude, std::lround(star.figure * 16.0) / 16.0, 0.051);
            }
        }
    }
    // T CrB: its record drawn at its 10.1, no second-magnitude dot beside Alphecca.
    for (int i = 0; i < GetStarTableCount(); ++i)
        if (BrightStars()[i].StarNumber() == 5958) {
            EXPECT_NEAR(BrightStars()[i].Half(6) / 16.0, 10.08, 1.0 / 32);
        }
}

// A tap in the middle of M43 or M6 names the object, though a star of the Hipparcos level
// lies there (NU Ori, 6.75, brighter than the nebula's 9.0; 6th-magnitude stars in M6's
// middle at 30°): the stars of the faint levels are the object's field. At 1° the star 5'
// from M6's middle lies outside its symbol and is named when tapped.
TEST_F(BuiltDoubleStarsTest, ADeepSkyObjectTappedInItsMiddleNamesItselfOverTheStarsOfItsField) {
    const struct {
        std::uint32_t ngc;
        const char* name;
        double ra, dec;
        std::uint32_t star;  // a Hipparcos star of its middle
    } objects[] = {{1982, "M43", 5.592056, -5.2675, 26258}, {6405, "M6", 17.672417, -32.254167, 86527}};
    const int listed = selectionList.recordCount;
    // The list as it was: a tapped object joins it, and is then drawn as the list's.
    const auto unlisted = [this, listed] {
        Call([listed] {
            SetSelectionRecordCount(listed);
            SetSelectionIndexCount(listed);
            InvalidateSelectionProjection();
        });
    };
    std::map<std::uint32_t, int> onStars;  // taps on the star in the middle, by object
    for (const auto& o : objects) {
        TransitOf(o.ra);
        Open();
        for (int mode : kModes) {
            Choose(kMenuList, 5 + mode);
            for (int zoom : kZooms) {
                SCOPED_TRACE(std::string(o.name) + ", type " + std::to_string(mode) + ", zoom row " + std::to_string(zoom));
                Choose(kZoomList, zoom);
                unlisted();
                const double off = mode == kChartModeHorizon ? 0.0 : 0.1 * GetZoomFieldWidth(zoom);
                CentreOn(o.ra + off / 15.0, o.dec + off);
                int x = 0, y = 0;
                ASSERT_TRUE(DrawnAt(o.ngc, &x, &y));
                PenAt(x, y);
                EXPECT_STREQ(chartViews[0].view.name, o.name) << "tapped in the middle";
                // On the star itself where it lies under the object's symbol.
                int sx = 0, sy = 0;
                const int type = o.ngc == 1982 ? kTypeBrightNebula : kTypeOpenCluster;
                if (!FaintStarDrawnAt(o.star, &sx, &sy) || std::hypot(sx - x, sy - y) > ObjectSymbolReach(type, 0))
                    continue;
                unlisted();
                CentreOn(o.ra + off / 15.0, o.dec + off);
                PenAt(sx, sy);
                EXPECT_STREQ(chartViews[0].view.name, o.name) << "tapped on the star in its middle";
                ++onStars[o.ngc];
            }
        }
    }
    // NU Ori lies under M43's symbol at 5° and 2.5° in every type, M6's star under its symbol at 5°.
    EXPECT_GE(onStars[1982], 2 * static_cast<int>(std::size(kModes)));
    EXPECT_GT(onStars[6405], 0);
    // M6 at 1°: HIP 86468, 5' from the middle, is a star of its own there.
    TransitOf(17.672417);
    Open();
    Choose(kMenuList, 5 + kChartModeSkyMap);
    Choose(kZoomList, 12);
    unlisted();
    CentreOn(17.672417 + 0.02, -32.254167);
    int x = 0, y = 0;
    ASSERT_TRUE(FaintStarDrawnAt(86468, &x, &y));
    PenAt(x, y);
    EXPECT_STREQ(chartViews[0].view.name, "HIP86468");
}

}  // namespace
