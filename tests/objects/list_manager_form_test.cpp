// The list manager on the headless screen: each kind's files and controls, the row taps,
// Load, Save, Delete, the help texts, and installing a location list.
#include "objects/list_manager_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/byte_order.h"
#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/record_file.h"
#include "catalog/selection_list.h"
#include "catalog/user_lists.h"
#include "core/report.h"
#include "platform/paths.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "support/recorded_reports.h"

namespace fs = std::filesystem;
using platform::Window;
using namespace list_manager;

namespace {

TEST(ListManagerFiles, BothListingsStartWithCapacity10) {
    EXPECT_EQ(listManagerFiles.capacity, 10);
    EXPECT_EQ(listManagerFiles2.capacity, 10);
}

// Form numbers that Load opens for each kind, matched by the cases table below (1800 user
// catalogs, 1600 locations, 1450 eyepieces, 2600 logs); each gets StandInFormProc and a bare
// 240x320 layout, so a test only checks GetCurrentFormId after Load.
constexpr int kStandIns[] = {1800, 1600, 1450, 2600};

class ListManagerTest : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // The folder name joins the process id and the test's name, so concurrent runs and
        // separate tests never share files; remove_all first clears anything a run that stopped
        // early left behind.
        home = fs::temp_directory_path() / ("vk-lists-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home);
        platform::SetHomeRoot(home);
        ASSERT_EQ(AllocSelectionList(), 1);
        ClearRecordedReports();
        // Every dialog proc and layout is registered before StartWithMainWindow, so the first
        // GotoForm already finds the list manager and each target form.
        SetFormDialogProc(FormId::ListManager, &ListManager);
        SetFormDialogProc(1800, &StandInFormProc<1800>);
        SetFormDialogProc(1600, &StandInFormProc<1600>);
        SetFormDialogProc(1450, &StandInFormProc<1450>);
        SetFormDialogProc(2600, &StandInFormProc<2600>);
        for (int id : kStandIns) {
            platform::DialogLayout layout;
            std::string error;
            ASSERT_TRUE(platform::ParseDialogLayout("dialog " + std::to_string(id) + "\nrect 0 0 240 320\n", &layout, &error));
            platform::RegisterDialogLayout(layout);
        }
        StartWithMainWindow(&FormHostProc);
    }
    void TearDown() override {
        // Stop comes before the procs are unregistered, so no message reaches a form whose proc is
        // already gone; SetListManagerMode(0) then resets the kind that Open changes.
        Stop();
        for (int id : kStandIns) SetFormDialogProc(id, nullptr);
        SetFormDialogProc(FormId::ListManager, nullptr);
        FormScreenFixture::TearDown();
        FreeSelectionList();
        CloseCatalogDatabases();
        platform::SetHomeRoot({});
        fs::remove_all(home);
        SetListManagerMode(0);
        ClearRecordedReports();
    }

    void Open(int kind) {
        // The kind is set before GotoForm, so the form fills its file list and controls for that
        // kind as it opens.
        SetListManagerMode(kind);
        Call([] { GotoForm(FormId::ListManager); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::ListManager));
    }
    void TapRow(const std::string& file) {
        const auto& files = ListManagerFiles();
        // The row is the file's position in ListManagerFiles; a missing name makes find return
        // end, so row equals size and the assertion fails, naming the file.
        const int row = static_cast<int>(std::find(files.begin(), files.end(), file) - files.begin());
        ASSERT_LT(row, static_cast<int>(files.size())) << file;
        // Selecting the row alone does not update the form; the kFiles command that follows stands
        // for the tap that fills the name, date and time fields.
        Call([=] { SetListSelection(kFiles, row); });
        Command(kFiles);
    }
    bool Visible(int id) {
        bool shown = false;
        Call([&] { shown = platform::IsWindowVisible(Item(id)); });
        return shown;
    }
    // The files as the list shows them: by name, whatever order the folder gives.
    std::vector<std::string> SortedFiles() {
        std::vector<std::string> f;
        Call([&] { f = ListManagerFiles(); });
        return f;
    }
    void Touch(const fs::path& p, const std::string& text = "x") {
        ASSERT_TRUE(platform::WriteFileAtomically(p, text.data(), text.size()));
    }
    // A list file named `name` holding `count` records.
    void WriteList(const std::string& file, const char* name, int count) {
        // Zeroed header plus count records: a 40-character name at offset 4, then year, month,
        // day, hour and minute at 44 to 60 and the record count at 64; 2023, 11, 5, 21, 7 read
        // back as "05/11/2023" and "21:07".
        std::vector<std::uint8_t> b(kUserListHeaderSize + count * sizeof(SelectionRecord), 0);
        le::PutText(b.data(), 4, 40, name);
        le::PutI32(b.data(), 44, 2023);
        le::PutI32(b.data(), 48, 11);
        le::PutI32(b.data(), 52, 5);
        le::PutI32(b.data(), 56, 21);
        le::PutI32(b.data(), 60, 7);
        le::PutI32(b.data(), 64, count);
        // Each record gets i + 1 at offset 16 of its slot, so loaded records differ from empty
        // ones.
        for (int i = 0; i < count; ++i) le::PutI32(b.data(), kUserListHeaderSize + i * sizeof(SelectionRecord) + 16, i + 1);
        Touch(home / "userlists" / file, std::string(b.begin(), b.end()));
    }
    void WriteDatabase(const fs::path& path, std::uint32_t creator, std::uint32_t size, int count) {
        RecordFileImage image;
        image.creator = creator;
        image.recordSize = size;
        // Each record's first byte is 'A' plus its index, so records of one file differ.
        for (int i = 0; i < count; ++i) image.Append()[0] = static_cast<std::uint8_t>('A' + i);
        ASSERT_TRUE(WriteRecordFileImage(path, image));
    }
    fs::path home;
};

}  // namespace

