#include "catalog/element_lines.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace {

constexpr int kSignificantColumns = 69;

// The columns that stand blank between the fields of each line.
constexpr int kBlank1[] = {1, 8, 17, 32, 43, 52, 61, 63};
constexpr int kBlank2[] = {1, 7, 16, 25, 33, 42, 51};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Columns [from, from + count) hold digits, blanks allowed before the first.
bool RightAlignedDigits(const char* line, int from, int count, bool allBlankAllowed) {
    int k = from;
    while (k < from + count && line[k] == ' ') ++k;
    if (k == from + count) return allBlankAllowed;
    for (; k < from + count; ++k)
        if (!IsDigit(line[k])) return false;
    return true;
}

}  // namespace

bool ReadElementNumber(const char* line, int from, int count, double* value) {
    // The field ends at its last column or at a NUL before it.
    const char* start = line + from;
    const char* const end = start + strnlen(start, static_cast<std::size_t>(count));
    while (start < end && *start == ' ') ++start;
    if (start == end) return false;
    // A digit or a point must follow any sign: "-" alone or "+." is not a number.
    const bool negative = *start == '-';
    const char* body = (*start == '-' || *start == '+') ? start + 1 : start;
    const bool digitAfterPoint = body + 1 < end && IsDigit(body[1]);
    if (body == end || !(IsDigit(*body) || (*body == '.' && digitAfterPoint))) return false;
    const char* token = body;
    while (token < end && *token != ' ') {
        if (!IsDigit(*token) && *token != '.') return false;
        ++token;
    }
    // Digits and points alone: from_chars reads them as the C library's strtod does,
    // correctly rounded, without the locale's decimal point or a copy of the field. A
    // second point ends the number short of the token.
    double read = 0.0;
    const auto [stop, error] = std::from_chars(body, token, read);
    if (error != std::errc() || stop != token) return false;
    for (const char* c = token; c < end; ++c)
        if (*c != ' ') return false;
    *value = negative ? -read : read;
    return true;
}

namespace {

// The implied-point exponent form of the second derivative and the drag term: a sign or a
// blank, five digits, the exponent's sign and one digit ("-11606-4").
bool ExponentField(const char* line, int from) {
    const char* f = line + from;
    if (f[0] != ' ' && f[0] != '-' && f[0] != '+') return false;
    if (!RightAlignedDigits(f, 1, 5, false)) return false;
    return (f[6] == '-' || f[6] == '+' || f[6] == ' ') && IsDigit(f[7]);
}

bool InRange(const char* line, int from, int count, double low, double high, bool highIncluded) {
    double value = 0.0;
    if (!ReadElementNumber(line, from, count, &value)) return false;
    return value >= low && (highIncluded ? value <= high : value < high);
}

bool CatalogueNumberReads(const char* line) {
    // Five digits, blanks allowed before them, or a letter and four digits for the numbers
    // past 99999.
    if (line[2] >= 'A' && line[2] <= 'Z') return RightAlignedDigits(line, 3, 4, false) && line[3] != ' ';
    return RightAlignedDigits(line, 2, 5, false);
}

int CheckLine1Fields(const char* line) {
    if (!CatalogueNumberReads(line)) return kElementLineCatalogNumber;
    if (line[7] != ' ' && !(line[7] >= 'A' && line[7] <= 'Z')) return kElementLineCatalogNumber;
    if (!IsDigit(line[18]) || !IsDigit(line[19]) || line[23] != '.' ||
        !InRange(line, 20, 12, 1.0, 367.0, false))
        return kElementLineEpoch;
    double derivative = 0.0;
    if (!ReadElementNumber(line, 33, 10, &derivative) || !ExponentField(line, 44) || !ExponentField(line, 53))
        return kElementLineDrag;
    if ((line[62] != ' ' && !IsDigit(line[62])) || !RightAlignedDigits(line, 64, 4, true)) return kElementLineCounter;
    return kElementLineValid;
}

int CheckLine2Fields(const char* line) {
    if (!CatalogueNumberReads(line)) return kElementLineCatalogNumber;
    if (!InRange(line, 8, 8, 0.0, 180.0, true)) return kElementLineInclination;
    if (!InRange(line, 17, 8, 0.0, 360.0, true)) return kElementLineNode;
    for (int k = 26; k < 33; ++k)
        if (!IsDigit(line[k])) return kElementLineEccentricity;
    if (!InRange(line, 34, 8, 0.0, 360.0, true)) return kElementLinePerigee;
    if (!InRange(line, 43, 8, 0.0, 360.0, true)) return kElementLineAnomaly;
    double revolutions = 0.0;
    if (!ReadElementNumber(line, 52, 11, &revolutions) || !(revolutions > 0.0 && revolutions < 20.0))
        return kElementLineMeanMotion;
    if (!RightAlignedDigits(line, 63, 5, true)) return kElementLineCounter;
    return kElementLineValid;
}

}  // namespace

int ElementLineChecksum(const char* line) {
    int sum = 0;
    for (int i = 0; i < kSignificantColumns - 1 && line[i]; ++i) {
        if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
        else if (line[i] == '-') sum += 1;
    }
    return sum % 10;
}

int CheckElementLine(const char* line, int lineNumber) {
    if (!line || line[0] != static_cast<char>('0' + lineNumber)) return kElementLineNumber;
    // Trailing blanks and line ends past the checksum column are not part of the line.
    std::size_t length = std::strlen(line);
    while (length > kSignificantColumns && (line[length - 1] == ' ' || line[length - 1] == '\r' || line[length - 1] == '\n'))
        --length;
    if (length < static_cast<std::size_t>(kSignificantColumns)) return kElementLineLength;
    if (lineNumber == 1) {
        for (int c : kBlank1)
            if (line[c] != ' ') return kElementLineColumns;
    } else {
        for (int c : kBlank2)
            if (line[c] != ' ') return kElementLineColumns;
    }
    if (const int s = lineNumber == 1 ? CheckLine1Fields(line) : CheckLine2Fields(line); s != kElementLineValid)
        return s;
    const char last = line[kSignificantColumns - 1];
    if (last < '0' || last > '9' || last - '0' != ElementLineChecksum(line)) return kElementLineChecksum;
    return kElementLineValid;
}

int CheckElementSet(const char* line1, const char* line2) {
    if (const int s = CheckElementLine(line1, 1); s != kElementLineValid) return s;
    if (const int s = CheckElementLine(line2, 2); s != kElementLineValid) return s;
    return SameCatalogueNumber(line1, line2) ? kElementLineValid : kElementLineCatalog;
}

bool SameCatalogueNumber(const char* line1, const char* line2) { return std::strncmp(line1 + 2, line2 + 2, 5) == 0; }

const char* ElementLineStatusText(int status) {
    switch (status) {
    case kElementLineNumber: return "line number";
    case kElementLineLength: return "length";
    case kElementLineChecksum: return "checksum";
    case kElementLineCatalog: return "catalogue number (the two lines differ)";
    case kElementLineColumns: return "columns (a field out of its place)";
    case kElementLineCatalogNumber: return "catalogue number";
    case kElementLineEpoch: return "epoch";
    case kElementLineDrag: return "drag terms";
    case kElementLineInclination: return "inclination";
    case kElementLineNode: return "ascending node";
    case kElementLineEccentricity: return "eccentricity";
    case kElementLinePerigee: return "argument of perigee";
    case kElementLineAnomaly: return "mean anomaly";
    case kElementLineMeanMotion: return "mean motion";
    case kElementLineCounter: return "element set or revolution number";
    default: return "";
    }
}
