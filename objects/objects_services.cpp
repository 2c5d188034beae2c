#include "objects/objects_services.h"

#include <cstdlib>
#include <string>

#include "astro/time_scales.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/selection_list.h"
#include "core/settings.h"
#include "core/startup_alloc.h"
#include "objects/object_search.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_state.h"
#include "sky/observing/sky_brightness.h"

std::uint8_t* observerLogEntry = nullptr;
std::uint8_t* buttonList = nullptr;
std::uint8_t* buttonList2 = nullptr;
std::uint8_t* buttonListSave = nullptr;
std::uint8_t* buttonListTypeSave = nullptr;
std::uint8_t* catalogList = nullptr;
std::uint8_t* catalogList2 = nullptr;

void FreeObserverLogEntry() {
    std::free(observerLogEntry);
    observerLogEntry = nullptr;
}

void InitSelectionCriteria(int typeClass, int kind, int type) {
    InitSelectionCriteria(typeClass, kind, type, preferences.word[pref::chartMode]);
}

void InitSelectionCriteria(int typeClass, int kind, int type, int chartMode) {
    ClearObjectSelection();
    SetSearchLatitude(CurrentObserver());
    if (preferences.word[pref::timeUpdateMode] == 0 || observingDateTime.year == 0) SetObservingTimeToDeviceClock();
    SelectionCriteria c = selectionCriteria;
    c.searchKind = static_cast<std::int16_t>(kind);
    c.objectType = static_cast<std::int16_t>(type);
    c.typeClass = static_cast<std::int16_t>(typeClass);
    c.visibilityClass = 0;
    c.eyepiece = 0;
    c.eyepieceFocalLength = 0;
    c.eyepieceApparentField = 0;
    c.constellation = 0;
    // The horizon modes look for what is up; the others for everything.
    if (chartMode < 2 || chartMode == 3) {
        if (c.minAltitude == 0) c.minAltitude = 1;
    } else {
        c.minAltitude = 0;
    }
    c.magnitudeLimit = 0;
    SetSelectionCriteria(c);
    searchAltitudeSine = FixedAltitudeSine(GetHorizonAltitude());
    ComputeLimitingMagnitude(CurrentObserver());
    searchSiderealTime = skyModel.localSiderealTime;
    if (selectionList.indexCount < 1) EmptySelectionList();
}

void RunObjectSelection(int typeClass, int kind, int type) {
    RunObjectSelection(typeClass, kind, type, preferences.word[pref::chartMode]);
}

void RunObjectSelection(int typeClass, int kind, int type, int chartMode) {
    InitSelectionCriteria(typeClass, kind, type, chartMode);
    if (!selectionList.records) return;
    EmptySelectionList();
    SetCriteriaMagnitudeLimit(kind == kCatalogComet ? 2 : 0);
    const bool full = SearchAllCategories(CurrentObserver());
    if (selectionList.recordCount > 0) {
        const SelectionRecord& first = selectionList.records[0];
        SetCurrentObjectPlace(first.rightAscension, first.declination);
        const ObservingDateTime& t = observingDateTime;
        SetSkyDateTime(CurrentObserver(), &currentObject.object, t.year, t.month, t.day, t.hour, t.minute);
    }
    if (full) ReportFullSelectionList();
}

void RunObjectSelectionQuiet(int typeClass, int kind, int type) {
    const int position = selectionList.currentPosition;
    InitSelectionCriteria(typeClass, kind, type);
    if (kind == kCatalogComet) SetCriteriaMagnitudeLimit(2);
    SearchAllCategories(CurrentObserver());
    SetSelectionPosition(position);
}

bool AllocSearchBuffers() {
    const std::string prefix = kStartupAllocFailure;
    return StartupAllocate(buttonList, 1, kButtonListSize, prefix + "buttonList") &&
           StartupAllocate(buttonList2, 1, kButtonListSize, prefix + "buttonList") &&
           StartupAllocate(buttonListSave, 1, kButtonListSize, prefix + "buttonListSave") &&
           StartupAllocate(buttonListTypeSave, 1, kButtonListSize, prefix + "buttonListTypeSave") &&
           StartupAllocate(catalogList, 1, kCatalogListSize, prefix + "catalogList") &&
           StartupAllocate(catalogList2, 1, kCatalogList2Size, prefix + "catalogList");
}

void FreeSearchBuffers() {
    StartupRelease(buttonList);
    StartupRelease(buttonList2);
    StartupRelease(buttonListSave);
    StartupRelease(buttonListTypeSave);
    StartupRelease(catalogList);
    StartupRelease(catalogList2);
}
