// The mount dispatcher over fake drivers: which family each drive code reaches for every
// operation, the messages, and the GoTo from catalog place to mount.
#include "astro/time_scales_internal.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "astro/horizontal.h"
#include "astro/observer.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "catalog/pointing_place.h"
#include "core/settings.h"
#include "scope/alignment_model.h"
#include "scope/encoder_boxes.h"
#include "scope/lx200.h"
#include "scope/nexstar.h"
#include "scope/mount_dispatcher.h"
#include "scope/mount_drivers.h"
#include "scope/pointing_model.h"
#include "scope/serial_port.h"
#include "shell/utilities_internal.h"
#include "support/recorded_reports.h"

namespace {

using Calls = std::vector<std::string>;
using Texts = std::vector<std::string>;

// What each fake family answers, and what it was asked.
struct FakeFamily {
    // Each result a fake returns can be set per family; 1 is what the dispatcher treats as success
    // for connect, query, GoTo and sync.
    std::uint32_t connect = 1;
    std::uint32_t query = 1;
    std::uint32_t gotoResult = 1;
    std::uint32_t syncResult = 1;
    double first = 5.5;    // reading: hours (or azimuth, degrees)
    double second = -30.25;
    // -1 marks a GoTo or sync that never reached this family.
    double gotoRa = -1.0;
    double gotoDec = -1.0;
    double syncRa = -1.0;
    double syncDec = -1.0;
    std::vector<float> siteLatitudes;  // of the observer each connect, GoTo and sync was given
};
// One fake per family, indexed like mountDrivers; the tests use 0 for Encoder, 1 for LX200 and 2
// for NexStar.
FakeFamily fakes[kMountFamilyCount];
// Every fake call appends "Family.operation", so tests compare the whole order of calls.
Calls calls;
// The form ids the dispatcher asks to open; a GoTo that keeps the mount connected is expected to
// ask for 2400.
std::vector<int> formsOpened;
// What the chartFollowsMount link answers.
bool chartFollows = false;

// The fakes are all named "fake", so the family name comes from the default driver table, giving
// "LX200", "NexStar" and so on.
std::string Name(int f) { return DefaultMountDriver(static_cast<MountFamily>(f)).name; }
// Logs the call and passes its result through, so each fake operation records itself and answers
// in one expression.
std::uint32_t Log(int f, const char* what, std::uint32_t result) {
    calls.push_back(Name(f) + "." + what);
    return result;
}

// The driver entries are captureless lambdas, so the family index reaches them as the template
// argument F rather than as a capture.
template <int F>
MountDriver FakeRow() {
    MountDriver d{};
    d.name = "fake";
    d.connect = [](const Observer& o) {
        fakes[F].siteLatitudes.push_back(o.site.latitude);
        return Log(F, "connect", fakes[F].connect);
    };
    d.disconnect = [] { return Log(F, "disconnect", 1); };
    d.queryEQ = [](double* a, double* b) {
        *a = fakes[F].first;
        *b = fakes[F].second;
        return Log(F, "queryEQ", fakes[F].query);
    };
    d.queryAltAz = [](double* a, double* b) {
        *a = fakes[F].first;
        *b = fakes[F].second;
        return Log(F, "queryAltAz", fakes[F].query);
    };
    d.gotoEQ = [](const Observer& o, double ra, double dec) {
        fakes[F].siteLatitudes.push_back(o.site.latitude);
        fakes[F].gotoRa = ra;
        fakes[F].gotoDec = dec;
        return Log(F, "goto", fakes[F].gotoResult);
    };
    d.syncEQ = [](const Observer& o, double ra, double dec) {
        fakes[F].siteLatitudes.push_back(o.site.latitude);
        fakes[F].syncRa = ra;
        fakes[F].syncDec = dec;
        return Log(F, "sync", fakes[F].syncResult);
    };
    // Rate, move and stop answer 11 to 14, distinct values that show the dispatcher returns the
    // family's own result.
    d.setRate = [](int) { return Log(F, "rate", 11); };
    d.move = [](int) { return Log(F, "move", 12); };
    d.stopMove = [](int) { return Log(F, "stopMove", 13); };
    d.stopAll = [] { return Log(F, "stopAll", 14); };
    d.setSiderealTime = [](double) { return Log(F, "siderealTime", 1); };
    return d;
}

// The fold expression installs FakeRow<I> in each row, one per index of the sequence.
template <std::size_t... I>
void InstallFakes(std::index_sequence<I...>) {
    ((mountDrivers[I] = FakeRow<static_cast<int>(I)>()), ...);
}

// The family of each drive code's connect, disconnect and GoTo ("" none), and of its rate,
// move and stop ("Emulated" for the emulated mount).
const char* const kConnectFamily[21] = {"", "Encoder", "LX200", "Encoder", "Encoder", "LX200", "LX200", "LX200",
                                        "NexStar", "NexStar", "NexStar", "Encoder", "Encoder", "ServoCat",
                                        "Takahashi", "NexStar", "Encoder", "LX200", "SiderealTech", "SkyCommander",
                                        "NexStar"};
const char* const kMotionFamily[21] = {"Emulated", "Emulated", "LX200", "Emulated", "Emulated", "LX200", "Emulated",
                                       "Emulated", "Emulated", "NexStar", "NexStar", "Emulated", "Emulated",
                                       "Emulated", "Takahashi", "NexStar", "Emulated", "LX200", "SiderealTech",
                                       "Emulated", "NexStar"};
// The drive codes whose mounts take a sync; the others get "not implemented" after a connect and
// disconnect.
bool Syncs(int code) { return code == 2 || code == 5 || code == 17 || code == 10 || code == 15 || code == 20 || code == 14; }

constexpr const char* kNotImplemented = "Sorry, this function is not implemented for your telescope\n";

class Dispatcher : public ::testing::Test {
protected:
    // SetUp saves every global it changes and TearDown puts each back, so the real drivers and
    // settings outlive each test.
    void SetUp() override {
        std::copy(std::begin(mountDrivers), std::end(mountDrivers), savedDrivers_);
        savedPreferences_ = preferences;
        savedSite_ = observerLocation;
        savedEmulation_ = telescopeEmulation;
        // The fakes go in only after the real rows were copied aside.
        InstallFakes(std::make_index_sequence<kMountFamilyCount>{});
        for (FakeFamily& f : fakes) f = FakeFamily{};
        calls.clear();
        formsOpened.clear();
        chartFollows = false;
        MountDispatchLinks links;
        links.openForm = [](int id) { formsOpened.push_back(id); };
        links.chartFollowsMount = [] { return chartFollows; };
        // The links route form opening and the chart question to this test's globals; the old
        // links are kept for TearDown.
        savedLinks_ = SetMountDispatchLinks(links);
        // A fixed local clock makes sidereal time, apparent places and altitudes the same on every
        // run.
        SetLocalClockSource([] { return LocalDateTimeFields{2024, 5, 10, 22, 30, 0}; });
        // Latitude 48°; the -11 and 120 match the longitude and zone passed to SiderealTimeOfClock
        // in the position test.
        observerLocation = MakeSite(48.0f, -11.0f, 120);
        telescopeEmulation = 0;
        scopeInUse = 0;
        // The drive in force when a test solves its alignment decides the model's frame (an
        // encoder box's turns with the sky): a box left by an earlier test must not.
        preferences.word[pref::scopeDrive] = 5;
        preferences.word[pref::alignMethod] = 0;
        preferences.word[pref::mountType] = 0;
        preferences.word[pref::hourFormat] = 0;
        preferences.word[pref::degreeFormat] = 0;
        // The alignment and pointing model are cleared so each test chooses its own model.
        alignmentModel = AlignmentModel{};
        ClearPointingModel();
        pointingTermCount = 7;
        // The detail of "Goto failed" is what the LX200 or the NexStar driver kept of the
        // mount's last refusal: none here, whatever a driver's test had the mount say.
        savedMeade_ = meadeState;
        meadeState = MeadeState{};
        nexStarGotoReply[0] = '\0';
        ClearRecordedReports();
    }
    void TearDown() override {
        std::copy(std::begin(savedDrivers_), std::end(savedDrivers_), mountDrivers);
        preferences = savedPreferences_;
        observerLocation = savedSite_;
        telescopeEmulation = savedEmulation_;
        SetMountDispatchLinks(savedLinks_);
        SetLocalClockSource(nullptr);
        alignmentModel = AlignmentModel{};
        ClearPointingModel();
        meadeState = savedMeade_;
    }
    // Clearing the call log, opened forms and reports makes each step compare only what it caused.
    void UseDrive(int code) {
        preferences.word[pref::scopeDrive] = code;
        calls.clear();
        formsOpened.clear();
        ClearRecordedReports();
    }
    // Aligns an equatorial drive whose first axis reads 10° more than the sky.
    void AlignTurnedBy10Degrees() {
        // Both stars read 10° more on the first axis than their RA (40° reads 50°, 130° reads
        // 140°) and the same on the second, so the solved model adds 10°, 40 minutes of time, to a
        // GoTo's RA.
        AlignStar a, b;
        a.ra = 40.0; a.dec = 10.0; a.axis1 = 50.0; a.axis2 = 10.0;
        b.ra = 130.0; b.dec = 40.0; b.axis1 = 140.0; b.axis2 = 40.0;
        ASSERT_EQ(SolveTwoStarMatrix("22:00:00", a, b), 1);
    }

