/*
 * Draws and drives the ephemeris form: ephemerisState holds the object, start date and time, mode
 * and pen drag, while the program's observing date stays the source of the start between draws.
 * Commands and drags change the state or the observing date and call Repaint, which only flags the
 * form and invalidates its window. The draw handler, InitEphemerisForm, then reads the start back
 * from observingDateTime and calls DrawEphemerisTable. That builds every row's texts first,
 * briefly setting the observing date to each row's date, then lays out columns from them and
 * paints the banded rows. drawnRows keeps the texts and positions last painted.
 */
#include "objects/ephemeris_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "astro/constellation_boundaries.h"
#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_rise_set.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/messages.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/star_layers.h"
#include "sky/observing/drawing/table_columns.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace ephemeris_form;

// Shared by the handlers below; its date fields are refilled from the observing time at each draw,
// so writes to them last only until the next repaint unless also passed to SetEphemerisDate.
EphemerisState ephemerisState;
// Row 3 of the step choice, which kStepDays gives as 7 days.
int ephemerisStep = 3;

namespace {

// Index-matched with kStepRows: the popup's row picks both the label and the day count, so the two
// tables must keep the same order.
constexpr int kStepDays[9] = {1, 2, 5, 7, 10, 14, 30, 60, 90};
constexpr const char* kStepRows[9] = {"1d", "2d", "5d", "7d", "10d", "14d", "30d", "60d", "90d"};
// Indexed by the mode constants, kEphemerisRiseSet (0) and kEphemerisPosition (1).
constexpr const char* kModeRows[2] = {"Rise/Set", "Position"};
// Caps rowCount so a tall screen cannot run past drawnRows.
constexpr int kMaxRows = 64;
// What stands for an event that does not happen on the row's date.
constexpr const char* kNoEvent = "-----";

// Written only by DrawEphemerisTable; drawnRowCount rises as each row is painted, so a draw that
// returns before painting leaves it at 0.
EphemerisRow drawnRows[kMaxRows];
int drawnRowCount = 0;

int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

// Right-aligned at `right`, on the rows' colours (no box of the back colour behind it);
// returns where the text begins.
int DrawRight(const char* text, int right, int y) {
    // Measured in the current font: text 40 pixels wide with right edge 200 starts at 160.
    const int x = right - TextWidth(text);
    DrawStringNoFont(text, static_cast<int>(std::strlen(text)), x, y);
    return x;
}

// A text cut by `drop` characters at its end.
void CutEnd(char* text, std::size_t drop) {
    const std::size_t n = std::strlen(text);
    // Drops the last `drop` characters, or empties the text when it is no longer than that:
    // "12:34:56" with drop 3 gives "12:34".
    text[n > drop ? n - drop : 0] = '\0';
}

// The start's date and time into the two fields, the time zero-padded, so 9:05 shows as "09:05".
void ShowDateFields() {
    const EphemerisState& s = ephemerisState;
    char text[40];
    FormatDate(text, s.day, s.month, s.year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d", s.hour, s.minute);
    SetField(kTime, text);
}

// To the nearest minute, as the home panel and the other forms give an event (18:30:37 is
// 18h31, not 18h30); a time in the day's last half minute stays in the day. A time of the
// day before or after is no event of the row's date.
void HoursText(char* text, std::size_t size, double hours) {
    if (!EventOnTheDay(hours)) {
        std::snprintf(text, size, "%s", kNoEvent);
        return;
    }
    // Worked case: 18:30:37 is 18.5103 h, times 60 is 1110.6, rounded to 1111 minutes, 18.5167 h.
    // The clamp turns 1439.75 minutes, which would round to 1440, into 1439 (23:59).
    const long minutes = std::clamp(std::lround(hours * 60.0), 0L, 24L * 60 - 1);
    HMSToStr(text, size, static_cast<double>(minutes) / 60.0);
    // Keeps at most five characters of the HMSToStr text.
    if (std::strlen(text) > 5) text[5] = '\0';
}

void AltitudeText(char* text, std::size_t size, double degrees) {
    DMSToStr(text, size, degrees);
    // Used for azimuth too (PositionTexts), with the same cut.
    CutEnd(text, 5);
}

void DrawTitle(const ObjectRef& object, const char* label, const char* second) {
    const int x = Sx(2), y = Sy(24);
    // A bright-star catalog object gets its label from DrawBrightStarLabel, not from label and
    // second.
    if (ephemerisState.catalog == kCatalogHr) {
        DrawBrightStarLabel(static_cast<int>(object.number), x, y, 1);
        return;
    }
    // Room for two object texts, the ", " between them and the terminator.
    char title[2 * kObjectTextSize + 4];
    if (second && *second)
        std::snprintf(title, sizeof title, "%s, %s", label, second);
    else
        std::snprintf(title, sizeof title, "%s", label);
    // On the rows' colours: no box of the day's background behind it at night.
    DrawStringNoFont(title, static_cast<int>(std::strlen(title)), x, y);
}

// Rise, transit and set texts of one row, and the altitude at transit.
void RiseSetTexts(const ObjectRef& object, int year, int month, int day, char (*texts)[16]) {
    // `texts` points at the row's columns 3 to 6, filled in the order of riseSetHeads: rise,
    // transit, altitude at transit, set.
    const EphemerisState& s = ephemerisState;
    const Observer observer = CurrentObserver();
    const ObjectRiseSetTimes events = ObjectRiseSet(observer, MakeInstant(observer, year, month, day, s.hour, s.minute),
                                                    object, GetHorizonAltitude());
    const double rise = events.events.rise, transit = events.events.transit, set = events.events.set;
    // Circumpolar and never-rising objects alike have no rise or set on the date.
    const bool allDay = events.events.status != RiseSetStatus::kRisesAndSets;
    const bool neverRises = events.events.status == RiseSetStatus::kNeverRises;
    if (allDay) {
        std::snprintf(texts[0], 16, "%s", kNoEvent);
        std::snprintf(texts[3], 16, "%s", kNoEvent);
    } else {
        HoursText(texts[0], 16, rise);
        HoursText(texts[3], 16, set);
    }
    // Only a never-rising object loses transit and altitude; a circumpolar one still shows both.
    if (neverRises) {
        std::snprintf(texts[1], 16, "%s", kNoEvent);
        std::snprintf(texts[2], 16, "%s", kNoEvent);
        return;
    }
    // The transit is rounded and bounded to the day as rise and set are.
    HoursText(texts[1], 16, transit);
    // No transit on the date (the Moon misses one a month): no altitude at it either.
    const double altitude = ObjectTransitAltitude(observer, MakeInstant(observer, year, month, day), object, events,
                                                  preferences.word[pref::coordinateMode]);
    if (std::isnan(altitude))
        std::snprintf(texts[2], 16, "%s", kNoEvent);
    else
        AltitudeText(texts[2], 16, altitude);
}

// Fills columns 3 to 6 (RA, Dec, Az, Alt) from the place the row's BuildObjectDescription gave, at
// the row's date and the start's hour and minute.
void PositionTexts(const ObjectRef& object, int year, int month, int day, char (*texts)[16]) {
    const EphemerisState& s = ephemerisState;
    const ObserverLocation& site = observerLocation;
    HMSToStr(texts[0], 16, object.ra);
    CutEnd(texts[0], 3);
    DMSToStr(texts[1], 16, object.dec);
    CutEnd(texts[1], 3);
    const Observer observer = CurrentObserver();
    const double lst = LocalSiderealTime(observer, MakeInstant(observer, year, month, day, s.hour, s.minute));
    // Azimuth and altitude come from the local sidereal time of that instant and the site's
    // latitude.
    AltitudeText(texts[2], 16, ComputeAzimuth(lst, object.ra, object.dec, site.latitude));
    AltitudeText(texts[3], 16, ComputeAltitude(lst, object.ra, object.dec, site.latitude));
}

void SetEphemerisDate(int year, int month, int day) {
    // Moves the whole program's observing instant, keeping the form's hour and minute and zeroing
    // the seconds.
    SetObservingInstant(ObservingDateTime{year, month, day, ephemerisState.hour, ephemerisState.minute, 0});
}

// The form's draw: the start from the observing date and time, the object from the
// selection when there is one, then the table.
void InitEphemerisForm() {
    EphemerisState& s = ephemerisState;
    const ObservingDateTime& t = observingDateTime;
    // Reading the start back from the observing time is why MoveStart and kNow write their dates
    // through SetEphemerisDate.
    s.year = t.year, s.month = t.month, s.day = t.day, s.hour = t.hour, s.minute = t.minute, s.second = 0;
    PushFormHistory(FormId::Ephemeris);
    // Cached for DrawEphemerisTable, which measures again when these are not positive.
    GetScreenSize(&s.screenWidth, &s.screenHeight);
    for (int id : {kStepPopup, kModePopup, kDate, kTime, kNow, kInfo, kChooseObject})
        ShowObject(GetActiveForm(), id);
    // Without a selection the catalog and number already in the state, such as those OpenEphemeris
    // set, are kept.
    if (IsObjectSelected()) {
        GetSelectedObject(&s.object, nullptr);
        s.catalog = static_cast<int>(s.object.catalog);
        s.number = static_cast<int>(s.object.number);
        // A user object is tabulated by its row in the user catalog; its own number is the
        // user's, and as a row names another object.
        if (s.catalog == kCatalogUser) {
            const int row = FindUserObjectIndex(s.object);
            // When the user object is not found in the user catalog (-1) its own number stays.
            if (row >= 0) s.number = row;
        }
    }
    DrawEphemerisTable(s.mode);
}

void Repaint() {
    *FormRedrawFlag(FormId::Ephemeris) = 1;
    // Drawing happens later in the form's draw handler, not here.
    if (platform::IsWindow(formWindow)) platform::InvalidateRect(formWindow, nullptr, false);
}

// Moves the start (and the observing date with it) and draws again.
void MoveStart(int days) {
    EphemerisState& s = ephemerisState;
    // A zero move neither changes the observing date nor repaints.
    if (days == 0) return;
    AddDays(&s.year, &s.month, &s.day, days);
    SetEphemerisDate(s.year, s.month, s.day);
    ShowDateFields();
    Repaint();
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "EphemerisAssistant");
    InitButton(w, kBack, -1, 0, 0);
    InitButton(w, kChooseObject, -1, 0, 0);
    InitButton(w, kNow, 120, 0, 0);
    InitButton(w, kInfo, 5076, 0, 0);
    // Rows show the last one added first: the tables go in from their ends.
    for (int i = 8; i >= 0; --i) AppendListItem(w, kStepList, kStepRows[i]);
    for (int i = 1; i >= 0; --i) AppendListItem(w, kModeList, kModeRows[i]);
    // The popups open on the kept step row and mode.
    InitPopupList(w, kStepPopup, kStepList, -1, 0, ephemerisStep);
    InitPopupList(w, kModePopup, kModeList, -1, 0, ephemerisState.mode);
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
}

void ReleaseEphemerisControls(Window w) {
    *FormRedrawFlag(FormId::Ephemeris) = 1;
    for (int id : {kTitle, kBack, kChooseObject, kNow, kInfo, kStepPopup, kModePopup, kDate, kTime})
        ReleaseControl(w, id);
}

// Closing keeps nothing of its own.
void EphemerisOnClose() {}

// Returns 1 for the paging and arrow keys so they count as handled and do nothing; any other key
// returns 0.
int EphemerisKeyDown(int key) {
    switch (key) {
        case platform::kKeyPageUp:
        case platform::kKeyPageDown:
        case platform::kKeyUp:
        case platform::kKeyDown:
        case platform::kKeyLeft:
        case platform::kKeyRight: return 1;
        default: return 0;
    }
}

}  // namespace

