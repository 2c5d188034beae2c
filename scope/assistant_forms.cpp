#include "scope/assistant_forms.h"

#include <cstdio>

#include "core/number_text.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "shell/text_input.h"
#include "shell/utilities.h"

void SetIntegerField(int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetField(id, text);
}

void SetDecimalField(int id, double value, int decimals) {
    char text[32];
    FormatFixed(text, value, decimals);
    SetField(id, text);
}

FieldText ReadField(int id) {
    FieldText f{};
    GetField(id, f.text, sizeof f.text);
    return f;
}

platform::LResult IgnoreKey(platform::Window, int) { return 1; }
platform::LResult IgnoreTimer(platform::Window, platform::WParam) { return 1; }
platform::LResult IgnoreFieldTap(platform::Window, int) { return 1; }

bool EditListedField(platform::Window w, int id, const FieldEdit* edits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (edits[i].id != id) continue;
        SaveScreen();
        EditTextDialog(w, id, edits[i].caption, edits[i].characters + 1);
        return true;
    }
    return false;
}

void ShowDateAndTime(int dateId, int timeId, const int (&t)[6], bool seconds) {
    char text[40];
    FormatDate(text, t[2], t[1], t[0]);
    SetField(dateId, text);
    if (seconds) std::snprintf(text, sizeof text, "%02d:%02d:%02d", t[3], t[4], t[5]);
    else std::snprintf(text, sizeof text, "%02d:%02d", t[3], t[4]);
    SetField(timeId, text);
}
