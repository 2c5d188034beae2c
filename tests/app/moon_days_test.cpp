// The Moon's day on every form that lists its events, in the whole program run headless on
// the fixture catalogs at Tromso, where in January 2026 the Moon stays up for days, then
// down for days, and misses a transit: ObjectInfo's rise and set message, the
// MoonAssistant's tapped day and NightTripper's altitude at transit tell the same day.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "catalog/object_rise_set.h"
#include "catalog/object_types.h"
#include "catalog/selection_list.h"
#include "catalog/settings_file.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "moon/moon_assistant.h"
#include "objects/night_tripper_form.h"
#include "objects/object_info_form.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "shell/form_dispatcher.h"
#include "support/popup_taps.h"
#include "fixture_program.h"
#include "whole_program_fixture.h"

namespace {

class MoonDays : public WholeProgramFixture {
protected:
    fixture_program::SavedFormStates saved;  // made before SetUp, put back after TearDown

    MoonDays() { startAt = platform::LocalTime{2026, 1, 1, 21, 0, 0, 0, 4}; }
    void SetUp() override {
        WholeProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        fixture_program::InstallFixtureData(home);
        // A user who set Tromso as the site at an earlier start.
        SetDefaultSettings();
        std::strcpy(observerLocation.name, "Tromso");
        SetSiteLatitude(69.65f);
        observerLocation.longitude = -18.96f;
        observerLocation.zoneMinutes = 60;
        ASSERT_TRUE(WriteSettingsFile());
        preferences = {};
        observerLocation = {};
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
        Call([] { moonAssistant.year = -1; });  // the form takes the observing date
    }
    void TearDown() override {
        if (platform::headless::ProgramRunning()) Stop();
        fixture_program::LeaveFixtureData();
        WholeProgramFixture::TearDown();
    }

