/*
 * Reads the satellite test fixtures: an SGP4 reference file parsed into cases with their state
 * rows and markers, and observer reference files parsed by the first word of each line into
 * element sets, sites and expected rows. Each observer reference is parsed once on first use and
 * kept in a function-local static, so all tests share one copy. Lookups by name scan the stored
 * pairs in order; a missing name records a test failure and yields an empty value. PlaceObserver
 * writes a site into the shared observer location.
 */
#include "satellites/satellite_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/fixture_files.h"

std::vector<ReferenceCase> ReadSgp4Reference() {
    std::vector<ReferenceCase> cases;
    const std::vector<std::string> lines = ReadFixtureLines("satellites/sgp4_verification.txt");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string word;
        fields >> word;
        // A "case" line opens a case and takes the next two lines as its element lines, so every
        // later row attaches to cases.back() until the next "case".
        if (word == "case") {
            ReferenceCase c;
            std::string kind, start, stop, step;
            fields >> c.number >> kind >> start >> stop >> step >> c.source;
            c.deep = kind == "deep";
            // Fewer than two lines after the header ends the whole parse, not just this case.
            if (i + 2 >= lines.size()) {
                ADD_FAILURE() << "case " << c.number << " has no element lines";
                break;
            }
            c.line1 = lines[++i];
            c.line2 = lines[++i];
            cases.push_back(c);
        } else if (cases.empty()) {
            ADD_FAILURE() << "a row before the first case: " << lines[i];
        } else if (word == "nopos") {
            double minutes = 0.0;
            fields >> minutes;
            cases.back().noPosition.push_back(minutes);
        } else if (word == "lost") {
            fields >> cases.back().lostMinute;
        } else if (word == "revived") {
            double minute = 0.0;
            fields >> minute;
            cases.back().revived.push_back(minute);
        } else {
            std::istringstream values(lines[i]);
            ReferenceRow row;
            values >> row.minutes;
            for (double& v : row.state.position) values >> v;
            for (double& v : row.state.velocity) values >> v;
            if (!values) ADD_FAILURE() << "short row in case " << cases.back().number << ": " << lines[i];
            cases.back().rows.push_back(row);
        }
    }
    return cases;
}

std::array<std::string, 2> ObserverReference::Lines(const std::string& name) const {
    for (const auto& [setName, lines] : sets)
        if (setName == name) return lines;
    ADD_FAILURE() << "no set " << name;
    return {};
}

TleElements ObserverReference::Elements(const std::string& name) const {
    const std::array<std::string, 2> lines = Lines(name);
    return ConvertLines(lines[0], lines[1]);
}

ObserverSite ObserverReference::Site(const std::string& name) const {
    for (const auto& [siteName, site] : sites)
        if (siteName == name) return site;
    ADD_FAILURE() << "no site " << name;
    return {};
}

namespace {

ObserverReference ReadReferenceFile(const char* name) {
    ObserverReference r;
    const std::vector<std::string> lines = ReadFixtureLines(name);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string kind;
        fields >> kind;
        // A "set" with fewer than two lines after it falls through the other branches and is
        // reported as an unknown row.
        if (kind == "set" && i + 2 < lines.size()) {
            std::string name;
            fields >> name;
            r.sets.push_back({name, {lines[i + 1], lines[i + 2]}});
            // Skips the two element lines so they are not parsed as rows.
            i += 2;
        } else if (kind == "site") {
            std::string name;
            ObserverSite s;
            fields >> name >> s.latitude >> s.longitudeWest >> s.heightMetres;
            r.sites.push_back({name, s});
        } else if (kind == "look") {
            LookRow row;
            fields >> row.set >> row.site >> row.jd >> row.azimuth >> row.elevation >> row.range >>
                row.subLatitude >> row.subLongitudeWest >> row.height >> row.eclipsed >> row.umbraDepth;
            r.looks.push_back(row);
        } else if (kind == "pass") {
            PassRow row;
            fields >> row.set >> row.site >> row.aos >> row.los >> row.maxElevation >> row.eclipsedRise >> row.eclipsedSet;
            r.passes.push_back(row);
        } else if (kind == "window") {
            WindowRow row;
            fields >> row.set >> row.site >> row.from >> row.to;
            r.windows.push_back(row);
        } else if (kind == "culmination") {
            CulminationRow row;
            fields >> row.set >> row.site >> row.aos >> row.culmination >> row.elevation >> row.los;
            r.culminations.push_back(row);
        } else if (kind == "moon" || kind == "transit") {
            MoonRow row;
            fields >> row.set >> row.site >> row.jd >> row.separation;
            (kind == "moon" ? r.moons : r.transits).push_back(row);
        } else {
            ADD_FAILURE() << "unknown row: " << lines[i];
            // Skips the short-row check, which would report the same line a second time.
            continue;
        }
        // The row has already been stored, so a short row is kept with its unread fields left at
        // their defaults.
        if (!fields) ADD_FAILURE() << "short row: " << lines[i];
    }
    return r;
}

}  // namespace

const ObserverReference& ReadObserverReference() {
    // Parsed on the first call only; later calls return the same object.
    static const ObserverReference reference = ReadReferenceFile("satellites/observer_geometry.txt");
    return reference;
}

const ObserverReference& ReadCulminationReference() {
    static const ObserverReference reference = ReadReferenceFile("satellites/pass_culminations.txt");
    return reference;
}

const ObserverReference& ReadPassOrbitReference() {
    static const ObserverReference reference = ReadReferenceFile("satellites/pass_orbits.txt");
    return reference;
}

void PlaceObserver(const ObserverSite& site) {
    // Latitude goes through SetSiteLatitude, the rest straight into observerLocation; values are
    // narrowed, so a height of 60.7 m is stored as 60.
    SetSiteLatitude(static_cast<float>(site.latitude));
    observerLocation.longitude = static_cast<float>(site.longitudeWest);
    observerLocation.height = static_cast<std::int16_t>(site.heightMetres);
    // A zero zone offset makes the site's clock UT.
    observerLocation.zoneMinutes = 0;
}
