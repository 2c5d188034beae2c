#include "settings/preference_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "astro/fixed_trig.h"
#include "catalog/catalog_fixture.h"
#include "catalog/display_angles.h"
#include "catalog/oculars.h"
#include "catalog/selection_list.h"
#include "catalog/settings_file.h"
#include "catalog/star_tables.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "platform/system_colors.h"
#include "scope/encoder_boxes.h"
#include "scope/serial_equipment.h"
#include "scope/serial_port.h"
#include "shell/forms_fixture.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"
#include "sky/observing/limiting_magnitude.h"
#include "sky/observing/visibility.h"
#include "sky/observing/drawing/image_sync.h"
#include "support/drawn_texts.h"
#include "support/recorded_reports.h"

using platform::Window;
using namespace prefpage;

namespace {

// Counts calls of the after-settings listener. Applying a page is expected to raise it exactly
// once, and leaving by a menu command not at all.
int announced = 0;
void CountAnnouncement() { ++announced; }

// kPages and kProcs are in the same order, so SetUp registers page i+1's proc under its form
// number. The tab tests index kPages with tab - kFirstTab.
constexpr int kPages[7] = {FormNumber(FormId::PreferencePage1), FormNumber(FormId::PreferencePage2),
                           FormNumber(FormId::PreferencePage3), FormNumber(FormId::PreferencePage4),
                           FormNumber(FormId::PreferencePage5), FormNumber(FormId::PreferencePage6),
                           FormNumber(FormId::PreferencePage7)};
constexpr platform::DialogProc kProcs[7] = {&PreferencePage1, &PreferencePage2, &PreferencePage3, &PreferencePage4,
                                            &PreferencePage5, &PreferencePage6, &PreferencePage7};
// These paths are only names handed to the serial bench. They become rows 1 and 2 of each port
// popup, after "None".
const char* const kFixturePorts[2] = {"/dev/pts/velkarion-mount", "/dev/pts/velkarion-gps"};

class PreferencePagesTest : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // An empty data folder under the install root gives the catalog state somewhere to look
        // for stellar files. The page 3 tests write into it.
        std::filesystem::create_directories(home / "install" / "data");
        EnterCatalogState(home / "install", home / "home");
        for (int i = 0; i < 7; ++i) SetFormDialogProc(kPages[i], kProcs[i]);
        SetFormDialogProc(FormId::Home, &StandInFormProc<FormNumber(FormId::Home)>);
        // The count is a global, so it is reset here in case an earlier test left it raised.
        announced = 0;
        // Page 1/7 switches the simulated mount on or off when the mount's choice changes.
        savedEmulation = telescopeEmulation;
        SetAfterSettingsListener(&CountAnnouncement);
        // The image sync is linked to PreferenceCommand for the duration of the test. TearDown
        // replaces the links with an empty set and clears imageSyncState.
        SetImageSyncLinks(ImageSyncLinks{&PreferenceCommand});
        StartWithMainWindow(&FormHostProc);
        // Home is current before any page opens, so a page's Ok has Home to return to.
        Call([] { GotoForm(FormId::Home); });
        RunUntilIdle();
    }
    void PrepareSettings() override {
        // The port list: "None", then the fixture's pseudo-terminals.
        bench = std::make_unique<SerialBench>(std::vector<std::string>{kFixturePorts[0], kFixturePorts[1]});
        observerLocation = ObserverLocation{};
        SetDefaultSettings();
        // Drive 5 is the drive page 1 shows first: the encoder test expects the step fields hidden
        // for it, and the popup test picks row 5 as the unchanged drive.
        Word(pref::scopeDrive) = 5;
    }
    void TearDown() override {
        // The screen stops before the globals are restored. Then the listener, the sync links, the
        // network permission, the procs and the catalog state are put back, and the serial bench
        // is released last.
        Stop();
        telescopeEmulation = savedEmulation;
        SetAfterSettingsListener(nullptr);
        SetImageSyncLinks(ImageSyncLinks{});
        imageSyncState = {};
        // The sync tests may allow the network, so it is disallowed again for the next test.
        SetNetworkAllowed(0);
        for (int id : kPages) SetFormDialogProc(id, nullptr);
        SetFormDialogProc(FormId::Home, nullptr);
        FormScreenFixture::TearDown();
        LeaveCatalogState();
        FreeSelectionList();
        bench.reset();
    }

    int savedEmulation = 0;
    // Returns a reference, so a test can both preset a preference word and read it after a
    // command.
    static std::int32_t& Word(int word) { return preferences.word[word]; }
    // Asserts the page actually opened, then clears the reports and the announcement count. The
    // open itself may report or announce, and that must not count against the command that
    // follows.
    void Open(int id) {
        Call([id] { GotoForm(FormIdOf(id)); });
        RunUntilIdle();
        ASSERT_EQ(GetCurrentFormId(), id);
        ClearRecordedReports();
        announced = 0;
    }
    static int Current() { return GetCurrentFormId(); }
    int Row(int list) {
        int row = 0;
        Call([&] { row = GetListSelection(list); });
        return row;
    }
    bool Visible(int id) {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(id)); });
        return shown;
    }
    // Each row's text is fetched with a list message that takes a std::string pointer as its
    // LParam. The whole loop runs inside Call, so the rows are read on the screen's side.
    std::vector<std::string> Rows(int list) {
        std::vector<std::string> rows;
        Call([&] {
            for (int n = 0; n < GetListRowCount(list); ++n) {
                std::string text;
                platform::SendMessage(Item(list), platform::kMsgListGetItemText, n, reinterpret_cast<platform::LParam>(&text));
                rows.push_back(text);
            }
        });
        return rows;
    }
    // This sets the selection only and sends no command. The page reads the row when it is
    // applied, which is what the apply-or-not tests rely on.
    void Choose(int list, int row) {
        Call([=] { SetListSelection(list, row); });
    }
    static std::vector<std::string> Headings() {
        std::vector<std::string> out;
        for (const ReportRecord& r : RecordedReports()) out.push_back(r.heading);
        return out;
    }
    int ButtonTop(int id) {
        // The top is measured in the parent's coordinates, so differences between two layouts show
        // how far a button moved on the page.
        int top = 0;
        Call([&] { top = platform::GetRectInParent(Item(id)).top; });
        return top;
    }

    std::unique_ptr<SerialBench> bench;
};

// ---- The framework ---------------------------------------------------------------------------

