/*
 * Builds the description of one object chosen by catalog and number: a filled ObjectRef, a label
 * and an optional second name for the caller's text buffers. BuildObjectDescription clears those
 * buffers, then hands the catalog to a helper for its kind (deep-sky records, stellar catalogs,
 * bright stars, planets, comets, constellations, meteor showers). Each helper starts the record,
 * writes its texts through Texts and, when a position is asked for, sets the place and then the
 * constellation. Looking up a deep-sky object by its catalog number also records it in the shared
 * objectSelection. TakeCatalogSizes, ObjectSizeKnown and ObjectMorphologyText read a record built
 * this way.
 */
#include "catalog/object_lookup.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "astro/minor_body_magnitude.h"
#include "astro/constellation_boundaries.h"
#include "astro/observer.h"
#include "astro/planet_positions.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/star_tables.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/report.h"
#include "core/settings.h"

// name, start day and month, end day and month, peak day and month, radiant RA (h x 100)
// and Dec (degrees), velocity, hourly rate, class.
const MeteorShower meteorShowerTable[kMeteorShowerCount] = {
    {"Quadrantids", 1, 1, 5, 1, 3, 1, 1533, 49, 41, 120, 1},
    {"Gamma Velids", 1, 1, 15, 1, 5, 1, 833, -47, 35, 2, 4},
    {"Alpha Crucids", 6, 1, 28, 1, 15, 1, 1280, -63, 50, 3, 4},
    {"Delta Cancrids", 1, 1, 31, 1, 17, 1, 867, 20, 28, 4, 2},
    {"Alpha Hydrids", 5, 1, 14, 2, 19, 1, 887, -11, 44, 2, 4},
    {"Alpha Carinids", 24, 1, 9, 2, 30, 1, 633, -54, 25, 2, 4},
    {"Delta Velids", 22, 1, 21, 2, 5, 2, 873, -52, 35, 1, 4},
    {"Alpha Centaurids", 28, 1, 21, 2, 7, 2, 1400, -59, 56, 6, 2},
    {"Omicron Centaurids", 31, 1, 19, 2, 11, 2, 1180, -56, 51, 2, 4},
    {"Theta Centaurids", 23, 1, 12, 3, 21, 2, 1400, -41, 60, 4, 4},
    {"February Leonids", 1, 2, 28, 2, 0, 0, 1100, 6, 30, 5, 2},
    {"Delta Leonids", 15, 2, 10, 3, 24, 2, 1120, 16, 23, 2, 2},
    {"Gamma Normids", 25, 2, 22, 3, 13, 3, 1660, -51, 56, 8, 2},
    {"Virginids", 1, 3, 15, 4, 0, 0, 1300, -4, 30, 5, 2},
    {"Delta Pavonids", 11, 3, 16, 4, 30, 3, 1300, -5, 31, 5, 4},
    {"Librids", 15, 4, 30, 4, 0, 0, 1520, -18, 30, 5, 2},
    {"Lyrids", 15, 4, 28, 4, 22, 4, 1807, 34, 49, 15, 1},
    {"Pi Puppids", 15, 4, 28, 4, 23, 4, 733, -45, 18, 0, 3},
    {"Alpha Bootids", 14, 4, 12, 5, 28, 4, 1453, 19, 20, 2, 4},
    {"Mu Virginids", 1, 4, 12, 5, 29, 4, 1513, -7, 30, 2, 4},
    {"Omega Capricornids", 19, 4, 15, 5, 2, 5, 2100, -22, 50, 2, 4},
    {"Eta Aquarids", 19, 4, 28, 5, 6, 5, 2253, -1, 66, 60, 1},
    {"Alpha Scorpiids", 1, 5, 31, 5, 16, 5, 1620, -21, 35, 5, 2},
    {"Beta Corona Aust.", 23, 4, 30, 5, 16, 5, 1893, -40, 45, 3, 4},
    {"Omega Scorpiids", 23, 5, 15, 6, 2, 6, 1593, -20, 21, 5, 4},
    {"Arietids", 22, 5, 2, 7, 7, 6, 293, 24, 38, 54, 4},
    {"Sagittarids", 1, 6, 15, 7, 19, 6, 1827, -23, 30, 5, 2},
    {"Tau Cetids", 18, 6, 4, 7, 27, 6, 160, -12, 66, 4, 4},
    {"June Bootids", 28, 6, 28, 6, 28, 6, 1460, 49, 14, 0, 3},
    {"Tau Aquarids", 19, 6, 5, 7, 28, 6, 2280, -12, 63, 7, 4},
    {"Theta Ophiuchids", 4, 6, 15, 7, 29, 6, 1660, -15, 29, 2, 4},
    {"July Pegasids", 7, 7, 13, 7, 10, 7, 2267, 15, 70, 3, 2},
    {"July Phoenicids", 10, 7, 16, 7, 13, 7, 213, -48, 47, 0, 3},
    {"Alpha Cygnids", 11, 7, 30, 7, 18, 7, 2033, 47, 37, 2, 4},
    {"Sigma Capricornids", 15, 7, 11, 8, 20, 7, 2047, -15, 30, 5, 4},
    {"Pisces Austrinids", 15, 7, 10, 8, 28, 7, 2273, -30, 35, 5, 2},
    {"South Delta Aquarids", 12, 7, 19, 8, 28, 7, 2260, -16, 41, 20, 1},
    {"Alpha Capricornids", 3, 7, 15, 8, 30, 7, 2047, -10, 23, 4, 2},
    {"South Iota Aquarids", 25, 7, 15, 8, 4, 8, 2227, -15, 34, 2, 2},
    {"North Delta Aquarids", 15, 7, 25, 8, 8, 8, 2233, -5, 42, 4, 2},
    {"Perseids", 17, 7, 24, 8, 12, 8, 307, 58, 59, 90, 1},
    {"Kappa Cygnids", 3, 8, 25, 8, 17, 8, 1907, 59, 25, 3, 2},
    {"North Iota Aquarids", 11, 8, 31, 8, 20, 8, 2180, -6, 31, 3, 2},
    {"Pi Eridanids", 20, 8, 5, 9, 25, 8, 347, -15, 59, 4, 4},
    {"Gamma Doradids", 19, 8, 6, 9, 28, 8, 460, -50, 41, 5, 4},
    {"Alpha Aurigids", 25, 8, 5, 9, 1, 9, 560, 42, 66, 10, 2},
    {"September Perseids", 5, 9, 10, 10, 8, 9, 400, 47, 64, 6, 2},
    {"Aries-Triangulids", 9, 9, 16, 9, 12, 9, 200, 29, 35, 3, 4},
    {"Piscids", 1, 9, 30, 9, 20, 9, 53, 0, 26, 3, 2},
    {"Kappa Aquarids", 8, 9, 30, 9, 20, 9, 2260, -2, 16, 3, 4},
    {"October Arietids", 1, 10, 31, 10, 8, 10, 213, 8, 28, 5, 2},
    {"Giacobinids", 6, 10, 10, 10, 8, 10, 1747, 54, 20, 0, 3},
    {"Delta Aurigids", 22, 9, 23, 10, 10, 10, 567, 52, 64, 6, 2},
    {"Epsilon Geminids", 14, 10, 27, 10, 18, 10, 693, 27, 71, 2, 2},
    {"Orionids", 2, 10, 7, 11, 21, 10, 633, 16, 66, 20, 1},
    {"Leo Minorids", 21, 10, 23, 10, 22, 10, 1080, 37, 62, 2, 4},
    {"Southern Taurids", 1, 11, 25, 11, 5, 11, 347, 13, 27, 5, 2},
    {"Delta Eridanids", 6, 11, 29, 11, 10, 11, 387, -9, 31, 2, 4},
    {"Northern Taurids", 1, 11, 25, 11, 12, 11, 387, 22, 29, 5, 2},
    {"Zeta Puppids", 2, 11, 20, 12, 13, 11, 780, -42, 41, 3, 4},
    {"Leonids", 14, 11, 21, 11, 17, 11, 1020, 22, 71, 0, 3},
    {"Alpha Monocerotids", 15, 11, 25, 11, 21, 11, 733, 3, 60, 0, 3},
    {"Chi Orionids", 25, 11, 31, 12, 2, 12, 547, 23, 28, 3, 2},
    {"Phoenicinids", 28, 11, 9, 12, 6, 12, 120, -53, 18, 0, 3},
    {"Monocerotids", 27, 11, 17, 12, 9, 12, 680, 8, 43, 3, 2},
    {"Sigma Hydrids", 3, 12, 15, 12, 12, 12, 847, 2, 58, 2, 2},
    {"Puppid-Velids", 2, 12, 16, 12, 12, 12, 900, -46, 40, 4, 2},
    {"Geminids", 7, 12, 17, 12, 14, 12, 747, 33, 35, 120, 1},
    {"Coma Berenicids", 12, 12, 23, 1, 20, 12, 1167, 25, 65, 5, 2},
    {"Ursids", 17, 12, 26, 12, 22, 12, 1447, 76, 33, 10, 1},
};

