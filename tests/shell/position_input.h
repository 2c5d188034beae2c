#pragma once
// A place typed into the position input dialog as the user types it, for the tests of the
// forms that open the dialog: each field typed through the pad (support/pad_typing.h), then
// the dialog's Ok.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "shell/position_dialog.h"
#include "support/pad_typing.h"

// One field of the dialog on top of the modal stack typed through the pad.
inline void TypeInPositionField(int field, const std::string& text) {
    const auto stack = platform::ModalStack();
    ASSERT_FALSE(stack.empty()) << "no position dialog open";
    TypeThroughPad(platform::GetDialogItem(stack.back(), static_cast<std::uint16_t>(field)), text);
}

// Fills the dialog on top of the modal stack through the pad and taps its Ok; fails the
// test when no dialog is open.
inline void TypeInPositionDialog(const char* name, const char* first, const char* second) {
    ASSERT_NO_FATAL_FAILURE(TypeInPositionField(kPositionName, name));
    ASSERT_NO_FATAL_FAILURE(TypeInPositionField(kPositionFirst, first));
    ASSERT_NO_FATAL_FAILURE(TypeInPositionField(kPositionSecond, second));
    TapMiddleOf(platform::GetDialogItem(platform::ModalStack().back(), kPositionOk));
}