TEST_F(PreferencePagesTest, OkNextAndPrevApplyTheirPageAndGoWhereTheyLead) {
    struct Case {
        // Each case gives a page, one of its buttons and where that button leads. Next goes 1400
        // to 1430 to 1450 to 1620 to 1476 to 1337; page 1 has no Prev, page 1337 has no Next, and
        // page 1357 offers only Ok and Prev.
        int page, button, target;  // target 0: back to the form the pages were opened from
    };
    const Case cases[] = {
        {1400, kOk1, 0},    {1400, kNext1, 1430}, {1430, kOk2, 0},    {1430, kNext2, 1450}, {1430, kPrev2, 1400},
        {1450, kOk3, 0},    {1450, kNext3, 1620}, {1450, kPrev3, 1430}, {1620, kOk4, 0},    {1620, kNext4, 1476},
        {1620, kPrev4, 1450}, {1476, kOk5, 0},    {1476, kNext5, 1337}, {1476, kPrev5, 1620}, {1337, kOk6, 0},
        {1337, kPrev6, 1476}, {1357, kOk7, 0},    {1357, kPrev7, 1337},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Home is made current before every case, so Ok's target is Home and not the page the last
        // case left open.
        Call([] { GotoForm(FormId::Home); });
        RunUntilIdle();
        Open(c.page);
        Command(c.button);
        EXPECT_EQ(Current(), c.target ? c.target : FormNumber(FormId::Home));
        // Moving on and closing both apply the page, and each raises one announcement.
        EXPECT_EQ(announced, 1) << "the page is applied once";
        EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
    }
    // Walking through the pages, Ok still goes back to where they were opened from.
    Call([] { GotoForm(FormId::Home); });
    RunUntilIdle();
    Open(1400);
    // The five Nexts walk from page 1 to page 1337 without a return to Home in between.
    for (int next : {kNext1, kNext2, kNext3, kNext4, kNext5}) Command(next);
    ASSERT_EQ(Current(), 1337);
    Command(kOk6);
    EXPECT_EQ(Current(), FormNumber(FormId::Home));
}

TEST_F(PreferencePagesTest, TabsApplyThePageOnScreenFirstAndIdOkActsAsOk) {
    for (int tab = kFirstTab; tab <= kLastTab; ++tab) {
        Open(1430);
        // Page 2's mount row is set before each tab. The word being 2 afterwards shows the page on
        // screen was applied before the tab opened its target.
        Choose(kMountList, 2);
        Command(tab);
        EXPECT_EQ(Current(), kPages[tab - kFirstTab]);
        EXPECT_EQ(Word(pref::mountType), 2) << "page 2/7 was applied before tab " << tab;
        // Resetting to 0 makes sure the next tab's check cannot pass on this tab's value.
        Word(pref::mountType) = 0;
    }
    // The tab of the page on screen: applied, then filled anew from the settings.
    Open(1430);
    Choose(kMountList, 1);
    // kFirstTab + 1 is page 2's own tab (kPages[1] is 1430). The page stays, and its list is
    // filled again with the row just applied.
    Command(kFirstTab + 1);
    EXPECT_EQ(Current(), 1430);
    EXPECT_EQ(Word(pref::mountType), 1);
    EXPECT_EQ(Row(kMountList), 1);
    // IDOK on every page: apply and back.
    for (int page : kPages) {
        Open(page);
        // Command 1 is IDOK. Every page handles it like its Ok button: it applies the page once
        // and returns to Home.
        Command(1);
        EXPECT_EQ(Current(), FormNumber(FormId::Home)) << page;
        EXPECT_EQ(announced, 1) << page;
    }
}

TEST_F(PreferencePagesTest, APageLeftByAMenuCommandIsNotAppliedButTheDriveIsKept) {
    Open(1430);
    Choose(kMountList, 2);
    Call([] { GotoForm(FormId::Home); });
    RunUntilIdle();
    // Leaving for Home by a menu command does not apply page 2: the mount word stays 0 and nothing
    // is announced.
    EXPECT_EQ(Word(pref::mountType), 0);
    EXPECT_EQ(announced, 0);

    Open(1400);
    Choose(kCorrectionList, 3);
    // A drive picked from its popup is stored at once, so it survives leaving the page. The row
    // chosen on kCorrectionList is not stored, so coordinateMode stays 0.
    Pick(kDriveTrigger, kDriveList, 13);
    EXPECT_EQ(Word(pref::scopeDrive), 13) << "stored at the choice";
    Call([] { GotoForm(FormId::Home); });
    RunUntilIdle();
    EXPECT_EQ(Word(pref::scopeDrive), 13);
    EXPECT_EQ(Word(pref::coordinateMode), 0);
}

TEST_F(PreferencePagesTest, InfoButtonsShowTheirBulletedMessages) {
    struct Case {
        int page, id;
        const char* heading;
    };
    // Some headings begin with the byte 0x95, a bullet in the program's 8-bit text. Each heading
    // is only checked as a prefix, with rfind at position 0.
    const Case cases[] = {
        {1400, kInfoDrive, "\x95 Select your drive from the list"},
        {1430, kInfoScope, "\x95 Scope Diameter (in mm) and F-Ratio"},
        {1620, kInfoZoom, "Set Star and Object magnitude limit for each Zoom Level."},
        {1337, kInfoConstants, "\x95 Jupiter's Great Red Spot (GRS) longitude"},
    };
    for (const Case& c : cases) {
        Open(c.page);
        Command(c.id);
        ASSERT_EQ(RecordedReports().size(), 1u) << c.id;
        EXPECT_EQ(RecordedReports()[0].heading.rfind(c.heading, 0), 0u) << RecordedReports()[0].heading;
        EXPECT_EQ(Current(), c.page);
    }
    // Open clears the reports, so after the loop only page 1337's report remains, and its detail
    // is checked.
    EXPECT_EQ(RecordedReports()[0].detail,
              "\x95 DeltaT (difference between \"Terrestrial Time\" TT, and \"Universal Time\" UT) is used to compute "
              "Topocentric positions.");
}

TEST_F(PreferencePagesTest, PagesFourAndFiveLiftTheirButtonsOnLowScreens) {
    // Heights are scaled by the vertical screen scale. At s = 1 the two layouts use 260 and 261
    // pixels, against the 320 the pages are laid out for.
    const int s = static_cast<int>(screenScale.vertical);
    for (int page : {1476, 1620, 1450}) {
        Open(page);
        const int ok = page == 1476 ? kOk5 : page == 1620 ? kOk4 : kOk3;
        for (int height : {260 * s, 261 * s}) {
            const int tab = ButtonTop(kFirstTab), okTop = ButtonTop(ok);
            Call([&] { LayoutPreferencePage(formWindow, page, 240 * s, height); });
            // On pages 1476 and 1620 at exactly 260 * s, the buttons rise by 20 * s. In every
            // other case, page 1450 included, they shift by height - 320 * s. At s = 1 that is -20
            // for those two pages at 260, -60 for page 1450 at 260, and -59 for all three at 261.
            const int expected = page != 1450 && height == 260 * s ? -20 * s : height - 320 * s;
            // Only the movement is compared, not the absolute positions, and the tab row and the
            // page's Ok button must move by the same amount.
            EXPECT_EQ(ButtonTop(kFirstTab) - tab, expected) << page << " " << height;
            EXPECT_EQ(ButtonTop(ok) - okTop, expected) << page << " " << height;
        }
    }
}

// ---- Page 1/7 --------------------------------------------------------------------------------

