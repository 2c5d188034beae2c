// What page 7/7's synchronisation buttons do beside its timer: "Sync" allows the downloads
// when a data-service address is set (without one, the first step says the site cannot be
// reached and stops the run), "Stop" ends the run and the downloads it allowed, "Clear"
// starts the next run from the first picture again.
#include <cstring>

#include "core/settings.h"
#include "settings/preference_pages.h"
#include "shell/utilities.h"
#include "sky/observing/drawing/image_sync.h"

void PictureSyncStep() { SyncImages(); }

void StartPictureSync() {
    SetImageSyncStopped(false);
    SetNetworkAllowed(strnlen(preferences.dataUrl, sizeof preferences.dataUrl) > 0 ? 1 : 0);
}

void StopPictureSync() {
    SetImageSyncStopped(true);
    SetNetworkAllowed(0);
}

void ClearPictureSync() { ResetImageSync(); }
