// The sample quest played from start to end as the program runs it, debug
// mode off, driven only by the player's input at update counts: the first
// name typed, Play on the book's menu, the comic clicked through, and in the
// greenhouse the player asks for a hint, finds the three things, looks the
// locked chest over, collects the golden seeds (hint charges), picks up the
// key, untangles the trellis, opens the chest with the key, talks with Anna
// and searches the spilled seeds with the magnifier, hearing the chimes and
// the drip on the way; the page ends well and the book comes back with the
// page done and turns to the end page, which opens its scene; the window's
// close box and "yes" end the game. The session is
// recorded and replayed once: the same log, save file and last screen.
#include "GreenhouseSteps.h"

#include "app/Common.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "platform/user/input_inject.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "quest/Quest.h"
#include "support/BookSteps.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace Lumo;
using LumoTest::ClickPanel;
using LumoTest::ClickYes;
using LumoTest::PointAndClick;
using namespace GreenhouseSteps;

namespace {

constexpr int32_t kMaxUpdates = 3600;

// Moves the sound's time on with the game's and notes, whenever that changes,
// where the game stands and the player, the pages done, the hint charges, the
// hint's glow and the task board.
class Watch : public LumoTest::SessionWatch {
public:
    LoggingSounds* mSounds;
    std::string mLastPages;
    int mLastCharges = -1;
    std::string mLastHint;
    std::string mLastBoard;
    bool mGreenhouseDone = false;

    Watch(GameApp* app, LoggingSounds* sounds) : SessionWatch(app, kMaxUpdates), mSounds(sounds) {}

    void Observe() override
    {
        // The sink's time moves on with the game's: 10 ms an update.
        mSounds->Mixer()->Advance(220);
        const std::string where = Where(mApp);
        if (where.empty())
            return;
        Note(mLast, where + ", player " + mApp->mPlayerName);
        std::string pages = "pages done";
        for (int i = 0; i < std::min(mApp->mPageCount, kPageCapacity); i++)
            if (mApp->mPages[i].mDone)
                pages += " " + std::to_string(i);
        pages += ", open";
        for (int i = 0; i < std::min(mApp->mPageCount, kPageCapacity); i++)
            if (mApp->mPages[i].mOpen)
                pages += " " + std::to_string(i);
        Note(mLastPages, pages);
        // The greenhouse's notes as its page is done, before the book leaves it.
        if (mApp->mPages[3].mDone && !mGreenhouseDone) {
            mGreenhouseDone = true;
            if (Quest* quest = SceneQuest())
                DemoHarness::Log(LumoTest::NotesLine(quest));
        }
        if (mApp->mMainPanel && mApp->mMainPanel->mHints != mLastCharges) {
            mLastCharges = mApp->mMainPanel->mHints;
            DemoHarness::Log("hint charges " + std::to_string(mLastCharges));
        }
        Quest* scene = SceneQuest();
        std::string hint = "no hint";
        if (scene && scene->mHintCountdown > 0.0 && scene->mHintObject >= 0) {
            const QuestObject& glow = scene->mObjects[scene->mHintObject];
            hint = "hint " + glow.mName + " over";
            for (int i = 0; i < glow.mMemberCount; i++)
                if (glow.mMembers[i] && glow.mMembers[i]->mVisible)
                    hint += " " + glow.mMembers[i]->mName;
        }
        Note(mLastHint, hint);
        if (MainPanel* panel = mApp->mMainPanel)
            Note(mLastBoard, panel->mTaskDown && panel->mBoardSpeed == 0.0 ? "task board down" : "task board not down");
    }
};

class SampleQuestApp : public LumoTest::SessionApp {
public:
    LoggingSounds* mLoggingSounds = nullptr; // owned as the sound manager

    SampleQuestApp() : SessionApp(kMaxUpdates)
    {
        // Sound on the mixer's null sink, each call logged.
        mLoggingSounds = new LoggingSounds(new DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false));
        mSoundManager = mLoggingSounds;
    }
    MusicInterface* CreateMusicInterface(HWND) override { return new LoggingMusic(); }
    LumoTest::SessionWatch* MakeWatch() override { return new Watch(this, mLoggingSounds); }
    void MainLoopFinished() override
    {
        DemoHarness::Log("end screen " + LumoTest::ScreenHash(this));
        SessionApp::MainLoopFinished();
    }
};

std::string Text(const std::string& line)
{
    return line.substr(line.find(": ") + 2);
}

int32_t UpdateOf(const std::string& line)
{
    return std::atoi(line.c_str());
}

// The index of the first line of the log from the given one on whose text
// holds the words; the log's size when none does.
size_t Seek(const DemoRun& run, const std::string& words, size_t from = 0)
{
    for (size_t i = from; i < run.mLog.size(); i++)
        if (Text(run.mLog[i]).find(words) != std::string::npos)
            return i;
    return run.mLog.size();
}

