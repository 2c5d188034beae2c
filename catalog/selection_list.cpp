/*
 * Holds the program's one selection list: a fixed-capacity array of 76-byte records, an index of
 * record positions that pass the category filter, and a pointer table kept in step with that
 * index. AllocSelectionList builds all three. AddObjectToSelection fills the slot at the current
 * index count and leaves the counts to the caller. SortSelectionList reorders the first
 * record-count records and then has FilterSelectionByType rebuild the index and pointers.
 * UpdateObjectEphemeris moves planet and comet records to an instant, and the Encode/Decode pair
 * maps records to and from the little-endian file layout.
 */
#include "catalog/selection_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/constellation_boundaries.h"
#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/byte_order.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_types.h"
#include "catalog/selection_hooks.h"
#include "catalog/star_tables.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "core/startup_alloc.h"

// Starting state: no arrays, capacity 0, index count, record count and position all -1, and
// category filter 0 (show all).
SelectionList selectionList{nullptr, nullptr, 0, -1, -1, -1, 0};
// Null until AllocSelectionList; slot k points at the record named by index entry k.
SelectionRecord** selectionListPtr = nullptr;

// ---------------------------------------------------------------------------------------
// File layout

void EncodeSelectionRecord(const SelectionRecord& r, std::uint8_t* b) {
    le::PutText(b, 0, kSelectionLabelLength, r.label);
    // Byte 14 is zeroed on its own, so the stored label is terminated whatever the in-memory label
    // holds there.
    b[14] = 0;
    b[15] = r.reserved0;
    le::PutI32(b, 16, r.objectNumber);
    le::PutI16(b, 20, r.objectIndex);
    le::PutI16(b, 22, r.catalogCode);
    le::PutI16(b, 24, r.typeCode);
    le::PutI16(b, 26, r.constellation);
    le::PutF32(b, 28, r.rightAscension);
    le::PutF32(b, 32, r.declination);
    le::PutI32(b, 36, r.chartX);
    le::PutI32(b, 40, r.chartY);
    le::PutI16(b, 44, r.positionAngle);
    // Reserved bytes are copied raw; bytes 60..67 hold the chart pixel that SetSelectionPixel
    // writes.
    std::memcpy(b + 46, r.reserved1, sizeof r.reserved1);
    le::PutI16(b, 48, r.sizeA);
    le::PutI16(b, 50, r.sizeB);
    le::PutI16(b, 52, r.group);
    // Signed bytes are stored by bit pattern and cast back in the decoder, so -1 goes out as 0xFF
    // and returns as -1.
    b[54] = static_cast<std::uint8_t>(r.flagValue);
    b[55] = static_cast<std::uint8_t>(r.morphology);
    le::PutI32(b, 56, r.magnitude10);
    std::memcpy(b + 60, r.reserved2, sizeof r.reserved2);
    le::PutU16(b, 68, r.offChart);
    le::PutU16(b, 70, r.cleared);
    le::PutF32(b, 72, r.distance);
}

// Reads the same offsets the encoder writes, so a record survives a write and read unchanged.
void DecodeSelectionRecord(const std::uint8_t* b, SelectionRecord& r) {
    le::Text(b, 0, kSelectionLabelLength, r.label);
    r.reserved0 = b[15];
    r.objectNumber = le::I32(b, 16);
    r.objectIndex = le::I16(b, 20);
    r.catalogCode = le::I16(b, 22);
    r.typeCode = le::I16(b, 24);
    r.constellation = le::I16(b, 26);
    r.rightAscension = le::F32(b, 28);
    r.declination = le::F32(b, 32);
    r.chartX = le::I32(b, 36);
    r.chartY = le::I32(b, 40);
    r.positionAngle = le::I16(b, 44);
    std::memcpy(r.reserved1, b + 46, sizeof r.reserved1);
    r.sizeA = le::I16(b, 48);
    r.sizeB = le::I16(b, 50);
    r.group = le::I16(b, 52);
    r.flagValue = static_cast<std::int8_t>(b[54]);
    r.morphology = static_cast<std::int8_t>(b[55]);
    r.magnitude10 = le::I32(b, 56);
    std::memcpy(r.reserved2, b + 60, sizeof r.reserved2);
    r.offChart = le::U16(b, 68);
    r.cleared = le::U16(b, 70);
    r.distance = le::F32(b, 72);
}

