#pragma once
// The Data page's editing of the comet database: a new record, the element fields edited
// in memory, Save (checked, then written into the user's copy), Del, and the import of the
// Minor Planet Center's one-line comet and MPCORB formats from a file or the two addresses
// of the settings.
#include <initializer_list>
#include <string>
#include <string_view>

#include "catalog/records.h"

// Fills the working record with a new record's defaults.
void NewCometRecord(CometRecord* record);
// Why the record cannot be saved ("" when it can).
std::string CheckCometRecord(const CometRecord& record);

struct CometImportCounts {
    int added = 0;
    int renewed = 0;
    int refused = 0;
    int leftOut = 0;
    // Lines whose elements are of an earlier epoch than the record's: the record keeps its
    // newer elements.
    int older = 0;
    // Why the database could not be read or written ("" when it was); then nothing was
    // changed and the lines that would have been stored are counted as left out. "-" when
    // the database already told its own failure.
    std::string failure;
};
// Imports the lines of a text into the comet database, in one write. A line renews the
// record of its body: the record of the same minor-planet number or of the same name, the
// number left out ("(1) Ceres" renews "Ceres", which keeps its name), or of the same
// periodic comet number ("1P/Halley" renews "1P/Halley (2061)"), unless the line's
// elements are older than the record's; other lines are appended up to the database's
// limit. A line that is not a whole line of either format is refused and counted; a
// byte-order mark before the first line is passed over.
CometImportCounts ImportCometText(const std::string& text);
// The same for several texts at once, in one write (Sync's comet and asteroid files).
CometImportCounts ImportCometTexts(std::initializer_list<std::string_view> texts);

// The commands of the Data page's buttons and its element fields; 1 when handled.
int OrbitDataCommand(int id);
