/*
 * Runs the planet assistant form: its date, time and view choices live in the shared planet view
 * state, and each refresh shows only the controls the current mode and sub-view use, then draws
 * that page (time strip, red spot table, moon events, Mars view or Mars map). RunForm routes
 * window messages through the handler table at the end, and each handler does its drawing inside
 * DrawOnForm. A pen gesture runs in three steps: PlanetViewTap on pen-down decides whether moves
 * are followed, PlanetViewPenDown handles each followed move, and PickMarsFeature runs on pen-up.
 * InitPlanetView, the draw handler, takes the window size, saves the chart background preference
 * in the state and sets it to 0, then refreshes.
 */
#include "planets/planet_view_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "astro/angle_text.h"
#include "astro/observer.h"
#include "catalog/databases.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "planets/jupiter_view.h"
#include "planets/mars_map.h"
#include "planets/mars_view.h"
#include "planets/moon_events.h"
#include "planets/planet_view_state.h"
#include "planets/planets_services.h"
#include "planets/red_spot.h"
#include "planets/time_strips.h"
#include "platform/dialog.h"
#include "platform/messages.h"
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
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace planet_view_form;

namespace {

// Indexed by the mode, which MakeControls clamps to 0..3 before using it.
constexpr const char* kTitles[4] = {"JupiterAssistant", "SaturnAssistant", "MarsAssistant", "PhaseAssistant"};
// Sub-view names by mode; a nullptr fourth entry marks a mode with three sub-views, matching
// SubViewCount, which gives four only in Mars mode.
constexpr const char* kSubViews[4][4] = {{"Satellites", "Red Spot", "Events", nullptr},
                                         {"Satellites", "Rings", "Events", nullptr},
                                         {"Satellites", "View", "Map", "Size"},
                                         {"Mercury", "Venus", "Mars", nullptr}};
// Span popup rows 0..3; the kSpanList command rejects any other row.
constexpr const char* kSpans[4] = {"1", "2", "4", "Max"};
// Saturn moon filter rows 0..5, stored in saturnMoonFilter.
constexpr const char* kMoonFilters[6] = {"All", "Enceladus", "Tethys", "Dione", "Rhea", "Titan"};
constexpr const char* kKinds[11] = {"All",     "Catena", "Cavus",  "Chasma", "Crater", "Landing",
                                    "Mons",    "Planitia", "Planum", "Rupes", "Terra"};
// Kind code for each row of kKinds, handed to FindMarsFeatureRun; for example row 4 ("Crater")
// gives code 2. Row 0 ("All") gives -1, and FillFeatureList treats row 0 as the whole file without
// a lookup.
constexpr int kKindCodes[11] = {-1, 6, 0, 7, 2, 5, 1, 3, 4, 8, 9};
// Base icon ids; the orientation row is added, so day rows 0..3 use icons 1682..1685.
constexpr int kOrientationDayIcon = 1682;
constexpr int kOrientationNightIcon = 2008;
// x and y signs for each orientation row, copied into xSign and ySign; for example row 2 gives
// (-1, -1).
constexpr int kOrientationSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
// Colour key passed with every orientation icon given to SetPopupIcon.
constexpr std::uint32_t kWhiteKey = 0xFFFFFF;
// Squared map distance under which a tap picks a feature (more than the whole map).
// Held keys repeat at most this many steps before the waiting messages are dropped.
constexpr int kKeyRepeatLimit = 10000;

// The optional controls, shown by the mode and sub-view.
constexpr int kOptional[] = {kOrientationPopup, kZoom, kSpanPopup, kDate, kTime, kClock, kAdjust,
                             kMoonFilterPopup,  kKindPopup, kFeaturePopup, kPicture};
// Every control the form makes; ReleaseControls releases each of them.
constexpr int kAllControls[] = {kTitle,     kSubViewPopup, kHelp,          kBack,  kZoom,  kOrientationPopup,
                                kSpanPopup, kKindPopup,    kMoonFilterPopup, kFeaturePopup, kDate, kTime,
                                kClock,     kPicture,      kAdjust};

// The help texts; "/" separates the lines, each of which gets the bullet and a blank.
constexpr const char* kHelpTexts[4][4][2] = {
    {{"Displays the relative positions of the Galilean satellites as seen from Earth.",
      "Jupiter is represented by the blue, vertical stripe. Moves your stylus along it or use Up and Down Keys to "
      "animate the image."},
     {"Displays red spot (GRS) transit time (local time). Time in red means that GRS is visible. If not an icon "
      "indicates the reason (sun, jupiter not visible).",
      "Adjust lets you compute GRS longitude."},
     {"Calculates the Galilean satellites' eclipses by and transits across Jupiter's disk for the given day.",
      "Taps on GuideBars to get rise, transit, and set times for each./Taps on the date to select a different one."},
     {nullptr, nullptr}},
    {{"Displays the relative positions of the major Saturn satellites as seen from Earth.",
      "Saturn is represented by the blue, vertical stripe. Moves your stylus along it or use Up and Down Keys to "
      "animate the image."},
     {"Displays the relatives position of Saturn rings as seen from Earth.",
      "Saturn is represented by the blue, vertical stripe. Moves your stylus along it to animate the image."},
     {"Calculates the Saturn's satellites eclipses by and transits across Saturn's disk for the given day.",
      "Selects one satellite to filter the events accordingly or display them all./Taps on the date to select a "
      "different one."},
     {nullptr, nullptr}},
    {{"Displays the relative positions of the major Mars satellites as seen from Earth.",
      "Mars is represented by the blue, vertical stripe. Moves your stylus along it or use Up and Down Keys to "
      "animate the image."},
     {"Displays a view of Mars as seen from earth./Taps on Mars regions to get their names.",
      " Taps on clock icon to refresh the screen./Press Up and Down keys to change hours."},
     {"Displays the map of Mars./Selects a name in the popup list to see its location.",
      "Uses filter to reduce the list./Taps on Mars Map to get features names."},
     {"Displays Mars size and orientation among the years.",
      "The wider the curves is the bigger the apparent diameter of Mars is. Moves your stylus along it or uses Up "
      "and Down Keys to animate the image."}},
    {{"Displays Phase of Mercury, Venus and Mars among the years.",
      "Blue lines represent the phase and red lines the apparent diameter./Moves your stylus along it or use Up and "
      "Down Keys to animate the image."},
     {nullptr, nullptr},
     {nullptr, nullptr},
     {nullptr, nullptr}}};

// The form's window, filled in through the handler table; Shown() tests it, and ReleaseControls
// resets it.
Window formWindow_;
// The kind popup's row; 0 means all features.
int kindRow_ = 0;
// Last pen y; the matching x is kept in the state as penX.
int penY_ = 0;
// Pixels of a day-table drag not yet turned into a whole day, carried between pen moves.
int dragRemainder_ = 0;

PlanetViewState& V() { return planetView; }
bool Shown() { return platform::IsWindow(formWindow_); }
// Night mode is any nonzero nightMode preference word.
bool Night() { return preferences.word[pref::nightMode] != 0; }

int SubViewCount(int mode) { return mode == kMarsMode ? 4 : 3; }

// For example "A/B" becomes "\x95 A\n\x95 B"; an empty text still yields the bullet and the blank.
std::string Bulleted(const char* text) {
    std::string out = "\x95 ";
    for (const char* p = text; *p; ++p) {
        if (*p == '/') out += "\n\x95 ";
        else out += *p;
    }
    return out;
}

void ShowFormTime() {
    const PlanetViewState& v = V();
    char text[40];
    FormatDate(text, v.day, v.month, v.year);
    SetField(kDate, text);
    // The modulo keeps each value to two digits in the "%02d" fields.
    std::snprintf(text, sizeof text, "%02d:%02d", v.hour % 100, v.minute % 100);
    SetField(kTime, text);
}

// The date field back into the form's date (a text it cannot read leaves the date).
void ReadDateField() {
    char text[40] = {};
    if (!GetField(kDate, text, sizeof text)) return;
    int day = 0, month = 0, year = 0;
    ParseDate(text, &day, &month, &year);
    // Rejects impossible dates against the month's length; for example 31 April fails because
    // DaysInMonth gives 30.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return;
    V().year = year, V().month = month, V().day = day;
}

// Reads the time field into hour and minute; text it cannot parse or values out of range leave the
// time unchanged, and seconds are dropped.
void ReadTimeField() {
    char text[40] = {};
    if (!GetField(kTime, text, sizeof text)) return;
    int hour = 0, minute = 0, second = 0;
    if (ParseSexagesimal(text, ':', &hour, &minute, &second) < 0) return;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
    V().hour = hour, V().minute = minute;
}

// The form's date and time set to the device clock's minute.
void TakeDeviceClock(PlanetViewState& v) {
    const Instant now = DeviceClockInstant(CurrentObserver());
    v.year = now.year, v.month = now.month, v.day = now.day, v.hour = now.hour, v.minute = now.minute;
}

void LoadFormTime() {
    PlanetViewState& v = V();
    // A nonzero timeUpdateMode copies the shared observing date and time; zero takes the device
    // clock.
    if (preferences.word[pref::timeUpdateMode] != 0) {
        const ObservingDateTime& t = observingDateTime;
        v.year = t.year, v.month = t.month, v.day = t.day, v.hour = t.hour, v.minute = t.minute;
    } else {
        TakeDeviceClock(v);
    }
}

// The area between the 24-pixel top bar and the 22-pixel bottom bar (scaled); with Sy as identity
// on a 160-pixel-high form it is y 24, height 114.
Bounds ViewArea() {
    const PlanetViewState& v = V();
    return Bounds{0, Sy(24), v.screenWidth, v.screenHeight - Sy(24) - Sy(22)};
}

bool StripView() { return IsStripSubView(V().mode, V().subView); }
bool MarsMap() { return V().mode == kMarsMode && V().subView == 2; }
bool MarsViewPage() { return V().mode == kMarsMode && V().subView == 1; }
// The Jupiter red spot and events pages, where vertical drags step through days.
bool DayTable() { return V().mode == kJupiterMode && (V().subView == 1 || V().subView == 2); }
bool EventsPage() { return (V().mode == kJupiterMode || V().mode == kSaturnMode) && V().subView == 2; }

// Blits the map at the scroll offsets, which BlitMapRegion receives by pointer; draws the region
// names, then the selected feature's label and data line, and shows the picture control with the
// value FormatMapFeature returns.
void DrawMarsMap() {
    PlanetViewState& v = V();
    const Bounds view = ViewArea();
    BlitMapRegion(kMarsMapFirstHalf, view, &v.mapScrollX, &v.mapScrollY);
    MarsFeatureRecord record;
    const bool selected = v.selectedFeature >= 0 && GetMarsFeature(v.selectedFeature, &record);
    // The region names keep clear of the selected feature's label and data line.
    DrawMapFeatureNames(view, v.mapScrollX, v.mapScrollY,
                        selected ? MapFeatureLabelBoxes(record, v.mapScrollX, v.mapScrollY, view) : std::vector<Bounds>{});
    if (!selected) return;
    const int picture = FormatMapFeature(record, v.mapScrollX, v.mapScrollY, view);
    if (Shown()) ShowControl(formWindow_, kPicture, picture);
}

// Sets featureRunStart so that list row r stands for feature featureRunStart + r; DrawFeatureRow
// and the kFeatureList command both depend on that offset. A negative count is clamped to an empty
// list.
void FillFeatureList() {
    int first = 0, count = 0;
    if (kindRow_ <= 0) {
        count = GetMarsFeatureCount();
    } else if (FindMarsFeatureRun(MarsKindOfRow(kindRow_), &first, &count) < 0) {
        // The run lookup answers a kind the file lacks with the whole file; the filter
        // lists only features of its kind.
        first = 0, count = 0;
    }
    V().featureRunStart = first;
    // Rows the list draws itself from the records.
    if (Shown()) FillList(FindListView(formWindow_, kFeatureList), nullptr, std::max(count, 0));
}

// Draws nothing when the feature number is not found.
void DrawFeatureRow(int row, Bounds rect, int, int) {
    MarsFeatureRecord record;
    if (!GetMarsFeature(V().featureRunStart + row, &record)) return;
    DrawChars(record.name, static_cast<int>(std::strlen(record.name)), rect.x + 1, rect.y);
}

void DrawOrientationRow(int row, Bounds rect, int, int) {
    DrawBitmapTransparent((Night() ? kOrientationNightIcon : kOrientationDayIcon) + row, rect.x, rect.y);
}

// Shows each optional control named in the list and puts away each one that is not; controls
// outside kOptional are never touched.
void ShowOnly(std::initializer_list<int> shown) {
    if (!Shown()) return;
    for (int id : kOptional) {
        const bool show = std::find(shown.begin(), shown.end(), id) != shown.end();
        // A control put away takes what it showed with it (the sub-views draw above the
        // bottom bar only).
        if (show) ShowControl(formWindow_, id, 1);
        else PutAwayObject(formWindow_, id);
    }
}

// Scrolls the map so the feature sits at the horizontal centre: on a 160-pixel-wide form, a
// feature at x 50 with scale 1 gives mapScrollX 30. FlushPenEvents drops pen events queued during
// the redraw.
void SelectFeature(int index) {
    PlanetViewState& v = V();
    MarsFeatureRecord record;
    if (!GetMarsFeature(index, &record)) return;
    v.selectedFeature = index;
    v.mapScrollX = v.screenWidth / 2 - static_cast<int>(record.x * screenScale.horizontal);
    v.mapScrollY = -static_cast<int>(record.y * screenScale.vertical);
    SetPopupLabel(kFeaturePopup, record.name);
    DrawMarsMap();
    FlushPenEvents();
}

// Clears the selection, the popup label and the picture control.
void DropFeature() {
    V().selectedFeature = -1;
    SetPopupLabel(kFeaturePopup, "");
    if (Shown()) HideObject(formWindow_, kPicture);
}

void StepDays(int days) {
    PlanetViewState& v = V();
    AddDays(&v.year, &v.month, &v.day, days);
}

}  // namespace

