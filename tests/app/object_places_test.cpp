// One place for a body or a comet on every form, in the whole program run headless on the
// fixture catalogs and driven as the user drives it, after a home search filled the
// observing list: the Finder's object then has no row in the list, and the chart's
// information button opens ObjectInfo on its "Finder" page, which must tell the place the
// Finder told (it took the place of date to the date a second time: +81 s and +8' for a
// comet, the same for Saturn and the Moon) and the place the object's own page tells. And
// one object for a bright star tapped in every chart type, named and graded alike. And a
// deep-sky object the Finder put on the chart is on that page what its own catalog page
// shows: its size, its grade and its own ephemeris. And the chart's object in the Sky Map
// and the Horizon View, at each scale: its listed icon on it, kept when it sets, and a
// place tapped high up kept through every change of chart type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/home_form.h"
#include "app/main_window.h"
#include "catalog/display_angles.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_tap.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_readout.h"
#include "platform/headless.h"
#include "core/settings.h"
#include "objects/finder_form.h"
#include "objects/night_tripper_form.h"
#include "objects/object_info_form.h"
#include "platform/dialog.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_view.h"
#include "sky/observing/sky_brightness.h"
#include "sky/observing/visibility.h"
#include "support/drawn_texts.h"
#include "support/popup_taps.h"
#include "fixture_program.h"
#include "whole_program_fixture.h"

namespace {

class ObjectPlaces : public WholeProgramFixture {
protected:
    fixture_program::SavedFormStates saved;  // made before SetUp, put back after TearDown

    void SetUp() override {
        WholeProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        fixture_program::InstallFixtureData(home);
        fixture_set::WriteObjects(home / "install" / "data", objects);
        fixture_program::StoreSiteOfAnEarlierStart();
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
    }
    void TearDown() override {
        if (platform::headless::ProgramRunning()) {
            Call([this] { selectionList.capacity = capacity; });
            Stop();
        }
        fixture_program::LeaveFixtureData();
        WholeProgramFixture::TearDown();
    }

    static platform::Window Item(int id) { return platform::GetDialogItem(formWindow, static_cast<std::uint16_t>(id)); }
    void TapItem(int id) {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(id)); });
        ASSERT_TRUE(shown) << "no control " << id << " on form " << GetCurrentFormId();
        TapWindow(Item(id));
        ASSERT_TRUE(RunUntilIdle());
    }
    void Pick(int trigger, int list, int row) {
        ASSERT_TRUE(popup_taps::Open(Item(trigger), Item(list)));
        ASSERT_TRUE(popup_taps::TapRow(Item(list), row));
        ASSERT_TRUE(RunUntilIdle());
    }
    std::string PopupLabel(int id) {
        std::string out;
        Call([&] {
            const PopupControl* p = GetPopupControl(Item(id));
            if (p) out = p->label;
        });
        return out;
    }
    // The Finder's place as its RA, Dec and Alt rows write it.
    struct Place {
        std::string ra, dec, altitude;
    };
    Place FinderPlace() {
        Place p;
        Call([&] {
            char text[48];
            p.ra = HMSToStr(text, sizeof text, finderEntry.ra);
            p.dec = DMSToStr(text, sizeof text, finderEntry.dec);
            p.altitude = DMSToStr(text, sizeof text, finderEntry.altitude);
        });
        return p;
    }
    Place ObjectInfoPlace() { return Place{Field(object_info::kRa), Field(object_info::kDec), Field(object_info::kAltitude)}; }

    int capacity = 0;
    std::vector<FixtureObject> objects = kFixtureObjects;  // the object file of the run
};

