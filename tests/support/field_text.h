#pragma once
// The text a field of the active form holds, as the form shows it. Call on the program's
// thread.
#include <string>

#include "shell/fields.h"

inline std::string FieldText(int id) {
    char text[256] = {};
    GetField(id, text, sizeof text);
    return text;
}
