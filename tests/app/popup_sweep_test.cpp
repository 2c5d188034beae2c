// Every popup list of every form, on the whole program, driven as the user drives it: a
// pen down and up on the trigger opens the list, its scroll bar is tapped until the row
// shows, a pen down and up on the row picks it. Each list must open, show whole rows (as
// many as it holds, up to what the form has room for, never one row when it holds more),
// stay inside the form and the screen, close on the pick and hand the pick to its form.
// Once at each screen scale. Catalog data are the fixture set, with a few Mars features
// and satellites besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "catalog/catalog_set.h"
#include "catalog/databases.h"
#include "catalog/record_file.h"
#include "catalog/records.h"
#include "catalog/selection_fixture.h"
#include "moon/moon_assistant.h"
#include "moon/moon_fixture.h"
#include "moon/moon_map.h"
#include "objects/ephemeris_form.h"
#include "objects/night_tripper_form.h"
#include "objects/object_info_form.h"
#include "objects/observer_log_form.h"
#include "planets/orbit_state.h"
#include "planets/planet_assistant.h"
#include "catalog/settings_file.h"
#include "catalog/star_tables.h"
#include "core/settings.h"
#include "planets/planet_view_state.h"
#include "satellites/satellites_assistant.h"
#include "scope/encoder_boxes.h"
#include "scope/encoder_guidance.h"
#include "scope/nstar_form.h"
#include "scope/polar_assistant.h"
#include "scope/scope_control_form.h"
#include "scope/serial_port.h"
#include "settings/compass_chart.h"
#include "settings/site_form.h"
#include "settings/twilight_form.h"
#include "platform/dialog.h"
#include "platform/list_view.h"
#include "platform/paths.h"
#include "shell/form_dispatcher.h"
#include "shell/form_dispatcher_internal.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "support/popup_taps.h"
#include "support/symbol_font.h"
#include "fixture_program.h"
#include "whole_program_fixture.h"

namespace fs = std::filesystem;
using platform::Window;

namespace {

// A row picked by taps on the way to a popup: a trigger, its list and the row.
struct Pick {
    int trigger, list, row;
};

// One popup of the table: the form, what is done to show it, the trigger and its list, the
// rows the list holds and the row tapped; `formAfter` is the form the pick opens (0: the
// pick stays on the form and reaches it as the popup's command).
struct Entry {
    int form;
    const char* name;
    int trigger, list;
    int rows;
    int pick;
    std::vector<int> taps = {};    // buttons tapped first
    std::vector<Pick> picks = {};  // rows picked first
    void (*before)() = nullptr;    // done before the form opens
    int formAfter = 0;
};

// What reaches the window holding the popup while a row is picked.
std::vector<platform::WParam> commands;
platform::WindowProc holderPrevious = nullptr;
platform::LResult RecordingHolder(Window w, unsigned m, platform::WParam wp, platform::LParam lp) {
    if (m == platform::kMsgCommand) commands.push_back(wp);
    return platform::CallWindowProc(holderPrevious, w, m, wp, lp);
}

class PopupSweep : public WholeProgramFixture, public ::testing::WithParamInterface<int> {
protected:
    fixture_program::SavedFormStates saved;  // made before SetUp, put back after TearDown

    void SetUp() override {
        scale = GetParam();
        WholeProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        fixture_program::InstallFixtureData(home);
        fixture_program::StoreSiteOfAnEarlierStart();
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
    }
    void TearDown() override {
        if (platform::headless::ProgramRunning()) Stop();
        fixture_program::LeaveFixtureData();
        WholeProgramFixture::TearDown();
    }

    // The window holding a control: the open modal dialog on top that has it, else the form.
    static Window Holder(int id) {
        Window holder;
        platform::headless::Call([&] {
            const std::vector<Window> modal = platform::ModalStack();
            for (auto it = modal.rbegin(); it != modal.rend() && !holder; ++it)
                if (platform::GetDialogItem(*it, static_cast<std::uint16_t>(id))) holder = *it;
            if (!holder) holder = formWindow;
        });
        return holder;
    }
    static Window Control(Window holder, int id) {
        Window w;
        platform::headless::Call([&] { w = platform::GetDialogItem(holder, static_cast<std::uint16_t>(id)); });
        return w;
    }
    // Dialogs left open by the last entry are closed as the user closes them.
    void CloseDialogs() {
        for (int i = 0; i < 4; ++i) {
            bool open = false;
            Call([&] { open = !platform::ModalStack().empty(); });
            if (!open) return;
            Key(platform::kKeyEscape);
        }
        FAIL() << "a dialog stays open";
    }
    // A button on the way; one already put away (the form kept the state it leads to, as
    // the observer log keeps its open entry) is not there to tap.
    void TapControl(int id) {
        const Window holder = Holder(id);
        const Window w = Control(holder, id);
        ASSERT_TRUE(platform::IsWindow(w)) << "control " << id;
        if (popup_taps::Visible(w)) TapWindow(w);
    }
    // Rows a list opened in `holder` has room for: the holder's client height, no lower than
    // the screen, less the frame, over the row height.
    static int RoomRows(Window holder, Window list) {
        int rows = 0;
        platform::headless::Call([&] {
            platform::Rect room = platform::GetClientRect(holder);
            room.bottom = std::min(room.bottom,
                                   platform::ScreenToClient(holder, platform::Point{0, platform::ScreenHeight()}).y);
            rows = (room.Height() - 2 * popup_taps::kFrame) / std::max(1, platform::ListRowHeight(list));
        });
        return rows;
    }

