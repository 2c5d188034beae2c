/*
 * Runs the orbit form, six pages (3D view, sky view, ephemeris, best dates, brightest, data) over
 * the records of cometDb. All state lives in the global orbitForm; the window handle and the
 * offscreen bitmap are file-local. Platform messages reach RunForm through kOrbitHandlers, whose
 * handlers mostly wrap OrbitFormCommand, OrbitFormKey and the pen functions in DrawOnForm. Those
 * change the state and call RefreshOrbitForm, which shows the current page's controls and draws
 * the page. InitOrbitForm must run before the pages draw, because it seeds the date, creates the
 * offscreen and clamps the current record; CloseOrbitForm undoes it and makes the main chart
 * project again.
 */
#include "planets/orbit_assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/selection_list.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "planets/comet_lists.h"
#include "planets/orbit_data_page.h"
#include "planets/orbit_views.h"
#include "platform/dialog.h"
#include "platform/messages.h"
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
#include "shell/utilities.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/observing/comet_position.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/star_layers.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace orbit_form;

// Shared by every page and handler. currentComet -1 stands for a new record that only the working
// copy editRecord holds, and InitOrbitForm reads year -1 as no date set yet.
OrbitFormState orbitForm;

namespace {

// Row order is the index order: a selected row becomes s.page directly, so it must follow
// k3DView..kData as the switch in RefreshOrbitForm uses them.
constexpr const char* kPageRows[6] = {"3D View", "Sky View", "Ephemeris", "Best Dates", "Brightest", "Data"};
// Row i corresponds to kStepDays[i] in OrbitStepDays and to s.stepIndex, which is kept within
// 0..8.
constexpr const char* kStepRows[9] = {"1d", "2d", "5d", "7d", "10d", "14d", "30d", "60d", "90d"};
// Row i is s.skyFieldIndex, passed to SetChartFontSizes and DrawSkyView; PickFieldOfView accepts
// 0..13.
constexpr const char* kFieldRows[14] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0", "45\xB0", "30\xB0",
                                        "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0", "0.5\xB0"};
// Indexed by id - kFirstLabel in MakeControls, so the label id range must not span more than these
// 17 entries. SetCometLabelMode replaces the first three texts in asteroid mode.
constexpr const char* kLabelTexts[17] = {"Time of perihelion", "q", "Perihelion Distance", "AU", "M",
                                         "Mean Anomaly", "\xB0", "e", "Orbit Eccentricity", "Argmt. of Perihelion",
                                         "\xB0", "Longitude Asc. Node", "\xB0", "i", "Inclination", "\xB0",
                                         "Absolute Magnitude"};
// One heading and one detail per page, indexed by the clamped page in OrbitHelpText; an empty
// detail is passed to ShowMessage as it stands.
constexpr const char* kHelpTexts[6][2] = {
    {"\x95 Drag your stylus on the screen to change 3D view,\n\x95 Use + and - button to zoom in and out,",
     "\x95 Select date step and use left/right keys to animate the chart."},
    {"\x95 Drag your stylus on the screen to rotate the view,\n\x95 Use the Field Of View list to zoom in and out.",
     ""},
    {"\x95 Select a comet in the list to display its ephemeris,\n\x95 Use Up and Down keys to change comet,",
     "\x95 Select date step and use left/right pda keys to change the start date."},
    {"\x95 Display for each Comet and Asteroid display the date when they are the brightest.", ""},
    {"\x95 Display the Comets and Asteroid list sorted from the brightest to faintest magnitude computed for the "
     "selected date.",
     ""},
    {"\x95 Select a comet in the list to display its orbital information.", ""},
};

// The Data page's entry fields, shown, hidden, initialised and released as one group.
constexpr int kDataFields[] = {kYear, kMonth, kDay, kDistance, kEccentricity, kArgPerihelion, kNode, kInclination,
                               kMagnitude, kMeanAnomaly};
// The Data page's buttons; their commands fall through OrbitFormCommand to OrbitDataCommand.
constexpr int kDataButtons[] = {kNew, kSave, kDelete, kImport, kSync};

// Filled by the form framework through kOrbitHandlers.window, and cleared by ReleaseOrbitControls
// only when it still names the window being released.
Window formWindow_;
// A 16-bit screen-sized bitmap made in InitOrbitForm that the 3D view draws into; it is null when
// allocation failed or after CloseOrbitForm.
DrawWindow* offscreen_ = nullptr;

bool Shown() { return platform::IsWindow(formWindow_); }
OrbitFormState& S() { return orbitForm; }

int CometCount() { return GetDbRecordCount(cometDb, 1); }

// Does nothing while the window does not exist, so state-only callers such as SetCometLabelMode
// can run before the controls are made.
void Show(int id, bool show) {
    if (!Shown()) return;
    if (show)
        ShowObject(formWindow_, id);
    else
        HideObject(formWindow_, id);
}

