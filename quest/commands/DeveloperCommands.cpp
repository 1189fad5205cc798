// The last words of the language: the say bubble's timer, the panel's hint
// request, the skip button's settings and the developers' words (stopping a
// script, talking to a monitoring window).
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "platform/user/win32_user.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <cctype>
#include <cstdint>

namespace Lumo {

namespace {

// The first message number of the program's own.
constexpr UINT kMonitorMessage = WM_USER;

// A window handle written as a number. The platform knows only the game's own
// windows: any other number names none, and the call fails without effect.
HWND WindowFromWord(Quest& q, const std::string& word)
{
    int handle = 0;
    q.GetIntParam(word, handle);
    return reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
}

bool FixSayTimer(Quest& q, int)
{
    const int timer = q.FindTimer("_S_TM", true);
    if (timer < 0 || timer >= q.mTimerCount)
        return true;
    const QuestString* say = StringNamed(q, "$_SAY_STR");
    if (!say)
        return true;
    int time = say->mTime;
    if (time == -1) {
        const GameConfig& c = q.mApp->mConfig;
        time = RoundToInt(say->mText.size() * c.HUD__Anim_say_show_one_char_time);
        if (time < c.HUD__Anim_say_show_min_time)
            time = c.HUD__Anim_say_show_min_time;
    }
    q.mTimers[timer].mValue = time;
    return true;
}

bool ShowHintClicked(Quest& q, int)
{
    if (MainPanel* panel = q.mApp->mMainPanel)
        panel->mHintRequested = true;
    return true;
}

bool Halt(Quest& q, int count)
{
    q.ScriptError(count >= 2 ? q.mWords[1] : std::string("Stopped by halt!"));
    return true;
}

bool Spy(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough parameters to give 'spion'");
        return true;
    }
    HWND window = WindowFromWord(q, q.mWords[1]);
    int n = 0;
    q.GetIntParam(q.mWords[2], n);
    if (count == 3) {
        SendMessageA(window, kMonitorMessage, WPARAM(intptr_t(n)) + 10, 100);
    } else {
        double value = 0.0;
        q.GetDoubleParam(q.mWords[3], value);
        SendMessageA(window, kMonitorMessage, WPARAM(intptr_t(n)), LPARAM(TruncateToInt(value * 100.0)));
    }
    return true;
}

bool Log(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough parameters to give 'logger'");
        return true;
    }
    HWND window = WindowFromWord(q, q.mWords[1]);
    SetWindowTextA(window, q.mWords[2].c_str());
    return true;
}

bool SkipScene(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 4))
        return true;
    GameApp* app = q.mApp;
    app->mSkipTimerReset = false;
    app->mSkipModeWord = "off";
    int number = -1;
    for (int k = 1; k < count; k++) {
        const std::string& word = q.mWords[k];
        if (word == "manual" || word == "auto" || word == "off")
            app->mSkipModeWord = word;
        else if (word == "reset_time")
            app->mSkipTimerReset = true;
        else if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
            q.GetIntParam(word, number);
        else
            q.ScriptError(FormatString("Unknown parameter '%s' in command '%s'.", word.c_str(),
                                       q.mStatementText ? q.mStatementText->c_str() : ""));
    }
    // A mode left "off" hides the button too, whatever word 1 was.
    app->SetSkipMode(number, q.mWords[1] != "off" && app->mSkipModeWord != "off");
    return true;
}

const CommandWord kWords[] = {
    {"fix_say_timer", kNoCounterSlot, FixSayTimer},
    {"show_hint_clicked", kNoCounterSlot, ShowHintClicked},
    {"halt!", kNoCounterSlot, Halt},
    {"spy!", kNoCounterSlot, Spy},
    {"log!", kNoCounterSlot, Log},
    {"skip_scene", kNoCounterSlot, SkipScene},
};

} // namespace

CommandFamily DeveloperCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
