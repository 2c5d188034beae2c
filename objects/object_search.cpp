/*
 * Builds the selection list from the search criteria. SearchAllCategories opens a progress box,
 * works out the Julian date and runs passes for planets, constellations, meteor showers, comets,
 * the observing lists, the user's objects, the object file and named bright stars, as the
 * criteria's kind, type and class allow. Each pass fills a SearchRun's working candidate and
 * offers it. MatchSelectionCriteria decides whether it is kept, and a full list sets the run's
 * flag and ends the pass. The altitude test reads the fixed-point latitude, sidereal time and
 * altitude sine held in the search globals, so these must be set before a search;
 * RemoveMatchingRecords drops list records using the same test.
 */
#include "objects/object_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "astro/constellation_boundaries.h"
#include "astro/fixed_trig.h"
#include "astro/planet_positions.h"
#include "astro/time_scales.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/object_types.h"
#include "catalog/selection_hooks.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/report.h"
#include "core/settings.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "sky/observing/comet_position.h"
#include "sky/observing/sky_brightness.h"
#include "sky/observing/visibility.h"

// Sine and cosine of the observer's latitude scaled by 2^24, as SetSearchLatitude stores them; at
// 30 degrees the sine is 8388608.
std::int32_t searchSinLatitude = 0;
std::int32_t searchCosLatitude = 0;
// Sine of the minimum altitude on the same 2^24 scale, compared with each candidate's altitude
// sine; FixedAltitudeSine gives values in this form.
std::int32_t searchAltitudeSine = 0;
// Sidereal time in hours; each candidate's right ascension is taken from it to get the hour angle.
float searchSiderealTime = 0.0f;

namespace {

// The fixed-point unit: 1.0 is 16777216, so a product of two such values is shifted right by 24 to
// stay on the scale.
constexpr double kTwoTo24 = 16777216.0;

// The Sun, the Moon, Mercury .. Pluto; the Earth (10) is not searched.
constexpr int kSearchedBodies = 10;

// Faintest magnitude allowed, indexed by the criteria's magnitudeLimit 1..8. Entries 1 and 2 are
// overwritten on every test with the naked-eye and telescope limits, and 3..8 run from 4 to 14, so
// limit 5 keeps objects up to magnitude 8.
float magnitudeLimitTable[9] = {100.0f, 0.0f, 0.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f};
// Visibility margin edges: class k accepts margins from entry k up to entry k-1, so class 1 is
// 2.0..10.0 and class 5 is -1.0..0.5.
constexpr double kVisibilityBands[6] = {10.0, 2.0, 1.5, 1.0, 0.5, -1.0};

// Search kinds whose catalog MatchSelectionCriteria does not test; for these, the passes that run
// or the record's group do the restricting.
bool PassesAnyCatalog(int kind) {
    return kind == kCatalogCaldwell || kind == kCatalogHerschel || kind == kCatalogMessier ||
           kind == kCatalogBestNgc || kind == kCatalogUser;
}

// Class of an object type, or -1 for a type outside the table, which matches no positive class
// criterion.
int TypeClassOf(int type) {
    return type >= 0 && type < kObjectTypeCount ? ObjectTypeTable[type].typeClass : -1;
}

// The progress box the passes write their titles into, when something can be drawn on.
struct ProgressBox {
    int x = 0;
    int y = 0;
    bool shown = false;