void ShowDate() {
    char text[40];
    FormatDate(text, S().day, S().month, S().year);
    SetField(kDate, text);
}

void ShowTime(int hour, int minute) {
    char text[16];
    // The modulo keeps each value to two digits, so the text always fits the 16-byte buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, minute % 100);
    SetField(kTime, text);
}

// Recomputes the sky engine for the form's date and time at second 0. Callers run it whenever the
// form date changes, so the sky view and the projections match the date shown.
void BringChartToFormDate() {
    const OrbitFormState& s = S();
    const Observer observer = CurrentObserver();
    UpdateSkyForDate(1, observer, MakeInstant(observer, s.year, s.month, s.day, s.hour, s.minute, 0), 1);
}

// Clears the page band between the top controls (Sy(46)) and the bottom bar, the same rectangle
// the 3D and sky views use as viewRect.
void ClearPage() {
    if (!GetDrawWindow()) return;
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    FillRectangle(Bounds{0, Sy(46), width, height - Sy(68)});
}

// Index -1 reads "<New>". An index past the end, or a record that cannot be read, leaves an empty
// label and keeps the popup's selection unchanged.
void LabelComet() {
    OrbitFormState& s = S();
    if (s.currentComet < 0) {
        SetPopupLabel(kCometPopup, "<New>");
        return;
    }
    CometRecord record;
    if (s.currentComet < CometCount() && GetCometData(s.currentComet, &record)) {
        SetPopupList(kCometPopup, kCometList, s.currentComet);
        SetPopupLabel(kCometPopup, record.name);
    } else {
        SetPopupLabel(kCometPopup, "");
    }
}

// Owner-drawn row of the comet popup: the record's kind symbol, then its name fitted to the rest
// of the row. Rows out of range are left blank.
void DrawCometPopupRow(int row, Bounds rect, int, int) {
    CometRecord record;
    if (row < 0 || row >= CometCount() || !GetCometData(row, &record)) return;
    DrawObjectSymbol(static_cast<int>(record.kind), 0, rect.x + Sx(8), rect.y + rect.height / 2);
    // A long name smaller, to show whole in the row.
    DrawCharsFitting(record.name, static_cast<int>(strnlen(record.name, sizeof record.name)),
                     Bounds{rect.x + Sx(18), rect.y, rect.width - Sx(18), rect.height});
}

void DrawListRow(int row, Bounds rect, int, int) { DrawCometListRow(row, rect); }

}  // namespace

// The clamp keeps a stray stepIndex inside kStepDays' nine entries.
int OrbitStepDays() { return kStepDays[std::clamp(orbitForm.stepIndex, 0, 8)]; }

// With withZone the site's zone offset is passed, so the form's clock time is read as local;
// without it the offset is 0.
double OrbitFormJD(const Observer& observer, bool withZone) {
    const OrbitFormState& s = orbitForm;
    return DateTimeToJD(s.year, s.month, s.day, s.hour, s.minute, 0, withZone ? observer.site.zoneMinutes : 0);
}

// For a new record (index -1) the working copy is used only while it is valid. Either way the work
// elements are filled from the record before it returns true, and callers may use them after.
bool LoadCurrentComet(CometRecord* out) {
    const OrbitFormState& s = orbitForm;
    if (s.currentComet < 0) {
        if (!s.editValid) return false;
        *out = s.editRecord;
    } else if (s.currentComet >= CometCount() || !GetCometData(s.currentComet, out)) {
        return false;
    }
    FillCometWorkElements(*out);
    return true;
}

void SetCurrentCometIndex(int index) { orbitForm.currentComet = index; }
void SetOrbitFormView(int page) { orbitForm.page = std::clamp(page, 0, 5); }

// An out-of-range page reads as the nearest valid one, so the two pointers are always set.
void OrbitHelpText(int page, const char** heading, const char** detail) {
    const int p = std::clamp(page, 0, 5);
    *heading = kHelpTexts[p][0];
    *detail = kHelpTexts[p][1];
}

// Mode 1 (comet) shows the perihelion time and q, and hides labels +4..+6 and the mean anomaly.
// Mode 0 shows epoch and a with those rows. The two kind buttons show one at a time, one per mode.
// labelMode is stored even without a window.
void SetCometLabelMode(int comet) {
    OrbitFormState& s = S();
    s.labelMode = comet ? 1 : 0;
    if (!Shown()) return;
    SetField(kFirstLabel, comet ? "Time of perihelion" : "Epoch");
    SetField(kFirstLabel + 1, comet ? "q" : "a");
    SetField(kFirstLabel + 2, comet ? "Perihelion Distance" : "Semi Major Axis");
    for (int id : {kFirstLabel + 4, kFirstLabel + 5, kFirstLabel + 6, kMeanAnomaly}) Show(id, !comet);
    Show(kCometKind, comet != 0);
    Show(kAsteroidKind, comet == 0);
}

