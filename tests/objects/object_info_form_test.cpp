// The object information form on the headless screen: its pages and stepping, the fields of
// objects whose places the program computes itself, GoTo, the chart command, the help texts
// and the description by catalog, with recording links in place of the planet views and the
// telescope.
#include "astro/time_scales_internal.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "catalog/catalog_fixture.h"
#include "catalog/catalog_set.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/descriptions.h"
#include "catalog/designations.h"
#include "catalog/display_angles.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/oculars.h"
#include "catalog/pointing_place.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "fixture_catalogs.h"
#include "objects/ephemeris_form.h"
#include "objects/object_form_links.h"
#include "objects/object_info_form.h"
#include "platform/paths.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "shell/utilities_internal.h"
#include "sky/observing/comet_position.h"
#include "sky/observing/sky_brightness.h"
#include "sky/observing/visibility.h"
#include "support/drawn_texts.h"
#include "support/fixture_files.h"
#include "support/moon_event_days.h"
#include "support/recorded_reports.h"
#include "support/shown_angle.h"
#include "support/test_pictures.h"
#include "screen_checks.h"

namespace fs = std::filesystem;
using namespace object_info;

namespace {

struct Recorded {
    std::vector<int> formsAsked;
    std::vector<std::string> calls;
    std::vector<Bounds> bands;
    double gotoRa = 0, gotoDec = 0;
    int gotoMode = -99;
};
Recorded rec;

platform::LResult RecordingHost(platform::Window w, unsigned m, platform::WParam wp, platform::LParam lp) {
    if (m == platform::kMsgCommand && platform::LowWord(wp) == kCmdShowForm)
        rec.formsAsked.push_back(static_cast<int>(lp & 0xFFFF));
    return FormHostProc(w, m, wp, lp);
}

int answerNo = 0;
int RecordQuestion(const char* heading, const char*) {
    rec.calls.push_back(std::string("ask:") + heading);
    return answerNo;
}

class ObjectInfoForm : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        root = fs::temp_directory_path() /
               ("vk-objinfo-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "install" / "data");
        fs::create_directories(root / "home");
        platform::SetInstallRoot(root / "install");
        platform::SetHomeRoot(root / "home");
        CloseCatalogDatabases();
        savedTime = observingDateTime;
        savedSite = observerLocation;
        savedCurrent = currentObject;
        SetSiteLatitude(50.0f);
        observerLocation.longitude = -8.0f;
        observerLocation.zoneMinutes = 60;
        observerLocation.height = 0;
        preferences.word[pref::timeUpdateMode] = 1;
        preferences.word[pref::chartMode] = 2;
        SetObservingDateTime(2025, 1, 31, 21, 0, 0);
        objectSelection = ObjectSelection{};
        ASSERT_EQ(AllocSelectionList(), 1);
        ClearRecordedReports();
        rec = Recorded{};
        answerNo = 0;
        ObjectFormLinks links;
        links.scopeGoto = [](double ra, double dec, int mode) {
            rec.gotoRa = ra, rec.gotoDec = dec, rec.gotoMode = mode;
        };
        links.selectMarsView = [] { rec.calls.push_back("mars"); };
        links.selectJupiterView = [] { rec.calls.push_back("jupiter"); };
        links.selectSaturnView = [] { rec.calls.push_back("saturn"); };
        savedLinks = SetObjectFormLinks(links);
        SetFormDialogProc(FormId::ObjectInfo, &ObjectInfo);
        StartWithMainWindow(&RecordingHost);
        // The program's start reads the device clock: the tests' instant is set after it.
        RunUntilIdle();
        Call([] { SetObservingDateTime(2025, 1, 31, 21, 0, 0); });
    }
    void TearDown() override {
        Stop();
        SetLocalClockSource(nullptr);
        SetFormDialogProc(FormId::ObjectInfo, nullptr);
        SetObjectFormLinks(savedLinks);
        SetReportHooks(ReportHooks{});
        FormScreenFixture::TearDown();
        FreeSelectionList();
        CloseCatalogDatabases();
        observingDateTime = savedTime;
        observerLocation = savedSite;
        currentObject = savedCurrent;
        objectSelection = ObjectSelection{};
        platform::SetInstallRoot({});
        platform::SetHomeRoot({});
        fs::remove_all(root);
    }

