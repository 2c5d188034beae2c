// The selection reaches the chart and the device's date order through the hooks the
// program installs at start.
#include <gtest/gtest.h>

#include <string>

#include "catalog/object_lookup.h"
#include "catalog/object_selection.h"
#include "catalog/selection_list.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/chart_state.h"

TEST(SelectionComposition, TheListAndTheSelectionTalkToTheChart) {
    chartState.selectionProjected = 1;
    ASSERT_EQ(AllocSelectionList(), 1);
    EXPECT_EQ(chartState.selectionProjected, 0);

    ObjectRef sirius;
    sirius.catalog = 54;
    sirius.number = 12;
    SetObjectRefName(&sirius, "Sirius");
    SetObjectSelection(&sirius, 0);
    EXPECT_EQ(LocateSelectionInList(), 1);
    // The chart made the selection its current object: the list's last record.
    ASSERT_EQ(selectionList.recordCount, 1);
    EXPECT_EQ(selectionList.records[0].objectNumber, 12);
    EXPECT_EQ(selectionList.records[0].group, 11);  // the finder position of the bright stars
    EXPECT_EQ(selectionList.currentPosition, 0);
    FreeSelectionList();
    ClearObjectSelection();
}

TEST(SelectionComposition, MeteorShowerLabelsFollowTheDeviceDateOrder) {
    char label[kObjectTextSize];
    ObjectRef shower;
    ASSERT_EQ(BuildObjectDescription(CurrentObserver(), CurrentInstant(CurrentObserver()), 41, 40, &shower, label, nullptr, 0, nullptr), 1);  // Perseids, 12 August
    char expected[40];
    FormatDate(expected, 12, 8, 2000);
    EXPECT_EQ(std::string(label), std::string(expected, 5));
}
