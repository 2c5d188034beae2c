// Every form and its pages, by day and at the three night levels, at the screen scales 1
// to 3, on the fixture catalogs, reached as a user reaches them (the night level from the menu's NightMode dialog,
// the pages with taps on their popups and buttons). At night no pixel may hold green or
// blue a dark-adapted eye would see; and no text may be lost on what it is drawn on: by day
// drawn in its ground's colour, at night less than twice as bright as its ground (or, dark
// on a bright ground, more than half as bright), or too dim to read at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_window.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/headless.h"
#include "platform/list_view.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "shell/form_dispatcher.h"
#include "shell/form_dispatcher_internal.h"
#include "shell/form_ids.h"
#include "shell/form_window.h"
#include "shell/night_mode_dialog.h"
#include "shell/popup_lists.h"
#include "support/popup_taps.h"
#include "fixture_program.h"
#include "whole_program_fixture.h"

namespace {

// The brightest channel of a pixel, 0 to 255.
int Brightness(std::uint16_t p) {
    const platform::Color c = platform::PixelToColor(p);
    return std::max({platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)});
}

std::string Rgb(std::uint16_t p) {
    const platform::Color c = platform::PixelToColor(p);
    return std::to_string(platform::RedOf(c)) + "," + std::to_string(platform::GreenOf(c)) + "," +
           std::to_string(platform::BlueOf(c));
}

// A text drawn since the last look, as the probe told it (its surface by its size: the
// surface may be gone by the time the text is judged).
struct DrawnText {
    std::string text;
    int surfaceWidth = 0, surfaceHeight = 0;
    platform::Rect cell;
    std::uint16_t ink = 0, ground = 0;
    std::vector<platform::Point> inked;
    int inkTotal = 0;
};
std::vector<DrawnText> drawnTexts;

void RecordText(const platform::TextLanding& t) {
    std::string text;
    for (char32_t c : t.text) text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    drawnTexts.push_back(
        DrawnText{text, t.surface->width, t.surface->height, t.cell, t.ink, t.ground, t.inked, t.inkTotal});
}

// Whether a text of `ink` is lost on `ground`: by day when it is the ground's colour; at
// night when the brighter of the two is not twice the dimmer, or the text's ink is too dim
// for a dark-adapted eye on a black ground.
bool Lost(std::uint16_t ink, std::uint16_t ground, bool night) {
    if (!night) return ink == ground;
    const int a = Brightness(ink), b = Brightness(ground);
    return std::max(a, b) < 2 * std::min(a, b) || std::max(a, b) < 40;
}

// The form, or a page of it, and what the user does to show it.
struct Step {
    std::string name;
    std::function<void()> show;
};

class EveryFormAtNight : public WholeProgramFixture, public ::testing::WithParamInterface<int> {
protected:
    fixture_program::SavedFormStates saved;  // made before SetUp, put back after TearDown

    void SetUp() override {
        scale = GetParam();
        // The satellites' element sets are of September 2008: their passes are computed then.
        startAt = platform::LocalTime{2008, 9, 21, 21, 0, 0, 0, 0};
        WholeProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        fixture_program::InstallFixtureData(home);
        fixture_program::StoreSiteOfAnEarlierStart();
        // The planet forms as at a first start (their dates from the clock), whatever an
        // earlier test of the program left them.
        planetView = PlanetViewState{};
        planetFormState = PlanetFormState{};
        planetFormSettings = PlanetFormSettings{};
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
        // The planets in the observing list, for the forms that show it.
        TapItem(5023);
        previousProbe = platform::SetTextProbe(&RecordText);
    }
    void TearDown() override {
        if (platform::headless::ProgramRunning()) Stop();
        fixture_program::LeaveFixtureData();
        platform::SetTextProbe(previousProbe);
        drawnTexts.clear();
        WholeProgramFixture::TearDown();
    }