    // Opens the form on object `number` (1-based) of `page`, as the chart tap and the lists do.
    void OpenOn(int page, int number) {
        Call([=] {
            ClearObjectSelection();
            currentObject.listPosition = page;
            currentObject.number = static_cast<std::uint32_t>(number);
            objectInfoState.listNumber = number;
            GotoForm(FormId::ObjectInfo);
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
    }
    int CatalogRow() {
        int row = -1;
        Call([&] { row = GetListSelection(kCatalogList); });
        return row;
    }
    platform::Color Pixel(int x, int y) {
        platform::Color c = 0;
        Call([&] {
            const platform::Surface* surface = platform::WindowSurface(formWindow);
            const platform::Point o = platform::WindowOrigin(formWindow);
            c = platform::PixelToColor(surface->Row(y + o.y)[x + o.x]);
        });
        return c;
    }
    static platform::Color Shown(platform::Color c) { return platform::PixelToColor(platform::ColorToPixel(c)); }
    int ButtonBitmap(int id) {
        int bitmap = 0;
        Call([&] {
            const auto* st = reinterpret_cast<const ButtonState*>(platform::GetUserData(Item(id)));
            bitmap = st ? st->bitmapId : -999;
        });
        return bitmap;
    }
    void Key(int key) {
        Call([=] { platform::SendMessage(formWindow, platform::kMsgKeyDown, static_cast<platform::WParam>(key), 0); });
        RunUntilIdle();
    }

    fs::path root;
    ObservingDateTime savedTime{};
    ObserverLocation savedSite{};
    CurrentObject savedCurrent{};
    ObjectFormLinks savedLinks{};
};

TEST(ObjectInfoPages, PageTableAndWrappingSteps) {
    struct Case {
        int page, catalog, category, type, size;
    } cases[] = {{1, 9, 3, 0, 109},  {3, 13, 13, 0, 89}, {4, 25, 7, 0, 400}, {5, 40, 2, 0, 110},
                 {6, 41, 14, 29, 70}, {7, 45, 1, 27, 10}, {8, 49, 9, 0, 110}, {10, -1, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(objectInfoPages[c.page].catalog, c.catalog);
        EXPECT_EQ(objectInfoPages[c.page].chartCategory, c.category);
        EXPECT_EQ(objectInfoPages[c.page].chartType, c.type);
        EXPECT_EQ(ObjectInfoPageSize(c.page), c.size);
    }
    EXPECT_STREQ(objectInfoPages[0].label, "BrightStars");
    EXPECT_STREQ(objectInfoPages[4].label, "Herschel");
    EXPECT_EQ(StepObjectInfoNumber(1, 109, 1), 1);
    EXPECT_EQ(StepObjectInfoNumber(1, 1, -1), 109);
    EXPECT_EQ(StepObjectInfoNumber(7, 4, 1), 5);
    EXPECT_EQ(StepObjectInfoNumber(10, 3, 1), 0);
}

TEST_F(ObjectInfoForm, APlanetShowsItsComputedPlaceAndSteppingWraps) {
    OpenOn(7, 6);  // Jupiter
    EXPECT_EQ(Label(kObjectPopup), "Jupiter");
    EXPECT_EQ(CatalogRow(), 7);  // "Planet"
    BodyRecord body{};
    ASSERT_TRUE(ComputePlanet(CurrentObserver(), MakeInstant(CurrentObserver(), 2025, 1, 31, 21, 0, 0),
                              preferences.word[pref::coordinateMode], &body, 5));
    char text[32];
    EXPECT_EQ(Text(kRa), HMSToStr(text, sizeof text, static_cast<float>(body.rightAscension)));
    EXPECT_EQ(Text(kDec), DMSToStr(text, sizeof text, static_cast<float>(body.declination)));
    const int seconds = static_cast<int>(std::lround(static_cast<float>(body.diameter) * 60.0));
    std::snprintf(text, sizeof text, "%d'%02d", seconds / 60, seconds % 60);
    EXPECT_EQ(Text(kSize), text);
    std::snprintf(text, sizeof text, "%.1f", static_cast<float>(body.magnitude));
    EXPECT_EQ(Text(kMagnitude), text);

    Key(platform::kKeyPageUp);
    EXPECT_EQ(Label(kObjectPopup), "Saturn");
    EXPECT_EQ(static_cast<int>(currentObject.number), 7);
    for (int i = 0; i < 4; ++i) Key(platform::kKeyDown);  // past the tenth body to the Sun
    EXPECT_EQ(static_cast<int>(currentObject.number), 1);
    Key(platform::kKeyUp);
    EXPECT_EQ(static_cast<int>(currentObject.number), 10);
}

TEST_F(ObjectInfoForm, AConstellationStandsAtItsLabelPlace) {
    OpenOn(3, 61);
    const ConstellationEntry& c = ConstellationTable[60];
    char text[32];
    EXPECT_EQ(Label(kObjectPopup), std::string(c.abbreviation) + ", " + c.name);
    // Constellations are placed by the coordinate mode like any fixed object: the label
    // place itself is what the form starts from.
    EXPECT_FLOAT_EQ(currentObject.object.ra, static_cast<float>(c.labelRa * 0.001));
    EXPECT_FLOAT_EQ(currentObject.object.dec, static_cast<float>(c.labelDec * 0.01));
    EXPECT_EQ(Text(kSize), "");
    EXPECT_EQ(Text(kConstellation), c.abbreviation);
    (void)text;
}

// The GoTo goes now: what is sent, and what must stand above the limit, is where a telescope
// sees the object at the device clock, whatever instant the form shows (here always 21:00,
// when Jupiter is high): a body at its topocentric place, a catalog place at its apparent
// place, both refracted.
TEST_F(ObjectInfoForm, GotoRulesAsACaseTable) {
    // A catalog declination on the meridian now whose place sent stands at `altitude`.
    const auto meridianDec = [](double altitude, float* ra, float* dec) {
        const Observer observer = CurrentObserver();
        const Instant now = DeviceClockInstant(observer);
        *ra = static_cast<float>(SiderealTimeOfClock(now.year, now.month, now.day, now.hour, now.minute, now.second,
                                                   observer.site.longitude, observer.site.zoneMinutes));
        double low = -60.0, high = 0.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2.0;
            double r = 0, d = 0, alt = 0, az = 0;
            ComputeApparentPosition(observer, now, *ra, mid, kModeTopocentricRefracted, &r, &d, &alt, &az);
            (alt < altitude ? low : high) = mid;
        }
        *dec = static_cast<float>((low + high) / 2.0);
    };
    constexpr double kOwnPlace = 99.0;
    struct Case {
        const char* name;
        int page, number;
        double altitude;  // kOwnPlace: the object's own place
        int hour;         // of the device clock
        std::string message;
    } cases[] = {
        {"jupiter", 7, 6, kOwnPlace, 21, ""},
        {"jupiter set now", 7, 6, kOwnPlace, 12, "This object is below the horizon\n"},
        {"the moon", 7, 2, kOwnPlace, 15, ""},
        {"a hundredth below 2.0", 3, 61, kLowestGotoAltitude - 0.01, 21, "This object is below the horizon\n"},
        {"a hundredth above 2.0", 3, 61, kLowestGotoAltitude + 0.01, 21, ""},
        {"sun below", 7, 1, kOwnPlace, 21, "This object is below the horizon\n"},
        {"sun above", 7, 1, kOwnPlace, 12, "Sorry, GoTo to the Sun is disabled.\n"},
        {"orion", 3, 61, kOwnPlace, 21, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocalClockSource([&c] { return LocalDateTimeFields{2025, 1, 31, c.hour, 0, 0}; });
        OpenOn(c.page, c.number);
        ClearRecordedReports();
        rec.gotoMode = -99;
        Call([&] {
            if (c.altitude != kOwnPlace) meridianDec(c.altitude, &currentObject.object.ra, &currentObject.object.dec);
            ObjectInfoGoto();
        });
        EXPECT_EQ(ReportTexts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        if (!c.message.empty()) {
            EXPECT_EQ(rec.gotoMode, -99) << "nothing sent";
            continue;
        }
        EXPECT_EQ(rec.gotoMode, kModeNone);
        double ra = 0, dec = 0, alt = 0, az = 0;
        Call([&] {
            const Observer observer = CurrentObserver();
            const ObjectRef& o = currentObject.object;
            if (c.page == 7)
                ASSERT_TRUE(ComputeBodyPointingPlace(observer, DeviceClockInstant(observer), c.number - 1, &ra, &dec));
            else
                ComputeApparentPosition(observer, DeviceClockInstant(observer), o.ra, o.dec, kModeTopocentricRefracted,
                                        &ra, &dec, &alt, &az);
        });
        EXPECT_LT(AngularSeparation(rec.gotoRa, rec.gotoDec, ra, dec) * 3600.0, 0.01);
    }
    SetLocalClockSource(nullptr);

    OpenOn(kObjectInfoFinderPage, -1);
    ClearRecordedReports();
    Command(kGoto);
    Command(kSky);
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"Please select at least one object.\n",
                                                       "Please select at least one object.\n"}));
}

TEST_F(ObjectInfoForm, FieldHelpAndTheRiseAndSetMessage) {
    OpenOn(7, 6);
    int vowel = -1, consonant = -1;
    for (int i = 1; i < kObjectTypeCount; ++i) {
        const char first = ObjectTypeTable[i].name[0];
        if (!first) continue;
        if (std::strchr("AEIOUaeiou", first) && vowel < 0) vowel = i;
        if (!std::strchr("AEIOUaeiou", first) && consonant < 0) consonant = i;
    }
    ASSERT_GE(vowel, 0);
    ASSERT_GE(consonant, 0);
    ClearRecordedReports();
    Call([&] {
        currentObject.object.type = vowel;
        ShowObjectFieldHelp(1);
        currentObject.object.type = consonant;
        ShowObjectFieldHelp(1);
        currentObject.object.constellation = 60;
        ShowObjectFieldHelp(0);
        ShowObjectFieldHelp(17);
    });
    EXPECT_EQ(ReportTexts(),
              (std::vector<std::string>{std::string("The current object is an\n") + ObjectTypeTable[vowel].name,
                                        std::string("The current object is a\n") + ObjectTypeTable[consonant].name,
                                        std::string("Constellation (") + ConstellationTable[60].abbreviation + ")\n" +
                                            ConstellationTable[60].name}));
    Command(kSize);  // no box
    EXPECT_EQ(RecordedReports().size(), 3u);

    struct Case {
        RiseSetStatus status;
        double rise, transit, set;
        std::string heading;
    } cases[] = {{RiseSetStatus::kRisesAndSets, 6.5, 13.0, 19.5, "\x95 Rise    "},
                 {RiseSetStatus::kNeverSets, 0, 1.5, kNeverSetsHour, "\x95 Circumpolar object\n\x95 Transit "},
                 {RiseSetStatus::kNeverRises, 0, 0, 0, "\x95 Object never visible.\n"}};
    for (const Case& c : cases) {
        ClearRecordedReports();
        Call([&] {
            objectInfoState.status = c.status;
            objectInfoState.rise = c.rise, objectInfoState.transit = c.transit, objectInfoState.set = c.set;
            ShowRiseSetMessage();
        });
        ASSERT_EQ(RecordedReports().size(), 1u);
        EXPECT_EQ(ReportText(0).substr(0, c.heading.size()), c.heading);
    }
    char t[24];
    HMSToStr(t, sizeof t, 13.0);
    EXPECT_NE(ReportTexts().size(), 0u);
    Call([&] {
        objectInfoState.status = RiseSetStatus::kRisesAndSets;
        objectInfoState.rise = 6.5, objectInfoState.transit = 13.0, objectInfoState.set = 19.5;
        ShowRiseSetMessage();
    });
    EXPECT_NE(ReportTexts().back().find(std::string("\x95 Transit ") + t + "\n\x95 Set     "), std::string::npos);
}

TEST_F(ObjectInfoForm, DescriptionByCatalog) {
    struct Case {
        int page, number;
        int form;
        const char* call;
    } cases[] = {{7, 2, 6000, nullptr}, {7, 5, 2460, "mars"}, {7, 6, 2460, "jupiter"}, {7, 7, 2460, "saturn"},
                 {7, 4, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        OpenOn(c.page, c.number);
        rec.formsAsked.clear();
        rec.calls.clear();
        Command(kDescription);
        EXPECT_EQ(rec.formsAsked, c.form ? std::vector<int>{c.form} : std::vector<int>{});
        EXPECT_EQ(rec.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    // A deep-sky object of no description file.
    ClearRecordedReports();
    Call([] {
        currentObject.object = ObjectRef{};
        currentObject.object.catalog = kCatalogNgc;
        currentObject.object.number = 224;
        currentObject.object.type = 6;
        ShowObjectDescription();
    });
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{"No description available.\n"});
}

TEST_F(ObjectInfoForm, ChartCommandAsksOnlyInTheModesThatHideTheObject) {
    ReportHooks hooks;
    hooks.askYesNo = &RecordQuestion;
    SetReportHooks(hooks);
    // The Southern Cross never rises at 50 degrees north.
    int crux = -1;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::string(ConstellationTable[i].abbreviation) == "Cru") crux = i;
    ASSERT_GE(crux, 0);
    struct Case {
        int mode, no;
        bool asked;
        int modeAfter;
        bool chart;
    } cases[] = {{0, 1, true, 0, false}, {0, 0, true, 2, true}, {2, 0, false, 2, true}, {4, 0, false, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.no);
        preferences.word[pref::chartMode] = c.mode;
        answerNo = c.no;
        OpenOn(3, crux + 1);
        rec.calls.clear();
        rec.formsAsked.clear();
        Command(kSky);
        EXPECT_EQ(rec.calls.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(preferences.word[pref::chartMode], c.modeAfter);
        EXPECT_EQ(rec.formsAsked, c.chart ? std::vector<int>{1900} : std::vector<int>{});
    }
}

TEST_F(ObjectInfoForm, RiseAndSetButtonOpensTheEphemerisOnTheObject) {
    OpenOn(7, 5);
    rec.formsAsked.clear();
    Command(kRiseSet);
    EXPECT_EQ(rec.formsAsked, std::vector<int>{2530});
    EXPECT_TRUE(IsObjectSelected());
    EXPECT_EQ(objectSelection.object.catalog, static_cast<std::uint32_t>(kCatalogPlanet));
    EXPECT_EQ(objectSelection.object.number, 4u);
}

TEST_F(ObjectInfoForm, MeteorShowerDatesAndGradeFromTheActivityClass) {
    const double grades[5] = {0, 3.0, 2.0, 1.5, 1.0};
    bool seen[5] = {};
    for (int i = 0; i < kMeteorShowerCount; ++i) {
        const MeteorShower& m = meteorShowerTable[i];
        if (m.activityClass < 1 || m.activityClass > 4 || seen[m.activityClass] || m.peakDay == 0) continue;
        seen[m.activityClass] = true;
        SCOPED_TRACE(m.name);
        OpenOn(6, i + 1);
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%s", m.startDay, MonthAbbreviation(m.startMonth));
        EXPECT_EQ(Text(kSize), text);
        std::snprintf(text, sizeof text, "%02d-%s", m.peakDay, MonthAbbreviation(m.peakMonth));
        EXPECT_EQ(Text(kMagnitude), text);
        std::snprintf(text, sizeof text, "%02d-%s", m.endDay, MonthAbbreviation(m.endMonth));
        EXPECT_EQ(Text(kEyepiece), text);
        EXPECT_EQ(Text(kSizeLabel), "Start");
        EXPECT_EQ(Text(kMagnitudeLabel), "Max");
        EXPECT_DOUBLE_EQ(objectInfoState.visibility, grades[m.activityClass]);
    }
    // Without the darkness graph's link its form is asked for directly.
    rec.formsAsked.clear();
    Command(kBestPeriod);
    EXPECT_EQ(rec.formsAsked, std::vector<int>{2410});
}

TEST_F(ObjectInfoForm, TheDayBarShowsRiseTransitAndSet) {
    OpenOn(3, 61);  // Orion, from its label place
    ASSERT_EQ(Label(kObjectPopup).rfind("Ori", 0), 0u);
    const double rise = objectInfoState.rise, transit = objectInfoState.transit, set = objectInfoState.set;
    ASSERT_GT(rise, 12.0);  // rises in the evening, sets in the morning
    ASSERT_LT(set, 12.0);
    // The bar at x 98 (4 pixels an hour and a gap), inside the screen: the object's hours
    // filled, the others left pale; the time field tells the hours themselves.
    const platform::Color up = Shown(platform::Rgb(249, 210, 20)), down = Shown(platform::Rgb(255, 255, 180));
    const int y = 178 + 18 - 4;
    // The middle of the hour's cell, between the ticks.
    auto at = [](double hour) { return 98 + 5 * static_cast<int>(hour) + 2; };
    EXPECT_EQ(Pixel(at(23.0), y), Pixel(at(0.0), y));
    for (int x = 98 + 24 * 5 + 1; x < 240; ++x) EXPECT_NE(Pixel(x, y), down) << x;
    EXPECT_EQ(Pixel(at(transit), y), up);
    EXPECT_EQ(Pixel(at(rise + 1.0), y), up);
    EXPECT_EQ(Pixel(at(set - 1.0), y), up);
    EXPECT_EQ(Pixel(at(12.0), y), down);
    EXPECT_EQ(Text(kRise), "Rise/Set");
    ClearRecordedReports();
    Command(kRise);
    ASSERT_EQ(ReportTexts().size(), 1u);
    char time[24];
    EXPECT_NE(ReportTexts()[0].find(HMSToStr(time, sizeof time, transit)), std::string::npos) << ReportTexts()[0];
}

// The Sun, the Moon and the planets move through the day: the form finds their events for
// the moving bodies they are, as the planet and Moon forms do (Mercury rose at 07h35m02 from
// its place at the form's instant on 10 December 2026 in Paris, python3-ephem 07:30:32).
// Against python3-ephem (tests/data/planets/rise_set_ephem.txt) at five sites: every event
// of the date within a minute.
TEST_F(ObjectInfoForm, TheBodiesRiseAndSetAsTheReferenceHasThem) {
    int compared = 0;
    for (const std::vector<std::string>& w : ReadFixtureWords("planets/rise_set_ephem.txt")) {
        ASSERT_EQ(w.size(), 11u);
        const int body = std::stoi(w[7]);
        SCOPED_TRACE(w[0] + " " + w[4] + "-" + w[5] + "-" + w[6] + " body " + w[7]);
        Call([&] {
            SetSiteLatitude(static_cast<float>(std::stod(w[1])));
            observerLocation.longitude = static_cast<float>(-std::stod(w[2]));
            observerLocation.zoneMinutes = static_cast<std::int16_t>(std::stoi(w[3]));
            SetObservingDateTime(std::stoi(w[4]), std::stoi(w[5]), std::stoi(w[6]), 21, 0, 0);
        });
        OpenOn(7, body + 1);
        const double ours[3] = {objectInfoState.rise, objectInfoState.transit, objectInfoState.set};
        if (w[8] == "down") {
            EXPECT_EQ(ours[0], 0.0);
            EXPECT_EQ(ours[1], 0.0);
            EXPECT_EQ(ours[2], 0.0);
            continue;
        }
        if (w[8] == "up") {
            EXPECT_EQ(ours[0], 0.0);
            EXPECT_EQ(ours[2], kNeverSetsHour);
        }
        for (int i = 0; i < 3; ++i) {
            if (w[8 + i] == "-" || w[8 + i] == "up") continue;
            EXPECT_NEAR(ours[i], std::stod(w[8 + i]), 1.0 / 60.0) << i;
            ++compared;
        }
    }
    EXPECT_GT(compared, 250);
}

// The Moon misses a rise, a transit or a set on some days (Paris on 16 December 2026: it
// sets at 23:20 on the 15th and at 00:30 on the 17th; Sydney, python3-ephem): the message
// says so with "-----" where the 17th's set was shown on the 16th, and gives the day's other
// events within two minutes (the Moon's rise at a low angle differs most).
TEST_F(ObjectInfoForm, AMoonDayWithoutAnEventSaysSo) {
    int missing = 0;
    for (const std::vector<std::string>& w : MoonEventDays()) {
        SCOPED_TRACE(w[0] + " " + w[4] + "-" + w[5] + "-" + w[6]);
        Call([&] { UseMoonEventDay(w); });
        OpenOn(7, 2);
        ClearRecordedReports();
        Command(kRise);
        ASSERT_EQ(RecordedReports().size(), 1u);
        const std::string text = ReportText(0);
        const char* const heads[3] = {"\x95 Rise    ", "\x95 Transit ", "\x95 Set     "};
        for (int i = 0; i < 3; ++i) {
            const std::size_t at = text.find(heads[i]);
            ASSERT_NE(at, std::string::npos) << text;
            const std::string shown = text.substr(at + std::strlen(heads[i]), 5);
            if (w[8 + i] == "-") {
                EXPECT_EQ(shown, "-----") << text;
                ++missing;
            } else {
                const std::size_t from = at + std::strlen(heads[i]);
                EXPECT_NEAR(ShownAngle(text.substr(from, text.find('\n', from) - from)), std::stod(w[8 + i]), 2.0 / 60.0)
                    << text;
            }
        }
    }
    EXPECT_EQ(missing, kMoonEventsMissed);
}

// A Moon or a planet up all day is told circumpolar with the transit it makes that day
// (Tromso on 20 January 2027: the Moon at 22:17:45, python3-ephem; on 22 November 2027
// Uranus at 00:07:29), not the middle of the day.
TEST_F(ObjectInfoForm, ABodyUpAllDayShowsItsTransit) {
    int shown = 0;
    for (const std::vector<std::string>& w : ReadFixtureWords("planets/rise_set_ephem.txt")) {
        if (w[0] != "Tromso" || w[8] != "up") continue;
        const int body = std::stoi(w[7]);
        SCOPED_TRACE(w[4] + "-" + w[5] + "-" + w[6] + " body " + w[7]);
        Call([&] {
            SetSiteLatitude(static_cast<float>(std::stod(w[1])));
            observerLocation.longitude = static_cast<float>(-std::stod(w[2]));
            observerLocation.zoneMinutes = static_cast<std::int16_t>(std::stoi(w[3]));
            SetObservingDateTime(std::stoi(w[4]), std::stoi(w[5]), std::stoi(w[6]), 21, 0, 0);
        });
        OpenOn(7, body + 1);
        ClearRecordedReports();
        Command(kRise);
        ASSERT_EQ(RecordedReports().size(), 1u);
        // "• Circumpolar object", "• Transit " and the time, in the hour format, within a
        // minute of the reference.
        const std::string text = ReportText(0);
        const std::string head = "\x95 Circumpolar object\n\x95 Transit ";
        ASSERT_EQ(text.substr(0, head.size()), head);
        EXPECT_NEAR(ShownAngle(text.c_str() + head.size()), std::stod(w[9]), 1.0 / 60.0) << text;
        ++shown;
    }
    EXPECT_GE(shown, 3);  // the Moon, Uranus twice
}

// The form shows them: M42 from the catalog place, on the date the reference has it.
TEST_F(ObjectInfoForm, TheFormShowsTheEventsOfThePlaceOfDate) {
    const auto rows = ReadFixtureWords("objects/fixed_rise_set_ephem.txt");
    const auto m42 = std::find_if(rows.begin(), rows.end(), [](const std::vector<std::string>& w) {
        return w[1] == "M42" && w[2] == "50" && w[7] == "2049";
    });
    ASSERT_NE(m42, rows.end());
    const auto& w = *m42;
    Call([&] {
        preferences.word[pref::horizonChoice] = 0;
        SetObservingDateTime(std::atoi(w[7].c_str()), std::atoi(w[8].c_str()), std::atoi(w[9].c_str()), 21, 0, 0);
        ObjectRef o;
        o.catalog = kCatalogMessier;
        o.number = 41;
        o.type = 6;
        o.ra = static_cast<float>(std::atof(w[10].c_str()));
        o.dec = static_cast<float>(std::atof(w[11].c_str()));
        SetObjectRefName(&o, "M42");
        SetObjectSelection(&o, 10);
        GotoForm(FormId::ObjectInfo);
    });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_NEAR(objectInfoState.rise, std::atof(w[12].c_str()), 60.0 / 3600.0);
    EXPECT_NEAR(objectInfoState.transit, std::atof(w[13].c_str()), 30.0 / 3600.0);
    EXPECT_NEAR(objectInfoState.set, std::atof(w[14].c_str()), 60.0 / 3600.0);
}

TEST_F(ObjectInfoForm, AStarFromTheChartKeepsItsConstellationAndColour) {
    // Betelgeuse as the chart's tap hands it: the constellation and B-V of its record.
    Call([] {
        ObjectRef star;
        star.catalog = kCatalogBrightStar;
        star.type = 30;
        star.ra = 5.919f;
        star.dec = 7.407f;
        star.magnitude = 0.5f;
        star.constellation = 60;
        star.morphology = 18;
        SetObjectRefName(&star, "Betelgeuse");
        SetObjectSelection(&star, 6);
        GotoForm(FormId::ObjectInfo);
    });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(CatalogRow(), kObjectInfoFinderPage);
    EXPECT_EQ(Text(kConstellation), "Ori");
    EXPECT_EQ(Text(kSizeLabel), "BV");
    EXPECT_EQ(Text(kSize), "1.8");
    EXPECT_EQ(ButtonBitmap(kTypeIcon), 3997);  // the chart's star dot, not the unknown type
}

// A star's place of date is its apparent place, the annual aberration with precession and
// nutation (it read Betelgeuse 20" off, at the true equator's place): as python3-erfa gives
// it at the fixture's site and evening, in the coordinate mode the program starts with.
TEST_F(ObjectInfoForm, AStarShowsItsApparentPlace) {
    const auto rows = ReadFixtureWords("chart/tapped_star_erfa.txt");
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string>& w = rows[0];
    ASSERT_GE(w.size(), 17u);
    const double apparentRa = std::atof(w[15].c_str()), apparentDec = std::atof(w[16].c_str());
    Call([&] {
        preferences.word[pref::coordinateMode] = kModeGeocentric;
        SetSiteLatitude(static_cast<float>(std::atof(w[3].c_str())));
        observerLocation.longitude = static_cast<float>(-std::atof(w[4].c_str()));
        observerLocation.zoneMinutes = static_cast<std::int16_t>(std::atoi(w[5].c_str()));
        SetObservingDateTime(std::atoi(w[6].c_str()), std::atoi(w[7].c_str()), std::atoi(w[8].c_str()),
                             std::atoi(w[9].c_str()), std::atoi(w[10].c_str()), std::atoi(w[11].c_str()));
        ObjectRef star;
        star.catalog = kCatalogBrightStar;
        star.type = 30;
        star.ra = static_cast<float>(std::atof(w[1].c_str()));
        star.dec = static_cast<float>(std::atof(w[2].c_str()));
        star.magnitude = 0.5f;
        star.constellation = 60;
        SetObjectRefName(&star, "Betelgeuse");
        SetObjectSelection(&star, 6);
        GotoForm(FormId::ObjectInfo);
    });
    ASSERT_TRUE(RunUntilIdle());
    // The place shown, read back to the arc second it is written to.
    const double ra = ShownAngle(Text(kRa).c_str()), dec = ShownAngle(Text(kDec).c_str());
    EXPECT_LT(std::fabs(ra - apparentRa) * 54000.0, 15.0 + 2.0);  // a second of time is written
    EXPECT_LT(std::fabs(dec - apparentDec) * 3600.0, 1.0 + 2.0);
    char raText[32], decText[32];
    Call([&] {
        HMSToStr(raText, sizeof raText, apparentRa);
        DMSToStr(decText, sizeof decText, apparentDec);
    });
    EXPECT_EQ(Text(kRa), raText);
    EXPECT_EQ(Text(kDec), decText);
}

TEST_F(ObjectInfoForm, EachBodyShowsItsOwnPicture) {
    // The pictures follow the body numbers from the Moon (4000) on; the Sun's stands apart.
    const struct {
        int number;
        int bitmap;
    } cases[] = {{1, 3998}, {2, 4000}, {5, 4003}, {6, 4004}, {7, 4005}, {10, 4008}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        OpenOn(7, c.number);
        EXPECT_EQ(ButtonBitmap(kTypeIcon), c.bitmap);
    }
}

TEST_F(ObjectInfoForm, BestEyepieceIsOneOfTheUsers) {
    OpenOn(7, 5);  // Mars
    EXPECT_EQ(Text(kEyepiece), "None");  // no eyepiece list

    WriteTestRecordFile(root / "home" / "usercatalogs" / "data" / kEyepieceFile, 0, kCreatorEyepieces,
                        kEyepieceRecordSize, 2, [](std::uint32_t i, std::uint8_t* r) {
                            EyepieceRecord e;
                            std::strcpy(e.brandCode, "MKR");
                            std::strcpy(e.name, i == 0 ? "Long" : "Short");
                            e.focalLength = i == 0 ? 25.0f : 9.0f;
                            e.apparentField = 52.0f;
                            EncodeEyepieceRecord(e, r);
                        });
    Key(platform::kKeyDown);
    Key(platform::kKeyUp);
    const ObjectRef& o = currentObject.object;
    int magnification = 0;
    double margin = 0;
    Call([&] {
        EstimateVisibility(SkyObserverOf(preferences), GetApertureMm(), GetFocalLengthMm(),
                           SiteSkyBrightnessOf(observerLocation), o.magnitude, o.sizeA, o.sizeB, &magnification,
                           &margin);
    });
    const double focal = GetFocalLengthMm();
    ASSERT_GT(magnification, 0);
    const int nearest = std::abs(static_cast<long>(focal / 25.0 - magnification)) <
                                std::abs(static_cast<long>(focal / 9.0 - magnification))
                            ? 25
                            : 9;
    EXPECT_EQ(Text(kEyepiece), std::to_string(nearest) + "mm");
    Call([] { CloseEyepieceDb(); });
}

TEST_F(ObjectInfoForm, AKeyStepDrawsTheBarsAndTheGradeAgain) {
    OpenOn(7, 5);  // Mars
    // The band of the grade word and of both bars, wiped: a step has to draw them again.
    const int top = 150, bottom = 220;
    Call([&] {
        platform::Surface* surface = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 240; ++x) surface->Row(y + o.y)[x + o.x] = 0;
    });
    Key(platform::kKeyDown);  // Jupiter
    EXPECT_EQ(Label(kObjectPopup), "Jupiter");
    EXPECT_EQ(ButtonBitmap(kTypeIcon), 4004);
    const platform::Color pale = Shown(platform::Rgb(255, 255, 180));
    int dayBar = 0, bestPeriod = 0, word = 0;
    for (int x = 98; x < 228; ++x) {
        if (Pixel(x, 178 + 18 - 4) == pale || Pixel(x, 178 + 18 - 4) == Shown(platform::Rgb(249, 210, 20))) ++dayBar;
        if (Pixel(x, 202 + 1) != Shown(platform::Rgb(0, 0, 0))) ++bestPeriod;
    }
    const platform::Color back = Shown(GetBackColor());
    for (int y = 153; y < 165; ++y)
        for (int x = 145; x < 215; ++x)
            if (Pixel(x, y) == back) ++word;
    EXPECT_GT(dayBar, 80);  // 120 pixels less the hour ticks
    EXPECT_GT(bestPeriod, 100);
    EXPECT_GT(word, 100);  // the word's band is filled with the form's colour again
}

TEST_F(ObjectInfoForm, AChartTapOnAnObjectOpensTheFormOnIt) {
    Call([] {
        ObjectRef mars;
        mars.catalog = kCatalogPlanet;
        mars.number = 5;  // as the chart hands bodies: index + 1
        mars.type = 27;
        SetCurrentObjectRecord(&mars, 1);
        GotoForm(FormId::ObjectInfo);
    });
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
    EXPECT_EQ(CatalogRow(), 7);  // "Planet"
    EXPECT_EQ(Label(kObjectPopup), "Mars");
    EXPECT_EQ(objectInfoState.present, 1);
}

// The band under the panel takes Jupiter with its Red Spot transits, Saturn or a finder chart.
void InstallPlanetRecorders() {
    ObjectFormLinks l = objectFormLinks;
    l.redSpotTransits = [](const Observer&, const Instant& date, int hours[3], int minutes[3]) {
        rec.calls.push_back("redspot " + std::to_string(date.year * 10000 + date.month * 100 + date.day));
        const int h[3] = {3, 13, 25}, m[3] = {7, 4, 0};
        for (int i = 0; i < 3; ++i) hours[i] = h[i], minutes[i] = m[i];
    };
    l.drawJupiter = [](const Observer&, const Instant& at, Bounds band) {
        rec.calls.push_back("jupiter " + std::to_string(at.hour));
        rec.bands.push_back(band);
    };
    l.drawSaturn = [](const Instant& at, Bounds band) {
        rec.calls.push_back("saturn " + std::to_string(at.hour));
        rec.bands.push_back(band);
    };
    SetObjectFormLinks(l);
}

TEST_F(ObjectInfoForm, JupiterSaturnOrAFinderChartUnderThePanel) {
    Call(&InstallPlanetRecorders);
    OpenOn(7, 6);
    EXPECT_EQ(objectInfoState.lowerPanel, 1);
    EXPECT_STREQ(objectInfoState.redSpot[0], "03h07");
    EXPECT_STREQ(objectInfoState.redSpot[1], "13h04");
    EXPECT_STREQ(objectInfoState.redSpot[2], "01h00");  // past midnight, shown modulo 24
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"redspot 20250131", "jupiter 21"}));
    // Under the line of transits, down to the buttons.
    ASSERT_EQ(rec.bands.size(), 1u);
    EXPECT_EQ(rec.bands[0].y, 232);
    EXPECT_EQ(rec.bands[0].width, 240);
    EXPECT_EQ(rec.bands[0].height, 298 - 232);

    rec.calls.clear();
    Key(platform::kKeyPageUp);  // Saturn
    EXPECT_EQ(objectInfoState.lowerPanel, 2);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"saturn 21"});
    EXPECT_EQ(objectInfoState.redSpot[0][0], '\0');

    rec.calls.clear();
    Key(platform::kKeyPageUp);  // Uranus
    EXPECT_EQ(objectInfoState.lowerPanel, 3);
    EXPECT_EQ(rec.calls, std::vector<std::string>{});

    // Without the planet views Jupiter gets the finder chart as any other object.
    Call([] {
        ObjectFormLinks l = objectFormLinks;
        l.drawJupiter = nullptr;
        l.drawSaturn = nullptr;
        l.redSpotTransits = nullptr;
        SetObjectFormLinks(l);
    });
    OpenOn(7, 6);
    EXPECT_EQ(objectInfoState.lowerPanel, 3);
}

