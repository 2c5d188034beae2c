/*
 * Holds the global database handles and the catalog table, and reads, writes and searches records
 * through the record-file layer. IndexObjectFile scans the open object file once and fills each
 * CatalogTable row's [first, last) record range and each observing-list position's record index.
 * FindDeepSkyRecord and the four list getters depend on that index, so they find nothing until
 * IndexObjectFile has run on an open objectDb. Each getter checks its handle and index, reads the
 * fixed-size record bytes, decodes them into the caller's struct and returns 1 or 0. Each writer
 * encodes first and then writes over a record or appends one.
 */
#include "catalog/databases.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "catalog/byte_order.h"
#include "catalog/object_types.h"
#include "catalog/observing_lists.h"
#include "core/report.h"
#include "catalog/chart_buffers.h"

RecordFilePtr starDb;
RecordFilePtr objectDb;
RecordFilePtr moonDb;
RecordFilePtr marsDb;
RecordFilePtr descriptionDb;
RecordFilePtr cometDb;
RecordFilePtr satelliteDb;
RecordFilePtr userObjectDb;
RecordFilePtr objectIndexDb;
RecordFilePtr crossReferenceDb;
RecordFilePtr locationDb;
// OpenObjectIndex reads this name on every call, so a name assigned before that call chooses which
// index file opens.
std::string objectIndexFileName = kObjectIndexFile;

// Row i must describe catalog code i (row 9 "C" is kCatalogCaldwell, row 40 "M" is
// kCatalogMessier). Every row starts absent, and IndexObjectFile fills first and last.
CatalogEntry CatalogTable[kCatalogCount] = {
    {"None", "No Criteria", kCatalogAbsent, 0},
    {"Abell", "Abell", kCatalogAbsent, 0},
    {"B", "Barnard", kCatalogAbsent, 0},
    {"Basel", "Basel", kCatalogAbsent, 0},
    {"Berk", "Berkeley", kCatalogAbsent, 0},
    {"Be", "Bernes", kCatalogAbsent, 0},
    {"Biur", "Biurakan", kCatalogAbsent, 0},
    {"Blanco", "Blanco", kCatalogAbsent, 0},
    {"Bochum", "Bochum", kCatalogAbsent, 0},
    {"C", "Caldwell", kCatalogAbsent, 0},
    {"Ced", "Cederblad", kCatalogAbsent, 0},
    {"Cr", "Collinder", kCatalogAbsent, 0},
    {"Comet", "Comet&Asteroid", kCatalogAbsent, 0},
    {"      ", "Constellation", kCatalogAbsent, 0},
    {"Czernik", "Czernik", kCatalogAbsent, 0},
    {"Do", "Dolidze", kCatalogAbsent, 0},
    {"DoDz", "Dolidze-Dzimselej", kCatalogAbsent, 0},
    {"Graff", "Graff", kCatalogAbsent, 0},
    {"Graham", "Graham", kCatalogAbsent, 0},
    {"Grindlay", "Grindlay", kCatalogAbsent, 0},
    {"Gum", "Gum", kCatalogAbsent, 0},
    {"HA", "HA", kCatalogAbsent, 0},
    {"Haffner", "Haffner", kCatalogAbsent, 0},
    {"Harvard", "Harvard", kCatalogAbsent, 0},
    {"HP", "Haute Provence", kCatalogAbsent, 0},
    {"H", "Herschel", kCatalogAbsent, 0},
    {"HIP", "Hipparchos", kCatalogAbsent, 0},
    {"Hogg", "Hogg", kCatalogAbsent, 0},
    {"HR", "HR", kCatalogAbsent, 0},
    {"IC", "IC", kCatalogAbsent, 0},
    {"Isk", "Iskudarian", kCatalogAbsent, 0},
    {"King", "King", kCatalogAbsent, 0},
    {"Lg", "Lg", kCatalogAbsent, 0},
    {"Liller", "Liller", kCatalogAbsent, 0},
    {"LDN", "Lynds", kCatalogAbsent, 0},
    {"Lynga", "Lynga", kCatalogAbsent, 0},
    {"Maffei", "Maffei", kCatalogAbsent, 0},
    {"Mrk", "Markarian", kCatalogAbsent, 0},
    {"Mayer", "Mayer", kCatalogAbsent, 0},
    {"Mel", "Melotte", kCatalogAbsent, 0},
    {"M", "Messier", kCatalogAbsent, 0},
    {"Meteor", "Meteor Showers", kCatalogAbsent, 0},
    {"NGC", "NGC", kCatalogAbsent, 0},
    {"Pal", "Palomar", kCatalogAbsent, 0},
    {"Pismis", "Pismis", kCatalogAbsent, 0},
    {"      ", "Planet", kCatalogAbsent, 0},
    {"RCW", "RCW", kCatalogAbsent, 0},
    {"Roslund", "Roslund", kCatalogAbsent, 0},
    {"Ru", "Ruprecht", kCatalogAbsent, 0},
    {"SAC", "110 Best of NGC", kCatalogAbsent, 0},
    {"Sa", "Sandqvist", kCatalogAbsent, 0},
    {"SAO", "SAO Double Star", kCatalogAbsent, 0},
    {"Sh2", "Sharpless", kCatalogAbsent, 0},
    {"SL", "SL", kCatalogAbsent, 0},
    {"      ", "Stars (Brightest)", kCatalogAbsent, 0},
    {"Steph", "Stephenson", kCatalogAbsent, 0},
    {"Stock", "Stock", kCatalogAbsent, 0},
    {"Ter", "Terzan", kCatalogAbsent, 0},
    {"Tombaugh", "Tombaugh", kCatalogAbsent, 0},
    {"Tr", "Trumpler", kCatalogAbsent, 0},
    {"TYC", "Tycho", kCatalogAbsent, 0},
    {"UGC", "UGC", kCatalogAbsent, 0},
    {"UGCA", "UGCA", kCatalogAbsent, 0},
    {"User", "User catalog", kCatalogAbsent, 0},
    {"vdB", "Van den Bergh", kCatalogAbsent, 0},
    {"vdB-Ha", "Van den Bergh-Hagen", kCatalogAbsent, 0},
    {"Waterloo", "Waterloo", kCatalogAbsent, 0},
    {"Westr", "Westerlund", kCatalogAbsent, 0},
};

