#pragma once
// The user's element sets: "import/satellites.txt" in the user folder, three-line element
// sets (a name line, line 1, line 2) that the program merges into the user's copy of the
// satellite database at start and whenever the satellite form opens, when the file is
// newer than the one merged last. Nothing the user changed is lost: a set replaces the
// copy's set of the same catalogue number only when its epoch is later.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.h"

// The most records a satellite database holds: record numbers are 16 bits, and the last one
// stands for "append".
inline constexpr std::size_t kMaxSatelliteRecords = 65534;

// Why a set of an element file was refused, besides the line check of element_lines.h.
inline constexpr int kElementSetNoName = 100;      // two element lines without a name line
inline constexpr int kElementSetIncomplete = 101;  // the file ends inside the set
inline constexpr int kElementSetBinaryName = 102;  // a NUL byte in the name line

// One refused set: the line number (from 1) of its first line, which of its element lines
// failed (1 or 2; 0 for the set as a whole) and the status (element_lines.h or above).
struct SkippedElementSet {
    int line = 0;
    int elementLine = 0;
    int status = 0;
};

// What an element file holds: the sets that pass the line check, and the sets refused.
struct ElementFileSets {
    std::vector<SatelliteRecord> sets;
    std::vector<SkippedElementSet> skipped;
};

// Reads three-line sets: blank lines are passed over; each set is a name line and its two
// element lines, checked as an edited line is (line numbers, columns, fields, checksums,
// the same catalogue number). A refused set whose first line is itself an element line (a
// set without its name) costs one line, or two when it is a whole two-line set, so that
// the next set is found again.
ElementFileSets ReadElementFile(std::string_view text);

// The epoch of a line 1 as a number that orders epochs (year x 1000 + day of the year);
// -1 when it does not read.
double ElementEpochKey(const char* line1);

// Merges `incoming` into `copy` by catalogue number (in linear time, by a table of the
// copy's numbers): a later epoch replaces the copy's set, a new number is appended while
// the copy holds fewer than `capacity` sets, everything else stays. Returns the sets
// replaced or appended; *refused counts the new numbers left out for want of room.
int MergeElementSets(std::vector<SatelliteRecord>& copy, const std::vector<SatelliteRecord>& incoming,
                     int* refused = nullptr, std::size_t capacity = kMaxSatelliteRecords);

// "line 4: wrong checksum in line 2" and the like, for the message of an import.
std::string SkippedSetText(const SkippedElementSet& skipped);

std::filesystem::path UserElementFilePath();

// The largest element file read: some 100,000 three-line sets, well above what the
// database holds, while a file past it (refused whole, with a message, before it is read)
// would cost the memory of its size several times over.
inline constexpr std::uintmax_t kMaxElementFileBytes = std::uintmax_t{16} << 20;

// Merges the user's element file into the writable copy of the satellite database (open
// as satelliteDb) when its date differs from the one merged last, through one temporary
// file renamed into place, and stores that date with the settings, so that a set the user
// deleted or edited since stays so. Says how many sets were taken (only when some were, or
// when sets were refused) and why each refused set was. 1 when the database changed; 0
// without a file, with the same file, with nothing new, or when the copy is not writable
// (the user is told when the merge itself fails). A file larger than kMaxElementFileBytes
// is not read: the message says so and nothing changes, and the same file is not told of
// again.
int ImportUserElementFile();
