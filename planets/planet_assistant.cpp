/*
 * The planet assistant form keeps its live view, date, time, pen and sky-view state in
 * planetFormState and its lasting choices in planetFormSettings, shows the controls each view
 * needs, and hands the drawing to the view drawers. Window messages reach RunForm through the
 * handlers table at the end, whose local handlers run the exported PlanetAssistant functions
 * inside DrawOnForm. InitPlanetAssistant restores the remembered date or takes the device clock,
 * allocates the offscreen and redraws. ClosePlanetAssistant saves the date and frees the bitmaps
 * and the offscreen. Changes to the date or to the period free the event list, and the form is
 * then redrawn.
 */
#include "planets/planet_assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "eclipses/event_list.h"
#include "objects/objects_services.h"
#include "planets/planet_assistant_views.h"
#include "planets/planet_view_form.h"
#include "planets/planet_view_state.h"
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
#include "shell/time_bar.h"
#include "shell/utilities.h"
#include "sky/engine/chart_clock.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/globe/globe_drawing.h"
#include "sky/globe/map_textures.h"
#include "sky/engine/sky_view.h"
#include "sky/engine/star_layers.h"

int planetLayoutOffset = 0;

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace planet_assistant;

// The form's live state: view, date and time, pen position, sky-view centre and drag flag, globe
// rotation and tilt, size and offscreen.
PlanetFormState planetFormState;
// State that outlives the form: the remembered date and time (rememberedYear -1 means none), step
// and zoom indices, and globe size and limit.
PlanetFormSettings planetFormSettings;

