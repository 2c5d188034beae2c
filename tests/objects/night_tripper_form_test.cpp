// The NightTripper list on the headless screen: sorting, filtering, the two views, Del and
// the clear button, the meteor-shower details, the chart command's question, the picture
// names and the observer-log button.
#include "objects/night_tripper_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/object_lookup.h"
#include "catalog/object_rise_set.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "objects/objects_services.h"
#include "objects/observer_log_form.h"
#include "objects/selection_criteria_form.h"
#include "platform/paths.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"
#include "platform/headless.h"
#include "support/drawn_texts.h"
#include "support/fixture_files.h"
#include "support/recorded_reports.h"
#include "support/scripted_questions.h"
#include "fixture_catalogs.h"
#include "screen_checks.h"

using namespace night_tripper;

namespace {

constexpr int kChartForm = FormNumber(FormId::Chart);
constexpr int kStandIns[] = {kChartForm, FormNumber(FormId::SelectionCriteria), 2350};

struct Entry {
    const char* label;
    int group, catalog, number, type, magnitude10;
    float ra, dec;
};

class NightTripperTest : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        platform::SetHomeRoot(home);
        savedSite = observerLocation;
        savedTime = observingDateTime;
        savedCriteria = selectionCriteria;
        SetSiteLatitude(46.0f);
        observerLocation.longitude = -7.0f;
        observerLocation.zoneMinutes = 60;
        SetObservingDateTime(2025, 3, 20, 22, 0, 0);
        selectionCriteria.year = 2025, selectionCriteria.month = 3, selectionCriteria.day = 20;
        selectionCriteria.hour = 22, selectionCriteria.minute = 0;
        preferences.word[pref::chartMode] = 0;
        ASSERT_EQ(AllocSelectionList(), 1);
        selectionList.categoryFilter = 0;
        objectSelection = ObjectSelection{};
        nightTripperState = NightTripperState{};
        observerLogState = ObserverLogState{};
        ClearRecordedReports();
        scripted = std::make_unique<ScriptedQuestions>();
        SetFormDialogProc(FormId::NightTripper, &NightTripper);
        SetFormDialogProc(FormId::ObserverLog, &ObserverLog);
        SetFormDialogProc(kChartForm, &StandInFormProc<kChartForm>);
        SetFormDialogProc(FormId::SelectionCriteria, &StandInFormProc<FormNumber(FormId::SelectionCriteria)>);
        SetFormDialogProc(2350, &StandInFormProc<2350>);
        for (int id : kStandIns) {
            platform::DialogLayout layout;
            std::string error;
            ASSERT_TRUE(platform::ParseDialogLayout("dialog " + std::to_string(id) + "\nrect 0 0 240 320\n", &layout,
                                                    &error));
            platform::RegisterDialogLayout(layout);
        }
        StartWithMainWindow(&FormHostProc);
    }
    void TearDown() override {
        Stop();
        for (int id : {FormNumber(FormId::NightTripper), FormNumber(FormId::ObserverLog), kChartForm,
                       FormNumber(FormId::SelectionCriteria), 2350})
            SetFormDialogProc(id, nullptr);
        FormScreenFixture::TearDown();
        scripted.reset();
        FreeSelectionList();
        FreeObserverLogEntry();
        observerLocation = savedSite;
        observingDateTime = savedTime;
        selectionCriteria = savedCriteria;
        objectSelection = ObjectSelection{};
        nightTripperState = NightTripperState{};
        observerLogState = ObserverLogState{};
        platform::SetHomeRoot({});
        ClearRecordedReports();
    }

    static void Fill(const std::vector<Entry>& entries) {
        SelectionList& l = selectionList;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            SelectionRecord& r = l.records[i];
            r = SelectionRecord{};
            std::snprintf(r.label, sizeof r.label, "%s", e.label);
            r.group = static_cast<std::int16_t>(e.group);
            r.catalogCode = static_cast<std::int16_t>(e.catalog);
            r.objectNumber = e.number;
            r.objectIndex = static_cast<std::int16_t>(e.number);
            r.typeCode = static_cast<std::int16_t>(e.type);
            r.magnitude10 = e.magnitude10;
            r.rightAscension = e.ra;
            r.declination = e.dec;
            r.sizeA = 10, r.sizeB = 5;
            l.index[i] = static_cast<std::int32_t>(i);
        }
        l.indexCount = l.recordCount = static_cast<int>(entries.size());
        l.currentPosition = 0;
    }
    void Open() {
        Call([] { GotoForm(FormId::NightTripper); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
    }
    void Highlight(int row) {
        Call([=] { SetListSelection(kNameList, row); });
        Command(kNameList);
    }
    bool Visible(int id) {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(id)); });
        return shown;
    }
    static std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (int i = 0; i < selectionList.recordCount; ++i) out.push_back(selectionList.records[i].label);
        return out;
    }
    // The labels in the list's order (through the filter's index).
    static std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (int i = 0; i < selectionList.indexCount; ++i)
            out.push_back(selectionList.records[GetSelectionObject(i)].label);
        return out;
    }

    ObserverLocation savedSite{};
    ObservingDateTime savedTime{};
    SelectionCriteria savedCriteria{};
    std::unique_ptr<ScriptedQuestions> scripted;
};

