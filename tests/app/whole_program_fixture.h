#pragma once
// The whole program run headless in the test: its own runtime folder (no instance lock is
// shared with other runs), the resources, the system colours and an empty message record;
// the settings and site are emptied before and after, so that each test starts from what
// it stores.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/settings.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/system_colors.h"
#include "support/field_text.h"
#include "support/headless_fixture.h"

class WholeProgramFixture : public HeadlessFixture {
protected:
    // The device clock at the start; derived fixtures change it before SetUp.
    platform::LocalTime startAt{2026, 12, 10, 21, 0, 0, 0, 4};
    // The screen scale; derived fixtures change it before SetUp.
    int scale = 1;

    void SetUp() override {
        char pattern[] = "/tmp/vkprogram-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        runtime = pattern;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        options.start = startAt;
        options.scale = scale;
        HeadlessFixture::SetUp();
        ASSERT_TRUE(platform::LoadResources());
        platform::ResetSystemColors();
        platform::ClearShownBoxes();
        preferences = {};
        observerLocation = {};
    }
    void TearDown() override {
        if (platform::headless::ProgramRunning()) Stop();
        HeadlessFixture::TearDown();
        platform::ResetSystemColors();
        platform::ClearResources();
        ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        std::filesystem::remove_all(runtime, ec);
        preferences = {};
        observerLocation = {};
    }
    // The text of field `id` of the active form, as the form shows it.
    std::string Field(int id) {
        std::string out;
        Call([&] { out = FieldText(id); });
        return out;
    }
    // Whether a message box said `text` in its caption or body.
    bool Shown(const std::string& text) const {
        for (const platform::ShownBox& b : Boxes())
            if (std::string(b.caption + "\n" + b.text).find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path runtime;
};
