// Costs of the solar eclipse computations. The eclipse form fits the elements once per
// selected eclipse; every tap on the map page refines the local circumstances five times;
// the information page searches the contacts at a place; the map track takes up to 60
// instants of the umbra with the ten limit latitudes each; the Diagram page sweeps the
// limit curves over the globe. The eclipse form builds its list of six eclipses, and the
// planet assistant's Events view searches a year of events when it redraws. The Map page
// computes its track once per eclipse and redraws the whole map at every pen move of a drag;
// in the program the page opens on a newly selected eclipse within 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "astro/quick_sun_moon.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "eclipses/bessel_elements.h"
#include "eclipses/central_line.h"
#include "eclipses/eclipse_form.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_limits_drawing.h"
#include "eclipses/eclipse_list.h"
#include "eclipses/eclipse_map.h"
#include "eclipses/eclipse_path.h"
#include "eclipses/eclipse_state.h"
#include "eclipses/local_circumstances.h"
#include "eclipses/event_list.h"
#include "eclipses/event_search.h"
#include "eclipses/umbra_ground.h"
#include "platform/headless.h"
#include "bench_world.h"
#include "program_on_screen.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/draw_targets.h"
#include "shell/world_map.h"

namespace {

// Delta T comes from the observing year; the rest of the instant is left as it is.
void SetObservingYear(int year) {
    ObservingDateTime t = observingDateTime;
    t.year = year;
    SetObservingInstant(t);
}

// 2017 August 21 with the series and a fixed Delta T.
void UseEclipseOf2017() {
    SetObservingYear(2017);
    SetPreferenceFloat(pref::deltaTUser, 70.3f);
    SelectPositionSource(0);
}

const BesselElements& Elements2017() {
    static BesselElements elements = [] {
        BesselElements e;
        FitBesselElements(&e, 2017, 8, 21, 18);
        return e;
    }();
    return elements;
}

void BM_FitBesselElements(benchmark::State& state) {
    BesselElements elements;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitBesselElements(&elements, 2017, 8, 21, 18));
        benchmark::ClobberMemory();
    }
    state.SetLabel("nine long-series evaluations");
}
BENCHMARK(BM_FitBesselElements)->Unit(benchmark::kMillisecond);

void BM_GetLocalCircumstances(benchmark::State& state) {
    const BesselElements& elements = Elements2017();
    LocalCircumstances out;
    double latitude = 36.16;
    for (auto _ : state) {
        double t = 18.4;
        benchmark::DoNotOptimize(GetLocalCircumstances(elements, 0, latitude, 86.78, 0.0, 70.3, &t, &out));
        benchmark::DoNotOptimize(out);
        latitude = latitude < 40.0 ? latitude + 0.01 : 36.16;
    }
    state.SetLabel("target under 2 us");
}
BENCHMARK(BM_GetLocalCircumstances);

void BM_FindLocalContacts(benchmark::State& state) {
    UseEclipseOf2017();
    LocalEclipse local;
    for (auto _ : state) {
        FindLocalContacts(MakeInstant(UtObserver(CurrentObserver()), 2017, 8, 21, 18, 30), &local, 36.1627, 86.7816);
        benchmark::DoNotOptimize(local);
    }
    state.SetLabel("target under 30 ms");
}
BENCHMARK(BM_FindLocalContacts)->Unit(benchmark::kMillisecond);

// The map track: 60 instants five minutes apart, each with the umbra and the limit
// latitudes of magnitudes 0, 0.25, 0.5, 0.75 and 0.99 on both sides.
void BM_LocalEclipseTrack(benchmark::State& state) {
    UseEclipseOf2017();
    const BesselElements& elements = Elements2017();
    const Observer ut = UtObserver(CurrentObserver());
    LocalEclipse local;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            const int minute = 15 * 60 + 5 * i;
            if (GetLocalEclipse(MakeInstant(ut, 2017, 8, 21, 0, minute), &local)) {
                for (double magnitude : {0.0, 0.25, 0.5, 0.75, 0.99}) {
                    benchmark::DoNotOptimize(GetLimitLatitude(elements, local.pointLongitude, magnitude, 70.3, -1));
                    benchmark::DoNotOptimize(GetLimitLatitude(elements, local.pointLongitude, magnitude, 70.3, 1));
                }
            }
            benchmark::DoNotOptimize(local);
        }
    }
    state.SetLabel("target under 100 ms");
}
BENCHMARK(BM_LocalEclipseTrack)->Unit(benchmark::kMillisecond);

