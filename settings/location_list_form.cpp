/*
 * Shows the towns of the location database in an owner-drawn list and lets the user pick one as
 * the site's location. On the first paint, InitLocationList opens the database, counts its rows
 * and fills the list with that many empty rows, which DrawLocationRow paints from each record. A
 * tap on a row, or a page key, runs TakeSelectedRow: it shows the town's coordinates and records
 * the choice, which Ok keeps and Cancel clears. The list's window procedure is replaced so that
 * page keys reach the form even while the list has the focus.
 */
#include "settings/location_list_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalog/display_angles.h"
#include "catalog/location_choice.h"
#include "catalog/locations.h"
#include "core/report.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/scratch_text.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace location_list;

namespace {

// A coordinate in the user's degree format with its hemisphere letter.
void ShowCoordinate(int id, double value, const char* positive, const char* negative) {
    // The degree text is built from the absolute value and the sign becomes the letter, so a
    // latitude of -33.5 shows the text of 33.5 followed by " S".
    char degrees[32];
    DMSToStr(degrees, sizeof degrees, value < 0.0 ? -value : value);
    char text[40];
    std::snprintf(text, sizeof text, "%s%s", degrees, value < 0.0 ? negative : positive);
    SetField(id, text);
}

// The row chosen on the list: its coordinates, and the choice.
void TakeSelectedRow() {
    const int row = GetListSelection(kList);
    // A negative row means nothing is selected, and a row at or beyond locationCount is ignored,
    // so an empty or failed database does nothing here.
    if (row < 0 || row >= locationCount) return;
    LocationRecord town;
    if (!ReadOpenLocation(row, &town)) {
        // The fields keep what they showed, but Ok will take no town.
        ForgetLocationChoice();
        return;
    }
    ShowCoordinate(kLatitude, town.latitude, " N", " S");
    ShowCoordinate(kLongitude, town.longitude, " E", " W");
    // The choice is recorded only after both fields were written.
    ChooseLocation(row);
}


}  // namespace

void InitLocationList() {
    // Whatever happens below, Ok without a row chosen takes no town.
    ForgetLocationChoice();
    // The form is on the way back even without its database, so that Ok leads back.
    PushFormHistory(FormId::LocationList);
    // When the database cannot be opened, the count drops to zero and the controls stay hidden;
    // the page keys and TakeSelectedRow then see an empty list.
    if (!OpenLocationDb()) {
        ClearLocationCount();
        ShowMessage("Could not retreive velkarion_location.ppc database.", "");
        return;
    }
    RecountLocations();
    const Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return;
    for (int id : {kList, kLatitude, kLongitude, kLatitudeLabel, kLongitudeLabel, kLatitudeColon, kLongitudeColon, kOk,
                   kCancel})
        ShowObject(w, id);
    // The rows carry no texts of their own: DrawItem paints each one from its record.
    FillList(platform::GetDialogItem(w, kList), nullptr, locationCount);
}

int LayoutLocationList(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    // At the design size nothing moves and the result is 0.
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // Ok keeps to the left and follows the bottom edge, while Cancel keeps to the bottom-right
    // corner; the coordinate fields and labels follow the bottom, and the list grows by the whole
    // delta.
    MoveObject(dialog, kOk, 0, dy, 0, 0);
    MoveObject(dialog, kCancel, dx, dy, 0, 0);
    for (int id : {kLatitude, kLongitude, kLatitudeLabel, kLongitudeLabel, kLatitudeColon, kLongitudeColon})
        MoveObject(dialog, id, 0, dy, 0, 0);
    MoveObject(dialog, kList, 0, 0, dx, dy);
    return 1;
}

int LocationListCommand(int id) {
    switch (id) {
    case kList:
        TakeSelectedRow();
        return 1;
    case kOk:
        GoBackForm();
        return 1;
    case kCancel:
        ForgetLocationChoice();
        GoBackForm();
        return 1;
    default:
        // Unknown ids give 0, so the caller can handle them.
        return 0;
    }
}

