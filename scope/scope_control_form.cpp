#include "scope/scope_control_form.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "astro/observer.h"
#include "catalog/display_angles.h"
#include "catalog/pointing_place.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "scope/encoder_boxes.h"
#include "scope/encoder_guidance.h"
#include "scope/mount_dispatcher.h"
#include "scope/serial_port.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace scope_control;

ScopeControlState scopeControl{};

namespace {

constexpr int kTakahashiDrive = 14;
constexpr int kSkyScanDrive = 20;
// The timer that wakes a move loop when its next mount read is due.
constexpr unsigned kMovePollTimerId = 7;

const char* const kSpeedTexts[4] = {"Fast", "Find", "Center", "Guide"};
// Field index of the sky view by slew rate: the faster the slew, the wider the view.
constexpr int kSkyViewField[4] = {6, 8, 9, 10};

// Design rectangles: the four text lines, the move picture at their right, the sky view.
constexpr Bounds kPanelDesign{4, 28, 186, 60};
constexpr Bounds kIndicatorDesign{196, 30, 40, 40};
constexpr Bounds kSkyViewDesign{4, 92, 232, 90};
constexpr int kLineHeight = 14;
constexpr int kValueColumn = 70;

int ownTracking = 0;
ScopeControlLinks links;

Bounds Scaled(const Bounds& b) { return Bounds{Sx(b.x), Sy(b.y), Sx(b.width), Sy(b.height)}; }

int Drive() { return preferences.word[pref::scopeDrive]; }

// The window of the form while it is shown.
Window scopeWindow;

// The drive codes whose moves and stops go to the mount's own driver; the others move the
// emulated mount or nothing, and their stop answers say nothing about the mount.
bool DriveStopsThroughDriver(int drive) {
    switch (drive) {
    case 2: case 5: case 17:           // LX200 family
    case 9: case 10: case 15: case 20: // NexStar family
    case 14: case 18:                  // Takahashi, SiderealTech
        return true;
    default:
        return false;
    }
}

void DrawMoveIndicator(int bitmapId) {
    const Bounds r = Scaled(kIndicatorDesign);
    const platform::Color previous = SetForeColor(GetBackColor());
    FillRectangle(r);
    SetForeColor(previous);
    DrawBitmap(bitmapId, r.x, r.y);
}

void Present() {
    platform::MarkScreenChanged();
    platform::PresentScreen();
}

// Runs a drawing on the form's window and keeps the result for the next repaint.
template <class F>
void DrawOnForm(Window w, F draw) {
    const platform::Dc dc = platform::GetWindowDc(w);
    SetDrawTarget(w, dc);
    draw();
    SaveScreen();
    platform::ReleaseDc(w, dc);
}

// What arrives while a move runs: paints are made, and timer ticks are dropped, as no tick
// is handled until the move ends. During a button's move the pen messages are taken (the
// loop follows the pen itself, and the button must not take the lift for a click
// afterwards). During a key's move they are left for the form: a pen going down ends the
// move, and the tap (on Stop, say) is acted on as soon as the move has stopped. True when
// the move is to end for that tap.
bool TakeInputDuringMove() {
    platform::Message m;
    bool tapped = false;
    if (scopeControl.held) {
        tapped = platform::PeekMessage(m, Window{}, platform::kMsgPenDown, platform::kMsgPenDown, false);
    } else {
        while (platform::PeekMessage(m, Window{}, platform::kMsgPenFirst, platform::kMsgPenLast, true)) {
            const platform::Point p = platform::PointFromParam(m.lParam);
            scopeControl.penX = p.x;
            scopeControl.penY = p.y;
            if (m.message == platform::kMsgPenUp) scopeControl.penDown = 0;
        }
    }
    while (platform::PeekMessage(m, Window{}, platform::kMsgPaint, platform::kMsgPaint, true))
        platform::DispatchMessage(m);
    while (platform::PeekMessage(m, Window{}, platform::kMsgTimer, platform::kMsgTimer, true)) {
    }
    return tapped;
}

// The pen as the move loop reads it; false once it is up.
bool PenStillDown() {
    if (!platform::AsyncKeyIsDown(platform::kKeyPen)) scopeControl.penDown = 0;
    return scopeControl.penDown != 0;
}

// Waits until something happens or the next read is due.
void WaitDuringMove() {
    const Window w = formWindow;
    if (platform::IsWindow(w)) {
        const std::uint32_t left = scopeControl.nextPoll + 1 - platform::TickCount();
        platform::SetTimer(w, kMovePollTimerId, left > 0 && left <= scopeControl.pollInterval + 1 ? left : 1);
    }
    platform::IdleWait();
}

// The button that started a move took the pen-down, and the loop took its pen-up: it is
// told that the pen left it, so that it neither stays pressed nor takes the lift for a
// click that would start the move again.
void ReleaseMoveButton(int buttonId) {
    if (buttonId == 0 || !platform::IsWindow(scopeWindow)) return;
    const Window button = platform::GetDialogItem(scopeWindow, static_cast<std::uint16_t>(buttonId));
    if (!button) return;
    platform::SendMessage(button, platform::kMsgPenUp, 0, platform::PointToParam(platform::Point{-1, -1}));
}

// Reads the mount into the last position; true when it answered. A failed read keeps the
// last good position and, with `tell`, is said once until a read succeeds again.
bool ReadMountPosition(bool tell) {
    ScopeControlState& s = scopeControl;
    double ra = 0.0, dec = 0.0;
    if (ScopeGetPosition(CurrentObserver(), &ra, &dec)) {
        s.lastRa = ra;
        s.lastDec = dec;
        s.havePosition = 1;
        s.readFailureShown = 0;
        return true;
    }
    if (tell && !s.readFailureShown) {
        // Set first: the timer goes on ticking while the message is up.
        s.readFailureShown = 1;
        ShowMessage("No position from the mount",
                    "Check that the mount is on and its cable plugged in, and its drive and port on Preference 1/7.");
    }
    return false;
}

void MoveLoop(int direction, int bitmapId, int buttonId) {
    ScopeControlState& s = scopeControl;
    ScopeStartMove(direction);
    const bool takahashi = Drive() == kTakahashiDrive;
    if (takahashi) s.pollDue = 0;
    s.nextPoll = 0;
    s.penDown = s.held ? 0 : 1;
    const int k = IsNavKeyDown();
    if (s.held == 0 || k != 0) {
        for (;;) {
            const std::uint32_t now = platform::TickCount();
            if (now > s.nextPoll) {
                s.pollDue = 1;
                s.nextPoll = now + s.pollInterval;
            } else {
                s.pollDue = 0;
            }
            // A failed read is told by the timer once the move ended, not over a moving mount.
            if (s.pollDue && (ReadMountPosition(false) || s.havePosition))
                DrawScopePosition(bitmapId, s.lastRa, s.lastDec);
            bool leave = TakeInputDuringMove();
            if (s.held == 0 && !PenStillDown()) leave = true;
            // The Takahashi mount ends a move by itself: it is sent again at every read.
            if (takahashi && s.pollDue) ScopeStartMove(direction);
            if (leave || IsNavKeyDown() != k) break;
            WaitDuringMove();
        }
    }
    if (platform::IsWindow(formWindow)) platform::KillTimer(formWindow, kMovePollTimerId);
    StopMountChecked(direction);
    // What was queued meanwhile belongs to this move: the key repeats, and for a button
    // the pen-up. A key's move leaves the taps made during it to the form.
    if (s.held == 0) FlushPenEvents();
    FlushKeyEvents();
    if (s.held == 0) ReleaseMoveButton(buttonId);
    if (GetCurrentFormId() == FormNumber(FormId::ScopeControl)) {
        DrawMoveIndicator(kIdleBitmap);
        Present();
    }
}

// Runs the commands of one user action; a failed stop is told once per action.
int FormCommand(Window w, int id, int thenId = 0) {
    const platform::Dc dc = platform::GetWindowDc(w);
    SetDrawTarget(w, dc);
    scopeControl.stopFailureShown = 0;
    int result = ScopeControlCommand(id);
    if (thenId) result = ScopeControlCommand(thenId);
    if (platform::IsWindow(w) && GetCurrentFormId() == FormNumber(FormId::ScopeControl)) SaveScreen();
    platform::ReleaseDc(w, dc);
    return result;
}

void ScopeTimer(Window w) {
    if (Drive() <= 0) return;
    // The tick is no drawing the user asked for: a tap made while the mount was read or
    // the view drawn is acted on right after it.
    const KeepPendingInput keep;
    if (IsEncoderDrive()) {
        DrawOnForm(w, [] { DrawEncoderInfo(); });
        return;
    }
    // With no position yet the panel stays empty: a failed read is not a place at 0, 0.
    if (!ReadMountPosition(true) && !scopeControl.havePosition) return;
    DrawOnForm(w, [] { DrawScopePosition(0, scopeControl.lastRa, scopeControl.lastDec); });
}

void ShowMoveControls(Window w) {
    for (int id : {kSlewLabel, kSpeedPopup, kWest, kEast, kNorth, kSouth}) ShowObject(w, id);
}

}  // namespace