// ---------------------------------------------------------------------------------------
// Allocation

void FreeSelectionList() {
    // free on a null pointer does nothing, so freeing twice, or before any allocation, is
    // harmless.
    std::free(selectionList.index);
    std::free(selectionList.records);
    std::free(selectionListPtr);
    selectionList.index = nullptr;
    selectionList.records = nullptr;
    selectionListPtr = nullptr;
    selectionList.capacity = 0;
    selectionList.indexCount = -1;
    // Record count -1 marks a freed list, unlike the 0 a fresh allocation sets.
    selectionList.recordCount = -1;
    selectionList.currentPosition = -1;
}

int AllocSelectionList() {
    // Freeing first means a second allocation starts from scratch instead of keeping the old
    // arrays.
    FreeSelectionList();
    const int n = GetSelectionListCapacity();
    // A non-positive capacity leaves the list freed and returns 0 without a message.
    if (n <= 0) return 0;
    const auto count = static_cast<std::size_t>(n);

    auto* index = static_cast<std::int32_t*>(StartupCalloc(count, sizeof(std::int32_t)));
    if (!index) {
        ShowMessage("Can't allocate memory during initialization for selection list index", "");
        return 0;
    }
    // Filling every byte with 0xFF turns each int32 into -1, the empty-index marker, over calloc's
    // zeros.
    std::memset(index, 0xFF, count * sizeof(std::int32_t));

    auto* records = static_cast<SelectionRecord*>(StartupCalloc(count, sizeof(SelectionRecord)));
    if (!records) {
        // Each failure path frees what was already made, so the list is left in the freed state.
        std::free(index);
        ShowMessage("Can't allocate memory during initialization for selection", "");
        return 0;
    }
    // calloc zeroes the records, but 0 can be a real catalog number, so -1 marks each slot empty.
    for (std::size_t i = 0; i < count; ++i) records[i].objectNumber = -1;

    auto* pointers = static_cast<SelectionRecord**>(StartupCalloc(count, sizeof(SelectionRecord*)));
    if (!pointers) {
        std::free(index);
        std::free(records);
        ShowMessage("Can't allocate memory selectionListPtr", "");
        return 0;
    }
    // At first the pointer table is the identity: slot i points at record i.
    for (std::size_t i = 0; i < count; ++i) pointers[i] = &records[i];

    selectionList.index = index;
    selectionList.records = records;
    selectionListPtr = pointers;
    selectionList.capacity = n;
    // The ephemeris update calls the same hook once it has moved record places.
    InvalidateSelectionProjectionHook();
    selectionList.recordCount = 0;
    // Index count -1 means the list is fresh; StartSelectionIndex and AddObjectToSelection both
    // treat it as 0.
    selectionList.indexCount = -1;
    selectionList.currentPosition = -1;
    return 1;
}

void SetSelectionPosition(int position) { selectionList.currentPosition = position; }

void SetSelectionIndexCount(int count) { selectionList.indexCount = count; }

void StartSelectionIndex() {
    // Only the fresh value -1 is changed; a list that already has entries keeps its count.
    if (selectionList.indexCount < 0) selectionList.indexCount = 0;
}

void SetSelectionRecordCount(int count) { selectionList.recordCount = count; }

void SetSelectionCategoryFilter(int category) { selectionList.categoryFilter = category; }

void EmptySelectionList() {
    if (!selectionList.records) return;
    // Only the object numbers are reset; labels and other fields stay, and the record count is
    // left to the caller.
    for (int i = 0; i < selectionList.capacity; ++i) selectionList.records[i].objectNumber = -1;
    selectionList.indexCount = 0;
}