namespace {

// Bright star positions are stored as fixed-point words of 2^24 per radian, so a word of 8388608
// is 0.5 radian before it is turned into hours or degrees.
constexpr double kFixedToRadians = 1.0 / 16777216.0;

// The caller's two output buffers, either of which may be null; a null buffer makes every write to
// it do nothing.
struct Texts {
    char* label;
    char* secondName;

    void Label(const char* text) const { Put(label, text); }
    void Second(const char* text) const { Put(secondName, text); }
    static void Put(char* dest, const char* text) {
        if (!dest) return;
        // strncpy leaves the copy unterminated when the text fills the buffer, so the last byte is
        // set by hand; longer texts are cut to kObjectTextSize - 1 characters.
        std::strncpy(dest, text, kObjectTextSize - 1);
        dest[kObjectTextSize - 1] = '\0';
    }
};

// Reads out.ra and out.dec, so it must run after the place has been set.
void PlaceConstellation(ObjectRef& out, double jd) {
    out.constellation = FindConstellation(out.ra, out.dec, jd);
}

// Starts a record for a named object of the non-deep-sky kinds: everything cleared but its
// catalog, number, type and name, and the name as the label.
void NewObject(ObjectRef* out, int catalog, int n, int type, const char* name, const Texts& texts) {
    *out = ObjectRef{};
    out->catalog = static_cast<std::uint32_t>(catalog);
    out->number = static_cast<std::uint32_t>(n);
    out->type = type;
    // The name goes into both the record and the label; later steps may overwrite the label, as
    // the meteor showers do with their date.
    SetObjectRefName(out, name);
    texts.Label(name);
}

// Returned as a std::string so that the formatted text outlives the local buffer; callers use
// c_str() within the same full expression.
std::string Designation(int catalog, long number) {
    char text[64];
    FormatDesignation(text, sizeof text, catalog, number);
    return text;
}

// The designation of a record of the object file, which writes its Messier and Caldwell
// numbers from 1 (the Coalsack's own record is Caldwell 99).
std::string RecordDesignation(const ObjectRef& record) {
    // The record's stored number is first mapped through ReferenceNumber to the number the catalog
    // prints.
    return Designation(static_cast<int>(record.catalog),
                       static_cast<long>(ReferenceNumber(static_cast<int>(record.catalog), record.number)));
}

// Receives the signed number. A positive number is a catalog number to search for. Zero or a
// negative number is a position in the catalog's range: with first = 1000, number -5 reads record
// 1005 and 0 reads record 1000. Only the search by catalog number updates objectSelection.
int DeepSky(int catalog, int number, ObjectRef* out, const Texts& texts) {
    if (catalog < 0 || catalog >= kCatalogCount) return 0;
    const CatalogEntry& row = CatalogTable[catalog];
    // An absent catalog, or one with an empty range, has no records to read.
    if (row.first == kCatalogAbsent || row.last <= row.first) return 0;
    if (number <= 0) {
        // The n-th object of the catalog; a position past its range would name an object of
        // the next catalog.
        const long long position = static_cast<long long>(row.first) - number;
        // A negative number makes position larger than row.first, so the upper bound is the only
        // check needed.
        if (position >= row.last || !GetObjectRecord(static_cast<int>(position), out)) return 0;
    } else {
        const int hit = FindDeepSkyRecord(catalog, static_cast<std::uint32_t>(number));
        if (hit < 0 || !GetObjectRecord(hit, out)) return 0;
        // The same record index goes into both subIndex and recordIndex, and the list kind comes
        // from the record just read.
        objectSelection.subIndex = static_cast<std::uint32_t>(hit);
        objectSelection.recordIndex = hit;
        objectSelection.kind = static_cast<std::uint32_t>(CatalogToListIndex(*out));
        objectSelection.selected = 1;
    }
    texts.Label(RecordDesignation(*out).c_str());
    return 1;
}

// The place of a stellar catalog entry (right ascension h m s, declination d ' ").
void StellarPlace(const StellarStarEntry& e, ObjectRef& out) {
    out.ra = static_cast<float>(e.raHours + e.raMinutes / 60.0 + e.raSeconds / 3600.0);
    // The sign may sit on any of the three parts (0° -30' for a star just south of the equator),
    // so magnitudes are summed and the sign is applied once: 0, -30, 0 gives -0.5.
    const bool south = e.decDegrees < 0 || e.decMinutes < 0 || e.decSeconds < 0;
    const double dec = std::abs(e.decDegrees) + std::abs(e.decMinutes) / 60.0 + std::abs(e.decSeconds) / 3600.0;
    out.dec = static_cast<float>(south ? -dec : dec);
}

// Tycho needs catalog level 10; the other catalogs ask for their own level whatever the setting. A
// catalog that cannot be selected shows a message, while a star that is not found returns 0
// silently. Only with withPosition are the name, place, size and colour set; otherwise the record
// holds only its catalog, number, type and magnitude.
int StellarStar(int catalog, int n, ObjectRef* out, const Texts& texts, int withPosition) {
    StellarStarEntry entry;
    int found = 0;
    if (catalog == kCatalogTycho) {
        if (!SelectStarCatalogLevel(10)) {
            ShowMessage("Can't find stellar catalog", "");
            return 0;
        }
        found = GetTychoStar(n, &entry);
    } else {
        // Whatever the stellar catalog setting: the lookups name their own level.
        const int selected = SelectStarCatalogLevelFor(catalog == kCatalogHipparcos ? 8 : 0, 6);
        // The star is read only after its catalog level has been selected.
        if (selected) found = GetHipparcosStar(n, &entry);
        if (!selected) {
            ShowMessage("Can't find stellar catalog", "");
            return 0;
        }
    }
    if (!found) return 0;

    *out = ObjectRef{};
    out->catalog = static_cast<std::uint32_t>(catalog);
    out->number = static_cast<std::uint32_t>(n);
    out->type = 30;
    // Magnitudes are kept in sixteenths: 88 gives 5.5.
    out->magnitude = static_cast<float>(entry.magnitude / 16.0);
    char text[64];
    if (catalog == kCatalogTycho)
        FormatTychoDesignation(text, sizeof text, n);
    else
        FormatDesignation(text, sizeof text, catalog, n);
    texts.Label(text);
    if (withPosition) {
        SetObjectRefName(out, text);
        StellarPlace(entry, *out);
        out->sizeA = out->sizeB = catalog == kCatalogTycho ? 0.0f : 0.1f;
        out->morphology = entry.colour;
        // The constellation is found at the catalog's epoch, not at the instant asked for.
        PlaceConstellation(*out, kStellarEpochJd);
    }
    return 1;
}

// The named record points into the bright star table by starIndex, which is checked against the
// table's count only after LoadStarTable(0) has loaded it.
int BrightStar(const Instant& when, int n, ObjectRef* out, const Texts& texts, int withPosition) {
    BrightStarRecord named;
    if (!GetBrightStarRecord(n, &named)) return 0;
    LoadStarTable(0);
    const StarRecord* stars = BrightStars();
    if (!stars || named.starIndex < 0 || named.starIndex >= GetStarTableCount()) return 0;
    const StarRecord& star = stars[named.starIndex];

    NewObject(out, kCatalogBrightStar, n, 30, named.name, texts);
    out->magnitude = static_cast<float>(star.Half(6) / 16.0);
    out->morphology = star.Half(7);
    if (withPosition) {
        out->ra = static_cast<float>(star.word[1] * kFixedToRadians * kRadToHours);
        out->dec = static_cast<float>(star.word[2] * kFixedToRadians * kRadToDeg);
        out->sizeA = out->sizeB = 1.0f;
        PlaceConstellation(*out, when.jdUt);
    }
    return 1;
}

// The record and label are set before the computation; when the computation fails the result is 0,
// and BuildObjectDescription then clears both texts.
int Planet(const Observer& observer, const Instant& when, int n, ObjectRef* out, const Texts& texts,
           int withPosition) {
    if (n < 0 || n >= kNamedBodyCount) return 0;
    NewObject(out, kCatalogPlanet, n, 27, bodyNames[n], texts);
    if (withPosition) {
        BodyRecord body{};
        // The coordinate mode is taken from the current preferences, so the same instant can give
        // different places under different settings.
        if (!ComputePlanet(observer, when, preferences.word[pref::coordinateMode], &body, n)) return 0;
        out->ra = static_cast<float>(body.rightAscension);
        out->dec = static_cast<float>(body.declination);
        out->distance = static_cast<float>(body.distance);
        out->magnitude = static_cast<float>(body.magnitude);
        out->sizeA = out->sizeB = static_cast<float>(body.diameter);
        PlaceConstellation(*out, when.jdUt);
    }
    return 1;
}

// The record type is the kind stored with the orbital elements. When the orbit computation fails,
// the object is still reported as found, with its place, distance and magnitude left at zero.
int Comet(const Instant& when, int n, ObjectRef* out, const Texts& texts, int withPosition) {
    CometRecord elements;
    if (!GetCometData(n, &elements)) return 0;
    NewObject(out, kCatalogComet, n, static_cast<std::int32_t>(elements.kind), elements.name, texts);
    if (withPosition) {
        out->sizeA = out->sizeB = 0.5f;
        const double jd = when.jdUt;
        CometPlace place{};
        // Without the orbit computation the object keeps no place.
        if (ComputeCometPositionHook(elements, jd, when.year, &place)) {
            out->ra = static_cast<float>(place.rightAscension);
            out->dec = static_cast<float>(place.declination);
            out->distance = static_cast<float>(place.earthDistance);
            out->magnitude = static_cast<float>(CometMagnitude(elements, place));
            PlaceConstellation(*out, jd);
        }
    }
    return 1;
}

// The label point is stored scaled: right ascension in thousandths (5500 gives 5.5) and
// declination in hundredths (-2550 gives -25.5). The constellation is its own, with no boundary
// search.
int Constellation(int n, ObjectRef* out, const Texts& texts, int withPosition) {
    if (n < 0 || n >= kConstellationCount) return 0;
    const ConstellationEntry& c = ConstellationTable[n];
    NewObject(out, kCatalogConstellation, n, 14, c.abbreviation, texts);
    texts.Second(c.name);
    if (withPosition) {
        out->ra = static_cast<float>(c.labelRa * 0.001);
        out->dec = static_cast<float>(c.labelDec * 0.01);
        out->constellation = n;
    }
    return 1;
}

// The label is the date of the peak, or of the start when the peak day is 0, formatted in a leap
// year so that 29 February is accepted. The flag is 1 when the current month is the start or end
// month: the Coma Berenicids, 12 December to 23 January, are flagged in December and January.
int Meteor(const Instant& when, int n, ObjectRef* out, const Texts& texts, int withPosition, int* flag) {
    if (n < 0 || n >= kMeteorShowerCount) return 0;
    const MeteorShower& m = meteorShowerTable[n];
    NewObject(out, kCatalogMeteor, n, 29, m.name, texts);
    // The label is the day and month of the peak (of the start when no peak is given).
    char date[40] = {};
    if (m.peakDay != 0)
        FormatDateHook(date, m.peakDay, m.peakMonth, 2000);
    else
        FormatDateHook(date, m.startDay, m.startMonth, 2000);
    // Keeps only the first five characters of the formatted date.
    date[5] = '\0';
    texts.Label(date);
    texts.Second(m.name);
    const int month = when.month;
    *flag = m.startMonth == month || m.endMonth == month ? 1 : 0;
    if (withPosition) {
        // With a position, the record's spare fields carry the shower: flag holds the peak month,
        // morphology the peak day, magnitude the hourly rate, and the radiant's right ascension is
        // read from hundredths (1533 gives 15.33).
        out->flag = m.peakMonth;
        out->morphology = m.peakDay;
        out->ra = static_cast<float>(m.radiantRa100 * 0.01);
        out->dec = static_cast<float>(m.radiantDec);
        out->magnitude = static_cast<float>(m.hourlyRate);
        out->sizeA = out->sizeB = 400.0f;
        PlaceConstellation(*out, when.jdUt);
    }
    return 1;
}

}  // namespace