    // Centres a 140-pixel-wide box and keeps it at least 60 pixels from the top: on a 160 by 160
    // screen it lands at (10, 60). Without a draw window the box stays hidden and every Title call
    // does nothing.
    void Open() {
        if (!GetCurrentDrawWindow()) return;
        int width = 0, height = 0;
        GetScreenSize(&width, &height);
        x = (width - 140) / 2;
        y = std::max((height - 80) / 2, 60);
        shown = true;
    }
    // Redraws the whole box before each title as a one-pixel frame in the fore colour filled with
    // the back colour, so a new title wipes the last; the text colour is restored afterwards.
    void Title(const char* title, int indent = 10, const char* second = nullptr) {
        if (!shown) return;
        SetForeColor(GetForeColor());
        DrawRectangle(Bounds{x, y, 140, 40}, 0);
        SetForeColor(GetBackColor());
        DrawRectangle(Bounds{x + 1, y + 1, 138, 38}, 0);
        const platform::Color text = SetTextColor(GetForeColor());
        DrawChars(title, static_cast<int>(std::strlen(title)), x + indent, y + 10);
        if (second) DrawChars(second, static_cast<int>(std::strlen(second)), x + 10, y + 21);
        SetTextColor(text);
    }
};

// One search: where the list stands and whether it filled up.
struct SearchRun {
    // The run holds a reference to the caller's observer, which must outlive it.
    explicit SearchRun(const Observer& at) : observer(at) {}
    const Observer& observer;
    // The global criteria, held by reference, so a change made during the run, such as
    // SearchBrightStars' type switch, is seen by later tests.
    const SelectionCriteria& criteria = selectionCriteria;
    ProgressBox box;
    // Set once an accepted object finds no room; SearchAllCategories returns it.
    bool full = false;
    // Julian date of the search time, set before any pass runs; Constellation depends on it.
    double jd = 0;
    // The working candidate of the passes. The last one tried is left as the current object,
    // as the search always has: KeepCandidate hands it over before a report and at the end.
    ObjectRef candidate = currentObject.object;
    void KeepCandidate() const { SetCurrentObject(candidate); }

    // The index count, read as 0 while it is negative.
    int Position() { return std::max(selectionList.indexCount, 0); }

