/*
 * Keeps the shared state of what the user is working with: the global selection, the object
 * information form's current object, the finder's entry state and the flag for a list opened from
 * the chart. The Set and Get functions read and write these globals; nothing else is passed
 * between them. SetCurrentObjectRecord clears the selection before it fills the current object.
 * LocateSelectionInList hands the selection to the chart and then finds its entry in the selection
 * list. The catalog tables map catalog codes to the forms' list and finder positions, and
 * FormatDistance turns an object's distance into text.
 */
#include "catalog/object_selection.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/databases.h"
#include "catalog/object_types.h"
#include "catalog/selection_hooks.h"
#include "catalog/selection_list.h"
#include "core/number_text.h"
#include "core/settings.h"

ObjectSelection objectSelection;
CurrentObject currentObject;
FinderEntry finderEntry;
int listOpenedFromChart = 0;

namespace {

// strncpy leaves no terminator when the name fills the buffer, so the last byte is always set: a
// 40-character name keeps its first size - 1 characters.
void CopyName(char* dest, std::size_t size, const char* name) {
    std::strncpy(dest, name, size - 1);
    dest[size - 1] = '\0';
}

}  // namespace

void SetObjectSelection(const ObjectRef* object, std::uint32_t subIndex) {
    if (!object) return;
    objectSelection.object = *object;
    // Terminates the copied name, so the copy into displayName below cannot run past the name
    // buffer.
    objectSelection.object.name[kObjectNameSize - 1] = '\0';
    // An empty name from a user object clears the display name; an empty name from any other
    // catalog keeps the display name already shown.
    if (object->catalog == kCatalogUser || object->name[0] != '\0')
        CopyName(objectSelection.displayName, sizeof objectSelection.displayName, objectSelection.object.name);
    objectSelection.kind = kSelectionKindObject;
    objectSelection.subIndex = subIndex;
    objectSelection.selected = 1;
}

void ClearObjectSelection() {
    objectSelection.selected = 0;
    objectSelection.displayName[0] = '\0';
    finderEntry.designation[0] = '\0';
    finderEntry.numberEntered = 0;
}

void SetSelectedPlace(float ra, float dec, std::int32_t type) {
    objectSelection.object.ra = ra;
    objectSelection.object.dec = dec;
    objectSelection.object.type = type;
}

void SetSelectedName(const char* name) {
    // The %.31s cut and snprintf's terminator keep the text inside the 32-byte buffer.
    std::snprintf(objectSelection.displayName, sizeof objectSelection.displayName, "%.31s", name);
}

void SetSelectionKind(std::uint32_t kind) { objectSelection.kind = kind; }

void SetSelectionSubIndex(std::uint32_t subIndex) { objectSelection.subIndex = subIndex; }

int IsObjectSelected() { return objectSelection.selected; }

std::uint32_t GetSelectionKind() { return objectSelection.kind; }

int GetSelectedName(char* dest) {
    // Copies the whole buffer, bytes after the terminator included, so dest must hold
    // kSelectionNameSize bytes.
    if (dest) std::memcpy(dest, objectSelection.displayName, sizeof objectSelection.displayName);
    return 1;
}

int GetSelectedObject(ObjectRef* out, std::uint32_t* subIndex) {
    if (!out) return -1;
    *out = objectSelection.object;
    if (subIndex) *subIndex = objectSelection.subIndex;
    return static_cast<int>(objectSelection.kind);
}

int GroupListPosition(int group, std::uint32_t catalog) {
    switch (group) {
        case kGroupBody: return 7;
        case kGroupMessier: return 5;
        case kGroupCaldwell: return 1;
        case kGroupHerschel: return 4;
        case kGroupBestNgc: return 8;
        // Of the records labelled by catalog, only bright stars have a list position; any other
        // catalog gives -1.
        case kGroupByCatalog: return catalog == kCatalogBrightStar ? 0 : -1;
        case kGroupComets: return 2;
        case kGroupConstellations: return 3;
        case kGroupMeteors: return 6;
        case kGroupUser: return 9;
        default: return -1;
    }
}

void SetCurrentObjectRecord(const ObjectRef* object, int source) {
    if (!object) return;
    // Clearing first drops the selected flag and the finder's entry, so only the branch below can
    // mark a new selection.
    ClearObjectSelection();
    currentObject.object = *object;
    currentObject.number = object->number;
    currentObject.workingNumber = object->number;
    if (source == kGroupByCatalog && object->catalog != kCatalogBrightStar) {
        // The list position is left as it was here; the object goes to the selection with its
        // number as the sub-index.
        SetObjectSelection(object, object->number);
    } else {
        const int position = GroupListPosition(source, object->catalog);
        // A source with no list position is stored as given, so the form receives the raw finder
        // position.
        currentObject.listPosition = position >= 0 ? position : source;
        // A bright star's number is one more than its index, so number 1 becomes 0.
        if (source == kGroupByCatalog) currentObject.number = object->number - 1;
    }
    // Tells the form to reload; MarkCurrentObjectShown resets it.
    currentObject.changed = 1;
}

int LocateSelectionInList() {
    // The chart takes the object named as the selection shows it (the finder's designation),
    // also where it keeps it outside a full list.
    ObjectRef object = objectSelection.object;
    // A selection made from a list record may have no name of its own, so the chart receives the
    // display name.
    if (object.name[0] == '\0') SetObjectRefName(&object, objectSelection.displayName);
    SelectChartObjectHook(object, -1);
    // A Messier or Caldwell entry's own numbers are its list's: they name none of the list's
    // records (the chart keeps the record it stands for, of another catalog), or another
    // object's (Caldwell 100 is not the Coalsack's own Caldwell 99).
    bool reference = false;
    ListedObjectOf(objectSelection.object, &reference);
    // A Messier or Caldwell reference is not searched for at all, so its list position becomes -1.
    const int record = reference ? -1 : FindSelectionRecord(selectionList.records, objectSelection.object);
    selectionList.currentPosition = record < 0 ? -1 : FindSelectionPos(record);
    return 1;
}

