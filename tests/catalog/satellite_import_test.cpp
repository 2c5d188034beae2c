// The user's element file: reading three-line sets with the line check, the merge by
// catalogue number and epoch, and the import into the writable copy of the satellite
// database.
#include "catalog/satellite_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog_fixture.h"
#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "catalog/settings_file.h"
#include "core/report.h"
#include "core/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kIss1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
constexpr const char* kIss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
constexpr const char* kStr1 = "1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87";
constexpr const char* kStr2 = "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058";

// Line 1 with another day of the year (three digits) and its checksum.
std::string WithDay(std::string line1, const char* day) {
    line1.replace(20, 3, day);
    line1[68] = static_cast<char>('0' + ElementLineChecksum(line1.c_str()));
    return line1;
}

// A line with another catalogue number and its checksum.
std::string Renumbered(std::string line, const char* number) {
    line.replace(2, 5, number);
    line[68] = static_cast<char>('0' + ElementLineChecksum(line.c_str()));
    return line;
}

SatelliteRecord Set(const char* name, const std::string& line1, const std::string& line2) {
    SatelliteRecord r;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.line1, sizeof r.line1, "%s", line1.c_str());
    std::snprintf(r.line2, sizeof r.line2, "%s", line2.c_str());
    return r;
}

// Two good sets around a set with a wrong checksum (its first line is line 4) and one whose
// lines name two numbers (line 7), with CR LF ends and a blank line.
std::string FourSets() {
    std::string wrongSum = kIss2;
    wrongSum[68] = wrongSum[68] == '0' ? '1' : '0';
    std::string text = std::string("ISS (ZARYA)\r\n") + kIss1 + "\r\n" + kIss2 + "\r\n";
    text += std::string("BAD SUM\n") + kIss1 + "\n" + wrongSum + "\n";
    text += std::string("MIXED\n") + kIss1 + "\n" + kStr2 + "\n\n";
    text += std::string("REPORT 3\n") + kStr1 + "\n" + kStr2 + "\n";
    return text;
}

std::vector<int> SkippedLines(const ElementFileSets& read) {
    std::vector<int> lines;
    for (const SkippedElementSet& s : read.skipped) lines.push_back(s.line);
    return lines;
}

// A line with `field` written over its columns from `column` and its checksum made again:
// well-formed nonsense that only the field checks can refuse.
std::string Patched(std::string line, int column, const std::string& field) {
    line.replace(static_cast<std::size_t>(column), field.size(), field);
    line[68] = static_cast<char>('0' + ElementLineChecksum(line.c_str()));
    return line;
}

TEST(ElementFile, TakesCheckedSetsAndNamesTheSkippedLines) {
    const ElementFileSets read = ReadElementFile(FourSets());
    ASSERT_EQ(read.sets.size(), 2u);
    EXPECT_STREQ(read.sets[0].name, "ISS (ZARYA)");
    EXPECT_STREQ(read.sets[0].line2, kIss2);
    EXPECT_STREQ(read.sets[1].line1, kStr1);
    EXPECT_EQ(SkippedLines(read), (std::vector<int>{4, 7}));
    ASSERT_EQ(read.skipped.size(), 2u);
    EXPECT_EQ(SkippedSetText(read.skipped[0]), "line 6: wrong checksum");
    EXPECT_EQ(SkippedSetText(read.skipped[1]), "line 7: the element lines name different catalogue numbers");

    // A set without its name line costs its two lines; the next set is read again.
    const ElementFileSets nameless = ReadElementFile(std::string(kIss1) + "\n" + kIss2 + "\nREPORT 3\n" + kStr1 +
                                                     "\n" + kStr2 + "\nTRAILING NAME\n" + kIss1);
    ASSERT_EQ(nameless.sets.size(), 1u);
    EXPECT_STREQ(nameless.sets[0].name, "REPORT 3");
    EXPECT_EQ(SkippedLines(nameless), (std::vector<int>{1, 6}));
    EXPECT_EQ(SkippedSetText(nameless.skipped[0]), "line 1: element lines without a name line");
    EXPECT_EQ(SkippedSetText(nameless.skipped[1]), "line 6: the file ends inside the set");
    EXPECT_TRUE(ReadElementFile("").sets.empty());

    // A set missing its line 1 does not take the next set's name with it.
    const ElementFileSets short1 =
        ReadElementFile(std::string("LOST\n") + kIss2 + "\nREPORT 3\n" + kStr1 + "\n" + kStr2 + "\n");
    ASSERT_EQ(short1.sets.size(), 1u);
    EXPECT_STREQ(short1.sets[0].name, "REPORT 3");

    // A binary name line (a NUL first, or inside the name) would store an empty or cut name:
    // the set is refused with its reason, and the next one is read.
    for (const std::string& name : {std::string("\0\x01\x02", 3), std::string("ISS\0ZARYA", 9)}) {
        SCOPED_TRACE(name.size());
        const ElementFileSets binary =
            ReadElementFile(name + "\n" + kIss1 + "\n" + kIss2 + "\nREPORT 3\n" + kStr1 + "\n" + kStr2 + "\n");
        ASSERT_EQ(binary.sets.size(), 1u);
        EXPECT_STREQ(binary.sets[0].name, "REPORT 3");
        ASSERT_EQ(binary.skipped.size(), 1u);
        EXPECT_EQ(SkippedSetText(binary.skipped[0]), "line 1: the name line holds a NUL byte");
    }
}

