// The user's element file: any bytes read as three-line sets give only sets that pass the
// line check, refused sets inside the text and in order with a reason each, and a merge
// into an empty copy that takes no more sets than were read, nor more than the copy holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "catalog/element_lines.h"
#include "catalog/satellite_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ElementFileSets read = ReadElementFile(text);
    for (const SatelliteRecord& set : read.sets) {
        if (CheckElementSet(set.line1, set.line2) != kElementLineValid) std::abort();
        ElementEpochKey(set.line1);
    }
    int previous = 0;
    for (const SkippedElementSet& skipped : read.skipped) {
        if (skipped.line <= previous || static_cast<std::size_t>(skipped.line) > size + 1) std::abort();
        if (skipped.status == kElementLineValid || SkippedSetText(skipped).empty()) std::abort();
        previous = skipped.line;
    }
    for (std::size_t capacity : {kMaxSatelliteRecords, std::size_t{2}}) {
        std::vector<SatelliteRecord> copy;
        int refused = -1;
        const int changed = MergeElementSets(copy, read.sets, &refused, capacity);
        if (changed < 0 || refused < 0 || copy.size() > read.sets.size() || copy.size() > capacity ||
            static_cast<std::size_t>(changed) > read.sets.size() ||
            static_cast<std::size_t>(changed) + static_cast<std::size_t>(refused) > read.sets.size())
            std::abort();
    }
    return 0;
}