const std::vector<Entry> kMixed = {
    {"NGC7000", 6, kCatalogNgc, 7000, 19, 40, 20.98f, 44.3f},
    {"C5", kGroupCaldwell, kCatalogIc, 342, 16, 91, 3.78f, 68.1f},
    {"M31", kGroupMessier, kCatalogNgc, 224, 16, 34, 0.71f, 41.3f},
    {"Jupiter", kGroupBody, kCatalogPlanet, 5, 27, -24, 4.9f, 22.0f},
    {"IC10", 6, kCatalogIc, 10, 16, 104, 0.34f, 59.3f},
};

TEST_F(NightTripperTest, SortingByNameKeepsPlanetsMessierAndCaldwellFirstAndByMagnitudeBreaksTies) {
    Fill(kMixed);
    Open();
    Pick(kSortPopup, kSortList, 0);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Jupiter", "M31", "C5", "IC10", "NGC7000"}));
    EXPECT_EQ(nightTripperState.sortOrder, 0);
    // Equal magnitudes: the catalog code, then the number, decide.
    selectionList.records[3].magnitude10 = 40;  // IC10 as bright as NGC7000
    Pick(kSortPopup, kSortList, 1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Jupiter", "M31", "IC10", "NGC7000", "C5"}));
}

TEST_F(NightTripperTest, AFilterThatMatchesNothingLeavesTheListAndTheFieldsEmpty) {
    Fill({kMixed[0], kMixed[1], kMixed[4]});
    Open();
    EXPECT_EQ(Text(kName), "NGC7000");
    EXPECT_NE(Text(kRa), "");
    EXPECT_TRUE(Visible(kVisibility));
    DrawnTexts texts;
    Pick(kFilterPopup, kFilterList, 6);  // "Planet"
    EXPECT_EQ(selectionList.categoryFilter, 6);
    EXPECT_EQ(selectionList.indexCount, 0);
    EXPECT_EQ(Text(kName), "");
    EXPECT_EQ(Text(kRa), "");
    EXPECT_EQ(nightTripperState.selectedRecord, -1);
    // Nothing to grade: no grade (it read "Too faint").
    EXPECT_FALSE(Visible(kVisibility));
    EXPECT_TRUE(texts.Showing("Too faint").empty());
    Pick(kFilterPopup, kFilterList, 0);
    EXPECT_TRUE(Visible(kVisibility));
    Pick(kFilterPopup, kFilterList, 6);
    // Nothing to delete, nothing to sort.
    Command(kDelete);
    Pick(kSortPopup, kSortList, 1);
    EXPECT_EQ(selectionList.recordCount, 3);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"NGC7000", "C5", "IC10"}));
}