namespace {

// Object record of each list position, -1 when the object file lacks the object.
std::vector<std::int32_t> messierRecords(kMessierCount, -1);
std::vector<std::int32_t> caldwellRecords(kCaldwellCount, -1);
std::vector<std::int32_t> herschelRecords(kHerschelCount, -1);
std::vector<std::int32_t> bestNgcRecords(kBestNgcCount, -1);

// Packs the catalog into the high 32 bits and the number into the low 32, so each pair gets its
// own key: catalog 40, number 31 gives 0x000000280000001F.
std::uint64_t KeyOf(std::uint32_t catalog, std::uint32_t number) {
    return (static_cast<std::uint64_t>(catalog) << 32) | number;
}

}  // namespace

// After this, a catalog missing from the next scan keeps first == kCatalogAbsent, so
// FindDeepSkyRecord returns -1 for it. A list slot left at -1 makes its getter return 0.
void ResetCatalogIndex() {
    for (auto& row : CatalogTable) {
        row.first = kCatalogAbsent;
        row.last = 0;
    }
    for (auto* list : {&messierRecords, &caldwellRecords, &herschelRecords, &bestNgcRecords})
        std::fill(list->begin(), list->end(), -1);
}

// One pass over the object file finds each catalog's record range and the record of every
// observing-list object, so that none of them depends on a particular build of the file.
void IndexObjectFile() {
    ResetCatalogIndex();
    // With no object file, or records too short to hold the fields read below, every range and
    // list slot stays as the reset left it.
    if (!objectDb || objectDb->recordSize < kObjectRecordSize) return;
    struct Wanted {
        std::vector<std::int32_t>* records;
        int position;
    };
    // A multimap, because one (catalog, number) key may be wanted by more than one list. Each
    // entry names the vector and position to fill.
    std::unordered_multimap<std::uint64_t, Wanted> wanted;
    auto want = [&](const CatalogKey* keys, int count, std::vector<std::int32_t>& records) {
        for (int i = 0; i < count; ++i) wanted.emplace(KeyOf(keys[i].catalog, keys[i].number), Wanted{&records, i});
    };
    want(kMessierKeys, kMessierCount, messierRecords);
    want(kCaldwellKeys, kCaldwellCount, caldwellRecords);
    want(kHerschelKeys, kHerschelCount, herschelRecords);
    want(kBestNgcKeys, kBestNgcCount, bestNgcRecords);

    const std::uint32_t recordSize = objectDb->recordSize;
    // `first` is the file index of records[0`]`, so first + i is the absolute record index whether
    // the block is the whole file or one chunk.
    auto scan = [&](const std::uint8_t* records, std::uint32_t first, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t* rec = records + static_cast<std::size_t>(i) * recordSize;
            const std::uint32_t catalog = le::U32(rec, 0);
            const std::uint32_t number = le::U32(rec, 4);
            const auto index = static_cast<std::int32_t>(first + i);
            if (catalog < kCatalogCount) {
                CatalogEntry& row = CatalogTable[catalog];
                // The first record seen for a catalog fixes `first`, and every later one moves
                // `last` to one past itself. Records of a catalog at 100..149 give first 100 and
                // last 150.
                if (row.first == kCatalogAbsent) row.first = index;
                row.last = index + 1;
            }
            auto [lo, hi] = wanted.equal_range(KeyOf(catalog, number));
            for (auto it = lo; it != hi; ++it) {
                std::int32_t& slot = (*it->second.records)[static_cast<std::size_t>(it->second.position)];
                // Only an empty slot is filled, so when a key occurs twice the earlier record
                // wins.
                if (slot < 0) slot = index;
            }
        }
    };

    // Record indexes are 16-bit at the database layer.
    const std::uint32_t total = std::min<std::uint32_t>(objectDb->recordCount, kAppendRecord);
    // Every start scans the whole file (1.3 MB): in place in its snapshot, which the finder's
    // probes then read too. A file that can't be copied whole is read in blocks.
    if (const std::uint8_t* all = RecordBlockInMemory(objectDb.get(), 0, total)) {
        // In-memory path: the whole file is scanned in one call, with no copy.
        scan(all, 0, total);
        return;
    }
    // Fallback path: reads kBlock records at a time. A total of 10000 reads 4096, 4096, then 1808
    // records.
    constexpr std::uint32_t kBlock = 4096;
    std::vector<std::uint8_t> block;
    for (std::uint32_t first = 0; first < total; first += kBlock) {
        const std::uint32_t n = std::min(kBlock, total - first);
        // A failed read ends the scan, and ranges and slots already found in earlier blocks stay
        // set.
        if (ReadRecordBlock(objectDb.get(), first, n, block) != 0) return;
        scan(block.data(), first, n);
    }
}

