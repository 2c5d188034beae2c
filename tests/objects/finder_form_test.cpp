// The finder: the keypad's rules per catalog, the TYC key, the look-up by halving over the
// object database, and the form's Sky, Clear and Goto on the headless screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/catalog_fixture.h"
#include "catalog/catalog_set.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/object_selection.h"
#include "catalog/records.h"
#include "catalog/selection_list.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "fixture_catalogs.h"
#include "objects/finder_form.h"
#include "objects/object_form_links.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/list_views.h"
#include "shell/forms_fixture.h"
#include "sky/engine/chart_services.h"
#include "sky/observing/drawing/object_pictures.h"
#include "support/drawn_texts.h"
#include "support/pad_typing.h"
#include "support/recorded_reports.h"
#include "screen_checks.h"

using namespace finder_form;

namespace {

TEST(FinderTycho, KeysAndFormatChecks) {
    struct Case {
        const char* text;
        bool ok;
        long long key;
    } cases[] = {{"1234-56-1", true, 123400056LL}, {"9537-99999-1", true, 953799999LL}, {"1234", false, 0},
                 {"1234-", false, 0},               {"99999-1-1", false, 0},             {"0-5-1", false, 0},
                 {"1234-123456789012345", false, 0}, {"1234-0-1", false, 0},            {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t key = -1;
        EXPECT_EQ(ParseTychoKey(c.text, &key), c.ok);
        if (c.ok) {
            EXPECT_EQ(key, c.key);
        }
    }
}

class FinderDatabase : public CatalogTest {};

TEST_F(FinderDatabase, HalvingFindsTheNumberOfItsOwnCatalog) {
    WriteFile(Data(kDefaultStarsFile), 0, kCreatorDefaultStars, kStarRecordSize, 3, [](std::uint32_t, std::uint8_t*) {});
    WriteFile(Data(kMoonFile), kMoonFileVersion, kCreatorMoon, kMoonFeatureRecordSize, 10,
              [](std::uint32_t, std::uint8_t*) {});
    const std::vector<std::pair<int, int>> keys = {{29, 5}, {29, 9}, {42, 1}, {42, 5}, {42, 9}, {42, 224}};
    WriteFile(Data(kObjects1kFile), kObjectFileVersion, kCreatorObjects, kObjectRecordSize,
              static_cast<std::uint32_t>(keys.size()), [&](std::uint32_t i, std::uint8_t* r) {
                  ObjectRecord o;
                  o.catalog = static_cast<std::uint32_t>(keys[i].first);
                  o.number = static_cast<std::uint32_t>(keys[i].second);
                  EncodeObjectRecord(o, r);
              });
    ASSERT_EQ(OpenCatalogDatabases(0), 1);
    EXPECT_EQ(FindCatalogRecord(42, 5), 3);
    EXPECT_EQ(FindCatalogRecord(29, 5), 0);
    EXPECT_EQ(FindCatalogRecord(42, 224), 5);
    EXPECT_EQ(FindCatalogRecord(42, 7), -1);
    EXPECT_EQ(FindCatalogRecord(42, 4000000000LL), -1);
    EXPECT_EQ(FindCatalogRecord(kCatalogUgc, 5), -1);  // no object of it in the database
}

class FinderForm : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        savedEntry = finderEntry;
        finderEntry = FinderEntry{};
        objectSelection = ObjectSelection{};
        chartCentreRequest.index = -1;
        ASSERT_EQ(AllocSelectionList(), 1);
        ClearRecordedReports();
        SetFormDialogProc(FormId::Finder, &FinderAssistant);
        StartWithMainWindow(&FormHostProc);
        RunUntilIdle();
        Call([] { SetObservingDateTime(2025, 1, 31, 21, 0, 0); });
    }
    void TearDown() override {
        Stop();
        SetFormDialogProc(FormId::Finder, nullptr);
        FormScreenFixture::TearDown();
        FreeSelectionList();
        finderEntry = savedEntry;
        objectSelection = ObjectSelection{};
    }
    void OpenOn(int catalog) {
        Call([=] {
            chartCentreRequest.index = catalog;
            GotoForm(FormId::Finder);
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        ASSERT_EQ(finderEntry.catalog, catalog);
    }
    void Type(const std::vector<int>& digits) {
        for (int d : digits) Command(kDigit0 + d);
    }
    std::string Prefix(int catalog) {
        std::string p(CatalogTable[catalog].prefix, strnlen(CatalogTable[catalog].prefix, 10));
        while (!p.empty() && p.back() == ' ') p.pop_back();
        return p;
    }
    FinderEntry savedEntry{};
};

TEST_F(FinderForm, KeypadRulesByCatalog) {
    const std::string popup = "Please use the popup list to select your object and not the numeric keyboard.\n";
    struct Case {
        int catalog;
        std::vector<int> digits;
        std::string digitsKept;
        std::vector<std::string> messages;
    } cases[] = {
        {kCatalogMessier, {1, 1, 0, 1}, "110", {}},
        {kCatalogHerschel, {1, 2, 3, 4}, "123", {}},
        {kCatalogCaldwell, {1, 1, 0}, "11", {}},
        {kCatalogPlanet, {3}, "", {popup}},
        {kCatalogConstellation, {3}, "", {popup}},
        {kCatalogBrightStar, {3}, "", {popup}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalog);
        OpenOn(c.catalog);
        Command(kClear);
        ClearRecordedReports();
        Type(c.digits);
        EXPECT_EQ(Text(kNumber), c.digitsKept.empty() ? "" : Prefix(c.catalog) + c.digitsKept);
        EXPECT_EQ(ReportTexts(), c.messages);
    }
    // Catalogs a chart or list request can bring: a limit, and one without objects here.
    ClearRecordedReports();
    Call([] {
        finderEntry.catalog = kCatalogHr;
        finderEntry.designation[0] = '\0';
        SetField(kNumber, "");
        for (int d : {1, 2, 3, 4, 5}) CheckFinderDigit(d);
        finderEntry.catalog = kCatalogUgc;
        CheckFinderDigit(1);
    });
    EXPECT_EQ(ReportTexts(),
              (std::vector<std::string>{"To many digits\n", "Sorry, there is no object available from this catalog "
                                                            "using your current object database.\n"}));
}

TEST_F(FinderForm, SkyClearGotoAndTheTychoFormat) {
    OpenOn(kCatalogMessier);
    ClearRecordedReports();
    Command(kSky);
    Command(kGoto);
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"Sorry, no object was found.\n",
                                                       "Please select at least one object.\n"}));
    Type({1, 3});
    Command(kClear);
    EXPECT_EQ(Text(kNumber), "");
    EXPECT_EQ(finderEntry.designation[0], '\0');
    EXPECT_EQ(finderEntry.found, 0);

    ClearRecordedReports();
    Call([] {
        finderEntry.catalog = kCatalogTycho;
        SetField(kNumber, "TYC1234");
        FinderLookup(0);
        SetField(kNumber, "TYC1234-123456789012");
        FinderLookup(0);
    });
    const std::string format = "It seems the format is not correct.\nPlease use this one:\nTYCnnnn-nnnnnn-1";
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{format, format}));
}

