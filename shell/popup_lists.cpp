#include "shell/popup_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/list_view.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "platform/system_colors.h"
#include "shell/colour_scheme.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/message_box.h"
#include "core/settings.h"
#include "shell/scratch_text.h"
#include "shell/utilities.h"

using platform::LParam;
using platform::LResult;
using platform::Message;
using platform::Point;
using platform::Rect;
using platform::Window;
using platform::WParam;

namespace {

constexpr int kAcceleratorTable = 3;

void ReportMissing(const char* heading, int id) {
    char local[32];
    char* detail = txtBuffer ? txtBuffer : local;
    std::snprintf(detail, sizeof local, "%d", id);
    ShowMessage(heading, detail);
}

Window ActiveTrigger(int triggerId) {
    return platform::GetDialogItem(GetActiveForm(), static_cast<std::uint16_t>(triggerId));
}

// The popup of a trigger of the active form; a trigger missing from it is reported under
// `heading`. Null for a missing trigger and for a control that is no popup.
PopupControl* ActivePopup(int triggerId, const char* heading, Window* trigger) {
    *trigger = ActiveTrigger(triggerId);
    if (!*trigger) {
        ReportMissing(heading, triggerId);
        return nullptr;
    }
    return GetPopupControl(*trigger);
}

PopupControl* DialogPopup(Window dialog, int triggerId) {
    return GetPopupControl(platform::GetDialogItem(dialog, static_cast<std::uint16_t>(triggerId)));
}

// A label or a chosen row's text, as it stands ("&" included), on one line, left-aligned and
// vertically centred; one wider than its place is drawn smaller to show whole.
void DrawLabel(platform::Dc dc, const std::string& text, const Rect& r) {
    std::string shown;
    for (char c : text) {
        shown += c;
        if (c == '&') shown += '&';
    }
    DrawLineFitting(dc, shown, r, platform::kTextVCenter);
}

std::string RowText(Window list, int row) {
    std::string text;
    platform::SendMessage(list, platform::kMsgListGetItemText, static_cast<WParam>(row), reinterpret_cast<LParam>(&text));
    if (text.size() > static_cast<std::size_t>(kTriggerTextLimit)) text.resize(kTriggerTextLimit);
    return text;
}

int HitRow(Window list, Point p) {
    return static_cast<int>(platform::SendMessage(list, platform::kMsgListHitTest, 0, reinterpret_cast<LParam>(&p)));
}

// The trigger: icon, then the label or the choice. While the list is open the label is
// not shown, nor the focus colours; `frame` outlines the icon area (by day).
void PaintTrigger(Window w, PopupControl* st, bool open, bool frame) {
    const platform::Dc dc = platform::BeginPaint(w, nullptr);
    const SavedDrawTarget saved = SaveDrawTarget();
    const Rect rc = platform::GetClientRect(w);
    platform::FillRect(dc, rc, GetBackBrush());
    if (st->bitmapId != 0) {
        if (const DrawWindow* icon = CachedBitmap(st->bitmapId)) {
            const int width = static_cast<int>(icon->width * screenScale.horizontal);
            const int height = static_cast<int>(icon->height * screenScale.vertical);
            st->textOffset = static_cast<std::int16_t>(icon->width + Sx(2));
            if (const DrawWindow* scaled = CachedBitmapAt(st->bitmapId, width, height)) icon = scaled;
            if (st->transparent) {
                // The icon was turned red at night; its key colour turns with it.
                const auto key = NightPixel(static_cast<std::uint16_t>(st->keyColour & 0x7FFF));
                platform::TransparentBlitPixel(dc, 0, 0, width, height, icon->dc, 0, 0, icon->width, icon->height, key);
            } else {
                platform::StretchBlit(dc, 0, 0, width, height, icon->dc, 0, 0, icon->width, icon->height);
            }
        }
    }
    const int s = ListSelectionMark(st->list);
    const Rect text{static_cast<int>(st->textOffset * screenScale.horizontal), 0, rc.right, rc.bottom};
    const bool focused = !open && s >= 0 && platform::GetFocus() == w;
    platform::SetBackMode(dc, platform::BackMode::Opaque);
    platform::SetBackColor(dc, focused ? GetHighlightColor() : GetBackColor());
    platform::SetTextColor(dc, focused ? GetHighlightTextColor() : GetForeColor());
    if (!open && st->label[0]) {
        DrawLabel(dc, st->label, text);
    } else if (st->drawRow) {
        SetDrawTarget(w, dc);
        st->drawRow(s, Bounds{text.left, text.top, text.Width(), text.Height()}, 0);
        RestoreDrawTarget(saved, saved.window);
    } else if (s >= 0) {
        DrawLabel(dc, RowText(st->list, s), text);
    }
    if (frame && preferences.word[pref::nightMode] == 0) {
        const Rect iconArea{0, 0, static_cast<int>((st->textOffset - 1) * screenScale.horizontal), rc.bottom};
        if (!iconArea.Empty()) platform::DrawEdge(dc, iconArea);
    }
    platform::EndPaint(w, dc);
}

// Up and Down on the trigger or in the open list: the neighbouring row; Page Up and Page
// Down: a list's height of rows further; kept inside the list. True when the row changed.
bool StepChoice(Window trigger, PopupControl* st, int key) {
    FlushKeyEvents();
    const int count = GetListCount(st->list);
    if (count <= 0) return false;
    const int s = ListSelectionMark(st->list);
    const int page = std::max(
        1, static_cast<int>(platform::SendMessage(st->list, platform::kMsgListGetCountPerPage, 0, 0)));
    const int step = key == platform::kKeyPageUp || key == platform::kKeyPageDown ? page : 1;
    const bool back = key == platform::kKeyUp || key == platform::kKeyPageUp;
    const int row = back ? std::max(s - step, 0) : std::min(std::max(s, -1) + step, count - 1);
    const bool changed = row != s || st->selected != row;
    SelectListRow(st->list, row);
    st->selected = static_cast<std::int16_t>(row);
    platform::InvalidateRect(trigger, nullptr, false);
    return changed;
}

bool IsStepKey(int key) {
    return key == platform::kKeyUp || key == platform::kKeyDown || key == platform::kKeyPageUp ||
           key == platform::kKeyPageDown;
}

std::int16_t Short(int n) { return static_cast<std::int16_t>(std::clamp(n, -1, 0x7FFF)); }

// Where a popup's list may lie in its dialog: the dialog's client area, no lower than the
// screen's bottom edge (a dialog may reach under the menu band).
Rect ListRoom(Window dialog) {
    Rect room = platform::GetClientRect(dialog);
    room.bottom = std::min(room.bottom, platform::ScreenToClient(dialog, Point{0, platform::ScreenHeight()}).y);
    return room;
}

// The list shows `rows` whole rows of its own (ListRowHeight) inside its frame; a list taller
// than the room keeps the whole rows that fit, and its scroll bar reaches the others. It
// goes below the trigger, or above it when it would pass the room's bottom: ending 22 x
// scale over that edge, or over the trigger when the trigger stands higher, so that the
// trigger (which shows the row being chosen) and its neighbours stay whole; inside the
// room on the right. `scrollBar`: the column leaves room for the scroll bar all the same.
void PlaceList(const PopupControl* st, int rows, bool scrollBar) {
    const Window list = st->list;
    const int rowHeight = std::max(1, platform::ListRowHeight(list));
    const Rect at = platform::GetRectInParent(list);
    const Rect room = ListRoom(st->dialog);
    int height = std::max(1, rows) * rowHeight + 2 * kPopupListFrame;
    const bool cut = height > room.Height();
    if (cut) height = std::max(1, (room.Height() - 2 * kPopupListFrame) / rowHeight) * rowHeight + 2 * kPopupListFrame;
    int column = at.Width() - 2 * kPopupListFrame - 4;
    if (scrollBar || cut) column -= platform::ListScrollBarWidth();
    platform::SendMessage(list, platform::kMsgListInsertColumn, 0, std::max(0, column));

    const Rect button = platform::GetRectInParent(st->trigger);
    int top = button.bottom;
    if (top + height > room.bottom) top = std::max(room.top, std::min(button.top, room.bottom - Sy(22)) - height);
    int left = button.left;
    if (left + at.Width() > room.right) left = std::max(0, left - (left + at.Width() - room.right));
    platform::MoveWindow(list, Rect{left, top, left + at.Width(), top + height}, false);
}

// The list about to open shows its rows as they are now. One that follows its row count
// is sized again from it (a list filled after its popup was made); one whose height a
// form's layout changed keeps the whole rows it now holds, inside the room.
void FitOpeningList(PopupControl* st) {
    const int count = GetListCount(st->list);
    st->rowCount = Short(count);
    if (st->rowsFollowCount) {
        st->visibleRows = Short(count + 1);
        PlaceList(st, count + 1, false);
        return;
    }
    const int rowHeight = std::max(1, platform::ListRowHeight(st->list));
    const Rect at = platform::GetRectInParent(st->list);
    const Rect room = ListRoom(st->dialog);
    const int inside = at.Height() - 2 * kPopupListFrame;
    const bool whole = inside > 0 && inside % rowHeight == 0;
    const bool fits = at.top >= room.top && at.bottom <= room.bottom && at.left >= room.left && at.right <= room.right;
    if (!whole || !fits) PlaceList(st, std::max(1, inside / rowHeight), true);
}

// What the trigger showed when the list opened, put back when it closes without a choice:
// the rows the pen or the keys marked meanwhile were no choice, and the form still holds
// the one it had.
struct ShownChoice {
    std::int16_t selected;
    int mark;
    char label[sizeof PopupControl::label];
};

ShownChoice TakeShownChoice(const PopupControl* st) {
    ShownChoice c{st->selected, ListSelectionMark(st->list), {}};
    std::memcpy(c.label, st->label, sizeof c.label);
    return c;
}

void PutBackShownChoice(PopupControl* st, const ShownChoice& c) {
    st->selected = c.selected;
    std::memcpy(st->label, c.label, sizeof st->label);
    if (c.selected >= 0 && c.mark >= 0) {
        SelectListRow(st->list, c.mark);
    } else {
        SelectListRow(st->list, -1);
        platform::SendMessage(st->list, platform::kMsgListSetSelectionMark, 0, c.mark);
    }
}

// The closed list's place is painted again at once, the dialog first and then the controls
// beneath it: a form that keeps its screen when the command draws would otherwise keep the
// list's rows and put them back at every later paint.
void RepaintUncovered(Window dialog) {
    if (!platform::IsWindow(dialog)) return;
    PaintControlNow(dialog);
    for (Window child : platform::ChildWindows(dialog)) PaintControlNow(child);
}

bool IsPen(unsigned m) { return m >= platform::kMsgPenFirst && m <= platform::kMsgPenLast; }
bool IsKey(unsigned m) { return m >= platform::kMsgKeyFirst && m <= platform::kMsgKeyLast; }

// The open list: a loop of its own until a row is picked or the list is dismissed.
void RunPopup(Window trigger, PopupControl* st, Point at) {
    if (GetListCount(st->list) <= 0 || !platform::GetClientRect(trigger).Contains(at)) return;
    // The state goes with the trigger if a handler destroys it: keep what the end needs.
    const Window dialog = st->dialog;
    const Window list = st->list;
    const auto command = platform::MakeLong(static_cast<std::uint16_t>(st->triggerId), static_cast<std::uint16_t>(st->listId));

    FitOpeningList(st);
    // A choice past the rows the list holds now (a form that filled it again) is none.
    if (st->selected >= GetListCount(list)) st->selected = -1;
    SelectListRow(list, st->selected);
    const ShownChoice opened = TakeShownChoice(st);
    // Without a choice no row is marked: neither the trigger nor the keys start from a row
    // marked before.
    if (st->selected < 0) platform::SendMessage(list, platform::kMsgListSetSelectionMark, 0, -1);
    platform::BringWindowToTop(list);
    platform::ShowWindow(list, true);
    platform::SetFocus(list);
    st->penDownOnList = 0;
    FlushPenEvents();
    platform::InvalidateRect(trigger, nullptr, false);
    bool armed = false;
    bool scrolling = false;  // the pen went down on the list's scroll bar
    int lastRow = -1;
    bool frame = st->frame != 0;

    const platform::AcceleratorTable* accelerators = platform::FindAccelerators(kAcceleratorTable);
    std::vector<Message> waiting;  // posted to other windows: handed on when the list closes
    auto alive = [&] {
        return platform::IsWindow(trigger) && platform::IsWindow(list) && GetPopupControl(trigger) == st;
    };
    auto dismiss = [&] {
        PutBackShownChoice(st, opened);
        platform::ShowWindow(list, false);
        platform::InvalidateRect(trigger, nullptr, false);
        platform::InvalidateRect(list, nullptr, false);
        RepaintUncovered(dialog);
        FlushPenEvents();
        platform::SetFocus(dialog);
    };
    // The row marked becomes the choice: the list closes and tells its dialog.
    auto pick = [&](int row) {
        st->selected = static_cast<std::int16_t>(row);
        if (ListSelectionMark(list) != row) SelectListRow(list, row);
        st->label[0] = 0;
        platform::ShowWindow(list, false);
        PaintControlNow(trigger);
        RepaintUncovered(dialog);
        platform::PostMessage(dialog, platform::kMsgCommand, command, 0);
        FlushPenEvents();
        platform::SetFocus(dialog);
    };
    // Escape leaves the choice the list opened with.
    const int openedWith = st->selected;

    Message m;
    for (;;) {
        if (!alive()) break;
        if (!platform::GetMessage(m)) {
            // The program is ending: the loops outside must see the quit message too.
            platform::PostQuitMessage(static_cast<int>(m.wParam));
            if (alive()) dismiss();
            break;
        }
        if (accelerators && platform::IsWindow(mainWindow) &&
            platform::TranslateAccelerator(mainWindow, *accelerators, m))
            continue;
        if (!alive()) break;

        if (m.message == platform::kMsgPaint) {
            if (m.window == trigger) {
                PaintTrigger(trigger, st, true, frame);
                frame = false;
            } else {
                platform::DispatchMessage(m);
            }
            continue;
        }
        if (IsKey(m.message)) {
            const int key = static_cast<int>(m.wParam);
            if (m.message == platform::kMsgKeyDown && IsStepKey(key)) StepChoice(trigger, st, key);
            if (m.message == platform::kMsgKeyDown && key == platform::kKeyEscape) {
                st->selected = static_cast<std::int16_t>(openedWith);
                SelectListRow(list, openedWith);
                dismiss();
                break;
            }
            if (m.message == platform::kMsgKeyDown && key == platform::kKeyReturn) {
                const int row = ListSelectionMark(list);
                if (row < 0) continue;
                pick(row);
                break;
            }
            continue;
        }
        if (IsPen(m.message)) {
            const Point p = platform::PointFromParam(m.lParam);
            const bool down = m.message == platform::kMsgPenDown || m.message == platform::kMsgPenDoubleTap;
            if (m.window != list) {
                if (down) {
                    dismiss();
                    break;
                }
                continue;
            }
            if (scrolling) {
                platform::DispatchMessage(m);
                if (m.message == platform::kMsgPenUp) scrolling = false;
                continue;
            }
            if (down) {
                if (platform::ListPointOnScrollBar(list, p)) {
                    scrolling = true;
                    platform::DispatchMessage(m);
                    continue;
                }
                const int row = HitRow(list, Point{Sx(5), p.y});
                if (row < 0) {
                    // Below the last row (a list shorter than its frame) or on the frame:
                    // outside the rows, as a tap outside the list, no choice.
                    dismiss();
                    break;
                }
                st->penDownOnList = 1;
                st->selected = static_cast<std::int16_t>(row);
                armed = true;
                SelectListRow(list, row);
                platform::InvalidateRect(trigger, nullptr, false);
                lastRow = ListSelectionMark(list);
                continue;
            }
            if (m.message == platform::kMsgPenMove && armed && platform::GetClientRect(list).Contains(p)) {
                const int row = HitRow(list, Point{Sx(5), p.y});
                if (row >= 0) {
                    st->label[0] = 0;
                    if (row != lastRow) {
                        st->selected = static_cast<std::int16_t>(row);
                        SelectListRow(list, row);
                        platform::InvalidateRect(trigger, nullptr, false);
                        lastRow = row;
                    }
                }
                continue;
            }
            if (m.message == platform::kMsgPenUp && armed && st->penDownOnList) {
                const int row = HitRow(list, p);
                platform::InvalidateRect(list, nullptr, false);
                platform::InvalidateRect(trigger, nullptr, false);
                if (row < 0) continue;
                // What is picked is the row under the pen, even without a move onto it.
                pick(row);
                break;
            }
            platform::DispatchMessage(m);
            continue;
        }
        if (m.window == list) {
            platform::DispatchMessage(m);
            continue;
        }
        if (!m.window) {
            if (m.message == platform::kMsgRunTask) platform::DispatchMessage(m);
            continue;
        }
        if (m.window == mainWindow) {
            platform::DispatchMessage(m);
            continue;
        }
        // Other windows' timers come again; what was posted to them is kept for later.
        if (m.message == platform::kMsgTimer || m.message == platform::kMsgWake) continue;
        waiting.push_back(m);
    }
    for (const Message& w : waiting) platform::PostMessage(w.window, w.message, w.wParam, w.lParam);
}

// Both procedures free the state with the trigger; the list only borrowed it.
LResult FreePopup(Window w, PopupControl* st, unsigned message, WParam wParam, LParam lParam) {
    const platform::WindowProc previous = st->triggerPrevious;
    if (platform::IsWindow(st->list) && platform::GetUserData(st->list) == reinterpret_cast<LParam>(st))
        platform::SetUserData(st->list, 0);
    platform::SetUserData(w, 0);
    std::free(st);
    return platform::CallWindowProc(previous, w, message, wParam, lParam);
}

// The list of a popup opens on the row its form chose (SetListSelection).
void NoteListSelection(Window list, int row) {
    if (PopupControl* popup = GetListPopup(list)) popup->selected = static_cast<std::int16_t>(row < 0 ? -1 : row);
}

}  // namespace