// Any row outside 0..10 gives -1, the same code as "All".
int MarsKindOfRow(int row) { return row >= 0 && row < 11 ? kKindCodes[row] : -1; }

// Both outputs are empty strings for an unknown mode or sub-view or for a nullptr entry. Phase
// mode always uses its sub-view 0 text.
void PlanetViewHelp(int mode, int subView, const char** text, const char** detail) {
    *text = *detail = "";
    if (mode < 0 || mode > 3) return;
    if (mode == kPhaseMode) subView = 0;
    if (subView < 0 || subView > 3 || !kHelpTexts[mode][subView][0]) return;
    *text = kHelpTexts[mode][subView][0];
    *detail = kHelpTexts[mode][subView][1];
}

void RefreshPlanetView() {
    PlanetViewState& v = V();
    // The form time is loaded from its source once, when loadTime is set, and kept afterwards.
    if (v.loadTime) {
        v.loadTime = 0;
        LoadFormTime();
    }
    ShowFormTime();
    SetPopupList(kSubViewPopup, kSubViewList, v.subView);
    SetPopupList(kSpanPopup, kSpanList, v.span);
    const int mode = v.mode, sub = v.subView;
    // Checks run in order, so EventsPage wins over any later Saturn test for sub-view 2; modes not
    // matched get span, date and clock.
    if (mode == kJupiterMode && sub == 0) {
        ShowOnly({kOrientationPopup, kZoom, kSpanPopup, kDate, kTime, kClock});
    } else if (mode == kJupiterMode && sub == 1) {
        ShowOnly({kDate, kClock, kAdjust});
    } else if (EventsPage()) {
        // Only the Saturn events page has the moon filter.
        if (mode == kSaturnMode) ShowOnly({kMoonFilterPopup, kDate, kClock});
        else ShowOnly({kDate, kClock});
    } else if (mode == kSaturnMode && sub == 0) {
        ShowOnly({kSpanPopup, kDate, kTime, kClock, kOrientationPopup});
    } else if (mode == kSaturnMode && sub == 1) {
        ShowOnly({kSpanPopup, kDate, kClock, kOrientationPopup});
    } else if (mode == kMarsMode && sub == 0) {
        ShowOnly({kSpanPopup, kOrientationPopup, kDate, kTime, kClock});
    } else if (MarsViewPage()) {
        ShowOnly({kOrientationPopup, kDate, kTime, kClock});
    } else if (MarsMap()) {
        ShowOnly({kKindPopup, kFeaturePopup});
    } else {
        ShowOnly({kSpanPopup, kDate, kClock});
    }

    if (StripView()) {
        v.fullRedraw = 1;
        DrawTimeStrip(CurrentObserver());
    } else if (mode == kJupiterMode && sub == 1) {
        DrawRedSpotTable(CurrentObserver());
    } else if (EventsPage()) {
        DrawMoonEvents(CurrentObserver());
    } else if (MarsViewPage()) {
        const Bounds area = ViewArea();
        const Observer observer = CurrentObserver();
        // The Mars view is drawn for the form's local date and time, with the satellite colours
        // and the orientation.
        DrawMarsView(area.x, area.y, area.width, area.height, observer,
                     MakeInstant(observer, v.year, v.month, v.day, v.hour, v.minute), v.satelliteColours,
                     v.orientation);
    } else if (MarsMap()) {
        // The feature list is refilled for the current kind before the map is drawn.
        FillFeatureList();
        DrawMarsMap();
    }
}