TEST_F(ObjectPlaces, ObjectInfosFinderPageTellsTheFindersPlaceWithAFullList) {
    // A list of room for one (the Sun, the search's first find): the home's sky search
    // fills it, as a whole evening's search fills the real one, and says so.
    Call([this] {
        capacity = selectionList.capacity;
        selectionList.capacity = 1;
        SetPreferenceWord(pref::chartMode, kChartModeWholeSky);  // objects under the horizon shown
    });
    TapItem(home_form::kSky);
    ASSERT_TRUE(Shown("The list is full"));
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));

    struct Case {
        const char* name;
        int catalogRow;      // in the Finder's catalog popup
        int objectRow;       // in its object list
        int objectInfoPage;  // the object's own page in ObjectInfo
        int objectInfoRow;   // its row there
    } const cases[] = {
        {"C/2020 F3 (NEOWISE)", 1, 0, kObjectInfoCometPage, 0},
        {"Saturn", 5, 6, kObjectInfoPlanetPage, 6},
        {"Moon", 5, 1, kObjectInfoPlanetPage, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call([] { GotoForm(FormId::Home); });
        ASSERT_TRUE(RunUntilIdle());
        TapItem(home_form::kLoad);  // the Finder
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, c.catalogRow);
        Pick(finder_form::kObjectPopup, finder_form::kObjectList, c.objectRow);
        TapItem(finder_form::kFind);
        ASSERT_EQ(PopupLabel(finder_form::kObjectPopup).rfind(c.name, 0), 0u);
        TapItem(finder_form::kSky);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
        const Place finder = FinderPlace();
        int rows = 0;
        Call([&] { rows = selectionList.recordCount; });
        // The list is full: the Finder's object is none of its rows, and the list button
        // names it (not "???", a place without a name).
        ASSERT_EQ(rows, 1);
        EXPECT_EQ(PopupLabel(chartctl::kObjectsTrigger).rfind(c.name, 0), 0u) << PopupLabel(chartctl::kObjectsTrigger);

        TapItem(chartctl::kInformation);  // ObjectInfo on the chart's object
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        int page = -1;
        Call([&] { page = GetListSelection(object_info::kCatalogList); });
        ASSERT_EQ(page, kObjectInfoFinderPage);
        const Place finderPage = ObjectInfoPlace();
        EXPECT_EQ(finderPage.ra, finder.ra);
        EXPECT_EQ(finderPage.dec, finder.dec);
        EXPECT_EQ(finderPage.altitude, finder.altitude);

        // The object's own page tells the same place.
        Pick(object_info::kCatalogPopup, object_info::kCatalogList, c.objectInfoPage);
        Pick(object_info::kObjectPopup, object_info::kObjectList, c.objectInfoRow);
        const Place ownPage = ObjectInfoPlace();
        EXPECT_EQ(ownPage.ra, finder.ra);
        EXPECT_EQ(ownPage.dec, finder.dec);
        EXPECT_EQ(ownPage.altitude, finder.altitude);
    }
}

// A comet the Finder put on the list is told in NightTripper where the Finder told it (it
// too took the comet's place of date, as the list keeps it, to the date a second time).
TEST_F(ObjectPlaces, NightTripperTellsAListedCometWhereTheFinderTellsIt) {
    // NightTripper keeps its kind filter for the run (a test picking its rows leaves one):
    // the row counted below is of the whole list.
    Call([] {
        SetPreferenceWord(pref::chartMode, kChartModeWholeSky);
        SetSelectionCategoryFilter(0);
    });
    TapItem(home_form::kLoad);  // the Finder
    Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, 1);
    Pick(finder_form::kObjectPopup, finder_form::kObjectList, 0);
    TapItem(finder_form::kSky);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
    const Place finder = FinderPlace();
    int row = -1;
    Call([&] {
        for (int k = 0; k < selectionList.indexCount && row < 0; ++k)
            if (selectionList.records[GetSelectionObject(k)].catalogCode == kCatalogComet) row = k;
    });
    ASSERT_GE(row, 0);

    Call([] { GotoForm(FormId::Home); });
    ASSERT_TRUE(RunUntilIdle());
    TapItem(home_form::kNightTripper);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
    ASSERT_TRUE(popup_taps::TapRow(Item(night_tripper::kNameList), row));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(Field(night_tripper::kName).rfind("C/2020 F3", 0), 0u) << Field(night_tripper::kName);
    EXPECT_EQ(Field(night_tripper::kRa), finder.ra);
    EXPECT_EQ(Field(night_tripper::kDec), finder.dec);
    EXPECT_EQ(Field(night_tripper::kAltitude), finder.altitude);
}

