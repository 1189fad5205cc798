// MessageBoxA/W: an SDL message box in a window session; headless, a test's
// answer or the default button with the text on standard error. A request to
// end the program closes a box unanswered. On an X display without a window
// manager no title bar is drawn: the box then shows its caption above its
// text. An error box's caption and text also go to standard error. On X the
// text is wrapped and cut to fit the screen, and the box has the keyboard
// while it is up (Return answers its default button, Escape Cancel or a lone
// OK), also where no window manager would give it.
#include "platform/user/input_inject.h"
#include "platform/system/session.h"
#include "platform/user/message_box_text.h"
#include "platform/user/user_internal.h"
#include "platform/user/x11_message_box.h"
#include "platform/video/x11_title_bars.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The processes the thread has started and not yet waited for.
std::set<pid_t> ChildrenOf(pid_t thread)
{
    std::set<pid_t> children;
    std::ifstream list("/proc/self/task/" + std::to_string(thread) + "/children");
    pid_t child = 0;
    while (list >> child)
        children.insert(child);
    return children;
}

// The process that forks for the box while this thread shows one; 0 otherwise.
thread_local pid_t tBoxParent = 0;

// In a child forked while the thread showed a box (SDL's box process): the
// box ends with the program, whatever ends it, rather than stay on the
// screen for a program that is gone.
void EndBoxWithItsParent()
{
    if (tBoxParent == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != tBoxParent)
        _exit(0);
}

// SDL shows a box from a child process of its own and waits for it. While one
// is up, a request to end the program (platform/system/session.h) ends that process,
// so that the program does not wait for a player who may be gone; and on X
// the box named the caption gets the keyboard, which goes back afterwards.
class BoxWatch {
public:
    explicit BoxWatch(const std::string& caption)
        : mThread((pid_t)syscall(SYS_gettid)), mBefore(ChildrenOf(mThread)), mCaption(caption)
    {
        mWatcher = std::thread([this] { Watch(); });
        // SDL forks for the box: the watcher must be waiting by then, holding
        // no lock (an allocator's, while the thread starts) that the child
        // would wait on for ever.
        std::unique_lock<std::mutex> lock(mLock);
        mWake.wait(lock, [this] { return mWaiting; });
    }
    ~BoxWatch()
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mDone = true;
        }
        mWake.notify_all();
        mWatcher.join();
    }
    bool Interrupted() const { return mInterrupted; }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mWaiting = true;
        mWake.notify_all();
        // Made once the box's process runs: nothing of this thread's own
        // connection to the server is copied into it.
        std::unique_ptr<XBoxKeyboard> keyboard;
        while (!mDone) {
            bool boxRuns = false;
            for (pid_t child : ChildrenOf(mThread)) {
                if (mBefore.count(child) != 0)
                    continue;
                boxRuns = true;
                if (TerminationRequested()) {
                    kill(child, SIGKILL);
                    mInterrupted = true;
                }
            }
            if (boxRuns && !keyboard)
                keyboard = std::make_unique<XBoxKeyboard>(mCaption);
            if (keyboard)
                keyboard->Poll();
            mWake.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (keyboard)
            keyboard->GiveBack();
    }

    pid_t mThread;
    std::set<pid_t> mBefore;
    std::string mCaption;
    std::mutex mLock;
    std::condition_variable mWake;
    bool mDone = false;
    bool mWaiting = false;
    std::atomic<bool> mInterrupted{false};
    std::thread mWatcher;
};

MessageBoxAnswerer& Answerer()
{
    static MessageBoxAnswerer* answerer = new MessageBoxAnswerer;
    return *answerer;
}

struct ButtonSet {
    int ids[3];
    const char* labels[3];
    int count;
};

ButtonSet ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL, 0}, {"OK", "Cancel", nullptr}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, 3};
    case MB_YESNO: return {{IDYES, IDNO, 0}, {"Yes", "No", nullptr}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL, 0}, {"Retry", "Cancel", nullptr}, 2};
    default: return {{IDOK, 0, 0}, {"OK", nullptr, nullptr}, 1};
    }
}