// There is no bounds check: the list must be allocated and the record must be below the capacity.
void MarkSelectionRecordCleared(int record) { selectionList.records[record].cleared = 1; }

void SetSelectionChartPoint(int record, std::int32_t p, std::int32_t q) {
    selectionList.records[record].chartX = p;
    selectionList.records[record].chartY = q;
}

void SetSelectionOffChart(int record, bool off) { selectionList.records[record].offChart = off ? 1 : 0; }

void SetSelectionRecordPixel(int record, std::int32_t x, std::int32_t y) {
    SetSelectionPixel(selectionList.records[record], x, y);
}

void SetSelectionLabel(int record, const char* label) {
    // A buffer size of 15 with a precision of 14 copies at most 14 characters and always
    // terminates, so "NGC 1976 Orion Nebula" becomes "NGC 1976 Orion".
    std::snprintf(selectionList.records[record].label, kSelectionLabelLength + 1, "%.*s", kSelectionLabelLength, label);
}

void SetSelectionIndexEntry(int slot, int record) {
    selectionList.index[slot] = record;
    // The index and the pointer table are written together so that they keep naming the same
    // record.
    selectionListPtr[slot] = &selectionList.records[record];
}

void ClearSelectionIndex() {
    if (!selectionList.index) return;
    for (int j = 0; j < selectionList.capacity; ++j) selectionList.index[j] = -1;
}

void MarkSelectionSlotEmpty(int slot) { selectionList.records[slot].objectNumber = -1; }

void DropSelectionRecord(int record, int count) {
    // memmove is needed because the ranges overlap. With count 5 and record 2, records 3 and 4
    // move to 2 and 3, and slot 4 is marked empty.
    if (count > record + 1)
        std::memmove(&selectionList.records[record], &selectionList.records[record + 1],
                     sizeof(SelectionRecord) * static_cast<std::size_t>(count - record - 1));
    selectionList.records[count - 1].objectNumber = -1;
}

int GetSelectionListCapacity() {
    // With 9110 bright stars and a smaller default count, the capacity is 9110 + 500 + 5 = 9615
    // entries.
    return std::max(GetBrightStarCount(), kDefaultStarCount) + kSelectionListReserve + 5;
}

// ---------------------------------------------------------------------------------------
// Records

