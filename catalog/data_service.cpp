#include "catalog/data_service.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "catalog/record_file.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/http.h"
#include "platform/paths.h"

NameList downloadNameList;

namespace {

int connectTimeout = 10;
int lowSpeedTimeout = 30;
int totalTimeout = 60;

// A NUL byte in a text would end it there: such a file is refused whole.
bool HoldsNul(const std::uint8_t* bytes, std::size_t n) { return std::memchr(bytes, 0, n) != nullptr; }

// A failed fetch: shown at once with where it came from (`where`, and `more` after it), or,
// when the caller gives `why`, said there without the address, for the caller's own single
// message, which names the file.
void Tell(std::string* why, const std::string& heading, const std::string& where, const std::string& more = "") {
    if (why) *why = heading + more;
    else ShowMessage(heading.c_str(), (where.empty() && !more.empty() ? more.substr(1) : where + more).c_str());
}

constexpr const char* kHoldsNul = "The file holds a NUL byte: it is not a text file; nothing was changed";

constexpr const char* kAgent = "RozEraz";

// Everything but the unreserved characters and '/' as %XX.
std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

int ReadLocalImport(const char* fileName, std::uint8_t* dest, std::string* why) {
    // The base name: after the last separator (a separator first in the name does not count).
    std::string_view name(fileName);
    const std::size_t cut = name.size() > 1 ? name.find_last_of("/\\") : std::string_view::npos;
    if (cut != std::string_view::npos && cut > 0) name.remove_prefix(cut + 1);
    const auto path = platform::ResolveInFolder("import", name);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        // Each caller says what a missing file means to it.
        if (why) *why = std::strerror(ENOENT);
        return 0;
    }
    // A folder, a FIFO (which would wait for a writer for ever) or a device is no list.
    if (!std::filesystem::is_regular_file(status)) {
        Tell(why, "it is not a regular file", path.string());
        return 0;
    }
    FileHandle f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        Tell(why, std::strerror(errno), path.string());
        return 0;
    }
    const std::size_t got = std::fread(dest, 1, kLocalImportLimit, f.get());
    if (HoldsNul(dest, got)) {
        std::memset(dest, 0, got);
        Tell(why, kHoldsNul, path.string());
        return 0;
    }
    const bool longer = got == kLocalImportLimit && std::fgetc(f.get()) != EOF;
    if (!longer) return 1;
    // Only whole lines are imported: the text ends after the last line end that came.
    std::size_t keep = got;
    while (keep > 0 && dest[keep - 1] != '\n' && dest[keep - 1] != '\r') --keep;
    std::memset(dest + keep, 0, kLocalImportLimit - keep);
    // Not one whole line within them (a file of one long line): nothing can be imported, which
    // is the one thing to tell.
    if (keep == 0) {
        Tell(why,
             "No line of " + path.filename().string() + " ends within its first " + std::to_string(kLocalImportLimit) +
                 " bytes",
             path.string(), "\nSplit the file into lines to import it.");
        return 0;
    }
    const std::string heading = "Only the first " + std::to_string(kLocalImportLimit) + " bytes of " +
                                path.filename().string() + " were read";
    const std::string detail = path.string() + " is longer; the import stops after its last whole line within them. "
                                               "Split the file to import the rest.";
    ShowMessage(heading.c_str(), detail.c_str());
    return 1;
}

}  // namespace

void SetDownloadTimeouts(int connectSeconds, int lowSpeedSeconds, int totalSeconds) {
    connectTimeout = connectSeconds > 0 ? connectSeconds : 10;
    lowSpeedTimeout = lowSpeedSeconds > 0 ? lowSpeedSeconds : 30;
    totalTimeout = totalSeconds > 0 ? totalSeconds : 60;
}