// The word of the grade ObjectInfo shows for a visibility value.
std::string Grade(double visibility) {
    if (visibility <= 0.5) return "Too faint";
    if (visibility <= 1.0) return "Very difficult";
    if (visibility <= 1.5) return "Difficult";
    if (visibility <= 2.0) return "Easy";
    return "Very easy";
}

// A bright star tapped on the chart is one object whatever the chart type, with the list
// full: the list button names it, and ObjectInfo grades it alike. The sky map and the
// horizon view took a tapped star without a size ("Too faint" where the sky views said
// "Very easy") and, with no row for it in the full list, named it "???".
TEST_F(ObjectPlaces, ABrightStarTappedInEveryChartTypeIsNamedAndGradedAlikeWithAFullList) {
    Call([this] {
        capacity = selectionList.capacity;
        selectionList.capacity = 1;
    });
    TapItem(home_form::kSky);
    ASSERT_TRUE(Shown("The list is full"));
    constexpr int kAlpheratz = 15;  // HR 15, high in the south-west this evening
    std::vector<double> grades;
    for (int mode : {kChartModeSkyMap, kChartModeHorizon, kChartModeWholeSky, kChartModeVisibleSky,
                     kChartModeEquatorialSky}) {
        SCOPED_TRACE(mode);
        Call([mode] {
            SetPreferenceWord(pref::chartMode, mode);
            RequestChartCentre(FormNumber(FormId::Home), kCatalogBrightStar);
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        Pick(finder_form::kObjectPopup, finder_form::kObjectList, 0);  // Alpheratz
        TapItem(finder_form::kSky);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));

        // The star's dot where the chart drew it.
        platform::Point dot{-1, -1};
        Call([&] {
            for (int i = 0; i < GetStarTableCount(); ++i) {
                const StarRecord& s = BrightStars()[i];
                if (s.StarNumber() != kAlpheratz || s.word[starword::hidden] != 0) continue;
                const bool view = ChartMode() >= kChartModeWholeSky;
                const platform::Point o = platform::WindowOrigin(formWindow);
                dot = {o.x + s.word[starword::pixelX] + (view ? skyViewState.view.originX : 0),
                       o.y + s.word[starword::pixelY] + (view ? skyViewState.view.originY : 0)};
            }
        });
        ASSERT_GE(dot.x, 0) << "drawn";
        Tap(dot);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(chartViews[0].view.type, kTypeStar);
        EXPECT_EQ(PopupLabel(chartctl::kObjectsTrigger), "Alpheratz");
        if (mode >= kChartModeWholeSky) {
            // The sky views' line keeps the star's own magnitude as the clock runs: with no
            // row for it in the full list, a drawing after a clock step told none.
            const auto magnitude = [this] {
                std::string word;
                Call([&word] {
                    std::istringstream line(skyViewState.statusLines[1]);
                    for (int k = 0; k < 3 && line >> word; ++k) {
                        if (k < 2) word.clear();
                    }
                });
                return word;
            };
            const std::string tapped = magnitude();
            EXPECT_EQ(tapped, "2.1");
            Advance(10 * 60000);
            ASSERT_TRUE(RunUntilIdle());
            EXPECT_EQ(magnitude(), tapped) << "ten minutes on";
        }

        TapItem(chartctl::kInformation);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        double grade = 0.0;
        Call([&] { grade = objectInfoState.visibility; });
        EXPECT_EQ(Grade(grade), "Very easy") << grade;
        grades.push_back(grade);
        Call([] { GotoForm(FormId::Home); });
        ASSERT_TRUE(RunUntilIdle());
    }
    for (double g : grades) EXPECT_DOUBLE_EQ(g, grades.front());
}

