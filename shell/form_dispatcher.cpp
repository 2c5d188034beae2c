/*
 * Switches the program between its forms. A table keyed by form id holds each form's dialog
 * procedure, title and redraw flag; RegisterForm and SetFormDialogProc fill it, and ShowForm reads
 * it to create the dialog. GotoForm puts the main window back to full screen, asks the open form
 * and any dialogs over it to close, and posts a show-form command to the main window; InitTitle
 * then makes the new dialog formWindow. PaintForm draws a form in full while its redraw flag is
 * set and saves the screen, and otherwise restores the saved screen. A seven-slot history, newest
 * in the last slot, records visited forms for going back.
 */
#include "shell/form_dispatcher.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/messages.h"
#include "shell/form_dispatcher_internal.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "shell/controls.h"
#include "core/report.h"
#include "core/settings.h"
#include "shell/scratch_text.h"
#include "shell/commands.h"

using platform::LParam;
using platform::Rect;
using platform::Window;
using platform::WParam;

constexpr int kHome = FormNumber(FormId::Home);
// Seven slots: slots[6] is the newest form and slots[5] the one before it, which is the one going
// back returns to.
FormHistory formHistory = {{kHome, kHome, kHome, kHome, kHome, kHome, kHome}};

namespace {

// ---- The forms ------------------------------------------------------------------------------

struct FormEntry {
    const char* procName = "";            // the dialog procedure that makes the form
    platform::DialogProc proc = nullptr;  // null until that form is built
    const char* title = "";
    // Starts at 1, so a form's first paint draws it in full.
    std::int32_t redraw = 1;
};

// The forms by id, as their subsystems declare them at start (RegisterForm), with the ones
// tests install and every id whose redraw flag was asked for. A node map: the redraw flags
// handed out stay where they are however many forms join later. An id without a procedure
// answers "Unknown form call".
std::map<int, FormEntry> forms;

// Unlike forms[id], this never adds an entry for an unknown id.
FormEntry* FindForm(int id) {
    auto it = forms.find(id);
    return it == forms.end() ? nullptr : &it->second;
}

// Shows the ids of controls still registered when a form closes, as a space-separated list; ids 12
// and 40 give "12 40 ".
void ReportLeftoverControls() {
    if (controlRegistry.count <= 0) return;
    // At exit the last form closes after the scratch buffer is gone: nothing to say then.
    if (txtBuffer) {
        txtBuffer[0] = 0;
        std::size_t used = 0;
        for (std::int32_t i = 0; i < controlRegistry.count; ++i) {
            char one[16];
            const int n = std::snprintf(one, sizeof one, "%d ", static_cast<int>(controlRegistry.data[i]));
            // Stops before a number that would leave no room for the terminating zero, which the
            // memcpy of n+1 bytes copies along.
            if (n <= 0 || used + static_cast<std::size_t>(n) >= kTxtBufferSize) break;
            std::memcpy(txtBuffer + used, one, static_cast<std::size_t>(n) + 1);
            used += static_cast<std::size_t>(n);
        }
        ShowMessage(txtBuffer, "");
    }
}

// Makes the previous form the newest and drops the newest: {H,H,H,H,A,B,C} becomes
// {H,H,H,H,H,A,B}, where H is home.
void SlideHistoryBack() {
    const std::int32_t p = formHistory.slots[5];
    for (int i = 5; i >= 1; --i) formHistory.slots[i] = formHistory.slots[i - 1];
    formHistory.slots[6] = p;
    formHistory.slots[0] = kHome;
}

}  // namespace

// ---- The form switch ----------------------------------------------------------------------

namespace {

// A form ShowForm would answer "Unknown form call" for (not built yet).
bool FormMissing(int formId) {
    // ShowForm gives these two forms their own messages, so they do not count as missing.
    if (formId == FormNumber(FormId::Monitor) ||
        (formId == FormNumber(FormId::ScopeControl) && preferences.word[pref::scopeDrive] == 0))
        return false;
    return GetFormDialogProc(formId) == nullptr;
}

}  // namespace