TEST_F(ListManagerTest, ObservingListsAreListedShownLoadedSavedAndDeleted) {
    WriteList("winter.lst", "Winter sky", 3);
    WriteList("summer.lst", "Summer", 1);
    // notes.txt has the wrong extension and folder.lst is a directory, so only the two list files
    // may appear.
    Touch(home / "userlists" / "notes.txt");
    fs::create_directories(home / "userlists" / "folder.lst");
    Open(kListsKind);
    EXPECT_EQ(SortedFiles(), (std::vector<std::string>{"summer.lst", "winter.lst"}));
    EXPECT_EQ(Text(kName), "<New list name>");
    EXPECT_TRUE(Visible(kDate));
    EXPECT_TRUE(Visible(kSave));
    EXPECT_FALSE(Visible(kImport));
    EXPECT_FALSE(Visible(kHelpLine));

    TapRow("winter.lst");
    EXPECT_EQ(Text(kName), "Winter sky");
    EXPECT_EQ(Text(kDate), "05/11/2023");
    EXPECT_EQ(Text(kTime), "21:07");

    // Save with nothing in the list.
    Command(kSave);
    // The selection list is still empty from SetUp, so Save refuses with a report instead of
    // writing a file.
    EXPECT_EQ(ReportTexts(), std::vector<std::string>{"Please select at least one object\n"});

    // Delete takes the file away without asking.
    TapRow("summer.lst");
    Command(kDelete);
    EXPECT_FALSE(fs::exists(home / "userlists" / "summer.lst"));
    EXPECT_EQ(SortedFiles(), std::vector<std::string>{"winter.lst"});

    // Load reads the list and opens the list form.
    TapRow("winter.lst");
    Command(kLoad);
    EXPECT_EQ(selectionList.recordCount, 3);
    // Three records load into slots 0 to 2; slot 3 past the last one holds -1 as its object
    // number.
    EXPECT_EQ(selectionList.records[3].objectNumber, -1);
    EXPECT_EQ(GetCurrentFormId(), 1800);

    // Saved under the typed name, and listed.
    Open(kListsKind);
    // Slashes and dots are dropped from the typed name: "my/../best list" is saved as "mybest
    // list.lst".
    Call([] { SetField(kName, "my/../best list"); });
    Command(kSave);
    EXPECT_TRUE(fs::exists(home / "userlists" / "mybest list.lst"));
    EXPECT_EQ(SortedFiles(), (std::vector<std::string>{"mybest list.lst", "winter.lst"}));
}

