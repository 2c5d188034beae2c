// The chart turned to each of the eight compass points, in the whole program run headless
// and driven as the user drives it: the Whole Sky turned with the direction popup, then the
// chart menu's "Horizon View" and "Sky Map" face that point of the horizon, with the
// horizon in the middle, north and south of the equator; and the horizon view's own
// direction popup facing each point on the horizon whatever it faced before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/main_window.h"
#include "catalog/settings_file.h"
#include "chart/chart_form.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "shell/fonts.h"
#include "shell/draw_targets.h"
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

// The horizon view's direction popup faces each compass point on the horizon whatever the
// view faced before: the eight points picked one after another, then back, each view has
// its middle at the point's azimuth and the horizon in the picture (above the info lines).
// Each pick used to start from the view before, whose search point 80 pixels down lay
// higher at every pick: past the zenith the view faced the opposite way.
TEST_F(ChartDirections, EveryDirectionPickOfTheHorizonViewFacesItsPointOnTheHorizon) {
    StoreSite(48.85f, 2.35f, 60);
    Start([] { return RunVelkarion(); });
    ASSERT_TRUE(RunUntilIdle());
    Call([] { GotoForm(FormId::Chart); });
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Chart));
    Pick(chartctl::kMenuTrigger, chartctl::kMenuList, 5 + kChartModeHorizon);
    ASSERT_EQ(ChartMode(), kChartModeHorizon);
    const char* points[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0}) {
        SCOPED_TRACE(points[row]);
        Pick(chartctl::kDirectionTrigger, chartctl::kDirectionList, row);
        float azimuth = 0.0f, altitude = 0.0f;
        int horizonY = 0, top = 0, lowest = 0;
        Call([&] {
            const int g = GetDpiFactor();
            PixelToAltAz(chartState.width / 2 / g, chartState.height / 2 / g, &azimuth, &altitude);
            std::int32_t x = 0, y = 0;
            AltAzToPixel(azimuth, 0.0f, &x, &y);
            horizonY = y;
            const Bounds& r = chartState.chartRect;
            top = r.y;
            lowest = r.y + r.height - Sy(40);
        });
        EXPECT_LT(std::fabs(std::remainder(azimuth - 45.0f * row, 360.0f)), 1.0f) << azimuth;
        EXPECT_GT(altitude, 0.0f);
        EXPECT_GE(horizonY, top);
        EXPECT_LE(horizonY, lowest);
    }
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