    // Protected so a test can put the real drivers back for a call that must reach them.
    MountDriver savedDrivers_[kMountFamilyCount];

private:
    Preferences savedPreferences_{};
    ObserverLocation savedSite_{};
    int savedEmulation_ = 0;
    MountDispatchLinks savedLinks_;
    MeadeState savedMeade_{};
};

TEST_F(Dispatcher, ConnectAndDisconnectReachTheFamilyOfTheDriveCode) {
    // Codes -1 and 21 lie outside the 1 to 20 the tables cover; code 0 means no drive.
    for (int code = -1; code <= 21; ++code) {
        SCOPED_TRACE(code);
        const bool known = code >= 1 && code <= 20;
        const std::string family = known ? kConnectFamily[code] : "";
        for (int emulating : {0, 1}) {
            telescopeEmulation = emulating;
            UseDrive(code);
            const std::uint32_t connected = ScopeConnect(CurrentObserver());
            // While emulating, connect succeeds for every code, unknown ones included, without
            // calling a driver.
            if (emulating) {
                EXPECT_EQ(connected, 1u);
                EXPECT_EQ(calls, Calls{});
            } else if (known) {
                EXPECT_EQ(calls, Calls{family + ".connect"});
            } else {
                EXPECT_EQ(connected, 0u);
                // Code 0 and the out-of-range codes get different messages.
                EXPECT_EQ(ReportTexts(), Texts{code == 0 ? "Sorry, no scope drive is selected\n" : "Unknown scope drive\n"});
            }
            UseDrive(code);
            const std::uint32_t disconnected = ScopeDisconnect();
            if (known) {
                EXPECT_EQ(calls, Calls{family + ".disconnect"});
                EXPECT_EQ(disconnected, 1u);
            } else {
                // No emulation shortcut: closing the ScopeControl form while emulating says so.
                EXPECT_EQ(disconnected, 0u);
                // The disconnect messages differ from the connect ones, including the full stop
                // after "Unknown scope drive".
                EXPECT_EQ(ReportTexts(), Texts{code == 0 ? "Disconnect scope not supported\n" : "Unknown scope drive.\n"});
            }
        }
    }
}

TEST_F(Dispatcher, SyncOnlyWhereTheMountSyncsAndAlwaysDisconnects) {
    for (int code = 1; code <= 20; ++code) {
        SCOPED_TRACE(code);
        UseDrive(code);
        const std::string family = kConnectFamily[code];
        // ScopeSync returns 1 for every code here, even one that cannot sync; the refusal shows
        // only in the report.
        EXPECT_EQ(ScopeSync(CurrentObserver(), 5.0, 20.0, -1), 1u);
        if (Syncs(code)) {
            EXPECT_EQ(calls, (Calls{family + ".connect", family + ".sync", family + ".disconnect"}));
            EXPECT_EQ(ReportTexts(), Texts{});
        } else {
            // Code 8 included: its hand control would slew to a sync.
            EXPECT_EQ(calls, (Calls{family + ".connect", family + ".disconnect"}));
            EXPECT_EQ(ReportTexts(), Texts{kNotImplemented});
        }
    }
    // A sync the mount did not take is no success, and still disconnects.
    UseDrive(5);
    // fakes[1] is the LX200 family that code 5 reaches.
    fakes[1].syncResult = 0;
    EXPECT_EQ(ScopeSync(CurrentObserver(), 5.0, 20.0, -1), 0u);
    EXPECT_EQ(calls, (Calls{"LX200.connect", "LX200.sync", "LX200.disconnect"}));
    UseDrive(5);
    fakes[1].connect = 0;
    // When connect fails nothing else is called, not even disconnect.
    EXPECT_EQ(ScopeSync(CurrentObserver(), 5.0, 20.0, -1), 0u);
    EXPECT_EQ(calls, Calls{"LX200.connect"});
}

TEST_F(Dispatcher, RateMoveAndStopGoToTheFamilyOrTheEmulatedMountWhileEmulating) {
    for (int code = -1; code <= 21; ++code) {
        for (int emulating : {0, 1}) {
            SCOPED_TRACE(std::to_string(code) + (emulating ? " emulating" : ""));
            telescopeEmulation = emulating;
            UseDrive(code);
            // Each operation's result is kept to check that it is either the family's own or what
            // the dispatcher answers itself.
            const int results[4] = {ScopeSetRate(2), ScopeStartMove(3), ScopeStopMove(1), ScopeStop()};
            if (code < 0 || code > 20) {
                EXPECT_EQ(calls, Calls{});
                // Four reports, one per operation; only the move's lacks the full stop.
                EXPECT_EQ(ReportTexts(), (Texts{"Unknown scope drive.\n", "Unknown scope drive\n",
                                                "Unknown scope drive.\n", "Unknown scope drive.\n"}));
                continue;
            }
            const std::string family = kMotionFamily[code];
            // An Emulated motion family without emulation calls no driver, and the four calls
            // return 2, 3, 1 and 0: the arguments given, and 0 for the stop.
            if (family == "Emulated" && !emulating) {
                EXPECT_EQ(calls, Calls{});
                EXPECT_EQ(std::vector<int>(results, results + 4), (std::vector<int>{2, 3, 1, 0}));
            } else {
                EXPECT_EQ(calls, (Calls{family + ".rate", family + ".move", family + ".stopMove", family + ".stopAll"}));
                EXPECT_EQ(std::vector<int>(results, results + 4), (std::vector<int>{11, 12, 13, 14}));
            }
            EXPECT_EQ(ReportTexts(), Texts{});
        }
    }
}

// The Takahashi driver sends the site's latitude and sidereal time to the mount: every
// entry that may reach it must be given the user's site, not an empty one.
TEST_F(Dispatcher, TheRowsThatMayTellTheMountItsSiteAreGivenTheUsersSite) {
    // Latitude -33.5° replaces the fixture's 48°, so a call given any other site would record a
    // different latitude.
    observerLocation = MakeSite(-33.5f, -151.0f, 600);
    UseDrive(14);
    const int takahashi = static_cast<int>(MountFamily::Takahashi);
    ScopeConnect(CurrentObserver());
    EXPECT_EQ(ScopeSync(CurrentObserver(), 5.0, 20.0, -1), 1u);
    double ra = 0, dec = 0;
    ScopeReadPositionOnce(CurrentObserver(), &ra, &dec);
    ScopeGoto(CurrentObserver(), 13.5, -30.0, -1);  // high in the evening sky there
    // ScopeConnect connects once; the sync connects again and disconnects; the position read and
    // the GoTo each set sidereal time before connecting, and the GoTo leaves the mount connected.
    EXPECT_EQ(calls, (Calls{"Takahashi.connect", "Takahashi.connect", "Takahashi.sync", "Takahashi.disconnect",
                            "Takahashi.siderealTime", "Takahashi.connect", "Takahashi.queryEQ",
                            "Takahashi.disconnect", "Takahashi.siderealTime", "Takahashi.connect", "Takahashi.goto"}));
    // Six latitudes: four connects, the sync and the GoTo.
    EXPECT_EQ(fakes[takahashi].siteLatitudes, std::vector<float>(6, -33.5f));
}

// ---- GoTo -----------------------------------------------------------------------------

TEST_F(Dispatcher, GotoWithoutAnAlignmentStillDrivesAnLx200ToTheApparentPlace) {
    UseDrive(5);
    // Mode -1 sends the place as given; without an alignment the reminder is reported but the
    // LX200 still connects and slews to 5.5 h, 20°.
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    EXPECT_EQ(ReportTexts(), Texts{"Please first perform the 2-star alignment\n"});
    EXPECT_EQ(calls, (Calls{"LX200.connect", "LX200.goto"}));
    EXPECT_DOUBLE_EQ(fakes[1].gotoRa, 5.5);
    EXPECT_DOUBLE_EQ(fakes[1].gotoDec, 20.0);
    // A successful LX200 GoTo opens form 2400 and marks the scope in use rather than
    // disconnecting.
    EXPECT_EQ(formsOpened, std::vector<int>{2400});
    EXPECT_EQ(scopeInUse, 1u);

    // The apparent place of now, not the catalog place.
    UseDrive(5);
    ScopeGoto(CurrentObserver(), 5.5, 20.0, 0);
    // With mode 0 the place is converted, so the RA sent differs from 5.5 h by more than 1e-3 h.
    EXPECT_GT(std::fabs(fakes[1].gotoRa - 5.5), 1e-3);

    // The chart following the mount keeps the chart.
    UseDrive(5);
    chartFollows = true;
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    EXPECT_EQ(formsOpened, std::vector<int>{});
}

TEST_F(Dispatcher, GotoEndingsByFamily) {
    struct Case {
        int code;
        std::uint32_t gotoResult;
        Calls calls;
        Texts messages;
        bool opensControl;
    };
    const Case cases[] = {
        {5, 0, {"LX200.connect", "LX200.goto", "LX200.disconnect"}, {"Goto failed\n"}, false},
        {17, 1, {"LX200.connect", "LX200.goto"}, {}, true},
        {8, 1, {"NexStar.connect", "NexStar.goto", "NexStar.disconnect"}, {}, false},
        {10, 1, {"NexStar.connect", "NexStar.goto"}, {}, true},
        {20, 0, {"NexStar.connect", "NexStar.goto", "NexStar.disconnect"}, {"Goto failed\n"}, false},
        {13, 1, {"ServoCat.connect", "ServoCat.goto", "ServoCat.disconnect"}, {}, false},
        {13, 0, {"ServoCat.connect", "ServoCat.goto", "ServoCat.disconnect"}, {"Goto failed\n"}, false},
        {14, 1, {"Takahashi.siderealTime", "Takahashi.connect", "Takahashi.goto"}, {}, true},
        {14, 0, {"Takahashi.siderealTime", "Takahashi.connect", "Takahashi.goto", "Takahashi.disconnect"},
         {"Goto failed\n"}, false},
        {18, 1, {"SiderealTech.connect", "SiderealTech.goto"}, {}, true},
        {19, 1, {"SkyCommander.connect", "SkyCommander.goto"}, {}, false},
        {19, 0, {"SkyCommander.connect", "SkyCommander.goto", "SkyCommander.disconnect"}, {"Goto failed\n"}, false},
    };
    AlignTurnedBy10Degrees();  // no message before the mount's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        UseDrive(c.code);
        // The result is set for every family, so each case's drive code gets it whichever family
        // it reaches.
        for (FakeFamily& f : fakes) f.gotoResult = c.gotoResult;
        ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
        // On success codes 17, 10, 14 and 18 stay connected and open the control form, 8 and 13
        // disconnect, and 19 stays connected with no form; every failure in the table disconnects
        // and reports "Goto failed".
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ReportTexts(), c.messages);
        EXPECT_EQ(formsOpened, c.opensControl ? std::vector<int>{2400} : std::vector<int>{});
    }
    // A target coordinate the LX200 mount refused is the heading of the one box.
    UseDrive(5);
    fakes[1].gotoResult = 0;
    // A heading left in meadeState replaces "Goto failed", and the reply becomes its detail.
    std::snprintf(meadeState.gotoHeading, sizeof meadeState.gotoHeading, "The mount refused the target declination");
    std::snprintf(meadeState.gotoReply, sizeof meadeState.gotoReply, "It answered 0 (invalid); the GoTo was not sent.");
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    EXPECT_EQ(ReportTexts(), Texts{"The mount refused the target declination\nIt answered 0 (invalid); the GoTo was not sent."});
    EXPECT_EQ(formsOpened, std::vector<int>{});
    // A NexStar GoTo the mount did not take: why, in the one box.
    UseDrive(10);
    fakes[2].gotoResult = 0;
    // A NexStar reply is added under "Goto failed" as the detail, not as the heading.
    std::snprintf(nexStarGotoReply, sizeof nexStarGotoReply, "The mount gave no answer to the GoTo.");
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    EXPECT_EQ(ReportTexts(), Texts{"Goto failed\nThe mount gave no answer to the GoTo."});
    EXPECT_EQ(formsOpened, std::vector<int>{});
    // A failed connect ends it quietly (the driver told the user).
    UseDrive(5);
    fakes[1].connect = 0;
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    EXPECT_EQ(calls, Calls{"LX200.connect"});
    EXPECT_EQ(formsOpened, std::vector<int>{});
}