// ---- Links ---------------------------------------------------------------------------------

ScopeControlLinks SetScopeControlLinks(const ScopeControlLinks& l) {
    const ScopeControlLinks previous = links;
    links = l;
    return previous;
}

bool DrawSkyViewInto(DrawWindow*& offscreen, const Bounds& area, double raHours, double decDeg, int field,
                     bool compass) {
    return links.drawSkyViewInto && links.drawSkyViewInto(offscreen, area, raHours, decDeg, field, compass);
}

int ScopeTracking() { return links.tracking ? links.tracking() : ownTracking; }

void SetScopeTracking(int on) {
    if (links.setTracking) links.setTracking(on);
    else ownTracking = on;
}

// ---- Stopping --------------------------------------------------------------------------------

int StopMountChecked(int direction) {
    const int drive = Drive();
    const int result = direction < 0 ? ScopeStop() : ScopeStopMove(direction);
    if (!DriveStopsThroughDriver(drive) || result != 0) return 1;
    // A stop that did not reach the mount leaves it slewing: one more stop of everything,
    // and the user is told, since only the mount itself can be trusted now.
    const int again = ScopeStop();
    if (!scopeControl.stopFailureShown) {
        scopeControl.stopFailureShown = 1;
        ShowMessage("The mount did not take the stop command and may still be moving.",
                    again ? "A second stop was sent." : "Stop it at the mount.");
    }
    return 0;
}

