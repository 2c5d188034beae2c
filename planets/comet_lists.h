#pragma once
// The orbit assistant's two rankings of the whole comet database: "Brightest" (every
// object brighter than magnitude 19 at the form's instant, brightest first) and "Best
// Dates" (for each object whose reference date is at most 30 days past, the instant of its
// least distance from the Earth near that date, in date order).
#include <cstdint>
#include <string>
#include <vector>

#include "astro/observer.h"
#include "catalog/records.h"
#include "shell/draw_targets.h"

// One row of a list.
struct CometListEntry {
    std::int32_t record = 0;
    float magnitude = 0.0f;
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// The rows of the list last built (owned by the form) and the record every row is read into.
extern std::vector<CometListEntry> cometMagList;
extern CometRecord cometWorkRecord;

inline constexpr double kCometListMagnitudeCut = 19.0;

// A comet's element set places it only near the apparition it was fitted to: sets whose
// perihelion lies more than this many orbits from the instant, or more than this many
// years before it, are not ranked (planets perturb a periodic comet from one return to the
// next, and a long-period or parabolic orbit fitted near perihelion says little of where
// the comet is decades later).
inline constexpr double kCometCurrentOrbits = 3.0;
inline constexpr double kCometCurrentYearsPast = 20.0;

// The name a comet keeps through its apparitions, to find the element sets of one comet: a
// periodic comet's name without its number and its apparition ("2P/Encke", "P/Encke (1786I)"
// and "P/Encke (1960i=1961I)" are all "P/ENCKE"; "5D/Brorsen" is "P/BRORSEN"); any other
// name as it stands (the C/ comets of one discoverer are different comets), in capitals.
std::string CometIdentity(const char* name);

// Whether a record's elements still place it at jd: an asteroid's always; a comet's when its
// perihelion lies within kCometCurrentOrbits orbital periods of jd and not more than
// kCometCurrentYearsPast years before it (a parabolic or hyperbolic orbit has no period:
// only the years count).
bool CometElementsCurrent(const CometRecord& record, double jd);

// Which records of the comet database the lists rank at jd: of every comet (by
// CometIdentity) the one current element set whose perihelion lies nearest jd, the first of
// equals; every asteroid. Records that cannot be read are not ranked.
std::vector<bool> RankedCometRecords(double jd);

// Both lists rank at the instant's clock reading to the minute (the scale of the fields),
// taken as a Julian day without the site's zone, as the orbit form reads its time.
//
// The Brightest rows for an instant: every ranked record whose magnitude, as the row stores
// it (a float), is at most 19.0, sorted by the magnitude in hundredths, ties in record order.
// Records that cannot be solved or give no finite magnitude are left out.
std::vector<CometListEntry> ComputeBrightestEntries(const Instant& at);

// The reference date of a record (Julian day): a comet's perihelion instant; an asteroid's
// date (at 0 h) as far after its epoch as its perihelion date lies before it.
double CometReferenceDate(const CometRecord& record);

// The instant of the least Earth distance of a record inside [first, last] around `ref`
// (Brent's search when ref is nearer than both ends, else a scan of one-day steps refined
// around its least sample). 1 with the instant and the distance; 0 when the orbit cannot
// be solved.
int FindLeastEarthDistance(const CometRecord& record, double first, double ref, double last, double* jd,
                           double* distance);

// The Best Dates rows for an instant, of the ranked records, sorted by date, rows of one day
// in record order.
std::vector<CometListEntry> ComputeBestDatesEntries(const Instant& at);

// Build the list of the form's instant into cometMagList, fill the form's row list, make
// the first row's record the current comet (0 when the list is empty) and show the form's
// time.
void BuildBrightestList();
void BuildBestDatesList();

// Draws row `row` of the list (nothing when its record cannot be read).
void DrawCometListRow(int row, const Bounds& rect);