// The finder over the fixture catalogs, with the forms it asks for recorded.
std::vector<int> askedForms;
platform::LResult RecordingHost(platform::Window w, unsigned m, platform::WParam wp, platform::LParam lp) {
    if (m == platform::kMsgCommand && platform::LowWord(wp) == kCmdShowForm)
        askedForms.push_back(static_cast<int>(lp & 0xFFFF));
    return FormHostProc(w, m, wp, lp);
}
int questions = 0;
int answerNo = 0;
int CountQuestion(const char*, const char*) {
    ++questions;
    return answerNo;
}

class FinderCatalogs : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        savedEntry = finderEntry;
        savedSite = observerLocation;
        finderEntry = FinderEntry{};
        objectSelection = ObjectSelection{};
        chartCentreRequest.index = -1;
        SetSiteLatitude(50.0f);
        observerLocation.longitude = -8.0f;
        observerLocation.zoneMinutes = 60;
        preferences.word[pref::timeUpdateMode] = 1;
        ASSERT_EQ(AllocSelectionList(), 1);
        askedForms.clear();
        questions = answerNo = 0;
        ReportHooks report;
        report.askYesNo = &CountQuestion;
        SetReportHooks(report);
        SetFormDialogProc(FormId::Finder, &FinderAssistant);
        StartWithMainWindow(&RecordingHost);
        RunUntilIdle();
        Call([this] {
            catalogs.Open(home / "catalogs");
            SetObservingDateTime(2025, 1, 31, 21, 0, 0);
        });
        ClearRecordedReports();
    }
    void TearDown() override {
        Stop();
        catalogs.Close();
        SetFormDialogProc(FormId::Finder, nullptr);
        SetReportHooks(ReportHooks{});
        FormScreenFixture::TearDown();
        platform::SetInstallRoot({});
        platform::SetHomeRoot({});
        FreeSelectionList();
        finderEntry = savedEntry;
        observerLocation = savedSite;
        objectSelection = ObjectSelection{};
    }
    // Opens the finder on a catalog from `from` (0: from the home form).
    void OpenOn(int catalog, int from = 0) {
        Call([=] {
            if (from) PushFormHistory(from);
            chartCentreRequest.index = catalog;
            GotoForm(FormId::Finder);
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        askedForms.clear();
    }
    void Type(const std::vector<int>& digits) {
        for (int d : digits) Command(kDigit0 + d);
    }
    // As the user picks: a tap on the designation opens the list, a tap on the row.
    void PickRow(int row) { Pick(kObjectPopup, kObjectList, row); }
    // The object of a list row (row 0 or more), else of the number typed and found.
    void Choose(int row, const std::vector<int>& typed) {
        if (row >= 0) {
            PickRow(row);
            return;
        }
        Command(kClear);
        Type(typed);
        Command(kFind);
    }
    std::string FoundPicture() { return pictureState.foundName; }
    bool GradeShown() {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(kGrade)); });
        return shown;
    }
    FixtureCatalogs catalogs;
    FinderEntry savedEntry{};
    ObserverLocation savedSite{};
};

