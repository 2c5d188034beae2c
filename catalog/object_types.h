#pragma once
// Object type codes (the i32 at 8 of every ObjectRecord) with their classes, and the
// morphology codes (the i16 at 38) with their short texts. Both give icon numbers: the
// picture shown is bitmap resource kObjectIconBase + number.
#include <cstdint>

inline constexpr int kObjectIconBase = 2999;

inline constexpr int kObjectTypeCount = 42;
inline constexpr int kMorphologyCount = 297;
// Bytes a GetTypeCodeText destination needs: 8 characters and the NUL.
inline constexpr int kTypeCodeTextSize = 9;

// The type codes, by the names of their table rows.
enum ObjectTypeCode : int {
    kTypeNone = 0,
    kTypeAsterism = 1,
    kTypeGlobularCluster = 2,
    kTypeGlobularClusterInGalaxy = 3,
    kTypeGlobularClusterLmc = 4,
    kTypeGlobularClusterSmc = 5,
    kTypeOpenCluster = 6,
    kTypeOpenClusterLmc = 7,
    kTypeOpenClusterSmc = 8,
    kTypeClusterNebula = 9,
    kTypeClusterNebulaInGalaxy = 10,
    kTypeClusterNebulaLmc = 11,
    kTypeClusterNebulaSmc = 12,
    kTypeComet = 13,
    kTypeConstellation = 14,
    kTypeSatellite = 15,
    kTypeGalaxy = 16,
    kTypeGalaxyCluster = 17,
    kTypeMinorPlanet = 18,
    kTypeNebula = 19,
    kTypeBrightNebula = 20,
    kTypeDarkNebula = 21,
    kTypeDiffuseNebulaInGalaxy = 22,
    kTypeDiffuseNebulaLmc = 23,
    kTypeDiffuseNebulaSmc = 24,
    kTypePlanetaryNebula = 25,
    kTypeNonexistent = 26,
    kTypePlanet = 27,
    kTypePulsar = 28,
    kTypeMeteorShower = 29,
    kTypeStar = 30,
    kTypeDoubleStar = 31,
    kTypeTripleStar = 32,
    kTypeQuadrupleStar = 33,
    kTypeFiveStars = 34,
    kTypeSixStars = 35,
    kTypeSevenStars = 36,
    kTypeEightStars = 37,
    kTypeVariableStar = 38,
    kTypeSupernovaRemnant = 39,
    kTypeUnverified = 40,
    kTypeXraySource = 41,
};

// Classes of the type codes.
enum ObjectClass : std::uint8_t {
    kClassOther = 0,
    kClassStarCluster = 1,
    kClassSupernovaRemnant = 2,
    kClassGalaxy = 3,
    kClassNebula = 4,
    kClassSingleStar = 5,
    kClassMultipleStar = 6,
    kClassPlanet = 7,
    kClassConstellation = 8,
    kClassCometMinorPlanet = 9,
    kClassSatellite = 10,
};

struct ObjectTypeEntry {
    std::uint8_t typeClass;
    char code[7];
    char name[38];
    std::int16_t icon;    // 0 none
    std::uint8_t shown;   // 1 while objects of this type pass the selection list's type filter
};

// Indexed by type code. The shown flags start at 1; the selection list's type filter sets
// them.
extern ObjectTypeEntry ObjectTypeTable[kObjectTypeCount];
// Shows or hides the objects of type `type` (0 <= type < kObjectTypeCount) in the lists.
void SetObjectTypeShown(int type, bool shown);

// Writes the morphology text of `code` (8 characters, blank-padded) into `dest` (at least
// kTypeCodeTextSize bytes, or null) and returns its icon number. A code outside 0..296
// leaves a single blank in `dest` and returns 0.
int GetTypeCodeText(char* dest, int code);

// The kind of source that added a record (SelectionRecord::group). The search categories of
// the type classes (GetTypeCategory) and the finder's catalog positions share these numbers:
// a record found by category keeps its category as its group.
enum SelectionGroup : std::int16_t {
    kGroupCatalog = 0,
    kGroupBody = 1,       // label from the body name; the planets' category
    kGroupMessier = 2,
    kGroupCaldwell = 3,
    kGroupClusters = 4,
    kGroupMultipleStars = 5,
    kGroupGalaxies = 6,
    kGroupHerschel = 7,
    kGroupNebulae = 8,
    kGroupBestNgc = 9,
    kGroupSupernovaRemnants = 10,
    kGroupByCatalog = 11, // label made from the catalog; the single stars' category
    kGroupComets = 12,
    kGroupConstellations = 13,
    kGroupMeteors = 14,
    kGroupUser = 15,
    kGroupOther = 99,     // the category of a type of no searched class
};

// The search category of a type code's class: class 1 -> 4, 2 -> 10, 3 -> 6, 4 -> 8,
// 5 -> 11, 6 -> 5, 7 -> 1; any other class, or a code outside the table, -> 99.
int GetTypeCategory(int typeCode);