TEST_F(Dispatcher, GotoThroughTheTwoStarModelAndThePointingModel) {
    AlignTurnedBy10Degrees();
    UseDrive(5);
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    // The model adds its 10°, which the mount receives as 10/15 h, about 0.667 h.
    EXPECT_NEAR(fakes[1].gotoRa, 5.5 + 10.0 / 15.0, 1e-9);
    EXPECT_NEAR(fakes[1].gotoDec, 20.0, 1e-9);
    EXPECT_EQ(ReportTexts(), Texts{});

    // Method 1: the model's RA offset of 1° reaches the mount as 4 minutes of time.
    preferences.word[pref::alignMethod] = 1;
    // Terms are kept in radians, so degrees are multiplied by kDegToRadRounded.
    pointingTerms[0] = 1.0 * kDegToRadRounded;
    pointingTerms[1] = -0.5 * kDegToRadRounded;
    UseDrive(5);
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    // With method 1 only the pointing terms apply, not the 10° alignment: 5.5 + 1/15 h and 20 -
    // 0.5 = 19.5°.
    EXPECT_NEAR(fakes[1].gotoRa, 5.5 + 1.0 / 15.0, 1e-9);
    EXPECT_NEAR(fakes[1].gotoDec, 19.5, 1e-9);

    // On an alt-azimuth mount the model's terms are azimuth and altitude: no terms, no
    // change; half a degree of altitude moves the target half a degree.
    preferences.word[pref::mountType] = 1;
    ClearPointingModel();
    UseDrive(5);
    ScopeGoto(CurrentObserver(), 15.0, 40.0, -1);
    EXPECT_NEAR(fakes[1].gotoRa, 15.0, 1e-12);
    EXPECT_NEAR(fakes[1].gotoDec, 40.0, 1e-12);
    pointingTerms[1] = 0.5 * kDegToRadRounded;
    UseDrive(5);
    ScopeGoto(CurrentObserver(), 15.0, 40.0, -1);
    // The altitude term moves the target along altitude, so only the distance is checked: 0.5°
    // from the place, within 1e-3°.
    EXPECT_NEAR(AngularSeparation(fakes[1].gotoRa, fakes[1].gotoDec, 15.0, 40.0), 0.5, 1e-3);
}