void GotoForm(FormId id) {
    const int formId = FormNumber(id);
    // A form that does not exist yet says so, and the form that asked for it stays on the
    // screen (closing it first would leave the user a blank screen).
    if (FormMissing(formId) && platform::IsWindow(formWindow)) {
        // The post still goes out, so that ShowForm shows the "Unknown form call" message.
        platform::PostMessage(mainWindow, platform::kMsgCommand, kCmdShowForm, static_cast<LParam>(formId));
        return;
    }
    // This closes the current form before the new one is asked for.
    RestoreMainLayout();
    platform::PostMessage(mainWindow, platform::kMsgCommand, kCmdShowForm, static_cast<LParam>(formId));
    SetCurrentFormId(formId);
}

void ShowForm(std::uint16_t formId) {
    if (formId == FormNumber(FormId::ScopeControl) && preferences.word[pref::scopeDrive] == 0) {
        ShowMessage("No Scope Drive Selected", "");
        return;
    }
    if (formId == FormNumber(FormId::Monitor)) {
        ShowMessage("MonitorForm not done", "");
        return;
    }
    const platform::DialogProc proc = GetFormDialogProc(formId);
    if (!proc) {
        ShowMessage("Unknown form call", "");
        return;
    }
    // Standard controls are installed before the dialog that uses them is created.
    platform::InstallStandardControls();
    platform::CreateDialog(formId, mainWindow, proc, 0);
}

namespace {

// A modal dialog still open over the form (the night-mode or position dialog when the
// program quits, or when the menu band asks for another form) ends with it: asked to
// close, innermost first, it releases its controls before the form reports what is left.
void CloseDialogsOver(Window form) {
    // Walked from the end, so the innermost dialog is closed first.
    const std::vector<Window> open = platform::ModalStack();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        bool over = false;
        // A dialog counts as over the form when the form appears anywhere in its chain of owners,
        // not only as its direct owner.
        for (Window owner = platform::GetOwner(*it); owner && !over; owner = platform::GetOwner(owner)) over = owner == form;
        if (over && platform::IsWindow(*it)) platform::SendMessage(*it, platform::kMsgClose, 0, 0);
    }
}

}  // namespace

void RestoreMainLayout() {
    // A stale handle is cleared, and no close is sent.
    if (!platform::IsWindow(formWindow)) {
        formWindow = Window{};
        return;
    }
    const Window form = formWindow;
    CloseDialogsOver(form);
    const Rect screen{0, 0, platform::ScreenWidth(), platform::ScreenHeight()};
    // The form is hidden and the main window is shown and painted at once, so the screen is never
    // blank while the form closes.
    platform::ShowWindow(form, false);
    platform::MoveWindow(form, screen, false);
    if (platform::IsWindow(mainWindow)) {
        ShellFullScreen(mainWindow, kShellFullScreen);
        platform::MoveWindow(mainWindow, screen, false);
        platform::ShowWindow(mainWindow, true);
        platform::InvalidateRect(mainWindow, nullptr, true);
        platform::SendMessage(mainWindow, platform::kMsgPaint, 0, 0);
    }
    // The form closes through its own command handler rather than being destroyed here.
    platform::SendMessage(form, platform::kMsgCommand, kCmdCloseForm, 0);
}

void CloseForm(FormId formId) { CloseForm(FormNumber(formId)); }

// formWindow is cleared before the destroy, so it never names a destroyed window. The registry
// count is reset only after the leftovers are reported.
void CloseForm(int) {
    const Window form = formWindow;
    formWindow = Window{};
    platform::DestroyWindow(form);
    ReportLeftoverControls();
    controlRegistry.count = 0;
}

platform::DialogProc SetFormDialogProc(int formId, platform::DialogProc proc) {
    FormEntry* e = FindForm(formId);
    // Clearing the procedure of an id that has no entry creates none.
    if (!e && !proc) return nullptr;
    // The new entry keeps the defaults: empty name and title, and redraw 1.
    if (!e) e = &forms[formId];
    const platform::DialogProc old = e->proc;
    e->proc = proc;
    return old;
}

platform::DialogProc SetFormDialogProc(FormId formId, platform::DialogProc proc) {
    return SetFormDialogProc(FormNumber(formId), proc);
}

void RegisterForm(FormId formId, const char* procName, platform::DialogProc proc, const char* title) {
    // Overwrites the name, procedure and title, but keeps the redraw flag of an entry that already
    // exists.
    FormEntry& e = forms[FormNumber(formId)];
    e.procName = procName;
    e.proc = proc;
    e.title = title;
}

