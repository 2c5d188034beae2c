#include "core/initialisers.h"

#include <cstdio>

// Definition order is construction order; keep it.
IntVector controlRegistry;
NameList downloadNameList;
NameList observerLogList;
StringList messageDetailTexts;
StringList messageHeadingTexts;
NameList listManagerFiles;
NameList listManagerFiles2;
StrBufArray serialPortNames;

int polarLayoutOffset = 0;
int eclipseLayoutOffset = 55;
int moonLayoutOffset = 0;
int planetLayoutOffset = 0;
int satelliteLayoutOffset = 15;
int furtherLayoutValues[kFurtherLayoutValues] = {};

namespace {

void CopyCut(char* slot, const char* text, int textLimit) {
    std::snprintf(slot, static_cast<std::size_t>(textLimit) + 1, "%s", text ? text : "");
}

}  // namespace

void QueueMessageTexts(const char* heading, const char* detail, int queueLimit, int textLimit) {
    if (messageHeadingTexts.count < queueLimit && messageDetailTexts.count == messageHeadingTexts.count) {
        char* h = StringListAt(messageHeadingTexts, messageHeadingTexts.count);
        char* d = h ? StringListAt(messageDetailTexts, messageDetailTexts.count) : nullptr;
        if (h && d) {
            CopyCut(h, heading, textLimit);
            CopyCut(d, detail, textLimit);
        } else if (h) {
            --messageHeadingTexts.count;  // no room for the detail: drop the pair
        }
    }
}

bool TakeOldestMessageTexts(Text256* heading, Text256* detail) {
    const std::int32_t n = messageHeadingTexts.count < messageDetailTexts.count ? messageHeadingTexts.count
                                                                                : messageDetailTexts.count;
    if (n <= 0) {
        messageHeadingTexts.count = messageDetailTexts.count = 0;
        return false;
    }
    *heading = messageHeadingTexts.data[0];
    *detail = messageDetailTexts.data[0];
    for (std::int32_t i = 1; i < n; ++i) {
        messageHeadingTexts.data[i - 1] = messageHeadingTexts.data[i];
        messageDetailTexts.data[i - 1] = messageDetailTexts.data[i];
    }
    messageHeadingTexts.count = messageDetailTexts.count = n - 1;
    return true;
}