// Each refusal for its own reason, from the fields' columns and ranges, the checksum last:
// the edited-line check and the import share them.
TEST(ElementFile, FieldsAreCheckedInTheirColumnsAndRanges) {
    std::string shifted = kIss2;
    shifted.erase(8, 1);  // a blank lost before the inclination: every field one column left
    shifted.insert(60, " ");
    shifted[68] = static_cast<char>('0' + ElementLineChecksum(shifted.c_str()));
    std::string wrongSum = kIss2;
    wrongSum[68] = static_cast<char>('0' + (wrongSum[68] - '0' + 1) % 10);
    const struct {
        std::string line;
        int lineNumber;
        int status;
    } cases[] = {
        {kIss1, 1, kElementLineValid},
        {kIss2, 2, kElementLineValid},
        {kStr1, 1, kElementLineValid},
        {kStr2, 2, kElementLineValid},
        {shifted, 2, kElementLineColumns},
        {Patched(kIss2, 8, "200.0000"), 2, kElementLineInclination},
        {Patched(kIss2, 17, "360.5000"), 2, kElementLineNode},
        {Patched(kIss2, 26, "00067x3"), 2, kElementLineEccentricity},
        {Patched(kIss2, 34, "4a0.5360"), 2, kElementLinePerigee},
        {Patched(kIss2, 43, "-25.0288"), 2, kElementLineAnomaly},
        {Patched(kIss2, 52, " 0.00000000"), 2, kElementLineMeanMotion},
        {Patched(kIss2, 52, "25.00000000"), 2, kElementLineMeanMotion},
        {Patched(kIss1, 20, "400"), 1, kElementLineEpoch},
        {Patched(kIss1, 18, "0x"), 1, kElementLineEpoch},
        {Patched(kIss1, 33, "-.0000218x"), 1, kElementLineDrag},
        {Patched(kIss1, 53, "-11606x4"), 1, kElementLineDrag},
        {Patched(kIss1, 2, "25a44"), 1, kElementLineCatalogNumber},
        {Patched(kIss1, 2, "A5544"), 1, kElementLineValid},  // the numbers past 99999
        {Patched(kIss1, 64, " x92"), 1, kElementLineCounter},
        {wrongSum, 2, kElementLineChecksum},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckElementLine(c.line.c_str(), c.lineNumber), c.status) << c.line;
        EXPECT_NE(std::string(ElementLineStatusText(c.status)).empty(), c.status != kElementLineValid);
    }
}

