#pragma once
// A text typed into a field as the user types it: a tap on the field opens the text pad on
// it with its text selected, the text typed replaces it (an empty text: Delete takes the
// selected text away) and the pad's OK takes it. Call from the test's thread.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/window.h"

inline void TapMiddleOf(platform::Window w) {
    const platform::Rect r = platform::GetWindowRect(w);
    platform::headless::Tap(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_TRUE(platform::headless::RunUntilIdle());
}

inline void TypeThroughPad(platform::Window field, const std::string& text) {
    const auto stack = platform::ModalStack();
    ASSERT_NO_FATAL_FAILURE(TapMiddleOf(field));
    const auto withPad = platform::ModalStack();
    ASSERT_EQ(withPad.size(), stack.size() + 1) << "the tap on the field opens the text pad";
    if (text.empty())
        platform::headless::KeyPress(platform::kKeyDelete);
    else
        platform::headless::TypeText(text);
    TapMiddleOf(platform::GetDialogItem(withPad.back(), platform::kIdOk));
    ASSERT_EQ(platform::ModalStack().size(), stack.size()) << "the pad's OK closes it";
}