TEST_F(PreferencePagesTest, EncoderStepsFollowTheDriveAndKeepTheirCountsAndOffsets) {
    // Non-default counts, one of them negative, and non-zero offsets. This shows whether the page
    // keeps them, shows them, or resets them.
    Word(pref::encoderStepsAz) = 4000;
    Word(pref::encoderStepsAlt) = -2000;
    encoderState.altOffset = 7;
    encoderState.azOffset = 9;
    Open(1400);
    EXPECT_FALSE(Visible(kStepsAz)) << "LX200 has no encoders";
    // Drive row 3 shows both step fields, filled from the stored words with the sign kept.
    Pick(kDriveTrigger, kDriveList, 3);  // BBox
    EXPECT_TRUE(Visible(kStepsAz));
    EXPECT_TRUE(Visible(kStepsAlt));
    EXPECT_EQ(Text(kStepsAz), "4000");
    EXPECT_EQ(Text(kStepsAlt), "-2000");
    Pick(kDriveTrigger, kDriveList, 5);  // LX200
    EXPECT_FALSE(Visible(kStepsAz));
    Command(kOk1);
    EXPECT_EQ(Word(pref::scopeDrive), 5);
    EXPECT_EQ(Word(pref::encoderStepsAz), 4000);
    EXPECT_EQ(Word(pref::encoderStepsAlt), -2000);
    // Applying page 1 with the counts unchanged leaves the encoder offsets as they were.
    EXPECT_EQ(encoderState.azOffset, 9) << "the offsets are kept";

    // A count that is no number is refused, named, and the page stays.
    Open(1400);
    Pick(kDriveTrigger, kDriveList, 3);
    // A count that is not a number keeps the page open. It produces one report whose detail quotes
    // the typed text, and it leaves both the word and the offsets unchanged.
    SetText(kStepsAz, "12a");
    Command(kOk1);
    EXPECT_EQ(Current(), 1400);
    ASSERT_EQ(Headings(), std::vector<std::string>{"Invalid Az encoder steps"});
    EXPECT_NE(RecordedReports()[0].detail.find("\"12a\""), std::string::npos);
    EXPECT_EQ(Word(pref::encoderStepsAz), 4000);
    EXPECT_EQ(encoderState.azOffset, 9);
    // An unchanged count keeps the offsets; a changed one forgets them.
    SetText(kStepsAz, "4000");
    Command(kOk1);
    EXPECT_EQ(Current(), FormNumber(FormId::Home));
    EXPECT_EQ(encoderState.azOffset, 9);
    Open(1400);
    // Spaces around the number are accepted. A changed azimuth count resets both offsets to 0, the
    // altitude offset included.
    SetText(kStepsAz, " 5000 ");
    Command(kOk1);
    EXPECT_EQ(Word(pref::encoderStepsAz), 5000);
    EXPECT_EQ(encoderState.azOffset, 0);
    EXPECT_EQ(encoderState.altOffset, 0);
}

TEST_F(PreferencePagesTest, PortPopupsListNoneAndTheFixturePortsWithoutGrowing) {
    // A stored GPS port of 2 must come back as row 2 of the GPS popup.
    Word(pref::gpsPort) = 2;
    Open(1400);
    const int count = GetComPortCount();
    // At least "None" and the two fixture ports, the three rows checked below.
    ASSERT_GE(count, 3);
    char name[64];
    GetComPortName(0, name, sizeof name);
    EXPECT_STREQ(name, "None");
    GetComPortName(1, name, sizeof name);
    EXPECT_STREQ(name, kFixturePorts[0]);
    GetComPortName(2, name, sizeof name);
    EXPECT_STREQ(name, kFixturePorts[1]);
    // The scope, GPS and camera popups each list the same number of rows as the port list.
    for (int list : {kScopePortList, kGpsPortList, kCameraPortList}) {
        int rows = 0;
        Call([&] { rows = GetListRowCount(list); });
        EXPECT_EQ(rows, count) << list;
    }
    EXPECT_EQ(Row(kGpsPortList), 2);
    // The row painter names the port.
    Call([] {
        const platform::Dc dc = platform::GetWindowDc(formWindow);
        SetDrawTarget(formWindow, dc);
        DrawPortListItem(1, Bounds{0, 0, 100, 16});
        ReleaseDrawTarget();
        platform::ReleaseDc(formWindow, dc);
    });
    EXPECT_STREQ(txtBuffer, kFixturePorts[0]);
    Choose(kScopePortList, 1);
    // Ten visits by page 1's own tab apply and refill the page each time. The port count staying
    // the same shows that refilling does not append rows, and the chosen scope port is stored.
    for (int visit = 0; visit < 10; ++visit) Command(kFirstTab);
    EXPECT_EQ(GetComPortCount(), count);
    EXPECT_EQ(Word(pref::scopePort), 1);
}

// A mount chosen on the page is driven from the next operation on; "None" for its port
// brings the simulated mount back; applying the page unchanged leaves it as it is (a
// ScopeControl form may have fallen back to the simulated mount).
TEST_F(PreferencePagesTest, ChoosingTheMountsPortEndsOrStartsTheSimulatedMount) {
    struct Step {
        int port;
        int before;
        int after;
    };
    // Each step is the port chosen, the emulation flag before, and the expected flag after.
    // Choosing port 1 turns emulation off. Applying port 1 again when it is already stored leaves
    // emulation on. Choosing "None" turns it back on.
    const Step steps[] = {{1, 1, 0}, {1, 1, 1}, {0, 0, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.port);
        telescopeEmulation = step.before;
        Open(1400);
        Choose(kScopePortList, step.port);
        Command(kOk1);
        EXPECT_EQ(Word(pref::scopePort), step.port);
        EXPECT_EQ(telescopeEmulation, step.after);
    }
}