TEST(ElementFile, MergeKeepsTheLatestEpochOfEachNumber) {
    const std::string later = WithDay(kIss1, "270"), earlier = WithDay(kIss1, "200");
    struct Case {
        const char* what;
        std::vector<SatelliteRecord> copy, incoming;
        std::vector<std::string> line1s;  // of the merged copy, in order
        int changed;
    } cases[] = {
        {"a later epoch replaces", {Set("ISS", kIss1, kIss2)}, {Set("ISS NEW", later, kIss2)}, {later}, 1},
        {"an earlier one does not", {Set("ISS", kIss1, kIss2)}, {Set("ISS OLD", earlier, kIss2)}, {kIss1}, 0},
        {"an edited (later) copy stays", {Set("ISS", later, kIss2)}, {Set("ISS", kIss1, kIss2)}, {later}, 0},
        {"a new number is appended", {Set("ISS", kIss1, kIss2)}, {Set("R3", kStr1, kStr2)}, {kIss1, kStr1}, 1},
        {"a set only in the copy stays", {Set("R3", kStr1, kStr2), Set("ISS", kIss1, kIss2)}, {}, {kStr1, kIss1}, 0},
        {"a number twice in the file: the later epoch", {}, {Set("A", kIss1, kIss2), Set("B", later, kIss2),
                                                             Set("C", earlier, kIss2)}, {later}, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeElementSets(c.copy, c.incoming), c.changed);
        ASSERT_EQ(c.copy.size(), c.line1s.size());
        for (std::size_t i = 0; i < c.copy.size(); ++i) EXPECT_EQ(c.copy[i].line1, c.line1s[i]);
    }
    EXPECT_LT(ElementEpochKey(kStr1), ElementEpochKey(kIss1));  // 1980 before 2008

    // A full copy takes the newer epochs of its numbers but no new number, and says how
    // many it left out.
    std::vector<SatelliteRecord> copy = {Set("ISS", kIss1, kIss2)};
    int refused = -1;
    EXPECT_EQ(MergeElementSets(copy, {Set("R3", kStr1, kStr2), Set("ISS", later, kIss2),
                                      Set("R4", Renumbered(kStr1, "77777"), Renumbered(kStr2, "77777"))},
                               &refused, 1),
              1);
    EXPECT_EQ(refused, 2);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].line1, later);
    EXPECT_EQ(ElementEpochKey("1 25544U"), -1.0);
}

class ElementImport : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        savedPreferences = preferences;
        SetPreferenceDouble(pref::elementFileDate, 0.0);
        // The shipped satellite file is empty; the user's copy is made from it.
        WriteFile(Data(kSatelliteFile), 0, kCreatorSatellites, kSatelliteRecordSize, 0, [](std::uint32_t, std::uint8_t*) {});
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
    }
    void TearDown() override {
        SetSettingsStore(nullptr);
        preferences = savedPreferences;
        CatalogTest::TearDown();
    }
    fs::path ElementFile() const { return root / "home" / "import" / "satellites.txt"; }
    void WriteElementFile(const std::string& text, int secondsLater = 0) {
        fs::create_directories(ElementFile().parent_path());
        std::ofstream(ElementFile(), std::ios::binary) << text;
        fs::last_write_time(ElementFile(), fs::file_time_type::clock::now() + std::chrono::seconds(secondsLater));
    }
    Preferences savedPreferences{};
};

TEST_F(ElementImport, MergesTheUsersFileOnceAndSaysWhatItTook) {
    EXPECT_EQ(ImportUserElementFile(), 0);  // no file: nothing
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(GetSatelliteCount(), 0);

    WriteElementFile(FourSets());
    ASSERT_EQ(ImportUserElementFile(), 1);
    EXPECT_EQ(GetSatelliteCount(), 2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("2 satellite element sets taken from import/satellites.txt."), std::string::npos)
        << Messages()[0];
    EXPECT_NE(Messages()[0].find("line 6: wrong checksum"), std::string::npos) << Messages()[0];
    // The same file again: not merged twice.
    EXPECT_EQ(ImportUserElementFile(), 0);
    EXPECT_EQ(Messages().size(), 1u);

    // The records are in the user's copy, and an edit there survives a newer file with an
    // older set of the same number; the count is of the sets merged, not of those read.
    SatelliteRecord edited = Set("ISS EDITED", WithDay(kIss1, "300"), kIss2);
    ASSERT_EQ(WriteSatellite(0, edited), 1);
    WriteElementFile(std::string("ISS\n") + kIss1 + "\n" + kIss2 + "\nNEW\n" + Renumbered(kStr1, "77777") + "\n" +
                         Renumbered(kStr2, "77777") + "\n",
                     60);
    EXPECT_EQ(ImportUserElementFile(), 1);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("1 satellite element set taken"), std::string::npos) << Messages()[1];
    CloseDb(satelliteDb);
    OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
    ASSERT_EQ(GetSatelliteCount(), 3);
    SatelliteRecord back;
    ASSERT_EQ(GetSatelliteData(0, &back), 1);
    EXPECT_STREQ(back.name, "ISS EDITED");
    ASSERT_EQ(GetSatelliteData(2, &back), 1);
    EXPECT_STREQ(back.name, "NEW");
    EXPECT_TRUE(fs::exists(UserCopy(kSatelliteFile)));

    // The file touched: nothing new in it, nothing said.
    WriteElementFile(std::string("ISS\n") + kIss1 + "\n" + kIss2 + "\n", 120);
    EXPECT_EQ(ImportUserElementFile(), 0);
    EXPECT_EQ(Messages().size(), 2u);
    // A two-line file is refused for what it is.
    WriteElementFile(std::string(kStr1) + "\n" + kStr2 + "\n", 180);
    EXPECT_EQ(ImportUserElementFile(), 0);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[2].find("No satellite element set taken"), std::string::npos) << Messages()[2];
    EXPECT_NE(Messages()[2].find("line 1: element lines without a name line"), std::string::npos) << Messages()[2];
}