int DefaultIndex(UINT flags, int count)
{
    int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
    return index < count ? index : 0;
}

int ShowBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8, const std::string& text1251,
            const std::string& caption1251, UINT flags)
{
    ButtonSet buttons = ButtonsOf(flags);
    int defaultId = buttons.ids[DefaultIndex(flags, buttons.count)];
    if (Answerer())
        return Answerer()(text1251, caption1251, flags);
    // A box the program ends before anyone answers it gives the answer that
    // does nothing.
    int unanswered = defaultId;
    for (int id : {IDNO, IDCANCEL})
        for (int i = 0; i < buttons.count; ++i)
            if (buttons.ids[i] == id)
                unanswered = id;

    if (!UserHeadless() && !TerminationRequested()) {
        UINT kind = flags & MB_ICONMASK;
        if (kind == MB_ICONERROR)
            std::fprintf(stderr, "[MessageBox] %s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
        std::string shownText = XTitleBarsDrawn() ? textUtf8 : captionUtf8 + "\n\n" + textUtf8;
        int columns = 0, lines = 0;
        if (XMessageBoxRoom(&columns, &lines))
            shownText = FitBoxText(shownText, columns, lines);
        SDL_MessageBoxButtonData data[3];
        for (int i = 0; i < buttons.count; ++i) {
            Uint32 buttonFlags = 0;
            if (buttons.ids[i] == defaultId)
                buttonFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            // Escape answers Cancel, and OK when it is the only button.
            if (buttons.ids[i] == IDCANCEL || buttons.count == 1)
                buttonFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data[i] = SDL_MessageBoxButtonData{buttonFlags, buttons.ids[i], buttons.labels[i]};
        }
        Uint32 boxFlags = kind == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                          : kind == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                   : SDL_MESSAGEBOX_INFORMATION;
        SDL_Window* parent = nullptr;
        {
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            UserWindow* w = FindWindowRecord(owner);
            if (w != nullptr && w->visible)
                parent = w->sdl;
        }
        SDL_MessageBoxData box = {boxFlags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, parent, captionUtf8.c_str(),
                                  shownText.c_str(), buttons.count, data, nullptr};
        int pressed = -1;
        int shown;
        bool interrupted;
        {
            static const int handler = pthread_atfork(nullptr, nullptr, EndBoxWithItsParent);
            (void)handler;
            BoxWatch watch(captionUtf8);
            tBoxParent = getpid();
            shown = SDL_ShowMessageBox(&box, &pressed);
            tBoxParent = 0;
            interrupted = watch.Interrupted();
        }
        if (interrupted) {
            std::fprintf(stderr, "[MessageBox] %s: %s (closed: the program ends)\n", captionUtf8.c_str(),
                         textUtf8.c_str());
            return unanswered;
        }
        if (shown == 0) {
            // Input that reached our windows while the box was up is not theirs.
            SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
            if (pressed >= 0)
                return pressed;
            // Closed without a button: Cancel when there is one.
            for (int i = 0; i < buttons.count; ++i)
                if (buttons.ids[i] == IDCANCEL)
                    return IDCANCEL;
            return defaultId;
        }
    }
    std::fprintf(stderr, "[MessageBox] %s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    return TerminationRequested() ? unanswered : defaultId;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    std::string t = text != nullptr ? text : "";
    std::string c = caption != nullptr ? caption : "Error";
    return ShowBox(owner, Cp1251ToUtf8(t), Cp1251ToUtf8(c), t, c, flags);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags)
{
    std::string t = WideToUtf8(text);
    std::string c = caption != nullptr ? WideToUtf8(caption) : std::string("Error");
    return ShowBox(owner, t, c, Utf8ToCp1251(t), Utf8ToCp1251(c), flags);
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

void ReportAsMessageBox(const std::string& text1251, const std::string& caption1251)
{
    if (Answerer()) {
        Answerer()(text1251, caption1251, MB_OK);
        return;
    }
    std::fprintf(stderr, "[MessageBox] %s: %s\n", Cp1251ToUtf8(caption1251).c_str(), Cp1251ToUtf8(text1251).c_str());
}
