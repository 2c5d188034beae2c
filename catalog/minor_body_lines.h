#pragma once
// The Minor Planet Center's one-line orbit formats as comet records: the comet format
// (CometEls.txt, Soft00Cmt.txt) and the MPCORB format of minor planets (Soft00Bright.txt).
//
// A line is taken only whole: it reaches the end of its name's columns, every field stands
// in its own columns with blanks between the fields, every number is written as the format
// writes numbers (digits, a sign, a decimal point; no exponent, no hexadecimal) and lies in
// its range. A line cut short, moved by a column or holding anything else is refused, so
// that no cut name is stored beside the whole one and no value is read from the wrong
// columns.
#include <string_view>

#include "catalog/records.h"

// A comet line (to column 158, then its reference from 160 to the line's end, a few
// characters such as "MPC106342" or "MPEC 2024-MB8"; a longer one is another line run into
// this one, and the line is not a whole one): kind 13,
// the perihelion date, q, e, the three angles (J2000.0), the epoch (0 when the line gives
// none), g and k = 2.5 x the slope, the name from columns 103 to 158. False when the line
// is not a whole one.
bool ParseCometLine(std::string_view line, CometRecord* out);
// An MPCORB line (194 columns, or 202 with the date of the last observation): kind 18, H
// and G, the epoch and mean anomaly, a (as q = a (1 - e)), e and the angles; the perihelion
// date is the one nearest the epoch. The name is the readable designation (columns 167 to
// 194), else the packed one. False when the line is not a whole one.
bool ParseMpcorbLine(std::string_view line, CometRecord* out);
// Either format: 1 comet, 2 minor planet, 0 neither.
int ParseMinorBodyLine(std::string_view line, CometRecord* out);
// The readable designation of a numbered minor planet, "(433) Eros": its number, with the
// name after it in *bare ("Eros"); 0, with the whole name in *bare, for any other name.
long MinorPlanetNumber(std::string_view name, std::string_view* bare);
// The number of a numbered periodic comet, which stands for the comet through all its
// apparitions: 1 for "1P/Halley" and "1P/Halley (2061)", 5 for "5D/Brorsen" (a comet lost
// keeps its number); 0 for any other name: an apparition without the number ("P/Halley
// (1986)"), a fragment ("73P-B/Schwassmann-Wachmann"), an interstellar object ("2I/Borisov").
long PeriodicCometNumber(std::string_view name);
// The Julian day of a packed MPC date ("K107N": 2010 July 23.0); 0 when it is not one.
double UnpackMpcDate(std::string_view packed);
