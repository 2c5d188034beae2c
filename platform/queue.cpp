// The message queue, input routing, timers, accelerators and the loops' waiting.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace platform {
using namespace detail;

// ---- The plain backend -----------------------------------------------------------------

namespace {

// The plain backend's waiting state. PlainWake sets plainWoken under the mutex and PlainWait
// clears it, so a wake that comes before the wait is not lost, and one wait consumes any number of
// earlier wakes.
std::mutex plainMutex;
std::condition_variable plainCv;
bool plainWoken = false;

bool PlainPoll(InputEvent*) { return false; }
// A negative timeout waits until woken. Otherwise wait_for returns on a wake or after timeoutMs;
// with 0 it returns at once unless a wake was already pending. Either way the flag is reset, so
// the next wait starts afresh.
void PlainWait(int timeoutMs) {
    std::unique_lock lock(plainMutex);
    auto woken = [] { return plainWoken; };
    if (timeoutMs < 0) {
        plainCv.wait(lock, woken);
    } else {
        plainCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
    }
    plainWoken = false;
}
void PlainWake() {
    {
        std::lock_guard lock(plainMutex);
        // The flag is set under the lock before notifying, so a waiter cannot test it, miss the
        // notify and then sleep through it.
        plainWoken = true;
    }
    plainCv.notify_all();
}
bool PlainKey(int) { return false; }

// The plain backend has no input to poll and nothing to present, reads the real clock, and reports
// every key as up.
const Backend kPlainBackend = [] {
    Backend b;
    b.pollInput = &PlainPoll;
    b.waitInput = &PlainWait;
    b.wake = &PlainWake;
    b.present = nullptr;
    b.tickCount = &RealTickCount;
    b.localTime = &RealLocalTime;
    b.keyIsDown = &PlainKey;
    return b;
}();

// The pointer is atomic because the wake calls from other threads (PostMessage, PostTask,
// PostQuitMessage) read it. It never holds null: SetBackend falls back to the plain backend, so
// CurrentBackend dereferences it without a check.
std::atomic<const Backend*> backendInUse{&kPlainBackend};

}  // namespace

void SetBackend(const Backend* backend) { backendInUse.store(backend ? backend : &kPlainBackend); }
const Backend& CurrentBackend() { return *backendInUse.load(); }

// ---- Queue state (shared with other threads) ---------------------------------------------

namespace {

// Holds either a posted message in m or, with input set, a raw backend event. A raw event stays
// unrouted until it is taken, so its target window is chosen when it is handed out rather than
// when it arrived.
struct Entry {
    Message m;
    bool input = false;
    InputEvent event;
};

// Every member here is read and written under mutex, as PostMessage and PostTask reach it from any
// thread.
struct Queue {
    std::mutex mutex;
    std::deque<Entry> entries;
    bool quit = false;
    int quitCode = 0;
    // The index is slot - 1. A Window's low 32 bits are its slot, counted from 1, and its high 32
    // bits its generation. Value 0x0000000300000002 is slot 2, generation 3, and is live only
    // while live[1] == 3.
    std::vector<std::uint32_t> live;  // per slot: the generation of the live window, or 0
    // Only the task's id travels, in the queued message's lParam. The function itself stays in
    // this map until DispatchMessage moves it out.
    std::map<std::uint64_t, std::function<void()>> tasks;
    std::uint64_t nextTask = 1;
};

// A function-local static, built on first use by whichever thread reaches it first.
Queue& Q() {
    static Queue q;
    return q;
}

// The caller holds q.mutex. Index 0 is never a window, and an index beyond the table was never
// noted alive.
bool LiveLocked(Queue& q, Window w) {
    const std::uint64_t index = w.value & 0xFFFFFFFFu;
    return index != 0 && index <= q.live.size() && q.live[index - 1] == static_cast<std::uint32_t>(w.value >> 32);
}

void Wake() {
    if (auto wake = CurrentBackend().wake) wake();
}

unsigned InputMessage(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::PenDown: return kMsgPenDown;
        case InputKind::PenMove: return kMsgPenMove;
        case InputKind::PenUp: return kMsgPenUp;
        case InputKind::KeyDown: return kMsgKeyDown;
        case InputKind::KeyUp: return kMsgKeyUp;
        case InputKind::Char: return kMsgChar;
        case InputKind::Close: return kMsgCloseRequest;
    }
    return kMsgNull;
}