namespace {

// The view popup's rows, in the order of the view indices held in s.view; choosing the Phase row
// opens another form instead of becoming a view.
constexpr const char* kViews[10] = {"Ecliptic", "Sun View", "Position", "Sky View", "Info",
                                    "Rise&Set", "Charts",   "Events",   "Phase",    "3DView"};
// Labels of the step popup; the day counts used for stepping come from kPlanetStepDays at the same
// index, f.stepIndex.
constexpr const char* kSteps[9] = {"1d", "2d", "5d", "7d", "10d", "14d", "30d", "60d", "90d"};
// Labels of the zoom popup; kZoomDegrees below holds the same widths as numbers, at the same index
// f.zoomIndex.
constexpr const char* kZooms[14] = {"180\xB0", "150\xB0", "120\xB0", "90\xB0", "60\xB0", "45\xB0",  "30\xB0",
                                    "20\xB0",  "10\xB0",  "5\xB0",   "2.5\xB0", "1.5\xB0", "1\xB0", "0.5\xB0"};
// Used as the view's width in degrees to scale key and drag moves of the sky view.
constexpr double kZoomDegrees[14] = {180, 150, 120, 90, 60, 45, 30, 20, 10, 5, 2.5, 1.5, 1, 0.5};
constexpr const char* kQuantities[5] = {"Elongation", "Apparent Diameter", "Magnitude", "Phase", "Elevation"};
constexpr const char* kPeriods[4] = {"1 month", "3 months", "6 months", "1 year"};
constexpr const char* kFilters[5] = {"All", "Conj.", "Moon", "Opp.", "Eclipse"};
// Rows of the body popup; a leading space marks a satellite, which PlanetGlobeBody draws smaller.
// The row plus one is the globe's map id.
constexpr const char* kBodies[kBodyRows] = {
    "Sun",      "Mercury",  "Venus clouds", "Venus ground", "Earth",   "Earth Night", " Moon",   "Mars",
    " Deimos",  " Phobos",  "Jupiter",      " Io",          " Europa", " Ganymede",   " Callisto", "Saturn",
    " Enceladus", " Tethys", " Dione",      " Rhea",        " Titan",  "Uranus",      " Miranda", " Ariel",
    " Umbriel", " Titania", " Oberon",      "Neptune",      " Triton", "Pluto"};
// Rows drawn with DrawPlanetSphere instead of DrawPlanetTexture.
constexpr int kSaturnRow = 15, kUranusRow = 21;
// Caps the held-key loops so they end even when the key never reads as released.
constexpr int kKeyRepeatLimit = 10000;

// Help texts per view, as {text, detail}; the Phase row is empty, so kHelp shows no message for
// it.
constexpr const char* kHelpTexts[10][2] = {
    {"Display the relatives planet position among the sky", "Use Left PDA keys or Up and Down keys to change date."},
    {"Display heliocentric planet position among the sky to let you visualy determine date of conjonction, opposition "
     "of planets visible from earth",
     "Use Left PDA keys or Up and Down keys to change date."},
    {"Display all the planet position information.", "Use Left PDA keys or Up and Down keys to change date."},
    {"Display a virtual sky with the planets path drawn.", "Move your stylus on the chart to animate it."},
    {"Display the planet information.", "Use Left PDA keys or Up and Down keys to change date."},
    {"Display the planet rise and set.",
     "Use Left PDA keys or Up and Down keys to change date and visualy find the best period to observe them."},
    {"Display evolution among the year of the main planet information.",
     "Tap any key to stop the chart refresh.\n Use your stylus to determine key date."},
    {"Determine the most interresting planet events for a specific time frame.",
     "Once computed, the list can be filtered to let you work on a specific type of event.\n Displayed times are UT "
     "ones."},
    {"", ""},
    {"Display a photo realistic view of a planet or a statellite of a planet.",
     "Move your finger on the screen to scroll the view."}};

// Every control ReleaseControls lets go of when the form's window goes away.
constexpr int kAllControls[] = {kTitle,       kViewPopup,     kHelp,         kNow,        kBack,
                                kShowOnChart, kDate,          kTime,         kStepPopup,  kZoomPopup,
                                kQuantityPopup, kPeriodLabel, kPeriodPopup,  kFilterLabel, kFilterPopup,
                                kEventList,   kBodyPopup};

// The form's window, given to RunForm through the handlers table; Shown tests it and
// ReleaseControls clears it.
Window formWindow_;
// Set by PenDown, so that move and up events without a down on this form are ignored.
bool penDown_ = false;

PlanetFormState& S() { return planetFormState; }
PlanetFormSettings& F() { return planetFormSettings; }
bool Shown() { return platform::IsWindow(formWindow_); }
bool Night() { return preferences.word[pref::nightMode] != 0; }

// Does nothing while the form is not shown, so state code can run before the window exists.
void Show(int id, bool show) {
    if (!Shown()) return;
    // A control put away takes what it showed with it.
    if (show) ShowControl(formWindow_, id, 1);
    else PutAwayObject(formWindow_, id);
}

void ShowDate() { ShowPlanetFormDate(); }
void ShowTime() { ShowPlanetFormTime(); }

// The form's date and time set to the device clock's minute.
void TakeDeviceClock(PlanetFormState& s) {
    const Instant now = DeviceClockInstant(CurrentObserver());
    s.year = now.year, s.month = now.month, s.day = now.day, s.hour = now.hour, s.minute = now.minute;
}

// Copies the form's date and time into the settings, from which InitPlanetAssistant restores them
// on the next opening.
void Remember() {
    const PlanetFormState& s = S();
    PlanetFormSettings& f = F();
    f.rememberedYear = s.year, f.rememberedMonth = s.month, f.rememberedDay = s.day;
    f.rememberedHour = s.hour, f.rememberedMinute = s.minute;
}

// Moves the date by `days` (negative goes back), remembers it, frees the Events list built for the
// old date and puts the sky-view centre back to 0, 0.
void StepDate(int days) {
    PlanetFormState& s = S();
    AddDays(&s.year, &s.month, &s.day, days);
    Remember();
    if (s.view == kEvents) FreeEventList();
    ShowDate();
    s.skyAzimuth = s.skyAltitude = 0.0f;
}

// The largest globe size for the screen: 155 when the height exceeds Sy(320), else 120; PenMove
// allows 280 for the Sun.
int GlobeLimit() { return S().height > Sy(320) ? 155 : 120; }

// No event passes the filter, or the search found none: the list then holds one row that
// says so, so that an empty period does not look like a view that failed to draw.
bool NoEventListed() { return FindFirstFilteredEvent() >= eventList.count; }

// Wraps any angle into 0..360: -30 gives 330, 725 gives 5.
double NormalizeDegrees360(double v) {
    v = std::fmod(v, 360.0);
    return v < 0 ? v + 360.0 : v;
}

}  // namespace

void SelectLocalTime() { ShowDateInLocalTime(); }

// Writes the form's date into the date field in the shared date format.
void ShowPlanetFormDate() {
    const PlanetFormState& s = S();
    char text[40];
    FormatDate(text, s.day, s.month, s.year);
    SetField(kDate, text);
}

// Each number is taken modulo 100 so it stays two digits: hour 7, minute 5 gives "07:05".
void ShowPlanetFormTime() {
    const PlanetFormState& s = S();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s.hour % 100, s.minute % 100);
    SetField(kTime, text);
}

