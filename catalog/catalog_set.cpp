#include "catalog/catalog_set.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/record_file.h"
#include "catalog/satellite_import.h"
#include "catalog/star_tables.h"
#include "catalog/user_lists.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/paths.h"

namespace {

bool catalogSetOpen = false;

}  // namespace

int OpenCatalogDatabases(int reopen) {
    if (!catalogSetOpen || reopen) {
        if (catalogSetOpen) CloseCatalogDatabases();
        OpenAllCatalogDatabases();
    }
    catalogSetOpen = true;
    return 1;
}

int OpenAllCatalogDatabases() {
    int result = 0;
    for (auto* db : {&starDb, &objectDb, &moonDb, &marsDb, &descriptionDb, &cometDb, &userObjectDb}) db->reset();

    if (!OpenDb(starDb, kCreatorDefaultStars, kTypeCodeQvn1, 0, kDataFolder, kDefaultStarsFile)) {
        ShowMessage("Could not open star database\nPlease install velkarion_default_stars.ppc into data sub directory.",
                    ("Searched " + platform::SearchedFolders(kDataFolder)).c_str());
        result = -1;
    }
    // The chart's star buffer no longer matches what is open.
    if (starBuffer) std::memcpy(starBuffer, &kStarBufferEmpty, sizeof kStarBufferEmpty);

    if (!OpenDb(objectDb, kCreatorObjects, kTypeCodeQvn1, 0, kDataFolder, kObjects18kFile) &&
        !OpenDb(objectDb, kCreatorObjects, kTypeCodeQvn1, 0, kDataFolder, kObjects1kFile)) {
        ShowMessage("Could not open object database\n\nPlease install either:\nvelkarion_obj_1k.ppc or,\n"
                    "velkarion_obj_18k.ppc into data sub directory.",
                    ("Searched " + platform::SearchedFolders(kDataFolder)).c_str());
        result = -1;
    }
    std::uint16_t version = 0;
    if (GetDbVersion(objectDb, &version) && version != kObjectFileVersion)
        ShowMessage("You did not install the last version of velkarion_obj_18k.ppc or velkarion_obj_1k.ppc into data "
                    "sub directory.",
                    "");
    IndexObjectFile();

    if (OpenDb(moonDb, kCreatorMoon, kTypeCodeQvn1, 0, kDataFolder, kMoonFile)) {
        if (GetDbVersion(moonDb, &version) && version != kMoonFileVersion)
            ShowMessage("You did not install the last version of velkarion_moon.ppc", "");
    } else {
        result = -1;
    }

    OpenDb(marsDb, kCreatorMars, kTypeCodeQvn1, 0, kDataFolder, kMarsFile);
    OpenDb(descriptionDb, kCreatorDescriptions, kTypeCodeQvn1, 0, kDataFolder, kDescriptionsFile);
    // A copy made from the empty comet file of an older set-up takes the shipped comets.
    RefreshEmptyUserCopy(std::string(kDataFolder) + kCometFile);
    OpenDb(cometDb, kCreatorComets, kTypeCodeQvn1, 1, kDataFolder, kCometFile);
    OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
    // The user's element file, when it changed since it was merged last.
    ImportUserElementFile();
    // Opening the user-object file only makes sure its writable copy exists.
    OpenDb(userObjectDb, kCreatorUserObjects, kTypeCodeQvn1, 1, kUserCatalogFolder, kUserObjectFile);
    CloseDb(userObjectDb);
    // A user catalog chosen in the list manager stays the user objects.
    ReopenChosenUserCatalog();

    OpenDb(objectIndexDb, kCreatorObjectIndex, kTypeCodeQvn1, 0, kDataFolder, objectIndexFileName);
    OpenDb(crossReferenceDb, kCreatorCrossReferences, kTypeCodeQvn1, 0, kDataFolder, kCrossReferenceFile);

    // The stellar level of the "Card Catalog" setting, so that the chart's faint stars and
    // the settings page find it open (a missing file is the page's to report).
    if (preferences.word[pref::stellarCatalogChoice] != 0) SelectStarCatalogLevel(kStarLookupChart);
    return result;
}

void CloseCatalogDatabases() {
    for (auto* db : {&starDb, &objectDb, &moonDb, &marsDb, &descriptionDb, &cometDb, &satelliteDb, &userObjectDb,
                     &objectIndexDb, &crossReferenceDb})
        CloseDb(*db);
    ResetCatalogIndex();
    ResetStarCatalogLevel();
    catalogSetOpen = false;
}