    static platform::Window Item(int id) { return platform::GetDialogItem(formWindow, static_cast<std::uint16_t>(id)); }
    void Settle() {
        RunUntilIdle();
        Advance(300);
        RunUntilIdle();
    }
    void TapItem(int id) {
        if (!platform::IsWindowVisible(Item(id))) {
            ADD_FAILURE() << "no control " << id << " on form " << GetCurrentFormId();
            return;
        }
        TapWindow(Item(id));
        Settle();
    }
    void Open(int form) {
        Call([form] { GotoForm(FormIdOf(form)); });
        Settle();
    }
    void TapRow(int trigger, int list, int row) {
        EXPECT_TRUE(popup_taps::Open(Item(trigger), Item(list)) && popup_taps::TapRow(Item(list), row))
            << "form " << GetCurrentFormId() << " popup " << trigger << " row " << row;
        Settle();
    }
    // Taps row `row` of the form's list `list`, as the stylus picks it.
    void TapListRow(int list, int row) {
        platform::Rect r{};
        Call([&] {
            platform::SendMessage(Item(list), platform::kMsgListGetItemRect, static_cast<platform::WParam>(row),
                                  reinterpret_cast<platform::LParam>(&r));
        });
        Tap(platform::ClientToScreen(Item(list), platform::Point{r.left + 4, (r.top + r.bottom) / 2}));
        Settle();
    }
    // The row of the form's list that reads `text` (-1 for none).
    int RowOf(int list, const std::string& text) {
        int found = -1;
        Call([&] {
            const int count = static_cast<int>(platform::SendMessage(Item(list), platform::kMsgListGetItemCount, 0, 0));
            for (int row = 0; row < count && found < 0; ++row) {
                std::string t;
                platform::SendMessage(Item(list), platform::kMsgListGetItemText, static_cast<platform::WParam>(row),
                                      reinterpret_cast<platform::LParam>(&t));
                if (t == text) found = row;
            }
        });
        EXPECT_GE(found, 0) << "no row \"" << text << "\" in list " << list;
        return found;
    }
    void TapRowOf(int trigger, int list, const std::string& text) { TapRow(trigger, list, RowOf(list, text)); }
    std::string PopupLabel(int trigger) {
        std::string label;
        Call([&] {
            if (const PopupControl* p = GetPopupControl(Item(trigger))) label = p->label;
        });
        return label;
    }
    // The night level as the menu's NightMode dialog sets it.
    void ChooseNightLevel(int level) {
        Call([] { platform::PostMessage(mainWindow, platform::kMsgCommand, 1036, 0); });
        RunUntilIdle();
        ASSERT_FALSE(platform::ModalStack().empty());
        const platform::Window dialog = platform::ModalStack().back();
        static constexpr int kButtons[4] = {kNightModeOff, kNightModeLevel1, kNightModeLevel2, kNightModeLevel3};
        TapWindow(platform::GetDialogItem(dialog, static_cast<std::uint16_t>(kButtons[level])));
        RunUntilIdle();
        TapWindow(platform::GetDialogItem(dialog, static_cast<std::uint16_t>(platform::kIdOk)));
        Settle();
        ASSERT_TRUE(platform::ModalStack().empty());
        ASSERT_EQ(preferences.word[pref::nightMode], level);
    }

    // One step for each row of a popup, chosen with the stylus; a row that leaves the form
    // for another is followed by the form again.
    std::vector<Step> Rows(int form, int trigger, int list) {
        std::vector<Step> steps;
        int count = 0;
        std::vector<std::string> names;
        Open(form);
        Call([&] {
            count = static_cast<int>(platform::SendMessage(Item(list), platform::kMsgListGetItemCount, 0, 0));
            for (int row = 0; row < count; ++row) {
                std::string text;
                platform::SendMessage(Item(list), platform::kMsgListGetItemText, static_cast<platform::WParam>(row),
                                      reinterpret_cast<platform::LParam>(&text));
                names.push_back(text);
            }
        });
        for (int row = 0; row < count; ++row) {
            steps.push_back(Step{std::to_string(form) + " " + names[row], [=, this] {
                                     if (GetCurrentFormId() != form) Open(form);
                                     TapRow(trigger, list, row);
                                 }});
        }
        return steps;
    }

