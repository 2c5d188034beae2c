#include "planets/orbit_data_page.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/data_service.h"
#include "catalog/databases.h"
#include "catalog/minor_body_lines.h"
#include "catalog/record_file.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "planets/orbit_assistant.h"
#include "planets/orbit_state.h"
#include "platform/paths.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/text_input.h"
#include "shell/utilities.h"
#include "sky/observing/orbit_solvers.h"

using namespace orbit_form;

namespace {

// The database holds at most this many records (the index 65535 means "append").
constexpr int kMaxCometRecords = 65534;
// Room for either of the Center's files (the comet file is over 100 kB).
constexpr std::size_t kSyncBufferSize = std::size_t{8} << 20;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The records of the database by the names a line may give their bodies: the whole name,
// for a numbered minor planet its number and its name without it, so that the Center's
// "(1) Ceres" finds a record named "Ceres" and "(307261) 2002 MS4" one named "2002 MS4",
// and for a numbered periodic comet its number, so that "1P/Halley" finds the record
// "1P/Halley (2061)" (an apparition without the number, "P/Halley (1986)", is a record of
// its own).
class BodyIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The first record of a name or number keeps it.
    void Add(std::string_view name, std::size_t record) {
        std::string_view bare;
        const long number = MinorPlanetNumber(name, &bare);
        byName_.emplace(std::string(name), record);
        if (number > 0) {
            byName_.emplace(std::string(bare), record);
            byNumber_.emplace(number, record);
        }
        if (const long comet = PeriodicCometNumber(name); comet > 0) byCometNumber_.emplace(comet, record);
    }
    std::size_t Find(std::string_view name) const {
        std::string_view bare;
        const long number = MinorPlanetNumber(name, &bare);
        if (const auto it = byNumber_.find(number); number > 0 && it != byNumber_.end()) return it->second;
        const long comet = PeriodicCometNumber(name);
        if (const auto it = byCometNumber_.find(comet); comet > 0 && it != byCometNumber_.end()) return it->second;
        for (const std::string_view key : {name, bare})
            if (const auto it = byName_.find(std::string(key)); it != byName_.end()) return it->second;
        return kNone;
    }

private:
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<long, std::size_t> byNumber_;
    std::unordered_map<long, std::size_t> byCometNumber_;
};

std::string FieldText(int id) {
    char text[64] = {};
    GetField(id, text, sizeof text);
    return text;
}

// A field's number as typed: digits, a sign and a decimal point, the program's one reader of
// typed numbers (an element typed "0x10" or "1e1" is no inclination of 16 or 10 degrees).
bool ReadNumber(int id, double* out) { return ReadTypedNumber(FieldText(id), out); }

const char* FieldName(int id) {
    switch (id) {
    case kDistance: return orbitForm.labelMode == 1 ? "q" : "a";
    case kEccentricity: return "e";
    case kArgPerihelion: return "Argmt. of Perihelion";
    case kNode: return "Longitude Asc. Node";
    case kInclination: return "Inclination";
    case kMagnitude: return "Absolute Magnitude";
    case kMeanAnomaly: return "Mean Anomaly";
    default: return "";
    }
}