void InitPlanetView() {
    PlanetViewState& v = V();
    // Opened before any assistant was chosen (from the history): the Jupiter one.
    if (v.mode < 0) SelectJupiterAssistant();
    PushFormHistory(FormId::PlanetView);
    v.fullRedraw = 1;
    GetScreenSize(&v.screenWidth, &v.screenHeight);
    // A client rectangle of nonzero width replaces the device screen size.
    if (Shown()) {
        const platform::Rect client = platform::GetClientRect(formWindow_);
        if (client.Width() > 0) v.screenWidth = client.Width(), v.screenHeight = client.Height();
    }
    SetPlanetColors();
    FreeSavedBitmap();
    // The chart background preference is saved in savedStarStyle, then set to 0 while the view is
    // open.
    v.savedStarStyle = preferences.word[pref::chartBackground];
    SetPreferenceWord(pref::chartBackground, 0);
    if (Shown()) {
        // These four controls are shown on every page.
        for (int id : {kBack, kTime, kClock, kDate}) ShowObject(formWindow_, id);
    }
    RefreshPlanetView();
}

// Returns 1 for a command it handles, even one whose list row is rejected, and 0 otherwise;
// Command's default branch passes that back.
int PlanetViewCommand(int id) {
    PlanetViewState& v = V();
    switch (id) {
    case kSubViewList: {
        const int row = GetListSelection(kSubViewList);
        if (row < 0 || row >= SubViewCount(v.mode)) return 1;
        v.subView = row;
        SetPopupList(kSubViewPopup, kSubViewList, row);
        // The date as typed is read before redrawing, so a date edited in the field carries over
        // to the new sub-view.
        ReadDateField();
        ForgetStripCursor();
        if (Shown()) EraseWindow(formWindow_);
        RefreshPlanetView();
        return 1;
    }
    case kSpanList: {
        const int row = GetListSelection(kSpanList);
        if (row < 0 || row > 3) return 1;
        v.span = row;
        // Span changes also keep a typed time.
        ReadDateField();
        ReadTimeField();
        RefreshPlanetView();
        return 1;
    }
    case kOrientationList: {
        const int row = GetListSelection(kOrientationList);
        if (row < 0 || row > 3) return 1;
        v.orientation = row;
        v.xSign = kOrientationSigns[row][0];
        v.ySign = kOrientationSigns[row][1];
        // The satellite sprites are freed before the redraw in the new orientation.
        FreeSatelliteSprites();
        if (Shown())
            SetPopupIcon(formWindow_, kOrientationPopup, (Night() ? kOrientationNightIcon : kOrientationDayIcon) + row,
                         1, kWhiteKey);
        ReadDateField();
        RefreshPlanetView();
        return 1;
    }
    case kZoom:
        // Toggles between 22 and 4; any other value goes to 22.
        v.zoom = v.zoom == 22.0 ? 4.0 : 22.0;
        FreeSatelliteSprites();
        RefreshPlanetView();
        return 1;
    case kMoonFilterList: {
        // Ignored outside Saturn mode.
        if (v.mode != kSaturnMode) return 1;
        const int row = GetListSelection(kMoonFilterList);
        if (row < 0 || row > 5) return 1;
        v.saturnMoonFilter = row;
        SetPopupList(kMoonFilterPopup, kMoonFilterList, row);
        RefreshPlanetView();
        return 1;
    }
    case kClock:
        TakeDeviceClock(v);
        ShowFormTime();
        RefreshPlanetView();
        return 1;
    case kBack:
    // Command 1 closes the form the same way as Back.
    case 1:
        v.fullRedraw = 0;
        FreeSatelliteSprites();
        GoBackForm();
        return 1;
    case kAdjust:
        SolveRedSpotLongitude(CurrentObserver());
        RefreshPlanetView();
        return 1;
    case kHelp: {
        const char *text, *detail;
        PlanetViewHelp(v.mode, v.subView, &text, &detail);
        ShowMessage(Bulleted(text).c_str(), Bulleted(detail).c_str());
        return 1;
    }
    case kKindList: {
        const int row = GetListSelection(kKindList);
        if (row < 0 || row > 10) return 1;
        // Picking a new kind clears the feature selection and label; the list is refilled even
        // when the row is unchanged.
        if (row != kindRow_) {
            SetListSelection(kFeatureList, -1);
            SetPopupLabel(kFeaturePopup, "");
            kindRow_ = row;
            SetPopupList(kKindPopup, kKindList, row);
            RefreshPlanetView();
        }
        FillFeatureList();
        return 1;
    }
    case kFeatureList: {
        const int row = GetListSelection(kFeatureList);
        if (row < 0) return 1;
        // List rows are offset into the current kind's run of features.
        SelectFeature(v.featureRunStart + row);
        return 1;
    }
    case kPicture: {
        MarsFeatureRecord record;
        if (v.selectedFeature < 0 || !GetMarsFeature(v.selectedFeature, &record)) return 1;
        ShowFeaturePicture(record);
        DrawMarsMap();
        return 1;
    }
    default: return 0;
    }
}