// NGC 40 (C2) as small and bright as the Cat's Eye: a planetary nebula under 1'.
class SmallNebula : public ObjectPlaces {
protected:
    void SetUp() override {
        for (FixtureObject& o : objects)
            if (o.catalog == kCatalogNgc && o.number == 40) o.magnitude = 8.1f, o.sizeA = 0.33f, o.sizeB = 0.28f;
        ObjectPlaces::SetUp();
    }
    // What ObjectInfo shows of its object: the size, the grade, and the rows of the
    // ephemeris its Rise/Set opens (after which ObjectInfo is shown again).
    struct Shown {
        std::string size;
        double grade = -1.0;
        std::vector<std::string> rows;
    };
    Shown ObjectInfoShows() {
        Shown s;
        s.size = Field(object_info::kSize);
        Call([&] { s.grade = objectInfoState.visibility; });
        TapItem(object_info::kRiseSet);
        EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Ephemeris));
        Call([&] {
            int count = 0;
            const EphemerisRow* rows = LastEphemerisRows(&count);
            for (int r = 0; r < count; ++r) {
                std::string line;
                for (int c = 0; c < rows[r].columns; ++c) line += std::string(rows[r].text[c]) + " ";
                s.rows.push_back(line);
            }
        });
        Call([] { GotoForm(FormId::ObjectInfo); });
        EXPECT_TRUE(RunUntilIdle());
        return s;
    }
};

// ObjectInfo's "Finder" page, opened by the chart's information button on the object the
// Finder sent to the chart, shows the object its own catalog page shows. It was handed the
// chart's view of the object's list record: the record's place in its source table as the
// number (M1's Rise/Set opened the ephemeris of "NGC1", C2's of "NGC2") and the whole arc
// minutes the list keeps (the nebula under 1' lost its size and was graded "Too faint").
TEST_F(SmallNebula, ObjectInfosFinderPageShowsTheObjectsOwnSizeGradeAndEphemeris) {
    struct Case {
        const char* name;
        int finderCatalogRow, finderObjectRow;  // in the Finder's two popups
        int page, row;                          // the object's own page in ObjectInfo
    } const cases[] = {
        {"C2", 0, 1, kObjectInfoCaldwellPage, 1},
        {"M1", 4, 0, kObjectInfoMessierPage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call([] { GotoForm(FormId::Home); });
        ASSERT_TRUE(RunUntilIdle());
        TapItem(home_form::kLoad);  // the Finder
        Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, c.finderCatalogRow);
        Pick(finder_form::kObjectPopup, finder_form::kObjectList, c.finderObjectRow);
        TapItem(finder_form::kFind);
        ASSERT_EQ(PopupLabel(finder_form::kObjectPopup).rfind(c.name, 0), 0u) << PopupLabel(finder_form::kObjectPopup);
        TapItem(finder_form::kSky);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
        TapItem(chartctl::kInformation);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        int page = -1;
        Call([&] { page = GetListSelection(object_info::kCatalogList); });
        ASSERT_EQ(page, kObjectInfoFinderPage);
        const Shown finder = ObjectInfoShows();

        Pick(object_info::kCatalogPopup, object_info::kCatalogList, c.page);
        Pick(object_info::kObjectPopup, object_info::kObjectList, c.row);
        const Shown own = ObjectInfoShows();
        EXPECT_NE(own.size, "");
        EXPECT_EQ(finder.size, own.size);
        EXPECT_NE(Grade(own.grade), "Too faint");
        EXPECT_DOUBLE_EQ(finder.grade, own.grade);
        ASSERT_FALSE(own.rows.empty());
        EXPECT_EQ(finder.rows, own.rows);
    }
}

// M1 of the fixture set made a double star of 8.0 without a size, as M40's record is.
class SizelessDoubleStar : public ObjectPlaces {
protected:
    void SetUp() override {
        for (FixtureObject& o : objects)
            if (o.catalog == kCatalogNgc && o.number == 1952) o.type = 31, o.magnitude = 8.0f, o.sizeA = o.sizeB = 0.0f;
        ObjectPlaces::SetUp();
    }
    // The grade words showing on the screen.
    static std::vector<std::string> GradeWords(const DrawnTexts& texts) {
        std::vector<std::string> words;
        for (const DrawnText& t : texts.Showing())
            for (int grade = 0; grade <= 4; ++grade)
                if (t.text == VisibilityGradeWord(grade)) words.push_back(t.text);
        return words;
    }
};