// A range of 0..0 means any message, as GetMessage asks. Otherwise both ends count, so first =
// last = kMsgKeyDown takes only key-downs.
bool InRange(unsigned message, unsigned first, unsigned last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

// Moves what the backend has into the queue, behind what is already there.
void PullInput() {
    // Events are gathered without the lock and appended in one locked pass. The backend is never
    // polled while the queue is locked, and the batch keeps its order behind earlier entries.
    const Backend& b = CurrentBackend();
    if (!b.pollInput) return;
    InputEvent e;
    std::vector<Entry> got;
    while (b.pollInput(&e)) {
        Entry entry;
        entry.input = true;
        entry.event = e;
        got.push_back(entry);
    }
    if (got.empty()) return;
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    for (auto& g : got) q.entries.push_back(std::move(g));
}

// The window an input event goes to. With `take`, the pen capture and activation follow.
Window InputTarget(const InputEvent& e, bool take) {
    Core& c = C();
    // The capture is honoured only while its window still exists; otherwise the event goes to
    // whatever window lies under the point.
    const Window captured = Find(c.capture) ? c.capture : Window{};
    switch (e.kind) {
        case InputKind::PenDown: {
            const Window target = captured ? captured : WindowFromPoint(e.point);
            // Only when the event is really taken does a pen-down activate its enabled top-level
            // window and capture the pen; a peek only asks where it would go. Find is asked again
            // after Activate, so a window gone by then neither captures nor receives the event.
            if (take && target) {
                const Window top = TopLevelOf(target);
                if (top != c.active && IsWindowEnabled(top)) Activate(top, kClickActive);
                if (Find(target)) c.capture = target;
            }
            return Find(target) ? target : Window{};
        }
        case InputKind::PenMove:
            return captured ? captured : WindowFromPoint(e.point);
        case InputKind::PenUp: {
            const Window target = captured ? captured : WindowFromPoint(e.point);
            if (take) c.capture = Window{};
            return target;
        }
        case InputKind::KeyDown:
        case InputKind::KeyUp:
        case InputKind::Char:
            // Keys and characters go to the focus window, then to the active window, else nowhere.
            if (Find(c.focus)) return c.focus;
            return Find(c.active) ? c.active : Window{};
        case InputKind::Close:
            return Window{};
    }
    return Window{};
}

Message InputToMessage(const InputEvent& e, Window target) {
    Message m;
    m.window = target;
    m.message = InputMessage(e);
    m.time = e.time;
    m.point = e.point;
    switch (e.kind) {
        case InputKind::PenDown:
        case InputKind::PenMove:
        case InputKind::PenUp:
            // Pen messages carry kPenIsDown except on pen-up. Their point is in the target's
            // client coordinates, or in screen coordinates when there is no target.
            m.wParam = e.kind == InputKind::PenUp ? 0 : kPenIsDown;
            m.lParam = PointToParam(target ? ScreenToClient(target, e.point) : e.point);
            break;
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            m.wParam = static_cast<WParam>(e.key);
            break;
        case InputKind::Char:
            m.wParam = e.character;
            break;
        case InputKind::Close:
            break;
    }
    return m;
}

// syncKeys follows input as it is taken, not as it arrives, so KeyIsDown agrees with what the loop
// has handled. Key codes outside 0..kKeyCount-1 are ignored.
void NoteKeys(const InputEvent& e) {
    Core& c = C();
    switch (e.kind) {
        case InputKind::PenDown: c.syncKeys[kKeyPen] = true; break;
        case InputKind::PenUp: c.syncKeys[kKeyPen] = false; break;
        case InputKind::KeyDown:
            if (e.key >= 0 && e.key < kKeyCount) c.syncKeys[e.key] = true;
            break;
        case InputKind::KeyUp:
            if (e.key >= 0 && e.key < kKeyCount) c.syncKeys[e.key] = false;
            break;
        default: break;
    }
}

bool IsPen(InputKind k) { return k == InputKind::PenDown || k == InputKind::PenMove || k == InputKind::PenUp; }

// Posted and input messages, in order.
bool TakeQueued(Message& out, Window filter, unsigned first, unsigned last, bool remove) {
    Queue& q = Q();
    std::unique_lock lock(q.mutex);
    // Posted messages for windows that no longer exist are dropped on the way. Input is first
    // routed without side effects, to test the range and filter; only a removing take applies
    // capture, activation and key state.
    for (auto it = q.entries.begin(); it != q.entries.end();) {
        if (!it->input) {
            if (it->m.window && !Find(it->m.window)) {
                it = q.entries.erase(it);
                continue;
            }
            if (!InRange(it->m.message, first, last) || (filter && !InSubtree(filter, it->m.window))) {
                ++it;
                continue;
            }
            out = it->m;
            if (remove) q.entries.erase(it);
            return true;
        }
        const InputEvent e = it->event;
        if (!InRange(InputMessage(e), first, last)) {
            ++it;
            continue;
        }
        const Window target = InputTarget(e, false);
        if (IsPen(e.kind) && !target) {
            // Nobody takes the pen here (a disabled window swallows it).
            if (remove) {
                // A pen event no window takes is still removed, and its key and capture effects
                // applied, so a pen-up over nothing still ends the capture. The lock is dropped
                // while they run, and the walk restarts from the front because the queue may have
                // changed meanwhile.
                it = q.entries.erase(it);
                lock.unlock();
                NoteKeys(e);
                InputTarget(e, true);
                lock.lock();
                it = q.entries.begin();
                continue;
            }
            ++it;
            continue;
        }
        if (filter && !InSubtree(filter, target)) {
            ++it;
            continue;
        }
        if (!remove) {
            out = InputToMessage(e, target);
            return true;
        }
        q.entries.erase(it);
        // The lock is released before NoteKeys and the activation run, and the message is built
        // for the target chosen after activation.
        lock.unlock();
        NoteKeys(e);
        const Window taken = InputTarget(e, true);
        out = InputToMessage(e, taken);
        return true;
    }
    return false;
}

// Searches depth-first. A window needing paint (non-empty update region, inside the filter) comes
// before its children; a hidden or destroying window hides its whole subtree.
WindowRecord* NeedsPaint(WindowRecord* r, Window filter) {
    if (!r || !r->visible || r->destroying) return nullptr;
    if (!r->update.empty() && (!filter || InSubtree(filter, r->self))) return r;
    for (Window cw : r->children)
        if (WindowRecord* f = NeedsPaint(Find(cw), filter)) return f;
    return nullptr;
}

// Paint messages are made when asked for, never queued, so a window is painted once however often
// it was invalidated. Top-level windows are searched in topLevels order.
bool TakePaint(Message& out, Window filter) {
    for (Window tw : C().topLevels) {
        if (WindowRecord* r = NeedsPaint(Find(tw), filter)) {
            out = Message{};
            out.window = r->self;
            out.message = kMsgPaint;
            out.time = Now();
            return true;
        }
    }
    return false;
}

// Picks the due timer with the earliest due tick, compared by signed difference so the order holds
// across the 32-bit tick wraparound.
bool TakeTimer(Message& out, Window filter, bool remove) {
    Core& c = C();
    const std::uint32_t now = Now();
    TimerRecord* best = nullptr;
    for (TimerRecord& t : c.timers) {
        if (!TickReached(t.due, now)) continue;
        if (filter && !InSubtree(filter, t.window)) continue;
        if (!best || static_cast<std::int32_t>(t.due - best->due) < 0) best = &t;
    }
    if (!best) return false;
    out = Message{};
    out.window = best->window;
    out.message = kMsgTimer;
    out.wParam = best->id;
    out.time = now;
    if (remove) {
        // Removing a timer message keeps the timer's phase. With period 100 and due 1000, taking
        // it at 1030 gives 1100; taking it at 1250 finds 1100 already reached, so it gives 1350.
        best->due += best->period;
        // Periods missed while the loop was busy are dropped, not delivered in a burst.
        if (TickReached(best->due, now)) best->due = now + best->period;
    }
    return true;
}

// Without `timers` the due timers are left for a later look.
bool Take(Message& out, Window filter, unsigned first, unsigned last, bool remove, bool timers = true) {
    PullInput();
    if (TakeQueued(out, filter, first, last, remove)) return true;
    if (!filter && first == 0 && last == 0) {
        Queue& q = Q();
        std::lock_guard lock(q.mutex);
        if (q.quit) {
            out = Message{};
            out.message = kMsgQuit;
            out.wParam = static_cast<WParam>(q.quitCode);
            out.time = Now();
            // A peek leaves the quit set; only a removing take clears it.
            if (remove) q.quit = false;
            return true;
        }
    }
    if (InRange(kMsgPaint, first, last) && TakePaint(out, filter)) return true;
    if (timers && InRange(kMsgTimer, first, last) && TakeTimer(out, filter, remove)) return true;
    return false;
}

// -1 when there are no timers, meaning wait without limit. An overdue timer gives 0.
int TimeToNextTimer() {
    std::uint32_t due;
    if (!NextTimerDue(&due)) return -1;
    const std::int32_t left = static_cast<std::int32_t>(due - Now());
    return left < 0 ? 0 : left;
}

}  // namespace