// Down and PageUp step +1, Up and PageDown step -1. The step repeats while a navigation key stays
// down, for at most kKeyRepeatLimit steps, after which queued key events are flushed.
int PlanetViewKey(int key) {
    PlanetViewState& v = V();
    int direction;
    switch (key) {
    case platform::kKeyDown:
    case platform::kKeyPageUp: direction = 1; break;
    case platform::kKeyUp:
    case platform::kKeyPageDown: direction = -1; break;
    default: return 0;
    }
    // Every Saturn sub-view counts as a strip here, but the Saturn events page is excluded on the
    // next line.
    const bool strip = (v.subView == 0 && v.mode != kPhaseMode) || v.mode == kSaturnMode ||
                       (v.mode == kMarsMode && v.subView == 3) || v.mode == kPhaseMode;
    const bool events = v.mode == kSaturnMode && v.subView == 2;
    const Observer observer = CurrentObserver();
    for (int repeat = 0; repeat < kKeyRepeatLimit; ++repeat) {
        if (strip && !events) {
            v.stripRow += direction;
            // When DrawPlanetView refuses the new row, the row is put back and the repeat stops.
            if (!DrawPlanetView(observer, v.screenWidth / 2, v.stripRow)) {
                v.stripRow -= direction;
                break;
            }
        } else if (v.mode == kJupiterMode && v.subView == 1) {
            // Down (+1) moves the red spot table one day back.
            StepDays(-direction);
            RefreshPlanetView();
        } else if (MarsViewPage()) {
            // Each step moves the Mars view by one hour.
            AddMinutes(&v.year, &v.month, &v.day, &v.hour, &v.minute, -60 * direction);
            RefreshPlanetView();
        } else {
            // Pages without key stepping, such as the map, stop at once.
            break;
        }
        if (!IsNavKeyDown()) break;
    }
    FlushKeyEvents();
    return 1;
}