namespace {

// Returns 0 with no message for a position outside the list or a slot still at -1. Otherwise the
// result and any message come from GetObjectRecord.
int ListObject(const std::vector<std::int32_t>& records, int n, ObjectRef* out) {
    if (n < 0 || static_cast<std::size_t>(n) >= records.size()) return 0;
    const std::int32_t record = records[static_cast<std::size_t>(n)];
    if (record < 0) return 0;
    return GetObjectRecord(record, out);
}

// Excludes kAppendRecord itself, so an index read or overwritten never equals the append marker
// the writers accept.
bool ValidIndex(int n) { return n >= 0 && n < kAppendRecord; }

}  // namespace

// ---------------------------------------------------------------------------------------

int CloseUserObjectDb() {
    CloseDb(userObjectDb);
    return 0;
}

// Closes first, so calling it again reopens from the current objectIndexFileName.
int OpenObjectIndex() {
    CloseDb(objectIndexDb);
    return OpenDb(objectIndexDb, kCreatorObjectIndex, kTypeCodeQvn1, 0, kDataFolder, objectIndexFileName);
}

// ---------------------------------------------------------------------------------------

int GetObjectRecord(int n, ObjectRef* out) {
    if (!objectDb) {
        ShowMessage("Object database isn't open!", "");
        return 0;
    }
    // The shipped file is read in place in its snapshot: the finder's halving reads a record
    // per probe, and a seek and a read each cost more than the probe.
    const std::uint8_t* held = nullptr;
    // Reads from the in-memory snapshot only when the index is valid and the stored record is at
    // least kObjectRecordSize long. Otherwise it reads through GetDbRecord into a local buffer.
    if (out && ValidIndex(n) && objectDb->recordSize >= kObjectRecordSize)
        held = RecordBlockInMemory(objectDb.get(), static_cast<std::uint32_t>(n), 1);
    std::uint8_t bytes[kObjectRecordSize];
    // When `held` is set this whole test is false. Otherwise a null out, an invalid n or a failed
    // read each show the message.
    if (!held &&
        (!out || !ValidIndex(n) || !GetDbRecord(objectDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes))) {
        ShowMessage("Could not retrieve object record!", "");
        return 0;
    }
    DecodeObjectRecord(held ? held : bytes, *out);
    // The name is always cleared after decoding, so a caller that needs a name must build it
    // itself.
    out->name[0] = '\0';
    return 1;
}

