// The program's side of the comparison with the peer libraries (bench/peers/run.sh): writes
// the instants, element sets and minutes from their epochs that both sides time, then times
// the program's functions on them and prints one line per measure: its name and the
// microseconds per call (the best of several passes).
//
//   velkarion_peer_times INSTANTS_FILE ELEMENTS_FILE MINUTES_FILE SEARCHES_FILE
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "astro/apparent_place.h"
#include "astro/apparent_place_internal.h"
#include "astro/precession_nutation_internal.h"
#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "satellites/pass_finder.h"
#include "satellites/sgp4.h"
#include "satellites/two_line_elements.h"

namespace {

constexpr int kInstants = 1000;
constexpr int kPasses = 15;
constexpr double kDeltaT = 69.2;  // seconds, this decade's

// Terrestrial-time Julian days spread over 2000-2025 by the golden-ratio sequence.
std::vector<double> Instants() {
    std::vector<double> jds;
    for (int i = 0; i < kInstants; ++i) {
        const double x = i * 0.6180339887498949;
        jds.push_back(kJ2000 + 9131.25 * (x - std::floor(x)));
    }
    return jds;
}

// Near-Earth sets of the SGP4 verification set: an eccentric orbit (00005, e = 0.186), a
// low one with drag (06251), a near-circular one (28057), a decaying one (29238, the full
// drag model) and the example set of Spacetrack Report No. 3 (88888). Every one propagates
// over the first day from its epoch.
constexpr const char* kElementLines[][2] = {
    {"1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
     "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"},
    {"1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
     "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"},
    {"1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
     "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
    {"1 29238U 06022G   06177.28732010  .00766286  10823-4  13334-2 0   101",
     "2 29238  51.5595 213.7903 0202579  95.2503 267.9010 15.73823839  1061"},
    {"1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87",
     "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058"},
};

// Minutes from the epoch spread over the first day by the same sequence.
std::vector<double> Minutes() {
    std::vector<double> minutes;
    for (int i = 0; i < kInstants; ++i) {
        const double x = i * 0.6180339887498949;
        minutes.push_back(1440.0 * (x - std::floor(x)));
    }
    return minutes;
}

// The pass searches: each set seen from three sites (Vienna, Sydney, Quito: latitude north,
// longitude east, degrees, and height, metres) over its first four days from 0h UT of its
// epoch's day. One search covers one satellite-day.
struct PassSearch {
    int set = 0;
    ObserverLocation site{};
    double start = 0.0;  // UT Julian day; the search ends a day later
};
constexpr int kSearchDays = 4;

std::vector<PassSearch> PassSearches(const std::vector<TleElements>& sets) {
    struct Site {
        float latitude, longitudeEast;
        int height;
    };
    constexpr Site kSites[] = {{48.2f, 16.4f, 200}, {-33.87f, 151.21f, 58}, {-0.22f, -78.5f, 2850}};
    std::vector<PassSearch> searches;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const double firstDay = std::floor(sets[s].epochJD - 0.5) + 0.5;
        for (const Site& site : kSites) {
            for (int day = 0; day < kSearchDays; ++day)
                searches.push_back({static_cast<int>(s), MakeSite(site.latitude, -site.longitudeEast, 0, site.height),
                                    firstDay + day});
        }
    }
    return searches;
}

// Every pass of each satellite-day, one search after another from the end of the last pass,
// as the pass view lists them; returns the number of passes found.
int FindEveryPass(const std::vector<TleElements>& sets, const std::vector<PassSearch>& searches, double* sum) {
    int passes = 0;
    for (const PassSearch& search : searches) {
        TleElements elements = sets[static_cast<std::size_t>(search.set)];
        Observer observer;
        observer.site = search.site;
        const double latitude = static_cast<double>(search.site.latitude) * kDegToRad;
        const double end = search.start + 1.0;
        double t = search.start, aos = 0.0, los = 0.0;
        while (t <= end &&
               FindSatellitePasses(observer, t, end, &aos, &los, &elements, &latitude, 0, 0) == PassOutcome::Found) {
            ++passes;
            *sum += los - aos;
            t = los + 1.0 / 1440.0;
        }
    }
    return passes;
}

bool WriteLines(const char* path, const std::vector<std::string>& lines) {
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) {
        std::fprintf(stderr, "velkarion_peer_times: cannot write %s\n", path);
        return false;
    }
    for (const std::string& line : lines) std::fprintf(f, "%s\n", line.c_str());
    return std::fclose(f) == 0;
}

