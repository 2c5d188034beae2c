#include "shell/draw_state.h"

DrawState drawState;
