// The comparison of two built data folders, on two small catalogues built from the double
// stars' sources: the second with a record changed at every level, as a change of a rule
// would change it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/databases.h"
#include "catalog/object_types.h"
#include "tools/catalog_builder/builder.h"
#include "tools/catalog_builder/compare.h"
#include "tools/catalog_builder/writer.h"
#include "tools/double_star_sources.h"

namespace cb = catalog_builder;
namespace fs = std::filesystem;

namespace {

class CatalogCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("vk-catalog-compare-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        in_ = ReadDoubleStarSources();
        // Caldwell 37, the record the packaged OpenNGC gives it as a second designation of, and
        // Caldwell 94.
        std::string error;
        ASSERT_TRUE(cb::ReadOpenNgc("3\t302.98275\t26.4888055555556\t14.1\tNGC 6882\t\tNGC6882\t7.5\t\t\n"
                                    "255\t302.98275\t26.4888055555556\t\tNGC 6885\t\tNGC6885\t\t\t\n"
                                    "3\t193.4045\t-60.3563055555556\t\tNGC 4755\tHerschel's Jewel Box, kappa Crucis Cluster\tNGC4755\t7.8\t\t\n",
                                    in_.openNgc, error))
            << error;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The built catalogue written and read back as the comparison reads a data folder.
    cb::BuiltCatalogue WrittenAndRead(const cb::BuildOutput& built, const char* name) {
        std::string error;
        EXPECT_TRUE(cb::WriteDataFolder(built, root_ / name, "", nullptr, error)) << error;
        cb::BuiltCatalogue read;
        EXPECT_TRUE(cb::ReadBuiltCatalogue(root_ / name, read, error)) << error;
        return read;
    }

    // The comparison's lines of differences and of counts.
    static void Split(const std::string& text, std::vector<std::string>* differences, std::vector<std::string>* counts) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("# level\t", 0) == 0 || line.rfind("# level:", 0) == 0) continue;
            (line.rfind("# ", 0) == 0 ? counts : differences)->push_back(line);
        }
    }

    fs::path root_;
    cb::BuildInput in_;
};

cb::DeepSkyObject* Object(std::vector<cb::DeepSkyObject>& objects, int catalog, std::uint32_t number) {
    for (cb::DeepSkyObject& o : objects)
        if (o.catalog == catalog && o.number == number) return &o;
    return nullptr;
}

TEST_F(CatalogCompareTest, ACatalogueComparedWithItselfDiffersNowhere) {
    const cb::BuildOutput built = cb::BuildCatalogs(in_);
    const std::string text = cb::CompareBuiltCatalogues(WrittenAndRead(built, "a"), WrittenAndRead(built, "b"));
    std::vector<std::string> differences, counts;
    Split(text, &differences, &counts);
    EXPECT_TRUE(differences.empty()) << text;
    ASSERT_EQ(counts.size(), 8u) << text;
    for (const std::string& c : counts) EXPECT_NE(c.find("; 0, 0; none"), std::string::npos) << c;
    EXPECT_NE(text.find("# bright stars: 18, 18; 0, 0; none"), std::string::npos) << text;
}

