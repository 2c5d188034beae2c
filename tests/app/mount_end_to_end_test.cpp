// A mount on a pseudo-terminal driven by the whole program run headless, as a user meets
// it: the port and drive chosen on the first preference page, a GoTo from the chart, the
// ScopeControl form and the chart's "Get Scope RA&Dec" showing where the mount says it
// points; and the first ScopeControl of a run opened from the menu on a mount chosen in an
// earlier run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "catalog/settings_file.h"
#include "chart/chart_commands.h"
#include "chart/chart_form.h"
#include "chart/scope_cursor.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "scope/lx200.h"
#include "scope/mount_dispatcher.h"
#include "scope/scope_control_form.h"
#include "scope/serial_equipment.h"
#include "scope/serial_port.h"
#include "settings/preference_pages.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "sky/chart_object_index.h"
#include "sky/chart_state.h"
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
    void SetUp() override {
        // A December evening at 45 degrees north: RA 22 h stands high in the south.
        startAt = platform::LocalTime{2026, 12, 10, 20, 0, 0, 0, 4};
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

    int savedEmulation = 0;
    int savedTracking = 0;
};

TEST_F(MountEndToEnd, APortChosenOnThePreferencePageTakesTheChartsGotoAndShowsTheMountsPlace) {
    struct Case {
        const char* what;
        bool high;
    };
    for (const Case c : {Case{"high precision", true}, Case{"low precision", false}}) {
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

        // The chart's GoTo on a chosen star reaches the mount and opens ScopeControl.
        Call([] { GotoForm(kChartForm); });
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
        Call([] {
            ChartView star{};
            star.type = 30;
            star.catalog = 54;
            star.ra = 22.0f;
            star.dec = 30.0f;
            std::strcpy(star.name, "Target");
            SetChartView(&star);
            SetChartObjectChosen(true);
            GotoChartObject();
        });
        RunUntilIdle();
        ASSERT_TRUE(mount.WaitForCommands(1));
        const auto commands = mount.Commands();
        ASSERT_GE(commands.size(), 4u);
        EXPECT_EQ(commands[0], ":GD#") << "the connect probe";
        EXPECT_EQ(commands[1].substr(0, 3), ":Sr");
        EXPECT_EQ(commands[2].substr(0, 3), ":Sd");
        EXPECT_EQ(commands[3], ":MS#");
        EXPECT_NEAR(mount.State().targetRa, 22.0, 0.2) << "the apparent place of the star";
        EXPECT_NEAR(mount.State().targetDec, 30.0, 0.5);
        EXPECT_EQ(telescopeEmulation, 0);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ScopeControl));

        PollUntilTheMountRests(mount);
        const MountDoubleState at = mount.State();
        ASSERT_EQ(scopeControl.havePosition, 1);
        ExpectSamePlace(scopeControl.lastRa, scopeControl.lastDec, at.ra, at.dec);
        EXPECT_FALSE(Shown("No position from the mount"));

        // Back on the chart, "Get Scope RA&Dec" centres it on the mount's place.
        TapWindow(Item(scope_control::kOk));
        ASSERT_EQ(GetCurrentFormId(), kChartForm);
        Call([] { ChartScopePopupCommand(scope_popup::kGetScopePosition); });
        ChartView view{};
        Call([&] { GetChartView(&view); });
        ExpectSamePlace(view.ra, view.dec, at.ra, at.dec);

        // "RorAdudo Control" follows the mount on the chart: its reads give the place.
        Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
        ASSERT_EQ(ScopeTracking(), 1);
        Advance(600);
        EXPECT_FALSE(Shown("fail scope"));
        EXPECT_EQ(ScopeTracking(), 1);
        ExpectSamePlace(chartScope.ra, chartScope.dec, at.ra, at.dec);
        Call([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
        EXPECT_EQ(Stop(), 0);
        ClearSerialAuxFlag();
    }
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

}  // namespace
