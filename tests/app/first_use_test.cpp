// What a new user meets in the first minutes, on the whole program run headless: the
// settings that last from one start to the next, the site form, the text pad and night
// mode across the forms.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/home_form.h"
#include "app/main_window.h"
#include "catalog/settings_file.h"
#include "core/settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu_bar.h"
#include "platform/message_box_window.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/system_colors.h"
#include "settings/site_form.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_dispatcher_internal.h"
#include "shell/list_views.h"
#include "shell/text_input.h"
#include "whole_program_fixture.h"

namespace fs = std::filesystem;

namespace {

class FirstUseTest : public WholeProgramFixture {
protected:
    void StartVelkarion() {
        Start([] { return RunVelkarion(); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_TRUE(platform::IsWindow(mainWindow));
    }
    // A stored user's settings, as a save of an earlier run left them.
    static void StoreSettingsOfAnEarlierRun() {
        SetDefaultSettings();
        std::strcpy(observerLocation.name, "Lyon");
        SetSiteLatitude(45.75f);
        observerLocation.longitude = -4.85f;
        observerLocation.zoneMinutes = 60;
        preferences.word[pref::scopeDrive] = 10;
        preferences.word[pref::scopePort] = 2;
        ASSERT_TRUE(WriteSettingsFile());
        preferences = {};
        observerLocation = {};
    }
    static platform::Window Item(platform::Window w, int id) {
        return platform::GetDialogItem(w, static_cast<std::uint16_t>(id));
    }
    static std::vector<char> Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(FirstUseTest, AStoredSiteAndMountLandOnTheHomeForm) {
    StoreSettingsOfAnEarlierRun();
    StartVelkarion();
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
    EXPECT_FALSE(Shown("First set your location"));
    EXPECT_STREQ(observerLocation.name, "Lyon");
    EXPECT_EQ(observerLocation.zoneMinutes, 60);  // the site's zone, not the machine's
    EXPECT_EQ(preferences.word[pref::scopeDrive], 10);
    EXPECT_EQ(preferences.word[pref::scopePort], 2);
}

TEST_F(FirstUseTest, WithoutStoredSettingsTheSiteFormOpensOnTheDefaultSite) {
    StartVelkarion();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    EXPECT_TRUE(Shown("First set your location"));
    // The form shows the site in force, not an empty stored site, and Ok keeps it.
    EXPECT_EQ(platform::GetWindowText(Item(formWindow, kSiteLatitudeField)).substr(0, 2), "51");
    Call([] { SiteCommand(site_form::kOk); });
    EXPECT_EQ(observerLocation.latitude, 51.0f);
    EXPECT_STREQ(observerLocation.name, "None");
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
}

// In a window the first information box is a modal dialog on the screen, with the menu
// band below it. The menu cannot be used while the box waits (a form opened from it would
// take the box's owner away and leave the start half done), and the Location form opens
// once the box is answered.
TEST_F(FirstUseTest, TheFirstInformationBoxIsModalAndTheLocationFormFollows) {
    // The information box as the window shows it (any other box answered as headless), and
    // the menu band of the window.
    struct WindowBoxAndMenu {
        WindowBoxAndMenu() {
            platform::SetBoxPresenter([](platform::Window owner, const std::string& text, const std::string& caption,
                                         platform::BoxButtons buttons) {
                if (text.find("First set your location") == std::string::npos) return platform::kIdOk;
                return platform::PresentMessageBox(owner, text, caption, buttons);
            });
            installed = platform::menubar::Install(102, [] { return mainWindow; });
        }
        ~WindowBoxAndMenu() {
            if (platform::headless::ProgramRunning()) platform::headless::StopProgram();
            platform::menubar::Uninstall();
            platform::SetBoxPresenter(nullptr);
        }
        bool installed = false;
    } window;
    ASSERT_TRUE(window.installed);
    const auto centre = [](const platform::Rect& r) { return platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    StartVelkarion();
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    for (int title : {0, 1, 2}) {
        Tap(centre(platform::menubar::TitleRect(title)));
        EXPECT_EQ(platform::menubar::OpenPopup(), -1) << title;
    }
    EXPECT_EQ(platform::ModalStack().size(), 1u) << "the box still waits";
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));

    TapWindow(Item(platform::ModalStack().back(), platform::kIdOk));
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    for (const char* internal : {"GetField", "Bad id", "InitTitle"}) EXPECT_FALSE(Shown(internal)) << internal;
    // Once answered, the menu serves again.
    Tap(centre(platform::menubar::TitleRect(0)));
    EXPECT_EQ(platform::menubar::OpenPopup(), 0);
}

TEST_F(FirstUseTest, AnEmptyStoredSiteNeverReplacesTheSite) {
    StartVelkarion();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    Call([] {
        SetListSelection(site_form::kSiteList, 1);
        SiteCommand(site_form::kSiteList);
    });
    EXPECT_TRUE(Shown("Site2 is empty"));
    EXPECT_EQ(platform::GetWindowText(Item(formWindow, kSiteLatitudeField)).substr(0, 2), "51");
    Call([] { SiteCommand(site_form::kOk); });
    EXPECT_EQ(observerLocation.latitude, 51.0f);
    // Ok stored the site in the slot chosen.
    EXPECT_EQ(observerLocation.storedSites[1].latitude, 51.0f);
}

TEST_F(FirstUseTest, ATypedSiteIsKeptAndTheNextStartRemembersIt) {
    StartVelkarion();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    // The pad opens with the old text selected: what is typed replaces it.
    TapWindow(Item(formWindow, kSiteLatitudeField));
    ASSERT_FALSE(platform::ModalStack().empty());
    const platform::Window pad = platform::ModalStack().back();
    EXPECT_TRUE(platform::EditTextSelected(Item(pad, kTextInputEdit)));
    Type("48");
    TapWindow(Item(pad, platform::kIdOk));
    ASSERT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(platform::GetWindowText(Item(formWindow, kSiteLatitudeField)).substr(0, 2), "48");
    EXPECT_EQ(observerLocation.latitude, 48.0f);
    TapWindow(Item(formWindow, site_form::kOk));
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
    // A site typed without a name is named by its place.
    EXPECT_STREQ(observerLocation.name, "48.0N 0.0W");
    ASSERT_TRUE(fs::exists(SettingsFilePath()));
    EXPECT_EQ(Stop(), 0);

    preferences = {};
    observerLocation = {};
    platform::ClearShownBoxes();
    StartVelkarion();
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
    EXPECT_EQ(observerLocation.latitude, 48.0f);
    EXPECT_STREQ(observerLocation.name, "48.0N 0.0W");
}

TEST_F(FirstUseTest, TheFormBehindTheOpenPadIsNotRead) {
    StartVelkarion();
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    TapWindow(Item(formWindow, kSiteLatitudeField));
    ASSERT_FALSE(platform::ModalStack().empty());
    Type("48");
    // The form's Ok lies outside the pad: the tap does not reach it.
    TapWindow(Item(formWindow, site_form::kOk));
    EXPECT_FALSE(platform::ModalStack().empty());
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    // Quitting with the pad open reads nothing from the form being closed.
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(Shown("GetField"));
    EXPECT_EQ(observerLocation.latitude, 51.0f);
}

TEST_F(FirstUseTest, AnUnreadableSettingsFileIsNamedAndLeftAlone) {
    StoreSettingsOfAnEarlierRun();
    std::vector<char> bytes = Bytes(SettingsFilePath());
    bytes.resize(bytes.size() - 10);
    {
        std::ofstream out(SettingsFilePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    StartVelkarion();
    EXPECT_TRUE(Shown("Can't read the saved settings"));
    EXPECT_TRUE(Shown(SettingsFilePath().string()));
    EXPECT_EQ(GetCurrentFormId(), FormNumber(FormId::Site));
    EXPECT_STREQ(observerLocation.name, "None");
    EXPECT_EQ(Bytes(SettingsFilePath()), bytes);
}

// Night mode: every form the program has draws its texts, lines and pictures in red.
TEST_F(FirstUseTest, EveryFormKeepsToTheNightPaletteInNightMode) {
    StoreSettingsOfAnEarlierRun();
    StartVelkarion();
    auto outsideThePalette = [] {
        const platform::Surface& frame = platform::headless::Frame();
        int outside = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) outside += (frame.Row(y)[x] & 0x3FF) != 0;  // green or blue bits
        return outside;
    };
    // By day the count sees the form's colours.
    ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Home));
    ASSERT_GT(outsideThePalette(), 1000);
    // The three red levels: the dimmest and the brightest.
    int forms = 0;
    for (const int level : {1, 3}) {
        Call([level] {
            // As the night-mode choice does: the symbol strips are made again in red.
            preferences.word[pref::nightMode] = level;
            SetNightColours(level);
            FreeSymbolStrips();
        });
        for (int id = 1; id < 10000; ++id) {
            if (!GetFormDialogProc(id)) continue;
            SCOPED_TRACE("night level " + std::to_string(level) + ", form " + std::to_string(id));
            Call([id] {
                SetAllFormRedrawFlags();
                GotoForm(FormIdOf(id));
            });
            RunUntilIdle();
            Advance(500);
            ASSERT_TRUE(platform::ModalStack().empty());
            ASSERT_EQ(GetCurrentFormId(), id);
            ++forms;
            EXPECT_EQ(outsideThePalette(), 0);
            Call([] { GotoForm(FormId::Home); });
            RunUntilIdle();
        }
    }
    EXPECT_GE(forms, 24);
}

}  // namespace
