#include "tools/catalog_builder/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "catalog/byte_order.h"
#include "catalog/databases.h"
#include "catalog/object_types.h"
#include "catalog/observing_lists.h"
#include "catalog/records.h"
#include "catalog/star_tables.h"
#include "tools/catalog_builder/writer.h"

namespace catalog_builder {

namespace {

// A record file read whole: the header and the records as they lie in it.
struct FileRecords {
    std::uint32_t version = 0, count = 0, size = 0;
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* Record(std::uint32_t i) const { return bytes.data() + kRecordFileHeaderSize + i * size; }
};

bool ReadFile(const std::filesystem::path& path, FileRecords& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path.string() + " is missing";
        return false;
    }
    out.bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (out.bytes.size() < kRecordFileHeaderSize) {
        error = path.string() + " has no header";
        return false;
    }
    out.version = le::U32(out.bytes.data(), 0);
    out.count = le::U32(out.bytes.data(), 8);
    out.size = le::U32(out.bytes.data(), 12);
    if (static_cast<std::uint64_t>(out.count) * out.size > out.bytes.size() - kRecordFileHeaderSize) {
        error = path.string() + " holds fewer records than its header says";
        return false;
    }
    return true;
}

std::string Format(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A figure to the hundredth, as the files hold it (sixteenths of the star files shown so).
std::string Figure(double magnitude) { return Format("%.2f", magnitude); }
std::string Colour(int tenths) { return Format("%+.1f", tenths / 10.0); }

// A place to the second of arc (a tenth of a second of time): what the files round to.
std::string Place(double raHours, double decDegrees) {
    long ra = std::lround(std::fmod(raHours + 24.0, 24.0) * 36000.0) % 864000;
    long dec = std::lround(std::fabs(decDegrees) * 3600.0);
    char text[48];
    std::snprintf(text, sizeof text, "%02ldh%02ldm%04.1fs %c%02ld°%02ld'%02ld\"", ra / 36000, ra / 600 % 60,
                  (ra % 600) / 10.0, decDegrees < 0.0 && dec > 0 ? '-' : '+', dec / 3600, dec / 60 % 60, dec % 60);
    return text;
}

// A key that sorts by catalogue, then by number ("HR 4730" as "HR 0000004730").
std::string SortKey(const std::string& prefix, long number) {
    char text[32];
    std::snprintf(text, sizeof text, "%010ld", number);
    return prefix + " " + text;
}

void Put(ComparedLevel& level, const std::string& sortKey, const std::string& shown, ComparedRecord record) {
    // A key met twice (two Tycho stars rounded to one place) keeps both, in file order.
    std::string key = sortKey;
    for (int n = 2; level.records.count(key); ++n) key = sortKey + " #" + std::to_string(n);
    const std::string name = key == sortKey ? shown : shown + key.substr(sortKey.size());
    level.records.emplace(key, std::make_pair(name, std::move(record)));
}

std::string CatalogPrefixOf(int catalog) {
    if (catalog > 0 && catalog < kCatalogCount && CatalogTable[catalog].prefix[0] != ' ') {
        std::string prefix = CatalogTable[catalog].prefix;
        while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
        return prefix;
    }
    return "catalog " + std::to_string(catalog);
}

std::string TypeText(int type, int morphology) {
    std::string text = type >= 0 && type < kObjectTypeCount ? ObjectTypeTable[type].code : std::to_string(type);
    char morph[kTypeCodeTextSize] = {};
    GetTypeCodeText(morph, morphology);
    std::string m = morph;
    while (!m.empty() && m.back() == ' ') m.pop_back();
    while (!m.empty() && m.front() == ' ') m.erase(m.begin());
    return m.empty() ? text : text + " " + m;
}

// The star entries of a level file (records of entries, then on version 1 their order).
std::vector<StellarStarEntry> LevelEntries(const FileRecords& file) {
    std::vector<StellarStarEntry> out;
    const std::uint32_t entrySize = file.version >= kStellarLevelOrderedVersion ? kStellarStarEntrySize + 2
                                                                                : kStellarStarEntrySize;
    const std::uint32_t perRecord = file.size / entrySize;
    for (std::uint32_t r = 0; r < file.count; ++r)
        for (std::uint32_t k = 0; k < perRecord; ++k) {
            StellarStarEntry e;
            DecodeStellarStarEntry(file.Record(r) + k * kStellarStarEntrySize, e);
            // The slots past the last star: at the pole, at the faintest magnitude, numbered 0.
            if (e.number == 0 && e.decDegrees == 90 && e.magnitude == 255) continue;
            out.push_back(e);
        }
    return out;
}

double EntryRa(const StellarStarEntry& e) { return e.raHours + e.raMinutes / 60.0 + e.raSeconds / 3600.0; }
double EntryDec(const StellarStarEntry& e) { return e.decDegrees + e.decMinutes / 60.0 + e.decSeconds / 3600.0; }

ComparedRecord StarFields(const StellarStarEntry& e) {
    ComparedRecord r;
    r.fields["figure"] = Figure(e.magnitude / 16.0);
    r.fields["colour"] = Colour(e.colour);
    r.fields["place"] = Place(EntryRa(e), EntryDec(e));
    return r;
}

struct CrossReferenceEntry {
    std::string name;
    std::string others;
};

std::map<std::pair<int, std::uint32_t>, CrossReferenceEntry> CrossReferences(const FileRecords& file) {
    std::map<std::pair<int, std::uint32_t>, CrossReferenceEntry> out;
    for (std::uint32_t i = 1; i < file.count && file.size >= 24; ++i) {
        const std::uint8_t* rec = file.Record(i);
        CrossReferenceEntry e;
        for (int k = 0; k < 3; ++k) {
            const int code = le::I16(rec, 2 + 2 * static_cast<std::size_t>(k));
            if (code < 1) continue;
            if (!e.others.empty()) e.others += ", ";
            e.others += CatalogPrefixOf(code) + " " + std::to_string(le::U32(rec, 12 + 4 * static_cast<std::size_t>(k)));
        }
        // The stored text ends with one character that is not part of the name.
        const char* text = reinterpret_cast<const char*>(rec + 24);
        const std::size_t length = std::find(text, text + (file.size - 24), '\0') - text;
        if (length > 0) e.name.assign(text, length - 1);
        out[{le::I16(rec, 0), le::U32(rec, 8)}] = e;
    }
    return out;
}

std::map<std::pair<int, std::uint32_t>, ObjectRecord> Objects(const FileRecords& file) {
    std::map<std::pair<int, std::uint32_t>, ObjectRecord> out;
    for (std::uint32_t i = 0; i < file.count && file.size >= kObjectRecordSize; ++i) {
        ObjectRecord o;
        DecodeObjectRecord(file.Record(i), o);
        out.emplace(std::make_pair(static_cast<int>(o.catalog), o.number), o);
    }
    return out;
}

ComparedRecord ObjectFields(const ObjectRecord& o) {
    ComparedRecord r;
    r.fields["figure"] = o.magnitude == kNoRecordMagnitude ? "-" : Figure(o.magnitude);
    r.fields["size"] = Format("%.2f", o.sizeA) + "x" + Format("%.2f", o.sizeB);
    r.fields["type"] = TypeText(o.type, o.morphology);
    r.fields["place"] = Place(o.ra, o.dec);
    return r;
}

}  // namespace

bool ReadBuiltCatalogue(const std::filesystem::path& folder, BuiltCatalogue& out, std::string& error) {
    out.levels.clear();
    FileRecords stars, names, hr, crossRefs, objects, small, index;
    FileRecords hip[4];
    if (!ReadFile(folder / kDefaultStarsFile, stars, error) || !ReadFile(folder / kBrightStarFile, names, error) ||
        !ReadFile(folder / kStellarLevelFiles[kStarLevelHr], hr, error) ||
        !ReadFile(folder / kCrossReferenceFile, crossRefs, error) || !ReadFile(folder / kObjects18kFile, objects, error) ||
        !ReadFile(folder / kObjects1kFile, small, error) || !ReadFile(folder / kObjectIndexFile, index, error))
        return false;
    for (int level = 1; level <= 4; ++level)
        if (!ReadFile(folder / kStellarLevelFiles[level], hip[level - 1], error)) return false;
    FileRecords tycho;
    const bool hasTycho = std::filesystem::exists(folder / kStellarLevelFiles[kStarLevelTycho390k]);
    if (hasTycho && !ReadFile(folder / kStellarLevelFiles[kStarLevelTycho390k], tycho, error)) return false;
    const auto refs = CrossReferences(crossRefs);
    const auto nameOf = [&](int catalog, std::uint32_t number) {
        const auto r = refs.find({catalog, number});
        return r == refs.end() ? std::string() : r->second.name;
    };

    // The bright stars: the default table with the names of the bright-star file's number
    // half (the table's order), and the names more than one of them bear.
    ComparedLevel bright{"bright stars", {}};
    ComparedLevel shared{"bright star names held twice", {}};
    std::map<std::string, std::vector<std::string>> holders;
    const std::uint32_t named = names.size >= kBrightStarRecordSize ? names.count / 2 : 0;
    for (std::uint32_t i = 0; i < stars.count && stars.size >= kStarRecordSize; ++i) {
        StarRecord s;
        DecodeStarRecord(stars.Record(i), s);
        ComparedRecord r;
        std::string name;
        for (std::uint32_t k = named; k < 2 * named; ++k) {
            BrightStarRecord b;
            DecodeBrightStarRecord(names.Record(k), b);
            if (static_cast<std::uint32_t>(b.starIndex) == i) {
                name = b.name;
                break;
            }
        }
        r.fields["name"] = name;
        r.fields["figure"] = Figure(s.Half(6) / 16.0);
        r.fields["colour"] = Colour(s.Half(7));
        r.fields["place"] = Place(s.FloatWord(1), s.FloatWord(2));
        const std::string key = "HR " + std::to_string(s.StarNumber());
        holders[name].push_back(key + " " + r.fields["figure"]);
        Put(bright, SortKey("HR", s.StarNumber()), key, std::move(r));
    }
    for (auto& [name, list] : holders) {
        if (list.size() < 2) continue;
        ComparedRecord r;
        for (const std::string& h : list) r.fields["stars"] += (r.fields["stars"].empty() ? "" : ", ") + h;
        Put(shared, name, name, std::move(r));
    }
    out.levels.push_back(std::move(bright));
    out.levels.push_back(std::move(shared));

    // The HR level: every star of the Bright Star Catalogue, with the proper name the cross
    // references give it.
    ComparedLevel hrLevel{"HR level", {}};
    for (const StellarStarEntry& e : LevelEntries(hr)) {
        ComparedRecord r = StarFields(e);
        r.fields["name"] = nameOf(kCatalogHr, e.number);
        Put(hrLevel, SortKey("HR", e.number), "HR " + std::to_string(e.number), std::move(r));
    }
    out.levels.push_back(std::move(hrLevel));

    // The Hipparcos levels: the stars of the 110K level, each with the smallest level that
    // holds it.
    static const char* const kHipLevels[4] = {"16K", "32K", "64K", "110K"};
    std::map<std::uint32_t, int> smallest;
    for (int level = 3; level >= 0; --level)
        for (const StellarStarEntry& e : LevelEntries(hip[level])) smallest[e.number] = level;
    ComparedLevel hipLevel{"Hipparcos levels", {}};
    for (const StellarStarEntry& e : LevelEntries(hip[3])) {
        ComparedRecord r = StarFields(e);
        r.fields["level"] = kHipLevels[smallest[e.number]];
        Put(hipLevel, SortKey("HIP", e.number), "HIP " + std::to_string(e.number), std::move(r));
    }
    out.levels.push_back(std::move(hipLevel));

    // The Tycho level: its stars carry no numbers and are known by their J2000 place.
    ComparedLevel tychoLevel{"Tycho level", {}};
    for (const StellarStarEntry& e : LevelEntries(tycho)) {
        ComparedRecord r = StarFields(e);
        const std::string place = r.fields["place"];
        r.fields.erase("place");
        Put(tychoLevel, place, place, std::move(r));
    }
    out.levels.push_back(std::move(tychoLevel));

    // The deep-sky records, with their cross references and whether the chart draws them.
    std::set<std::pair<int, std::uint32_t>> drawn;
    const bool zones = index.size >= static_cast<std::uint32_t>(kObjectIndexEntrySize * kObjectIndexEntriesPerRecord);
    for (std::uint32_t i = 0; zones && i < index.count; ++i)
        for (int k = 0; k < kObjectIndexEntriesPerRecord; ++k) {
            ObjectIndexEntry e;
            DecodeObjectIndexEntry(index.Record(i) + k * kObjectIndexEntrySize, e);
            if (e.catalog > 0) drawn.insert({e.catalog, e.number});
        }
    const auto records = Objects(objects);
    ComparedLevel deep{"deep sky", {}};
    for (const auto& [key, o] : records) {
        ComparedRecord r = ObjectFields(o);
        const auto ref = refs.find(key);
        r.fields["name"] = ref == refs.end() ? "" : ref->second.name;
        r.fields["also"] = ref == refs.end() ? "" : ref->second.others;
        r.fields["drawn"] = drawn.count(key) ? "yes" : "no";
        const std::string prefix = CatalogPrefixOf(key.first);
        Put(deep, SortKey(Format("%03.0f", key.first), key.second), prefix + " " + std::to_string(key.second), std::move(r));
    }
    out.levels.push_back(std::move(deep));
    ComparedLevel smallLevel{"deep sky, small file", {}};
    for (const auto& [key, o] : Objects(small))
        Put(smallLevel, SortKey(Format("%03.0f", key.first), key.second),
            CatalogPrefixOf(key.first) + " " + std::to_string(key.second), ObjectFields(o));
    out.levels.push_back(std::move(smallLevel));

    // The observing lists: each entry with the record it resolves to.
    ComparedLevel lists{"lists", {}};
    struct List {
        const char* name;
        const CatalogKey* keys;
        int count;
    };
    const List kLists[] = {{"Messier", kMessierKeys, 110},
                           {"Caldwell", kCaldwellKeys, 109},
                           {"Herschel 400", kHerschelKeys, 400},
                           {"110 Best NGC", kBestNgcKeys, 110}};
    for (int l = 0; l < 4; ++l)
        for (int i = 0; i < kLists[l].count; ++i) {
            const CatalogKey& k = kLists[l].keys[i];
            const std::pair<int, std::uint32_t> key{static_cast<int>(k.catalog), k.number};
            ComparedRecord r;
            const auto o = records.find(key);
            if (o != records.end()) r = ObjectFields(o->second);
            r.fields["record"] = o == records.end() ? "missing" : CatalogPrefixOf(key.first) + " " + std::to_string(k.number);
            r.fields["name"] = nameOf(key.first, key.second);
            Put(lists, SortKey(std::to_string(l), i + 1), std::string(kLists[l].name) + " " + std::to_string(i + 1),
                std::move(r));
        }
    out.levels.push_back(std::move(lists));
    return true;
}

std::string CompareBuiltCatalogues(const BuiltCatalogue& before, const BuiltCatalogue& after) {
    std::string text = "# level\trecord\tfield\tbefore\tafter\n";
    std::string summary = "# level: records before, after; records only before, only after; differing, by field\n";
    const auto line = [&](const std::string& level, const std::string& record, const std::string& field,
                          const std::string& a, const std::string& b) {
        text += level + "\t" + record + "\t" + field + "\t" + (a.empty() ? "\"\"" : a) + "\t" + (b.empty() ? "\"\"" : b) +
                "\n";
    };
    // A record present on one side only, in one line: its fields in order.
    const auto whole = [](const ComparedRecord& r) {
        std::string s;
        for (const auto& [field, value] : r.fields) s += (s.empty() ? "" : "; ") + field + " " + value;
        return s;
    };
    const std::size_t levels = std::min(before.levels.size(), after.levels.size());
    for (std::size_t l = 0; l < levels; ++l) {
        const ComparedLevel& a = before.levels[l];
        const ComparedLevel& b = after.levels[l];
        int onlyBefore = 0, onlyAfter = 0;
        std::map<std::string, int> byField;
        auto i = a.records.begin();
        auto j = b.records.begin();
        while (i != a.records.end() || j != b.records.end()) {
            if (j == b.records.end() || (i != a.records.end() && i->first < j->first)) {
                line(a.name, i->second.first, "record", whole(i->second.second), "-");
                ++onlyBefore, ++i;
            } else if (i == a.records.end() || j->first < i->first) {
                line(a.name, j->second.first, "record", "-", whole(j->second.second));
                ++onlyAfter, ++j;
            } else {
                std::set<std::string> fields;
                for (const auto& [f, v] : i->second.second.fields) fields.insert(f);
                for (const auto& [f, v] : j->second.second.fields) fields.insert(f);
                for (const std::string& f : fields) {
                    const auto x = i->second.second.fields.find(f);
                    const auto y = j->second.second.fields.find(f);
                    const std::string vx = x == i->second.second.fields.end() ? "-" : x->second;
                    const std::string vy = y == j->second.second.fields.end() ? "-" : y->second;
                    if (vx == vy) continue;
                    line(a.name, i->second.first, f, vx, vy);
                    ++byField[f];
                }
                ++i, ++j;
            }
        }
        summary += "# " + a.name + ": " + std::to_string(a.records.size()) + ", " + std::to_string(b.records.size()) +
                   "; " + std::to_string(onlyBefore) + ", " + std::to_string(onlyAfter) + ";";
        if (byField.empty()) summary += " none";
        for (const auto& [f, n] : byField) summary += " " + f + " " + std::to_string(n);
        summary += "\n";
    }
    return text + summary;
}

}  // namespace catalog_builder
