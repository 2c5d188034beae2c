// The chart turned to each of the eight compass points, in the whole program run headless
// and driven as the user drives it: the Whole Sky turned with the direction popup, then the
// chart menu's "Horizon View" and "Sky Map" face that point of the horizon, with the
// horizon in the middle, north and south of the equator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/main_window.h"
#include "catalog/settings_file.h"
#include "chart/chart_form.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/utilities.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_projection.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "support/popup_taps.h"
#include "whole_program_fixture.h"

namespace {

class ChartDirections : public WholeProgramFixture {
protected:
    // A site an earlier run stored: latitude north, longitude east, zone in minutes.
    static void StoreSite(float latitude, float longitudeEast, int zoneMinutes) {
        SetDefaultSettings();
        SetSiteName("Site");
        SetSiteCoordinates(-longitudeEast, latitude, static_cast<std::int16_t>(zoneMinutes));
        SetSiteWanted(false);
        ASSERT_TRUE(WriteSettingsFile());
        preferences = {};
        observerLocation = {};
    }
    static platform::Window Item(int id) { return platform::GetDialogItem(formWindow, static_cast<std::uint16_t>(id)); }
    // A row of one of the chart's popups, picked with the stylus.
    void Pick(int trigger, int list, int row) {
        ASSERT_TRUE(popup_taps::Open(Item(trigger), Item(list)));
        ASSERT_TRUE(popup_taps::TapRow(Item(list), row));
        ASSERT_TRUE(RunUntilIdle());
    }
    // Azimuth and altitude (degrees) under the chart's target cursor (the middle, moved by
    // the pan) in the sky map and the horizon view.
    void UnderCursor(float* azimuth, float* altitude) {
        Call([=] {
            const int g = GetDpiFactor();
            const int x = chartState.width / 2 + chartForm.panX, y = chartState.height / 2 + chartForm.panY;
            PixelToAltAz(x / g, y / g, azimuth, altitude);
        });
    }
};

TEST_F(ChartDirections, TheHorizonViewAndTheSkyMapFaceTheDirectionTheWholeSkyWasTurnedTo) {
    const struct {
        const char* name;
        float latitude, longitude;
        int zone;
    } sites[] = {{"Paris", 48.85f, 2.35f, 60}, {"Sydney", -33.87f, 151.21f, 660}};
    const char* points[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    for (const auto& site : sites) {
        StoreSite(site.latitude, site.longitude, site.zone);
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
        // The Whole Sky as a first start shows it, facing north on the horizon, whatever the
        // site before left; the direction popup turns it and keeps its altitude.
        Call([] { SetChartCentre(0.0f, 0.0f); });
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(std::string(site.name) + " facing " + points[row]);
            Call([] { GotoForm(FormId::Chart); });
            ASSERT_TRUE(RunUntilIdle());
            ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
            Pick(chartctl::kMenuTrigger, chartctl::kMenuList, 5 + kChartModeWholeSky);
            ASSERT_EQ(ChartMode(), kChartModeWholeSky);
            Pick(chartctl::kDirectionTrigger, chartctl::kDirectionList, row);
            for (int mode : {kChartModeHorizon, kChartModeSkyMap}) {
                SCOPED_TRACE(mode == kChartModeHorizon ? "Horizon View" : "Sky Map");
                Pick(chartctl::kMenuTrigger, chartctl::kMenuList, 5 + mode);
                ASSERT_EQ(ChartMode(), mode);
                float azimuth = 0.0f, altitude = 0.0f;
                UnderCursor(&azimuth, &altitude);
                // A pixel of the cursor's place is half a degree at the default field.
                EXPECT_LT(std::fabs(std::remainder(azimuth - 45.0f * row, 360.0f)), 1.0f) << azimuth;
                EXPECT_LT(std::fabs(altitude), 1.0f) << altitude;
            }
        }
        EXPECT_EQ(Stop(), 0);
    }
}

}  // namespace
