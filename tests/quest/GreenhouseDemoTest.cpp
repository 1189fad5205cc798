// Recorded sessions in the sample's greenhouse replay the same: messages
// update for update, files written, the notes and the picture of the scene at
// the end. The player plays the page to its happy end (the save keeps the
// same counters); found things fade out while the moth flies and the fern
// swings; the key sparkles as it is picked up; the drip and the chimes make
// the same sound calls; the scene brings up the task board and its welcome,
// and the locked chest talks while the scene takes no clicks.
#include "GreenhouseSteps.h"

#include "base/Common.h"
#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "game/GameApp.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "minigames/MGLoupe.h"
#include "game/config/ResourceIds.h"
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"
#include "platform/user/input_inject.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystem.h"
#include "support/BookSteps.h"
#include "support/DemoHarness.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

using namespace Lumo;
using namespace GreenhouseSteps;

namespace {


class Director;

// What a session adds to the run: something done on every update, and what
// is logged at its end, after the notes and the picture of the scene.
struct SessionHooks {
    int32_t mEndUpdate = 0;
    std::function<void(GameApp&)> mEachUpdate;
    std::function<void(GameApp&, Quest&)> mReport;
};

// Opens the greenhouse on the book's quest, as the book does once it has
// zoomed onto the page, and at the end notes what the scene holds.
class Director : public Widget {
public:
    GameApp* mApp;
    SessionHooks mHooks;
    bool mStarted = false;
    bool mEnded = false;

    Director(GameApp* app, SessionHooks hooks) : mApp(app), mHooks(std::move(hooks))
    {
        mVisible = false;
        mHittable = false;
    }

    void Update() override
    {
        QuestBase* quest = mApp->mQuests[0];
        if (mHooks.mEachUpdate)
            mHooks.mEachUpdate(*mApp);
        if (!mStarted && mApp->mUpdateCount >= kSceneUpdate) {
            mStarted = true;
            LumoTest::OpenSceneAsTheBook(mApp, quest, "quests\\room1\\");
            mApp->mWidgetManager->BringToFront(quest);
            // The mini-games stay above the scene, as the game made them.
            for (MiniGameWidget* game : mApp->mMiniGames)
                mApp->mWidgetManager->BringToFront(game);
            DemoHarness::Log("greenhouse");
        }
        if (mStarted && !mEnded && mApp->mUpdateCount >= mHooks.mEndUpdate) {
            mEnded = true;
            DemoHarness::Log(LumoTest::NotesLine(quest));
            int slot = mApp->mCounterMap.count("gh_found") ? mApp->mCounterMap["gh_found"] : -1;
            if (slot >= 0)
                DemoHarness::Log("gh_found " + std::to_string(mApp->mCounters[slot].mValue));
            DemoHarness::Log("screen " + LumoTest::SceneHash(mApp, quest, false));
            if (mHooks.mReport)
                mHooks.mReport(*mApp, *static_cast<Quest*>(quest));
        }
    }
};

class GreenhouseApp : public LumoTest::SessionApp {
public:
    SessionHooks mHooks;

    LoggingSounds* mLoggingSounds = nullptr; // owned as the sound manager

    explicit GreenhouseApp(SessionHooks hooks) : mHooks(std::move(hooks)) { mReturningPlayer = true; }

    // Sound on the mixer's null sink, each call logged; before Init.
    void LogSounds()
    {
        mLoggingSounds = new LoggingSounds(new DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false));
        mSoundManager = mLoggingSounds;
    }
    MusicInterface* CreateMusicInterface(HWND window) override
    {
        return mLoggingSounds ? new LoggingMusic() : GameApp::CreateMusicInterface(window);
    }
    Widget* MakeWatch() override { return new Director(this, mHooks); }
};

// A session that ends at the update, with nothing more to do or log.
SessionHooks EndAt(int32_t update)
{
    SessionHooks hooks;
    hooks.mEndUpdate = update;
    return hooks;
}

