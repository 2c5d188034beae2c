#pragma once
// Which benchmark set-up last made the program's global state: the screen and its windows,
// the open catalogs, the chart's buffers, the forms' state. A set-up kept for many
// benchmarks is made again when another has made its own since (a program run closes the
// catalogs and frees the buffers it finds), so that each benchmark times what its own
// set-up leaves, whatever ran before it.
#include <cstdint>

#include "shell/busy_indicator.h"

inline std::uint64_t& BenchWorldTurn() {
    static std::uint64_t turn = 0;
    return turn;
}

// A set-up about to make the state: its token.
inline std::uint64_t TakeBenchWorld() { return ++BenchWorldTurn(); }

// Whether the set-up holding `token` was the last to make the state.
inline bool HoldsBenchWorld(std::uint64_t token) { return token == BenchWorldTurn(); }

// The busy indicator as the wait cursor, which draws nothing, for a benchmark of a
// computation that steps it: the animation draws only where an earlier benchmark left its
// pictures loaded, and would be timed then. The satellite form has it so while open.
class BusyDrawsNothing {
public:
    BusyDrawsNothing() { SetTrackingFlag(1); }
    ~BusyDrawsNothing() { SetTrackingFlag(0); }
    BusyDrawsNothing(const BusyDrawsNothing&) = delete;
    BusyDrawsNothing& operator=(const BusyDrawsNothing&) = delete;
};
