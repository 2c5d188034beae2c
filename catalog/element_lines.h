#pragma once
// The check of an element line as the user or an element file gives it: the line number in
// column 0, 69 significant columns, every field in its own columns with the blanks between
// them, the numbers that must read as numbers within their ranges, and the modulo-10
// checksum in the last column. Whether the orbit can be propagated is judged later, by the
// conversion.
#include <string>

enum ElementLineStatus : int {
    kElementLineValid = 0,
    kElementLineNumber = 1,        // column 0 is not the expected line number
    kElementLineLength = 2,        // fewer than 69 columns
    kElementLineChecksum = 3,      // the last column is not the sum of the others modulo 10
    kElementLineCatalog = 4,       // the two lines name different catalogue numbers
    kElementLineColumns = 5,       // a column between fields is not blank: a field out of place
    kElementLineCatalogNumber = 6, // the catalogue number (or classification) does not read
    kElementLineEpoch = 7,         // year and day of the year
    kElementLineDrag = 8,          // the mean motion's derivatives or the drag term
    kElementLineInclination = 9,   // 0 to 180 degrees
    kElementLineNode = 10,         // right ascension of the ascending node, 0 to 360 degrees
    kElementLineEccentricity = 11, // seven digits after an implied decimal point
    kElementLinePerigee = 12,      // argument of perigee, 0 to 360 degrees
    kElementLineAnomaly = 13,      // mean anomaly, 0 to 360 degrees
    kElementLineMeanMotion = 14,   // revolutions a day, above 0 and below 20
    kElementLineCounter = 15,      // ephemeris type, element set or revolution number
};

// A decimal number filling columns [from, from + count) of a line, blanks around it: an
// optional sign, then digits with at most one point (a digit before or after it). False
// when the columns hold anything else; the value is the correctly rounded one, as the C
// library's strtod gives it.
bool ReadElementNumber(const char* line, int from, int count, double* value);
// Modulo-10 sum of the first 68 columns: digits count their value, a minus sign 1.
int ElementLineChecksum(const char* line);
// Status of one line expected to be line `lineNumber` (1 or 2).
int CheckElementLine(const char* line, int lineNumber);
// Both lines, and the same catalogue number on each.
int CheckElementSet(const char* line1, const char* line2);
// The catalogue number alone, for lines already checked one by one.
bool SameCatalogueNumber(const char* line1, const char* line2);
// What is wrong, to follow "wrong ": "line number", "length", "checksum", ... ; "" for
// kElementLineValid.
const char* ElementLineStatusText(int status);
