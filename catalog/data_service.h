#pragma once
// Downloads: one HTTP GET into a caller's buffer with the program's messages, and the
// request of a data file from the data service, or the same file read from the "import"
// folder of the home instead.
//
// The data service's address is the "Download Data" text of the settings
// (Preferences::dataUrl); no address is set unless the user sets one. A data file is asked
// for as <address>/getdata.php?param1=0&param2=65&param3=58274106&param4=30&param5=2&param6=<name>,
// the name percent-encoded (its '/' kept); a picture the same way with param5=1.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/growable_arrays.h"

// File names of the download layer; made with capacity 10 before main runs.
extern NameList downloadNameList;

// Data files and the text imports use buffers of this size, zero-filled by the caller.
inline constexpr std::size_t kDownloadBufferSize = 65536;
// A local import reads at most this much (63 blocks of 1024 bytes).
inline constexpr std::size_t kLocalImportLimit = 64512;
// The source code of the "import" folder; every other source asks the data service.
inline constexpr int kSourceImportFolder = 4;
inline constexpr int kSourceDataService = 5;

// One GET of `url` into dest (limit bytes; dest[0] is set to 0 first). Returns the bytes
// stored, 0 on any failure, which is shown: "Web is not reachable" (the URL as detail)
// when the host cannot be reached, "Failed to open URL" for an error status or a URL that
// cannot be fetched, "Failed to initialize Internet connexion." when the transfer cannot
// be set up, "The data service stopped answering" when the data stopped coming or the
// whole transfer took too long, "The download was cut short; nothing was changed" when
// the reply ended early, "The download was ended; nothing was changed" when the user
// ended it (Escape or a tap on the busy indicator, which steps while it waits). On
// failure dest holds nothing. A body too large for the buffer gives the beginning that
// was kept (what fits in whole blocks below limit - 1), for the caller's own size check.
std::size_t LoadFileFromUrl(const char* url, std::uint8_t* dest, std::size_t limit);
// The same for a text that is taken whole or not at all: a body too large for the buffer
// ("The file is larger than ... bytes; nothing was changed"), one holding a NUL byte, and
// one that ended inside its last line with no length told ("The download was cut short;
// nothing was changed") give 0 and nothing in dest.
std::size_t LoadTextFromUrl(const char* url, std::uint8_t* dest, std::size_t limit);

// Whether a body that came whole by the transfer's count is a whole text: not when it
// holds a NUL byte, nor when the reply told no length (`endTold` false) and the body ends
// inside a line.
enum class TextBody { Whole, HoldsNul, Unended };
TextBody CheckTextBody(const std::uint8_t* body, std::size_t size, bool endTold);

// What a request asks the data service for (param5).
enum DataRequestKind {
    kDataRequestPicture = 1,   // an object picture, named by its path in the picture folders
    kDataRequestFile = 2,      // a data file
};
// The data service's request for a file of that kind; empty when no address is set.
std::string DataServiceRequest(const char* fileName, DataRequestKind kind = kDataRequestFile);

// Fetches a data file into dest (kDownloadBufferSize bytes, zero-filled). Source 4 reads
// "import/<base name>" of the home (the base name is what follows the last '/' or '\'),
// whole up to 64512 bytes; a longer file is cut after its last complete line within them
// and the user is told (one with no line end within them fails: nothing of it can be
// imported); a file with a NUL byte, a folder, a FIFO or a device ("it is not a
// regular file") is refused and fails; a missing file fails without a word, for the
// caller to say what it means. From the data service the text must come whole: a reply
// too large for the buffer fails with "The file is larger than 65534 bytes; nothing was
// changed", one with a NUL byte as no text. Other sources ask the data service; an unset
// address fails at once with "Web is not reachable". Returns 1 when something was fetched
// or the local file was read (also when it is empty), 0 otherwise. A failure is shown, or,
// when `why` is given, said there (its heading and reason, without the address) and not
// shown, so that the caller tells it once in its own message.
int FetchDataFile(int source, const char* fileName, std::uint8_t* dest, std::string* why = nullptr);

// The reply check of every caller: an empty buffer, or one starting with '<' (an error
// page), is a failed fetch; FailedReplyReason says which, in words for a message.
bool IsFailedReply(const std::uint8_t* text);
std::string FailedReplyReason(const std::uint8_t* text);

// Tests shorten the time-outs (seconds); 0 restores the defaults (10, 30 and 60 for the
// whole transfer).
void SetDownloadTimeouts(int connectSeconds, int lowSpeedSeconds, int totalSeconds = 0);