// The fixture catalog set opened as at start-up.
class ObjectInfoCatalogs : public ObjectInfoForm {
protected:
    void SetUp() override {
        ObjectInfoForm::SetUp();
        if (HasFatalFailure()) return;
        Call([this] { catalogs.Open(root); });
        ClearRecordedReports();
    }
    void TearDown() override {
        Stop();
        catalogs.Close();
        ObjectInfoForm::TearDown();
    }
    FixtureCatalogs catalogs;
};

// The object list opens on a tap of its trigger with one row per number of the page, shown
// whole and drawn, and the row tapped becomes the object: on every kind of page, also when
// the form was opened on a selected object.
TEST_F(ObjectInfoCatalogs, ATappedRowOfTheObjectListBecomesTheObject) {
    struct Case {
        int page, row;
        std::string label;  // how the trigger names the object, from its start
        bool selected;      // the form opened on the object the Finder found
    } cases[] = {{5, 30, "M31", false},         {7, 5, "Jupiter", false}, {2, 1, "(4) Vesta", false},
                 {0, 2, "Sirius", false},       {3, 60, "Ori", false},    {2, 1, "(4) Vesta", true},
                 {5, 30, "M31", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + (c.selected ? " over a selection" : ""));
        OpenOn(c.page, 1);
        if (c.selected) {
            Call([&] {
                ObjectRef o;
                char label[kObjectTextSize] = {};
                const Observer observer = CurrentObserver();
                ASSERT_TRUE(BuildObjectDescription(observer, CurrentInstant(observer), objectInfoPages[c.page].catalog,
                                                   0, &o, label, nullptr, 0, nullptr));
                // As the Finder leaves it: the first object of the page found.
                SetObjectSelection(&o, 1);
                SetSelectionKind(static_cast<std::uint32_t>(CatalogToListIndex(o)));
                GotoForm(FormId::ObjectInfo);
            });
            RunUntilIdle();
        }
        // The list opens on the object shown, stepped to with the keys.
        Key(platform::kKeyDown);
        const int shownRow = objectInfoState.listNumber - 1;
        ASSERT_TRUE(popup_taps::Open(Item(kObjectPopup), Item(kObjectList)));
        const popup_taps::ShownRows shown = popup_taps::Shown(Item(kObjectList));
        EXPECT_TRUE(shown.whole);
        EXPECT_GE(shown.rows, std::min(8, ObjectInfoPageSize(c.page)));
        EXPECT_EQ(popup_taps::Ask(Item(kObjectList), platform::kMsgListGetSelectionMark), shownRow);
        ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), c.row));
        RunUntilIdle();
        EXPECT_FALSE(platform::IsWindowVisible(Item(kObjectList)));
        EXPECT_EQ(objectInfoState.listNumber, c.row + 1);
        EXPECT_EQ(Label(kObjectPopup).substr(0, c.label.size()), c.label);
    }
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
}

