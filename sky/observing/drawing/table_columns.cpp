#include "sky/observing/drawing/table_columns.h"

#include <algorithm>
#include <cstring>

#include "shell/fonts.h"

namespace {

// The normal and the small plain fonts of the font set.
constexpr int kNormalFont = 0;
constexpr int kSmallFont = 2;

int Width(const char* text) { return text ? CharsWidth(text, static_cast<int>(std::strlen(text))) : 0; }

// The widest text of each column in the selected font.
std::vector<int> ColumnWidths(const TableTexts& t, bool shortHeads) {
    std::vector<int> widths(static_cast<std::size_t>(t.columns), 0);
    const char* const* heads = shortHeads && t.shortHeads ? t.shortHeads : t.heads;
    for (int k = 0; k < t.columns; ++k) {
        int w = heads ? Width(heads[k]) : 0;
        for (const auto& row : t.rows)
            if (k < static_cast<int>(row.size())) w = std::max(w, Width(row[static_cast<std::size_t>(k)]));
        widths[static_cast<std::size_t>(k)] = w;
    }
    return widths;
}

// The edges of the first `count` columns; false when the last passes `right`.
bool Place(const std::vector<int>& widths, int count, int left, int right, int gap, TableColumns* out) {
    int x = left;
    for (int k = 0; k < count; ++k) {
        x += widths[static_cast<std::size_t>(k)] + (k ? gap : 0);
        out->edge[k] = x;
    }
    out->count = count;
    return x <= right;
}

}  // namespace

TableColumns LayOutTableColumns(const TableTexts& texts, int left, int right, int gap) {
    TableColumns c;
    const int columns = std::clamp(texts.columns, 0, kMaxTableColumns);
    if (columns == 0) return c;
    const int previous = SetFont(kNormalFont);
    struct Try {
        int font;
        bool shortHeads;
    };
    constexpr Try kTries[] = {{kNormalFont, false}, {kNormalFont, true}, {kSmallFont, true}};
    bool placed = false;
    std::vector<int> widths;
    for (const Try& t : kTries) {
        SetFont(t.font);
        widths = ColumnWidths(texts, t.shortHeads);
        c.font = t.font;
        c.shortHeads = t.shortHeads;
        if (Place(widths, columns, left, right, gap, &c)) {
            placed = true;
            break;
        }
    }
    // Nothing fits whole: the small font keeps as many columns as fit.
    for (int n = columns - 1; !placed && n >= 1; --n) placed = Place(widths, n, left, right, gap, &c);
    if (!placed) c.count = 0;
    SetFont(previous);
    return c;
}