    // Tests the working candidate and appends it. False when the list is full and the
    // pass should end.
    bool Offer(int objectIndex, int group, const char* label = nullptr) {
        if (!MatchSelectionCriteria(criteria, &candidate)) return true;
        const int p = Position();
        // Room is checked only after a match, so a full list ends a pass at its next matching
        // object, not at once.
        if (p >= selectionList.capacity) {
            full = true;
            return false;
        }
        // A record the list will not take is skipped without being counted.
        if (!AddObjectToSelection(objectIndex, group, selectionList.records, candidate)) return true;
        // The label goes into the slot just filled, before the count moves past it.
        if (label) SetSelectionLabel(p, label);
        SetSelectionIndexCount(p + 1);
        return true;
    }
    int Constellation(double ra, double dec) const { return FindConstellation(ra, dec, jd); }
};

// Clears every field, so nothing from the previous candidate, its name included, carries into the
// next.
void ResetCandidate(ObjectRef& candidate) { candidate = ObjectRef{}; }

void SearchPlanets(SearchRun& run) {
    const SelectionCriteria& c = run.criteria;
    run.box.Title("Checking Planets");
    ObjectRef& candidate = run.candidate;
    // The instant of the criteria's date and time for the observer; every body is placed at it.
    const Instant when = MakeInstant(run.observer, c.year, c.month, c.day, c.hour, c.minute);
    for (int body = 0; body < kSearchedBodies; ++body) {
        BodyRecord rec{};
        // Topocentric places: the altitude test is made for the observer.
        ComputePlanet(run.observer, when, kModeTopocentric, &rec, body);
        ResetCandidate(candidate);
        candidate.catalog = kCatalogPlanet;
        // The number is the body index 0..9, which is also passed to Offer as the object index.
        candidate.number = static_cast<std::uint32_t>(body);
        candidate.type = kTypePlanet;
        candidate.ra = static_cast<float>(rec.rightAscension);
        candidate.dec = static_cast<float>(rec.declination);
        candidate.magnitude = static_cast<float>(rec.magnitude);
        // Treated as a disc: both axes take the diameter, which the visibility and eyepiece tests
        // read.
        candidate.sizeA = candidate.sizeB = static_cast<float>(rec.diameter);
        candidate.distance = static_cast<float>(rec.distance);
        candidate.constellation = run.Constellation(rec.rightAscension, rec.declination);
        if (!run.Offer(body, kGroupBody)) return;
    }
}

void SearchConstellations(SearchRun& run) {
    run.box.Title("Checking Constellation");
    ObjectRef& candidate = run.candidate;
    for (int n = 0; n < kConstellationCount; ++n) {
        const ConstellationEntry& e = ConstellationTable[n];
        ResetCandidate(candidate);
        candidate.catalog = kCatalogConstellation;
        candidate.type = kTypeConstellation;
        candidate.number = static_cast<std::uint32_t>(n);
        // A constellation lies in itself, so a constellation criterion keeps only that one.
        candidate.constellation = n;
        // The label position is stored in thousandths of an hour and hundredths of a degree: 12345
        // gives 12.345 h.
        candidate.ra = static_cast<float>(e.labelRa * 0.001);
        candidate.dec = static_cast<float>(e.labelDec * 0.01);
        // A fixed magnitude of 0.1 sits below every fixed entry of the limit table, so the
        // magnitude test keeps constellations unless a user limit is set lower.
        candidate.magnitude = 0.1f;
        if (!run.Offer(n, kGroupConstellations, e.name)) return;
    }
}

void SearchMeteorShowers(SearchRun& run) {
    run.box.Title("Checking Meteor Showers", 5);
    ObjectRef& candidate = run.candidate;
    for (int n = 0; n < kMeteorShowerCount; ++n) {
        const MeteorShower& s = meteorShowerTable[n];
        ResetCandidate(candidate);
        candidate.catalog = kCatalogMeteor;
        candidate.type = kTypeMeteorShower;
        candidate.number = static_cast<std::uint32_t>(n);
        // Radiant right ascension is stored in hundredths of an hour; the declination is already
        // in degrees.
        candidate.ra = static_cast<float>(s.radiantRa100 * 0.01);
        candidate.dec = static_cast<float>(s.radiantDec);
        candidate.magnitude = 3.0f;
        candidate.sizeA = candidate.sizeB = 1200.0f;
        candidate.constellation = run.Constellation(candidate.ra, candidate.dec);
        if (!run.Offer(n, kGroupMeteors, s.name)) return;
    }
}

void SearchComets(SearchRun& run) {
    run.box.Title("Checking Comets&Asteroid", 5);
    ObjectRef& candidate = run.candidate;
    const int count = GetDbRecordCount(cometDb, 1);
    for (int n = 0; n < count; ++n) {
        if (n % 10 == 0) ShowBusy(1);
        CometRecord rec;
        if (!GetCometData(n, &rec)) continue;
        CometPlace place{};
        // Equinox of the search year, as the comet's own forms place it.
        if (!ComputeCometPosition(rec, run.jd, run.criteria.year, &place)) continue;
        const double magnitude = CometMagnitude(rec, place);
        // A comet whose magnitude cannot be computed (infinite or NaN) is left out rather than
        // compared.
        if (!std::isfinite(magnitude)) continue;
        ResetCandidate(candidate);
        candidate.catalog = kCatalogComet;
        // The record's own kind becomes the type, so the type criterion (comet or minor planet) is
        // tested against it.
        candidate.type = static_cast<std::int32_t>(rec.kind);
        candidate.number = static_cast<std::uint32_t>(n);
        candidate.ra = static_cast<float>(place.rightAscension);
        candidate.dec = static_cast<float>(place.declination);
        candidate.magnitude = static_cast<float>(magnitude);
        candidate.distance = static_cast<float>(place.earthDistance);
        candidate.constellation = run.Constellation(place.rightAscension, place.declination);
        if (!run.Offer(n, kGroupComets, rec.name)) return;
    }
}

// An observing list walked by position. A position whose object the object file lacks is
// passed over; a read that fails ends the pass.
void SearchObservingList(SearchRun& run, const char* title, int count, int busyEvery, int group,
                         int (*get)(int, ObjectRef*)) {
    run.box.Title(title);
    ObjectRef& candidate = run.candidate;
    for (int n = 0; n < count; ++n) {
        // busyEvery sets how often the busy indicator turns: every 30 Messier entries, and every
        // 10 or 15 for the other lists.
        if (n % busyEvery == 0) ShowBusy(1);
        ResetCandidate(candidate);
        if (!get(n, &candidate)) {
            // With the object file open, a failed read is a missing entry and is skipped; without
            // the file nothing further can be read.
            if (objectDb) continue;
            return;
        }
        // The list's own group is passed, so these entries sort together and can later be removed
        // by list.
        if (!run.Offer(n, group)) return;
    }
}

// The group an object joins by its type, for objects that belong to no observing list.
int GroupOfType(int type) { return GetTypeCategory(type); }

void SearchUserObjects(SearchRun& run) {
    const int count = GetUserObjectCount();
    // With no user objects the current object is still handed over; the message appears only when
    // the search asked for user objects alone.
    if (count <= 0) {
        run.KeepCandidate();
        if (run.criteria.searchKind == kCatalogUser) ShowMessage("No personal object found.", "");
        return;
    }
    run.box.Title("Checking your Objects", 10, "Press any key to stop.");
    ObjectRef& candidate = run.candidate;
    for (int n = 0; n < count; ++n) {
        ResetCandidate(candidate);
        // A failed read ends the pass.
        if (!GetUserObject(n, &candidate)) return;
        const auto code = static_cast<std::int32_t>(candidate.catalog);
        // A catalog code outside 0..kCatalogCount-1 is treated as a user object, numbered by its
        // position.
        if (code < 0 || code > kCatalogCount - 1) {
            candidate.catalog = kCatalogUser;
            candidate.number = static_cast<std::uint32_t>(n);
        }
        char label[kObjectNameSize];
        // The name is copied into a local buffer, truncated if need be, before it is offered as
        // the label.
        std::snprintf(label, sizeof label, "%s", candidate.name);
        if (!run.Offer(n, GroupOfType(candidate.type), label)) return;
    }
}

void SearchDeepSky(SearchRun& run) {
    const int kind = run.criteria.searchKind;
    int first = 0;
    // With no catalog chosen, the whole object file is walked, up to kAppendRecord.
    int last = std::min(GetDbRecordCount(objectDb, 1), static_cast<int>(kAppendRecord));
    // A catalog code narrows the walk to that catalog's record range, and a catalog the file lacks
    // ends the pass. Example: first 100 and last 210 walk records 100..209.
    if (kind > 0 && kind < kCatalogCount) {
        if (CatalogTable[kind].first == kCatalogAbsent) return;
        first = CatalogTable[kind].first;
        last = std::min(last, static_cast<int>(CatalogTable[kind].last));
    }
    run.box.Title("Checking Objects");
    ObjectRef& candidate = run.candidate;
    for (int n = first; n < last; ++n) {
        // Every 50 records come a key check, a title with the remaining count (last - n = 1234
        // shows 01234) and the busy indicator.
        if (n % 50 == 0) {
            // The only way to stop a long search: a held cursor or page key.
            if (IsNavKeyDown()) return;
            char line[40];
            std::snprintf(line, sizeof line, "Objects to check: %05d", last - n);
            run.box.Title(line);
            ShowBusy(1);
        }
        ResetCandidate(candidate);
        // A failed read ends the pass.
        if (!GetObjectRecord(n, &candidate)) return;
        if (!run.Offer(n, GroupOfType(candidate.type))) return;
    }
}

// A named bright star of the name file, as the pass tests it.
struct NamedStar {
    // The record's position in the name file, used for the selection record and the final order.
    int record;
    ObjectRef star;
};

// Bright stars known by a proper name (a designation is no help to a user aligning a
// telescope), each name once (the brighter component of a pair that shares it). When the
// list cannot take them all, the brightest are kept; they go in in the file's order.
void SearchBrightStars(SearchRun& run) {
    // The pass tests the global criteria directly, so c follows the object type switched below.
    const SelectionCriteria& c = selectionCriteria;
    const std::int16_t savedType = c.objectType;
    // Forces the type criterion to stars for the matching test; the old type is restored on both
    // exits.
    SetCriteriaObjectType(kTypeStar);
    run.box.Title("Checking Bright Stars");
    const int named = GetBrightStarCount();
    if (named <= 0) {
        SetCriteriaObjectType(savedType);
        // The current object is handed over before the message, as in the other early exits.
        run.KeepCandidate();
        ShowMessage("Could not find velkarion_brightstar.ppc catalog.", "");
        return;
    }
    // The name entries point into star table 0; an index outside it, or a missing table, skips the
    // entry.
    LoadStarTable(0);
    const StarRecord* stars = BrightStars();
    const int starCount = GetStarTableCount();
    std::vector<NamedStar> matches;
    ObjectRef& candidate = run.candidate;
    for (int n = 0; n < named; ++n) {
        if (n % 15 == 0) ShowBusy(1);
        BrightStarRecord entry;
        if (!GetBrightStarRecord(n, &entry) || !IsProperStarName(entry.name)) continue;
        if (!stars || entry.starIndex < 0 || entry.starIndex >= starCount) continue;
        const StarRecord& s = stars[entry.starIndex];
        ResetCandidate(candidate);
        candidate.catalog = kCatalogBrightStar;
        candidate.type = kTypeStar;
        candidate.number = static_cast<std::uint32_t>(n);
        // Coordinates are whole-number units where 105414356 units make 24 hours of right
        // ascension or 360 degrees of declination; the magnitude is in sixteenths, so 40 gives
        // 2.5.
        candidate.ra = static_cast<float>(s.word[1] * 24.0 / 105414356.0);
        candidate.dec = static_cast<float>(s.word[2] * 360.0 / 105414356.0);
        candidate.magnitude = static_cast<float>(s.Half(6) / 16.0);
        candidate.morphology = s.Half(7);
        candidate.sizeA = candidate.sizeB = 0.1f;
        SetObjectRefName(&candidate, entry.name);
        candidate.constellation = run.Constellation(candidate.ra, candidate.dec);
        // Matching is done here rather than through Offer, because capacity and order are settled
        // only after all names have been seen.
        if (!MatchSelectionCriteria(c, &candidate)) continue;
        // Names are compared exactly. The first star with a name holds its place, and a brighter
        // one with the same name replaces it there.
        auto same = std::find_if(matches.begin(), matches.end(),
                                 [&](const NamedStar& m) { return std::strcmp(m.star.name, candidate.name) == 0; });
        if (same == matches.end())
            matches.push_back({n, candidate});
        else if (candidate.magnitude < same->star.magnitude)
            *same = NamedStar{n, candidate};
    }
    SetCriteriaObjectType(savedType);
    // Free slots, never negative.
    const int room = std::max(selectionList.capacity - run.Position(), 0);
    // When there are too many, matches are sorted by magnitude (stable, so equal ones keep their
    // order), cut to the brightest that fit and put back in record order. With room 3, magnitudes
    // 2.0, 0.5, 1.2, 3.1 and 0.9 at records 4, 10, 12, 20 and 31 leave records 10, 12 and 31.
    if (static_cast<int>(matches.size()) > room) {
        run.full = true;
        std::stable_sort(matches.begin(), matches.end(),
                         [](const NamedStar& a, const NamedStar& b) { return a.star.magnitude < b.star.magnitude; });
        matches.resize(static_cast<std::size_t>(room));
        std::sort(matches.begin(), matches.end(), [](const NamedStar& a, const NamedStar& b) { return a.record < b.record; });
    }
    for (const NamedStar& m : matches) {
        const int p = run.Position();
        if (p >= selectionList.capacity) break;
        // Entries go in under the by-catalog group with no label, and only a record the list takes
        // advances the count.
        if (AddObjectToSelection(m.record, kGroupByCatalog, selectionList.records, m.star)) SetSelectionIndexCount(p + 1);
    }
}

// Whether a word equals any constellation's abbreviation, compared exactly and case-sensitively.
bool IsConstellationAbbreviation(const char* word) {
    for (const ConstellationEntry& e : ConstellationTable)
        if (std::strcmp(word, e.abbreviation) == 0) return true;
    return false;
}

}  // namespace