// The search writes 99.0 into the list for an object no source gives a magnitude (0 in its
// record): its details show none and no grade; the next object is graded again.
TEST_F(NightTripperTest, AnObjectWithoutAMagnitudeShowsNoneAndNoGrade) {
    Fill({{"NGC2237", kGroupNebulae, kCatalogNgc, 2237, 20, 990, 6.54f, 5.03f}, kMixed[0]});
    Open();
    const auto graded = [this] {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(kVisibility)); });
        return shown;
    };
    EXPECT_EQ(Text(kName), "NGC2237");
    EXPECT_EQ(Text(kMagnitude), "-");
    EXPECT_FALSE(graded());
    Highlight(1);
    EXPECT_EQ(Text(kName), "NGC7000");
    EXPECT_EQ(Text(kMagnitude), "4.0");
    EXPECT_TRUE(graded());
    Highlight(0);
    EXPECT_FALSE(graded());
}

TEST_F(NightTripperTest, SwitchingTheViewKeepsTheHighlightedObject) {
    Fill(kMixed);
    Open();
    Highlight(4);
    EXPECT_EQ(Text(kName), "IC10");
    Command(kToggleView);
    EXPECT_EQ(nightTripperState.barView, 1);
    int row = -1;
    bool barsShown = false, namesShown = true;
    Call([&] {
        row = GetListSelection(kBarList);
        barsShown = platform::IsWindowVisible(Item(kBarList));
        namesShown = platform::IsWindowVisible(Item(kNameList));
    });
    EXPECT_EQ(row, 4);
    EXPECT_TRUE(barsShown);
    EXPECT_FALSE(namesShown);
    EXPECT_EQ(Text(kName), "IC10");
    Command(kToggleView);
    EXPECT_EQ(Text(kName), "IC10");
}

TEST_F(NightTripperTest, DelRemovesTheHighlightedRecordAndClearEmptiesTheList) {
    Fill(kMixed);
    Open();
    Highlight(1);
    Command(kDelete);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"NGC7000", "M31", "Jupiter", "IC10"}));
    // With a filter the row's record, not the row's number, goes.
    Pick(kFilterPopup, kFilterList, 4);  // "Galaxy"
    ASSERT_EQ(Shown(), (std::vector<std::string>{"M31", "IC10"}));
    Highlight(1);
    Command(kDelete);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"NGC7000", "M31", "Jupiter"}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"M31"});
    Command(kClear);
    EXPECT_EQ(selectionList.recordCount, 0);
    EXPECT_EQ(selectionList.indexCount, 0);
    EXPECT_EQ(selectionList.categoryFilter, 0);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
    EXPECT_EQ(Text(kName), "");
    EXPECT_FALSE(Visible(kVisibility));  // an empty list has no grade
}

// On the fixture catalogs, opened as at start.
class NightTripperCatalogs : public NightTripperTest {
protected:
    void SetUp() override {
        NightTripperTest::SetUp();
        if (HasFatalFailure()) return;
        Call([this] { catalogs.Open(home / "catalogs"); });
    }
    void TearDown() override {
        NightTripperTest::TearDown();
        catalogs.Close();
        platform::SetInstallRoot({});
    }
    FixtureCatalogs catalogs;
};

