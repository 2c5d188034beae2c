// The eclipse pages on the 240 x 320 screen: every line the user reads shows whole, under
// the title band, above the bottom bar, clear of every other line and of the Info page's
// small map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eclipses/eclipse_form_fixture.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_page_text.h"

using namespace eclipse_form;
using namespace eclipse_test;

namespace {

class EclipsePageLayoutTest : public EclipseFormTest {
protected:
    void SetUp() override {
        withWorldMap = true;
        EclipseFormTest::SetUp();
    }
    void ExpectLinesShowWhole(const std::string& page) {
        const EclipseFormState& formState = eclipseForm;
        const PageTexts& t = eclipsePageTexts;
        ASSERT_GT(t.count, 2) << page;
        const int top = 24, bottom = formState.formHeight - 22;
        std::vector<PageText> lines;
        for (int i = 0; i < t.count; ++i) {
            const PageText& a = t.items[i];
            if (a.width == 0) continue;
            // Marks of one or two letters stand at their points on a map or a diagram.
            if (std::strlen(a.text) > 2) lines.push_back(a);
            EXPECT_TRUE(a.x >= 0 && a.x + a.width <= formState.formWidth && a.y >= top && a.y + a.height <= bottom)
                << page << ": \"" << a.text << "\" at " << a.x << "," << a.y << " " << a.width << "x" << a.height;
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                const PageText &a = lines[i], &b = lines[j];
                // A text's box holds the font's leading: lines a line apart touch by a pixel or two.
                const int leading = 2;
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y + leading < b.y + b.height &&
                                     b.y + leading < a.y + a.height;
                EXPECT_FALSE(overlap) << page << ": \"" << a.text << "\" (" << a.x << "," << a.y << " " << a.width
                                      << "x" << a.height << ") and \"" << b.text << "\" (" << b.x << "," << b.y
                                      << " " << b.width << "x" << b.height << ")";
            }
    }
};

TEST_F(EclipsePageLayoutTest, SolarPagesShowEveryLineWhole) {
    ASSERT_GE(OpenAtDate(2024, 4, 8), 0);
    Command(kInfoButton);
    ExpectLinesShowWhole("solar-info");
    // The place's contacts are there, and above the small map.
    const int partial = FindPageText("  Partial from"), total = FindPageText("  Total from");
    ASSERT_GE(partial, 0);
    ASSERT_GE(total, 0);
    // No pixel of the small map's sea or land over the lines.
    const PageText& last = eclipsePageTexts.items[total];
    int mapPixels = 0;
    for (int y = eclipsePageTexts.items[0].y; y < last.y + last.height; ++y)
        for (int x = 0; x < eclipseForm.formWidth; ++x) {
            const std::uint16_t p = PixelAt(x, y);
            mapPixels += p == kMapSea || p == kMapLand;
        }
    EXPECT_EQ(mapPixels, 0) << "the small map covers the contacts";
    for (int page : {kPageDiagram, kPagePath}) {
        Pick(kPagePopup, kPageList, page);
        ExpectLinesShowWhole("solar-" + std::to_string(page));
    }
}

TEST_F(EclipsePageLayoutTest, LunarPagesShowEveryLineWhole) {
    ASSERT_GE(OpenAtDate(2022, 11, 8), 0);
    Command(kInfoButton);
    ExpectLinesShowWhole("lunar-info");
    for (int page : {kPageDiagram, kPagePath}) {
        Pick(kPagePopup, kPageList, page);
        ExpectLinesShowWhole("lunar-" + std::to_string(page));
    }
}

}  // namespace