// Builds the globe description of a body row: map id row + 1, the pole angle from the table,
// flattening 0.94 for row 10 and 0.9 for Saturn, and size factor 0.7 for satellite rows other than
// row 6. A row outside the table keeps the initial values.
GlobeBody PlanetGlobeBody(int row) {
    GlobeBody b{row + 1, 1.0, 1.0, 1.0};
    static constexpr double kPoles[kBodyRows] = {0,   0.1, 177.3, 177.3, 23.45, 23.45, 1.0,  25.19, 1.0,  1.0,
                                                 3.12, 1.0, 1.0,   1.0,   1.0,   26.73, 1.0,  1.0,   1.0,  1.0,
                                                 1.0,  0,   0,     0,     0,     0,     0,    29.56, 0,    122.46};
    if (row < 0 || row >= kBodyRows) return b;
    b.poleAngle = kPoles[row];
    if (row == 10) b.flattening = 0.94;
    if (row == kSaturnRow) b.flattening = 0.9;
    const bool moon = kBodies[row][0] == ' ';
    b.sizeFactor = moon && row != 6 ? 0.7 : 1.0;
    return b;
}

// Draws body `row` centred at (x, y) with the form's rotation and tilt.
void DrawPlanetGlobe(int row, int x, int y, int size) {
    const PlanetFormState& s = S();
    const GlobeBody b = PlanetGlobeBody(row);
    // The size is scaled to the screen, truncated, then shrunk for satellites: size 120 at scale
    // 1.5 on a satellite gives 180 × 0.7 = 126.
    const double radius = static_cast<int>(size * screenScale.horizontal) * b.sizeFactor;
    // Saturn and Uranus go through the sphere routine with half the radius; Uranus passes a pole
    // angle of 0.
    if (row == kSaturnRow)
        DrawPlanetSphere(b.mapId, 31, x, y, s.rotation, b.poleAngle, s.tilt, radius / 2, b.flattening);
    else if (row == kUranusRow)
        DrawPlanetSphere(b.mapId, 32, x, y, s.rotation, 0.0, s.tilt, radius / 2, b.flattening);
    else
        DrawPlanetTexture(b.mapId, x, y, s.rotation, b.poleAngle, s.tilt, radius, b.flattening);
}

// Leaves both strings empty for a view outside 0..9.
void PlanetAssistantHelp(int view, const char** text, const char** detail) {
    *text = *detail = "";
    if (view < 0 || view > 9) return;
    *text = kHelpTexts[view][0];
    *detail = kHelpTexts[view][1];
}

// Shows and hides the controls for the current view, then draws the view; the form's date and time
// must already be set.
void RedrawPlanetAssistant() {
    PlanetFormState& s = S();
    PlanetFormSettings& f = F();
    FreeTimeBarBitmap();
    // The time system first: the date and time fields below are written in it. Every view
    // shows the site's local time, the observing time's own, as the Events view and the
    // other forms do (a bare UT time there read as the wrong hour).
    SelectLocalTime();
    SetPopupList(kViewPopup, kViewList, s.view);
    ShowDate();
    const bool sky = s.view == kSkyView;
    Show(kShowOnChart, !sky);
    // The time field is hidden in the sky view and in Charts except quantity 4, the only chart
    // whose time bar also writes the time field.
    Show(kTime, !sky && !(s.view == kCharts && s.quantity != 4));
    Show(kStepPopup, sky);
    Show(kZoomPopup, sky);
    if (sky) SetPopupList(kZoomPopup, kZoomList, f.zoomIndex);
    Show(kBodyPopup, s.view == k3DView);
    Show(kQuantityPopup, s.view == kCharts);
    Show(kPeriodLabel, s.view == kEvents);
    Show(kPeriodPopup, s.view == kEvents);
    Show(kFilterLabel, s.view == kEvents);
    Show(kFilterPopup, s.view == kEvents);
    Show(kEventList, s.view == kEvents);
    ShowTime();
    const Observer observer = CurrentObserver();
    switch (s.view) {
    case kEcliptic: DrawEclipticView(observer); break;
    case kSunView: DrawSunView(observer); break;
    case kPosition:
    case kInfo:
    case kRiseSet: {
        SetForeColor(platform::Rgb(0, 0, 0));
        DrawRectangle(PlanetDrawingArea(), 0);
        DrawPlanetTable(observer, s.view);
        break;
    }
    case kSkyView:
        SetPopupList(kStepPopup, kStepList, f.stepIndex);
        DrawPlanetSkyView(observer);
        break;
    case kCharts: DrawPlanetCharts(observer, s.year, s.month, s.quantity); break;
    // The list is searched first; when nothing passes the filter it gets one row, which
    // DrawEventListRow fills with "No event".
    case kEvents:
        SearchEvents(observer);
        if (Shown()) {
            if (NoEventListed()) FillList(FindListView(formWindow_, kEventList), nullptr, 1);
            RedrawObject(formWindow_, kEventList);
        }
        break;
    // The 3D view hides the date, time and chart controls and draws only the globe, whose size is
    // first cut to the limit for this screen.
    case k3DView: {
        Show(kShowOnChart, false);
        Show(kTime, false);
        Show(kDate, false);
        const Bounds area = PlanetDrawingArea();
        SetForeColor(platform::Rgb(0, 0, 0));
        DrawRectangle(area, 0);
        f.globeLimit = GlobeLimit();
        f.globeSize = std::min(f.globeSize, f.globeLimit);
        DrawPlanetGlobe(s.body, s.width / 2, area.height / 2 + Sy(24), f.globeSize);
        break;
    }
    default: break;
    }
    // The date field comes back for every view but the 3D view, which hid it above.
    if (s.view != k3DView) Show(kDate, true);
}

