// Costs of reading a satellite's elements, of the two propagators, of what the observer
// sees, of the pass finder and of the flare and transit refinement. The pass finder and
// the flare search convert once per satellite and propagate thousands of times per search;
// the satellite form converts on every position it shows, and the Next search runs the pass
// finder for every satellite of the database.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/composition.h"
#include "app/main_window.h"
#include "bench_world.h"
#include "program_on_screen.h"
#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "catalog/satellite_import.h"
#include "core/settings.h"
#include "platform/headless.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "satellites/orbit_decay.h"
#include "satellites/pass_finder.h"
#include "satellites/satellite_events.h"
#include "satellites/satellite_geometry.h"
#include "satellites/sgp.h"
#include "satellites/sgp4.h"
#include "satellites/satellite_data_page.h"
#include "satellites/satellite_searches.h"
#include "satellites/satellite_views.h"
#include "satellites/satellites_assistant.h"
#include "satellites/two_line_elements.h"
#include "shell/form_dispatcher.h"
#include "shell/form_paint_step.h"

namespace {

// A near-Earth set (perigee 570 km, the full drag model).
SatelliteRecord NearEarthRecord() {
    SatelliteRecord record;
    std::strcpy(record.line1, "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985");
    std::strcpy(record.line2, "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774");
    return record;
}

void BM_ConvertTleElements(benchmark::State& state) {
    const SatelliteRecord record = NearEarthRecord();
    TleElements elements;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertTleElements(record, &elements));
        benchmark::ClobberMemory();
    }
    state.SetLabel("target under 1000 ns");
}
BENCHMARK(BM_ConvertTleElements);

// One propagator call per iteration; the minutes step by an odd amount so that every call
// solves a different orbit position.
template <typename Propagate>
void RunPropagation(benchmark::State& state, Propagate propagate, const char* target = "target under 200 ns") {
    TleElements elements;
    ConvertTleElements(NearEarthRecord(), &elements);
    double minutes = 0.0;
    SatVector position, velocity;
    for (auto _ : state) {
        benchmark::DoNotOptimize(propagate(elements, minutes, &position, &velocity));
        benchmark::DoNotOptimize(position);
        minutes = minutes < 7000.0 ? minutes + 0.73 : 0.0;
    }
    state.SetLabel(target);
}

void BM_PropagateSgp(benchmark::State& state) {
    RunPropagation(state, [](const TleElements& el, double t, SatVector* p, SatVector* v) {
        return PropagateSgp(t, p, v, el);
    });
}
BENCHMARK(BM_PropagateSgp);

// The same set again and again: the model of the last set is used again. The aim is three
// times as fast as satellite.js (about 390 ns a call when the aim was set), judged by
// make bench-peers, which times the two side by side on one core.
void BM_PropagateSgp4(benchmark::State& state) {
    RunPropagation(
        state,
        [](const TleElements& el, double t, SatVector* p, SatVector* v) { return PropagateSgp4(t, p, v, el); },
        "target 3x satellite.js (make bench-peers)");
}
BENCHMARK(BM_PropagateSgp4);

// Initialising from the epoch elements on every call, as without the kept model.
void BM_PropagateSgp4_InitEveryCall(benchmark::State& state) {
    RunPropagation(state, [](const TleElements& el, double t, SatVector* p, SatVector* v) {
        Sgp4Model model;
        InitSgp4(el, &model);
        return PropagateSgp4Model(model, t, p, v);
    });
}
BENCHMARK(BM_PropagateSgp4_InitEveryCall);

