#pragma once
// The selection list: the one in-memory list of objects the user is working with (a
// search result, a loaded observing list, imported user objects, the chart's object),
// with an index of the entries that pass the category filter and a pointer per entry.
#include <cstddef>
#include <cstdint>

#include "astro/observer.h"
#include "catalog/byte_order.h"
#include "catalog/object_types.h"
#include "catalog/records.h"

// One entry, 76 bytes, stored unchanged in ".lst" files: every offset is file format, and
// EncodeSelectionRecord / DecodeSelectionRecord read and write them field by field.
inline constexpr int kSelectionRecordSize = 76;
inline constexpr int kSelectionLabelLength = 14;
struct SelectionRecord {
    char label[15];               // 0: designation, at most 14 characters, NUL at 14
    std::uint8_t reserved0;       // 15
    std::int32_t objectNumber;    // 16: catalog number, -1 marks an empty slot
    std::int16_t objectIndex;     // 20: position in the source table
    std::int16_t catalogCode;     // 22
    std::int16_t typeCode;        // 24
    std::int16_t constellation;   // 26
    float rightAscension;         // 28: hours
    float declination;            // 32: degrees
    std::int32_t chartX;          // 36
    std::int32_t chartY;          // 40
    std::int16_t positionAngle;   // 44: whole degrees, 0 when unknown
    std::uint8_t reserved1[2];    // 46
    std::int16_t sizeA;           // 48: arc minutes
    std::int16_t sizeB;           // 50
    std::int16_t group;           // 52: the kind of source that added it
    std::int8_t flagValue;        // 54
    std::int8_t morphology;       // 55
    std::int32_t magnitude10;     // 56: magnitude x 10
    std::uint8_t reserved2[8];    // 60
    std::uint16_t offChart;       // 68
    std::uint16_t cleared;        // 70
    float distance;               // 72
};
static_assert(sizeof(SelectionRecord) == 76);
static_assert(offsetof(SelectionRecord, objectNumber) == 16 && offsetof(SelectionRecord, rightAscension) == 28 &&
              offsetof(SelectionRecord, sizeA) == 48 && offsetof(SelectionRecord, magnitude10) == 56 &&
              offsetof(SelectionRecord, offChart) == 68 && offsetof(SelectionRecord, distance) == 72 &&
              offsetof(SelectionRecord, positionAngle) == 44);

// The chart keeps the pixel it last drew a record at in the reserved bytes 60..67 (x, then
// y), which the list file carries along as they stand.
inline constexpr std::size_t kSelectionPixelXAt = 60 - offsetof(SelectionRecord, reserved2);
inline constexpr std::size_t kSelectionPixelYAt = 64 - offsetof(SelectionRecord, reserved2);

inline std::int32_t SelectionPixelX(const SelectionRecord& r) { return le::I32(r.reserved2, kSelectionPixelXAt); }
inline std::int32_t SelectionPixelY(const SelectionRecord& r) { return le::I32(r.reserved2, kSelectionPixelYAt); }
inline void SetSelectionPixel(SelectionRecord& r, std::int32_t x, std::int32_t y) {
    le::PutI32(r.reserved2, kSelectionPixelXAt, x);
    le::PutI32(r.reserved2, kSelectionPixelYAt, y);
}

// The record's bytes in the file layout (kSelectionRecordSize), reserved bytes included.
void EncodeSelectionRecord(const SelectionRecord& record, std::uint8_t* bytes);
// Reads all fields; the label always ends with a NUL at 14.
void DecodeSelectionRecord(const std::uint8_t* bytes, SelectionRecord& record);

struct SelectionList {
    std::int32_t* index;          // capacity entries: record positions passing the filter, -1 past the count
    SelectionRecord* records;     // capacity entries
    int capacity;
    int indexCount;               // -1 right after allocation
    int recordCount;              // 0 right after allocation, -1 once freed
    int currentPosition;          // position in the index of the object in focus, -1 for none
    int categoryFilter;           // 0 all, 1..6 one category
};
extern SelectionList selectionList;
// One pointer per entry: at allocation pointer i is record i; a filter points slot k at
// the record of index entry k.
extern SelectionRecord** selectionListPtr;

// Frees the list, then allocates it for GetSelectionListCapacity entries: the index all
// -1, the records zeroed with object number -1, the pointers at their records; counts
// empty. A failure shows which part could not be made and returns 0.
int AllocSelectionList();

// Frees the list; counts and current position become -1. Harmless when already freed.
void FreeSelectionList();

// The writers of the list's counts and choices, for the forms that search, filter and pick.
// The entry in focus: an index position, -1 for none.
void SetSelectionPosition(int position);
// How many index entries are in use.
void SetSelectionIndexCount(int count);
// A list fresh from allocation (index count -1) starts counting its entries at 0; a list
// with entries keeps them.
void StartSelectionIndex();
// How many records the list holds.
void SetSelectionRecordCount(int count);
// The category the list shows, 0 all, 1..6 one category.
void SetSelectionCategoryFilter(int category);
// Marks every record empty (object number -1) and the index empty; nothing before allocation.
void EmptySelectionList();
// Marks the record at `record` (0 <= record < capacity) as cleared from the chart.
void MarkSelectionRecordCleared(int record);
// The chart's marks on the record at `record` (0 <= record < capacity): the plane point its
// last projection reached, whether that left the record off the chart, and its pixel.
void SetSelectionChartPoint(int record, std::int32_t p, std::int32_t q);
void SetSelectionOffChart(int record, bool off);
void SetSelectionRecordPixel(int record, std::int32_t x, std::int32_t y);
// Names the record at `record` (0 <= record < capacity) by at most 14 characters of `label`.
void SetSelectionLabel(int record, const char* label);
// Points index entry `slot` and its pointer at record `record` (both below the capacity).
void SetSelectionIndexEntry(int slot, int record);
// Every index entry -1; nothing before allocation.
void ClearSelectionIndex();
// Marks the record slot (0 <= slot < capacity) empty: object number -1.
void MarkSelectionSlotEmpty(int slot);
// Takes out record `record` of the first `count` (0 <= record < count <= capacity): later
// records move down one and the slot freed at count - 1 is marked empty. The counts are
// the caller's.
void DropSelectionRecord(int record, int count);

