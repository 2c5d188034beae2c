#pragma once
// The hour and degree texts in the user's display formats: the formatters of
// "astro/angle_text.h" in the formats chosen on the preference pages (the `Preferences`
// words pref::hourFormat and pref::degreeFormat), read at each call so that every readout
// follows a change of the setting at once.
#include <cstddef>
#include <cstdint>

// Hours by the hour format, reduced into the day (from 0 up to, never reaching, 24: what
// rounds up to 24 is written 0).
char* HMSToStr(char* buffer, std::size_t size, double hours);
// Degrees by the degree format; negative values keep their sign.
char* DMSToStr(char* buffer, std::size_t size, double degrees);
// A fixed-point hour value (292818 units per hour: an 8.24 right ascension / 15) by the
// hour format, not reduced into a day: negative values keep their sign ("-05:03:00").
char* HmsFixToStr(char* buffer, std::size_t size, std::int32_t value);
// A signed 8.24 angle (292818 units per degree) by the degree format.
char* DmsFixToStr(char* buffer, std::size_t size, std::int32_t value);