PopupControl* GetPopupControl(Window trigger) {
    const platform::WindowProc proc = platform::GetWindowProc(trigger);
    if (proc != &PopupListProc && proc != &DrawOnlyPopupProc) return nullptr;
    return reinterpret_cast<PopupControl*>(platform::GetUserData(trigger));
}

void InitPopupList(Window dialog, int triggerId, int listId, int rowCount, int visibleRows, int selected) {
    SetListOwnerHooks({&NoteListSelection, &SetPopupListRows});
    const Window trigger = platform::GetDialogItem(dialog, static_cast<std::uint16_t>(triggerId));
    const Window list = FindListView(dialog, listId);
    auto* st = static_cast<PopupControl*>(std::calloc(1, sizeof(PopupControl)));
    RegisterControl(triggerId);
    if (!st) return;
    if (!trigger || !list) {
        std::free(st);
        return;
    }
    // The open list is framed, and sized by the rows it draws itself (an owner-drawn list
    // may measure its rows otherwise than the dialog's font), so it shows whole rows only.
    platform::SetWindowStyle(list, platform::GetWindowStyle(list) | platform::kStyleBorder);
    st->selected = static_cast<std::int16_t>(selected);
    st->dialog = dialog;
    st->trigger = trigger;
    st->list = list;
    st->triggerId = static_cast<std::int16_t>(triggerId);
    st->listId = static_cast<std::int16_t>(listId);
    st->drawRow = nullptr;
    st->bitmapId = static_cast<std::int16_t>(preferences.word[pref::nightMode] != 0 ? kPopupIconNight : kPopupIconDay);
    st->rowCount = Short(rowCount < 0 ? GetListCount(list) : rowCount);
    st->rowsFollowCount = static_cast<std::int16_t>(visibleRows > 0 ? 0 : 1);
    st->visibleRows = Short(visibleRows > 0 ? visibleRows : st->rowCount + 1);
    st->listPrevious = platform::GetWindowProc(list);
    st->triggerPrevious = platform::SetWindowProc(trigger, &PopupListProc);
    platform::SetUserData(trigger, reinterpret_cast<LParam>(st));
    platform::SetUserData(list, reinterpret_cast<LParam>(st));

    platform::SendMessage(list, platform::kMsgListSetItemCount, static_cast<WParam>(st->rowCount), 0);
    const auto menu = static_cast<LParam>(platform::SystemColor(platform::kColorMenu));
    platform::SendMessage(list, platform::kMsgListSetBackColor, 0, menu);
    platform::SendMessage(list, platform::kMsgListSetTextBackColor, 0, menu);
    platform::SendMessage(list, platform::kMsgListSetTextColor, 0, static_cast<LParam>(GetForeColor()));
    st->label[0] = 0;
    st->frame = 1;
    PlaceList(st, st->visibleRows, visibleRows > 0);
    platform::SendMessage(list, platform::kMsgListSetExtendedStyle, platform::kListFullRowSelect,
                          platform::kListFullRowSelect);
    SelectListRow(list, selected);
    if (platform::IsWindowVisible(list)) platform::ShowWindow(list, false);
}