// Opens the form: takes the sky view, pushes the form onto the history, sets chart fonts for the
// zoom, restores the remembered date or takes the device clock, and sizes from the screen, then
// from the client area when the window shows.
void InitPlanetAssistant() {
    PlanetFormState& s = S();
    FreeTimeBarBitmap();
    SetSkyViewOwner(1);
    s.open = true;
    PushFormHistory(FormId::PlanetAssistant);
    const PlanetFormSettings& f = F();
    SetChartFontSizes(f.zoomIndex);
    if (f.rememberedYear != -1) {
        s.year = f.rememberedYear, s.month = f.rememberedMonth, s.day = f.rememberedDay;
        s.hour = f.rememberedHour, s.minute = f.rememberedMinute;
    } else {
        TakeDeviceClock(s);
    }
    GetScreenSize(&s.width, &s.height);
    if (Shown()) {
        const platform::Rect client = platform::GetClientRect(formWindow_);
        if (client.Width() > 0) s.width = client.Width(), s.height = client.Height();
    }
    ShowDate();
    ShowTime();
    // The 16-bit offscreen is made once and kept until ClosePlanetAssistant; if it cannot be made
    // the user is told and the form goes on without it.
    if (!s.offscreen) {
        s.offscreen = CreateOffscreenDIB(s.width, s.height, 16);
        if (!s.offscreen) ShowMessage("Can't allocate offscreen window", "");
    }
    for (int id : {kBack, kShowOnChart, kDate, kNow}) Show(id, true);
    RedrawPlanetAssistant();
}

// Guarded by s.open, so a second call does nothing; saves the date and frees the maps, the saved
// star strip, the time bar bitmap and the offscreen.
void ClosePlanetAssistant() {
    PlanetFormState& s = S();
    if (!s.open) return;
    s.open = false;
    Remember();
    SetSkyViewOwner(0);
    FreeMapImages();
    // The star dots of the ecliptic strip come from the chart's saved star strip.
    FreeSavedBitmap();
    s.eclipticStarsLoaded = false;
    FreeTimeBarBitmap();
    if (s.offscreen) DeleteOffscreen(s.offscreen);
    s.offscreen = nullptr;
}