// The ISS of 2008-09-20 seen from London.
SatelliteRecord IssRecord() {
    SatelliteRecord record;
    std::strcpy(record.line1, "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927");
    std::strcpy(record.line2, "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
    return record;
}

constexpr double kIssStart = 2454730.5;  // 2008-09-21 0h UT

TleElements PlaceIssAtLondon() {
    observerLocation.latitude = 51.5074f;
    SetSiteLongitude(0.1278f);
    SetSiteHeight(35);
    SetSiteZone(0);
    TleElements elements;
    ConvertTleElements(IssRecord(), &elements);
    return elements;
}

void BM_ComputeSatellitePosition(benchmark::State& state) {
    TleElements elements = PlaceIssAtLondon();
    currentSatelliteRecord = IssRecord();
    const Observer observer = CurrentObserver();
    Instant minutes[60];
    for (int m = 0; m < 60; ++m) minutes[m] = MakeInstant(observer, 2008, 9, 22, 3, m);
    int minute = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeSatellitePosition(observer, minutes[minute], &elements));
        minute = (minute + 7) % 60;
    }
    state.SetLabel("target under 5000 ns (conversion included)");
}
BENCHMARK(BM_ComputeSatellitePosition);

void BM_ComputeSatelliteLookAngles(benchmark::State& state) {
    TleElements elements = PlaceIssAtLondon();
    double jd = kIssStart;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeSatelliteLookAngles(observerLocation, jd, &elements));
        jd += 0.00073;
        if (jd > kIssStart + 2.0) jd = kIssStart;
    }
    state.SetLabel("target under 1000 ns");
}
BENCHMARK(BM_ComputeSatelliteLookAngles);



// The first question whether a set has decayed, 18 years after its epoch (an old element
// file read today), for a set the search has not seen, which the first position of each
// satellite pays: 0 the near-Earth set of 1962, whose drag brings it down after 5.8 years
// (the bounds leave its last five days to be propagated minute by minute), 1 the ISS of
// 2008, which stays up. The mean anomaly changes by a hair each time, so that no search is
// kept from the last.
void BM_OrbitDecaySearch18Years(benchmark::State& state) {
    TleElements elements;
    ConvertTleElements(state.range(0) == 0 ? NearEarthRecord() : IssRecord(), &elements);
    const double anomaly = elements.meanAnomaly;
    int n = 0;
    for (auto _ : state) {
        elements.meanAnomaly = anomaly + 1e-9 * (++n);
        benchmark::DoNotOptimize(OrbitDecayedBy(elements, 18.0 * 365.25 * 1440.0));
    }
    state.SetLabel(state.range(0) == 0 ? "target under 10 ms" : "target under 100 us");
}
BENCHMARK(BM_OrbitDecaySearch18Years)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every pass of one day, as the pass view lists them. The step-by-step scan the search made
// before it stepped over the spans the pass bounds clear took 259 evaluations.
void BM_FindSatellitePasses24h(benchmark::State& state) {
    const BusyDrawsNothing busy;
    TleElements elements = PlaceIssAtLondon();
    const double latitude = DegToRad(observerLocation.latitude);
    std::uint32_t evaluations = 0;
    int passes = 0;
    for (auto _ : state) {
        evaluations = 0;
        passes = 0;
        double t = kIssStart, aos = 0.0, los = 0.0;
        while (FindSatellitePasses(CurrentObserver(), t, kIssStart + 1.0, &aos, &los, &elements, &latitude, 0, 0) == PassOutcome::Found) {
            evaluations += satelliteSearchContext.evaluations;
            ++passes;
            t = los + 1.0 / 1440.0;
        }
        evaluations += satelliteSearchContext.evaluations;
    }
    state.counters["evaluations"] = evaluations;
    state.counters["passes"] = passes;
    state.SetLabel("target under 0.1 ms and 100 evaluations (3x satellite.js's scan: make bench-peers)");
}
BENCHMARK(BM_FindSatellitePasses24h)->Unit(benchmark::kMillisecond);