// The catalog decides first, then the type, then the value. An NGC galaxy of type kTypeGalaxy-like
// kind with magnitude 8.4 gives true, with 0.0 or 99.0 gives false, and any value of 99.0 or more
// gives false.
bool HasMagnitude(int catalog, int type, double magnitude) {
    switch (catalog) {
        case kCatalogComet:
        case kCatalogConstellation:
        case kCatalogHipparcos:
        case kCatalogHr:
        case kCatalogMeteor:
        case kCatalogPlanet:
        case kCatalogBrightStar:
        case kCatalogTycho: return true;
        default: break;
    }
    switch (type) {
        case kTypeComet:
        case kTypeConstellation:
        case kTypeMinorPlanet:
        case kTypePlanet:
        case kTypeMeteorShower: return true;
        default: return magnitude != kNoRecordMagnitude && magnitude < kSearchNoMagnitude;
    }
}

int GetUserObjectCount() { return GetDbRecordCount(userObjectDb, 1); }

int GetUserObject(int n, ObjectRef* out) {
    if (!userObjectDb) {
        ShowMessage("User Object database isn't open!", "");
        return 0;
    }
    // n is checked against the current record count, so an index past the last record returns 0
    // with no message.
    if (!out || n < 0 || n >= GetUserObjectCount()) return 0;
    std::uint8_t bytes[kUserObjectRecordSize];
    if (!GetDbRecord(userObjectDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes)) {
        ShowMessage("Could not retrieve user object record!", "");
        return 0;
    }
    DecodeUserObjectRecord(bytes, *out);
    // The fallback name uses the table prefix, or "" for an out-of-range catalog, and is cut to
    // fit out->name. A Planet (prefix of six blanks) numbered 3 gives "      3".
    if (out->name[0] == '\0') {
        const char* prefix = out->catalog < kCatalogCount ? CatalogTable[out->catalog].prefix : "";
        char name[48] = {};
        std::snprintf(name, sizeof name, "%s%lu", prefix, static_cast<unsigned long>(out->number));
        std::memcpy(out->name, name, sizeof out->name - 1);
        out->name[sizeof out->name - 1] = '\0';
    }
    return 1;
}