namespace {

// Category filter 1..6 -> the search category its types belong to.
constexpr int kCategoryTable[7] = {0, 11, 4, 5, 6, 8, 1};

// Records match on number and catalog together, so the same number in two catalogs is not a
// duplicate. The scan is linear, so adding a batch of n objects costs about n squared comparisons.
bool IsDuplicate(const SelectionRecord* records, int count, const ObjectRef& ref) {
    for (int k = 0; k < count; ++k)
        if (records[k].objectNumber == static_cast<std::int32_t>(ref.number) &&
            records[k].catalogCode == static_cast<std::int16_t>(ref.catalog))
            return true;
    return false;
}

// The label of a new record into `text` (at least 64 bytes); false when the reference
// names a table row that does not exist. `keep` is set when the record's old label stays.
bool ComposeLabel(int group, int objectIndex, const ObjectRef& ref, char* text, std::size_t size, bool* keep) {
    const auto catalog = static_cast<int>(ref.catalog);
    const auto number = static_cast<int>(ref.number);
    *keep = false;
    // Group cases label by their own rules and return early; any other group falls through to the
    // catalog rules below.
    switch (group) {
        case kGroupBody:
            // Only body indices 0..9 have names; any other index keeps the record's existing
            // label.
            if (objectIndex >= 0 && objectIndex < 10)
                std::snprintf(text, size, "%s", bodyNames[objectIndex]);
            else
                *keep = true;
            return true;
        case kGroupMessier: FormatDesignation(text, size, kCatalogMessier, objectIndex); return true;
        case kGroupCaldwell: FormatDesignation(text, size, kCatalogCaldwell, objectIndex); return true;
        case kGroupHerschel: std::snprintf(text, size, "%s%d", CatalogPrefix(catalog), number); return true;
        case kGroupByCatalog:
            if (catalog == kCatalogHr) {
                // When the cross-reference lookup fails, the label falls back to the catalog
                // prefix and number.
                if (!FindCrossReference(catalog, ref.number, nullptr, nullptr, 0, text, kSelectionLabelLength))
                    std::snprintf(text, size, "%s%d", CatalogPrefix(catalog), number);
            } else if (catalog == kCatalogBrightStar) {
                std::snprintf(text, size, "%.*s", kObjectNameSize - 1, ref.name);
            } else if (catalog == kCatalogTycho) {
                FormatTychoDesignation(text, size, static_cast<long>(number));
            } else {
                std::snprintf(text, size, "%s%d", CatalogPrefix(catalog), number);
            }
            return true;
        default:
            break;
    }
    // The comparison is unsigned, so any catalog code at or past kCatalogCount gets the "NoCat"
    // label.
    if (ref.catalog >= static_cast<std::uint32_t>(kCatalogCount)) {
        std::snprintf(text, size, "NoCat%d %d", catalog, number);
    } else if (catalog == kCatalogConstellation || ref.type == kTypeConstellation) {
        // This is the only false return; it keeps ConstellationTable from being read past its rows
        // and makes the caller refuse the object.
        if (ref.number >= static_cast<std::uint32_t>(kConstellationCount)) return false;
        std::snprintf(text, size, "%s", ConstellationTable[ref.number].abbreviation);
    } else if (catalog == kCatalogTycho) {
        FormatTychoDesignation(text, size, static_cast<long>(number));
    } else if (ref.name[0] != '\0') {
        std::snprintf(text, size, "%.*s", kObjectNameSize - 1, ref.name);
    } else {
        std::snprintf(text, size, "%s%d", CatalogPrefix(catalog), number);
    }
    return true;
}

}  // namespace

void SetSelectionFromObject(SelectionRecord& r, const ObjectRef& ref) {
    r.catalogCode = static_cast<std::int16_t>(ref.catalog);
    r.typeCode = static_cast<std::int16_t>(ref.type);
    r.constellation = static_cast<std::int16_t>(ref.constellation);
    r.objectNumber = static_cast<std::int32_t>(ref.number);
    r.rightAscension = ref.ra;
    r.declination = ref.dec;
    r.magnitude10 = MagnitudeTenths(ref.magnitude);
    r.distance = ref.distance;
    r.sizeA = static_cast<std::int16_t>(TruncateToInt(ref.sizeA));
    r.sizeB = static_cast<std::int16_t>(TruncateToInt(ref.sizeB));
    // A size b of 0 is taken as round: both axes get size a.
    if (r.sizeB == 0) r.sizeB = r.sizeA;
    // Only the low byte is kept here, while the position angle keeps the whole value. A flag of
    // 300 gives a flagValue of 44 (300 & 0xFF) and a positionAngle of 300.
    r.flagValue = static_cast<std::int8_t>(ref.flag & 0xFF);
    r.morphology = static_cast<std::int8_t>(ref.morphology & 0xFF);
    // The data builder stores a galaxy's position angle in the flag value.
    r.positionAngle = ref.flag;
}

ObjectRef ListedObjectOf(const ObjectRef& given, bool* reference) {
    ObjectRef ref = given;
    if (reference) *reference = false;
    // Objects of any other catalog come back unchanged, with `reference` left false.
    if (given.catalog != kCatalogMessier && given.catalog != kCatalogCaldwell) return ref;
    // A record whose own catalog is the list's (the Coalsack is Caldwell 99 in the object
    // file, with no other designation) is itself: the entry at its number is another object,
    // elsewhere in the sky (C100).
    ObjectRef own;
    const int record = FindDeepSkyRecord(static_cast<int>(given.catalog), given.number);
    // The same place means `given` is the object record itself rather than a list entry standing
    // for another record.
    if (record >= 0 && GetObjectRecord(record, &own) && own.ra == given.ra && own.dec == given.dec) return given;
    const int position = static_cast<int>(given.number);
    // For these two catalogs the number is the object's position in the list.
    const bool found = given.catalog == kCatalogMessier ? GetMessierObject(position, &ref) : GetCaldwellObject(position, &ref);
    if (!found) return given;
    // The resolved record takes the name it was given, so "M42" stays the display name.
    SetObjectRefName(&ref, given.name);
    if (reference) *reference = true;
    return ref;
}

