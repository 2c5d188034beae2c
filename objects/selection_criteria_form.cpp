/*
 * Shows the global `selectionCriteria` in popup lists and date and time fields, reads them back,
 * and runs the search buttons. MakeControls builds the controls and sets `criteriaWindow`. Every
 * list filler checks `criteriaWindow` and does nothing while it is unset, and
 * ReleaseSelectionCriteriaForm clears it. FillSelectionCriteriaForm puts the criteria into the
 * controls. ReadSelectionCriteriaForm checks the typed date and time, then copies each list's row
 * back into the criteria and sets the search altitude sine and sidereal time. The new, add and
 * remove searches call it before they change the selection list and open the list form. Dispatcher
 * messages reach SelectionCriteriaCommand through the handler table.
 */
#include "objects/selection_criteria_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "astro/angle_text.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/oculars.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "objects/object_search.h"
#include "objects/objects_services.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/date_time_form.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/ocular_rows.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_state.h"
#include "sky/observing/sky_brightness.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace criteria_form;

namespace {

// Row 0 of every list is this text. Each reset sets its criterion to 0, which selects this row.
constexpr const char* kNoCriteria = "No Criteria";
// A criterion stores its list row directly, as in `c.visibilityClass = Row(kVisibilityList)`, so
// the order of these texts fixes the stored values.
constexpr const char* kVisibilityRows[5] = {kNoCriteria, "Very Easy", "Easy", "Difficult", "Very Difficult"};
// For example, row 3 "<4" is stored as `magnitudeLimit` 3.
constexpr const char* kMagnitudeRows[9] = {kNoCriteria, "Eyes Limit", "Scope Limit", "<4", "<6",
                                           "<8",        "<10",        "<12",         "<14"};
// Row 10 "Not Visible" is stored as `minAltitude` 10 and turned into degrees by
// MinimumAltitudeDegrees.
constexpr const char* kElevationRows[11] = {kNoCriteria, "Visible", ">15\xB0", ">20\xB0", ">25\xB0",     ">30\xB0",
                                            ">35\xB0",   ">40\xB0", ">45\xB0", ">50\xB0", "Not Visible"};
// The highest year a typed date may have.
constexpr int kDateYearHighest = 2199;

// Set by MakeControls and cleared by ReleaseSelectionCriteriaForm only when the closing window is
// this one.
Window criteriaWindow;
// The catalog codes of the catalog list's rows (row 0: none).
std::vector<int> catalogRowCodes;

// The fill helpers use this to skip work while no window exists.
bool FormShown() { return platform::IsWindow(criteriaWindow); }

// A negative selection, meaning no row is chosen, reads as row 0, the "No Criteria" row.
int Row(int listId) { return std::max(GetListSelection(listId), 0); }

// Writes the criteria's own date and time, not the observing time, into the two fields.
void ShowCriteriaDate() {
    const SelectionCriteria& c = selectionCriteria;
    char text[40];
    FormatDate(text, c.day, c.month, c.year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute);
    // Cuts the text at five characters, so a value wider than two digits cannot make the field
    // longer than "HH:MM".
    text[5] = '\0';
    SetField(kTime, text);
}

// Does nothing before MakeControls has set `criteriaWindow`.
void FillTexts(int listId, const std::vector<const char*>& texts) {
    if (!FormShown()) return;
    FillList(platform::GetDialogItem(criteriaWindow, static_cast<std::uint16_t>(listId)), texts.data(),
             static_cast<int>(texts.size()));
}

// Keeps `catalogRowCodes` parallel to the list texts, so row r shows the catalog with code
// `catalogRowCodes[r]`.
void FillCatalogList() {
    const char* names[kMaxCatalogListEntries] = {};
    int codes[kMaxCatalogListEntries] = {};
    // The loop also bounds the count by the array size, so a count larger than the arrays cannot
    // overrun them.
    const int n = GetCatalogList(names, codes);
    std::vector<const char*> texts{kNoCriteria};
    // Starts again from the single code 0 for the "No Criteria" row, so a refill never keeps stale
    // codes.
    catalogRowCodes.assign(1, 0);
    for (int i = 0; i < n && i < kMaxCatalogListEntries; ++i) {
        texts.push_back(names[i]);
        catalogRowCodes.push_back(codes[i]);
    }
    FillTexts(kCatalogList, texts);
}

void FillTypeList() {
    std::vector<const char*> texts{kNoCriteria};
    // Starts at type 1 so that type t lands on row t, matching `c.objectType = Row(kTypeList)`.
    for (int t = 1; t < kObjectTypeCount; ++t) texts.push_back(ObjectTypeTable[t].name);
    FillTexts(kTypeList, texts);
}

void FillConstellationList() {
    std::vector<const char*> texts{kNoCriteria};
    // Constellation table entry i lands on row i + 1.
    for (const ConstellationEntry& e : ConstellationTable) texts.push_back(e.name);
    FillTexts(kConstellationList, texts);
}

void FillEyepieceList() {
    if (!FormShown()) return;
    // Passes no texts because DrawItem draws these rows itself through DrawEyepieceRow. The row
    // count is HasEyepieceDb() plus one for row 0.
    FillList(platform::GetDialogItem(criteriaWindow, kEyepieceList), nullptr, HasEyepieceDb() + 1);
}

// The typed date ("/" between the numbers in the device's order) and time ("HH:MM"),
// checked as the date and time form checks them.
bool ReadTypedDateTime(int* year, int* month, int* day, int* hour, int* minute) {
    char text[257] = {};
    GetField(kDate, text, sizeof text);
    int a = 0, b = 0, y = 0;
    // The three numbers separated by '/' arrive in typed order, and the year is always the third.
    if (!ParseSexagesimal(text, '/', &a, &b, &y)) return false;
    // Date order 0 reads "03/14/2024" as month 3, day 14. Any other order reads "14/03/2024" the
    // same way.
    const bool monthFirst = GetDateOrder() == 0;
    const int m = monthFirst ? a : b, d = monthFirst ? b : a;
    // The day is checked against the month's real length, so a date such as 30 February fails.
    if (y < 0 || y > kDateYearHighest || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    char time[64] = {};
    GetField(kTime, time, sizeof time);
    const char* colon = std::strchr(time, ':');
    if (!colon) return false;
    // The hours are the text before the colon and the minutes the text after it, limited to 23 and
    // 59.
    const std::string hours(static_cast<const char*>(time), colon);
    int h = 0, mi = 0;
    if (!ParseTypedTimeField(hours.c_str(), 23, &h) || !ParseTypedTimeField(colon + 1, 59, &mi)) return false;
    *year = y, *month = m, *day = d, *hour = h, *minute = mi;
    return true;
}

void ClearList() { EmptySelectionList(); }

// Drops the form history before moving to the list form.
void OpenList() {
    DropFormHistory();
    GotoForm(FormId::NightTripper);
}

void SearchAndReport() {
    // The list is reported only when the search returns true.
    if (SearchAllCategories(CurrentObserver())) ReportFullSelectionList();
}

// Works on a copy and stores it with SetSelectionCriteria, then moves the three vision popups back
// to row 0 to match.
void ResetVision() {
    SelectionCriteria c = selectionCriteria;
    c.visibilityClass = 0;
    c.eyepiece = 0;
    c.magnitudeLimit = 0;
    SetSelectionCriteria(c);
    SetPopupList(kVisibilityPopup, kVisibilityList, 0);
    SetEyepieceField(0, kEyepiecePopup, kEyepieceList, kNoCriteria);
    SetPopupList(kMagnitudePopup, kMagnitudeList, 0);
}

// A `searchKind` of 0 matches `catalogRowCodes[0]`, so catalog row 0 agrees with the stored value.
void ResetObject() {
    SelectionCriteria c = selectionCriteria;
    c.searchKind = 0;
    c.objectType = 0;
    c.constellation = 0;
    c.minAltitude = 0;
    SetSelectionCriteria(c);
    SetPopupList(kCatalogPopup, kCatalogList, 0);
    SetPopupList(kTypePopup, kTypeList, 0);
    SetPopupList(kConstellationPopup, kConstellationList, 0);
    SetPopupList(kElevationPopup, kElevationList, 0);
}

void EditCriteriaDate() {
    const SelectionCriteria& c = selectionCriteria;
    // A criteria year of 0 means no date is stored, so the device clock is used instead.
    if (c.year == 0)
        SetObservingTimeToDeviceClock();
    else
        SetObservingInstant(ObservingDateTime{c.year, c.month, c.day, c.hour, c.minute, 0});
    // The observing time has already been replaced here, even when the dialog below is cancelled.
    const ObservingDateTime& t = observingDateTime;
    int y = t.year, mo = t.month, d = t.day, h = t.hour, mi = t.minute, s = t.second;
    // A cancelled dialog returns here, leaving the fields as they were.
    if (!EditDateTime(&y, &mo, &d, &h, &mi, &s)) return;
    SetObservingDateTime(y, mo, d, h, mi, s);
    ShowCriteriaDate();
}

void DrawSelectionCriteriaForm() {
    // Puts this form on the history, which OpenList drops again.
    PushFormHistory(FormId::SelectionCriteria);
    for (int id : {kDateLabel, kDateRowLabel, kDate, kTime, kNow, kShowList, kNewSearch, kAddSearch, kRemoveMatching})
        ShowObject(criteriaWindow, id);
    // Loads star table 0 before FillSelectionCriteriaForm runs.
    LoadStarTable(0);
    FillSelectionCriteriaForm();
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "Choose Selection Criteria");
    // Each pair gives a button id and the bitmap id passed to InitButton.
    const std::pair<int, int> buttons[] = {{kNewSearch, 2251}, {kAddSearch, 2249}, {kRemoveMatching, 2250},
                                           {kShowList, 5074},  {kNow, 120},        {kResetVision, 1975},
                                           {kResetObject, 1975}, {kResetBoth, -1}, {kHelp, 5076}};
    for (const auto& [id, bitmap] : buttons) InitButton(w, id, bitmap, 0, 0);
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
    // Rows show the last one added first: the fixed lists go in from their ends.
    for (int i = 4; i >= 0; --i) AppendListItem(w, kVisibilityList, kVisibilityRows[i]);
    for (int i = 8; i >= 0; --i) AppendListItem(w, kMagnitudeList, kMagnitudeRows[i]);
    for (int i = 10; i >= 0; --i) AppendListItem(w, kElevationList, kElevationRows[i]);
    // Must come before the fill calls, which do nothing while `criteriaWindow` is unset.
    criteriaWindow = w;
    FillEyepieceList();
    FillCatalogList();
    FillTypeList();
    FillConstellationList();
    const SelectionCriteria& c = selectionCriteria;
    // Vision popups and elevation start on the stored rows. Catalog, type and constellation start
    // on row 0 until FillSelectionCriteriaForm finds their rows.
    InitPopupList(w, kVisibilityPopup, kVisibilityList, -1, 0, c.visibilityClass);
    InitPopupList(w, kEyepiecePopup, kEyepieceList, -1, 13, c.eyepiece);
    InitPopupList(w, kMagnitudePopup, kMagnitudeList, -1, 0, c.magnitudeLimit);
    InitPopupList(w, kCatalogPopup, kCatalogList, -1, 13, 0);
    InitPopupList(w, kTypePopup, kTypeList, -1, 13, 0);
    InitPopupList(w, kConstellationPopup, kConstellationList, -1, 13, 0);
    InitPopupList(w, kElevationPopup, kElevationList, -1, 0, c.minAltitude);
    for (int id : {kVisionLabel, kObjectLabel, kDateLabel}) InitLabel(w, id);
}

void ReleaseSelectionCriteriaForm(Window w) {
    *FormRedrawFlag(FormId::SelectionCriteria) = 1;
    for (int id : {kTitle, kHelp, kResetVision, kResetObject, kResetBoth, kNow, kShowList, kNewSearch, kAddSearch,
                   kRemoveMatching, kDate, kTime, kVisibilityPopup, kEyepiecePopup, kMagnitudePopup, kCatalogPopup,
                   kTypePopup, kConstellationPopup, kElevationPopup, kVisionLabel, kObjectLabel, kDateLabel})
        ReleaseControl(w, id);
    // A window that is not the current one leaves `criteriaWindow` alone.
    if (criteriaWindow == w) criteriaWindow = Window{};
}

}  // namespace

