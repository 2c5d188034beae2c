#include "catalog/satellite_import.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// The lines of a text, read as they are needed: each without its line end and trailing
// blanks; the text after the last line end is a last line (empty when the text ends with
// one). A set is read through three lines at most, so no list of every line is made: for
// a full element file that list came to more memory than the sets.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}
    // Whether the file has line `k` (0 to 2) counted from the current one.
    bool Has(int k) {
        Fill(k);
        return k < filled_;
    }
    // Line `k` from the current one; Has(k) first.
    std::string_view operator[](int k) const { return lines_[k]; }
    // Moves on `count` lines (no further than the last).
    void Advance(int count) {
        Fill(count - 1);
        count = std::min(count, filled_);
        std::copy(lines_ + count, lines_ + filled_, lines_);
        filled_ -= count;
        number_ += static_cast<std::size_t>(count);
    }
    // The current line's number, from 1.
    std::size_t Number() const { return number_ + 1; }

private:
    void Fill(int k) {
        while (filled_ <= k && !done_) lines_[filled_++] = Next();
    }
    std::string_view Next() {
        std::size_t end = text_.find('\n', start_);
        if (end == std::string_view::npos) {
            end = text_.size();
            done_ = true;
        }
        std::string_view line = text_.substr(start_, end - start_);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        start_ = end + 1;
        return line;
    }

    std::string_view text_;
    std::size_t start_ = 0;
    bool done_ = false;
    std::string_view lines_[3];
    int filled_ = 0;
    std::size_t number_ = 0;
};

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

// The busy indicator of a long import: a step every two thousand sets read.
constexpr std::size_t kBusyEvery = 2048;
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
    // Grouped from the left, by appending: no insert into the middle of the digits.
    const std::string digits = std::to_string(bytes);
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
        grouped += digits[k];
    }
    return grouped + " bytes";
}

}  // namespace

namespace {

// Hands each set of the text that passes the line check to `take` and each refused set to
// `skip`, in the file's order (see ReadElementFile).
template <class Take, class Skip>
void ScanElementFile(std::string_view text, Take take, Skip skip) {
    TextLines lines(text);
    const auto refuse = [&](int elementLine, int status) {
        skip(SkippedElementSet{static_cast<int>(lines.Number()), elementLine, status});
    };
    while (lines.Has(0)) {
        if (lines[0].empty()) {
            lines.Advance(1);
            continue;
        }
        if (LooksLikeElementLine(lines[0])) {
            // Element lines where a name belongs: a two-line set costs its two lines.
            const bool pair = lines[0][0] == '1' && lines.Has(1) && LooksLikeElementLine(lines[1]) && lines[1][0] == '2';
            refuse(0, kElementSetNoName);
            lines.Advance(pair ? 2 : 1);
            continue;
        }
        if (!lines.Has(2)) {
            refuse(0, kElementSetIncomplete);
            break;
        }
        if (lines[0].find('\0') != std::string_view::npos) {
            // A name cut at its NUL would be stored empty or shortened: a binary line names nothing.
            refuse(0, kElementSetBinaryName);
            lines.Advance(LooksLikeElementLine(lines[1]) && LooksLikeElementLine(lines[2]) ? 3 : 1);
            continue;
        }
        SatelliteRecord record;
        CopyField(record.name, lines[0]);
        CopyField(record.line1, lines[1]);
        CopyField(record.line2, lines[2]);
        if (const int s1 = CheckElementLine(record.line1, 1); s1 != kElementLineValid) {
            refuse(1, s1);
            // Without its line 1 the set is one line long: the next line may begin a set.
            lines.Advance(LooksLikeElementLine(lines[1]) ? (LooksLikeElementLine(lines[2]) ? 3 : 2) : 1);
            continue;
        }
        if (const int s2 = CheckElementLine(record.line2, 2); s2 != kElementLineValid) {
            refuse(2, s2);
            lines.Advance(LooksLikeElementLine(lines[2]) ? 3 : 2);
            continue;
        }
        // Each line is checked once: what is left of the set's check is the number.
        if (!SameCatalogueNumber(record.line1, record.line2)) {
            refuse(0, kElementLineCatalog);
            lines.Advance(3);
            continue;
        }
        take(record);
        lines.Advance(3);
    }
}

// At most a set for every three lines of the text.
std::size_t MostSets(std::string_view text) {
    return (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1) / 3;
}

}  // namespace

