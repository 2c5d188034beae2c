// Comet and asteroid files as Sync receives them: the first byte says whether the reply
// told where it ends, the rest is the body. A body is taken whole or refused (a NUL byte,
// a last line cut with no length told); one taken is imported line by line into the comet
// database, where every record kept is one the Data page would save, and every line that
// holds something is counted once; nothing fails to write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalog/catalog_set.h"
#include "catalog/data_service.h"
#include "catalog/databases.h"
#include "catalog/record_file.h"
#include "catalog/records.h"
#include "fuzz_files.h"
#include "planets/orbit_data_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto& scratch = fuzz::Scratch();
    const bool endTold = (data[0] & 1) != 0;
    const std::uint8_t* body = data + 1;
    const std::size_t n = size - 1;

    const TextBody verdict = CheckTextBody(body, n, endTold);
    const bool holdsNul = n > 0 && std::memchr(body, 0, n) != nullptr;
    const bool unended = !endTold && n > 0 && body[n - 1] != '\n' && body[n - 1] != '\r';
    if ((verdict == TextBody::HoldsNul) != holdsNul) std::abort();
    if ((verdict == TextBody::Unended) != (!holdsNul && unended)) std::abort();
    if (verdict != TextBody::Whole) return 0;

    // A fresh, empty comet database for each body (the writable copy in the home too).
    CloseCatalogDatabases();
    std::error_code ec;
    std::filesystem::remove_all(scratch / "home", ec);
    std::filesystem::create_directories(scratch / "home", ec);
    RecordFileImage empty;
    empty.creator = kCreatorComets;
    empty.recordSize = kCometRecordSize;
    if (!WriteRecordFileImage(scratch / "install" / "data" / kCometFile, empty)) std::abort();
    OpenDb(cometDb, kCreatorComets, kTypeCodeQvn1, 1, kDataFolder, kCometFile);
    if (!cometDb || GetCometCount() != 0) std::abort();

    const std::string text(reinterpret_cast<const char*>(body), n);
    const CometImportCounts counts = ImportCometText(text);
    if (!counts.failure.empty()) std::abort();
    int lines = 0;
    // A byte-order mark before the first line is no part of it.
    for (std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) ++lines;
    }
    if (counts.added + counts.renewed + counts.refused + counts.leftOut + counts.older != lines) std::abort();
    const int stored = GetCometCount();
    if (stored > counts.added) std::abort();
    for (int i = 0; i < stored; ++i) {
        CometRecord r;
        if (!GetCometData(i, &r) || !CheckCometRecord(r).empty()) std::abort();
    }
    return 0;
}