// Choosing a drive and then ports with the stylus: when the lists close, nothing of their
// rows is left over the rows below (GPS Port, Camera Port, Computation); only the triggers
// chosen show something new.
TEST_F(PreferencePagesTest, ClosedPopupsLeaveNoRowsOnThePage) {
    Open(1400);
    // Taps the trigger, then taps row `row` of the opened list: 5 pixels in from the row's left
    // edge, at its vertical middle, in screen coordinates. The list must be closed afterwards.
    const auto tapRow = [&](int trigger, int list, int row) {
        TapWindow(Item(trigger));
        ASSERT_TRUE(Visible(list));
        platform::Point at{};
        Call([&] {
            platform::Rect r{};
            platform::SendMessage(Item(list), platform::kMsgListGetItemRect, static_cast<platform::WParam>(row),
                                  reinterpret_cast<platform::LParam>(&r));
            const platform::Rect screen = platform::GetWindowRect(Item(list));
            at = platform::Point{screen.left + r.left + 5, screen.top + (r.top + r.bottom) / 2};
        });
        Tap(at);
        RunUntilIdle();
        ASSERT_FALSE(Visible(list));
    };
    // Settles the screen, then copies the headless frame row by row into one vector of 16-bit
    // pixels, so two frames can be compared pixel by pixel.
    const auto frame = [&] {
        RunUntilIdle();
        const platform::Surface& f = platform::headless::Frame();
        std::vector<std::uint16_t> out;
        for (int y = 0; y < f.height; ++y) out.insert(out.end(), f.Row(y), f.Row(y) + f.width);
        return out;
    };
    const std::vector<std::uint16_t> before = frame();
    const int width = platform::headless::Frame().width;
    std::vector<platform::Rect> chosen;
    // The triggers' screen rectangles, where a newly chosen text may legitimately change pixels.
    for (int trigger : {kDriveTrigger, kScopePortTrigger, kGpsPortTrigger})
        chosen.push_back(platform::GetWindowRect(Item(trigger)));
    tapRow(kDriveTrigger, kDriveList, 5);  // the drive the page shows: its rows stay as they are
    tapRow(kScopePortTrigger, kScopePortList, 1);
    tapRow(kGpsPortTrigger, kGpsPortList, 2);
    EXPECT_EQ(Row(kDriveList), 5);
    EXPECT_EQ(Row(kGpsPortList), 2);
    const std::vector<std::uint16_t> after = frame();
    int leftOver = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const platform::Point p{static_cast<int>(i) % width, static_cast<int>(i) / width};
        // The title's underline is drawn again with the drive; the lists open below it.
        const bool exempt = p.y < 24 || std::any_of(chosen.begin(), chosen.end(),
                                                       [&](const platform::Rect& r) { return r.Contains(p); });
        leftOver += !exempt && after[i] != before[i];
    }
    EXPECT_EQ(leftOver, 0) << "rows of a closed list stay on the page";
}

// ---- Page 2/7 --------------------------------------------------------------------------------

TEST_F(PreferencePagesTest, OtherDiameterAndFocalRatioAreTypedWithinTheirRanges) {
    Open(1430);
    // The diameter field stays hidden until row 19, "Other", is picked.
    EXPECT_FALSE(Visible(kDiameterField));
    Pick(kDiameterTrigger, kDiameterList, 19);
    EXPECT_TRUE(Visible(kDiameterField)) << "\"Other\" shows the field at once";
    Pick(kDiameterTrigger, kDiameterList, 3);
    EXPECT_FALSE(Visible(kDiameterField));
    Pick(kDiameterTrigger, kDiameterList, 19);
    SetText(kDiameterField, "254");
    Pick(kRatioTrigger, kRatioList, 12);
    // A comma is taken as the decimal point. 4.55 is stored in tenths as 45 and shown again as
    // "4.5".
    SetText(kRatioField, "4,55");
    Command(kOk2);
    EXPECT_EQ(Word(pref::apertureChoice), 254);
    EXPECT_EQ(Word(pref::focalRatioChoice), 45);

    Open(1430);
    EXPECT_EQ(Row(kDiameterList), 19);
    EXPECT_EQ(Text(kDiameterField), "254");
    EXPECT_EQ(Row(kRatioList), 12);
    EXPECT_EQ(Text(kRatioField), "4.5");
    Command(kOk2);
    // Applying the page with the shown "4.5" untouched gives 45 again.
    EXPECT_EQ(Word(pref::focalRatioChoice), 45) << "an untouched ratio applies unchanged";

    struct Case {
        int field;
        const char* text;
        const char* heading;
    };
    // The diameter refuses 12, -5, an empty text and 10001. The ratio refuses 1.1 and "f/5". The
    // end of the test accepts 19 and 1.2.
    const Case refused[] = {{kDiameterField, "12", "Invalid Diameter"},   {kDiameterField, "-5", "Invalid Diameter"},
                            {kDiameterField, "", "Invalid Diameter"},     {kDiameterField, "10001", "Invalid Diameter"},
                            {kRatioField, "1.1", "Invalid F-Ratio"},      {kRatioField, "f/5", "Invalid F-Ratio"}};
    for (const Case& c : refused) {
        Open(1430);
        SetText(c.field, c.text);
        // Next is refused like Ok: the page stays, one report with the field's heading is raised,
        // and both words keep 254 and 45.
        Command(kNext2);
        EXPECT_EQ(Current(), 1430) << c.text;
        EXPECT_EQ(Headings(), std::vector<std::string>{c.heading}) << c.text;
        EXPECT_EQ(Word(pref::apertureChoice), 254) << c.text;
        EXPECT_EQ(Word(pref::focalRatioChoice), 45) << c.text;
    }
    Open(1430);
    SetText(kDiameterField, "19");
    SetText(kRatioField, "1.2");
    Command(kOk2);
    EXPECT_EQ(Word(pref::apertureChoice), 19);
    EXPECT_EQ(Word(pref::focalRatioChoice), 12);
    EXPECT_TRUE(RecordedReports().empty());
}

TEST_F(PreferencePagesTest, NightModeAndListSizeActOnlyWhenChanged) {
    // The button-face colour before any night mode, the reference for whether night colours were
    // set.
    const platform::Color day = platform::SystemColor(platform::kColorButtonFace);
    ASSERT_EQ(AllocSelectionList(), 1);
    // The selection list is made to hold three records, so it can be seen whether applying the
    // page empties it.
    selectionList.recordCount = selectionList.indexCount = 3;
    Open(1430);
    EXPECT_EQ(Rows(kNightList), (std::vector<std::string>{"Off", "Dark", "Medium", "Bright"}));
    Command(kOk2);
    // Applying with the night and list-size rows unchanged leaves both the system colour and the
    // list as they were.
    EXPECT_EQ(platform::SystemColor(platform::kColorButtonFace), day);
    EXPECT_EQ(selectionList.recordCount, 3) << "an unchanged size keeps the list";

    Open(1430);
    Choose(kNightList, 2);
    Choose(kMaxSelectedList, 4);
    Command(kOk2);
    EXPECT_EQ(Word(pref::nightMode), 2);
    EXPECT_NE(platform::SystemColor(platform::kColorButtonFace), day);
    EXPECT_EQ(Word(pref::maxSelectedChoice), 4);
    // A new size empties the list and reallocates it to the capacity GetSelectionListCapacity
    // reports.
    EXPECT_EQ(selectionList.recordCount, 0) << "a new size empties the list";
    EXPECT_EQ(selectionList.capacity, GetSelectionListCapacity());
    // System colours are global, so the day colours are restored for later tests.
    Call([] { SetNightColours(0); });
}