int AddObjectToSelection(int objectIndex, int group, SelectionRecord* records, const ObjectRef& given) {
    if (!records || !selectionList.index) return 0;
    // Right after allocation the index count is -1: the first record goes at 0.
    const int p = std::max(selectionList.indexCount, 0);
    // A full list refuses the object without a message.
    if (p >= selectionList.capacity) return 0;

    bool reference = false;
    const ObjectRef ref = ListedObjectOf(given, &reference);
    // For a resolved reference the list number becomes objectIndex, so the group sort orders M1,
    // M2, … by number.
    if (reference) objectIndex = static_cast<int>(given.number);
    // The duplicate test uses the resolved record, so M42 and a separate NGC 1976 entry count as
    // the same object.
    if (IsDuplicate(records, p, ref)) return 0;

    char text[64] = {};
    bool keepLabel = false;
    // When no label can be made, nothing in the record or index is written.
    if (!ComposeLabel(group, objectIndex, ref, text, sizeof text, &keepLabel)) return 0;

    SelectionRecord& r = records[p];
    // This assumes records and index are still in step, with position p free in both.
    selectionList.index[p] = p;
    r.objectIndex = static_cast<std::int16_t>(objectIndex);
    SetSelectionFromObject(r, ref);
    r.group = static_cast<std::int16_t>(group);
    r.cleared = 0;
    // Only 14 bytes are copied. The buffer starts zero-filled, so a shorter label carries its own
    // NUL, and a longer one is cut at 14.
    if (!keepLabel) std::memcpy(r.label, text, kSelectionLabelLength);
    // The record is terminated at 14 even when its old label is kept.
    r.label[kSelectionLabelLength] = '\0';
    return 1;
}

int RemoveSelectionRecord(int pos) {
    if (!selectionList.records || pos < 0 || pos >= selectionList.indexCount) return 0;
    // The records are moved by the record count, clamped to the capacity, while pos is checked
    // against the index count. With 5 records and pos 1, records 2..4 move to 1..3 and slot 4 is
    // emptied.
    const int oldCount = std::clamp(selectionList.recordCount, 0, selectionList.capacity);
    --selectionList.indexCount;
    --selectionList.recordCount;
    if (oldCount > pos + 1)
        std::memmove(&selectionList.records[pos], &selectionList.records[pos + 1],
                     sizeof(SelectionRecord) * static_cast<std::size_t>(oldCount - pos - 1));
    // Clamping at 0 keeps the index valid when the record count was 0.
    const int last = std::max(oldCount - 1, 0);
    if (last < selectionList.capacity) {
        selectionList.records[last].objectNumber = -1;
        // The index and pointer table are not changed here; the next filter or sort rebuilds them.
        selectionList.records[last].label[0] = '\0';
    }
    return 1;
}

int FindSelectionRecord(const SelectionRecord* records, const ObjectRef& ref) {
    if (!records) return -1;
    // A negative record count, as after freeing, makes the loop run zero times.
    const int count = std::min(selectionList.recordCount, selectionList.capacity);
    for (int k = 0; k < count; ++k)
        if (records[k].objectNumber == static_cast<std::int32_t>(ref.number) &&
            records[k].catalogCode == static_cast<std::int16_t>(ref.catalog))
            return k;
    return -1;
}

