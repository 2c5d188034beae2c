#include "sky/engine/star_layers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "catalog/chart_buffers.h"
#include "catalog/constellations.h"
#include "catalog/databases.h"
#include "catalog/designations.h"
#include "catalog/star_tables.h"
#include "core/report.h"
#include "core/settings.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "shell/utilities.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_window.h"

// Font 8 is past the shared set: the largest label takes its last font.
int chartLabelFonts[4] = {2, 4, 6, 7};

namespace {

constexpr int kSizeNormal[14] = {8, 8, 8, 7, 7, 6, 5, 5, 4, 3, 2, 1, 0, 0};
constexpr int kSizeNight[14] = {7, 7, 7, 6, 6, 5, 4, 4, 3, 2, 1, 0, -1, -1};
constexpr int kSizeScale2[14] = {6, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0, -1, -2, -2};
constexpr platform::Color kWhiteKey = 0xFFFFFF;
constexpr platform::Color kBlackKey = 0x000000;

bool NightOn() { return ChartSetting(pref::nightMode) != 0; }
bool WhiteStrip() { return ChartSetting(pref::chartBackground) == kBackgroundWhite && !NightOn(); }

int ZoomIndex(int zoom) { return std::clamp(zoom, 0, 13); }


// Collects the stars drawn, keeping room for the end marker: the 2000th entry would be
// overwritten by it, so 1999 stay.
struct StarCollector {
    int count = 0;
    void Begin() {
        count = 0;
        if (starBuffer) PutStarBufferEnd(0);
    }
    void Add(std::uint32_t index, int x, int y) {
        if (!starBuffer || count >= kStarBufferEntries) return;
        PutStarBufferEntry(count++, {index, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
    void End() {
        if (!starBuffer) return;
        if (count >= kStarBufferEntries) count = kStarBufferEntries - 1;
        PutStarBufferEnd(count);
    }
};

// One full turn of azimuth in pixels at the horizontal scale (16.16) of the horizon view.
int AzimuthTurnPixels(std::int32_t scaleX) {
    return static_cast<int>(std::llabs(static_cast<long long>(scaleX) * 360 / 65536));
}

// In the horizon view an x past either side is tried one turn of azimuth towards the
// inside. False when it is still outside.
bool WrapIntoView(int* x, int xMin, int xMax, int turn, bool horizon) {
    if (*x >= xMin && *x <= xMax) return true;
    if (!horizon) return false;
    *x += *x < xMin ? turn : -turn;
    return *x >= xMin && *x <= xMax;
}

std::int32_t PixelTerm(std::int32_t v, std::int32_t scale) {
    return static_cast<std::int32_t>(((static_cast<std::int64_t>(v) * scale) >> 24) >> 10);
}

// The 8.24 angle of a star's h m s (or d ' ") by the fixed multipliers of the level files.
std::int32_t FixedParts(int a, int b, int c, std::int64_t ka, std::int64_t kb, std::int64_t kc) {
    const std::int64_t s = (static_cast<std::int64_t>(a) * 131072 * ka) / 16777216 +
                           (static_cast<std::int64_t>(b) * 131072 * kb) / 16777216 +
                           (static_cast<std::int64_t>(c) * 131072 * kc) / 16777216;
    return static_cast<std::int32_t>(s);
}

std::int32_t FixedRa(const StellarStarEntry& e) {
    return FixedParts(e.raHours, e.raMinutes, e.raSeconds, 562209904, 9370165, 156169);
}
std::int32_t FixedDec(const StellarStarEntry& e) {
    return FixedParts(e.decDegrees, e.decMinutes, e.decSeconds, 37480660, 624677, 10411);
}

// Right-ascension windows in minutes of time; a star's minute must lie strictly inside one.
struct RaWindows {
    double lo[2];
    double hi[2];
    bool Contains(double minute) const {
        return (minute > lo[0] && minute < hi[0]) || (minute > lo[1] && minute < hi[1]);
    }
};

// A window that starts at 0 h starts just before it: a minute must lie strictly inside,
// and the stars of the first minute of right ascension belong to the view too.
constexpr double kFromZeroHours = -1.0;

RaWindows MakeRaWindows(double ra, double hw) {
    if (hw >= 24.0) return {{kFromZeroHours, kFromZeroHours}, {1440.0, 1440.0}};
    if (ra - hw < 0.0) return {{(ra + 24.0 - hw) * 60.0, kFromZeroHours}, {1440.0, (ra + hw) * 60.0}};
    if (ra + hw > 24.0) return {{(ra - hw) * 60.0, kFromZeroHours}, {1440.0, (ra + hw - 24.0) * 60.0}};
    return {{(ra - hw) * 60.0, ra * 60.0 - 1.0}, {ra * 60.0 + 1.0, (ra + hw) * 60.0}};
}

// The initial right-ascension half-width (hours) of the zoom at the centre's declination.
double InitialHalfWidth(int zoom, double dec) {
    const double a = std::fabs(dec);
    switch (zoom) {
    case 5: return a < 70.0 ? 4.0 : 24.0;
    case 6: return a < 70.0 ? 2.0 : 24.0;
    case 7: return a < 70.0 ? 1.0 : 24.0;
    case 8: return a < 70.0 ? 0.5 : 24.0;
    case 9: return a < 75.0 ? 0.25 : 24.0;
    default: return a < 80.0 ? 0.1 : 24.0;
    }
}

// The entries of a zone record of the open level file.
int EntriesPerZone() {
    return std::min<int>(starsPerRecord, static_cast<int>(stellarDb->recordSize / kStellarStarEntrySize));
}

// What the faint-star layers keep of the open level file while it stays open (a file open
// read-only, whose records can't change), each part made when a drawing first needs it and
// no sooner: the level's first drawing costs about what a later one does.
//  - Each zone's entries brightest first, so that a redraw visits only the stars bright
//    enough for its zoom and not every record of the band in view. A file that carries that
//    order in its records (version 1) is read as it stands; an older file's zone is put in
//    order at its first visit.
//  - The unit vectors of the stars the last sky-view drawing turned into its view (their two
//    sines and cosines were most of that cost), by star index in the order the drawing met
//    them (ascending: zone after zone, each zone's entries in their places). A redraw of the
//    same view, or of one moved a little (a scroll, the clock's step), finds most of its
//    stars there in one walk beside its own.
// An entry's position in its zone is kept in a byte and the zone's chosen entries in a
// bit set: a zone of more entries is read as it stands.
constexpr int kMostKeptEntries = 128;
struct TurnedStars {
    std::vector<std::uint32_t> index;
    std::vector<SkyVector> vector;
};
struct KeptLevel {
    std::uint64_t openSerial = 0;  // 0: nothing kept
    int entries = 0;               // per zone
    bool inFile = false;           // the records end with their order
    // An older file: per zone, its entries' positions brightest first and their magnitudes
    // in that order, valid where `ordered` is set (the rest is never written nor read).
    std::vector<std::uint8_t> ordered;
    std::unique_ptr<std::uint8_t[]> order;
    std::unique_ptr<std::uint8_t[]> magnitudes;
    TurnedStars turned;   // by the last sky-view drawing
    TurnedStars turning;  // by the one under way
    std::size_t met = 0;  // how far this drawing walked through `turned`
};
KeptLevel keptLevel;

// The kept state of the open level, made at its first drawing; null for a file open for
// update or a zone of more than kMostKeptEntries entries.
KeptLevel* KeptLevelOfOpenFile(int entries) {
    const RecordFile* file = stellarDb.get();
    if (!file || file->mode != 0 || entries <= 0 || entries > kMostKeptEntries) return nullptr;
    if (keptLevel.openSerial == file->openSerial) return &keptLevel;
    keptLevel = KeptLevel{};
    keptLevel.entries = entries;
    keptLevel.inFile = StellarRecordsOrdered(*file, entries);
    if (!keptLevel.inFile) {
        const auto slots = static_cast<std::size_t>(GetDbRecordCount(stellarDb, 1)) * entries;
        keptLevel.ordered.assign(static_cast<std::size_t>(GetDbRecordCount(stellarDb, 1)), 0);
        // Left unwritten: a zone's part is written at its first visit.
        keptLevel.order.reset(new std::uint8_t[slots]);
        keptLevel.magnitudes.reset(new std::uint8_t[slots]);
    }
    keptLevel.openSerial = file->openSerial;
    return &keptLevel;
}

// The zone's entries brightest first and their magnitudes in that order: the record's own
// for a file that carries them, else made (a stable order, so that equal magnitudes keep
// their places) at the zone's first visit.
void ZoneOrder(KeptLevel& kept, int zone, const std::uint8_t* rec, const std::uint8_t** order,
               const std::uint8_t** magnitudes) {
    const int entries = kept.entries;
    if (kept.inFile) {
        *order = rec + static_cast<std::size_t>(entries) * kStellarStarEntrySize;
        *magnitudes = *order + entries;
        return;
    }
    const std::size_t at = static_cast<std::size_t>(zone) * entries;
    if (!kept.ordered[static_cast<std::size_t>(zone)]) {
        OrderStellarEntries(rec, entries, kept.order.get() + at, kept.magnitudes.get() + at);
        kept.ordered[static_cast<std::size_t>(zone)] = 1;
    }
    *order = kept.order.get() + at;
    *magnitudes = kept.magnitudes.get() + at;
}

// A sky-view drawing's walk through the vectors the last one turned.
void BeginTurning(KeptLevel* kept) {
    if (!kept) return;
    kept->turning.index.clear();
    kept->turning.vector.clear();
    kept->met = 0;
}
void EndTurning(KeptLevel* kept) {
    if (kept) std::swap(kept->turned, kept->turning);
}

// A star's unit vector: the last drawing's when it turned the star, else worked out. Kept
// out of line: it runs for the stars in view alone, and the loop over a zone's entries,
// which runs for every bright enough one, stays small enough to be compiled inline.
[[gnu::noinline]] SkyVector StarUnitVector(KeptLevel* kept, std::uint32_t index, std::int32_t ra, std::int32_t dec) {
    if (!kept) return SkyUnitVector(ra, dec);
    const TurnedStars& last = kept->turned;
    std::size_t& at = kept->met;
    while (at < last.index.size() && last.index[at] < index) ++at;
    const SkyVector v = at < last.index.size() && last.index[at] == index ? last.vector[at] : SkyUnitVector(ra, dec);
    kept->turning.index.push_back(index);
    kept->turning.vector.push_back(v);
    return v;
}

// Reads the zone records first..last (inclusive) of the open level file and hands each
// entry no fainter than `threshold` (sixteenths of a magnitude) with its star index to
// `use`. The magnitude byte is looked at before the entry is decoded: most of a band's
// stars are too faint for the zoom. An unreadable record is reported and skipped.
template <typename Use>
void ForEachStellarEntry(int first, int last, int threshold, Use use) {
    const int records = GetDbRecordCount(stellarDb, 1);
    first = std::max(first, 0);
    last = std::min(last, records - 1);
    if (first > last) return;
    const int perRecord = starsPerRecord;
    const int entries = EntriesPerZone();
    const auto useEntry = [&](int zone, const std::uint8_t* rec, int i) {
        StellarStarEntry e;
        DecodeStellarStarEntry(rec + static_cast<std::size_t>(i) * kStellarStarEntrySize, e);
        use(e, static_cast<std::uint32_t>(i + zone * perRecord));
    };
    KeptLevel* kept = KeptLevelOfOpenFile(entries);
    const auto visit = [&](int zone, const std::uint8_t* rec) {
        if (!kept) {
            for (int i = 0; i < entries; ++i)
                if (rec[static_cast<std::size_t>(i) * kStellarStarEntrySize + kStellarMagnitudeOffset] <= threshold)
                    useEntry(zone, rec, i);
            return;
        }
        // The zone's bright enough entries, then visited in the file's order as before. A
        // position past the zone's entries (a damaged file) is passed over.
        const std::uint8_t* order = nullptr;
        const std::uint8_t* magnitudes = nullptr;
        ZoneOrder(*kept, zone, rec, &order, &magnitudes);
        std::uint64_t chosen[kMostKeptEntries / 64] = {};
        for (int k = 0; k < entries && magnitudes[k] <= threshold; ++k) {
            const int i = order[k];
            if (i < entries) chosen[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        for (int word = 0; word < kMostKeptEntries / 64; ++word)
            for (std::uint64_t bits = chosen[word]; bits != 0; bits &= bits - 1)
                useEntry(zone, rec, word * 64 + std::countr_zero(bits));
    };
    // The declination band in place from the file held in memory, or else in one read: a seek and a
    // read per record cost more than the stars they hold. The read's buffer is kept between
    // drawings so that a redraw allocates nothing.
    const auto count = static_cast<std::uint32_t>(last - first + 1);
    const std::uint8_t* bytes = RecordBlockInMemory(stellarDb.get(), static_cast<std::uint32_t>(first), count);
    static std::vector<std::uint8_t> band;
    if (!bytes && ReadRecordBlock(stellarDb.get(), static_cast<std::uint32_t>(first), count, band) == 0)
        bytes = band.data();
    if (bytes) {
        for (int zone = first; zone <= last; ++zone)
            visit(zone, bytes + static_cast<std::size_t>(zone - first) * stellarDb->recordSize);
        return;
    }
    // A band that could not be read whole: record by record, reporting each one lost.
    for (int zone = first; zone <= last; ++zone) {
        const std::uint8_t* rec = nullptr;
        if (QueryRecord(stellarDb.get(), static_cast<std::uint32_t>(zone), &rec) != 0) {
            ShowMessage("Can't get stellar record", "");
            continue;
        }
        visit(zone, rec);
    }
}

void FinishStellarLayer(StarCollector& collector) {
    HideBusy(1);
    FlushKeyEvents();
    FlushPenEvents();
    collector.End();
}

const StarRecord* StarAt(int i) { return BrightStars() + i; }

// The part of each cell of the star strip that is not the key colour: a star's dot fills a
// few pixels of its 13 x 13 cell, and a blit of the rest would change nothing. Worked out
// for each cell when first drawn from the strip in use; width 0 for a cell with no dot,
// the whole cell for a strip whose pixels cannot be read.
struct StripCells {
    static constexpr int kRows = 7;
    bool known[kStarSizes][kRows] = {};
    Bounds dot[kStarSizes][kRows] = {};
};
StripCells stripCells;

const Bounds& StarDot(const DrawWindow* strip, int size, int row) {
    Bounds& dot = stripCells.dot[size][row];
    if (stripCells.known[size][row]) return dot;
    stripCells.known[size][row] = true;
    const int x0 = size * kStarCell, y0 = row * kStarCell;
    dot = Bounds{x0, y0, kStarCell, kStarCell};
    if (!strip->pixels || strip->bytesPerPixel != 2 || x0 + kStarCell > strip->width || y0 + kStarCell > strip->height)
        return dot;
    const std::uint16_t key = platform::ColorToPixel(strip->transparentColour) & 0x7FFF;
    int left = kStarCell, top = kStarCell, right = -1, bottom = -1;
    for (int y = 0; y < kStarCell; ++y) {
        const auto* line = reinterpret_cast<const std::uint16_t*>(
            strip->pixels + static_cast<std::ptrdiff_t>(strip->height - 1 - (y0 + y)) * strip->stride);
        for (int x = 0; x < kStarCell; ++x) {
            if ((line[x0 + x] & 0x7FFF) == key) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    dot = right < 0 ? Bounds{x0, y0, 0, 0} : Bounds{x0 + left, y0 + top, right - left + 1, bottom - top + 1};
    return dot;
}

// The strip kept in savedChartBitmap, and the colour scheme it was turned red (or not) for.
int keptStripId = 0;
std::uint64_t keptStripScheme = 0;

int StripIdFor(bool whiteGround) {
    const bool mono = ChartSetting(pref::starColorMode) == 1;
    if (whiteGround) return mono ? kStarStripWhiteMono : kStarStripWhiteColour;
    return (NightOn() || mono) ? kStarStripBlackMono : kStarStripBlackColour;
}

// The star strip for a ground, loaded once. A strip loaded for another ground, or before
// the night mode last changed (its colours then belong to the other mode), is let go first.
DrawWindow* StarStrip(bool whiteGround) {
    const int id = StripIdFor(whiteGround);
    if (savedChartBitmap && (keptStripId != id || keptStripScheme != SchemeGeneration())) FreeSavedBitmap();
    if (!savedChartBitmap) {
        savedChartBitmap = LoadBitmap16(id);
        if (savedChartBitmap) savedChartBitmap->transparentColour = whiteGround ? kWhiteKey : kBlackKey;
        keptStripId = id;
        keptStripScheme = SchemeGeneration();
        stripCells = StripCells{};
    }
    return savedChartBitmap;
}

void CopyStarCell(DrawWindow* strip, DrawWindow* window, int zoom, int sizeClass, int colourClass, int x, int y) {
    DrawWindow* target = window ? window : GetCurrentDrawWindow();
    if (!strip || !target) return;
    // Only the cell's dot: the key colour around it leaves the chart as it is.
    const int size = StarSizeIndex(zoom, sizeClass), top = StarColourRow(colourClass);
    const Bounds& dot = StarDot(strip, size, top / kStarCell);
    if (dot.width == 0) return;
    CopyBits(strip, target, dot, x - 6 + (dot.x - size * kStarCell), y - 6 + (dot.y - top), kDrawTransparent);
}

}  // namespace

// ---- The star dot ------------------------------------------------------------------------------

int StarStripId() { return StripIdFor(WhiteStrip()); }

int StarSizeIndex(int zoom, int sizeClass) {
    const int z = ZoomIndex(zoom);
    int base;
    if (static_cast<int>(screenScale.horizontal) == 2) base = kSizeScale2[z];
    else base = NightOn() ? kSizeNight[z] : kSizeNormal[z];
    return std::clamp(base + sizeClass, 0, kStarSizes - 1);
}

int StarColourRow(int colourClass) {
    if (NightOn()) return 26;
    if (colourClass >= 14) return 78;
    if (colourClass >= 8) return 65;
    if (colourClass >= 6) return 52;
    if (colourClass >= 3) return 39;
    if (colourClass >= 0) return 26;
    if (colourClass >= -3) return 13;
    return 0;
}

void DrawStar(DrawWindow* window, int zoom, int sizeClass, int colourClass, int x, int y) {
    CopyStarCell(StarStrip(WhiteStrip()), window, zoom, sizeClass, colourClass, x, y);
}

void DrawStarOnSchemeGround(int zoom, int sizeClass, int colourClass, int x, int y) {
    CopyStarCell(StarStrip(!NightOn()), nullptr, zoom, sizeClass, colourClass, x, y);
}

int StarDotReach(int zoom, int sizeClass) {
    const DrawWindow* strip = StarStrip(WhiteStrip());
    if (!strip) return kStarCell / 2;
    const int size = StarSizeIndex(zoom, sizeClass), top = StarColourRow(0);
    const Bounds& dot = StarDot(strip, size, top / kStarCell);
    if (dot.width == 0) return 0;
    // The dot's farthest pixel from the cell's middle, where CopyStarCell puts the star.
    const int middle = kStarCell / 2, left = dot.x - size * kStarCell, up = dot.y - top;
    return std::max({middle - left, left + dot.width - 1 - middle, middle - up, up + dot.height - 1 - middle});
}

// ---- Bright stars ------------------------------------------------------------------------------

void DrawBrightStars(int zoom, int magnitudeLimit, int xMin, int xMax, int yMin, int yMax) {
    DrawBrightStars(zoom, magnitudeLimit, xMin, xMax, yMin, yMax, IsHorizonView());
}

void DrawBrightStars(int zoom, int magnitudeLimit, int xMin, int xMax, int yMin, int yMax, bool horizon,
                     LabelSpace* shared) {
    const StarRecord* stars = BrightStars();
    if (!stars) return;
    const int f = GetDpiFactor();
    const int plus = f == 1 ? 1 : 0;
    const bool symbols = ChartSetting(pref::showStarSymbols) != 0;
    std::int32_t sx = 0;
    GetChartMetrics(nullptr, nullptr, &sx, nullptr);
    const int turn = AzimuthTurnPixels(sx);
    const int count = GetStarTableCount();
    // The letters and numbers stand inside the view and clear of each other: one that would
    // meet another moves to the star's other side, or is left out.
    LabelSpace own{Bounds{xMin, yMin, xMax - xMin + 1, yMax - yMin + 1}, {}};
    LabelSpace& labels = shared ? *shared : own;
    auto label = [&](int font, const char* text, int x, int y, int otherX) {
        const int previous = SetFont(font);
        for (const int at : {x, otherX}) {
            const Bounds box = StringBox(text, at, y);
            if (!LabelBoxFree(labels, box)) continue;
            ReserveLabelSpace(labels, box);
            DrawString(text, static_cast<int>(std::strlen(text)), at, y);
            break;
        }
        SetFont(previous);
    };
    for (int i = 0; i < count; ++i) {
        const StarRecord& s = stars[i];
        const int sizeClass = s.Half(6) >> 4;
        if (zoom <= 1 && sizeClass > magnitudeLimit) continue;
        if (s.word[starword::hidden]) continue;
        int x = s.word[starword::pixelX];
        const int y = s.word[starword::pixelY];
        if (!WrapIntoView(&x, xMin, xMax, turn, horizon) || y < yMin || y > yMax) continue;
        DrawStar(nullptr, zoom, sizeClass + plus, s.Half(7), x, y);
        const int letter = s.Byte(17);
        const bool letterWanted = (letter != 0 && f != 1 && symbols && zoom > 2) || zoom >= 7;
        // Wide views name only the brightest two of a constellation.
        if (letter != 0 && letterWanted && (zoom >= 6 || letter == 'a' || letter == 'b')) {
            const char text[2] = {static_cast<char>(letter), '\0'};
            label(kSymbolStdFontId, text, x - 5 * f, y - 2 * f, x + 2 * f);
        }
        const int flamsteed = s.Byte(16);
        if (flamsteed != 0 && zoom >= 7 && symbols) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", flamsteed);
            const int width = StringBox(text, 0, 0).width;
            label(2, text, x + 2 * f, y, x - 2 * f - width);
        }
    }
}

// ---- Faint stars -------------------------------------------------------------------------------

void DrawStellarStars(int centreX, int centreY, int precise, int dpiFactor, float lst, int zoom, int width,
                      int height) {
    if (!IsStellarDbOpen() || !starBuffer || starsPerRecord <= 0) return;
    StarCollector collector;
    collector.Begin();
    float limit = 0.0f;
    GetMagnitudeLimits(zoom, &limit, nullptr);
    if (limit < 5.5f) return;
    // The level's first reading: a file that no longer reads gives way to the next level.
    if (!ReadableStellarLevel() || starsPerRecord <= 0) {
        FinishStellarLayer(collector);
        return;
    }
    const int threshold = static_cast<int>(limit * 16.0f);

    // The sky in view: the centre, then the corners and edge middles 12 pixels in.
    float cra = 0.0f, cdec = 0.0f;
    PixelToSky(width / 2, height / 2, &cra, &cdec);
    double hw = InitialHalfWidth(zoom, cdec);
    int halfHeight = 0;
    const int xs[3] = {12, width / 2, width - 12};
    const int ys[3] = {12, height / 2, height - 12};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (a == 1 && b == 1) continue;
            float ra = 0.0f, dec = 0.0f;
            PixelToSky(xs[a], ys[b], &ra, &dec);
            halfHeight = std::max(halfHeight, static_cast<int>(std::fabs(dec - cdec)));
            const double dra = std::fabs(static_cast<double>(ra) - cra);
            if (dra > hw && dra < 6.0) hw = dra;
        }
    }
    if (halfHeight < 2) ++halfHeight;
    const RaWindows windows = MakeRaWindows(cra, hw);

    int first = FindStellarRecordByDec(std::max(static_cast<double>(cdec) - halfHeight, -90.0));
    int last = FindStellarRecordByDec(std::min(static_cast<double>(cdec) + halfHeight, 90.0));
    if (first < 0 || last < 0) {
        FinishStellarLayer(collector);
        return;
    }
    if (first > last) std::swap(first, last);
    // The zone search gives the record whose first star lies at or below the bound; the
    // record before it may still hold stars of the lower edge.
    first -= 1;

    std::int32_t sx = 0, sy = 0;
    GetChartMetrics(nullptr, nullptr, &sx, &sy);
    const int turn = AzimuthTurnPixels(sx);
    const bool floating = zoom >= 12 || precise == 0;
    const std::int32_t lstFixed = HoursToFixedAngle(lst);
    const int plus = dpiFactor == 1 ? 1 : 0;
    ForEachStellarEntry(first, last, threshold, [&](const StellarStarEntry& e, std::uint32_t index) {
        if (!windows.Contains(e.raHours * 60.0 + e.raMinutes)) return;
        std::int32_t p = 0, q = 0;
        int up;
        if (floating) {
            const float ra = static_cast<float>(e.raHours + (e.raMinutes * 60 + e.raSeconds) * 0.000277777777);
            const float dec = static_cast<float>(e.decDegrees + (e.decMinutes * 60 + e.decSeconds) * 0.000277777777);
            up = ProjectHorizontalPoint(lst, ra, dec, &p, &q);
        } else {
            up = ProjectEquatorialPoint(lstFixed, FixedRa(e), FixedDec(e), &p, &q);
        }
        if (!up) return;
        const int y = centreY - PixelTerm(p, sy);
        if (y < 0 || y >= height) return;
        int x = centreX - PixelTerm(q, sx);
        if (!WrapIntoView(&x, 0, width - 1, turn, IsHorizonView())) return;
        DrawStar(nullptr, zoom, (e.magnitude >> 4) + plus, e.colour, x, y);
        collector.Add(index, x, y);
    });
    FinishStellarLayer(collector);
}

void DrawStellarStarsHorizon(const SkyView& view, int offsetX, int offsetY, int zoom, int visibleSkyOnly) {
    if (!IsStellarDbOpen() || !starBuffer || starsPerRecord <= 0) return;
    StarCollector collector;
    collector.Begin();
    float limit = 0.0f;
    GetMagnitudeLimits(zoom, &limit, nullptr);
    if (limit < 5.1f) return;
    // The level's first reading: a file that no longer reads gives way to the next level.
    if (!ReadableStellarLevel() || starsPerRecord <= 0) {
        FinishStellarLayer(collector);
        return;
    }
    const int threshold = static_cast<int>(limit * 16.0f);

    const int w = view.centreX * 2, h = view.centreY * 2;
    const SkyWindow window = FindSkyWindow(&view, Bounds{0, 0, w, h});
    if (!window.all && window.raMin > window.raMax) {
        FinishStellarLayer(collector);
        return;
    }
    int first = FindStellarRecordByDec(window.decMin / kDegreesToFixed);
    int last = FindStellarRecordByDec(window.decMax / kDegreesToFixed);
    if (first < 0 || last < 0) {
        FinishStellarLayer(collector);
        return;
    }
    if (first > last) std::swap(first, last);
    if (last == 0) last = 1;
    if (first == last) --first;
    const SkyViewTrig trig = MakeSkyViewTrig(view);
    KeptLevel* kept = KeptLevelOfOpenFile(EntriesPerZone());
    BeginTurning(kept);
    ForEachStellarEntry(first, last, threshold, [&](const StellarStarEntry& e, std::uint32_t index) {
        const std::int32_t ra = e.raHours * 4392265 + e.raMinutes * 73204 + e.raSeconds * 1220;
        const std::int32_t dec = e.decDegrees * 292818 + e.decMinutes * 4880 + e.decSeconds * 81;
        if (!window.Contains(ra)) return;
        const SkyVector p = TurnToChart(StarUnitVector(kept, index, ra, dec));
        if (visibleSkyOnly && p.z < 0) return;
        std::int32_t x = 0, y = 0;
        if (!SkyViewProjectVector(view, trig, p, &x, &y)) return;
        if (std::abs(x - view.centreX) > view.centreX || std::abs(y - view.centreY) > view.centreY) return;
        DrawStar(nullptr, zoom, e.magnitude >> 4, e.colour, x, y);
        collector.Add(index, x + offsetX, y + offsetY);
    });
    EndTurning(kept);
    FinishStellarLayer(collector);
}

// ---- Labels ------------------------------------------------------------------------------------

void DrawBrightStarLabel(int starNumber, int x, int y, int transparent) {
    LoadStarTable(0);
    const StarRecord* stars = BrightStars();
    const int count = GetStarTableCount();
    // The table is sorted by star number; every record is searched, the first included.
    int lo = 0, hi = count - 1;
    while (stars && lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int n = stars[mid].StarNumber();
        if (n == starNumber) {
            const StarRecord& s = stars[mid];
            DrawStarName(s.Byte(16), s.Byte(17), s.Byte(18), s.Half(1), starNumber, x, y, transparent);
            return;
        }
        if (n < starNumber) lo = mid + 1;
        else hi = mid - 1;
    }
    char text[16];
    const int n = std::snprintf(text, sizeof text, "HR%d", starNumber);
    if (transparent) DrawString(text, n, x, y);
    else DrawStringNoFont(text, n, x, y);
}

void DrawStarName(int flamsteed, int bayerLetter, int letterIndex, int constellation, int starNumber, int x, int y,
                  int transparent) {
    const int previous = SetFont(transparent ? 4 : 0);
    auto draw = [&](const char* text, int n) {
        if (transparent) DrawString(text, n, x, y);
        else DrawStringNoFont(text, n, x, y);
        x += CharsWidth(text, n);
    };
    char text[64];
    char name[40] = {};
    if (FindCrossReference(kCatalogHr, static_cast<std::uint32_t>(starNumber), nullptr, nullptr, 0, name,
                           sizeof name) &&
        name[0]) {
        draw(name, static_cast<int>(std::strlen(name)));
        SetFont(previous);
        return;
    }
    const int fl = flamsteed & 0xFF;
    const int letter = bayerLetter & 0xFF;
    if (fl == 0 && letter == 0) {
        draw(text, std::snprintf(text, sizeof text, "HR%d", starNumber));
        SetFont(previous);
        return;
    }
    if (fl) draw(text, std::snprintf(text, sizeof text, "%d", fl));
    if (letter) {
        DrawSymbolChar(static_cast<char>(letter), x, y);
        const char c = static_cast<char>(letter);
        x += CharsWidth(&c, 1);
    }
    if (letterIndex) draw(text, std::snprintf(text, sizeof text, "%d", letterIndex));
    if (constellation >= 0 && constellation < kConstellationCount)
        draw(text, std::snprintf(text, sizeof text, " %.3s", ConstellationTable[constellation].abbreviation));
    SetFont(previous);
}

void SetChartFontSizes(int zoom) {
    const int b = ChartSetting(pref::starColorMode) == 1 ? 2 : 0;
    int first;
    if (GetDpiFactor() == 1) {
        if (zoom <= 1) first = b - 1;
        else if (zoom <= 4) first = b;
        else if (zoom == 5) first = b + 1;
        else if (zoom == 6) first = b + 2;
        else first = b + 4;
    } else {
        // Larger screens keep the default sizes, raised by 2 for black and white.
        first = b + 2;
    }
    // The shared font set has fonts 0..7.
    for (int i = 0; i < 4; ++i) chartLabelFonts[i] = std::clamp(GetDpiFactor() == 1 ? first + i : first + 2 * i, 0, 7);
}

// ---- Pixels and taps ---------------------------------------------------------------------------

void UpdateStarPixels(int dx, int dy, int shiftOnly) {
    if (!BrightStars()) return;
    const int count = GetStarTableCount();
    for (int i = 0; i < count; ++i) {
        const StarRecord& s = *StarAt(i);
        if (s.word[starword::hidden]) continue;
        if (shiftOnly) {
            SetStarPixel(i, s.word[starword::pixelX] + dx, s.word[starword::pixelY] + dy);
        } else {
            std::int32_t x = 0, y = 0;
            PlaneToPixel(s.word[starword::planeP], s.word[starword::planeQ], &x, &y);
            SetStarPixel(i, x, y);
        }
    }
}

int FindNearestBrightStar(int originX, int originY, int x, int y, int radius) {
    const StarRecord* stars = BrightStars();
    if (!stars) return -1;
    const int limit = 2 * GetDpiFactor() * radius;
    int best = 32000, found = -1;
    const int count = GetStarTableCount();
    for (int i = 0; i < count; ++i) {
        const StarRecord& s = stars[i];
        if (s.word[starword::hidden]) continue;
        const int d = std::abs(s.word[starword::pixelX] - (x - originX)) + std::abs(s.word[starword::pixelY] - (y - originY));
        if (d < best && d < limit) {
            best = d;
            found = i;
        }
    }
    return found;
}

int FindStellarTapEntry(int x, int y, int tolerance) {
    const int n = StarBufferCount();
    for (int i = 0; i < n; ++i) {
        const StarBufferEntry e = GetStarBufferEntry(i);
        if (std::abs(e.x - x) <= tolerance && std::abs(e.y - y) <= tolerance) return i;
    }
    return -1;
}
