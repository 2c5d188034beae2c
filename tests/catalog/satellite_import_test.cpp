// The user's element file: reading three-line sets with the line check, the merge by
// catalogue number and epoch, and the import into the writable copy of the satellite
// database.
#include "catalog/satellite_import.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog_fixture.h"
#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "catalog/settings_file.h"
#include "core/report.h"
#include "core/settings.h"
#include "support/file_size_limit.h"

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

// ---- The readers against the C library's strtod, over element files as they come ----------

// Element sets as the element services publish them: random orbits of every kind written in
// their columns (a few with out-of-range mean motions), each set followed by copies with
// one byte of a field changed, so that half the lines are refused for some reason.
struct GeneratedSet {
    std::string name, line1, line2;
};

std::string WithChecksum(std::string line) {
    line[68] = static_cast<char>('0' + ElementLineChecksum(line.c_str()));
    return line;
}

std::vector<GeneratedSet> GeneratedElementSets(int orbits, std::uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto sign = [&] { return integer(0, 1) ? '-' : ' '; };
    const char changes[] = " .-+0123456789xeE";
    std::vector<GeneratedSet> sets;
    for (int k = 0; k < orbits; ++k) {
        char line1[96], line2[96];
        const int number = integer(1, 99999);
        std::snprintf(line1, sizeof line1, "1 %05dU %02d%03d%-3s %02d%012.8f %c.%08d %c%05d%c%d %c%05d%c%d 0 %4d0",
                      number, integer(57, 99 + 24) % 100, integer(1, 300), "A", integer(0, 99), uniform(1.0, 366.99),
                      sign(), integer(0, 99999999), sign(), integer(0, 99999), sign(), integer(0, 9), sign(),
                      integer(0, 99999), sign(), integer(0, 9), integer(0, 9999));
        const double motion = integer(0, 50) == 0 ? uniform(17.0, 25.0) : uniform(0.9, 17.0);
        std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d0", number,
                      uniform(0.0, 180.0), uniform(0.0, 360.0), integer(0, 9999999), uniform(0.0, 360.0),
                      uniform(0.0, 360.0), motion, integer(0, 99999));
        const std::string name = "OBJECT " + std::to_string(number);
        sets.push_back({name, WithChecksum(line1), WithChecksum(line2)});
        // One byte of columns 2 to 67 changed, the checksum made again or not.
        GeneratedSet changed = sets.back();
        std::string& line = integer(0, 1) ? changed.line1 : changed.line2;
        line[static_cast<std::size_t>(integer(2, 67))] = changes[integer(0, sizeof changes - 2)];
        if (integer(0, 3) != 0) line = WithChecksum(line);
        sets.push_back(changed);
    }
    return sets;
}

// The reading the import had: the field copied, checked for digits and points, and given
// to strtod.
bool StrtodNumber(const char* line, int from, int count, double* value) {
    char field[24] = {};
    std::memcpy(field, line + from, static_cast<std::size_t>(count));
    const char* start = field;
    while (*start == ' ') ++start;
    if (*start == '\0') return false;
    const char* body = (*start == '-' || *start == '+') ? start + 1 : start;
    if (!std::isdigit(static_cast<unsigned char>(*body)) &&
        !(*body == '.' && std::isdigit(static_cast<unsigned char>(body[1]))))
        return false;
    for (const char* c = body; *c && *c != ' '; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)) && *c != '.') return false;
    char* end = nullptr;
    *value = std::strtod(start, &end);
    while (*end == ' ') ++end;
    return *end == '\0';
}