// A page just picked has no object chosen: its object list opens with the trigger empty (it
// read the list's first row, "Moon"), no grade stands for the object that is not there, and
// once a row is picked it names that object.
TEST_F(ObjectInfoCatalogs, TheObjectListOpensOnTheChosenObjectOrNothing) {
    OpenOn(kObjectInfoMessierPage, 31);
    const auto gradeShown = [this] {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(kDifficulty)); });
        return shown;
    };
    EXPECT_TRUE(gradeShown());
    for (int page : {kObjectInfoPlanetPage, kObjectInfoCaldwellPage}) {
        SCOPED_TRACE(page);
        Pick(kCatalogPopup, kCatalogList, page);
        ASSERT_EQ(CatalogRow(), page);
        EXPECT_FALSE(gradeShown());
        bool opened = false;
        EXPECT_EQ(TriggerTextsOnceOpen(Item(kObjectPopup), Item(kObjectList), &opened), std::vector<std::string>{});
        ASSERT_TRUE(opened);
        ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), 4));
        RunUntilIdle();
        EXPECT_TRUE(gradeShown());
    }
    Pick(kCatalogPopup, kCatalogList, kObjectInfoPlanetPage);
    Pick(kObjectPopup, kObjectList, 5);
    bool opened = false;
    EXPECT_EQ(TriggerTextsOnceOpen(Item(kObjectPopup), Item(kObjectList), &opened), std::vector<std::string>{"Jupiter"});
    ASSERT_TRUE(popup_taps::TapRow(Item(kObjectList), 5));
    RunUntilIdle();
}