// A linear scan comparing catalog, number, ra and dec exactly. A failed read of any row ends the
// search with -1.
int FindUserObjectIndex(const ObjectRef& object) {
    const int count = userObjectDb ? GetUserObjectCount() : 0;
    for (int n = 0; n < count; ++n) {
        ObjectRef o;
        if (!GetUserObject(n, &o)) return -1;
        if (o.catalog == object.catalog && o.number == object.number && o.ra == object.ra && o.dec == object.dec)
            return n;
    }
    return -1;
}

int WriteUserObject(int n, const ObjectRef& object) {
    std::uint8_t bytes[kUserObjectRecordSize];
    EncodeUserObjectRecord(object, bytes);
    // n must be the append marker or a valid index, so the 16-bit cast below keeps its value.
    if (n != kAppendRecord && !ValidIndex(n)) return 0;
    return WriteDbRecord(userObjectDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes);
}

int DeleteUserObject(int n) { return DeleteDbRecord(userObjectDb, n); }
int DeleteSatellite(int n) { return DeleteDbRecord(satelliteDb, n); }

int GetSatelliteCount() { return satelliteDb ? GetDbRecordCount(satelliteDb, 1) : 0; }

int WriteSatellite(int n, const SatelliteRecord& record) {
    std::uint8_t bytes[kSatelliteRecordSize];
    EncodeSatelliteRecord(record, bytes);
    if (!satelliteDb || (n != kAppendRecord && !ValidIndex(n))) return 0;
    return WriteDbRecord(satelliteDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes);
}

// strnlen stops at kSatelliteTextSize, so text with no terminator within that many bytes is cut
// there. "ISS" appends "ISS\n" and returns 4.
int FormatSatelliteLine(std::string& out, const char* text) {
    const std::size_t length = strnlen(text, kSatelliteTextSize);
    out.append(text, length);
    out.push_back('\n');
    return static_cast<int>(length) + 1;
}

// A closed database or null out returns 0 with no message. Only an invalid n or a failed read
// shows the message, which includes n.
int GetCometData(int n, CometRecord* out) {
    if (!cometDb || !out) return 0;
    std::uint8_t bytes[kCometRecordSize];
    if (!ValidIndex(n) || !GetDbRecord(cometDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes)) {
        char text[64];
        std::snprintf(text, sizeof text, "GetCometData: Could not retrieve comet record! %d", n);
        ShowMessage(text, "");
        return 0;
    }
    DecodeCometRecord(bytes, *out);
    return 1;
}

int GetCometCount() { return cometDb ? GetDbRecordCount(cometDb, 1) : 0; }

int WriteComet(int n, const CometRecord& record) {
    std::uint8_t bytes[kCometRecordSize];
    EncodeCometRecord(record, bytes);
    if (!cometDb || (n != kAppendRecord && !ValidIndex(n))) return 0;
    return WriteDbRecord(cometDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes);
}

int DeleteComet(int n) { return cometDb ? DeleteDbRecord(cometDb, n) : 0; }

// Needs cometDb open in mode 1. The image keeps the open file's version and creator, and holds one
// kCometRecordSize record per comet in vector order, so an empty vector writes a file with no
// records.
int ReplaceAllComets(const std::vector<CometRecord>& comets, std::string* why) {
    if (!cometDb || cometDb->mode != 1) {
        *why = std::string("The comet database ") + kCometFile + " is not open for writing";
        return 0;
    }
    RecordFileImage image;
    image.version = cometDb->version;
    image.creator = cometDb->creator;
    image.recordSize = kCometRecordSize;
    for (const CometRecord& c : comets) EncodeCometRecord(c, image.Append());
    // The path is copied before the write because the reopen below replaces cometDb.
    const std::filesystem::path path = cometDb->path;
    std::string reason;
    if (!WriteRecordFileImage(path, image, &reason)) {
        *why = path.string() + ": " + reason;
        return 0;
    }
    // Reopens in mode 1 by data folder and file name, so later reads see the new records.
    return OpenDb(cometDb, kCreatorComets, kTypeCodeQvn1, 1, kDataFolder, kCometFile) ? 1 : 0;
}