TEST_F(FinderCatalogs, ListPickingAndPictureNamesByCatalog) {
    int cru = -1;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::string(ConstellationTable[i].abbreviation) == "Cru") cru = i;
    ASSERT_GE(cru, 0);
    struct Case {
        int catalog;
        int row;                 // picked from the list, or -1
        std::vector<int> typed;  // else typed and found
        std::string shown, picture;
        int folder;  // the catalog whose picture folder is looked in
    } cases[] = {
        {kCatalogPlanet, 5, {}, "Jupiter", "Jupiter", kCatalogPlanet},
        {kCatalogConstellation, cru, {}, ConstellationTable[cru].name, "Cru", kCatalogConstellation},
        // The pictures of the record it stands for.
        {kCatalogCaldwell, -1, {2}, "C2", "NGC40", kCatalogNgc},
        {kCatalogHerschel, -1, {1}, "NGC40", "NGC40", kCatalogNgc},
        {kCatalogMessier, -1, {3, 1}, "M31", "M31", kCatalogMessier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        OpenOn(c.catalog);
        pictureState.foundName[0] = '\0';
        Choose(c.row, c.typed);
        EXPECT_EQ(finderEntry.found, 1);
        EXPECT_TRUE(IsObjectSelected());
        EXPECT_EQ(std::string(objectSelection.displayName), c.shown);
        EXPECT_EQ(FoundPicture(), c.picture);
        EXPECT_EQ(pictureState.catalogCode, c.folder);
    }
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
}

