/*
 * Runs the satellite form. One global state, shared with the views and the searches, holds the
 * form's time, the chosen satellite, the view and the cached results. Commands, keys, pen moves
 * and clock ticks change that state and then call RefreshSatellitesAssistant, which picks the
 * controls and the drawing for viewMode. Any change of time, satellite or filter zeroes listValid,
 * passesValid or tapCount so the next drawing rebuilds. InitSatellitesAssistant runs first as the
 * draw handler and sets up the pass table and the loaded record. CloseSatellitesAssistant undoes
 * this once, whether the form closes by command or by destruction.
 */
#include "satellites/satellites_assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/satellite_import.h"
#include "catalog/star_tables.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/list_view.h"
#include "platform/messages.h"
#include "satellites/satellite_data_page.h"
#include "satellites/satellite_form_units.h"
#include "satellites/satellite_rows.h"
#include "satellites/satellite_searches.h"
#include "satellites/satellite_views.h"
#include "shell/busy_indicator.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/date_time_form.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"
#include "shell/utilities.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/globe/globe_overlay.h"
#include "sky/globe/map_textures.h"
#include "sky/engine/sky_view.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace satellites_form;

// It outlives the form's window: close resets only parts of it, and formYear is kept, so a
// reopened form keeps its last time.
SatellitesAssistantState satellitesAssistant;

namespace {

// Popup rows by view number: the help texts use the same index, and ChangeView refuses numbers
// above kData. MakeControls appends each row table from its last entry down to its first.
constexpr const char* kViewRows[8] = {"Info", "Sky View", "Pass", "Next", "Flare", "Transit", "Globe", "Data"};
// Clock choice 0 stops the timer (see StartClock). Choice 1 follows the device clock or steps one
// second per tick, and choices 2 to 5 add kClockMinutes at each tick.
constexpr const char* kClockRows[6] = {"Clock", "Track", "+1'", "+2'", "+5'", "+10'"};
constexpr const char* kFovRows[13] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0", "45\xB0", "30\xB0",
                                      "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0"};
constexpr const char* kElevationRows[10] = {"Visible", ">5\xB0",  ">10\xB0", ">15\xB0", ">20\xB0",
                                            ">25\xB0", ">30\xB0", ">35\xB0", ">40\xB0", ">45\xB0"};
constexpr const char* kStepRows[5] = {"Auto", "30s", "1mn", "2mn", "3mn"};
// Indexed by clockChoice. Entries 0 and 1 add nothing because choice 0 runs no timer and choice 1
// steps by seconds in PaintSatellitesAssistant.
constexpr int kClockMinutes[6] = {0, 0, 1, 2, 5, 10};
// Rows of the satellite popup's open list on a screen taller than 240 pixels, and on others.
constexpr int kTallSatelliteRows = 17;
constexpr int kShortSatelliteRows = 11;

// Heading and detail of the help button, by view.
constexpr const char* kHelpTexts[8][2] = {
    {"\x95 Display the position and the path of the selected satellite on the earth.\n",
     "All displayed times are local times."},
    {"\x95 Display the position and the path of the selected satellite in the sky.", ""},
    {"\x95 List the next passage of one satellite over your location.", ""},
    {"\x95 List the next satellites visible over your location.", ""},
    {"\x95 List, if any, the visible Iridium satellite Flares visible from your location in the next 24h.\n",
     "\x95 Computation can take several minutes."},
    {"\x95 List, if any, the transit of a satellite in front of the moon and visible from your location in the next "
     "20 days.\n",
     "\x95 Computation can take several minutes."},
    {"\x95 Display the position and path of the selected satellite on the earth.", ""},
    {"\x95 Display the TLE information of the selected satellite.", ""},
};

// The controls that ReleaseControls releases one by one when the window goes.
constexpr int kAllControls[] = {kTitle,     kHelp,     kViewPopup, kBack,           kSatellitePopup, kTime,
                                kDate,      kNow,      kClockPopup, kResultList,    kShowInSky,      kFovPopup,
                                kElevationPopup, kLine1, kLine2,     kExport,        kStepPopup,      kDelete};

// Empty while the form isn't shown. Shown() tests it, so the state functions can run with no
// window and just skip the window calls.
Window formWindow_;
// Set from SatellitesAssistantPenDown's result and cleared by PenUp. While false, pen moves and
// ups return 0 to the default handling.
bool penArmed_ = false;  // a pen-down on the form's own area starts a drag or a tap

bool Shown() { return platform::IsWindow(formWindow_); }
SatellitesAssistantState& S() { return satellitesAssistant; }

// The old timer is always killed first, so choice 0 leaves none running and a new choice starts a
// fresh period.
void StartClock() {
    if (!Shown()) return;
    platform::KillTimer(formWindow_, kClockTimer);
    if (S().clockChoice != 0) platform::SetTimer(formWindow_, kClockTimer, kClockPeriodMs);
}

void ShowFormTime() { ShowSatelliteFormTime(); }

// The form's date and time set to the device clock's, to the second.
void TakeDeviceClock(SatellitesAssistantState& s) {
    const Instant now = DeviceClockInstant(CurrentObserver());
    s.formYear = now.year, s.formMonth = now.month, s.formDay = now.day;
    s.formHour = now.hour, s.formMinute = now.minute, s.formSecond = now.second;
}

