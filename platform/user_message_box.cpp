// MessageBoxA/W: an SDL message box in a window session; headless, a test's
// answer or the default button with the text on standard error.
#include "platform/input_inject.h"
#include "platform/user_internal.h"

#include <cstdio>

namespace {

// Shows a message box through SDL and reports the answer as a Win32 button id. Both entry points
// convert their text to UTF-8 for SDL and windows-1251 for the answerer, then meet in ShowBox. It
// tries an installed answerer first, then an SDL box, and last prints to standard error and takes
// the default button. The answerer is one object shared by the whole process.
MessageBoxAnswerer& Answerer()
{
    // Never deleted, so a message box raised by a static destructor at exit still finds it.
    static MessageBoxAnswerer* answerer = new MessageBoxAnswerer;
    return *answerer;
}

// ids and labels run in parallel; entries from count on are fillers and are not read.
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
    // MB_DEFBUTTON2 is 0x100, so it gives index 1. MB_DEFBUTTON4 gives 3, which is past every set
    // here and falls back to the first button.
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

    if (!UserHeadless()) {
        SDL_MessageBoxButtonData data[3];
        for (int i = 0; i < buttons.count; ++i) {
            Uint32 buttonFlags = 0;
            // One button can take both keys: MB_OKCANCEL with MB_DEFBUTTON2 puts Return and Escape
            // on Cancel.
            if (buttons.ids[i] == defaultId)
                buttonFlags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (buttons.ids[i] == IDCANCEL)
                buttonFlags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data[i] = SDL_MessageBoxButtonData{buttonFlags, buttons.ids[i], buttons.labels[i]};
        }
        UINT icon = flags & MB_ICONMASK;
        Uint32 boxFlags = icon == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                          : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                   : SDL_MESSAGEBOX_INFORMATION;
        SDL_Window* parent = nullptr;
        {
            // The lock covers only the lookup. It is released before SDL blocks on the box, so
            // other threads can use the window records meanwhile.
            std::lock_guard<std::recursive_mutex> guard(User().lock);
            UserWindow* w = FindWindowRecord(owner);
            if (w != nullptr && w->visible)
                parent = w->sdl;
        }
        SDL_MessageBoxData box = {boxFlags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT, parent, captionUtf8.c_str(),
                                  textUtf8.c_str(), buttons.count, data, nullptr};
        int pressed = -1;
        // If SDL fails, control drops to the standard error path below.
        if (SDL_ShowMessageBox(&box, &pressed) == 0) {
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
    return defaultId;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    // A std::string must not be built from a null pointer.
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