// The built game's folder: the sample pack and, loose beside it, the
// ambient sound descriptions.
std::string GameFolder()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return std::string(dir ? dir : "") + "/main/";
}

// The sample pack (with the ambient descriptions when asked) in a working folder of its own, for the length of a test.
class GreenhouseSession {
public:
    explicit GreenhouseSession(bool ambients = false) : mOldFolder(std::filesystem::current_path().string())
    {
        std::filesystem::create_symlink(GameFolder() + "main.pak", mWork.Join("main.pak"));
        if (ambients)
            std::filesystem::create_directory_symlink(GameFolder() + "environmental", mWork.Join("environmental"));
        std::filesystem::current_path(mWork.Path());
    }
    ~GreenhouseSession() { std::filesystem::current_path(mOldFolder); }

private:
    TempDir mWork;
    std::string mOldFolder;
};

// The scene as the game draws it now, into a picture of the screen's size.
std::unique_ptr<MemoryImage> DrawScene(GameApp& app, QuestBase* quest)
{
    auto screen = std::make_unique<MemoryImage>();
    screen->Create(app.mWidth, app.mHeight);
    Graphics g(screen.get());
    quest->Draw(&g);
    return screen;
}

uint32_t Rgb(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.mWidth + x] & 0xffffff;
}

// The same colour to the eye: no channel more than 24 levels apart (the
// drawing's rounding and faint sparkles stay under that; another picture does not).
bool NearColour(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24)
            return false;
    return true;
}

// What the player sees along the way, noted in the run's log: where the
// speech bubble and the task board, come down, stand against the things to
// find (a click meant for one must not be taken by them), whether the panel's middle
// is the board's wood, when the open chest shows against the talk, and, once
// the magnifier's close-up has stood a moment, every place of a thing of the
// room that shows something else than the close-up's own picture.
struct ScreenWatch {
    int32_t mCloseUpSeen = -1;
    bool mChestShown = false;
    bool mSayChecked = false;
    bool mTaskChecked = false;
    bool mBoardChecked = false;

