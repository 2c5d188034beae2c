// Builds the data folder from a tiny fixture of each source format and reads the files
// back through the program's own database layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalog/byte_order.h"
#include "catalog/catalog_fixture.h"
#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/record_file.h"
#include "catalog/records.h"
#include "catalog/star_tables.h"
#include "core/settings.h"
#include "support/recorded_reports.h"
#include "platform/paths.h"
#include "catalog/chart_buffers.h"
#include "tools/catalog_builder/builder.h"
#include "tools/catalog_builder/inputs.h"
#include "tools/catalog_builder/names.h"
#include "tools/catalog_builder/writer.h"
#include "tools/double_star_sources.h"

namespace cb = catalog_builder;
namespace fs = std::filesystem;

namespace {

fs::path FixtureFolder() { return fs::path(VELKARION_TEST_DATA) / "tools"; }

cb::BuildInput ReadFixtures() {
    cb::SourcePaths paths;
    paths.brightStarCatalog = FixtureFolder() / "BSC";
    paths.arcLines = FixtureFolder() / "constellations";
    paths.d3Data = FixtureFolder() / "d3";
    paths.openNgc = FixtureFolder() / "openngc.tsv";
    paths.stellariumDso = FixtureFolder() / "stellarium" / "catalog.dat";
    paths.stellariumStars = FixtureFolder() / "stellarium";
    paths.towns = FixtureFolder() / "towns" / "cityMap.json";
    paths.zoneinfo = FixtureFolder() / "zoneinfo";
    paths.nomenclature = FixtureFolder() / "planets" / "nomenclature.dat";
    paths.marsMarkers = FixtureFolder() / "planets" / "mars_markers";
    paths.minorBodies = {FixtureFolder() / "planets" / "minor.ini"};
    // The committed table itself, as the set-up step passes it.
    paths.publishedMagnitudes = fs::path(VELKARION_SOURCE_DIR) / "tools" / "catalog_builder" / "published_magnitudes.tsv";
    cb::BuildInput in;
    std::string error;
    EXPECT_TRUE(cb::ReadSources(paths, in, nullptr, error)) << error;
    return in;
}

struct Header {
    std::uint32_t version = 0, creator = 0, count = 0, size = 0;
};

// All records of a data file, read through the database layer.
std::vector<std::vector<std::uint8_t>> ReadAll(const char* file, std::uint32_t creator, Header* header = nullptr) {
    RecordFilePtr db;
    EXPECT_TRUE(OpenDb(db, creator, kTypeCodeQvn1, 0, kDataFolder, file)) << file;
    std::vector<std::vector<std::uint8_t>> records;
    if (!db) return records;
    if (header) *header = {db->version, db->creator, db->recordCount, db->recordSize};
    int n = GetDbRecordCount(db, 1);
    for (int i = 0; i < n; ++i) {
        std::vector<std::uint8_t> r(db->recordSize);
        EXPECT_EQ(GetDbRecord(db, static_cast<std::uint16_t>(i), r.data(), r.size()), 1);
        records.push_back(std::move(r));
    }
    CloseDb(db);
    return records;
}

std::string NameAt(const std::vector<std::uint8_t>& r, std::size_t at, std::size_t size) {
    std::string s(reinterpret_cast<const char*>(r.data() + at), size);
    return s.substr(0, s.find('\0'));
}

class CatalogBuildTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("vk-catalog-build-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        built_ = cb::BuildCatalogs(ReadFixtures());
        std::string error;
        ASSERT_TRUE(cb::WriteDataFolder(built_, root_ / "data", "test sources\n", nullptr, error)) << error;
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override { EnterCatalogState(root_, root_ / "home"); }
    void TearDown() override { LeaveCatalogState(); }

    static inline fs::path root_;
    static inline cb::BuildOutput built_;
};

TEST_F(CatalogBuildTest, EveryFileHasItsCreatorCodeVersionAndRecordSize) {
    struct Expect {
        const char* file;
        std::uint32_t creator, version, size;
        bool empty;
    };
    const Expect files[] = {
        {kDefaultStarsFile, kCreatorDefaultStars, 0, 44, false},
        {kBrightStarFile, kCreatorBrightStars, 0, 20, false},
        {kConstellationFile, kCreatorConstellationLines, 0, 8, false},
        {kObjects18kFile, kCreatorObjects, 26, 44, false},
        {kObjects1kFile, kCreatorObjects, 26, 44, false},
        {kObjectIndexFile, kCreatorObjectIndex, 0, 300, false},
        {kCrossReferenceFile, kCreatorCrossReferences, 0, cb::kCrossReferenceRecordSize, false},
        {kDescriptionsFile, kCreatorDescriptions, 0, 0, true},
        {kMoonFile, kCreatorMoon, 24, kMoonFeatureRecordSize, false},
        {kMarsFile, kCreatorMars, 0, kMarsFeatureRecordSize, false},
        {kCometFile, kCreatorComets, 0, kCometRecordSize, false},
        {kSatelliteFile, kCreatorSatellites, 0, 0, true},
        {kUserObjectFile, kCreatorUserObjects, 0, 0, true},
        {kEyepieceFile, kCreatorEyepieces, 0, 0, true},
        {kLocationFile, kCreatorLocations, 0, 64, false},
        {kCameraLogFile, kCreatorCameraLog, 0, 0, true},
        {"velkarion_hr.ppc", kCreatorStellarLevel, 1, 42 * 14, false},
        {"velkarion_hip_16k.ppc", kCreatorStellarLevel, 1, 42 * 14, false},
        {"velkarion_hip_110k.ppc", kCreatorStellarLevel, 1, 42 * 14, false},
        {"velkarion_tycho_390k.ppc", kCreatorStellarLevel, 1, 42 * 14, false},
        {kHrIndexFile, kCreatorHrIndex, 0, 84, false},
        {kHipIndexFile, kCreatorHipIndex, 0, 84, false},
        {kTychoIndexFile, kCreatorTychoIndex, 0, 8, true},
    };
    for (const Expect& e : files) {
        Header h;
        auto records = ReadAll(e.file, e.creator, &h);
        EXPECT_EQ(h.creator, e.creator) << e.file;
        EXPECT_EQ(h.version, e.version) << e.file;
        EXPECT_EQ(h.size, e.size) << e.file;
        EXPECT_EQ(records.empty(), e.empty) << e.file;
    }
    EXPECT_TRUE(fs::exists(root_ / "data" / "SOURCES"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "velkarion_tycho_2500k.ppc")) << "no source";
}

TEST_F(CatalogBuildTest, MoonAndMarsFeaturesAndCometsOpenThroughTheProgramsDatabases) {
    ASSERT_EQ(OpenCatalogDatabases(1), 1);
    // Eight near-side features of the gazetteer fixture, each stored twice.
    EXPECT_EQ(GetMoonFeatureCount(), 8);
    MoonFeatureRecord moon;
    ASSERT_EQ(GetMoonFeature(8, &moon), 1);  // the first by place: the westernmost
    EXPECT_STREQ(moon.name, "Oceanus Procellarum");
    // Every kind is one run: the landing sites are the marker file's one and the six later.
    int first = 0, count = 0;
    ASSERT_GE(FindMarsFeatureRun(cb::kMarsLandingKind, &first, &count), 0);
    EXPECT_EQ(count, 7);
    MarsFeatureRecord mars;
    for (int i = first; i < first + count; ++i) {
        ASSERT_EQ(GetMarsFeature(i, &mars), 1);
        EXPECT_EQ(mars.kind, cb::kMarsLandingKind) << mars.name;
        EXPECT_EQ(mars.sizeKm, 0) << mars.name;
    }
    ASSERT_GE(FindMarsFeatureRun(2, &first, &count), 0);
    EXPECT_EQ(count, 1);  // Gale; López is under 100 km
}

TEST_F(CatalogBuildTest, NamedStarsCarryMagnitudeColourAndDesignation) {
    auto stars = ReadAll(kDefaultStarsFile, kCreatorDefaultStars);
    ASSERT_EQ(stars.size(), 12u);  // the fixture holds fewer stars than the table
    for (std::size_t i = 1; i < stars.size(); ++i) EXPECT_LT(le::I16(stars[i - 1].data(), 0), le::I16(stars[i].data(), 0));

    struct Expect {
        int hr;
        float magnitude;
        int colour;  // B−V in tenths
        int constellation, flamsteed;
        char bayer;
        const char* name;
    };
    const Expect expected[] = {
        {2491, -1.44f, 0, 20, 9, 'a', "Sirius"},
        {7001, 0.03f, 0, 52, 3, 'a', "Vega"},
        {424, 2.02f, 6, 84, 1, 'a', "Polaris"},
        {2061, 0.50f, 15, 60, 58, 'a', "Betelgeuse"},
    };
    ASSERT_EQ(OpenCatalogDatabases(1), 1);
    ASSERT_EQ(LoadStarTable(0), 1);
    for (const Expect& e : expected) {
        auto it = std::find_if(stars.begin(), stars.end(), [&](const auto& r) { return le::I16(r.data(), 0) == e.hr; });
        ASSERT_NE(it, stars.end()) << e.hr;
        const std::uint8_t* r = it->data();
        EXPECT_NEAR(le::I16(r, 12) / 16.0, e.magnitude, 1.0 / 32) << e.name;
        EXPECT_EQ(le::I16(r, 14), e.colour) << e.name;
        EXPECT_EQ(le::I16(r, 2), e.constellation) << e.name;
        EXPECT_EQ(r[16], e.flamsteed) << e.name;
        EXPECT_EQ(r[17], static_cast<std::uint8_t>(e.bayer)) << e.name;
        BrightStarRecord named;
        int at = FindBrightStar(e.hr, &named);
        ASSERT_GE(at, 0) << e.name;
        EXPECT_STREQ(named.name, e.name);
        EXPECT_LT(at, GetBrightStarCount()) << "found in the name half";
    }
    // A star without a proper name is named by its designation, one without any by HR.
    BrightStarRecord named;
    ASSERT_GE(FindBrightStar(5459, &named), 0);
    EXPECT_STREQ(named.name, "Rigil Kentaurus");
    ASSERT_GE(FindBrightStar(5958, &named), 0);
    EXPECT_STREQ(named.name, "HR 5958");
}

TEST_F(CatalogBuildTest, BrightStarNamesAreSortedByNameThenByNumber) {
    auto names = ReadAll(kBrightStarFile, kCreatorBrightStars);
    auto stars = ReadAll(kDefaultStarsFile, kCreatorDefaultStars);
    ASSERT_EQ(names.size(), 2 * stars.size());
    const std::size_t n = stars.size();
    for (std::size_t i = 1; i < n; ++i)
        EXPECT_LE(std::strcmp(NameAt(names[i - 1], 0, 18).c_str(), NameAt(names[i], 0, 18).c_str()), 0);
    for (std::size_t i = n + 1; i < 2 * n; ++i) {
        int a = le::I16(stars[static_cast<std::size_t>(le::I16(names[i - 1].data(), 18))].data(), 0);
        int b = le::I16(stars[static_cast<std::size_t>(le::I16(names[i].data(), 18))].data(), 0);
        EXPECT_LT(a, b);
    }
}

TEST_F(CatalogBuildTest, LineEndsAreStarsOfTheTable) {
    auto stars = ReadAll(kDefaultStarsFile, kCreatorDefaultStars);
    auto lines = ReadAll(kConstellationFile, kCreatorConstellationLines);
    std::map<int, int> perSet;
    for (const auto& l : lines) {
        ConstellationLineRecord r;
        DecodeConstellationLineRecord(l.data(), r);
        ++perSet[r.set];
        for (int end : {r.value[1], r.value[2]}) {
            EXPECT_GE(end, 0);
            EXPECT_LT(end, static_cast<int>(stars.size()));
        }
        EXPECT_NE(r.value[1], r.value[2]);
        EXPECT_EQ(r.value[0], 60);  // every fixture line lies in Orion
    }
    // Set 0: the five-star figure less its repeated segment and the line to nowhere; set 1:
    // three arcs, one of them without stars.
    EXPECT_EQ(perSet[0], 4);
    EXPECT_EQ(perSet[1], 3);
    EXPECT_EQ(built_.report.lineSegmentsDropped[0], 1);
    EXPECT_EQ(built_.report.duplicateLinesDropped[0], 1);
    EXPECT_EQ(built_.report.lineSegmentsDropped[1], 1);
    ASSERT_EQ(OpenCatalogDatabases(1), 1);
    ASSERT_EQ(LoadStarTable(0), 1);
    EXPECT_EQ(LoadConstellationLines(0), 1);
    EXPECT_EQ(constellationLines.size(), 4u);
}

using Key = std::pair<std::uint32_t, std::uint32_t>;

std::map<Key, ObjectRecord> RecordsByKey(const std::vector<std::vector<std::uint8_t>>& objects) {
    std::map<Key, ObjectRecord> byKey;
    for (const auto& o : objects) {
        ObjectRecord r;
        DecodeObjectRecord(o.data(), r);
        byKey[{r.catalog, r.number}] = r;
    }
    return byKey;
}

TEST_F(CatalogBuildTest, ObjectsComeFromEverySourceSortedByCatalogAndNumber) {
    auto objects = ReadAll(kObjects18kFile, kCreatorObjects);
    std::vector<Key> keys;
    for (const auto& o : objects) keys.push_back({le::U32(o.data(), 0), le::U32(o.data(), 4)});
    EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) == keys.end()) << "sorted, unique";
    const auto byKey = RecordsByKey(objects);
    // OpenNGC and the other sources as before; from the deep-sky catalogue the objects they
    // lack (NGC 6991, which OpenNGC has without a place; Trumpler 14 with its Collinder and
    // van den Bergh-Hagen numbers; Stock 2; Ruprecht 44; the Coma cluster; a UGC galaxy) and
    // further designations (Sh2 281 of the Orion Nebula).
    for (Key k : std::vector<Key>{{2, 33},   {9, 99},   {29, 434}, {34, 1622}, {42, 224}, {42, 1976}, {42, 6991},
                                  {52, 281}, {11, 230}, {59, 14},  {65, 102},  {56, 2},   {48, 44},   {1, 1656},
                                  {61, 3580}, {51, 28353}, {39, 22}})
        EXPECT_TRUE(byKey.count(k)) << k.first << " " << k.second;
    EXPECT_FALSE(byKey.count({61, 454})) << "the UGC number of an NGC galaxy is a cross reference only";

    auto at = [&](std::uint32_t catalog, std::uint32_t number) { return byKey.at({catalog, number}); };
    const ObjectRecord m31 = at(42, 224);
    EXPECT_EQ(m31.type, 16);
    EXPECT_EQ(m31.constellation, 0);                    // Andromeda
    EXPECT_NEAR(m31.ra, 10.6847916666667 / 15, 1e-6);  // OpenNGC's place
    EXPECT_NEAR(m31.dec, 41.2690555555556, 1e-5);
    EXPECT_FLOAT_EQ(m31.magnitude, 3.4f) << "the catalogue's V before OpenNGC's B 4.36";
    EXPECT_FLOAT_EQ(m31.sizeA, 177.83f);
    EXPECT_EQ(m31.morphology, 252);  // "Sb", from the other source's SA(s)b
    EXPECT_EQ(m31.flag, 35) << "OpenNGC's position angle before the catalogue's 45";
    EXPECT_NEAR(m31.distance * 0.014084507, 778.0, 0.01) << "778 kpc, shown as 778 kpc";
    EXPECT_EQ(at(42, 5866).flag, 126);
    EXPECT_FLOAT_EQ(at(42, 5866).magnitude, 9.9f) << "the catalogue's V before OpenNGC's B 10.74";
    EXPECT_FLOAT_EQ(at(42, 869).magnitude, 3.7f) << "the published V where no entry gives one, not OpenNGC's B 4.3";
    EXPECT_GT(at(42, 5866).distance, 0.0f);
    EXPECT_EQ(at(42, 869).flag, 0) << "no angle in any source";
    EXPECT_EQ(at(42, 2070).type, 11) << "cluster with nebulosity in the LMC";
    EXPECT_EQ(at(51, 28353).type, 31) << "M40 is a double star";
    const ObjectRecord dup = at(42, 3190);
    EXPECT_EQ(dup.type, at(42, 3189).type);
    EXPECT_FLOAT_EQ(dup.ra, at(42, 3189).ra);

    // No dark nebula has a magnitude, whatever its sources wrote there.
    for (const auto& [key, o] : byKey) {
        if (o.type == 21) {
            EXPECT_FLOAT_EQ(o.magnitude, 0.0f) << key.first << " " << key.second;
        }
    }
    EXPECT_EQ(at(34, 1622).type, 21);
    EXPECT_EQ(at(2, 33).type, 21);

    const ObjectRecord ngc6991 = at(42, 6991);
    EXPECT_EQ(ngc6991.type, 6);
    EXPECT_NEAR(ngc6991.ra, 20.915, 1e-4);
    EXPECT_FLOAT_EQ(ngc6991.magnitude, 0.0f) << "no source has a magnitude";
    const ObjectRecord tr14 = at(59, 14);
    EXPECT_FLOAT_EQ(tr14.ra, at(11, 230).ra);
    EXPECT_FLOAT_EQ(tr14.magnitude, 5.5f);
    EXPECT_NEAR(at(1, 1656).ra, 12.9969, 1e-3);

    // The small file: list objects, then NGC and IC objects with a magnitude.
    for (const auto& o : ReadAll(kObjects1kFile, kCreatorObjects))
        EXPECT_TRUE(byKey.count({le::U32(o.data(), 0), le::U32(o.data(), 4)}));
}