// A record without a size is graded as a star by its magnitude on every form that grades:
// the Finder, ObjectInfo's own catalog page and its Finder page (by the chart), and
// NightTripper. M40 (8.0, no size) was "Too faint" on all of them.
TEST_F(SizelessDoubleStar, IsGradedAsAStarOnEveryFormThatGrades) {
    std::string star;
    Call([&] {
        int magnification = 0;
        double margin = 0;
        EstimateVisibility(SkyObserverOf(preferences), GetApertureMm(), GetFocalLengthMm(),
                           SiteSkyBrightnessOf(observerLocation), 8.0, kPointObjectSize, kPointObjectSize,
                           &magnification, &margin);
        star = VisibilityGradeWord(VisibilityGrade(margin));
        SetPreferenceWord(pref::chartMode, kChartModeWholeSky);
        SetSelectionCategoryFilter(0);
    });
    ASSERT_EQ(star, "Very easy");  // the default 166 mm telescope under a country sky

    TapItem(home_form::kLoad);  // the Finder, M1 from its Messier list
    Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, 4);
    Pick(finder_form::kObjectPopup, finder_form::kObjectList, 0);
    {
        DrawnTexts texts;
        TapItem(finder_form::kFind);
        ASSERT_EQ(PopupLabel(finder_form::kObjectPopup).rfind("M1", 0), 0u) << PopupLabel(finder_form::kObjectPopup);
        EXPECT_EQ(GradeWords(texts), std::vector<std::string>{star}) << "Finder";
    }
    TapItem(finder_form::kSky);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
    {
        DrawnTexts texts;
        TapItem(chartctl::kInformation);  // ObjectInfo's Finder page
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        EXPECT_EQ(GradeWords(texts), std::vector<std::string>{star}) << "ObjectInfo's Finder page";
    }
    Pick(object_info::kCatalogPopup, object_info::kCatalogList, kObjectInfoMessierPage);
    Pick(object_info::kObjectPopup, object_info::kObjectList, 0);
    ASSERT_EQ(Field(object_info::kMagnitude), "8.0");
    double grade = 0;
    Call([&] { grade = objectInfoState.visibility; });
    EXPECT_EQ(Grade(grade), star) << "ObjectInfo's Messier page";
    Call([] { GotoForm(FormId::Home); });
    ASSERT_TRUE(RunUntilIdle());
    TapItem(home_form::kNightTripper);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
    int row = -1;
    Call([&] {
        for (int k = 0; k < selectionList.indexCount && row < 0; ++k)
            if (selectionList.records[GetSelectionObject(k)].objectNumber == 1952) row = k;
    });
    ASSERT_GE(row, 0);
    ASSERT_TRUE(popup_taps::TapRow(Item(night_tripper::kNameList), row));
    ASSERT_TRUE(RunUntilIdle());
    Call([&] { grade = nightTripperState.grade; });
    EXPECT_EQ(Grade(grade), star) << "NightTripper, " << Field(night_tripper::kName);
}

