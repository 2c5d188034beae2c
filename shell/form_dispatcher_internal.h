#pragma once
// What the form switch offers its tests, not the program: the log of the shell-service
// calls, the form procedures installed or read by id, and the history reset. The program
// registers its forms with RegisterForm (form_dispatcher.h).
#include <cstdint>
#include <vector>

#include "platform/dialog.h"
#include "platform/types.h"
#include "platform/window.h"
#include "shell/form_ids.h"
#include "shell/form_window_internal.h"

// Installs (or with null removes) the dialog procedure of a form id, also for ids nobody
// registered; returns the one it replaced.
platform::DialogProc SetFormDialogProc(int formId, platform::DialogProc proc);
platform::DialogProc SetFormDialogProc(FormId formId, platform::DialogProc proc);
// The dialog procedure ShowForm would use (null: none built).
platform::DialogProc GetFormDialogProc(int formId);
platform::DialogProc GetFormDialogProc(FormId formId);
// Takes an id out of the forms, procedure, title and redraw flag (tests that declare forms
// of their own).
void ForgetForm(int formId);

// All history slots Home, as at the start of a run.
void ResetFormHistory();
