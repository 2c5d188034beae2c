// The location list (form 1600) on the headless screen: its rows, the chosen town's
// coordinates, the page keys that wrap, Ok and Cancel, and a missing database.
#include "settings/location_list_form.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "catalog/databases.h"
#include "catalog/location_choice.h"
#include "catalog/locations.h"
#include "catalog/record_file.h"
#include "core/report.h"
#include "platform/paths.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "support/recorded_reports.h"

namespace {

using namespace location_list;

constexpr int kBackForm = 60201;

// Each test gets the headless screen with the main window running FormHostProc and both dialog
// procs registered. TearDown undoes SetUp in reverse order and deletes the location file, so no
// test sees another test's towns.
class LocationListTest : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // A choice other than -1 is planted before each test, so the tests can show that opening
        // the list, Cancel and a missing database each leave it at -1.
        locationChoice = 5;
        ClearRecordedReports();
        platform::DialogLayout back;
        std::string error;
        // The layout text only has to parse. An ASSERT failing here ends SetUp, and gtest then
        // skips the test body.
        ASSERT_TRUE(platform::ParseDialogLayout("dialog 60201\nrect 0 0 240 320\n", &back, &error)) << error;
        platform::RegisterDialogLayout(back);
        SetFormDialogProc(kBackForm, &StandInFormProc<kBackForm>);
        SetFormDialogProc(FormId::LocationList, &LocationList);
        StartWithMainWindow(&FormHostProc);
    }
    void TearDown() override {
        // The screen is stopped first, then the location database is closed, then the dialog procs
        // are unregistered, then the base fixture tears down.
        Stop();
        CloseLocationDb();
        SetFormDialogProc(FormId::LocationList, nullptr);
        SetFormDialogProc(kBackForm, nullptr);
        FormScreenFixture::TearDown();
        // Removing the file here means each test writes its own towns; the missing-database test
        // also removes it before it starts.
        std::filesystem::remove(platform::ResolvePath("usercatalogs\\data\\velkarion_location.ppc"));
    }
    // The three towns, then `count` - 3 more named by their row.
    void WriteTowns(int count = 3) {
        // The image is built in memory with the location creator and record size, then written in
        // one piece by WriteRecordFileImage.
        RecordFileImage image;
        image.creator = kCreatorLocations;
        image.recordSize = kLocationRecordSize;
        const struct {
            const char* country;
            const char* town;
            float lat, lon;
        } towns[] = {{"France", "Paris", 48.85f, 2.35f}, {"Peru", "Lima", -12.05f, -77.04f}, {"Japan", "Tokyo", 35.68f, 139.69f}};
        for (const auto& t : towns) {
            LocationRecord l;
            std::snprintf(l.country, sizeof l.country, "%s", t.country);
            std::snprintf(l.town, sizeof l.town, "%s", t.town);
            l.latitude = t.lat;
            l.longitude = t.lon;
            EncodeLocationRecord(l, image.Append());
        }
        // For WriteTowns(40) this adds rows 3 to 39, named Town3 to Town39, with latitude equal to
        // the row and longitude left at the record's default. The last row index is therefore 39,
        // which is what the paging test expects.
        for (int i = 3; i < count; ++i) {
            LocationRecord l;
            std::snprintf(l.country, sizeof l.country, "Zland");
            std::snprintf(l.town, sizeof l.town, "Town%d", i);
            l.latitude = static_cast<float>(i);
            EncodeLocationRecord(l, image.Append());
        }
        // The path is written with backslashes and passed through ResolvePath, the same way the
        // teardown and the missing-database test name it.
        const auto path = platform::ResolvePath("usercatalogs\\data\\velkarion_location.ppc");
        ASSERT_TRUE(platform::EnsureParentFolders(path));
        ASSERT_TRUE(WriteRecordFileImage(path, image));
    }
    void Open() {
        // The back form is visited first, so the list form has that form to go back to.
        Call([] { GotoForm(FormIdOf(kBackForm)); });
        ASSERT_TRUE(RunUntilIdle());
        Call([] { GotoForm(FormId::LocationList); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::LocationList));
    }
    void PageKey(int key) {
        // The key-down goes to the form window, not the list. The paging test's listKey sends the
        // same keys to the list item itself.
        Call([=] { platform::SendMessage(formWindow, platform::kMsgKeyDown, static_cast<platform::WParam>(key), 0); });
        RunUntilIdle();
    }
    void Choose(int row) {
        // Only setting the selection would not be seen by the form. Sending the list's command
        // afterwards makes the form react as it does to a tap: it updates the coordinates and
        // locationChoice.
        Call([=] { SetListSelection(kList, row); });
        Command(kList);
    }
    int Selected() {
        // The starting value -2 differs from -1 (no row selected), so a call that never ran cannot
        // pass for "nothing chosen".
        int row = -2;
        Call([&] { row = GetListSelection(kList); });
        return row;
    }
};