// Fills the Data page fields from the working copy, not from the stored record, so edits survive a
// refresh until Save. For index -1 a fresh record is made only when no valid copy exists or the
// copy belongs to a stored record, so a new record in progress is kept. Kind 13 chooses the comet
// layout.
void ShowCometElements(int index) {
    OrbitFormState& s = S();
    CometRecord record;
    if (index < 0) {
        if (!s.editValid || s.editIndex >= 0) {
            NewCometRecord(&s.editRecord);
            s.editValid = true;
            s.editIndex = -1;
        }
        record = s.editRecord;
    } else {
        if (index >= CometCount() || !GetCometData(index, &record)) return;
        // The fields edit a copy of the record until Save.
        if (!s.editValid || s.editIndex != index) {
            s.editRecord = record;
            s.editValid = true;
            s.editIndex = index;
        }
        record = s.editRecord;
    }
    FillCometWorkElements(record);
    SetCometLabelMode(record.kind == 13 ? 1 : 0);
    SetField(kName, record.name);
    char text[40];
    if (s.labelMode == 1) {
        std::snprintf(text, sizeof text, "%04d", record.year);
        SetField(kYear, text);
        std::snprintf(text, sizeof text, "%02d", record.month);
        SetField(kMonth, text);
        FormatFixed(text, record.perihelionDay, 4);
        SetField(kDay, text);
        FormatFixed(text, record.perihelionDistance, 5);
        SetField(kDistance, text);
    } else {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        // The epoch becomes a fractional day: day 12 at 06:00 gives 12 + 6/24 = 12.25, shown as
        // "12.2500".
        JDToDateTime(record.epochJd, &year, &month, &day, &hour, &minute, nullptr);
        std::snprintf(text, sizeof text, "%04d", year);
        SetField(kYear, text);
        std::snprintf(text, sizeof text, "%02d", month);
        SetField(kMonth, text);
        FormatFixed(text, day + hour / 24.0 + minute / 1440.0, 4);
        SetField(kDay, text);
        // work[2] is set by FillCometWorkElements above, so that call must come first.
        FormatFixed(text, record.work[2], 5);
        SetField(kDistance, text);
        FormatFixed(text, record.meanAnomaly, 5);
        SetField(kMeanAnomaly, text);
    }
    FormatFixed(text, record.eccentricity, 5);
    SetField(kEccentricity, text);
    FormatFixed(text, record.argPerihelion, 5);
    SetField(kArgPerihelion, text);
    FormatFixed(text, record.ascendingNode, 5);
    SetField(kNode, text);
    FormatFixed(text, record.inclination, 5);
    SetField(kInclination, text);
    FormatFixed(text, record.magnitude1, 2);
    SetField(kMagnitude, text);
    if (GetDrawWindow()) {
        // ω and Ω beside the rows of the argument of perihelion and the node, in the symbol
        // font's Greek (its "w" and "W", as its "a" is the Bayer letters' α; "y" and "Y"
        // would be ψ and Ψ).
        DrawSymbolChar('w', Sx(4), Sy(147));
        DrawSymbolChar('W', Sx(4), Sy(167));
    }
}

// The single redraw path for every page. It refills the comet list to the current record count,
// then hides all labels and page controls before showing the current page's set. The page area is
// cleared first except during key handling. It also sets viewRect, which the pen handlers use.
// index is the record the Data and sky pages show.
void RefreshOrbitForm(int index) {
    OrbitFormState& s = S();
    if (!Shown()) return;
    const int count = CometCount();
    // One row per record: a record added or deleted since the popup was made is in the list.
    FillList(FindListView(formWindow_, kCometList), nullptr, count);
    LabelComet();
    SetPopupList(kPagePopup, kPageList, s.page);
    ShowDate();
    SetPopupListProc(formWindow_, kCometPopup);
    for (int id = kFirstLabel; id <= kLastLabel; ++id) Show(id, false);
    if (!s.handlingKey) ClearPage();
    // Hides every page control, then shows only the given ones, so a control left out stays hidden
    // whichever page was up before.
    auto showOnly = [](std::initializer_list<int> shown) {
        for (int id : {kZoomIn, kZoomOut, kNow, kDate, kTime, kStepPopup, kFieldPopup, kRowList, kName, kCometKind,
                       kAsteroidKind})
            Show(id, false);
        for (int id : kDataFields) Show(id, false);
        for (int id : kDataButtons) Show(id, false);
        for (int id : shown) Show(id, true);
    };
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    switch (s.page) {
    case k3DView:
        showOnly({kZoomIn, kZoomOut, kNow, kDate, kStepPopup});
        SetPopupList(kStepPopup, kStepList, s.stepIndex);
        // The 3D and sky views use the same band that ClearPage clears; the ephemeris page uses a
        // slightly different one below.
        s.viewRect = Bounds{0, Sy(46), width, height - Sy(68)};
        // The view is drawn only when DrawOrbit3D reports success; it uses the objects that call
        // leaves in orbit3DObjects.
        if (DrawOrbit3D(CurrentObserver(), s.zoom3D))
            DrawOrbitView(offscreen_, s.viewRect, orbit3DObjects.data(), static_cast<int>(orbit3DObjects.size()),
                          s.angles[0], s.angles[1], s.angles[2], s.zoom3D);
        break;
    case kSkyView:
        BringChartToFormDate();
        showOnly({kTime, kNow, kDate, kStepPopup, kFieldPopup});
        SetPopupList(kStepPopup, kStepList, s.stepIndex);
        SetPopupList(kFieldPopup, kFieldList, s.skyFieldIndex);
        ShowTime(s.hour, s.minute);
        s.viewRect = Bounds{0, Sy(46), width, height - Sy(68)};
        if (GetDrawWindow()) DrawCometSkyView(CurrentObserver(), index);
        break;
    case kEphemeris:
        showOnly({kTime, kNow, kDate, kStepPopup});
        SetPopupList(kStepPopup, kStepList, s.stepIndex);
        s.viewRect = Bounds{0, Sy(45), width, height - Sy(58)};
        DrawCometEphemeris(CurrentObserver());
        break;
    case kBestDates:
    case kBrightest:
        SetDrawOnlyProc(formWindow_, kCometPopup);
        showOnly({kRowList, kTime, kNow, kDate});
        if (s.page == kBestDates)
            BuildBestDatesList();
        else
            BuildBrightestList();
        LabelComet();
        break;
    case kData:
    default:
        showOnly({});
        for (int id = kFirstLabel; id <= kLastLabel; ++id) Show(id, true);
        for (int id : kDataFields) Show(id, true);
        for (int id : kDataButtons) Show(id, true);
        // The name is editable only for a new record.
        Show(kName, index < 0);
        SetCometLabelMode(s.labelMode);
        ShowCometElements(index);
        break;
    }
}

