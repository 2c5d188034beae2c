#pragma once
// The eclipse form on the headless screen: a resource folder with small generated pictures
// in place of the maps made at set-up, a fixed clock, and helpers to pick rows and pages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/time_scales.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "eclipses/central_line.h"
#include "eclipses/eclipse_form.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_list.h"
#include "eclipses/eclipse_state.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "shell/fonts.h"
#include "shell/fonts_internal.h"
#include "shell/form_paint_step.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "shell/text_input.h"
#include "sky/globe/map_textures.h"
#include "support/generated_maps.h"
#include "support/recorded_reports.h"

namespace fs = std::filesystem;
namespace eclipse_test {

using namespace eclipse_form;

constexpr std::uint16_t Px(int r, int g, int b) { return static_cast<std::uint16_t>(r << 10 | g << 5 | b); }
constexpr std::uint16_t kLand = Px(4, 20, 4);
constexpr std::uint16_t kBigTexture = Px(28, 20, 4);   // 6042/6043
constexpr std::uint16_t kSmallTexture = Px(4, 28, 28);  // 6044/6045

// A resource folder like the program's, with small generated pictures of one colour each
// in place of the maps made at set-up.
constexpr std::uint16_t kMapSea = Px(19, 19, 25);
constexpr std::uint16_t kMapLand = Px(20, 28, 10);

inline fs::path MakeResources(const fs::path& root, bool worldMap) {
    MakeResourcesWithMaps(root, GeneratedMapColours{kLand, kBigTexture, kSmallTexture});
    WriteGeneratedPicture(root, 1221, 240, 120, kLand);
    if (worldMap) {
        // The large map's halves: sea with one block of land in each (west: 180 to 90 W,
        // 60 N to 0; east: 0 to 90 E, 0 to 30 S).
        for (int id : {6015, 6016}) {
            platform::Surface s = platform::MakeSurface(1207, 1207);
            for (int y = 0; y < 1207; ++y)
                for (int x = 0; x < 1207; ++x) {
                    const bool land = id == 6015 ? (x >= 10 && x < 603 && y >= 201 && y < 603)
                                                 : (x >= 10 && x < 603 && y >= 603 && y < 804);
                    s.Row(y)[x] = land ? kMapLand : kMapSea;
                }
            EXPECT_TRUE(platform::SavePng(s, root / "bitmaps" / "generated" / (std::to_string(id) + ".png")));
        }
    }
    return root;
}

class EclipseFormTest : public FormScreenFixture {
protected:
    void SetUp() override {
        resources = fs::temp_directory_path() / ("vk-eclipse-form-" + std::to_string(::getpid()));
        fs::remove_all(resources);
        MakeResources(resources, withWorldMap);
        if (const char* r = std::getenv("VELKARION_RESOURCES")) savedResources = r;
        ::setenv("VELKARION_RESOURCES", resources.c_str(), 1);
        // The symbol font the marks and icons need, as the program ships it.
        fs::create_directories(resources / "install" / "font");
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", resources / "install" / "font" / "symbol.ttf");
        platform::SetInstallRoot(resources / "install");
        options.start = platform::LocalTime{2024, 6, 1, 12, 0, 0, 0, 6};
        FormScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        ClearPictureCache();
        ForgetFailedMapImages();
        eclipseState = EclipseState{};
        computedEclipse = ComputedEclipse{};
        eclipseForm = EclipseFormState{};
        observingDateTime.year = 2024;
        ClearRecordedReports();
        SetFormDialogProc(FormId::Eclipse, &EclipseAssistant);
        SetFormDialogProc(FormId::Home, &StandInFormProc<FormNumber(FormId::Home)>);
        StartWithMainWindow(&FormHostProc);
    }
    void TearDown() override {
        Stop();
        FreeEclipseData();
        SetDpiFactorOverride(0);
        SetFormDialogProc(FormId::Eclipse, nullptr);
        SetFormDialogProc(FormId::Home, nullptr);
        FormScreenFixture::TearDown();
        ClearPictureCache();
        ForgetFailedMapImages();
        platform::SetInstallRoot({});
        if (savedResources.empty()) ::unsetenv("VELKARION_RESOURCES");
        else ::setenv("VELKARION_RESOURCES", savedResources.c_str(), 1);
        fs::remove_all(resources);
    }