// The globe of the Diagram page at screen scale 2.
void BM_EclipseLimitCurves(benchmark::State& state) {
    const BesselElements& elements = Elements2017();
    auto curves = std::make_unique<LimitCurves>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ComputeEclipseLimitCurves(elements, 240, 300, 90.0, 0.0, 35.0, 2.0 * 110.0, 70.3, curves.get()));
    }
}
BENCHMARK(BM_EclipseLimitCurves)->Unit(benchmark::kMicrosecond);

void BM_BuildEclipseList(benchmark::State& state) {
    EclipseEntry* list = nullptr;
    const Observer observer = CurrentObserver();
    const Instant from = MakeInstant(UtObserver(observer), 2024, 1, 1);
    for (auto _ : state) benchmark::DoNotOptimize(BuildEclipseList(observer, from, &list, 6));
    FreeEclipseList(&list);
    state.SetLabel("target under 20 ms");
}
BENCHMARK(BM_BuildEclipseList)->Unit(benchmark::kMillisecond);

// Selecting 2024 April 8 in the eclipse form: the instant refined, the elements fitted,
// the central point and line ends, and the Sun and Moon tables, from the listed row.
void BM_SelectSolarEclipse(benchmark::State& state) {
    SetObservingYear(2024);
    SetPreferenceFloat(pref::deltaTUser, 69.0f);
    const EclipseEntry listed{1, 4.0, 2024, 4, 8, 18, 20, 0, 0, -1};
    for (auto _ : state) {
        EclipseEntry entry = listed;
        ComputeSolarEntry(CurrentObserver(), &entry);
        benchmark::DoNotOptimize(entry.duration);
    }
    FreeSunTable();
    FreeMoonTable();
    state.SetLabel("target under 30 ms");
}
BENCHMARK(BM_SelectSolarEclipse)->Unit(benchmark::kMillisecond);

// The Path page's band at scale 2 (a map 480 x 240): about 90 columns of three limit
// latitudes each, which is what the page's drawing costs.
void BM_EclipsePathBand(benchmark::State& state) {
    const BesselElements& elements = Elements2017();
    auto lines = std::make_unique<EclipsePathLines>();
    for (auto _ : state) benchmark::DoNotOptimize(ComputeEclipsePath(elements, 70.3, 37.0, 480, 240, lines.get()));
    state.SetLabel("target under 20 ms");
}
BENCHMARK(BM_EclipsePathBand)->Unit(benchmark::kMillisecond);

// 370 days from 2024 January 1 with the refinements, at a site five hours behind UT.
void BM_SearchEventYear(benchmark::State& state) {
    const ObserverLocation site = observerLocation;
    SetSiteZone(-300);
    for (auto _ : state) {
        FreeEventList();
        const Observer observer = CurrentObserver();
        benchmark::DoNotOptimize(SearchEventPeriod(observer, MakeInstant(observer, 2024, 1, 1), 370));
    }
    FreeEventList();
    observerLocation = site;
    state.SetLabel("target under 200 ms");
}
BENCHMARK(BM_SearchEventYear)->Unit(benchmark::kMillisecond);
// The Map page of 2024 April 8 at screen scale 2: the form's state with the eclipse
// selected and its elements fitted, the two map halves in memory and a "screen" to copy to.
// Made for one benchmark and given back at its end: the form's state as a run starts with
// it, no screen installed, so that a program opened by a later benchmark finds no list or
// buffers of this one's (the form frees its list at closing).
struct MapPageBench {
    EclipseEntry entry{1, 4.0, 2024, 4, 8, 18, 20, 0, 0, -1};
    DrawWindow* screen = nullptr;
    DrawWindow* halves[2] = {nullptr, nullptr};