// A row outside 0 to 8 falls back to 7 days.
int EphemerisStepDays(int row) { return row >= 0 && row < 9 ? kStepDays[row] : kStepDays[3]; }

const EphemerisRow* LastEphemerisRows(int* count) {
    // The array stays in place; its contents are replaced by the next draw.
    if (count) *count = drawnRowCount;
    return drawnRows;
}

void OpenEphemeris(int number, int catalog, const Instant& start) {
    EphemerisState& s = ephemerisState;
    s.number = number;
    s.catalog = catalog;
    s.year = start.year, s.month = start.month, s.day = start.day, s.hour = start.hour, s.minute = start.minute;
    s.second = 0;
    // Each opening starts in the Rise/Set mode, whatever mode was last used.
    s.mode = kEphemerisRiseSet;
    GotoForm(FormId::Ephemeris);
}

void DrawEphemerisTable(int mode) {
    EphemerisState& s = ephemerisState;
    // Cleared first so that a draw which returns early reports no rows.
    drawnRowCount = 0;
    SetPopupList(kStepPopup, kStepList, ephemerisStep);
    SetPopupList(kModePopup, kModeList, mode);
    ShowDateFields();
    ObjectRef object;
    char label[kObjectTextSize], second[kObjectTextSize];
    const Observer observer = CurrentObserver();
    // The title object is described at the current instant; when that fails nothing of the table
    // is drawn, and the colours and font are not yet changed.
    if (!BuildObjectDescription(observer, CurrentInstant(observer), s.catalog, s.number, &object, label, second, 1,
                                nullptr))
        return;

    const bool night = preferences.word[pref::nightMode] > 0;
    const int level = GetNightLevel();
    // Night rows band in dark red at half the night level and black; day rows in pale blue and
    // white.
    const platform::Color even = night ? platform::Rgb(level / 2, 0, 0) : platform::Rgb(180, 180, 250);
    const platform::Color odd = night ? platform::Rgb(0, 0, 0) : platform::Rgb(255, 255, 255);
    const platform::Color textColour = night ? GetForeColor() : platform::Rgb(21, 21, 120);
    // The previous text colour and transparency are put back at the end, as is the font.
    const platform::Color previousText = SetTextColor(textColour);
    const int previousTransparent = SetTextTransparent(1);
    DrawTitle(object, label, second);

    int width = s.screenWidth, height = s.screenHeight;
    if (width <= 0 || height <= 0) GetScreenSize(&width, &height);
    s.rowHeight = Sy(20);
    s.firstRowY = Sy(50);
    // With Sx/Sy at one pixel per unit, a 320-high screen gives (320 - 72) / 20 = 12 rows.
    s.rowCount = s.rowHeight > 0 ? std::max((height - Sy(72)) / s.rowHeight, 0) : 0;
    if (s.rowCount > kMaxRows) s.rowCount = kMaxRows;
    // The rows' texts first: the columns are laid out from them.
    int year = s.year, month = s.month, day = s.day;
    const int step = EphemerisStepDays(ephemerisStep);
    for (int r = 0; r < s.rowCount; ++r) {
        // Moving bodies are described for the row's date.
        SetEphemerisDate(year, month, day);
        const Observer ofRow = CurrentObserver();
        BuildObjectDescription(ofRow, CurrentInstant(ofRow), s.catalog, s.number, &object, nullptr, nullptr, 1, nullptr);
        // Put back at once, so the observing date is the start's again before the next row and
        // after the loop.
        SetEphemerisDate(s.year, s.month, s.day);

        EphemerisRow& row = drawnRows[r];
        row = EphemerisRow{};
        FormatDateShort(row.text[0], day, month, year);
        FormatMagnitude(row.text[1], 16, object.magnitude);
        // The row's Julian day at the start's hour and minute, for the constellation lookup at
        // that date.
        const double jd = DateTimeToJD(year, month, day, s.hour, s.minute, 0, observerLocation.zoneMinutes);
        const int constellation = FindConstellation(object.ra, object.dec, jd);
        // A constellation index outside the table leaves the column empty.
        std::snprintf(row.text[2], 16, "%s",
                      constellation >= 0 && constellation < kConstellationCount
                          ? ConstellationTable[constellation].abbreviation
                          : "");
        if (mode == kEphemerisPosition)
            PositionTexts(object, year, month, day, row.text + 3);
        else
            RiseSetTexts(object, year, month, day, row.text + 3);
        // The next row's date, step days on (7 by default).
        AddDays(&year, &month, &day, step);
    }

    const char* const positionHeads[7] = {"Date", "Mag", "Cnst", "RA", "Dec", "Az", "Alt"};
    // The short heads are used when the layout reports that the full ones do not fit.
    const char* const positionShort[7] = {"Date", "Mg", "Cst", "RA", "Dec", "Az", "Alt"};
    const char* const riseSetHeads[7] = {"Date", "Mag", "Cnst", "Rise", "Transit", "Alt", "Set"};
    const char* const riseSetShort[7] = {"Date", "Mg", "Cst", "Rise", "Tr.", "Alt", "Set"};
    TableTexts texts;
    texts.columns = 7;
    texts.heads = mode == kEphemerisPosition ? positionHeads : riseSetHeads;
    texts.shortHeads = mode == kEphemerisPosition ? positionShort : riseSetShort;
    for (int r = 0; r < s.rowCount; ++r) {
        std::vector<const char*> cells;
        for (int k = 0; k < 7; ++k) cells.push_back(drawnRows[r].text[k]);
        texts.rows.push_back(std::move(cells));
    }
    // The font and the columns' right edges come from every text and head, between Sx(2) and width
    // - Sx(2), with gaps of Sx(4).
    const TableColumns columns = LayOutTableColumns(texts, Sx(2), width - Sx(2), Sx(4));
    const int previousFont = SetFont(columns.font);
    const char* const* heads = columns.shortHeads ? texts.shortHeads : texts.heads;
    // The heads sit 14 units above the first row, right-aligned to the same edges as the cells.
    for (int k = 0; k < columns.count; ++k) DrawRight(heads[k], columns.edge[k], s.firstRowY - Sy(14));

    for (int r = 0; r < s.rowCount; ++r) {
        EphemerisRow& row = drawnRows[r];
        const int y = s.firstRowY + r * s.rowHeight;
        // Even rows take the first band colour, odd rows the second, filled before the row's texts
        // are drawn.
        SetForeColor(r % 2 == 0 ? even : odd);
        DrawRectangle(Bounds{0, y, width, s.rowHeight}, 0);
        row.columns = columns.count;
        // Centres text 12 units high in the row: a 20-unit row puts it 4 units down.
        const int textY = y + (s.rowHeight - Sy(12)) / 2;
        for (int k = 0; k < columns.count; ++k) {
            row.right[k] = columns.edge[k];
            // Where each text was drawn, kept with its column's right edge in drawnRows.
            row.left[k] = DrawRight(row.text[k], columns.edge[k], textY);
        }
        // Counts only rows actually painted.
        drawnRowCount = r + 1;
    }
    SetFont(previousFont);
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
}