// The age list holds rows, not years: the default row 2 shows "35". Whatever row the page
// keeps, the visibility estimate and the naked-eye limit take the age that row shows: the
// exit pupil of the longest eyepiece (6 mm below 35, 5 mm to 49, 4 mm from 50) and with it
// the lowest magnification of a 200/1000 telescope (the one an object larger than its field
// takes), and the eye's pupil of the sky model. Every row read as years under 35 before.
TEST_F(PreferencePagesTest, TheAgeRowIsReadAsTheAgeItShows) {
    Open(1430);
    const std::vector<std::string> labels = Rows(kAgeList);
    ASSERT_EQ(labels, (std::vector<std::string>{"15", "25", "35", "45", "55", "65", "75", "85", ">95"}));
    EXPECT_EQ(Row(kAgeList), 2) << "the default row";
    Command(kOk2);

    Observer observer;
    observer.site = MakeSite(45.0f, 0.0f, 0, 0);
    observer.site.humidity = 40;
    observer.site.temperature = 15;
    const Instant night = MakeInstant(observer, 2020, 2, 20, 22, 0, 0);  // Moon and Sun down
    const struct {
        int row;
        double years;
        int pupil, eyepiece, magnification;
    } rows[] = {{0, 15, 6, 30, 33}, {2, 35, 5, 25, 40}, {3, 45, 5, 25, 40}, {4, 55, 4, 20, 50}, {8, 95, 4, 20, 50}};
    std::map<int, float> limits;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << r.row << ": " << labels[static_cast<std::size_t>(r.row)]);
        Open(1430);
        Choose(kAgeList, r.row);
        Command(kOk2);
        ASSERT_EQ(Word(pref::observerAge), r.row);
        // SkyObserverOf turns the stored row into the age in years that the row shows.
        const SkyObserver eye = SkyObserverOf(preferences);
        EXPECT_EQ(eye.age, r.years);

        const EyepieceRange range = ComputeEyepieceRange(200, 1000, static_cast<int>(eye.age), 2);
        // The exit pupil is the eyepiece's focal length times the aperture over the focal length.
        // For example, 25 * 200 / 1000 = 5 mm for row 2.
        EXPECT_EQ(range.longest * 200 / 1000, r.pupil);
        EXPECT_EQ(range.longest, r.eyepiece);
        EXPECT_EQ(range.lowest, r.magnification);
        int magnification = 0;
        double margin = 0.0;
        EstimateVisibility(eye, 200, 1000, 21.0, 5.7, 62.5, 36.7, &magnification, &margin);  // M33
        EXPECT_EQ(magnification, r.magnification);

        SkyModel model;
        const float limit = ComputeLimitingMagnitude(observer, night, eye, 200, &model).nakedEye;
        SkyObserver aged;
        aged.acuity = eye.acuity;
        aged.experience = eye.experience;
        aged.age = r.years;
        // A fresh observer with the same acuity, experience and age gives the same naked-eye
        // limit, so the age is the only thing the row brings in.
        EXPECT_FLOAT_EQ(limit, ComputeLimitingMagnitude(observer, night, aged, 200, &model).nakedEye);
        limits[r.row] = limit;
    }
    // The eye of ">95" against that of "15": its narrower pupil takes in less light.
    EXPECT_LT(limits[8], limits[0] - 0.2);
    EXPECT_LT(limits[4], limits[2]);
}

// ---- Page 3/7 --------------------------------------------------------------------------------

class PreferencePage3Test : public PreferencePagesTest {
protected:
    // A Tycho 390K level file of one record of 42 stars.
    void WriteTycho390k() {
        RecordFileImage image;
        image.creator = kCreatorStellarLevel;
        // One record of 42 entries of 12 bytes each, all zero.
        image.recordSize = 42 * 12;
        std::memset(image.Append(), 0, 42 * 12);
        // The file goes into the install's data folder created in SetUp, under the name the
        // catalog table gives that level.
        ASSERT_TRUE(WriteRecordFileImage(home / "install" / "data" / kStellarLevelFiles[kStarLevelTycho390k], image));
    }
    static int PageReports(const char* heading) {
        // Counts the recorded reports whose heading matches exactly, so other reports raised by
        // the same command do not disturb the check.
        int n = 0;
        for (const ReportRecord& r : RecordedReports()) n += r.heading == heading;
        return n;
    }
};

TEST_F(PreferencePage3Test, AMissingCatalogKeepsThePageForItsButtonsButNotForATab) {
    const char* missing = "It seems the optional stellar catalog you selected isn't on your card.";
    // With no catalog files installed, row 2 is refused by Ok, Next and Prev alike. The page
    // stays, one report is raised, and both the stored choice and the popup fall back to row 0.
    for (int button : {kOk3, kNext3, kPrev3}) {
        Open(1450);
        Pick(kCatalogTrigger, kCatalogList, 2);
        Command(button);
        EXPECT_EQ(Current(), 1450) << button;
        ASSERT_EQ(PageReports(missing), 1) << button;
        for (const ReportRecord& r : RecordedReports()) {
            if (r.heading == missing) {
                EXPECT_EQ(r.detail, "Please check you put Velkarion catalogs under in the right folder.");
            }
        }
        EXPECT_EQ(Word(pref::stellarCatalogChoice), 0) << "the choice falls back";
        EXPECT_EQ(Row(kCatalogList), 0);
    }
    Open(1450);
    Pick(kCatalogTrigger, kCatalogList, 3);
    // kFirstTab + 3 opens page 1620 even with the catalog missing. The report and the fall-back to
    // 0 still happen.
    Command(kFirstTab + 3);
    EXPECT_EQ(Current(), 1620);
    EXPECT_EQ(PageReports(missing), 1);
    EXPECT_EQ(Word(pref::stellarCatalogChoice), 0);
}

TEST_F(PreferencePage3Test, AFallbackLevelIsAcceptedWithItsOwnMessageOnly) {
    WriteTycho390k();
    Open(1450);
    // Only the 390K level file exists. Row 6 is accepted, with a report naming the missing file as
    // its only message, and the star level is set to the installed one.
    Pick(kCatalogTrigger, kCatalogList, 6);
    Command(kNext3);
    EXPECT_EQ(Current(), 1620);
    EXPECT_EQ(PageReports("velkarion_tycho_2500k.ppc is not installed"), 1);
    EXPECT_EQ(PageReports("It seems the optional stellar catalog you selected isn't on your card."), 0);
    EXPECT_EQ(Word(pref::stellarCatalogChoice), 6);
    EXPECT_EQ(starCatalogLevel, kStarLevelTycho390k);

    Open(1450);
    // Row 0 needs no catalog file: the page closes without a report and the stellar database ends
    // up closed.
    Pick(kCatalogTrigger, kCatalogList, 0);
    Command(kOk3);
    EXPECT_EQ(Current(), FormNumber(FormId::Home));
    EXPECT_EQ(PageReports("It seems the optional stellar catalog you selected isn't on your card."), 0);
    EXPECT_EQ(Word(pref::stellarCatalogChoice), 0);
    EXPECT_EQ(IsStellarDbOpen(), 0);
}