// Returns nonzero when later pen moves should be followed. The drag state is reset on each tap,
// and stripRow always takes the tap's y.
int PlanetViewTap(int x, int y) {
    PlanetViewState& v = V();
    v.mapDragged = 0;
    v.penX = x;
    penY_ = y;
    dragRemainder_ = 0;
    const bool stripTap = StripView() && !EventsPage();
    v.stripRow = y;
    if (stripTap) return DrawPlanetView(CurrentObserver(), x, y);
    if (MarsViewPage()) {
        // A named region lets the stylus turn the hours from there.
        const Bounds area = ViewArea();
        return ShowMarsViewRegion(area.x, area.y, area.width, area.height, v.orientation, x, y);
    }
    if (v.mode == kSaturnMode && v.subView == 2) return 0;
    // The day tables and the map follow the pen; the Saturn events page does not.
    if (DayTable() || MarsMap()) return 1;
    return 0;
}

// Handles one followed pen move and always returns 0, so following continues until pen-up.
int PlanetViewPenDown(int x, int y) {
    PlanetViewState& v = V();
    const int dx = x - v.penX, dy = y - penY_;
    if (StripView() && !EventsPage()) {
        v.stripRow = y;
        DrawPlanetView(CurrentObserver(), x, y);
        return 0;
    }
    if (DayTable()) {
        // Each 3 pixels down is a day forward.
        const int total = dy + dragRemainder_;
        const int days = total / 3;
        if (days == 0) return 0;
        dragRemainder_ = total - days * 3;
        penY_ = y;
        StepDays(days);
        RefreshPlanetView();
        return 0;
    }
    // Moves under 4 pixels on both axes are ignored without updating the last pen point, so small
    // moves add up.
    if (std::abs(dx) < 4 && std::abs(dy) < 4) return 0;
    if (MarsMap()) {
        // The first drag drops the feature selection.
        if (!v.mapDragged) DropFeature();
        v.mapDragged = 1;
        v.mapScrollX += dx;
        v.mapScrollY += dy;
        v.penX = x, penY_ = y;
        DrawMarsMap();
        return 0;
    }
    if (MarsViewPage()) {
        // Each horizontal pixel moves the Mars view's time by 10 minutes.
        AddMinutes(&v.year, &v.month, &v.day, &v.hour, &v.minute, 10 * dx);
        v.penX = x, penY_ = y;
        RefreshPlanetView();
        return 0;
    }
    return 0;
}