// Julian day of the form's date and time, shifted by offsetMinutes. RefreshSatellitesAssistant
// passes 0 for Info and Globe and the site's zone minutes for the Sky View.
double FormJD(int offsetMinutes) {
    const SatellitesAssistantState& s = S();
    return DateTimeToJD(s.formYear, s.formMonth, s.formDay, s.formHour, s.formMinute, s.formSecond, offsetMinutes);
}

void ShowControls(std::initializer_list<int> hidden, std::initializer_list<int> shown) {
    if (!Shown()) return;
    for (int id : hidden) HideObject(formWindow_, id);
    for (int id : shown) ShowObject(formWindow_, id);
}

// Whole rows of the satellite popup's open list on this screen: as many as there are
// records, up to the number the screen's height allows.
int SatelliteListRows(int count, int screenHeight) {
    // With 25 records on a 320-pixel-high screen, min(25, 17) gives 17 rows. With no records,
    // max(1, 0) still gives one row.
    return std::max(1, std::min(count, screenHeight > 240 ? kTallSatelliteRows : kShortSatelliteRows));
}

// The satellite popup's open list shows `rows` whole rows from where it stands, as far as
// the dialog and the screen reach (the menu band below the screen is no room).
void SetSatelliteListRows(Window dialog, int rows) {
    PopupControl* popup = GetPopupControl(platform::GetDialogItem(dialog, kSatellitePopup));
    if (!popup || !platform::IsWindow(popup->list)) return;
    popup->visibleRows = static_cast<std::int16_t>(rows);
    const int rowHeight = std::max(1, platform::ListRowHeight(popup->list));
    const platform::Rect at = platform::GetRectInParent(popup->list);
    const platform::Rect inside = platform::GetClientRect(dialog);
    const int bottom = std::min(inside.bottom, platform::ScreenHeight());
    // Whole rows that fit between the list's top and the lower of the dialog's bottom and the
    // screen's bottom, after the frame above and below; at least one. With bottom 300, top 100,
    // frame 2 and rows of 12, (300-100-4)/12 gives 16 rows and a height of min(rows, 16) x 12 + 4.
    const int room = std::max(1, (bottom - at.top - 2 * kPopupListFrame) / rowHeight);
    const int height = std::min(rows, room) * rowHeight + 2 * kPopupListFrame;
    platform::MoveWindow(popup->list, platform::Rect{at.left, at.top, at.right, at.top + height}, false);
}

// Every result, record count and track span belonged to the old satellite. They drop to zero, and
// the span returns to -1, one orbit.
void TakeSatellite(int satellite) {
    SatellitesAssistantState& s = S();
    s.currentSatellite = satellite;
    LoadCurrentSatellite();
    s.tapCount = 0;
    s.listValid = 0;
    s.passesValid = 0;
    s.trackSpan = -1;
}

}  // namespace

// Keeps the popup's item count in step with the database, and sends the count only when it
// differs. With no satellites the label is cleared even when the form isn't shown.
void FillSatelliteList() {
    const int count = GetSatelliteCount();
    if (Shown()) {
        const PopupControl* popup = GetPopupControl(platform::GetDialogItem(formWindow_, kSatellitePopup));
        if (popup && platform::IsWindow(popup->list)) {
            if (GetListCount(popup->list) != count)
                platform::SendMessage(popup->list, platform::kMsgListSetItemCount, static_cast<platform::WParam>(count), 0);
            SetSatelliteListRows(formWindow_, SatelliteListRows(count, S().screenHeight));
        }
    }
    if (count == 0) SetPopupLabel(kSatellitePopup, "");
}

void ShowSatelliteFormTime() {
    const SatellitesAssistantState& s = S();
    char text[40];
    FormatDate(text, s.formDay, s.formMonth, s.formYear);
    SetField(kDate, text);
    // The % 100 keeps each value to two digits in the field.
    std::snprintf(text, sizeof text, "%02d:%02d", s.formHour % 100, s.formMinute % 100);
    SetField(kTime, text);
}

// On any failure the elements stay reset and recordLoaded stays false. EditLine and
// AcceptEditedLine test that flag before they touch the lines.
bool LoadCurrentSatellite() {
    SatellitesAssistantState& s = S();
    s.recordLoaded = false;
    s.elements = TleElements{};
    if (s.currentSatellite < 0 || s.currentSatellite >= GetSatelliteCount()) return false;
    if (!GetSatelliteData(s.currentSatellite, &s.elementRecord)) return false;
    ConvertTleElements(s.elementRecord, &s.elements);
    s.recordLoaded = true;
    return true;
}

int GetSatelliteViewMode() { return S().viewMode; }