TEST_F(PreferencePage3Test, ChangedBackgroundAndLineSetTakeEffect) {
    Open(1450);
    EXPECT_TRUE(Visible(kCursorTrigger)) << "a portrait screen has room for the cursor choice";
    EXPECT_EQ(Rows(kEyepieceList).size(), 1u) << "no eyepiece file: \"None\" alone";
    // A small offscreen bitmap is planted, so it can be seen whether applying the page drops the
    // chart's saved picture.
    Call([] { savedChartBitmap = CreateOffscreen(4, 4); });
    Command(kOk3);
    EXPECT_NE(savedChartBitmap, nullptr) << "an unchanged background keeps the chart's picture";
    EXPECT_EQ(PageReports("Could not find velkarion_constellation.ppc"), 0);

    Open(1450);
    // Background row 0 and line set 1 are both changes. The saved picture is dropped, and loading
    // the new line set reports once that its file is absent from the data folder.
    Choose(kBackgroundList, 0);
    Choose(kLineSetList, 1);
    Command(kOk3);
    EXPECT_EQ(savedChartBitmap, nullptr);
    EXPECT_EQ(Word(pref::chartBackground), 0);
    EXPECT_EQ(PageReports("Could not find velkarion_constellation.ppc"), 1) << "the new line set was loaded";
    EXPECT_EQ(Word(pref::constellationLineSet), 1);
}

// ---- Page 4/7 --------------------------------------------------------------------------------

TEST_F(PreferencePagesTest, LimitTextsComeFromTheTableTheChartApplies) {
    // The values that the "Scope" and "Eyes" rows must hand to the chart.
    selectionCriteria.telescopeLimit = 12.25f;
    selectionCriteria.nakedEyeLimit = 6.5f;
    Word(pref::starLimitChoice) = 3;
    // Level 8's object word, one past level 0's, is preset to row 2. The star limit choice of 3
    // shows up as row 3 of level 5's popup.
    Word(pref::objectLimitChoice + 8) = 2;
    Open(1620);
    // Each popup list's id is its trigger's id plus one. Level 8 offers more magnitude rows than
    // level 0.
    EXPECT_EQ(Rows(kObjectTriggers[8] + 1),
              (std::vector<std::string>{"All", "<7", "<8", "<9", "<10", "<11", "Scope", "Eyes"}));
    EXPECT_EQ(Rows(kObjectTriggers[0] + 1), (std::vector<std::string>{"All", "<3", "<4", "<5", "Scope", "Eyes"}));
    EXPECT_EQ(Rows(kStarTriggers[9] + 1),
              (std::vector<std::string>{"<10", "<10.5", "<11", "<11.5", "<12", "Scope", "Eyes"}));
    EXPECT_EQ(Row(kObjectTriggers[8] + 1), 2);
    EXPECT_EQ(Row(kStarTriggers[5] + 1), 3);
    // Levels 0 to 4 show fixed star labels instead of star popups.
    const std::vector<std::string> fixed{"<5", "<5", "<5", "<6", "<7"};
    for (int level = 0; level < 5; ++level) EXPECT_EQ(Text(kFixedStarLabels[level]), fixed[level]) << level;

    // Every row chosen gives the chart the limit its text names.
    auto limitOf = [](const std::string& text) {
        if (text == "All") return 100.0f;
        if (text == "Scope") return 12.25f;
        if (text == "Eyes") return 6.5f;
        return std::stof(text.substr(1));
    };
    for (int level = 0; level < 10; ++level) {
        const std::vector<std::string> objects = Rows(kObjectTriggers[level] + 1);
        for (int row = 0; row < static_cast<int>(objects.size()); ++row) {
            Choose(kObjectTriggers[level] + 1, row);
            // The page is applied directly after each row is chosen, and GetMagnitudeLimits then
            // reads what the chart holds for that level.
            Call([] { ApplyPreferencePage4(); });
            float object = 0;
            GetMagnitudeLimits(level, nullptr, &object);
            EXPECT_EQ(object, limitOf(objects[row])) << level << " " << objects[row];
        }
        // Only levels 5 to 9 have star popups; lower levels are skipped after their object rows.
        if (level < 5) continue;
        const std::vector<std::string> stars = Rows(kStarTriggers[level] + 1);
        for (int row = 0; row < static_cast<int>(stars.size()); ++row) {
            Choose(kStarTriggers[level] + 1, row);
            Call([] { ApplyPreferencePage4(); });
            float star = 0;
            GetMagnitudeLimits(level, &star, nullptr);
            EXPECT_EQ(star, limitOf(stars[row])) << level << " " << stars[row];
            if (level == 5) {
                GetMagnitudeLimits(4, &star, nullptr);
                EXPECT_EQ(star, limitOf(stars[row])) << "level 4 shares level 5's choice";
            }
        }
    }
}

TEST_F(PreferencePagesTest, ViewIconsAreStoredAtOnceAndLimitsOnlyByApply) {
    // View 7's stored value of 1 selects the day icon one past the base.
    Word(pref::chartFlip + 7) = 1;
    Open(1620);
    auto icon = [this](int trigger) {
        int bitmap = 0;
        Call([&] { bitmap = GetPopupControl(Item(trigger))->bitmapId; });
        return bitmap;
    };
    EXPECT_EQ(icon(kViewTriggers[7]), kDayIconBase + 1);
    // Picking a view row stores its flip word at once and changes the trigger's icon to match.
    Pick(kViewTriggers[3], kViewTriggers[3] + 1, 2);
    EXPECT_EQ(Word(pref::chartFlip + 3), 2);
    EXPECT_EQ(icon(kViewTriggers[3]), kDayIconBase + 2);
    const int before = Word(pref::objectLimitChoice);
    Choose(kObjectTriggers[0] + 1, 5);
    Call([] { GotoForm(FormId::Home); });
    RunUntilIdle();
    // Leaving for Home keeps the stored view value, but the object limit row chosen without
    // applying is not stored.
    EXPECT_EQ(Word(pref::chartFlip + 3), 2);
    EXPECT_EQ(Word(pref::objectLimitChoice), before);

    // With night mode on, the same view value selects the icon at the same offset from the night
    // base.
    Word(pref::nightMode) = 1;
    Open(1620);
    EXPECT_EQ(icon(kViewTriggers[3]), kNightIconBase + 2);
}

// ---- Page 5/7 --------------------------------------------------------------------------------

