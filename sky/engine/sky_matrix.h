#pragma once
// The sky matrix of the sky views (chart modes 2 to 4 and the small views and finder charts
// of other forms). Catalog positions become unit vectors
//   e = (cos dec sin ra, cos dec cos ra, sin dec)
// that the matrix turns into the horizon frame of the site at an instant: x westward, y
// northward, z upward (the sine of the altitude); atan2(x, y) is then minus the azimuth.
// In the equatorial sky view (horizon flag 0) the vectors stay as they are.
//
// Every value here is 8.24 fixed point (1.0 = 2^24), angles in radians (a turn is
// 105414356). The matrix is kept with a cache key, so that a view redrawn within the same
// minute does not rebuild it.
#include <cstdint>

#include "astro/observer.h"

struct SelectionRecord;

struct ChartMatrix {
    std::int32_t horizon[9];   // H: true equator of date to the local horizon, row by row
    std::int32_t full[9];      // M = H (N P): J2000.0 catalog places to the local horizon
    std::int32_t piMinusLst;   // pi - local sidereal time, in 0..2 pi
    // The rows ProjectToChart uses, copied from M or from H.
    std::int32_t row0[3];
    std::int32_t row1[3];
    std::int32_t row2[3];
};
extern ChartMatrix chartMatrix;

// What the matrix was built for: the horizon flag, the instant to the minute and the site
// (its latitude, longitude and zone: a site moved by any form is noticed at the next
// drawing). A horizon flag of -1 marks the key invalid; the second is kept but not compared.
struct SkyCacheKey {
    int horizonFlag;
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int zoneMinutes;
    int second;
    float latitude;
    float longitude;
};
extern SkyCacheKey skyCacheKey;

// Builds H and M for the observer at an instant and makes M's rows active.
void BuildSkyMatrix(const Observer& observer, const Instant& when);
// How many times the matrix was built: a drawing that built it for itself (the finder
// chart) keeps the count and knows the matrix is still its own while the count stands.
extern std::uint32_t skyMatrixBuilds;
// Make M's rows, or H's alone, the active rows.
void SelectFullSkyMatrix();
void SelectHorizonOnlyMatrix();
// A place of date (hours, degrees: a body's, a comet's, the mount's) turned back to the
// catalog frame through the last build's precession and nutation, so that M takes it to
// where it stands at that instant and the equatorial view (which draws the catalog frame)
// shows it among the stars.
void SkyPlaceFromDate(double* raHours, double* decDeg);
// Its inverse: a catalog place taken to the true equator of the last build's instant.
void SkyPlaceToDate(double* raHours, double* decDeg);
// A selection record's place in the catalog frame as 8.24 angles: places of date turned
// back, all others as they stand.
void SkyRecordPlace(const SelectionRecord& record, std::int32_t* ra, std::int32_t* dec);

// A place (8.24 radians) through the active rows (or unchanged while the key's horizon flag
// is 0) into (x, y, z); z is the sine of the altitude. Outputs may be null.
void ProjectToChart(std::int32_t ra, std::int32_t dec, std::int32_t* x, std::int32_t* y, std::int32_t* z);
// The two halves of ProjectToChart, for layers that keep a star's unit vector between
// redraws: the place's unit vector e (two sines and cosines, the costly part), and e turned
// through the active rows (or unchanged while the key's horizon flag is 0).
struct SkyVector {
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
};
SkyVector SkyUnitVector(std::int32_t ra, std::int32_t dec);
SkyVector TurnToChart(const SkyVector& e);

// Whether the kept matrix is the one for the flag, the instant's local time to the minute and
// the observer's latitude, longitude and zone.
bool SkyMatrixHolds(int horizonFlag, const Observer& observer, const Instant& instant);
// Refreshes the chart colours; then, unless force is 0 and the matrix holds (above), stores
// the flag, builds the matrix for the observer at the instant, projects the star table and
// stores the key. Returns 1 when it rebuilt, 0 on a cache hit. The observing time and the
// chart's clock are left as they are: a view of another instant moves neither.
int UpdateSkyForDate(int horizonFlag, const Observer& observer, const Instant& instant, int force);
// Marks the key invalid, so that the next UpdateSkyForDate rebuilds whatever the date and
// site.
void InvalidateSkyProjection();