// The chart's object in the Sky Map and the Horizon View at each screen scale: the listed
// object's icon stands on the object under the crosshair, and an object that sets as the
// clock runs stays the chart's object, faced on the horizon at its azimuth.
class ChartObjectMarker : public ObjectPlaces, public ::testing::WithParamInterface<int> {
protected:
    // Lyon, early afternoon: M1 (of the fixture set, at 9h42m +32 degrees) low in the west,
    // setting within two hours.
    ChartObjectMarker() {
        scale = GetParam();
        startAt = platform::LocalTime{2026, 12, 11, 12, 0, 0, 0, 5};
    }
    void SetUp() override {
        ObjectPlaces::SetUp();
        // The chart follows no mount (a run before may have left it following one, whose
        // place it would then centre on as the clock runs), and the Sky Map stands north up
        // (a run before may have turned it, taking the zenith off the field at the first scale).
        Call([] {
            StopScopeTracking();
            SetChartRotation(0);
        });
    }
    // M1 from the Finder's Messier list onto the chart.
    void SendM1ToTheChart() {
        TapItem(home_form::kLoad);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, 4);  // Messier
        Pick(finder_form::kObjectPopup, finder_form::kObjectList, 0);
        TapItem(finder_form::kSky);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
        std::string name;
        Call([&] { name = chartViews[0].view.name; });
        ASSERT_EQ(name, "M1");
    }
    // The middle of the box holding what the screen shows over the chart's own picture about
    // the crosshair (the listed object's marker, drawn on the screen alone), minus the
    // crosshair's place; false when nothing is drawn over it.
    bool MarkerOffset(int* dx, int* dy) {
        bool found = false;
        Call([&] {
            const platform::Surface* screen = platform::WindowSurface(formWindow);
            const DrawWindow* chart = chartState.offscreen;
            if (!screen || !chart) return;
            const platform::Point o = platform::WindowOrigin(formWindow);
            const int cx = chartTap.cursorX, cy = chartTap.cursorY, reach = 24 * GetParam();
            int left = cx + reach, right = cx - reach, top = cy + reach, bottom = cy - reach;
            for (int y = cy - reach; y <= cy + reach; ++y)
                for (int x = cx - reach; x <= cx + reach; ++x) {
                    if (platform::PixelToColor(screen->Row(y + o.y)[x + o.x]) == platform::GetPixel(chart->dc, x, y))
                        continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    found = true;
                }
            *dx = (left + right) / 2 - cx;
            *dy = (top + bottom) / 2 - cy;
        });
        return found;
    }
    // Azimuth and altitude (degrees) of the chart's middle, and of the object.
    void Directions(const ChartView& object, float* middleAzimuth, float* middleAltitude, double* objectAzimuth,
                    double* objectAltitude) {
        Call([=] {
            const int g = GetDpiFactor();
            PixelToAltAz(chartState.width / 2 / g, chartState.height / 2 / g, middleAzimuth, middleAltitude);
            double ra = 0.0, dec = 0.0;
            ChartReadoutPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), static_cast<int>(object.catalog),
                              object.ra, object.dec, &ra, &dec, objectAltitude, objectAzimuth);
        });
    }
};