namespace detail {

std::uint32_t Now() {
    const Backend& b = CurrentBackend();
    return b.tickCount ? b.tickCount() : RealTickCount();
}

// A due tick counts as reached once now is at or past it, within half the 32-bit range. With due
// 0xFFFFFFF0 and now 0x10, now - due is 0x20, so it is reached.
bool TickReached(std::uint32_t due, std::uint32_t now) { return static_cast<std::int32_t>(now - due) >= 0; }

void NoteAlive(Window w) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    const std::uint64_t index = w.value & 0xFFFFFFFFu;
    // Grows the table with dead (0) slots to cover this window's slot.
    if (q.live.size() < index) q.live.resize(index, 0);
    q.live[index - 1] = static_cast<std::uint32_t>(w.value >> 32);
}

void NoteDead(Window w) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    const std::uint64_t index = w.value & 0xFFFFFFFFu;
    if (index != 0 && index <= q.live.size()) q.live[index - 1] = 0;
    // Only posted messages for the window are dropped. Raw input entries stay, because they are
    // routed when taken.
    q.entries.erase(std::remove_if(q.entries.begin(), q.entries.end(),
                                   [&](const Entry& e) { return !e.input && e.m.window == w; }),
                    q.entries.end());
}

void ClearQueue() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.entries.clear();
    q.quit = false;
    q.quitCode = 0;
    // Once the entries are cleared, no queued run-task message refers to a task any more, so the
    // tasks go too.
    q.tasks.clear();
}

}  // namespace detail

