// The chart's list button after another form handed it a row, in the whole program run
// headless: it names the row whatever the chart type, the visible sky among them, whose
// rows are only those above the horizon.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "catalog/databases.h"
#include "catalog/selection_list.h"
#include "core/settings.h"
#include "objects/night_tripper_form.h"
#include "platform/dialog.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "whole_program_fixture.h"

namespace {

class ChartListButton : public WholeProgramFixture {
protected:
    // What the list button shows: its label, or else the row its list has chosen.
    std::string ListButtonText() {
        std::string text;
        Call([&] {
            const PopupControl* p = GetPopupControl(platform::GetDialogItem(formWindow, chartctl::kObjectsTrigger));
            ASSERT_NE(p, nullptr);
            text = p->label;
            const int row = ListSelectionMark(p->list);
            if (text.empty() && row >= 0 && row < selectionList.indexCount)
                text = selectionList.records[GetSelectionObject(row)].label;
        });
        return text;
    }
    void Send(int id) {
        Call([id] { platform::SendMessage(formWindow, platform::kMsgCommand, static_cast<std::uint32_t>(id), 0); });
        ASSERT_TRUE(RunUntilIdle());
    }
};

// NightTripper's "Chart" on Saturn, highlighted in the list the chart made (the Sun, the
// Moon and the planets), opens the chart on Saturn with its name on the list button, in
// each chart type from the default Whole Sky on.
TEST_F(ChartListButton, NamesTheRowNightTripperHandedInEveryChartType) {
    Start([] { return RunVelkarion(); });
    ASSERT_TRUE(RunUntilIdle());
    for (int mode : {kChartModeWholeSky, kChartModeVisibleSky, kChartModeEquatorialSky, kChartModeSkyMap,
                     kChartModeHorizon}) {
        SCOPED_TRACE(mode);
        Call([mode] {
            SetPreferenceWord(pref::chartMode, mode);
            GotoForm(FormId::Chart);
        });
        ASSERT_TRUE(RunUntilIdle());
        Call([] { GotoForm(FormId::NightTripper); });
        ASSERT_TRUE(RunUntilIdle());
        int saturn = -1;
        Call([&] {
            for (int k = 0; k < selectionList.indexCount && saturn < 0; ++k) {
                const SelectionRecord& r = selectionList.records[GetSelectionObject(k)];
                if (r.catalogCode == kCatalogPlanet && r.objectNumber == 6) saturn = k;
            }
        });
        ASSERT_GE(saturn, 0);
        Call([saturn] { SetListSelection(night_tripper::kNameList, saturn); });
        Send(night_tripper::kNameList);
        Send(night_tripper::kChart);
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
        EXPECT_EQ(ListButtonText(), "Saturn");
    }
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
