#pragma once
// Form 1300, "2-StarAlignment": two stars picked on the chart, the mount read for each (or,
// without a drive, the star's own position), and Align solving the two-star model
// (two_star_alignment.h). The fields show what the form holds; a tap does not edit them.
#include "platform/types.h"
#include "platform/window.h"

platform::LResult TwoStarAlignment(platform::Window w, unsigned message, platform::WParam wParam,
                                   platform::LParam lParam);
// The form's commands; 1 when handled.
int TwoStarFormCommand(platform::Window form, int id);