// ---- Commands and keys -----------------------------------------------------------------------

void MoveScopeWest() { MoveLoop(3, kWestBitmap, scopeControl.held ? 0 : kWest); }
void MoveScopeEast() { MoveLoop(2, kEastBitmap, scopeControl.held ? 0 : kEast); }
void MoveScopeNorth() { MoveLoop(0, kNorthBitmap, scopeControl.held ? 0 : kNorth); }
void MoveScopeSouth() { MoveLoop(1, kSouthBitmap, scopeControl.held ? 0 : kSouth); }

void MoveScopeWhileKeyHeld(int direction) {
    scopeControl.held = 1;
    scopeControl.stopFailureShown = 0;
    if (scopeControl.pollInterval == 0) scopeControl.pollInterval = GetTicksPerSecond() / 8;
    switch (direction) {
    case 0: MoveScopeNorth(); break;
    case 1: MoveScopeSouth(); break;
    case 2: MoveScopeEast(); break;
    case 3: MoveScopeWest(); break;
    default: break;
    }
}

int ScopeControlCommand(int id) {
    ScopeControlState& s = scopeControl;
    switch (id) {
    case kRefreshList:
        SetScopeRefreshTimer();
        if (IsEncoderDrive()) DrawEncoderInfo();
        return 1;
    case kWest: s.held = 0; MoveScopeWest(); return 0;
    case kEast: s.held = 0; MoveScopeEast(); return 0;
    case kNorth: s.held = 0; MoveScopeNorth(); return 0;
    case kSouth: s.held = 0; MoveScopeSouth(); return 0;
    case kSpeedList: {
        const int row = GetListSelection(kSpeedList);
        if (row >= 0 && row < 4) s.rateIndex = static_cast<std::uint32_t>(row);
        SetPopupList(kSpeedPopup, kSpeedList, static_cast<int>(s.rateIndex));
        ScopeSetRate(static_cast<int>(s.rateIndex));
        return 1;
    }
    case kOk: ExitScopeControl(); return 1;
    case kStop: StopMountChecked(-1); return 1;
    case kHelp:
        ShowMessage("\x95 Use Palm Keys to control your scope.",
                    "\x95 On Tungsten use the navigation pad.\n\x95 To stop GoTo press left Palm Key.");
        return 1;
    default: return 0;
    }
}

int ScopeControlKey(int key) {
    scopeControl.held = 1;
    switch (key) {
    case platform::kKeyPageUp: MoveScopeSouth(); return 1;
    case platform::kKeyPageDown: MoveScopeNorth(); return 1;
    case platform::kKeyLeft: MoveScopeWest(); return 1;
    case platform::kKeyUp: MoveScopeNorth(); return 1;
    case platform::kKeyRight: MoveScopeEast(); return 1;
    case platform::kKeyDown: MoveScopeSouth(); return 1;
    default: return 0;
    }
}