// The designations SOURCES lists under a rule's line (indented further), comma-separated.
std::string ListedUnder(const std::string& sources, const char* rule) {
    const std::size_t at = sources.find(rule);
    if (at == std::string::npos) return "(no rule)";
    std::istringstream lines(sources.substr(at));
    std::string line, names;
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("    ", 0) == 0) names += line + ",";
    return names;
}

// Real rows of each source: a "V" fainter than its own B is no visual magnitude, nor is a
// galaxy's no brighter than every B known of it; the published V comes before the Messier
// list's; a globular cluster takes its integrated V; an object no source gives a magnitude
// carries none that the program shows.
TEST_F(CatalogBuildTest, AVisualMagnitudeIsTakenOnlyWhereItCanBeOne) {
    const auto byKey = RecordsByKey(ReadAll(kObjects18kFile, kCreatorObjects));
    struct Case {
        Key key;
        float magnitude;  // 0: none
        const char* why;
    } cases[] = {
        {{42, 613}, 10.35f, "the published V: the catalogue's \"V\" 12.71 is fainter than its B 10.77"},
        {{42, 650}, 10.1f, "M76: the catalogue's V (B 12.2) before the Messier list's 11.5"},
        {{42, 7078}, 6.2f, "M15: the integrated V, before the Messier list's 6.4 (the catalogue's V 6.3, its B 3.0)"},
        {{42, 6729}, 0.0f, "C68: no source gives a magnitude"},
        {{42, 253}, 7.24f, "C65: its \"V\" 8.00 is its B (its own 8.04, the published 7.94): that B less 0.7"},
        {{42, 5012}, 12.3496f, "the V stands where one B of the galaxy, its own 13.6, is clearly fainter than it "
                             "(the published B 12.40 is not)"},
        {{42, 1960}, 6.0f, "M36: a cluster of hot stars is that blue (B 6.09): its V stands"},
        {{51, 28353}, 8.0f, "M40: the published V of the pair, not the catalogue's 9.65 of its brighter star"},
        {{11, 240}, 0.0f, "Cr 240: its source's \"mag\" of 0 is one unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(byKey.count(c.key));
        ObjectRef ref;
        static_cast<ObjectRecord&>(ref) = byKey.at(c.key);
        EXPECT_NEAR(ref.magnitude, c.magnitude, 1e-5);
        EXPECT_EQ(HasMagnitude(ref), c.magnitude != 0.0f);
    }
    std::ifstream f(root_ / "data" / "SOURCES");
    const std::string sources((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(sources.find(": none: shown without a magnitude"), std::string::npos) << sources;
    EXPECT_NE(ListedUnder(sources, "the B of the published magnitudes less").find(" NGC 4565,"), std::string::npos)
        << sources;

    // Without the table the rules below it serve: the entry's B less a galaxy's typical
    // colour, the Messier list's visual magnitude.
    cb::BuildInput in = ReadFixtures();
    in.published = {};
    const cb::BuildOutput without = cb::BuildCatalogs(in);
    std::map<Key, double> magnitudes;
    for (const cb::DeepSkyObject& o : without.objects) magnitudes[Key(o.catalog, o.number)] = o.magnitude;
    EXPECT_NEAR(magnitudes[Key(42, 613)], 10.07, 1e-6);
    EXPECT_NEAR(magnitudes[Key(42, 7078)], 6.4, 1e-6);
    EXPECT_NEAR(magnitudes[Key(42, 253)], 8.04 - 0.7, 1e-6) << "its own B less a galaxy's typical colour";
    EXPECT_NEAR(magnitudes[Key(42, 5012)], 12.3496, 1e-4);
    EXPECT_NEAR(magnitudes[Key(42, 1960)], 6.0, 1e-6);
    EXPECT_NEAR(magnitudes[Key(51, 28353)], 9.65, 1e-6);
    const std::string rules = cb::DescribeMagnitudeRules(without.objects, {});
    EXPECT_NE(ListedUnder(rules, "the Messier list's visual magnitude").find(" NGC 7078,"), std::string::npos) << rules;
    EXPECT_EQ(ListedUnder(rules, "the Messier list's visual magnitude").find(" NGC 650,"), std::string::npos) << rules;
    for (const char* refused : {" NGC 613,", " NGC 253,", " NGC 4945,"})
        EXPECT_NE(ListedUnder(rules, "less the B-V typical of its kind (its V was").find(refused), std::string::npos)
            << refused << "\n" << rules;
}

// The Messier and Caldwell objects whose magnitude was plainly no V (a galaxy's B, a
// figure three magnitudes fainter than its B, a globular cluster's core), and some that were
// right, each within 0.3 of its published V (0.5 for a globular cluster), read through the
// program's database layer; SOURCES names the published sources and what each served.
TEST_F(CatalogBuildTest, ListObjectsShowAPublishedVisualMagnitude) {
    const auto byKey = RecordsByKey(ReadAll(kObjects18kFile, kCreatorObjects));
    struct Case {
        const char* object;
        Key key;
        double published;  // V
        const char* where;
    } cases[] = {
        // Shown before as 13.7, 12.4, 11.0, 11.6, 11.0, 5.3, 8.2, 6.3, 9.9 and 9.1.
        {"C29", {42, 5005}, 10.71, "OpenNGC"},
        {"C38", {42, 4565}, 9.6, "the published figure (OpenNGC's V 10.86 is fainter than its B 10.05)"},
        {"C52", {42, 4697}, 9.37, "OpenNGC"},
        {"C43", {42, 7814}, 10.60, "OpenNGC"},
        {"C45", {42, 5248}, 9.97, "OpenNGC"},
        {"C80", {42, 5139}, 3.68, "Harris"},
        {"C79", {42, 3201}, 6.75, "Harris"},
        {"C93", {42, 6752}, 5.40, "Harris"},
        {"C108", {42, 4372}, 7.24, "Harris"},
        {"C25", {42, 2419}, 10.39, "Harris"},
        // Right before, right after.
        {"M1", {42, 1952}, 8.4, "OpenNGC"},
        {"M13", {42, 6205}, 5.78, "Harris"},
        {"M27", {42, 6853}, 7.4, "OpenNGC"},
        {"M31", {42, 224}, 3.44, "OpenNGC"},
        {"M33", {42, 598}, 5.79, "OpenNGC"},
        {"M44", {42, 2632}, 3.1, "OpenNGC"},
        {"M51", {42, 5194}, 8.36, "OpenNGC"},
        {"M57", {42, 6720}, 8.8, "OpenNGC"},
        {"M81", {42, 3031}, 6.92, "OpenNGC"},
        {"M42", {42, 1976}, 4.0, "OpenNGC"},
        // No entry of its own in this fixture: it showed OpenNGC's packaged B, 4.3.
        {"C14", {42, 869}, 3.7, "OpenNGC"},
        // Shown before as 8.0 and 9.3 (their B as a V; OpenNGC's V of both is 3 magnitudes
        // fainter than its B) and 9.65 (the V of the pair's brighter star).
        // RC3 V_T, B_T 8.04 less (B-V)_T 0.85 (VizieR VII/155, rc3.dat); Steinicke's revised NGC/IC 7.2.
        {"C65", {42, 253}, 7.19, "RC3"},
        // Steinicke's revised NGC/IC (V 8.4, B 9.3); RC3 gives its B_T 9.3 but no colour.
        {"C83", {42, 4945}, 8.4, "Steinicke's revised NGC/IC"},
        // OpenNGC's addendum (M040), as the Messier list gives it (8).
        {"M40", {51, 28353}, 8.00, "OpenNGC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " published V " << std::fixed << std::setprecision(2)
                                        << c.published << " (" << c.where << ")");
        ASSERT_TRUE(byKey.count(c.key));
        ObjectRef ref;
        static_cast<ObjectRecord&>(ref) = byKey.at(c.key);
        ASSERT_TRUE(HasMagnitude(ref));
        const bool globular = ref.type >= 2 && ref.type <= 5;
        EXPECT_NEAR(ref.magnitude, c.published, globular ? 0.5 : 0.3);
    }
    std::ifstream f(root_ / "data" / "SOURCES");
    const std::string sources((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (const char* named : {"  OpenNGC, ", "OpenNGC release v20231203", "CC BY-SA 4.0", "  Harris, ",
                              "Globular Clusters, 2010 edition"})
        EXPECT_NE(sources.find(named), std::string::npos) << named << "\n" << sources;
    EXPECT_NE(sources.find("integrated V from the published magnitudes"), std::string::npos) << sources;
}

// Real rows of OpenNGC v20231203 (V, B) beside the packaged figures the objects showed: an
// entry's V far brighter than the published V gives way to it, as one far fainter did; a
// galaxy is never shown fainter than its B; the Messier list's figure stands for a Messier
// object whose entry gave a star's (M43), and a Caldwell object's own entry's figure stands
// far from the published V (C46); a second designation shows its object's figure; SOURCES
// counts what became of each judged figure.
TEST_F(CatalogBuildTest, AFigureFarFromThePublishedVEitherWayGivesWay) {
    cb::BuildInput in = ReadFixtures();
    struct Case {
        const char* prefix;
        int number;
        const char* type;  // the sources' kind: g galaxy, bn nebula, pn planetary nebula
        double ra, dec;    // hours, degrees
        double listed;     // OpenNGC's packaged figure, without a band
        double entryV, entryB;  // the deep-sky catalogue's entry (99: none)
        double publishedV, publishedB;  // OpenNGC's current release (0: none)
        double shown;
        const char* why;
    } cases[] = {
        {"IC", 4820, "g", 19.154, -63.466, 14.69, 9.2, 14.69, 14.60, 15.18, 14.60, "9.2 is 5.4 brighter than its V"},
        {"NGC", 6868, "g", 20.163, -48.380, 11.66, 9.22, 11.58, 10.59, 11.66, 10.59, "1.4 brighter than its V"},
        {"NGC", 2935, "g", 9.612, -21.127, 12.25, 10.04, 11.84, 11.19, 12.25, 11.19, "1.15 brighter than its V"},
        {"NGC", 1615, "g", 4.600, 19.950, 15.0, 99, 15.0, 0, 12.01, 12.01 - 0.7, "15.0 for a B of 12.01: its B less 0.7"},
        {"IC", 5152, "g", 22.046, -51.296, 11.06, 99, 99, 10.68, 10.40, 10.40,
         "a V fainter than its B (10.68, 10.40) is shown at that B"},
        {"NGC", 5248, "g", 13.626, 8.885, 10.97, 99, 99, 9.97, 10.97, 9.97, "no entry V: the published V"},
        {"NGC", 1982, "bn", 5.591, -5.268, 9.0, 6.8, 99, 9.0, 9.0, 9.0, "M43: 6.8 is its star's; the list's 9"},
        {"NGC", 2261, "bn", 6.653, 8.744, 12.46, 9.0, 12.46, 11.85, 12.46, 9.0, "C46: the variable nebula's 9.0 stands"},
    };
    const auto has = [](double x) { return x > 0.0 && x < 90.0; };
    for (const Case& c : cases) {
        cb::DsoSource o;
        o.prefix = c.prefix;
        o.number = c.number;
        o.type = c.type;
        o.ra = c.ra, o.dec = c.dec;
        o.hasMagnitude = true, o.magnitude = c.listed;
        o.sizeA = o.sizeB = 1.0;
        in.openNgc.push_back(o);
        if (has(c.entryV) || has(c.entryB)) {
            cb::CatalogObject entry;
            entry.data = o;
            entry.data.hasMagnitude = true;
            entry.data.visualMagnitude = has(c.entryV);
            entry.data.magnitude = has(c.entryV) ? c.entryV : c.entryB;
            entry.data.hasBlueMagnitude = has(c.entryB);
            entry.data.blueMagnitude = c.entryB;
            entry.designations = {{c.prefix, c.number}};
            if (c.number == 1982) entry.designations.push_back({"M", 43});
            if (c.number == 2261) entry.designations.push_back({"C", 46});
            in.catalogObjects.push_back(entry);
        }
        cb::PublishedMagnitude p;
        p.prefix = c.prefix, p.number = c.number, p.source = "OpenNGC";
        p.hasVisual = has(c.publishedV), p.visual = c.publishedV;
        p.hasBlue = has(c.publishedB), p.blue = c.publishedB;
        in.published.rows.erase(std::remove_if(in.published.rows.begin(), in.published.rows.end(),
                                               [&](const cb::PublishedMagnitude& r) {
                                                   return r.prefix == c.prefix && r.number == c.number;
                                               }),
                                in.published.rows.end());
        in.published.rows.push_back(p);
    }
    in.messier.erase(std::remove_if(in.messier.begin(), in.messier.end(),
                                    [](const cb::MessierEntry& m) { return m.messier == 43; }),
                     in.messier.end());
    // IC 26 is NGC 135 (OpenNGC lists it as a duplicate at the same place); another source's
    // entry under the IC number gives 12.04.
    cb::DsoSource ngc135;
    ngc135.prefix = "NGC", ngc135.number = 135, ngc135.type = "g";
    ngc135.ra = 0.52943, ngc135.dec = -13.33747, ngc135.hasMagnitude = true, ngc135.magnitude = 15.01;
    cb::DsoSource ic26 = ngc135;
    ic26.prefix = "IC", ic26.number = 26, ic26.type = "dup", ic26.hasMagnitude = false;
    in.openNgc.push_back(ngc135);
    in.openNgc.push_back(ic26);
    cb::CatalogObject ic26Entry{ic26, {{"IC", 26}}};
    ic26Entry.data.type = "g", ic26Entry.data.hasMagnitude = ic26Entry.data.visualMagnitude = true;
    ic26Entry.data.magnitude = 12.04;
    in.catalogObjects.push_back(ic26Entry);
    cb::MessierEntry m43;
    m43.messier = 43, m43.prefix = "NGC", m43.number = 1982, m43.type = "bn";
    m43.ra = 5.591, m43.dec = -5.268, m43.hasMagnitude = true, m43.magnitude = 9.0;
    in.messier.push_back(m43);

    const cb::BuildOutput built = cb::BuildCatalogs(in);
    std::map<Key, const cb::DeepSkyObject*> byKey;
    for (const cb::DeepSkyObject& o : built.objects) byKey[Key(o.catalog, o.number)] = &o;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefix << " " << c.number << ": " << c.why);
        const Key key(std::string(c.prefix) == "NGC" ? 42 : 29, c.number);
        ASSERT_TRUE(byKey.count(key));
        EXPECT_NEAR(byKey[key]->magnitude, c.shown, 1e-6);
        if (std::string(c.type) == "g" && has(c.publishedB)) {
            EXPECT_LE(byKey[key]->magnitude, c.publishedB);
        }
    }
    ASSERT_TRUE(byKey.count(Key(29, 26)) && byKey.count(Key(42, 135)));
    EXPECT_NEAR(byKey[Key(29, 26)]->magnitude, 15.01, 1e-6) << "a second designation shows the object's figure";
    EXPECT_NEAR(byKey[Key(42, 135)]->magnitude, 15.01, 1e-6);
    const std::string rules = cb::DescribeMagnitudeRules(built.objects, built.publishedSources);
    EXPECT_NE(rules.find(": gave way: a V more than 0.5 brighter than the published V"), std::string::npos) << rules;
    EXPECT_EQ(rules.find("  0: gave way: a V more than 0.5 brighter"), std::string::npos) << rules;
    EXPECT_EQ(rules.find("  0: stood as the figure the object's list publishes"), std::string::npos) << rules;
    EXPECT_EQ(rules.find("  0: gave way: a galaxy's figure fainter than its published B"), std::string::npos) << rules;
    EXPECT_NE(ListedUnder(rules, "the published figure of the object's list").find(" NGC 1982,"), std::string::npos)
        << rules;
}

// A second designation shows its object's figure only where its record describes that
// object. The packaged OpenNGC lists NGC 6885 as a second designation of NGC 6882 (7.5',
// 14.1), but d3-celestial's entry of NGC 6885 is the 20' cluster Caldwell 37 at 8.1: another
// size, another object, its own figure (it showed 14.1 and was graded "Too faint"). NGC 6057
// is the galaxy NGC 6053 (0.4" apart): one figure for both, the current OpenNGC's V that
// its row under NGC 6057 publishes (NGC 6053 showed the packaged 15.7 beside 13.84).
TEST(CatalogBuild, ASecondDesignationSharesTheFigureOnlyOfTheObjectItDescribes) {
    cb::BuildInput in = ReadFixtures();
    std::string error;
    // OpenNGC.kscat rows as the set-up writes them out, and d3-celestial's entries.
    ASSERT_TRUE(cb::ReadOpenNgc("3\t302.98275\t26.4888055555556\t14.1\tNGC 6882\t\tNGC6882\t7.5\t\t\n"
                                "255\t302.98275\t26.4888055555556\t\tNGC 6885\t\tNGC6885\t\t\t\n"
                                "8\t241.415208333333\t18.1643611111111\t15.7\tNGC 6053\tPGC 57090\tNGC6053\t0.68\t0.52\t135.0\n"
                                "255\t241.415208333333\t18.1643611111111\t\tNGC 6057\t\tNGC6057\t\t\t\n",
                                in.openNgc, error))
        << error;
    ASSERT_TRUE(cb::ReadDeepSkyObjects(
        R"({"type":"FeatureCollection","features":[
{"type":"Feature","id":"NGC 6057","properties":{"desig":"NGC 6057","type":"e","morph":"E0","mag":"14.76528","dim":"0.547x0.415","bv":0.93},"geometry":{"type":"Point","coordinates":[-118.5849,18.164408]}},
{"type":"Feature","id":"NGC 6885","properties":{"desig":"NGC 6885","type":"oc","morph":"III2p","mag":"8.1","dim":"20","bv":0.61},"geometry":{"type":"Point","coordinates":[-56.996,26.478]}}]})",
        in.objects, error))
        << error;
    const cb::BuildOutput built = cb::BuildCatalogs(in);
    std::map<std::pair<int, std::uint32_t>, double> figure;
    for (const cb::DeepSkyObject& o : built.objects) figure[{o.catalog, o.number}] = o.magnitude;
    EXPECT_NEAR((figure[{kCatalogNgc, 6885}]), 8.1, 1e-9) << "Caldwell 37, the 20' cluster";
    EXPECT_NEAR((figure[{kCatalogNgc, 6882}]), 14.1, 1e-9);
    EXPECT_NEAR((figure[{kCatalogNgc, 6053}]), 13.84, 1e-9) << "one galaxy, one figure";
    EXPECT_NEAR((figure[{kCatalogNgc, 6057}]), 13.84, 1e-9);
}

