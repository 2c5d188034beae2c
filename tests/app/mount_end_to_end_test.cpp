// A mount on a pseudo-terminal driven by the whole program run headless, as a user meets
// it: the port and drive chosen on the first preference page, a GoTo from the chart, the
// ScopeControl form, the chart's "Get Scope RA&Dec" and the two-star form agreeing with the
// place of date the mount says it points at; and the first ScopeControl of a run opened
// from the menu on a mount chosen in an earlier run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "astro/constellation_boundaries.h"
#include "astro/horizontal.h"
#include "astro/separation.h"
#include "catalog/constellations.h"
#include "catalog/display_angles.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "catalog/settings_file.h"
#include "chart/chart_commands.h"
#include "chart/chart_form.h"
#include "chart/chart_tap.h"
#include "chart/scope_cursor.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "core/angle_units.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "objects/night_tripper_form.h"
#include "scope/camera_control.h"
#include "scope/lx200.h"
#include "scope/mount_dispatcher.h"
#include "scope/scope_control_form.h"
#include "scope/serial_equipment.h"
#include "scope/serial_port.h"
#include "settings/preference_pages.h"
#include "settings/site_form.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/position_dialog.h"
#include "shell/position_input.h"
#include "shell/utilities.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_view.h"
#include "catalog/pointing_place.h"
#include "catalog/selection_fixture.h"
#include "catalog/observing_lists.h"
#include "catalog/records.h"
#include "catalog/catalog_fixture.h"
#include "objects/ephemeris_form.h"
#include "objects/list_manager_form.h"
#include "planets/orbit_assistant.h"
#include "planets/orbit_state.h"
#include "settings/compass_chart.h"
#include "objects/object_form_links.h"
#include "catalog/user_lists.h"
#include "objects/objects_services.h"
#include "objects/finder_form.h"
#include "objects/object_info_form.h"
#include "platform/paths.h"
#include "support/drawn_texts.h"
#include "support/popup_taps.h"
#include "support/shown_angle.h"
#include "chart_popup_table.h"
#include "support/symbol_font.h"
#include "whole_program_fixture.h"

namespace {

constexpr int kHomeForm = FormNumber(FormId::Home);
constexpr int kChartForm = FormNumber(FormId::Chart);
constexpr std::uint16_t kMenuScopeControl = 1013;

MountDoubleState At(double ra, double dec, bool high = true) {
    MountDoubleState s;
    s.ra = s.targetRa = ra;
    s.dec = s.targetDec = dec;
    s.highPrecision = high;
    s.degreeMark = '*';
    return s;
}

// Within one second of arc: RA in hours, Dec in degrees.
void ExpectSamePlace(double ra, double dec, double mountRa, double mountDec) {
    EXPECT_LT(std::fabs(ra - mountRa) * 15.0 * 3600.0, 1.0) << ra << " against " << mountRa;
    EXPECT_LT(std::fabs(dec - mountDec) * 3600.0, 1.0) << dec << " against " << mountDec;
}

class MountEndToEnd : public WholeProgramFixture {
protected:
    // A December evening at 45 degrees north: RA 22 h stands high in the south.
    platform::LocalTime clockAt{2026, 12, 10, 20, 0, 0, 0, 4};

    void SetUp() override {
        startAt = clockAt;
        WholeProgramFixture::SetUp();
        savedEmulation = telescopeEmulation;
        meadeState = MeadeState{};
        // A ScopeControl form closed by an earlier test leaves the chart following the
        // mount, and a GoTo from the chart then keeps to the chart.
        savedTracking = ScopeTracking();
        SetScopeTracking(0);
    }
    void TearDown() override {
        WholeProgramFixture::TearDown();
        platform::SetInstallRoot({});
        ClearSerialAuxFlag();
        telescopeEmulation = savedEmulation;
        meadeState = MeadeState{};
        SetScopeTracking(savedTracking);
    }

    // Settings an earlier run saved: a site, and the drive and port given.
    static void StoreSettings(int drive, int port) {
        SetDefaultSettings();
        std::strcpy(observerLocation.name, "Test");
        SetSiteLatitude(45.0f);
        observerLocation.longitude = 0.0f;
        observerLocation.zoneMinutes = 0;
        preferences.word[pref::scopeDrive] = drive;
        preferences.word[pref::scopePort] = port;
        ASSERT_TRUE(WriteSettingsFile());
        preferences = {};
        observerLocation = {};
    }
    void StartVelkarion() {
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), kHomeForm);
    }
    static platform::Window Item(int id) { return platform::GetDialogItem(formWindow, static_cast<std::uint16_t>(id)); }
    // Lets the ScopeControl timer read the mount until the double stops slewing.
    void PollUntilTheMountRests(MountDouble& mount) {
        for (int i = 0; i < 80 && mount.State().slewing; ++i) Advance(700);
        ASSERT_FALSE(mount.State().slewing);
        Advance(700);
    }

    // The index position of a body's row in the chart's list, -1 when it is not listed.
    int ListedBody(int body) {
        int found = -1;
        Call([&] {
            for (int k = 0; k < selectionList.indexCount && found < 0; ++k) {
                const int r = GetSelectionObject(k);
                if (r >= 0 && selectionList.records[r].catalogCode == 45 && selectionList.records[r].objectNumber == body)
                    found = k;
            }
        });
        return found;
    }
    // The index position of the list's row labelled `label` (its start), -1 when none is.
    int Listed(const std::string& label) {
        int found = -1;
        Call([&] {
            for (int k = 0; k < selectionList.indexCount && found < 0; ++k) {
                const int r = GetSelectionObject(k);
                if (r >= 0 && std::string(selectionList.records[r].label).rfind(label, 0) == 0) found = k;
            }
        });
        return found;
    }
    // A row of a list of the chart chosen, as the user picks it from the list's popup.
    void ChooseOnChart(int list, int row) {
        Call([list, row] {
            SetListSelection(list, row);
            ChartFormSelect(list);
        });
        ASSERT_TRUE(RunUntilIdle());
    }
    // Where a telescope sees Saturn now: its topocentric place of date, refracted.
    void SaturnPointingPlace(double* ra, double* dec) {
        Call([=] {
            ASSERT_TRUE(ComputeBodyPointingPlace(CurrentObserver(), DeviceClockInstant(CurrentObserver()), kSaturn, ra,
                                                 dec));
        });
    }
    // The place of date at the chart's middle, as the object information tells a catalog
    // place (the coordinate mode's apparent place). The sky views look at an azimuth and an
    // altitude, which the horizon at the chart's sidereal time turns into the true equator's
    // place of what is drawn there, a body's place of date as it stands (`body`); the sky
    // map centres on its object.
    void ChartMiddleOfDate(double* ra, double* dec, bool body = false) {
        Call([=] {
            double altitude = 0.0, azimuth = 0.0;
            if (ChartMode() >= kChartModeWholeSky) {
                float turn = 0.0f, up = 0.0f;
                GetChartCentre(&turn, &up, nullptr);
                HorizontalToEquatorial(CurrentObserver(), chartClock.siderealTime, (360.0 - turn) * kDegToRad,
                                       up * kDegToRad, ra, dec);
                if (body) return;
                double catalogRa = 0.0, catalogDec = 0.0;
                CatalogPlaceOfApparent(CurrentObserver(), CurrentInstant(CurrentObserver()), *ra, *dec,
                                       kModeGeocentric, &catalogRa, &catalogDec);
                ComputeToldPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), catalogRa, catalogDec,
                                 preferences.word[pref::coordinateMode], ra, dec, &altitude, &azimuth);
                return;
            }
            ComputeToldPlace(CurrentObserver(), CurrentInstant(CurrentObserver()), chartViews[0].view.ra,
                             chartViews[0].view.dec, preferences.word[pref::coordinateMode], ra, dec, &altitude,
                             &azimuth);
        });
    }
    // Where a GoTo now sends the mount for a place of date as the chart tells it.
    void PointingPlaceOfTold(double ra, double dec, double* pointRa, double* pointDec) {
        Call([=] {
            const Observer observer = CurrentObserver();
            double catalogRa = 0.0, catalogDec = 0.0, altitude = 0.0, azimuth = 0.0;
            CatalogPlaceOfTold(observer, CurrentInstant(observer), ra, dec, preferences.word[pref::coordinateMode],
                               &catalogRa, &catalogDec);
            ComputeApparentPosition(observer, DeviceClockInstant(observer), catalogRa, catalogDec,
                                    kModeTopocentricRefracted, pointRa, pointDec, &altitude, &azimuth);
        });
    }
    // The two-star form's scope fields of the first star show the place (an equatorial
    // mount: right ascension in hours), as the display gives seconds.
    void ExpectFieldsShow(double ra, double dec) {
        char hours[32], degrees[32];
        HMSToStr(hours, sizeof hours, ra);
        DMSToStr(degrees, sizeof degrees, dec);
        EXPECT_EQ(Field(kScopeRa1), hours);
        EXPECT_EQ(Field(kScopeDec1), degrees);
    }

    // Where a telescope sees a body now: its topocentric place of date, refracted.
    void BodyPointingPlace(int body, double* ra, double* dec) {
        Call([=] {
            ASSERT_TRUE(ComputeBodyPointingPlace(CurrentObserver(), DeviceClockInstant(CurrentObserver()), body, ra,
                                                 dec));
        });
    }
    // The chart's GoTo: the target the mount double was given (its place of date) once it
    // was told to slew; then the ScopeControl form it opens is left for the chart again.
    void GotoFromChart(MountDouble& mount, double* ra, double* dec) {
        mount.ClearRecord();
        Call([] { GotoChartObject(); });
        RunUntilIdle();
        ASSERT_TRUE(mount.Settle());
        const auto commands = mount.Commands();
        ASSERT_NE(std::find(commands.begin(), commands.end(), ":MS#"), commands.end());
        *ra = mount.State().targetRa;
        *dec = mount.State().targetDec;
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
        PollUntilTheMountRests(mount);
        TapWindow(Item(scope_control::kOk));
        SetScopeTracking(0);
        // Ok goes back along the form history, which may lead past the chart.
        if (GetCurrentFormId() != kChartForm) Call([] { GotoForm(FormIdOf(kChartForm)); });
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
    }
    // A place typed in the chart's position input (the equatorial or the horizontal one) and
    // taken with Ok.
    void TypePlace(int control, const char* name, const char* first, const char* second) {
        Call([control] { ChartFormCommand(control); });
        TypeInPositionDialog(name, first, second);
    }
    // Within the last digits of high-precision replies: 15 seconds of arc in right ascension
    // (a second of time), one in declination.
    static void ExpectTarget(double ra, double dec, double targetRa, double targetDec) {
        EXPECT_LE(std::fabs(std::remainder(targetRa - ra, 24.0)) * 15.0 * 3600.0, 15.0) << targetRa << " against " << ra;
        EXPECT_LE(std::fabs(targetDec - dec) * 3600.0, 1.0) << targetDec << " against " << dec;
    }

    static constexpr int kSaturn = 6;
    static constexpr int kUranus = 7;
    static constexpr int kNeptune = 8;
    // The two-star form's controls: Star 1, Read 1, and the first star's fields.
    static constexpr int kStar1 = 1303, kRead1 = 1311, kRa1 = 1307, kDec1 = 1309, kScopeRa1 = 1315,
                         kScopeDec1 = 1313;

    int savedEmulation = 0;
    int savedTracking = 0;
};

