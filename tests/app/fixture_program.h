#pragma once
// The whole program with the fixture catalogs, for the tests that drive every form: the
// read-only data of the run (the symbol font, the fixture set's stars, objects, cross
// references, comets and descriptions, a few Moon and Mars features, twelve satellites to
// import at start), a user who set the site at an earlier start, and the states the forms
// keep between their openings, put back after the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "catalog/records.h"
#include "catalog/selection_fixture.h"
#include "catalog/settings_file.h"
#include "catalog/star_tables.h"
#include "core/settings.h"
#include "moon/moon_assistant.h"
#include "moon/moon_fixture.h"
#include "moon/moon_map.h"
#include "objects/ephemeris_form.h"
#include "objects/night_tripper_form.h"
#include "objects/object_info_form.h"
#include "objects/observer_log_form.h"
#include "planets/orbit_state.h"
#include "planets/planet_assistant.h"
#include "planets/planet_view_state.h"
#include "platform/paths.h"
#include "satellites/satellites_assistant.h"
#include "scope/encoder_boxes.h"
#include "scope/encoder_guidance.h"
#include "scope/nstar_form.h"
#include "scope/polar_assistant.h"
#include "scope/scope_control_form.h"
#include "scope/serial_port.h"
#include "settings/compass_chart.h"
#include "settings/site_form.h"
#include "settings/twilight_form.h"
#include "support/symbol_font.h"

namespace fixture_program {

namespace fs = std::filesystem;

// Five Mars features of three kinds, as the map's kind filter lists them.
inline void WriteMarsFeatures(const fs::path& data) {
    RecordFileImage image;
    image.creator = kCreatorMars;
    image.recordSize = kMarsFeatureRecordSize;
    const char* names[] = {"Alba Cavus", "Borea Cavus", "Corvo Mons", "Dunmar Crater", "Estra Crater"};
    const int kinds[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        MarsFeatureRecord r;
        std::snprintf(r.name, sizeof r.name, "%s", names[i]);
        r.kind = static_cast<std::int16_t>(kinds[i]);
        r.x = static_cast<std::int16_t>(100 * i + 5);
        r.y = 100;
        r.sizeKm = 100;
        EncodeMarsFeatureRecord(r, image.Append());
    }
    ASSERT_TRUE(WriteRecordFileImage(data / kMarsFile, image));
}

// A line of an element set with its checksum: the digits, a minus counting one.
inline std::string WithChecksum(std::string line) {
    line = line.substr(0, 68);
    return line + static_cast<char>('0' + ElementLineChecksum(line.c_str()));
}

// Twelve element sets of the station's orbit (of September 2008) under numbers of their
// own, for the import at start into the (empty) shipped satellite database.
inline void WriteSatellites(const fs::path& data, const fs::path& home) {
    WriteTestRecordFile(data / kSatelliteFile, 0, kCreatorSatellites, kSatelliteRecordSize, 0,
                        [](std::uint32_t, std::uint8_t*) {});
    fs::create_directories(home / "import");
    std::ofstream out(home / "import" / "satellites.txt");
    const std::string line1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
    const std::string line2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
    for (int i = 0; i < 12; ++i) {
        const std::string number = std::to_string(25544 + i);
        std::string a = line1, b = line2;
        a.replace(2, 5, number);
        b.replace(2, 5, number);
        out << "SAT " << i << "\n" << WithChecksum(a) << "\n" << WithChecksum(b) << "\n";
    }
}

// The read-only data of the run in `home`/install, which becomes the install root: the
// catalogs and star tables of this set alone, whatever an earlier test opened.
inline void InstallFixtureData(const fs::path& home) {
    const fs::path install = home / "install";
    const fs::path data = install / "data";
    fs::create_directories(data);
    InstallSymbolFont(install);
    // Maria and craters of the Moon, as the feature lists sort and filter them.
    WriteMoonDatabase(data, {{12, 100, 100, 10, 32.8f, -15.6f, 1123, "Imbrium"},
                             {2, 200, 200, 10, 9.7f, -20.0f, 93, "Copernicus"},
                             {2, 300, 300, 10, -43.3f, -11.2f, 86, "Tycho"},
                             {12, 400, 400, 10, 17.0f, 59.1f, 556, "Crisium"},
                             {2, 500, 500, 10, 51.6f, -9.3f, 101, "Plato"}});
    fixture_set::WriteStars(data);
    fixture_set::WriteObjects(data);
    fixture_set::WriteCrossReferences(data);
    fixture_set::WriteComets(data);
    fixture_set::WriteDescriptions(data, {});
    WriteMarsFeatures(data);
    WriteSatellites(data, home);
    platform::SetInstallRoot(install);
    CloseCatalogDatabases();
    ResetStarTables();
}

inline void LeaveFixtureData() {
    CloseCatalogDatabases();
    ResetStarTables();
    platform::SetInstallRoot({});
}

// A user who set the site (Lyon, `zoneMinutes` ahead of UT) at an earlier start: the
// program opens on the home form.
inline void StoreSiteOfAnEarlierStart(int zoneMinutes = 60) {
    SetDefaultSettings();
    std::strcpy(observerLocation.name, "Lyon");
    SetSiteLatitude(45.75f);
    observerLocation.longitude = -4.85f;
    observerLocation.zoneMinutes = static_cast<std::int16_t>(zoneMinutes);
    ASSERT_TRUE(WriteSettingsFile());
    preferences = {};
    observerLocation = {};
}

// The states the forms keep between their openings: put back after the test, so that the
// other tests of the program meet the forms as they left them.
class SavedFormStates {
public:
    ~SavedFormStates() {
        objectInfoState = objectInfo_;
        currentObject = current_;
        objectSelection = selection_;
        finderEntry = finder_;
        darknessForm = darkness_;
        planetView = planetView_;
        planetFormState = planetForm_;
        planetFormSettings = planetSettings_;
        orbitForm = orbit_;
        satellitesAssistant = satellites_;
        moonAssistant = moon_;
        moonMap = moonMap_;
        compassChart = compass_;
        polarAssistant = polar_;
        observerLogState = log_;
        nightTripperState = tripper_;
        ephemerisState = ephemeris_;
        nStarForm = nStar_;
        scopeControl = scope_;
        encoderState = encoder_;
        encoderRefreshIndex = refresh_;
        telescopeEmulation = emulation_;
        siteForm = site_;
    }

private:
    ObjectInfoState objectInfo_ = objectInfoState;
    CurrentObject current_ = currentObject;
    ObjectSelection selection_ = objectSelection;
    FinderEntry finder_ = finderEntry;
    DarknessFormState darkness_ = darknessForm;
    PlanetViewState planetView_ = planetView;
    PlanetFormState planetForm_ = planetFormState;
    PlanetFormSettings planetSettings_ = planetFormSettings;
    OrbitFormState orbit_ = orbitForm;
    SatellitesAssistantState satellites_ = satellitesAssistant;
    MoonAssistantState moon_ = moonAssistant;
    MoonMapState moonMap_ = moonMap;
    CompassState compass_ = compassChart;
    PolarAssistantState polar_ = polarAssistant;
    ObserverLogState log_ = observerLogState;
    NightTripperState tripper_ = nightTripperState;
    EphemerisState ephemeris_ = ephemerisState;
    NStarFormState nStar_ = nStarForm;
    ScopeControlState scope_ = scopeControl;
    EncoderState encoder_ = encoderState;
    std::uint32_t refresh_ = encoderRefreshIndex;
    int emulation_ = telescopeEmulation;
    SiteFormState site_ = siteForm;
};

}  // namespace fixture_program
