#pragma once
// The chart's object popup (list 1907): its rows are the selection list's index (record
// positions, -1 past the count) with the matching selectionListPtr entries, and
// chartSelectionIndex is the current row. The rows are rebuilt from the selection records
// by the type filter row and the chart mode.
#include "catalog/records.h"

inline constexpr int kObjectPopupTrigger = 1906;
inline constexpr int kObjectPopupList = 1907;
inline constexpr int kFilterPopupList = 1909;
// Filter rows 7..10 are list commands, not categories.
inline constexpr int kFilterRowClearList = 7;

// Lists the object of a block for the chart: it is added at the end of the selection list
// (position: the finder catalog position of the object, a negative one taking the object's
// own), projected, and its row becomes the current popup row. An object already listed
// keeps its record and its row becomes current. Returns the popup row, or -1 (no row
// current) when the object is neither added nor listed (a full list, its row hidden by the
// filter, which then goes back to "All", or a place the chart type does not list).
// The chart's object itself is set by the callers (HandObjectToChart, a tap).
int SelectChartObject(const ObjectRef& block, int position);

// A row of the object popup (its position in the list's index as it stands) becomes the
// chart's object: the popup's row, the list's current position and the object the GoTo,
// the Sync, the info and the object forms read all name its record, and the sky views turn
// to it when they next draw (TurnChartToObject). False, changing nothing, for a row that
// names no record.
bool MakeChartRowCurrent(int row);
// A place outside the list becomes the chart's object, with no row and no list position;
// the sky views turn to it when they next draw.
void MakeChartPlaceCurrent(const ObjectRef& place);
// How another form or command hands an object to the chart: SelectChartObject, then the
// object's row becomes the chart's object, or, without a row, the object itself. Returns
// the row or -1.
int HandObjectToChart(const ObjectRef& block, int position);

// The chart's object (the view given, the chart's own) as its catalog numbers it, for a
// form or a command it is handed to: a view made from a list record holds the record's
// place in its source table + 1, no number of its catalog (M42's record, NGC 1976, would be
// "NGC 42"), and the sizes in the whole arc minutes the list keeps. The current row's
// record, when it is the view's, gives the number, and a deep-sky object its catalog's
// sizes.
ObjectRef CataloguedChartObject(const ObjectRef& view);

// Whether the user chose the current object (a tap, a list row, the finder, the mount's
// place); the row shown at start is none. The chart asks it before a GoTo.
bool ChartObjectChosen();
void SetChartObjectChosen(bool chosen);

// Rebuilds the rows: a record is listed when it passes the type filter (or is the record
// to keep) and, by chart mode, is on the chart (modes 0 and 1), above the horizon (mode 3),
// or always (modes 2 and 4). The current row becomes the kept record's row, -1 when there
// are no rows or the record is not listed. The list's current position follows its record
// into the new rows (-1 when it is not listed there). Returns the current row.
int BuildObjectPopupIndex(int keep);

// Rebuilds the rows keeping the current record; filter row 7 ("Clear List") instead clears
// the current selection and empties the list and the rows.
void RebuildObjectPopup();

// When the current row is valid, fills the object popup of the chart form with the rows and
// selects the current one. Nothing while the chart form is not shown.
void RefreshObjectPopup();

// Applies the type-filter popup's row (list 1909 of the chart form): a new row 1..6 shows
// only the object types of its category ("Star", "Cluster", "Double Star", "Galaxy",
// "Nebula", "Planet"), 0 and 7 and above show all; then the rows are rebuilt.
void ApplyChartTypeFilter();
// The same for a given row.
void ApplyChartTypeFilterRow(int row);