// The catalogs without a number to type are found through the list: a tap opens it with a
// row per object, shown whole, a tap on a row finds it, and Find finds it again.
TEST_F(FinderCatalogs, TheListFindsAPlanetACometAConstellationAndABrightStar) {
    int ori = -1;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::string(ConstellationTable[i].abbreviation) == "Ori") ori = i;
    struct Case {
        int catalog, row, rows;
        std::string shown;
    } cases[] = {{kCatalogPlanet, 5, 10, "Jupiter"},
                 {kCatalogComet, 1, 2, "(4) Vesta"},
                 {kCatalogConstellation, ori, kConstellationCount, "Orion"},
                 {kCatalogBrightStar, 2, 3, "Sirius"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        OpenOn(c.catalog);
        ASSERT_TRUE(popup_taps::Open(Item(kObjectPopup), Item(kObjectList)));
        EXPECT_EQ(GetListCount(Item(kObjectList)), c.rows);
        const popup_taps::ShownRows shown = popup_taps::Shown(Item(kObjectList));
        EXPECT_TRUE(shown.whole);
        EXPECT_GE(shown.rows, std::min(c.rows, 8));
        ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), c.row));
        RunUntilIdle();
        EXPECT_EQ(finderEntry.found, 1);
        EXPECT_EQ(std::string(objectSelection.displayName), c.shown);
        EXPECT_EQ(Label(kObjectPopup), c.shown);
        Command(kFind);
        EXPECT_EQ(finderEntry.found, 1);
        EXPECT_EQ(std::string(objectSelection.displayName), c.shown);
    }
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
}

// C2 (NGC 40) is of magnitude 11.4 as its record holds it (11.3999996 in single precision):
// the Finder shows 11.4, as ObjectInfo does (which took it through the selection list's tenths
// and read 11.3).
TEST_F(FinderCatalogs, TheMagnitudeReadsAsObjectInfoShowsIt) {
    OpenOn(kCatalogCaldwell);
    Command(kClear);
    DrawnTexts texts;
    Type({2});
    Command(kFind);
    ASSERT_EQ(finderEntry.found, 1);
    EXPECT_EQ(texts.Showing("11.").size(), 1u);
    EXPECT_EQ(texts.Showing("11.4").size(), 1u);
}

// An object no source gives a magnitude (0 in its record) reads "-" on its magnitude row and
// has no grade; the next object found with one is graded again.
TEST_F(FinderCatalogs, AnObjectWithoutAMagnitudeShowsNoneAndNoGrade) {
    Call([this] { catalogs.ForgetMagnitude(29, 342); });  // C5, IC 342
    OpenOn(kCatalogCaldwell);
    struct Case {
        int number;
        const char* magnitude;
        bool graded;
    } cases[] = {{2, "11.4", true}, {5, "-", false}, {2, "11.4", true}};
    int rowHeight = 0;  // the rows keep the form's font with or without a grade drawn
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Command(kClear);
        DrawnTexts texts;
        Type({c.number});
        Command(kFind);
        ASSERT_EQ(finderEntry.found, 1);
        const std::vector<DrawnText> label = texts.Showing("Mag");
        ASSERT_EQ(label.size(), 1u);
        if (rowHeight == 0) rowHeight = label[0].box.Height();
        EXPECT_EQ(label[0].box.Height(), rowHeight);
        int onTheRow = 0;
        for (const DrawnText& t : texts.Showing(c.magnitude))
            onTheRow += t.text == c.magnitude && t.box.top >= label[0].box.top - 2 && t.box.bottom <= label[0].box.bottom + 2;
        EXPECT_EQ(onTheRow, 1);
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(kGrade)); });
        EXPECT_EQ(shown, c.graded);
        EXPECT_EQ(texts.Showing("Very ").size() + texts.Showing("Easy").size() + texts.Showing("Difficult").size() +
                      texts.Showing("Too faint").size(),
                  c.graded ? 1u : 0u);
    }
}