void WidenListToRows(Window dialog, int listId) {
    const Window list = FindListView(dialog, listId);
    if (!list) return;
    const int count = GetListCount(list);
    const platform::Dc dc = platform::GetWindowDc(list);
    int widest = 0;
    for (int row = 0; row < count; ++row) {
        std::string text;
        platform::SendMessage(list, platform::kMsgListGetItemText, static_cast<WParam>(row),
                              reinterpret_cast<LParam>(&text));
        widest = std::max(widest, platform::TextExtent(dc, text).width);
    }
    platform::ReleaseDc(list, dc);
    // A row's text starts 2 x scale into its column, which PlaceList makes 4 pixels narrower
    // than the list inside its frame.
    const int needed = widest + 2 * platform::ScreenScale() + 4 + 2 * kPopupListFrame;
    const Rect at = platform::GetRectInParent(list);
    if (needed > at.Width()) platform::MoveWindow(list, Rect{at.left, at.top, at.left + needed, at.bottom}, false);
}

PopupControl* GetListPopup(Window list) {
    if (!platform::IsWindow(list)) return nullptr;
    for (Window child : platform::ChildWindows(platform::GetParent(list)))
        if (PopupControl* st = GetPopupControl(child); st && st->list == list) return st;
    return nullptr;
}

bool SetPopupListRows(Window list, int n) {
    PopupControl* st = GetListPopup(list);
    if (!st) return false;
    st->rowsFollowCount = 0;
    st->visibleRows = Short(std::max(1, n));
    PlaceList(st, st->visibleRows, true);
    return true;
}

