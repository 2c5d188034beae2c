/*
 * Keeps the info bubble's and scope cursor's save-unders in chartState. SaveArea stores the
 * position and copies the screen there into a bitmap made once at the dpi-scaled size. The restore
 * functions copy that bitmap back to a target, and the free functions delete it and reset the area
 * so that the next save makes a new one.
 */
#include "sky/engine/chart_save_under.h"

#include "core/report.h"
#include "platform/gfx_context.h"
#include "shell/fonts.h"
#include "sky/engine/chart_state.h"

namespace {

void SaveArea(SaveUnderArea& area, int width, int height, DrawWindow* source, int x, int y) {
    area.x = x;
    area.y = y;
    // Only the first save makes the bitmap, so its size stays fixed until the area is freed; if
    // creation fails, the position is stored but nothing is copied.
    if (!area.bitmap) {
        const int f = GetDpiFactor();
        area.bitmap = CreateOffscreen(width * f, height * f);
        if (!area.bitmap) return;
        area.width = width * f;
        area.height = height * f;
    }
    if (!source) source = GetCurrentDrawWindow();
    // The rectangle copied is the bitmap's dpi-scaled size: at factor 2 the bubble takes 156 x 56
    // pixels from (x, y).
    CopyBits(source, area.bitmap, Bounds{x, y, area.width, area.height}, 0, 0, 0);
}

void FreeArea(SaveUnderArea& area) {
    DeleteOffscreen(area.bitmap);
    // Clearing the whole area drops the pointer and sizes, so a later SaveArea builds a fresh
    // bitmap.
    area = SaveUnderArea{};
}

}  // namespace

void SaveBubbleArea(DrawWindow* source, int x, int y) {
    SaveArea(chartState.bubble, kBubbleWidth, kBubbleHeight, source, x, y);
}

void SaveCursorArea(DrawWindow* source, int x, int y) {
    SaveArea(chartState.cursor, kCursorSize, kCursorSize, source, x, y);
}

void RestoreBubbleArea(int x, int y, const Bounds* clip, DrawWindow* target) {
    SaveUnderArea& area = chartState.bubble;
    if (!area.bitmap) {
        ShowMessage("WinHandled Null", "");
        return;
    }
    if (!target) {
        ShowMessage("WinDest Null", "");
        return;
    }
    if (!clip) {
        ShowMessage("clipBounds Null", "");
        return;
    }
    CopyBits(area.bitmap, target, Bounds{0, 0, area.width, area.height}, x, y, 0);
    area.x = 0;
    area.y = 0;
}

void RestoreCursorArea(int x, int y, const Bounds* clip, DrawWindow* target) {
    SaveUnderArea& area = chartState.cursor;
    if (!area.bitmap || !target || !clip) return;
    // The clip limits only this copy; SelectClip with an empty object follows it.
    platform::IntersectClip(target->dc, platform::Rect{clip->x, clip->y, clip->x + clip->width, clip->y + clip->height});
    CopyBits(area.bitmap, target, Bounds{0, 0, area.width, area.height}, x, y, 0);
    platform::SelectClip(target->dc, platform::GfxObject{});
}

void FreeBubbleArea() { FreeArea(chartState.bubble); }

void FreeChartBitmaps() {
    FreeArea(chartState.bubble);
    FreeArea(chartState.cursor);
}
