#pragma once
// What the satellite form's drawings share: design units (Sx and Sy of the screen scale, each
// term truncated on its own) and a text drawn at a point.
#include <cstring>

#include "shell/draw_primitives.h"
#include "shell/fonts.h"
#include "shell/draw_targets.h"

namespace satellites_form {
inline void Text(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }
}  // namespace satellites_form