    // The settings of a first start: the default Delta T too, which the defaults keep when a
    // value in range is there (the published eclipses' tests pin their own).
    void PrepareSettings() override {
        SetPreferenceFloat(pref::deltaTUser, 0.0f);
        SetDefaultSettings();
    }

    void Open() {
        Call([] { GotoForm(FormId::Eclipse); });
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(GetCurrentFormId(), FormNumber(FormId::Eclipse));
    }
    // The list's row of an eclipse by date; -1 when it is not listed.
    static int RowOf(int year, int month, int day) {
        const EclipseFormState& formState = eclipseForm;
        for (int i = 0; i < formState.eclipseCount; ++i) {
            const EclipseEntry& e = formState.eclipseList[i];
            if (e.year == year && e.month == month && e.day == day) return i;
        }
        return -1;
    }
    void Select(int row) {
        Call([=] { SetListSelection(kList, row); });
        Command(kList);
    }
    // Opens the form on the year of an eclipse and selects its row; the row, or -1 when it
    // is not listed.
    int OpenAtDate(int year, int month, int day) {
        Open();
        TypeIntoField(kYear, std::to_string(year));
        const int row = RowOf(year, month, day);
        if (row >= 0) Select(row);
        return row;
    }
    // The first rows as "yyyy-mm-dd kind type".
    static std::vector<std::string> Rows(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n && i < eclipseForm.eclipseCount; ++i) {
            const EclipseEntry& e = eclipseForm.eclipseList[i];
            char text[40];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %s %s", e.year, e.month, e.day,
                          e.kind == 1 ? "Sun" : "Moon", EclipseTypeName(e.type));
            out.push_back(text);
        }
        return out;
    }
    static bool Visible(int id) { return platform::IsWindowVisible(Item(id)); }
    std::uint16_t PixelAt(int x, int y) {
        const platform::Surface* s = platform::WindowSurface(formWindow);
        const platform::Point o = platform::WindowOrigin(formWindow);
        return s->Row(y + o.y)[x + o.x] & 0x7FFF;
    }
    // Types a text into the text input a field tap opened.
    void TypeIntoField(int id, const std::string& text) {
        Call([=] { platform::PostMessage(formWindow, kMsgFieldTap, static_cast<platform::WParam>(id), 0); });
        RunUntilIdle();
        ASSERT_EQ(platform::ModalStack().size(), 1u);
        const platform::Window input = platform::ModalStack()[0];
        Call([=] { platform::SetWindowText(platform::GetDialogItem(input, kTextInputEdit), ""); });
        Type(text);
        Key(platform::kKeyReturn);
        RunUntilIdle();
    }
    // "hh:mm:ss" of the last whole second of the selected solar eclipse's central line
    // (GetCentralLineEnds with its Delta T): the axis meets the Earth then, and no longer
    // one second later.
    static std::string LastCentralSecond() {
        const EclipseEntry& e = eclipseForm.eclipseList[eclipseForm.selectedRow];
        double start = -1.0, end = -1.0;
        EXPECT_EQ(GetCentralLineEnds(computedEclipse.elements, GetDeltaT(e.year, e.month, e.day), &start, &end), 1);
        const int second = static_cast<int>(std::floor(end * 3600.0));
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
        return text;
    }
    static std::vector<std::string> Headings() {
        std::vector<std::string> out;
        for (const ReportRecord& r : RecordedReports()) out.push_back(r.heading);
        return out;
    }

    fs::path resources;
    std::string savedResources;
    bool withWorldMap = false;
};

}  // namespace eclipse_test