// With nothing found yet the object list opens with the trigger empty (it read the list's
// first row, "Moon"); once an object is found it names that object.
TEST_F(FinderCatalogs, TheObjectListOpensOnTheObjectFoundOrNothing) {
    OpenOn(kCatalogPlanet);
    bool opened = false;
    EXPECT_EQ(TriggerTextsOnceOpen(Item(kObjectPopup), Item(kObjectList), &opened), std::vector<std::string>{});
    EXPECT_TRUE(opened);
    ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), 5));
    RunUntilIdle();
    EXPECT_EQ(TriggerTextsOnceOpen(Item(kObjectPopup), Item(kObjectList), &opened), std::vector<std::string>{"Jupiter"});
    ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), 5));
    RunUntilIdle();
}

TEST_F(FinderCatalogs, OkSkyAndBack) {
    // Ok from the chart with an object found goes to it on the chart.
    OpenOn(kCatalogMessier, 1900);
    Type({3, 1});
    Command(kOk);
    EXPECT_EQ(askedForms, std::vector<int>{1900});
    EXPECT_EQ(questions, 0);  // M31 is up
    // Ok from another form only goes back.
    OpenOn(kCatalogMessier, 112);
    Command(kOk);
    EXPECT_EQ(askedForms, std::vector<int>{112});

    // Sky for an object under the horizon asks only in the chart modes that would hide it.
    int cru = -1;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::string(ConstellationTable[i].abbreviation) == "Cru") cru = i;
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        preferences.word[pref::chartMode] = mode;
        OpenOn(kCatalogConstellation, 112);
        PickRow(cru);
        questions = 0;
        Command(kSky);
        EXPECT_EQ(questions, mode == 0 || mode == 1 || mode == 3 ? 1 : 0);
        EXPECT_EQ(askedForms, std::vector<int>{1900});
    }
}