// A proper name is not empty, does not begin with "HR " followed by a digit ("HR 1234" fails), and
// its last word is not a constellation abbreviation; a one-word name always passes.
bool IsProperStarName(const char* name) {
    if (!name || !*name) return false;
    if (std::strncmp(name, "HR ", 3) == 0 && name[3] >= '0' && name[3] <= '9') return false;
    const char* lastSpace = std::strrchr(name, ' ');
    return !lastSpace || !IsConstellationAbbreviation(lastSpace + 1);
}

// Converts the latitude to fixed point as sine and cosine times 2^24, truncated; at 30 degrees the
// sine becomes 8388608.
void SetSearchLatitude(const Observer& observer) {
    const double lat = observer.site.latitude * kDegToRad;
    searchSinLatitude = static_cast<std::int32_t>(std::sin(lat) * kTwoTo24);
    searchCosLatitude = static_cast<std::int32_t>(std::cos(lat) * kTwoTo24);
}

// Gives the altitude limit in the form IsAboveMinAltitude compares: 30 degrees gives 8388608 and 0
// degrees gives 0.
std::int32_t FixedAltitudeSine(double degrees) {
    return static_cast<std::int32_t>(std::sin(degrees * kDegToRad) * kTwoTo24);
}

// Converts the minimum-altitude setting to degrees: 1 and 10 use the horizon altitude, 2..9 step
// by 5 from 15 (setting 5 is 30 degrees), and anything else gives 0.
double MinimumAltitudeDegrees(int minAltitude) {
    if (minAltitude == 1 || minAltitude == 10) return GetHorizonAltitude();
    if (minAltitude >= 2 && minAltitude <= 9) return 15.0 + 5.0 * (minAltitude - 2);
    return 0.0;
}

