#pragma once
// The texts drawn while a DrawnTexts lives, as the platform's text probe tells them, with the
// pixels their ink lands on: a test asks whether two of them print over each other, whether
// each shows whole inside the area it belongs to, and whether anything is drawn through one.
// While the program's loop runs, a text drawn on a surface of the screen's size is judged
// only where it still shows on the screen in the end (most of its ink on the last frame): one
// drawn over or cleared since is left out. Texts of other surfaces (offscreens), and all
// texts of a test drawing without the loop, are taken as they were drawn. One DrawnTexts at
// a time, on the program's thread or with the program idle.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx_context.h"
#include "platform/headless.h"
#include "platform/surface.h"

struct DrawnText {
    std::string text;
    const platform::Surface* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;  // the surface may be gone when the text is judged
    std::vector<platform::Point> inked;       // the ink's pixels that showed
    int inkTotal = 0;                         // and how many it had, unclipped
    std::uint16_t ink = 0;
    std::uint16_t ground = 0;                 // what it was drawn on (its own background when opaque)
    platform::Rect box;                       // of the ink that showed

    // Nothing of its ink cut away by the clip of what it was drawn in.
    bool Whole() const { return static_cast<int>(inked.size()) == inkTotal; }
    bool Inside(const platform::Rect& area) const {
        return box.left >= area.left && box.top >= area.top && box.right <= area.right && box.bottom <= area.bottom;
    }
    std::string Describe() const {
        return "\"" + text + "\" at " + std::to_string(box.left) + "," + std::to_string(box.top) + "-" +
               std::to_string(box.right) + "," + std::to_string(box.bottom);
    }
};

class DrawnTexts {
public:
    DrawnTexts() {
        Current() = this;
        previous_ = platform::SetTextProbe(&Record);
    }
    ~DrawnTexts() {
        platform::SetTextProbe(previous_);
        Current() = nullptr;
    }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    void Clear() { texts_.clear(); }

    // Every text drawn, as it was drawn, shown in the end or not: for a drawing made on an
    // offscreen of the screen's size and copied elsewhere, which Showing cannot follow.
    const std::vector<DrawnText>& Drawn() const { return texts_; }

    // The texts that show in the end, those starting with `prefix` when one is given.
    std::vector<DrawnText> Showing(const std::string& prefix = "") const {
        const platform::Surface& frame = platform::headless::Frame();
        const bool onScreen = platform::headless::ProgramRunning();
        std::vector<DrawnText> out;
        for (const DrawnText& t : texts_) {
            if (t.text.compare(0, prefix.size(), prefix) != 0 || t.inked.empty()) continue;
            if (onScreen && t.surfaceWidth == frame.width && t.surfaceHeight == frame.height) {
                std::size_t kept = 0;
                for (const platform::Point& p : t.inked) kept += frame.Row(p.y)[p.x] == t.ink;
                if (2 * kept < t.inked.size()) continue;
            }
            out.push_back(t);
        }
        return out;
    }