// ---- Messages ------------------------------------------------------------------------

LResult SendMessage(Window w, unsigned message, WParam wParam, LParam lParam) {
    WindowRecord* r = Find(w);
    if (!r) return 0;
    // Runs the window's procedure at once on the calling thread, bypassing the queue. It returns 0
    // for a window that does not exist.
    return Invoke(r->proc, w, message, wParam, lParam);
}

bool PostMessage(Window w, unsigned message, WParam wParam, LParam lParam) {
    Queue& q = Q();
    {
        std::lock_guard lock(q.mutex);
        // The window is checked against live under the queue's own lock. A window that is not
        // alive gets nothing, and the call returns false.
        if (!LiveLocked(q, w)) return false;
        Entry e;
        e.m.window = w;
        e.m.message = message;
        e.m.wParam = wParam;
        e.m.lParam = lParam;
        e.m.time = Now();
        q.entries.push_back(e);
    }
    Wake();
    return true;
}

void PostQuitMessage(int exitCode) {
    Queue& q = Q();
    {
        std::lock_guard lock(q.mutex);
        // The quit is a flag, not an entry. Posting it twice keeps one quit with the later code,
        // and Take hands it out only after the posted messages and input are drained.
        q.quit = true;
        q.quitCode = exitCode;
    }
    Wake();
}

void WakeLoop() { Wake(); }

void PostTask(std::function<void()> task) {
    Queue& q = Q();
    {
        std::lock_guard lock(q.mutex);
        const std::uint64_t id = q.nextTask++;
        q.tasks[id] = std::move(task);
        Entry e;
        // A task's message has no window, which is how DispatchMessage tells it apart.
        e.m.message = kMsgRunTask;
        e.m.lParam = static_cast<LParam>(id);
        e.m.time = Now();
        q.entries.push_back(e);
    }
    Wake();
}