// A planetary nebula (NGC 40: C2, H1, the first SAC object) shows the planetary nebula's
// picture on every page that lists it, a galaxy the galaxy's, and a meteor shower the
// chart's radiant: none of them the unknown type's question mark.
TEST_F(ObjectInfoCatalogs, NebulaeAndMeteorShowersShowThePictureOfTheirType) {
    const struct {
        int page, number, bitmap;
    } cases[] = {{kObjectInfoCaldwellPage, 2, 3056}, {kObjectInfoHerschelPage, 1, 3056},
                 {kObjectInfoSacPage, 1, 3056},      {kObjectInfoCaldwellPage, 5, 3032},
                 {kObjectInfoMeteorPage, 1, 4107},   {kObjectInfoMeteorPage, 30, 4107}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.number));
        OpenOn(c.page, c.number);
        EXPECT_EQ(objectInfoState.present, 1);
        EXPECT_EQ(ButtonBitmap(kTypeIcon), c.bitmap);
    }
}

// An asteroid moves between the instant the form shows and the instant the mount is sent:
// the GoTo places it anew, at the device clock, refracted. The form shows Vesta on 31
// January; the telescope is sent on an evening of June, some 10 degrees further on.
TEST_F(ObjectInfoCatalogs, TheGotoPlacesAnAsteroidAtTheInstantItIsSent) {
    SetLocalClockSource([] { return LocalDateTimeFields{2025, 6, 1, 22, 0, 0}; });
    OpenOn(2, 2);
    ASSERT_EQ(Label(kObjectPopup), "(4) Vesta");
    ClearRecordedReports();
    Command(kGoto);
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
    ASSERT_EQ(rec.gotoMode, kModeNone);
    double ra = 0, dec = 0, altitude = 0, azimuth = 0;
    Call([&] {
        const Observer observer = CurrentObserver();
        const Instant now = DeviceClockInstant(observer);
        CometRecord record;
        CometPlace place{};
        ASSERT_EQ(GetCometData(1, &record), 1);
        ASSERT_EQ(ComputeCometPosition(record, now.jdUt, now.year, &place), 1);
        ComputeRefractedPlaceOfDate(observer, now, place.rightAscension, place.declination, &ra, &dec, &altitude,
                                    &azimuth);
    });
    EXPECT_GT(altitude, 10.0);
    EXPECT_LT(AngularSeparation(rec.gotoRa, rec.gotoDec, ra, dec) * 3600.0, 0.01);
    EXPECT_GT(AngularSeparation(rec.gotoRa, rec.gotoDec, currentObject.object.ra, currentObject.object.dec), 5.0)
        << "not the place of 31 January";
}