// Entries to allocate for the selection list: the bright stars, a reserve for search
// results and imports, and 5. The bright stars count as at least the default star table,
// so that a missing bright-star file never shrinks the list below what a saved list holds.
int GetSelectionListCapacity();
inline constexpr int kSelectionListReserve = 500;

// The catalog fields of a record from an object: codes, number, place, magnitude x 10,
// distance, sizes (size b as size a when it is 0), flags, morphology and position angle.
// The label, list fields and chart fields are left as they are.
void SetSelectionFromObject(SelectionRecord& record, const ObjectRef& ref);

// The object as the list keeps it: a Messier or Caldwell reference (the catalog and the
// object's place in that list) is the record it stands for (M42 is NGC 1976's record),
// named as given, and `reference` (when given) is set; any other reference is itself, a
// record of the list's own catalog among them (the Coalsack, Caldwell 99 at its own place
// in the sky).
ObjectRef ListedObjectOf(const ObjectRef& given, bool* reference = nullptr);

// Builds a record from the reference at position p = index count (0 while the list is
// fresh) of `records` and sets index[p] = p. The counts are the caller's: it increments
// the index count after each success and sets the record count when the batch is done.
// Messier and Caldwell references (number = list position) are replaced by their object
// record, keeping their display name. Returns 0 without a message when the list is full,
// when the (number, catalog) is already among the first index-count records, or when the
// label would index a table outside its rows (a constellation number past 88).
int AddObjectToSelection(int objectIndex, int group, SelectionRecord* records, const ObjectRef& ref);
// Removes the record at pos (0 <= pos < index count): both counts drop by one, later records
// move down, and the slot after the last is marked empty. 1 or 0.
int RemoveSelectionRecord(int pos);
// The position of the first of the record count's records with the reference's number and
// catalog, or -1.
int FindSelectionRecord(const SelectionRecord* records, const ObjectRef& ref);
// The first index position holding `value`, or -1.
int FindSelectionPos(int value);
// index[pos]; -1 for a negative pos.
int GetSelectionObject(int pos);
// True outside the records, without a filter, or when the record's type is in the
// filter's category.
bool IsRecordInCategory(int pos);
// Marks the object types of the category shown (0 and 7 and above: all), then rebuilds the
// index and pointers over the first `count` records in order. Returns the index count.
int FilterSelectionByType(int category, SelectionRecord* records, int count);

// Comparators of the list form's sort choices (negative, zero, positive). Keys that are
// not finite sort after all others.
int CompareSelectionByGroup(const SelectionRecord& a, const SelectionRecord& b);
int CompareSelectionByCatalog(const SelectionRecord& a, const SelectionRecord& b);
int CompareSelectionByMagnitude(const SelectionRecord& a, const SelectionRecord& b);
int CompareSelectionBySize(const SelectionRecord& a, const SelectionRecord& b);
int CompareSelectionByTransit(const Observer& observer, const Instant& when, const SelectionRecord& a,
                              const SelectionRecord& b);
int CompareSelectionByRA(const SelectionRecord& a, const SelectionRecord& b);
int CompareSelectionByAltitude(const Observer& observer, const Instant& when, const SelectionRecord& a,
                               const SelectionRecord& b);
int CompareSelectionByConstellation(const SelectionRecord& a, const SelectionRecord& b);
// The keys the transit and altitude comparators compute from a record's place for the
// observer at the instant (the list form passes the observing date and time).
double SelectionTransitKey(const Observer& observer, const Instant& when, const SelectionRecord& record);
double SelectionAltitudeKey(const Observer& observer, const Instant& when, const SelectionRecord& record);

// Sorts the first record-count records by the list form's sort choice 0..6 (0: by group,
// then the records after the leading groups 1, 2 and 3 by catalog), then rebuilds the
// index for the current category filter; the transit and altitude sorts are for the
// observer at the instant. Returns the index count.
int SortSelectionList(const Observer& observer, const Instant& when, int choice);
// Sorts the first `count` records (count <= capacity) as sort choice 0 does, the index left
// as it stands: a search orders its results before it indexes them.
void SortSelectionRecordsByGroup(int count);

// Moves the planets, comets and asteroids of the list to the instant: place,
// constellation and magnitude (planets also distance and size, in coordinate mode 2).
// Records whose elements cannot be read or placed keep what they held.
void UpdateObjectEphemeris(const Observer& observer, const Instant& when);

// Whether the places of a catalog's records are of date rather than of J2000.0: the
// solar-system bodies (45) and the comets and asteroids (12), which the ephemeris update
// keeps at an instant on the equator of that instant.
bool IsPlaceOfDate(int catalogCode);

