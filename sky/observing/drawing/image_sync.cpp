/*
 * Downloads object pictures one item per call to SyncImages, in stages: planets, Messier numbers,
 * Moon features, Mars features, then deep-sky records. Each call advances the first stage with
 * items left, asks FindObjectPicture for that item, and shows the stage, progress and result in
 * the page's labels. Progress is kept in the global imageSyncState, so each call resumes where the
 * last one stopped; ResetImageSync starts over and SetImageSyncStopped pauses.
 */
#include "sky/observing/drawing/image_sync.h"

#include <cstdio>
#include <string>

#include "astro/planet_positions.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/records.h"
#include "core/report.h"
#include "shell/fields.h"
#include "shell/utilities.h"
#include "sky/observing/drawing/object_pictures.h"

ImageSyncState imageSyncState;

void SetImageSyncStopped(bool stopped) { imageSyncState.stop = stopped ? 1 : 0; }

void ResetImageSync() { imageSyncState = {}; }

namespace {

// Starts with no command, so a missing network only shows the message until SetImageSyncLinks
// installs one.
ImageSyncLinks links;

void ShowStep(const char* stage, int done, int total, const std::string& item, bool ok) {
    char progress[32];
    // Two ints with a slash fit in 32 bytes, e.g. "57/110".
    std::snprintf(progress, sizeof progress, "%d/%d", done, total);
    SetField(kSyncStageLabel, stage);
    SetField(kSyncProgressLabel, progress);
    SetField(kSyncItemLabel, (item + (ok ? " ok" : " ko")).c_str());
}

// No object database gives a count of 0, so the deep-sky stage is skipped.
int ObjectRecordCount() { return objectDb ? static_cast<int>(objectDb->recordCount) : 0; }

}  // namespace

ImageSyncLinks SetImageSyncLinks(const ImageSyncLinks& next) {
    const ImageSyncLinks previous = links;
    links = next;
    return previous;
}

const char* MarsPicturePrefix(int kind) {
    static const char* const kPrefixes[] = {"cavus_", "mons_",  "crater_", "planitia_", "planum_",
                                            "landing_", "catena_", "chasma_", "rupes_",   "terra_"};
    // Other kinds get "", which leaves the picture name as the bare feature name.
    return kind >= 0 && kind < 10 ? kPrefixes[kind] : "";
}

void SyncImages() {
    ImageSyncState& s = imageSyncState;
    if (s.stop) return;
    if (!IsNetworkAllowed()) {
        ShowMessage("The Velkarion web site and/or Internet access are not available.", "");
        if (links.preferenceCommand) links.preferenceCommand(kImageSyncControl);
        return;
    }
    // The counter only reads 0 before the first planet step after a reset, so this shows once per
    // run.
    if (s.planet == 0)
        ShowMessage("Please plug your PDA during the synchronization process.",
                    "Upon you network bandwith, it could take more than one hour to upload the 20000 Velkarion "
                    "images.\n\nYou can stop the process at any time and start it again later.");

    // Uses <= so bodies 0 through 10 are all visited: eleven steps, shown as "0/10" to "10/10".
    if (s.planet <= kSyncPlanetLast) {
        const int n = s.planet++;
        // An index past the named bodies gives an empty name, which FindObjectPicture rejects, so
        // it shows " ko".
        const std::string name = n < kNamedBodyCount ? bodyNames[n] : "";
        ShowStep("Planet", n, kSyncPlanetLast, name,
                 FindObjectPicture(name.c_str(), kPictureFolderCatalog, kCatalogPlanet) != 0);
        return;
    }
    if (s.messier <= kSyncMessierCount) {
        const int n = s.messier++;
        const std::string name = std::string("m").append(std::to_string(n));
        ShowStep("Messier", n, kSyncMessierCount, name,
                 FindObjectPicture(name.c_str(), kPictureFolderCatalog, kCatalogMessier) != 0);
        return;
    }
    if (const int count = GetMoonFeatureCount(); s.moon < count) {
        const int n = s.moon++;
        MoonFeatureRecord feature;
        // A record that cannot be read is still counted and shown as " ko", so the stage always
        // moves on.
        const bool read = GetMoonFeature(n, &feature) != 0;
        const std::string name = read ? feature.name : "";
        ShowStep("Moon", n, count, name, read && FindObjectPicture(name.c_str(), kPictureFolderMoon, 0) != 0);
        return;
    }
    if (const int count = GetMarsFeatureCount(); s.mars < count) {
        const int n = s.mars++;
        MarsFeatureRecord feature;
        const bool read = GetMarsFeature(n, &feature) != 0;
        const std::string name = read ? std::string(MarsPicturePrefix(feature.kind)) + feature.name : "";
        ShowStep("Mars", n, count, name, read && FindObjectPicture(name.c_str(), kPictureFolderMars, 0) != 0);
        return;
    }
    if (const int count = ObjectRecordCount(); s.deepSky < count) {
        const int n = s.deepSky++;
        ObjectRef object;
        const bool read = GetObjectRecord(n, &object) != 0;
        // Zeroed so that an unread record leaves an empty name.
        char name[40] = {};
        if (read) FormatDesignation(name, sizeof name, static_cast<int>(object.catalog), object.number);
        ShowStep("DSO", n, count, name,
                 read && FindObjectPicture(name, kPictureFolderCatalog, static_cast<int>(object.catalog)) != 0);
        return;
    }
    ShowMessage("Sycnrhonization of the images is finished.", "");
    // Clearing it stops further fetches; the next call shows the "not available" message instead.
    SetNetworkAllowed(0);
}