// The type reads as ObjectInfo's type text, the morphology of the object's catalog record
// (for M1 "SNR", not the type's "SNREM"), whether the row is M1 or a deep-sky search's row
// of NGC 1952, whose list record keeps the code in a byte that cannot hold it. Only a
// measured size is shown: a star's and a comet's records carry stand-ins (a star read
// "0'6x0'6", a comet "0'0x0'0").
TEST_F(NightTripperCatalogs, TheTypeAsObjectInfoReadsItAndNoSizeWhereNoneWasMeasured) {
    ObjectRef m1;
    char morphology[kTypeCodeTextSize] = {};
    Call([&] {
        ASSERT_EQ(GetMessierObject(0, &m1), 1);
        GetTypeCodeText(morphology, m1.morphology);
    });
    ASSERT_EQ(m1.number, 1952u);
    ASSERT_GT(m1.morphology, 127);
    const std::string type = std::string(morphology).substr(0, std::string(morphology).find_last_not_of(' ') + 1);
    ASSERT_FALSE(type.empty());
    Fill({{"M1", kGroupMessier, kCatalogMessier, 0, kTypeSupernovaRemnant, 84, 5.58f, 22.0f},
          {"NGC1952", 6, kCatalogNgc, 1952, kTypeSupernovaRemnant, 84, 5.58f, 22.0f},
          {"Aldebaran", kGroupByCatalog, kCatalogBrightStar, 12, kTypeStar, 9, 4.6f, 16.5f},
          {"2P/Encke", kGroupComets, kCatalogComet, 3, kTypeComet, 141, 22.2f, 6.4f}});
    Call([&] {
        SelectionRecord& ngc = selectionList.records[1];
        ngc.objectIndex = 9;  // the record of NGC 1952 in the object database
        ngc.morphology = static_cast<std::int8_t>(m1.morphology);
        selectionList.records[2].sizeA = selectionList.records[2].sizeB = 0;
        selectionList.records[3].sizeA = selectionList.records[3].sizeB = 0;
    });
    Open();
    const struct {
        const char* name;
        std::string type, size;
    } expected[] = {{"M1", type, "6'12x4'6"},
                    {"NGC1952", type, "10'0x5'0"},
                    {"Aldebaran", "1STAR", ""},
                    {"2P/Encke", "COMET", ""}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(expected[row].name);
        Highlight(row);
        EXPECT_EQ(Text(kName), expected[row].name);
        EXPECT_EQ(Text(kType), expected[row].type);
        EXPECT_EQ(Text(kSize), expected[row].size);
    }
}

TEST_F(NightTripperTest, AMeteorShowerShowsItsDatesAndAVariableMaximum) {
    int shower = -1;
    for (int i = 0; i < kMeteorShowerCount && shower < 0; ++i)
        if (meteorShowerTable[i].peakDay == 0) shower = i;
    ASSERT_GE(shower, 0);
    const MeteorShower& m = meteorShowerTable[shower];
    Fill({{m.name, 14, kCatalogMeteor, shower, 29, 30, m.radiantRa100 / 100.0f, static_cast<float>(m.radiantDec)}});
    Open();
    EXPECT_EQ(Text(kMagnitudeLabel), "Start");
    EXPECT_EQ(Text(kEyepieceLabel), "Max");
    EXPECT_EQ(Text(kSizeLabel), "End");
    EXPECT_EQ(Text(kEyepiece), "Var.");
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char start[16];
    std::snprintf(start, sizeof start, "%02d-%s", m.startDay, kMonths[m.startMonth - 1]);
    EXPECT_EQ(Text(kMagnitude), start);
}

TEST_F(NightTripperTest, TheChartCommandAsksAboutAnObjectBelowTheHorizon) {
    Fill({{"Deep south", 6, kCatalogNgc, 1, 16, 80, 6.0f, -80.0f}, {"High", 6, kCatalogNgc, 2, 16, 80, 6.0f, 85.0f}});
    Open();
    ScriptedQuestions::No() = true;
    Command(kChart);
    EXPECT_EQ(ScriptedQuestions::Asked(),
              std::vector<std::string>{"This object is below horizon and will not be displayed in your current chart.\n\n|"
                                       "Do you want to change your chart to see it?"});
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
    EXPECT_EQ(preferences.word[pref::chartMode], 0);
    ScriptedQuestions::No() = false;
    Command(kChart);
    EXPECT_EQ(preferences.word[pref::chartMode], 2);
    EXPECT_EQ(GetCurrentFormId(), kChartForm);
    // In chart mode 2 nothing is asked.
    ScriptedQuestions::Asked().clear();
    Open();
    Command(kChart);
    EXPECT_TRUE(ScriptedQuestions::Asked().empty());
    EXPECT_EQ(GetCurrentFormId(), kChartForm);
}

TEST_F(NightTripperTest, TheObserverLogButtonOpensANewEntry) {
    Fill(kMixed);
    Open();
    Command(kObserverLog);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::ObserverLog));
    EXPECT_EQ(observerLogState.mode, kObserverLogNewEntry);
    EXPECT_EQ(observerLogState.openedNew, 1);
    EXPECT_EQ(Text(observer_log_form::kName), "NGC7000");
    Command(observer_log_form::kCancel);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
}