// Runs on pen-up; a map tap that was not a drag and lands inside the view picks the feature
// MarsMapFeatureAt returns, and 1 is returned when one is picked.
int PickMarsFeature(int x, int y) {
    PlanetViewState& v = V();
    if (StripView()) {
        v.stripRow = y;
        return 0;
    }
    if (!MarsMap()) return 0;
    const bool dragged = v.mapDragged != 0;
    v.mapDragged = 0;
    const Bounds view = ViewArea();
    if (dragged || !PointInRect(x, y, view)) return 0;
    const int best = MarsMapFeatureAt(view, v.mapScrollX, v.mapScrollY, x, y);
    if (best < 0) return 0;
    v.selectedFeature = best;
    MarsFeatureRecord record;
    GetMarsFeature(best, &record);
    SetPopupLabel(kFeaturePopup, record.name);
    DrawMarsMap();
    return 1;
}

// Returns 0 when GetResizeDelta reports no change. Bottom-bar controls move down by dy and
// right-side controls move across by dx, so the span, moon filter, zoom, date, time and clock
// controls move both ways.
int LayoutPlanetView(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    for (int id : {kBack, kAdjust, kPicture, kOrientationPopup, kFeaturePopup, kKindPopup, kSpanPopup,
                   kMoonFilterPopup, kZoom, kDate, kTime, kClock})
        MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kSpanPopup, kSpanList, kMoonFilterPopup, kMoonFilterList, kZoom, kDate, kTime, kClock, kHelp})
        MoveObject(dialog, id, dx, 0, 0, 0);
    V().screenWidth = width;
    V().screenHeight = height;
    return 1;
}

