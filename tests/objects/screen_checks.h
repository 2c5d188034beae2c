#pragma once
// What the object forms' tests ask of the screen at each scale, by day and at night: that
// every text shows whole, in the form's colours. A field of one line draws its text from
// its left edge, and a popup trigger its label (or the chosen row's text) on one line right
// of its icon, both smaller when it is too wide for their font (FittingTextWidth); a text
// wider than that is cut. On the program's thread.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/settings.h"

#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/list_view.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "support/drawn_texts.h"
#include "support/popup_taps.h"

// The shown texts of the controls `ids` of `form` that are wider than their boxes, each as
// `id "text" needs N of M pixels`; hidden controls and empty texts are left out.
inline std::vector<std::string> CutTexts(platform::Window form, const std::vector<int>& ids) {
    std::vector<std::string> cut;
    for (int id : ids) {
        const platform::Window c = platform::GetDialogItem(form, static_cast<std::uint16_t>(id));
        if (!platform::IsWindow(c) || !platform::IsWindowVisible(c)) continue;
        std::string text = platform::GetWindowText(c);
        int room = platform::GetClientRect(c).Width();
        if (const PopupControl* p = GetPopupControl(c)) {
            text = p->label;
            // Without a label a popup of plain rows shows the chosen row's text.
            const int row = GetListSelection(p->listId);
            if (text.empty() && !p->drawRow && row >= 0)
                platform::SendMessage(p->list, platform::kMsgListGetItemText, static_cast<platform::WParam>(row),
                                      reinterpret_cast<platform::LParam>(&text));
            room -= static_cast<int>(p->textOffset * screenScale.horizontal);
        }
        if (text.empty() || text == " ") continue;
        const platform::Dc dc = platform::GetWindowDc(c);
        const int needed = FittingTextWidth(dc, text, room);
        platform::ReleaseDc(c, dc);
        if (needed > room)
            cut.push_back(std::to_string(id) + " \"" + text + "\" needs " + std::to_string(needed) + " of " +
                          std::to_string(room) + " pixels");
    }
    return cut;
}

// Night mode on or off, with its colours. On the program's thread.
inline void UseNightMode(bool night) {
    preferences.word[pref::nightMode] = night ? 1 : 0;
    SetNightColours(night ? 1 : 0);
}

// The pixels of `form` in the rectangle (pixels, from its top left) that are `colour`. On
// the program's thread.
inline int CountPixels(platform::Window form, platform::Rect r, platform::Color colour) {
    const platform::Surface* surface = platform::WindowSurface(form);
    const platform::Point o = platform::WindowOrigin(form);
    const std::uint16_t p = platform::ColorToPixel(colour);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += surface->Row(y + o.y)[x + o.x] == p;
    return n;
}

// A form test run at each screen scale (the font set made for it), by day and at night.
template <typename Base>
class ScaledByDayAndNight : public Base, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    ScaledByDayAndNight() { this->options.scale = Scale(); }
    int Scale() const { return std::get<0>(this->GetParam()); }
    bool Night() const { return std::get<1>(this->GetParam()); }
    void SetUp() override {
        ReleaseFonts();
        Base::SetUp();
        if (this->HasFatalFailure() || !Night()) return;
        this->Call([] { UseNightMode(true); });
    }
    void TearDown() override {
        this->Call([] { UseNightMode(false); });
        Base::TearDown();
        ReleaseFonts();
    }
    // The form's pixels of `colour` in a rectangle of design units.
    int Count(int x0, int y0, int x1, int y1, platform::Color colour) {
        const int s = Scale();
        int n = 0;
        this->Call([&] { n = CountPixels(formWindow, platform::Rect{x0 * s, y0 * s, x1 * s, y1 * s}, colour); });
        return n;
    }
};

// What a popup's trigger reads once a tap opened its list: the texts drawn on it with ink,
// as the screen shows them. From the test's thread.
inline std::vector<std::string> TriggerTextsOnceOpen(platform::Window trigger, platform::Window list, bool* opened) {
    DrawnTexts texts;
    *opened = popup_taps::Open(trigger, list);
    const platform::Rect r = popup_taps::ScreenRect(trigger);
    std::vector<std::string> out;
    for (const auto& t : texts.Showing())
        if (!platform::Intersect(t.box, r).Empty()) out.push_back(t.text);
    return out;
}