TEST_F(Dispatcher, EncoderBoxesOnlyTakeATargetAfterATwoStarAlignment) {
    // Drive 3 is an encoder box: without an alignment it gets two reminders and no driver call at
    // all.
    UseDrive(3);
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    EXPECT_EQ(ReportTexts(),
              (Texts{"Please first perform the 2-star alignment\n", "Please do the 2-star alignment first.\n"}));
    EXPECT_EQ(calls, Calls{});

    UseDrive(3);
    preferences.word[pref::alignMethod] = 1;
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    // Method 1 is refused for the box with its own message.
    EXPECT_EQ(ReportTexts(), Texts{"Please select the Velkarion 2-star alignment method on Preference 1/7.\n"});

    preferences.word[pref::alignMethod] = 0;
    AlignTurnedBy10Degrees();
    UseDrive(3);
    ScopeGoto(CurrentObserver(), 5.5, 20.0, -1);
    // The box gets no connect, only the GoTo.
    EXPECT_EQ(calls, Calls{"Encoder.goto"});
    EXPECT_DOUBLE_EQ(fakes[0].gotoRa, 5.5);  // the apparent place: the box shows the way itself
    // The fake leaves encoderState alone, so the dispatcher itself stores the box's target.
    EXPECT_DOUBLE_EQ(encoderState.targetRa, 5.5);
    EXPECT_EQ(formsOpened, std::vector<int>{});
}

