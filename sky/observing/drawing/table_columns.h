#pragma once
// Column layout of the ephemeris tables: the right edge of each column from the widths of
// the texts it holds (its heading and every value) in the font the table is drawn in, so
// that the table fits between two x positions on any screen scale.
#include <vector>

inline constexpr int kMaxTableColumns = 8;

struct TableColumns {
    int edge[kMaxTableColumns] = {};  // right edge of each column, in pixels
    int count = 0;                    // columns shown: the last ones are dropped when nothing else fits
    int font = 0;                     // the font the table is to be drawn in
    bool shortHeads = false;          // the abbreviated headings are to be drawn
};

// The texts of a table: a full and a short heading per column and the rows' values
// (rows[r][k] is column k of row r).
struct TableTexts {
    int columns = 0;
    const char* const* heads = nullptr;
    const char* const* shortHeads = nullptr;
    std::vector<std::vector<const char*>> rows;
};

// Lays the columns out between `left` and `right` with `gap` pixels between neighbours,
// trying in turn: the normal font with the full headings, with the short headings, then the
// small font with the short headings; only when none fits are columns dropped from the end.
// Measures with the fonts of the current draw target; the font selected before stays.
TableColumns LayOutTableColumns(const TableTexts& texts, int left, int right, int gap);