namespace {

// The record the Data page shows changed: the working copy follows it.
void TakeComet(int index) {
    OrbitFormState& s = S();
    s.currentComet = index;
    s.editValid = false;
    s.skyCentre[0] = s.skyCentre[1] = 0.0f;
}

// Takes the Best Dates or Brightest row. The current record becomes the row's record, the form's
// date becomes the row's date, and the Earth distance at 0h of that date (zone 0) is printed above
// the bottom bar. A row out of range, or a record that cannot be read, changes nothing.
void TakeListRow() {
    OrbitFormState& s = S();
    const int row = GetListSelection(kRowList);
    if (row < 0 || row >= static_cast<int>(cometMagList.size())) return;
    const CometListEntry e = cometMagList[static_cast<std::size_t>(row)];
    CometRecord record;
    if (!GetCometData(e.record, &record)) return;
    TakeComet(e.record);
    LabelComet();
    FillCometWorkElements(record);
    cometWorkRecord = record;
    const double jd = DateTimeToJD(e.year, e.month, e.day, 0, 0, 0, 0);
    CometPosition p;
    ComputeCometPosition(MakeCometElements(record), jd, e.year, &p);
    // The row's date with the form's own clock time; the time field shows the row's.
    s.year = e.year, s.month = e.month, s.day = e.day;
    ShowDate();
    ShowTime(e.hour, e.minute);
    if (!GetDrawWindow()) return;
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    char text[64];
    std::snprintf(text, sizeof text, "Earth: %.3f (AU)   ", p.earthDistance);
    const bool night = preferences.word[pref::nightMode] > 0;
    const platform::Color previous = SetTextColor(night ? GetForeColor() : platform::Rgb(0, 0, 0));
    // Opaque text in the current back colour, with trailing spaces, paints over a longer distance
    // line drawn before.
    const int previousTransparent = SetTextTransparent(0);
    const platform::Color previousBack = SetBackColor(GetBackColor());
    DrawChars(text, static_cast<int>(std::strlen(text)), 1, height - Sy(35));
    SetBackColor(previousBack);
    SetTextTransparent(previousTransparent);
    SetTextColor(previous);
}

// Choosing the current row or an invalid one only puts the popup label back. Otherwise the sky
// under the page centre is kept as the new centre before the font sizes and the page are redone.
void PickFieldOfView() {
    OrbitFormState& s = S();
    const int row = GetListSelection(kFieldList);
    if (row < 0 || row > 13 || row == s.skyFieldIndex) {
        SetPopupList(kFieldPopup, kFieldList, s.skyFieldIndex);
        return;
    }
    // The sky under the page centre stays the centre.
    const SkyView& v = skyViewState.view;
    std::int32_t ra = 0, dec = 0;
    // scaleX 0 means no sky view has been laid out yet, so there is no centre to keep.
    if (v.scaleX != 0 && ScreenToSky(v, v.originX + v.centreX, v.originY + v.centreY, &ra, &dec)) {
        std::int32_t x = 0, y = 0, z = 0;
        ProjectToChart(ra, dec, &x, &y, &z);
        // Chart coordinates are a vector of length 2^24: x = 0, y = 16777216 gives a turn of 0
        // degrees, x positive with y = 0 gives 90, and negative angles wrap into 0..360.
        double turn = std::atan2(static_cast<double>(x), static_cast<double>(y)) * kRadToDeg;
        if (turn < 0.0) turn += 360.0;
        s.skyCentre[0] = static_cast<float>(turn);
        // The clamp keeps rounding from taking asin outside -1..1.
        s.skyCentre[1] = static_cast<float>(std::asin(std::clamp(z / 16777216.0, -1.0, 1.0)) * kRadToDeg);
    }
    s.skyFieldIndex = row;
    SetChartFontSizes(row);
    SetPopupList(kFieldPopup, kFieldList, row);
    RefreshOrbitForm(s.currentComet);
}

// Opens the date editor on the working copy's date and writes the result only to the year, month
// and day fields; editRecord itself is not changed here. In comet mode the fractional perihelion
// day is split: 14.75 gives day 14 and lround(0.75 × 1440) = 1080 minutes, 18:00.
void EditDataDate() {
    OrbitFormState& s = S();
    if (!s.editValid) return;
    const CometRecord& r = s.editRecord;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (s.labelMode == 1) {
        year = r.year, month = r.month;
        const double d = r.perihelionDay;
        day = static_cast<int>(std::floor(d));
        const int minutes = static_cast<int>(std::lround((d - day) * 1440.0));
        hour = minutes / 60, minute = minutes % 60;
    } else {
        JDToDateTime(r.epochJd, &year, &month, &day, &hour, &minute, &second);
    }
    if (!EditDateTime(&year, &month, &day, &hour, &minute, &second)) return;
    char text[40];
    std::snprintf(text, sizeof text, "%04d", year);
    SetField(kYear, text);
    std::snprintf(text, sizeof text, "%02d", month);
    SetField(kMonth, text);
    FormatFixed(text, day + hour / 24.0 + minute / 1440.0, 4);
    SetField(kDay, text);
}

}  // namespace