// Each screen scale, by day and at night: every field and popup label shows its whole text,
// and the lower band (a finder chart, Jupiter under its Red Spot transits) is drawn inside
// the 240 x 320 screen.
class ObjectInfoScaled : public ScaledByDayAndNight<ObjectInfoCatalogs> {
protected:
    std::vector<std::string> Cut() {
        std::vector<std::string> cut;
        Call([&] {
            cut = CutTexts(formWindow, {kCatalogPopup, kObjectPopup, kRa, kDec, kAzimuth, kAltitude, kConstellation,
                                        kType, kTypeText, kDistance, kSize, kMagnitude, kEyepiece, kDate, kTime, kRise,
                                        kSizeLabel, kMagnitudeLabel, kEyepieceLabel});
        });
        return cut;
    }
};

TEST_P(ObjectInfoScaled, EveryTextShowsWholeAndTheLowerBandFitsTheScreen) {
    const int scale = Scale();
    Call(&InstallPlanetRecorders);
    // The constellation of the longest name.
    int longest = 0;
    for (int i = 0; i < kConstellationCount; ++i)
        if (std::strlen(ConstellationTable[i].name) > std::strlen(ConstellationTable[longest].name)) longest = i;
    struct Case {
        int page, number;
        int lowerPanel;
    } cases[] = {{5, 1, 3},           {7, 6, 1}, {7, 7, 2}, {6, 1, 3}, {3, longest + 1, 3},
                 {0, 2, 3},           {4, 1, 3}, {2, 2, 3}, {5, 31, 3},  // M31: two sizes of three digits
                 {1, 5, 3}};                                              // C5: "Very difficult"
    static const std::vector<std::string> kGrades = {"Too faint", "Very difficult", "Difficult", "Easy", "Very easy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page * 1000 + c.number);
        OpenOn(c.page, c.number);
        Call([] { SetObservingDateTime(2025, 12, 31, 23, 59, 59); });
        Key(platform::kKeyDown);
        DrawnTexts texts;
        Key(platform::kKeyUp);
        EXPECT_EQ(Cut(), std::vector<std::string>{});
        EXPECT_EQ(objectInfoState.lowerPanel, c.lowerPanel);
        // The visibility word whole on the form, and clear of the size field beside it.
        int words = 0;
        for (const DrawnText& t : texts.Showing()) {
            if (std::find(kGrades.begin(), kGrades.end(), t.text) == kGrades.end()) continue;
            ++words;
            const platform::Rect form = platform::GetWindowRect(formWindow);
            EXPECT_TRUE(t.Whole() && t.Inside(form)) << t.Describe();
            EXPECT_TRUE(platform::Intersect(t.box, platform::GetWindowRect(Item(kSize))).Empty()) << t.Describe();
        }
        if (c.page != 3 && c.page != 6) {
            EXPECT_EQ(words, 1);
        }
    }
    // Jupiter under the Red Spot line, down to the buttons.
    rec.bands.clear();
    OpenOn(7, 6);
    ASSERT_FALSE(rec.bands.empty());
    EXPECT_GT(rec.bands.back().y, 226 * scale);
    EXPECT_EQ(rec.bands.back().y + rec.bands.back().height, 298 * scale);
    // The transits in the form's colours: ink on the background, no day-white box at night.
    const int lineBottom = rec.bands.back().y / scale;
    if (Night()) {
        EXPECT_EQ(Count(0, 218, 240, lineBottom, platform::Rgb(255, 255, 255)), 0);
    }
    EXPECT_GT(Count(0, 218, 240, lineBottom, GetForeColor()), 40 * scale);
}

