// The words that tie a scene to the game around it: book pages, switching
// quests, restarting, running another script, the endings, saving, quitting,
// links, and the scenes and dialogues of the scene player.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/scenes/UCD.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/script/ScriptPaths.h"

namespace Lumo {

namespace {

void StartSwitch(Quest& q, const std::string& request)
{
    const GameConfig& config = q.mApp->mConfig;
    q.mSwitchRequest = request;
    q.mSwitchInCountdown = config.SW_IN_P + config.SW_IN_F;
}

bool OpenPage(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("Page number not given for opening");
        return true;
    }
    int page;
    q.GetIntParam(q.mWords[1], page);
    if (page < 0 || page >= kPageCapacity) {
        q.ScriptError(FormatString("Page number %d is outside 0 to %d", page, kPageCapacity - 1));
        return true;
    }
    q.mApp->mPages[page].mOpen = true;
    return true;
}

// A location is a folder of the game's data that holds a scene's start-up or
// main script (as a quest loads it); anything else is refused on the line of
// the switch, and the scene goes on.
bool Switch(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    const std::string& location = q.mWords[1];
    if (!StaysInDataFolder("", location)) {
        q.ScriptError("The location \"" + location + "\" of the 'switch' command lies outside the game's data");
        return true;
    }
    bool found = false;
    for (const char* file : {"init.scr", "init.scx", "game.scr", "game.scx"})
        found = found || q.mApp->FileExists(location + file);
    if (!found) {
        q.ScriptError("The location \"" + location + "\" of the 'switch' command holds no init.scr or game.scr");
        return true;
    }
    StartSwitch(q, location);
    return true;
}

bool SwitchBack(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 1, 1))
        return true;
    q.ClearMessages();
    StartSwitch(q, "SWITCH_BACK");
    return true;
}

bool Restart(Quest& q, int)
{
    q.ClearMessages();
    StartSwitch(q, "RESTART");
    return true;
}

bool Run(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No name for running script");
        return true;
    }
    // As an include: nothing outside the game's data is read as a script.
    if (!StaysInDataFolder(q.mFolder, q.mWords[1])) {
        q.ScriptError(OutsideDataError(q.mWords[1], "'run'"));
        return true;
    }
    q.mLoadAsker = FormatString("run by line %s of %s", q.mCurLine.c_str(), q.mCurFile.c_str());
    q.LoadScriptFile(q.mFolder + q.mWords[1]);
    q.mLoadAsker.clear();
    return false;
}

// What happy_end and bad_end share: the hints kept, the game saved, the end
// countdown started; the run stops.
bool CommonEnding(Quest& q, int count)
{
    GameApp* app = q.mApp;
    if (q.mMainBoardMade && app->mMainPanel)
        app->mMainPanel->StoreHintCount();
    app->SaveGame();
    double time = app->mConfig.def_pause;
    if (count >= 2)
        q.GetDoubleParam(q.mWords[1], time);
    q.mEndCountdown = time <= 0.0 ? 0.01 : time;
    return false;
}

bool HappyEnd(Quest& q, int count)
{
    GameApp* app = q.mApp;
    // The scene is over: nothing of it is resumed from the save.
    app->mLiveSceneState = false;
    app->mSceneState.mQuestChain.clear();
    app->mSceneState.mNotes.clear();
    app->mNotesCopy.clear();
    for (int slot = 0; slot < kQuestCapacity; slot++)
        app->mSceneState.mHintMatrices[slot].clear();
    app->PlaySample(SOUND_WIN);
    if (Page* page = app->mPage) {
        if (page->mCurPage >= 0 && page->mCurPage < kPageCapacity)
            app->mPages[page->mCurPage].mDone = true;
        app->RedrawContentsPageLight(page->mCurPage);
        page->mEnded = true;
    }
    return CommonEnding(q, count);
}

bool BadEnd(Quest& q, int count)
{
    GameApp* app = q.mApp;
    app->PlaySample(SOUND_LOSE);
    if (Page* page = app->mPage) {
        page->mEnded = true;
        page->mBadEnd = true;
    }
    return CommonEnding(q, count);
}