TEST_F(PreferencePagesTest, TelradRadiiAndCheckBoxesRoundTrip) {
    // checks[i] is the check box for words[i]; there are 19 of each.
    const int checks[] = {1510, 1522, 1524, 1513, 1512, 1530, 1341, 1516, 1515, 1508,
                          1511, 1342, 1531, 1343, 1514, 1527, 1528, 1335, 1336};
    const int words[] = {pref::showConstNames, pref::showFovEyepiece, pref::showConstLines, pref::showFovCcd,
                         pref::showObjNames, pref::showAltAzGrid, pref::objDrilldown, pref::hideGrid,
                         pref::showStarsLegend, pref::hideToolBar, pref::showStarSymbols, pref::hideInfoBar,
                         pref::showEcliptic, pref::hideCompass, pref::showTelrad, pref::scrollMoreStars,
                         pref::scrollMoreObjects, pref::showGrid, pref::starsAsPixel};
    // Alternating 0 and 1 makes a swap between two neighbouring boxes show up as a failure.
    for (int i = 0; i < 19; ++i) Word(words[i]) = i % 2;
    Word(pref::extraDisplayFlag) = 1;
    Word(pref::serialWriteDelay) = 4;
    Open(1476);
    // Opening page 5 alone leaves serialWriteDelay at 0, down from the 4 set above.
    EXPECT_EQ(Word(pref::serialWriteDelay), 0);
    for (int i = 0; i < 19; ++i) {
        int check = -1;
        Call([&] { check = GetCheck(formWindow, checks[i]); });
        EXPECT_EQ(check, i % 2) << checks[i];
        // Each box is inverted, so applying must store the opposite of what the page first showed.
        Call([&] { SetCheck(formWindow, checks[i], 1 - i % 2); });
    }
    EXPECT_EQ(Text(kTelrad[0]), "0.5");
    // The first radius is stored in tenths: "0.25" becomes 3 and shows again as "0.3". The "x" in
    // the second field is refused, so that word keeps 20, shown as "2.0".
    SetText(kTelrad[0], "0.25");
    SetText(kTelrad[1], "x");
    Command(kOk5);
    EXPECT_EQ(Current(), 1476) << "a refused radius keeps the page";
    EXPECT_EQ(Headings(), std::vector<std::string>{"Invalid Telrad 2"});
    EXPECT_EQ(Word(pref::telradRadius), 3);
    EXPECT_EQ(Word(pref::telradRadius + 1), 20);
    // The refused radius keeps the page open, yet all 19 check boxes were stored, and
    // extraDisplayFlag was cleared.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(Word(words[i]), 1 - i % 2) << checks[i];
    EXPECT_EQ(Word(pref::extraDisplayFlag), 0);
    Open(1476);
    EXPECT_EQ(Text(kTelrad[0]), "0.3");
    EXPECT_EQ(Text(kTelrad[1]), "2.0");
}

// ---- Page 6/7 --------------------------------------------------------------------------------

TEST_F(PreferencePagesTest, UntouchedConstantsSurviveAVisitAndEditedOnesAreChecked) {
    // The default Delta T as the eclipse pages show it.
    SetPreferenceFloat(pref::deltaTUser, 66.184f);
    Open(1337);
    // 66.184 comes back with its three decimals.
    EXPECT_EQ(Text(kDeltaTField), "66.184");
    SetPreferenceFloat(pref::deltaTUser, 123.4567f);
    SetPreferenceFloat(pref::grsLongitude, 157.25f);
    preferences.eqPlatformDelay = 1234;
    Open(1337);
    EXPECT_EQ(Text(kDeltaTField), "123.46");  // rounded to the last digit shown, not cut
    // The longitude is shown with one decimal and the delay as "123", yet untouched fields keep
    // their stored values when the page is applied.
    EXPECT_EQ(Text(kGrsField), "157.2");
    EXPECT_EQ(Text(kDelayField), "123");
    Choose(kFormulaList, 1);
    Choose(kRaFormatList, 3);
    Choose(kDecFormatList, 0);
    Choose(kDistanceList, 1);
    Command(kOk6);
    // An untouched field keeps its full stored value, 123.4567, rather than the rounded 123.46 it
    // showed.
    EXPECT_EQ(PreferenceFloat(pref::deltaTUser), 123.4567f);
    EXPECT_EQ(PreferenceFloat(pref::grsLongitude), 157.25f);
    EXPECT_EQ(preferences.eqPlatformDelay, 1234);
    EXPECT_EQ(Word(pref::deltaTFormula), 1);
    EXPECT_EQ(Word(pref::hourFormat), 3);
    EXPECT_EQ(Word(pref::degreeFormat), 0);
    EXPECT_EQ(preferences.distanceUnit, 1);

    Open(1337);
    // A comma is taken as the decimal point, so "69,2" stores 69.2.
    SetText(kDeltaTField, "69,2");
    SetText(kDelayField, "15");
    Command(kOk6);
    EXPECT_EQ(PreferenceFloat(pref::deltaTUser), 69.2f);
    EXPECT_EQ(preferences.eqPlatformDelay, 15);

    // "abc", an empty text, "40" and "250" are all refused. The page stays, one "Invalid DeltaT"
    // report is raised, and 69.2 is kept.
    for (const char* text : {"abc", "", "40", "250"}) {
        Open(1337);
        SetText(kDeltaTField, text);
        Command(kOk6);
        EXPECT_EQ(Current(), 1337) << text;
        EXPECT_EQ(Headings(), std::vector<std::string>{"Invalid DeltaT"}) << text;
        EXPECT_EQ(PreferenceFloat(pref::deltaTUser), 69.2f) << text;
    }
}

// ---- Page 7/7 --------------------------------------------------------------------------------

// Display formats saved at an integer's limits come back as rows of their popups: the
// page shows them and every angle is written without the formatter's internal box.
TEST_F(PreferencePagesTest, FormatsSavedAtTheirLimitsShowNoInternalBox) {
    // The extreme values are written to the settings file and read back over the defaults. The
    // page's popups must then show rows equal to the words as read.
    for (const std::int32_t extreme : {INT32_MIN, INT32_MAX}) {
        Word(pref::hourFormat) = Word(pref::degreeFormat) = extreme;
        ASSERT_TRUE(WriteSettingsFile());
        SetDefaultSettings();
        ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);
        Open(FormNumber(FormId::PreferencePage6));
        EXPECT_EQ(Row(kRaFormatList), Word(pref::hourFormat)) << extreme;
        EXPECT_EQ(Row(kDecFormatList), Word(pref::degreeFormat)) << extreme;
        std::string texts[4];
        Call([&] {
            // Angles and hours are formatted both from doubles and from fixed-point units, while
            // the read-back formats are in force. Each text must be non-empty.
            char b[24];
            texts[0] = HMSToStr(b, sizeof b, 5.5);
            texts[1] = DMSToStr(b, sizeof b, -5.5);
            texts[2] = HmsFixToStr(b, sizeof b, 5 * kFixUnitsPerDegree);
            texts[3] = DmsFixToStr(b, sizeof b, -5 * kFixUnitsPerDegree);
        });
        Command(kOk6);
        EXPECT_TRUE(RecordedReports().empty()) << extreme << ": " << ReportText(0);
        for (const std::string& t : texts) EXPECT_FALSE(t.empty()) << extreme;
        // After applying, the hour format word lies in the popup's range, 0 to 3.
        EXPECT_TRUE(Word(pref::hourFormat) >= 0 && Word(pref::hourFormat) <= 3) << extreme;
    }
}

TEST_F(PreferencePagesTest, AddressesAreCutTo127Characters) {
    Open(1357);
    // The comet field shows the stored address unchanged.
    EXPECT_EQ(Text(kCometUrl), preferences.cometUrl);
    const std::string typed(200, 'a');
    SetText(kDataUrl, typed);
    Command(kOk7);
    // Of 200 typed characters, only the first 127 are stored.
    EXPECT_EQ(std::string(preferences.dataUrl), typed.substr(0, 127));
}