// The satellite argument serves Info, Sky View, Pass, Transit and Data. Globe, Next and Flare work
// from the state or from all satellites.
void RefreshSatellitesAssistant(int satellite) {
    SatellitesAssistantState& s = S();
    if (!Shown()) return;
    if (GetSatelliteCount() == 0) {
        // Nothing to show in any view: say where the element sets come from.
        ShowControls({kResultList, kShowInSky, kFovPopup, kElevationPopup, kLine1, kLine2, kExport, kStepPopup, kDelete},
                     {kSatellitePopup, kTime, kDate, kNow, kClockPopup});
        SetPopupList(kViewPopup, kViewList, s.viewMode);
        ClearSatelliteViewArea();
        const int font = SetFont(0);
        const platform::Color colour = SetTextColor(GetForeColor());
        Text(kNoSatellitesText, Sx(2), Sy(60));
        SetTextColor(colour);
        SetFont(font);
        // No search mode is left set while the database is empty.
        s.flareMode = s.transitMode = 0;
        return;
    }
    const Observer observer = CurrentObserver();
    switch (s.viewMode) {
    case kInfo:
    case kGlobe:
        ShowControls({kResultList, kShowInSky, kFovPopup, kElevationPopup, kLine1, kLine2, kExport, kStepPopup, kDelete},
                     {kSatellitePopup, kTime, kDate, kNow, kClockPopup});
        if (s.viewMode == kInfo) DrawSatelliteDataPage(observer, satellite);
        else DrawSatelliteGlobeView(observer);
        // These views keep formJD without the zone offset and reset the track span to one orbit. A
        // later Sky View therefore starts over a full orbit unless ShowRowInSky sets a span.
        s.formJD = FormJD(0);
        s.trackSpan = -1;
        break;
    case kSkyView:
        // Shows the clock popup and hides nothing. The other controls keep the visibility the
        // previous view left them.
        ShowControls({}, {kClockPopup});
        s.formJD = FormJD(observer.site.zoneMinutes);
        DrawSatelliteSkyView(observer, satellite, s.formJD, s.trackSpan);
        break;
    case kPass:
    case kTransit:
        s.flareMode = 0;
        // Only one of flareMode and transitMode is set at once; the searches and the row drawers
        // read them to know the kind of list.
        s.transitMode = s.viewMode == kTransit ? 1 : 0;
        SearchSatellitePasses(observer, satellite);
        break;
    case kNext:
    case kFlare:
        s.transitMode = 0;
        s.flareMode = s.viewMode == kFlare ? 1 : 0;
        SearchAllSatellitePasses(observer);
        break;
    case kData:
        DrawSatelliteTlePage(observer, satellite);
        break;
    default: break;
    }
    // The views that set neither mode in their case, Info, Globe, Sky View and Data, end with both
    // at 0.
    if (s.viewMode != kFlare) s.flareMode = 0;
    if (s.viewMode != kTransit) s.transitMode = 0;
}

// The edit works on a copy of the record. A line that fails the single-line check or the pair
// check, or a write the store refuses, leaves the loaded record and elements as they were.
bool AcceptEditedLine(int lineNumber, const char* text) {
    SatellitesAssistantState& s = S();
    if (!s.recordLoaded) return false;
    SatelliteRecord edited = s.elementRecord;
    char* target = lineNumber == 1 ? edited.line1 : edited.line2;
    // Copies at most kSatelliteTextSize characters plus the terminator; longer text is cut.
    std::snprintf(target, kSatelliteTextSize + 1, "%s", text);
    int status = CheckElementLine(target, lineNumber);
    if (status == kElementLineValid) status = CheckElementSet(edited.line1, edited.line2);
    if (status != kElementLineValid) {
        char heading[128];
        std::snprintf(heading, sizeof heading, "TLE%d is not valid: wrong %s.", lineNumber, ElementLineStatusText(status));
        ShowMessage(heading, target);
        return false;
    }
    // A write the file store refused is told there, with the file and the reason.
    const int told = MessagesShown();
    if (!WriteSatellite(s.currentSatellite, edited)) {
        // Comparing counts stops a second message when the store has already reported the failure.
        if (MessagesShown() == told)
            ShowMessage("The element line was not saved.", "The satellite database was not changed.");
        return false;
    }
    s.elementRecord = edited;
    ConvertTleElements(s.elementRecord, &s.elements);
    // Results computed with the old elements are dropped.
    s.listValid = 0;
    s.passesValid = 0;
    return true;
}

