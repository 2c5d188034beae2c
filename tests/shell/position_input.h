#pragma once
// A place typed into the position input dialog as the user types it, for the tests of the
// forms that open the dialog: each field tapped, which opens the text pad on it with its
// text selected, the text typed in its place and the pad's OK tapped; then the dialog's Ok.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "shell/position_dialog.h"

inline void TapMiddleOf(platform::Window w) {
    const platform::Rect r = platform::GetWindowRect(w);
    platform::headless::Tap(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_TRUE(platform::headless::RunUntilIdle());
}

// One field of the dialog on top of the modal stack typed through the pad: what is typed
// replaces the field's text (an empty text: Delete takes the selected text away).
inline void TypeInPositionField(int field, const std::string& text) {
    const auto stack = platform::ModalStack();
    ASSERT_FALSE(stack.empty()) << "no position dialog open";
    TapMiddleOf(platform::GetDialogItem(stack.back(), static_cast<std::uint16_t>(field)));
    const auto withPad = platform::ModalStack();
    ASSERT_EQ(withPad.size(), stack.size() + 1) << "the tap on the field opens the text pad";
    if (text.empty())
        platform::headless::KeyPress(platform::kKeyDelete);
    else
        platform::headless::TypeText(text);
    TapMiddleOf(platform::GetDialogItem(withPad.back(), platform::kIdOk));
    ASSERT_EQ(platform::ModalStack().size(), stack.size()) << "the pad's OK closes it";
}

// Fills the dialog on top of the modal stack through the pad and taps its Ok; fails the
// test when no dialog is open.
inline void TypeInPositionDialog(const char* name, const char* first, const char* second) {
    ASSERT_NO_FATAL_FAILURE(TypeInPositionField(kPositionName, name));
    ASSERT_NO_FATAL_FAILURE(TypeInPositionField(kPositionFirst, first));
    ASSERT_NO_FATAL_FAILURE(TypeInPositionField(kPositionSecond, second));
    TapMiddleOf(platform::GetDialogItem(platform::ModalStack().back(), kPositionOk));
}