// Loads the star table and projects every star through the matrix last built into words 5,
// 6 and 7.
void ProjectStarTable();
// Projects the records (x, y into words 9 and 10), those of date through SkyRecordPlace.
// In chart modes 0 and 1 the chart's
// selection projection is invalidated first, since these words are its plane words there:
// the chart's mode, or the mode of the view the records are projected for. These two write
// into the handed array: for arrays the caller owns.
void ProjectObjects(SelectionRecord* records, int count);
void ProjectObjects(SelectionRecord* records, int count, int chartMode);

// Where the projection and the sky views leave their marks on the records they are handed:
// the plane point, the off-chart flag and the pixel. The records themselves are only read;
// the marks go through the writers of the records' owner, so that a list another folder
// owns is written by its own setters alone. The writers take the record's position in the
// owner's numbering: `first` plus its position in the handed array.
struct SkyRecordMarks {
    void* owner;
    int first;
    void (*chartPoint)(void* owner, int record, std::int32_t p, std::int32_t q);
    void (*offChart)(void* owner, int record, bool off);
    void (*pixel)(void* owner, int record, std::int32_t x, std::int32_t y);

    void ChartPoint(int i, std::int32_t p, std::int32_t q) const { chartPoint(owner, first + i, p, q); }
    void OffChart(int i, bool off) const { offChart(owner, first + i, off); }
    void Pixel(int i, std::int32_t x, std::int32_t y) const { pixel(owner, first + i, x, y); }
};
// Plain writes into an array the caller owns (a form's own view records).
SkyRecordMarks OwnRecordMarks(SelectionRecord* records);
// The selection list's setters, for records handed from `selectionList.records + first`.
SkyRecordMarks SelectionListMarks(int first);
// As above; the records are read, the marks written through `marks`.
void ProjectObjects(const SelectionRecord* records, int count, const SkyRecordMarks& marks);
void ProjectObjects(const SelectionRecord* records, int count, int chartMode, const SkyRecordMarks& marks);

// A sky view: the rectangle's origin (words 0 and 1), the centre pixel, the pixels per unit
// of the unit sphere each way, and the view's turn and tilt angles (8.24). The view looks
// at the point whose atan2(x, y) is the turn angle and whose z is the sine of the tilt.
struct SkyView {
    std::int32_t originX;
    std::int32_t originY;
    std::int32_t centreX;
    std::int32_t centreY;
    std::int32_t scaleX;
    std::int32_t scaleY;
    std::int32_t turn;
    std::int32_t tilt;
};

// The orthographic projection of a place onto the view. 1 with the pixel; 0 for a point on
// the far side.
int SkyViewProjectPoint(const SkyView& view, std::int32_t ra, std::int32_t dec, std::int32_t* x, std::int32_t* y);
// The same for many points of one drawing: the cosines and sines of the view's turn and tilt
// taken once, and a point already through TurnToChart.
struct SkyViewTrig {
    std::int32_t cosTurn;
    std::int32_t sinTurn;
    std::int32_t cosTilt;
    std::int32_t sinTilt;
};
SkyViewTrig MakeSkyViewTrig(const SkyView& view);
int SkyViewProjectVector(const SkyView& view, const SkyViewTrig& trig, const SkyVector& p, std::int32_t* x,
                         std::int32_t* y);
// A tap on the view to right ascension and declination (8.24): of date through the horizon
// frame while the key's horizon flag is set, else in the catalog frame. A tap outside the
// disc maps onto its rim. Returns 1; 0 for a view without a scale.
int ScreenToSky(const SkyView& view, int x, int y, std::int32_t* ra, std::int32_t* dec);
// A tap in the coordinates of the view's window (the view's centre lying at its origin
// plus its centre pixel) to azimuth (from north through east, 0..2 pi) and altitude.
// Returns 1; 0 for a view without a scale.
int SkyViewPixelToAltAz(const SkyView& view, int x, int y, std::int32_t* azimuth, std::int32_t* altitude);
