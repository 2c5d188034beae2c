// The sky chart's redraw budget at scale 2 with the default catalogs (the data builder's
// output, `make data`; without it these benchmarks say so and skip): a full DrawChart in
// the sky map at zoom 2, 5 and 9 and in the horizon view at zoom 2, with "Obj. Drilldown"
// on (and once without, to show the deep-sky layer's share) and a selection list of 1000
// objects; the same redraw with the Hipparcos 110K and Tycho 390K star levels for every chart
// type and zoom, the first one after such a level's file opens, and that first drawing's page
// faults and instructions against a later one's; one ShiftChart step of a drag; and tap
// identification with full buffers. Each prints its target beside its figure.
#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "catalog/catalog_set.h"
#include "catalog/chart_buffers.h"
#include "catalog/databases.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "chart/chart_form.h"
#include "chart/chart_shift.h"
#include "chart/chart_sky_taps.h"
#include "chart/chart_tap.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/star_layers.h"
#include "sky/engine/sky_view_chart.h"

#include "bench_world.h"

namespace {

namespace hl = platform::headless;

constexpr int kListSize = 1000;

// Where the data builder left the catalogs: beside this program (a build tree) or in the
// main build tree.
std::filesystem::path FindData() {
    for (const std::filesystem::path& p : {platform::InstallRoot() / "data", std::filesystem::path("build/data")})
        if (std::filesystem::exists(p / kDefaultStarsFile) && std::filesystem::exists(p / "velkarion_obj_1k.ppc"))
            return p.parent_path();
    return {};
}

// Once per run, and again after another set-up: the headless screen at scale 2, the
// catalogs, a list of 1000 objects, the chart's bitmaps and a "screen" to show the chart on.
struct ChartBench {
    std::uint64_t world = TakeBenchWorld();
    bool ready = false;
    DrawWindow* screen = nullptr;