void SetCriteriaToNow() {
    // Sets the observing time from the clock first, because CopyObservingDateToCriteria copies
    // from that time.
    SetObservingTimeToDeviceClock();
    CopyObservingDateToCriteria();
    ShowCriteriaDate();
}

void FillSelectionCriteriaForm() {
    const SelectionCriteria& c = selectionCriteria;
    SetSearchLatitude(CurrentObserver());
    const bool userTime = preferences.word[pref::timeUpdateMode] != 0;
    // With an empty selection list, the list and record count are reset. The criteria's date then
    // comes from the observing time when that time is user set and has a year, and from the clock
    // otherwise.
    if (selectionList.indexCount < 1) {
        ClearList();
        SetSelectionRecordCount(0);
        if (userTime && observingDateTime.year != 0)
            CopyObservingDateToCriteria();
        else
            SetCriteriaToNow();
    }
    FillEyepieceList();
    FillCatalogList();
    // The catalog row is found by searching for the stored code.
    auto row = std::find(catalogRowCodes.begin(), catalogRowCodes.end(), static_cast<int>(c.searchKind));
    // A negative code, or one not in the current catalog list, becomes 0 and selects row 0.
    if (c.searchKind < 0 || row == catalogRowCodes.end()) {
        SetCriteriaSearchKind(0);
        row = catalogRowCodes.begin();
    }
    SetPopupList(kCatalogPopup, kCatalogList, static_cast<int>(row - catalogRowCodes.begin()));
    FillTypeList();
    // A type outside 0 to kObjectTypeCount − 1 is reset to 0.
    if (c.objectType >= kObjectTypeCount || c.objectType < 0) SetCriteriaObjectType(0);
    SetPopupList(kTypePopup, kTypeList, c.objectType);
    SetPopupList(kVisibilityPopup, kVisibilityList, c.visibilityClass);
    // The eyepiece field goes through SetEyepieceField rather than SetPopupList, because its rows
    // are drawn by DrawItem.
    SetEyepieceField(c.eyepiece, kEyepiecePopup, kEyepieceList, kNoCriteria);
    SetPopupList(kMagnitudePopup, kMagnitudeList, c.magnitudeLimit);
    FillConstellationList();
    SetPopupList(kConstellationPopup, kConstellationList, c.constellation);
    SetPopupList(kElevationPopup, kElevationList, c.minAltitude);
    if (!userTime) SetCriteriaToNow();
    ShowCriteriaDate();
}

