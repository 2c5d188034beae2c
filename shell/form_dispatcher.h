#pragma once
// Forms: switching from one to the next, closing the one shown, the title bar that makes a
// dialog the form shown, painting, keeping them full screen, and the short history behind
// the way back. The current form's identity and window, which the controls and message
// boxes also use, are in form_window.h, included here.
//
// A form is a modeless dialog made from the dialog layout whose id is the form id, with
// the form's dialog procedure, as a window owned by the main window. One form is shown at
// a time. A switch is split over a posted command so that the old form is wholly closed
// (close function, controls released, window destroyed) before the next one exists:
//
//   GotoForm(id)  -> the shown form gets command 9502 and closes inside that call
//                 -> command 9900 (lParam id) is posted to the main window
//   main window   -> ShowForm(id) creates the next form
//
// Writing a form: its logic lives in its own subsystem, and its dialog procedure hands its
// messages to the shared one, RunForm (form_frame.h), with a record of its handlers. The
// form has its value in FormId (form_ids.h, the number of its dialog layout) and one line
// in its folder's <folder>_forms.cpp, which the program runs once at start:
//   RegisterForm(FormId::Compass, "CompassChart", &CompassChart, "CompassChart");
#include <cstdint>
#include <functional>

#include "platform/dialog.h"
#include "platform/types.h"
#include "platform/window.h"
#include "shell/commands.h"
#include "shell/form_ids.h"
#include "shell/form_window.h"

// ---- The form switch ------------------------------------------------------------------

// Closes the shown form (RestoreMainLayout), posts command 9900 with the id to the main
// window and records the id as the current form id. For a form that is not built yet only
// the command is posted (ShowForm says "Unknown form call"): the shown form stays, and so
// does the current form id.
void GotoForm(FormId formId);
// Creates the form from its registration. "No Scope Drive Selected" (ScopeControl without a
// scope drive), "MonitorForm not done" (Monitor) and "Unknown form call" (an id nobody
// registered, or a form whose procedure is not built yet) create nothing.
void ShowForm(std::uint16_t formId);
// When a form is shown: hides it, gives the main window the whole screen and repaints it,
// then sends the form command 9502 (it closes inside the call). Nothing otherwise.
void RestoreMainLayout();
// Destroys the shown form's window; reports control ids still registered ("5089 5146 ")
// and forgets them. The id is not used.
void CloseForm(int formId);
void CloseForm(FormId formId);

// Declares a form: the dialog procedure that makes it (null: not built yet, the switch
// answers "Unknown form call"), that procedure's name and the title its title bar shows.
// Each subsystem declares its own forms in its <folder>_forms.cpp, once at start; a form
// declared again keeps its redraw flag.
void RegisterForm(FormId formId, const char* procName, platform::DialogProc proc, const char* title);
// The title a form shows in its title bar ("" when it has none or is not registered).
const char* GetFormTitle(int formId);

// ---- The title bar of a form -----------------------------------------------------------

// The title bar of a form: closes a form left open ("InitTitle Close Dialog"), makes the
// dialog the form shown and the active form, then turns control `id` into a title tab as
// wide as its text at the dialog's top-left. An id below 0 makes no title but still does
// the form bookkeeping.
void InitTitle(platform::Window dialog, int id, const char* title);

// ---- Painting and fitting -------------------------------------------------------------

using FormDrawFunction = void (*)();

// A form's paint. With *redrawFlag set: the flag is cleared, the client area filled with
// the background, `draw` called, the whole client area saved (SaveScreen) and the form
// focused. Otherwise the saved screen is painted back (the bottom 22 x scale band left to
// the background when bottomBar is set). titleLine draws the coloured title line.
void PaintForm(platform::Window window, FormDrawFunction draw, std::int32_t* redrawFlag, int bottomBar,
               int titleLine);
// Sizes the window to its client width and its client height plus 26 x scale (showing
// it), then full screen.
void FitFormToClient(platform::Window window);
// WM_ACTIVATE of a form: the shell's activation handler, then, when the form is being
// activated and is not waiting for a full redraw, FitFormToClient and the focus.
void HandleFormActivate(platform::Window window, platform::WParam wParam, platform::LParam lParam,
                        ShellActivateInfo* info, std::int32_t* redrawFlag);
// WM_SETTINGCHANGE of a form: the shell's handler; a display reset (12290) reopens the
// current form.
void HandleFormSettingChange(platform::Window window, platform::WParam wParam, platform::LParam lParam);
// The window messages a form answers as every form does: its activation (HandleFormActivate),
// a change of settings (HandleFormSettingChange) and the erasing of its background, which
// its paint covers. True when `message` was one of them, with the result in *result.
bool HandleFormFrameMessage(platform::Window window, unsigned message, platform::WParam wParam,
                            platform::LParam lParam, std::int32_t* redrawFlag, platform::LResult* result);
// The set-up every form does first on kMsgInitDialog: the shell's dialog set-up for forms
// (21), full screen (42) and FitFormToClient.
void InitFormWindow(platform::Window window);

// One flag per form id, 1 until the form first paints: 1 makes the form's next paint draw
// everything. The flag of an id stays at the same place for the whole run.
std::int32_t* FormRedrawFlag(int formId);
std::int32_t* FormRedrawFlag(FormId formId);
// Sets every form's flag to 1 (a colour or display change).
void SetAllFormRedrawFlags();

// ---- Small control helpers ------------------------------------------------------------

// Checks the box for a non-zero state, clears it otherwise.
void SetCheck(platform::Window dialog, int controlId, int state);
// 1 only when the box is checked (indeterminate reads as 0).
int GetCheck(platform::Window dialog, int controlId);
platform::Window GetFormControl(platform::Window dialog, int controlId);
// Controls are addressed by id: the id itself.
int GetObjectIndex(platform::Window dialog, int controlId);

// ---- History --------------------------------------------------------------------------

constexpr int kFormHistorySize = 7;

// Slot 0 the oldest, slot 6 the newest (the form shown); all Home at start. The last
// pushed id is the settings word pref::lastPushedForm.
struct FormHistory {
    std::int32_t slots[kFormHistorySize];
};
extern FormHistory formHistory;

// Records a form as it draws itself: Home resets the history; an id already held changes
// nothing; any other shifts slots 2..6 down to 1..5 and takes slot 6 (slot 0 stays).
void PushFormHistory(int formId);
void PushFormHistory(FormId formId);
// Puts `formId` in place of the newest form held (slot 6), recorded as the last form
// pushed: one of a set of pages replacing the page shown.
void ReplaceNewestFormHistory(int formId);
// The form before the current one (slot 5).
int GetPreviousForm();
// The back shift without opening a form.
void DropFormHistory();
// The back shift, then GotoForm of the form before the current one.
void GoBackForm();