namespace {

// Does nothing when the text comes back unchanged. After a save attempt, whether it worked or not,
// the window is erased and the view drawn again.
void EditLine(int id) {
    SatellitesAssistantState& s = S();
    if (!Shown() || !s.recordLoaded) return;
    const int lineNumber = id == kLine1 ? 1 : 2;
    EditTextDialog(formWindow_, id, lineNumber == 1 ? "TLE1" : "TLE2", kSatelliteTextSize + 1);
    // One byte more than the editor's limit, so a full-length line keeps its terminator for the
    // comparison.
    char text[kSatelliteTextSize + 2] = {};
    GetField(id, text, sizeof text);
    const char* before = lineNumber == 1 ? s.elementRecord.line1 : s.elementRecord.line2;
    if (std::strcmp(text, before) == 0) return;
    AcceptEditedLine(lineNumber, text);
    EraseWindow(formWindow_);
    RefreshSatellitesAssistant(s.currentSatellite);
}

// The timer is stopped while the dialog is open, so ticks don't move the time being edited, and it
// restarts whether or not the edit was accepted. On acceptance, the results and the Sky View
// records are dropped and the saved screen is freed.
void EditFormTime() {
    SatellitesAssistantState& s = S();
    if (Shown()) platform::KillTimer(formWindow_, kClockTimer);
    if (EditDateTime(&s.formYear, &s.formMonth, &s.formDay, &s.formHour, &s.formMinute, &s.formSecond)) {
        ShowFormTime();
        s.listValid = s.passesValid = s.tapCount = 0;
        FreeSavedScreen();
        if (Shown()) EraseWindow(formWindow_);
        s.formJD = FormJD(CurrentObserver().site.zoneMinutes);
        RefreshSatellitesAssistant(s.currentSatellite);
    }
    StartClock();
}

// The view shown drawn again in full: a popup that closed without a change erased the
// window under it.
void RedrawView() {
    SatellitesAssistantState& s = S();
    s.passesValid = 0;
    RefreshSatellitesAssistant(s.currentSatellite);
}

// Picking the view already shown only redraws it. Any other choice stops the clock and frees the
// offscreen windows before the new view draws.
void ChangeView(int view) {
    SatellitesAssistantState& s = S();
    if (view < 0 || view > kData) return;
    if (view == s.viewMode) {
        RedrawView();
        return;
    }
    if (Shown()) platform::KillTimer(formWindow_, kClockTimer);
    FreeSatelliteViewWindows();
    auto isList = [](int v) { return v == kPass || v == kNext || v == kFlare || v == kTransit; };
    // Going from one list view to another, such as Pass to Next, drops the rows because they came
    // from the other search. Coming from a non-list view leaves listValid as it stands.
    if (isList(s.viewMode) && isList(view)) s.listValid = 0;
    s.penMoved = 1;
    s.passesValid = 0;
    s.viewMode = view;
    SetPopupList(kViewPopup, kViewList, view);
    RefreshSatellitesAssistant(s.currentSatellite);
    StartClock();
}

// The selected result row in the Sky View, from the start of its pass (or just before its
// event) over the pass.
void ShowRowInSky() {
    SatellitesAssistantState& s = S();
    // listValid counts the rows filled by the last search; rows past it are ignored.
    if (s.selectedRow < 0 || s.selectedRow >= s.listValid) return;
    const SatellitePass row = s.passTable[static_cast<std::size_t>(s.selectedRow)];
    if (row.satelliteIndex != s.currentSatellite) {
        s.currentSatellite = row.satelliteIndex;
        LoadCurrentSatellite();
    }
    SetPopupList(kSatellitePopup, kSatelliteList, s.currentSatellite);
    const Observer observer = CurrentObserver();
    // The row's times are turned by the zone offset into the scale of formJD, which
    // DrawSatelliteSkyView takes.
    const double offset = ZoneDays(observer);
    if (s.viewMode == kPass || s.viewMode == kNext) {
        s.formJD = row.startJD - offset;
        // The duration is rounded to whole minutes: a 250-second pass gives (250+30)/60 = 4
        // minutes.
        s.trackSpan = (row.durationSeconds + 30) / 60;
    } else if (s.viewMode == kTransit) {
        // A transit starts 30 seconds before the event and covers 1 minute. The flare case below
        // starts 6 seconds before and covers 2.
        s.formJD = row.eventJD - 30.0 / 86400.0 - offset;
        s.trackSpan = 1;
    } else {
        s.formJD = row.eventJD - 6.0 / 86400.0 - offset;
        s.trackSpan = 2;
    }
    s.tapCount = 0;
    // A zero sky direction makes the new drawing take its own centre instead of the last drag's.
    s.skyAzimuth = s.skyAltitude = 0.0f;
    FreeSatelliteViewWindows();
    if (Shown()) EraseWindow(formWindow_);
    DrawSatelliteSkyView(observer, s.currentSatellite, s.formJD, s.trackSpan);
    StartClock();
}

}  // namespace

Instant SatelliteFormInstant(const Observer& observer) {
    const SatellitesAssistantState& s = satellitesAssistant;
    return MakeInstant(observer, s.formYear, s.formMonth, s.formDay, s.formHour, s.formMinute, s.formSecond);
}

// Returns 0 in every case. A refused deletion or a negative index changes nothing.
int SatellitesAssistantDelete(int satellite) {
    SatellitesAssistantState& s = S();
    if (satellite < 0 || !DeleteSatellite(satellite)) return 0;
    // The settings go out with the deletion: they hold the stamp of the element file merged
    // last, and without it the next start would merge the deleted set back.
    AfterSettingsHook();
    const int count = GetSatelliteCount();
    // The same index shows the record that moved into its place; past the end, the new last.
    s.currentSatellite = count == 0 ? -1 : std::min(satellite, count - 1);
    FillSatelliteList();
    TakeSatellite(s.currentSatellite);
    if (s.currentSatellite >= 0) SetPopupList(kSatellitePopup, kSatelliteList, s.currentSatellite);
    if (Shown()) EraseWindow(formWindow_);
    RefreshSatellitesAssistant(s.currentSatellite);
    return 0;
}

