#pragma once
// Angles and times as text: the reader of sexagesimal text typed by the user, read from
// import files or written by the program, the splitter of dates and times into fields, and
// the formatters of hours and degrees (doubles or 8.24 fixed-point angles) in a display
// format given by the caller. The same texts in the formats chosen on
// the preference pages are in "catalog/display_angles.h".
//
// Display format (the values of the `Preferences` words pref::hourFormat and
// pref::degreeFormat):
//   0  decimal                    23.7500         -70.7500
//   1  "%02d:%02d:%02d"           23:45:00        -70:45:00
//   2  "%02dh%02dm%02d"           23h45m00        -70°45'00   (degree sign byte 0xB0)
//   3  tenths of a minute         23h45.0         -70°45.0
//
// The formatters write at most `size` bytes including the terminating 0 (16 bytes hold
// every value in the usual ranges), show "--" for a value that is not finite, and return
// the buffer.
#include <cstddef>
#include <cstdint>

// Splits text into up to three integer fields, any run of non-digits separating them (the
// separator argument is not used). The first field carries the text's sign. A decimal
// minute field ("45.5", "45.55") gives its fraction as seconds in the third field.
// Leading blanks and tabs are skipped, as StrToDouble skips them, so " 23.75" is the
// decimal number too. Returns 1 when split, 0 when the text is empty or blank or a plain
// decimal number ("23.75").
// Outputs may be null; each is set to 0 first.
int ParseSexagesimal(const char* text, char separator, int* first, int* second, int* third);

// What an angle's text measures, which decides its marks: hours (a right ascension, an
// hour angle, a time) or degrees (a declination, an azimuth, an altitude, a place).
enum class AngleKind { Hours, Degrees };

// An angle or a time as typed or shown: the one reader of every such text, whether the user
// typed it, an import file holds it or the program wrote it itself. An optional sign, then
// up to three numbers (hours or degrees, minutes, seconds); only the last number may have a
// decimal separator, a point or a comma as in every typed number ("12,5" is 12.5), and
// minutes and seconds stay below 60. Each number may be followed by the mark a display
// format puts there for the kind: 'h', 'm' and 's' for hours; the degree sign (0xB0, 0xBA,
// either of them in UTF-8 as an editor writes it in a user's file, the '*' a mount
// writes), '\'' and '"' for degrees, or the letters 'd', 'm' and 's' typed for them
// ("-11d 09m 41s"); never 'h' in degrees. Numbers are apart by their marks, a ':' or blanks. So every display format reads back ("23:45:00",
// "23h45m00", "23h45.5", "23.7500", "-70\xB045'00"), but a mark out of its place or of the
// other kind ("13m42h", "h13", a declination "41h08m") is refused, as are an exponent
// ("1e1"), a hexadecimal number ("0x10") and any other character. Blanks and tabs around
// the text are allowed. True and the value (negative with a leading minus, "-0:30" too;
// `value` may be null to check a text only); false for anything else, an empty text or null
// among them.
bool ReadAngleText(const char* text, AngleKind kind, double* value);

// The degree sign as a UTF-8 editor writes it in a user's file (the program's own text has
// the one byte 0xB0): where an angle or a whole number of degrees is read from such a file,
// both are taken.
inline constexpr const char* kUtf8DegreeSign = "\xC2\xB0";

// Hours in an hour display format, reduced into the day (from 0 up to, never reaching,
// 24: what rounds up to 24 is written 0).
char* HMSToStrIn(char* buffer, std::size_t size, double hours, int format);
// Degrees in a degree display format; negative values keep their sign.
char* DMSToStrIn(char* buffer, std::size_t size, double degrees, int format);
// A fixed-point hour value (292818 units per hour: an 8.24 right ascension / 15) in an hour
// display format, not reduced into a day: negative values keep their sign ("-05:03:00").
char* HmsFixToStrIn(char* buffer, std::size_t size, std::int32_t value, int format);
// A signed 8.24 angle (292818 units per degree) in a degree display format.
char* DmsFixToStrIn(char* buffer, std::size_t size, std::int32_t value, int format);
// Degrees as whole degrees and arc minutes rounded to the nearest, whatever the user's
// degree format: "8\xB015'", "130\xB033'", "-0\xB030'" (89.9999 is "90\xB000'"; what
// rounds to 0 has no sign).
char* DegreesMinutesText(char* buffer, std::size_t size, double degrees);
// Degrees / 15 as "%02d:%02d:%02d" hours, minutes and seconds (truncated), whatever the
// settings.
char* DegToHmsText(char* buffer, std::size_t size, double degrees);