// Applies the criteria in order (class, constellation, catalog, type, magnitude, visibility and
// eyepiece, altitude), returning 0 at the first that fails and 1 otherwise. It can change the
// candidate: a record's no-magnitude marker becomes the search's, before the magnitude tests.
int MatchSelectionCriteria(const SelectionCriteria& c, ObjectRef* candidate) {
    if (!candidate) return 0;
    if (c.typeClass > 0 && TypeClassOf(candidate->type) != c.typeClass) return 0;
    // The criterion's constellation is 1-based, with 0 meaning any.
    if (c.constellation > 0 && candidate->constellation != c.constellation - 1) return 0;
    if (c.searchKind > 0 && !PassesAnyCatalog(c.searchKind) &&
        static_cast<std::int32_t>(candidate->catalog) != c.searchKind)
        return 0;
    // The nebula type, like 0, does not restrict by type.
    if (c.objectType >= 1 && c.objectType != kTypeNebula && candidate->type != c.objectType) return 0;
    if (candidate->magnitude == kNoRecordMagnitude) candidate->magnitude = kSearchNoMagnitude;
    if (c.magnitudeLimit > 0 && c.magnitudeLimit < 9) {
        magnitudeLimitTable[1] = c.nakedEyeLimit;
        magnitudeLimitTable[2] = c.telescopeLimit;
        const float m = candidate->magnitude;
        // Negative magnitudes always pass; at limit 5 (magnitude 8) an object of 8.5 is dropped.
        if (m >= 0.0f && m > magnitudeLimitTable[c.magnitudeLimit]) return 0;
    }
    if (c.visibilityClass > 0 || c.eyepiece > 0) {
        const int focal = GetFocalLengthMm();
        int magnification = 0;
        double margin = 0;
        // Visibility is estimated for the preferences' observer and the site's sky brightness,
        // using the instrument's aperture and focal length; the result is a magnification and a
        // margin.
        EstimateVisibility(SkyObserverOf(preferences), GetApertureMm(), focal, SiteSkyBrightnessOf(observerLocation),
                           candidate->magnitude, candidate->sizeA, candidate->sizeB, &magnification, &margin);
        if (c.eyepiece > 0) {
            // The eyepiece focal length giving that magnification: focal 1000 and magnification 40
            // give 25 mm. A magnification below 1 takes 10000 mm, and one above the focal length
            // gives 0, which rejects the object.
            const int ideal = magnification < 1 ? 10000 : focal / magnification;
            if (ideal == 0) return 0;
            const float ratio = static_cast<float>(c.eyepieceFocalLength) / static_cast<float>(ideal);
            // The chosen eyepiece must be within 60% of that length: against 25 mm, 32 mm passes
            // and 9 mm fails.
            if (std::fabs(1.0f - ratio) > 0.6f) return 0;
        }
        if (c.visibilityClass > 0 && !InVisibilityBand(c.visibilityClass, margin)) return 0;
    }
    // Setting 0 skips the altitude test; setting 10 keeps only objects below the limit, and every
    // other setting only objects at or above it.
    if (c.minAltitude == 0) return 1;
    const int above = IsAboveMinAltitude(searchSiderealTime, candidate->ra, candidate->dec, searchAltitudeSine);
    return c.minAltitude == 10 ? (above == 0) : (above == 1);
}