int GetSatelliteData(int n, SatelliteRecord* out) {
    if (!satelliteDb) {
        ShowMessage("Satellite database isn't open!", "");
        return 0;
    }
    std::uint8_t bytes[kSatelliteRecordSize];
    if (!out || !ValidIndex(n) || !GetDbRecord(satelliteDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes)) {
        ShowMessage("Could not retrieve satellite record!", "");
        return 0;
    }
    DecodeSatelliteRecord(bytes, *out);
    return 1;
}

// A file of more than 1000 records counts as no features. 600 records give 300 features.
int GetMoonFeatureCount() {
    if (!moonDb || moonDb->recordCount > 1000) return 0;
    return static_cast<int>(moonDb->recordCount / 2);
}

int GetMoonFeature(int n, MoonFeatureRecord* out) {
    // n is checked against this fixed bound, not against GetMoonFeatureCount.
    if (n < 0 || n > 1794) return 0;
    if (!moonDb) {
        ShowMessage("Moon Database isn't open!", "");
        return 0;
    }
    std::uint8_t bytes[kMoonFeatureRecordSize];
    if (!out || !GetDbRecord(moonDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes)) {
        ShowMessage("Could not retrieve moon record!", "");
        return 0;
    }
    DecodeMoonFeatureRecord(bytes, *out);
    return 1;
}

int GetMarsFeatureCount() { return GetDbRecordCount(marsDb, 1); }

int GetMarsFeature(int n, MarsFeatureRecord* out) {
    if (!marsDb) {
        ShowMessage("Mars Database isn't open!", "");
        return 0;
    }
    // n is checked against the current Mars record count before any read, so an index outside it
    // returns 0 with no message.
    if (n < 0 || n >= GetMarsFeatureCount()) return 0;
    std::uint8_t bytes[kMarsFeatureRecordSize];
    if (!out || !GetDbRecord(marsDb, static_cast<std::uint16_t>(n), bytes, sizeof bytes)) {
        ShowMessage("Could not retrieve mars record!", "");
        return 0;
    }
    DecodeMarsFeatureRecord(bytes, *out);
    return 1;
}

// Reads every Mars record in one block and takes the i16 kind at byte 20 of each, stepping by the
// file's record size. Kinds 3,3,5,5,5,3 with kind 5 give start 2 and run 3. With kind 3 they give
// start 0 and run 2, because the scan stops at the end of the first run.
int FindMarsFeatureRun(int kind, int* first, int* count) {
    const int total = GetMarsFeatureCount();
    int start = -1;
    int run = 0;
    std::vector<std::uint8_t> block;
    if (total > 0 && marsDb->recordSize >= kMarsFeatureRecordSize &&
        ReadRecordBlock(marsDb.get(), 0, static_cast<std::uint32_t>(total), block) == 0) {
        for (int i = 0; i < total; ++i) {
            const std::int16_t k = le::I16(block.data() + static_cast<std::size_t>(i) * marsDb->recordSize, 20);
            if (k == kind) {
                if (start < 0) start = i;
                ++run;
            } else if (start >= 0) {
                break;
            }
        }
    }
    // With no match, or a failed read or empty file, the outputs cover the whole file (first 0,
    // count total) and the return is -1.
    if (first) *first = start < 0 ? 0 : start;
    if (count) *count = start < 0 ? total : run;
    return start;
}

int GetCatalogList(std::span<const char*> names, std::span<int> codes) {
    static constexpr int kCodes[] = {kCatalogCaldwell, kCatalogComet, kCatalogConstellation, kCatalogHerschel,
                                     kCatalogMessier,  kCatalogPlanet, kCatalogBestNgc,       kCatalogBrightStar,
                                     kCatalogUser};
    // The ninth code, kCatalogUser, is offered only when the user-object file has at least one
    // record.
    const int n = GetUserObjectCount() > 0 ? 9 : 8;
    for (int i = 0; i < n; ++i) {
        // Each span is filled only as far as its size allows, but the return is still 8 or 9, so
        // callers should pass spans of kMaxCatalogListEntries.
        if (static_cast<std::size_t>(i) < names.size()) names[static_cast<std::size_t>(i)] = CatalogTable[kCodes[i]].name;
        if (static_cast<std::size_t>(i) < codes.size()) codes[static_cast<std::size_t>(i)] = kCodes[i];
    }
    return n;
}