// The epoch key the merge had: the year by strtol, the day by strtod.
double StrtodEpochKey(const char* line1) {
    if (std::strlen(line1) < 32) return -1.0;
    const std::string year(line1 + 18, 2), day(line1 + 20, 12);
    char* yearEnd = nullptr;
    char* dayEnd = nullptr;
    const long yy = std::strtol(year.c_str(), &yearEnd, 10);
    const double days = std::strtod(day.c_str(), &dayEnd);
    if (yearEnd != year.c_str() + 2 || dayEnd == day.c_str()) return -1.0;
    return (yy < 57 ? 2000 + yy : 1900 + yy) * 1000.0 + days;
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every number field of both lines (and every window of up to 12 columns of line 1, where
// the changed bytes fall anywhere) reads as strtod read it: the same fields refused, the
// same doubles to the bit; the epoch keys of the merge too.
TEST(ElementFile, NumbersReadAsStrtodReadThem) {
    const std::vector<GeneratedSet> sets = GeneratedElementSets(3000, 20261212);
    const struct {
        int line, from, count;
    } fields[] = {{1, 20, 12}, {1, 33, 10}, {2, 8, 8}, {2, 17, 8}, {2, 34, 8}, {2, 43, 8}, {2, 52, 11}};
    int numbers = 0, refused = 0;
    for (const GeneratedSet& set : sets) {
        for (const auto& f : fields) {
            const std::string& line = f.line == 1 ? set.line1 : set.line2;
            double ours = 0.0, theirs = 0.0;
            const bool read = ReadElementNumber(line.c_str(), f.from, f.count, &ours);
            ASSERT_EQ(read, StrtodNumber(line.c_str(), f.from, f.count, &theirs)) << line << " at " << f.from;
            if (read) {
                ASSERT_EQ(Bits(ours), Bits(theirs)) << line << " at " << f.from;
            }
            ++(read ? numbers : refused);
        }
        for (int from = 0; from + 12 <= 69; ++from) {
            double ours = 0.0, theirs = 0.0;
            const bool read = ReadElementNumber(set.line1.c_str(), from, 12, &ours);
            ASSERT_EQ(read, StrtodNumber(set.line1.c_str(), from, 12, &theirs)) << set.line1 << " at " << from;
            if (read) {
                ASSERT_EQ(Bits(ours), Bits(theirs)) << set.line1 << " at " << from;
            }
        }
        ASSERT_EQ(Bits(ElementEpochKey(set.line1.c_str())), Bits(StrtodEpochKey(set.line1.c_str()))) << set.line1;
    }
    EXPECT_GT(numbers, 35000);
    EXPECT_GT(refused, 100);
    // What only strtod reads: signs, other blanks and exponents before the day.
    for (const char* day : {"+264.5178252", "\t264.5178252", "2.645178e+02", "0x10        ", "inf         ",
                            "  .5        ", "12 34       ", "            "}) {
        std::string line1 = kIss1;
        line1.replace(20, 12, day);
        EXPECT_EQ(Bits(ElementEpochKey(line1.c_str())), Bits(StrtodEpochKey(line1.c_str()))) << day;
    }
}

// The file reader takes exactly the sets the whole-set check passes and refuses the others
// for the reason the line check gives, each line checked once.
TEST(ElementFile, TakesExactlyTheSetsTheLineCheckPasses) {
    const std::vector<GeneratedSet> sets = GeneratedElementSets(2000, 7);
    std::string text;
    for (const GeneratedSet& set : sets) text += set.name + "\n" + set.line1 + "\n" + set.line2 + "\n";
    const ElementFileSets read = ReadElementFile(text);
    std::size_t taken = 0, skipped = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        // The reader drops blanks at the line ends, as a file's lines come.
        auto trimmed = [](std::string line) { return line.erase(line.find_last_not_of(' ') + 1); };
        const std::string line1 = trimmed(sets[k].line1), line2 = trimmed(sets[k].line2);
        const int status = CheckElementSet(line1.c_str(), line2.c_str());
        SCOPED_TRACE(line1 + "\n" + line2);
        if (status == kElementLineValid) {
            ASSERT_LT(taken, read.sets.size());
            EXPECT_STREQ(read.sets[taken].line1, line1.c_str());
            EXPECT_STREQ(read.sets[taken++].line2, line2.c_str());
        } else {
            ASSERT_LT(skipped, read.skipped.size());
            const SkippedElementSet& s = read.skipped[skipped++];
            EXPECT_EQ(s.line, static_cast<int>(3 * k + 1));
            EXPECT_EQ(s.status, status);
            const int line1Status = CheckElementLine(line1.c_str(), 1);
            EXPECT_EQ(s.elementLine, line1Status != kElementLineValid                          ? 1
                                     : CheckElementLine(line2.c_str(), 2) != kElementLineValid ? 2
                                                                                               : 0);
        }
    }
    EXPECT_EQ(taken, read.sets.size());
    EXPECT_EQ(skipped, read.skipped.size());
    EXPECT_GT(taken, 2000u);
    EXPECT_GT(skipped, 800u);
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

// The user's database made again from the shipped file, the damaged one set aside (or
// one removed by hand), takes the sets of the user's element file at the start that makes
// it, although the file has not changed since it was merged last; the start after does not
// take them again.
TEST_F(ElementImport, ADatabaseMadeAgainTakesTheUsersFileAtOnce) {
    WriteElementFile(FourSets());
    ASSERT_EQ(ImportUserElementFile(), 1);
    ASSERT_EQ(GetSatelliteCount(), 2);
    const fs::path copy = UserCopy(kSatelliteFile);
    const struct {
        const char* what;
        void (*lose)(const fs::path&);
        std::size_t told;  // boxes: the set-aside, then the sets taken
    } losses[] = {
        {"damaged", [](const fs::path& p) { fs::resize_file(p, 10); }, 2},
        {"removed", [](const fs::path& p) { fs::remove(p); }, 1},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.what);
        CloseDb(satelliteDb);
        loss.lose(copy);
        ClearRecordedReports();
        // As the start opens it.
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        EXPECT_EQ(ImportUserElementFile(), 1);
        EXPECT_EQ(GetSatelliteCount(), 2);
        ASSERT_EQ(Messages().size(), loss.told);
        EXPECT_NE(Messages().back().find("2 satellite element sets taken from import/satellites.txt."),
                  std::string::npos)
            << Messages().back();
        CloseDb(satelliteDb);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        EXPECT_EQ(ImportUserElementFile(), 0);
        EXPECT_EQ(GetSatelliteCount(), 2);
    }
}

// The message names the first eight sets refused and counts the others; the good set
// among them is taken.
TEST_F(ElementImport, TheMessageNamesEightRefusedSetsAndCountsTheRest) {
    std::string text;
    for (int i = 0; i < 11; ++i) text += "BAD " + std::to_string(i) + "\n" + WithDay(kIss1, "9x9") + "\n" + kIss2 + "\n";
    text += std::string("ISS\n") + kIss1 + "\n" + kIss2 + "\n";
    WriteElementFile(text);
    ASSERT_EQ(ImportUserElementFile(), 1);
    EXPECT_EQ(GetSatelliteCount(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string said = Messages()[0];
    EXPECT_NE(said.find("Sets skipped at line 2: wrong"), std::string::npos) << said;
    EXPECT_NE(said.find("line 23: wrong"), std::string::npos) << said << " (the eighth)";
    EXPECT_EQ(said.find("line 26:"), std::string::npos) << said << " (the ninth)";
    EXPECT_NE(said.find("\nand 3 more sets skipped."), std::string::npos) << said;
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

    // One byte over: the size in bytes, not a size that reads as the limit itself.
    WriteElementFile(FourSets());
    fs::resize_file(ElementFile(), kMaxElementFileBytes + 1);
    fs::last_write_time(ElementFile(), fs::file_time_type::clock::now() + std::chrono::seconds(30));
    EXPECT_EQ(ImportUserElementFile(), 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("It holds 16,777,217 bytes; an element file may hold 16,777,216 bytes, 16 MB "),
              std::string::npos)
        << Messages()[1];

    WriteElementFile(FourSets());
    fs::resize_file(ElementFile(), kMaxElementFileBytes);
    fs::last_write_time(ElementFile(), fs::file_time_type::clock::now() + std::chrono::seconds(60));
    EXPECT_EQ(ImportUserElementFile(), 1);
    EXPECT_EQ(GetSatelliteCount(), 2);
}

// A merge whose write fails (here past the file-size limit, as on a full disk) is told once
// with its reason, not again at each later try (each opening of the satellite form tries),
// and a later try that can write merges the file.
TEST_F(ElementImport, AFailedMergeIsToldOnceWithItsReason) {
    WriteElementFile(FourSets());
    const fs::path copy = satelliteDb->path;
    {
        const FileSizeLimit limit(fs::file_size(copy));
        for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(ImportUserElementFile(), 0);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"The element sets could not be written into " + copy.string() +
                                                   ":\nFile too large.\nThe satellite database is as it was."});
    EXPECT_EQ(GetSatelliteCount(), 0);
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