// A candidate 4 minutes before the ISS's closest approach to the Moon seen from Sydney.
void RunRefinement(benchmark::State& state, int flareMode) {
    TleElements elements;
    ConvertTleElements(IssRecord(), &elements);
    observerLocation.latitude = -33.8688f;
    SetSiteLongitude(-151.2093f);
    SetSiteHeight(58);
    SetSiteZone(0);
    SatelliteEventContext context;
    context.observer = CurrentObserver();
    context.flareMode = flareMode;
    double time = 0.0, angle = 0.0;
    constexpr double kCandidate = 2454732.00219411 - 4.0 / 1440.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RefineSatelliteEvent(context, kCandidate, kCandidate, &elements, &time, &angle));
    }
    state.counters["evaluations"] = context.evaluations;
    state.SetLabel("target under 5 ms");
}

void BM_RefineSatelliteEvent_Transit(benchmark::State& state) { RunRefinement(state, 0); }
BENCHMARK(BM_RefineSatelliteEvent_Transit)->Unit(benchmark::kMillisecond);

void BM_RefineSatelliteEvent_Flare(benchmark::State& state) { RunRefinement(state, 1); }
BENCHMARK(BM_RefineSatelliteEvent_Flare)->Unit(benchmark::kMillisecond);

// ---- The satellite form's searches and Sky View -------------------------------------------

// A satellite database of `sets` in a temporary install folder, open as the form opens it,
// and the form's state at 2008-09-21 0h in London (no form on screen: nothing is drawn, the
// busy indicator the form's wait cursor).
class FormDatabase {
public:
    explicit FormDatabase(const std::vector<SatelliteRecord>& sets) {
        TakeBenchWorld();
        root_ = std::filesystem::temp_directory_path() / ("vk-bench-satellites-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "install" / "data");
        platform::SetInstallRoot(root_ / "install");
        platform::SetHomeRoot(root_ / "home");
        RecordFileImage image;
        image.creator = kCreatorSatellites;
        image.recordSize = kSatelliteRecordSize;
        for (const SatelliteRecord& r : sets) EncodeSatelliteRecord(r, image.Append());
        WriteRecordFileImage(root_ / "install" / "data" / kSatelliteFile, image);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        PlaceIssAtLondon();
        SetSiteLatitude(51.5074f);
        SatellitesAssistantState& s = satellitesAssistant;
        s = SatellitesAssistantState{};
        s.formYear = 2008, s.formMonth = 9, s.formDay = 21;
        s.passTable.assign(kMaxResultRows, SatellitePass{});
        s.currentSatellite = 0;
        LoadCurrentSatellite();
    }
    std::filesystem::path Home() const { return root_ / "home"; }
    ~FormDatabase() {
        CloseDb(satelliteDb);
        satellitesAssistant = SatellitesAssistantState{};
        std::filesystem::remove_all(root_);
    }

private:
    BusyDrawsNothing busy_;
    std::filesystem::path root_;
};

// Near-Earth sets spread over the sky: the ISS's orbit turned in node and anomaly.
std::vector<SatelliteRecord> NearEarthSets(int count) {
    std::vector<SatelliteRecord> sets;
    for (int i = 0; i < count; ++i) {
        SatelliteRecord r = IssRecord();
        std::snprintf(r.name, sizeof r.name, "SAT %d", i);
        char field[16];
        std::snprintf(field, sizeof field, "%8.4f", std::fmod(247.4627 + 7.3 * i, 360.0));
        std::memcpy(r.line2 + 17, field, 8);
        std::snprintf(field, sizeof field, "%8.4f", std::fmod(325.0288 + 41.0 * i, 360.0));
        std::memcpy(r.line2 + 43, field, 8);
        r.line2[68] = static_cast<char>('0' + ElementLineChecksum(r.line2));
        sets.push_back(r);
    }
    return sets;
}

void ReportSearchCost(benchmark::State& state, const char* target) {
    state.counters["rows"] = satellitesAssistant.listValid;
    state.counters["pass searches"] = static_cast<double>(satelliteSearchCost.passSearches);
    state.counters["evaluations"] = static_cast<double>(satelliteSearchCost.evaluations);
    state.SetLabel(target);
}

// The Next view over 200 near-Earth sets: "Visible" (30 rows come soon), and ">45°" (most
// passes are searched and refused, the cost of a whole database).
void BM_NextSearch200Sets(benchmark::State& state) {
    FormDatabase db(NearEarthSets(200));
    satellitesAssistant.viewMode = satellites_form::kNext;
    satellitesAssistant.elevationChoice = static_cast<int>(state.range(0));
    for (auto _ : state) {
        satellitesAssistant.listValid = 0;
        SearchAllSatellitePasses(CurrentObserver());
    }
    ReportSearchCost(state, "target under 1 s");
}
BENCHMARK(BM_NextSearch200Sets)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

// The Pass view of the ISS: 30 rows or 30 days.
void BM_PassSearch30Days(benchmark::State& state) {
    FormDatabase db({IssRecord()});
    satellitesAssistant.viewMode = satellites_form::kPass;
    for (auto _ : state) {
        satellitesAssistant.listValid = 0;
        SearchSatellitePasses(CurrentObserver(), 0);
    }
    ReportSearchCost(state, "target under 200 ms");
}
BENCHMARK(BM_PassSearch30Days)->Unit(benchmark::kMillisecond);

// The Sky View's 40 records: the Sun, the Moon and 38 track positions of one orbit.
void BM_SkyViewRecords(benchmark::State& state) {
    FormDatabase db({IssRecord()});
    satellitesAssistant.formHour = 12;
    for (auto _ : state) benchmark::DoNotOptimize(BuildSatelliteSkyRecords(CurrentObserver(), 0, -1));
    state.SetLabel("target under 20 ms");
}
BENCHMARK(BM_SkyViewRecords)->Unit(benchmark::kMillisecond);

// The Export button over 1000 records: memo files of about 3.6 KB each into the user's
// lists folder (emptied between runs, so that the names do not pile up).
void BM_ExportSatellites1000(benchmark::State& state) {
    FormDatabase db(NearEarthSets(1000));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(db.Home() / "userlists");
        std::filesystem::create_directories(db.Home() / "userlists");
        state.ResumeTiming();
        ExportSatellites();
    }
    state.SetLabel("target under 200 ms");
}
BENCHMARK(BM_ExportSatellites1000)->Unit(benchmark::kMillisecond);

