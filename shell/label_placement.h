#pragma once
// Labels set beside the points they name and kept clear of each other. Each label takes the
// first of its places round its point that lies inside the drawing's area and meets nothing
// placed or reserved before it: right of the point, left of it, a line higher or lower on
// either side, then over and under it. A label that finds no such place is left out, so
// where labels crowd they are thinned, never printed over each other; place the ones that
// matter most first. Boxes are in the pixels of the draw target.
#include <vector>

#include "shell/draw_targets.h"

struct LabelSpace {
    Bounds area;               // where labels may stand
    std::vector<Bounds> taken;  // what later labels keep clear of
};

// Keeps the labels placed from now on off `box` (a symbol, a text drawn without a place).
void ReserveLabelSpace(LabelSpace& space, const Bounds& box);

// Whether `box` lies inside the area and meets nothing taken.
bool LabelBoxFree(const LabelSpace& space, const Bounds& box);

// The first free place for a `width` x `height` label round the point (x, y), `gap` pixels
// clear of it, which it then takes; false, and nothing taken, when there is none.
bool PlaceLabel(LabelSpace& space, int x, int y, int gap, int width, int height, Bounds* placed);

// The text's box as DrawString draws it in the current font (font 2 while font 0 is set).
Bounds StringBox(const char* text, int x, int y);

// Places `text` round (x, y) as PlaceLabel does and draws it there with DrawString;
// false when it was left out.
bool DrawPlacedLabel(LabelSpace& space, const char* text, int x, int y, int gap);
