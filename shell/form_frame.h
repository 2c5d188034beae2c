#pragma once
// The message procedure forms share. A form describes itself by a handlers record (how it
// makes and lays out its controls, draws itself, answers keys, the pen, commands, field
// taps and owner-drawn rows, and how it closes) and its dialog procedure hands every
// message to RunForm:
//
//   constexpr FormHandlers kCompassHandlers = {.formId = FormId::Compass, .makeControls = &MakeControls,
//                                              .layout = &LayoutCompass, .draw = &DrawCompass,
//                                              .command = &Command, .close = &Release};
//   platform::LResult CompassChart(platform::Window w, unsigned m, platform::WParam wp, platform::LParam lp) {
//       return RunForm(kCompassHandlers, w, m, wp, lp);
//   }
//
// What RunForm does with each message (a missing handler answers 0 and does nothing):
//   activation, setting change, erasing the background  HandleFormFrameMessage
//   kMsgInitDialog   prepare, InitFormWindow, the window noted in *window, makeControls,
//                    next paint a full one, layout for the client area; answers 1
//   kMsgPaint        PaintForm with draw, bottomBar and titleLine; answers 1
//   kMsgKeyDown      key(window, key)
//   pen down/move/up penDown / penMove / penUp (window, x, y)
//   kMsgTimer        timer(window, timer id)
//   kMsgFieldTap     fieldTap(window, field id)
//   kMsgMeasureItem  measureItem(window, info)
//   kMsgDrawItem     drawItem(window, list id (low word of wParam), info)
//   kMsgClose        close(window); answers closeResult
//   kMsgDestroy      destroy(window); answers 0
//   kMsgCommand      kCmdCloseForm: closeCommand (close when it has none), then
//                    CloseForm(formId); answers 1. Any other: command(window, low word,
//                    high word) - the high word is the control's notification, or the
//                    list of a popup trigger whose choice was made.
#include <cstdint>

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/types.h"
#include "platform/window.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/form_dispatcher.h"
#include "shell/form_ids.h"
#include "shell/form_paint_step.h"

struct FormHandlers {
    FormId formId{};

    // Opening: prepare runs before the shell's set-up of the window (the form's own state),
    // then the window is noted in *window (when given), makeControls runs, and layout for
    // the client area.
    void (*prepare)(platform::Window) = nullptr;
    platform::Window* window = nullptr;
    void (*makeControls)(platform::Window) = nullptr;
    int (*layout)(platform::Window, int width, int height) = nullptr;

    // Painting: what a full paint draws; the bottom band (in pixels) PaintForm leaves to the
    // background when the saved screen is painted back, and whether the title line is drawn.
    FormDrawFunction draw = nullptr;
    int bottomBar = 0;
    int titleLine = 0;

    // Input: each answers the message's result.
    platform::LResult (*key)(platform::Window, int key) = nullptr;
    platform::LResult (*penDown)(platform::Window, int x, int y) = nullptr;
    platform::LResult (*penMove)(platform::Window, int x, int y) = nullptr;
    platform::LResult (*penUp)(platform::Window, int x, int y) = nullptr;
    platform::LResult (*timer)(platform::Window, platform::WParam timerId) = nullptr;
    platform::LResult (*fieldTap)(platform::Window, int fieldId) = nullptr;
    platform::LResult (*command)(platform::Window, int id, int list) = nullptr;

    // Owner-drawn lists.
    platform::LResult (*measureItem)(platform::Window, platform::MeasureItemInfo*) = nullptr;
    platform::LResult (*drawItem)(platform::Window, int listId, const platform::DrawItemInfo*) = nullptr;

    // Closing: close answers kMsgClose (with closeResult) and, without a closeCommand of
    // its own, the close command too; destroy answers kMsgDestroy.
    void (*close)(platform::Window) = nullptr;
    void (*closeCommand)(platform::Window) = nullptr;
    void (*destroy)(platform::Window) = nullptr;
    platform::LResult closeResult = 0;
};

// The dialog procedure of a form described by `form`.
platform::LResult RunForm(const FormHandlers& form, platform::Window window, unsigned message,
                          platform::WParam wParam, platform::LParam lParam);

// A popup list that closed over the form: the screen it saved is dropped and the form
// erased, so that its paint-back cannot cover what `step` draws on the form.
template <typename Step>
void DrawOnFormAfterPopup(platform::Window w, Step step) {
    FreeSavedScreen();
    EraseWindow(w);
    DrawOnForm(w, step);
}
