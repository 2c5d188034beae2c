/*
 * Starts catalog searches on behalf of other forms and owns the buffers the search forms share.
 * PrepareSelection is the common first step. It resets the selection, fixes the search geometry,
 * settles the observing time and writes a reduced copy of the criteria back. UpdateCriteriaLimits
 * then refills the date and limiting magnitudes and supplies the sidereal time. The
 * RunObjectSelection overloads empty the list before searching, while RunObjectSelectionQuiet
 * appends to it and restores the list position afterwards. AllocSearchBuffers makes the blocks
 * once and FreeSearchBuffers releases them.
 */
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

// Nulling the pointer makes a repeat call free a null pointer, which std::free ignores.
void FreeObserverLogEntry() {
    std::free(observerLogEntry);
    observerLogEntry = nullptr;
}

CriteriaSky UpdateCriteriaLimits(const Observer& observer) {
    CopyObservingDateToCriteria();
    CriteriaSky sky;
    // The limits are computed at the observer's current instant with the preferences' eye and the
    // settings' aperture. The sky model filled on the way is returned with them so callers can
    // reuse its sidereal time.
    const MagnitudeLimits& limits = sky.limits = ComputeLimitingMagnitude(
        observer, CurrentInstant(observer), SkyObserverOf(preferences), GetApertureMm(), &sky.model);
    SetCriteriaLimits(limits.nakedEye, limits.sunlight, limits.moonlight, limits.telescope);
    return sky;
}

namespace {

// Prepares the search and returns the observer it works for: the one given, at the year of
// the device clock when the clock set the observing time, since its Delta T serves that year.
Observer PrepareSelection(const Observer& observer, int typeClass, int kind, int type, int chartMode) {
    ClearObjectSelection();
    SetSearchLatitude(observer);
    Observer atTime = observer;
    // A time update mode of 0 or an unset year reloads the observing time from the device clock.
    // Only the year of the copied observer follows it, so the caller's observer is left as it was.
    if (preferences.word[pref::timeUpdateMode] == 0 || observingDateTime.year == 0) {
        SetObservingTimeToDeviceClock();
        atTime.observingYear = observingDateTime.year;
    }
    // Editing a copy and writing it back keeps every criterion not set or cleared below, such as
    // the user's minimum altitude choice.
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
    // The criteria are stored before UpdateCriteriaLimits runs, since that call writes the date
    // and limits into the stored criteria. Storing c afterwards would put back the values copied
    // above.
    SetSelectionCriteria(c);
    searchAltitudeSine = FixedAltitudeSine(GetHorizonAltitude());
    searchSiderealTime = UpdateCriteriaLimits(atTime).model.localSiderealTime;
    // A list with no index entries is reset, while one with entries keeps them;
    // RunObjectSelectionQuiet relies on this to append.
    if (selectionList.indexCount < 1) EmptySelectionList();
    return atTime;
}

}  // namespace

void InitSelectionCriteria(const Observer& observer, int typeClass, int kind, int type) {
    PrepareSelection(observer, typeClass, kind, type, preferences.word[pref::chartMode]);
}

void InitSelectionCriteria(const Observer& observer, int typeClass, int kind, int type, int chartMode) {
    PrepareSelection(observer, typeClass, kind, type, chartMode);
}

void RunObjectSelection(const Observer& observer, int typeClass, int kind, int type) {
    RunObjectSelection(observer, typeClass, kind, type, preferences.word[pref::chartMode]);
}

void RunObjectSelection(const Observer& observer, int typeClass, int kind, int type, int chartMode) {
    const Observer atTime = PrepareSelection(observer, typeClass, kind, type, chartMode);
    // Without a record buffer there is nothing to fill, though the preparation above has still
    // taken effect.
    if (!selectionList.records) return;
    EmptySelectionList();
    // Comets and asteroids use magnitude limit mode 2 and every other kind uses 0.
    SetCriteriaMagnitudeLimit(kind == kCatalogComet ? 2 : 0);
    const bool full = SearchAllCategories(atTime);
    // The chart moves only when there is a result. The first record's place becomes the current
    // object, and the sky is set to the observing date to the minute, for the observer whose year
    // may have followed the device clock.
    if (selectionList.recordCount > 0) {
        const SelectionRecord& first = selectionList.records[0];
        SetCurrentObjectPlace(first.rightAscension, first.declination);
        const ObservingDateTime& t = observingDateTime;
        SetSkyDateTime(atTime, MakeInstant(atTime, t.year, t.month, t.day, t.hour, t.minute), &currentObject.object);
    }
    if (full) ReportFullSelectionList();
}

void RunObjectSelectionQuiet(const Observer& observer, int typeClass, int kind, int type) {
    // The position is read before PrepareSelection clears the selection and is put back after the
    // search has appended.
    const int position = selectionList.currentPosition;
    const Observer atTime = PrepareSelection(observer, typeClass, kind, type, preferences.word[pref::chartMode]);
    if (kind == kCatalogComet) SetCriteriaMagnitudeLimit(2);
    SearchAllCategories(atTime);
    SetSelectionPosition(position);
}

bool AllocSearchBuffers() {
    const std::string prefix = kStartupAllocFailure;
    // The && chain stops at the first failed allocation, so the blocks after it stay unmade.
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