int FindSelectionPos(int value) {
    if (!selectionList.index) return -1;
    const int count = std::min(selectionList.indexCount, selectionList.capacity);
    for (int k = 0; k < count; ++k)
        if (selectionList.index[k] == value) return k;
    return -1;
}

int GetSelectionObject(int pos) {
    // Positions at or past the capacity, and an unallocated list, also give -1.
    if (pos < 0 || pos >= selectionList.capacity || !selectionList.index) return -1;
    return selectionList.index[pos];
}

bool IsRecordInCategory(int pos) {
    const int filter = selectionList.categoryFilter;
    // pos is a record position, not an index position. A filter of 0, or one above 6, lets every
    // record through.
    if (pos < 0 || pos >= selectionList.recordCount || pos >= selectionList.capacity || filter < 1 || filter > 6)
        return true;
    return kCategoryTable[filter] == GetTypeCategory(selectionList.records[pos].typeCode);
}

int FilterSelectionByType(int category, SelectionRecord* records, int count) {
    const bool all = category < 1 || category > 6;
    for (int t = 0; t < kObjectTypeCount; ++t)
        ObjectTypeTable[t].shown = all || GetTypeCategory(t) == kCategoryTable[category] ? 1 : 0;
    if (!records || !selectionList.index || !selectionListPtr) return 0;

    count = std::clamp(count, 0, selectionList.capacity);
    int k = 0;
    for (int i = 0; i < count; ++i) {
        const int type = records[i].typeCode;
        const bool shown = type >= 0 && type < kObjectTypeCount && ObjectTypeTable[type].shown;
        // With no filter, records whose type is outside the table are still indexed; with a filter
        // they are dropped.
        if (!all && !shown) continue;
        selectionList.index[k] = i;
        selectionListPtr[k] = &records[i];
        ++k;
    }
    // Entries past the new count go back to -1, so lookups never see a stale position.
    for (int j = k; j < selectionList.capacity; ++j) selectionList.index[j] = -1;
    return k;
}

// ---------------------------------------------------------------------------------------
// Sorting

namespace {

template <class T>
int Compare(T a, T b) {
    // The result is always -1, 0 or 1.
    return a < b ? -1 : a > b ? 1 : 0;
}

// Floating keys: a key that is not finite (a NaN place, an unknown transit) sorts after
// every finite key, in either direction.
int CompareKeys(double a, double b, bool descending = false) {
    const bool fa = std::isfinite(a);
    const bool fb = std::isfinite(b);
    // Not-finite compares as true and finite as false, so a NaN key against 3.0 gives 1 and sorts
    // later. Two non-finite keys compare equal, and descending order reverses only finite keys.
    if (!fa || !fb) return Compare(!fa, !fb);
    return descending ? Compare(b, a) : Compare(a, b);
}

int ThenCatalogAndNumber(int c, const SelectionRecord& a, const SelectionRecord& b) {
    // Catalog and then number break ties, so equal keys still come out in a fixed order.
    if (c != 0) return c;
    c = Compare(a.catalogCode, b.catalogCode);
    return c != 0 ? c : Compare(a.objectNumber, b.objectNumber);
}

int CompareLabels(const SelectionRecord& a, const SelectionRecord& b) {
    // strncmp is bounded by the 15-byte array, and Compare folds its result to -1, 0 or 1.
    const int c = std::strncmp(a.label, b.label, sizeof a.label);
    return Compare(c, 0);
}

}  // namespace

double SelectionTransitKey(const Observer& observer, const Instant& when, const SelectionRecord& r) {
    // The key is the transit field of the rise/set result for the current horizon altitude.
    return ComputeRiseSet(observer, when, GetHorizonAltitude(), r.rightAscension, r.declination).transit;
}

double SelectionAltitudeKey(const Observer& observer, const Instant& when, const SelectionRecord& r) {
    const Instant& t = when;
    const ObserverLocation& site = observer.site;
    const double lst = LocalSiderealTime(observer, t);
    // The key is the altitude at the local sidereal time for the site's latitude.
    return ComputeAltitude(lst, r.rightAscension, r.declination, site.latitude);
}