bool ReadSelectionCriteriaForm() {
    // Refuses a bad date or time before anything is copied.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (!ReadTypedDateTime(&year, &month, &day, &hour, &minute)) {
        ShowMessage("Please enter a valid date and time.", "");
        return false;
    }
    SelectionCriteria c = selectionCriteria;
    c.objectType = static_cast<std::int16_t>(Row(kTypeList));
    // Only the nebula type sets a type class, taken from its table entry. Every other type stores
    // 0.
    c.typeClass = c.objectType == kTypeNebula ? ObjectTypeTable[kTypeNebula].typeClass : 0;
    c.visibilityClass = static_cast<std::int16_t>(Row(kVisibilityList));
    c.eyepiece = static_cast<std::int16_t>(Row(kEyepieceList));
    // These are cleared first, so "No Criteria" or a failed lookup leaves them at zero.
    c.eyepieceFocalLength = 0;
    c.eyepieceApparentField = 0;
    if (c.eyepiece > 0) {
        float field = 0, focal = 0;
        // Row r is eyepiece r − 1, because row 0 is "No Criteria".
        if (GetEyepieceByIndex(c.eyepiece - 1, &field, &focal, nullptr, 0)) {
            c.eyepieceApparentField = field;
            // The focal length is truncated to a whole number, so 25.4 becomes 25.
            c.eyepieceFocalLength = static_cast<std::int16_t>(focal);
        }
    }
    c.magnitudeLimit = static_cast<std::int16_t>(Row(kMagnitudeList));
    c.constellation = static_cast<std::int16_t>(Row(kConstellationList));
    c.minAltitude = static_cast<std::int16_t>(Row(kElevationList));
    // Must follow the `minAltitude` read, because it derives from that row.
    searchAltitudeSine = FixedAltitudeSine(MinimumAltitudeDegrees(c.minAltitude));
    const int catalogRow = Row(kCatalogList);
    // Maps the row back to its catalog code. A row past the code table stores 0.
    c.searchKind = static_cast<std::int16_t>(
        catalogRow < static_cast<int>(catalogRowCodes.size()) ? catalogRowCodes[static_cast<std::size_t>(catalogRow)] : 0);
    SetSelectionCriteria(c);
    // The typed instant is set only after the criteria are stored, so the limits below use both.
    SetObservingInstant(ObservingDateTime{year, month, day, hour, minute, 0});
    // The criteria's instant, the sidereal time and the limits of that night.
    searchSiderealTime = UpdateCriteriaLimits(CurrentObserver()).model.localSiderealTime;
    return true;
}