platform::DialogProc GetFormDialogProc(int formId) {
    const FormEntry* e = FindForm(formId);
    return e ? e->proc : nullptr;
}

platform::DialogProc GetFormDialogProc(FormId formId) { return GetFormDialogProc(FormNumber(formId)); }

// Erasing the entry also frees the redraw flag that FormRedrawFlag handed out for this id.
void ForgetForm(int formId) { forms.erase(formId); }

const char* GetFormTitle(int formId) {
    const FormEntry* e = FindForm(formId);
    return e ? e->title : "";
}

// ---- The title bar of a form -------------------------------------------------------------

// A form's title bar belongs with the switch: closing a form left open is the switch's
// own CloseForm.
void InitTitle(Window dialog, int id, const char* title) {
    titleUnderline = &DrawTitleUnderline;
    // Only one form is open at a time, so a different form still open is closed first.
    if (platform::IsWindow(formWindow) && formWindow != dialog) {
        ShowMessage("InitTitle Close Dialog", "");
        CloseForm(0);
    }
    formWindow = dialog;
    SetActiveFormHandle(dialog);
    ShellSetInputPanel(dialog, kInputPanelForceDown);
    // A negative id gets no title: the dialog only becomes the draw target through its window DC.
    if (id < 0) {
        const platform::Dc dc = platform::GetWindowDc(dialog);
        SetDrawTarget(dialog, dc);
        platform::ReleaseDc(dialog, dc);
        return;
    }
    SetUpTitle(dialog, id, title);
    platform::SetFocus(dialog);
}

// ---- Painting and fitting -------------------------------------------------------------------

void PaintForm(Window window, FormDrawFunction draw, std::int32_t* redrawFlag, int bottomBar, int titleLine) {
    const Rect client = platform::GetClientRect(window);
    // The title line is the band of rows Sy(22) to Sy(24).
    const Rect titleBand{client.left, Sy(22), client.right, Sy(24)};
    // Invalidated so the paint region below includes the band.
    if (titleLine) platform::InvalidateRect(window, &titleBand, false);
    const platform::Dc dc = platform::BeginPaint(window, nullptr);
    if (!dc) return;
    SetDrawTarget(window, dc);
    // Clears the flag first, then drops the old screen copy, draws on the back colour and saves
    // the result for later repaints.
    if (redrawFlag && *redrawFlag) {
        *redrawFlag = 0;
        FreeScreenBuffer();
        platform::FillRect(dc, client, GetBackBrush());
        if (draw) draw();
        SaveScreen();
        platform::SetFocus(window);
    } else {
        // The top band above the title line is filled on each repaint, and the bottom bar's band
        // too when there is one.
        platform::FillRect(dc, Rect{client.left, 0, client.right, Sy(22)}, GetBackBrush());
        const int band = bottomBar ? Sy(22) : 0;
        RestoreScreen(band);
        if (bottomBar) platform::FillRect(dc, Rect{client.left, client.bottom - band, client.right, client.bottom}, GetBackBrush());
    }
    // Drawn last, so it lies over whatever was drawn or restored.
    if (titleLine) platform::FillRect(dc, titleBand, GetHighlightBrush());
    platform::EndPaint(window, dc);
}

void FitFormToClient(Window window) {
    if (!platform::IsWindow(window)) return;
    const Rect at = platform::GetRectInParent(window);
    const Rect client = platform::GetClientRect(window);
    platform::MoveWindow(window, Rect{at.left, at.top, at.left + client.Width(), at.top + client.Height() + Sx(26)},
                         true);
    platform::ShowWindow(window, true);
    ShellFullScreen(window, kShellFullScreen);
}

void HandleFormActivate(Window window, WParam wParam, LParam lParam, ShellActivateInfo* info, std::int32_t* redrawFlag) {
    const int handled = ShellHandleActivate(window, platform::kMsgActivate, wParam, lParam, info);
    // Refitting is skipped when the shell did not handle the message, when the form is becoming
    // inactive, or while a full redraw is pending.
    if (!handled || platform::LowWord(wParam) == platform::kInactive || (redrawFlag && *redrawFlag)) return;
    FitFormToClient(window);
    ShellFullScreen(window, kShellFullScreen);
    platform::SetFocus(window);
}