    MapPageBench() {
        TakeBenchWorld();
        platform::headless::Options options;
        options.scale = 2;
        platform::headless::Install(options);
        SetDefaultSettings();
        InitScreenScale();
        CreateSchemeBrushes();
        SetObservingYear(2024);
        SetPreferenceFloat(pref::deltaTUser, 69.0f);
        ComputeSolarEntry(CurrentObserver(), &entry);
        EclipseFormState& formState = eclipseForm;
        ComputedEclipse& computed = computedEclipse;
        GetScreenSize(&formState.formWidth, &formState.formHeight);
        formState.eclipseList = &entry;
        formState.eclipseCount = 1;
        formState.selectedRow = 0;
        formState.page = 3;
        formState.placeLatitude = computed.centralLatitude;
        formState.placeLongitude = computed.centralLongitude;
        const int top = static_cast<int>(24 * screenScale.vertical);
        formState.mapRect[0] = 0;
        formState.mapRect[1] = top;
        formState.mapRect[2] = formState.formWidth;
        formState.mapRect[3] = formState.formHeight - static_cast<int>(22 * screenScale.vertical) - top;
        // Halves of sea and land as the pictures made at set-up would be.
        for (DrawWindow*& half : halves) {
            half = CreateOffscreen(kWorldMapHalf, kWorldMapHalf);
            DrawWindow* previous = SetDrawWindow(half);
            SetForeColor(platform::Rgb(153, 153, 203));
            DrawRectangle(Bounds{0, 0, kWorldMapHalf, kWorldMapHalf}, 0);
            SetForeColor(platform::Rgb(160, 220, 80));
            for (int k = 0; k < 12; ++k) DrawRectangle(Bounds{k * 100, k * 90, 80, 300}, 0);
            SetDrawWindow(previous);
        }
        formState.mapHalves.west = halves[0];
        formState.mapHalves.east = halves[1];
        formState.mapHalves.night = preferences.word[pref::nightMode];
        formState.mapHalves.pictures = PictureCacheGeneration();
        screen = CreateOffscreen(formState.formWidth, formState.formHeight);
        computed.trackTable = static_cast<TrackRecord*>(std::calloc(kTrackCapacity, sizeof(TrackRecord)));
        computed.trackCount =
            ComputeEclipseTrack(CurrentObserver(), computed.elements, entry, computed.trackTable, kTrackCapacity);
    }
    ~MapPageBench() {
        SetDrawWindow(nullptr);
        FreeEclipseMap();
        for (DrawWindow* half : halves) DeleteOffscreen(half);
        DeleteOffscreen(screen);
        eclipseForm = EclipseFormState{};
        computedEclipse = ComputedEclipse{};
        platform::headless::Uninstall();
    }
    MapPageBench(const MapPageBench&) = delete;
    MapPageBench& operator=(const MapPageBench&) = delete;
};

void BM_ComputeEclipseTrack(benchmark::State& state) {
    MapPageBench bench;
    auto table = std::make_unique<TrackRecord[]>(kTrackCapacity);
    int count = 0;
    const Observer observer = CurrentObserver();
    for (auto _ : state) {
        count = ComputeEclipseTrack(observer, computedEclipse.elements, bench.entry, table.get(), kTrackCapacity);
        benchmark::DoNotOptimize(count);
    }
    state.SetLabel(std::to_string(count) + " records; target under 150 ms");
}
BENCHMARK(BM_ComputeEclipseTrack)->Unit(benchmark::kMillisecond);

// One step of a drag: the map moved by a few pixels and drawn whole with the track.
void BM_DrawEclipseMapDrag(benchmark::State& state) {
    MapPageBench bench;
    EclipseFormState& formState = eclipseForm;
    SetDrawWindow(bench.screen);
    int step = 0;
    for (auto _ : state) {
        formState.mapOffsetX += (step++ % 20 < 10) ? 7 : -7;
        benchmark::DoNotOptimize(DrawEclipseMap(1, formState.mapRect));
    }
    state.SetLabel("scale 2; target under 8 ms");
}
BENCHMARK(BM_DrawEclipseMapDrag)->Unit(benchmark::kMillisecond);