// Clears the object selection, category filter and list before searching, so the new list holds
// only this search's matches.
void StartNewSearch() {
    if (!ReadSelectionCriteriaForm()) return;
    ClearObjectSelection();
    SetSelectionCategoryFilter(0);
    ClearList();
    SearchAndReport();
    OpenList();
}

// Keeps the current list and adds to it, clearing it only when it holds no records.
void StartAddSearch() {
    if (!ReadSelectionCriteriaForm()) return;
    SetSelectionCategoryFilter(0);
    if (selectionList.indexCount < 1) ClearList();
    SearchAndReport();
    OpenList();
}

void StartRemoveMatching() {
    // An empty list is only cleared. The form is not read and the list form is not opened.
    if (selectionList.indexCount <= 0) {
        ClearList();
        return;
    }
    if (!ReadSelectionCriteriaForm()) return;
    // Matching uses the criteria just read, and the projection is invalidated afterwards.
    RemoveMatchingRecords();
    InvalidateSelectionProjection();
    OpenList();
}

int SelectionCriteriaCommand(int id) {
    // Ids outside kEyepieceList to kResetObject return 0 without the switch. Ids inside that range
    // with no case also return 0.
    if (id < kEyepieceList || id > kResetObject) return 0;
    switch (id) {
        case kEyepieceList:
            // The eyepiece choice is stored as soon as it is picked. The other lists are read only
            // when a search starts.
            SetCriteriaEyepiece(static_cast<std::int16_t>(Row(kEyepieceList)));
            SetEyepieceField(selectionCriteria.eyepiece, kEyepiecePopup, kEyepieceList, kNoCriteria);
            return 1;
        case kDate:
        case kTime: EditCriteriaDate(); return 1;
        case kNow: SetCriteriaToNow(); return 1;
        case kShowList: OpenList(); return 1;
        case kAddSearch: StartAddSearch(); return 1;
        case kRemoveMatching: StartRemoveMatching(); return 1;
        case kNewSearch: StartNewSearch(); return 1;
        case kHelp:
            // The help text is passed as two parts to ShowMessage.
            ShowMessage("\x95 N Icon: Create a new list with the matching objects.\n\x95 + Icon: Add new matching "
                        "objects to the current list.",
                        "\x95 - Icon: Delete only matching objects from the current list.\n\x95 Trash Icons: Reset "
                        "filters to their default values.");
            return 1;
        case kResetVision: ResetVision(); return 1;
        case kResetObject: ResetObject(); return 1;
        case kResetBoth:
            ResetVision();
            ResetObject();
            return 1;
        default: return 0;
    }
}

int LayoutSelectionCriteriaForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    // Returns 0 when GetResizeDelta reports no change.
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // Bottom-left buttons move only down, bottom-right ones move right and down, and help moves
    // only right.
    for (int id : {kNewSearch, kShowList, kAddSearch}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kRemoveMatching, kResetBoth}) MoveObject(dialog, id, dx, dy, 0, 0);
    MoveObject(dialog, kHelp, dx, 0, 0, 0);
    // Chooses 19 list rows above 240 scaled units of height and 13 otherwise. With a vertical
    // scale of 2, a height of 600 exceeds 480 and gets 19 rows.
    const int rows = height > static_cast<int>(240 * screenScale.vertical) ? 19 : 13;
    for (int id : {kCatalogList, kTypeList, kEyepieceList, kConstellationList}) SetListRows(id, rows);
    return 1;
}

namespace {

LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    // Only the eyepiece list is drawn by the owner. The result is 1 for every list.
    if (list == kEyepieceList) DrawOwnerListItem(w, item, &DrawEyepieceRow);
    return 1;
}

LResult FieldTap(Window, int id) {
    // Tapping the date or the time opens the date and time editor.
    if (id == kDate || id == kTime) SelectionCriteriaCommand(id);
    return 1;
}

LResult Command(Window, int id, int list) {
    switch (id) {
        // Command id 1 acts as the Show List button.
        case 1: return SelectionCriteriaCommand(kShowList);
        case kVisibilityPopup:
        case kEyepiecePopup:
        case kMagnitudePopup:
        case kCatalogPopup:
        case kTypePopup:
        case kConstellationPopup:
        // Forwards the popup's list id. The `|| 1` makes the result 1 even when no case handles
        // that list.
        case kElevationPopup: return SelectionCriteriaCommand(list) || 1;
        default: return SelectionCriteriaCommand(id);
    }
}

// The dispatcher calls these for this form. Close runs ReleaseSelectionCriteriaForm.
constexpr FormHandlers kSelectionCriteriaHandlers = {
    .formId = FormId::SelectionCriteria,
    .makeControls = &MakeControls,
    .layout = &LayoutSelectionCriteriaForm,
    .draw = &DrawSelectionCriteriaForm,
    .titleLine = 1,
    .fieldTap = &FieldTap,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseSelectionCriteriaForm,
};

}  // namespace

LResult SelectionCriteriaForm(Window w, unsigned message, WParam wParam, LParam lParam) {
    // Every message goes through RunForm with the handler table.
    return RunForm(kSelectionCriteriaHandlers, w, message, wParam, lParam);
}