void HandleFormSettingChange(Window window, WParam wParam, LParam lParam) {
    ShellHandleSettingChange(window, platform::kMsgSettingChange, wParam, lParam, &formActivateInfo);
    // After a display reset the current form is rebuilt by switching to it again.
    if (wParam == platform::kSettingDisplayReset) GotoForm(FormIdOf(GetCurrentFormId()));
}

bool HandleFormFrameMessage(Window window, unsigned message, WParam wParam, LParam lParam, std::int32_t* redrawFlag,
                            platform::LResult* result) {
    switch (message) {
    case platform::kMsgActivate:
        HandleFormActivate(window, wParam, lParam, &formActivateInfo, redrawFlag);
        *result = 0;
        return true;
    case platform::kMsgSettingChange:
        HandleFormSettingChange(window, wParam, lParam);
        *result = 1;
        return true;
    // Reports the background as erased; PaintForm fills it.
    case platform::kMsgEraseBackground:
        *result = 1;
        return true;
    default:
        return false;
    }
}

void InitFormWindow(Window window) {
    ShellInitDialog(window, kShellFormDialog);
    ShellFullScreen(window, kShellFullScreen);
    FitFormToClient(window);
}

// operator[] creates an entry for an unknown id. The pointer stays valid as other forms are added,
// because map nodes do not move.
std::int32_t* FormRedrawFlag(int formId) { return &forms[formId].redraw; }

std::int32_t* FormRedrawFlag(FormId formId) { return FormRedrawFlag(FormNumber(formId)); }

void SetAllFormRedrawFlags() {
    for (auto& [id, form] : forms) form.redraw = 1;
}

// ---- Small control helpers ------------------------------------------------------------------

void SetCheck(Window dialog, int controlId, int state) {
    const Window box = platform::GetDialogItem(dialog, static_cast<std::uint16_t>(controlId));
    platform::SendMessage(box, platform::kMsgSetCheck, state ? static_cast<WParam>(platform::kChecked) : 0, 0);
}

int GetCheck(Window dialog, int controlId) {
    const Window box = platform::GetDialogItem(dialog, static_cast<std::uint16_t>(controlId));
    // Only the checked state gives 1; any other state reads as 0.
    return platform::SendMessage(box, platform::kMsgGetCheck, 0, 0) == platform::kChecked ? 1 : 0;
}

Window GetFormControl(Window dialog, int controlId) {
    return platform::GetDialogItem(dialog, static_cast<std::uint16_t>(controlId));
}

int GetObjectIndex(Window, int controlId) { return controlId; }

// ---- History ----------------------------------------------------------------------------------

void PushFormHistory(FormId formId) { PushFormHistory(FormNumber(formId)); }

void PushFormHistory(int formId) {
    SetPreferenceWord(pref::lastPushedForm, formId);
    // Pushing home clears the history back to all-home slots.
    if (formId == kHome) {
        ResetFormHistory();
        return;
    }
    // A form already anywhere in the history leaves it unchanged.
    for (std::int32_t slot : formHistory.slots)
        if (slot == formId) return;
    // Shifts slots 2 to 6 down by one, dropping slots[1] and keeping slots[0]; pushing C onto
    // {H,H,H,H,H,A,B} gives {H,H,H,H,A,B,C}.
    for (int i = 1; i <= 5; ++i) formHistory.slots[i] = formHistory.slots[i + 1];
    formHistory.slots[6] = formId;
}

void ReplaceNewestFormHistory(int formId) {
    // Overwrites the newest slot without shifting the others.
    formHistory.slots[kFormHistorySize - 1] = formId;
    SetPreferenceWord(pref::lastPushedForm, formId);
}

int GetPreviousForm() { return formHistory.slots[5]; }

void DropFormHistory() { SlideHistoryBack(); }

void GoBackForm() {
    // The previous form is read before the slide moves it into the newest slot; only its low 16
    // bits form the id.
    const std::int32_t previous = formHistory.slots[5];
    SlideHistoryBack();
    GotoForm(FormIdOf(previous & 0xFFFF));
}

void ResetFormHistory() {
    for (std::int32_t& slot : formHistory.slots) slot = kHome;
}