// The ISS's set under another catalogue number (five digits), its checksums made again.
SatelliteRecord RenumberedIssRecord(int number) {
    SatelliteRecord r = IssRecord();
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", number % 100000);
    std::memcpy(r.line1 + 2, digits, 5);
    std::memcpy(r.line2 + 2, digits, 5);
    r.line1[68] = static_cast<char>('0' + ElementLineChecksum(r.line1));
    r.line2[68] = static_cast<char>('0' + ElementLineChecksum(r.line2));
    return r;
}

// The user's element file opened for writing, its folder made; null (and the bench
// skipped) when it cannot be.
std::FILE* CreateUserElementFile(benchmark::State& state) {
    const std::filesystem::path file = UserElementFilePath();
    std::filesystem::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) state.SkipWithError("the element file could not be written");
    return f;
}

// The user's element file of 70,000 sets (catalogue numbers 10000 to 79999) merged into the
// writable copy, which already holds the first 20,000 with an older epoch: the reading and
// line checks, the merge by catalogue number, and the copy written with the 65,534 sets it
// can hold (the rest refused with a message). The file is merged afresh each time.
void BM_ImportElementFile70000(benchmark::State& state) {
    std::vector<SatelliteRecord> older;
    std::string text;
    for (int i = 0; i < 70000; ++i) {
        SatelliteRecord r = RenumberedIssRecord(10000 + i);
        std::snprintf(r.name, sizeof r.name, "SAT %d", i);
        text += std::string(r.name) + "\n" + r.line1 + "\n" + r.line2 + "\n";
        if (i < 20000) {
            std::memcpy(r.line1 + 20, "200", 3);
            r.line1[68] = static_cast<char>('0' + ElementLineChecksum(r.line1));
            older.push_back(r);
        }
    }
    FormDatabase db(older);
    std::FILE* f = CreateUserElementFile(state);
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    const std::filesystem::path copy = satelliteDb->path;
    const std::filesystem::path saved = copy.string() + ".bench";
    std::filesystem::copy_file(copy, saved, std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state) {
        state.PauseTiming();
        CloseDb(satelliteDb);
        std::filesystem::copy_file(saved, copy, std::filesystem::copy_options::overwrite_existing);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        SetPreferenceDouble(pref::elementFileDate, 0.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportUserElementFile());
    }
    state.counters["records"] = GetSatelliteCount();
    state.SetLabel("target under 1 s");
}
BENCHMARK(BM_ImportElementFile70000)->Unit(benchmark::kMillisecond);