// A long file steps the busy indicator while it is merged and takes it down after.
TEST_F(ElementImport, ALongFileShowsProgress) {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%05d", 10000 + i);
        text += "SAT\n" + Renumbered(kIss1, number) + "\n" + Renumbered(kIss2, number) + "\n";
    }
    WriteElementFile(text);
    const int before = BusySteps();
    ASSERT_EQ(ImportUserElementFile(), 1);
    EXPECT_EQ(GetSatelliteCount(), 10000);
    EXPECT_GT(BusySteps(), before + 2);
    EXPECT_FALSE(IsBusyShown());
}

// A file past the size limit (here 100 MB, most of it a hole) is refused before it is read,
// with one message naming its size and the limit, and nothing changes; the same file is
// not told of again, and a file within the limit is read as ever.
TEST_F(ElementImport, AFileLargerThanTheLimitIsRefusedWholeBeforeItIsRead) {
    WriteElementFile(FourSets());
    fs::resize_file(ElementFile(), std::uintmax_t{100} << 20);
    EXPECT_EQ(ImportUserElementFile(), 0);
    EXPECT_EQ(GetSatelliteCount(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The element file " + ElementFile().string() +
                                                   " is too large.\nIt holds 100 MB; an element file may hold 16 MB "
                                                   "(about 100,000 sets, the database keeps at most 65534).\nNo set "
                                                   "was taken; the satellite database was not changed."});
    EXPECT_EQ(ImportUserElementFile(), 0);
    EXPECT_EQ(Messages().size(), 1u);

    WriteElementFile(FourSets());
    fs::resize_file(ElementFile(), kMaxElementFileBytes);
    fs::last_write_time(ElementFile(), fs::file_time_type::clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(ImportUserElementFile(), 1);
    EXPECT_EQ(GetSatelliteCount(), 2);
}

// The stamp of the file merged goes with the settings: a set deleted after the import stays
// deleted over two restarts, and the import is announced once.
TEST_F(ElementImport, ADeletedSetStaysDeletedAcrossRestarts) {
    SetSettingsStore(&StoreSettings);
    WriteElementFile(FourSets());
    ASSERT_EQ(ImportUserElementFile(), 1);
    ASSERT_EQ(GetSatelliteCount(), 2);
    ASSERT_EQ(DeleteSatellite(0), 1);
    for (int restart = 0; restart < 2; ++restart) {
        SetPreferenceDouble(pref::elementFileDate, 0.0);
        ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);
        CloseDb(satelliteDb);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        EXPECT_EQ(ImportUserElementFile(), 0);
        ASSERT_EQ(GetSatelliteCount(), 1);
        SatelliteRecord left;
        ASSERT_EQ(GetSatelliteData(0, &left), 1);
        EXPECT_STREQ(left.name, "REPORT 3");
    }
    EXPECT_EQ(Messages().size(), 1u);
}

}  // namespace
