#include "eclipses/eclipse_page_text.h"

#include <cstdio>
#include <cstring>

#include "core/number_text.h"
#include "platform/gfx_context.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"

PageTexts eclipsePageTexts;

void ClearPageTexts() { eclipsePageTexts.count = 0; }

namespace {

void Record(const char* text, int x, int y, int width, int height) {
    PageTexts& t = eclipsePageTexts;
    if (t.count >= kPageTextCapacity) return;
    PageText& item = t.items[t.count++];
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    std::snprintf(item.text, sizeof item.text, "%s", text);
}

}  // namespace

void PageString(const char* text, int x, int y) {
    const int length = static_cast<int>(std::strlen(text));
    DrawString(text, length, x, y);
    // Measured in the font DrawString uses (font 2 for id 0).
    const int entry = GetFont();
    if (entry == 0) SetFont(2);
    const platform::Extent size = platform::TextExtent(drawState.dc, text);
    SetFont(entry);
    Record(text, x, y, size.width, size.height);
}

int PageTextBox(const char* text, int x, int y, int width, int height) {
    const int used = DrawTextInBox(text, x, y, width, height);
    Record(text, x, y, width, used);
    return used;
}

int FindPageText(const char* prefix, int from) {
    const std::size_t n = std::strlen(prefix);
    for (int i = from < 0 ? 0 : from; i < eclipsePageTexts.count; ++i)
        if (std::strncmp(eclipsePageTexts.items[i].text, prefix, n) == 0) return i;
    return -1;
}

void PageDeltaT(double deltaTSeconds, int x, int y) {
    char seconds[40], text[64];
    FormatFixed(seconds, deltaTSeconds, 3);
    std::snprintf(text, sizeof text, "(UT-ET=%ss)", seconds);
    PageString(text, x, y);
}
