// The message queue: posting, sending, retrieval order, default processing and timers.
#include "platform/user/user_internal.h"
#include "platform/user/user_kernel.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Hands out messages from several sources in a fixed priority: posted messages, translated input,
// quit, repaints and lastly timers. PeekMessageA makes a single pass over them, GetMessageA
// repeats it with short sleeps, and DispatchMessageA passes the result to a window procedure or
// timer callback. Quit, paint and timer messages are not queued but built from flags and tick
// counts when asked for. All state sits in the record returned by User() under its lock, which is
// released before a window procedure is called because that procedure may call back into these
// functions.
const UINT kTimerMinimum = 10;  // USER_TIMER_MINIMUM

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    // Both bounds zero means no filter; otherwise the range includes both ends.
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool WindowMatches(HWND candidate, HWND filter)
{
    if (filter == nullptr)
        return true;
    // A filter of -1 is the Win32 way to ask only for messages that belong to no window.
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return candidate == nullptr;
    return candidate == filter;
}

LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied under the lock and called after it is released. A handle without a
    // record gives 0, so a window destroyed in the meantime is skipped quietly.
    WNDPROC proc;
    {
        std::lock_guard<std::recursive_mutex> guard(User().lock);
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return 0;
        proc = w->proc;
    }
    return proc != nullptr ? proc(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

std::vector<HWND> TopLevelWindows()
{
    // The handles are copied out so that a broadcast does not walk the window map while window
    // procedures create or destroy windows.
    std::vector<HWND> out;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    for (auto& entry : User().windows)
        if (!entry.second->destroying && entry.second->parent == nullptr)
            out.push_back(entry.second->handle);
    return out;
}

void Stamp(MSG* msg)
{
    UserState& s = User();
    // Time and pointer position are those of retrieval, not of posting, and a peek without removal
    // updates them too. GetMessageTime and GetMessagePos report the values kept here.
    msg->time = GetTickCount();
    msg->pt = s.pointer;
    s.lastMessageTime = msg->time;
    s.lastMessagePos = s.pointer;
}

// A due timer of the given window filter: the most overdue one. Lock held.
UserTimer* DueTimer(HWND filter, DWORD now, HWND* owner)
{
    // The returned pointer leads into a timer vector, so it holds only while the lock is held and
    // no timer is added or erased.
    UserState& s = User();
    UserTimer* best = nullptr;
    DWORD bestLate = 0;
    auto consider = [&](UserTimer& t, HWND window) {
        // Unsigned subtraction survives the wrap of the tick count: last 0xFFFFFFF0 and now 0x10
        // give 32 ms.
        DWORD since = now - t.last;
        if (since < t.interval)
            return;
        DWORD late = since - t.interval;
        // Lateness decides, not interval: a 10 ms timer last served 50 ms ago is 40 late and beats
        // a 1000 ms one at 1010, which is 10 late. On a tie the first one met stays.
        if (best == nullptr || late > bestLate) {
            best = &t;
            bestLate = late;
            *owner = window;
        }
    };
    for (auto& entry : s.windows) {
        UserWindow& w = *entry.second;
        if (w.destroying || !WindowMatches(w.handle, filter))
            continue;
        for (UserTimer& t : w.timers)
            consider(t, w.handle);
    }
    if (WindowMatches(nullptr, filter))
        for (UserTimer& t : s.threadTimers)
            consider(t, nullptr);
    return best;
}

// Milliseconds until the next timer is due; -1 without timers. Lock held.
long NextTimerWait(DWORD now)
{
    // Timers of all windows count here, whatever filter the caller waits with, so the result can
    // be 0 although the caller's own PeekMessageA found nothing.
    UserState& s = User();
    long best = -1;
    auto consider = [&](const UserTimer& t) {
        DWORD since = now - t.last;
        long wait = since >= t.interval ? 0 : static_cast<long>(t.interval - since);
        if (best < 0 || wait < best)
            best = wait;
    };
    for (auto& entry : s.windows)
        for (const UserTimer& t : entry.second->timers)
            consider(t);
    for (const UserTimer& t : s.threadTimers)
        consider(t);
    return best;
}

// Headless: no posted message, input, injected event, quit or repaint is
// waiting, so only a timer could end a wait.
bool NothingButTimersWaiting()
{
    if (!UserHeadless())
        return false;
    // Pending events must be pumped first, or input still held by SDL would be missed by the
    // checks below.
    PumpInput();
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.posted.empty() || !s.input.empty() || !s.injected.empty() || s.quitPosted)
        return false;
    for (auto& entry : s.windows)
        if (!entry.second->destroying && entry.second->needsPaint && entry.second->visible)
            return false;
    return true;
}

}  // namespace

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    if (msg == nullptr)
        return FALSE;
    UserState& s = User();
    bool take = (remove & PM_REMOVE) != 0;
    PumpInput();
    for (;;) {
        // A unique_lock, since the branch for sent messages has to release it before the pass
        // ends.
        std::unique_lock<std::recursive_mutex> guard(s.lock);

        // Posted messages first.
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (WindowMatches(it->hwnd, window) && InRange(it->message, filterMin, filterMax)) {
                *msg = *it;
                if (take)
                    s.posted.erase(it);
                Stamp(msg);
                return TRUE;
            }
        }

        // Input in order; sent messages at the front reach their window now.
        if (!s.input.empty() && s.input.front().sent) {
            InputMessage sent = s.input.front();
            s.input.pop_front();
            guard.unlock();
            SendTo(sent.hwnd, sent.message, sent.wParam, sent.lParam);
            continue;
        }
        for (auto it = s.input.begin(); it != s.input.end(); ++it) {
            // Input behind a sent message must not overtake it, so the search ends here.
            if (it->sent)
                break;
            if (WindowMatches(it->hwnd, window) && InRange(it->message, filterMin, filterMax)) {
                *msg = MSG{it->hwnd, it->message, it->wParam, it->lParam, 0, {0, 0}};
                if (take) {
                    s.input.erase(it);
                    // The logical key state moves only when input is really removed, so
                    // GetKeyState matches the messages the program has taken. Posted key messages
                    // do not touch it.
                    NoteRetrievedMessage(*msg);
                }
                Stamp(msg);
                return TRUE;
            }
        }

        // Quit waits until no matching posted message or input is left. The message range is not
        // consulted, but a call with a window filter leaves the quit pending.
        if (s.quitPosted && window == nullptr) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, {0, 0}};
            if (take)
                s.quitPosted = false;
            Stamp(msg);
            return TRUE;
        }

        if (InRange(WM_PAINT, filterMin, filterMax)) {
            for (auto& entry : s.windows) {
                UserWindow& w = *entry.second;
                if (!w.destroying && w.needsPaint && w.visible && WindowMatches(w.handle, window)) {
                    *msg = MSG{w.handle, WM_PAINT, 0, 0, 0, {0, 0}};
                    // Removal clears the flag, so one request gives one WM_PAINT; a peek without
                    // removal leaves it set.
                    if (take)
                        w.needsPaint = false;
                    Stamp(msg);
                    return TRUE;
                }
            }
        }

        if (InRange(WM_TIMER, filterMin, filterMax)) {
            DWORD now = GetTickCount();
            HWND owner = nullptr;
            UserTimer* timer = DueTimer(window, now, &owner);
            if (timer != nullptr) {
                *msg = MSG{owner, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc), 0, {0, 0}};
                if (take)
                    timer->last = now;
                Stamp(msg);
                return TRUE;
            }
        }
        return FALSE;
    }
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr || (window != nullptr && !IsWindow(window)))
        return -1;
    for (;;) {
        // Only when nothing but a timer could end the wait is a box answered; the loop then starts
        // again to pick up the queued click.
        if (NothingButTimersWaiting() && AnswerForAbsentPerson())
            continue;
        if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message != WM_QUIT ? TRUE : FALSE;
        long wait;
        {
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            wait = NextTimerWait(GetTickCount());
        }
        // A manual clock can sleep the whole wait in one step, 250 ms for a timer due in 250. At
        // least 1 ms is slept so that time advances even when the wait is 0.
        if (ClockIsManual()) {
            // Time moves only when the main thread sleeps.
            Sleep(static_cast<DWORD>(wait >= 0 ? std::max(wait, 1L) : 10));
        } else {
            // Slices stay between 1 and 10 ms, so a wait of 250 becomes 10 and the other sources
            // are polled again soon. The null event pointer leaves SDL's event queued for
            // PumpInput.
            int slice = static_cast<int>(wait >= 0 ? std::min(std::max(wait, 1L), 10L) : 10);
            if (UserVideoAvailable())
                SDL_WaitEventTimeout(nullptr, slice);
            else
                Sleep(static_cast<DWORD>(slice));
        }
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
    // Characters come from the text input already (see PeekMessageA).
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    // PeekMessageA puts the timer's callback in lParam; when there is one it is called instead of
    // the window procedure, which also serves timers without a window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr)
        return 0;
    return SendTo(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    UserState& s = User();
    if (window == HWND_BROADCAST) {
        for (HWND target : TopLevelWindows()) {
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            s.posted.push_back(MSG{target, message, wParam, lParam, 0, {0, 0}});
        }
        // Registered ids are handed out in order of registration within each process, so the same
        // number may mean another message elsewhere. That is why the name is forwarded and not the
        // id.
        if (message >= 0xC000 && message <= 0xFFFF) {
            const char* name = RegisteredMessageName(message);
            if (name != nullptr)
                ForwardToRunningInstance(name, wParam, lParam);
        }
        return TRUE;
    }
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (window != nullptr && FindWindowRecord(window) == nullptr) {
        SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
        return FALSE;
    }
    s.posted.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    // A flag and not a queue entry: a second call before retrieval only replaces the exit code.
    User().quitPosted = true;
    User().quitCode = exitCode;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        for (HWND target : TopLevelWindows())
            SendTo(target, message, wParam, lParam);
        return 0;
    }
    return SendTo(window, message, wParam, lParam);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR name)
{
    if (name == nullptr || name[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key(name);
    // Names match regardless of case. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto it = s.registeredMessages.find(key);
    if (it != s.registeredMessages.end())
        return it->second;
    // Ids run from 0xC000 to 0xFFFF, room for 16384 names; after that new names get 0 while known
    // ones still resolve above.
    if (s.nextRegisteredMessage > 0xFFFF)
        return 0;
    UINT id = s.nextRegisteredMessage++;
    s.registeredMessages[key] = id;
    return id;
}

UINT RegisteredMessageId(const char* name)
{
    std::string key(name != nullptr ? name : "");
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto it = s.registeredMessages.find(key);
    return it != s.registeredMessages.end() ? it->second : 0;
}

const char* RegisteredMessageName(UINT message)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (auto& entry : s.registeredMessages)
        if (entry.second == message)
            return entry.first.c_str();
    return nullptr;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_SYSKEYDOWN:
        // KF_ALTDOWN is a flag of the high word, hence the shift to bit 29. Alt+F4 travels as
        // WM_SYSCOMMAND, then WM_CLOSE, then DestroyWindow, and each message goes through the
        // window procedure, which can stop it.
        if (wParam == VK_F4 && (lParam & (static_cast<LPARAM>(KF_ALTDOWN) << 16)) != 0)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF063
        // still counts as SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        PresentComposedWindow(window);
        ValidateRect(window, nullptr);
        return 0;
    case WM_SETCURSOR: {
        HCURSOR cursor = nullptr;
        {
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            UserWindow* w = FindWindowRecord(window);
            if (w != nullptr)
                cursor = w->cls.cursor;
        }
        if (cursor != nullptr && LOWORD(lParam) == HTCLIENT) {
            SetCursor(cursor);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return 0;
    }
}

LONG WINAPI GetMessageTime(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return static_cast<LONG>(User().lastMessageTime);
}

DWORD WINAPI GetMessagePos(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    POINT p = User().lastMessagePos;
    // Each coordinate keeps only 16 bits, x low and y high: (-5, 10) becomes 0x000AFFFB, so
    // callers must read the halves as signed.
    return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Intervals below the minimum are raised, so 0 becomes 10 ms.
    UserTimer timer{id, std::max(elapseMs, kTimerMinimum), proc, GetTickCount()};
    if (window != nullptr) {
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr && DialogSetTimer(window, id, timer.interval))
            return id != 0 ? id : 1;
        if (w == nullptr) {
            SetLastError(1400);
            return 0;
        }
        for (UserTimer& t : w->timers) {
            if (t.id == id) {
                // The same id replaces the old timer and restarts its period. For id 0 the return
                // value is 1, since 0 would mean failure, but the stored id remains 0.
                t = timer;
                return id != 0 ? id : 1;
            }
        }
        w->timers.push_back(timer);
        return id != 0 ? id : 1;
    }
    // Without a window the given id only serves to replace a timer that exists; otherwise a fresh
    // id is assigned, and KillTimer needs that returned value.
    for (UserTimer& t : s.threadTimers) {
        if (id != 0 && t.id == id) {
            t = timer;
            return id;
        }
    }
    timer.id = s.nextThreadTimerId++;
    s.threadTimers.push_back(timer);
    return timer.id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::vector<UserTimer>* timers = &s.threadTimers;
    if (window != nullptr) {
        UserWindow* w = FindWindowRecord(window);
        if (w == nullptr)
            return DialogKillTimer(window, id) ? TRUE : FALSE;
        timers = &w->timers;
    }
    auto it = std::find_if(timers->begin(), timers->end(), [&](const UserTimer& t) { return t.id == id; });
    if (it == timers->end())
        return FALSE;
    // No WM_TIMER made by PeekMessageA can linger in the queue after this, since they are built on
    // demand from these entries.
    timers->erase(it);
    return TRUE;
}
