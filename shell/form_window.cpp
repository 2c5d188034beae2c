/*
 * Holds the state of the form on screen and desktop versions of the shell's dialog services. Every
 * service appends a record to a bounded log that tests read through ShellCalls. Only
 * ShellInitDialog acts, and it resizes the dialog to the screen when asked. The current form id
 * and the active form window live in drawState, which the drawing code shares, while mainWindow
 * and formWindow are plain globals.
 */
#include "shell/form_window.h"

#include <vector>

#include "platform/dialog.h"
#include "platform/messages.h"
#include "shell/draw_state.h"
#include "shell/form_window_internal.h"

using platform::LParam;
using platform::Rect;
using platform::Window;
using platform::WParam;

platform::Window mainWindow;
ShellActivateInfo formActivateInfo;
Window formWindow;

void SetMainWindow(platform::Window w) { mainWindow = w; }

namespace {

constexpr std::size_t kShellLogLimit = 512;
std::vector<ShellCallRecord> shellLog;

void Record(ShellCall call, Window w, int value) {
    // At 512 entries the oldest 256 are dropped in one erase, so the log never exceeds 512 and the
    // shift cost is paid once per 256 calls. Example: a 513th call keeps entries 256..511 and
    // appends itself as the 257th.
    if (shellLog.size() >= kShellLogLimit) shellLog.erase(shellLog.begin(), shellLog.begin() + kShellLogLimit / 2);
    shellLog.push_back(ShellCallRecord{call, w, value});
}

}  // namespace

// ---- Shell services -----------------------------------------------------------------------

int ShellInitDialog(Window dialog, unsigned flags) {
    Record(ShellCall::InitDialog, dialog, static_cast<int>(flags));
    // Flag 4, which the form set 21 includes, sizes the dialog to the whole screen; a window that
    // no longer exists is only logged.
    if ((flags & kShellSizeFullScreen) && platform::IsWindow(dialog))
        platform::MoveWindow(dialog, Rect{0, 0, platform::ScreenWidth(), platform::ScreenHeight()}, false);
    return 1;
}

int ShellFullScreen(Window window, unsigned flags) {
    Record(ShellCall::FullScreen, window, static_cast<int>(flags));
    return 1;
}

int ShellHandleActivate(Window window, unsigned message, WParam, LParam, ShellActivateInfo*) {
    // Logs the message number, leaves the activation record untouched and always answers 1.
    Record(ShellCall::HandleActivate, window, static_cast<int>(message));
    return 1;
}

int ShellHandleSettingChange(Window window, unsigned message, WParam, LParam, ShellActivateInfo*) {
    Record(ShellCall::HandleSettingChange, window, static_cast<int>(message));
    return 1;
}

void ShellSetInputPanel(Window window, int preference) { Record(ShellCall::InputPanel, window, preference); }

Window ShellCreateMenuBar(Window owner, int menuId) {
    Record(ShellCall::CreateMenuBar, owner, menuId);
    // Callers always get the null window, so no menu bar exists to place or destroy.
    return Window{};
}

int ShellInputDialogHook(Window dialog, unsigned message, WParam) {
    // Every message of the small dialogs passes here; only the set-up is worth keeping.
    if (message == platform::kMsgInitDialog) Record(ShellCall::InputDialogHook, dialog, static_cast<int>(message));
    return 0;
}

const std::vector<ShellCallRecord>& ShellCalls() { return shellLog; }
void ClearShellCalls() { shellLog.clear(); }

// ---- Current form -------------------------------------------------------------------------

void SetCurrentFormId(int formId) { drawState.formId = formId; }
int GetCurrentFormId() { return drawState.formId; }
// SetActiveFormHandle and SetActiveForm write the same drawState field; SetActiveForm also returns
// the previous window so a caller can put it back.
void SetActiveFormHandle(Window form) { drawState.formWindow = form; }
Window GetActiveForm() { return drawState.formWindow; }

Window SetActiveForm(Window form) {
    const Window previous = drawState.formWindow;
    drawState.formWindow = form;
    return previous;
}