// The mount speaks places of date. On a pseudo-terminal, in both precisions of its
// replies: the chart's GoTo on the list's Saturn sends where a telescope sees Saturn now;
// "Get Scope RA&Dec" centres the chart on what the mount says; the two-star form fills
// Saturn at its place of date (not precessed again) and its Read fills what the mount says.
TEST_F(MountEndToEnd, TheChartAndTheTwoStarFormAgreeWithTheMountsPlaceOfDate) {
    struct Case {
        const char* what;
        bool high;
        double raUnit;   // seconds of arc of the reply's last digit
        double decUnit;
    };
    for (const Case c : {Case{"high precision", true, 15.0, 1.0}, Case{"low precision", false, 90.0, 60.0}}) {
        SCOPED_TRACE(c.what);
        MountDouble mount(MountDialect::Lx200, At(10.0, 20.0, c.high));
        SerialBench bench({mount.SlavePath()});
        StoreSettings(0, 0);
        platform::ClearShownBoxes();
        StartVelkarion();

        // Page 1/7: the LX200 drive and the pseudo-terminal, kept with Ok.
        Call([] { GotoForm(FormId::PreferencePage1); });
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::PreferencePage1));
        Call([] {
            SetListSelection(prefpage::kDriveList, 5);
            SetListSelection(prefpage::kScopePortList, 1);
        });
        TapWindow(Item(prefpage::kOk1));
        ASSERT_EQ(preferences.word[pref::scopeDrive], 5);
        ASSERT_EQ(preferences.word[pref::scopePort], 1);

        // The chart lists the Sun, the Moon and the planets; Saturn stands high this evening.
        Call([] { GotoForm(FormIdOf(kChartForm)); });
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
        const int saturn = ListedBody(kSaturn);
        ASSERT_GE(saturn, 0);
        ChooseOnChart(chartctl::kObjectsList, saturn);
        Call([] { GotoChartObject(); });
        RunUntilIdle();
        ASSERT_TRUE(mount.WaitForCommands(4));
        const auto commands = mount.Commands();
        EXPECT_EQ(commands[0], ":GD#") << "the connect probe";
        EXPECT_EQ(commands[1].substr(0, 3), ":Sr");
        EXPECT_EQ(commands[2].substr(0, 3), ":Sd");
        EXPECT_EQ(commands[3], ":MS#");
        double pointRa = 0.0, pointDec = 0.0;
        SaturnPointingPlace(&pointRa, &pointDec);
        EXPECT_LE(std::fabs(std::remainder(mount.State().targetRa - pointRa, 24.0)) * 15.0 * 3600.0, c.raUnit);
        EXPECT_LE(std::fabs(mount.State().targetDec - pointDec) * 3600.0, c.decUnit);
        EXPECT_EQ(telescopeEmulation, 0);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
        PollUntilTheMountRests(mount);
        ASSERT_EQ(scopeControl.havePosition, 1);
        ExpectSamePlace(scopeControl.lastRa, scopeControl.lastDec, mount.State().ra, mount.State().dec);
        EXPECT_FALSE(Shown("No position from the mount"));

        // "Get Scope RA&Dec" on a mount at a place its replies give exactly, in a field of
        // one degree, in the default Whole Sky and in the Sky Map: the chart's middle is the
        // place a GoTo sends the mount to there, refracted.
        TapWindow(Item(scope_control::kOk));
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
        const double ra = 22.0 + 1.0 / 60.0 + 12.0 / 3600.0, dec = 30.0 + 8.0 / 60.0;
        mount.SetState(At(ra, dec, c.high));
        ChooseOnChart(chartctl::kZoomList, 12);
        for (int mode : {kChartModeWholeSky, kChartModeSkyMap}) {
            SCOPED_TRACE(mode);
            ChooseOnChart(chartctl::kMenuList, 5 + mode);
            Call([] { ChartScopePopupCommand(scope_popup::kGetScopePosition); });
            EXPECT_EQ(chartSelectionIndex, -1) << "nothing lies there";
            double middleRa = 0.0, middleDec = 0.0;
            ChartMiddleOfDate(&middleRa, &middleDec);
            PointingPlaceOfTold(middleRa, middleDec, &middleRa, &middleDec);
            ExpectSamePlace(middleRa, middleDec, ra, dec);
        }

        // "RorAdudo Control" follows the mount on the chart: its reads give the place.
        Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
        ASSERT_EQ(ScopeTracking(), 1);
        Advance(600);
        EXPECT_FALSE(Shown("fail scope"));
        ExpectSamePlace(chartScope.ra, chartScope.dec, ra, dec);
        Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });

        // The two-star form: Star 1 picks Saturn on the chart; its place is of date once, as
        // the GoTo sends it, and the mount is read at once.
        Call([] { GotoForm(FormId::TwoStarAlignment); });
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::TwoStarAlignment));
        TapWindow(Item(kStar1));
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
        ChooseOnChart(chartctl::kObjectsList, ListedBody(kSaturn));
        Call([] { GotoForm(FormId::TwoStarAlignment); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::TwoStarAlignment));
        SaturnPointingPlace(&pointRa, &pointDec);
        EXPECT_LE(std::fabs(std::remainder(ShownAngle(Field(kRa1).c_str()) - pointRa, 24.0)) * 15.0 * 3600.0, 15.0)
            << Field(kRa1);
        EXPECT_LE(std::fabs(ShownAngle(Field(kDec1).c_str()) - pointDec) * 3600.0, 1.0) << Field(kDec1);
        ExpectFieldsShow(ra, dec);

        // Read takes the mount where it stands now.
        const double ra2 = 23.5, dec2 = 20.0 + 15.0 / 60.0;
        mount.SetState(At(ra2, dec2, c.high));
        TapWindow(Item(kRead1));
        ASSERT_TRUE(RunUntilIdle());
        ExpectFieldsShow(ra2, dec2);
        EXPECT_EQ(Stop(), 0);
        ClearSerialAuxFlag();
    }
}

