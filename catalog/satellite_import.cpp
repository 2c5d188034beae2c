#include "catalog/satellite_import.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_map>

#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

void CopyField(char* out, std::string_view text) {
    const std::size_t n = text.size() < static_cast<std::size_t>(kSatelliteTextSize) ? text.size() : kSatelliteTextSize;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool LooksLikeElementLine(std::string_view line) {
    return line.size() >= 2 && (line[0] == '1' || line[0] == '2') && line[1] == ' ';
}

// The catalogue number of a line as one number: its five columns, blanks read as zeros.
std::uint64_t CatalogueKey(const char* line1) {
    std::uint64_t key = 0;
    for (int k = 2; k < 7; ++k) {
        const char c = line1[k] == ' ' || line1[k] == '\0' ? '0' : line1[k];
        key = key << 8 | static_cast<unsigned char>(c);
        if (line1[k] == '\0') break;
    }
    return key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The day of the year in its 12 columns, as strtod reads them, when they are blanks and a
// plain decimal number; false for anything else, which is left to strtod itself.
bool ReadDayOfYear(const char* field, double* days) {
    const char* start = field;
    const char* const end = field + strnlen(field, 12);
    while (start < end && *start == ' ') ++start;
    if (start == end || !(IsDigit(*start) || *start == '.')) return false;
    const auto [stop, error] = std::from_chars(start, end, *days);
    return error == std::errc() && (stop == end || *stop == ' ');
}

// The busy indicator of a long import: a step every few thousand sets.
constexpr std::size_t kBusyEvery = 4096;
void StepBusy(std::size_t n) {
    if (n % kBusyEvery == kBusyEvery - 1) ShowBusy(1);
}

double FileSeconds(const fs::path& path) {
    std::error_code ec;
    const auto stamp = fs::last_write_time(path, ec);
    if (ec) return -1.0;
    const auto system = std::chrono::file_clock::to_sys(stamp);
    return static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

// The failure of a merge last told: the same failure with the same file is not told
// again while the program runs, at each opening of the satellite form, but the merge is
// tried again, in case room was made or the file was put right.
struct ToldFailure {
    fs::path file;
    double date = -1.0;
    std::string text;
};
ToldFailure toldFailure;

void TellMergeFailure(const fs::path& file, double date, const std::string& heading, const std::string& detail) {
    const std::string text = heading + "\n" + detail;
    if (toldFailure.file == file && toldFailure.date == date && toldFailure.text == text) return;
    toldFailure = ToldFailure{file, date, text};
    ShowMessage(heading.c_str(), detail.c_str());
}

// A size in bytes as the message of the size limit gives it: in whole MB when that is
// plainly over the limit, else in bytes ("16,777,217 bytes"), so that a file just over it
// does not read as the limit itself.
std::string SizeText(std::uintmax_t bytes) {
    const std::uintmax_t mb = (bytes + (1 << 19)) >> 20;
    if (mb > (kMaxElementFileBytes >> 20)) return std::to_string(mb) + " MB";
    std::string digits = std::to_string(bytes);
    for (int k = static_cast<int>(digits.size()) - 3; k > 0; k -= 3) digits.insert(static_cast<std::size_t>(k), ",");
    return digits + " bytes";
}

}  // namespace

ElementFileSets ReadElementFile(std::string_view text) {
    ElementFileSets out;
    const std::vector<std::string_view> lines = SplitLines(text);
    const std::size_t n = lines.size();
    // At most a set for every three lines: the sets are not moved as they come.
    out.sets.reserve(n / 3);
    std::size_t i = 0;
    auto skip = [&](int elementLine, int status) {
        out.skipped.push_back({static_cast<int>(i + 1), elementLine, status});
    };
    while (i < n) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        if (LooksLikeElementLine(lines[i])) {
            // Element lines where a name belongs: a two-line set costs its two lines.
            const bool pair = lines[i][0] == '1' && i + 1 < n && LooksLikeElementLine(lines[i + 1]) && lines[i + 1][0] == '2';
            skip(0, kElementSetNoName);
            i += pair ? 2 : 1;
            continue;
        }
        if (i + 2 >= n) {
            skip(0, kElementSetIncomplete);
            break;
        }
        if (lines[i].find('\0') != std::string_view::npos) {
            // A name cut at its NUL would be stored empty or shortened: a binary line names nothing.
            skip(0, kElementSetBinaryName);
            i += LooksLikeElementLine(lines[i + 1]) && LooksLikeElementLine(lines[i + 2]) ? 3 : 1;
            continue;
        }
        SatelliteRecord record;
        CopyField(record.name, lines[i]);
        CopyField(record.line1, lines[i + 1]);
        CopyField(record.line2, lines[i + 2]);
        if (const int s1 = CheckElementLine(record.line1, 1); s1 != kElementLineValid) {
            skip(1, s1);
            // Without its line 1 the set is one line long: the next line may begin a set.
            i += LooksLikeElementLine(lines[i + 1]) ? (LooksLikeElementLine(lines[i + 2]) ? 3 : 2) : 1;
            continue;
        }
        if (const int s2 = CheckElementLine(record.line2, 2); s2 != kElementLineValid) {
            skip(2, s2);
            i += LooksLikeElementLine(lines[i + 2]) ? 3 : 2;
            continue;
        }
        // Each line is checked once: what is left of the set's check is the number.
        if (!SameCatalogueNumber(record.line1, record.line2)) {
            skip(0, kElementLineCatalog);
            i += 3;
            continue;
        }
        out.sets.push_back(record);
        i += 3;
    }
    return out;
}

std::string SkippedSetText(const SkippedElementSet& skipped) {
    char text[160];
    switch (skipped.status) {
    case kElementSetNoName:
        std::snprintf(text, sizeof text, "line %d: element lines without a name line", skipped.line);
        break;
    case kElementSetIncomplete:
        std::snprintf(text, sizeof text, "line %d: the file ends inside the set", skipped.line);
        break;
    case kElementSetBinaryName:
        std::snprintf(text, sizeof text, "line %d: the name line holds a NUL byte", skipped.line);
        break;
    case kElementLineCatalog:
        std::snprintf(text, sizeof text, "line %d: the element lines name different catalogue numbers", skipped.line);
        break;
    default:
        std::snprintf(text, sizeof text, "line %d: wrong %s", skipped.line + skipped.elementLine,
                      ElementLineStatusText(skipped.status));
        break;
    }
    return text;
}

double ElementEpochKey(const char* line1) {
    if (strnlen(line1, kSatelliteTextSize + 1) < 32) return -1.0;
    // A checked line: two digits of the year, the day of the year in digits and one point.
    double days = 0.0;
    if (IsDigit(line1[18]) && IsDigit(line1[19]) && ReadDayOfYear(line1 + 20, &days)) {
        const long yy = (line1[18] - '0') * 10 + (line1[19] - '0');
        return (yy < 57 ? 2000 + yy : 1900 + yy) * 1000.0 + days;
    }
    // Anything else (a set of the database that was never checked) is read as before.
    char year[3] = {line1[18], line1[19], '\0'};
    char day[13] = {};
    std::memcpy(day, line1 + 20, 12);
    char* end = nullptr;
    const long yy = std::strtol(year, &end, 10);
    if (end != year + 2) return -1.0;
    const double read = std::strtod(day, &end);
    if (end == day) return -1.0;
    return (yy < 57 ? 2000 + yy : 1900 + yy) * 1000.0 + read;
}

int MergeElementSets(std::vector<SatelliteRecord>& copy, const std::vector<SatelliteRecord>& incoming, int* refused,
                     std::size_t capacity) {
    std::unordered_map<std::uint64_t, std::size_t> where;
    where.reserve(copy.size() + incoming.size());
    for (std::size_t k = 0; k < copy.size(); ++k) where.emplace(CatalogueKey(copy[k].line1), k);
    int changed = 0, left = 0;
    for (std::size_t k = 0; k < incoming.size(); ++k) {
        StepBusy(k);
        const SatelliteRecord& set = incoming[k];
        const auto [place, added] = where.emplace(CatalogueKey(set.line1), copy.size());
        if (!added) {
            SatelliteRecord& mine = copy[place->second];
            if (ElementEpochKey(set.line1) > ElementEpochKey(mine.line1)) {
                mine = set;
                ++changed;
            }
        } else if (copy.size() < capacity) {
            copy.push_back(set);
            ++changed;
        } else {
            where.erase(place);
            ++left;
        }
    }
    if (refused) *refused = left;
    return changed;
}

fs::path UserElementFilePath() { return platform::HomeRoot() / "import" / "satellites.txt"; }

int ImportUserElementFile() {
    const fs::path file = UserElementFilePath();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return 0;
    if (!satelliteDb || satelliteDb->mode == 0) return 0;
    const double date = FileSeconds(file);
    if (date < 0.0 || date == PreferenceDouble(pref::elementFileDate)) return 0;

    // Refused before it is read: the file's size in memory, and the sets and lines held
    // for it, would come to several times its size.
    if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxElementFileBytes) {
        const std::string held = SizeText(size), mb = std::to_string(kMaxElementFileBytes >> 20) + " MB";
        const std::string limit = held.ends_with(" MB") ? mb : SizeText(kMaxElementFileBytes) + ", " + mb;
        const std::string detail = "It holds " + held + "; an element file may hold " + limit +
                                   " (about 100,000 sets, the database keeps at most " +
                                   std::to_string(kMaxSatelliteRecords) +
                                   ").\nNo set was taken; the satellite database was not changed.";
        ShowMessage(("The element file " + file.string() + " is too large.").c_str(), detail.c_str());
        SetPreferenceDouble(pref::elementFileDate, date);
        AfterSettingsHook();
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!platform::ReadWholeFile(file, bytes, &why, kMaxElementFileBytes)) {
        TellMergeFailure(file, date, "The element file " + file.string() + " could not be read:", why);
        return 0;
    }
    ElementFileSets read =
        ReadElementFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The sets hold what is needed of the text: let it go before the database is read.
    std::vector<std::uint8_t>().swap(bytes);

    const fs::path copyPath = satelliteDb->path;
    RecordFileImage image;
    if (!ReadRecordFileImage(copyPath, image) || (image.recordSize != 0 && image.recordSize != kSatelliteRecordSize)) {
        TellMergeFailure(file, date, "The satellite database " + copyPath.string() + " could not be read.",
                         "No set of " + file.string() + " was taken.");
        return 0;
    }
    std::vector<SatelliteRecord> records(image.Count());
    for (std::uint32_t n = 0; n < image.Count(); ++n) {
        StepBusy(n);
        DecodeSatelliteRecord(image.Record(n), records[n]);
    }
    std::vector<std::uint8_t>().swap(image.records);
    int refused = 0;
    const int merged = MergeElementSets(records, read.sets, &refused);
    std::vector<SatelliteRecord>().swap(read.sets);
    if (merged > 0) {
        RecordFileImage out;
        out.version = image.version;
        out.creator = image.creator ? image.creator : kCreatorSatellites;
        out.recordSize = kSatelliteRecordSize;
        out.records.reserve(records.size() * kSatelliteRecordSize);
        for (std::size_t n = 0; n < records.size(); ++n) {
            StepBusy(n);
            EncodeSatelliteRecord(records[n], out.Append());
        }
        CloseDb(satelliteDb);
        why.clear();
        const bool written = WriteRecordFileImage(copyPath, out, &why);
        OpenDb(satelliteDb, kCreatorSatellites, kTypeCodeQvn1, 1, kDataFolder, kSatelliteFile);
        if (!written) {
            HideBusy();
            TellMergeFailure(file, date, "The element sets could not be written into " + copyPath.string() + ":",
                             (why.empty() ? std::string("the write failed") : why) +
                                 ".\nThe satellite database is as it was.");
            return 0;
        }
    }
    HideBusy();
    // The stamp goes with the settings now: the next start does not merge the same file
    // again over what the user deletes or edits in the meantime.
    SetPreferenceDouble(pref::elementFileDate, date);
    AfterSettingsHook();
    if (merged == 0 && refused == 0 && read.skipped.empty()) return 0;

    char heading[96];
    if (merged > 0)
        std::snprintf(heading, sizeof heading, "%d satellite element set%s taken from import/satellites.txt.", merged,
                      merged == 1 ? "" : "s");
    else
        std::snprintf(heading, sizeof heading, "No satellite element set taken from import/satellites.txt.");
    std::string detail;
    if (refused > 0) {
        char full[200];
        std::snprintf(full, sizeof full,
                      "The satellite database holds at most %zu sets: %zu kept, %d new set%s of the file left out.",
                      kMaxSatelliteRecords, records.size(), refused, refused == 1 ? "" : "s");
        detail = full;
    }
    constexpr std::size_t kNamedSkips = 8;
    for (std::size_t k = 0; k < read.skipped.size() && k < kNamedSkips; ++k) {
        if (!detail.empty()) detail += "\n";
        if (k == 0) detail += read.skipped.size() == 1 ? "Set skipped at " : "Sets skipped at ";
        detail += SkippedSetText(read.skipped[k]);
    }
    if (read.skipped.size() > kNamedSkips)
        detail += "\nand " + std::to_string(read.skipped.size() - kNamedSkips) + " more sets skipped.";
    ShowMessage(heading, detail.c_str());
    return merged > 0 ? 1 : 0;
}