// ---- The Map page opening in the program --------------------------------------------------

namespace hl = platform::headless;

// An install root where `make data` made the world map pictures: the program's own, else
// the build tree's. Empty when there is none (the page then draws a graticule in their place).
std::filesystem::path InstallWithWorldMaps() {
    for (const std::filesystem::path& p : {platform::InstallRoot(), std::filesystem::path("build")}) {
        std::error_code ec;
        if (std::filesystem::exists(p / "resources" / "bitmaps" / "generated" / "6015.png", ec)) return p;
    }
    return {};
}

// A command to the eclipse form as its control sends it, then the program run until idle.
void EclipseCommand(int id) {
    hl::Call([id] {
        platform::SendMessage(formWindow, platform::kMsgCommand, platform::MakeLong(static_cast<std::uint16_t>(id), 0),
                              0);
    });
    hl::RunUntilIdle();
}

void SelectEclipseRow(int row) {
    hl::Call([row] { SetListSelection(eclipse_form::kList, row); });
    EclipseCommand(eclipse_form::kList);
}

// The Map page opened on 2024 April 8, newly selected each time (another row first), in the
// program headless at scale 2: the track computed with its progress lines and busy
// indicator, the world map drawn with the track, up to the frame presented. The first
// opening of a run also reads the map's two halves (their raw pixels, made by `make data`,
// or else the pictures decoded); with range 1 the pictures the run read are let go before
// every opening, so that each pays for that.
void BM_OpenEclipseMapPage(benchmark::State& state) {
    const bool decode = state.range(0) != 0;
    const std::filesystem::path install = InstallWithWorldMaps();
    if (install.empty()) {
        state.SkipWithError("the world map pictures are not made (make data)");
        return;
    }
    ProgramOnScreen program("vk-bench-eclipse-map", install);
    hl::Call([] {
        UseBenchSiteAt(2024, 4, 1, 20, 0);
        GotoForm(FormId::Eclipse);
    });
    hl::RunUntilIdle();
    if (GetCurrentFormId() != FormNumber(FormId::Eclipse)) {
        state.SkipWithError("the eclipse form did not come up");
        return;
    }
    EclipseCommand(eclipse_form::kYearButton);
    int row = -1;
    hl::Call([&row] {
        for (int i = 0; i < eclipseForm.eclipseCount; ++i) {
            const EclipseEntry& e = eclipseForm.eclipseList[i];
            if (e.year == 2024 && e.month == 4 && e.day == 8) row = i;
        }
    });
    if (row < 0) {
        state.SkipWithError("2024 April 8 is not listed");
        return;
    }
    for (auto _ : state) {
        EclipseCommand(eclipse_form::kListButton);
        SelectEclipseRow(row == 0 ? 1 : 0);
        SelectEclipseRow(row);
        if (decode) hl::Call([] { ClearPictureCache(); });
        const auto start = std::chrono::steady_clock::now();
        EclipseCommand(eclipse_form::kMapButton);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (eclipseForm.page != eclipse_form::kPageMap || computedEclipse.trackCount < 1) {
        state.SkipWithError("the Map page did not show the track");
        return;
    }
    if (!eclipseForm.mapHalves.west || !eclipseForm.mapHalves.east) {
        state.SkipWithError(("the world map pictures were not found under " + install.string()).c_str());
        return;
    }
    const bool raw = HasRawMapPixels(install / "resources");
    if (!decode)
        state.SetLabel("target 100 ms");
    else if (raw)
        state.SetLabel("with the map's pictures read from their raw pixels, as at a run's first opening; target within 20 ms of the above");
    else
        state.SetLabel("with the map's pictures decoded: their raw pixels are not made (make data); target 100 ms");
}
BENCHMARK(BM_OpenEclipseMapPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