// Handles a command or list id; returns 1 when handled, 0 to pass it on. A list selection out of
// range is ignored but still counted as handled.
int PlanetAssistantCommand(int id) {
    PlanetFormState& s = S();
    PlanetFormSettings& f = F();
    switch (id) {
    case kViewList: {
        const int row = GetListSelection(kViewList);
        if (row < 0 || row > 9) return 1;
        // The Phase row leaves for the planet view form and leaves s.view as it was.
        if (row == kPhase) {
            SelectPhaseAssistant();
            GotoForm(FormId::PlanetView);
            return 1;
        }
        s.view = row;
        // Hides the Charts and Events controls; RedrawPlanetAssistant then shows those the new
        // view needs.
        for (int hidden : {kQuantityList, kPeriodLabel, kPeriodPopup, kFilterPopup, kFilterLabel, kQuantityPopup})
            Show(hidden, false);
        // The 3D view starts unturned.
        if (row == k3DView) s.rotation = s.tilt = 0;
        if (Shown()) EraseWindow(formWindow_);
        RedrawPlanetAssistant();
        return 1;
    }
    case kHelp: {
        const char *text, *detail;
        PlanetAssistantHelp(s.view, &text, &detail);
        if (*text) ShowMessage(text, detail);
        return 1;
    }
    case kNow:
        TakeDeviceClock(s);
        Remember();
        if (s.view == kEvents) FreeEventList();
        ShowDate();
        ShowTime();
        RedrawPlanetAssistant();
        return 1;
    // A new step also puts the sky-view centre back to 0, 0.
    case kStepList: {
        const int row = GetListSelection(kStepList);
        if (row < 0 || row > 8) return 1;
        f.stepIndex = row;
        s.skyAzimuth = s.skyAltitude = 0.0f;
        RedrawPlanetAssistant();
        return 1;
    }
    case kStepForward:
    case kStepBack:
        // Moves the date by the selected step's days, forward or back.
        StepDate(id == kStepForward ? kPlanetStepDays[f.stepIndex] : -kPlanetStepDays[f.stepIndex]);
        RedrawPlanetAssistant();
        return 1;
    // A reselected zoom is ignored. Before the zoom changes, the area's centre pixel is turned
    // into sky coordinates so the new zoom stays on that point: azimuth -10 wraps to 350, altitude
    // is held within -90..90. If the conversion fails the old centre stays.
    case kZoomList: {
        const int row = GetListSelection(kZoomList);
        if (row < 0 || row > 13 || row == f.zoomIndex) return 1;
        const Bounds area = PlanetDrawingArea();
        float first = s.skyAzimuth, second = s.skyAltitude;
        if (SkyViewPointToCentre(area.x + area.width / 2, area.y + area.height / 2, &first, &second)) {
            s.skyAzimuth = static_cast<float>(std::fmod(std::fmod(first, 360.0f) + 360.0f, 360.0f));
            s.skyAltitude = std::clamp(second, -90.0f, 90.0f);
        }
        f.zoomIndex = row;
        SetPopupList(kZoomPopup, kZoomList, row);
        RedrawPlanetAssistant();
        return 1;
    }
    case kBodyList: {
        const int row = GetListSelection(kBodyList);
        if (row < 0 || row >= kBodyRows) return 1;
        s.body = row;
        s.rotation = s.tilt = 0;
        SetPopupList(kBodyPopup, kBodyList, row);
        RedrawPlanetAssistant();
        return 1;
    }
    case kQuantityList: {
        const int row = GetListSelection(kQuantityList);
        if (row < 0 || row > 4 || row == s.quantity) return 1;
        s.quantity = row;
        SetPopupList(kQuantityPopup, kQuantityList, row);
        RedrawPlanetAssistant();
        return 1;
    }
    case kFilterList: {
        const int row = GetListSelection(kFilterList);
        if (row < 0 || row > 4 || row == s.filter) return 1;
        s.filter = row;
        SetPopupList(kFilterPopup, kFilterList, row);
        RedrawPlanetAssistant();
        return 1;
    }
    case kPeriodList: {
        const int row = GetListSelection(kPeriodList);
        if (row < 0 || row > 3 || row == s.period) return 1;
        s.period = row;
        SetPopupList(kPeriodPopup, kPeriodList, row);
        FreeEventList();
        RedrawPlanetAssistant();
        return 1;
    }
    // Sends the chart to the form's date and time: a valid date in the field wins over the form's
    // own, then the observing instant and sky time are set and the chart form opens.
    case kShowOnChart: {
        char text[40] = {};
        if (GetField(kDate, text, sizeof text)) {
            int day = 0, month = 0, year = 0;
            ParseDate(text, &day, &month, &year);
            // The field shows the form's date unless the time bar put a date of its own there.
            if (year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month))
                s.year = year, s.month = month, s.day = day;
        }
        SetObservingInstant(ObservingDateTime{s.year, s.month, s.day, s.hour, s.minute, 0});
        RunObjectSelection(CurrentObserver(), 7, 0, 27, PlanetSkyViewOptions().chartMode);
        SetSkyDateTime(CurrentObserver(), MakeInstant(CurrentObserver(), s.year, s.month, s.day, s.hour, s.minute), nullptr);
        GotoForm(FormId::Chart);
        return 1;
    }
    case kEventList: {
        DrawPlanetEventList(CurrentObserver(), GetListSelection(kEventList));
        return 1;
    }
    case kBack:
    // Both ids go back to the previous form.
    case 1: GoBackForm(); return 1;
    default: return 0;
    }
}