TEST_F(Dispatcher, CodesWithoutGotoShowTheSkyAndTheMountPosition) {
    for (int code : {0, 6, 7}) {
        for (int mountType : {0, 1}) {
            // The trace joins both loop values, e.g. 61 for code 6 on the alt-azimuth type.
            SCOPED_TRACE(code * 10 + mountType);
            preferences.word[pref::mountType] = mountType;
            UseDrive(code);
            ScopeGoto(CurrentObserver(), 13.0, 20.5, -1);
            EXPECT_EQ(calls, Calls{});
            ASSERT_EQ(RecordedReports().size(), 2u);  // and the reminder to align
            const ReportRecord& r = RecordedReports()[1];
            // Only the start of the heading is fixed; the azimuth after "Azt:" depends on the
            // clock and site.
            EXPECT_EQ(r.heading.rfind("Sky position:\nRa:13.0000\nDec:20.5000\nAzt:", 0), 0u) << r.heading;
            // With the alt-azimuth type the scope position shows 13 h × 15 = 195 as azimuth and
            // the declination as altitude.
            EXPECT_EQ(r.detail, mountType ? "Scope Position:\nAzt:195.0000\nAlt:20.5000"
                                          : "Scope Position:\nRa:13.0000\nDec:20.5000");
        }
    }
}

