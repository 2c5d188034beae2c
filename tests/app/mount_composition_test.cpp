// The chart and the encoder boxes reach the mount dispatcher through the links the program
// installs at start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "catalog/selection_list.h"
#include "core/settings.h"
#include "scope/assistant_links.h"
#include "scope/encoder_boxes.h"
#include "scope/mount_dispatcher.h"
#include "scope/nstar_table.h"
#include "scope/saved_alignment.h"
#include "scope/serial_port.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"

TEST(MountComposition, TheChartsRateAndTheBoxesGotoReachTheDispatcher) {
    const Preferences saved = preferences;
    const int emulation = telescopeEmulation;
    telescopeEmulation = 1;
    preferences.word[pref::scopeDrive] = 3;  // a box: the emulated mount's rate
    encoderState.rate = 0.0;
    ChartScopeSetRate(1);
    EXPECT_EQ(encoderState.rate, 0.5);

    scopeInUse = 0;
    EXPECT_EQ(EncoderGotoEQ(6.0, 20.0), 1u);
    EXPECT_EQ(scopeInUse, 1u);
    telescopeEmulation = emulation;
    preferences = saved;
}

// "Improve Pointing" hands the chart's current object to the N-star table.
TEST(MountComposition, TheChartsImprovePointingAddsItsObjectToTheNStarTable) {
    const Preferences saved = preferences;
    const bool allocated = alignmentStars != nullptr;
    ASSERT_TRUE(allocated || AllocAlignmentStars());
    preferences.word[pref::scopeDrive] = 0;
    preferences.word[pref::alignMethod] = 1;  // External: no two-star model needed
    nStarCount = 0;
    ChartView saveView{};
    GetChartView(&saveView);
    ChartView view{};
    view.catalog = 54;
    view.type = 30;
    view.number = 12;
    view.ra = 5.9195f;
    view.dec = 7.407f;
    std::strcpy(view.name, "Betelgeuse");
    SetChartView(&view);
    ChartAddObjectAsAlignStar();
    ASSERT_EQ(nStarCount, 1);
    AlignStar held;
    ASSERT_TRUE(ReadNStarRecord(0, &held));
    EXPECT_STREQ(held.name, "Betelgeus");  // the table keeps nine characters
    EXPECT_EQ(held.catalogCode, 54);
    nStarCount = 0;
    SetChartView(&saveView);
    if (!allocated) FreeAlignmentStars();
    preferences = saved;
}

// The two-star form's candidate for the second star is offered on the chart: its record's
// row becomes the chart's object, whatever the chart showed before (the first star).
TEST(MountComposition, APicksCandidateBecomesTheChartsObject) {
    const Preferences saved = preferences;
    ChartView savedView{};
    GetChartView(&savedView);
    const bool chosen = ChartObjectChosen();
    ASSERT_EQ(AllocSelectionList(), 1);
    preferences.word[pref::chartMode] = kChartModeEquatorialSky;  // every record is listed
    const float places[3][2] = {{1.0f, 10.0f}, {5.0f, 20.0f}, {9.0f, 30.0f}};
    for (int i = 0; i < 3; ++i) {
        SelectionRecord& r = selectionList.records[i];
        r = SelectionRecord{};
        std::snprintf(r.label, sizeof r.label, "Star %d", i);
        r.catalogCode = 54;
        r.typeCode = 30;
        r.objectNumber = 20 + i;
        r.rightAscension = places[i][0];
        r.declination = places[i][1];
        selectionList.index[i] = i;
        selectionListPtr[i] = &r;
    }
    selectionList.recordCount = selectionList.indexCount = 3;
    ChartView before{};
    before.catalog = 54;
    before.type = 30;
    before.ra = 3.0f;
    before.dec = 40.0f;
    SetChartView(&before);
    chartSelectionIndex = 2;
    ASSERT_NE(GetAssistantLinks().offerChartRecord, nullptr);
    GetAssistantLinks().offerChartRecord(1);
    EXPECT_EQ(GetSelectionObject(chartSelectionIndex), 1);
    EXPECT_EQ(selectionList.currentPosition, chartSelectionIndex);
    ChartView now{};
    GetChartView(&now);
    EXPECT_EQ(now.ra, 5.0f);
    EXPECT_EQ(now.dec, 20.0f);
    FreeSelectionList();
    chartSelectionIndex = -1;
    SetSelectionPosition(-1);
    SetChartView(&savedView);
    SetChartObjectChosen(chosen);
    preferences = saved;
}