    // What is wrong with the screen now and the texts drawn since the last look.
    std::vector<std::string> Faults(int level) {
        std::vector<std::string> faults;
        if (level > 0) {
            const platform::Surface& frame = platform::headless::Frame();
            int count = 0;
            std::string first;
            // 60 lies between the 5-bit channels 7 (57) and 8 (66): green or blue is above it
            // when one of its two high bits is set.
            constexpr std::uint16_t kHighGreenOrBlue = 0x0318;
            for (int y = 0; y < frame.height; ++y) {
                const std::uint16_t* row = frame.Row(y);
                for (int x = 0; x < frame.width; ++x) {
                    if ((row[x] & kHighGreenOrBlue) == 0) continue;
                    if (count++ == 0) first = Rgb(row[x]) + " at " + std::to_string(x) + "," + std::to_string(y);
                }
            }
            if (count > 0) faults.push_back(std::to_string(count) + " pixels with green or blue, the first " + first);
        }
        // A text is judged where it still shows: one drawn on a screen-sized surface whose
        // ink the screen no longer holds (drawn over, or under a control) is not, nor one
        // mostly cut away at the edge of what it was drawn in (a cut text, not a colour).
        const platform::Surface& frame = platform::headless::Frame();
        auto showsInTheEnd = [&](const DrawnText& t) {
            if (2 * static_cast<int>(t.inked.size()) < t.inkTotal) return false;
            if (t.surfaceWidth != frame.width || t.surfaceHeight != frame.height) return true;
            std::size_t kept = 0;
            for (const platform::Point& p : t.inked) kept += frame.Row(p.y)[p.x] == t.ink;
            return 2 * kept >= t.inked.size();
        };
        std::set<std::string> told;
        for (const DrawnText& t : drawnTexts) {
            if (!showsInTheEnd(t)) continue;
            ++textsJudged;
            if (!Lost(t.ink, t.ground, level > 0)) continue;
            const std::string line = "\"" + t.text + "\" " + Rgb(t.ink) + " on " + Rgb(t.ground) + " at " +
                                     std::to_string(t.cell.left) + "," + std::to_string(t.cell.top) + " of " +
                                     std::to_string(t.surfaceWidth) + "x" + std::to_string(t.surfaceHeight);
            if (told.insert(line).second) faults.push_back(line);
        }
        drawnTexts.clear();
        return faults;
    }

    platform::TextProbe previousProbe = nullptr;
    int textsJudged = 0;
};