namespace {

// One GET into dest. A whole text (`text`) refuses a body too large for the buffer and one
// with a NUL byte; otherwise a body too large keeps the beginning that fits, for the
// caller's own size check.
std::size_t Load(const char* url, std::uint8_t* dest, std::size_t limit, bool text, std::string* why) {
    if (!dest) {
        Tell(why, "LoadFileFromUrl", "", "\nNull buffer pointer");
        return 0;
    }
    dest[0] = 0;
    platform::HttpRequest request;
    request.url = url ? url : "";
    request.agent = kAgent;
    request.limit = limit;
    request.connectTimeoutSeconds = connectTimeout;
    request.lowSpeedSeconds = lowSpeedTimeout;
    request.totalSeconds = totalTimeout;
    request.progress = [] { ShowBusy(1); };
    request.cancelled = [] { return BusyCancelRequested(); };
    const platform::HttpResult r = platform::HttpGet(request, dest);
    HideBusy();
    const std::string& where = request.url;
    const std::string error = r.error.empty() ? "" : "\n" + r.error;
    switch (r.status) {
    case platform::HttpStatus::Ok:
        if (!text) return r.bytes;
        switch (CheckTextBody(dest, r.bytes, r.endTold)) {
        case TextBody::Whole: return r.bytes;
        case TextBody::HoldsNul: Tell(why, kHoldsNul, where); break;
        case TextBody::Unended:
            Tell(why, "The download was cut short; nothing was changed", where,
                 "\nThe reply gave no length and ended inside a line.");
            break;
        }
        break;
    case platform::HttpStatus::SetupFailed:
        Tell(why, "Failed to initialize Internet connexion.", "");
        break;
    case platform::HttpStatus::Unreachable:
        Tell(why, "Web is not reachable", where, error);
        break;
    case platform::HttpStatus::Refused:
        Tell(why, "Failed to open URL", where, error);
        break;
    case platform::HttpStatus::TimedOut:
        Tell(why, "The data service stopped answering", where,
             "\nNothing came for " + std::to_string(lowSpeedTimeout) + " seconds, or not all of it within " +
                 std::to_string(totalTimeout) + " seconds; what arrived was not kept.");
        break;
    case platform::HttpStatus::CutShort:
        Tell(why, "The download was cut short; nothing was changed", where, error);
        break;
    case platform::HttpStatus::TooLarge:
        if (!text) return r.bytes;
        Tell(why,
             "The file is larger than " + std::to_string(limit >= 2 ? limit - 2 : 0) + " bytes; nothing was changed",
             where);
        break;
    case platform::HttpStatus::Cancelled:
        Tell(why, "The download was ended; nothing was changed", where);
        break;
    }
    std::memset(dest, 0, std::min(limit, r.bytes + 1));
    return 0;
}

}  // namespace

TextBody CheckTextBody(const std::uint8_t* body, std::size_t size, bool endTold) {
    if (size > 0 && HoldsNul(body, size)) return TextBody::HoldsNul;
    // Without a length or chunks only the closed connection ended the reply: a last line
    // without its end is a line cut there, and the file is not whole.
    if (!endTold && size > 0 && body[size - 1] != '\n' && body[size - 1] != '\r') return TextBody::Unended;
    return TextBody::Whole;
}

std::size_t LoadFileFromUrl(const char* url, std::uint8_t* dest, std::size_t limit) {
    return Load(url, dest, limit, false, nullptr);
}

std::size_t LoadTextFromUrl(const char* url, std::uint8_t* dest, std::size_t limit) {
    return Load(url, dest, limit, true, nullptr);
}

std::string DataServiceRequest(const char* fileName, DataRequestKind kind) {
    std::string base(preferences.dataUrl, strnlen(preferences.dataUrl, sizeof preferences.dataUrl));
    while (!base.empty() && (base.back() == '/' || base.back() == ' ')) base.pop_back();
    if (base.empty()) return {};
    return base + "/getdata.php?param1=0&param2=65&param3=58274106&param4=30&param5=" + std::to_string(kind) +
           "&param6=" + PercentEncode(fileName ? fileName : "");
}

int FetchDataFile(int source, const char* fileName, std::uint8_t* dest, std::string* why) {
    if (!dest) return 0;
    dest[0] = 0;
    if (!fileName) return 0;
    if (source == kSourceImportFolder) return ReadLocalImport(fileName, dest, why);
    const std::string url = DataServiceRequest(fileName);
    if (url.empty()) {
        Tell(why, "Web is not reachable", "", "\nNo data service address is set (preference 7/7)");
        return 0;
    }
    return Load(url.c_str(), dest, kDownloadBufferSize, true, why) > 0 ? 1 : 0;
}

bool IsFailedReply(const std::uint8_t* text) { return !text || text[0] == 0 || text[0] == '<'; }

std::string FailedReplyReason(const std::uint8_t* text) {
    if (!text || text[0] == 0) return "the file is empty";
    if (text[0] == '<') return "the reply is a web page (it begins with '<'), not a data file";
    return "";
}
