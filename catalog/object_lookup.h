#pragma once
// The lookup of any object by catalog code and number: deep-sky catalogs and the observing
// lists, stars, named bright stars, planets, comets and asteroids, constellations, meteor
// showers and user objects, each filled into an ObjectRef with a label and a second name
// in the catalog's designation form, and for moving bodies the place at the observing
// date, time and site.
#include <cstddef>
#include <cstdint>

#include "astro/observer.h"
#include "catalog/records.h"
#include "catalog/selection_hooks.h"

// The meteor showers, indexed by shower number.
struct MeteorShower {
    char name[26];
    std::int8_t startDay, startMonth;
    std::int8_t endDay, endMonth;
    std::int8_t peakDay, peakMonth;  // peak day 0: no peak given
    std::int16_t radiantRa100;        // hours x 100
    std::int16_t radiantDec;          // degrees
    std::uint8_t velocity;            // km/s
    std::uint8_t hourlyRate;
    std::uint8_t activityClass;       // 1..4
};
inline constexpr int kMeteorShowerCount = 70;
extern const MeteorShower meteorShowerTable[kMeteorShowerCount];

// Bytes a label or second-name buffer of BuildObjectDescription needs (a comet's name has
// 44 characters).
inline constexpr std::size_t kObjectTextSize = 48;

// Fills `out` for (catalog, number) and writes the label and second name (each null or
// kObjectTextSize bytes, emptied first, as is out's name). A negative number counts as its
// absolute value, except in the deep-sky catalogs, where 0 or less asks for the object at
// that many places after the catalog's first record (positions outside the catalog give
// 0). A positive deep-sky number found also marks the selection's record index, sub-index
// and kind (the catalog list position) without changing its object or name.
// withPosition 0 skips the place, sizes, constellation and the date-dependent fields.
// objectFlag (or null) receives 0 for stars and constellations, for a meteor shower
// whether it starts or ends in the instant's month, else 1. The places of date (bodies,
// comets, constellations of the stars) are for the observer at the instant, which the
// forms make of the observing date and time. Returns 1 when the object exists, 0
// otherwise (texts empty).
int BuildObjectDescription(const Observer& observer, const Instant& when, int catalog, int number, ObjectRef* out,
                           char* label, char* secondName, int withPosition, int* objectFlag);

// A deep-sky object handed on from a list record takes its catalog record's sizes: the list
// keeps whole arc minutes, which leave a planetary nebula under 1' without a size (and so
// graded as a point too faint to see). Anything else, or an object its catalog does not
// hold at the object's place, is left as it is.
void TakeCatalogSizes(ObjectRef* object);

// Whether the object's sizes were measured: a star, a comet or an asteroid, a constellation
// and a meteor shower carry only stand-ins (the 1.0 of a bright star, the 0.5 of a comet,
// the 400 of a radiant) that the visibility estimate takes for a point or a wide field, and
// an object whose catalog gives no size has 0. The forms show no size for them.
bool ObjectSizeKnown(const ObjectRef& object);

// The object's morphology text as the forms show it beside its type ("SNR", "Sb", "5 C G"),
// without the table's padding, into `out` (kTypeCodeTextSize bytes); empty for a planet, a
// meteor shower, a single star, a constellation and a comet or asteroid, which have none.
void ObjectMorphologyText(const ObjectRef& object, char* out);
