#pragma once
// A place typed into the position input dialog as the user types it, for the tests of the
// forms that open the dialog: its name and two fields filled, then its Ok tapped.
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "shell/position_dialog.h"

// Fills the dialog on top of the modal stack and taps its Ok; fails the test when no dialog
// is open.
inline void TypeInPositionDialog(const char* name, const char* first, const char* second) {
    const auto stack = platform::ModalStack();
    ASSERT_FALSE(stack.empty()) << "no position dialog open";
    const platform::Window dialog = stack.back();
    const auto item = [dialog](int id) { return platform::GetDialogItem(dialog, static_cast<std::uint16_t>(id)); };
    platform::headless::Call([&] {
        platform::SetWindowText(item(kPositionName), name);
        platform::SetWindowText(item(kPositionFirst), first);
        platform::SetWindowText(item(kPositionSecond), second);
    });
    const platform::Rect ok = platform::GetWindowRect(item(kPositionOk));
    platform::headless::Tap(platform::Point{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    ASSERT_TRUE(platform::headless::RunUntilIdle());
}