TEST_F(CatalogBuildTest, FixedListsResolveThroughTheCatalogLayer) {
    ASSERT_EQ(OpenCatalogDatabases(1), 1);
    ObjectRef o;
    ASSERT_EQ(GetMessierObject(0, &o), 1);  // M1
    EXPECT_EQ(std::make_pair(o.catalog, o.number), std::make_pair(42u, 1952u));
    ASSERT_EQ(GetMessierObject(30, &o), 1);  // M31
    EXPECT_EQ(std::make_pair(o.catalog, o.number), std::make_pair(42u, 224u));
    ASSERT_EQ(GetMessierObject(44, &o), 1);  // M45
    EXPECT_EQ(std::make_pair(o.catalog, o.number), std::make_pair(39u, 22u));
    ASSERT_EQ(GetCaldwellObject(13, &o), 1);  // C14
    EXPECT_EQ(std::make_pair(o.catalog, o.number), std::make_pair(42u, 869u));
    ASSERT_EQ(GetCaldwellObject(98, &o), 1);  // C99, the Coalsack
    EXPECT_EQ(std::make_pair(o.catalog, o.number), std::make_pair(9u, 99u));
}

TEST_F(CatalogBuildTest, CrossReferencesAreSortedAndNameObjectsAndStars) {
    Header h;
    auto refs = ReadAll(kCrossReferenceFile, kCreatorCrossReferences, &h);
    ASSERT_GT(refs.size(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(refs[0].size(), 0), refs[0]) << "record 0 is no entry";
    std::map<std::pair<int, std::uint32_t>, const std::vector<std::uint8_t>*> byKey;
    for (std::size_t i = 1; i < refs.size(); ++i) {
        auto key = std::make_pair(static_cast<int>(le::I16(refs[i].data(), 0)), le::U32(refs[i].data(), 8));
        if (i > 1) {
            auto prev = std::make_pair(static_cast<int>(le::I16(refs[i - 1].data(), 0)), le::U32(refs[i - 1].data(), 8));
            EXPECT_LT(prev, key);
        }
        byKey[key] = &refs[i];
    }
    auto other = [&](int catalog, std::uint32_t number, int slot) {
        const auto& r = *byKey.at({catalog, number});
        return std::make_pair(static_cast<int>(le::I16(r.data(), 2 + 2 * slot)), le::U32(r.data(), 12 + 4 * slot));
    };
    // The stored name keeps one trailing character that the reader drops.
    auto name = [&](int catalog, std::uint32_t number) {
        std::string s = NameAt(*byKey.at({catalog, number}), 24, cb::kCrossReferenceNameSize);
        return s.empty() ? s : s.substr(0, s.size() - 1);
    };
    EXPECT_EQ(other(40, 1, 0), std::make_pair(42, 1952u));
    EXPECT_EQ(other(42, 1952, 0), std::make_pair(40, 1u));
    EXPECT_EQ(other(40, 31, 0), std::make_pair(42, 224u));
    EXPECT_EQ(other(9, 14, 0), std::make_pair(42, 869u));
    EXPECT_EQ(other(40, 45, 0), std::make_pair(39, 22u));
    EXPECT_EQ(other(42, 3190, 0), std::make_pair(42, 3189u)) << "duplicate designation";
    EXPECT_EQ(other(59, 14, 0), std::make_pair(11, 230u)) << "a further designation names its object";
    auto names = [&](int catalog, std::uint32_t number, std::pair<int, std::uint32_t> wanted) {
        for (int slot = 0; slot < 3; ++slot)
            if (other(catalog, number, slot) == wanted) return true;
        return false;
    };
    EXPECT_TRUE(names(42, 224, {61, 454u})) << "the UGC number of M31, a cross reference only";
    EXPECT_EQ(name(42, 224), "Andromeda Galaxy");
    EXPECT_EQ(name(40, 31), "Andromeda Galaxy");
    EXPECT_EQ(name(42, 869), "h Persei Cluster");
    EXPECT_EQ(name(39, 22), "Pleiades");
    EXPECT_EQ(name(28, 2491), "Sirius");
    EXPECT_EQ(name(28, 2061), "Betelgeuse");
}

TEST_F(CatalogBuildTest, ObjectIndexAscendsByDeclinationAndPointsAtItsRecords) {
    auto objects = ReadAll(kObjects18kFile, kCreatorObjects);
    auto index = ReadAll(kObjectIndexFile, kCreatorObjectIndex);
    ASSERT_FALSE(index.empty());
    std::int32_t last = INT32_MIN;
    std::set<Key> indexed;
    for (const auto& rec : index) {
        for (int k = 0; k < kObjectIndexEntriesPerRecord; ++k) {
            ObjectIndexEntry e;
            DecodeObjectIndexEntry(rec.data() + k * kObjectIndexEntrySize, e);
            EXPECT_GE(e.dec, last);
            last = e.dec;
            if (e.limit == 32767) continue;  // filler of the last zone
            EXPECT_TRUE(indexed.insert({static_cast<std::uint32_t>(e.catalog), e.number}).second) << "drawn once";
            const auto& o = objects.at(static_cast<std::size_t>(e.selectionNumber));
            EXPECT_EQ(le::U32(o.data(), 0), static_cast<std::uint32_t>(e.catalog));
            EXPECT_EQ(le::U32(o.data(), 4), e.number);
            EXPECT_EQ(e.dec, cb::DegreesToFixed(le::F32(o.data(), 20)));
        }
    }
    // Every object once: a further designation of an object is not drawn a second time.
    const std::vector<Key> further{{42, 3190}, {52, 117}, {52, 281}, {34, 1730}, {59, 14}, {65, 102},
                                   {42, 651},  {39, 234},  // NGC 651 of M76, Mel 234 of M15
                                   {29, 3543}, {39, 99},   {39, 118}, {39, 218},  {39, 112}, {52, 244},
                                   {10, 53},   {39, 150},  {11, 189}, {39, 88},
                                   {11, 71},   {39, 37}};  // Cr 71, Mel 37 of M36
    for (Key k : further) {
        EXPECT_FALSE(indexed.count(k)) << k.first << " " << k.second;
    }
    EXPECT_EQ(indexed.size(), objects.size() - further.size());
    for (Key own : std::vector<Key>{{42, 3189}, {42, 1976}, {2, 33}, {11, 230}, {42, 6991}, {56, 2}}) {
        EXPECT_TRUE(indexed.count(own)) << own.first << " " << own.second;
    }
}

TEST_F(CatalogBuildTest, StellarLevelsHoldTheStarsAndTheirIndexesFindThem) {
    EXPECT_EQ(built_.levels[0].size(), 12u) << "every star of the Bright Star Catalogue fixture";
    EXPECT_FALSE(built_.levels[1].empty());
    EXPECT_EQ(built_.levels[4].size(), built_.levels[1].size()) << "the fixture holds fewer than 16000 stars";
    EXPECT_EQ(built_.levels[5].size(), 14u) << "every star of both star file fixtures";
    EXPECT_TRUE(built_.levels[6].empty());

    const int saved = preferences.word[pref::stellarCatalogChoice];
    preferences.word[pref::stellarCatalogChoice] = 4;
    ASSERT_EQ(OpenCatalogDatabases(1), 1);
    EXPECT_EQ(starCatalogLevel, 4) << "the default Card Catalog, opened with the set";
    StellarStarEntry e;
    ASSERT_EQ(SelectStarCatalogLevel(kStarLookupHip), 1);
    ASSERT_EQ(GetHipparcosStar(32349, &e), 1) << "HIP 32349 is Sirius";
    // Sirius at 6h45m08.9s, -16d42'58": whole seconds of time and arc.
    EXPECT_EQ(std::make_tuple(e.raHours, e.raMinutes, e.raSeconds), std::make_tuple(6, 45, 9));
    EXPECT_EQ(std::make_tuple(e.decDegrees, e.decMinutes, e.decSeconds), std::make_tuple(-16, -42, -58));
    EXPECT_EQ(e.magnitude, 0) << "brighter than magnitude 0";
    ASSERT_EQ(SelectStarCatalogLevel(kStarLookupHr), 1);
    ASSERT_EQ(GetHipparcosStar(7001, &e), 1) << "HR 7001 is Vega";
    EXPECT_EQ(std::make_tuple(e.raHours, e.raMinutes), std::make_tuple(18, 36));
    EXPECT_EQ(e.decDegrees, 38);
    ASSERT_EQ(SelectStarCatalogLevel(kStarLookupTycho), 1);
    EXPECT_EQ(starCatalogLevel, kStarLevelTycho390k);
    EXPECT_EQ(GetTychoStar(123400056, &e), 0) << "the source has no Tycho numbers";
    EXPECT_TRUE(ReportTexts().empty());
    // Every level file is sorted by declination.
    for (int level : {0, 1, 4, 5}) {
        preferences.word[pref::stellarCatalogChoice] = level == 0 ? 1 : level;
        ASSERT_EQ(SelectStarCatalogLevel(level == 0 ? kStarLookupHr : 5), 1);
        double last = -91.0;
        for (int i = 0; i < GetStellarStarCount(); ++i) {
            ASSERT_EQ(GetStellarStar(i, &e), 1);
            EXPECT_GE(StellarEntryDeclination(e), last) << level << " " << i;
            last = StellarEntryDeclination(e);
        }
    }
    preferences.word[pref::stellarCatalogChoice] = saved;
    // Each record ends with its entries' positions brightest first, equal magnitudes in
    // their places, then those magnitudes.
    for (const char* file : {"velkarion_hr.ppc", "velkarion_hip_110k.ppc", "velkarion_tycho_390k.ppc"}) {
        for (const std::vector<std::uint8_t>& r : ReadAll(file, kCreatorStellarLevel)) {
            const std::uint8_t* order = r.data() + 42 * 12;
            std::vector<bool> seen(42);
            for (int k = 0; k < 42; ++k) {
                const int at = order[k];
                ASSERT_LT(at, 42) << file;
                EXPECT_FALSE(seen[at]) << file << " position " << at << " twice";
                seen[at] = true;
                EXPECT_EQ(order[42 + k], r[at * 12 + 10]) << file;
                if (k > 0) {
                    const int before = order[k - 1];
                    EXPECT_TRUE(r[before * 12 + 10] < r[at * 12 + 10] || (r[before * 12 + 10] == r[at * 12 + 10] && before < at))
                        << file << " positions " << before << ", " << at;
                }
            }
        }
    }
}

TEST_F(CatalogBuildTest, LocationsAreTownsByCountryWithTheirZonesStandardOffset) {
    auto records = ReadAll(kLocationFile, kCreatorLocations);
    std::vector<LocationRecord> towns;
    for (const auto& r : records) {
        LocationRecord l;
        DecodeLocationRecord(r.data(), l);
        towns.push_back(l);
    }
    // Sydney in Canada and Chaghcharan are below 50000 people.
    ASSERT_EQ(towns.size(), 5u);
    const char* expected[][2] = {{"Australia", "Adelaide"}, {"Australia", "Sydney"}, {"France", "Paris"},
                                 {"Nepal", "Kathmandu"},     {"United States of Amer", "New York"}};
    for (std::size_t i = 0; i < towns.size(); ++i) {
        EXPECT_STREQ(towns[i].country, expected[i][0]);
        EXPECT_STREQ(towns[i].town, expected[i][1]);
    }
    EXPECT_STREQ(towns[2].countryCode, "FR");
    EXPECT_NEAR(towns[2].latitude, 48.867, 0.01);
    EXPECT_NEAR(towns[2].longitude, 2.333, 0.01) << "stored east positive";
    EXPECT_EQ(towns[2].zoneMinutes, 60);
    EXPECT_EQ(towns[0].zoneMinutes, 570);
    EXPECT_EQ(towns[3].zoneMinutes, 345);
    EXPECT_EQ(towns[4].zoneMinutes, -300);

    LocationRecord paris;
    ASSERT_EQ(GetLocationRecord(2, &paris), 1);
    EXPECT_NEAR(paris.longitude, -2.333, 0.01) << "the site keeps longitudes positive west";
    EXPECT_EQ(GetLocationRecord(5, &paris), 0);
}

TEST(CatalogBuild, TownsWhoseZoneTheMachineLacksAreLeftOutAndCounted) {
    cb::BuildInput in;
    in.towns = {{"Here", "Land", "LA", 1.0, 2.0, 60000, "Nowhere/Zone"}, {"There", "Land", "LA", 1.0, 2.0, 60000, "UTC"}};
    in.zoneOffsets["UTC"] = 0;
    cb::BuildOutput out = cb::BuildCatalogs(in);
    ASSERT_EQ(out.locations.size(), 1u);
    EXPECT_EQ(out.locations[0].town, "There");
    EXPECT_EQ(out.report.townsWithoutZone, 1);
}

// A deep-sky object shows its visual magnitude wherever its own entry in the deep-sky
// catalogue has one: OpenNGC as packaged gives the blue one (M87 9.59 for its V 8.6). An entry
// under the same number 7' away (a companion) gives nothing, nor does a blue one.
TEST(CatalogBuild, TheVisualMagnitudeOfTheObjectsOwnEntryComesFirst) {
    cb::BuildInput in;
    const auto openNgc = [](int number, double ra, double dec, double magnitude) {
        cb::DsoSource s;
        s.prefix = "NGC";
        s.number = number;
        s.type = "g";
        s.ra = ra;
        s.dec = dec;
        s.hasMagnitude = true;
        s.magnitude = magnitude;
        s.sizeA = s.sizeB = 7.0;
        return s;
    };
    const auto entry = [](int number, double ra, double dec, double magnitude, bool visual) {
        cb::CatalogObject c;
        c.data = cb::DsoSource{};
        c.data.type = "g";
        c.data.ra = ra;
        c.data.dec = dec;
        c.data.hasMagnitude = true;
        c.data.magnitude = magnitude;
        c.data.visualMagnitude = visual;
        c.designations = {{"NGC", number}};
        return c;
    };
    in.openNgc = {openNgc(4486, 12.513729, 12.391123, 9.59), openNgc(4494, 12.522930, 25.774806, 10.71),
                  openNgc(4501, 12.532778, 14.420389, 10.36)};
    // The companion after the object, and before it.
    in.catalogObjects = {entry(4486, 12.513739, 12.392035, 8.60, true), entry(4486, 12.516046, 12.271264, 12.50, true),
                         entry(4494, 12.522930, 25.774806, 9.80, false),  // a blue magnitude only
                         entry(4501, 12.535000, 14.350000, 12.00, true), entry(4501, 12.532780, 14.420400, 9.40, true)};
    const cb::BuildOutput out = cb::BuildCatalogs(in);
    std::map<std::uint32_t, double> magnitudes;
    for (const cb::DeepSkyObject& o : out.objects)
        if (o.catalog == 42) magnitudes[o.number] = o.magnitude;
    EXPECT_DOUBLE_EQ(magnitudes[4486], 8.60);
    EXPECT_DOUBLE_EQ(magnitudes[4494], 10.71);
    EXPECT_DOUBLE_EQ(magnitudes[4501], 9.40);
}

// Rows as the real sources have them: NGC 188 (OpenNGC: B 8.91, 17.7'; the deep-sky
// catalogue's entry 1.5' away: V 8.1, 15') takes its V, the cluster's centre being placed
// less closely than a galaxy's; M12 takes the catalogue's V 6.1, the Messier list's 6.6
// being only for objects no source gives a V; NGC 869 keeps the catalogue's V 3.8 within
// 0.7'; M24, whose record is the cluster NGC 6603 (V 11.1), takes the V 4.6 of the
// catalogue's entry of the Messier object, the star cloud IC 4715.
TEST(CatalogBuild, AClustersOwnEntryAndTheMessierObjectsEntryGiveTheVisualMagnitude) {
    cb::BuildInput in;
    const auto openNgc = [](const char* prefix, int number, const char* type, double raDegrees, double dec,
                            double magnitude, double size) {
        cb::DsoSource s;
        s.prefix = prefix;
        s.number = number;
        s.type = type;
        s.ra = raDegrees / 15.0;
        s.dec = dec;
        s.hasMagnitude = true;
        s.magnitude = magnitude;
        s.sizeA = s.sizeB = size;
        return s;
    };
    const auto entry = [](int number, const char* type, double ra, double dec, double v, double size) {
        cb::CatalogObject c;
        c.data = cb::DsoSource{};
        c.data.type = type;
        c.data.ra = ra;
        c.data.dec = dec;
        c.data.hasMagnitude = c.data.visualMagnitude = true;
        c.data.magnitude = v;
        c.data.sizeA = c.data.sizeB = size;
        c.designations = {{"NGC", number}};
        return c;
    };
    in.openNgc = {openNgc("NGC", 188, "oc", 11.8647083333333, 85.2696388888889, 8.91, 17.7),
                  openNgc("NGC", 869, "oc", 34.744, 57.11725, 4.3, 14.4),
                  openNgc("NGC", 6218, "gc", 251.8105, -1.94783333333333, 8.52, 11.1),
                  openNgc("NGC", 6603, "oc", 274.612375, -18.4060555555556, 11.1, 4.2)};
    cb::CatalogObject m24 = entry(0, "oc", 18.2794, -18.5500, 4.6, 90.0);
    m24.designations = {{"IC", 4715}, {"M", 24}};
    in.catalogObjects = {entry(188, "oc", 0.807200, 85.254995, 8.1, 15.0), entry(869, "oc", 2.316667, 57.127999, 3.8, 30.0),
                         entry(6218, "gc", 16.787272, -1.948530, 6.1, 16.0), entry(6603, "oc", 18.3075, -18.4061, 11.1, 4.0),
                         m24};
    cb::MessierEntry m12;
    m12.messier = 12;
    m12.prefix = "NGC";
    m12.number = 6218;
    m12.type = "gc";
    m12.ra = 16.7873667;
    m12.dec = -1.9478333;
    m12.hasMagnitude = true;
    m12.magnitude = 6.6;
    in.messier = {m12};
    const cb::BuildOutput out = cb::BuildCatalogs(in);
    std::map<std::uint32_t, double> magnitudes;
    for (const cb::DeepSkyObject& o : out.objects)
        if (o.catalog == 42) magnitudes[o.number] = o.magnitude;
    EXPECT_NEAR(magnitudes[188], 8.1, 1e-6);
    EXPECT_NEAR(magnitudes[869], 3.8, 1e-6);
    EXPECT_NEAR(magnitudes[6218], 6.1, 1e-6);
    EXPECT_NEAR(magnitudes[6603], 4.6, 1e-6);
}

TEST(CatalogBuild, FixedPointAnglesTruncateAsTheStarTableDoes) {
    EXPECT_EQ(cb::HoursToFixed(12.0), 52707178);
    EXPECT_EQ(cb::DegreesToFixed(-30.0), -8784529);
}

// A designation two records of the catalogue share (a star and a companion or component it
// lists apart, with no component letter) names the brighter alone: the other goes by its HR
// number, so that a tap on it never gives it the bright star's name. Delta Ori C beside
// Mintaka (which has its own name), Castor B beside Castor's Alpha Gem.
TEST(CatalogBuild, AComponentListedApartIsNamedByItsHrNumber) {
    cb::BuildInput in = ReadFixtures();
    const int ori = cb::ConstellationNumber("Ori"), gem = cb::ConstellationNumber("Gem");
    in.brightStars.push_back({1851, 36485, 5.5335, -0.2844, 6.85, 34, cb::GreekLetterIndex("Del"), 0, ori});
    in.brightStars.push_back({2890, 60178, 7.5767, 31.8886, 2.88, 66, cb::GreekLetterIndex("Alp"), 0, gem});
    in.brightStars.push_back({2891, 60179, 7.5767, 31.8883, 1.98, 66, cb::GreekLetterIndex("Alp"), 0, gem});
    const cb::BuildOutput out = cb::BuildCatalogs(in);
    std::map<int, std::string> names;
    for (const cb::StarName& n : out.starNames) names[out.stars[static_cast<std::size_t>(n.star)].hr] = n.name;
    EXPECT_EQ(names[1852], "Mintaka");
    EXPECT_EQ(names[1851], "HR 1851");
    EXPECT_EQ(names[2891], "Alpha Gem");
    EXPECT_EQ(names[2890], "HR 2890");
    EXPECT_EQ(names[5958], "HR 5958");
}

// The Bright Star Catalogue lists the components of famous double stars apart where
// Hipparcos measured their light together, and caught some variables near their maximum.
// Each star is drawn at the figure it has and named as users know it: the brightest component
// shows the pair's Hipparcos figure and keeps the proper name (Acrux 0.77, not 1.33 beside a
// second "Acrux"), the others go by their designations, or by their HR numbers where a
// brighter record holds the designation; a figure's line ends at the brightest component
// (Tau Oph, Epsilon2 Lyr: the line's ends lie on their 5.94 and 5.37 companions), so that no
// designation is left to a fainter component alone; T CrB (2.00 in the catalogue, the
// recurrent nova's outburst) and Mira take their Hipparcos figures.
TEST(CatalogBuild, DoubleStarsAndVariablesAreNamedAndDrawnAsUsersKnowThem) {
    cb::BuildInput in = ReadDoubleStarSources();
    in.starTableSize = 15;  // the two line stars and the 13 brightest others
    const cb::BuildOutput out = cb::BuildCatalogs(in);
    std::map<int, std::pair<std::string, double>> table;  // HR: name, figure
    for (const cb::StarName& n : out.starNames) {
        const cb::Star& s = out.stars[static_cast<std::size_t>(n.star)];
        table[s.hr] = {n.name, s.vmag};
    }
    const struct {
        int hr;
        const char* name;  // nullptr: not in the table
        double figure;
    } expected[] = {
        {4730, "Acrux", 0.77},          {4731, "Alpha2 Cru", 1.73},   {4057, "Algieba", 2.01},
        {4058, "Gamma2 Leo", 3.80},     {4825, "Porrima", 2.74},      {4826, "HR 4826", 3.68},
        {6406, "Rasalgethi", 2.78},     {6407, "Alpha2 Her", 5.39},   {546, "Mesarthim", 3.88},
        {545, "Gamma1 Ari", 4.83},      {4375, "Alula Australis", 3.79}, {4374, "HR 4374", 4.87},
        {7053, "Epsilon2 Lyr", 4.59},   {7054, "HR 7054", 5.37},      {6734, "Tau Oph", 4.77},
        {6733, nullptr, 5.94},          {5958, nullptr, 10.08},       {681, nullptr, 6.47},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.hr);
        if (!e.name) {
            EXPECT_FALSE(table.count(e.hr));
            continue;
        }
        ASSERT_TRUE(table.count(e.hr));
        EXPECT_EQ(table[e.hr].first, e.name);
        EXPECT_NEAR(table[e.hr].second, e.figure, 1e-9);
    }
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.stars[static_cast<std::size_t>(out.lines[0].star1)].hr, 6734);
    EXPECT_EQ(out.stars[static_cast<std::size_t>(out.lines[0].star2)].hr, 7053);
    // Every star of the catalogue at its figure in the HR level too; no second "Acrux" among
    // the proper names the cross references give HR numbers.
    std::map<int, double> level;
    for (const cb::LevelStar& s : out.levels[0]) level[static_cast<int>(s.number)] = s.vmag;
    EXPECT_NEAR(level[5958], 10.08, 1e-9);
    EXPECT_NEAR(level[681], 6.47, 1e-9);
    EXPECT_NEAR(level[6733], 5.94, 1e-9);
    std::map<std::uint32_t, std::string> properNames;
    for (const cb::CrossReference& r : out.crossReferences)
        if (r.keyCatalog == kCatalogHr) properNames[r.keyNumber] = r.name;
    EXPECT_EQ(properNames[4730], "Acrux");
    EXPECT_EQ(properNames[4731], "");
}

TEST(CatalogBuild, TheStarTableKeepsFigureStarsBeforeBrighterOnes) {
    cb::BuildInput in = ReadFixtures();
    in.starTableSize = 8;
    cb::BuildOutput out = cb::BuildCatalogs(in);
    std::vector<int> hr;
    for (const cb::Star& s : out.stars) hr.push_back(s.hr);
    // The seven stars of both figures (Meissa, at 3.4, among them), then the brightest other
    // star, Sirius; Vega, Alpha Centauri and Polaris are left out.
    EXPECT_EQ(hr, (std::vector<int>{1713, 1790, 1852, 1879, 1903, 1948, 2061, 2491}));
    for (const cb::Line& l : out.lines) {
        EXPECT_LT(l.star1, 8);
        EXPECT_LT(l.star2, 8);
    }
}

}  // namespace