// ---- The position panel ----------------------------------------------------------------------

void DrawScopePosition(int bitmapId, double raHours, double decDeg) {
    // Drawn at every read of a moving or following mount: the sky view's end of drawing
    // must not drop a tap on Stop made meanwhile.
    const KeepPendingInput keep;
    if (GetCurrentFormId() == FormNumber(FormId::Chart)) {
        if (links.showOnChart) links.showOnChart(bitmapId, raHours, decDeg);
        return;
    }
    if (IsEncoderDrive()) return;
    ScopeControlState& s = scopeControl;
    const Observer observer = CurrentObserver();
    const Instant now = DeviceClockInstant(observer);
    SetObservingDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
    // The mount points where a GoTo sent it, refracted: the panel tells the place it stands
    // on as every readout tells that place, the star a GoTo sent it to.
    double az = 0.0, alt = 0.0;
    ToldPlaceOfPointing(observer, now, raHours, decDeg, preferences.word[pref::coordinateMode], &raHours, &decDeg,
                        &alt, &az);

    s.panel = Scaled(kPanelDesign);
    const platform::Color previousFore = SetForeColor(GetBackColor());
    FillRectangle(s.panel);
    SetForeColor(previousFore);
    HMSToStr(s.raText, sizeof s.raText, raHours);
    DMSToStr(s.decText, sizeof s.decText, decDeg);
    DMSToStr(s.azText, sizeof s.azText, az);
    DMSToStr(s.altText, sizeof s.altText, alt);
    const struct {
        const char* label;
        const char* value;
    } lines[4] = {{"Scope RA", s.raText}, {"Scope Dec", s.decText}, {"Scope Az", s.azText}, {"Scope Alt", s.altText}};
    const platform::Color previousText = SetTextColor(GetForeColor());
    const int previousTransparent = SetTextTransparent(1);
    for (int i = 0; i < 4; ++i) {
        const int y = s.panel.y + Sy(i * kLineHeight);
        DrawString(lines[i].label, static_cast<int>(std::strlen(lines[i].label)), s.panel.x, y);
        DrawString(":", 1, s.panel.x + Sx(kValueColumn - 8), y);
        DrawString(lines[i].value, static_cast<int>(std::strlen(lines[i].value)), s.panel.x + Sx(kValueColumn), y);
    }
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
    if (bitmapId != 0) DrawMoveIndicator(bitmapId);

    if (links.drawSkyViewInto) {
        // The drill-down is left on for the chart as well.
        SetPreferenceWord(pref::objDrilldown, 1);
        const std::uint32_t rate = s.rateIndex < 4 ? s.rateIndex : 0;
        DrawSkyViewInto(s.skyView, Scaled(kSkyViewDesign), raHours, decDeg, kSkyViewField[rate], true);
    }
    Present();
}

// ---- Opening and leaving -------------------------------------------------------------------

void InitScopeControl() {
    ScopeControlState& s = scopeControl;
    const Window w = scopeWindow;
    PushFormHistory(FormId::ScopeControl);
    SetScopeTracking(1);
    s.stopFailureShown = 0;
    s.havePosition = 0;
    s.readFailureShown = 0;
    ShowObject(w, kOk);
    ShowObject(w, kStop);
    if (!ScopeConnect(CurrentObserver())) {
        EraseWindow(w);
        telescopeEmulation = 1;
        ShowMessage("Activating Telescope emulation mode.", "");
    }
    if (IsEncoderDrive()) {
        ShowObject(w, kRefreshPopup);
        platform::SetTimer(w, kScopeTimerId, kScopeTimerMs);
        return;
    }
    ShowMoveControls(w);
    ScopeSetRate(static_cast<int>(s.rateIndex));
    s.pollInterval = Drive() == kTakahashiDrive ? 2 * GetTicksPerSecond() : GetTicksPerSecond() / 8;
    ScopeSetRate(static_cast<int>(s.rateIndex));
    SetPopupList(kSpeedPopup, kSpeedList, static_cast<int>(s.rateIndex));
    DrawMoveIndicator(kIdleBitmap);
    platform::SetTimer(w, kScopeTimerId, kScopeTimerMs);
}