// Left and right step the date; left goes forward and right back. Held keys repeat until released
// or the cap is hit, and queued key events are then flushed so they do not repeat again. Other
// keys act only in the sky view.
int PlanetAssistantKey(int key) {
    PlanetFormState& s = S();
    const PlanetFormSettings& f = F();
    if (key == platform::kKeyLeft || key == platform::kKeyRight) {
        const int days = key == platform::kKeyLeft ? kPlanetStepDays[f.stepIndex] : -kPlanetStepDays[f.stepIndex];
        for (int repeat = 0; repeat < kKeyRepeatLimit; ++repeat) {
            StepDate(days);
            RedrawPlanetAssistant();
            if (!IsNavKeyDown()) break;
        }
        FlushKeyEvents();
        return 1;
    }
    if (s.view != kSkyView) return 0;
    int direction;
    switch (key) {
    case platform::kKeyUp:
    case platform::kKeyPageDown: direction = 1; break;
    case platform::kKeyDown:
    case platform::kKeyPageUp: direction = -1; break;
    default: return 0;
    }
    // Altitude step per repeat: the zoom width over 25 times the dpi factor, so 90° at factor 1
    // moves 3.6°.
    const double step = kZoomDegrees[std::clamp(f.zoomIndex, 0, 13)] / (GetDpiFactor() * 25.0);
    // Draws with last argument 0 while the key is held; one drawing with 1 follows after the
    // release, as PenMove and PenUp do.
    for (int repeat = 0; repeat < kKeyRepeatLimit; ++repeat) {
        s.skyAltitude = static_cast<float>(std::clamp(s.skyAltitude + direction * step, -90.0, 90.0));
        int count = 0;
        SelectionRecord* records = PlanetSkyRecords(&count);
        DrawSkyView(records, count, PlanetDrawingArea(), nullptr, f.zoomIndex, s.skyAzimuth, s.skyAltitude, 0,
                    PlanetSkyViewOptions());
        if (!IsNavKeyDown()) break;
    }
    int count = 0;
    SelectionRecord* records = PlanetSkyRecords(&count);
    DrawSkyView(records, count, PlanetDrawingArea(), nullptr, f.zoomIndex, s.skyAzimuth, s.skyAltitude, 1,
                PlanetSkyViewOptions());
    FlushKeyEvents();
    return 1;
}

// Records the pen; in the sky view it clears dragStarted so a tap can be told from a drag.
int PlanetAssistantPenDown(int x, int y) {
    PlanetFormState& s = S();
    s.penX = x, s.penY = y;
    if (s.view == kSkyView) s.dragStarted = 0;
    return 0;
}

// Acts on pen moves by view and returns 1 when something was redrawn.
int PlanetAssistantPenMove(int x, int y) {
    PlanetFormState& s = S();
    PlanetFormSettings& f = F();
    const int dx = x - s.penX, dy = y - s.penY;
    switch (s.view) {
    // The globe turns one degree per pixel, dx for rotation and dy for tilt, both wrapped into
    // 0..360; only the globe is redrawn.
    case k3DView: {
        f.globeLimit = s.body == 0 ? 280 : GlobeLimit();
        s.rotation = static_cast<int>(NormalizeDegrees360(s.rotation + dx));
        s.tilt = static_cast<int>(NormalizeDegrees360(s.tilt + dy));
        s.penX = x, s.penY = y;
        const Bounds area = PlanetDrawingArea();
        DrawPlanetGlobe(s.body, s.width / 2, area.height / 2 + Sy(24), std::min(f.globeSize, f.globeLimit));
        return 1;
    }
    case kCharts: return DrawTimeBar(x, y, kDate, s.quantity == 4 ? kTime : 0, s.year, s.month);
    case kSkyView: {
        // Moves under Sx(4) on both axes are ignored until a drag starts, so a shaky tap stays a
        // tap.
        if (!s.dragStarted && std::abs(dx) < Sx(4) && std::abs(dy) < Sx(4)) return 0;
        s.dragStarted = 1;
        const double w = kZoomDegrees[std::clamp(f.zoomIndex, 0, 13)];
        // One pixel moves w / (120 × scale) degrees: at 60° and scale 1, dx 12 turns the azimuth
        // by 6°.
        s.skyAzimuth = static_cast<float>(NormalizeDegrees360(s.skyAzimuth + dx * w / (120.0 * screenScale.horizontal)));
        s.skyAltitude =
            static_cast<float>(std::clamp(s.skyAltitude + dy * w / (120.0 * screenScale.vertical), -90.0, 90.0));
        s.penX = x, s.penY = y;
        int count = 0;
        SelectionRecord* records = PlanetSkyRecords(&count);
        DrawSkyView(records, count, PlanetDrawingArea(), nullptr, f.zoomIndex, s.skyAzimuth, s.skyAltitude, 0,
                    PlanetSkyViewOptions());
        return 1;
    }
    // Dragging up or down changes the time by 10 minutes per pixel; only penY is taken as the new
    // origin.
    case kEcliptic:
    case kPosition:
    case kRiseSet:
        if (dy == 0) return 0;
        AddMinutes(&s.year, &s.month, &s.day, &s.hour, &s.minute, 10 * dy);
        s.penY = y;
        ShowDate();
        ShowTime();
        RedrawPlanetAssistant();
        return 1;
    // In these views a pixel of vertical drag is one day.
    case kSunView:
    case kInfo:
        if (dy == 0) return 0;
        AddDays(&s.year, &s.month, &s.day, dy);
        s.penY = y;
        ShowDate();
        RedrawPlanetAssistant();
        return 1;
    default: return 0;
    }
}