bool GetMessage(Message& out) {
    for (;;) {
        // The screen is shown before a due timer is handed out: a timer whose handler lasts
        // longer than its period (the chart reading a mount over the serial line) is due
        // again as soon as it returns, and would otherwise keep the loop from ever showing
        // what the other messages drew (a popup closed, a new zoom).
        if (Take(out, Window{}, 0, 0, true, false)) return out.message != kMsgQuit;
        // Here the queue and input are empty, so the screen is presented before due timers are
        // taken.
        PresentScreen();
        if (Take(out, Window{}, 0, 0, true)) return out.message != kMsgQuit;
        // An idle hook that returns true has more to do, so the loop looks again instead of
        // waiting.
        if (C().idle && C().idle()) continue;
        if (Take(out, Window{}, 0, 0, true)) return out.message != kMsgQuit;
        // Sleeps until input, a wake, or the next timer's due tick.
        CurrentBackend().waitInput(TimeToNextTimer());
    }
}

bool PeekMessage(Message& out, Window filter, unsigned first, unsigned last, bool remove) {
    // A filter window that no longer exists matches nothing. When nothing matches, the screen is
    // presented and the backend polled without waiting, so new input is there for the next call.
    if (filter && !Find(filter)) return false;
    if (Take(out, filter, first, last, remove)) return true;
    PresentScreen();
    CurrentBackend().waitInput(0);
    return false;
}

LResult DispatchMessage(const Message& m) {
    if (!m.window) {
        // A window-less message other than a run-task is ignored.
        if (m.message != kMsgRunTask) return 0;
        std::function<void()> task;
        {
            Queue& q = Q();
            std::lock_guard lock(q.mutex);
            auto it = q.tasks.find(static_cast<std::uint64_t>(m.lParam));
            if (it == q.tasks.end()) return 0;
            // The task is moved out under the lock and run without it, so it can post further
            // tasks.
            task = std::move(it->second);
            q.tasks.erase(it);
        }
        Core& c = C();
        ++c.depth;
        task();
        // FreePending runs only when the outermost dispatch of a task returns, not inside nested
        // ones.
        if (--c.depth == 0) FreePending();
        return 0;
    }
    return SendMessage(m.window, m.message, m.wParam, m.lParam);
}

void FlushMessages(unsigned first, unsigned last) {
    Message m;
    while (Take(m, Window{}, first, last, true)) {
        // Paint and quit are made again each time they are asked for, so taking one ends the flush
        // instead of looping for ever. Due timers in the range are taken and rescheduled.
        if (m.message == kMsgPaint || m.message == kMsgQuit) break;  // neither can be removed
    }
}

void DropMessages(unsigned first, unsigned last) {
    FlushMessages(first, last);
    CurrentBackend().waitInput(0);
}

bool HasPendingWork() {
    Message m;
    // Looks without removing, so no timer is rescheduled and no key state changes. Backend input
    // is still moved into the queue.
    return Take(m, Window{}, 0, 0, false);
}

void SetIdleHook(IdleHook hook) { C().idle = hook; }

void IdleWait() {
    PresentScreen();
    if (C().idle && C().idle()) return;
    int wait = TimeToNextTimer();
    // Waits at most 1 ms: with no timers, or one due later, the wait is 1; with an overdue timer
    // it is 0.
    if (wait < 0 || wait > 1) wait = 1;
    CurrentBackend().waitInput(wait);
}

void WaitForInput() {
    PresentScreen();
    if (C().idle && C().idle()) return;
    CurrentBackend().waitInput(-1);
}

bool QuitPosted() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.quit;
}

// ---- Timers --------------------------------------------------------------------------

bool SetTimer(Window w, unsigned id, unsigned periodMs) {
    WindowRecord* r = Find(w);
    if (!r || r->destroying) return false;
    Core& c = C();
    // A zero period becomes 1 ms, so rescheduling always moves the due tick forward. Setting an
    // existing window and id pair restarts that timer instead of adding a second one.
    const unsigned period = periodMs == 0 ? 1 : periodMs;
    const std::uint32_t due = Now() + period;
    for (TimerRecord& t : c.timers) {
        if (t.window == w && t.id == id) {
            t.period = period;
            t.due = due;
            return true;
        }
    }
    c.timers.push_back(TimerRecord{w, id, period, due});
    return true;
}