// Dispatches the form's commands and returns 1 when handled. Ids not listed go to
// OrbitDataCommand, which handles the Data page's buttons. Date changes reset the sky centre and
// move the chart to the new date before the page redraws.
int OrbitFormCommand(int id) {
    OrbitFormState& s = S();
    switch (id) {
    case kRowList: TakeListRow(); return 1;
    case kFieldList: PickFieldOfView(); return 1;
    case kPageList: {
        // The form as it was before the list opened: the new page covers only the page
        // area, and the list hung over the band above it.
        RestoreScreen(0);
        const int row = GetListSelection(kPageList);
        if (row >= 0 && row <= 5) s.page = row;
        SetPopupList(kPagePopup, kPageList, s.page);
        RefreshOrbitForm(s.currentComet);
        return 1;
    }
    case kHelp: {
        const char *heading = nullptr, *detail = nullptr;
        OrbitHelpText(s.page, &heading, &detail);
        ShowMessage(heading, detail);
        return 1;
    }
    case 1:
    case kBack: GoBackForm(); return 1;
    case kZoomIn:
    case kZoomOut:
        if (s.page != k3DView) return 1;
        // Zoom works only on the 3D page and stays within 1..7.
        s.zoom3D = std::clamp(s.zoom3D + (id == kZoomIn ? 1 : -1), 1, 7);
        RefreshOrbitForm(s.currentComet);
        return 1;
    case kNow: {
        const Instant now = DeviceClockInstant(CurrentObserver());
        s.year = now.year, s.month = now.month, s.day = now.day, s.hour = now.hour, s.minute = now.minute;
        s.second = 0;
        BringChartToFormDate();
        ShowDate();
        s.skyCentre[0] = s.skyCentre[1] = 0.0f;
        RefreshOrbitForm(s.currentComet);
        return 1;
    }
    case kCometList: {
        const int row = GetListSelection(kCometList);
        CometRecord record;
        // Only a readable row changes the record; the refresh runs anyway, so the popup label goes
        // back to the current record.
        if (row >= 0 && row < CometCount() && GetCometData(row, &record)) TakeComet(row);
        RefreshOrbitForm(s.currentComet);
        return 1;
    }
    case kYear:
    case kMonth:
    case kDay: EditDataDate(); return 1;
    case kDate:
    case kTime:
        // The form's own date and time, as the date and time form edits any other.
        if (EditDateTime(&s.year, &s.month, &s.day, &s.hour, &s.minute, &s.second)) {
            s.second = 0;
            s.skyCentre[0] = s.skyCentre[1] = 0.0f;
            BringChartToFormDate();
            ShowDate();
            RefreshOrbitForm(s.currentComet);
        }
        return 1;
    case kStepList: {
        const int row = GetListSelection(kStepList);
        if (row >= 0 && row <= 8) s.stepIndex = row;
        SetPopupList(kStepPopup, kStepList, s.stepIndex);
        s.skyCentre[0] = s.skyCentre[1] = 0.0f;
        RefreshOrbitForm(s.currentComet);
        return 1;
    }
    case kObjectInfo: {
        if (s.currentComet < 0) return 1;
        ObjectRef ref;
        ref.catalog = kCatalogComet;
        ref.type = 13;
        // The reference numbers comets from 1, while the selection lookup below uses the 0-based
        // index.
        ref.number = static_cast<std::uint32_t>(s.currentComet + 1);
        CometRecord record;
        if (GetCometData(s.currentComet, &record)) SetObjectRefName(&ref, record.name);
        // ObjectInfo names a listed comet by the list's current entry: this comet's when the
        // list holds it, none else (not the entry the chart or NightTripper showed last).
        ObjectRef listed = ref;
        listed.number = static_cast<std::uint32_t>(s.currentComet);
        const int entry = FindSelectionRecord(selectionList.records, listed);
        SetSelectionPosition(entry < 0 ? -1 : FindSelectionPos(entry));
        SetCurrentObjectRecord(&ref, 12);
        GotoForm(FormId::ObjectInfo);
        return 1;
    }
    case kCometKind: SetCometLabelMode(1); return 1;
    case kAsteroidKind: SetCometLabelMode(0); return 1;
    default: return OrbitDataCommand(id);
    }
}

