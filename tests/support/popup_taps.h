#pragma once
// Choosing a row of a popup list as the stylus does: a tap on the trigger opens the list,
// a tap on the row picks it. A row the open list does not show is first brought into view
// with taps on its scroll bar's arrows. For tests running the program headless.
#include <algorithm>

#include "platform/headless.h"
#include "platform/list_view.h"
#include "platform/messages.h"
#include "platform/window.h"

// False when the list did not open or the row never came into view.
inline bool TapPopupRow(platform::Window trigger, platform::Window list, int row) {
    namespace hl = platform::headless;
    const platform::Rect t = platform::GetWindowRect(trigger);
    hl::Tap(platform::Point{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
    hl::RunUntilIdle();
    if (!platform::IsWindowVisible(list)) return false;
    for (int step = 0; step < 400; ++step) {
        platform::Rect r{}, client{};
        int bar = 0;
        hl::Call([&] {
            platform::SendMessage(list, platform::kMsgListGetItemRect, static_cast<platform::WParam>(row),
                                  reinterpret_cast<platform::LParam>(&r));
            client = platform::GetClientRect(list);
            bar = platform::ListScrollBarShown(list) ? platform::ListScrollBarWidth() : 0;
        });
        if (r.top >= 0 && r.bottom <= client.bottom) {
            const int x = std::max(2, (r.left + r.right - bar) / 2);
            hl::Tap(platform::ClientToScreen(list, platform::Point{x, (r.top + r.bottom) / 2}));
            hl::RunUntilIdle();
            return true;
        }
        if (bar == 0) return false;
        // The arrow at the end of the scroll bar towards the row.
        const int x = client.right - bar / 2;
        const int y = r.top < 0 ? bar / 2 : client.bottom - bar / 2;
        hl::Tap(platform::ClientToScreen(list, platform::Point{x, y}));
        hl::RunUntilIdle();
    }
    return false;
}
