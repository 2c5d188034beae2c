#pragma once
// Where a field's text shows on the screen: the first and last columns (screen pixels) of
// the last frame presented that hold the form's ink in the field's text rows, above its
// ruled line. Two fields side by side read apart when the gap between the one's last
// column and the other's first is at least a blank of their font. Call on the program's
// thread, with the form drawn and presented.
#include <algorithm>

#include "platform/gfx_context.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"

struct FieldInk {
    int left = -1, right = -1;  // -1: no ink
};

inline FieldInk FieldInkColumns(platform::Window field) {
    FieldInk ink;
    const platform::Surface& frame = platform::headless::Frame();
    const platform::Rect r = platform::GetWindowRect(field);
    const std::uint16_t fore = platform::ColorToPixel(GetForeColor());
    // The ruled line lies 13 units (and a pixel) under the top: the text's rows are above it.
    const int bottom = std::min(r.bottom, r.top + static_cast<int>(13 * screenScale.vertical));
    for (int y = std::max(r.top, 0); y < std::min(bottom, frame.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, frame.width); ++x)
            if (frame.Row(y)[x] == fore) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// The width of a blank in the field's font.
inline int FieldBlankWidth(platform::Window field) {
    const platform::Dc dc = platform::GetWindowDc(field);
    const int width = platform::TextExtent(dc, " ").width;
    platform::ReleaseDc(field, dc);
    return width;
}
