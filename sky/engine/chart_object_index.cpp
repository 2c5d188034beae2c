#include "sky/engine/chart_object_index.h"

#include "catalog/databases.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/sky_matrix.h"

namespace {

bool objectChosen = false;

// The category of each type-filter row 1..6: star, cluster, double star, galaxy, nebula,
// planet (values of GetTypeCategory).
constexpr int kRowCategory[7] = {0, kGroupByCatalog, kGroupClusters, kGroupMultipleStars,
                                 kGroupGalaxies, kGroupNebulae, kGroupBody};

bool IsCategoryRow(int row) { return row >= 1 && row <= 6; }

bool TypeShown(int type) { return type >= 0 && type < kObjectTypeCount && ObjectTypeTable[type].shown; }

// Above the horizon of the sky matrix (the visible-sky mode lists only those).
bool AboveHorizon(const SelectionRecord& r) {
    std::int32_t x = 0, y = 0, z = 0;
    ProjectToChart(HoursToFixedAngle(r.rightAscension), DegreesToFixedAngle(r.declination), &x, &y, &z);
    return z >= 0;
}

bool ListedInMode(const SelectionRecord& r, int mode) {
    switch (mode) {
        case kChartModeSkyMap:
        case kChartModeHorizon: return r.offChart == 0;
        case kChartModeVisibleSky: return AboveHorizon(r);
        default: return true;
    }
}

// The chart form's object list, when the form is shown.
platform::Window ObjectPopupList() { return FindListView(GetActiveForm(), kObjectPopupList); }

void ShowRowCount() {
    const platform::Window list = ObjectPopupList();
    if (list) FillList(list, nullptr, selectionList.indexCount > 0 ? selectionList.indexCount : 0);
}

}  // namespace

bool ChartObjectChosen() { return objectChosen; }
void SetChartObjectChosen(bool chosen) { objectChosen = chosen; }

int SelectChartObject(const ObjectRef& block, int position) {
    if (position < 0) position = CatalogToFinderIndex(block);
    objectChosen = true;
    const SelectionList& list = selectionList;
    if (!list.records || !list.index) return -1;
    if (list.indexCount < 0 || list.recordCount < 0) SetSelectionRecordCount(0);
    const int slot = list.recordCount;

    ChartInitSelectionCriteria(0, 0, 0);

    // The record is built at the index count: point that at the end of the records for the
    // one call, so that the duplicate check also covers records the filter hides.
    const int rows = list.indexCount;
    SetSelectionIndexCount(slot);
    // An object of the user catalog is listed by its row there, which its own number is not.
    const int userRow = block.catalog == kCatalogUser ? FindUserObjectIndex(block) : -1;
    const int added =
        AddObjectToSelection(userRow >= 0 ? userRow : static_cast<int>(block.number), position, list.records, block);
    if (!added) {
        SetSelectionIndexCount(rows);
        // A Messier or Caldwell object is listed under the record it stands for.
        const int record = FindSelectionRecord(list.records, ListedObjectOf(block));
        const int row = record < 0 ? -1 : FindSelectionPos(record);
        if (row < 0) {
            chartFilterRow = 0;
            chartSelectionIndex = -1;
            return -1;
        }
        chartSelectionIndex = row;
        return row;
    }

    ProjectObjects(&list.records[slot], 1, SelectionListMarks(slot));
    SetSelectionRecordCount(slot + 1);
    // The new record's row, or none when the chart type does not list it (a place below the
    // horizon of the sky map): the last row is another object.
    return BuildObjectPopupIndex(slot);
}

bool MakeChartRowCurrent(int row) {
    const SelectionList& list = selectionList;
    if (!list.records || !list.index || row < 0 || row >= list.indexCount) return false;
    const int record = GetSelectionObject(row);
    if (record < 0 || record >= ChartRecordCount()) return false;
    chartSelectionIndex = row;
    SetSelectionPosition(row);
    objectChosen = true;
    SetChartViewFromListedRecord(list.records[record]);
    TurnChartToObject();
    return true;
}

