#include "shell/busy_indicator.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/gfx_context.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"
#include "shell/form_window.h"
#include "shell/label_placement.h"

BusyIndicator busyIndicator;

namespace {

// The animation's cell (design pixels), the margin round the text of a box and its font.
constexpr int kCell = 40;
constexpr int kTextMargin = 6;
constexpr int kTextFont = 2;

int CellWidth() { return static_cast<int>(kCell * screenScale.horizontal); }
int CellHeight() { return static_cast<int>(kCell * screenScale.vertical); }
int Margin() { return static_cast<int>(kTextMargin * screenScale.horizontal); }

// Runs `draw` with `dc` of window `w` as the draw target, in the box's font; the caller's
// target and font are given back after.
template <class F>
void DrawOn(platform::Window w, platform::Dc dc, F draw) {
    DrawWindow target{};
    target.window = w;
    target.dc = dc;
    DrawWindow* const previous = SetDrawWindow(&target);
    const int font = SetFont(kTextFont);
    draw();
    SetFont(font);
    SetDrawWindow(previous);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) return lines;
        from = end + 1;
    }
}

// The animation's frame at its place: in the middle of the screen, or at the left of a box.
void DrawAnimationFrame(const BusyIndicator& b, int x, int y) {
    DrawBitmapMasked(kBusyFirstFrame + b.frame, x + static_cast<int>(screenScale.horizontal),
                     y + (b.height - CellHeight()) / 2 + static_cast<int>(4 * screenScale.vertical));
}

// The whole box in its own window's pixels (`dc`, the draw target): the ground, the frame,
// the text beside the animation. The frame is filled through the context's own brush, the
// drawing colour of the caller's target left alone.
void PaintBox(const BusyIndicator& b, platform::Dc dc) {
    platform::FillRect(dc, platform::Rect{0, 0, b.width, b.height}, GetBackBrush());
    const platform::GfxObject ink = platform::MakeBrush(GetForeColor());
    for (const platform::Rect& side : {platform::Rect{0, 0, b.width, 1}, platform::Rect{0, b.height - 1, b.width, b.height},
                                       platform::Rect{0, 0, 1, b.height}, platform::Rect{b.width - 1, 0, b.width, b.height}})
        platform::FillRect(dc, side, ink);
    platform::DeleteObject(ink);
    const platform::Color text = SetTextColor(GetForeColor());
    const int transparent = SetTextTransparent(1);
    const std::vector<std::string> lines = Lines(b.text);
    int height = 0;
    for (const std::string& line : lines) height += StringBox(line.c_str(), 0, 0).height;
    int y = (b.height - height) / 2;
    for (const std::string& line : lines) {
        const Bounds box = StringBox(line.c_str(), 0, 0);
        DrawString(line.c_str(), static_cast<int>(line.size()), CellWidth() + Margin() - box.x, y - box.y);
        y += box.height;
    }
    SetTextTransparent(transparent);
    SetTextColor(text);
    DrawAnimationFrame(b, 0, 0);
}

platform::LResult BoxProc(platform::Window w, unsigned message, platform::WParam wParam, platform::LParam lParam) {
    switch (message) {
    case platform::kMsgPaint: {
        platform::Rect area;
        const platform::Dc dc = platform::BeginPaint(w, &area);
        DrawOn(w, dc, [dc] { PaintBox(busyIndicator, dc); });
        platform::EndPaint(w, dc);
        return 0;
    }
    case platform::kMsgEraseBackground:
        return 1;
    default:
        return platform::DefWindowProc(w, message, wParam, lParam);
    }
}

// The box of a wait with a text, sized for the text, in the middle of the screen over the
// form shown and its controls; false when there is no form to stand on.
bool OpenBox(BusyIndicator& b) {
    const platform::Window form = GetActiveForm();
    if (!platform::IsWindow(form)) return false;
    int textWidth = 0, textHeight = 0;
    const platform::Dc dc = platform::GetWindowDc(form);
    DrawOn(form, dc, [&] {
        for (const std::string& line : Lines(b.text)) {
            const Bounds box = StringBox(line.c_str(), 0, 0);
            textWidth = std::max(textWidth, box.width);
            textHeight += box.height;
        }
    });
    platform::ReleaseDc(form, dc);
    int screenWidth = 0, screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    b.width = std::min(screenWidth, CellWidth() + textWidth + 2 * Margin());
    b.height = std::max(CellHeight(), textHeight + 2 * Margin());
    b.x = (screenWidth - b.width) / 2;
    b.y = (screenHeight - b.height) / 2;
    const platform::Point at = platform::ScreenToClient(form, platform::Point{b.x, b.y});
    platform::WindowSpec shape;
    shape.parent = form;
    shape.rect = platform::Rect{at.x, at.y, at.x + b.width, at.y + b.height};
    shape.proc = &BoxProc;
    // What the box covers, the controls under it included, to be put back when it goes.
    const platform::Dc under = platform::GetWindowDc(form);
    DrawOn(form, under, [&] {
        DeleteOffscreen(b.savedRect);
        b.savedRect = SaveRect(Bounds{at.x, at.y, b.width, b.height});
    });
    platform::ReleaseDc(form, under);
    b.box = platform::CreateWindow(shape);
    if (!b.box) return false;
    platform::BringWindowToTop(b.box);
    const platform::Dc boxDc = platform::GetWindowDc(b.box);
    DrawOn(b.box, boxDc, [&b, boxDc] { PaintBox(b, boxDc); });
    platform::ReleaseDc(b.box, boxDc);
    platform::ValidateRect(b.box, nullptr);
    return true;
}