// Returns 1 for every id it handles and 0 for others, except Export, which returns
// ExportSatellites' result.
int SatellitesAssistantCommand(int id) {
    SatellitesAssistantState& s = S();
    switch (id) {
    case kHelp: {
        // The clamp keeps the index inside kHelpTexts whatever viewMode holds.
        const int v = std::clamp(s.viewMode, 0, 7);
        ShowMessage(kHelpTexts[v][0], kHelpTexts[v][1]);
        return 1;
    }
    case kViewList: ChangeView(GetListSelection(kViewList)); return 1;
    case kBack: GoBackForm(); return 1;
    case kSatelliteList: {
        const int row = GetListSelection(kSatelliteList);
        if (row < 0 || row >= GetSatelliteCount()) return 1;
        // Choosing the satellite already shown reloads its record and label and redraws, without
        // dropping the results.
        if (row == s.currentSatellite) {
            LoadCurrentSatellite();
            SetPopupLabel(kSatellitePopup, s.elementRecord.name);
            RedrawView();
            return 1;
        }
        TakeSatellite(row);
        RefreshSatellitesAssistant(s.currentSatellite);
        return 1;
    }
    case kTime:
    case kDate: EditFormTime(); return 1;
    case kNow:
        TakeDeviceClock(s);
        ShowFormTime();
        s.listValid = s.passesValid = s.tapCount = 0;
        // The device time replaces the form's time, so the results, the Sky View records and the
        // drag direction all start again.
        s.skyAzimuth = s.skyAltitude = 0.0f;
        s.formJD = FormJD(CurrentObserver().site.zoneMinutes);
        RefreshSatellitesAssistant(s.currentSatellite);
        return 1;
    case kClockList: {
        if (Shown()) platform::KillTimer(formWindow_, kClockTimer);
        const int row = GetListSelection(kClockList);
        // Only rows 0 to 5 exist. An unchanged or out-of-range choice still restarts the clock.
        if (row >= 0 && row < 6 && row != s.clockChoice) {
            s.clockChoice = row;
            SetPopupList(kClockPopup, kClockList, row);
        }
        StartClock();
        return 1;
    }
    case kResultList:
        s.selectedRow = GetListSelection(kResultList);
        // The tap erased the window: the titles go back over their columns.
        DrawSatelliteListHeader();
        DrawSatelliteEventDetails(CurrentObserver(), s.selectedRow);
        return 1;
    case kShowInSky: ShowRowInSky(); return 1;
    case kFovList: {
        const int row = GetListSelection(kFovList);
        if (row >= 0 && row != s.fovChoice) {
            // Keep the marked point in the middle of the new field.
            if (s.viewMode == kSkyView && s.tapCount > 0) CentreSkyViewOn(s.cursorX, s.cursorY);
            s.fovChoice = row;
            // With a star catalogue chosen, the catalogue level is selected again for the new
            // field.
            if (preferences.word[pref::stellarCatalogChoice] != 0) SelectStarCatalogLevel(kStarLookupChart);
            SetPopupList(kFovPopup, kFovList, row);
            RefreshSatellitesAssistant(s.currentSatellite);
            // After the redraw the cursor goes to the middle of the view, where the new field is
            // centred.
            s.cursorX = s.viewRect.x + s.viewRect.width / 2;
            s.cursorY = s.viewRect.y + s.viewRect.height / 2;
        }
        return 1;
    }
    case kElevationList: {
        const int row = GetListSelection(kElevationList);
        if (row >= 0 && row != s.elevationChoice) {
            s.elevationChoice = row;
            SetPopupList(kElevationPopup, kElevationList, row);
            s.listValid = 0;
            RefreshSatellitesAssistant(s.currentSatellite);
        } else {
            // An unchanged choice still redraws, because the popup erased the window under it.
            RedrawView();
        }
        return 1;
    }
    case kStepList:
        // The step is kept in the popup only; the Sky View reads it from there, so the records are
        // dropped for a rebuild.
        SetPopupList(kStepPopup, kStepList, GetListSelection(kStepList));
        s.passesValid = s.listValid = s.tapCount = 0;
        RefreshSatellitesAssistant(s.currentSatellite);
        return 1;
    case kExport: return ExportSatellites();
    case kDelete: SatellitesAssistantDelete(s.currentSatellite); return 1;
    case kLine1:
    case kLine2: EditLine(id); return 1;
    default: return 0;
    }
}

// Down and PageUp move to the next satellite, Up and PageDown to the previous, clamped to the
// list: from index 0, Up gives max(-1, 0) = 0. Keys are swallowed while flareMode is 1.
int SatellitesAssistantKey(int key) {
    SatellitesAssistantState& s = S();
    if (s.flareMode == 1) return 1;
    if (DefaultKeyHook(key)) return 1;
    const int count = GetSatelliteCount();
    int next;
    switch (key) {
    case platform::kKeyPageUp:
    case platform::kKeyDown: next = std::min(s.currentSatellite + 1, count - 1); break;
    case platform::kKeyPageDown:
    case platform::kKeyUp: next = std::max(s.currentSatellite - 1, 0); break;
    default: return 0;
    }
    // With no satellites the key is consumed, and the clamped index computed above is never used.
    if (count <= 0) return 1;
    SetPopupList(kSatellitePopup, kSatelliteList, next);
    TakeSatellite(next);
    RefreshSatellitesAssistant(s.currentSatellite);
    return 1;
}

// A timer tick. Only Info, Sky View and Globe redraw, and list views return 0 with their time
// unchanged. The form's time moves before the drawing.
int PaintSatellitesAssistant() {
    SatellitesAssistantState& s = S();
    if (s.viewMode != kInfo && s.viewMode != kSkyView && s.viewMode != kGlobe) return 0;
    // Dropping the records makes DrawSatelliteSkyView rebuild them for the new time.
    if (s.viewMode == kSkyView) s.tapCount = 0;
    if (s.clockChoice == 1) {
        if (preferences.word[pref::timeUpdateMode] == 0) {
            TakeDeviceClock(s);
        } else if (++s.formSecond >= 60) {
            s.formSecond = 0;
            AddMinutes(&s.formYear, &s.formMonth, &s.formDay, &s.formHour, &s.formMinute, 1);
        }
    } else if (s.clockChoice >= 2 && s.clockChoice <= 5) {
        AddMinutes(&s.formYear, &s.formMonth, &s.formDay, &s.formHour, &s.formMinute, kClockMinutes[s.clockChoice]);
    }
    ShowFormTime();
    const Observer observer = CurrentObserver();
    if (s.viewMode == kInfo) {
        if (Shown()) EraseWindow(formWindow_);
        DrawSatelliteDataPage(observer, s.currentSatellite);
    } else if (s.viewMode == kSkyView) {
        s.formJD = FormJD(observer.site.zoneMinutes);
        s.tapCount = 0;
        // While the clock runs, the Sky View's track covers 10 minutes.
        s.trackSpan = 10;
        DrawSatelliteSkyView(observer, s.currentSatellite, s.formJD, s.trackSpan);
    } else {
        DrawSatelliteGlobeView(observer);
    }
    return 1;
}