bool TheEnd(Quest& q, int)
{
    GameApp* app = q.mApp;
    Page* page = app->mPage;
    if (!page)
        return true;
    page->mEnded = true;
    if (app->mPageCount == page->mCurPage + 1) {
        page->mCompleted = true;
        app->ResetProgress();
    }
    page->StartOrEndCurrentPage();
    return true;
}

bool Shutdown(Quest& q, int)
{
    q.mApp->Shutdown();
    return true;
}

bool SaveGame(Quest& q, int)
{
    q.mApp->SaveGame();
    return true;
}

bool OpenUrl(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No url or .url given to start");
        return true;
    }
    const std::string& word = q.mWords[1];
    // The browser is started only for an http or https address; anything
    // else is refused where it is opened.
    if (word.find("http://") != std::string::npos || word.find("https://") != std::string::npos)
        q.mApp->OpenURL(word, false);
    else
        q.mApp->OpenUrlFile(word);
    return true;
}

// The optional "wait": the quest waits while the scene plays.
bool CheckWait(Quest& q, int count, const char* error)
{
    if (count < 3)
        return true;
    if (q.mWords[2] != "wait") {
        q.ScriptError(error);
        return false;
    }
    if (q.mApp->mUCD)
        q.mApp->mUCD->mPauseQuest = true;
    return true;
}

bool PlayScene(Quest& q, int count)
{
    GameApp* app = q.mApp;
    if (app->mMainPanel) {
        app->mMainPanel->StartBoardsHide();
        app->mMainPanel->HideSay();
    }
    if (count < 2) {
        q.ScriptError("Scene not set");
        return true;
    }
    if (app->mUCD) {
        // A name that names no scene is an error of this statement, with its line.
        const std::string error = app->mUCD->PlayScene(q.mWords[1], false);
        app->mUCD->mQuestScene = true;
        if (!error.empty())
            q.ScriptError(error);
    }
    CheckWait(q, count, "Second parameter for 'play_scene' may only be 'wait'");
    return true;
}

bool PlayDialog(Quest& q, int count)
{
    GameApp* app = q.mApp;
    if (Page* page = app->mPage) {
        int item = page->mSelectedItem;
        float zoom = item >= 0 && item < kPageItemCount ? page->mItemProgress[item] : 1.0f;
        if (page->mTurnDir != 0 || (zoom != 0.0f && zoom != 1.0f))
            return true;
    }
    if (count < 2) {
        q.ScriptError("Dialog not set");
        return true;
    }
    auto found = q.mDialogTexts.find(q.mWords[1]);
    if (found == q.mDialogTexts.end()) {
        q.ScriptError(FormatString("Dialog %s was not found. Please check the dialogs.info file.",
                                   q.mWords[1].c_str()));
    } else if (UCD* ucd = app->mUCD) {
        ucd->mSceneName = "string";
        ucd->mSourceName = "dialog '" + q.mWords[1] + "' of " + q.mFolder + "dialogs.info";
        ucd->StartScript(found->second.mText);
        ucd->mQuestScene = true;
        ucd->mQuestDialog = true;
    }
    CheckWait(q, count, "Second parameter for 'play_dialog' may only be 'wait'");
    return true;
}

const CommandWord kWords[] = {
    {"open_page", 132, OpenPage},
    {"switch", 133, Switch},
    {"switch_back", 134, SwitchBack},
    {"restart", kNoCounterSlot, Restart},
    {"run", 135, Run},
    {"happy_end", 136, HappyEnd},
    {"bad_end", 137, BadEnd},
    {"the_end", kNoCounterSlot, TheEnd},
    {"shutdown", kNoCounterSlot, Shutdown},
    {"save_game", kNoCounterSlot, SaveGame},
    {"open_url", kNoCounterSlot, OpenUrl},
    {"play_scene", 138, PlayScene},
    {"play_dialog", 139, PlayDialog},
};

} // namespace

CommandFamily GameFlowCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