// The record as the Data page's fields give it; the message says which field is wrong.
bool RecordFromFields(CometRecord* out, std::string* error) {
    const OrbitFormState& s = orbitForm;
    CometRecord r = s.editRecord;
    const bool comet = s.labelMode == 1;
    r.kind = comet ? 13 : 18;
    if (s.currentComet < 0) {
        const std::string name = FieldText(kName);
        std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    }
    double year = 0, month = 0, day = 0;
    if (!ReadNumber(kYear, &year) || !ReadNumber(kMonth, &month) || !ReadNumber(kDay, &day) ||
        year != std::floor(year) || month != std::floor(month) || year < 1 || year > 9999 || month < 1 ||
        month > 12 || day < 0.0 || day >= 32.0) {
        *error = "The date is not valid.";
        return false;
    }
    double values[7] = {};
    const int ids[7] = {kDistance, kEccentricity, kArgPerihelion, kNode, kInclination, kMagnitude, kMeanAnomaly};
    for (int k = 0; k < 7; ++k) {
        if (ids[k] == kMeanAnomaly && comet) continue;
        if (!ReadNumber(ids[k], &values[k])) {
            *error = std::string(FieldName(ids[k])) + " is not a number.";
            return false;
        }
    }
    r.eccentricity = static_cast<float>(values[1]);
    r.argPerihelion = static_cast<float>(values[2]);
    r.ascendingNode = static_cast<float>(values[3]);
    r.inclination = static_cast<float>(values[4]);
    r.magnitude1 = static_cast<float>(values[5]);
    if (comet) {
        r.year = static_cast<std::int16_t>(year);
        r.month = static_cast<std::int16_t>(month);
        r.perihelionDay = static_cast<float>(day);
        r.perihelionDistance = static_cast<float>(values[0]);
    } else {
        // The fields hold the epoch and a: the perihelion date is the one nearest the epoch.
        const double whole = std::floor(day);
        const double epoch = DateTimeToJD(static_cast<int>(year), static_cast<int>(month), static_cast<int>(whole), 0,
                                          0, 0, 0) + (day - whole);
        const double a = values[0], e = values[1];
        if (!(a > 0.0) || !(e >= 0.0 && e < 1.0)) {
            *error = !(a > 0.0) ? "a must be above 0." : "An asteroid's e must be below 1.";
            return false;
        }
        const double n = kGaussK / (a * std::sqrt(a)) * kRadToDeg;
        const double m = std::fmod(std::fmod(values[6], 360.0) + 360.0, 360.0);
        const double t = m <= 180.0 ? epoch - m / n : epoch + (360.0 - m) / n;
        int py = 0, pm = 0, pd = 0;
        JDToDate(t, &py, &pm, &pd, nullptr, nullptr, nullptr);
        r.year = static_cast<std::int16_t>(py);
        r.month = static_cast<std::int16_t>(pm);
        r.perihelionDay = static_cast<float>(pd + (t - DateTimeToJD(py, pm, pd, 0, 0, 0, 0)));
        r.epochJd = static_cast<float>(epoch);
        r.meanAnomaly = static_cast<float>(values[6]);
        r.perihelionDistance = static_cast<float>(a * (1.0 - e));
    }
    *error = CheckCometRecord(r);
    if (!error->empty()) return false;
    *out = r;
    return true;
}

void Refresh() { RefreshOrbitForm(orbitForm.currentComet); }

// Why a new record is not saved as it stands: it still holds the placeholder name or the
// placeholder elements of New, which stand for no body ("" when it was given both).
std::string UneditedNewRecord(const CometRecord& r) {
    CometRecord blank;
    NewCometRecord(&blank);
    const bool named = std::strcmp(r.name, blank.name) != 0;
    const bool elements = r.kind != blank.kind || r.year != blank.year || r.month != blank.month ||
                          r.perihelionDay != blank.perihelionDay || r.perihelionDistance != blank.perihelionDistance ||
                          r.eccentricity != blank.eccentricity || r.argPerihelion != blank.argPerihelion ||
                          r.ascendingNode != blank.ascendingNode || r.inclination != blank.inclination ||
                          r.magnitude1 != blank.magnitude1;
    if (!named && !elements) return "Type its name and its elements first: the fields hold a new record's defaults.";
    if (!named) return "Type its name first: \"New comet\" only stands for a record not yet named.";
    if (!elements) return "Type its elements first: the fields hold a new record's defaults.";
    return "";
}

