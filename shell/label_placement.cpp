/*
 * Places text labels near points so that they stay inside an area and do not overlap each other. A
 * LabelSpace holds the allowed area and the boxes already taken. PlaceLabel tries eight positions
 * around a point in a fixed order and reserves the first free one. DrawPlacedLabel measures the
 * text the way DrawString draws it, places it and draws it.
 */
#include "shell/label_placement.h"

#include <cstring>

#include "platform/gfx_context.h"
#include "shell/draw_state.h"
#include "shell/fonts.h"

void ReserveLabelSpace(LabelSpace& space, const Bounds& box) {
    // Boxes without area are not recorded, so they never block a later label.
    if (box.width > 0 && box.height > 0) space.taken.push_back(box);
}

bool LabelBoxFree(const LabelSpace& space, const Bounds& box) {
    // Edges may touch: a box whose right edge equals the area's right edge still counts as inside.
    const Bounds& a = space.area;
    if (box.x < a.x || box.y < a.y || box.x + box.width > a.x + a.width || box.y + box.height > a.y + a.height)
        return false;
    for (const Bounds& t : space.taken)
        if (BoundsOverlap(t, box)) return false;
    return true;
}

bool PlaceLabel(LabelSpace& space, int x, int y, int gap, int width, int height, Bounds* placed) {
    // Example: x 100, y 50, gap 4, width 30, height 10 give right 104, left 66, centre 85, middle
    // 45, higher 35, lower 55, over 36, under 54.
    const int right = x + gap, left = x - gap - width, centre = x - width / 2;
    // Beside the point, a line higher or lower beside it, then over or under it.
    const int middle = y - height / 2, higher = middle - height, lower = middle + height;
    const int over = y - gap - height, under = y + gap;
    const Bounds places[8] = {
        {right, middle, width, height}, {left, middle, width, height},  {right, higher, width, height},
        {right, lower, width, height},  {left, higher, width, height},  {left, lower, width, height},
        {centre, over, width, height},  {centre, under, width, height},
    };
    for (const Bounds& box : places) {
        if (!LabelBoxFree(space, box)) continue;
        // The chosen box is reserved at once so later labels avoid it; when none of the eight
        // fits, nothing is reserved and false is returned.
        space.taken.push_back(box);
        if (placed) *placed = box;
        return true;
    }
    return false;
}

Bounds StringBox(const char* text, int x, int y) {
    // DrawString draws in font 2 while font 0 is set: the box is measured the same way.
    const int entry = drawState.fontId;
    // Font 0 is swapped for 2 only for the measurement and then restored, so the caller's font is
    // unchanged.
    if (entry == 0) SetFont(2);
    const platform::Extent e = platform::TextExtent(drawState.dc, text ? text : "");
    if (entry == 0) SetFont(0);
    return Bounds{x, y, e.width, e.height};
}

bool DrawPlacedLabel(LabelSpace& space, const char* text, int x, int y, int gap) {
    const Bounds size = StringBox(text, 0, 0);
    Bounds box;
    if (!PlaceLabel(space, x, y, gap, size.width, size.height, &box)) return false;
    // text must be non-null here because strlen runs on it, whereas StringBox measures null as an
    // empty string.
    DrawString(text, static_cast<int>(std::strlen(text)), box.x, box.y);
    return true;
}