TEST_P(EveryFormAtNight, NoFormOrPageLeavesTheNightPaletteOrLosesAText) {
    // The forms with pages, and the steps to each page from the form as it opened.
    const std::vector<std::pair<int, std::vector<Step>>> pages = [&] {
        std::vector<std::pair<int, std::vector<Step>>> p;
        // A mode of the planet view from its home button, and its other sub-views.
        auto planetViewPages = [&](int homeButton, const std::string& mode, int subViews) {
            std::vector<Step> steps{Step{"2460 " + mode, [=, this] {
                                             Open(1950);
                                             TapItem(homeButton);
                                         }}};
            for (int row = 1; row < subViews; ++row)
                steps.push_back(Step{"2460 " + mode + " " + std::to_string(row), [=, this] { TapRow(2466, 2467, row); }});
            return steps;
        };
        // Each catalog page, and on it the object Down steps to.
        std::vector<Step> objectInfo;
        for (const Step& page : Rows(112, 1045, 1103)) {
            objectInfo.push_back(page);
            objectInfo.push_back(Step{page.name + ", an object", [this] {
                                          Key(platform::kKeyDown);
                                          Settle();
                                      }});
        }
        objectInfo.push_back(Step{"112 Jupiter", [this] {
                                      TapRowOf(1045, 1103, "Planet");
                                      // Down steps through the page, from the Sun.
                                      for (int i = 0; i < 9 && PopupLabel(1101) != "Jupiter"; ++i) {
                                          Key(platform::kKeyDown);
                                          Settle();
                                      }
                                      EXPECT_EQ(PopupLabel(1101), "Jupiter");
                                  }});
        p.push_back({112, objectInfo});
        p.push_back({1050, Rows(1050, 1061, 1062)});
        p.push_back({1200, {Step{"1200 Map", [this] { TapItem(1224); }}}});
        p.push_back({1800, {Step{"1800 bars", [this] { TapItem(1793); }}}});
        std::vector<Step> chartTypes;
        for (const char* type : {"\x95 Sky Map", "\x95 Horizon View", "\x95 Whole Sky", "\x95 Visible Sky",
                                 "\x95 Equatorial Sky"})
            chartTypes.push_back(Step{std::string("1900 ") + (type + 1), [=, this] { TapRowOf(1913, 1914, type); }});
        p.push_back({1900, chartTypes});
        p.push_back({2350, Rows(2350, 2351, 2352)});
        p.push_back({2450, Rows(2450, 2449, 2448)});
        std::vector<Step> planetViews;
        for (auto [button, mode, subViews] : {std::tuple{5051, "Jupiter", 3}, {5052, "Saturn", 3}, {5115, "Mars", 4}}) {
            const std::vector<Step> s = planetViewPages(button, mode, subViews);
            planetViews.insert(planetViews.end(), s.begin(), s.end());
        }
        planetViews.push_back(Step{"2460 Phase", [this] {
                                       Open(2450);
                                       TapRow(2449, 2448, 8);
                                   }});
        for (int row = 1; row < 3; ++row)
            planetViews.push_back(Step{"2460 Phase " + std::to_string(row), [=, this] { TapRow(2466, 2467, row); }});
        p.push_back({2460, planetViews});
        p.push_back({2470, Rows(2470, 2472, 2473)});
        p.push_back({2530, Rows(2530, 2541, 2542)});
        p.push_back({2550, Rows(2550, 2551, 2552)});
        // New opens an entry, which the form shows again at its next visit until it is left
        // with Cancel.
        p.push_back({2600, {Step{"2600 New", [this] { TapItem(2606); }},
                            Step{"2600 Cancel", [this] { TapItem(2639); }}}});
        // A lunar and a solar eclipse (the first two of the list), each on every page.
        std::vector<Step> eclipse;
        for (int row : {0, 1}) {
            eclipse.push_back(Step{"2700 eclipse " + std::to_string(row), [=, this] {
                                       TapRowOf(2702, 2703, "List");
                                       TapListRow(2704, row);
                                   }});
            for (const Step& s : Rows(2700, 2702, 2703))
                eclipse.push_back(Step{s.name + " of eclipse " + std::to_string(row), s.show});
        }
        p.push_back({2700, eclipse});
        p.push_back({2410, {Step{"2410 Jupiter", [this] { TapRowOf(2421, 2422, "Jupiter"); }}}});
        p.push_back({2800, Rows(2800, 2802, 2803)});
        p.push_back({6000, Rows(6000, 6018, 6019)});
        Open(1950);
        return p;
    }();

    int forms = 0, screens = 0;
    for (int level : {0, 1, 2, 3}) {
        ChooseNightLevel(level);
        for (int id = 1; id < 10000; ++id) {
            if (!GetFormDialogProc(id)) continue;
            ++forms;
            std::vector<Step> steps{Step{std::to_string(id), [=, this] {
                                             Call([id] {
                                                 SetAllFormRedrawFlags();
                                                 GotoForm(FormIdOf(id));
                                             });
                                             Settle();
                                         }}};
            for (const auto& [form, formPages] : pages)
                if (form == id) steps.insert(steps.end(), formPages.begin(), formPages.end());
            Faults(level);
            for (const Step& step : steps) {
                step.show();
                ASSERT_TRUE(platform::ModalStack().empty()) << step.name;
                ++screens;
                const std::vector<std::string> faults = Faults(level);
                if (faults.empty()) continue;
                // The screen as it was, outside the tree.
                std::string file = "scale" + std::to_string(scale) + "_night" + std::to_string(level) + "_" + step.name;
                for (char& c : file)
                    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                const std::filesystem::path shot = std::filesystem::path(::testing::TempDir()) / (file + ".png");
                platform::SavePng(platform::headless::Frame(), shot);
                for (const std::string& f : faults)
                    ADD_FAILURE() << "scale " << scale << ", night level " << level << ", " << step.name << ": " << f
                                  << " (the screen: " << shot.string() << ")";
            }
        }
    }
    // Every form at each level, and a page or more besides for most.
    EXPECT_GE(forms, 4 * 39);
    EXPECT_GE(screens, 2 * forms);
    EXPECT_GT(textsJudged, 20 * screens) << "the texts drawn reach the probe";
}

INSTANTIATE_TEST_SUITE_P(Scales, EveryFormAtNight, ::testing::Values(1, 2, 3));

}  // namespace