// The update of the log's line at the index; -1 past its end.
int32_t UpdateAt(const DemoRun& run, size_t index)
{
    return index < run.mLog.size() ? UpdateOf(run.mLog[index]) : -1;
}

// The steps' words found in the log one after another; empty when all are,
// else the first one missing after the step before.
std::string MissingStep(const DemoRun& run, const std::vector<std::string>& steps)
{
    size_t at = 0;
    for (const std::string& step : steps) {
        at = Seek(run, step, at);
        if (at == run.mLog.size())
            return step;
        at++;
    }
    return "";
}

// The sound's id as the log shows it loaded ("find or load <name>: <id>").
int SoundId(const DemoRun& run, const std::string& name)
{
    const std::string loaded = "sound find or load " + name + ": ";
    const size_t at = Seek(run, loaded);
    return at < run.mLog.size() ? std::atoi(Text(run.mLog[at]).c_str() + loaded.size()) : -1;
}

// The session, recorded and replayed once.
struct Session {
    DemoRun mRecorded;
    DemoRun mReplayed;
    std::string mSaveOnDisk; // the player's save after the recording

    Session();
};

Session::Session()
{
    AudioMixerSetSink(AudioSinkKind::Null);
    HMODULE oldModule = gDSoundModule;
    gDSoundModule = LoadLibraryA("dsound.dll");
    TempDir work;
    // The pack, and the ambient descriptions beside it.
    const std::string game = std::filesystem::path(LumoTest::SamplePack()).parent_path().string();
    std::filesystem::create_symlink(game + "/main.pak", work.Join("main.pak"));
    std::filesystem::create_directory_symlink(game + "/environmental", work.Join("environmental"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* {
        gLogSounds = true;
        return new SampleQuestApp();
    });
    DemoScript script;
    // The first name, the default in the box rubbed out; Play.
    for (int i = 0; i < 6; i++)
        script.Key(295 + i, SDLK_BACKSPACE);
    script.Text(305, "Anna").Key(310, SDLK_RETURN);
    PointAndClick(script, 320, &GameConfig::PlayX, &GameConfig::PlayY);
    // The comic: each saying typed at once by a click and its wait ended by
    // the next, "yes" while it asks.
    constexpr int32_t kComic = 382; // the book has turned to it
    script.Click(kComic + 105, 300, 300).Click(kComic + 111, 300, 300);
    script.Click(kComic + 228, 300, 300).Click(kComic + 234, 300, 300);
    script.Move(kComic + 250, 530, 555).Click(kComic + 260, 530, 555);
    script.Click(kComic + 266, 300, 300).Click(kComic + 272, 300, 300);
    // The greenhouse has come out of the dark: a hint (the player has three
    // charges), the hinted thing and the next found, the locked chest looked
    // over.
    constexpr int32_t kScene = 926;
    script.Move(kScene, 400, 100)
        .At(kScene + 2, ClickHintButton())
        .At(kScene + 12, ClickOn("find01"))
        .At(kScene + 22, ClickOn("find02"))
        .At(kScene + 32, ClickOn("chest", SDL_BUTTON_RIGHT));
    // The golden seeds, once the button is still: the second while the first
    // flies, the third once both have landed and the button has turned.
    script.At(kScene + 50, ClickOn("bullet01"))
        .At(kScene + 82, ClickOn("bullet02"))
        .At(kScene + 180, ClickOn("bullet03"));
    // The task board sent back up off the key; the key; while it flies into
    // the bar, the trellis: pegs 1 and 3 swapped, then 1 and 2. The last
    // thing found once the seeds are taken (the skip button that then swings
    // out takes no charges).
    constexpr int32_t kKey = kScene + 145;
    script.At(kKey - 32, ClickOnTaskBoard())
        .At(kKey, ClickOn("key"))
        .At(kKey + 5, ClickOn("peg01"))
        .At(kKey + 13, ClickOn("peg03"))
        .At(kKey + 21, ClickOn("peg01"))
        .At(kKey + 29, ClickOn("peg02"))
        .At(kKey + 45, ClickOn("find03"));
    // The key from the bar on the chest; the talk once Anna has come in:
    // each of its two sayings typed at once and its wait ended, "yes" in
    // between; the seeds searched once it is over.
    constexpr int32_t kChest = kKey + 65;
    script.At(kChest - 10, ClickOn("key")).At(kChest, ClickOn("chest"));
    for (int32_t at = kChest + 140; at <= kChest + 164; at += 6)
        script.At(at, Talk());
    constexpr int32_t kSeeds = kChest + 262;
    SearchTheSeeds(script, kSeeds);
    // The happy end's pause; the book back with the page done, turned to the
    // page it opened, whose scene (the end page's) comes up: the close box,
    // and "yes".
    constexpr int32_t kEnd = kSeeds + 1000;
    script.Close(kEnd).At(kEnd + 30, ClickYes());

    mRecorded = harness.Record(script, kMaxUpdates);
    const std::string saveFile =
        harness.DataFolder().Join("Quillon Games/DemoHarness" + std::to_string(getpid()) + "/players/ANNA/save.dat");
    if (std::filesystem::exists(saveFile))
        mSaveOnDisk = TempDir::ReadFile(saveFile);
    harness.mReplayDraws = true; // the hint button's focus follows what is drawn
    mReplayed = harness.Replay(kMaxUpdates);
    gLogSounds = false;
    std::filesystem::current_path(oldFolder);
    gDSoundModule = oldModule;
    ModuleTestReset();
    AudioMixerSetSink(AudioSinkKind::Sdl);
}

// From the name to the greenhouse, every step of the page to its happy end,
// and the book back with the page done and the next one open, in that order.
void EveryStepInOrder(const DemoRun& run)
{
    EXPECT_TRUE(run.mBoxes.empty()) << run.mBoxes.front();
    EXPECT_TRUE(run.mShutDown);
    EXPECT_LT(run.mUpdates, kMaxUpdates);
    const int chime = SoundId(run, "quests/room1/chime");
    ASSERT_GE(chime, 0);
    const std::string chimes = FormatString("sound voice %d play loop 0", chime);
    const std::vector<std::string> steps = {
        // The name asked for and taken; Play turns to the comic, which asks
        // and, done, opens the greenhouse's page.
        "panel name, player Player", "panel none, player Anna",
        "page 2 shown, quest images\\Logo\\game.scr, scene comic1 Reading", "scene comic1 Asking",
        "pages done 2, open 0 1 2 3 5",
        // The greenhouse loaded on its page; then up, the book away.
        "page 3 shown, quest quests\\room1\\game.scr shown", "message gh_entered",
        "page 3 hidden, quest quests\\room1\\game.scr shown", "message scene_is_ready",
        // The hint takes a charge and glows over the first thing still hidden.
        "message HINT_CLICKED_cpp", "hint charges 2", "hint hints over find01",
        // Two things found, each with its chime; the locked chest looked over.
        "message find01_is_clicked", chimes, "message find02_is_clicked", chimes, "message chest_is_rclicked",
        "message chest_locked",
        // Two golden seeds make charges.
        "message bullet01_is_clicked", "hint charges 3", "message bullet02_is_clicked", "hint charges 4",
        // The task board up, the key clicked; the trellis untangled.
        "task board down", "task board not down", "message key_is_clicked", "message peg01_is_clicked",
        "message peg03_is_clicked", "message intersects", "message peg01_is_clicked", "message peg02_is_clicked",
        "message trellis_done",
        // The third seed; the last thing found.
        "message bullet03_is_clicked", "hint charges 5", "message find03_is_clicked", chimes,
        // The key, in the bar, used on the chest: Anna's talk, asked and answered.
        "message key_on_chest", "scene talk1 Asking", "scene talk1 Done", "message dialog_talk1_done",
        // The magnifier finds both things in the seeds.
        "message mg_loupe_obj_1_found", "message mg_loupe_obj_2_found", "message mg_loupe_done",
        // The happy end marks the page done; the book comes back on it, opens
        // the next page, turns to it and opens its scene, the end page's.
        "pages done 2 3, open 0 1 2 3 5", "notes ", "page 3 shown, quest quests\\room1\\game.scr,",
        "pages done 2 3, open 0 1 2 3 4 5", "page 4 shown", "page 4 hidden, quest quests\\the_end\\game.scr shown",
        // The close box asks; "yes" ends the game.
        "panel question", "end screen 800x600 "};
    EXPECT_EQ(MissingStep(run, steps), "");
    // The key flew into the bar before it was used; each seed's charge flew
    // into the button; the hint had something to show.
    EXPECT_LT(Seek(run, "message key_is_clicked"), Seek(run, "message key_picked"));
    EXPECT_LT(Seek(run, "message key_picked"), Seek(run, "message key_on_chest"));
    for (const char* seed : {"bullet01", "bullet02", "bullet03"}) {
        const size_t clicked = Seek(run, "message " + std::string(seed) + "_is_clicked");
        EXPECT_LT(Seek(run, "message " + std::string(seed) + "_picked", clicked), run.mLog.size()) << seed;
    }
    EXPECT_EQ(Seek(run, "nothing_to_hint"), run.mLog.size());
    // Each find chimed once, and nothing else did.
    EXPECT_EQ(Messages(run, {chimes.c_str()}).size(), 3u);

    // The page's notes as it is done: every step done, the magnifier put away.
    const std::vector<std::string> notes = Messages(run, {"notes "});
    ASSERT_EQ(notes.size(), 1u);
    for (const char* note : {"gh_ready", "find01_found", "find02_found", "find03_found", "gh_all_found",
                             "chest_examined", "key_taken", "trellis_untangled", "chest_opened", "gh_talked",
                             "gh_seeds_searched", "gh_seeds_sorted", "gh_ended"})
        EXPECT_NE(notes[0].find(" " + std::string(note)), std::string::npos) << note << " in " << notes[0];
    EXPECT_EQ(notes[0].find("mg_loupe_shown"), std::string::npos) << notes[0];
}

// The drip the ambient description adds plays in the greenhouse, placed and
// with its volume.
void TheDripIsHeard(const DemoRun& run)
{
    const int drip = SoundId(run, "ambients\\drip");
    ASSERT_GE(drip, 0);
    const size_t ready = Seek(run, "message scene_is_ready");
    const size_t played = Seek(run, FormatString("sound voice %d play loop 0", drip), ready);
    ASSERT_LT(played + 1, run.mLog.size());
    EXPECT_LT(played, Seek(run, "page 3 shown, quest quests\\room1\\game.scr,", ready));
    EXPECT_EQ(Text(run.mLog[played - 1]).rfind(FormatString("sound voice %d pan ", drip), 0), 0u);
    EXPECT_EQ(Text(run.mLog[played + 1]).rfind(FormatString("sound voice %d volume ", drip), 0), 0u);
}

// The happy end saved the game with the page done and the finds counted,
// and the quit on the end page saved it again so; the file on disk is the one
// written last.
void TheSaveHasThePageDone(const Session& s)
{
    const DemoRun& run = s.mRecorded;
    // Written by the happy end, after the magnifier's game and before the
    // book came back.
    const int32_t sorted = UpdateAt(run, Seek(run, "message mg_loupe_done"));
    const int32_t back = UpdateAt(run, Seek(run, "page 3 shown, quest quests\\room1\\game.scr,"));
    ASSERT_GE(sorted, 0);
    bool byTheHappyEnd = false;
    for (const std::string& write : run.mWriteOrder)
        if (write.find("players/ANNA/save.dat") != std::string::npos)
            byTheHappyEnd = byTheHappyEnd || (UpdateOf(write) >= sorted && UpdateOf(write) < back);
    EXPECT_TRUE(byTheHappyEnd);
    const std::string save = Written(run, "players/ANNA/save.dat");
    // After the four bytes of the header, five flags a page: open, done, ...
    ASSERT_GT(save.size(), 4u + 5u * 5u);
    auto flag = [&save](int page, int which) { return int(save[4 + 5 * page + which]); };
    EXPECT_EQ(flag(2, 1), 1); // the comic
    EXPECT_EQ(flag(3, 0), 1); // the greenhouse, open
    EXPECT_EQ(flag(3, 1), 1); // and done
    EXPECT_NE(save.find(std::string("\x08\x00gh_found\x03\x00\x00\x00", 14)), std::string::npos);
    EXPECT_EQ(s.mSaveOnDisk, save);
}

// The replay: the same log (sounds, messages, the notes and the last screen
// among them), the same save file, the same end.
void TheReplayIsTheSame(Session& s)
{
    EXPECT_EQ(s.mReplayed.mDesyncUpdate, -1) << s.mReplayed.mDesyncText;
    const std::string save = Written(s.mRecorded, "players/ANNA/save.dat");
    EXPECT_NE(save, "");
    EXPECT_EQ(Written(s.mReplayed, "players/ANNA/save.dat"), save);
    const std::vector<std::string> screen = Messages(s.mRecorded, {"end screen "});
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(Messages(s.mReplayed, {"end screen "}), screen);
    // The options file is the one write a replay skips (it keeps the
    // player's own volumes).
    for (DemoRun* run : {&s.mRecorded, &s.mReplayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(s.mRecorded, s.mReplayed), "");
}

} // namespace

TEST(SampleQuestDemoTest, FromThePlayButtonToTheHappyEndAndTheBookWithThePageDoneReplaysTheSame)
{
    Session session;
    {
        SCOPED_TRACE("every step in order");
        EveryStepInOrder(session.mRecorded);
    }
    {
        SCOPED_TRACE("the drip");
        TheDripIsHeard(session.mRecorded);
    }
    {
        SCOPED_TRACE("the save");
        TheSaveHasThePageDone(session);
    }
    {
        SCOPED_TRACE("the replay");
        TheReplayIsTheSame(session);
    }
}
