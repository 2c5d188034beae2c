#pragma once
// The Data page's editing of the comet database: a new record, the element fields edited
// in memory, Save (checked, then written into the user's copy), Del, and the import of the
// Minor Planet Center's one-line comet and MPCORB formats from a file or the two addresses
// of the settings.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.h"

// Fills the working record with a new record's defaults.
void NewCometRecord(CometRecord* record);
// Why the record cannot be saved ("" when it can).
std::string CheckCometRecord(const CometRecord& record);

// A line whose elements are of an earlier epoch of osculation than its body's record, and
// the two epochs (Julian days).
struct OlderLine {
    std::string name;
    double lineEpoch = 0.0;
    double heldEpoch = 0.0;
};
inline constexpr std::size_t kOlderLinesNamed = 3;

struct CometImportCounts {
    int added = 0;
    int renewed = 0;
    int refused = 0;
    int leftOut = 0;
    // Lines whose elements are of an earlier epoch of osculation than the record's: the
    // record keeps its newer elements. Elements without one are older than any with one
    // (the shipped 1P/Halley (2061) is renewed by any published row), and two without are
    // told apart by none (the line renews). The first kOlderLinesNamed are named in the
    // report.
    int older = 0;
    std::vector<OlderLine> olderLines;
    // Why the database could not be read or written ("" when it was); then nothing was
    // changed and the lines that would have been stored are counted as left out. "-" when
    // the database already told its own failure.
    std::string failure;
};
// Imports the lines of a text into the comet database, in one write. A line renews the
// record of its body: the record of the same minor-planet number or of the same name, the
// number left out ("(1) Ceres" renews "Ceres", which keeps its name), or of the same
// periodic comet number ("1P/Halley" renews "1P/Halley (2061)"), unless the line's
// elements are of an earlier epoch than the record's; other lines are appended up to the database's
// limit. A line that is not a whole line of either format is refused and counted; a
// byte-order mark before the first line is passed over.
CometImportCounts ImportCometText(const std::string& text);
// The same for several texts at once, in one write (Sync's comet and asteroid files).
CometImportCounts ImportCometTexts(std::initializer_list<std::string_view> texts);

// The commands of the Data page's buttons and its element fields; 1 when handled.
int OrbitDataCommand(int id);