    static platform::Window Item(int id) { return platform::GetDialogItem(formWindow, static_cast<std::uint16_t>(id)); }
    // Row `row` of the popup list `list`, chosen by a tap on its trigger and one on the row.
    bool Choose(int trigger, int list, int row) {
        return popup_taps::Open(Item(trigger), Item(list)) && popup_taps::TapRow(Item(list), row) && RunUntilIdle();
    }
    void GoTo(FormId form) {
        Call([form] { GotoForm(form); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(form));
    }
    // The text of the first message box since the `from`th that begins with a bullet:
    // the forms' own (the fixture set has no constellation figures, which the finder
    // charts say).
    std::string BoxSince(std::size_t from) const {
        for (std::size_t i = from; i < Boxes().size(); ++i)
            if (Boxes()[i].text.rfind("\x95", 0) == 0 || Boxes()[i].text.find(":\n\x95") != std::string::npos)
                return Boxes()[i].text;
        return "";
    }

    // ObjectInfo's rise and set message for the Moon.
    std::string ObjectInfoMessage() {
        GoTo(FormId::ObjectInfo);
        EXPECT_TRUE(Choose(object_info::kCatalogPopup, object_info::kCatalogList, kObjectInfoPlanetPage));
        EXPECT_TRUE(Choose(object_info::kObjectPopup, object_info::kObjectList, 1));
        const std::size_t before = Boxes().size();
        TapWindow(Item(object_info::kRise));
        EXPECT_TRUE(RunUntilIdle());
        return BoxSince(before);
    }
    // The MoonAssistant's text for a day of January 2026, tapped on its calendar.
    std::string TappedDay(int day) {
        GoTo(FormId::MoonAssistant);
        const int offset = (DayOfWeek(2026, 1, 1) + 6) % 7;  // Monday first
        const int cell = offset + day - 1;
        platform::Point p{};
        Call([&] {
            const int top = static_cast<int>(46 * screenScale.vertical);
            p = platform::ClientToScreen(formWindow, {3 + (cell % 7) * moonAssistant.cellWidth + moonAssistant.cellWidth / 2,
                                                      top + (cell / 7) * moonAssistant.cellHeight +
                                                          moonAssistant.cellHeight / 2});
        });
        const std::size_t before = Boxes().size();
        Tap(p);
        EXPECT_TRUE(RunUntilIdle());
        return BoxSince(before);
    }
    // NightTripper's altitude at transit of the Moon, the one object of its list (as a list
    // file loads it).
    std::string NightTripperAltitude() {
        Call([] {
            SelectionList& l = selectionList;
            SelectionRecord& r = l.records[0];
            r = SelectionRecord{};
            std::snprintf(r.label, sizeof r.label, "Moon");
            r.group = kGroupBody;
            r.catalogCode = kCatalogPlanet;
            r.objectNumber = r.objectIndex = 1;
            r.typeCode = kTypePlanet;
            l.index[0] = 0;
            l.indexCount = l.recordCount = 1;
            l.currentPosition = 0;
            SetSelectionCategoryFilter(0);
        });
        GoTo(FormId::NightTripper);
        EXPECT_TRUE(popup_taps::TapRow(Item(night_tripper::kNameList), 0));
        EXPECT_TRUE(RunUntilIdle());
        EXPECT_EQ(Field(night_tripper::kName), "Moon");
        return Field(night_tripper::kTransitAltitude);
    }
};

// The line of a message that follows `head`, up to its end.
std::string Line(const std::string& text, const std::string& head) {
    const std::size_t at = text.find(head);
    if (at == std::string::npos) return "(no " + head + ")";
    const std::size_t from = at + head.size();
    return text.substr(from, text.find('\n', from) - from);
}

// Tromso in January 2026: the Moon up all day on the 1st (the day's text gave it a set at
// 23h59m24), down all day on the 18th, and up all day again without a transit of its own
// near the full Moon. Each form tells the day as ObjectInfo does: no rise or set beside a
// Moon up all day, no event at all for a Moon down all day, and no altitude (nor moonlight)
// at a transit the day does not have.
TEST_F(MoonDays, FarNorthEveryFormTellsTheMoonsDayAsObjectInfoDoes) {
    // The day of the month without a transit, as the Moon's events say.
    int noTransit = 0;
    RiseSetStatus noTransitStatus{};
    Call([&] {
        const Observer observer = CurrentObserver();
        ObjectRef moon;
        moon.catalog = kCatalogPlanet;
        moon.type = kTypePlanet;
        moon.number = 1;
        for (int day = 1; day <= 31 && !noTransit; ++day) {
            const RiseSetTimes e = ObjectRiseSet(observer, MakeInstant(observer, 2026, 1, day), moon, 0).events;
            if (e.status != RiseSetStatus::kNeverRises && !EventOnTheDay(e.transit)) {
                noTransit = day;
                noTransitStatus = e.status;
            }
        }
    });
    ASSERT_NE(noTransit, 0);
    ASSERT_EQ(noTransitStatus, RiseSetStatus::kNeverSets);
    const struct {
        int day;
        bool up;  // all day; down all day otherwise
    } days[] = {{1, true}, {18, false}, {noTransit, true}};
    for (const auto& d : days) {
        SCOPED_TRACE("2026-01-" + std::to_string(d.day));
        Call([&] {
            SetPreferenceWord(pref::timeUpdateMode, 1);
            SetObservingDateTime(2026, 1, d.day, 21, 0, 0);
            moonAssistant.year = -1;
        });
        const std::string info = ObjectInfoMessage();
        ASSERT_EQ(info.rfind(d.up ? "\x95 Circumpolar object" : "\x95 Object never visible.", 0), 0u) << info;
        const std::string text = TappedDay(d.day);
        char date[16];
        std::snprintf(date, sizeof date, "%02d/01/2026:", d.day);
        ASSERT_EQ(text.rfind(date, 0), 0u) << text;
        const std::string altitude = NightTripperAltitude();

        // No rise or set; ObjectInfo's transit, "-----" when the day has none.
        EXPECT_EQ(Line(text, "\x95 Rise       "), "-----") << text;
        EXPECT_EQ(Line(text, "\x95 Set       "), "-----") << text;
        const std::string transit = d.up ? Line(info, "Transit ") : "-----";
        EXPECT_EQ(Line(text, "\x95 Transit   "), transit) << text << "\n" << info;
        EXPECT_EQ(Line(text, "\x95 Moon at transit ") == "-----", transit == "-----") << text;
        EXPECT_EQ(altitude == "-----", transit == "-----") << altitude;
    }
}

}  // namespace