    void Run(const Entry& e) {
        SCOPED_TRACE(std::string(e.name) + " (form " + std::to_string(e.form) + ", popup " +
                     std::to_string(e.trigger) + ")");
        CloseDialogs();
        // From the home form, so that the form opens afresh.
        Call([] { GotoForm(FormId::Home); });
        RunUntilIdle();
        if (e.before) Call(e.before);
        Call([&] { GotoForm(FormIdOf(e.form)); });
        RunUntilIdle();
        ASSERT_EQ(GetCurrentFormId(), e.form);
        for (int id : e.taps) TapControl(id);
        for (const Pick& p : e.picks) {
            const Window holder = Holder(p.trigger);
            ASSERT_TRUE(popup_taps::Open(Control(holder, p.trigger), Control(holder, p.list))) << "on the way: " << p.trigger;
            ASSERT_TRUE(popup_taps::TapRow(Control(holder, p.list), p.row)) << "on the way: " << p.trigger;
        }
        const Window holder = Holder(e.trigger);
        const Window trigger = Control(holder, e.trigger), list = Control(holder, e.list);
        ASSERT_TRUE(platform::IsWindow(trigger));
        ASSERT_TRUE(popup_taps::Visible(trigger)) << "the trigger is hidden";
        PopupControl st{};
        int count = 0;
        Call([&] {
            if (const PopupControl* p = GetPopupControl(trigger)) st = *p;
            count = GetListCount(list);
        });
        EXPECT_EQ(count, e.rows);
        if (e.rows == 0) {
            EXPECT_FALSE(popup_taps::Open(trigger, list));
            return;
        }
        const int before = popup_taps::Ask(list, platform::kMsgListGetSelectionMark);
        ASSERT_TRUE(popup_taps::Open(trigger, list)) << "a tap does not open it";
        const popup_taps::ShownRows shown = popup_taps::Shown(list);
        const int wanted = st.rowsFollowCount ? count + 1 : st.visibleRows;
        EXPECT_TRUE(shown.whole) << "a row is cut";
        EXPECT_GE(shown.rows, std::min({count, wanted, RoomRows(holder, list)})) << "fewer rows than it has room for";
        EXPECT_GE(shown.rows, std::min(count, 2)) << "one row at a time";
        platform::Rect at, room;
        Call([&] {
            at = platform::GetRectInParent(list);
            room = platform::GetClientRect(holder);
            room.bottom = std::min(room.bottom,
                                   platform::ScreenToClient(holder, platform::Point{0, platform::ScreenHeight()}).y);
        });
        EXPECT_TRUE(at.left >= room.left && at.top >= room.top && at.right <= room.right && at.bottom <= room.bottom)
            << "the list runs off the form: " << at.left << "," << at.top << " " << at.right << "," << at.bottom;

        // The keys move in the open list as the pen does, a page at a time with the page
        // keys; Escape closes it on the choice it had.
        commands.clear();
        Call([&] { holderPrevious = platform::SetWindowProc(holder, &RecordingHolder); });
        const int opened = popup_taps::Ask(list, platform::kMsgListGetSelectionMark);
        const int page = std::max(1, popup_taps::Ask(list, platform::kMsgListGetCountPerPage));
        Key(platform::kKeyPageDown);
        const int paged = std::min(std::max(opened, -1) + page, count - 1);
        EXPECT_EQ(popup_taps::Ask(list, platform::kMsgListGetSelectionMark), paged) << "Page Down";
        Key(platform::kKeyUp);
        EXPECT_EQ(popup_taps::Ask(list, platform::kMsgListGetSelectionMark), std::max(paged - 1, 0)) << "Up";
        const int top = popup_taps::Ask(list, platform::kMsgListGetTopIndex);
        EXPECT_TRUE(std::max(paged - 1, 0) >= top && std::max(paged - 1, 0) < top + page) << "the row is out of view";
        EXPECT_TRUE(popup_taps::Visible(list));
        Key(platform::kKeyEscape);
        EXPECT_FALSE(popup_taps::Visible(list));
        EXPECT_TRUE(commands.empty()) << "Escape chose a row";
        EXPECT_EQ(popup_taps::Ask(list, platform::kMsgListGetSelectionMark), before);

        ASSERT_TRUE(popup_taps::Open(trigger, list));
        const bool picked = popup_taps::TapRow(list, e.pick);
        RunUntilIdle();
        Call([&] {
            if (platform::IsWindow(holder) && platform::GetWindowProc(holder) == &RecordingHolder)
                platform::SetWindowProc(holder, holderPrevious);
        });
        ASSERT_TRUE(picked) << "row " << e.pick << " cannot be reached";
        EXPECT_FALSE(platform::IsWindow(list) && popup_taps::Visible(list)) << "the list stays open";
        if (e.formAfter) {
            EXPECT_EQ(GetCurrentFormId(), e.formAfter);
        } else {
            const platform::WParam command =
                platform::MakeLong(static_cast<std::uint16_t>(e.trigger), static_cast<std::uint16_t>(e.list));
            EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << "the form is not told";
        }
    }
};

void Saturn() { SelectSaturnAssistant(); }
// An encoder box, whose guidance page has the refresh popup (on the emulated port).
void EncoderBox() {
    preferences.word[pref::scopeDrive] = 1;
    preferences.word[pref::encoderStepsAz] = 8192;
    preferences.word[pref::encoderStepsAlt] = 8192;
}
void Mars() { SelectMarsAssistant(); }
void Jupiter() { SelectJupiterAssistant(); }

const std::vector<Entry> kEntries = {
    // ObjectInfo: the catalog page, and the page's objects (Messier, the page it opens on).
    {112, "catalog", 1045, 1103, 11, 7},
    {112, "Messier objects", 1101, 1102, 110, 41, {}, {{1045, 1103, 5}}},
    {112, "planets", 1101, 1102, 10, 5, {}, {{1045, 1103, 7}}},
    {1050, "list kind", 1061, 1062, 5, 4},
    {1200, "site", 1217, 1218, 3, 2},
    {1200, "site class", 1215, 1216, 5, 4},
    {1337, "preferences 6: 1497", 1497, 1498, 2, 1},
    {1337, "preferences 6: 1403", 1403, 1404, 4, 3},
    {1337, "preferences 6: 1405", 1405, 1406, 4, 3},
    {1337, "preferences 6: 1421", 1421, 1422, 2, 1},
    {1400, "preferences 1: drive", 1409, 1410, 21, 20},
    {1400, "preferences 1: 1396", 1396, 1397, 2, 1},
    {1400, "preferences 1: 1407", 1407, 1408, 2, 1},
    {1400, "preferences 1: 1401", 1401, 1402, 2, 1},
    {1400, "preferences 1: 1428", 1428, 1429, 2, 1},
    {1400, "preferences 1: 1413", 1413, 1414, 4, 3},
    {1400, "preferences 1: 1415", 1415, 1416, 2, 1},
    {1400, "preferences 1: 1417", 1417, 1418, 7, 6},
    {1430, "preferences 2: 1431", 1431, 1432, 3, 2},
    {1430, "preferences 2: 1433", 1433, 1434, 9, 8},
    {1430, "preferences 2: 1435", 1435, 1436, 11, 10},
    {1430, "preferences 2: 1437", 1437, 1438, 20, 19},
    {1430, "preferences 2: 1439", 1439, 1440, 13, 12},
    {1430, "preferences 2: 1411", 1411, 1412, 3, 2},
    {1430, "preferences 2: 1441", 1441, 1442, 11, 10},
    {1430, "preferences 2: 1443", 1443, 1444, 2, 1},
    {1430, "preferences 2: 1445", 1445, 1446, 4, 3},
    {1450, "preferences 3: 1451", 1451, 1452, 2, 1},
    {1450, "preferences 3: 1453", 1453, 1454, 3, 2},
    {1450, "preferences 3: 1455", 1455, 1456, 4, 3},
    {1450, "preferences 3: 1457", 1457, 1458, 3, 2},
    {1450, "preferences 3: 1472", 1472, 1473, 7, 6},
    {1450, "preferences 3: 1464", 1464, 1465, 2, 1},
    {1450, "preferences 3: 1467", 1467, 1468, 1, 0},
    {1450, "preferences 3: 1480", 1480, 1481, 5, 4},
    {1450, "preferences 3: 1474", 1474, 1475, 3, 2},
    {1450, "preferences 3: 1459", 1459, 1460, 18, 17},
    {1450, "preferences 3: 1398", 1398, 1399, 3, 2},
    {1550, "camera preset", 1551, 1552, 15, 14},
    {1620, "preferences 4: 1660", 1660, 1661, 6, 5},
    {1620, "preferences 4: 1662", 1662, 1663, 4, 3},
    {1620, "preferences 4: 1658", 1658, 1659, 6, 5},
    {1620, "preferences 4: 1664", 1664, 1665, 4, 3},
    {1620, "preferences 4: 1656", 1656, 1657, 7, 6},
    {1620, "preferences 4: 1666", 1666, 1667, 4, 3},
    {1620, "preferences 4: 1652", 1652, 1653, 8, 7},
    {1620, "preferences 4: 1668", 1668, 1669, 4, 3},
    {1620, "preferences 4: 1654", 1654, 1655, 8, 7},
    {1620, "preferences 4: 1670", 1670, 1671, 4, 3},
    {1620, "preferences 4: 1624", 1624, 1625, 7, 6},
    {1620, "preferences 4: 1638", 1638, 1639, 8, 7},
    {1620, "preferences 4: 1672", 1672, 1673, 4, 3},
    {1620, "preferences 4: 1626", 1626, 1627, 8, 7},
    {1620, "preferences 4: 1640", 1640, 1641, 8, 7},
    {1620, "preferences 4: 1674", 1674, 1675, 4, 3},
    {1620, "preferences 4: 1628", 1628, 1629, 8, 7},
    {1620, "preferences 4: 1642", 1642, 1643, 8, 7},
    {1620, "preferences 4: 1676", 1676, 1677, 4, 3},
    {1620, "preferences 4: 1630", 1630, 1631, 8, 7},
    {1620, "preferences 4: 1644", 1644, 1645, 8, 7},
    {1620, "preferences 4: 1678", 1678, 1679, 4, 3},
    {1620, "preferences 4: 1632", 1632, 1633, 7, 6},
    {1620, "preferences 4: 1646", 1646, 1647, 8, 7},
    {1620, "preferences 4: 1680", 1680, 1681, 4, 3},
    {1700, "visibility", 1701, 1702, 5, 4},
    {1700, "eyepiece", 1703, 1704, 1, 0},
    {1700, "magnitude", 1705, 1706, 9, 8},
    {1700, "catalog", 1716, 1717, 9, 8},
    {1700, "type", 1707, 1708, 42, 41},
    {1700, "constellation", 1709, 1710, 90, 89},
    {1700, "elevation", 1711, 1712, 11, 10},
    {1800, "filter", 1801, 1802, 7, 6},
    {1800, "sort", 1836, 1837, 6, 5},
    {1900, "chart menu", 1913, 1914, 10, 9},
    {1900, "zoom", 1902, 1903, 14, 13},
    {1900, "scope", 1911, 1912, 9, 0},
    {1900, "filter", 1908, 1909, 11, 10},
    {1900, "objects", 1906, 1907, 10, 9},
    {1900, "view", 1893, 1877, 4, 3},
    {1900, "direction", 1886, 5099, 8, 7},
    {1900, "position input type", 2958, 2959, 8, 6, {1889}},
    {1950, "tools", 1976, 1977, 6, 0},
    {1950, "scope", 1978, 1979, 6, 5},
    {1950, "settings", 1980, 1981, 2, 1},
    {2100, "left scale", 2118, 2119, 7, 6},
    {2100, "right scale", 2120, 2121, 7, 6},
    // The Finder: the catalog, and the objects of each catalog without a number to type.
    {2350, "catalog", 2351, 2352, 8, 7},
    {2350, "Caldwell objects", 2376, 2377, 109, 108, {}, {{2351, 2352, 0}}},
    {2350, "comets", 2376, 2377, 2, 1, {}, {{2351, 2352, 1}}},
    {2350, "constellations", 2376, 2377, 89, 60, {}, {{2351, 2352, 2}}},
    {2350, "planets", 2376, 2377, 10, 5, {}, {{2351, 2352, 5}}},
    {2350, "bright stars", 2376, 2377, 3, 2, {}, {{2351, 2352, 7}}},
    {2400, "speed", 2401, 2402, 4, 3},
    {2410, "time mode", 2419, 2420, 3, 2},
    {2410, "planet", 2421, 2422, 8, 7},
    {2450, "view", 2449, 2448, 10, 9},
    {2450, "sky view step", 2509, 2510, 9, 8, {}, {{2449, 2448, 3}}},
    {2450, "sky view zoom", 2511, 2512, 14, 13, {}, {{2449, 2448, 3}}},
    {2450, "chart quantity", 2438, 2439, 5, 4, {}, {{2449, 2448, 6}}},
    {2450, "event period", 2444, 2445, 4, 3, {}, {{2449, 2448, 7}}},
    {2450, "event filter", 2441, 2442, 5, 4, {}, {{2449, 2448, 7}}},
    {2450, "3D body", 2528, 2529, 30, 29, {}, {{2449, 2448, 9}}},
    {2460, "Jupiter view", 2466, 2467, 3, 2, {}, {}, &Jupiter},
    {2460, "Jupiter orientation", 2406, 2407, 4, 3, {}, {{2466, 2467, 0}}, &Jupiter},
    {2460, "Jupiter span", 2463, 2464, 4, 3, {}, {{2466, 2467, 0}}, &Jupiter},
    {2460, "Saturn moons", 2381, 2382, 6, 5, {}, {{2466, 2467, 2}}, &Saturn},
    {2460, "Mars kinds", 2518, 2519, 11, 10, {}, {{2466, 2467, 2}}, &Mars},
    {2460, "Mars features", 2515, 2516, 5, 4, {}, {{2466, 2467, 2}, {2518, 2519, 0}}, &Mars},
    {2470, "method", 2472, 2473, 3, 2},
    {2470, "reticle", 2498, 2499, 2, 1, {}, {{2472, 2473, 1}}},
    {2470, "timer", 2502, 2503, 5, 4, {}, {{2472, 2473, 1}}},
    {2530, "step", 2532, 2533, 9, 8},
    {2530, "mode", 2541, 2542, 2, 1},
    {2550, "page", 2551, 2552, 6, 5},
    {2550, "comet", 2561, 2562, 2, 1},
    {2550, "3D step", 2577, 2578, 9, 8, {}, {{2551, 2552, 0}}},
    {2550, "sky field", 2548, 2549, 14, 13, {}, {{2551, 2552, 1}}},
    {2600, "transparency", 2617, 2618, 3, 2, {2606}},
    {2600, "seeing", 2619, 2620, 3, 2, {2606}},
    {2600, "eyepiece", 2625, 2627, 1, 0, {2606}},
    {2600, "ease", 2622, 2623, 3, 2, {2606}},
    {2600, "brightness", 2629, 2630, 2, 1, {2606}},
    {2700, "page", 2702, 2703, 5, 0},
    {2800, "view", 2802, 2803, 8, 0},
    {2800, "satellite", 2805, 2806, 12, 11},
    {2800, "clock", 2811, 2812, 6, 5},
    {2800, "sky field", 2815, 2816, 13, 12, {}, {{2802, 2803, 1}}},
    {2800, "sky step", 2823, 2824, 5, 4, {}, {{2802, 2803, 1}}},
    {2800, "pass elevation", 2817, 2818, 10, 9, {}, {{2802, 2803, 2}}},
    {2830, "objects", 2837, 2838, 10, 9},
    {5200, "year", 5227, 5202, 2200, 2199},
    {5200, "month", 5228, 5203, 12, 11},
    {5200, "day", 5229, 5204, 31, 30},
    {5200, "zone", 5233, 5234, 2, 1},
    {5300, "ISO", 5313, 5314, 6, 5},
    {6000, "mode", 6018, 6019, 7, 0},
    {6000, "feature size", 5990, 5991, 4, 3, {}, {{6018, 6019, 3}}},
    {6000, "feature type", 5995, 5996, 7, 6, {}, {{6018, 6019, 2}}},
    {6000, "features", 5997, 5998, 5, 4, {}, {{6018, 6019, 2}, {5995, 5996, 0}}},
    {6020, "type", 6066, 6067, 7, 6},
    {6020, "mirror", 5985, 5986, 4, 3},
    {6020, "features", 6046, 6047, 5, 4, {}, {{6066, 6067, 0}}},
    // Last: the drive stays an encoder box.
    {2400, "encoder refresh", 2305, 2304, 7, 6, {}, {}, &EncoderBox},
};

TEST_P(PopupSweep, EveryPopupOfEveryFormOpensOnATapShowsItsRowsAndPicks) {
    for (const Entry& e : kEntries) {
        Run(e);
        if (HasFatalFailure()) {
            // The next entry starts from a form of its own.
            Key(platform::kKeyEscape);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PopupSweep, ::testing::Values(1, 2, 3));

}  // namespace