// Microseconds per call: `pass` runs `calls` calls; the best pass counts. The caches start
// empty for every pass, as for a new set of instants.
double Time(int calls, const std::function<double()>& pass) {
    double best = 1e300, sink = 0.0;
    for (int p = 0; p <= kPasses; ++p) {
        ResetAstrometryCaches();
        ResetApparentPlaceCaches();
        const auto start = std::chrono::steady_clock::now();
        sink += pass();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (p > 0) best = std::min(best, us / calls);  // the first pass warms up
    }
    std::printf("# checksum %g\n", sink);  // keeps the work from being left out
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: velkarion_peer_times INSTANTS_FILE ELEMENTS_FILE MINUTES_FILE SEARCHES_FILE\n");
        return 2;
    }
    const std::vector<double> jds = Instants();
    const std::vector<double> minutes = Minutes();
    std::vector<std::string> instantLines, elementLines, minuteLines;
    char text[64];
    for (double jd : jds) {
        std::snprintf(text, sizeof text, "%.9f", jd);
        instantLines.push_back(text);
    }
    for (const auto& set : kElementLines) elementLines.insert(elementLines.end(), {set[0], set[1]});
    for (double t : minutes) {
        std::snprintf(text, sizeof text, "%.9f", t);
        minuteLines.push_back(text);
    }
    if (!WriteLines(argv[1], instantLines) || !WriteLines(argv[2], elementLines) || !WriteLines(argv[3], minuteLines))
        return 1;

    std::printf("moon\t%.4f\n", Time(kInstants, [&] {
                    double s = 0.0;
                    for (double jd : jds) {
                        FullPosition p{};
                        MoonPositionFull(&p, (jd - kJ2000) / 36525.0, 0.0);
                        s += p.rightAscension;
                    }
                    return s;
                }));
    std::printf("sun\t%.4f\n", Time(kInstants, [&] {
                    double s = 0.0;
                    for (double jd : jds) {
                        FullPosition p{};
                        SunPositionFull(&p, (jd - kJ2000) / 36525.0);
                        s += p.rightAscension;
                    }
                    return s;
                }));

    SolarSystemBody earth{};
    SetBody(0, kEarth, "Earth", &earth);
    const int planets[] = {kMercury, kVenus, kMars, kJupiter, kSaturn, kUranus, kNeptune};
    const char* names[] = {"mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune"};
    for (int k = 0; k < 7; ++k) {
        SolarSystemBody body{};
        SetBody(0, planets[k], names[k], &body);
        std::printf("%s\t%.4f\n", names[k], Time(kInstants, [&] {
                        double s = 0.0;
                        for (double jd : jds) {
                            double ra, dec, distance;
                            AppPlanet(jd, body, earth, &ra, &dec, &distance, nullptr, nullptr);
                            s += ra;
                        }
                        return s;
                    }));
    }
    SolarSystemBody bodies[7];
    for (int k = 0; k < 7; ++k) SetBody(0, planets[k], names[k], &bodies[k]);
    std::printf("seven_planets_per_body\t%.4f\n", Time(7 * kInstants, [&] {
                    double s = 0.0;
                    for (double jd : jds) {
                        for (const SolarSystemBody& body : bodies) {
                            double ra, dec, distance;
                            AppPlanet(jd, body, earth, &ra, &dec, &distance, nullptr, nullptr);
                            s += ra;
                        }
                    }
                    return s;
                }));

    // Vienna, an hour east of Greenwich; one civil day per instant.
    const ObserverLocation site = MakeSite(48.2f, -16.4f, 60, 200);
    std::printf("sun_rise_set_day\t%.4f\n", Time(kInstants, [&] {
                    double s = 0.0;
                    for (double jd : jds) {
                        int year, month, day;
                        JDToDate(jd, &year, &month, &day, nullptr, nullptr, nullptr);
                        const Observer observer{site, kDeltaT, year};  // kDeltaT serves every date
                        const SunRiseSetTwilight sun =
                            ComputeSunRiseSetTwilight(observer, MakeInstant(observer, year, month, day));
                        s += sun.events.rise + sun.events.set;
                    }
                    return s;
                }));

    // SGP4 from models initialised once per set, a day of minutes for one set after another,
    // as the searches call it.
    std::vector<TleElements> sets;
    for (const auto& lines : kElementLines) {
        SatelliteRecord record;
        std::strncpy(record.line1, lines[0], sizeof record.line1 - 1);
        std::strncpy(record.line2, lines[1], sizeof record.line2 - 1);
        TleElements elements;
        if (ConvertTleElements(record, &elements) != kElementsValid) {
            std::fprintf(stderr, "velkarion_peer_times: the set %.7s is invalid\n", lines[1]);
            return 1;
        }
        sets.push_back(elements);
    }
    std::printf("sgp4\t%.4f\n", Time(static_cast<int>(sets.size() * minutes.size()), [&] {
                    double s = 0.0;
                    for (const TleElements& elements : sets) {
                        for (double t : minutes) {
                            SatVector position, velocity;
                            PropagateSgp4(t, &position, &velocity, elements);
                            s += position.x;
                        }
                    }
                    return s;
                }));

    // The pass search, per satellite-day; the peer's side reads the same searches.
    const std::vector<PassSearch> searches = PassSearches(sets);
    std::vector<std::string> searchLines;
    for (const PassSearch& search : searches) {
        std::snprintf(text, sizeof text, "%d %.9g %.9g %.3f %.9f", search.set, search.site.latitude,
                      -search.site.longitude, search.site.height * 0.001, search.start);
        searchLines.push_back(text);
    }
    if (!WriteLines(argv[4], searchLines)) return 1;
    int passes = 0;
    std::printf("passes_per_satellite_day\t%.4f\n", Time(static_cast<int>(searches.size()), [&] {
                    double s = 0.0;
                    passes = FindEveryPass(sets, searches, &s);
                    return s;
                }));
    std::printf("# passes %d in %zu satellite-days\n", passes, searches.size());
    return 0;
}
