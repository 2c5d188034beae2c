#pragma once
// The form on screen: the main window that owns the forms, the window of the form shown,
// the active form the field and control helpers act on and the current form id, and the
// stand-ins for the handheld shell's dialog services. Below both the controls, which make
// a dialog the form shown, and the form switch, which opens and closes forms.
#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

// ---- Shell services -------------------------------------------------------------------
// The handheld shell's full-screen, activation, input-panel and menu-bar services have no
// meaning on a desktop: these calls are recorded (for tests: form_window_internal.h)
// and change nothing, except that dialog set-up gives the form the screen's size. Forms are kept inside the screen by
// the window layer, so fitting a form to its client height plus the menu band at every
// activation never makes it grow.

// Full-screen flags.
constexpr unsigned kShellShowTaskBar = 0x01;
constexpr unsigned kShellHideTaskBar = 0x02;
constexpr unsigned kShellShowInputButton = 0x04;
constexpr unsigned kShellHideInputButton = 0x08;
constexpr unsigned kShellShowStartIcon = 0x10;
constexpr unsigned kShellHideStartIcon = 0x20;
// The sets in use: forms (42), the text input's caller (38), the text input itself (37),
// and the main window when the program ends (17).
constexpr unsigned kShellFullScreen = kShellHideTaskBar | kShellHideInputButton | kShellHideStartIcon;
constexpr unsigned kShellFullScreenInput = kShellHideTaskBar | kShellShowInputButton | kShellHideStartIcon;
constexpr unsigned kShellInputDialog = kShellShowTaskBar | kShellShowInputButton | kShellHideStartIcon;
constexpr unsigned kShellLeaveFullScreen = kShellShowTaskBar | kShellShowStartIcon;

// Dialog set-up flags: a done button, sized to the screen, full screen without a menu bar.
constexpr unsigned kShellDoneButton = 0x01;
constexpr unsigned kShellSizeFullScreen = 0x04;
constexpr unsigned kShellFullScreenNoMenu = 0x10;
constexpr unsigned kShellFormDialog = kShellDoneButton | kShellSizeFullScreen | kShellFullScreenNoMenu;  // 21

// Input-panel preferences.
constexpr int kInputPanelRaise = 0;
constexpr int kInputPanelLower = 1;
constexpr int kInputPanelForceDown = 2;
constexpr int kInputPanelFollowDialog = 4;

// The activation record the shell's activation and setting-change handlers keep; the
// main window owns one (formActivateInfo below is the one forms pass).
struct ShellActivateInfo {
    std::uint32_t size = 12;
    std::uint32_t state[2] = {0, 0};
};
extern ShellActivateInfo formActivateInfo;

// Dialog set-up: with kShellSizeFullScreen the dialog is sized to the screen. Returns 1.
int ShellInitDialog(platform::Window dialog, unsigned flags);
int ShellFullScreen(platform::Window window, unsigned flags);
// Both return 1 (the message was the shell's to see).
int ShellHandleActivate(platform::Window window, unsigned message, platform::WParam wParam, platform::LParam lParam,
                        ShellActivateInfo* info);
int ShellHandleSettingChange(platform::Window window, unsigned message, platform::WParam wParam,
                             platform::LParam lParam, ShellActivateInfo* info);
void ShellSetInputPanel(platform::Window window, int preference);
// An empty menu bar carrying only the input-panel button: none is made; the null window.
platform::Window ShellCreateMenuBar(platform::Window owner, int menuId);
// Returns 0: the message goes on to the dialog procedure.
int ShellInputDialogHook(platform::Window dialog, unsigned message, platform::WParam wParam);

// ---- The form on screen ---------------------------------------------------------------

// The main window: forms are owned by it; commands 9900 and 9901 are posted to it. Made by
// the program at start; null before.
extern platform::Window mainWindow;
// The program's start and end make and forget it.
void SetMainWindow(platform::Window w);

// The window of the form now shown (set by the form's title bar); null when none.
extern platform::Window formWindow;

void SetCurrentFormId(int formId);
int GetCurrentFormId();
// The dialog the field and control helpers act on.
void SetActiveFormHandle(platform::Window form);
platform::Window GetActiveForm();
// Stores the window and returns the one it replaces.
platform::Window SetActiveForm(platform::Window form);