void Save() {
    OrbitFormState& s = orbitForm;
    if (!s.editValid) return;
    CometRecord record;
    std::string error;
    if (!RecordFromFields(&record, &error)) {
        ShowMessage("The comet was not saved.", error.c_str());
        return;
    }
    const bool isNew = s.currentComet < 0;
    if (const std::string why = isNew ? UneditedNewRecord(record) : ""; !why.empty()) {
        ShowMessage("The comet was not saved.", why.c_str());
        return;
    }
    // A write the file store refused is told there, with the file and the reason.
    const int told = MessagesShown();
    if (!WriteComet(isNew ? kAppendRecord : s.currentComet, record)) {
        if (MessagesShown() == told)
            ShowMessage("The comet was not saved.",
                        (std::string(record.name) + "\nThe comet database was not changed.").c_str());
        return;
    }
    s.editRecord = record;
    if (isNew) s.currentComet = GetCometCount() - 1;
    s.editIndex = s.currentComet;
    Refresh();
}

void Delete() {
    OrbitFormState& s = orbitForm;
    if (s.currentComet < 0) {
        // A new record that was never saved is simply dropped.
        s.currentComet = 0;
        s.editValid = false;
        Refresh();
        return;
    }
    CometRecord record;
    if (!GetCometData(s.currentComet, &record)) return;
    char heading[96];
    std::snprintf(heading, sizeof heading, "Delete %s?", record.name);
    if (AskYesNo(heading, "") != 0) return;
    const int told = MessagesShown();
    if (!DeleteComet(s.currentComet)) {
        if (MessagesShown() == told)
            ShowMessage("The comet was not deleted.",
                        (std::string(record.name) + "\nThe comet database was not changed.").c_str());
        return;
    }
    const int count = GetCometCount();
    s.currentComet = count == 0 ? 0 : std::min(s.currentComet, count - 1);
    s.editValid = false;
    Refresh();
}

// One message: what was taken, or why nothing was (a failed write changes nothing, so no
// count is told as if it had worked).
void ReportImport(const CometImportCounts& c) {
    if (c.failure == "-") return;  // the database told its own failure to open again
    if (!c.failure.empty()) {
        ShowMessage("The comets and asteroids were not imported.",
                    (c.failure + ".\nThe comet database was not changed.").c_str());
        return;
    }
    char counts[160];
    std::snprintf(counts, sizeof counts, "%d lines added, %d renewed, %d refused, %d left out.", c.added, c.renewed,
                  c.refused, c.leftOut);
    std::string detail = counts;
    if (c.older > 0) {
        std::snprintf(counts, sizeof counts, "\n%d line%s older elements than the database: the newer ones were kept.",
                      c.older, c.older == 1 ? " holds" : "s hold");
        detail += counts;
        // Which, and the epoch of each side, so that the claim can be checked.
        const auto epoch = [](double jd, const char* where) {
            if (jd <= 0.0) return std::string("no epoch in the ") + where;
            int year = 0, month = 0, day = 0;
            JDToDate(jd, &year, &month, &day, nullptr, nullptr, nullptr);
            char text[40];
            FormatDate(text, day, month, year);
            return std::string("epoch ") + text + " in the " + where;
        };
        for (const OlderLine& line : c.olderLines)
            detail += "\n" + line.name + ": " + epoch(line.lineEpoch, "line") + ", " + epoch(line.heldEpoch, "database") +
                      ".";
        if (static_cast<std::size_t>(c.older) > c.olderLines.size())
            detail += "\nand " + std::to_string(c.older - static_cast<int>(c.olderLines.size())) + " more.";
    }
    ShowMessage("Comets and asteroids imported.", detail.c_str());
}

// A text that is no data file (an empty one, or a web page served or saved in its place,
// whose lines would be counted as refused ones and its rows taken) changes nothing and is
// named as what it is. `text` ends with a NUL.
bool TellNotADataFile(const std::string& where, const std::uint8_t* text) {
    if (!IsFailedReply(text)) return false;
    std::string why = FailedReplyReason(text);
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    ShowMessage("The comets and asteroids were not imported.",
                (where + "\n" + why + ".\nThe comet database was not changed.").c_str());
    return true;
}