// In the sky view, the end of a drag draws once with 1 and clears the drag; without a drag it is a
// tap, whose hit record, when found, becomes s.tappedRecord.
int PlanetAssistantPenUp(int x, int y) {
    PlanetFormState& s = S();
    if (s.view == kCharts) return DrawTimeBar(x, y, kDate, s.quantity == 4 ? kTime : 0, s.year, s.month);
    if (s.view == kSkyView) {
        int count = 0;
        SelectionRecord* records = PlanetSkyRecords(&count);
        if (s.dragStarted) {
            DrawSkyView(records, count, PlanetDrawingArea(), nullptr, F().zoomIndex, s.skyAzimuth, s.skyAltitude, 1,
                    PlanetSkyViewOptions());
            s.dragStarted = 0;
            return 1;
        }
        const Observer& observer = CurrentObserver();
        const int hit = ShowTapInfo(observer, MakeInstant(observer, s.year, s.month, s.day, s.hour, s.minute, 0), records,
                                    count, PlanetDrawingArea(), F().zoomIndex, x, y, PlanetSkyViewOptions());
        if (hit >= 0) s.tappedRecord = hit;
        s.penX = x, s.penY = y;
        return 1;
    }
    return 0;
}

// Moves controls by the resize delta: right-side ones by dx, bottom ones by dy, bottom-right ones
// by both, and the event list grows by both. Returns 0 and moves nothing when GetResizeDelta
// returns 0.
int LayoutPlanetAssistant(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    for (int id : {kHelp, kZoomList, kStepList, kBodyList}) MoveObject(dialog, id, dx, 0, 0, 0);
    for (int id : {kBack, kShowOnChart, kPeriodLabel, kPeriodPopup, kFilterLabel, kFilterPopup})
        MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kNow, kDate, kTime, kZoomPopup, kStepPopup, kBodyPopup}) MoveObject(dialog, id, dx, dy, 0, 0);
    MoveObject(dialog, kEventList, 0, 0, dx, dy);
    S().width = width;
    S().height = height;
    return 1;
}

namespace {

// Draws one event row; when no event is listed only row 0 gets the "No event" text.
void DrawEventListRow(int row, Bounds rect, int flag, int width) {
    if (!NoEventListed()) {
        DrawEventRow(row, rect, flag, width);
        return;
    }
    static constexpr char kNoEvent[] = "No event";
    if (row == 0) DrawChars(kNoEvent, static_cast<int>(sizeof kNoEvent - 1), rect.x, rect.y);
}

// Fills each popup's list from its last item to its first and selects the current choice; the zoom
// and body popups show more rows on screens taller than 240. A button gets its bitmap only when
// found, else -1, and the chart button's bitmap follows night mode.
void MakeControls(Window w) {
    const PlanetFormState& s = S();
    const PlanetFormSettings& f = F();
    InitTitle(w, kTitle, "PlanetAssistant");
    for (int i = 9; i >= 0; --i) AppendListItem(w, kViewList, kViews[i]);
    InitPopupList(w, kViewPopup, kViewList, -1, 0, s.view);
    for (int i = 8; i >= 0; --i) AppendListItem(w, kStepList, kSteps[i]);
    InitPopupList(w, kStepPopup, kStepList, -1, 0, f.stepIndex);
    for (int i = 13; i >= 0; --i) AppendListItem(w, kZoomList, kZooms[i]);
    InitPopupList(w, kZoomPopup, kZoomList, -1, platform::ScreenHeight() > 240 ? 14 : 10, f.zoomIndex);
    for (int i = 4; i >= 0; --i) AppendListItem(w, kQuantityList, kQuantities[i]);
    InitPopupList(w, kQuantityPopup, kQuantityList, -1, 0, s.quantity);
    for (int i = 3; i >= 0; --i) AppendListItem(w, kPeriodList, kPeriods[i]);
    InitPopupList(w, kPeriodPopup, kPeriodList, -1, 0, s.period);
    for (int i = 4; i >= 0; --i) AppendListItem(w, kFilterList, kFilters[i]);
    InitPopupList(w, kFilterPopup, kFilterList, -1, 0, s.filter);
    for (int i = kBodyRows - 1; i >= 0; --i) AppendListItem(w, kBodyList, kBodies[i]);
    InitPopupList(w, kBodyPopup, kBodyList, -1, platform::ScreenHeight() > 240 ? 16 : 10, s.body);
    InitButton(w, kHelp, platform::FindBitmapEntry(5076) ? 5076 : -1, 0, 0);
    InitButton(w, kBack, platform::FindBitmapEntry(5074) ? 5074 : -1, 0, 0);
    InitButton(w, kNow, platform::FindBitmapEntry(120) ? 120 : -1, 0, 0);
    const int sky = Night() ? 5138 : 5094;
    InitButton(w, kShowOnChart, platform::FindBitmapEntry(sky) ? sky : -1, Night() ? 0 : 1, 0xFFFFFF);
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
    InitList(w, kEventList, 0, -1, 1);
}

// Marks the form's redraw flag and releases every control; the window is forgotten only if it is
// this form's.
void ReleaseControls(Window w) {
    *FormRedrawFlag(FormId::PlanetAssistant) = 1;
    for (int id : kAllControls) ReleaseControl(w, id);
    if (formWindow_ == w) formWindow_ = Window{};
}

// Opens the date and time editor; only a confirmed edit remembers the date, frees the Events list
// and saved screen, and redraws.
void EditFormTime() {
    PlanetFormState& s = S();
    int second = 0;
    if (EditDateTime(&s.year, &s.month, &s.day, &s.hour, &s.minute, &second)) {
        Remember();
        if (s.view == kEvents) FreeEventList();
        FreeSavedScreen();
        if (Shown()) EraseWindow(formWindow_);
        RedrawPlanetAssistant();
    }
}

}  // namespace

