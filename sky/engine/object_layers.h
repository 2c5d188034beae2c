#pragma once
// The deep-sky layer of the chart: the objects of the object index file in view, read zone
// by zone in declination, each drawn with its symbol and remembered in `objectBuffer`
// (catalog/chart_buffers.h) for tap identification; the object symbols and ellipses that
// other forms draw too; and the search of the selection records by pixel.
//
// objectBuffer entries, 24 bytes: s16 at 0 the index entry's selection number, s16 at 2
// catalog code, u32 at 4 number, s16 at 8 type code, s32 at 12 and 16 right ascension and
// declination (8.24), s16 at 20 and 22 x and y. A first halfword of kObjectBufferEnd ends
// the list. The layout is written and read only by the accessors below: every reader goes
// through them, so a change of layout cannot leave a reader at the old offsets.
#include <cstddef>
#include <cstdint>

#include "catalog/byte_order.h"
#include "catalog/chart_buffers.h"

#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "sky/engine/sky_matrix.h"

struct SelectionRecord;

inline constexpr int kObjectBufferEntrySize = 24;
inline constexpr int kObjectBufferEntries = static_cast<int>(kObjectBufferSize / kObjectBufferEntrySize);  // 900

// The objects inside viewRect down to the zoom level's object limit. With view null the chart's plane (modes 0 and 1) is used,
// else the sky view (visibleSkyOnly: objects below the horizon are left out; positions are
// in the view's window). Objects already among the `count` selection records (same catalog
// and number, or within 2 pixels of a visible record) are left to the selection layer.
// With "Obj. Names" each buffered object gets its catalog label unless an earlier one lies
// closer than 40 x 10 pixels; the second form takes that choice from the caller.
void DrawDeepSkyObjects(const SelectionRecord* records, int count, const Bounds& viewRect, int zoom,
                        const SkyView* view, int visibleSkyOnly);
void DrawDeepSkyObjects(const SelectionRecord* records, int count, const Bounds& viewRect, int zoom,
                        const SkyView* view, int visibleSkyOnly, bool labelled);

// The symbol of an object type (codes of catalog/object_types.h) centred on (x, y). For
// planets (27) the variant is the body index: the Moon draws its phase icon.
void DrawObjectSymbol(int typeCode, int variant, int x, int y);
// How far from its point the symbol DrawObjectSymbol draws reaches (pixels): what a tap
// on the object may touch. 0 for a type drawn without a symbol (stars, constellations).
int ObjectSymbolReach(int typeCode, int variant);


// The first visible selection record among `count` whose pixel lies within +-tolerance of
// (x - originX, y - originY) and that passes the category filter; -1 when none.
int FindSelectionRecordAt(const SelectionRecord* records, int count, int originX, int originY, int x, int y,
                          int tolerance);

struct ObjectBufferEntry {
    std::int16_t selectionNumber;
    std::int16_t catalog;
    std::uint32_t number;
    std::int16_t type;
    std::int32_t ra;
    std::int32_t dec;
    std::int16_t x;
    std::int16_t y;
};

namespace objectentry {
// The byte offsets of an entry's fields; only the accessors below use them.
inline constexpr std::size_t kSelectionNumber = 0;
inline constexpr std::size_t kCatalog = 2;
inline constexpr std::size_t kNumber = 4;
inline constexpr std::size_t kType = 8;
inline constexpr std::size_t kRa = 12;
inline constexpr std::size_t kDec = 16;
inline constexpr std::size_t kX = 20;
inline constexpr std::size_t kY = 22;
static_assert(kY + 2 == static_cast<std::size_t>(kObjectBufferEntrySize));

inline std::uint8_t* At(int position) {
    return objectBuffer + static_cast<std::size_t>(position) * kObjectBufferEntrySize;
}
}  // namespace objectentry

// Whether the entry at `position` is the end marker.
inline bool IsObjectBufferEnd(int position) {
    return le::I16(objectentry::At(position), objectentry::kSelectionNumber) == kObjectBufferEnd;
}
// Entries before the end marker (0 without a buffer), and the entry at a position.
inline int ObjectBufferCount() {
    if (!objectBuffer) return 0;
    int n = 0;
    while (n < kObjectBufferEntries && !IsObjectBufferEnd(n)) ++n;
    return n;
}
inline ObjectBufferEntry GetObjectBufferEntry(int position) {
    using namespace objectentry;
    const std::uint8_t* b = At(position);
    return {le::I16(b, kSelectionNumber), le::I16(b, kCatalog), le::U32(b, kNumber), le::I16(b, kType),
            le::I32(b, kRa),              le::I32(b, kDec),     le::I16(b, kX),      le::I16(b, kY)};
}
// Writes an entry, or the end marker, at a position.
inline void PutObjectBufferEntry(int position, const ObjectBufferEntry& e) {
    using namespace objectentry;
    std::uint8_t* b = At(position);
    le::PutI16(b, kSelectionNumber, e.selectionNumber);
    le::PutI16(b, kCatalog, e.catalog);
    le::PutU32(b, kNumber, e.number);
    le::PutI16(b, kType, e.type);
    le::PutI32(b, kRa, e.ra);
    le::PutI32(b, kDec, e.dec);
    le::PutI16(b, kX, e.x);
    le::PutI16(b, kY, e.y);
}
inline void PutObjectBufferEnd(int position) {
    le::PutI16(objectentry::At(position), objectentry::kSelectionNumber, kObjectBufferEnd);
}

// The first entry within +-tolerance of (x, y) (-1 for none or an empty buffer).
int FindObjectTapEntry(int x, int y, int tolerance);