void SetCurrentObject(const ObjectRef& object) { currentObject.object = object; }

void SetCurrentObjectPlace(float ra, float dec) {
    currentObject.object.ra = ra;
    currentObject.object.dec = dec;
}

void SetCurrentObjectNumber(std::uint32_t number) { currentObject.number = number; }

void SetCurrentObjectListPosition(int listPosition) { currentObject.listPosition = listPosition; }

void MarkCurrentObjectShown() { currentObject.changed = 0; }

// Only the object is replaced; the number, list position and changed flag stay as they were.
std::uint32_t MakeSelectionCurrentObject() {
    std::uint32_t subIndex = 0;
    GetSelectedObject(&currentObject.object, &subIndex);
    return subIndex;
}

void PrepareFinderEntry(int entryMode, int catalog) {
    finderEntry.entryMode = entryMode;
    // A negative catalog keeps the catalog the finder remembered.
    if (catalog >= 0) finderEntry.catalog = catalog;
}

int CatalogToListIndex(const ObjectRef& object) {
    switch (object.catalog) {
        case kCatalogBrightStar: return 0;
        case kCatalogCaldwell: return 1;
        case kCatalogComet: return 2;
        case kCatalogConstellation: return 3;
        case kCatalogHerschel: return 4;
        case kCatalogMessier: return 5;
        case kCatalogMeteor: return 6;
        case kCatalogPlanet: return 7;
        case kCatalogBestNgc: return 8;
        case kCatalogUser: return 9;
        default: return 10;
    }
}

// These values equal the SelectionGroup numbers of the same catalogs (Messier 2, body 1, by
// catalog 11, user 15), and the default 99 equals kGroupOther.
int CatalogToFinderIndex(const ObjectRef& object) {
    switch (object.catalog) {
        case kCatalogBrightStar: return 11;
        case kCatalogCaldwell: return 3;
        case kCatalogComet: return 12;
        case kCatalogConstellation: return 13;
        case kCatalogHerschel: return 7;
        case kCatalogMessier: return 2;
        case kCatalogMeteor: return 14;
        case kCatalogPlanet: return 1;
        case kCatalogBestNgc: return 9;
        case kCatalogUser: return 15;
        default: return 99;
    }
}

void SelectionRecordToInfo(ObjectRef* out, const SelectionRecord* record) {
    if (!out || !record) return;
    out->catalog = static_cast<std::uint32_t>(static_cast<std::int32_t>(record->catalogCode));
    // Object indexes start at 0, so index 0 becomes number 1.
    out->number = static_cast<std::uint32_t>(record->objectIndex + 1);
    out->type = record->typeCode;
    out->constellation = record->constellation;
    out->ra = record->rightAscension;
    out->dec = record->declination;
    // The record holds tenths of a magnitude: 45 becomes 4.5.
    out->magnitude = static_cast<float>(record->magnitude10 * 0.1);
    out->sizeA = record->sizeA;
    out->sizeB = record->sizeB;
    out->flag = record->flagValue;
    out->morphology = record->morphology;
    // The record's own distance, not the one the block held before.
    out->distance = record->distance;
}

void SetListChartFlag(int flag) { listOpenedFromChart = flag; }

void FormatDistance(const ObjectRef& object, char* dest) {
    if (!dest) return;
    const double v = object.distance;
    const int type = object.type;
    if (type == kTypeComet || type == kTypeMinorPlanet || type == kTypePlanet) {
        int n = 0;
        if (v > 0.01) {
            n = FormatFixed(dest, v, 4);
            // Appends the unit after the n characters FormatFixed reports having written.
            std::strcpy(dest + n, " AU");
        } else {
            // Below 0.01 AU the value is given in kilometres: 0.0026 AU becomes about 388955 km.
            n = FormatFixed(dest, v * 149597970.0, 0);
            std::strcpy(dest + n, " km");
        }
        return;
    }
    // A variable star (type 38) lies outside the 30..37 range and gets a formatted distance.
    if (type == kTypeConstellation || type == kTypeSatellite || (type >= kTypeStar && type <= kTypeEightStars)) {
        std::strcpy(dest, "-");
        return;
    }
    // fabs makes the sign of the stored distance irrelevant.
    double d = std::fabs(v) * 0.014084507 * 0.001;
    const char* unit = "pc";
    // The light-year setting multiplies by 3.26163626 light years per parsec.
    if (preferences.distanceUnit != 0) {
        d *= 3.26163626;
        unit = "ly";
    }
    // Above 10 the value is printed with the m prefix, above 0.01 times 1000 with k, and above 0
    // times a million with no prefix; each adds 0.5 before TruncateToInt. A zero or NaN distance
    // fails every test and prints "-".
    if (d > 10.0)
        std::snprintf(dest, kDistanceTextSize, "%d m%s", TruncateToInt(d + 0.5), unit);
    else if (d > 0.01)
        std::snprintf(dest, kDistanceTextSize, "%d k%s", TruncateToInt(d * 1000.0 + 0.5), unit);
    else if (d > 0.0)
        std::snprintf(dest, kDistanceTextSize, "%d %s", TruncateToInt(d * 1000000.0 + 0.5), unit);
    else
        std::strcpy(dest, "-");
}