void SetPopupList(int triggerId, int listId, int index) {
    Window trigger;
    PopupControl* st = ActivePopup(triggerId, "SetPopupList:\nNULL popup Wnd", &trigger);
    if (!st) return;
    st->label[0] = 0;
    st->selected = static_cast<std::int16_t>(index < 0 ? -1 : index);
    platform::InvalidateRect(trigger, nullptr, false);
    if (index < 0) {
        std::strcpy(st->label, " ");
        return;
    }
    SetListSelection(listId, index);
}

void SetPopupLabel(int triggerId, const char* text) {
    Window trigger;
    PopupControl* st = ActivePopup(triggerId, "SetPopupLabel:\nNULL popup Wnd", &trigger);
    if (!st) return;
    st->label[0] = 0;
    if (text) std::snprintf(st->label, sizeof st->label, "%s", text[0] ? text : " ");
    platform::InvalidateRect(trigger, nullptr, false);
    PaintControlNow(trigger);
}

const char* PopupLabel(int triggerId) {
    const PopupControl* st = DialogPopup(GetActiveForm(), triggerId);
    return st ? st->label : "";
}

bool PopupLabelFits(int triggerId, const char* text) {
    const Window trigger = platform::GetDialogItem(GetActiveForm(), static_cast<std::uint16_t>(triggerId));
    const PopupControl* st = GetPopupControl(trigger);
    if (!st || !text) return false;
    const int room = platform::GetClientRect(trigger).Width() - static_cast<int>(st->textOffset * screenScale.horizontal);
    const platform::Dc dc = platform::GetWindowDc(trigger);
    const bool fits = FittingTextWidth(dc, text, room) <= room;
    platform::ReleaseDc(trigger, dc);
    return fits;
}