bool InVisibilityBand(int visibilityClass, double margin) {
    if (visibilityClass < 1 || visibilityClass > 5) return true;
    // Class 2 accepts margins from 1.5 to 2.0 with both ends included, so a margin on a shared
    // edge passes two classes.
    return kVisibilityBands[visibilityClass] <= margin && margin <= kVisibilityBands[visibilityClass - 1];
}

// Computes the sine of altitude as sin(lat)sin(dec) + cos(lat)cos(dec)cos(H), every term on the
// 2^24 scale, and compares it with the limit's sine; the result is 1 at or above the limit.
int IsAboveMinAltitude(float siderealTime, float rightAscension, float declination, std::int32_t altitudeSine) {
    float h = siderealTime - rightAscension;
    while (h > 12.0f) h -= 24.0f;
    while (h < -12.0f) h += 24.0f;
    const auto hourAngle = static_cast<std::int32_t>(h * kHoursToFixed);
    const auto dec = static_cast<std::int32_t>(declination * kDegreesToFixed);
    std::int32_t cosH = 0, sinH = 0, cosDec = 0, sinDec = 0;
    FixSinCosPair(hourAngle, dec, &cosH, &sinH, &cosDec, &sinDec);
    // 64-bit products shifted by 24 keep each term on the 2^24 scale.
    const auto product = static_cast<std::int32_t>((static_cast<std::int64_t>(cosH) * cosDec) >> 24);
    const auto first = static_cast<std::int32_t>((static_cast<std::int64_t>(searchCosLatitude) * product) >> 24);
    const auto second = static_cast<std::int32_t>((static_cast<std::int64_t>(searchSinLatitude) * sinDec) >> 24);
    // The terms are added as unsigned, so a sum past the 32-bit range wraps instead of causing
    // signed overflow.
    const std::int32_t s = static_cast<std::int32_t>(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(second));
    return s >= altitudeSine ? 1 : 0;
}