INSTANTIATE_TEST_SUITE_P(ScalesDayAndNight, ObjectInfoScaled,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

TEST_F(ObjectInfoCatalogs, CometPageStartsOnTheFirstCometAndAppliesEachMagnitudeLaw) {
    OpenOn(2, 0);
    EXPECT_EQ(static_cast<int>(currentObject.number), 1);
    EXPECT_EQ(Label(kObjectPopup), "C/2020 F3 (NEOWISE) with a long tail name");
    const double jd = DateTimeToJD(2025, 1, 31, 21, 0, 0, 60);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CometRecord record;
        ASSERT_EQ(GetCometData(i, &record), 1);
        CometPlace place{};
        ASSERT_EQ(ComputeCometPosition(record, jd, 2025, &place), 1);  // of the date's equinox
        double expected = 0;
        if (i == 0) {
            expected = 5.0 + 5.0 * std::log10(place.earthDistance) + 10.0 * std::log10(place.sunDistance);
        } else {
            const double t = std::tan(place.phaseAngle / 2.0);
            const double phi1 = std::exp(-3.33 * std::pow(t, 0.63)), phi2 = std::exp(-1.87 * std::pow(t, 1.22));
            expected = 3.34 + 5.0 * std::log10(place.sunDistance * place.earthDistance) -
                       2.5 * std::log10(0.88 * phi1 + 0.12 * phi2);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<float>(expected));
        EXPECT_EQ(Text(kMagnitude), text);
        // Already of date: shown as computed.
        EXPECT_EQ(Text(kRa), HMSToStr(text, sizeof text, static_cast<float>(place.rightAscension)));
        EXPECT_EQ(Text(kSize), "");
        Key(platform::kKeyDown);
    }
    EXPECT_EQ(static_cast<int>(currentObject.number), 1);  // two comets: wrapped

    // The description is the orbit assistant's page 1 on this comet.
    Call([] {
        ObjectFormLinks l = objectFormLinks;
        l.setCurrentComet = [](int index) { rec.calls.push_back("comet " + std::to_string(index)); };
        l.setOrbitPage = [](int page) { rec.calls.push_back("page " + std::to_string(page)); };
        SetObjectFormLinks(l);
    });
    Key(platform::kKeyDown);
    rec.formsAsked.clear();
    rec.calls.clear();
    Command(kDescription);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"comet 1", "page 1"}));
    EXPECT_EQ(rec.formsAsked, std::vector<int>{2550});
}

