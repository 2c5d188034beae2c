/*
 * Draws the yearly darkness chart for one object kept in darknessForm, and moves a date cursor
 * over it with the stylus or the arrow keys. The handler table routes window messages through
 * RunForm. Its draw step, InitDarknessForm, takes any pending finder pick and then redraws the
 * whole chart. The pick button sets pickRequest before leaving for the chart, so the object only
 * becomes the form's when the form is drawn again. The state outlives each visit, so the object,
 * month and time mode are still there when the user comes back.
 */
#include "settings/twilight_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/planet_positions.h"
#include "catalog/designations.h"
#include "catalog/object_selection.h"
#include "core/checked_math.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/messages.h"
#include "settings/darkness_chart.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/time_bar.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace twilight;

// Shared with the header and kept between visits; its initial values mean no object and no month
// chosen yet.
DarknessFormState darknessForm;

namespace {

// Indexed by timeMode 0..2; MakeControls appends these in reverse because lists show the last item
// added first.
constexpr const char* kTimeModes[3] = {"Local Time (LT)", "LT&DayLight", "Universal Time (UT)"};
// Planet list row r stands for bodyIndex 2 + r.
constexpr int kPlanetCount = 8;  // Mercury to Pluto, BodyIndex 2 to 9
// Selection kinds whose sub-number is printed with a C or M prefix before the catalog designation.
constexpr std::uint32_t kKindCaldwell = 1;
constexpr std::uint32_t kKindMessier = 5;

// The open form's window, or empty; it is tested with IsWindow before controls are shown or
// hidden.
Window twilightWindow;

// The name is composed whole first, then cut to the form's 14 characters.
void SetName(const char* text) {
    // Clearing all 15 bytes first keeps the name terminated. A null text leaves it empty, and
    // "Andromeda Galaxy" becomes "Andromeda Gala".
    std::memset(darknessForm.name, 0, sizeof darknessForm.name);
    if (!text) return;
    const std::size_t n = std::min(std::strlen(text), sizeof darknessForm.name - 1);
    std::memcpy(darknessForm.name, text, n);
}

void CurrentMonth() {
    // The month comes from the device clock at the current observer.
    const Instant now = DeviceClockInstant(CurrentObserver());
    darknessForm.chartYear = now.year;
    darknessForm.chartMonth = now.month;
}

// The object picked in the finder becomes the form's.
void TakePickedObject() {
    ObjectRef object;
    std::uint32_t sub = 0;
    // The kind chooses the text. A Messier kind with sub 31 gives "M31, " followed by the prefix
    // and number, which SetName may then cut. Kinds 2, 3 and 6 use the selection's own name.
    const int kind = GetSelectedObject(&object, &sub);
    char text[96];
    const char* prefix = CatalogPrefix(static_cast<int>(object.catalog));
    const long number = static_cast<long>(object.number);
    if (kind == static_cast<int>(kKindCaldwell)) {
        std::snprintf(text, sizeof text, "C%u, %s%ld", sub, prefix, number);
    } else if (kind == static_cast<int>(kKindMessier)) {
        std::snprintf(text, sizeof text, "M%u, %s%ld", sub, prefix, number);
    } else if (kind == 2 || kind == 3 || kind == 6) {
        char name[kSelectionNameSize] = {};
        GetSelectedName(name);
        std::snprintf(text, sizeof text, "%s", name);
    } else {
        std::snprintf(text, sizeof text, "%s%ld", prefix, number);
    }
    SetName(text);
    darknessForm.ra = object.ra;
    darknessForm.dec = object.dec;
    // A bodyIndex of -1 marks a catalog object, placed by ra and dec.
    darknessForm.bodyIndex = -1;
    darknessForm.catalog = static_cast<std::int32_t>(object.catalog);
    darknessForm.number = static_cast<std::int32_t>(object.number);
    // Setting objectFlag stops InitDarknessForm from resetting ra to -1.
    darknessForm.objectFlag = 1;
}

int CursorAt(int x, int y) {
    // Returns DrawTimeBar's result. DarknessFormKey takes a zero as a point off the chart.
    return DrawTimeBar(x, y, kDate, 0, darknessForm.chartYear, darknessForm.chartMonth);
}

}  // namespace

// ra and dec are narrowed to float. Setting objectFlag keeps them through the InitDarknessForm
// that follows GotoForm.
void OpenDarknessForm(const char* name, int catalog, int number, double ra, double dec, int bodyIndex, int year,
                      int month) {
    SetName(name);
    darknessForm.catalog = catalog;
    darknessForm.number = number;
    darknessForm.ra = static_cast<float>(ra);
    darknessForm.dec = static_cast<float>(dec);
    darknessForm.bodyIndex = bodyIndex;
    darknessForm.chartYear = year;
    darknessForm.chartMonth = month;
    darknessForm.objectFlag = 1;
    GotoForm(FormId::Twilight);
}

