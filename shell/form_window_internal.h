#pragma once
// What the form on screen offers its tests, not the program: the log of the shell-service
// calls.
#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

enum class ShellCall : std::uint8_t {
    InitDialog,
    FullScreen,
    HandleActivate,
    HandleSettingChange,
    InputPanel,
    CreateMenuBar,
    InputDialogHook,
};
struct ShellCallRecord {
    ShellCall call;
    platform::Window window;
    int value;   // the flags, the preference, the menu id or the message
};

// The most recent shell-service calls (the oldest are dropped past a few hundred).
const std::vector<ShellCallRecord>& ShellCalls();
void ClearShellCalls();