TEST_F(NightTripperTest, BothViewsKeepToTheNightPalette) {
    Call([] {
        // As the night-mode choice does: the symbol strips are made again in red.
        preferences.word[pref::nightMode] = 3;
        SetNightColours(3);
        FreeSymbolStrips();
    });
    Fill(kMixed);
    const auto outsideThePalette = [] {
        const platform::Surface& frame = platform::headless::Frame();
        int outside = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) outside += (frame.Row(y)[x] & 0x3FF) != 0;  // green or blue bits
        return outside;
    };
    Open();
    EXPECT_EQ(outsideThePalette(), 0);
    Command(kToggleView);
    EXPECT_EQ(outsideThePalette(), 0);
}

// A list made at 21:00 and opened at 23:30 shows where its objects stand at 23:30, not at
// the list's own date, and moves on with the clock while the form stays open; a time the
// user set stays as it was set.
TEST_F(NightTripperTest, PlacesFollowTheObservingTimeNotTheListsDate) {
    const auto placeAt = [](int day, int hour, int minute) {
        double ra = 0, dec = 0, alt = 0, az = 0;
        ComputeToldPlace(CurrentObserver(), MakeInstant(CurrentObserver(), 2025, 3, day, hour, minute, 0), 5.588, -5.39,
                         preferences.word[pref::coordinateMode], &ra, &dec, &alt, &az);
        char a[48], b[48];
        return std::string(DMSToStr(a, sizeof a, az)) + " " + DMSToStr(b, sizeof b, alt);
    };
    const auto shown = [&] { return Text(kAzimuth) + " " + Text(kAltitude); };
    selectionCriteria.hour = 21, selectionCriteria.minute = 0;  // the list's date
    preferences.word[pref::timeUpdateMode] = 0;
    Call([] { platform::headless::SetLocalTime({2025, 3, 20, 23, 30, 0, 0, 4}); });
    Fill({{"M42", 6, kCatalogNgc, 1976, 19, 40, 5.588f, -5.39f}});
    Open();
    ASSERT_NE(placeAt(20, 21, 0), placeAt(20, 23, 30));
    EXPECT_EQ(shown(), placeAt(20, 23, 30));
    EXPECT_EQ(observingDateTime.hour, 23);
    Advance(60 * 60 * 1000);
    EXPECT_EQ(shown(), placeAt(21, 0, 30)) << "the open form follows the clock";
    Highlight(0);
    EXPECT_EQ(shown(), placeAt(21, 0, 30));

    preferences.word[pref::timeUpdateMode] = 1;
    SetObservingDateTime(2025, 3, 20, 23, 30, 0);
    Highlight(0);
    Advance(10 * 60 * 1000);
    Highlight(0);
    EXPECT_EQ(shown(), placeAt(20, 23, 30)) << "a time the user set is kept";
}