// Returns false at once when there is no record or index storage; otherwise it returns true only
// when a pass found the list full.
bool SearchAllCategories(const Observer& observer) {
    SearchRun run(observer);
    const SelectionCriteria& c = run.criteria;
    if (!selectionList.records || !selectionList.index) return false;
    StartSelectionIndex();
    // Julian date of the criteria's local date and time, shifted by the site's zone; the
    // constellation lookups in the passes need it.
    run.jd = DateTimeToJD(c.year, c.month, c.day, c.hour, c.minute, 0, observer.site.zoneMinutes);
    run.box.Open();
    const int type = c.objectType, kind = c.searchKind, typeClass = c.typeClass;
    // The observing lists are skipped when planets or single stars are wanted.
    const bool listsPass = type != kTypePlanet && typeClass != kClassSingleStar;

    // Planets are searched for no type or the planet type, with no catalog or the planet catalog,
    // but not for single stars.
    if ((type == kTypePlanet || type == 0) && (kind == 0 || kind == kCatalogPlanet) && typeClass != kClassSingleStar)
        SearchPlanets(run);
    if (kind == kCatalogConstellation || type == kTypeConstellation) SearchConstellations(run);
    if (kind == kCatalogMeteor || type == kTypeMeteorShower) SearchMeteorShowers(run);
    if (kind == kCatalogComet || type == kTypeComet || type == kTypeMinorPlanet) SearchComets(run);
    // The passes run in a fixed order and all append. A later pass still runs after the list has
    // filled, and each ends at its first matching object.
    if ((kind == kCatalogMessier || kind == 0) && listsPass)
        SearchObservingList(run, "Checking Messier  ", kMessierCount, 30, kGroupMessier, &GetMessierObject);
    if (type == 0 && (kind == 0 || kind == kCatalogUser)) SearchUserObjects(run);
    if ((kind == kCatalogCaldwell || kind == 0) && listsPass)
        SearchObservingList(run, "Checking Caldwell   ", kCaldwellCount, 15, kGroupCaldwell, &GetCaldwellObject);
    if ((kind == kCatalogBestNgc || kind == 0) && listsPass)
        SearchObservingList(run, "Checking Best SAC", kBestNgcCount, 10, kGroupBestNgc, &GetBestNgcObject);
    if ((kind == kCatalogHerschel || kind == 0) && listsPass)
        SearchObservingList(run, "Checking Herschel", kHerschelCount, 10, kGroupHerschel, &GetHerschelObject);
    const bool deepSkyKind = kind != kCatalogMessier && kind != kCatalogCaldwell && kind != kCatalogHerschel &&
                             kind != kCatalogBestNgc && kind != kCatalogComet && kind != kCatalogConstellation &&
                             kind != kCatalogMeteor && kind != kCatalogBrightStar;
    const bool deepSkyType = type != kTypeComet && type != kTypeMeteorShower && type != kTypeMinorPlanet && type != kTypePlanet;
    if (deepSkyKind && deepSkyType && typeClass != kClassSingleStar) SearchDeepSky(run);
    // Sorts what the passes added by group, except in a user-object search; the bright stars are
    // added after the sort and keep their own order at the end.
    if (kind != kCatalogUser) SortSelectionRecordsByGroup(std::max(selectionList.indexCount, 0));
    if (kind == kCatalogBrightStar && type == 0) SearchBrightStars(run);
    // The last candidate tried becomes the current object.
    run.KeepCandidate();

    InvalidateSelectionProjectionHook();
    HideBusy();
    const SelectionList& list = selectionList;
    // The record count takes the index count, the index is rebuilt through the category filter,
    // and the list starts at its first entry.
    SetSelectionRecordCount(list.indexCount);
    // The slot after the last record is marked empty when there is one.
    if (list.recordCount < list.capacity) MarkSelectionSlotEmpty(list.recordCount);
    SetSelectionIndexCount(FilterSelectionByType(list.categoryFilter, list.records, list.recordCount));
    SetSelectionPosition(0);
    return run.full;
}