TEST_F(ListManagerTest, EachKindShowsItsFilesAndDefaultName) {
    const fs::path catalogs = home / "usercatalogs";
    fs::create_directories(catalogs);
    // Each kind lists one extension: .ppc, .loc, .eyp or .txt; "abc" and "other.lst" belong to
    // none of these kinds.
    for (const char* f : {"objects.ppc", "abc", "home.loc", "mine.eyp", "logs.txt", "other.lst"}) Touch(catalogs / f);
    const struct {
        int kind;
        const char* name;
        std::vector<std::string> files;
        int loadForm;
    } cases[] = {
        {kUserCatalogsKind, "user_object", {"objects.ppc"}, 1800},
        {kLocationsKind, "location_list", {"home.loc"}, 1600},
        {kEyepiecesKind, "eyepiece_list", {"mine.eyp"}, 1450},
        {kLogsKind, "log_list", {"logs.txt"}, 2600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Open(c.kind);
        EXPECT_EQ(Text(kName), c.name);
        EXPECT_EQ(SortedFiles(), c.files);
        EXPECT_FALSE(Visible(kDate));
        EXPECT_FALSE(Visible(kSave));
        EXPECT_TRUE(Visible(kImport));
        EXPECT_TRUE(Visible(kHelpLine));
        EXPECT_TRUE(Visible(kDelete));
        TapRow(c.files[0]);
        // The name field is the file name less its last four characters, "objects.ppc" giving
        // "objects".
        EXPECT_EQ(Text(kName), c.files[0].substr(0, c.files[0].size() - 4));
        ClearRecordedReports();
        Command(kInfo);
        ASSERT_EQ(RecordedReports().size(), 1u);
        EXPECT_EQ(RecordedReports()[0].heading.substr(0, 2), "\x95 ");
        EXPECT_NE(RecordedReports()[0].heading.find("Then press the @ button."), std::string::npos);
    }
    // A name of four characters or fewer stays whole.
    Open(kUserCatalogsKind);
    // ".ppc" is exactly four characters, so it is kept whole rather than cut to an empty name;
    // abc.ppc keeps a second file in the list.
    fs::rename(catalogs / "objects.ppc", catalogs / ".ppc");
    Touch(catalogs / "abc.ppc");
    Open(kUserCatalogsKind);
    TapRow(".ppc");
    EXPECT_EQ(Text(kName), ".ppc");
    // The kind popup changes the kind shown.
    Call([] { SetListSelection(kKindList, kLocationsKind); });
    // The popup command reads the row chosen in kKindList and switches the mode, refilling the
    // files for the new kind.
    Command(kKindPopup, kKindList);
    EXPECT_EQ(GetListManagerMode(), kLocationsKind);
    EXPECT_EQ(SortedFiles(), std::vector<std::string>{"home.loc"});
    // Loading an observer-log text opens the observer log.
    Open(kLogsKind);
    TapRow("logs.txt");
    Command(kLoad);
    EXPECT_EQ(GetCurrentFormId(), 2600);
}

TEST_F(ListManagerTest, ListsHelpAndInstallingALocationList) {
    Open(kListsKind);
    Command(kInfo);
    EXPECT_EQ(ReportTexts(),
              std::vector<std::string>{"\x95 ill the name of your current list then press Save button to keep it.\n\x95 "
                                       "To remove an old list use Del button.\n\x95 To Reuse a previous one, select it "
                                       "then press Load button."});

    const fs::path catalogs = home / "usercatalogs";
    const fs::path installed = catalogs / "data" / kLocationFile;
    // The installed location file starts with one record; trip.loc holds three and wrong.loc
    // carries the eyepiece creator and record size.
    WriteDatabase(installed, kCreatorLocations, kLocationRecordSize, 1);
    WriteDatabase(catalogs / "trip.loc", kCreatorLocations, kLocationRecordSize, 3);
    WriteDatabase(catalogs / "wrong.loc", kCreatorEyepieces, 72, 2);
    // The size is kept to show that a refused Load leaves the installed file untouched.
    const auto before = fs::file_size(installed);

    Open(kLocationsKind);
    ClearRecordedReports();
    TapRow("wrong.loc");
    Command(kLoad);
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::ListManager)) << "a file of another kind is refused";
    EXPECT_EQ(fs::file_size(installed), before);
    ASSERT_EQ(RecordedReports().size(), 1u);
    EXPECT_EQ(RecordedReports()[0].heading, "This is not a location list.");

    TapRow("trip.loc");
    Command(kLoad);
    EXPECT_EQ(GetCurrentFormId(), 1600);
    RecordFileImage image;
    ASSERT_TRUE(ReadRecordFileImage(installed, image));
    // Loading trip.loc replaces the installed file's one record with its three and opens the
    // location form.
    EXPECT_EQ(image.Count(), 3u);
}