// The rise and set the details show (their day bar and the transit altitude) are those of
// the place of date, as the other object forms give them: python3-ephem's for the catalog
// place at sites north and south and the horizon settings, in 2049 when the precession since
// J2000.0 moves a transit by more than two minutes. Within a minute, the transit 30 seconds.
TEST_F(NightTripperTest, TheDetailsRiseAndSetAgreeWithPythonEphem) {
    preferences.word[pref::timeUpdateMode] = 1;  // the observing time as the test sets it
    int checked = 0;
    for (const auto& w : ReadFixtureWords("objects/fixed_rise_set_ephem.txt")) {
        ASSERT_EQ(w.size(), 15u);
        if (w[7] != "2049") continue;
        SCOPED_TRACE(w[1] + " at " + w[2]);
        const auto number = [&](int i) { return std::atof(w[i].c_str()); };
        const int altitudes[] = {0, 2, 4, 5, 6, 8, 10};
        const int choice = static_cast<int>(std::find(std::begin(altitudes), std::end(altitudes), std::atoi(w[6].c_str())) -
                                            altitudes);
        ASSERT_LT(choice, 7);
        Call([&] {
            SetSiteLatitude(static_cast<float>(number(2)));
            observerLocation.longitude = static_cast<float>(-number(3));
            observerLocation.zoneMinutes = static_cast<std::int16_t>(std::atoi(w[4].c_str()));
            observerLocation.height = static_cast<std::int16_t>(std::atoi(w[5].c_str()));
            preferences.word[pref::horizonChoice] = static_cast<std::int16_t>(choice);
            SetObservingDateTime(2049, std::atoi(w[8].c_str()), std::atoi(w[9].c_str()), 21, 0, 0);
        });
        Fill({{w[1].c_str(), 6, kCatalogNgc, 1976, 19, 40, static_cast<float>(number(10)),
               static_cast<float>(number(11))}});
        if (checked == 0) Open();
        Highlight(0);
        const NightTripperState& s = nightTripperState;
        if (w[12] == "down") {
            EXPECT_EQ(s.rise, 0.0);
            EXPECT_EQ(s.set, 0.0);
        } else {
            EXPECT_NEAR(s.transit, number(13), 30.0 / 3600.0);
            if (w[12] == "up") {
                EXPECT_EQ(s.rise, 0.0);
                EXPECT_EQ(s.set, kNeverSetsHour);
            } else {
                EXPECT_NEAR(s.rise, number(12), 60.0 / 3600.0);
                EXPECT_NEAR(s.set, number(14), 60.0 / 3600.0);
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 15);
}

// The Moon's "Alt at Transit" is the day's own: its altitude at its transit on the day, where
// it culminates (python3-ephem at Paris, tests/data/objects/transit_altitude_ephem.txt), and
// "-----" on a day without one, as ObjectInfo's transit reads; never the next day's (Paris
// on 2026-12-23 gave the 24th's 69 degrees). Far north too, where the Moon stays up or down
// for days.
TEST_F(NightTripperTest, TheMoonsAltitudeAtTransitIsTheDaysOwn) {
    preferences.word[pref::timeUpdateMode] = 1;  // the observing time as the test sets it
    preferences.word[pref::coordinateMode] = 0;  // the geocentric place the readouts give
    std::vector<std::vector<std::string>> december;
    for (const auto& w : ReadFixtureWords("objects/transit_altitude_ephem.txt"))
        if (w[0] == "Paris" && w[7] == "1" && w[4] == "2026" && w[5] == "12" && std::stoi(w[6]) >= 15)
            december.push_back(w);
    ASSERT_GE(december.size(), 17u);
    Fill({{"Moon", kGroupBody, kCatalogPlanet, 1, 27, -120, 0.0f, 0.0f}});
    Open();
    int missing = 0;
    for (const auto& w : december) {
        SCOPED_TRACE("Paris 2026-12-" + w[6]);
        Call([&] {
            SetSiteCoordinates(-2.35, 48.85, 60);
            SetObservingDateTime(2026, 12, std::stoi(w[6]), 21, 0, 0);
        });
        Highlight(0);
        const std::string shown = Text(kTransitAltitude);
        if (w[8] == "-") {
            EXPECT_EQ(shown, "-----");
            ++missing;
        } else {
            EXPECT_NEAR(std::atoi(shown.c_str()), std::stod(w[9]), 0.55) << shown;
        }
    }
    EXPECT_EQ(missing, 1);  // the 23rd

    const struct {
        const char* name;
        double latitude, longitudeEast;
    } sites[] = {{"Tromso", 69.65, 18.96}, {"Longyearbyen", 78.22, 15.65}};
    ObjectRef moon;
    moon.catalog = kCatalogPlanet;
    moon.type = kTypePlanet;
    moon.number = kBodyMoon;
    int none = 0;
    for (const auto& site : sites) {
        for (int day = 1; day <= 31; ++day) {
            SCOPED_TRACE(std::string(site.name) + " 2026-01-" + std::to_string(day));
            bool transits = false;
            Call([&] {
                SetSiteCoordinates(-site.longitudeEast, site.latitude, 60);
                SetObservingDateTime(2026, 1, day, 21, 0, 0);
                const Observer observer = CurrentObserver();
                const RiseSetTimes e = ObjectRiseSet(observer, CurrentInstant(observer), moon, 0).events;
                transits = e.status != RiseSetStatus::kNeverRises && EventOnTheDay(e.transit);
            });
            Highlight(0);
            EXPECT_EQ(Text(kTransitAltitude) == "-----", !transits) << Text(kTransitAltitude);
            none += !transits;
        }
    }
    EXPECT_GT(none, 10);
}

// The bar view's object bar runs from the same rise to the same set: the Moon's from its
// moving place (python3-ephem's topocentric Moon, upper limb at -34'), a catalog place's
// from its place of date, each at the pixel of its hour on the strip around the observing
// time (within a pixel).
TEST_F(NightTripperTest, TheBarsRunFromRiseToSetAsEphemHasThem) {
    const auto PixelAt = [](platform::Window w, int x, int y) {
        const platform::Surface* surface = platform::WindowSurface(w);
        const platform::Point o = platform::WindowOrigin(w);
        return platform::PixelToColor(surface->Row(y + o.y)[x + o.x]);
    };
    preferences.word[pref::timeUpdateMode] = 1;
    preferences.word[pref::horizonChoice] = 0;
    const auto moonRow = [](const char* site, int year, int month, int day) {
        for (const auto& w : ReadFixtureWords("astro/rise_set_ephem.txt"))
            if (w[0] == site && std::atoi(w[4].c_str()) == year && std::atoi(w[5].c_str()) == month &&
                std::atoi(w[6].c_str()) == day)
                return w;
        return std::vector<std::string>{};
    };
    const auto fixedRow = [](const char* name, const char* latitude, int year) {
        for (const auto& w : ReadFixtureWords("objects/fixed_rise_set_ephem.txt"))
            if (w[1] == name && w[2] == latitude && std::atoi(w[7].c_str()) == year) return w;
        return std::vector<std::string>{};
    };
    const std::vector<std::string> moon = moonRow("London", 2002, 11, 3);
    const std::vector<std::string> m42 = fixedRow("M42", "51.4769", 2049);
    ASSERT_EQ(moon.size(), 14u);
    ASSERT_EQ(m42.size(), 15u);
    const struct Case {
        const char* what;
        int year, month, day, hour;
        bool body;
        double rise, set;
    } cases[] = {
        {"the Moon", 2002, 11, 3, 10, true, std::atof(moon[11].c_str()), std::atof(moon[13].c_str())},
        {"M42", 2049, 12, 10, 0, false, std::atof(m42[12].c_str()), std::atof(m42[14].c_str())},
    };
    bool opened = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call([&] {
            SetSiteLatitude(51.4769f);
            observerLocation.longitude = 0.0005f;
            observerLocation.zoneMinutes = 0;
            observerLocation.height = 0;
            SetObservingDateTime(c.year, c.month, c.day, c.hour, 0, 0);
        });
        if (c.body) {
            // The Moon where the list keeps it: its place at the observing time.
            BodyRecord place{};
            ASSERT_EQ(ComputePlanet(CurrentObserver(), MakeInstant(CurrentObserver(), c.year, c.month, c.day, c.hour),
                                    kModeTopocentric, &place, kBodyMoon),
                      1);
            Fill({{"Moon", kGroupBody, kCatalogPlanet, 1, 27, -120, static_cast<float>(place.rightAscension),
                   static_cast<float>(place.declination)}});
        } else {
            Fill({{"M42", 6, kCatalogNgc, 1976, 19, 40, static_cast<float>(std::atof(m42[10].c_str())),
                   static_cast<float>(std::atof(m42[11].c_str()))}});
        }
        if (!opened) {
            Open();
            Command(kToggleView);
            opened = true;
        } else {
            Call([] { RefreshNightTripperList(); });
            ASSERT_TRUE(RunUntilIdle());
        }
        ASSERT_EQ(nightTripperState.barView, 1);
        platform::Rect row{};
        const platform::Window list = Item(kBarList);
        Call([&] { platform::SendMessage(list, platform::kMsgListGetItemRect, 0, reinterpret_cast<platform::LParam>(&row)); });
        const int width = row.right - row.left, y = (row.top + row.bottom) / 2;
        ASSERT_GT(width, 100);
        const platform::Color bar = platform::PixelToColor(platform::ColorToPixel(platform::Rgb(240, 240, 255)));
        int first = -1, last = -1;
        Call([&] {
            for (int x = row.left; x < row.right; ++x)
                if (PixelAt(list, x, y) == bar) {
                    if (first < 0) first = x;
                    last = x;
                }
        });
        // An hour t lies at (t - now + 12) x width / 24 on the strip.
        const auto at = [&](double t) {
            const double offset = std::fmod(std::fmod(t - c.hour, 24.0) + 36.0, 24.0);
            return row.left + offset * width / 24.0;
        };
        ASSERT_GE(first, 0) << "no bar";
        EXPECT_NEAR(first, at(c.rise), 1.0);
        EXPECT_NEAR(last + 1, at(c.set), 1.0);
    }
}

TEST(NightTripperPictures, EachCatalogHasItsPictureName) {
    const struct {
        const char* label;
        int group, catalog, number;
        const char* name;
        int code;
    } cases[] = {
        {"M31", kGroupMessier, kCatalogNgc, 224, "M31", kCatalogMessier},
        {"Jupiter", kGroupBody, kCatalogPlanet, 5, "Jupiter", kCatalogPlanet},
        {"Andromeda", 13, kCatalogConstellation, 0, ConstellationTable[0].abbreviation, kCatalogConstellation},
        {"", 6, kCatalogNgc, 7000, "NGC7000", kCatalogNgc},
        {"C5", kGroupCaldwell, kCatalogIc, 342, "IC342", kCatalogIc},
    };
    for (const auto& c : cases) {
        SelectionRecord r{};
        std::snprintf(r.label, sizeof r.label, "%s", c.label);
        r.group = static_cast<std::int16_t>(c.group);
        r.catalogCode = static_cast<std::int16_t>(c.catalog);
        r.objectNumber = c.number;
        int code = -1;
        EXPECT_EQ(NightTripperPictureName(r, &code), c.name) << c.label;
        EXPECT_EQ(code, c.code) << c.label;
    }
}

// M31's size, minutes of three digits, shows whole in its field at each scale, by day and
// at night ("177'50x69" was cut).
using NightTripperScaled = ScaledByDayAndNight<NightTripperTest>;

TEST_P(NightTripperScaled, ALargeSizeShowsWholeInItsField) {
    Fill({{"M31", kGroupMessier, kCatalogNgc, 224, 16, 34, 0.71f, 41.3f}});
    selectionList.records[0].sizeA = 177.8f, selectionList.records[0].sizeB = 69.7f;
    DrawnTexts texts;
    Open();
    const std::string size = Text(kSize);
    ASSERT_EQ(size.substr(0, 4), "177'");
    TextRoom room;
    Call([&] { room = MeasureControlText(Item(kSize)); });
    EXPECT_GT(room.needed, room.room);
    EXPECT_EQ(texts.NotWholeInside(platform::GetWindowRect(Item(kSize)), size), std::vector<std::string>{});
    EXPECT_FALSE(texts.Showing(size).empty());
}

// The texts the form draws itself, the day bar's hours and the bar view's names, show whole
// on the screen, and no text over another, in both views at each scale, by day and at
// night: the day bar's right-hand "0h" ran off the screen at scale 1, and a name centred on a
// bar cut short by the strip's edge ran off the list.
TEST_P(NightTripperScaled, BothViewsShowTheirOwnTextsWholeAndApart) {
    Fill(kMixed);
    const platform::Rect screen{0, 0, 240 * Scale(), 320 * Scale()};
    DrawnTexts texts;
    Open();
    for (const bool barView : {false, true}) {
        SCOPED_TRACE(barView ? "bar view" : "name view");
        if (barView) {
            texts.Clear();
            Command(kToggleView);
            ASSERT_EQ(nightTripperState.barView, 1);
        }
        EXPECT_EQ(texts.Showing("0h").size(), 2u);
        for (const char* own : {"0h", "12h", "NGC7000", "C5", "M31", "Jupiter", "IC10"})
            EXPECT_EQ(texts.NotWholeInside(screen, own), std::vector<std::string>{});
        EXPECT_EQ(texts.Overprinted(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesDayAndNight, NightTripperScaled,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

}  // namespace
