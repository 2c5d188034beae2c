/*
 * A gtest fixture runs the orbit assistant form on the headless screen against a comet database
 * that each test writes under its own temporary root, with helpers that build comet records. SetUp
 * builds the install and home trees and points the platform roots at them. It also saves the
 * observing time and site, fixes the clock, site and chart preferences, registers OrbitAssistant
 * as the form's dialog proc and starts the main window. TearDown stops the screen first, then
 * undoes those steps and deletes the tree. Tests supply comets through WriteComets and drive the
 * form through Call, whose work runs on the screen's side; every input helper then waits with
 * RunUntilIdle.
 */
#pragma once
// The orbit assistant on the headless screen with a comet database written into a
// temporary install root (the program opens the user's copy of it in the home root).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog_fixture.h"
#include "catalog/databases.h"
#include "catalog/record_file.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "planets/comet_lists.h"
#include "planets/orbit_assistant.h"
#include "planets/orbit_views.h"
#include "platform/paths.h"
#include "shell/fonts.h"
#include "shell/forms_fixture.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_settings.h"
#include "support/recorded_reports.h"
#include "support/symbol_font.h"

// Narrows the elements into the record's float and int16 fields; snprintf cuts a long name to fit
// r.name and still ends it with a NUL.
inline CometRecord MakeComet(const char* name, int year, int month, double day, double q, double e, double w,
                             double node, double incl, double g = 5.0, double k = 10.0, int kind = 13) {
    CometRecord r;
    r.kind = static_cast<std::uint32_t>(kind);
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.year = static_cast<std::int16_t>(year);
    r.month = static_cast<std::int16_t>(month);
    r.perihelionDay = static_cast<float>(day);
    r.perihelionDistance = static_cast<float>(q);
    r.eccentricity = static_cast<float>(e);
    r.argPerihelion = static_cast<float>(w);
    r.ascendingNode = static_cast<float>(node);
    r.inclination = static_cast<float>(incl);
    r.magnitude1 = static_cast<float>(g);
    r.magnitude2 = static_cast<float>(k);
    return r;
}

// A short-period comet near perihelion in October 2023 (elements of the kind of 2P).
inline CometRecord EnckeLike(const char* name = "2P/Encke") {
    // Arguments in order: perihelion on 22.7 October 2023, q 0.3395, e 0.8471, argument of
    // perihelion 186.54, node 334.18, inclination 11.35, magnitudes 11.5 and 10.0.
    return MakeComet(name, 2023, 10, 22.7, 0.3395, 0.8471, 186.54, 334.18, 11.35, 11.5, 10.0);
}

class OrbitFormTest : public FormScreenFixture {
protected:
    void SetUp() override {
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // The process id and the test name keep concurrent runs and successive tests from sharing
        // a tree; remove_all clears anything left by an earlier run with the same pair.
        root = std::filesystem::temp_directory_path() /
               ("vk-orbit-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "install" / "data");
        std::filesystem::create_directories(root / "home" / "import");
        // The ephemeris table selects its font, which makes the font set when no test has.
        InstallSymbolFont(root / "install");
        savedInstall = platform::InstallRoot();
        platform::SetInstallRoot(root / "install");
        platform::SetHomeRoot(root / "home");
        // Closes every catalog database so that the next open reads from the roots just set.
        CloseCatalogDatabases();
        savedTime = observingDateTime;
        savedSite = observerLocation;
        observerLocation.latitude = 48.0f;
        observerLocation.longitude = -2.0f;
        observerLocation.zoneMinutes = 0;
        // A fixed date at zone 0, three weeks before the EnckeLike perihelion, keeps the results
        // independent of the wall clock.
        SetObservingDateTime(2023, 10, 1, 21, 30, 0);
        orbitForm = OrbitFormState{};
        preferences.word[pref::chartMode] = 1;
        preferences.word[pref::objDrilldown] = 1;
        preferences.word[pref::skyViewPlain] = 1;
        ClearRecordedReports();
        // The planet symbols are kept as first loaded, in that run's colours.
        FreeSymbolStrips();
        SetFormDialogProc(FormId::Orbit, &OrbitAssistant);
        StartWithMainWindow(&FormHostProc);
    }
    void TearDown() override {
        // The screen stops before the form's state is closed and its proc removed, so nothing runs
        // against them afterwards.
        Stop();
        CloseOrbitForm();
        SetFormDialogProc(FormId::Orbit, nullptr);
        FormScreenFixture::TearDown();
        CloseCatalogDatabases();
        orbitForm = OrbitFormState{};
        cometMagList.clear();
        FreeSymbolStrips();
        observingDateTime = savedTime;
        observerLocation = savedSite;
        platform::SetInstallRoot(savedInstall);
        // Only the install root was saved, so the home root goes back to empty.
        platform::SetHomeRoot({});
        std::filesystem::remove_all(root);
    }

    void WriteComets(const std::vector<CometRecord>& comets) {
        // The database is closed before its file is rewritten, and reopened afterwards so it reads
        // the new records; an empty vector writes a file with zero records.
        Call([] { CloseCatalogDatabases(); });
        WriteTestRecordFile(root / "install" / "data" / kCometFile, 0, kCreatorComets, kCometRecordSize,
                            static_cast<std::uint32_t>(comets.size()),
                            [&](std::uint32_t i, std::uint8_t* r) { EncodeCometRecord(comets[i], r); });
        Call([] { OpenDb(cometDb, kCreatorComets, kTypeCodeQvn1, 1, kDataFolder, kCometFile); });
    }
    std::vector<CometRecord> ReadComets() {
        std::vector<CometRecord> out;
        Call([&] {
            for (int n = 0; n < GetCometCount(); ++n) {
                CometRecord r;
                // Records that GetCometData refuses are skipped, so the result can be shorter than
                // GetCometCount.
                if (GetCometData(n, &r)) out.push_back(r);
            }
        });
        return out;
    }
    void Open() {
        Call([] { GotoForm(FormId::Orbit); });
        ASSERT_TRUE(RunUntilIdle());
        // An ASSERT failure here returns only from Open, so a caller that must stop needs to check
        // HasFatalFailure.
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Orbit));
    }
    void Close() {
        Call([] { platform::SendMessage(formWindow, platform::kMsgCommand, kCmdCloseForm, 0); });
        RunUntilIdle();
    }
    void Press(int key) {
        Call([key] { platform::SendMessage(formWindow, platform::kMsgKeyDown, static_cast<platform::WParam>(key), 0); });
        RunUntilIdle();
    }
    void Pen(unsigned message, int x, int y) {
        Call([=] {
            platform::SendMessage(formWindow, message, 0,
                                  platform::MakeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
        });
        RunUntilIdle();
    }
    void PagePick(int page) { Pick(orbit_form::kPagePopup, orbit_form::kPageList, page); }
    // The window state is read inside Call, on the screen's side, like every other form access.
    bool Visible(int id) {
        bool out = false;
        Call([&] { out = platform::IsWindowVisible(Item(id)); });
        return out;
    }
    OrbitFormState& S() { return orbitForm; }

    std::filesystem::path root;
    std::filesystem::path savedInstall;
    ObservingDateTime savedTime{};
    ObserverLocation savedSite{};
};
