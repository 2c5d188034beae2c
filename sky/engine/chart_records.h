#pragma once
// The fields the chart writes into the star table and the selection records, by name.
//
// A `StarRecord` of `brightStarsList` (11 words):
//   word 1, 2  right ascension, declination (8.24 radians; read)
//   word 5, 6  the plane point p, q of the chart (modes 0-1), or the sky-matrix x, y
//   word 7     the sky-matrix z (the sine of the altitude in the horizon frame)
//   word 8, 9  pixel x, y of the plane point (filled by the layers)
//   word 10    hidden: nonzero when the star is not drawn (below the horizon)
// A 76-byte `SelectionRecord` (layout in catalog/selection_list.h):
//   byte 28, 32  right ascension (float hours), declination (float degrees; read)
//   byte 36, 40  (words 9, 10) the plane point p, q, or the sky-matrix x, y: chartX, chartY
//   byte 60, 64  (words 15, 16) pixel x, y, kept in the record's reserved bytes
//   byte 68      hidden: offChart, 1 when the last projection left the object off the chart
#include <cstddef>
#include <cstdint>

#include "catalog/byte_order.h"
#include "catalog/records.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"

static_assert(sizeof(StarRecord) == kStarRecordSize);
static_assert(offsetof(SelectionRecord, chartX) == 36 && offsetof(SelectionRecord, chartY) == 40 &&
              offsetof(SelectionRecord, reserved2) == 60 && offsetof(SelectionRecord, offChart) == 68 &&
              offsetof(SelectionRecord, catalogCode) == 22);

// The selection records the chart may read: the record count, never more than the list
// holds, and 0 while the list is not allocated.
inline int ChartRecordCount() {
    if (!selectionList.records || selectionList.recordCount < 0) return 0;
    return selectionList.recordCount < selectionList.capacity ? selectionList.recordCount : selectionList.capacity;
}

// The record of row `row` of the chart's list; -1 for no row, or a record past those the
// chart may read.
inline int ChartRowRecord(int row) {
    const int record = row >= 0 && row < selectionList.indexCount ? GetSelectionObject(row) : -1;
    return record < ChartRecordCount() ? record : -1;
}