// A mount driven under the horizon can strike its pier: whichever drive, a place whose
// altitude now is at or below the limit is refused before anything reaches the mount, and
// a place just above it goes.
TEST_F(Dispatcher, GotoRefusesAPlaceAtOrBelowTheLimitAndSendsNothing) {
    // A place of date due south whose altitude now is `altitude`, found by halving.
    const auto southAt = [](double altitude, double* ra, double* dec) {
        // RA equal to the local sidereal time of the fixed clock puts the place on the meridian.
        const Observer observer = CurrentObserver();
        const Instant now = MakeInstant(observer, 2024, 5, 10, 22, 30, 0);
        *ra = SiderealTimeOfClock(2024, 5, 10, 22, 30, 0, observer.site.longitude, observer.site.zoneMinutes);
        // On the southern meridian altitude rises with Dec from -89° up to the latitude, where the
        // place is at the zenith, so halving over this range finds the wanted altitude.
        double low = -89.0, high = observer.site.latitude;
        // 80 halvings shrink the 137° bracket below a double's resolution.
        for (int i = 0; i < 80; ++i) {
            *dec = (low + high) / 2.0;
            // A place still lower than the wanted altitude raises the low end; otherwise the high
            // end comes down.
            double r = 0, d = 0, alt = 0, az = 0;
            // kModeNone is also the mode the GoTo below is given.
            ComputeApparentPosition(observer, now, *ra, *dec, kModeNone, &r, &d, &alt, &az);
            (alt < altitude ? low : high) = *dec;
        }
    };
    struct Case {
        const char* what;
        double altitude;
        bool sent;
    } const cases[] = {{"Arcturus set", -21.0, false}, {"a hundredth below", kLowestGotoAltitude - 0.01, false},
                       {"a hundredth above", kLowestGotoAltitude + 0.01, true}};
    AlignTurnedBy10Degrees();
    // Code 0 has no GoTo and code 3 is an encoder box, so the refusal is checked for drives with
    // and without a mount call.
    for (int code : {0, 5, 10, 14, 18, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(code) + " " + c.what);
            double ra = 0, dec = 0;
            southAt(c.altitude, &ra, &dec);
            UseDrive(code);
            // -1 shows whether the box was given a target.
            encoderState.targetRa = -1.0;
            ScopeGoto(CurrentObserver(), ra, dec, kModeNone);
            const bool refused = ReportTexts() == Texts{"This object is below the horizon\n"};
            EXPECT_EQ(refused, !c.sent);
            if (!c.sent) {
                EXPECT_EQ(calls, Calls{});
                EXPECT_EQ(formsOpened, std::vector<int>{});
                EXPECT_EQ(encoderState.targetRa, -1.0);
            } else {
                // Code 0 never calls a driver, so a place above the limit only requires calls for
                // the other codes.
                EXPECT_FALSE(code != 0 && calls.empty());
            }
        }
    }
}