// Records where the pen went down and clears penMoved, so PenMove and PenUp can tell a tap from a
// drag. A press inside the Sky View or Globe moves the cursor to the view's middle. Always returns
// 1, which arms the form's pen handling.
int SatellitesAssistantPenDown(int x, int y) {
    SatellitesAssistantState& s = S();
    s.penX = x, s.penY = y;
    const Bounds& r = s.viewRect;
    if ((s.viewMode == kSkyView || s.viewMode == kGlobe) && x >= r.x && x < r.x + r.width && y >= r.y &&
        y < r.y + r.height) {
        s.cursorX = r.x + r.width / 2;
        s.cursorY = r.y + r.height / 2;
    }
    s.penMoved = 0;
    return 1;
}

int SatellitesAssistantPenMove(int x, int y) {
    SatellitesAssistantState& s = S();
    const int dx = x - s.penX, dy = y - s.penY;
    if (s.viewMode == kSkyView) {
        // Without built records there is nothing to drag.
        if (s.tapCount <= 0) return 0;
        const int slopX = static_cast<int>(4 * screenScale.horizontal), slopY = static_cast<int>(4 * screenScale.vertical);
        // Until the first drag, a movement under 4 scaled pixels each way is ignored.
        if (s.penMoved == 0 && std::abs(dx) < slopX && std::abs(dy) < slopY) return 0;
        const float field = GetZoomFieldWidth(s.fovChoice);
        const int pixelsX = std::max(1, static_cast<int>(120 * screenScale.horizontal));
        const int pixelsY = std::max(1, static_cast<int>(120 * screenScale.vertical));
        // Every 120 scaled pixels turns the view by one field width. With a 60-degree field and dx
        // = 30 at scale 1, the azimuth grows by 30 x 60 / 120 = 15 degrees.
        float azimuth = s.skyAzimuth + dx * field / pixelsX;
        azimuth = std::fmod(azimuth, 360.0f);
        if (azimuth < 0.0f) azimuth += 360.0f;
        // A value just below zero plus 360 can round to 360.0f, so the range is kept half-open at
        // [0, 360).
        if (azimuth >= 360.0f) azimuth = 0.0f;
        s.skyAzimuth = azimuth;
        s.skyAltitude = std::clamp(s.skyAltitude + dy * field / pixelsY, -90.0f, 90.0f);
        // During the drag, flag 0 asks for the quick drawing; PenUp ends it with a full one.
        DrawSkyView(s.tapItems.data(), s.tapCount, s.viewRect, s.offscreen, s.fovChoice, s.skyAzimuth, s.skyAltitude,
                    0, SatelliteSkyViewOptions());
        s.penX = x, s.penY = y;
        s.penMoved = 1;
        return 1;
    }
    if (s.viewMode == kGlobe) {
        // The first movement past 3 scaled pixels only marks the drag, and drawing starts with the
        // next move.
        if (s.penMoved == 0) {
            const int slopX = static_cast<int>(3 * screenScale.horizontal), slopY = static_cast<int>(3 * screenScale.vertical);
            if (std::abs(dx) > slopX || std::abs(dy) > slopY) s.penMoved = 1;
            return 0;
        }
        DrawGlobeOverlay(s.globeLeft, s.globeTop, 2 * s.globeRadius, 2 * s.globeRadius, s.globeLongitude, 0,
                         s.globeLatitude, -s.globeRadius, 0);
        // Rotation moves one degree per pixel and wraps into 0 to 359 even for negative sums: (-5
        // % 360 + 360) % 360 = 355.
        s.globeLongitude = ((s.globeLongitude + dx) % 360 + 360) % 360;
        s.globeLatitude = ((s.globeLatitude + dy) % 360 + 360) % 360;
        s.penX = x, s.penY = y;
        return 1;
    }
    return 0;
}

int SatellitesAssistantPenUp(int x, int y) {
    SatellitesAssistantState& s = S();
    if (s.viewMode == kSkyView) {
        if (s.tapCount <= 0) return 0;
        // A tap without a drag shows what lies under the pen and makes that point the cursor. A
        // later field change centres the view on it.
        if (s.penMoved == 0) {
            const Observer& observer = CurrentObserver();
            ShowTapInfo(observer, SatelliteFormInstant(observer), s.tapItems.data(), s.tapCount, s.viewRect,
                        s.fovChoice, x, y, SatelliteSkyViewOptions());
            s.cursorX = x, s.cursorY = y;
            return 1;
        }
        // The quick drawings of the drag end in a full one.
        DrawSkyView(s.tapItems.data(), s.tapCount, s.viewRect, s.offscreen, s.fovChoice, s.skyAzimuth, s.skyAltitude,
                    1, SatelliteSkyViewOptions());
        return 1;
    }
    if (s.viewMode == kGlobe) {
        // The end of a drag clears penMoved and draws the Globe at the new rotation. A tap outside
        // the view returns 0.
        if (s.penMoved != 0) {
            s.penMoved = 0;
            RedrawSatelliteGlobe(CurrentObserver());
            return 1;
        }
        const Bounds& r = s.viewRect;
        if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height) return 0;
        s.cursorX = x, s.cursorY = y;
        return ShowGlobeTap(x, y);
    }
    return 0;
}