// The peak memory of importing the user's element file, in a child process (forked: the
// bench's own pages count only where the child touches them): a file of 16 MB, the most
// that is read (about 100,000 sets, most of them new numbers past the 65,534 the database
// holds), and one of 100 MB, which is refused before it is read: nothing is taken and next
// to nothing is held (the bench checks that the database stayed empty).
void BM_ImportElementFilePeakMemory(benchmark::State& state) {
    const std::uintmax_t bytes = static_cast<std::uintmax_t>(state.range(0)) << 20;
    const bool refused = bytes > kMaxElementFileBytes;
    FormDatabase db({});
    std::FILE* f = CreateUserElementFile(state);
    if (!f) return;
    // Written set by set, so that the bench itself never holds the file.
    std::uintmax_t written = 0;
    for (int i = 0; written < bytes; ++i) {
        const SatelliteRecord r = RenumberedIssRecord(i);
        char set[200];
        const int n = std::snprintf(set, sizeof set, "SAT %-20d\n%s\n%s\n", i, r.line1, r.line2);
        if (written + static_cast<std::uintmax_t>(n) > bytes) break;
        std::fwrite(set, 1, static_cast<std::size_t>(n), f);
        written += static_cast<std::uintmax_t>(n);
    }
    std::fclose(f);
    long peak = 0;
    int records = 0;
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            SetPreferenceDouble(pref::elementFileDate, 0.0);
            ImportUserElementFile();
            ::_exit(0);
        }
        int status = 0;
        struct rusage usage {};
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
            state.SkipWithError("the import could not be run");
            return;
        }
        peak = std::max(peak, usage.ru_maxrss);
        CloseDb(satelliteDb);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        records = GetSatelliteCount();
        std::filesystem::remove(satelliteDb->path);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
    }
    std::filesystem::remove(UserElementFilePath());
    if (refused && records != 0) {
        state.SkipWithError("the file over the 16 MB limit was read");
        return;
    }
    if (!refused && records != static_cast<int>(kMaxSatelliteRecords)) {
        state.SkipWithError(("the import took " + std::to_string(records) + " sets, not 65534").c_str());
        return;
    }
    state.counters["file_MB"] = static_cast<double>(written) / (1 << 20);
    state.counters["sets_taken"] = records;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.SetLabel(refused ? "refused before it is read, as it should be: no set taken; target: peak under 16 MB"
                           : "target: peak under 100 MB");
}
BENCHMARK(BM_ImportElementFilePeakMemory)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reading and line check of an element file of 70,000 three-line sets, from text in
// memory: the part of the import that grows with the file, without the disk and the merge.
void BM_ReadElementFile70000(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 70000; ++i) {
        SatelliteRecord r = RenumberedIssRecord(10000 + i);
        std::snprintf(r.name, sizeof r.name, "SAT %d", i);
        text += std::string(r.name) + "\n" + r.line1 + "\n" + r.line2 + "\n";
    }
    std::size_t sets = 0;
    for (auto _ : state) {
        const ElementFileSets read = ReadElementFile(text);
        sets = read.sets.size();
        benchmark::DoNotOptimize(read.sets.data());
    }
    state.counters["sets"] = static_cast<double>(sets);
    state.SetLabel("target under 100 ms");
}
BENCHMARK(BM_ReadElementFile70000)->Unit(benchmark::kMillisecond);