// A sync tells the mount it points where a GoTo to the same place now would have sent it,
// through the same models, so that the GoTos after it land where the user centred.
TEST_F(Dispatcher, SyncGivesTheMountWhatTheGotoGivesIt) {
    const auto noModel = [] {};
    // The models accumulate over the loop: the two-star alignment stays in place when the pointing
    // model is switched on after it.
    const auto twoStar = [this] { AlignTurnedBy10Degrees(); };
    const auto pointing = [] {
        preferences.word[pref::alignMethod] = 1;
        pointingTerms[0] = 1.0 * kDegToRadRounded;
        pointingTerms[1] = -0.5 * kDegToRadRounded;
    };
    const std::function<void()> models[] = {noModel, twoStar, pointing};
    for (int m = 0; m < 3; ++m) {
        models[m]();
        for (int code : {5, 10, 14}) {
            for (int mode : {kModeNone, kModeTopocentricRefracted}) {
                SCOPED_TRACE(std::to_string(m) + " " + std::to_string(code) + " " + std::to_string(mode));
                const int family = static_cast<int>(code == 5 ? MountFamily::Lx200
                                                    : code == 10 ? MountFamily::NexStar
                                                                 : MountFamily::Takahashi);
                UseDrive(code);
                // The GoTo runs first so the sync can be compared with what it sent, in both the
                // given and the refracted mode.
                ScopeGoto(CurrentObserver(), 15.0, 40.0, mode);
                ASSERT_EQ(ScopeSync(CurrentObserver(), 15.0, 40.0, mode), 1u);
                EXPECT_DOUBLE_EQ(fakes[family].syncRa, fakes[family].gotoRa);
                EXPECT_DOUBLE_EQ(fakes[family].syncDec, fakes[family].gotoDec);
            }
        }
    }
    // Without a model the place itself is synced, with no reminder to align.
    alignmentModel = AlignmentModel{};
    preferences.word[pref::alignMethod] = 0;
    UseDrive(5);
    ASSERT_EQ(ScopeSync(CurrentObserver(), 15.0, 40.0, kModeNone), 1u);
    EXPECT_DOUBLE_EQ(fakes[1].syncRa, 15.0);
    EXPECT_DOUBLE_EQ(fakes[1].syncDec, 40.0);
    EXPECT_EQ(ReportTexts(), Texts{});
}

TEST_F(Dispatcher, GotoRefusesWhatItCouldNotCompute) {
    UseDrive(5);
    // A NaN RA cannot be converted; no driver is called and the last report is "Goto failed".
    ScopeGoto(CurrentObserver(), std::nan(""), 20.0, 0);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(ReportTexts().back(), "Goto failed\n");
    UseDrive(21);
    ScopeGoto(CurrentObserver(), 15.0, 40.0, -1);
    EXPECT_EQ(ReportTexts().back(), "Unknown scope drive: 21\n");
}

// ---- Position ---------------------------------------------------------------------------

TEST_F(Dispatcher, GetPositionThroughTheModelOrTheSite) {
    AlignTurnedBy10Degrees();
    UseDrive(5);
    double first = 0, second = 0;
    ASSERT_EQ(ScopeGetPosition(CurrentObserver(), &first, &second), 1u);
    // The read connects and queries but does not disconnect.
    EXPECT_EQ(calls, (Calls{"LX200.connect", "LX200.queryEQ"}));
    // Reading applies the model the other way: 5.5 h less 10/15 h.
    EXPECT_NEAR(first, 5.5 - 10.0 / 15.0, 1e-9);
    EXPECT_NEAR(second, -30.25, 1e-9);

    // An alt-azimuth box without an alignment: the reading turned at the site, now.
    ClearAlignment();
    preferences.word[pref::mountType] = 1;
    UseDrive(3);
    fakes[0].first = 120.0;
    fakes[0].second = 35.0;
    ASSERT_EQ(ScopeGetPosition(CurrentObserver(), &first, &second), 1u);
    EXPECT_EQ(calls, (Calls{"Encoder.connect", "Encoder.queryAltAz"}));
    double ra = 0, dec = 0;
    // The expected values come from the same conversion at the fixed clock's sidereal time, with
    // the reading's azimuth 120° and altitude 35° turned to radians.
    HorizontalToEquatorial(CurrentObserver(), SiderealTimeOfClock(2024, 5, 10, 22, 30, 0, -11.0, 120), 120.0 * kDegToRadRounded,
                           35.0 * kDegToRadRounded, &ra, &dec);
    EXPECT_DOUBLE_EQ(first, ra);
    EXPECT_DOUBLE_EQ(second, dec);

    // Aligned, but with the external method: the raw reading.
    AlignTurnedBy10Degrees();
    preferences.word[pref::alignMethod] = 1;
    UseDrive(3);
    ASSERT_EQ(ScopeGetPosition(CurrentObserver(), &first, &second), 1u);
    // fakes[0] still reads 120, 35, returned untouched.
    EXPECT_EQ(first, 120.0);
    EXPECT_EQ(second, 35.0);

    UseDrive(5);
    fakes[1].connect = 0;
    EXPECT_EQ(ScopeGetPosition(CurrentObserver(), &first, &second), 0u);
    EXPECT_EQ(calls, Calls{"LX200.connect"});
}

