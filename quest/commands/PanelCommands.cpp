// The words with which a scene drives what lies around it: the heads-up panel
// (task board, speech bubble, splitter), the tutorial tip, the warning and
// message boxes, the page's menu, the script's pause and the input locks.
#include "quest/Quest.h"

#include "base/Common.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/panel/PanelMotion.h"
#include "game/panel/TutorialDialog.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/script/RunWork.h"

namespace Lumo {

namespace {

constexpr const char* kNoMainBoard = "Main panel is not created. Use \"make_main_board\" command.";
// A wait or lock of no time still lasts into the next frame.
constexpr double kShortestWait = 0.01;
// "lock" without a time: no end in practice.
constexpr double kEndlessLock = 1e10;

// The panel the panel words drive; null, after the report, while the scene
// has made no main board.
MainPanel* MainBoard(Quest& q)
{
    if (!q.mMainBoardMade) {
        q.ScriptError(kNoMainBoard);
        return nullptr;
    }
    return q.mApp->mMainPanel;
}

// A wait given in a word: 0 or less becomes the shortest wait.
double WaitTime(Quest& q, int count, double fallback)
{
    double time = fallback;
    if (count >= 2)
        q.GetDoubleParam(q.mWords[1], time);
    return time <= 0.0 ? kShortestWait : time;
}

bool PrintCursor(Quest& q, int)
{
    q.mApp->DetachAllWidgets("");
    return true;
}

bool ShowMenu(Quest& q, int)
{
    if (Page* page = q.mApp->mPage)
        page->KeyChar(27);
    return true;
}

// The bubble and the task board lay out as much of a text as they show,
// paid for as printed characters; a longer text is cut, and the box says so.
bool LayOut(Quest& q, const QuestString& text)
{
    if (text.mText.size() > kLaidOutTextLimit)
        q.ScriptError(FormatString("'%s' shows at most %zu characters of a text; %s has %zu, the rest is cut",
                                   q.mWords[0].c_str(), kLaidOutTextLimit, text.mName.c_str(), text.mText.size()));
    return q.SpendWork(int64_t(std::min(text.mText.size(), kLaidOutTextLimit)) / kPrintedCharsPerStep);
}

bool Task(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    MainPanel* panel = MainBoard(q);
    if (!panel)
        return true;
    const std::string& word = q.mWords[1];
    if (word == "_show_") {
        panel->mTaskShowRequested = true;
    } else if (word == "_hide_") {
        panel->mTaskHideRequested = true;
    } else if (IsStringVariableName(word)) {
        if (QuestString* text = StringNamed(q, word))
            if (LayOut(q, *text))
                panel->SetTask(nullptr, text, 1);
    } else if (QuestObject* object = ObjectNamed(q, word)) {
        panel->SetTask(object, nullptr, 1);
    }
    return true;
}

bool SetTaskBack(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No object to set task background given");
        return true;
    }
    const std::string name = q.mWords[1];
    int x = 0;
    int y = 0;
    if (count >= 3)
        q.GetIntParam(q.mWords[2], x);
    if (count >= 4)
        q.GetIntParam(q.mWords[3], y);
    QuestObject* object = ObjectNamed(q, name);
    MainPanel* panel = q.mApp->mMainPanel;
    if (!panel)
        return true;
    panel->DrawObjectToTaskImage(x, object, y);
    panel->SetTaskBack(q.GetObjectRecord("small_" + name));
    return true;
}

bool Say(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    MainPanel* panel = MainBoard(q);
    if (!panel)
        return true;
    QuestString* text = StringNamed(q, q.mWords[1]);
    // The bubble already showing the text lays nothing out.
    if (text && text->mName != panel->mSayId && LayOut(q, *text))
        panel->Say(text);
    return true;
}

bool SaySound(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestString* text = StringNamed(q, q.mWords[1]);
    if (!text)
        return true;
    std::string file = q.mWords[2];
    if (file.find_first_of("\\/") == std::string::npos)
        file = "sounds\\marlow\\" + file;
    SoundManager* manager = q.mApp->mSoundManager;
    // Without a sound device every voice is silently missing.
    bool loaded = false, refused = false;
    text->mSoundId = q.FindOrLoadSound(file, &loaded, &refused);
    if (text->mSoundId >= 0)
        manager->SetSoundGroup(unsigned(text->mSoundId), 0);
    else if (manager && !refused)
        q.ScriptError(FormatString("File was not loaded at '%s'", file.c_str()));
    return true;
}

bool Tutorial(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    QuestString* text = StringNamed(q, q.mWords[1]);
    if (!text)
        return true;
    q.mTutorialString = text;
    if (TutorialDialog* tip = q.mApp->mTutorialDialog)
        tip->SetText(text, 0.0f);
    return true;
}

bool TportSpliter(Quest& q, int count)
{
    if (count != 2) {
        q.ScriptError("Spliter can be tported by x only");
        return true;
    }
    double x = 0.0;
    q.GetDoubleParam(q.mWords[1], x);
    if (MainPanel* panel = q.mApp->mMainPanel)
        panel->mSplitOffset = x;
    return true;
}

bool MoveSpliter(Quest& q, int count)
{
    if (count != 3) {
        q.ScriptError("'move_spliter' requires a new x coordinate and a time");
        return true;
    }
    double x = 0.0;
    double time = 0.0;
    q.GetDoubleParam(q.mWords[1], x);
    q.GetDoubleParam(q.mWords[2], time);
    MainPanel* panel = q.mApp->mMainPanel;
    if (!panel)
        return true;
    panel->mSplitTarget = x;
    // A time of 0 or less lands on the target in the next update; dividing by
    // it would leave a speed that never arrives (or no number at all).
    panel->mSplitSpeed = PanelRate(x - panel->mSplitOffset, time);
    return true;
}

// The box's text: word 1, or the text of the string it names.
bool BoxText(Quest& q, int count, const char* missing, std::string& text)
{
    if (count < 2) {
        q.ScriptError(missing);
        return false;
    }
    text = q.mWords[1];
    if (IsStringVariableName(text)) {
        const QuestString* string = StringNamed(q, text);
        if (!string)
            return false;
        text = string->mText;
    }
    return true;
}

bool Warning(Quest& q, int count)
{
    std::string text;
    if (!BoxText(q, count, "'warning' requires a string", text))
        return true;
    q.mModalMessage = true;
    bool yes = ShowYesNoDialog(q.mApp, q.mApp->mPage, text);
    q.AddMessage(yes ? "warning_noted" : "warning_ignored");
    q.mModalMessage = false;
    q.mClickSuppression++;
    return true;
}

bool Message(Quest& q, int count)
{
    std::string text;
    if (!BoxText(q, count, "'message' requires a string", text))
        return true;
    q.mModalMessage = true;
    ShowWarningDialog(q.mApp, q.mApp->mPage, text);
    q.mModalMessage = false;
    q.mClickSuppression++;
    return true;
}

bool Pause(Quest& q, int count)
{
    q.mPauseCountdown = WaitTime(q, count, q.mApp->mConfig.def_pause);
    return true;
}

bool Lock(Quest& q, int count)
{
    q.mApp->SetCursor(q.mCursorLetter == 'l' ? 0 : 1);
    q.mLockCountdown = WaitTime(q, count, kEndlessLock);
    ResetPressTracking(q);
    return true;
}

bool Unlock(Quest& q, int)
{
    q.mLockZone = Rect(0, 0, q.mWidth, q.mHeight);
    if (q.mLockCountdown > kShortestWait)
        q.mLockCountdown = kShortestWait;
    return true;
}

bool LockZone(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 5, 5))
        return true;
    int zone[4] = {};
    for (int i = 0; i < 4; i++)
        q.GetIntParam(q.mWords[i + 1], zone[i]);
    q.mLockZone = Rect(zone[0], zone[1], zone[2], zone[3]);
    return true;
}

