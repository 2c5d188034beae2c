#pragma once
// Night mode for a form test: a level set as the night-mode choice sets it (the colour
// scheme, the system colours, the symbol strips made again in red), and what the screen may
// hold then: only reds, so a pixel with any green or blue in it (white above all) is out of
// place, and the figures of a page are the pixels brighter than its black ground.
#include <algorithm>

#include "core/settings.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"

// On the program's thread; level 0 is the day colours again.
inline void UseNightLevel(int level) {
    preferences.word[pref::nightMode] = level;
    SetNightColours(level);
    FreeSymbolStrips();
}

// Pixels of the rectangle (the frame by default) with green or blue bits.
inline int PixelsOutsideNightPalette(const platform::Surface& frame, platform::Rect r = {}) {
    if (r.Empty()) r = platform::Rect{0, 0, frame.width, frame.height};
    int outside = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, frame.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, frame.width); ++x)
            outside += (frame.Row(y)[x] & 0x3FF) != 0;
    return outside;
}

// Pixels of the rectangle with more red than `ground` (a 5-bit red, 0 for black).
inline int PixelsRedderThan(const platform::Surface& frame, const platform::Rect& r, int ground = 0) {
    int inked = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, frame.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, frame.width); ++x)
            inked += ((frame.Row(y)[x] >> 10) & 0x1F) > ground;
    return inked;
}