// Removes every list record the criteria match and returns how many remain.
int RemoveMatchingRecords() {
    const SelectionList& list = selectionList;
    if (!list.records) return 0;
    const SelectionCriteria& c = selectionCriteria;
    // The count is kept within 0..capacity before the walk.
    int count = std::clamp(list.recordCount, 0, list.capacity);
    int ownGroup = -1;
    // For the four observing-list kinds the catalog test passes anything, so only records in that
    // list's group are removed; the user kind has no group and removes every match.
    switch (c.searchKind) {
        case kCatalogMessier: ownGroup = kGroupMessier; break;
        case kCatalogCaldwell: ownGroup = kGroupCaldwell; break;
        case kCatalogHerschel: ownGroup = kGroupHerschel; break;
        case kCatalogBestNgc: ownGroup = kGroupBestNgc; break;
        default: break;
    }
    // Walks from the last record down, reducing the count after each drop, so each drop is given
    // the number of records still kept.
    for (int k = count - 1; k >= 0; --k) {
        if (k % 15 == 0) ShowBusy(1);
        ObjectRef candidate;
        // Each record is turned back into an object so the same test as the search applies to it.
        SelectionRecordToInfo(&candidate, &list.records[k]);
        if (!MatchSelectionCriteria(c, &candidate)) continue;
        if (ownGroup >= 0 && list.records[k].group != ownGroup) continue;
        DropSelectionRecord(k, count);
        --count;
    }
    if (count < list.capacity) MarkSelectionSlotEmpty(count);
    SetSelectionRecordCount(count);
    // The index follows the records that remain, or the list would show removed ones.
    SetSelectionIndexCount(FilterSelectionByType(list.categoryFilter, list.records, count));
    InvalidateSelectionProjectionHook();
    SetSelectionPosition(-1);
    HideBusy();
    return count;
}

void ReportFullSelectionList() {
    char heading[64];
    // The message gives the record count, read as 0 while it is negative.
    std::snprintf(heading, sizeof heading, "The list is full: %d objects kept.", std::max(selectionList.recordCount, 0));
    ShowMessage(heading, "");
}