int CompareSelectionByGroup(const SelectionRecord& a, const SelectionRecord& b) {
    const int c = Compare(a.group, b.group);
    return c != 0 ? c : Compare(a.objectIndex, b.objectIndex);
}

int CompareSelectionByCatalog(const SelectionRecord& a, const SelectionRecord& b) {
    int c = 0;
    // Labels lead the order only for user-catalog searches; other searches order by catalog and
    // then number.
    if (selectionCriteria.searchKind == kCatalogUser) c = CompareLabels(a, b);
    return ThenCatalogAndNumber(c, a, b);
}

int CompareSelectionByMagnitude(const SelectionRecord& a, const SelectionRecord& b) {
    return ThenCatalogAndNumber(Compare(a.magnitude10, b.magnitude10), a, b);
}

int CompareSelectionBySize(const SelectionRecord& a, const SelectionRecord& b) {
    // Larger size a comes first, then smaller size b: (10,3) sorts before (10,4), which sorts
    // before (8,8).
    int c = Compare(b.sizeA, a.sizeA);
    if (c == 0) c = Compare(a.sizeB, b.sizeB);
    return ThenCatalogAndNumber(c, a, b);
}

int CompareSelectionByTransit(const Observer& observer, const Instant& when, const SelectionRecord& a,
                              const SelectionRecord& b) {
    // Both keys are computed again on every comparison, so one sort runs a rise/set computation
    // twice per comparison.
    return ThenCatalogAndNumber(
        CompareKeys(SelectionTransitKey(observer, when, a), SelectionTransitKey(observer, when, b)), a, b);
}

int CompareSelectionByRA(const SelectionRecord& a, const SelectionRecord& b) {
    return ThenCatalogAndNumber(CompareKeys(a.rightAscension, b.rightAscension), a, b);
}

int CompareSelectionByAltitude(const Observer& observer, const Instant& when, const SelectionRecord& a,
                               const SelectionRecord& b) {
    // Passing true sorts highest altitude first, and non-finite keys still sort last.
    return ThenCatalogAndNumber(
        CompareKeys(SelectionAltitudeKey(observer, when, a), SelectionAltitudeKey(observer, when, b), true), a, b);
}

int CompareSelectionByConstellation(const SelectionRecord& a, const SelectionRecord& b) {
    return ThenCatalogAndNumber(Compare(a.constellation, b.constellation), a, b);
}

namespace {

using Comparator = int (*)(const SelectionRecord&, const SelectionRecord&);

void SortRange(SelectionRecord* first, SelectionRecord* last, Comparator compare) {
    // The three-way result is turned into the strict "less than" that stable_sort needs, so
    // records that compare equal keep their order.
    std::stable_sort(first, last, [compare](const SelectionRecord& a, const SelectionRecord& b) {
        return compare(a, b) < 0;
    });
}

using PlaceComparator = int (*)(const Observer&, const Instant&, const SelectionRecord&, const SelectionRecord&);

void SortRange(SelectionRecord* first, SelectionRecord* last, const Observer& observer, const Instant& when,
               PlaceComparator compare) {
    // The observer and instant are captured by reference; both outlive the sort.
    std::stable_sort(first, last, [&](const SelectionRecord& a, const SelectionRecord& b) {
        return compare(observer, when, a, b) < 0;
    });
}

// Bodies, Messier and Caldwell objects lead in their own order; the rest follow by catalog.
void SortByGroupThenCatalog(SelectionRecord* records, SelectionRecord* end) {
    SortRange(records, end, CompareSelectionByGroup);
    // After the group sort, tail is the first record whose group lies outside
    // kGroupBody..kGroupCaldwell. Records from there on are re-sorted by catalog; records before
    // keep group and objectIndex order.
    SelectionRecord* tail = std::find_if(records, end, [](const SelectionRecord& r) {
        return r.group < kGroupBody || r.group > kGroupCaldwell;
    });
    // A range of fewer than two records needs no sort.
    if (end - tail >= 2) SortRange(tail, end, CompareSelectionByCatalog);
}

}  // namespace

