#pragma once
// A place written out and read back: an angle with its hemisphere letter drawn on a map
// (degrees and tenths of a minute, "48°07.0N", whatever degree format the user chose),
// and a coordinate as the user types it, shared by the site form, the eclipse form, the
// position input and the telescope forms.
#include <cstddef>

#include "astro/angle_text.h"

// |angle| in degrees and tenths of a minute followed by negativeLetter when the angle is
// below 0, positiveLetter otherwise (longitudes 'W' and 'E', latitudes 'N' and 'S').
// `out` holds at least 20 bytes.
void FormatAngleLetter(char* out, double angle, char positiveLetter, char negativeLetter);
// The same text drawn at (x, y) on the current draw target.
void DrawAngleLetter(double angle, char positiveLetter, char negativeLetter, int x, int y);
// |angle| in degrees and tenths of a minute ("48°07.0"), whatever the user's degree
// format; `out` holds at least `size` bytes.
void FormatAngleMagnitude(char* out, std::size_t size, double angle);

// Blanks and tabs taken off both ends, in place.
void TrimBlanks(char* text);

// A coordinate as typed or shown: degrees, minutes and seconds in any of the display
// formats ("33°52'07.5", "48°07.0", "-70:45:00", "45.75"), with an optional hemisphere
// letter at the end (blanks around it are ignored). The negative letter, or a leading
// minus without a letter, makes it negative. False for an empty or unreadable text, for
// minutes or seconds from 60, and beyond +-limit degrees.
bool ParseSiteCoordinate(const char* text, char positiveLetter, char negativeLetter, double limit, double* degrees);
// An angle or a time as typed or shown, without a hemisphere letter: hours or degrees by
// `kind`, minutes and seconds in any of the display formats ("13h42m11", "-05°23'28",
// "05:35:17", "13.7"), a leading minus making it negative. False for an empty or unreadable
// text (the marks of the other kind among them), for minutes or seconds from 60, and for a
// value below `lowest` or above `highest` (or at it, unless `highestIncluded`: 24 h and
// 360° are written 0).
bool ParseTypedAngle(const char* text, AngleKind kind, double lowest, double highest, bool highestIncluded,
                     double* value);

// The longest text the pad hands to a field of a typed angle: a whole text reaches the
// reader, which refuses what does not read (a place typed whole into a latitude field is
// not cut down to a latitude that happens to read).
inline constexpr int kTypedAngleLimit = 64;

// A coordinate typed into a field: what it holds and its range, with the range and an
// example as the message of a text it cannot read gives them.
struct AngleField {
    const char* what;       // "right ascension"
    AngleKind kind;
    double lowest, highest;
    bool highestIncluded;   // 24 h and 360° are written 0
    const char* range;      // "00h00m00 to 23h59m59"
    const char* example;    // "13h42m11"
};
inline constexpr AngleField kRightAscensionField{"right ascension", AngleKind::Hours, 0.0, 24.0, false, "00h00m00 to 23h59m59",
                                                 "13h42m11"};
inline constexpr AngleField kDeclinationField{"declination", AngleKind::Degrees, -90.0, 90.0, true, "-90\xB0 to +90\xB0",
                                              "-05\xB0" "23'28"};
inline constexpr AngleField kAzimuthField{"azimuth", AngleKind::Degrees, 0.0, 360.0, false, "0\xB0 to 359\xB0" "59'59",
                                          "135\xB0" "30'00"};
inline constexpr AngleField kAltitudeField{"altitude", AngleKind::Degrees, -90.0, 90.0, true, "-90\xB0 to +90\xB0", "35\xB0" "00'00"};

// The text as `field` holds it (ParseTypedAngle over its range).
bool ReadAngleField(const AngleField& field, const char* text, double* value);
// The same, and a text that does not read is refused in a message naming the field by the
// label the form shows: "Invalid RA" and "Type the right ascension from 00h00m00 to
// 23h59m59 in RA, as 13h42m11, not "12h75m00"." False then, with the value untouched.
bool TakeAngleField(const AngleField& field, const char* label, const char* text, double* value);