TEST_P(ChartObjectMarker, TheListedIconStandsOnTheObjectAndASetObjectIsFacedOnTheHorizon) {
    const int modes[] = {kChartModeSkyMap, kChartModeHorizon};
    for (int mode : modes) {
        SCOPED_TRACE(mode == kChartModeSkyMap ? "Sky Map" : "Horizon View");
        Call([mode] { SetPreferenceWord(pref::chartMode, mode); });
        SendM1ToTheChart();
        for (int zoomRow : {6, 8}) {  // 30 and 10 degrees
            Pick(chartctl::kZoomTrigger, chartctl::kZoomList, zoomRow);
            int dx = 99, dy = 99;
            ASSERT_TRUE(MarkerOffset(&dx, &dy)) << "no marker drawn";
            EXPECT_LE(std::abs(dx), 1) << "zoom row " << zoomRow;
            EXPECT_LE(std::abs(dy), 1) << "zoom row " << zoomRow;
        }
        Call([] { GotoForm(FormId::Home); });
        ASSERT_TRUE(RunUntilIdle());
    }

    // The clock runs until M1 is down; the chart keeps it, in both views.
    ChartView listed{};
    Call([&] { listed = chartViews[0].view; });
    Call([] { GotoForm(FormId::Chart); });
    ASSERT_TRUE(RunUntilIdle());
    float azimuth = 0.0f, altitude = 0.0f;
    double objectAzimuth = 0.0, objectAltitude = 90.0;
    for (int step = 0; step < 90 && objectAltitude > -1.0; ++step) {
        Advance(2 * 60000);
        ASSERT_TRUE(RunUntilIdle());
        Directions(listed, &azimuth, &altitude, &objectAzimuth, &objectAltitude);
    }
    ASSERT_LT(objectAltitude, -1.0) << "M1 never set";
    for (int mode : {kChartModeHorizon, kChartModeSkyMap}) {
        SCOPED_TRACE(mode == kChartModeSkyMap ? "Sky Map, set" : "Horizon View, set");
        if (mode == kChartModeSkyMap) Pick(chartctl::kMenuTrigger, chartctl::kMenuList, 5 + mode);
        Directions(listed, &azimuth, &altitude, &objectAzimuth, &objectAltitude);
        const ChartView& v = chartViews[0].view;
        EXPECT_EQ(v.catalog, listed.catalog);
        EXPECT_EQ(v.ra, listed.ra);
        EXPECT_EQ(v.dec, listed.dec);
        EXPECT_EQ(v.magnitude, listed.magnitude);
        EXPECT_STREQ(v.name, "M1");
        EXPECT_LT(std::fabs(std::remainder(azimuth - objectAzimuth, 360.0)), 1.0) << azimuth << " " << objectAzimuth;
        EXPECT_LT(std::fabs(altitude), 1.0) << altitude;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartObjectMarker, ::testing::Values(1, 2, 3));

// After midnight C5 (IC 342 of the fixture set, at 5h42m +36 degrees) culminates 80 degrees
// up, the zenith in the Sky Map's field about it.
class ChartTappedPlace : public ChartObjectMarker {
protected:
    ChartTappedPlace() { startAt = platform::LocalTime{2026, 12, 12, 0, 58, 0, 0, 6}; }
};

// A place tapped a degree or two from the zenith is the chart's object through every change
// of chart type, and every sky view tells it alike: the middle of a sky view read back from
// its turn and tilt lies an arc minute or more from the place it was turned to, and the
// Sky Map took that middle for a new place (05h40m31 45 42'34 became 05h40m37 45 41'43).
TEST_P(ChartTappedPlace, APlaceTappedHighUpIsKeptExactlyThroughEveryChangeOfType) {
    Call([] { SetPreferenceWord(pref::chartMode, kChartModeSkyMap); });
    TapItem(home_form::kLoad);
    Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, 0);  // Caldwell
    Pick(finder_form::kObjectPopup, finder_form::kObjectList, 4);    // C5
    TapItem(finder_form::kSky);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
    Pick(chartctl::kZoomTrigger, chartctl::kZoomList, 7);  // 20 degrees
    platform::Point at{};
    Call([&] {
        // The highest point of the map, by the inverse a tap is read with: a degree or two
        // from the zenith.
        const Bounds& r = chartState.chartRect;
        const int g = GetDpiFactor(), margin = 10 * GetParam();
        float highest = -90.0f;
        for (int y = r.y + margin; y < r.y + r.height - margin; y += 2)
            for (int x = r.x + margin; x < r.x + r.width - margin; x += 2) {
                float azimuth = 0.0f, altitude = 0.0f;
                PixelToAltAz(x / g, y / g, &azimuth, &altitude);
                if (altitude <= highest) continue;
                highest = altitude;
                const platform::Point o = platform::WindowOrigin(formWindow);
                at = {o.x + x, o.y + y};
            }
    });
    ASSERT_GT(at.x, 0);
    Tap(at);
    ASSERT_TRUE(RunUntilIdle());
    ChartView tapped{};
    double altitude = 0.0;
    Call([&] {
        tapped = chartViews[0].view;
        double ra = 0.0, dec = 0.0, azimuth = 0.0;
        ChartReadoutPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), kCatalogNone, tapped.ra, tapped.dec,
                          &ra, &dec, &altitude, &azimuth);
    });
    ASSERT_EQ(tapped.catalog, static_cast<std::uint32_t>(kCatalogNone)) << "a place, not an object";
    ASSERT_GT(altitude, 80.0);
    std::string told;  // the place as the first sky view tells it
    for (int mode : {kChartModeHorizon, kChartModeWholeSky, kChartModeVisibleSky, kChartModeEquatorialSky,
                     kChartModeWholeSky, kChartModeSkyMap, kChartModeVisibleSky}) {
        SCOPED_TRACE(mode);
        Pick(chartctl::kMenuTrigger, chartctl::kMenuList, 5 + mode);
        ChartView v{};
        std::string line;
        Call([&] {
            v = chartViews[0].view;
            line = skyViewState.statusLines[1];
        });
        EXPECT_EQ(v.ra, tapped.ra);
        EXPECT_EQ(v.dec, tapped.dec);
        if (mode < kChartModeWholeSky) continue;
        if (told.empty()) told = line;
        EXPECT_EQ(line, told);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartTappedPlace, ::testing::Values(1, 2, 3));

}  // namespace