    // Each two texts showing on one surface, inside `area` (all of it when empty), whose inks
    // meet: the part of the surface their ink boxes share holds ink of both. A text drawn
    // again where it stood is no second text.
    std::vector<std::string> Overprinted(const platform::Rect& area = {}) const {
        std::vector<DrawnText> shown;
        for (const DrawnText& t : Showing()) {
            if (!area.Empty() && !Meets(t.box, area)) continue;
            const bool again = std::any_of(shown.begin(), shown.end(), [&](const DrawnText& s) {
                return s.surface == t.surface && s.text == t.text && s.box == t.box;
            });
            if (!again) shown.push_back(t);
        }
        std::vector<std::string> out;
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const DrawnText& a = shown[i];
                const DrawnText& b = shown[j];
                if (a.surface != b.surface || !Meets(a.box, b.box)) continue;
                const platform::Rect common = platform::Intersect(a.box, b.box);
                if (InkIn(a, common) && InkIn(b, common)) out.push_back(a.Describe() + " meets " + b.Describe());
            }
        return out;
    }

    // The texts showing, starting with `prefix`, that are cut or stand (partly) outside `area`.
    std::vector<std::string> NotWholeInside(const platform::Rect& area, const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const DrawnText& t : Showing(prefix)) {
            if (!t.Whole()) out.push_back(t.Describe() + " is cut (" + std::to_string(t.inked.size()) + " of " +
                                          std::to_string(t.inkTotal) + " ink pixels show)");
            else if (!t.Inside(area)) out.push_back(t.Describe() + " leaves its area");
        }
        return out;
    }

    // The texts showing on the screen inside `area` through which something else shows: in
    // the box their ink covers, a pixel of their ink in another colour, or a pixel of the ink's
    // colour that no text put there (a line drawn through them in the same colour). Call with
    // the program's loop running and the screen presented.
    std::vector<std::string> StruckThrough(const platform::Rect& area) const {
        const platform::Surface& frame = platform::headless::Frame();
        std::vector<DrawnText> shown;
        for (const DrawnText& t : Showing())
            if (t.surfaceWidth == frame.width && t.surfaceHeight == frame.height && Meets(t.box, area))
                shown.push_back(t);
        // Where each colour's text ink lies, by pixel.
        std::vector<std::vector<bool>> inkOf;
        std::vector<std::uint16_t> colours;
        for (const DrawnText& t : shown) {
            auto c = std::find(colours.begin(), colours.end(), t.ink);
            if (c == colours.end()) {
                colours.push_back(t.ink);
                inkOf.emplace_back(static_cast<std::size_t>(frame.width * frame.height), false);
                c = colours.end() - 1;
            }
            std::vector<bool>& ink = inkOf[static_cast<std::size_t>(c - colours.begin())];
            for (const platform::Point& p : t.inked) ink[static_cast<std::size_t>(p.y * frame.width + p.x)] = true;
        }
        std::vector<std::string> out;
        for (const DrawnText& t : shown) {
            const std::vector<bool>& ink =
                inkOf[static_cast<std::size_t>(std::find(colours.begin(), colours.end(), t.ink) - colours.begin())];
            std::vector<bool> own(static_cast<std::size_t>(t.box.Width() * t.box.Height()), false);
            for (const platform::Point& p : t.inked)
                own[static_cast<std::size_t>((p.y - t.box.top) * t.box.Width() + p.x - t.box.left)] = true;
            int foreign = 0;
            for (int y = t.box.top; y < t.box.bottom; ++y)
                for (int x = t.box.left; x < t.box.right; ++x) {
                    const bool mine = own[static_cast<std::size_t>((y - t.box.top) * t.box.Width() + x - t.box.left)];
                    const bool inked = frame.Row(y)[x] == t.ink;
                    if ((mine && !inked) || (inked && !ink[static_cast<std::size_t>(y * frame.width + x)])) ++foreign;
                }
            if (foreign) out.push_back(t.Describe() + " has " + std::to_string(foreign) + " pixels of something else");
        }
        return out;
    }

private:
    static DrawnTexts*& Current() {
        static DrawnTexts* current = nullptr;
        return current;
    }
    static bool Meets(const platform::Rect& a, const platform::Rect& b) { return !platform::Intersect(a, b).Empty(); }
    static bool InkIn(const DrawnText& t, const platform::Rect& r) {
        return std::any_of(t.inked.begin(), t.inked.end(), [&](const platform::Point& p) { return r.Contains(p); });
    }
    static void Record(const platform::TextLanding& landing) {
        DrawnTexts* self = Current();
        if (!self) return;
        DrawnText t;
        for (const char32_t c : landing.text) t.text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        t.surface = landing.surface;
        t.surfaceWidth = landing.surface ? landing.surface->width : 0;
        t.surfaceHeight = landing.surface ? landing.surface->height : 0;
        t.inked = landing.inked;
        t.inkTotal = landing.inkTotal;
        t.ink = landing.ink;
        t.ground = landing.ground;
        if (!t.inked.empty()) {
            t.box = platform::Rect{t.inked[0].x, t.inked[0].y, t.inked[0].x + 1, t.inked[0].y + 1};
            for (const platform::Point& p : t.inked)
                t.box = platform::Rect{std::min(t.box.left, p.x), std::min(t.box.top, p.y), std::max(t.box.right, p.x + 1),
                                       std::max(t.box.bottom, p.y + 1)};
        }
        self->texts_.push_back(std::move(t));
        if (self->previous_) self->previous_(landing);
    }

    std::vector<DrawnText> texts_;
    platform::TextProbe previous_ = nullptr;
};