void ExitScopeControl() {
    if (Drive() != kSkyScanDrive) StopMountChecked(-1);
    ScopeDisconnect();
    SetScopeTracking(0);
    FlushPenEvents();
    GoBackForm();
}

void CloseScopeControl() {
    ScopeControlState& s = scopeControl;
    // With no port open the form drove the emulated mount: its stop goes there, before the
    // emulation ends, and cannot fail to reach a mount. Checked after the emulation ended it
    // would be sent to a mount that is not there and reported as not taken.
    const bool emulatedOnly = telescopeEmulation != 0 && !IsSerialOpen();
    if (emulatedOnly && Drive() != kSkyScanDrive) ScopeStop();
    telescopeEmulation = 0;
    if (s.skyView) {
        DeleteOffscreen(s.skyView);
        s.skyView = nullptr;
    }
    FlushPenEvents();
    if (Drive() != kSkyScanDrive && !emulatedOnly) StopMountChecked(-1);
    ScopeDisconnect();
    s.stopFailureShown = 0;
}

void LayoutScopeControl(Window form, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(form, width, height, &dx, &dy)) return;
    for (int id : {kOk, kStop, kSlewLabel, kSpeedPopup, kSpeedList}) MoveObject(form, id, dx, dy, 0, 0);
}

void ReleaseScopeControls(Window form) {
    platform::KillTimer(form, kScopeTimerId);
    *FormRedrawFlag(FormId::ScopeControl) = 1;
    for (int id : {kTitle, kSpeedPopup, kRefreshPopup, kWest, kEast, kNorth, kSouth, kStop, kOk})
        ReleaseControl(form, id);
    if (scopeWindow == form) scopeWindow = Window{};
}

// ---- The dialog procedure ------------------------------------------------------------------

namespace {

void Prepare(Window w) { scopeWindow = w; }

void MakeControls(Window w) {
    InitTitle(w, kTitle, "ScopeControl");
    for (int i = 3; i >= 0; --i) AppendListItem(w, kSpeedList, kSpeedTexts[i]);
    InitPopupList(w, kSpeedPopup, kSpeedList, -1, 0, static_cast<int>(scopeControl.rateIndex));
    for (int i = kEncoderRefreshRows - 1; i >= 0; --i) AppendListItem(w, kRefreshList, kEncoderRefreshTexts[i]);
    InitPopupList(w, kRefreshPopup, kRefreshList, -1, 0, static_cast<int>(encoderRefreshIndex));
    const int bitmaps[4] = {kWestBitmap, kEastBitmap, kNorthBitmap, kSouthBitmap};
    const int buttons[4] = {kWest, kEast, kNorth, kSouth};
    for (int i = 0; i < 4; ++i) {
        InitButton(w, buttons[i], bitmaps[i], 0, 0);
        SetButtonAutoRepeat(w, buttons[i], 1);
    }
    InitButton(w, kOk, -1, 0, 0);
    InitButton(w, kStop, -1, 0, 0);
}

// The form keeps the size it was opened at.
int Layout(Window w, int width, int height) {
    scopeControl.width = width;
    scopeControl.height = height;
    LayoutScopeControl(w, width, height);
    return 1;
}

LResult Timer(Window w, WParam timerId) {
    if (timerId != kScopeTimerId) return 0;
    ScopeTimer(w);
    return 1;
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    case 1:
        FormCommand(w, kStop, kOk);
        return 1;
    case kSpeedPopup:
    case kRefreshPopup:
        return FormCommand(w, list);
    default:
        return FormCommand(w, id);
    }
}

LResult Key(Window w, int key) {
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown && key != platform::kKeyLeft &&
        key != platform::kKeyUp && key != platform::kKeyRight && key != platform::kKeyDown)
        return 0;
    const platform::Dc dc = platform::GetWindowDc(w);
    SetDrawTarget(w, dc);
    scopeControl.stopFailureShown = 0;
    const int handled = ScopeControlKey(key);
    if (platform::IsWindow(w)) SaveScreen();
    platform::ReleaseDc(w, dc);
    return handled;
}

void Close(Window w) {
    CloseScopeControl();
    ReleaseScopeControls(w);
}

constexpr FormHandlers kScopeControlHandlers = {
    .formId = FormId::ScopeControl,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &Layout,
    .draw = &InitScopeControl,
    .key = &Key,
    .timer = &Timer,
    .command = &Command,
    .close = &Close,
    .closeResult = 1,
};

}  // namespace

LResult ScopeControl(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kScopeControlHandlers, w, message, wParam, lParam);
}