void EphemerisStylusMove(int x, int y) {
    EphemerisState& s = ephemerisState;
    // Integer division truncates toward zero: from penY 100, y 125 moves 2 days later and y 95
    // moves none. The reference moves only when a day is taken, so small moves add up until 10
    // pixels, and the leftover 5 of the 125 case is dropped.
    const int days = (y - s.penY) / 10;
    if (days == 0) return;
    s.penX = x;
    s.penY = y;
    MoveStart(days);
}

int EphemerisCommand(int id) {
    EphemerisState& s = ephemerisState;
    switch (id) {
        case 1:
        // Id 1 goes back as kBack does.
        case kBack: GoBackForm(); return 1;
        case kStepList: {
            const int row = GetListSelection(kStepList);
            // A selection outside the table keeps the previous step, and the popup is set back to
            // show it.
            if (row >= 0 && row < 9) ephemerisStep = row;
            SetPopupList(kStepPopup, kStepList, ephemerisStep);
            Repaint();
            return 1;
        }
        case kModeList: {
            const int row = GetListSelection(kModeList);
            // Likewise a mode row other than 0 or 1 keeps the current mode.
            if (row >= 0 && row < 2) s.mode = row;
            SetPopupList(kModePopup, kModeList, s.mode);
            Repaint();
            return 1;
        }
        case kNow: {
            // The start becomes the device clock's date and time to the minute.
            const Instant now = DeviceClockInstant(CurrentObserver());
            s.year = now.year, s.month = now.month, s.day = now.day;
            s.hour = now.hour, s.minute = now.minute, s.second = 0;
            SetEphemerisDate(s.year, s.month, s.day);
            // The observer after the date is set: its Delta T serves the new observing year.
            const Observer observer = CurrentObserver();
            // The sky is brought to the new date and time for the chart mode in the preferences.
            UpdateSkyForDate(preferences.word[pref::chartMode], observer,
                             MakeInstant(observer, s.year, s.month, s.day, s.hour, s.minute, 0), 1);
            ShowDateFields();
            Repaint();
            return 1;
        }
        case kInfo:
            ShowMessage(s.mode == kEphemerisRiseSet ? "\x95 Display the rise and set ephemeris of an object."
                                                    : "\x95 Display the position ephemeris of an object.",
                        "\x95 Change the date step to adjust the ephemeris upon your needs.");
            return 1;
        // Asks for an object to be picked for this form, starting from its current catalog.
        case kChooseObject: RequestChartCentre(FormNumber(FormId::Ephemeris), s.catalog); return 1;
        default: return 0;
    }
}