// Whatever hands an object to the chart makes it the GoTo's target, in the default Whole Sky
// and in the Sky Map, on an LX200 on a pseudo-terminal, after another object was the chart's:
// NightTripper's "Chart" on a highlighted row, the finder's object shown on the chart, and a
// place typed in the chart's position input.
TEST_F(MountEndToEnd, TheGotoSendsTheObjectHandedToTheChart) {
    MountDouble mount(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    StoreSettings(5, 1);
    platform::ClearShownBoxes();
    StartVelkarion();
    const auto command = [this](int id) {
        Call([id] { platform::SendMessage(formWindow, platform::kMsgCommand, static_cast<std::uint32_t>(id), 0); });
        ASSERT_TRUE(RunUntilIdle());
    };
    for (int mode : {kChartModeWholeSky, kChartModeSkyMap}) {
        SCOPED_TRACE(mode);
        Call([mode] {
            SetPreferenceWord(pref::chartMode, mode);
            GotoForm(FormIdOf(kChartForm));
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_GE(ListedBody(kSaturn), 0);
        ChooseOnChart(chartctl::kObjectsList, ListedBody(kSaturn));
        double ra = 0.0, dec = 0.0, pointRa = 0.0, pointDec = 0.0;

        // NightTripper: Uranus highlighted, then "Chart".
        Call([] { GotoForm(FormId::NightTripper); });
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
        const int uranus = ListedBody(kUranus);
        ASSERT_GE(uranus, 0);
        Call([uranus] { SetListSelection(night_tripper::kNameList, uranus); });
        command(night_tripper::kNameList);
        command(night_tripper::kChart);
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
        EXPECT_EQ(chartSelectionIndex, ListedBody(kUranus));
        // The chart's object is the row (a place of date), and the sky view turned to it.
        const SelectionRecord& listed = selectionList.records[GetSelectionObject(chartSelectionIndex)];
        EXPECT_EQ(chartViews[0].view.ra, listed.rightAscension);
        EXPECT_EQ(chartViews[0].view.dec, listed.declination);
        if (mode == kChartModeWholeSky) {
            ChartMiddleOfDate(&ra, &dec, true);
            EXPECT_LT(AngularSeparation(ra, dec, listed.rightAscension, listed.declination) * 3600.0, 2.0);
        }
        GotoFromChart(mount, &ra, &dec);
        BodyPointingPlace(kUranus, &pointRa, &pointDec);
        ExpectTarget(pointRa, pointDec, ra, dec);

        // The finder's "Sky": the object it found is located in the list, then the chart shows it.
        Call([] {
            ObjectRef neptune;
            neptune.catalog = kCatalogPlanet;
            neptune.number = kNeptune;
            neptune.type = 27;
            SetObjectRefName(&neptune, "Neptune");
            SetObjectSelection(&neptune, 0);
            LocateSelectionInList();
            GotoForm(FormIdOf(kChartForm));
        });
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(chartSelectionIndex, ListedBody(kNeptune));
        GotoFromChart(mount, &ra, &dec);
        BodyPointingPlace(kNeptune, &pointRa, &pointDec);
        ExpectTarget(pointRa, pointDec, ra, dec);

        // A place typed in the position input, high in the south this evening: a place of
        // date, as the chart's lines tell places.
        TypePlace(chartctl::kInputEquatorial, "Typed", "23:00:00", "35:00:00");
        GotoFromChart(mount, &ra, &dec);
        Call([&] {
            const Instant now = DeviceClockInstant(CurrentObserver());
            double altitude = 0.0, azimuth = 0.0, catalogRa = 0.0, catalogDec = 0.0;
            CatalogPlaceOfTold(CurrentObserver(), CurrentInstant(CurrentObserver()), 23.0, 35.0,
                               preferences.word[pref::coordinateMode], &catalogRa, &catalogDec);
            ComputeApparentPosition(CurrentObserver(), now, catalogRa, catalogDec, kModeTopocentricRefracted, &pointRa,
                                    &pointDec, &altitude, &azimuth);
        });
        ExpectTarget(pointRa, pointDec, ra, dec);
    }
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// The first ScopeControl of a run, from the menu, on a mount chosen in an earlier run: it
// connects at once and shows the mount's place; a mount that does not answer leaves the
// user on the home form with the failure, not on the simulated mount.
TEST_F(MountEndToEnd, TheFirstScopeControlOfARunConnectsToTheChosenMount) {
    struct Case {
        const char* what;
        MountDialect dialect;
        int drive;
        bool high;
        bool silent;
    };
    const Case cases[] = {
        {"LX200 high precision", MountDialect::Lx200, 5, true, false},
        {"LX200 low precision", MountDialect::Lx200, 2, false, false},
        {"NexStar", MountDialect::NexStar, 10, true, false},
        {"LX200 silent", MountDialect::Lx200, 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MountDouble mount(c.dialect, At(3.5, -12.25, c.high));
        SerialBench bench({mount.SlavePath()});
        if (c.silent) mount.Script(MountScript::Silent);
        StoreSettings(c.drive, 1);
        platform::ClearShownBoxes();
        StartVelkarion();
        EXPECT_EQ(telescopeEmulation, 0) << "a chosen mount is driven from the start";

        Call([] { platform::PostMessage(mainWindow, platform::kMsgCommand, kMenuScopeControl, 0); });
        RunUntilIdle();
        if (c.silent) {
            EXPECT_EQ(GetCurrentFormId(), kHomeForm);
            EXPECT_TRUE(Shown("Fail to open Meade connection"));
            EXPECT_EQ(telescopeEmulation, 0);
        } else {
            ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
            Advance(700);
            ASSERT_EQ(scopeControl.havePosition, 1);
            // NexStar counts are 2^16 to the turn: 20 seconds of arc.
            const double tolerance = c.dialect == MountDialect::NexStar ? 360.0 / 65536 : 1.0 / 3600;
            EXPECT_NEAR(scopeControl.lastRa * 15.0, 3.5 * 15.0, tolerance);
            EXPECT_NEAR(scopeControl.lastDec, -12.25, tolerance);
            EXPECT_FALSE(Shown("Activating Telescope emulation mode."));
        }
        EXPECT_EQ(Stop(), 0);
        ClearSerialAuxFlag();
    }
}

// The chart's drawing of its sky view as it is with faint stars: it ends as their layer
// does, by dropping the taps and keys queued while it drew. Put in place for one test.
void (*chartSkyViewDraw)(const Observer&, const Instant&, const SkyViewOptions&) = nullptr;
void DrawThenDropInput(const Observer& observer, const Instant& when, const SkyViewOptions& options) {
    chartSkyViewDraw(observer, when, options);
    FlushKeyEvents();
    FlushPenEvents();
}
struct SkyViewDrawDroppingInput {
    SkyViewDrawDroppingInput() {
        chartSkyViewDraw = chartSkyModes.draw;
        chartSkyModes.draw = &DrawThenDropInput;
    }
    ~SkyViewDrawDroppingInput() { chartSkyModes.draw = chartSkyViewDraw; }
};

// While the chart follows the mount, its timer reads the mount four times a second and draws
// the chart again around the mount when it has left the view. What the user did while the
// mount answered is acted on after that tick: a cursor key then pressed drives the mount
// until its release stops it, a tap on the toolbar or on the scope popup is taken; and a
// tap made while a key drives the mount stops the mount at once.
TEST_F(MountEndToEnd, WhatTheUserDoesWhileTheFollowedMountIsReadIsActedOn) {
    MountDouble mount(MountDialect::Lx200, At(22.0, 30.0));
    SerialBench bench({mount.SlavePath()});
    StoreSettings(5, 1);
    platform::ClearShownBoxes();
    StartVelkarion();
    Call([] { GotoForm(FormIdOf(kChartForm)); });
    ASSERT_EQ(GetCurrentFormId(), kChartForm);
    // A field of one degree: a mount moved by a degree and a half has left it.
    ChooseOnChart(chartctl::kZoomList, 12);
    Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
    ASSERT_EQ(ScopeTracking(), 1);
    Advance(600);
    ASSERT_TRUE(mount.Settle());
    const SkyViewDrawDroppingInput dropping;

    using platform::InputEvent;
    using platform::InputKind;
    using Commands = std::vector<std::string>;
    // Event times count from the case's start; 0 is at once.
    const auto upKey = [](InputKind kind, std::uint32_t at) {
        return InputEvent{kind, {}, platform::kKeyUp, 0, at};
    };
    const auto tap = [](platform::Point p) {
        return std::vector<InputEvent>{InputEvent{InputKind::PenDown, p}, InputEvent{InputKind::PenUp, p}};
    };
    const platform::Point sky = Middle(formWindow);
    enum class Then { MountMoved, TelradToggled, ScopeListOpen };
    struct Case {
        const char* what;
        std::vector<InputEvent> before;      // given at the case's start
        std::vector<InputEvent> duringRead;  // given while the mount answers the next read
        Then then;
        int mostReadsWhileMoving;
    };
    const Case cases[] = {
        {"a cursor key held and let go", {}, {upKey(InputKind::KeyDown, 0), upKey(InputKind::KeyUp, 1000)},
         Then::MountMoved, 8},
        {"a tap on the toolbar", {}, tap(Middle(Item(chartctl::kTelrad))), Then::TelradToggled, 0},
        {"a tap on the scope popup", {}, tap(Middle(Item(chartctl::kScopeTrigger))), Then::ScopeListOpen, 0},
        {"a tap while a key drives the mount", {upKey(InputKind::KeyDown, 0), upKey(InputKind::KeyUp, 3000)},
         tap(sky), Then::MountMoved, 1},
    };
    bool north = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case finds the mount a degree and a half from where the chart left it.
        north = !north;
        mount.SetState(At(22.0, north ? 31.5 : 30.0));
        mount.ClearRecord();
        const int telrad = preferences.word[pref::showTelrad];
        const std::uint32_t start = platform::headless::Tick();
        const auto from = [start](std::vector<InputEvent> events) {
            for (InputEvent& e : events)
                if (e.time) e.time += start;
            return events;
        };
        mount.WhenReceived(":GR#", [events = from(c.duringRead)] {
            for (const InputEvent& e : events) platform::headless::Schedule(e);
        });
        for (const InputEvent& e : from(c.before)) platform::headless::Schedule(e);
        Advance(4000);
        ASSERT_TRUE(mount.Settle());
        const Commands got = mount.Commands();
        const auto first = [&](const char* command) { return std::find(got.begin(), got.end(), command); };
        const bool moved = c.then == Then::MountMoved;
        EXPECT_EQ(std::count(got.begin(), got.end(), ":Mn#"), moved ? 1 : 0) << ::testing::PrintToString(got);
        EXPECT_EQ(mount.State().moves, 0u) << "the mount was stopped";
        if (moved) {
            const auto move = first(":Mn#"), stop = first(":Qn#");
            EXPECT_LT(move, stop) << "the move, then its stop";
            // The stop goes out at the move's pass after the release or the tap, not reads
            // later: the key goes down at the tick, a quarter of a second in, and up at one
            // second, and the move reads every eighth of a second.
            if (move < stop) {
                EXPECT_LE(std::count(move, stop, std::string(":GR#")), c.mostReadsWhileMoving)
                    << ::testing::PrintToString(got);
            }
        }
        if (c.then == Then::TelradToggled) {
            EXPECT_NE(preferences.word[pref::showTelrad], telrad);
        }
        if (c.then == Then::ScopeListOpen) {
            bool open = false;
            Call([&] { open = platform::IsWindowVisible(FindListView(formWindow, chartctl::kScopeList)); });
            EXPECT_TRUE(open);
            Key(platform::kKeyEscape);
            ASSERT_TRUE(RunUntilIdle());
        }
        EXPECT_EQ(GetCurrentFormId(), kChartForm);
        EXPECT_EQ(ScopeTracking(), 1);
    }
    EXPECT_FALSE(Shown("fail scope"));
    EXPECT_FALSE(Shown("may still be moving"));
    Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// The chart below its title band as the screen shows it.
std::vector<std::uint16_t> ChartArea() {
    std::vector<std::uint16_t> pixels;
    platform::headless::Call([&] {
        platform::Surface s;
        platform::ComposeScreen(s);
        const platform::Rect form = platform::GetWindowRect(formWindow);
        const Bounds& r = chartState.chartRect;
        for (int y = std::max(0, form.top + r.y); y < std::min(s.height, form.top + r.y + r.height); ++y)
            for (int x = std::max(0, form.left + r.x); x < std::min(s.width, form.left + r.x + r.width); ++x)
                pixels.push_back(s.Row(y)[x]);
    });
    return pixels;
}

std::size_t PixelsApart(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// While the chart follows a mount, the follow draws the chart again around the mount when
// it leaves the view. A popup list then opened over the chart and closed without a choice
// (Escape, a tap outside it, a tap on its trigger) gives back the chart as it was just
// before the list opened, not a patch of the picture before the follow's.
TEST_F(MountEndToEnd, AChartPopupClosedWithoutAChoiceGivesBackTheChartAsTheFollowDrewIt) {
    using namespace chartctl;
    MountDouble mount(MountDialect::Lx200, At(22.0, 30.0));
    SerialBench bench({mount.SlavePath()});
    StoreSettings(5, 1);
    StartVelkarion();
    Call([] { GotoForm(FormIdOf(kChartForm)); });
    ASSERT_EQ(GetCurrentFormId(), kChartForm);
    const auto pick = [](int trigger, int list, int row) {
        ASSERT_TRUE(popup_taps::Open(Item(trigger), Item(list)));
        ASSERT_TRUE(popup_taps::TapRow(Item(list), row));
        ASSERT_TRUE(platform::headless::RunUntilIdle());
    };
    // A field of 40 degrees, full of stars and lines: a mount moved by 30 degrees has left it.
    pick(kZoomTrigger, kZoomList, 6);
    pick(kScopeTrigger, kScopeList, scope_popup::kFollowMount);
    ASSERT_EQ(ScopeTracking(), 1);
    // The follow has read the mount at rest and drawn it: a mount moved before that read
    // was first seen where it went, inside a chart an earlier test left centred there, and
    // no drawing anew ever came.
    const auto readAtRest = [] { return chartScope.cursorShown != 0 && chartScope.dec == 30.0; };
    for (int i = 0; i < 40 && !readAtRest(); ++i) Advance(250);
    ASSERT_TRUE(readAtRest()) << "the follow read the mount at rest";
    const int mode = ChartMode();

    using chart_popups::Close;
    bool north = false;
    for (const chart_popups::Popup& popup : chart_popups::kAll) {
        for (Close close : chart_popups::kCloses) {
            SCOPED_TRACE(chart_popups::Closed(popup, close));
            // The mount, now at rest elsewhere, is followed there: the chart is drawn anew.
            north = !north;
            mount.SetState(At(22.0, north ? 60.0 : 30.0));
            const int recentres = chartScope.recentres;
            Advance(1000);
            ASSERT_GT(chartScope.recentres, recentres) << "the follow drew the chart around the mount";
            const std::vector<std::uint16_t> before = ChartArea();
            const int zoom = chartZoom;

            const platform::Window trigger = Item(popup.trigger), list = Item(popup.list);
            ASSERT_TRUE(popup_taps::Open(trigger, list));
            Advance(1000);
            const platform::Rect open = popup_taps::ScreenRect(list);
            switch (close) {
                case Close::Escape: Key(platform::kKeyEscape); break;
                case Close::TapOutside: {
                    // Low in the chart, left of the list.
                    const platform::Rect form = popup_taps::ScreenRect(formWindow);
                    const platform::Point outside{form.left + chartState.chartRect.width / 8,
                                                  form.top + chartState.chartRect.y + chartState.chartRect.height * 3 / 4};
                    ASSERT_FALSE(open.Contains(outside));
                    Tap(outside);
                    break;
                }
                case Close::Trigger: TapWindow(trigger); break;
            }
            ASSERT_TRUE(RunUntilIdle());
            EXPECT_FALSE(popup_taps::Visible(list));
            EXPECT_EQ(PixelsApart(ChartArea(), before), 0u);
            EXPECT_EQ(chartZoom, zoom);
            EXPECT_EQ(ChartMode(), mode);
            EXPECT_EQ(GetCurrentFormId(), kChartForm);
            EXPECT_EQ(ScopeTracking(), 1);
        }
    }
    EXPECT_FALSE(Shown("fail scope"));
    Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// ---- One object, one place, from every form ---------------------------------------------------

// The mount on the small catalog set (Sirius, M31 ...), on a January evening at 45 degrees
// north when Sirius, M31's place of the set, Saturn and the Moon are all well up and Venus
// is far below the horizon.
class MountOrigins : public MountEndToEnd {
protected:
    MountOrigins() { clockAt = platform::LocalTime{2027, 1, 16, 21, 0, 0, 0, 6}; }

    // The catalog set of the form tests, where the program looks for its catalogs.
    void UseFixtureCatalogs() {
        const std::filesystem::path install = home / "install";
        std::filesystem::create_directories(install / "data");
        fixture_set::WriteMoon(install / "data");
        fixture_set::WriteStars(install / "data");
        fixture_set::WriteObjects(install / "data");
        fixture_set::WriteCrossReferences(install / "data");
        fixture_set::WriteComets(install / "data");
        InstallSymbolFont(install);
        platform::SetInstallRoot(install);
    }

    // What one origin handed the mount: the place (of date) and the command that carried it.
    struct Sent {
        std::string command;  // LX200: ":Sr..#:Sd..#", NexStar: the frame's counts
        double ra = -1.0, dec = -99.0;
    };
    // Runs what the user does and takes what reached the mount: the target of a GoTo or a
    // sync; nothing when the mount was given no place.
    Sent Take(MountDouble& mount, MountDialect dialect, const std::function<void()>& action) {
        mount.ClearRecord();
        action();
        RunUntilIdle();
        EXPECT_TRUE(mount.Settle());
        Sent sent;
        for (const std::string& c : mount.Commands()) {
            const bool place = dialect == MountDialect::Lx200 ? c.rfind(":Sr", 0) == 0 || c.rfind(":Sd", 0) == 0
                                                              : c.size() == 10 && (c[0] == 'R' || c[0] == 'S');
            if (place) sent.command += dialect == MountDialect::Lx200 ? c : c.substr(1);
        }
        if (!sent.command.empty()) {
            sent.ra = mount.State().targetRa;
            sent.dec = mount.State().targetDec;
        }
        // Back from the ScopeControl form a GoTo opened, the chart not following the mount.
        Call([] {
            SetScopeTracking(0);
            if (GetCurrentFormId() == FormNumber(FormId::ScopeControl)) GotoForm(FormId::Home);
        });
        RunUntilIdle();
        return sent;
    }
    void Command(int id) {
        Call([id] { platform::SendMessage(formWindow, platform::kMsgCommand, static_cast<std::uint32_t>(id), 0); });
        RunUntilIdle();
    }
    // A popup's row picked as the popup does.
    void Pick(int trigger, int list, int row) {
        Call([=] {
            SetListSelection(list, row);
            platform::SendMessage(formWindow, platform::kMsgCommand, platform::MakeLong(trigger, list), 0);
        });
        RunUntilIdle();
    }
    // The finder opened on a catalog, the object picked from its list or typed on its keypad.
    void FindInFinder(int catalog, int row, const std::vector<int>& digits) {
        Call([catalog] { RequestChartCentre(kHomeForm, catalog); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        if (row >= 0) {
            Pick(finder_form::kObjectPopup, finder_form::kObjectList, row);
        } else {
            Command(finder_form::kClear);
            for (int d : digits) Command(finder_form::kDigit0 + d);
        }
    }
    // The program started on the fixture catalogs, the mount of drive code `drive` at port 1.
    void StartOnTheMount(int drive) {
        UseFixtureCatalogs();
        StoreSettings(drive, 1);
        StartVelkarion();
    }
    // Runs `go` while the window's close box is used during the `step`th step of the serial
    // waits it meets (the first by default); whether the wait came that far.
    bool CloseAtTheFirstWait(const std::function<void()>& go, std::size_t step = 1) {
        SerialBench::Waits().clear();
        bool closed = false;
        SerialBench::DuringWaits([&, step](std::uint32_t) {
            if (closed || SerialBench::Waits().size() < step) return;
            closed = true;
            platform::headless::Schedule(platform::InputEvent{platform::InputKind::Close});
        });
        go();
        RunUntilIdle();
        SerialBench::DuringWaits({});
        return closed;
    }
    // Sirius (the fixture's bright star 2) shown on the chart by the finder's Sky.
    void SiriusOnChart() {
        FindInFinder(kCatalogBrightStar, 2, {});
        Command(finder_form::kSky);
    }
    // ObjectInfo opened on object `number` (1-based) of a catalog page.
    void OpenObjectInfo(int page, int number) {
        Call([=] {
            ClearObjectSelection();
            SetCurrentObjectListPosition(page);
            SetCurrentObjectNumber(static_cast<std::uint32_t>(number));
            objectInfoState.listNumber = number;
            GotoForm(FormId::ObjectInfo);
        });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
    }
    // Every road that opens the mount's port, driven as the stylus drives it: the chart's
    // scope menu, the finder's Goto, ObjectInfo's Gt, ScopeControl from the menu.
    struct Road {
        const char* what;
        std::function<void()> open;  // to the form the user starts from
        std::function<void()> go;
        bool sendsTarget;
    };
    std::vector<Road> RoadsThatOpenThePort() {
        return {
            {"chart's scope menu", [this] { SiriusOnChart(); },
             [this] {
                 ASSERT_TRUE(popup_taps::Open(Item(chartctl::kScopeTrigger), Item(chartctl::kScopeList)));
                 ASSERT_TRUE(popup_taps::TapRow(Item(chartctl::kScopeList), scope_popup::kGotoObject));
                 RunUntilIdle();
             },
             true},
            {"finder", [this] { FindInFinder(kCatalogBrightStar, 2, {}); },
             [this] { TapWindow(Item(finder_form::kGoto)); }, true},
            {"ObjectInfo", [this] { OpenObjectInfo(0, 3); }, [this] { TapWindow(Item(object_info::kGoto)); }, true},
            {"ScopeControl from the menu", [this] { Call([] { GotoForm(FormId::Home); }); },
             [this] {
                 Call([] { platform::PostMessage(mainWindow, platform::kMsgCommand, kMenuScopeControl, 0); });
                 RunUntilIdle();
             },
             false},
        };
    }
};

// Whichever form the user sends the telescope from (the finder's Goto, the chart's GoTo on
// the object the finder showed there, the chart's Sync Coord, ObjectInfo's Gt), one object
// at one instant reaches the mount at one place: where a telescope sees it now, of date,
// topocentric for the Moon and Saturn, refracted. On an LX200 and a NexStar on a
// pseudo-terminal; the reference is the object's catalog place through the apparent-place
// reduction, or the body's topocentric place.
TEST_F(MountOrigins, EveryFormSendsAnObjectToOnePlace) {
    struct Dialect {
        const char* what;
        MountDialect dialect;
        int drive;
        double raUnit, decUnit;  // seconds of arc of the protocol's last digit
    };
    struct Object {
        const char* name;
        int finderCatalog, finderRow;
        std::vector<int> digits;
        int page, number;  // ObjectInfo's
        int body;          // -1 for a catalog place
    };
    const std::vector<Object> objects = {
        {"Sirius", kCatalogBrightStar, 2, {}, 0, 3, -1},
        {"M31", kCatalogMessier, -1, {3, 1}, 5, 31, -1},
        {"Saturn", kCatalogPlanet, 6, {}, 7, 7, 6},
        {"Moon", kCatalogPlanet, 1, {}, 7, 2, 1},
    };
    for (const Dialect& d : {Dialect{"LX200", MountDialect::Lx200, 5, 15.0, 1.0},
                             Dialect{"NexStar", MountDialect::NexStar, 10, 360.0 * 3600 / 65536, 360.0 * 3600 / 65536}}) {
        SCOPED_TRACE(d.what);
        MountDouble mount(d.dialect, At(10.0, 20.0));
        SerialBench bench({mount.SlavePath()});
        UseFixtureCatalogs();
        StoreSettings(d.drive, 1);
        platform::ClearShownBoxes();
        StartVelkarion();
        for (const Object& o : objects) {
            SCOPED_TRACE(o.name);
            std::vector<std::pair<std::string, Sent>> sent;
            FindInFinder(o.finderCatalog, o.finderRow, o.digits);
            sent.emplace_back("finder", Take(mount, d.dialect, [this] { Command(finder_form::kGoto); }));
            // The finder's Sky shows the object on the chart, as its chosen object.
            FindInFinder(o.finderCatalog, o.finderRow, o.digits);
            Command(finder_form::kSky);
            ASSERT_EQ(GetCurrentFormId(), kChartForm);
            const ObjectRef onChart = chartViews[0].view;
            sent.emplace_back("chart", Take(mount, d.dialect, [] { GotoChartObject(); }));
            Call([] { GotoForm(FormIdOf(kChartForm)); });
            sent.emplace_back("sync", Take(mount, d.dialect, [] {
                ChartScopePopupCommand(scope_popup::kSyncCoord);
            }));
            OpenObjectInfo(o.page, o.number);
            sent.emplace_back("ObjectInfo", Take(mount, d.dialect, [this] { Command(object_info::kGoto); }));

            // Where a telescope sees it now.
            double ra = 0.0, dec = 0.0;
            Call([&] {
                const Observer observer = CurrentObserver();
                const Instant now = DeviceClockInstant(observer);
                if (o.body >= 0) {
                    ASSERT_TRUE(ComputeBodyPointingPlace(observer, now, o.body, &ra, &dec));
                    return;
                }
                double altitude = 0.0, azimuth = 0.0;
                ComputeApparentPosition(observer, now, onChart.ra, onChart.dec, kModeTopocentricRefracted, &ra, &dec,
                                        &altitude, &azimuth);
            });
            for (const auto& [origin, s] : sent) {
                SCOPED_TRACE(origin);
                ASSERT_FALSE(s.command.empty()) << "nothing reached the mount";
                EXPECT_LE(std::fabs(std::remainder(s.ra - ra, 24.0)) * 15.0 * 3600.0, d.raUnit) << s.command;
                EXPECT_LE(std::fabs(s.dec - dec) * 3600.0, d.decUnit) << s.command;
                EXPECT_EQ(s.command, sent.front().second.command) << "the same place as the finder's";
            }
        }
        EXPECT_FALSE(Shown("below the horizon"));
        EXPECT_EQ(Stop(), 0);
        ClearSerialAuxFlag();
    }
}

// A mount that refuses a target coordinate (it answers 0 to ":Sr" or ":Sd") would slew to,
// or sync on, the coordinate it kept from before: no form goes on to the slew or the sync,
// none opens the ScopeControl form, and one box names the coordinate. The same object with
// the mount taking it again still goes.
TEST_F(MountOrigins, NoFormGoesOnAfterTheMountRefusesACoordinate) {
    MountDouble mount(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    StartOnTheMount(5);
    constexpr int kSirius = 2;
    struct Origin {
        const char* what;
        std::function<void()> open;  // to the form the user sends the telescope from
        std::function<void()> send;
    };
    const auto siriusOnChart = [this] { SiriusOnChart(); };
    const std::vector<Origin> origins = {
        {"finder", [this] { FindInFinder(kCatalogBrightStar, kSirius, {}); }, [this] { Command(finder_form::kGoto); }},
        {"chart", siriusOnChart, [] { GotoChartObject(); }},
        {"chart's scope popup", siriusOnChart, [] { ChartScopePopupCommand(scope_popup::kGotoObject); }},
        {"sync", siriusOnChart, [] { ChartScopePopupCommand(scope_popup::kSyncCoord); }},
        {"ObjectInfo", [this] { OpenObjectInfo(0, 3); }, [this] { Command(object_info::kGoto); }},
    };
    struct Refusal {
        const char* coordinate;
        bool ra;
    };
    for (const Origin& o : origins) {
        for (const Refusal r : {Refusal{"right ascension", true}, Refusal{"declination", false}}) {
            SCOPED_TRACE(std::string(o.what) + ", " + r.coordinate);
            MountDoubleState state = At(10.0, 20.0);
            state.refuseRa = r.ra;
            state.refuseDec = !r.ra;
            mount.SetState(state);
            o.open();
            platform::ClearShownBoxes();
            mount.ClearRecord();
            o.send();
            RunUntilIdle();
            ASSERT_TRUE(mount.Settle());
            const auto commands = mount.Commands();
            const auto sent = [&](const char* prefix) {
                return std::count_if(commands.begin(), commands.end(),
                                     [prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; });
            };
            EXPECT_EQ(sent(":Sr"), 1) << ::testing::PrintToString(commands);
            EXPECT_EQ(sent(":Sd"), r.ra ? 0 : 1);
            EXPECT_EQ(sent(":MS#") + sent(":CM#"), 0);
            EXPECT_NE(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
            EXPECT_TRUE(Shown(std::string("The mount refused the target ") + r.coordinate));
            EXPECT_FALSE(Shown("Goto failed"));
            EXPECT_EQ(mount.State().ra, 10.0) << "neither slewed nor synced";
            EXPECT_EQ(mount.State().dec, 20.0);
        }
        // The mount takes the target again: the same origin goes.
        SCOPED_TRACE(std::string(o.what) + ", taken");
        mount.SetState(At(10.0, 20.0));
        o.open();
        platform::ClearShownBoxes();
        const Sent s = Take(mount, MountDialect::Lx200, o.send);
        EXPECT_FALSE(s.command.empty());
        EXPECT_FALSE(Shown("The mount refused"));
        const auto commands = mount.Commands();
        const bool sync = std::string(o.what) == "sync";
        EXPECT_EQ(std::count(commands.begin(), commands.end(), sync ? ":CM#" : ":MS#"), 1);
    }
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// The first GoTo of a run opens the port, which then settles for seconds before anything is
// sent. The screen says so while the program waits, and a tap made then (on where
// ScopeControl's Stop will stand) or Escape ends the wait: the port closes before a byte
// reached the mount, no form opens and nothing is told. Along every road that opens the port
// (the chart's scope menu, the finder's Goto, ObjectInfo's Gt, ScopeControl from the menu),
// driven as the stylus drives them; the same road then goes when nobody ends the wait.
TEST_F(MountOrigins, AStopDuringTheWaitForTheMountEndsItBeforeAnythingIsSent) {
    MountDouble mount(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    StartOnTheMount(5);
    const std::vector<Road> roads = RoadsThatOpenThePort();
    using platform::InputEvent;
    using platform::InputKind;
    // Where ScopeControl's Stop stands once it is open.
    const platform::Point stop{206, 274};
    const std::vector<std::pair<const char*, std::vector<InputEvent>>> ends = {
        {"a tap on Stop", {InputEvent{InputKind::PenDown, stop}, InputEvent{InputKind::PenUp, stop}}},
        {"Escape", {InputEvent{InputKind::KeyDown, {}, platform::kKeyEscape},
                    InputEvent{InputKind::KeyUp, {}, platform::kKeyEscape}}},
        {"nothing", {}},
    };
    for (const Road& road : roads) {
        for (const auto& [how, input] : ends) {
            SCOPED_TRACE(std::string(road.what) + ", ended by " + how);
            road.open();
            const int from = GetCurrentFormId();
            // As at the start of a run: the port is not open yet.
            Call([] { ClearSerialAuxFlag(); });
            platform::ClearShownBoxes();
            // The stop ScopeControl sent as it closed may still be on its way.
            ASSERT_TRUE(mount.Settle());
            mount.ClearRecord();
            SerialBench::Waits().clear();
            const platform::Surface before = platform::headless::Frame();
            DrawnTexts texts;
            bool waited = false, said = false, whole = false;
            SerialBench::DuringWaits([&, events = input](std::uint32_t) {
                if (waited) return;
                waited = true;
                const std::vector<DrawnText> shown = texts.Showing("Waiting for the mount");
                said = !shown.empty();
                whole = said && shown.front().Whole();
                for (const InputEvent& e : events) platform::headless::Schedule(e);
            });
            road.go();
            RunUntilIdle();
            SerialBench::DuringWaits({});
            EXPECT_TRUE(said) << "the screen says the program waits for the mount";
            EXPECT_TRUE(whole);
            ASSERT_TRUE(mount.Settle());
            const auto commands = mount.Commands();
            EXPECT_FALSE(Shown("Fail")) << "the end of a wait is no failure";
            EXPECT_FALSE(Shown("emulation"));
            EXPECT_FALSE(IsBusyShown()) << "the wait is no longer said";
            if (!input.empty()) {
                EXPECT_TRUE(commands.empty()) << ::testing::PrintToString(commands);
                EXPECT_LT(SerialBench::Waits().size(), kSerialSettleMs / kSerialSettleStepMs) << "the wait ended";
                EXPECT_EQ(GetCurrentFormId(), from);
                EXPECT_EQ(IsSerialOpen(), 0);
                EXPECT_TRUE(platform::headless::Frame().bits == before.bits) << "the screen as it was";
                continue;
            }
            EXPECT_EQ(std::count(commands.begin(), commands.end(), ":MS#"), road.sendsTarget ? 1 : 0)
                << ::testing::PrintToString(commands);
            EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
            Call([] {
                SetScopeTracking(0);
                GotoForm(FormId::Home);
            });
            RunUntilIdle();
        }
    }
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// The window's close box used while the first GoTo of a run waits for the mount ends the
// wait as a Stop does, and then the program: not a byte reaches the mount, along every
// road that opens the port, on an LX200 and a NexStar, closed at the wait's first step, in
// its middle and in its last step (after which the mount would be spoken to); nothing told.
TEST_F(MountOrigins, ClosingTheWindowDuringTheWaitForTheMountSendsNothingAndEndsTheProgram) {
    constexpr std::size_t kSteps = kSerialSettleMs / kSerialSettleStepMs;
    struct Dialect {
        const char* what;
        MountDialect dialect;
        int drive;
    };
    for (const Dialect d : {Dialect{"LX200", MountDialect::Lx200, 5}, Dialect{"NexStar", MountDialect::NexStar, 10}}) {
        MountDouble mount(d.dialect, At(10.0, 20.0));
        SerialBench bench({mount.SlavePath()});
        for (const Road& road : RoadsThatOpenThePort()) {
            for (const std::size_t step : {std::size_t{1}, kSteps / 2, kSteps}) {
                SCOPED_TRACE(std::string(d.what) + ", " + road.what + ", closed in step " + std::to_string(step));
                StartOnTheMount(d.drive);
                road.open();
                ASSERT_TRUE(mount.Settle());
                mount.ClearRecord();
                platform::ClearShownBoxes();
                EXPECT_TRUE(CloseAtTheFirstWait(road.go, step)) << "the program waited for the mount";
                ASSERT_TRUE(mount.Settle());
                EXPECT_TRUE(mount.Commands().empty()) << ::testing::PrintToString(mount.Commands());
                EXPECT_TRUE(Boxes().empty()) << Boxes().front().caption << ": the user ended it, nothing to tell";
                EXPECT_EQ(SerialBench::Waits().size(), step) << "the wait ended at the close";
                EXPECT_FALSE(platform::headless::ProgramRunning()) << "the program ended";
                EXPECT_EQ(Stop(), 0);
                EXPECT_EQ(IsSerialOpen(), 0);
                ClearSerialAuxFlag();
            }
        }
    }
}

// The GPS read and a camera shot wait for their port to settle as the mount's first GoTo
// does, on the same line. The window's close box then ends the wait and the program: not a
// byte on the line, the shutter lines never raised, the site as it was, nothing told.
TEST_F(MountOrigins, ClosingTheWindowDuringTheWaitForTheGpsOrTheCameraEndsTheProgram) {
    MountDouble line(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({line.SlavePath()});
    struct Wait {
        const char* what;
        void (*open)();
        std::function<void()> go;
    };
    const std::vector<Wait> waits = {
        {"the GPS",
         [] {
             preferences.word[pref::gpsPort] = 1;
             GotoForm(FormId::Site);
         },
         [this] { Command(site_form::kGps); }},
        {"the camera",
         [] {
             preferences.word[pref::cameraPort] = 1;
             GotoForm(FormId::CameraControl);
         },
         [this] {
             Call([] {
                 SetField(camera_form::kShots, "3");
                 SetField(camera_form::kExposure, "10");
                 SetField(camera_form::kDelay, "5");
             });
             Command(camera_form::kStart);
             Advance(2000);
         }},
    };
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.what);
        StartOnTheMount(5);
        Call(w.open);
        ASSERT_TRUE(RunUntilIdle());
        const float latitude = observerLocation.latitude, longitude = observerLocation.longitude;
        ASSERT_TRUE(line.Settle());
        line.ClearRecord();
        platform::ClearShownBoxes();
        EXPECT_TRUE(CloseAtTheFirstWait(w.go)) << "the program waited for the port";
        const auto& waited = SerialBench::Waits();
        EXPECT_LT(std::accumulate(waited.begin(), waited.end(), 0u), kSerialSettleMs) << "the wait ended";
        EXPECT_FALSE(platform::headless::ProgramRunning()) << "the program ended";
        ASSERT_TRUE(line.Settle());
        EXPECT_TRUE(line.Commands().empty()) << ::testing::PrintToString(line.Commands());
        EXPECT_TRUE(Boxes().empty()) << Boxes().front().caption;
        EXPECT_EQ(cameraSeq.exposing, 0);
        EXPECT_EQ(observerLocation.latitude, latitude);
        EXPECT_EQ(observerLocation.longitude, longitude);
        EXPECT_EQ(Stop(), 0);
        EXPECT_EQ(IsSerialOpen(), 0);
        ClearSerialAuxFlag();
    }
}

// A place that is no catalog's object has only its own facts. The finder shows C5 on the
// chart (an object of its catalog, with a distance), then "Get Scope RA&Dec" centres the
// Whole Sky on the mount's place and the list button names it as the status line tells it,
// a place without a name ("???", it kept the row before); the information button then shows
// the place's own constellation and no distance (it read the last object's).
TEST_F(MountOrigins, AnUnnamedPlaceShowsItsOwnConstellationAndNoDistance) {
    MountDouble mount(MountDialect::Lx200, At(3.0, 60.0));
    SerialBench bench({mount.SlavePath()});
    UseFixtureCatalogs();
    StoreSettings(5, 1);
    StartVelkarion();
    Call([] {
        SetPreferenceWord(pref::chartMode, kChartModeWholeSky);
        GotoForm(FormIdOf(kChartForm));
    });
    ASSERT_TRUE(RunUntilIdle());
    Call([] { RequestChartCentre(kChartForm, kCatalogCaldwell); });
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
    Command(finder_form::kClear);
    Command(finder_form::kDigit0 + 5);
    Command(finder_form::kOk);
    ASSERT_EQ(GetCurrentFormId(), kChartForm);
    ASSERT_GT(chartViews[0].view.distance, 0.0f) << "C5 on the chart, with its own distance";
    const int objectConstellation = chartViews[0].view.constellation;

    Call([] { ChartScopePopupCommand(scope_popup::kGetScopePosition); });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown("No position from the mount"));
    std::string status, button;
    Call([&] {
        status = skyViewState.statusLines[1];
        const PopupControl* p = GetPopupControl(Item(chartctl::kObjectsTrigger));
        button = p ? p->label : "";
    });
    // The mount's place and no magnitude: the place a GoTo sends the mount where it stands,
    // to the second the line gives (7.5 arc seconds of right ascension at 60 degrees).
    const std::string told = status.substr(0, status.find_last_not_of(' ') + 1);
    const std::size_t gap = told.find("  ");
    ASSERT_NE(gap, std::string::npos) << told;
    ASSERT_EQ(told.find(' ', gap + 2), std::string::npos) << told;
    double pointRa = 0.0, pointDec = 0.0;
    PointingPlaceOfTold(ShownAngle(told.substr(0, gap).c_str()), ShownAngle(told.substr(gap + 2).c_str()), &pointRa,
                        &pointDec);
    EXPECT_LT(AngularSeparation(pointRa, pointDec, 3.0, 60.0) * 3600.0, 8.0) << told;
    EXPECT_EQ(button, "???");

    Command(chartctl::kInformation);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
    int own = -1;
    Call([&] { own = FindConstellation(chartViews[0].view.ra, chartViews[0].view.dec, 2451545.0); });
    ASSERT_GE(own, 0);
    ASSERT_NE(own, objectConstellation);
    EXPECT_EQ(Field(object_info::kConstellation), ConstellationTable[own].abbreviation);
    EXPECT_EQ(Field(object_info::kDistance), "-");
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// A mount driven under the horizon can strike its pier: Venus, 64 degrees down, is refused
// by every form with ObjectInfo's words, and so is a place typed under the horizon on the
// chart, and nothing reaches the mount.
TEST_F(MountOrigins, NoFormSendsTheMountBelowTheHorizon) {
    MountDouble mount(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    UseFixtureCatalogs();
    StoreSettings(5, 1);
    StartVelkarion();
    constexpr int kVenus = 3;
    const auto refused = [&](const char* origin, const std::function<void()>& action) {
        SCOPED_TRACE(origin);
        platform::ClearShownBoxes();
        const Sent s = Take(mount, MountDialect::Lx200, action);
        EXPECT_EQ(s.command, "");
        const auto commands = mount.Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), ":MS#"), 0);
        EXPECT_TRUE(Shown("This object is below the horizon"));
    };
    FindInFinder(kCatalogPlanet, kVenus, {});
    refused("finder", [this] { Command(finder_form::kGoto); });
    Call([] { GotoForm(FormIdOf(kChartForm)); });
    ASSERT_GE(ListedBody(kVenus), 0);
    ChooseOnChart(chartctl::kObjectsList, ListedBody(kVenus));
    refused("chart", [] { GotoChartObject(); });
    OpenObjectInfo(7, kVenus + 1);
    refused("ObjectInfo", [this] { Command(object_info::kGoto); });

    // A place typed 10 degrees under the southern horizon in the Whole Sky, which shows it.
    Call([] {
        SetPreferenceWord(pref::chartMode, kChartModeWholeSky);
        GotoForm(FormIdOf(kChartForm));
    });
    ASSERT_TRUE(RunUntilIdle());
    TypePlace(chartctl::kInputHorizontal, "Under", "180:00:00", "-10:00:00");
    ASSERT_STREQ(chartViews[0].view.name, "Under");
    refused("typed place", [] { GotoChartObject(); });
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// ---- What the mount reports, read back -------------------------------------------------------

// A star sent to with a GoTo is where the mount reads back, low or high: the mount is given
// the star's refracted place, and the scope cursor of the followed mount stands on the
// star's symbol in a field of one degree (a pixel is 8 arc seconds there), in the Whole Sky
// and the Sky Map, and "Get Scope RA&Dec" makes the star's own place the chart's object. On
// an LX200 and a NexStar on a pseudo-terminal, whose last digit (a second of time, 20 arc
// seconds) is all that may part them; before, the refraction stood between them (5 arc
// minutes at 10 degrees).
TEST_F(MountOrigins, TheMountSentToAStarReadsBackAsTheStar) {
    struct Dialect {
        const char* what;
        MountDialect dialect;
        int drive;
    };
    struct Star {
        const char* name;
        int row;  // in the finder's list of bright stars
        platform::LocalTime at;
        double lowest, highest;  // its altitude then, degrees
    };
    const Star stars[] = {
        {"Sirius", 2, {2027, 1, 16, 19, 15, 0, 0, 6}, 9.0, 11.0},
        {"Sirius", 2, {2027, 1, 16, 20, 5, 0, 0, 6}, 15.5, 17.5},
        {"Alpheratz", 0, {2027, 1, 16, 20, 5, 0, 0, 6}, 43.0, 45.0},
    };
    scale = 2;
    options.scale = scale;
    Reinstall();
    for (const Dialect& d : {Dialect{"LX200", MountDialect::Lx200, 5}, Dialect{"NexStar", MountDialect::NexStar, 10}}) {
        for (const Star& star : stars) {
            SCOPED_TRACE(std::string(d.what) + ", " + star.name + " at " + std::to_string(star.at.hour) + ":" +
                         std::to_string(star.at.minute));
            MountDouble mount(d.dialect, At(10.0, 20.0));
            SerialBench bench({mount.SlavePath()});
            UseFixtureCatalogs();
            StoreSettings(d.drive, 1);
            platform::headless::SetLocalTime(star.at);
            platform::ClearShownBoxes();
            StartVelkarion();

            // The finder's GoTo: the star's refracted place reaches the mount.
            FindInFinder(kCatalogBrightStar, star.row, {});
            mount.ClearRecord();
            Command(finder_form::kGoto);
            ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
            PollUntilTheMountRests(mount);
            const MountDoubleState sent = mount.State();
            Call([] {
                SetScopeTracking(0);
                GotoForm(FormId::Home);
            });
            RunUntilIdle();
            FindInFinder(kCatalogBrightStar, star.row, {});
            Command(finder_form::kSky);
            ASSERT_EQ(GetCurrentFormId(), kChartForm);
            const ObjectRef shown = chartViews[0].view;
            double pointRa = 0.0, pointDec = 0.0, altitude = 0.0;
            Call([&] {
                const Observer observer = CurrentObserver();
                double azimuth = 0.0;
                ComputePointingPlace(observer, DeviceClockInstant(observer), shown, &pointRa, &pointDec, &altitude,
                                     &azimuth);
            });
            ASSERT_GT(altitude, star.lowest);
            ASSERT_LT(altitude, star.highest);
            // What the protocol's last digit moved the mount by, arc seconds.
            const double rounding = AngularSeparation(pointRa, pointDec, sent.targetRa, sent.targetDec) * 3600.0;
            ASSERT_LT(rounding, 30.0);
            const int pixels = 1 + static_cast<int>(std::ceil(rounding / 8.0));

            ChooseOnChart(chartctl::kZoomList, 12);
            for (int mode : {kChartModeWholeSky, kChartModeSkyMap}) {
                SCOPED_TRACE(mode);
                ChooseOnChart(chartctl::kMenuList, 5 + mode);
                Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
                ASSERT_EQ(ScopeTracking(), 1);
                Advance(600);
                ASSERT_EQ(chartScope.cursorShown, 1);
                // The star's symbol: where the view draws its place, or what a tap under the
                // cursor finds on the sky map.
                int x = 0, y = 0;
                Call([&] {
                    if (mode == kChartModeWholeSky) {
                        std::int32_t px = 0, py = 0;
                        ASSERT_TRUE(SkyViewProjectPoint(skyViewState.view, HoursToFixedAngle(shown.ra),
                                                        DegreesToFixedAngle(shown.dec), &px, &py));
                        x = px + skyViewState.view.originX;
                        y = py + skyViewState.view.originY;
                        return;
                    }
                    const ChartTapFind find = FindNearestChartObject(chartScope.x, chartScope.y, 8 * GetDpiFactor());
                    ASSERT_NE(find.kind, ChartTapFind::Kind::Place);
                    ASSERT_LT(AngularSeparation(find.object.ra, find.object.dec, shown.ra, shown.dec) * 3600.0, 1.0)
                        << "the star found is " << find.object.name;
                    x = find.x;
                    y = find.y;
                });
                EXPECT_LE(std::abs(chartScope.x - x), pixels) << chartScope.x << "," << chartScope.y << " " << x << "," << y;
                EXPECT_LE(std::abs(chartScope.y - y), pixels) << chartScope.x << "," << chartScope.y << " " << x << "," << y;
                Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });

                // Get Scope: the chart's object is the star's place, told as the star's.
                Call([] { ChartScopePopupCommand(scope_popup::kGetScopePosition); });
                ASSERT_TRUE(RunUntilIdle());
                EXPECT_FALSE(Shown("No position from the mount"));
                EXPECT_LT(AngularSeparation(chartViews[0].view.ra, chartViews[0].view.dec, shown.ra, shown.dec) * 3600.0,
                          rounding + 2.0);
            }
            EXPECT_EQ(Stop(), 0);
            ClearSerialAuxFlag();
        }
    }
}

// ScopeControl's gauges show the altitude and azimuth its lines give, whichever form sent
// the mount and opened it: the finder and ObjectInfo draw a finder chart first, whose sky
// matrix the gauges once took for the hand paddle's (the altitude dial then showed the
// mount's declination).
TEST_F(MountOrigins, TheScopeControlGaugesShowWhatItsLinesSay) {
    MountDouble mount(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    UseFixtureCatalogs();
    StoreSettings(5, 1);
    platform::ClearShownBoxes();
    StartVelkarion();
    constexpr int kSirius = 2;
    const auto chart = [this] {
        Call([] { GotoForm(FormIdOf(kChartForm)); });
        ASSERT_TRUE(RunUntilIdle());
    };
    const auto gotoFromChart = [this] {
        Call([] { GotoChartObject(); });
        RunUntilIdle();
    };
    struct Origin {
        const char* what;
        std::function<void()> sendTheMount;
    };
    const std::vector<Origin> origins = {
        {"finder", [this] { FindInFinder(kCatalogMessier, -1, {3, 1}); Command(finder_form::kGoto); }},
        {"ObjectInfo", [this] { OpenObjectInfo(5, 31); Command(object_info::kGoto); }},
        {"chart", [&] {
             FindInFinder(kCatalogBrightStar, kSirius, {});
             Command(finder_form::kSky);
             gotoFromChart();
         }},
        {"NightTripper", [&] {
             Call([] { GotoForm(FormId::NightTripper); });
             // Every kind of object shown, whatever filter NightTripper kept.
             Pick(night_tripper::kFilterPopup, night_tripper::kFilterList, 0);
             const int sirius = Listed("Sirius");
             ASSERT_GE(sirius, 0);
             Call([sirius] { SetListSelection(night_tripper::kNameList, sirius); });
             Command(night_tripper::kNameList);
             Command(night_tripper::kChart);
             gotoFromChart();
         }},
        {"a list", [&] {
             chart();
             ChooseOnChart(chartctl::kObjectsList, Listed("M31"));
             gotoFromChart();
         }},
    };
    for (const Origin& o : origins) {
        SCOPED_TRACE(o.what);
        mount.ClearRecord();
        o.sendTheMount();
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));
        PollUntilTheMountRests(mount);
        // The dials' whole degrees as the next reading draws them, beside its lines.
        DrawnTexts texts;
        Advance(700);
        std::vector<int> dials;
        for (const DrawnText& t : texts.Showing()) {
            int degrees = 0;
            char rest = 0;
            if (std::sscanf(t.text.c_str(), "%d\xB0%c", &degrees, &rest) == 1 && t.text.back() == '\xB0')
                dials.push_back(degrees);
        }
        ASSERT_GE(dials.size(), 2u);
        const int altitude = static_cast<int>(ShownAngle(scopeControl.altText));
        const int azimuth = static_cast<int>(ShownAngle(scopeControl.azText));
        EXPECT_LE(std::abs(dials[dials.size() - 2] - altitude), 1) << scopeControl.altText;
        EXPECT_LE(std::abs(dials.back() - azimuth) % 359, 1) << scopeControl.azText;
        Call([] {
            SetScopeTracking(0);
            GotoForm(FormId::Home);
        });
        RunUntilIdle();
    }
    EXPECT_FALSE(Shown("below the horizon"));
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// What ObjectInfo's Gt handed the mount dispatcher last.
struct SentToMount {
    double ra = -1.0, dec = -99.0;
    int calls = 0;
};
SentToMount sentToMount;

// Every entry of the four observing lists, and the objects of the user's own catalog, each
// at a place of its own high in this evening's sky: ObjectInfo opened on it by every road
// (a tap on the chart, NightTripper's Chart, the finder with and without its Sky) shows it,
// on its list's page under its number there, and its Gt sends the mount to its place. An
// entry's record number is another catalog's (M45 is Mel 22, C2 NGC 40, C106 NGC 104, C99
// the Coalsack's own 99, and most of the Herschel 400 have NGC numbers under 400): read as
// a number of the list's page it named another entry (M23, C41, C105, C100), whose place
// the mount was sent to.
class ListHandovers : public MountOrigins {
protected:
    struct Entry {
        std::uint32_t catalog = 0, number = 0;
        float ra = 0.0f, dec = 0.0f;
    };
    struct List {
        const char* name;
        int catalog;
        const CatalogKey* keys;
        int count;
        int page;   // ObjectInfo's
        int group;  // of the search's records
    };
    static constexpr List kLists[] = {
        {"Messier", kCatalogMessier, kMessierKeys, kMessierCount, kObjectInfoMessierPage, kGroupMessier},
        {"Caldwell", kCatalogCaldwell, kCaldwellKeys, kCaldwellCount, kObjectInfoCaldwellPage, kGroupCaldwell},
        {"110 best NGC", kCatalogBestNgc, kBestNgcKeys, kBestNgcCount, kObjectInfoSacPage, kGroupBestNgc},
        {"Herschel 400", kCatalogHerschel, kHerschelKeys, kHerschelCount, kObjectInfoHerschelPage, kGroupHerschel},
    };

    // The object file: every entry of the lists once, in catalog and number order, on a grid
    // of 30 columns of right ascension (2.0 h to 7.5 h, about the meridian at 21 h) by rows
    // of declination from 20 degrees; and a catalog of the user's, "mine.ppc", of three
    // objects numbered by the user from 1 (their numbers are not their rows there).
    void WriteCatalogs() {
        UseFixtureCatalogs();
        std::set<std::pair<std::uint32_t, std::uint32_t>> keys;
        for (const List& l : kLists)
            for (int i = 0; i < l.count; ++i) keys.insert({l.keys[i].catalog, l.keys[i].number});
        for (const auto& [catalog, number] : keys) {
            const int k = static_cast<int>(entries.size());
            entries.push_back({catalog, number, 2.0f + 0.19f * static_cast<float>(k % 30),
                               20.0f + 2.5f * static_cast<float>(k / 30)});
        }
        ASSERT_LT(entries.back().dec, 75.0f);
        // A galaxy of magnitude 8 (9 in the user's catalog), 10' x 5', at the entry's place.
        const auto object = [](const Entry& e) {
            ObjectRef o;
            o.catalog = e.catalog;
            o.number = e.number;
            o.type = 16;
            o.ra = e.ra;
            o.dec = e.dec;
            o.magnitude = e.catalog == kCatalogUser ? 9.0f : 8.0f;
            o.sizeA = 10.0f;
            o.sizeB = 5.0f;
            o.distance = 1000.0f;
            return o;
        };
        WriteTestRecordFile(home / "install" / "data" / kObjects1kFile, kObjectFileVersion, kCreatorObjects,
                            kObjectRecordSize, static_cast<std::uint32_t>(entries.size()),
                            [&](std::uint32_t i, std::uint8_t* r) { EncodeObjectRecord(object(entries[i]), r); });
        for (int i = 0; i < 3; ++i)
            userObjects.push_back({kCatalogUser, static_cast<std::uint32_t>(i + 1), 5.0f + 0.5f * static_cast<float>(i),
                                   60.0f + 3.0f * static_cast<float>(i)});
        const std::filesystem::path mine = home / "usercatalogs" / "mine.ppc";
        std::filesystem::create_directories(mine.parent_path());
        WriteTestRecordFile(mine, 0, kCreatorUserObjects, kUserObjectRecordSize,
                            static_cast<std::uint32_t>(userObjects.size()), [&](std::uint32_t i, std::uint8_t* r) {
                                ObjectRef o = object(userObjects[i]);
                                std::snprintf(o.name, sizeof o.name, "Mine %u", o.number);
                                EncodeUserObjectRecord(o, r);
                            });
    }
    // The program on these catalogs, the mount of drive code 5 at port `port` (0: the
    // simulated mount), the sky map showing.
    void StartOnTheLists(int port) {
        WriteCatalogs();
        StoreSettings(5, port);
        platform::ClearShownBoxes();
        StartVelkarion();
        Call([] { SetPreferenceWord(pref::chartMode, kChartModeSkyMap); });
    }
    const Entry& EntryOf(const CatalogKey& key) const {
        for (const Entry& e : entries)
            if (e.catalog == key.catalog && e.number == key.number) return e;
        return entries.front();
    }
    // The list searched as the criteria form searches it: every entry a record.
    void SearchList(const List& list) {
        Call([&] {
            RunObjectSelection(CurrentObserver(), 0, list.catalog, 0);
            SetSelectionCategoryFilter(0);
        });
        int listed = 0;
        Call([&] { listed = selectionList.recordCount; });
        ASSERT_EQ(listed, list.count);
    }
    // The record of entry `index` of the list searched.
    int RecordOf(const List& list, int index) {
        int found = -1;
        Call([&] {
            for (int r = 0; r < selectionList.recordCount && found < 0; ++r)
                if (selectionList.records[r].objectIndex == index && selectionList.records[r].group == list.group)
                    found = r;
        });
        return found;
    }

    // Where a telescope sees a catalog place now.
    void PointingPlace(float ra, float dec, double* pointRa, double* pointDec) {
        Call([=] {
            const Observer observer = CurrentObserver();
            double altitude = 0.0, azimuth = 0.0;
            ComputeApparentPosition(observer, DeviceClockInstant(observer), ra, dec, kModeTopocentricRefracted,
                                    pointRa, pointDec, &altitude, &azimuth);
        });
    }
    // What ObjectInfo's Gt handed the mount dispatcher last (the dispatcher's own road to the
    // serial line is the pseudo-terminal tests'), in place of the program's link.
    void RecordWhatGotoSends() {
        Call([this] {
            ObjectFormLinks links = objectFormLinks;
            links.scopeGoto = [](double ra, double dec, int) {
                sentToMount.ra = ra;
                sentToMount.dec = dec;
                ++sentToMount.calls;
            };
            programLinks = SetObjectFormLinks(links);
            recording = true;
        });
    }
    // The program's links back for the tests after this one, which the program composed once.
    void TearDown() override {
        if (recording) SetObjectFormLinks(programLinks);
        MountOrigins::TearDown();
    }
    ObjectFormLinks programLinks;
    bool recording = false;
    // ObjectInfo shows the object at (ra, dec), on `page` as number `number` (any number on
    // the finder's page, which shows the object chosen as it is), and its Gt hands the mount
    // where a telescope sees that place now.
    void ExpectObjectInfoOn(int page, int number, float ra, float dec) {
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        int shownPage = -1, shownNumber = -1;
        float shownRa = -1.0f, shownDec = -99.0f;
        Call([&] {
            shownPage = GetListSelection(object_info::kCatalogList);
            shownNumber = objectInfoState.listNumber;
            shownRa = currentObject.object.ra;
            shownDec = currentObject.object.dec;
        });
        EXPECT_EQ(shownPage, page);
        if (page != kObjectInfoFinderPage) {
            EXPECT_EQ(shownNumber, number);
        }
        ASSERT_EQ(shownRa, ra);
        ASSERT_EQ(shownDec, dec);
        sentToMount = {-1.0, -99.0, 0};
        Command(object_info::kGoto);
        ASSERT_EQ(sentToMount.calls, 1) << "nothing sent to the mount";
        double pointRa = 0.0, pointDec = 0.0;
        PointingPlace(ra, dec, &pointRa, &pointDec);
        ASSERT_LT(AngularSeparation(pointRa, pointDec, sentToMount.ra, sentToMount.dec) * 3600.0, 1.0)
            << sentToMount.ra << " " << sentToMount.dec << " against " << pointRa << " " << pointDec;
    }
    // A tap in the middle of the record as the chart drew it; the chart's object is then
    // that record.
    void TapRecordOnChart(int record) {
        platform::Point at{};
        Call([&] {
            const platform::Point o = platform::WindowOrigin(formWindow);
            const SelectionRecord& r = selectionList.records[record];
            at = {o.x + SelectionPixelX(r), o.y + SelectionPixelY(r)};
        });
        Tap(at);
        ASSERT_TRUE(RunUntilIdle());
        int tapped = -1;
        Call([&] { tapped = GetSelectionObject(selectionList.currentPosition); });
        ASSERT_EQ(tapped, record) << "the tap found another record";
    }
    // The finder's object shown on the chart by its Sky.
    void FinderSky(int catalog, int row, const std::vector<int>& digits) {
        FindInFinder(catalog, row, digits);
        Command(finder_form::kSky);
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
    }
    // ObjectInfo's Fd, the object found in the finder (its catalog chosen in the popup when
    // it is not ObjectInfo's page's), and its Ok back to ObjectInfo.
    void FinderOkFromObjectInfo(int catalog, int row, const std::vector<int>& digits) {
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        Command(object_info::kFind);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Finder));
        int shown = 0;
        Call([&] { shown = finderEntry.catalog; });
        if (shown != catalog) {
            int codes[kMaxCatalogListEntries] = {};
            int count = 0;
            Call([&] { count = GetCatalogList({}, codes); });
            const int at = static_cast<int>(std::find(codes, codes + count, catalog) - codes);
            ASSERT_LT(at, count);
            Pick(finder_form::kCatalogPopup, finder_form::kCatalogList, at);
        }
        if (row >= 0) {
            Pick(finder_form::kObjectPopup, finder_form::kObjectList, row);
        } else {
            Command(finder_form::kClear);
            for (int d : digits) Command(finder_form::kDigit0 + d);
        }
        Command(finder_form::kOk);
    }
    static std::vector<int> Digits(int n) {
        std::vector<int> digits;
        for (const char c : std::to_string(n)) digits.push_back(c - '0');
        return digits;
    }

    std::vector<Entry> entries;
    std::vector<Entry> userObjects;
};

TEST_F(ListHandovers, EveryListEntryOpensItselfInObjectInfoByEveryRoadAndItsGotoSendsItsPlace) {
    StartOnTheLists(0);
    RecordWhatGotoSends();
    // The roads to ObjectInfo of entry `i` of a list (its record in the list searched), each
    // taken after the one before it left the list's current entry where it was.
    struct Road {
        const char* what;
        std::function<void(const List&, int i, int record)> open;
        // The finder's own object: a Messier or Caldwell entry is the finder's reference to
        // it, which no record of the list carries (ObjectInfo shows it on the finder's page);
        // a Herschel or best NGC entry is its record, found among the list's.
        bool findersObject = false;
    };
    const std::vector<Road> roads = {
        {"NightTripper's Chart, then the chart's information",
         [this](const List&, int, int record) {
             Call([] { GotoForm(FormId::NightTripper); });
             ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::NightTripper));
             Call([record] { SetListSelection(night_tripper::kNameList, FindSelectionPos(record)); });
             Command(night_tripper::kNameList);
             Command(night_tripper::kChart);
             ASSERT_EQ(GetCurrentFormId(), kChartForm);
             Command(chartctl::kInformation);
         }},
        {"a tap on the chart, then its information",
         [this](const List&, int, int record) {
             Call([] { GotoForm(FormIdOf(kChartForm)); });
             ASSERT_TRUE(RunUntilIdle());
             TapRecordOnChart(record);
             Command(chartctl::kInformation);
         }},
        {"ObjectInfo's Fd, typed on the finder's keypad, and its Ok",
         [this](const List& list, int i, int) { FinderOkFromObjectInfo(list.catalog, -1, Digits(i + 1)); }},
        {"the finder's Sky, then the chart's information",
         [this](const List& list, int i, int) {
             FinderSky(list.catalog, -1, Digits(i + 1));
             Command(chartctl::kInformation);
         },
         true},
        {"the finder's Sky, a tap on it, then the chart's information",
         [this](const List& list, int i, int) {
             FinderSky(list.catalog, -1, Digits(i + 1));
             int record = -1;
             Call([&] { record = GetSelectionObject(chartSelectionIndex); });
             ASSERT_GE(record, 0);
             TapRecordOnChart(record);
             Command(chartctl::kInformation);
         }},
    };
    for (const List& list : kLists) {
        SCOPED_TRACE(list.name);
        SearchList(list);
        for (int i = 0; i < list.count; ++i) {
            SCOPED_TRACE(i + 1);
            const Entry& e = EntryOf(list.keys[i]);
            const int record = RecordOf(list, i);
            ASSERT_GE(record, 0);
            for (const Road& road : roads) {
                SCOPED_TRACE(road.what);
                road.open(list, i, record);
                const bool reference = list.catalog == kCatalogMessier || list.catalog == kCatalogCaldwell;
                ExpectObjectInfoOn(road.findersObject && reference ? kObjectInfoFinderPage : list.page, i + 1, e.ra,
                                   e.dec);
                if (HasFatalFailure()) return;
            }
        }
    }
    // The user's own catalog, loaded as the list manager loads it: first alone (the finder's
    // objects join an empty list), then searched (NightTripper lists them).
    Call([] {
        EmptySelectionList();
        LoadUserList("mine.ppc", kUserCatalogsKind);
    });
    // Each road with the page it opens: the user catalog's when the object is handed as one
    // of it, the finder's (the object as it is) when a list entry of another kind (the
    // search's, by the object's type; ObjectInfo's Sk, by its catalog code) is.
    struct UserRoad {
        Road road;
        int page, pageSearched;
    };
    std::vector<UserRoad> userRoads = {
        {{"ObjectInfo's Fd, picked in the finder's list, and its Ok",
          [this](const List&, int i, int) { FinderOkFromObjectInfo(kCatalogUser, i, {}); }},
         kObjectInfoUserPage, kObjectInfoUserPage},
        {{"the finder's Sky, then the chart's information",
          [this](const List&, int i, int) {
              FinderSky(kCatalogUser, i, {});
              Command(chartctl::kInformation);
          }},
         kObjectInfoUserPage, kObjectInfoFinderPage},
        {{"the finder's Sky, a tap on it, then the chart's information",
          [this](const List&, int i, int) {
              FinderSky(kCatalogUser, i, {});
              int record = -1;
              Call([&] { record = GetSelectionObject(chartSelectionIndex); });
              ASSERT_GE(record, 0);
              TapRecordOnChart(record);
              Command(chartctl::kInformation);
          }},
         kObjectInfoUserPage, kObjectInfoFinderPage},
        {{"ObjectInfo's Sk, then the chart's information",
          [this](const List&, int i, int) {
              FinderOkFromObjectInfo(kCatalogUser, i, {});
              Command(object_info::kSky);
              ASSERT_EQ(GetCurrentFormId(), kChartForm);
              Command(chartctl::kInformation);
          }},
         kObjectInfoUserPage, kObjectInfoFinderPage},
    };
    const auto userRoadsOn = [&](bool searched) {
        for (int i = 0; i < static_cast<int>(userObjects.size()); ++i) {
            SCOPED_TRACE(userObjects[i].number);
            for (const UserRoad& r : userRoads) {
                SCOPED_TRACE(r.road.what);
                r.road.open(kLists[0], i, -1);
                ExpectObjectInfoOn(searched ? r.pageSearched : r.page, i + 1, userObjects[i].ra, userObjects[i].dec);
                if (HasFatalFailure()) return;
                // Its Rise&Set tabulates it: the user catalog's row, not the user's number.
                Command(object_info::kRiseSet);
                ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Ephemeris));
                int catalog = -1, row = -1;
                Call([&] { catalog = ephemerisState.catalog, row = ephemerisState.number; });
                EXPECT_EQ(catalog, kCatalogUser);
                EXPECT_EQ(row, i);
                // The next road starts from ObjectInfo, with the forms' history started again.
                Call([] { GotoForm(FormId::Home); });
                Call([] { GotoForm(FormId::ObjectInfo); });
                ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
            }
        }
    };
    userRoadsOn(false);
    Call([] { RunObjectSelection(CurrentObserver(), 0, kCatalogUser, 0); });
    int listed = 0;
    Call([&] { listed = selectionList.recordCount; });
    ASSERT_EQ(listed, static_cast<int>(userObjects.size()));
    userRoads.push_back({{"NightTripper's Chart, then the chart's information",
                          [this](const List&, int i, int) {
                              Call([] { GotoForm(FormId::NightTripper); });
                              Call([i] { SetListSelection(night_tripper::kNameList, i); });
                              Command(night_tripper::kNameList);
                              Command(night_tripper::kChart);
                              ASSERT_EQ(GetCurrentFormId(), kChartForm);
                              Command(chartctl::kInformation);
                          }},
                         kObjectInfoFinderPage, kObjectInfoFinderPage});
    userRoadsOn(true);
    EXPECT_FALSE(Shown("below the horizon"));
    EXPECT_EQ(Stop(), 0);
}

// The compass and the orbit assistant hand ObjectInfo their own object, whatever entry of
// the list the chart or NightTripper showed last: a planet of the list picked in the
// compass, a comet chosen in the orbit assistant. ObjectInfo took the list's entry (Saturn
// for Jupiter, Vesta for the other comet) in their place.
TEST_F(ListHandovers, TheCompassAndTheOrbitAssistantHandTheirOwnObject) {
    StartOnTheLists(0);
    RecordWhatGotoSends();
    const auto chartShowsListRow = [this](int row) {
        Call([] { GotoForm(FormId::NightTripper); });
        Call([row] { SetListSelection(night_tripper::kNameList, row); });
        Command(night_tripper::kNameList);
        Command(night_tripper::kChart);
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
    };
    const auto rowOf = [this](int catalog, int number) {
        int row = -1;
        Call([&] {
            for (int k = 0; k < selectionList.indexCount && row < 0; ++k) {
                const SelectionRecord& r = selectionList.records[GetSelectionObject(k)];
                if (r.catalogCode == catalog && r.objectNumber == number) row = k;
            }
        });
        return row;
    };
    const auto shown = [this] {
        std::pair<int, int> pageAndNumber{-1, -1};
        Call([&] {
            pageAndNumber = {GetListSelection(object_info::kCatalogList), objectInfoState.listNumber};
        });
        return pageAndNumber;
    };
    constexpr int kJupiter = 5, kSaturn = 6;
    Call([] {
        RunObjectSelection(CurrentObserver(), 0, kCatalogPlanet, 0);
        SetSelectionCategoryFilter(0);
    });
    ASSERT_GE(rowOf(kCatalogPlanet, kSaturn), 0);
    chartShowsListRow(rowOf(kCatalogPlanet, kSaturn));
    Call([] { GotoForm(FormId::Compass); });
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Compass));
    Pick(compass::kObjectPopup, compass::kObjectList, rowOf(kCatalogPlanet, kJupiter));
    Command(compass::kInfo);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
    EXPECT_EQ(shown(), std::make_pair(kObjectInfoPlanetPage, kJupiter + 1));

    Call([] {
        RunObjectSelection(CurrentObserver(), 0, kCatalogComet, 0);
        SetSelectionCategoryFilter(0);
    });
    // (4) Vesta is listed this evening; the orbit assistant shows the other comet.
    ASSERT_GE(rowOf(kCatalogComet, 1), 0);
    chartShowsListRow(rowOf(kCatalogComet, 1));
    Call([] {
        SetCurrentCometIndex(0);
        GotoForm(FormId::Orbit);
    });
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Orbit));
    Command(orbit_form::kObjectInfo);
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
    EXPECT_EQ(shown(), std::make_pair(kObjectInfoCometPage, 1));
    EXPECT_EQ(Stop(), 0);
}