// Steps at least once, then repeats while a navigation key stays down and the window exists,
// redrawing after each step so the chart animates.
void StepOrbitTime(int days) {
    OrbitFormState& s = S();
    do {
        AddDays(&s.year, &s.month, &s.day, days);
        ShowDate();
        s.skyCentre[0] = s.skyCentre[1] = 0.0f;
        RefreshOrbitForm(s.currentComet);
    } while (IsNavKeyDown() && Shown());
}

// Down and PageUp go to the next record, Up and PageDown to the previous one, clamped to the list:
// from -1, Down gives 0 and Up gives -2, clamped to 0. handlingKey stays set for the call, so
// RefreshOrbitForm does not clear the page first.
int OrbitFormKey(int key) {
    OrbitFormState& s = S();
    const int count = CometCount();
    s.handlingKey = 1;
    int handled = 1;
    switch (key) {
    case platform::kKeyDown:
    case platform::kKeyPageUp:
        if (count > 0) TakeComet(std::clamp(s.currentComet + 1, 0, count - 1));
        RefreshOrbitForm(s.currentComet);
        break;
    case platform::kKeyUp:
    case platform::kKeyPageDown:
        if (count > 0) TakeComet(std::clamp(s.currentComet - 1, 0, count - 1));
        RefreshOrbitForm(s.currentComet);
        break;
    case platform::kKeyLeft: StepOrbitTime(-OrbitStepDays()); break;
    case platform::kKeyRight: StepOrbitTime(OrbitStepDays()); break;
    default: handled = 0; break;
    }
    s.handlingKey = 0;
    return handled;
}

// Starts a drag; the view centre is stored from the viewRect that the last refresh set.
void OrbitFormPenDown(int x, int y) {
    OrbitFormState& s = S();
    s.penDown = 1;
    s.penMoved = 0;
    s.penX = x, s.penY = y;
    s.penCentreX = s.viewRect.x + s.viewRect.width / 2;
    s.penCentreY = s.viewRect.y + s.viewRect.height / 2;
}

// Deltas run from the last point acted on. penX and penY advance only when a move is used, so
// small moves add up until they pass a page's threshold: 4 pixels across on the Data page. On the
// ephemeris page each pixel down is one day later.
void OrbitFormPenMove(int x, int y) {
    OrbitFormState& s = S();
    if (!s.penDown) return;
    const int dx = x - s.penX, dy = y - s.penY;
    switch (s.page) {
    case k3DView:
        if (dx == 0 && dy == 0) return;
        TurnOrbitView(dx, dy);
        s.penX = x, s.penY = y, s.penMoved = 1;
        if (!orbit3DObjects.empty())
            DrawOrbitView(offscreen_, s.viewRect, orbit3DObjects.data(), static_cast<int>(orbit3DObjects.size()),
                          s.angles[0], s.angles[1], s.angles[2], s.zoom3D);
        break;
    case kSkyView:
        if (!DragCometSkyView(dx, dy)) return;
        s.penX = x, s.penY = y, s.penMoved = 1;
        DrawSkyView(cometTrackPoints, kCometTrackPoints, s.viewRect, nullptr, s.skyFieldIndex, s.skyCentre[0],
                    s.skyCentre[1], 0, OrbitSkyViewOptions());
        break;
    case kEphemeris:
        if (dy == 0) return;
        AddDays(&s.year, &s.month, &s.day, dy);
        s.penX = x, s.penY = y, s.penMoved = 1;
        ShowDate();
        ClearPage();
        DrawCometEphemeris(CurrentObserver());
        break;
    case kData: {
        if (std::abs(dx) < 4) return;
        const int count = CometCount();
        s.penX = x, s.penY = y, s.penMoved = 1;
        if (count <= 0) return;
        const int next = std::clamp(s.currentComet + (dx > 0 ? 1 : -1), 0, count - 1);
        if (next == s.currentComet) return;
        TakeComet(next);
        RefreshOrbitForm(s.currentComet);
        break;
    }
    default: break;
    }
}