int LayoutEphemerisAssistant(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // Buttons on the right follow the width change; those at the bottom follow the height change.
    for (int id : {kBack, kInfo}) MoveObject(dialog, id, dx, 0, 0, 0);
    for (int id : {kStepPopup, kModePopup, kDate, kTime, kNow, kChooseObject}) MoveObject(dialog, id, 0, dy, 0, 0);
    return 1;
}

namespace {

LResult PenDown(Window, int x, int y) {
    ephemerisState.penX = x;
    ephemerisState.penY = y;
    // The drag's reference point; PenMove acts only while this stays set.
    ephemerisState.penDown = true;
    return 1;
}

LResult PenMove(Window, int x, int y) {
    if (!ephemerisState.penDown) return 0;
    EphemerisStylusMove(x, y);
    return 1;
}

LResult PenUp(Window, int, int) {
    ephemerisState.penDown = false;
    // Ends the drag; returns 0.
    return 0;
}

LResult Key(Window, int key) { return EphemerisKeyDown(key); }

void Close(Window w) {
    EphemerisOnClose();
    ReleaseEphemerisControls(w);
}

LResult Command(Window, int id, int list) {
    // A popup's command is routed as its list's, so the list's case reads the new selection.
    if (id == kStepPopup || id == kModePopup) return EphemerisCommand(list);
    return EphemerisCommand(id);
}

// The draw entry is InitEphemerisForm, so each redraw re-reads the observing time and the
// selection before drawing the table.
constexpr FormHandlers kEphemerisHandlers = {
    .formId = FormId::Ephemeris,
    .makeControls = &MakeControls,
    .layout = &LayoutEphemerisAssistant,
    .draw = &InitEphemerisForm,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .command = &Command,
    .close = &Close,
};

}  // namespace

LResult EphemerisAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kEphemerisHandlers, w, message, wParam, lParam);
}