void Open(BusyIndicator& b) {
    b.active = 1;
    b.shownAt = platform::TickCount() - kBusyFramePeriod;
    if (!b.text.empty() && OpenBox(b)) return;
    b.width = CellWidth();
    b.height = CellHeight();
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    b.x = (screenWidth - b.width) / 2;
    b.y = (screenHeight - b.height) / 2;
    DeleteOffscreen(b.savedRect);
    b.savedRect = SaveRect(Bounds{b.x, b.y, b.width, b.height});
}

void Step(BusyIndicator& b) {
    if (!b.active) {
        if (b.mode == 1) {
            // The desktop shows no wait cursor of ours: only the state is kept.
            b.savedCursor = 1;
            return;
        }
        Open(b);
    }
    if (platform::IsWindow(b.box)) {
        const platform::Dc dc = platform::GetWindowDc(b.box);
        DrawOn(b.box, dc, [&b] { DrawAnimationFrame(b, 0, 0); });
        platform::ReleaseDc(b.box, dc);
    } else {
        DrawAnimationFrame(b, b.x, b.y);
    }
    b.frame = (b.frame + 1) % kBusyFrames;
    // A long computation does not come back to the loop: the frame is shown from here, with
    // what the computation drew beside it (its progress), as often as the eye follows.
    const std::uint32_t now = platform::TickCount();
    if (now - b.shownAt < kBusyFramePeriod) return;
    b.shownAt = now;
    platform::PresentScreen();
}

// Takes the indicator down, the screen put back as it was under it; true when it was up.
bool Close(BusyIndicator& b) {
    const bool wasActive = b.active != 0;
    b.active = 0;
    if (b.mode == 1) {
        b.savedCursor = 0;
        return false;
    }
    if (b.box) {
        // Put back from within the box, the one window over all it covers.
        if (platform::IsWindow(b.box) && b.savedRect) {
            const platform::Dc dc = platform::GetWindowDc(b.box);
            DrawOn(b.box, dc, [&b] { RestoreRect(b.savedRect, 0, 0); });
            platform::ReleaseDc(b.box, dc);
        } else {
            DeleteOffscreen(b.savedRect);
        }
        b.savedRect = nullptr;
        platform::DestroyWindow(b.box);
        b.box = platform::Window{};
    }
    if (b.savedRect) {
        RestoreRect(b.savedRect, b.x, b.y);  // releases the copy
        b.savedRect = nullptr;
    }
    return wasActive;
}

}  // namespace

void StepBusyIndicator(int flag) {
    if (!flag) return;
    Step(busyIndicator);
}

void StepBusyIndicatorWithText(const char* text) {
    BusyIndicator& b = busyIndicator;
    const std::string wanted = text ? text : "";
    if (b.active && b.text != wanted) Close(b);
    b.text = wanted;
    Step(b);
}

void RemoveBusyIndicator(int) {
    BusyIndicator& b = busyIndicator;
    const bool wasActive = Close(b);
    b.text.clear();
    if (wasActive) platform::PresentScreen();
}

void SetTrackingFlag(int flag) { busyIndicator.mode = flag; }

bool BusyCancelAsked() {
    if (!IsBusyShown()) return false;
    platform::Message m;
    bool asked = false;
    while (platform::PeekMessage(m, platform::Window{}, platform::kMsgKeyDown, platform::kMsgKeyDown, true))
        if (m.wParam == static_cast<decltype(m.wParam)>(platform::kKeyEscape)) asked = true;
    while (platform::PeekMessage(m, platform::Window{}, platform::kMsgPenDown, platform::kMsgPenDown, true)) asked = true;
    // The window's close box ends the wait too, and is left in the queue: once the wait has
    // let go, the program's loop takes it and the program ends. Every later wait of the
    // same work ends as well, nothing more sent before the program ends.
    if (platform::PeekMessage(m, platform::Window{}, platform::kMsgCloseRequest, platform::kMsgCloseRequest, false))
        asked = true;
    return asked;
}