// The issue's evening on an LX200 on a pseudo-terminal: each of the six entries whose
// record number is a number of its own list is found in the finder, shown on the chart by
// its Sky, tapped there, and ObjectInfo's Gt sends the mount its own place, then the slew.
TEST_F(ListHandovers, TheMountGetsTheEntryTappedOnTheChart) {
    MountDouble mount(MountDialect::Lx200, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    StartOnTheLists(1);
    const struct {
        const char* name;
        int catalog, number;
        const List& list;
    } cases[] = {{"M45", kCatalogMessier, 45, kLists[0]}, {"C2", kCatalogCaldwell, 2, kLists[1]},
                 {"C41", kCatalogCaldwell, 41, kLists[1]}, {"C72", kCatalogCaldwell, 72, kLists[1]},
                 {"C99", kCatalogCaldwell, 99, kLists[1]}, {"C106", kCatalogCaldwell, 106, kLists[1]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry& e = EntryOf(c.list.keys[c.number - 1]);
        FinderSky(c.catalog, -1, Digits(c.number));
        int record = -1;
        Call([&] {
            for (int r = 0; r < selectionList.recordCount && record < 0; ++r)
                if (selectionList.records[r].rightAscension == e.ra && selectionList.records[r].declination == e.dec)
                    record = r;
        });
        ASSERT_GE(record, 0);
        TapRecordOnChart(record);
        Command(chartctl::kInformation);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ObjectInfo));
        int number = -1;
        Call([&] { number = objectInfoState.listNumber; });
        EXPECT_EQ(number, c.number);
        const Sent sent = Take(mount, MountDialect::Lx200, [this] { Command(object_info::kGoto); });
        double pointRa = 0.0, pointDec = 0.0;
        PointingPlace(e.ra, e.dec, &pointRa, &pointDec);
        ExpectTarget(pointRa, pointDec, sent.ra, sent.dec);
        const auto commands = mount.Commands();
        EXPECT_NE(std::find(commands.begin(), commands.end(), ":MS#"), commands.end());
    }
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

// A NexStar that answers a target with other than its '#', or not at all, did not take it:
// the GoTo is told in one box and the ScopeControl form does not open to follow a mount
// that does not slew; a sync so answered is told too. The same GoTo answered '#' goes.
TEST_F(MountOrigins, ANexStarThatDoesNotTakeTheTargetIsTold) {
    MountDouble mount(MountDialect::NexStar, At(10.0, 20.0));
    SerialBench bench({mount.SlavePath()});
    UseFixtureCatalogs();
    StoreSettings(10, 1);
    StartVelkarion();
    constexpr int kSirius = 2;
    struct Case {
        const char* what;
        const char* frames;  // "R*" a GoTo's, "S*" a sync's
        const char* answer;  // "" none
        const char* told;    // the one box, "" none
        bool opensControl;
    };
    const Case cases[] = {
        {"a GoTo taken", "R*", "#", "", true},
        {"a GoTo unanswered", "R*", "", "Goto failed\nThe mount gave no answer to the GoTo.", false},
        {"a GoTo answered otherwise", "R*", "1#",
         "Goto failed\nIt answered \"1\" in place of \"#\"; it did not take the GoTo.", false},
        {"a sync unanswered", "S*", "",
         "The mount did not answer the sync\nIt gave no answer to the sync command; it may not have taken the place.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool sync = c.frames[0] == 'S';
        FindInFinder(kCatalogBrightStar, kSirius, {});
        if (sync) Command(finder_form::kSky);
        mount.SetAnswer(c.frames, c.answer);
        mount.ClearRecord();
        platform::ClearShownBoxes();
        bool opened = false;
        const Sent sent = Take(mount, MountDialect::NexStar, [&] {
            if (sync) Call([] { ChartScopePopupCommand(scope_popup::kSyncCoord); });
            else Command(finder_form::kGoto);
            opened = GetCurrentFormId() == FormNumber(FormId::ScopeControl);
        });
        EXPECT_FALSE(sent.command.empty()) << "the target went out";
        std::vector<std::string> boxes;
        for (const platform::ShownBox& b : Boxes()) boxes.push_back(b.text);
        EXPECT_EQ(boxes, c.told[0] ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        EXPECT_EQ(opened, c.opensControl);
        mount.SetAnswer(c.frames, "#");
    }
    EXPECT_EQ(Stop(), 0);
    ClearSerialAuxFlag();
}

}  // namespace