bool KillTimer(Window w, unsigned id) {
    Core& c = C();
    auto it = std::find_if(c.timers.begin(), c.timers.end(), [&](const TimerRecord& t) { return t.window == w && t.id == id; });
    if (it == c.timers.end()) return false;
    c.timers.erase(it);
    return true;
}

bool NextTimerDue(std::uint32_t* tick) {
    Core& c = C();
    if (c.timers.empty()) return false;
    const std::uint32_t now = Now();
    std::uint32_t best = c.timers.front().due;
    for (const TimerRecord& t : c.timers)
        if (static_cast<std::int32_t>((t.due - now) - (best - now)) < 0) best = t.due;
    if (tick) *tick = best;
    return true;
}

// ---- Keys ----------------------------------------------------------------------------

bool KeyIsDown(int key) { return key >= 0 && key < kKeyCount && C().syncKeys[key]; }

bool AsyncKeyIsDown(int key) {
    const Backend& b = CurrentBackend();
    // The backend's live key state, unlike KeyIsDown, which follows the messages taken.
    return b.keyIsDown && b.keyIsDown(key);
}

namespace {

// Removes the desktop's repeats of `key` waiting in the queue; true when there was one.
bool TakeKeyRepeats(int key) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    // Matches only repeated key-downs of this key, leaving the first press and all other input.
    const auto repeat = [key](const Entry& e) {
        return e.input && e.event.kind == InputKind::KeyDown && e.event.repeat && e.event.key == key;
    };
    const auto kept = std::remove_if(q.entries.begin(), q.entries.end(), repeat);
    const bool any = kept != q.entries.end();
    q.entries.erase(kept, q.entries.end());
    return any;
}

// A wait for a held key ends at once on its release or repeat, which wake the backend; the
// limit only bounds how long a lost event could keep the loop waiting.
constexpr int kHeldKeyWaitMs = 50;

}  // namespace

bool WaitKeyRepeat(int key) {
    for (;;) {
        // Input is pulled before looking, so repeats already sent by the backend are in the queue.
        // Repeats taken here never reach the loop as key-downs.
        PullInput();
        const bool repeated = TakeKeyRepeats(key);
        // A released key ends the wait with false even when a repeat was also taken.
        if (!AsyncKeyIsDown(key)) return false;
        if (repeated) return true;
        PresentScreen();
        if (C().idle && C().idle()) continue;
        CurrentBackend().waitInput(kHeldKeyWaitMs);
    }
}

// ---- Accelerators and the main loop ---------------------------------------------------

bool TranslateAccelerator(Window w, const AcceleratorTable& table, const Message& m) {
    if (!Find(w)) return false;
    int key;
    bool control, shift, alt;
    // A close request is matched as Ctrl+Q, so the table's Ctrl+Q entry handles closing too.
    if (m.message == kMsgCloseRequest) {
        key = 'Q';
        control = true;
        shift = alt = false;
    } else if (m.message == kMsgKeyDown) {
        key = static_cast<int>(m.wParam);
        control = KeyIsDown(kKeyControl);
        shift = KeyIsDown(kKeyShift);
        alt = KeyIsDown(kKeyAlt);
    } else {
        return false;
    }
    for (const Accelerator& a : table.entries) {
        if (a.key == key && a.control == control && a.shift == shift && a.alt == alt) {
            // The command is sent at once, and the message counts as handled: RunMessageLoop then
            // does not dispatch it.
            SendMessage(w, kMsgCommand, MakeLong(a.command, 1), 0);
            return true;
        }
    }
    return false;
}

void SetMainAccelerators(Window w, const AcceleratorTable* table) {
    Core& c = C();
    // A window that does not exist when set turns the accelerators off. The table is copied, so
    // the caller need not keep it.
    c.hasAccel = table != nullptr && Find(w) != nullptr;
    c.accelWindow = c.hasAccel ? w : Window{};
    c.accelTable = table ? *table : AcceleratorTable{};
}

int RunMessageLoop() {
    Message m;
    while (GetMessage(m)) {
        Core& c = C();
        if (c.hasAccel && TranslateAccelerator(c.accelWindow, c.accelTable, m)) continue;
        DispatchMessage(m);
    }
    // The quit message's wParam carries the code given to PostQuitMessage.
    return static_cast<int>(m.wParam);
}

}  // namespace platform
