#pragma once
// A popup list driven as the stylus drives it: a pen down and up on its trigger opens it,
// its scroll bar is tapped until the wanted row shows whole, and a pen down and up on the
// row picks it. Nothing is set behind the form's back: what a tap cannot reach fails.
// Call from the test's thread, with the program idle.
#include <algorithm>

#include "platform/headless.h"
#include "platform/list_view.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "shell/popup_lists.h"

namespace popup_taps {

// The frame of an open popup list, in pixels.
constexpr int kFrame = kPopupListFrame;

inline int Ask(platform::Window list, unsigned message, platform::WParam wp = 0, platform::LParam lp = 0) {
    int out = 0;
    platform::headless::Call([&] { out = static_cast<int>(platform::SendMessage(list, message, wp, lp)); });
    return out;
}

inline bool Visible(platform::Window w) {
    bool out = false;
    platform::headless::Call([&] { out = platform::IsWindowVisible(w); });
    return out;
}

inline platform::Rect ScreenRect(platform::Window w) {
    platform::Rect r;
    platform::headless::Call([&] { r = platform::GetWindowRect(w); });
    return r;
}

// A pen down and up on the middle of the trigger; true when the list is then open.
inline bool Open(platform::Window trigger, platform::Window list) {
    const platform::Rect r = ScreenRect(trigger);
    platform::headless::Tap(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return Visible(list);
}

// The whole rows the list shows (its height inside the frame over its row height), and
// whether that height is whole rows.
struct ShownRows {
    int rows = 0;
    bool whole = false;
};
inline ShownRows Shown(platform::Window list) {
    ShownRows s;
    platform::headless::Call([&] {
        const int rowHeight = std::max(1, platform::ListRowHeight(list));
        const int inside = platform::GetClientRect(list).Height() - 2 * kFrame;
        s.rows = inside / rowHeight;
        s.whole = inside > 0 && inside % rowHeight == 0;
    });
    return s;
}

// Scrolls the open list with its scroll bar (a tap on the track pages, on an arrow steps)
// until `row` shows whole, then taps the row. False when the row cannot be reached.
inline bool TapRow(platform::Window list, int row) {
    if (row < 0 || row >= Ask(list, platform::kMsgListGetItemCount)) return false;
    const int bar = platform::ListScrollBarWidth();
    for (int guard = 0; guard < 4000; ++guard) {
        const int top = Ask(list, platform::kMsgListGetTopIndex);
        const int page = std::max(1, Ask(list, platform::kMsgListGetCountPerPage));
        if (row >= top && row < top + page) break;
        const platform::Rect r = ScreenRect(list);
        const int x = r.right - kFrame - bar / 2;
        const bool down = row >= top + page;
        // Far away: the track beside the arrow pages (unless the thumb lies there); near,
        // or when paging moved nothing, the arrow steps one row.
        const bool far = down ? row >= top + 2 * page : row < top - page;
        const int trackY = down ? r.bottom - kFrame - bar - 1 : r.top + kFrame + bar;
        const int arrowY = down ? r.bottom - kFrame - bar / 2 : r.top + kFrame + bar / 2;
        platform::headless::Tap(platform::Point{x, far ? trackY : arrowY});
        if (Ask(list, platform::kMsgListGetTopIndex) == top) {
            platform::headless::Tap(platform::Point{x, arrowY});
            if (Ask(list, platform::kMsgListGetTopIndex) == top) return false;
        }
    }
    platform::Rect cell;
    platform::headless::Call([&] {
        platform::SendMessage(list, platform::kMsgListGetItemRect, static_cast<platform::WParam>(row),
                              reinterpret_cast<platform::LParam>(&cell));
    });
    const platform::Rect r = ScreenRect(list);
    // Left of the middle: clear of the scroll bar, on the row's text.
    platform::headless::Tap(platform::Point{r.left + cell.left + std::min(cell.Width() / 3, 40 * platform::ScreenScale()),
                                            r.top + (cell.top + cell.bottom) / 2});
    return true;
}

}  // namespace popup_taps