ElementFileSets ReadElementFile(std::string_view text) {
    ElementFileSets out;
    // The sets are not moved as they come.
    out.sets.reserve(MostSets(text));
    ScanElementFile(
        text, [&](const SatelliteRecord& set) { out.sets.push_back(set); },
        [&](const SkippedElementSet& skipped) { out.skipped.push_back(skipped); });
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

namespace {

// The merge of sets one at a time into the sets a store holds, by catalogue number (a
// table of the held numbers): a later epoch replaces the held set, a new number is
// appended while the store holds fewer than `capacity` sets, everything else stays. The
// store gives Size(), Line1(k) (valid until its next call) and takes Replace(k, set) and
// Append(set).
template <class Store>
class ElementSetMerge {
public:
    ElementSetMerge(Store& store, std::size_t capacity, std::size_t incoming) : store_(store), capacity_(capacity) {
        where_.reserve(std::min(store.Size() + incoming, capacity + 1));
        for (std::size_t k = 0; k < store.Size(); ++k) where_.emplace(CatalogueKey(store.Line1(k)), k);
    }
    void Add(const SatelliteRecord& set) {
        const auto [place, isNew] = where_.emplace(CatalogueKey(set.line1), store_.Size());
        if (!isNew) {
            if (ElementEpochKey(set.line1) > ElementEpochKey(store_.Line1(place->second))) {
                store_.Replace(place->second, set);
                ++changed;
            }
        } else if (store_.Size() < capacity_) {
            store_.Append(set);
            ++changed;
        } else {
            where_.erase(place);
            ++refused;
        }
    }
    int changed = 0;
    int refused = 0;

private:
    Store& store_;
    std::size_t capacity_;
    std::unordered_map<std::uint64_t, std::size_t> where_;
};

struct VectorSets {
    std::vector<SatelliteRecord>& sets;
    std::size_t Size() const { return sets.size(); }
    const char* Line1(std::size_t k) const { return sets[k].line1; }
    void Replace(std::size_t k, const SatelliteRecord& set) { sets[k] = set; }
    void Append(const SatelliteRecord& set) { sets.push_back(set); }
};

// The records of a satellite database as they are in the file: a set is decoded only where
// its epoch is compared, and the merged database is written from the same bytes.
struct ImageSets {
    RecordFileImage& image;
    SatelliteRecord read;
    std::size_t Size() const { return image.Count(); }
    const char* Line1(std::size_t k) {
        DecodeSatelliteRecord(image.Record(static_cast<std::uint32_t>(k)), read);
        return read.line1;
    }
    void Replace(std::size_t k, const SatelliteRecord& set) {
        EncodeSatelliteRecord(set, image.Record(static_cast<std::uint32_t>(k)));
    }
    void Append(const SatelliteRecord& set) { EncodeSatelliteRecord(set, image.Append()); }
};

}  // namespace

int MergeElementSets(std::vector<SatelliteRecord>& copy, const std::vector<SatelliteRecord>& incoming, int* refused,
                     std::size_t capacity) {
    VectorSets store{copy};
    ElementSetMerge<VectorSets> merge(store, capacity, incoming.size());
    for (std::size_t k = 0; k < incoming.size(); ++k) {
        StepBusy(k);
        merge.Add(incoming[k]);
    }
    if (refused) *refused = merge.refused;
    return merge.changed;
}

fs::path UserElementFilePath() { return platform::HomeRoot() / "import" / "satellites.txt"; }

int ImportUserElementFile() {
    const fs::path file = UserElementFilePath();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return 0;
    if (!satelliteDb || satelliteDb->mode == 0) return 0;
    const double date = FileSeconds(file);
    // A database made again from the shipped file (its first use, or a damaged one set
    // aside) lacks the sets the file gave the old one: the file is taken again whatever
    // the stamp says.
    const bool remade = std::exchange(satelliteDb->madeFromShipped, false);
    if (date < 0.0 || (date == PreferenceDouble(pref::elementFileDate) && !remade)) return 0;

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
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    // Each set of the file goes straight into the database's records as they are read from
    // it, and they are written back as they stand: the file's text, the database and the
    // table of its numbers are all that is held at once.
    const fs::path copyPath = satelliteDb->path;
    RecordFileImage image;
    if (!ReadRecordFileImage(copyPath, image) || (image.recordSize != 0 && image.recordSize != kSatelliteRecordSize)) {
        TellMergeFailure(file, date, "The satellite database " + copyPath.string() + " could not be read.",
                         "No set of " + file.string() + " was taken.");
        return 0;
    }
    if (image.creator == 0) image.creator = kCreatorSatellites;
    image.recordSize = kSatelliteRecordSize;
    const std::size_t incoming = MostSets(text);
    image.records.reserve(std::min<std::size_t>(image.Count() + incoming, kMaxSatelliteRecords) * kSatelliteRecordSize);
    ImageSets store{image, {}};
    ElementSetMerge<ImageSets> merge(store, kMaxSatelliteRecords, incoming);
    // The message names the first few sets refused and counts the rest: a file of 16 MB of
    // other lines would otherwise hold millions of them.
    constexpr std::size_t kNamedSkips = 8;
    std::vector<SkippedElementSet> skipped;
    std::size_t skips = 0, sets = 0;
    ScanElementFile(
        text,
        [&](const SatelliteRecord& set) {
            StepBusy(sets++);
            merge.Add(set);
        },
        [&](const SkippedElementSet& set) {
            StepBusy(sets++);
            if (skips++ < kNamedSkips) skipped.push_back(set);
        });
    std::vector<std::uint8_t>().swap(bytes);
    const int merged = merge.changed, refused = merge.refused;
    const std::size_t kept = image.Count();
    if (merged > 0) {
        CloseDb(satelliteDb);
        why.clear();
        const bool written = WriteRecordFileImage(copyPath, image, &why);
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
    if (merged == 0 && refused == 0 && skips == 0) return 0;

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
                      kMaxSatelliteRecords, kept, refused, refused == 1 ? "" : "s");
        detail = full;
    }
    for (std::size_t k = 0; k < skipped.size(); ++k) {
        if (!detail.empty()) detail += "\n";
        if (k == 0) detail += skips == 1 ? "Set skipped at " : "Sets skipped at ";
        detail += SkippedSetText(skipped[k]);
    }
    if (skips > kNamedSkips) detail += "\nand " + std::to_string(skips - kNamedSkips) + " more sets skipped.";
    ShowMessage(heading, detail.c_str());
    return merged > 0 ? 1 : 0;
}