// The satellite form on the program's screen at scale 2 over `sets`, and the time of
// `timed` on the program's thread, after `prepare` (not timed) on each iteration.
void TimeOnSatelliteForm(benchmark::State& state, const char* name, const std::vector<SatelliteRecord>& sets,
                         const std::function<void()>& prepare, const std::function<void()>& timed) {
    namespace hl = platform::headless;
    ProgramOnScreen program(name);
    FormDatabase db(sets);
    hl::Call([] {
        satellitesAssistant.formYear = -1;
        preferences.word[pref::lastSatellite] = 0;
        GotoForm(FormId::Satellites);
    });
    bool shown = false;
    hl::Call([&] { shown = GetCurrentFormId() == FormNumber(FormId::Satellites) && satellitesAssistant.recordLoaded; });
    if (!shown) state.SkipWithError("the satellite form did not come up");
    for (auto _ : state) {
        double seconds = 0.0;
        hl::Call([&] {
            prepare();
            const auto start = std::chrono::steady_clock::now();
            timed();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        state.SetIterationTime(seconds);
    }
    hl::Call([] { CloseSatellitesAssistant(); });
}

// A search of the satellite form as the user starts it, the list drawn as it fills: the
// Pass view of the ISS (30 rows, a long search that shows its progress) and the Next view
// over 200 near-Earth sets (30 rows kept in order as they come).
void RunSearchOnScreen(benchmark::State& state, int view, const std::vector<SatelliteRecord>& sets) {
    int rows = 0;
    TimeOnSatelliteForm(
        state, "vk-bench-search", sets,
        [view] {
            SatellitesAssistantState& s = satellitesAssistant;
            s.formYear = 2008, s.formMonth = 9, s.formDay = 21, s.formHour = 0, s.formMinute = 0, s.formSecond = 0;
            s.viewMode = view;
            s.listValid = 0;
        },
        [view, &rows] {
            // Drawn on the form, as its view command runs the search.
            DrawOnForm(GetActiveForm(), [view] {
                satellitesAssistant.transitMode = satellitesAssistant.flareMode = 0;
                const Observer observer = CurrentObserver();
                if (view == satellites_form::kPass) SearchSatellitePasses(observer, satellitesAssistant.currentSatellite);
                else SearchAllSatellitePasses(observer);
            });
            rows = satellitesAssistant.listValid;
        });
    state.counters["rows"] = rows;
    state.SetLabel("target under 50 ms");
}

void BM_PassSearchOnScreen(benchmark::State& state) { RunSearchOnScreen(state, satellites_form::kPass, {IssRecord()}); }
BENCHMARK(BM_PassSearchOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NextSearchOnScreen200Sets(benchmark::State& state) {
    RunSearchOnScreen(state, satellites_form::kNext, NearEarthSets(200));
}
BENCHMARK(BM_NextSearchOnScreen200Sets)->UseManualTime()->Unit(benchmark::kMillisecond);

// One Info view refresh at scale 2 on the program's screen: the position, one orbit of the
// ground track, the world map and the three text blocks.
void BM_InfoRefreshScale2(benchmark::State& state) {
    TimeOnSatelliteForm(state, "vk-bench-info", {IssRecord()}, [] {}, [] {
        DrawOnForm(GetActiveForm(), [] { DrawSatelliteDataPage(CurrentObserver(), satellitesAssistant.currentSatellite); });
    });
    state.SetLabel("target under 10 ms");
}
BENCHMARK(BM_InfoRefreshScale2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