// Each level's changed record is listed with its field and both values, a record present on
// one side only with its fields in one line; nothing else is listed, and the counts tell
// each level's records and how many differ in each field.
TEST_F(CatalogCompareTest, EveryRecordThatDiffersIsListedWithBothValuesAtEveryLevel) {
    const cb::BuildOutput before = cb::BuildCatalogs(in_);
    cb::BuildOutput after = before;
    for (cb::Star& s : after.stars)
        if (s.hr == 4730) s.vmag = 1.33;  // Acrux at its component's figure
    for (cb::StarName& n : after.starNames)
        if (after.stars[static_cast<std::size_t>(n.star)].hr == 4731) n.name = "Acrux";  // named twice
    for (cb::LevelStar& s : after.levels[0])
        if (s.number == 5958) s.vmag = 2.0;  // T CrB at its outburst
    for (int level = 1; level <= 4; ++level) {
        auto& stars = after.levels[level];
        stars.erase(std::remove_if(stars.begin(), stars.end(), [](const cb::LevelStar& s) { return s.number == 26258; }),
                    stars.end());
    }
    after.levels[5].push_back({0, 12.0, 30.5, 9.0, true, 0.5});  // a Tycho star at 12h00m00s +30°30'00"
    for (auto* objects : {&after.objects, &after.smallObjects}) {
        cb::DeepSkyObject* c37 = Object(*objects, kCatalogNgc, 6885);
        ASSERT_NE(c37, nullptr);
        c37->magnitude = 8.1;  // its own entry's figure in place of the record it is a second designation of
    }
    cb::DeepSkyObject* jewelBox = Object(after.objects, kCatalogNgc, 4755);
    ASSERT_NE(jewelBox, nullptr);
    jewelBox->sizeA = 20.0;
    jewelBox->type = kTypeClusterNebula;

    const std::string text = cb::CompareBuiltCatalogues(WrittenAndRead(before, "before"), WrittenAndRead(after, "after"));
    std::vector<std::string> differences, counts;
    Split(text, &differences, &counts);
    const std::set<std::string> expected = {
        "bright stars\tHR 4730\tfigure\t0.75\t1.31",
        "bright stars\tHR 4731\tname\tAlpha2 Cru\tAcrux",
        "bright star names held twice\tAcrux\trecord\t-\tstars HR 4730 1.31, HR 4731 1.75",
        "HR level\tHR 5958\tfigure\t10.06\t2.00",
        "Hipparcos levels\tHIP 26258\trecord\tcolour +0.2; figure 6.75; level 16K; place 05h35m31.0s -05°16'03\"\t-",
        "Tycho level\t12h00m00.0s +30°30'00\"\trecord\t-\tcolour +0.5; figure 9.00",
        "deep sky\tNGC 6885\tfigure\t14.10\t8.10",
        "deep sky\tNGC 4755\tsize\t7.80x7.80\t20.00x7.80",
        "deep sky\tNGC 4755\ttype\tOPNCL\tCL+NB",
        "deep sky, small file\tNGC 6885\tfigure\t14.10\t8.10",
        "lists\tCaldwell 37\tfigure\t14.10\t8.10",
        "lists\tCaldwell 94\tsize\t7.80x7.80\t20.00x7.80",
        "lists\tCaldwell 94\ttype\tOPNCL\tCL+NB",
        "lists\tHerschel 400 367\tfigure\t14.10\t8.10",
    };
    EXPECT_EQ(std::set<std::string>(differences.begin(), differences.end()), expected) << text;
    EXPECT_EQ(differences.size(), expected.size()) << text;
    const std::vector<std::string> expectedCounts = {
        "# bright stars: 18, 18; 0, 0; figure 1 name 1",
        "# bright star names held twice: 0, 1; 0, 1; none",
        "# HR level: 18, 18; 0, 0; figure 1",
        "# Hipparcos levels: 13, 12; 1, 0; none",
        "# Tycho level: 0, 1; 0, 1; none",
        "# deep sky: 3, 3; 0, 0; figure 1 size 1 type 1",
        "# deep sky, small file: 3, 3; 0, 0; figure 1",
        "# lists: 729, 729; 0, 0; figure 2 size 1 type 1",
    };
    EXPECT_EQ(counts, expectedCounts) << text;
}

TEST_F(CatalogCompareTest, AFolderWithoutTheCatalogueIsToldByTheFileItLacks) {
    cb::BuiltCatalogue read;
    std::string error;
    EXPECT_FALSE(cb::ReadBuiltCatalogue(root_ / "nothing", read, error));
    EXPECT_NE(error.find(kDefaultStarsFile), std::string::npos) << error;
    EXPECT_NE(error.find("is missing"), std::string::npos) << error;
}

}  // namespace