// A tap on the sky view goes to TapCometSkyView, and the end of a sky drag redraws the whole page.
// The return tells PenUp whether to save the screen: 0 when no pen was down or nothing moved on
// other pages.
int OrbitFormPenUp(int x, int y) {
    OrbitFormState& s = S();
    const bool wasDown = s.penDown != 0;
    s.penDown = 0;
    if (!wasDown) return 0;
    if (s.page == kSkyView && !s.penMoved) {
        TapCometSkyView(x, y);
        return 1;
    }
    if (s.page == kSkyView && s.penMoved) {
        // The drag drew quickly; the full drawing follows.
        RefreshOrbitForm(s.currentComet);
        return 1;
    }
    return s.penMoved;
}

// Returns the sky view to the chart and frees the offscreen and the 3D objects. It can run twice,
// because Close and Destroy both call it, and the null check covers the second time.
void CloseOrbitForm() {
    SetSkyViewOwner(0);
    SetSkyViewFlag(1);
    if (offscreen_) {
        DeleteOffscreen(offscreen_);
        offscreen_ = nullptr;
    }
    orbit3DObjects.clear();
    orbit3DObjects.shrink_to_fit();
    // The sky matrix and the star table were projected for the form's date: the chart
    // projects its own again when it next draws.
    InvalidateSkyProjection();
    InvalidateChartProjections();
}

// Returns 0 when there is no resize delta. Bottom buttons follow the height, the bottom-right
// controls follow both sizes, the top-right ones only the width, and the row list grows by both.
int LayoutOrbitForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    for (int id : {kBack, kSync, kImport, kSave, kNew, kDelete}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kDate, kStepPopup, kFieldPopup, kZoomIn, kZoomOut, kTime, kNow}) MoveObject(dialog, id, dx, dy, 0, 0);
    for (int id : {kStepList, kFieldList, kHelp, kObjectInfo}) MoveObject(dialog, id, dx, 0, 0, 0);
    MoveObject(dialog, kRowList, 0, 0, dx, dy);
    return 1;
}

namespace {

// The form's draw entry. The first time it takes the observing date and time, then moves the chart
// to the form's date and pushes the form on the history. It also makes a new offscreen, freeing
// any old one. A current record past the end goes to the last record, or to 0 when there are none;
// -1 stays.
void InitOrbitForm() {
    OrbitFormState& s = S();
    SetSkyViewOwner(1);
    SetSkyViewFlag(0);
    if (s.year == -1) {
        const ObservingDateTime& t = observingDateTime;
        s.year = t.year, s.month = t.month, s.day = t.day, s.hour = t.hour, s.minute = t.minute;
        s.second = 0;
    }
    BringChartToFormDate();
    PushFormHistory(FormId::Orbit);
    s.skyCentre[0] = s.skyCentre[1] = 0.0f;
    SetChartFontSizes(s.skyFieldIndex);
    if (offscreen_) DeleteOffscreen(offscreen_);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    offscreen_ = CreateOffscreenDIB(width, height, 16);
    if (!offscreen_) ShowMessage("Can't allocate offscreen window", "");
    const int count = CometCount();
    if (s.currentComet >= count) s.currentComet = count > 0 ? count - 1 : 0;
    Show(kBack, true);
    RefreshOrbitForm(s.currentComet);
}

// Bitmaps are used only when their entry exists, otherwise -1. Each list is filled from its last
// row to its first. The comet popup opens 14 rows on screens taller than 240, else 9.
void MakeControls(Window w) {
    OrbitFormState& s = S();
    InitTitle(w, kTitle, "OrbitAssistant");
    auto bitmap = [](int id) { return platform::FindBitmapEntry(id) ? id : -1; };
    InitButton(w, kHelp, bitmap(5076), 0, 0);
    InitButton(w, kObjectInfo, bitmap(5125), 0, 0);
    InitButton(w, kBack, bitmap(5074), 0, 0);
    InitButton(w, kNow, bitmap(120), 0, 0);
    for (int id : {kZoomIn, kZoomOut, kCometKind, kAsteroidKind}) InitButton(w, id, -1, 0, 0);
    for (int id : kDataButtons) InitButton(w, id, -1, 0, 0);
    for (int i = 5; i >= 0; --i) AppendListItem(w, kPageList, kPageRows[i]);
    for (int i = 8; i >= 0; --i) AppendListItem(w, kStepList, kStepRows[i]);
    for (int i = 13; i >= 0; --i) AppendListItem(w, kFieldList, kFieldRows[i]);
    InitPopupList(w, kPagePopup, kPageList, -1, 0, s.page);
    InitPopupList(w, kStepPopup, kStepList, -1, 0, s.stepIndex);
    InitPopupList(w, kFieldPopup, kFieldList, -1, 0, s.skyFieldIndex);
    InitPopupList(w, kCometPopup, kCometList, CometCount(), platform::ScreenHeight() > 240 ? 14 : 9,
                  std::max(s.currentComet, 0));
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
    InitField(w, kName, 0);
    for (int id : kDataFields) InitField(w, id, 0);
    for (int id = kFirstLabel; id <= kLastLabel; ++id) {
        InitLabel(w, id);
        SetField(id, kLabelTexts[id - kFirstLabel]);
    }
    InitList(w, kRowList, 0, -1, 1);
}

// Marks the form for redrawing and releases every control MakeControls made, in the same groups.
void ReleaseOrbitControls(Window w) {
    *FormRedrawFlag(FormId::Orbit) = 1;
    for (int id : {kTitle, kHelp, kObjectInfo, kBack, kNow, kZoomIn, kZoomOut, kCometKind, kAsteroidKind, kPagePopup,
                   kStepPopup, kFieldPopup, kCometPopup, kDate, kTime, kName, kRowList})
        ReleaseControl(w, id);
    for (int id : kDataButtons) ReleaseControl(w, id);
    for (int id : kDataFields) ReleaseControl(w, id);
    for (int id = kFirstLabel; id <= kLastLabel; ++id) ReleaseControl(w, id);
    if (formWindow_ == w) formWindow_ = Window{};
}

}  // namespace