int LocationListKeyDown(int key) {
    // DefaultKeyHook sees every key first; of the rest, only page up and page down are handled.
    if (DefaultKeyHook(key)) return 1;
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown) return 0;
    if (locationCount <= 0) return 1;
    const int last = locationCount - 1;
    const int row = GetListSelection(kList);
    const Window list = platform::GetDialogItem(formWindow, kList);
    // The page size is at least 1, so the selection moves even when the list reports no rows per
    // page.
    const int page = std::max(1, static_cast<int>(platform::SendMessage(list, platform::kMsgListGetCountPerPage, 0, 0)));
    // A page at a time through thousands of towns; only a press at an end goes round.
    int next;
    // With 1000 towns (last 999) and 10 rows a page, page down goes from row 995 to 999, then from
    // 999 round to 0. Page up goes from 5 to 0, then from 0 to 999. With no selection, page down
    // starts at 0 and page up at the last row.
    if (key == platform::kKeyPageDown) next = row < 0 ? 0 : row >= last ? 0 : std::min(row + page, last);
    else next = row < 0 ? last : row == 0 ? last : std::max(row - page, 0);
    SetListSelection(kList, next);
    TakeSelectedRow();
    return 1;
}

namespace {

// The list's own procedure, kept when MakeControls replaces it; every message the list does not
// pass to the form goes to it.
platform::WindowProc listProcBefore = nullptr;

platform::LResult PageKeysToForm(Window list, unsigned message, platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::kMsgKeyDown && (wParam == platform::kKeyPageUp || wParam == platform::kKeyPageDown))
        return platform::SendMessage(platform::GetParent(list), message, wParam, lParam);
    return platform::CallWindowProc(listProcBefore, list, message, wParam, lParam);
}

}  // namespace

// The country is cut to 21 characters and drawn one scale unit from the left, and the town is
// drawn at 95 units. The text goes into the shared txtBuffer, or into a local array when that
// buffer is null.
void DrawLocationRow(int row, Bounds rect, int, int) {
    LocationRecord town;
    if (!ReadOpenLocation(row, &town)) return;
    const int sx = static_cast<int>(screenScale.horizontal);
    char* text = txtBuffer;
    char local[64];
    if (!text) text = local;
    std::snprintf(text, sizeof local, "%.21s", town.country);
    DrawString(text, static_cast<int>(std::strlen(text)), rect.x + sx, rect.y);
    std::snprintf(text, sizeof local, "%s", town.town);
    DrawString(text, static_cast<int>(std::strlen(text)), rect.x + 95 * sx, rect.y);
}

void ReleaseLocationListControls(Window dialog) {
    *FormRedrawFlag(FormId::LocationList) = 1;
    for (int id : {kTitle, kLatitude, kLongitude, kList, kOk, kCancel}) ReleaseControl(dialog, id);
}

namespace {

void MakeControls(Window w) {
    InitTitle(w, kTitle, "LocationList");
    // The button shows bitmap 5074 when that entry exists; otherwise it gets -1 and keeps its
    // text.
    InitButton(w, kOk, platform::FindBitmapEntry(5074) ? 5074 : -1, 0, 0);
    InitButton(w, kCancel, -1, 0, 0);
    InitField(w, kLatitude, 0);
    InitField(w, kLongitude, 0);
    InitList(w, kList, 0, -1, 1);
    // The page keys page the towns also while the list has the focus (after a tap).
    listProcBefore = platform::SetWindowProc(platform::GetDialogItem(w, kList), &PageKeysToForm);
}

// The result is 1 for every list id, including lists that are not painted here.
LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kList) DrawOwnerListItem(w, item, &DrawLocationRow);
    return 1;
}

LResult Key(Window w, int key) {
    // Only the listed key codes are taken from the dispatcher. They run inside DrawOnForm, as
    // commands do.
    if (key != 33 && key != 34 && (key < 37 || key > 40)) return 0;
    DrawOnForm(w, [key] { LocationListKeyDown(key); });
    return 1;
}

void CloseCommand(Window w) {
    // The database is closed before the controls are released.
    CloseLocationDb();
    ReleaseLocationListControls(w);
}

LResult Command(Window w, int id, int) {
    switch (id) {
    // Id 1 runs Ok's path directly, outside DrawOnForm, unlike the form's own buttons.
    case 1:
        LocationListCommand(kOk);
        return 1;
    case kList:
    case kOk:
    case kCancel:
        DrawOnForm(w, [id] { LocationListCommand(id); });
        return 1;
    default:
        return 0;
    }
}

constexpr FormHandlers kLocationListHandlers = {
    .formId = FormId::LocationList,
    .makeControls = &MakeControls,
    .layout = &LayoutLocationList,
    .draw = &InitLocationList,
    .bottomBar = 1,
    .key = &Key,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseLocationListControls,
    .closeCommand = &CloseCommand,
};

}  // namespace

LResult LocationList(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kLocationListHandlers, w, message, wParam, lParam);
}