// The number typed with the text pad (a tap on the number field opens it) is what Find, Ok
// and Sky look up, in every catalog, with the keypad's limits: typed alone or after the
// catalog's prefix in either case, it is taken as the keypad's digits; what the keypad
// would not take is refused with a message naming it, and the field keeps what it showed.
// The field was never read: Find emptied it and found nothing, Sky said nothing was found.
TEST_F(FinderCatalogs, TheNumberTypedWithTheTextPadIsLookedUp) {
    const std::string popup = "Please use the popup list to select your object and not the numeric keyboard.\n";
    struct Case {
        int catalog;
        std::string typed;
        std::string found;  // the designation found, or "" for a refusal
        std::string told;   // the refusal's message ("" none)
    } const cases[] = {
        {kCatalogMessier, "31", "M31", ""},
        {kCatalogMessier, "M31", "M31", ""},
        {kCatalogMessier, " m 031 ", "M31", ""},
        {kCatalogMessier, "111", "", "There is no M111.\nMessier numbers run from 1 to 110."},
        {kCatalogMessier, "M0", "", "There is no M0.\nMessier numbers run from 1 to 110."},
        {kCatalogMessier, "M4x", "", "\"M4x\" is not a Messier number.\nType the number, with or without \"M\" before it."},
        {kCatalogMessier, "NGC224", "", "\"NGC224\" is not a Messier number.\nType the number, with or without \"M\" before it."},
        {kCatalogCaldwell, "C5", "C5", ""},
        {kCatalogCaldwell, "110", "", "There is no C110.\nCaldwell numbers run from 1 to 109."},
        {kCatalogHerschel, "h2", "NGC129", ""},
        {kCatalogHerschel, "401", "", "There is no H401.\nHerschel numbers run from 1 to 400."},
        {kCatalogBestNgc, "SAC1", "NGC40", ""},
        {kCatalogPlanet, "5", "", popup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenOn(c.catalog);
        Command(kClear);
        ClearRecordedReports();
        TypeThroughPad(Item(kNumber), c.typed);
        const std::string field = Text(kNumber);
        EXPECT_EQ(ReportTexts(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        Command(kFind);
        EXPECT_EQ(finderEntry.found, c.found.empty() ? 0 : 1);
        if (c.found.empty()) {
            EXPECT_EQ(field, "") << "a refusal leaves the field as it was";
            continue;
        }
        EXPECT_EQ(std::string(objectSelection.displayName), c.found);
        EXPECT_EQ(Text(kNumber), c.found) << "the field shows what was found";
    }

}

// Ok and Sky look up what was typed too, without a Find first; a digit of the keypad goes
// on from it.
TEST_F(FinderCatalogs, OkAndSkyTakeTheNumberTypedWithTheTextPad) {
    OpenOn(kCatalogMessier, 112);
    Command(kClear);
    TypeThroughPad(Item(kNumber), "3");
    Type({1});
    Command(kOk);
    EXPECT_EQ(std::string(objectSelection.displayName), "M31");
    EXPECT_EQ(askedForms, std::vector<int>{112});
    OpenOn(kCatalogMessier, 112);
    Command(kClear);
    TypeThroughPad(Item(kNumber), "M1");
    Command(kSky);
    EXPECT_EQ(std::string(objectSelection.displayName), "M1");
    EXPECT_EQ(askedForms, std::vector<int>{1900});
}

// The text the finder draws beside a row's label (each row is its label, then its value).
std::string RowValue(const DrawnTexts& texts, const std::string& label) {
    const std::vector<DrawnText> shown = texts.Showing();
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        if (shown[i].text == label) return shown[i + 1].text;
    return "(no " + label + " row)";
}

// A planet's and a comet's place, of date when the list gives it, is shown as ObjectInfo
// and the chart tell it, not taken to the date a second time (Jupiter read 09h59m32
// +13°10'12 for 09h58m04 +13°17'58 in Paris on 2026-12-10 at 21:00). A constellation
// shows no magnitude and no size, which it has not.
TEST_F(FinderCatalogs, ShowsABodysAndACometsPlaceOfDateAsItIsAndNoFiguresForAConstellation) {
    Call([] {
        SetSiteLatitude(48.85f);
        observerLocation.longitude = -2.35f;
        observerLocation.zoneMinutes = 60;
    });
    struct Case {
        int catalog, row;
        int year, month, day;
        std::string name;
    } const cases[] = {{kCatalogPlanet, 5, 2026, 12, 10, "Jupiter"},
                       {kCatalogComet, 0, 2020, 7, 20, "C/2020 F3 (NEOWISE)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call([&] { SetObservingDateTime(c.year, c.month, c.day, 21, 0, 0); });
        OpenOn(c.catalog);
        DrawnTexts texts;
        PickRow(c.row);
        RunUntilIdle();
        ASSERT_EQ(finderEntry.found, 1);
        const ObjectRef& o = objectSelection.object;
        char ra[32], dec[32];
        Call([&] {
            HMSToStr(ra, sizeof ra, o.ra);
            DMSToStr(dec, sizeof dec, o.dec);
        });
        EXPECT_EQ(RowValue(texts, "RA"), ra);
        EXPECT_EQ(RowValue(texts, "Dec"), dec);
        EXPECT_LT(std::fabs(finderEntry.ra - o.ra) * 54000.0, 1.0);  // arc seconds of time x 15
        EXPECT_LT(std::fabs(finderEntry.dec - o.dec) * 3600.0, 1.0);
    }
    // Jupiter where ephem places it (09:58:05.9 +13:17:49.8 from Paris), within a few
    // arc seconds of its geocentric place, not 22' away.
    Call([] { SetObservingDateTime(2026, 12, 10, 21, 0, 0); });
    OpenOn(kCatalogPlanet);
    PickRow(5);
    EXPECT_NEAR(finderEntry.ra, 9.0 + 58.0 / 60 + 5.9 / 3600, 3.0 / 3600);
    EXPECT_NEAR(finderEntry.dec, 13.0 + 17.0 / 60 + 49.8 / 3600, 15.0 / 3600);

    int ori = -1;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::string(ConstellationTable[i].abbreviation) == "Ori") ori = i;
    OpenOn(kCatalogConstellation);
    DrawnTexts texts;
    PickRow(ori);
    RunUntilIdle();
    ASSERT_EQ(finderEntry.found, 1);
    EXPECT_EQ(RowValue(texts, "Mag"), "Eye.");  // nothing drawn between the two labels
    EXPECT_EQ(RowValue(texts, "Size"), "Rise & Set");
    EXPECT_EQ(RowValue(texts, "Const"), "Ori");
}

// Only a measured size is shown: a bright star's record carries 1.0 and a comet's 0.5 in
// its place, which the Finder showed as "Size 1.0" and "Size 0.5".
TEST_F(FinderCatalogs, NoSizeWhereNoneWasMeasured) {
    struct Case {
        int catalog, row;
        std::vector<int> typed;
        std::string size;
    } const cases[] = {
        {kCatalogBrightStar, 2, {}, ""},       // Sirius
        {kCatalogComet, 0, {}, ""},            // NEOWISE
        {kCatalogMessier, -1, {3, 1}, "189.1"},  // M31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalog);
        OpenOn(c.catalog);
        DrawnTexts texts;
        Choose(c.row, c.typed);
        RunUntilIdle();
        ASSERT_EQ(finderEntry.found, 1);
        EXPECT_EQ(RowValue(texts, "Size"), c.size.empty() ? "Rise & Set" : c.size);  // nothing between the labels
    }
}

TEST_F(FinderCatalogs, TheEntrySurvivesClosingAndReopening) {
    OpenOn(kCatalogMessier);
    Type({3, 1});
    Command(kFind);
    ASSERT_EQ(finderEntry.found, 1);
    Call([] { GotoForm(FormId::Home); });
    RunUntilIdle();
    Call([] { GotoForm(FormId::Finder); });
    RunUntilIdle();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
    EXPECT_EQ(finderEntry.catalog, kCatalogMessier);
    EXPECT_EQ(finderEntry.found, 1);
    EXPECT_EQ(Text(kNumber), "M31");
    EXPECT_EQ(std::string(objectSelection.displayName), "M31");

    // The ephemeris opens on the object found.
    askedForms.clear();
    Command(kEphemeris);
    EXPECT_EQ(askedForms, std::vector<int>{2530});
    EXPECT_EQ(objectSelection.object.catalog, static_cast<std::uint32_t>(kCatalogMessier));
}

// Opened from the menu or on a form's request the finder shows no object the user did not
// choose: an empty designation and no row chosen, so Find finds nothing. Reopened after a
// find it names that object, whole, with its row chosen.
TEST_F(FinderCatalogs, OpensOnNothingNobodyChoseAndReopensOnTheObjectFound) {
    auto chosenRow = [this] {
        int row = -2;
        Call([&] { row = GetListSelection(kObjectList); });
        return row;
    };
    for (int catalog : {kCatalogCaldwell, kCatalogMessier, kCatalogConstellation}) {
        SCOPED_TRACE(catalog);
        OpenOn(catalog);
        EXPECT_EQ(Label(kObjectPopup), " ");
        EXPECT_EQ(chosenRow(), -1);
        EXPECT_EQ(Text(kNumber), "");
        Command(kFind);
        EXPECT_EQ(finderEntry.found, 0);
        EXPECT_FALSE(GradeShown());  // nothing found has no grade
    }
    int tra = -1;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::string(ConstellationTable[i].abbreviation) == "TrA") tra = i;
    ASSERT_GE(tra, 0);
    PickRow(tra);
    ASSERT_EQ(finderEntry.found, 1);
    EXPECT_TRUE(GradeShown());
    EXPECT_EQ(Label(kObjectPopup), ConstellationTable[tra].name);
    Call([] { GotoForm(FormId::Home); });
    RunUntilIdle();
    Call([] { GotoForm(FormId::Finder); });
    RunUntilIdle();
    EXPECT_EQ(Text(kNumber), ConstellationTable[tra].name);  // "Triangulum Australe", not cut to 10
    EXPECT_EQ(Label(kObjectPopup), ConstellationTable[tra].name);
    EXPECT_EQ(chosenRow(), tra);
    Command(kFind);
    EXPECT_EQ(finderEntry.found, 1);
}

// Each screen scale, by day and at night: the designations and the number field show
// whole, the data rows are drawn in the form's colours (no day-white box behind them at
// night) and the day bar's hour labels stand on the form's background, not on a band of
// their own colour.
using FinderScaled = ScaledByDayAndNight<FinderCatalogs>;

TEST_P(FinderScaled, EveryTextShowsWholeInTheFormsColours) {
    const bool night = Night();
    int longest = 0;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::strlen(ConstellationTable[i].name) > std::strlen(ConstellationTable[longest].name)) longest = i;
    std::vector<std::string> cut;
    auto measure = [&] {
        Call([&] {
            const std::vector<std::string> more = CutTexts(formWindow, {kCatalogPopup, kObjectPopup, kNumber});
            cut.insert(cut.end(), more.begin(), more.end());
        });
    };
    OpenOn(kCatalogBrightStar);  // the longest catalog name
    measure();
    OpenOn(kCatalogConstellation);
    PickRow(longest);
    measure();
    Call([] { GotoForm(FormId::Finder); });  // reopened: the name in the number field
    RunUntilIdle();
    measure();
    OpenOn(kCatalogMessier);
    Type({1});
    Command(kFind);
    ASSERT_EQ(finderEntry.found, 1);
    measure();
    EXPECT_EQ(cut, std::vector<std::string>{});

    // The rows from 128 down to the day bar of the ninth row (224), in the form's colours.
    const platform::Color back = GetBackColor();
    if (night) {
        EXPECT_EQ(Count(2, 128, 140, 236, platform::Rgb(255, 255, 255)), 0);
    }
    EXPECT_GT(Count(2, 128, 140, 236, GetForeColor()), 50);
    // The hour labels above the bar (x 80 on, from 4 units above the row): mostly the form's
    // background, with the labels' ink on it.
    const int band = Count(80, 220, 220, 228, back);
    EXPECT_GT(band, 140 * 8 * 3 / 4 * Scale() * Scale());
    EXPECT_LT(band, 140 * 8 * Scale() * Scale());
}

INSTANTIATE_TEST_SUITE_P(ScalesDayAndNight, FinderScaled, ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

// The finder chart under the data on screens taller than 240 units, the description
// under it above 320; a landscape screen has room for neither.
class FinderScreens : public FinderCatalogs, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    FinderScreens() {
        options.width = GetParam().first;
        options.height = GetParam().second;
    }
};

TEST_P(FinderScreens, ChartAndDescriptionByScreenHeight) {
    const int height = GetParam().second;
    // C2 stands for NGC 40, which has a description; Jupiter has none.
    OpenOn(kCatalogCaldwell);
    Command(kClear);
    Type({2});
    Command(kFind);
    ASSERT_EQ(finderEntry.found, 1);
    EXPECT_EQ(finderPanel.chart, height > 240 ? 1 : 0);
    EXPECT_EQ(finderPanel.description, height > 320 ? 1 : 0);
    OpenOn(kCatalogPlanet);
    PickRow(5);
    ASSERT_EQ(finderEntry.found, 1);
    EXPECT_EQ(finderPanel.chart, height > 240 ? 1 : 0);
    EXPECT_EQ(finderPanel.description, 0);
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Heights, FinderScreens,
                         ::testing::Values(std::pair{320, 240}, std::pair{240, 320}, std::pair{240, 400}));

TEST_F(FinderForm, InfoDescriptionAndGradeButtonsHaveTheirPictures) {
    OpenOn(kCatalogMessier);
    for (const auto& [id, bitmap] : {std::pair{kInfo, 5076}, std::pair{kDescription, 5125}, std::pair{kGrade, 5002}}) {
        SCOPED_TRACE(id);
        int shown = 0;
        Call([&, id = id] {
            const auto* st = reinterpret_cast<const ButtonState*>(platform::GetUserData(Item(id)));
            shown = st ? st->bitmapId : -999;
        });
        EXPECT_EQ(shown, bitmap);
    }
}

}  // namespace