void MakeChartPlaceCurrent(const ObjectRef& place) {
    chartSelectionIndex = -1;
    SetSelectionPosition(-1);
    objectChosen = true;
    SetChartView(&place);
    TurnChartToObject();
}

ObjectRef CataloguedChartObject(const ObjectRef& view) {
    ObjectRef object = view;
    const int record = ChartRowRecord(chartSelectionIndex);
    if (record >= 0) {
        const SelectionRecord& r = selectionList.records[record];
        if (r.typeCode == view.type && static_cast<std::uint32_t>(r.catalogCode) == view.catalog)
            object.number = static_cast<std::uint32_t>(r.objectNumber);
    }
    TakeCatalogSizes(&object);
    return object;
}

int HandObjectToChart(const ObjectRef& block, int position) {
    const int row = SelectChartObject(block, position);
    if (MakeChartRowCurrent(row)) return row;
    MakeChartPlaceCurrent(block);
    return -1;
}

int BuildObjectPopupIndex(int keep) {
    const SelectionList& list = selectionList;
    if (!list.index || !list.records || !selectionListPtr) return -1;
    const int position = list.currentPosition;
    const int positionRecord = position >= 0 && position < list.indexCount ? GetSelectionObject(position) : -1;
    ClearSelectionIndex();

    const bool filtered = IsCategoryRow(chartFilterRow);
    const int mode = ChartMode();
    const int count = ChartRecordCount();
    int rows = 0;
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = list.records[i];
        if (filtered && i != keep && !TypeShown(r.typeCode)) continue;
        if (!ListedInMode(r, mode)) continue;
        SetSelectionIndexEntry(rows, i);
        ++rows;
    }
    SetSelectionIndexCount(rows);

    int row = keep < 0 ? -1 : FindSelectionPos(keep);
    if (rows == 0)
        row = -1;
    else if (row >= rows || row < -1)
        row = 0;
    chartSelectionIndex = row;
    // The list's current position names a record for the object forms and the chart's
    // information: it keeps naming that one, not whichever lands at its number.
    if (positionRecord >= 0) SetSelectionPosition(FindSelectionPos(positionRecord));
    return row;
}

void RebuildObjectPopup() {
    const SelectionList& list = selectionList;
    if (chartFilterRow == kFilterRowClearList) {
        // The command runs once: left at "Clear List", the next rebuild (after any list
        // change) would empty the user's list again.
        ClearObjectSelection();
        ClearSelectionIndex();
        if (list.records) {
            SetSelectionIndexCount(0);
            SetSelectionRecordCount(0);
        }
        chartSelectionIndex = -1;
        chartFilterRow = 0;
        ShowRowCount();
        return;
    }
    // The list commands of rows 8..10 open the list forms from the chart's commands; here
    // they rebuild the rows like the categories.
    const int keep =
        chartSelectionIndex >= 0 && chartSelectionIndex < list.indexCount ? GetSelectionObject(chartSelectionIndex) : -1;
    BuildObjectPopupIndex(keep);
    ShowRowCount();
}

void RefreshObjectPopup() {
    if (chartSelectionIndex < 0 || chartSelectionIndex >= selectionList.indexCount) return;
    const platform::Window list = ObjectPopupList();
    if (!list) return;
    FillList(list, nullptr, selectionList.indexCount);
    SetPopupList(kObjectPopupTrigger, kObjectPopupList, chartSelectionIndex);
}

void ApplyChartTypeFilter() {
    const platform::Window list = FindListView(GetActiveForm(), kFilterPopupList);
    ApplyChartTypeFilterRow(list ? ListSelectionMark(list) : chartFilterRow);
}

void ApplyChartTypeFilterRow(int row) {
    if (row >= 0 && row != chartFilterRow) {
        chartFilterRow = row;
        for (int t = 0; t < kObjectTypeCount; ++t)
            SetObjectTypeShown(t, !IsCategoryRow(row) || GetTypeCategory(t) == kRowCategory[row]);
    }
    RebuildObjectPopup();
}