bool LockToObject(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    // A name that names nothing is reported and leaves the zone: the
    // placeholder's empty quad would keep every click out.
    const QuestObject* object = ObjectNamed(q, q.mWords[1]);
    if (!object)
        return true;
    const QuadCorner& topLeft = object->mCorners[0];
    const QuadCorner& bottomRight = object->mCorners[2];
    q.mLockZone = Rect(TruncateToInt(topLeft.x), TruncateToInt(topLeft.y), TruncateToInt(bottomRight.x - topLeft.x),
                       TruncateToInt(bottomRight.y - topLeft.y));
    return true;
}

bool UnlockZone(Quest& q, int count)
{
    if (q.CheckParamCount(count, 1, 1))
        q.mLockZone.mX = kLockZoneOff;
    return true;
}

const CommandWord kWords[] = {
    {"print_cursor", kNoCounterSlot, PrintCursor},
    {"show_menu", 21, ShowMenu},
    {"task", 22, Task},
    {"set_task_back", kNoCounterSlot, SetTaskBack},
    {"say", 23, Say},
    {"say_sound", kNoCounterSlot, SaySound},
    {"tutorial", kNoCounterSlot, Tutorial},
    {"tport_spliter", kNoCounterSlot, TportSpliter},
    {"move_spliter", kNoCounterSlot, MoveSpliter},
    {"warning", kNoCounterSlot, Warning},
    {"message", kNoCounterSlot, Message},
    {"pause", 24, Pause},
    {"lock", 25, Lock},
    {"unlock", 26, Unlock},
    {"lock_zone", kNoCounterSlot, LockZone},
    {"lock_to_object", kNoCounterSlot, LockToObject},
    {"unlock_zone", kNoCounterSlot, UnlockZone},
};

} // namespace

CommandFamily PanelCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