void SortSelectionRecordsByGroup(int count) {
    // The count is not clamped here; the caller keeps it at or below the capacity.
    if (selectionList.records && count > 1) SortByGroupThenCatalog(selectionList.records, selectionList.records + count);
}

int SortSelectionList(const Observer& observer, const Instant& when, int choice) {
    SelectionRecord* records = selectionList.records;
    // Clamping covers a freed list (-1) and any count above the capacity.
    const int count = std::clamp(selectionList.recordCount, 0, selectionList.capacity);
    if (records && count > 1) {
        SelectionRecord* end = records + count;
        switch (choice) {
            case 0: SortByGroupThenCatalog(records, end); break;
            case 1: SortRange(records, end, CompareSelectionByMagnitude); break;
            case 2: SortRange(records, end, CompareSelectionBySize); break;
            case 3: SortRange(records, end, observer, when, CompareSelectionByTransit); break;
            case 4: SortRange(records, end, CompareSelectionByRA); break;
            case 5: SortRange(records, end, observer, when, CompareSelectionByAltitude); break;
            case 6: SortRange(records, end, CompareSelectionByConstellation); break;
            // Other choices leave the order as it is, but the index is still rebuilt.
            default: break;
        }
    }
    // The index is rebuilt even when no sort ran (fewer than two records, or no records at all),
    // so the filter always applies.
    selectionList.indexCount = FilterSelectionByType(selectionList.categoryFilter, records, count);
    return selectionList.indexCount;
}

// ---------------------------------------------------------------------------------------
// Ephemeris

void UpdateObjectEphemeris(const Observer& observer, const Instant& when) {
    if (!selectionList.records) return;
    const int year = when.year;
    const double jd = when.jdUt;
    const int count = std::clamp(selectionList.recordCount, 0, selectionList.capacity);
    for (int i = 0; i < count; ++i) {
        SelectionRecord& r = selectionList.records[i];
        if (r.catalogCode == kCatalogPlanet) {
            // The bodies are kept as seen from the site, whatever the user's coordinate mode.
            BodyRecord body{};
            // objectIndex picks the body. A body that cannot be placed is skipped and keeps its
            // old values.
            const int placed = ComputePlanet(observer, when, kModeTopocentric, &body, r.objectIndex);
            if (!placed) continue;
            r.rightAscension = static_cast<float>(body.rightAscension);
            r.declination = static_cast<float>(body.declination);
            r.magnitude10 = MagnitudeTenths(body.magnitude);
            r.distance = static_cast<float>(body.distance);
            // Both axes take the body's diameter.
            r.sizeA = r.sizeB = static_cast<std::int16_t>(TruncateToInt(body.diameter));
            // The constellation is looked up at the instant's Julian date, matching the place of
            // date.
            r.constellation = static_cast<std::int16_t>(FindConstellation(body.rightAscension, body.declination, jd));
        } else if (r.catalogCode == kCatalogComet) {
            CometRecord elements;
            CometPlace place{};
            if (!GetCometData(r.objectNumber, &elements)) continue;
            // A comet whose elements cannot be read or placed is skipped and keeps its old values.
            if (!ComputeCometPositionHook(elements, jd, year, &place)) continue;
            r.rightAscension = static_cast<float>(place.rightAscension);
            r.declination = static_cast<float>(place.declination);
            r.constellation = static_cast<std::int16_t>(FindConstellation(place.rightAscension, place.declination, jd));
            r.magnitude10 = MagnitudeTenths(CometMagnitude(elements, place));
        }
    }
    // The hook runs once, after all records have moved.
    InvalidateSelectionProjectionHook();
}

// Only these two catalog codes hold places of date.
bool IsPlaceOfDate(int catalogCode) { return catalogCode == kCatalogPlanet || catalogCode == kCatalogComet; }