namespace {

// Builds the controls for the current mode; a mode outside 0..3 is treated as 0. Each button uses
// its bitmap only when FindBitmapEntry finds it, and -1 otherwise.
void MakeControls(Window w) {
    const PlanetViewState& v = V();
    const int mode = v.mode >= 0 && v.mode <= 3 ? v.mode : 0;
    InitTitle(w, kTitle, kTitles[mode]);
    V().title = kTitles[mode];
    for (int i = SubViewCount(mode) - 1; i >= 0; --i)
        if (kSubViews[mode][i]) AppendListItem(w, kSubViewList, kSubViews[mode][i]);
    InitPopupList(w, kSubViewPopup, kSubViewList, -1, 0, v.subView);
    if (mode == kSaturnMode) {
        for (int i = 5; i >= 0; --i) AppendListItem(w, kMoonFilterList, kMoonFilters[i]);
        InitPopupList(w, kMoonFilterPopup, kMoonFilterList, -1, 0, v.saturnMoonFilter);
    }
    InitButton(w, kHelp, platform::FindBitmapEntry(5076) ? 5076 : -1, 0, 0);
    InitButton(w, kBack, platform::FindBitmapEntry(5074) ? 5074 : -1, 0, 0);
    InitButton(w, kClock, platform::FindBitmapEntry(120) ? 120 : -1, 0, 0);
    const int zoomIcon = Night() ? 5139 : 4062;
    InitButton(w, kZoom, platform::FindBitmapEntry(zoomIcon) ? zoomIcon : -1, 0, 0);
    InitButton(w, kAdjust, -1, 0, 0);
    InitButton(w, kPicture, platform::FindBitmapEntry(1941) ? 1941 : -1, 0, 0);
    for (int i = 3; i >= 0; --i) AppendListItem(w, kOrientationList, "");
    InitPopupList(w, kOrientationPopup, kOrientationList, -1, 0, v.orientation);
    SetPopupIcon(w, kOrientationPopup, (Night() ? kOrientationNightIcon : kOrientationDayIcon) + v.orientation, 1,
                 kWhiteKey);
    for (int i = 3; i >= 0; --i) AppendListItem(w, kSpanList, kSpans[i]);
    InitPopupList(w, kSpanPopup, kSpanList, -1, 0, v.span);
    for (int i = 10; i >= 0; --i) AppendListItem(w, kKindList, kKinds[i]);
    InitPopupList(w, kKindPopup, kKindList, -1, 0, kindRow_);
    // The feature popup gets 16 rather than 10 on screens taller than 240.
    InitPopupList(w, kFeaturePopup, kFeatureList, 0, platform::ScreenHeight() > 240 ? 16 : 10, -1);
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
}

void ReleaseControls(Window w) {
    *FormRedrawFlag(FormId::PlanetView) = 1;
    ForgetStripCursor();
    for (int id : kAllControls) ReleaseControl(w, id);
    // The handle is cleared only when it is this form's window.
    if (formWindow_ == w) formWindow_ = Window{};
}

void EditFormTime() {
    PlanetViewState& v = V();
    int second = 0;
    // Seconds from the editor are dropped; only an accepted edit frees the saved screen, erases
    // and redraws.
    if (EditDateTime(&v.year, &v.month, &v.day, &v.hour, &v.minute, &second)) {
        FreeSavedScreen();
        if (Shown()) EraseWindow(formWindow_);
        RefreshPlanetView();
    }
}

void CloseView(Window w) {
    ClosePlanetView();
    ReleaseControls(w);
}

}  // namespace