namespace {

// Owner-draws the rows of the row list and of the comet popup's list; other lists are left to the
// default drawing.
LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kRowList)
        DrawOwnerListItem(w, item, &DrawListRow);
    else if (list == kCometList)
        DrawOwnerListItem(w, item, &DrawCometPopupRow);
    return 1;
}

// Only the date, time, name and element fields react to a tap, through the same command path as
// their ids; the kDistance..kMagnitude range relies on those ids being consecutive.
LResult FieldTap(Window w, int id) {
    if (id == kDate || id == kTime || id == kYear || id == kMonth || id == kDay || id == kName ||
        (id >= kDistance && id <= kMagnitude) || id == kMeanAnomaly)
        DrawOnForm(w, [id] { OrbitFormCommand(id); });
    return 1;
}

// Only PageUp, PageDown and the ids from kKeyLeft to kKeyDown are taken; any other key returns 0
// for default handling.
LResult Key(Window w, int key) {
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown &&
        (key < platform::kKeyLeft || key > platform::kKeyDown))
        return 0;
    DrawOnForm(w, [key] { OrbitFormKey(key); });
    return 1;
}

LResult PenDown(Window, int x, int y) {
    OrbitFormPenDown(x, y);
    return 1;
}

// A move without a pen down is left unhandled, so nothing draws.
LResult PenMove(Window w, int x, int y) {
    if (!orbitForm.penDown) return 0;
    DrawOnForm(w, [x, y] { OrbitFormPenMove(x, y); });
    return 1;
}

// Unlike the other handlers it sets the draw target itself from a window DC, and it saves the
// screen only when OrbitFormPenUp returns nonzero.
LResult PenUp(Window w, int x, int y) {
    if (!platform::IsWindow(w)) return 0;
    const platform::Dc dc = platform::GetWindowDc(w);
    SetDrawTarget(w, dc);
    if (OrbitFormPenUp(x, y)) SaveScreen();
    platform::ReleaseDc(w, dc);
    return 1;
}

// Destroy and Close make the same two calls in opposite orders.
void Destroy(Window w) {
    ReleaseOrbitControls(w);
    CloseOrbitForm();
}

void Close(Window w) {
    CloseOrbitForm();
    ReleaseOrbitControls(w);
}

// For the popups the list id is dispatched, so choosing a row runs that list's case in
// OrbitFormCommand.
LResult Command(Window w, int id, int list) {
    switch (id) {
    case kPagePopup:
    case kCometPopup:
    case kStepPopup:
    case kFieldPopup: DrawOnForm(w, [list] { OrbitFormCommand(list); }); return 1;
    default: DrawOnForm(w, [id] { OrbitFormCommand(id); }); return 1;
    }
}

// Ties the form's id, window slot and handlers together for RunForm; draw is InitOrbitForm, so
// each draw of the form reinitialises it.
constexpr FormHandlers kOrbitHandlers = {
    .formId = FormId::Orbit,
    .window = &formWindow_,
    .makeControls = &MakeControls,
    .layout = &LayoutOrbitForm,
    .draw = &InitOrbitForm,
    .bottomBar = 1,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &Close,
    .destroy = &Destroy,
};

}  // namespace

// The form's window procedure; every message goes through RunForm with the handler table above.
LResult OrbitAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kOrbitHandlers, w, message, wParam, lParam);
}