TEST_F(ObjectInfoCatalogs, BrightStarFieldsAndIdentifiers) {
    OpenOn(0, 2);  // Polaris in the name order
    EXPECT_EQ(Label(kObjectPopup), "Polaris");
    const ObjectRef& o = currentObject.object;
    // 8.24 fixed-point angles back to hours and degrees.
    EXPECT_NEAR(o.ra, 2.5303, 1e-5);
    EXPECT_NEAR(o.dec, 89.264, 1e-5);
    EXPECT_FLOAT_EQ(o.sizeA, 1.0f);
    EXPECT_EQ(Text(kMagnitude), "2.0");  // 32 sixteenths
    EXPECT_EQ(Text(kSizeLabel), "BV");
    EXPECT_EQ(Text(kSize), "0.8");

    ClearRecordedReports();
    Command(kDescription);
    std::string expected = std::string("Identifiers:\nPolaris\n") + CatalogPrefix(kCatalogHr) + "424\n" +
                           CatalogPrefix(51) + "308\n" + CatalogPrefix(26) + "11767";
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{expected});

    // A star without a cross reference lists its HR number alone, under its own name.
    Key(platform::kKeyDown);  // past the last name: back to the first, Alpheratz
    ClearRecordedReports();
    Command(kDescription);
    expected = std::string("Identifiers:\nAlpheratz\n") + CatalogPrefix(kCatalogHr) + "15";
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{expected});
}

TEST_F(ObjectInfoCatalogs, PicturesComeFromTheCatalogFoldersAndNoneIsNoMessage) {
    struct Case {
        int page, number;
        const char* file;
    } cases[] = {
        {3, 61, "img/const/Ori.jpg"},
        {5, 31, "img/messier/M31.jpg"},
        {7, 5, "img/planet/Mars.jpg"},
    };
    auto pictureShown = [this] {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(kPicture)); });
        return shown;
    };
    // No picture folders (the default): no button and nothing said, when opened, stepped or
    // painted again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ClearRecordedReports();
        OpenOn(c.page, c.number);
        ASSERT_EQ(objectInfoState.present, 1);
        Key(platform::kKeyDown);
        Key(platform::kKeyUp);
        EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
        EXPECT_FALSE(pictureShown());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(WriteTestFile(root / "home" / c.file, SolidTestJpeg(8, 8, 10, 20, 30)));
        ClearRecordedReports();
        OpenOn(c.page, c.number);
        EXPECT_TRUE(pictureShown());
        EXPECT_EQ(ReportTexts(), std::vector<std::string>{});
    }
}

// C2 (NGC 40, 11.4 in its record, 11.3999996 in single precision) reads 11.4 as the Finder
// shows it, not the 11.3 of tenths cut short; so does M31 of 3.44.
TEST_F(ObjectInfoCatalogs, TheMagnitudeIsRoundedAsEveryFormRoundsIt) {
    OpenOn(1, 2);
    EXPECT_EQ(Text(kMagnitude), "11.4");
    OpenOn(5, 31);
    EXPECT_EQ(Text(kMagnitude), "3.4");
}

// An object no source gives a magnitude (0 in its record) shows none and no grade: the
// scale is taken off with the word of the object before; the next object with a magnitude
// is graded again.
TEST_F(ObjectInfoCatalogs, AnObjectWithoutAMagnitudeShowsNoneAndNoGrade) {
    Call([this] { catalogs.ForgetMagnitude(29, 342); });  // C5, IC 342
    static const std::vector<std::string> kGrades = {"Too faint", "Very difficult", "Difficult", "Easy", "Very easy"};
    const auto gradeWords = [](const DrawnTexts& texts) {
        int words = 0;
        for (const DrawnText& t : texts.Showing())
            words += std::find(kGrades.begin(), kGrades.end(), t.text) != kGrades.end();
        return words;
    };
    const auto scaleShown = [this] {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(kDifficulty)); });
        return shown;
    };
    OpenOn(1, 2);  // C2, graded
    {
        DrawnTexts texts;
        OpenOn(1, 5);
        EXPECT_EQ(Text(kMagnitude), "-");
        EXPECT_EQ(gradeWords(texts), 0);
        EXPECT_FALSE(scaleShown());
        // The scale's square and its word's band hold nothing but the form's background.
        platform::Rect r;
        Call([&] { r = platform::GetRectInParent(Item(kDifficulty)); });
        const platform::Color back = Shown(GetBackColor());
        int ink = 0;
        for (int y = r.top; y < r.bottom + 14 * static_cast<int>(screenScale.vertical); ++y)
            for (int x = r.left; x < r.right; ++x) ink += Pixel(x, y) != back;
        EXPECT_EQ(ink, 0);
    }
    DrawnTexts texts;
    OpenOn(1, 2);
    EXPECT_EQ(Text(kMagnitude), "11.4");
    EXPECT_EQ(gradeWords(texts), 1);
    EXPECT_TRUE(scaleShown());
}

TEST_F(ObjectInfoCatalogs, DeepSkyDescriptionFromTheDescriptionFile) {
    char expanded[256] = {};
    ExpandDreyer("pB,S,R", expanded, sizeof expanded);
    // C2 stands for NGC 40, whose description and name the files hold; C5 (IC 342) has none.
    OpenOn(1, 2);
    ClearRecordedReports();
    Command(kDescription);
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{std::string("Bow-Tie Nebula\nDreyer code:\npB,S,R\n\n"
                                                                  "Translation:\n") +
                                                      expanded});
    OpenOn(1, 5);
    ClearRecordedReports();
    Command(kDescription);
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{"No description available.\n"});
}

}  // namespace
