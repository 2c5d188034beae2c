#pragma once
// The list of coming solar and lunar eclipses, found lunation by lunation, and the instant
// of greatest eclipse of a listed lunar eclipse.
#include "astro/lunar_phases.h"
#include "eclipses/ut_instant.h"

// One row of the eclipse list.
struct EclipseEntry {
    int kind;       // 1 solar, 0 lunar
    double type;    // 1 penumbral, 2 partial, 3 annular, 4 total
    int year, month, day, hour, minute, second;  // instant of the eclipse, UT
    int duration;   // lunar: seconds of the deepest phase (total, else partial, else penumbral); 0 solar
    int refined;    // -1 until refined to greatest eclipse, then the least separation in whole arc seconds
};

// The UT instant of a row, with the observer's Delta T of its date.
inline Instant EclipseInstant(const Observer& observer, const EclipseEntry& e) {
    return MakeInstant(UtObserver(observer), e.year, e.month, e.day, e.hour, e.minute, e.second);
}

// Rows in an eclipse list block; a list asks for at most one less, since the lunation
// that reaches the count may add a second row.
inline constexpr int kEclipseListRows = 15;
inline constexpr int kEclipseListMaxCount = kEclipseListRows - 1;
// The search gives up after this many lunations (about 19 years) without filling the list.
inline constexpr int kEclipseListLunations = 240;

// Eclipse type names by type 0..4, ten characters a slot: "", "Penumbral", "Partial",
// "Annular", "Total". The eclipse rows, the event rows and the eclipse pages share it.
inline constexpr int kEclipseTypeNameCount = 5;
extern const char eclipseTypeNames[kEclipseTypeNameCount][10];
// The name of an eclipse type held as a number; "" outside 0..4.
const char* EclipseTypeName(double type);

// Frees *list when set and makes a new zero-filled block of kEclipseListRows rows, filled
// with every eclipse whose instant is on or after 0h UT of the date of `from` (a UT instant,
// eclipses/ut_instant.h), solar before lunar within a lunation. Stops
// after the lunation in which the row count reaches maxCount (clamped to 1..14), after
// kEclipseListLunations lunations, or at an instant that is not finite; returns the row
// count. A block that cannot be made is reported and leaves *list null and 0 rows.
int BuildEclipseList(const Observer& observer, const Instant& from, EclipseEntry** list, int maxCount);
// Frees the block and clears the pointer; harmless on null.
void FreeEclipseList(EclipseEntry** list);

// The Julian day (UT) of greatest eclipse of the lunar eclipse listed at a UT instant
// (EclipseInstant): the least separation of the Moon from the antisolar point over the four hours
// before the listed instant, sampled at 0, 2 and 4 hours with the long series (which stays
// selected). Writes the least separation in arc seconds. When the Moon's offset from the
// shadow does not change the listed instant is returned. The instant gives the Delta T.
double GreatestLunarEclipse(const Instant& listed, double* separation);

// The Moon's pass through the Earth's shadow near a Full Moon, from the apparent Sun and
// Moon of the long series (the shadow's radius enlarged by 1/50 for the atmosphere): the
// instant of least distance from the shadow's centre, the penumbral and umbral magnitudes
// there (0 or less when the Moon misses that shadow), and the contacts of the Moon's limb
// with the penumbra (P1, P4), the umbra (U1, U4) and the umbra's inside (U2, U3; NaN when a
// contact does not occur). Julian days UT. False when no least distance lies within six
// hours of fullMoonJd. The eclipse state's Sun, Moon, nutation and position source are
// given back as they were. In Earth radii on the plane through the Moon it also gives
// gamma (positive with the Moon north of the shadow's axis) and the penumbra's and the
// umbra's radii. These figures match the published canon to a thousandth where the phase
// routine's series are off by a hundredth, so they type every lunar eclipse and fill its
// pages.
struct LunarShadowPass {
    double greatest;
    double penumbralMagnitude;
    double p1, p4;
    double umbralMagnitude;
    double gamma;
    double penumbralRadius, umbralRadius;
    double u1, u2, u3, u4;
};
bool FindLunarShadowPass(const Observer& observer, double fullMoonJd, LunarShadowPass* pass);

// The eclipse type of a pass by its magnitudes: total when the umbral magnitude reaches 1,
// partial when it is above 0, penumbral when only the penumbral one is; else kEclipseNone.
double LunarEclipseTypeOf(const LunarShadowPass& pass);

// The thirteen lunar eclipse quantities (the order of the phase routine's results) of a pass.
void LunarPassQuantities(const LunarShadowPass& pass, double quantities[kLunarCircumstanceCount]);

// Settles the phase routine's eclipse test of the Full Moon at fullMoonJd (UT) by the
// refined magnitudes: the type becomes that of the Moon's pass through the shadow (so a
// grazing eclipse the test misses becomes penumbral at its greatest instant, 2015-04-04
// total, and one whose Moon misses the penumbra no eclipse, *type kEclipseNone). Returns
// whether a pass was found (written to `pass` when given); false when the Moon stays far
// from the shadow.
bool RefineLunarEclipseType(const Observer& observer, double fullMoonJd, double* type, double* greatestJd,
                            LunarShadowPass* pass = nullptr);