void Import() {
    const platform::Window form = GetActiveForm();
    SetField(kName, "");
    if (!EditTextDialog(form, kName, "Import file:", 64)) return;
    std::string name = FieldText(kName);
    if (name.empty()) return;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) name += ".txt";
    const auto path = platform::ResolveInFolder("import", name);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(path, bytes, &error, kSyncBufferSize)) {
        ShowMessage("Can't read the import file.",
                    (path.string() + ": " + error + ".\nThe comet database was not changed.").c_str());
        return;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (TellNotADataFile(path.string(), reinterpret_cast<const std::uint8_t*>(text.c_str()))) return;
    const CometImportCounts counts = ImportCometText(text);
    orbitForm.editValid = false;
    ReportImport(counts);
    Refresh();
}

bool Download(const char* url, std::string* out) {
    std::vector<std::uint8_t> buffer(kSyncBufferSize, 0);
    // Taken whole or not at all: a body cut, too large or holding a NUL changes nothing.
    const int told = MessagesShown();
    const std::size_t n = LoadTextFromUrl(url, buffer.data(), buffer.size());
    if (n == 0 && MessagesShown() != told) return false;
    if (n + 1024 >= buffer.size()) {
        ShowMessage("The file is too large to import.",
                    (std::string(url) + "\nThe comet database was not changed.").c_str());
        return false;
    }
    if (TellNotADataFile(url, buffer.data())) return false;
    out->assign(reinterpret_cast<const char*>(buffer.data()), n);
    return true;
}

void Sync() {
    std::string comets, asteroids;
    // Both files first: a failed download changes nothing.
    if (!Download(preferences.cometUrl, &comets) || !Download(preferences.asteroidUrl, &asteroids)) return;
    // One write for both: the database never holds the comets without the asteroids.
    const CometImportCounts total = ImportCometTexts({comets, asteroids});
    orbitForm.editValid = false;
    ReportImport(total);
    Refresh();
}

// A tap on an element field: the value is edited and kept in the working record.
void EditElement(int id) {
    OrbitFormState& s = orbitForm;
    if (!s.editValid) return;
    const platform::Window form = GetActiveForm();
    if (id == kName) {
        if (s.currentComet >= 0) return;
        if (EditTextDialog(form, kName, "Name", sizeof s.editRecord.name))
            std::snprintf(s.editRecord.name, sizeof s.editRecord.name, "%s", FieldText(kName).c_str());
        return;
    }
    const std::string before = FieldText(id);
    if (!EditTextDialog(form, id, FieldName(id), 24)) return;
    double v = 0.0;
    if (!ReadNumber(id, &v)) {
        ShowMessage("Not a number:", FieldText(id).c_str());
        SetField(id, before.c_str());
        return;
    }
    CometRecord& r = s.editRecord;
    switch (id) {
    case kDistance:
        if (s.labelMode == 1) r.perihelionDistance = static_cast<float>(v);
        break;
    case kEccentricity: r.eccentricity = static_cast<float>(v); break;
    case kArgPerihelion: r.argPerihelion = static_cast<float>(v); break;
    case kNode: r.ascendingNode = static_cast<float>(v); break;
    case kInclination: r.inclination = static_cast<float>(v); break;
    case kMagnitude: r.magnitude1 = static_cast<float>(v); break;
    case kMeanAnomaly: r.meanAnomaly = static_cast<float>(v); break;
    default: break;
    }
}

}  // namespace

void NewCometRecord(CometRecord* record) {
    *record = CometRecord{};
    record->kind = 13;
    std::snprintf(record->name, sizeof record->name, "%s", "New comet");
    record->year = 2005;
    record->month = 1;
    record->perihelionDay = 0.0f;
    record->perihelionDistance = 1.0f;
    record->eccentricity = 1.0f;
}

