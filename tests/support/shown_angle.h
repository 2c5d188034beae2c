#pragma once
// An angle or a time a screen shows, read back as the program reads such texts
// (ReadAngleText): hours or degrees, whichever marks the text has, negative with a minus;
// NaN for a text that does not read, so that a comparison with it fails.
#include <limits>
#include <string>

#include "astro/angle_text.h"

inline double ShownAngle(const char* text) {
    double value = 0.0;
    return ReadAngleText(text, AngleKind::Hours, &value) || ReadAngleText(text, AngleKind::Degrees, &value)
               ? value
               : std::numeric_limits<double>::quiet_NaN();
}
inline double ShownAngle(const std::string& text) { return ShownAngle(text.c_str()); }