namespace {

// A pen-down the view follows with the pen's moves.
bool penFollowed = false;

LResult MeasureItem(Window, platform::MeasureItemInfo* info) {
    // Orientation rows are 18 scaled pixels high.
    if (info && info->controlId == kOrientationList) info->height = Sy(18);
    return 1;
}

LResult DrawItem(Window w, int, const platform::DrawItemInfo* item) {
    if (!item) return 0;
    if (item->controlId == kOrientationList) DrawOwnerListItem(w, item, &DrawOrientationRow);
    else if (item->controlId == kFeatureList) DrawOwnerListItem(w, item, &DrawFeatureRow);
    return 1;
}

LResult FieldTap(Window w, int id) {
    // A tap on the date or the time opens the date and time editor.
    if (id == kDate || id == kTime) DrawOnForm(w, [] { EditFormTime(); });
    return 1;
}

LResult Key(Window w, int key) {
    // Only PageUp, PageDown and the keys from kKeyLeft to kKeyDown reach PlanetViewKey.
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown && (key < platform::kKeyLeft || key > platform::kKeyDown))
        return 0;
    DrawOnForm(w, [key] { PlanetViewKey(key); });
    return 1;
}

LResult PenDown(Window w, int x, int y) {
    int follow = 0;
    // The tap's result decides whether PenMove and PenUp act.
    DrawOnForm(w, [&] { follow = PlanetViewTap(x, y); });
    penFollowed = follow != 0;
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    if (!penFollowed) return 0;
    int done = 0;
    DrawOnForm(w, [&] { done = PlanetViewPenDown(x, y); });
    // A nonzero result from PlanetViewPenDown stops following.
    if (done) penFollowed = false;
    return 1;
}

LResult PenUp(Window w, int x, int y) {
    // PickMarsFeature runs only for a gesture that was followed.
    if (!penFollowed) return 0;
    penFollowed = false;
    DrawOnForm(w, [&] { PickMarsFeature(x, y); });
    return 1;
}

void Destroy(Window w) {
    // Only this form's own window closes the view.
    if (formWindow_ == w) CloseView(w);
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    case kSubViewPopup:
    case kSpanPopup:
    case kFeaturePopup:
    case kKindPopup:
    case kMoonFilterPopup:
    // Popups run the command of their list once the popup has closed.
    case kOrientationPopup: DrawOnFormAfterPopup(w, [list] { PlanetViewCommand(list); }); return 1;
    case kZoom:
    case kClock:
    case kAdjust:
        // These commands erase the window before redrawing.
        EraseWindow(w);
        DrawOnForm(w, [id] { PlanetViewCommand(id); });
        return 1;
    default: {
        int handled = 0;
        DrawOnForm(w, [&] { handled = PlanetViewCommand(id); });
        return handled;
    }
    }
}

// The view serves both of its form ids; closing either shares the one close (CloseForm
// closes the form shown, whichever id it has).
constexpr FormHandlers kPlanetViewHandlers = {
    .formId = FormId::PlanetView,
    .window = &formWindow_,
    .makeControls = &MakeControls,
    .layout = &LayoutPlanetView,
    .draw = &InitPlanetView,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .measureItem = &MeasureItem,
    .drawItem = &DrawItem,
    .close = &CloseView,
    .destroy = &Destroy,
};

}  // namespace

// Every message to the form goes through RunForm with the handler table above.
LResult PlanetViewAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kPlanetViewHandlers, w, message, wParam, lParam);
}