std::string CheckCometRecord(const CometRecord& r) {
    auto angle = [](float a) { return std::isfinite(a) && a >= 0.0f && a <= 360.0f; };
    if (r.name[0] == '\0') return "The name is empty.";
    if (!(r.perihelionDistance > 0.0f) || !std::isfinite(r.perihelionDistance)) return "q must be above 0.";
    if (!(r.eccentricity >= 0.0f) || !std::isfinite(r.eccentricity)) return "e must be 0 or more.";
    if (!angle(r.argPerihelion)) return "The argument of perihelion must lie within 0 to 360.";
    if (!angle(r.ascendingNode)) return "The ascending node must lie within 0 to 360.";
    if (!(r.inclination >= 0.0f && r.inclination <= 180.0f)) return "The inclination must lie within 0 to 180.";
    if (r.month < 1 || r.month > 12 || !(r.perihelionDay >= 0.0f && r.perihelionDay < 32.0f) || r.year < 1)
        return "The date is not valid.";
    if (!std::isfinite(r.magnitude1)) return "The magnitude is not a number.";
    return "";
}

CometImportCounts ImportCometTexts(std::initializer_list<std::string_view> texts) {
    CometImportCounts counts;
    // The whole database in memory, written back once: bodies already held are renewed.
    std::vector<CometRecord> comets;
    BodyIndex held;
    if (cometDb) {
        RecordFileImage image;
        if (!ReadRecordFileImage(cometDb->path, image) || image.recordSize != kCometRecordSize) {
            counts.failure = cometDb->path.string() + ": the comet database could not be read";
            return counts;
        }
        for (std::uint32_t n = 0; n < image.Count(); ++n) {
            CometRecord r;
            DecodeCometRecord(image.Record(n), r);
            held.Add(r.name, comets.size());
            comets.push_back(r);
        }
    }
    for (std::string_view text : texts) {
        // A byte-order mark that an editor put before the first line is no part of it.
        if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
            CometRecord record;
            if (!ParseMinorBodyLine(line, &record) || !CheckCometRecord(record).empty()) {
                ++counts.refused;
                continue;
            }
            FillCometWorkElements(record);
            if (const std::size_t k = held.Find(record.name); k != BodyIndex::kNone) {
                CometRecord& mine = comets[k];
                // An older file read after a newer one (a saved copy, a mirror behind the
                // Center) would put back elements already superseded. Elements without an
                // epoch of osculation are older than any with one, and a line renews a
                // record as old as itself.
                const double lineEpoch = OsculationEpoch(record), heldEpoch = OsculationEpoch(mine);
                if (lineEpoch < heldEpoch) {
                    if (counts.olderLines.size() < kOlderLinesNamed)
                        counts.olderLines.push_back({mine.name, lineEpoch, heldEpoch});
                    ++counts.older;
                    continue;
                }
                // The record keeps its name: lists and notes know the body by it.
                std::memcpy(record.name, mine.name, sizeof record.name);
                mine = record;
                ++counts.renewed;
            } else if (static_cast<int>(comets.size()) >= kMaxCometRecords) {
                ++counts.leftOut;
            } else {
                held.Add(record.name, comets.size());
                comets.push_back(record);
                ++counts.added;
            }
        }
    }
    if (counts.added > 0 || counts.renewed > 0) {
        std::string why;
        if (!ReplaceAllComets(comets, &why)) {
            counts.failure = why.empty() ? "-" : why;
            counts.leftOut += counts.added + counts.renewed;
            counts.added = counts.renewed = 0;
        }
    }
    return counts;
}

CometImportCounts ImportCometText(const std::string& text) { return ImportCometTexts({text}); }

int OrbitDataCommand(int id) {
    OrbitFormState& s = orbitForm;
    switch (id) {
    case kNew:
        s.currentComet = -1;
        NewCometRecord(&s.editRecord);
        s.editValid = true;
        s.editIndex = -1;
        s.labelMode = 1;
        Refresh();
        return 1;
    case kSave: Save(); return 1;
    case kDelete: Delete(); return 1;
    case kImport: Import(); return 1;
    case kSync: Sync(); return 1;
    case kName:
    case kDistance:
    case kEccentricity:
    case kArgPerihelion:
    case kNode:
    case kInclination:
    case kMagnitude:
    case kMeanAnomaly: EditElement(id); return 1;
    default: return 0;
    }
}