void RefreshDarknessForm() {
    DarknessFormState& s = darknessForm;
    SetPopupList(kTimeModePopup, kTimeModeList, s.timeMode);
    char text[40];
    // The date field shows dayShown of the chart's month.
    FormatDate(text, s.dayShown, s.chartMonth, s.chartYear);
    SetField(kDate, text);
    const Observer observer = CurrentObserver();
    // The chart starts on the first day of chartMonth.
    DrawYearDarknessChart(observer, MakeInstant(observer, s.chartYear, s.chartMonth, 1), s.name, s.catalog, s.number,
                          s.ra, s.dec, s.bodyIndex, s.timeMode);
}

void InitDarknessForm() {
    DarknessFormState& s = darknessForm;
    FreeTimeBarBitmap();
    PushFormHistory(FormId::Twilight);
    // A negative month, as at the first opening, means the device's current month.
    if (s.chartMonth < 0) CurrentMonth();
    // The pick is taken only when it was requested and the finder has a selection. The request is
    // cleared either way, so a later visit cannot take it again.
    if (s.pickRequest && IsObjectSelected()) TakePickedObject();
    s.pickRequest = 0;
    // When no object was ever set, a negative ra makes the chart show darkness alone.
    if (!s.objectFlag) s.ra = -1.0f;
    if (platform::IsWindow(twilightWindow))
        for (int id : {kBack, kPick, kPlanetPopup, kDate, kThisMonth}) ShowObject(twilightWindow, id);
    RefreshDarknessForm();
}

int DarknessFormCommand(int id) {
    DarknessFormState& s = darknessForm;
    switch (id) {
    case kHelp:
        ShowMessage("\x95 Display the sky darkness among the year and let you see the best period to observe an "
                    "object (when the area between rise and set curves cross the darkest part of the chart).",
                    "\x95 Tap on the graph or use navigation keys to find a particular date.");
        return 1;
    case kBack:
        GoBackForm();
        return 1;
    case kNothing:
    case kDate:
        return 1;
    case kThisMonth:
        CurrentMonth();
        RefreshDarknessForm();
        return 1;
    case kPick:
        // Clearing the selection first keeps an earlier selection from being taken as the pick.
        ClearObjectSelection();
        s.pickRequest = 1;
        RequestChartCentre(FormNumber(FormId::Twilight), -1);
        return 1;
    case kTimeModeList: {
        const int row = GetListSelection(kTimeModeList);
        // Any row outside 0..2, such as -1 when nothing is selected, leaves the mode unchanged.
        if (row < 0 || row > 2) return 1;
        s.timeMode = row;
        RefreshDarknessForm();
        return 1;
    }
    case kPlanetList: {
        const int row = GetListSelection(kPlanetList);
        if (row < 0 || row >= kPlanetCount) return 1;
        if (platform::IsWindow(twilightWindow)) HideObject(twilightWindow, kPlanetList);
        // The trigger is the planet icon alone: the name stands over the chart, and cut to
        // the icon's width it would read as a letter or two.
        SetPopupLabel(kPlanetPopup, "");
        // For example, row 0 gives bodyIndex 2. The catalog fields are cleared so the planet is
        // not read as a catalog object.
        s.bodyIndex = 2 + row;
        SetName(bodyNames[s.bodyIndex]);
        s.ra = 0.0f;
        s.dec = 0.0f;
        s.catalog = 0;
        s.number = 0;
        s.objectFlag = 1;
        RefreshDarknessForm();
        return 1;
    }
    default:
        return 0;
    }
}

int DarknessFormKey(int key) {
    DarknessFormState& s = darknessForm;
    // Keys other than left and right return 0, meaning not handled.
    if (key != platform::kKeyLeft && key != platform::kKeyRight) return 0;
    const int step = key == platform::kKeyLeft ? -1 : 1;
    int result = 0;
    // One pixel a step while the key is held; a step off the chart is undone and ends it.
    do {
        s.cursorX += step;
        result = CursorAt(s.cursorX, s.cursorY);
        if (!result) {
            // A step off the chart is undone, so the cursor stays on its last valid position.
            s.cursorX -= step;
            break;
        }
    } while (IsNavKeyDown());
    return result;
}

int SetDarknessPenPoint(int x, int y) {
    darknessForm.cursorX = x;
    darknessForm.cursorY = y;
    darknessForm.penMoved = 0;
    return 1;
}

int DarknessFormPen(int x, int y) {
    DarknessFormState& s = darknessForm;
    // The threshold is Sx(3). Until the pen leaves that square around its down point, moves are
    // ignored, so a tap does not jitter the cursor. After that, every move redraws.
    const int near = Sx(3);
    if (!s.penMoved && std::abs(x - s.cursorX) < near && std::abs(y - s.cursorY) < near) return 0;
    s.penMoved = 1;
    return CursorAt(x, y);
}

int DrawDarknessGraph(int x, int y) { return CursorAt(x, y); }

int LayoutDarknessForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    // When GetResizeDelta reports no change, nothing moves and the function returns 0.
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // Help follows the right edge; back, pick and the planet popup follow the bottom; the date and
    // this-month controls follow the bottom-right corner.
    MoveObject(dialog, kHelp, dx, 0, 0, 0);
    for (int id : {kBack, kPick, kPlanetPopup}) MoveObject(dialog, id, 0, dy, 0, 0);
    for (int id : {kDate, kThisMonth}) MoveObject(dialog, id, dx, dy, 0, 0);
    return 1;
}

void CloseDarknessForm(Window dialog) {
    *FormRedrawFlag(FormId::Twilight) = 1;
    FreeTimeBarBitmap();
    darknessForm.penTracking = 0;
    for (int id : {kTitle, kTimeModePopup, kHelp, kBack, kPick, kPlanetPopup, kDate, kThisMonth})
        ReleaseControl(dialog, id);
    // The stored window is forgotten only when it is the one being closed.
    if (twilightWindow == dialog) twilightWindow = Window{};
}

namespace {

void Prepare(Window w) { twilightWindow = w; }

void MakeControls(Window w) {
    const DarknessFormState& s = darknessForm;
    InitTitle(w, kTitle, "Twilight");
    // Lists show the last item added first.
    for (int i = 2; i >= 0; --i) AppendListItem(w, kTimeModeList, kTimeModes[i]);
    InitPopupList(w, kTimeModePopup, kTimeModeList, -1, 0, s.timeMode);
    InitHelpAndBackButtons(w, kHelp, kBack);
    for (int i = kPlanetCount - 1; i >= 0; --i) AppendListItem(w, kPlanetList, bodyNames[2 + i]);
    InitPopupList(w, kPlanetPopup, kPlanetList, -1, 0, -1);
    const bool night = preferences.word[pref::nightMode] > 0;
    // Night mode selects the other image for the pick button.
    InitButton(w, kPick, night ? 5134 : 5124, night ? 0 : 1, platform::Rgb(255, 255, 255));
    SetPopupIcon(w, kPlanetPopup, kPlanetBitmap, 1, platform::Rgb(255, 255, 255));
    InitField(w, kDate, 0);
    InitButton(w, kThisMonth, 120, 0, 0);
}

LResult Key(Window w, int key) {
    // For the accepted codes, the screen is redrawn and saved even when DarknessFormKey ignores
    // the key, since it acts only on left and right.
    if (key != 33 && key != 34 && (key < 37 || key > 40)) return 0;
    DrawOnForm(w, [key] { DarknessFormKey(key); });
    SaveScreen();
    return 1;
}

LResult PenDown(Window, int x, int y) {
    // SetDarknessPenPoint always returns 1, which enables the move and up handlers.
    darknessForm.penTracking = SetDarknessPenPoint(x, y);
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    if (!darknessForm.penTracking) return 0;
    int drawn = 0;
    DrawOnForm(w, [&] { drawn = DarknessFormPen(x, y); });
    if (drawn) SaveScreen();
    return 1;
}

LResult PenUp(Window w, int x, int y) {
    DarknessFormState& s = darknessForm;
    if (!s.penTracking) return 0;
    int drawn = 0;
    // Lifting the pen always places the cursor there, so a plain tap moves the date.
    DrawOnForm(w, [&] { drawn = DrawDarknessGraph(x, y); });
    if (drawn) SaveScreen();
    s.penTracking = 0;
    return 1;
}

LResult FieldTap(Window, int id) {
    DarknessFormCommand(id);
    return 1;
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    // Id 1 is handled the same as the back button.
    case 1:
    case kBack:
        DarknessFormCommand(kBack);
        return 1;
    case kHelp:
    case kPick:
        DarknessFormCommand(id);
        return 1;
    case kThisMonth:
        DrawOnForm(w, [&] {
            DarknessFormCommand(kThisMonth);
            if (platform::IsWindow(w)) DrawTitleUnderline(w, GetDrawDC());
        });
        SaveScreen();
        return 1;
    case kTimeModePopup:
    case kPlanetPopup:
        // The list was drawn over the form, so the window is erased and the title underline
        // redrawn before the chosen list's command runs.
        DrawOnForm(w, [&] {
            EraseWindow(w);
            if (platform::IsWindow(w)) DrawTitleUnderline(w, GetDrawDC());
            DarknessFormCommand(list);
        });
        SaveScreen();
        return 1;
    default:
        return 0;
    }
}

// Because InitDarknessForm is the draw step, every redraw checks for a finder pick and redraws the
// chart.
constexpr FormHandlers kTwilightHandlers = {
    .formId = FormId::Twilight,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &LayoutDarknessForm,
    .draw = &InitDarknessForm,
    .bottomBar = 1,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .close = &CloseDarknessForm,
};

}  // namespace

// Every message to the form's window goes through RunForm with this table.
LResult TwilightForm(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kTwilightHandlers, w, message, wParam, lParam);
}