// The satellite list's rows are resized for the new height first. Without a resize delta only the
// result list is fitted to whole rows.
int LayoutSatellitesAssistant(Window dialog, int width, int height) {
    SetSatelliteListRows(dialog, SatelliteListRows(GetSatelliteCount(), height));
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) {
        FitListToWholeRows(dialog, kResultList);
        return 0;
    }
    // Controls on the right move with the width, those at the bottom with the height, and the
    // corner ones with both. The result list grows both ways, and the element lines widen.
    for (int id : {kHelp, kViewPopup, kViewList, kElevationPopup, kElevationList}) MoveObject(dialog, id, dx, 0, 0, 0);
    for (int id : {kBack, kClockPopup, kShowInSky, kFovPopup, kStepPopup}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kTime, kDate, kNow, kExport, kDelete}) MoveObject(dialog, id, dx, dy, 0, 0);
    MoveObject(dialog, kResultList, 0, 0, dx, dy);
    FitListToWholeRows(dialog, kResultList);
    for (int id : {kLine1, kLine2}) MoveObject(dialog, id, 0, 0, dx, 0);
    // Kept for FillSatelliteList, which sizes the satellite list by screenHeight.
    S().screenWidth = platform::ScreenWidth();
    S().screenHeight = platform::ScreenHeight();
    return 1;
}

// Both Destroy and CloseCommand call it, so the open flag lets the body run once per opening; only
// the tracking flag is cleared every time. The last satellite is written to the settings only when
// it changed.
void CloseSatellitesAssistant() {
    SatellitesAssistantState& s = S();
    SetTrackingFlag(0);
    if (!s.open) return;
    s.open = false;
    FreeMapImages();
    SetSkyViewOwner(0);
    SetSkyViewFlag(1);
    if (preferences.word[pref::lastSatellite] != s.currentSatellite) {
        SetPreferenceWord(pref::lastSatellite, s.currentSatellite);
        AfterSettingsHook();
    }
    s.tapCount = 0;
    s.listValid = 0;
    s.selectedRow = -1;
    // The next opening starts at view 0.
    s.viewMode = 0;
    s.passTable.clear();
    s.passTable.shrink_to_fit();
    s.tapItems.clear();
    s.tapItems.shrink_to_fit();
    FreeSatelliteViewWindows();
    FreeSkyViewBitmaps();
    s.elements = TleElements{};
    s.recordLoaded = false;
}

namespace {

// Runs as the form's draw handler on opening. The import comes before the count, so newly merged
// sets can be chosen.
void InitSatellitesAssistant() {
    SatellitesAssistantState& s = S();
    SetTrackingFlag(1);
    s.penMoved = 1;
    s.open = true;
    SetSkyViewOwner(1);
    SetSkyViewFlag(0);
    PushFormHistory(FormId::Satellites);
    s.passesValid = 0;
    // Element sets the user put in the import folder since the last merge.
    if (ImportUserElementFile()) s.listValid = 0;
    const int count = GetSatelliteCount();
    // A current satellite kept from the last opening stays if still in range. When it is -1 and
    // records exist, the saved last satellite is used if valid, otherwise 0.
    if (s.currentSatellite >= count) s.currentSatellite = count - 1;
    if (s.currentSatellite < 0 && count > 0) {
        const int last = preferences.word[pref::lastSatellite];
        s.currentSatellite = last >= 0 && last < count ? last : 0;
    }
    s.listValid = 0;
    // Thirty empty rows for the searches to fill.
    s.passTable.assign(30, SatellitePass{});
    s.screenWidth = platform::ScreenWidth();
    s.screenHeight = platform::ScreenHeight();
    LoadCurrentSatellite();
    // A formYear of -1 marks a time never set: the observing date and time are taken with seconds
    // at 0. Otherwise the previous opening's time stays.
    if (s.formYear == -1) {
        const ObservingDateTime& t = observingDateTime;
        s.formYear = t.year, s.formMonth = t.month, s.formDay = t.day, s.formHour = t.hour, s.formMinute = t.minute;
        s.formSecond = 0;
    }
    FillSatelliteList();
    if (Shown()) ShowObject(formWindow_, kBack);
    ShowFormTime();
    RefreshSatellitesAssistant(s.currentSatellite);
}

// Adapters to DrawOwnerListItem's row-drawer signature; the result rows ignore the width.
void DrawNameRow(int row, Bounds rect, int flag, int width) { DrawSatelliteNameRow(row, rect, flag, width); }
void DrawResultRow(int row, Bounds rect, int flag, int) { DrawPassRow(row, rect, flag); }

// Each bitmap button falls back to -1 when its bitmap isn't found, and the sky button's bitmap
// follows night mode. The view popup starts at viewMode, and the others start at row 0.
void MakeControls(Window w) {
    InitTitle(w, kTitle, "SatellitesAssistant");
    InitButton(w, kHelp, platform::FindBitmapEntry(5076) ? 5076 : -1, 0, 0);
    InitButton(w, kBack, platform::FindBitmapEntry(5074) ? 5074 : -1, 0, 0);
    InitButton(w, kNow, platform::FindBitmapEntry(120) ? 120 : -1, 0, 0);
    const int skyBitmap = preferences.word[pref::nightMode] != 0 ? 5138 : 5094;
    InitButton(w, kShowInSky, platform::FindBitmapEntry(skyBitmap) ? skyBitmap : -1, 0, 0);
    InitButton(w, kExport, -1, 0, 0);
    InitButton(w, kDelete, -1, 0, 0);
    for (int i = 7; i >= 0; --i) AppendListItem(w, kViewList, kViewRows[i]);
    for (int i = 5; i >= 0; --i) AppendListItem(w, kClockList, kClockRows[i]);
    for (int i = 12; i >= 0; --i) AppendListItem(w, kFovList, kFovRows[i]);
    for (int i = 9; i >= 0; --i) AppendListItem(w, kElevationList, kElevationRows[i]);
    for (int i = 4; i >= 0; --i) AppendListItem(w, kStepList, kStepRows[i]);
    InitPopupList(w, kViewPopup, kViewList, -1, 0, S().viewMode);
    InitPopupList(w, kSatellitePopup, kSatelliteList, 110,
                  platform::ScreenHeight() > 240 ? kTallSatelliteRows : kShortSatelliteRows, 0);
    InitPopupList(w, kClockPopup, kClockList, -1, 0, 0);
    InitPopupList(w, kFovPopup, kFovList, -1, 0, 0);
    InitPopupList(w, kElevationPopup, kElevationList, -1, 0, 0);
    InitPopupList(w, kStepPopup, kStepList, -1, 0, 0);
    InitField(w, kTime, 0);
    InitField(w, kDate, 0);
    InitField(w, kLine1, 0);
    InitField(w, kLine2, 0);
    InitList(w, kResultList, 0, -1, 1);
}

// Clears formWindow_ only when it is this window. It runs from close, CloseCommand and Destroy, so
// it may run more than once.
void ReleaseControls(Window w) {
    platform::KillTimer(w, kClockTimer);
    *FormRedrawFlag(FormId::Satellites) = 1;
    for (int id : kAllControls) ReleaseControl(w, id);
    if (formWindow_ == w) formWindow_ = Window{};
}

}  // namespace

