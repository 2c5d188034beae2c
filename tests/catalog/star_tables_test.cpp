/*
 * Tests the star catalog readers against small files written in the catalog's record layouts.
 * StarTablesTest writes the default star file, the bright-star file and the constellation lines.
 * It then checks the fixed-point star table, bright-star lookups, line sets and the object index
 * search. StellarLevelTest writes stellar level files sorted by declination, with number indexes
 * where needed, and checks which level SelectStarCatalogLevel opens, the HIP, HR and Tycho lookups
 * through the open level, and the search of records by declination. Reports raised by the code
 * under test are compared through Messages().
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "catalog/byte_order.h"
#include "catalog/catalog_set.h"
#include "catalog_fixture.h"
#include "core/report.h"
#include "core/settings.h"
#include "support/recorded_reports.h"

namespace fs = std::filesystem;

namespace {

// One star as the default star file stores it: its number, then its right ascension and
// declination as floats.
struct Star {
    std::int16_t number;
    float ra, dec;
};

class StarTablesTest : public CatalogTest {
protected:
    // Each record gets the number as a little-endian 16-bit value at byte 0 and the two floats at
    // bytes 4 and 8.
    void WriteStars(const std::vector<Star>& stars) {
        WriteFile(Data(kDefaultStarsFile), 0, kCreatorDefaultStars, kStarRecordSize,
                  static_cast<std::uint32_t>(stars.size()), [&](std::uint32_t i, std::uint8_t* r) {
                      le::PutI16(r, 0, stars[i].number);
                      le::PutF32(r, 4, stars[i].ra);
                      le::PutF32(r, 8, stars[i].dec);
                      le::PutI32(r, 40, 77);  // word 10, cleared in the table
                  });
        // The set is reopened so that later loads read the file just written.
        OpenCatalogDatabases(1);
        ClearRecordedReports();  // the other files of the set are not needed here
    }
    // Bright-star file: the name half, then the number half (entries: name, table index).
    void WriteBrightStars(const std::vector<std::pair<const char*, int>>& byName,
                          const std::vector<std::pair<const char*, int>>& byNumber) {
        // The name half comes first in the file and the number half follows, so an index below
        // byName.size() is a name entry.
        std::vector<std::pair<const char*, int>> all = byName;
        all.insert(all.end(), byNumber.begin(), byNumber.end());
        WriteFile(Data(kBrightStarFile), 0, kCreatorBrightStars, kBrightStarRecordSize,
                  static_cast<std::uint32_t>(all.size()), [&](std::uint32_t i, std::uint8_t* r) {
                      BrightStarRecord b;
                      std::strcpy(b.name, all[i].first);
                      b.starIndex = static_cast<std::int16_t>(all[i].second);
                      EncodeBrightStarRecord(b, r);
                  });
    }
    // One record per line, in the order given, whatever set each line belongs to.
    void WriteLines(const std::vector<ConstellationLineRecord>& lines) {
        WriteFile(Data(kConstellationFile), 0, kCreatorConstellationLines, kConstellationLineRecordSize,
                  static_cast<std::uint32_t>(lines.size()),
                  [&](std::uint32_t i, std::uint8_t* r) { EncodeConstellationLineRecord(lines[i], r); });
    }
};

}  // namespace

TEST_F(StarTablesTest, FixedPointConversions) {
    // The expected values fit one scale. 24 hours gives 105414357, about 292817.66 per degree at
    // 15 degrees an hour. 12 hours is half of that, and -30 degrees is about -30 times 292817.66.
    EXPECT_EQ(HoursToFixedAngle(12.0), 52707178);
    EXPECT_EQ(DegreesToFixedAngle(-30.0), -8784529);
    EXPECT_EQ(DegreesToFixedAngle(1.0), 292817);
    EXPECT_EQ(HoursToFixedAngle(24.0), 105414357);
    // NaN becomes 0, and an angle too large for 32 bits stops at INT32_MAX instead of wrapping.
    EXPECT_EQ(HoursToFixedAngle(std::nan("")), 0);
    EXPECT_EQ(DegreesToFixedAngle(1e30), INT32_MAX);
}

TEST_F(StarTablesTest, StarTableIsLoadedOnceInFixedPoint) {
    // 301 copies of one star, with the first replaced by star 2491 at 12 hours and -30 degrees, so
    // its converted words can be checked against the values above.
    std::vector<Star> stars(301, Star{0, 1.0f, 2.0f});
    stars[0] = {2491, 12.0f, -30.0f};
    WriteStars(stars);
    const int stepsBefore = BusySteps();
    ASSERT_EQ(LoadStarTable(1), 1);
    // 301 stars at one step per 150 give three busy steps, and the busy indicator must be hidden
    // again after the load.
    EXPECT_EQ(BusySteps() - stepsBefore, 3) << "a step every 150 stars";
    EXPECT_FALSE(IsBusyShown());
    ASSERT_EQ(GetStarTableCount(), 301);
    EXPECT_EQ(BrightStars()[0].StarNumber(), 2491);
    // word[1] and word[2] hold the right ascension and declination as the fixed-point values of
    // HoursToFixedAngle(12.0) and DegreesToFixedAngle(-30.0).
    EXPECT_EQ(BrightStars()[0].word[1], 52707178);
    EXPECT_EQ(BrightStars()[0].word[2], -8784529);
    EXPECT_EQ(BrightStars()[0].word[10], 0);

    // If the table were reread, the one star of this new file, number 1, would replace star 2491.
    WriteStars({{1, 0.0f, 0.0f}});
    EXPECT_EQ(LoadStarTable(1), 1);
    EXPECT_EQ(GetStarTableCount(), 301) << "the table is read only once";
    EXPECT_EQ(BrightStars()[0].StarNumber(), 2491);
}

TEST_F(StarTablesTest, StarTableWaitsForTheStarFileAndItsBuffer) {
    // Without a star file the load still returns 1, but the table stays unloaded.
    EXPECT_EQ(LoadStarTable(0), 1);
    EXPECT_FALSE(IsStarTableLoaded());
    std::uint8_t* buffer = brightStarsList;
    // The bright-star buffer is taken away to show that the table also waits for it; it is put
    // back before the load that succeeds.
    brightStarsList = nullptr;
    WriteStars({{5, 6.0f, 45.0f}});
    EXPECT_EQ(LoadStarTable(0), 1);
    EXPECT_FALSE(IsStarTableLoaded());
    brightStarsList = buffer;
    WriteStars({{5, 6.0f, 45.0f}});
    EXPECT_EQ(LoadStarTable(0), 1);
    ASSERT_EQ(GetStarTableCount(), 1);
    StarRecord raw;
    // GetStarRecord returns the raw file record, so the right ascension is still the float 6.0.
    // Index 1, past the one-star table, gives 0.
    ASSERT_EQ(GetStarRecord(0, &raw), 1);
    EXPECT_FLOAT_EQ(raw.FloatWord(1), 6.0f);
    EXPECT_EQ(GetStarRecord(1, &raw), 0);
    // Neither the missing file nor the missing buffer raises a report.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StarTablesTest, BrightStarLookups) {
    // Table: index 0 star 10 (Vega), 1 star 20 (Altair), 2 star 30 (Deneb), 3 star 40 (no name).
    WriteStars({{10, 18.6f, 38.8f}, {20, 19.8f, 8.9f}, {30, 20.7f, 45.3f}, {40, 1.0f, 1.0f}});
    // The name half is sorted by name. The number half lists the same stars in table order, with
    // the star at index 3 named Zzz in one half and Nameless in the other.
    WriteBrightStars({{"Altair", 1}, {"Deneb", 2}, {"Vega", 0}, {"Zzz", 3}},
                     {{"Vega", 0}, {"Altair", 1}, {"Deneb", 2}, {"Nameless", 3}});
    // Eight records are written, but the count is four, the size of one half.
    EXPECT_EQ(GetBrightStarCount(), 4);
    BrightStarRecord rec;
    // Record 5 is the second entry of the number half, Altair.
    ASSERT_EQ(GetBrightStarRecord(5, &rec), 1);
    EXPECT_STREQ(rec.name, "Altair");

    struct Case {
        int starNumber, index;
        const char* name;
    };
    // Stars 10, 20 and 30 come back with their name-half index; Vega is third by name, so it gives
    // 2. Star 40's number-half name, Nameless, is absent from the name half, so it comes back with
    // its number-half index, 4 + 3 = 7. Star 50 is not in the table and gives -1.
    for (const Case c : {Case{10, 2, "Vega"}, Case{20, 0, "Altair"}, Case{30, 1, "Deneb"},
                         Case{40, 7, "Nameless"}, Case{50, -1, nullptr}}) {
        SCOPED_TRACE(c.starNumber);
        BrightStarRecord found;
        EXPECT_EQ(FindBrightStar(c.starNumber, &found), c.index);
        if (c.name) {
            EXPECT_STREQ(found.name, c.name);
        }
    }
}

TEST_F(StarTablesTest, BrightStarFileMissingOrDamaged) {
    WriteStars({{10, 1.0f, 1.0f}});
    BrightStarRecord rec;
    // Without a bright-star file the count is 0, and both lookups fail without a report.
    EXPECT_EQ(GetBrightStarCount(), 0);
    EXPECT_EQ(FindBrightStar(10, &rec), -1);
    EXPECT_EQ(GetBrightStarRecord(0, &rec), 0);
    // A record pointing outside the star table finds nothing.
    WriteBrightStars({{"Vega", 0}}, {{"Vega", 900}});
    EXPECT_EQ(FindBrightStar(10, &rec), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StarTablesTest, ConstellationLineSets) {
    // Ten stars, so the valid table indices are 0 to 9.
    WriteStars(std::vector<Star>(10, Star{1, 1.0f, 1.0f}));
    LoadStarTable(0);
    // Set 0 has four lines. Two of them, {2, 1, 10} and {3, -1, 4}, name stars 10 and -1, outside
    // 0 to 9, so only {1, 0, 1} and {4, 8, 9} remain. Set 1's lines are skipped while set 0 loads.
    WriteLines({{0, {1, 0, 1}}, {1, {9, 2, 3}}, {0, {2, 1, 10}}, {0, {3, -1, 4}}, {0, {4, 8, 9}}, {1, {9, 4, 5}}});
    ASSERT_EQ(LoadConstellationLines(0), 1);
    ASSERT_EQ(constellationLines.size(), 2u) << "lines naming stars outside the table are dropped";
    EXPECT_EQ(constellationLines[1].value[0], 4);
    EXPECT_EQ(constellationLines[1].value[2], 9);

    // With the file gone, loading the set already held must still succeed without reading the
    // disk.
    fs::remove(Data(kConstellationFile));
    EXPECT_EQ(LoadConstellationLines(0), 1) << "the loaded set is not read again";
    EXPECT_TRUE(Messages().empty());

    // Loading another set replaces the held lines: set 1 keeps its two lines, with {9, 2, 3}
    // first.
    WriteLines({{0, {1, 0, 1}}, {1, {9, 2, 3}}, {1, {9, 4, 5}}});
    ASSERT_EQ(LoadConstellationLines(1), 1);
    ASSERT_EQ(constellationLines.size(), 2u);
    EXPECT_EQ(constellationLines[0].value[1], 2);

    // Once freed, nothing is held, so the next load reads the file again and fails with a report
    // because the file was removed.
    FreeConstellationLines();
    EXPECT_TRUE(constellationLines.empty());
    fs::remove(Data(kConstellationFile));
    EXPECT_EQ(LoadConstellationLines(1), 0) << "a freed set is read again";
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Could not find velkarion_constellation.ppc\nPlease verify your configuration."}));
    // Set 2 also fails to load, because the file is still missing.
    EXPECT_EQ(LoadConstellationLines(2), 0);
}

TEST_F(StarTablesTest, ObjectIndexSearchByDeclination) {
    // Each index record carries, at byte 12, the declination the search compares; only that field
    // is filled.
    auto writeIndex = [&](const std::vector<std::int32_t>& decs) {
        WriteFile(Data(kObjectIndexFile), 0, kCreatorObjectIndex, kObjectIndexEntriesPerRecord * kObjectIndexEntrySize,
                  static_cast<std::uint32_t>(decs.size()),
                  [&](std::uint32_t i, std::uint8_t* r) { le::PutI32(r, 12, decs[i]); });
        OpenObjectIndex();
    };
    EXPECT_EQ(FindObjectIndexByDec(0), -1) << "no index file";
    // A single record answers any declination, even one below its own, with record 0.
    writeIndex({500});
    EXPECT_EQ(FindObjectIndexByDec(-1000), 0);
    writeIndex({-900, -600, -300, 0, 300, 600, 900});
    // An exact match, 300, gives its own record, 4. Searches past either end give the first or
    // last index the search reaches: 1 below and 6 above.
    EXPECT_EQ(FindObjectIndexByDec(300), 4);
    EXPECT_EQ(FindObjectIndexByDec(-100000), 1) << "below every record: the lowest probed, never 0";
    EXPECT_EQ(FindObjectIndexByDec(100000), 6);
    EXPECT_TRUE(Messages().empty());
}

// Stellar level files, written as the data builder writes them: entries sorted by
// declination, 42 to a record, the last record filled up with faint entries at the pole.
class StellarLevelTest : public StarTablesTest {
protected:
    // The catalog choice is a global preference. It is saved here and restored in TearDown, so the
    // levels chosen in these tests do not carry over.
    void SetUp() override {
        StarTablesTest::SetUp();
        savedChoice_ = preferences.word[pref::stellarCatalogChoice];
    }
    void TearDown() override {
        preferences.word[pref::stellarCatalogChoice] = savedChoice_;
        StarTablesTest::TearDown();
    }
    // Builds one entry from its parts, each narrowed to 8 bits, so negative parts such as Sirius's
    // -16, -42 and -58 below are stored as signed bytes. The magnitude takes 0 to 255.
    static StellarStarEntry Entry(std::uint32_t number, int h, int m, int s, int d, int am, int as, int mag16) {
        StellarStarEntry e;
        e.number = number;
        e.raHours = static_cast<std::int8_t>(h);
        e.raMinutes = static_cast<std::int8_t>(m);
        e.raSeconds = static_cast<std::int8_t>(s);
        e.decDegrees = static_cast<std::int8_t>(d);
        e.decMinutes = static_cast<std::int8_t>(am);
        e.decSeconds = static_cast<std::int8_t>(as);
        e.magnitude = static_cast<std::uint8_t>(mag16);
        return e;
    }
    // Writes the level file and returns each star number's record. A version other than 0
    // ends each record with its entries' order, as the data builder writes version 1.
    std::map<std::uint32_t, int> WriteLevel(int level, std::vector<StellarStarEntry> stars, std::uint32_t version = 0) {
        // A stable sort by declination keeps the given order of stars with equal declination, and
        // the records then cover rising declinations.
        std::stable_sort(stars.begin(), stars.end(), [](const StellarStarEntry& a, const StellarStarEntry& b) {
            return StellarEntryDeclination(a) < StellarEntryDeclination(b);
        });
        // Entries per record come from the star count; in these tests it gives 42, which
        // starsPerRecord reports after opening.
        const int per = StellarStarsPerRecord(stars.size());
        std::map<std::uint32_t, int> recordOf;
        // Records round up: 60 stars at 42 a record give 2 records with 84 slots.
        const auto records = static_cast<std::uint32_t>((stars.size() + per - 1) / per);
        // Version 0 records take 12 bytes an entry. Any other version takes the size
        // OrderedStellarRecordSize gives, which leaves room for the entries' order after them.
        const std::uint32_t size = version == 0 ? static_cast<std::uint32_t>(per * 12) : OrderedStellarRecordSize(per);
        WriteFile(Data(kStellarLevelFiles[level]), version, kCreatorStellarLevel, size, records,
                  [&](std::uint32_t r, std::uint8_t* rec) {
                      for (int k = 0; k < per; ++k) {
                          const std::size_t at = r * static_cast<std::size_t>(per) + static_cast<std::size_t>(k);
                          // Slots past the last star get a filler entry with number 0 at +90
                          // degrees and magnitude 255, so the last record still rises in
                          // declination. Fillers are not put in recordOf.
                          const StellarStarEntry e = at < stars.size() ? stars[at] : Entry(0, 0, 0, 0, 90, 0, 0, 255);
                          EncodeStellarStarEntry(e, rec + k * 12);
                          if (at < stars.size()) recordOf[e.number] = static_cast<int>(r);
                      }
                      // The order is written after the per entries, at offsets per * 12 and per *
                      // 13 of the record.
                      if (version != 0) OrderStellarEntries(rec, per, rec + per * 12, rec + per * 13);
                  });
        return recordOf;
    }
    // Index records hold 42 signed 16-bit record numbers. The slot for star n is in record n / 42
    // at position n % 42, and -1 marks numbers with no star; HIP 32349, for example, is in record
    // 770, slot 9.
    void WriteIndex(const char* file, std::uint32_t creator, const std::map<std::uint32_t, int>& recordOf) {
        // recordOf is ordered by number, so its last key sizes the index; the map must not be
        // empty.
        const std::uint32_t records = recordOf.rbegin()->first / 42 + 1;
        WriteFile(Data(file), 0, creator, 84, records, [&](std::uint32_t r, std::uint8_t* rec) {
            for (std::uint32_t k = 0; k < 42; ++k) {
                auto it = recordOf.find(r * 42 + k);
                le::PutI16(rec, 2 * k, static_cast<std::int16_t>(it == recordOf.end() ? -1 : it->second));
            }
        });
    }
    // `count` stars from declination -80 upwards in steps of `step` degrees, numbered from 1.
    static std::vector<StellarStarEntry> Band(int count, int step = 1) {
        std::vector<StellarStarEntry> stars;
        // The hour cycles through 0 to 23, so every entry has a valid right ascension, and all
        // entries share magnitude 100.
        for (int i = 0; i < count; ++i) stars.push_back(Entry(static_cast<std::uint32_t>(i + 1), i % 24, 0, 0, -80 + step * i, 0, 0, 100));
        return stars;
    }
    int savedChoice_ = 0;
};

TEST_F(StellarLevelTest, TheChartTakesTheLevelOfTheCardCatalogSettingOrTheNearestPresent) {
    // Only levels 1 and 4 are written here.
    WriteLevel(1, Band(10));
    WriteLevel(4, Band(60));
    preferences.word[pref::stellarCatalogChoice] = 0;
    // Choice 0 means no card, so no level opens.
    EXPECT_EQ(SelectStarCatalogLevel(5), 0) << "no expansion card";
    EXPECT_EQ(IsStellarDbOpen(), 0);

    preferences.word[pref::stellarCatalogChoice] = 4;
    EXPECT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(starCatalogLevel, 4);
    EXPECT_EQ(starsPerRecord, 42);
    // Level 4 holds 60 stars in two records of 42, so the count includes the 24 filler slots.
    EXPECT_EQ(GetStellarStarCount(), 84) << "two records";
    EXPECT_EQ(SelectStarCatalogLevel(6), 1) << "the open level serves any zoom";
    preferences.word[pref::stellarCatalogChoice] = 1;
    EXPECT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(starCatalogLevel, 1);
    EXPECT_TRUE(Messages().empty());

    // A chosen level that is not installed: the nearest present, fainter-limited first,
    // reported once.
    preferences.word[pref::stellarCatalogChoice] = 6;
    // Choice 6 is absent, so level 4 opens in its place and one report names both files.
    EXPECT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(starCatalogLevel, 4);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"velkarion_tycho_2500k.ppc is not installed\nThe stars of "
                                                    "velkarion_hip_110k.ppc are shown instead."}));
    // Selecting again with the same missing choice adds no report.
    EXPECT_EQ(SelectStarCatalogLevel(5), 1);
    preferences.word[pref::stellarCatalogChoice] = 2;
    // Choice 2 is absent too and gives level 1, with a second report of its own.
    EXPECT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(starCatalogLevel, 1);
    EXPECT_EQ(Messages().size(), 2u) << "one report per missing level";

    // The set's reopen opens the chosen level, and its close closes it.
    preferences.word[pref::stellarCatalogChoice] = 4;
    // Reopening the set opens the chosen level, and closing the set leaves no level,
    // kStarLevelNone.
    OpenCatalogDatabases(1);
    EXPECT_EQ(starCatalogLevel, 4);
    CloseCatalogDatabases();
    EXPECT_EQ(IsStellarDbOpen(), 0);
    EXPECT_EQ(starCatalogLevel, kStarLevelNone);
}

TEST_F(StellarLevelTest, LookupsFindStarsThroughTheirLevelsIndex) {
    // Sirius, Vega and Polaris by HR number in the HR level, by HIP number in the 110K level.
    const StellarStarEntry sirius = Entry(2491, 6, 45, 9, -16, -42, -58, 0);
    // The fifty band stars are renumbered from 5001, so their numbers cannot meet 2491 or 7001.
    std::vector<StellarStarEntry> hr = Band(50);
    for (auto& e : hr) e.number += 5000;  // other HR numbers
    hr.push_back(sirius);
    hr.push_back(Entry(7001, 18, 36, 56, 38, 47, 1, 0));
    // WriteLevel returns the record of each number, and WriteIndex turns that map into the level's
    // index file.
    WriteIndex(kHrIndexFile, kCreatorHrIndex, WriteLevel(kStarLevelHr, hr));
    std::vector<StellarStarEntry> hip = Band(100);
    StellarStarEntry siriusHip = sirius;
    siriusHip.number = 32349;
    hip.push_back(siriusHip);
    // At +89 degrees this star sorts after every other, so it is the last real entry of record 2,
    // before the fillers.
    hip.push_back(Entry(11767, 2, 31, 47, 89, 15, 51, 32));
    WriteIndex(kHipIndexFile, kCreatorHipIndex, WriteLevel(kStarLevelHip110k, hip));

    preferences.word[pref::stellarCatalogChoice] = 1;  // a level that is not installed
    StellarStarEntry e;
    // A lookup selection opens the HIP level even though the card choice names a level that is
    // absent, and it raises no report.
    ASSERT_EQ(SelectStarCatalogLevel(kStarLookupHip), 1);
    EXPECT_EQ(starCatalogLevel, kStarLevelHip110k);
    ASSERT_EQ(GetHipparcosStar(32349, &e), 1) << "HIP 32349 is Sirius";
    EXPECT_EQ(e.number, 32349u);
    EXPECT_EQ(std::make_tuple(e.raHours, e.raMinutes, e.raSeconds), std::make_tuple(6, 45, 9));
    EXPECT_EQ(std::make_tuple(e.decDegrees, e.decMinutes, e.decSeconds), std::make_tuple(-16, -42, -58));
    // GetHipparcosStar resolves a number through the open level's index. So in the HIP level HR
    // 2491 is not found, and in the HR level below HIP 32349 is not.
    ASSERT_EQ(GetHipparcosStar(11767, &e), 1);
    EXPECT_EQ(e.decDegrees, 89);
    EXPECT_EQ(GetHipparcosStar(2491, &e), 0) << "an HR number is no HIP number";
    // The HIP index has 32349 / 42 + 1 = 771 records, covering numbers up to 32381, so 200000 lies
    // past them.
    EXPECT_EQ(GetHipparcosStar(200000, &e), 0) << "past the index";
    EXPECT_EQ(GetTychoStar(123400056, &e), 0) << "not a Tycho level";

    ASSERT_EQ(SelectStarCatalogLevel(kStarLookupHr), 1);
    EXPECT_EQ(starCatalogLevel, kStarLevelHr);
    ASSERT_EQ(GetHipparcosStar(2491, &e), 1);
    EXPECT_EQ(e.raMinutes, 45);
    EXPECT_EQ(GetHipparcosStar(32349, &e), 0);
    EXPECT_TRUE(Messages().empty()) << "lookups report failures themselves";

    // Without the index the lookup finds nothing.
    fs::remove(Data(kHrIndexFile));
    EXPECT_EQ(GetHipparcosStar(2491, &e), 0);
    // A lookup level that is missing leaves no level open.
    fs::remove(Data(kStellarLevelFiles[kStarLevelHip110k]));
    // The reset drops the open level, so the next selection must open the HIP file again, and that
    // file is gone.
    ResetStarCatalogLevel();
    EXPECT_EQ(SelectStarCatalogLevel(kStarLookupHip), 0);
    EXPECT_EQ(IsStellarDbOpen(), 0);
}

TEST_F(StellarLevelTest, TychoLookupsSearchTheirRegionsDeclinationBand) {
    // 120 band stars from -80 to +39 degrees, plus two Tycho numbers.
    std::vector<StellarStarEntry> stars = Band(120);
    stars.push_back(Entry(123400056, 3, 0, 0, 20, 10, 0, 150));
    stars.push_back(Entry(123400057, 3, 0, 1, -70, 0, 0, 150));  // outside its region's band
    WriteLevel(kStarLevelTycho390k, stars);
    // 1235 index records of two floats each. Only record 1234 spans 19.5 to 20.5 degrees:
    // 123400056 at +20 degrees 10 minutes is found within that band, and 123400057 at -70 is not.
    WriteFile(Data(kTychoIndexFile), 0, kCreatorTychoIndex, 8, 1235, [](std::uint32_t r, std::uint8_t* rec) {
        le::PutF32(rec, 0, r == 1234 ? 19.5f : 1.0f);
        le::PutF32(rec, 4, r == 1234 ? 20.5f : -1.0f);
    });
    // Choice 4 is not a Tycho level, yet the Tycho lookup opens the Tycho level that is present.
    preferences.word[pref::stellarCatalogChoice] = 4;
    ASSERT_EQ(SelectStarCatalogLevel(kStarLookupTycho), 1) << "the largest Tycho level present";
    EXPECT_EQ(starCatalogLevel, kStarLevelTycho390k);
    EXPECT_EQ(starsPerRecord, 42);
    StellarStarEntry e;
    ASSERT_EQ(GetTychoStar(123400056, &e), 1);
    EXPECT_EQ(e.decMinutes, 10);
    EXPECT_EQ(GetTychoStar(123400057, &e), 0);
    EXPECT_EQ(GetTychoStar(5, &e), 0) << "a region without stars";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StellarLevelTest, TheFaintStarLayerReadsTheZonesOfItsDeclinationBand) {
    WriteLevel(3, Band(126));  // -80 .. +45 degrees, three records of 42
    preferences.word[pref::stellarCatalogChoice] = 3;
    ASSERT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(GetStellarStarCount(), 126);
    // Record 0 starts at -80, record 1 at -38 and record 2 at +4, the declinations of stars 1, 43
    // and 85. A declination lies in the last record that starts at or below it, and -90 gives
    // record 0.
    EXPECT_EQ(FindStellarRecordByDec(-90.0), 0) << "below every record";
    EXPECT_EQ(FindStellarRecordByDec(-38.0), 1) << "the first star of record 1";
    EXPECT_EQ(FindStellarRecordByDec(-37.5), 1);
    EXPECT_EQ(FindStellarRecordByDec(90.0), 2);
    // Every star between -50 and 0 degrees lies in the zones the layer reads.
    const int first = FindStellarRecordByDec(-50.0), last = FindStellarRecordByDec(0.0);
    int seen = 0;
    for (int index = first * starsPerRecord; index < (last + 1) * starsPerRecord; ++index) {
        StellarStarEntry e;
        ASSERT_EQ(GetStellarStar(index, &e), 1);
        const double dec = StellarEntryDeclination(e);
        if (dec >= -50.0 && dec <= 0.0) ++seen;
    }
    // The whole-degree declinations from -50 to 0 are 51 stars, all within those two records.
    EXPECT_EQ(seen, 51);
    StellarStarEntry e;
    // Slots run from 0 to 125, so 126 is past the file.
    EXPECT_EQ(GetStellarStar(126, &e), 0) << "past the file";
    // The record declinations are remembered per open file: another level answers for its own.
    WriteLevel(2, Band(84, 2));  // -80 .. +86 degrees, two records
    preferences.word[pref::stellarCatalogChoice] = 2;
    ASSERT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(FindStellarRecordByDec(90.0), 1);
    EXPECT_EQ(FindStellarRecordByDec(3.9), 0);
    EXPECT_EQ(FindStellarRecordByDec(4.0), 1);
    // A file of as many records opened in the open one's place without closing the level (as
    // a fixture may) is not answered from the earlier file's table.
    std::vector<StellarStarEntry> shifted = Band(84, 2);
    // Every declination moves up 2 degrees, so record 1 starts at +6 in the new file.
    for (StellarStarEntry& star : shifted) star.decDegrees = static_cast<std::int8_t>(star.decDegrees + 2);
    WriteLevel(2, shifted);  // -78 .. +88 degrees: the second record starts at +6
    // OpenDb puts the new file in stellarDb directly, bypassing level selection, and the new file
    // has the same record count as before. The answers must come from the new file: 4.0 gives
    // record 0 and 6.0 gives record 1.
    ASSERT_TRUE(OpenDb(stellarDb, kCreatorStellarLevel, kTypeCodeQvn1, 0, kDataFolder, kStellarLevelFiles[2]));
    EXPECT_EQ(FindStellarRecordByDec(4.0), 0);
    EXPECT_EQ(FindStellarRecordByDec(6.0), 1);
}

// The data builder's files (version 1) end each record with its entries' order: the
// entries are read as in a file without it. A file of a later version is not read.
TEST_F(StellarLevelTest, AFileCarryingItsZonesOrderIsReadAsBeforeAndALaterVersionIsNot) {
    // The ordered HIP level and its index are written together, in the version that carries each
    // record's entry order.
    WriteIndex(kHipIndexFile, kCreatorHipIndex, WriteLevel(kStarLevelHip110k, Band(60), kStellarLevelOrderedVersion));
    preferences.word[pref::stellarCatalogChoice] = 4;
    ASSERT_EQ(SelectStarCatalogLevel(5), 1);
    EXPECT_EQ(starsPerRecord, 42);
    EXPECT_EQ(GetStellarStarCount(), 84);
    EXPECT_EQ(FindStellarRecordByDec(-38.0), 1) << "the first star of record 1";
    StellarStarEntry e;
    // Slot 59 holds the 60th star, number 60 at -80 + 59 = -21 degrees, just as in an unordered
    // file.
    ASSERT_EQ(GetStellarStar(59, &e), 1);
    EXPECT_EQ(e.number, 60u);
    EXPECT_EQ(e.decDegrees, -21);
    // Through the index, HIP 43 is the first star of record 1, at -38 degrees.
    ASSERT_EQ(GetHipparcosStar(43, &e), 1);
    EXPECT_EQ(e.decDegrees, -38);

    // One version past the ordered one: after the reset, the selection must refuse the file and
    // open nothing.
    WriteLevel(kStarLevelHip110k, Band(60), kStellarLevelOrderedVersion + 1);
    ResetStarCatalogLevel();
    EXPECT_EQ(SelectStarCatalogLevel(5), 0);
    EXPECT_EQ(IsStellarDbOpen(), 0);
}

TEST_F(StellarLevelTest, NoLevelFileAtAll) {
    preferences.word[pref::stellarCatalogChoice] = 4;
    // Neither the card choice nor the lookup selection finds a file, and every query below answers
    // 0, -1 or nothing.
    EXPECT_EQ(SelectStarCatalogLevel(5), 0);
    EXPECT_EQ(SelectStarCatalogLevel(kStarLookupHip), 0);
    EXPECT_EQ(starCatalogLevel, kStarLevelNone);
    EXPECT_EQ(IsStellarDbOpen(), 0);
    EXPECT_EQ(GetStellarStarCount(), 0);
    EXPECT_EQ(FindStellarRecordByDec(10.0), -1);
    StellarStarEntry e;
    EXPECT_EQ(GetHipparcosStar(32349, &e), 0);
    EXPECT_EQ(GetTychoStar(123400056, &e), 0);
    EXPECT_TRUE(Messages().empty()) << "nothing installed is no fallback to report";
    // Reading a star with no level open is the one call here that reports, naming the database
    // that is not open.
    EXPECT_EQ(GetStellarStar(0, &e), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Database Hipparchos isn't open!\n"}));
}