// Both texts are cleared before out is checked, so a null record still leaves the caller's buffers
// empty. The flag starts at 1 and stays 1 only for the kinds that do not change it: it is 0 for
// constellations, stars and any failure, and set by month for meteor showers.
int BuildObjectDescription(const Observer& observer, const Instant& when, int catalog, int number, ObjectRef* out,
                           char* label, char* secondName, int withPosition, int* objectFlag) {
    const Texts texts{label, secondName};
    texts.Label("");
    texts.Second("");
    if (!out) return 0;
    SetObjectRefName(out, "");

    // Every kind but the deep-sky catalogs reads a negative number as its absolute value.
    const int n = number == INT_MIN ? INT_MAX : std::abs(number);
    int flag = 1;
    int result = 0;
    switch (catalog) {
        case kCatalogMessier:
        case kCatalogCaldwell: {
            // The record's own designation is read before catalog and number are overwritten,
            // since RecordDesignation reads those fields.
            const int found = catalog == kCatalogMessier ? GetMessierObject(n, out) : GetCaldwellObject(n, out);
            if (!found) break;
            const std::string own = RecordDesignation(*out);
            out->catalog = static_cast<std::uint32_t>(catalog);
            out->number = static_cast<std::uint32_t>(n);
            const std::string listed = Designation(catalog, n);
            texts.Label(listed.c_str());
            // An object known by the list's designation alone has no second one.
            if (own != listed) texts.Second(own.c_str());
            result = 1;
            break;
        }
        case kCatalogHerschel: {
            if (!GetHerschelObject(n, out)) break;
            texts.Label(Designation(static_cast<int>(out->catalog), static_cast<long>(out->number)).c_str());
            char common[kObjectTextSize] = {};
            std::int16_t otherCatalog = 0;
            std::uint32_t otherNumber = 0;
            // When no other catalog is returned, the second name is whatever text was written into
            // common, which is empty if nothing was written.
            FindCrossReference(static_cast<int>(out->catalog), out->number, &otherCatalog, &otherNumber, 1, common, 15);
            if (otherCatalog >= 1)
                texts.Second(Designation(otherCatalog, static_cast<long>(otherNumber)).c_str());
            else
                texts.Second(common);
            result = 1;
            break;
        }
        case kCatalogBestNgc:
            if (!GetBestNgcObject(n, out)) break;
            texts.Label(Designation(static_cast<int>(out->catalog), static_cast<long>(out->number)).c_str());
            result = 1;
            break;
        case kCatalogUser:
            if (!GetUserObject(n, out)) break;
            texts.Label(out->name);
            result = 1;
            break;
        case kCatalogComet: result = Comet(when, n, out, texts, withPosition); break;
        case kCatalogPlanet: result = Planet(observer, when, n, out, texts, withPosition); break;
        case kCatalogConstellation:
            result = Constellation(n, out, texts, withPosition);
            flag = 0;
            break;
        case kCatalogMeteor: result = Meteor(when, n, out, texts, withPosition, &flag); break;
        case kCatalogBrightStar:
            result = BrightStar(when, n, out, texts, withPosition);
            flag = 0;
            break;
        case kCatalogHipparcos:
        case kCatalogHr:
        case kCatalogTycho:
            result = StellarStar(catalog, n, out, texts, withPosition);
            flag = 0;
            break;
        // Deep-sky catalogs get the signed number, since zero and negative values there mean list
        // positions.
        default: result = DeepSky(catalog, number, out, texts); break;
    }
    if (!result) {
        texts.Label("");
        texts.Second("");
        flag = 0;
    }
    // Terminates the name whatever the helpers left in it, including after a failed lookup.
    out->name[kObjectNameSize - 1] = '\0';
    if (objectFlag) *objectFlag = flag;
    return result;
}