namespace {

// The satellite popup's rows draw names, and the result list's rows draw passes. Other lists are
// reported as drawn.
LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kSatelliteList) DrawOwnerListItem(w, item, &DrawNameRow);
    else if (list == kResultList) DrawOwnerListItem(w, item, &DrawResultRow);
    return 1;
}

// The time and date fields erase the window before the editor opens. The line fields go straight
// to EditLine.
LResult FieldTap(Window w, int id) {
    if (id == kTime || id == kDate) {
        EraseWindow(w);
        DrawOnForm(w, [] { EditFormTime(); });
    } else if (id == kLine1 || id == kLine2) {
        EditLine(id);
    }
    return 1;
}

// Only the page keys and the arrow range reach the form. Others return 0 for the default handling.
LResult Key(Window w, int key) {
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown && (key < platform::kKeyLeft || key > platform::kKeyDown))
        return 0;
    DrawOnForm(w, [key] { SatellitesAssistantKey(key); });
    return 1;
}

LResult PenDown(Window, int x, int y) {
    penArmed_ = SatellitesAssistantPenDown(x, y) != 0;
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    if (!penArmed_) return 0;
    DrawOnForm(w, [x, y] { SatellitesAssistantPenMove(x, y); });
    return 1;
}

LResult PenUp(Window w, int x, int y) {
    if (!penArmed_) return 0;
    penArmed_ = false;
    DrawOnForm(w, [x, y] { SatellitesAssistantPenUp(x, y); });
    return 1;
}

LResult Timer(Window w, WParam timerId) {
    if (timerId == kClockTimer) DrawOnForm(w, [] { PaintSatellitesAssistant(); });
    return 1;
}

void Destroy(Window w) {
    ReleaseControls(w);
    CloseSatellitesAssistant();
}

void CloseCommand(Window w) {
    CloseSatellitesAssistant();
    ReleaseControls(w);
}

// Id 1 acts as Back. The view, satellite and elevation popups run after their popup has closed.
// Now, Show in Sky and the result list erase the window first because their work draws it again.
LResult Command(Window w, int id, int list) {
    switch (id) {
    case 1: SatellitesAssistantCommand(kBack); return 1;
    case kViewPopup:
    case kSatellitePopup:
    case kElevationPopup: DrawOnFormAfterPopup(w, [list] { SatellitesAssistantCommand(list); }); return 1;
    case kClockPopup:
    case kFovPopup:
    case kStepPopup: DrawOnForm(w, [list] { SatellitesAssistantCommand(list); }); return 1;
    case kNow:
    case kShowInSky:
    case kResultList:
        EraseWindow(w);
        DrawOnForm(w, [id] { SatellitesAssistantCommand(id); });
        return 1;
    default: DrawOnForm(w, [id] { SatellitesAssistantCommand(id); }); return 1;
    }
}

// RunForm routes each window message to one of these. Opening draws through
// InitSatellitesAssistant.
constexpr FormHandlers kSatellitesHandlers = {
    .formId = FormId::Satellites,
    .window = &formWindow_,
    .makeControls = &MakeControls,
    .layout = &LayoutSatellitesAssistant,
    .draw = &InitSatellitesAssistant,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .timer = &Timer,
    .fieldTap = &FieldTap,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseControls,
    .closeCommand = &CloseCommand,
    .destroy = &Destroy,
};

}  // namespace

// The form's window procedure; every message goes through the handler table.
LResult SatellitesAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kSatellitesHandlers, w, message, wParam, lParam);
}
