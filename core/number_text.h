#pragma once
// Numbers as text: the strict readers of every number a user types or imports, the
// forgiving readers of texts the program or a device wrote itself, and the fixed-decimal
// writer behind every number the screens show.
#include <cstddef>
#include <string_view>

// The forgiving readers, for what the program or a device wrote itself (a mount's answer,
// a field of a record the program made), never for a user's text: they take the number
// at the start and ignore anything after it, and read 0 when there is none.
//
// An optional "-", then an optional "+", then decimal digits up to the first non-digit.
// 0 for null or when no digit follows. Leading blanks are not skipped. Values beyond the
// int range saturate.
int StrToInt(const char* text);

// Leading blanks skipped; an optional sign; integer digits; then '.' or ',' and fraction
// digits (the first nine count). Anything after the number is ignored. 0 for null or no
// digits.
double StrToDouble(const char* text);

// The strict readers, for every number a user types into a field or brings in an import
// file. The decimal separator is a point or a comma ("12,5" is 12.5), as in the angle
// reader (ReadAngleText).
//
// A typed number, and nothing else: white space around it, an optional sign, digits with
// at most one '.' or ',' (no exponent, no hexadecimal). False, and the value untouched, for
// any other text (an empty one too).
bool ReadTypedNumber(std::string_view text, double* value);

// A typed whole number, and nothing else: white space around it, an optional sign and
// digits, within the int range. False, and the value untouched, for any other text ("12.0",
// "12abc", an empty one).
bool ReadTypedInteger(std::string_view text, int* value);

// Writes the value with a fixed number of decimals, rounded half up at the last decimal,
// with a leading "-" for negative values (so -0.004 with 2 decimals reads "-0.00"). A
// negative count gives 6 decimals, a count above 6 gives 8. Magnitudes of 1e15 and more
// are written as 999999999999999 plus decimals, so 26 bytes always suffice. Returns the
// length written.
int FormatFixed(char* buffer, double value, int decimals);

// Splits hours (or degrees) into whole hours, minutes and seconds, rounding by half a
// second first. Outputs may be null.
void HoursToHMS(double hours, int* h, int* m, int* s);

// A magnitude in whole tenths, half a tenth rounded away from zero (0 for NaN, saturated
// far out): the one rounding of a magnitude, so that an object reads the same on every
// form, whether it shows the magnitude itself or the tenths a selection list kept.
int MagnitudeTenths(double magnitude);

// Those tenths as text with one decimal ("3.8", "-1.5", "0.0"). Returns the buffer.
char* FormatMagnitude(char* buffer, std::size_t size, double magnitude);