TEST_F(Dispatcher, ReadPositionOnceTellsEachFamilysFailureAndDisconnects) {
    struct Case {
        int code;
        int mountType;
        Calls calls;
        const char* failure;
    };
    const Case cases[] = {
        {3, 0, {"Encoder.connect", "Encoder.queryEQ", "Encoder.disconnect"}, "Failed to get Encoder RA and Dec\n"},
        {16, 2, {"Encoder.connect", "Encoder.queryAltAz", "Encoder.disconnect"}, "Failed to get Encoder Az and Alt\n"},
        {6, 0, {"LX200.connect", "LX200.queryEQ", "LX200.disconnect"}, "Failed to get Meade RA and Dec.\n"},
        {9, 0, {"NexStar.connect", "NexStar.queryEQ", "NexStar.disconnect"}, "Failed to get Celestron RA and Dec\n"},
        {13, 0, {"ServoCat.connect", "ServoCat.queryEQ", "ServoCat.disconnect"}, "Failed to get Servocat RA and Dec\n"},
        {14, 0, {"Takahashi.siderealTime", "Takahashi.connect", "Takahashi.queryEQ", "Takahashi.disconnect"},
         "Failed to get Takahashi RA and Dec\n"},
        {18, 1, {"SiderealTech.connect", "SiderealTech.queryAltAz", "SiderealTech.disconnect"},
         "Failed to get SiderealTech RA and Dec\n"},
        {19, 0, {"SkyCommander.connect", "SkyCommander.queryEQ", "SkyCommander.disconnect"},
         "Failed to get SkyCommander RA and Dec.\n"},
    };
    AlignTurnedBy10Degrees();  // not applied here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Code 16 on mount type 2 and code 18 on type 1 query altitude and azimuth; code 18's
        // failure still speaks of RA and Dec.
        preferences.word[pref::mountType] = c.mountType;
        UseDrive(c.code);
        double first = -1, second = -1;
        for (FakeFamily& f : fakes) f.query = 1;
        EXPECT_EQ(ScopeReadPositionOnce(CurrentObserver(), &first, &second), 1u);
        // The raw 5.5 comes back although an alignment is in force.
        EXPECT_EQ(first, 5.5);
        EXPECT_EQ(calls, c.calls);
        UseDrive(c.code);
        for (FakeFamily& f : fakes) f.query = 0;
        // A failed query still disconnects, so the call list matches the successful one.
        EXPECT_EQ(ScopeReadPositionOnce(CurrentObserver(), &first, &second), 0u);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ReportTexts(), Texts{c.failure});
    }
    UseDrive(0);
    double first = -1, second = -1;
    EXPECT_EQ(ScopeReadPositionOnce(CurrentObserver(), &first, &second), 0u);
    // With no drive selected the outputs are set to 0.
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(ReportTexts(), Texts{"No drive is selected in Preference\n"});
    UseDrive(5);
    fakes[1].connect = 0;
    EXPECT_EQ(ScopeReadPositionOnce(CurrentObserver(), &first, &second), 0u);
    EXPECT_EQ(calls, Calls{"LX200.connect"});
}

TEST_F(Dispatcher, OpenScopeControlAndTheEncoderGoto) {
    UseDrive(5);
    fakes[1].connect = 0;
    OpenScopeControl(CurrentObserver(), 1);
    // scopeInUse is set even though the connect failed, while no form opens.
    EXPECT_EQ(scopeInUse, 1u);
    EXPECT_EQ(formsOpened, std::vector<int>{});
    fakes[1].connect = 1;
    OpenScopeControl(CurrentObserver(), 1);
    EXPECT_EQ(formsOpened, std::vector<int>{2400});

    // The box's own GoTo opens the form through its hook, connecting first.
    std::copy(std::begin(savedDrivers_), std::end(savedDrivers_), mountDrivers);
    // Static so the captureless hook can set it.
    static int opened = -1;
    SetEncoderGotoHook([](int connectFirst) { opened = connectFirst; });
    EXPECT_EQ(EncoderGotoEQ(3.0, 4.0), 1u);
    SetEncoderGotoHook(nullptr);
    // The hook gets 1, asking for a connect first.
    EXPECT_EQ(opened, 1);
}

}  // namespace