void DecodeLocationRecord(const std::uint8_t* bytes, LocationRecord& out) {
    // Resetting out first leaves each text field zero-terminated, because every field is one byte
    // longer than the bytes copied into it.
    out = LocationRecord{};
    le::Text(bytes, 0, 21, out.country);
    le::Text(bytes, 21, 3, out.countryCode);
    le::Text(bytes, 24, 23, out.town);
    out.latitude = le::F32(bytes, 48);
    out.longitude = le::F32(bytes, 52);
    out.zoneMinutes = le::I16(bytes, 56);
}

void EncodeLocationRecord(const LocationRecord& rec, std::uint8_t* bytes) {
    // Zeroing first leaves byte 47, bytes 58..63 and the unused tails of the text fields as zero.
    std::memset(bytes, 0, kLocationRecordSize);
    le::PutText(bytes, 0, 21, rec.country);
    le::PutText(bytes, 21, 3, rec.countryCode);
    le::PutText(bytes, 24, 23, rec.town);
    le::PutF32(bytes, 48, rec.latitude);
    le::PutF32(bytes, 52, rec.longitude);
    le::PutI16(bytes, 56, rec.zoneMinutes);
}

int GetLocationRecord(int index, LocationRecord* out) {
    if (!out || !ValidIndex(index)) return 0;
    // Opens the file in mode 1 for this one read and closes it on both the success and failure
    // paths, so locationDb is closed again on return.
    CloseDb(locationDb);
    if (!OpenDb(locationDb, kCreatorLocations, kTypeCodeQvn1, 1, kDataFolder, kLocationFile)) return 0;
    std::uint8_t bytes[kLocationRecordSize];
    const int ok = GetDbRecord(locationDb, static_cast<std::uint16_t>(index), bytes, sizeof bytes);
    CloseDb(locationDb);
    if (!ok) return 0;
    DecodeLocationRecord(bytes, *out);
    // The stored longitude is degrees east and is negated here to degrees west: a stored 13.4
    // comes out as -13.4.
    out->longitude = -out->longitude;
    return 1;
}

int FindDeepSkyRecord(int catalog, std::uint32_t number) {
    // Catalog 0 and codes outside the table are never searched.
    if (catalog <= 0 || catalog >= kCatalogCount) return -1;
    const CatalogEntry& row = CatalogTable[catalog];
    if (row.first == kCatalogAbsent || row.last <= row.first) return -1;
    // The catalog's last index is one past its records: a record there is never a hit.
    int low = row.first, high = row.last - 1;
    ObjectRef rec;
    // A binary search on number alone, which relies on the catalog's records being sorted by
    // number. For a range [100, 150), the first probe reads record 124.
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        // A failed read ends the search with -1, after GetObjectRecord has shown its message.
        if (!GetObjectRecord(middle, &rec)) return -1;
        if (rec.number == number && rec.catalog == static_cast<std::uint32_t>(catalog)) return middle;
        if (rec.number > number)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

// Each list getter maps list position n through the slots that IndexObjectFile filled.
int GetMessierObject(int n, ObjectRef* out) { return ListObject(messierRecords, n, out); }
int GetCaldwellObject(int n, ObjectRef* out) { return ListObject(caldwellRecords, n, out); }
int GetHerschelObject(int n, ObjectRef* out) { return ListObject(herschelRecords, n, out); }
int GetBestNgcObject(int n, ObjectRef* out) { return ListObject(bestNgcRecords, n, out); }