TEST_F(LocationListTest, ChoosingARowShowsItsCoordinatesAndKeepsIt) {
    WriteTowns();
    Open();
    // Opening the list clears the 5 planted in SetUp.
    EXPECT_EQ(locationChoice, -1);
    EXPECT_EQ(locationCount, 3);
    int rows = 0;
    Call([&] { rows = GetListCount(platform::GetDialogItem(formWindow, kList)); });
    EXPECT_EQ(rows, 3);
    Choose(0);
    EXPECT_EQ(locationChoice, 0);
    const std::string latitude = Text(kLatitude), longitude = Text(kLongitude);
    // Paris's 48.85 and 2.35 degrees are shown with hemisphere letters and no minus sign, and the
    // longitude text contains the "2" of 2 degrees.
    EXPECT_EQ(latitude.substr(latitude.size() - 2), " N") << latitude;
    EXPECT_EQ(longitude.substr(longitude.size() - 2), " E") << longitude;
    EXPECT_EQ(longitude.find('-'), std::string::npos) << longitude;
    EXPECT_NE(longitude.find("2"), std::string::npos) << longitude;
    Choose(1);
    // Lima's negative latitude and longitude turn into the letters S and W.
    EXPECT_EQ(Text(kLatitude).substr(Text(kLatitude).size() - 2), " S");
    EXPECT_EQ(Text(kLongitude).substr(Text(kLongitude).size() - 2), " W");
    Command(kOk);
    EXPECT_EQ(GetCurrentFormId(), kBackForm);
    EXPECT_EQ(locationChoice, 1);
}

// Page keys step a page of towns at a time, down for Page Down, and go round only from an
// end; they page the same when the list has the focus after a tap on a row.
TEST_F(LocationListTest, PageKeysStepAPageAndWrapOnlyAtTheEnds) {
    WriteTowns(40);
    Open();
    int page = 0;
    Call([&] {
        page = static_cast<int>(platform::SendMessage(Item(kList), platform::kMsgListGetCountPerPage, 0, 0));
    });
    // More than two rows per page, and two pages short of row 39. Then the two page-downs from row
    // 1 land inside the list and cannot hit the wrap at either end.
    ASSERT_GT(page, 2);
    ASSERT_LT(2 * page, 39);
    // With no row selected, Page Down on the form selects row 0 rather than a row one page down.
    PageKey(platform::kKeyPageDown);  // nothing chosen yet: the first page
    EXPECT_EQ(Selected(), 0);
    Choose(1);  // a tap: the list has the focus
    const auto listKey = [&](int key) {
        Call([=] { platform::SendMessage(Item(kList), platform::kMsgKeyDown, static_cast<platform::WParam>(key), 0); });
        RunUntilIdle();
    };
    listKey(platform::kKeyPageDown);
    // From row 1, with the focus on the list, one page lands on row 1 + page, and locationChoice
    // follows the selection.
    EXPECT_EQ(Selected(), 1 + page);
    EXPECT_EQ(locationChoice, 1 + page);
    PageKey(platform::kKeyPageDown);
    EXPECT_EQ(Selected(), 1 + 2 * page);
    // The loop is capped at 40 presses, so a list that never reaches row 39 fails the next check
    // instead of hanging.
    for (int i = 0; i < 40 && Selected() != 39; ++i) PageKey(platform::kKeyPageDown);
    EXPECT_EQ(Selected(), 39) << "the last page stops at the last town";
    listKey(platform::kKeyPageDown);
    EXPECT_EQ(Selected(), 0) << "from the last town, round to the first";
    listKey(platform::kKeyPageUp);
    EXPECT_EQ(Selected(), 39) << "from the first town, round to the last";
    PageKey(platform::kKeyPageUp);
    // From row 39, Page Up goes back exactly one page and does not wrap, because 39 is not the
    // first row.
    EXPECT_EQ(Selected(), 39 - page);
    EXPECT_EQ(locationChoice, 39 - page);
}

TEST_F(LocationListTest, CancelLeavesNoChoice) {
    WriteTowns();
    Open();
    Choose(2);
    EXPECT_EQ(locationChoice, 2);
    // Cancel throws away the row chosen on the form, even though locationChoice already held 2.
    Command(kCancel);
    EXPECT_EQ(GetCurrentFormId(), kBackForm);
    EXPECT_EQ(locationChoice, -1);
}

TEST_F(LocationListTest, MissingDatabaseIsReportedAndOkReturnsWithoutAChoice) {
    std::filesystem::remove(platform::ResolvePath("usercatalogs\\data\\velkarion_location.ppc"));
    // A built catalog set beside the program would supply the database: the form sees an
    // install root holding everything but the data folder.
    const std::filesystem::path installed = platform::InstallRoot();
    // The process id in the folder name keeps concurrent runs from sharing one bare install tree.
    const std::filesystem::path bare =
        std::filesystem::temp_directory_path() / ("vk-bare-install-" + std::to_string(::getpid()));
    std::filesystem::remove_all(bare);
    std::filesystem::create_directories(bare);
    // Every top-level entry of the real install except "data" is linked into the bare root, so the
    // form finds the rest of the install but no database there.
    for (const auto& entry : std::filesystem::directory_iterator(installed))
        if (entry.path().filename() != "data") std::filesystem::create_directory_symlink(entry.path(), bare / entry.path().filename());
    platform::SetInstallRoot(bare);
    Open();
    // The real install root is restored right after Open; the missing-database report was already
    // raised while the form opened.
    platform::SetInstallRoot({});
    std::filesystem::remove_all(bare);
    bool reported = false;
    // Other reports may be recorded as well, so all of them are scanned for this exact heading.
    for (const ReportRecord& r : RecordedReports())
        reported = reported || r.heading == "Could not retreive velkarion_location.ppc database.";
    EXPECT_TRUE(reported);
    // Even without a database, Ok returns to the back form and leaves no choice.
    Command(kOk);
    EXPECT_EQ(GetCurrentFormId(), kBackForm);
    EXPECT_EQ(locationChoice, -1);
}

}  // namespace