// Stars and planets keep their own sizes. Sizes are copied only when the record found by catalog
// and number lies within 0.001 in right ascension and 0.01 in declination of the object.
void TakeCatalogSizes(ObjectRef* object) {
    if (!object || object->type == kTypeStar || object->type == kTypePlanet) return;
    const int index = FindDeepSkyRecord(static_cast<int>(object->catalog), object->number);
    ObjectRef own;
    if (index < 0 || !GetObjectRecord(index, &own)) return;
    // Only the object itself: a number that is no catalog number (a list position) finds
    // another object, elsewhere in the sky.
    if (std::fabs(own.ra - object->ra) > 0.001f || std::fabs(own.dec - object->dec) > 0.01f) return;
    object->sizeA = own.sizeA;
    object->sizeB = own.sizeB;
}

// Types and catalogs whose size field holds a fixed display size, not a measured one, report no
// size; for all others a size counts as known only when sizeA is positive.
bool ObjectSizeKnown(const ObjectRef& object) {
    switch (object.type) {
        case kTypeStar:
        case kTypeComet:
        case kTypeMinorPlanet:
        case kTypeConstellation:
        case kTypeMeteorShower: return false;
        default: break;
    }
    if (object.catalog == kCatalogComet || object.catalog == kCatalogBrightStar) return false;
    return object.sizeA > 0.0f;
}

// out must hold at least kTypeCodeTextSize bytes. It is left empty for planets, meteor showers,
// stars, constellations and comets; otherwise it gets the type-code text with trailing blanks
// removed.
void ObjectMorphologyText(const ObjectRef& object, char* out) {
    out[0] = '\0';
    const int type = object.type;
    if (type == kTypePlanet || type == kTypeMeteorShower || type == kTypeStar || type == kTypeConstellation ||
        object.catalog == kCatalogComet)
        return;
    GetTypeCodeText(out, object.morphology);
    out[kTypeCodeTextSize - 1] = '\0';
    for (int n = static_cast<int>(std::strlen(out)); n > 0 && out[n - 1] == ' '; --n) out[n - 1] = '\0';
}