namespace {

// Event list rows are Sy(18) pixels high.
LResult MeasureItem(Window, platform::MeasureItemInfo* info) {
    if (info && info->controlId == kEventList) info->height = Sy(18);
    return 1;
}

LResult DrawItem(Window w, int, const platform::DrawItemInfo* item) {
    if (item && item->controlId == kEventList) DrawOwnerListItem(w, item, &DrawEventListRow);
    return 1;
}

// A tap on the date or time field opens the date and time editor.
LResult FieldTap(Window w, int id) {
    if (id == kDate || id == kTime) DrawOnForm(w, [] { EditFormTime(); });
    return 1;
}

// Only page up, page down and keys whose codes lie from kKeyLeft to kKeyDown are taken; the rest
// pass on with 0.
LResult Key(Window w, int key) {
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown && (key < platform::kKeyLeft || key > platform::kKeyDown))
        return 0;
    int handled = 0;
    DrawOnForm(w, [&] { handled = PlanetAssistantKey(key); });
    return handled;
}

// Pen events are all handled as 1 once the pen went down on this form.
LResult PenDown(Window w, int x, int y) {
    penDown_ = true;
    DrawOnForm(w, [&] { PlanetAssistantPenDown(x, y); });
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    if (!penDown_) return 0;
    DrawOnForm(w, [&] { PlanetAssistantPenMove(x, y); });
    return 1;
}

LResult PenUp(Window w, int x, int y) {
    if (!penDown_) return 0;
    penDown_ = false;
    DrawOnForm(w, [&] { PlanetAssistantPenUp(x, y); });
    return 1;
}

// Close runs ClosePlanetAssistant before the controls are released.
void Close(Window w) {
    ClosePlanetAssistant();
    ReleaseControls(w);
}

// Only the form's own window closes the form; ReleaseControls clears formWindow_, so a Destroy
// after Close does nothing.
void Destroy(Window w) {
    if (formWindow_ == w) Close(w);
}

// A popup's event carries the chosen list's id in `list`, which is handled as that list's command;
// other ids report whether they were handled.
LResult Command(Window w, int id, int list) {
    switch (id) {
    case kViewPopup:
    case kStepPopup:
    case kZoomPopup:
    case kQuantityPopup:
    case kPeriodPopup:
    case kFilterPopup:
    case kBodyPopup: DrawOnForm(w, [list] { PlanetAssistantCommand(list); }); return 1;
    default: {
        int handled = 0;
        DrawOnForm(w, [&] { handled = PlanetAssistantCommand(id); });
        return handled;
    }
    }
}

// Ties each window event of the form to its handler; InitPlanetAssistant is the draw handler.
constexpr FormHandlers kPlanetAssistantHandlers = {
    .formId = FormId::PlanetAssistant,
    .window = &formWindow_,
    .makeControls = &MakeControls,
    .layout = &LayoutPlanetAssistant,
    .draw = &InitPlanetAssistant,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .measureItem = &MeasureItem,
    .drawItem = &DrawItem,
    .close = &Close,
    .destroy = &Destroy,
};

}  // namespace

// The form's window procedure: every message goes through RunForm with this form's handlers.
LResult PlanetAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kPlanetAssistantHandlers, w, message, wParam, lParam);
}
