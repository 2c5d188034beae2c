#pragma once
// What the assistant forms of this folder share: the handlers that only answer, drawing on a
// form outside its paint, numbers into fields.
#include <cstddef>

#include "platform/types.h"
#include "platform/window.h"
#include "shell/controls.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"

// The handlers of the assistant forms' records (form_frame.h) that only answer: the
// hardware keys, timers and field taps do nothing on a form that has none of its own.
platform::LResult IgnoreKey(platform::Window form, int key);
platform::LResult IgnoreTimer(platform::Window form, platform::WParam timerId);
platform::LResult IgnoreFieldTap(platform::Window form, int fieldId);

// Runs a drawing step on the form's own window outside a paint, and keeps what it drew as
// the screen the form repaints from (unless the step closed the form).
template <typename Step>
void DrawOnAssistantForm(platform::Window w, Step step);

// "%d" into a field of the current form.
void SetIntegerField(int id, int value);
// A fixed number of decimals into a field of the current form.
void SetDecimalField(int id, double value, int decimals);
// The text of a field of the current form (at most 63 characters).
struct FieldText {
    char text[64];
};
FieldText ReadField(int id);

// A date (in the device's order) and a time ("%02d:%02d", with ":%02d" seconds when
// asked) into two fields of the current form. `t` holds year, month, day, hour, minute,
// second.
void ShowDateAndTime(int dateId, int timeId, const int (&t)[6], bool seconds);

// A field the text input edits: its caption and how many characters it takes.
struct FieldEdit {
    int id;
    const char* caption;
    int characters;
};
// Opens the text input on field `id` when the table lists it; false otherwise.
template <std::size_t N>
bool EditListedField(platform::Window w, int id, const FieldEdit (&edits)[N]) {
    return EditListedField(w, id, edits, N);
}
bool EditListedField(platform::Window w, int id, const FieldEdit* edits, std::size_t count);

// ---- implementation of the template -----------------------------------------------------
#include "platform/gfx_context.h"
#include "shell/draw_targets.h"

template <typename Step>
void DrawOnAssistantForm(platform::Window w, Step step) {
    const platform::Dc dc = platform::GetWindowDc(w);
    SetDrawTarget(w, dc);
    step();
    if (platform::IsWindow(w)) SaveScreen();
    platform::ReleaseDc(w, dc);
}