    void Update(GameApp& app)
    {
        Quest* quest = static_cast<Quest*>(app.mQuests[0]);
        if (app.mUpdateCount < kSceneUpdate + 2 || !quest)
            return;
        MainPanel* panel = app.mMainPanel;
        if (!mSayChecked && panel && panel->mSayTime > 0.0) {
            mSayChecked = true;
            int over = 0;
            for (const char* name : {"find01", "find02", "find03", "key", "chest", "bullet01", "bullet02", "bullet03"}) {
                const QuestObject* o = quest->GetObjectRecord(name);
                const Rect r((int)o->mCorners[0].x, (int)o->mCorners[0].y, o->mWidth, o->mHeight);
                if (Rect::Intersection(r, panel->mSayRect).mWidth > 0) {
                    DemoHarness::Log(std::string("bubble over ") + name);
                    over++;
                }
            }
            DemoHarness::Log(FormatString("bubble checked, %d over a thing", over));
        }
        if (!mTaskChecked && panel && panel->mTaskDown && panel->mTaskAnim == 0 && panel->mBoardSpeed == 0.0) {
            mTaskChecked = true;
            const Rect board((int)panel->mBoardRect[0], (int)panel->mBoardRect[1], (int)panel->mBoardRect[2],
                             (int)panel->mBoardRect[3]);
            int over = 0;
            for (const char* name : {"find01", "find02", "find03", "key", "chest", "bullet01", "bullet02", "bullet03"}) {
                const QuestObject* o = quest->GetObjectRecord(name);
                const Rect r((int)o->mCorners[0].x, (int)o->mCorners[0].y, o->mWidth, o->mHeight);
                over += Rect::Intersection(r, board).mWidth > 0;
            }
            DemoHarness::Log(FormatString("task board down, %d over a thing", over));
        }
        if (!mBoardChecked && app.mUpdateCount == kSceneUpdate + 100) {
            mBoardChecked = true;
            std::unique_ptr<MemoryImage> screen = DrawScene(app, quest);
            auto* board = dynamic_cast<MemoryImage*>(IMAGE_HUD_BOARD);
            const int boardY = app.mConfig.Main_y;
            int other = 0;
            for (int y = boardY + 30; y < 600; y += 10)
                other += !NearColour(Rgb(*screen, 520, y), board->GetBits()[(y - boardY) * board->mWidth + 520]);
            DemoHarness::Log(FormatString("panel middle: %d rows not the board's wood", other));
        }
        const QuestObject* open = quest->GetObjectRecord("chest_open");
        if (!mChestShown && open && open->mVisible) {
            mChestShown = true;
            DemoHarness::Log("chest opens");
        }
        MGLoupe* loupe = static_cast<MGLoupe*>(app.mMGLoupe);
        if (mCloseUpSeen < 0 && loupe->mVisible)
            mCloseUpSeen = app.mUpdateCount;
        if (mCloseUpSeen < 0 || app.mUpdateCount != mCloseUpSeen + 5)
            return;
        std::unique_ptr<MemoryImage> screen = DrawScene(app, quest);
        auto* closeUp = dynamic_cast<MemoryImage*>(quest->GetObjectRecord("MG_BG")->mImage);
        int points = 0, covered = 0;
        for (const char* name : {"sign", "candle", "water", "fern", "chest_open", "trellis", "peg01", "peg02", "peg03",
                                 "peg04", "find01", "find02", "find03", "bullet01", "bullet02", "bullet03"}) {
            const QuestObject* o = quest->GetObjectRecord(name);
            const int x = (int)(o->mCorners[0].x + o->mCorners[2].x) / 2, y = (int)(o->mCorners[0].y + o->mCorners[2].y) / 2;
            // Away from the lens, the task line at the top and the panel.
            if (std::abs(x - loupe->mLensX) < 120 && std::abs(y - loupe->mLensY) < 120)
                continue;
            if (y < 40 || y >= app.mConfig.Main_y)
                continue;
            points++;
            if (!NearColour(Rgb(*screen, x, y), closeUp->GetBits()[y * closeUp->mWidth + x])) {
                DemoHarness::Log(std::string("close-up covered by ") + name);
                covered++;
            }
        }
        DemoHarness::Log(FormatString("close-up: %d places, %d covered", points, covered));
    }
};