// The download addresses at each scale: each shows whole inside its field, the comet's and
// the asteroid's on two lines broken after a "/" (they were cut at the field's edge).
class PreferencePage7Scaled : public PreferencePagesTest, public ::testing::WithParamInterface<int> {
protected:
    // The scale is set in the constructor, before SetUp starts the screen with these options.
    PreferencePage7Scaled() { options.scale = GetParam(); }
    void SetUp() override {
        // Fonts are released before and after each scale, so no scale draws with fonts made for
        // another.
        ReleaseFonts();
        PreferencePagesTest::SetUp();
    }
    void TearDown() override {
        PreferencePagesTest::TearDown();
        ReleaseFonts();
    }
};

TEST_P(PreferencePage7Scaled, TheAddressesShowWholeInTheirFields) {
    // Records the texts drawn from here on, including those drawn while the page opens.
    DrawnTexts texts;
    Open(1357);
    for (int id : {kCometUrl, kAsteroidUrl, kIridiumUrl, kSatelliteUrl}) {
        SCOPED_TRACE(id);
        platform::Rect field;
        Call([&] { field = platform::GetWindowRect(Item(id)); });
        std::string shown;
        int lines = 0;
        // Every drawn piece inside a field's screen rectangle must be whole, and the pieces joined
        // in order must equal the field's text.
        for (const DrawnText& t : texts.Showing())
            if (t.Inside(field)) {
                EXPECT_TRUE(t.Whole()) << t.Describe();
                shown += t.text;
                ++lines;
            }
        EXPECT_EQ(shown, Text(id));
        EXPECT_EQ(lines, id == kCometUrl || id == kAsteroidUrl ? 2 : 1);
    }
}

// Typed addresses longer than a line: each field shows its whole text, or what its lines
// hold ending in an ellipsis where it is cut (the end of an address on three lines' worth
// was left out unsaid, and a part without "/" wider than the line cut at its edge). An "&"
// shows as typed.
TEST_P(PreferencePage7Scaled, LongAddressesShowWholeOrEndInAnEllipsis) {
    // One long address with many "/" characters, one with a long part without "/", and a short one
    // containing "&".
    const std::string slashes = "https://data.example.org/a/very/long/path/with/many/parts/that/goes/on/and/on/for/"
                                "three/lines/or/more/elements/file.txt";
    const std::string oneWord =
        "https://data.example.org/averyveryverylongpartwithoutanyslashthatgoesonandonforeverandever.txt";
    const std::string ampersand = "https://x.org/c.php?a=1&b=2";
    Open(1357);
    for (const std::string& typed : {slashes, oneWord, ampersand}) {
        SCOPED_TRACE(typed);
        DrawnTexts texts;
        // The same text goes into all five fields, and the screen settles before the drawn texts
        // are read.
        for (int id : {kCometUrl, kAsteroidUrl, kIridiumUrl, kSatelliteUrl, kDataUrl}) SetText(id, typed);
        ASSERT_TRUE(RunUntilIdle());
        for (int id : {kCometUrl, kAsteroidUrl, kIridiumUrl, kSatelliteUrl, kDataUrl}) {
            SCOPED_TRACE(id);
            platform::Rect field;
            Call([&] { field = platform::GetWindowRect(Item(id)); });
            std::string shown;
            for (const DrawnText& t : texts.Showing())
                if (t.Inside(field)) {
                    EXPECT_TRUE(t.Whole()) << t.Describe();
                    shown += t.text;
                }
            const bool twoLines = id == kCometUrl || id == kAsteroidUrl;
            // The "&" address shows whole in every field but the data field. At scale 2 the
            // two-line fields show each text whole.
            if ((typed == ampersand && id != kDataUrl) || (twoLines && GetParam() == 2)) {
                EXPECT_EQ(shown, typed);
            } else if (shown != typed) {
                // The ellipsis (beyond Latin-1, recorded as "?") after a head of the text.
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(shown.back(), '?') << shown;
                const std::string head = shown.substr(0, shown.size() - 1);
                EXPECT_LT(head.size(), typed.size());
                EXPECT_EQ(typed.compare(0, head.size(), head), 0) << shown;
                // The shown head must be longer than half the typed text on a two-line field, or a
                // quarter on the others. For a 100-character text, a two-line field must show more
                // than 50 characters before the ellipsis.
                EXPECT_GT(head.size(), typed.size() / (twoLines ? 2 : 4)) << shown;
            }
        }
    }
}

// The page 7 display tests run at scales 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Scales, PreferencePage7Scaled, ::testing::Values(1, 2, 3));

TEST_F(PreferencePagesTest, SyncRunsOnTheTimerUntilItStopsItself) {
    const char* unavailable = "The Velkarion web site and/or Internet access are not available.";
    Open(1357);
    Command(kSync);
    // The Sync command only arms the timer; no step has run yet.
    EXPECT_TRUE(RecordedReports().empty()) << "the first step waits for the timer";
    Advance(10);
    // Without a data-service address, the first step reports that the service is unavailable.
    ASSERT_EQ(Headings(), std::vector<std::string>{unavailable});
    // No second report comes later, so that step stopped the timer.
    Advance(200);
    EXPECT_EQ(RecordedReports().size(), 1u) << "the step stopped the timer";

    // Stop, IDOK and the close request stop a run before its first step.
    for (int stop : {kStop, 1, 0}) {
        Open(1357);
        Command(kSync);
        if (stop) Command(stop);
        else Call([] { GotoForm(FormId::Home); });
        RunUntilIdle();
        Advance(100);
        EXPECT_TRUE(RecordedReports().empty()) << stop;
        EXPECT_EQ(Current(), stop == kStop ? 1357 : FormNumber(FormId::Home));
    }
}

TEST_F(PreferencePagesTest, SyncAllowsDownloadsOnlyWithAnAddressAndStopAndClearEndAndRestartTheRun) {
    // A run's progress of 40, to see which commands keep it and which reset it.
    imageSyncState.messier = 40;
    Open(1357);
    Command(kSync);
    // With the data address unset, Sync does not allow the network.
    EXPECT_FALSE(IsNetworkAllowed()) << "no data-service address";
    Command(kStop);
    // Any non-empty address is enough for Sync to allow downloads.
    std::strcpy(preferences.dataUrl, "http://127.0.0.1:9/");
    Open(1357);
    Command(kSync);
    EXPECT_TRUE(IsNetworkAllowed());
    EXPECT_EQ(imageSyncState.stop, 0);
    // Stop disallows the network and sets the stop flag, but keeps the progress, so the next run
    // continues from item 40.
    Command(kStop);
    EXPECT_FALSE(IsNetworkAllowed());
    EXPECT_EQ(imageSyncState.stop, 1);
    EXPECT_EQ(imageSyncState.messier, 40) << "a stopped run goes on where it stopped";
    // Clear resets the progress to 1 and clears the stop flag, so the next run starts over.
    Command(kClear);
    EXPECT_EQ(imageSyncState.messier, 1);
    EXPECT_EQ(imageSyncState.stop, 0);
}

}  // namespace