    ChartBench() {
        const std::filesystem::path install = FindData();
        if (install.empty()) return;
        hl::Options options;
        options.scale = 2;
        hl::Install(options);
        platform::SetInstallRoot(install);
        platform::LoadResources();
        SetDefaultSettings();
        InitScreenScale();
        CreateSchemeBrushes();
        SetSiteLatitude(48.2f);
        SetSiteLongitude(-16.4f);
        SetSiteZone(60);
        SetChartSetting(pref::timeUpdateMode, 1);
        SetChartSetting(pref::objDrilldown, 1);
        SetChartSetting(pref::showObjNames, 1);
        SetObservingDateTime(2024, 5, 10, 22, 30, 0);
        // The whole-sky, visible-sky and equatorial modes draw through the sky views, as the
        // program installs them.
        chartSkyModes.draw = &DrawChartSkyView;
        chartSkyModes.drag = &DragChartSkyView;
        chartSkyModes.tap = &TapChartSkyView;
        OpenCatalogDatabases(1);
        AllocBrightStarsList();
        AllocChartBuffers();
        LoadStarTable(0);
        AllocSelectionList();
        std::mt19937 random(5);
        std::uniform_real_distribution<float> ra(0.0f, 24.0f), dec(-40.0f, 89.0f);
        std::uniform_int_distribution<int> type(1, 20);
        const int n = std::min(kListSize, selectionList.capacity);
        for (int i = 0; i < n; ++i) {
            SelectionRecord& r = selectionList.records[i];
            std::snprintf(r.label, sizeof r.label, "NGC %d", 100 + i);
            r.objectNumber = 100 + i;
            r.catalogCode = 42;
            r.typeCode = static_cast<std::int16_t>(type(random));
            r.rightAscension = ra(random);
            r.declination = dec(random);
            r.magnitude10 = 90;
            r.sizeA = 8;
            r.sizeB = 4;
            selectionList.index[i] = i;
            selectionListPtr[i] = &r;
        }
        selectionList.recordCount = selectionList.indexCount = n;
        int width = 0, height = 0;
        GetScreenSize(&width, &height);
        chartState.offscreen = CreateOffscreenDIB(width, height, 16);
        screen = CreateOffscreenDIB(width, height, 16);
        chartSelectionIndex = 0;
        ready = chartState.offscreen && screen;
    }
};

// Made again when another benchmark has made the state since; the one before is left as it
// is, its buffers having been the program's to free.
ChartBench& Bench() {
    static ChartBench* bench = nullptr;
    if (!bench || !HoldsBenchWorld(bench->world)) bench = new ChartBench;
    return *bench;
}

bool Usable(benchmark::State& state) {
    if (Bench().ready) return true;
    state.SkipWithError("the default catalogs are not built (make data)");
    return false;
}

void UseMode(int mode, int zoom) {
    SetChartSetting(pref::chartMode, mode);
    chartZoom = SetChartZoom(zoom);
    chartState.horizonZoom = chartState.otherZoom = zoom;
    SetDrawWindow(Bench().screen);
    DrawChart();   // the projection is made once; the redraws below repaint
}

void BM_DrawChart(benchmark::State& state) {
    if (!Usable(state)) return;
    const int mode = static_cast<int>(state.range(0));
    const int zoom = static_cast<int>(state.range(1));
    const int drilldown = static_cast<int>(state.range(2));
    SetChartSetting(pref::objDrilldown, drilldown);
    UseMode(mode, zoom);
    for (auto _ : state) DrawChart();
    SetChartSetting(pref::objDrilldown, 1);
    const bool fast = mode == kChartModeSkyMap && zoom == 2;
    state.SetLabel(std::string(mode == kChartModeSkyMap ? "sky map" : "horizon view") +
                   (drilldown ? "" : ", without the deep-sky layer") + ", target " + (fast ? "2 ms" : "5 ms"));
}

// The star level chosen (its choice before in `saved`, for the benchmark to give back) and
// the chart drawn once in the mode at the zoom; false, the benchmark skipped and the choice
// given back, when that level is not built.
bool UseStarLevel(benchmark::State& state, int level, int mode, int zoom, int* saved) {
    *saved = ChartSetting(pref::stellarCatalogChoice);
    SetChartSetting(pref::stellarCatalogChoice, level);
    UseMode(mode, zoom);
    if (starCatalogLevel == level) return true;
    SetChartSetting(pref::stellarCatalogChoice, *saved);
    state.SkipWithError("that star level is not built (make data)");
    return false;
}

// The faint-star levels: a full redraw with "Tycho 390K" or "Hipparcos 110K" chosen, for
// every chart type and zoom. The cost follows the stars in view, not the records touched.
void BM_DrawChartStarLevel(benchmark::State& state) {
    if (!Usable(state)) return;
    const int level = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    const int zoom = static_cast<int>(state.range(2));
    int saved = 0;
    if (!UseStarLevel(state, level, mode, zoom, &saved)) return;
    for (auto _ : state) DrawChart();
    SetChartSetting(pref::stellarCatalogChoice, saved);
    static const char* const kModes[] = {"sky map", "horizon view", "whole sky", "visible sky", "equatorial sky"};
    const bool tycho = level == kStarLevelTycho390k;
    state.SetLabel(std::string(tycho ? "Tycho 390K, " : "Hipparcos 110K, ") + kModes[mode] + ", zoom " +
                   std::to_string(zoom) + ", target " + (tycho ? "4 ms" : "2 ms"));
}

// The first redraw after the level's file opens: the file is then taken into memory, and
// the layer works out the unit vector of each star it draws in a sky view (and, for a file
// made before its zones carried their order, puts each zone it reads brightest first). Paid
// once per opening; the redraws above are what a scroll or a new minute costs.
void BM_DrawChartStarLevelOpening(benchmark::State& state) {
    if (!Usable(state)) return;
    const int level = static_cast<int>(state.range(0));
    int saved = 0;
    if (!UseStarLevel(state, level, kChartModeWholeSky, 5, &saved)) return;
    for (auto _ : state) {
        state.PauseTiming();
        ResetStarCatalogLevel();
        chartZoom = SetChartZoom(5);
        state.ResumeTiming();
        DrawChart();
    }
    SetChartSetting(pref::stellarCatalogChoice, saved);
    state.SetLabel(std::string(level == kStarLevelTycho390k ? "Tycho 390K" : "Hipparcos 110K") +
                   ", whole sky, zoom 5, once per opening of the file" +
                   (stellarDb && !StellarRecordsOrdered(*stellarDb, starsPerRecord) ? " (a file without its zones' order)" : "") +
                   "; target within 20 ms of a redraw");
}

// The instructions the program runs itself (the kernel's left out), where the processor
// lets them be counted; a machine without the counter (most virtual ones) reads none.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr a{};
        a.type = PERF_TYPE_HARDWARE;
        a.size = sizeof a;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    bool Counts() const { return fd_ >= 0; }
    std::uint64_t Read() const {
        std::uint64_t n = 0;
        if (fd_ < 0 || ::read(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return 0;
        return n;
    }

private:
    int fd_ = -1;
};

// What one drawing cost: its minor page faults (getrusage: steady whatever the load) and,
// where they can be counted, its instructions.
struct DrawingCost {
    double faults = 0.0;
    double instructions = 0.0;
};

template <typename Draw>
DrawingCost CostOf(const InstructionCounter& counter, Draw draw) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const std::uint64_t start = counter.Read();
    draw();
    const std::uint64_t end = counter.Read();
    ::getrusage(RUSAGE_SELF, &after);
    return DrawingCost{static_cast<double>(after.ru_minflt - before.ru_minflt), static_cast<double>(end - start)};
}

// The first drawing at 5 degrees after the level's file opened (at the start, or when the
// "Card Catalog" changes) against later ones: the first reads what the drawing needs of the
// file and keeps no more, so that it costs at most twice the page faults and instructions
// of a later drawing of a field not drawn before (the chart turned elsewhere: the file's band
// there is read for the first time too). A redraw of the very same field, which reads
// nothing new, is printed beside. Timed: the first drawing.
constexpr int kFiveDegrees = 9;  // the zoom level of a field of 5 degrees

void BM_DrawChartStarLevelFirstDrawing(benchmark::State& state) {
    if (!Usable(state)) return;
    const int level = static_cast<int>(state.range(0));
    int saved = 0;
    if (!UseStarLevel(state, level, kChartModeWholeSky, kFiveDegrees, &saved)) return;
    float turn = 0.0f, altitude = 0.0f;
    GetChartCentre(&turn, &altitude, nullptr);
    const InstructionCounter counter;
    DrawingCost first, again, elsewhere;
    const auto add = [](DrawingCost& sum, const DrawingCost& one) {
        sum.faults += one.faults;
        sum.instructions += one.instructions;
    };
    for (auto _ : state) {
        state.PauseTiming();
        ResetStarCatalogLevel();
        chartZoom = SetChartZoom(kFiveDegrees);
        SetChartSkyCentre(turn, altitude);
        state.ResumeTiming();
        add(first, CostOf(counter, [] { DrawChart(); }));
        state.PauseTiming();
        add(again, CostOf(counter, [] { DrawChart(); }));
        // A field a quarter turn away, not drawn since the file opened.
        SetChartSkyCentre(std::fmod(turn + 90.0f, 360.0f), altitude);
        add(elsewhere, CostOf(counter, [] { DrawChart(); }));
        state.ResumeTiming();
    }
    SetChartSkyCentre(turn, altitude);
    SetChartSetting(pref::stellarCatalogChoice, saved);
    const double n = static_cast<double>(state.iterations());
    state.counters["first_faults"] = first.faults / n;
    state.counters["elsewhere_faults"] = elsewhere.faults / n;
    state.counters["again_faults"] = again.faults / n;
    // Ratios over at least one.
    const auto ratio = [n](double a, double b) { return a / std::max(b, n); };
    char text[240];
    if (counter.Counts()) {
        state.counters["first_instructions"] = first.instructions / n;
        state.counters["elsewhere_instructions"] = elsewhere.instructions / n;
        state.counters["again_instructions"] = again.instructions / n;
        std::snprintf(text, sizeof text,
                      "faults %.1fx, instructions %.2fx a later drawing elsewhere (%.1fx, %.2fx a redraw)",
                      ratio(first.faults, elsewhere.faults), ratio(first.instructions, elsewhere.instructions),
                      ratio(first.faults, again.faults), ratio(first.instructions, again.instructions));
    } else {
        std::snprintf(text, sizeof text,
                      "faults %.1fx a later drawing elsewhere (%.1fx a redraw); instructions: no counter here, "
                      "callgrind",
                      ratio(first.faults, elsewhere.faults), ratio(first.faults, again.faults));
    }
    state.SetLabel(std::string(level == kStarLevelTycho390k ? "Tycho 390K" : "Hipparcos 110K") +
                   ", whole sky, 5 degrees, the first drawing after the file opens: " + text + "; target at most 2x");
}

void StarLevelArguments(benchmark::internal::Benchmark* b) {
    for (int level : {kStarLevelHip110k, kStarLevelTycho390k})
        for (int mode = kChartModeSkyMap; mode <= kChartModeEquatorialSky; ++mode)
            for (int zoom = 0; zoom < kZoomLevels; ++zoom) b->Args({level, mode, zoom});
}

void BM_ShiftChart(benchmark::State& state) {
    if (!Usable(state)) return;
    UseMode(kChartModeSkyMap, 5);
    int dx = 0;
    for (auto _ : state) {
        dx = (dx + 4) % 80;
        benchmark::DoNotOptimize(ShiftChart(chartState.offscreen, dx, dx / 2));
    }
    state.SetLabel("one step, target 2 ms");
}

// Full buffers: 1999 faint stars and 899 objects far from the tap, so that every search
// runs to its end.
void FillBuffers() {
    for (int k = 0; k < kStarBufferEntries - 1; ++k)
        PutStarBufferEntry(k, {static_cast<std::uint32_t>(k), static_cast<std::int16_t>(1000 + k % 50), 5});
    PutStarBufferEnd(kStarBufferEntries - 1);
    for (int k = 0; k < kObjectBufferEntries - 1; ++k)
        PutObjectBufferEntry(k, {0, 42, 0, 0, 0, 0, static_cast<std::int16_t>(1000 + k % 50), 5});
    PutObjectBufferEnd(kObjectBufferEntries - 1);
}

void BM_FindNearestChartObject(benchmark::State& state) {
    if (!Usable(state)) return;
    UseMode(kChartModeSkyMap, 9);
    FillBuffers();
    for (auto _ : state) {
        const ChartTapFind find = FindNearestChartObject(3, 3, 14);
        SelectChartTapFind(find);
        benchmark::DoNotOptimize(find.kind);
    }
    state.SetLabel("target 100 us");
}

void BM_IdentifyChartTap(benchmark::State& state) {
    if (!Usable(state)) return;
    UseMode(kChartModeSkyMap, 9);
    FillBuffers();
    SetChartSetting(pref::chartTapAction, 1);
    SetDrawWindow(Bench().screen);
    const int y = chartState.chartRect.y + 40;
    for (auto _ : state) {
        penTapArmed = 1;
        benchmark::DoNotOptimize(IdentifyChartTap(60, y));
    }
    state.SetLabel("with the cursor redraw, target 1 ms");
}

}  // namespace

BENCHMARK(BM_DrawChart)
    ->Args({kChartModeSkyMap, 2, 1})
    ->Args({kChartModeSkyMap, 5, 1})
    ->Args({kChartModeSkyMap, 9, 1})
    ->Args({kChartModeHorizon, 2, 1})
    ->Args({kChartModeSkyMap, 2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawChartStarLevel)->Apply(StarLevelArguments)->MinTime(0.05)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawChartStarLevelOpening)->Arg(kStarLevelHip110k)->Arg(kStarLevelTycho390k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawChartStarLevelFirstDrawing)
    ->Arg(kStarLevelHip110k)
    ->Arg(kStarLevelTycho390k)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearestChartObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentifyChartTap)->Unit(benchmark::kMicrosecond);
