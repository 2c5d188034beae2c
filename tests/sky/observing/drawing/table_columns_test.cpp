// The ephemeris tables' column layout on a headless form: the order in which it gives way
// when the texts do not fit, measured in the program's own fonts.
#include "sky/observing/drawing/table_columns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/fonts.h"
#include "shell/forms_fixture.h"
#include "support/symbol_font.h"

namespace {

using forms_test::FormsFixture;
using forms_test::kFormA;

const char* const kHeads[3] = {"Transit", "Altitude", "Set"};
const char* const kShort[3] = {"Tr.", "Alt", "S"};
constexpr int kGap = 4;

class TableColumnsTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        InstallSymbolFont(home);
    }
    // The table's width from x 0 in a font, with the full or the short headings.
    static int Width(int font, bool shortHeads, int columns = 3) {
        const int previous = SetFont(font);
        int x = 0;
        for (int k = 0; k < columns; ++k) {
            const char* head = shortHeads ? kShort[k] : kHeads[k];
            x += std::max(CharsWidth(head, static_cast<int>(std::strlen(head))), CharsWidth("12", 2)) + (k ? kGap : 0);
        }
        SetFont(previous);
        return x;
    }
};

TEST_F(TableColumnsTest, HeadingsShortenThenTheSmallFontThenColumnsGo) {
    Open(kFormA);
    Call([] {
        const platform::Dc dc = platform::GetWindowDc(formWindow);
        SetDrawTarget(formWindow, dc);
        TableTexts texts;
        texts.columns = 3;
        texts.heads = kHeads;
        texts.shortHeads = kShort;
        texts.rows = {{"1", "12", "3"}, {"12", "1", "12"}};
        struct Case {
            int right, font;
            bool shortHeads;
            int count;
        } cases[] = {
            {Width(0, false), 0, false, 3},
            {Width(0, false) - 1, 0, true, 3},
            {Width(0, true), 0, true, 3},
            {Width(0, true) - 1, 2, true, 3},
            {Width(2, true), 2, true, 3},
            {Width(2, true) - 1, 2, true, 2},
            {Width(2, true, 1), 2, true, 1},
            {Width(2, true, 1) - 1, 2, true, 0},
        };
        const int before = GetFont();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.right);
            const TableColumns t = LayOutTableColumns(texts, 0, c.right, kGap);
            EXPECT_EQ(t.count, c.count);
            if (c.count == 0) continue;
            EXPECT_EQ(t.font, c.font);
            EXPECT_EQ(t.shortHeads, c.shortHeads);
            EXPECT_LE(t.edge[t.count - 1], c.right);
        }
        EXPECT_EQ(GetFont(), before);
        platform::ReleaseDc(formWindow, dc);
    });
}

}  // namespace