void SetPopupIcon(Window dialog, int triggerId, int bitmapId, int transparent, std::uint32_t keyColour) {
    PopupControl* st = DialogPopup(dialog, triggerId);
    if (!st) return;
    st->bitmapId = static_cast<std::int16_t>(bitmapId);
    st->transparent = static_cast<std::int16_t>(transparent);
    st->keyColour = static_cast<std::uint16_t>(keyColour);
}

void SetListDrawFunction(Window dialog, int triggerId, PopupRowFunction drawRow) {
    if (PopupControl* st = DialogPopup(dialog, triggerId)) st->drawRow = drawRow;
}

void SetPopupFrame(Window dialog, int triggerId, int flag) {
    if (PopupControl* st = DialogPopup(dialog, triggerId)) st->frame = static_cast<std::int16_t>(flag);
}

void SetDrawOnlyProc(Window dialog, int triggerId) {
    if (PopupControl* st = DialogPopup(dialog, triggerId)) platform::SetWindowProc(st->trigger, &DrawOnlyPopupProc);
}

void SetPopupListProc(Window dialog, int triggerId) {
    if (PopupControl* st = DialogPopup(dialog, triggerId)) platform::SetWindowProc(st->trigger, &PopupListProc);
}

LResult PopupListProc(Window w, unsigned message, WParam wParam, LParam lParam) {
    auto* st = reinterpret_cast<PopupControl*>(platform::GetUserData(w));
    if (!st) return 0;
    switch (message) {
        case platform::kMsgPaint:
            PaintTrigger(w, st, false, false);
            return 0;
        case platform::kMsgEraseBackground: return 1;
        case platform::kMsgKeyDown:
            switch (static_cast<int>(wParam)) {
                case platform::kKeyUp:
                case platform::kKeyDown:
                case platform::kKeyPageUp:
                case platform::kKeyPageDown:
                    // A choice made with the keys reaches the form as a picked row does.
                    if (StepChoice(w, st, static_cast<int>(wParam))) {
                        st->label[0] = 0;
                        platform::PostMessage(st->dialog, platform::kMsgCommand,
                                              platform::MakeLong(static_cast<std::uint16_t>(st->triggerId),
                                                                 static_cast<std::uint16_t>(st->listId)),
                                              0);
                    }
                    PaintControlNow(w);
                    return 0;
                default: return 0;
            }
        case platform::kMsgKeyUp:
        case platform::kMsgChar: return 0;
        case platform::kMsgPenDown:
        case platform::kMsgPenDoubleTap:
            RunPopup(w, st, platform::PointFromParam(lParam));  // st may be gone afterwards
            return 0;
        case platform::kMsgPenMove:
        case platform::kMsgPenUp: return 0;
        case platform::kMsgSetFocus:
        case platform::kMsgKillFocus:
            platform::InvalidateRect(w, nullptr, false);
            return 0;
        case platform::kMsgDestroy: return FreePopup(w, st, message, wParam, lParam);
        default: return platform::CallWindowProc(st->triggerPrevious, w, message, wParam, lParam);
    }
}

LResult DrawOnlyPopupProc(Window w, unsigned message, WParam wParam, LParam lParam) {
    auto* st = reinterpret_cast<PopupControl*>(platform::GetUserData(w));
    if (!st) return 0;
    switch (message) {
        case platform::kMsgPaint:
            PaintTrigger(w, st, false, false);
            return 0;
        case platform::kMsgDestroy: return FreePopup(w, st, message, wParam, lParam);
        default: return 0;
    }
}