TEST(GreenhouseDemoTest, PlayedToItsHappyEndReplaysTheSame)
{
    constexpr int32_t kTalk = kSceneUpdate + 360;
    constexpr int32_t kSeeds = kTalk + 440;
    constexpr int32_t kEnd = kSeeds + 520;
    GreenhouseSession session;
    DemoHarness harness([]() -> LumoAppBase* {
        SessionHooks hooks = EndAt(kEnd);
        auto watch = std::make_shared<ScreenWatch>();
        hooks.mEachUpdate = [watch](GameApp& app) { watch->Update(app); };
        return new GreenhouseApp(hooks);
    });
    DemoScript script;
    script.Move(kSceneUpdate + 20, 400, 100)
        .At(kSceneUpdate + 40, ClickOn("find01"))
        .At(kSceneUpdate + 80, ClickOn("find02"))
        .At(kSceneUpdate + 120, ClickOn("chest", SDL_BUTTON_RIGHT))
        .At(kSceneUpdate + 160, ClickOn("find03"))
        // The task board, come down by itself, is sent back up.
        .At(kSceneUpdate + 210, ClickOnTaskBoard())
        .At(kSceneUpdate + 250, ClickOn("key"))
        // Settled in the inventory bar: taken from there and used on the chest.
        .At(kTalk - 40, ClickOn("key"))
        .At(kTalk, ClickOn("chest"));
    for (int32_t at = kTalk + 100; at <= kTalk + 400; at += 60)
        script.At(at, Talk());
    SearchTheSeeds(script, kSeeds);
    script.Close(kEnd + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);

    // What the player did reached the script, and the page ended well.
    const std::vector<std::string> played = {
        "message find01_is_clicked", "message find02_is_clicked", "message chest_is_rclicked",
        "message find03_is_clicked", "message key_is_clicked",    "message key_picked",
        "message key_is_clicked",    "message key_on_chest",      "message key_on",
        "message dialog_talk1_done"};
    std::vector<std::string> seen;
    for (const std::string& m : Messages(recorded, {"message find0", "message chest_is", "message key_", "message dialog_talk"}))
        if (m.find("_is_over") == std::string::npos && m.find("_is_dropped") == std::string::npos)
            seen.push_back(m);
    EXPECT_EQ(seen, played);
    const std::vector<std::string> end = Messages(recorded, {"notes", "gh_found"});
    ASSERT_EQ(end.size(), 2u);
    for (const char* note : {"find01_found", "find02_found", "find03_found", "gh_all_found", "chest_examined",
                             "key_taken", "chest_opened", "gh_talked", "gh_seeds_sorted", "gh_ended"})
        EXPECT_NE(end[0].find(note), std::string::npos) << end[0];
    // The magnifier found both things in the seeds and was put away.
    EXPECT_EQ(Messages(recorded, {"message mg_loupe"}),
              (std::vector<std::string>{"message mg_loupe_obj_1_found", "message mg_loupe_obj_2_found",
                                        "message mg_loupe_done"}));
    EXPECT_EQ(end[0].find("mg_loupe_shown"), std::string::npos) << end[0];
    EXPECT_EQ(end[1], "gh_found 3");
    // What the player saw: the speech bubble over no thing to find, the
    // panel's middle of the board's wood, the chest opening after the talk,
    // and the close-up of the seeds with nothing of the room over it.
    EXPECT_EQ(Messages(recorded, {"bubble "}), std::vector<std::string>{"bubble checked, 0 over a thing"});
    EXPECT_EQ(Messages(recorded, {"task board down"}), std::vector<std::string>{"task board down, 0 over a thing"});
    EXPECT_EQ(Messages(recorded, {"panel middle"}),
              std::vector<std::string>{"panel middle: 0 rows not the board's wood"});
    auto updateOf = [&recorded](const std::string& text) {
        for (const std::string& line : recorded.mLog)
            if (line.find(": " + text) != std::string::npos)
                return std::atoi(line.c_str());
        return -1;
    };
    ASSERT_GT(updateOf("message dialog_talk1_done"), 0);
    EXPECT_GE(updateOf("chest opens"), updateOf("message dialog_talk1_done"));
    const std::vector<std::string> closeUp = Messages(recorded, {"close-up"});
    ASSERT_FALSE(closeUp.empty());
    EXPECT_EQ(closeUp.back().rfind("close-up: ", 0), 0u) << closeUp.back();
    EXPECT_EQ(closeUp.back().find(", 0 covered"), closeUp.back().size() - 11) << ::testing::PrintToString(closeUp);
    EXPECT_GT(std::atoi(closeUp.back().substr(10).c_str()), 8) << closeUp.back();
    // happy_end saved the game, the counter of finds with it.
    const std::string save = Written(recorded, "save.dat");
    EXPECT_NE(save.find(std::string("\x08\x00gh_found\x03\x00\x00\x00", 14)), std::string::npos);
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    EXPECT_EQ(Written(replayed, "save.dat"), save);
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

// The found things fade out, the moth flies its looped curve and the fern
// swings: the replay ends on the same picture.
TEST(GreenhouseDemoTest, FadesTheMothsPathAndTheFernReplayToTheSameScreen)
{
    constexpr int32_t kEnd = kSceneUpdate + 260;
    SessionHooks hooks = EndAt(kEnd);
    hooks.mReport = [](GameApp&, Quest& quest) {
        for (const char* name : {"find01", "find02", "find03"}) {
            const QuestObject* o = quest.GetObjectRecord(name);
            DemoHarness::Log(FormatString("%s visible %d opacity %.2f", name, int(o->mVisible), o->mOpacity));
        }
        const QuestObject* moth = quest.GetObjectRecord("moth");
        DemoHarness::Log(FormatString("moth visible %d at %.1f %.1f", int(moth->mVisible), moth->mX, moth->mY));
        DemoHarness::Log(FormatString("fern turned %.2f", quest.GetObjectRecord("fern")->mRotation));
    };
    GreenhouseSession session;
    DemoHarness harness([hooks]() -> LumoAppBase* { return new GreenhouseApp(hooks); });
    DemoScript script;
    script.At(kSceneUpdate + 40, ClickOn("find01"))
        .At(kSceneUpdate + 200, ClickOn("find02"))
        .Close(kEnd + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);

    const std::vector<std::string> seen = Messages(recorded, {"find0", "moth ", "fern "});
    ASSERT_EQ(seen.size(), 5u) << ::testing::PrintToString(recorded.mLog);
    // Found long ago, found 60 ticks ago (faded out over 40), not found.
    EXPECT_EQ(seen[0], "find01 visible 0 opacity 0.00");
    EXPECT_EQ(seen[1], "find02 visible 0 opacity 0.00");
    EXPECT_EQ(seen[2], "find03 visible 1 opacity 1.00");
    // Out after its delay and away from where it started, on its way round.
    EXPECT_EQ(seen[3].substr(0, 15), "moth visible 1 ");
    EXPECT_NE(seen[3], "moth visible 1 at 700.0 100.0");
    EXPECT_NE(seen[4], "fern turned 0.00");
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

// The key sparkles as it flies into the inventory bar; the replay draws the
// same sparks.
TEST(GreenhouseDemoTest, TheKeySparklesTheSameInTheReplay)
{
    constexpr int32_t kEnd = kSceneUpdate + 310;
    SessionHooks hooks = EndAt(kEnd);
    hooks.mReport = [](GameApp&, Quest& quest) {
        const QuestObject* key = quest.GetObjectRecord("key");
        DemoHarness::Log(FormatString("key in inventory %d sparkling %d", int(key->mInInventory),
                                      int(key->mParticles && key->mParticles->IsAlive())));
    };
    GreenhouseSession session;
    DemoHarness harness([hooks]() -> LumoAppBase* { return new GreenhouseApp(hooks); });
    DemoScript script;
    // The task board, come down by itself, is sent back up; then the key.
    script.At(kSceneUpdate + 210, ClickOnTaskBoard()).At(kSceneUpdate + 250, ClickOn("key")).Close(kEnd + 20);
    DemoRun recorded = harness.Record(script, 3000);
    harness.mReplayDraws = true; // the screen is logged on the way
    DemoRun replayed = harness.Replay(3000);

    EXPECT_EQ(Messages(recorded, {"key in"}), std::vector<std::string>{"key in inventory 1 sparkling 1"});
    EXPECT_EQ(Messages(recorded, {"message key_picked"}).size(), 1u);
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    // The same sparks: the screen line is in both logs.
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

// Hard-edged, quick particles on the swinging fern and the candle: the redraw
// check (on for every recording) finds any pixel of them a pass leaves behind
// or does not draw, while they appear, fly, die, follow the fern, vanish with
// it and are replaced on the candle.
TEST(GreenhouseDemoTest, QuickParticlesMovedHiddenAndReplacedLeaveNothingBehind)
{
    constexpr int32_t kStart = kSceneUpdate + 230, kEnd = kStart + 180;
    SessionHooks hooks = EndAt(kEnd);
    hooks.mEachUpdate = [](GameApp& app) {
        auto* quest = static_cast<Quest*>(app.mQuests[0]);
        const int32_t now = app.mUpdateCount;
        if (now == kStart) {
            // Opaque squares that fly fast: one emitter moves with its system, the other stays.
            std::filesystem::create_directories("particles");
            FILE* f = std::fopen("particles/squares.xml", "w");
            ASSERT_NE(f, nullptr);
            std::fputs("<?xml version=\"1.0\"?>\n<Effect>\n", f);
            for (const char* posType : {"0", "1"})
                std::fprintf(f, R"(<ParticleEmitter>
  <GeneralSettings name="Squares" maxParticles="30" timeForGenerate="0.03" numGenerateParticle="1" minLifeTime="0.2" maxLifeTime="0.5"/>
  <VisualParams partType="0" posX="0" posY="0" startSize0="5" startSize1="11" endSize="3" typeResp="1" quadRespSizeX="0"
    quadRespSizeY="0" sphereRespRad="12" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="0"
    color1R="1" color1G="0" color1B="1" color1A="1" color2R="0" color2G="1" color2B="1" color2A="1"
    color3R="1" color3G="1" color3B="0" color3A="1" dtColor="0.5" dtAlpha="0.5"/>
  <MovingAandDynamic startAngleMove0="0" startAngleMove1="6.28" startSpeed0="80" startSpeed1="120" acceleration0="0"
    acceleration1="0" posType="%s" speedRotation="0" bRotateMoveVector="0"/>
  <GravityAndPhisic gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"/>
</ParticleEmitter>
)", posType);
            std::fputs("</Effect>\n", f);
            std::fclose(f);
            quest->Execute("add_ps fern particles/squares.xml center");
            quest->Execute("add_ps candle particles/squares.xml center");
        }
        if (now == kStart + 60)
            quest->Execute("hide fern");
        if (now == kStart + 80)
            quest->Execute("add_ps candle particles/squares.xml center");
        if (now == kStart + 40 || now == kStart + 120) {
            const QuestObject* candle = quest->GetObjectRecord("candle");
            const QuestObject* fern = quest->GetObjectRecord("fern");
            DemoHarness::Log(FormatString("squares on the fern %d on the candle %d",
                                          fern->mParticles && fern->mParticles->IsAlive() && fern->mVisible,
                                          candle->mParticles && candle->mParticles->IsAlive()));
        }
    };
    GreenhouseSession session;
    DemoHarness harness([hooks]() -> LumoAppBase* { return new GreenhouseApp(hooks); });
    harness.mCheckRedraws = true; // in the sanitizer builds too: it is what this session is for
    DemoScript script;
    // The task board, come down by itself, is sent back up first.
    script.At(kSceneUpdate + 210, ClickOnTaskBoard()).Close(kEnd + 20);
    DemoRun recorded = harness.Record(script, 3000);

    EXPECT_EQ(Messages(recorded, {"squares"}), (std::vector<std::string>{"squares on the fern 1 on the candle 1",
                                                                         "squares on the fern 0 on the candle 1"}));
    EXPECT_TRUE(recorded.mBoxes.empty()) << ::testing::PrintToString(recorded.mBoxes);
    EXPECT_TRUE(recorded.mRedrawFaults.empty());
    // Most passes while they fly were checked.
    EXPECT_GT(recorded.mRedrawPassesChecked, 60);
}

// The greenhouse drips and chimes: the replay makes the same sound calls,
// the random volume, pan and delay of the drip included.
TEST(GreenhouseDemoTest, TheDripAndTheChimesMakeTheSameSoundCallsInTheReplay)
{
    constexpr int32_t kEnd = kSceneUpdate + 330; // the drip starts within 3 seconds
    AudioMixerSetSink(AudioSinkKind::Null);
    HMODULE oldModule = gDSoundModule;
    gDSoundModule = LoadLibraryA("dsound.dll");
    SessionHooks hooks = EndAt(kEnd);
    hooks.mEachUpdate = [](GameApp& app) {
        gLogSounds = app.mUpdateCount >= kSceneUpdate;
        // The sink's time moves on with the game's: 10 ms an update.
        static_cast<GreenhouseApp&>(app).mLoggingSounds->Mixer()->Advance(220);
    };
    std::vector<std::string> recordedSounds, replayedSounds;
    {
        GreenhouseSession session(true);
        DemoHarness harness([hooks]() -> LumoAppBase* {
            gLogSounds = false; // until the scene opens
            auto* app = new GreenhouseApp(hooks);
            app->LogSounds();
            return app;
        });
        DemoScript script;
        script.At(kSceneUpdate + 40, ClickOn("find01"))
            .At(kSceneUpdate + 100, ClickOn("find03"))
            .Close(kEnd + 20);
        DemoRun recorded = harness.Record(script, 3000);
        DemoRun replayed = harness.Replay(3000);
        gLogSounds = false;
        recordedSounds = Messages(recorded, {"sound "});
        replayedSounds = Messages(replayed, {"sound "});
        EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
        EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
        for (DemoRun* run : {&recorded, &replayed})
            run->ForgetWrites("options.bin");
        EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
    }
    gDSoundModule = oldModule;
    ModuleTestReset();
    AudioMixerSetSink(AudioSinkKind::Sdl);

    EXPECT_EQ(recordedSounds, replayedSounds);
    // The chime is loaded with the scene and played on each find; the drip,
    // described beside the game, plays with its own pan and volume; the
    // greenhouse's music fades in.
    auto idOf = [&recordedSounds](const std::string& loaded) {
        for (const std::string& line : recordedSounds)
            if (line.compare(0, loaded.size(), loaded) == 0)
                return std::stoi(line.substr(loaded.size()));
        return -1;
    };
    const int chime = idOf("sound find or load quests/room1/chime: ");
    const int drip = idOf("sound find or load ambients\\drip: ");
    ASSERT_GE(chime, 0);
    ASSERT_GE(drip, 0);
    auto count = [&recordedSounds](const std::string& line) {
        return std::count(recordedSounds.begin(), recordedSounds.end(), line);
    };
    EXPECT_EQ(count(FormatString("sound voice %d play loop 0", chime)), 2);
    EXPECT_EQ(count(FormatString("sound voice %d play loop 0", drip)), 1);
    const auto played = std::find(recordedSounds.begin(), recordedSounds.end(),
                                  FormatString("sound voice %d play loop 0", drip));
    ASSERT_NE(played, recordedSounds.end());
    const std::string pan = FormatString("sound voice %d pan ", drip);
    const std::string volume = FormatString("sound voice %d volume ", drip);
    EXPECT_EQ(played[-1].substr(0, pan.size()), pan);
    EXPECT_EQ(played[1].substr(0, volume.size()), volume);
    EXPECT_EQ(count("sound music load 4 music/greenhouse.ogg"), 1);
    EXPECT_EQ(count("sound music fade in 4 -1 0.002 0"), 1);
}

// The trellis in the corner: the player swaps pegs 1 and 3 (the strings still
// cross), then pegs 1 and 2, which untangles them; the replay posts the same.
TEST(GreenhouseDemoTest, UntanglingTheTrellisReplaysTheSame)
{
    constexpr int32_t kEnd = kSceneUpdate + 260;
    GreenhouseSession session;
    DemoHarness harness([]() -> LumoAppBase* { return new GreenhouseApp(EndAt(kEnd)); });
    DemoScript script;
    script.Move(kSceneUpdate + 20, 400, 300)
        .At(kSceneUpdate + 40, ClickOn("peg01"))
        .At(kSceneUpdate + 80, ClickOn("peg03"))
        .At(kSceneUpdate + 120, ClickOn("peg01"))
        .At(kSceneUpdate + 160, ClickOn("peg02"))
        .Close(kEnd + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);

    std::vector<std::string> seen;
    for (const std::string& m : Messages(recorded, {"message peg0", "message intersect", "message trellis_done"}))
        if (m.compare(0, 12, "message peg0") != 0 || m.find("_is_clicked") != std::string::npos)
            seen.push_back(m.substr(8));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "peg01_is_clicked", "peg03_is_clicked", "intersects", "intersected_02_03",
                        "intersected_04_01", "intersects", "intersected_04_01", "intersected_02_03",
                        "peg01_is_clicked", "peg02_is_clicked", "trellis_done"}));
    const std::vector<std::string> end = Messages(recorded, {"notes"});
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NE(end[0].find("trellis_untangled"), std::string::npos) << end[0];
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    EXPECT_TRUE(recorded.mShutDown);

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

// What the scene shows around itself, logged as it changes: the task board,
// the say bubble, the input lock and the page's end.
struct PanelWatch {
    const GameApp* mApp = nullptr; // the run watched
    bool mBoardDown = false;
    std::string mSayId;
    bool mLocked = false;
    bool mPageEnded = false;

    void Update(GameApp& app)
    {
        if (mApp != &app) {
            *this = PanelWatch();
            mApp = &app;
        }
        const MainPanel* panel = app.mMainPanel;
        const QuestBase* quest = app.mQuests[0];
        const Page* page = app.mPage;
        if (!panel || !quest || !page)
            return;
        const bool boardDown = panel->mTaskDown && panel->mBoardSpeed == 0.0;
        if (boardDown != mBoardDown)
            DemoHarness::Log(boardDown ? "task board down" : "task board up");
        if (panel->mSayId != mSayId)
            DemoHarness::Log(panel->mSayId.empty() ? "say over" : "say " + panel->mSayId);
        const bool locked = quest->mLockCountdown > 0.0;
        if (locked != mLocked)
            DemoHarness::Log(locked ? "locked" : "lock over");
        if (page->mEnded && !mPageEnded)
            DemoHarness::Log("page " + std::to_string(page->mCurPage) + " ended");
        mBoardDown = boardDown;
        mSayId = panel->mSayId;
        mLocked = locked;
        mPageEnded = page->mEnded;
    }
};

TEST(GreenhouseDemoTest, TheSceneDrivesThePanelTheLockedChestTalksUnderALockAndThePageEndsDone)
{
    constexpr int32_t kChest = kSceneUpdate + 340; // the welcome, said once the scene is uncovered, is over
    constexpr int32_t kOpen = kChest + 260;
    constexpr int32_t kEnd = kOpen + 960;
    SessionHooks hooks = EndAt(kEnd);
    auto watch = std::make_shared<PanelWatch>();
    hooks.mEachUpdate = [watch](GameApp& app) { watch->Update(app); };
    GreenhouseSession session;
    DemoHarness harness([hooks]() -> LumoAppBase* { return new GreenhouseApp(hooks); });
    DemoScript script;
    script.Move(kSceneUpdate + 20, 400, 100)
        .At(kSceneUpdate + 40, ClickOn("find01"))
        .At(kSceneUpdate + 210, ClickOnTaskBoard())
        // The locked chest talks; meanwhile a click on a hidden thing finds nothing.
        .At(kChest, ClickOn("chest"))
        .At(kChest + 5, ClickOn("find02"))
        .At(kChest + 60, Talk())
        .At(kChest + 120, Talk())
        .At(kChest + 140, ClickOn("find02"))
        .At(kChest + 160, ClickOn("key"))
        .At(kChest + 180, ClickOn("find03"))
        .At(kOpen - 20, ClickOn("key"))
        .At(kOpen, ClickOn("chest"));
    for (int32_t at = kOpen + 100; at <= kOpen + 400; at += 60)
        script.At(at, Talk());
    SearchTheSeeds(script, kOpen + 440);
    script.Close(kEnd + 20);
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);

    const std::vector<std::string> seen =
        Messages(recorded, {"task board", "say ", "lock", "page ", "message find02_is_clicked",
                            "message chest_is_clicked", "message dialog_string_done", "message unlocked",
                            "message dialog_talk1_done"});
    const std::vector<std::string> expected = {
        "say $welcome", "task board down", "task board up", "say over",
        // The chest's words, under the lock: the click on find02 reaches nothing.
        "message chest_is_clicked", "locked", "message dialog_string_done", "message unlocked", "lock over",
        "message find02_is_clicked", "message dialog_talk1_done", "page 0 ended"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();

    // The save that happy_end wrote has the page done: the second of its five
    // flags, after the four bytes of the header.
    const std::string save = Written(recorded, "save.dat");
    ASSERT_GT(save.size(), 6u);
    EXPECT_EQ(save[4 + 1], 1);

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    EXPECT_EQ(Written(replayed, "save.dat"), save);
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

} // namespace
