#pragma once
// The Moon's days that miss an event: the rows of December 2026 from the 15th at Paris and
// Sydney in tests/data/planets/rise_set_ephem.txt (python3-ephem), on which it misses a set,
// a transit or a rise ('-'), beside days with all three.
#include <cstdint>
#include <string>
#include <vector>

#include "core/observing_time.h"
#include "core/settings.h"
#include "support/fixture_files.h"

// Each row's words: site latitude longitude(east) zone year month day body rise transit set.
inline std::vector<std::vector<std::string>> MoonEventDays() {
    std::vector<std::vector<std::string>> days;
    for (const std::vector<std::string>& w : ReadFixtureWords("planets/rise_set_ephem.txt"))
        if (w.size() == 11 && w[7] == "1" && w[4] == "2026" && w[5] == "12" && std::stoi(w[6]) >= 15) days.push_back(w);
    return days;
}

// The events the rows miss: a set, a transit and a rise at Paris, a set and a rise at Sydney.
inline constexpr int kMoonEventsMissed = 5;

// Puts the observer at the row's site and the observing date on its day at 21:00.
inline void UseMoonEventDay(const std::vector<std::string>& w) {
    SetSiteCoordinates(-std::stod(w[2]), std::stod(w[1]), static_cast<std::int16_t>(std::stoi(w[3])));
    SetObservingDateTime(std::stoi(w[4]), std::stoi(w[5]), std::stoi(w[6]), 21, 0, 0);
}
