// A recorded session of the scene builder's tools in the sample greenhouse,
// on the copy of the sample pack with debug mode on: Alt+T and a click take
// the flying moth on the pointer, the Alt keys nudge and turn it, a right
// click drops it and Alt+T leaves MOVE mode; Alt+P and a click read its path
// into the curve, point 0 is dragged to a new place and Alt+3 writes the path
// back and starts it again. The log notes every key with how far it moved and
// turned the moth, the tools' state, the curve and the path whenever they
// change, and the moth's place and path clock at every update; the replay
// gives the same log, files and last screen.
#include "ArcadeDemo.h"

#include "base/Common.h"
#include "game/seams/PathCurve.h"
#include "platform/user/input_inject.h"
#include "platform/user/win32_user.h"
#include "quest/Quest.h"
#include "support/GameShell.h"
#include "support/RecordedSession.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

constexpr int32_t kSceneUpdate = 150; // the splash and the logos are over

Quest* Scene()
{
    return static_cast<Quest*>(static_cast<GameApp*>(gAppBase)->mQuests[0]);
}

// Notes every key the quest is given with how far it moved and turned the moth.
class KeyLoggingQuest : public Quest {
public:
    using Quest::Quest;
    void KeyDown(int keyCode) override
    {
        const QuestObject* moth = GetObjectRecord("moth");
        if (!moth) {
            Quest::KeyDown(keyCode);
            return;
        }
        const double x = moth->mX, y = moth->mY, turn = moth->mRotation;
        Quest::KeyDown(keyCode);
        DemoHarness::Log(FormatString("key %d mode %d: moved %g,%g turned %g", keyCode, mDevMode, moth->mX - x,
                                      moth->mY - y, moth->mRotation - turn));
    }
};

// Opens the greenhouse as the book does and notes the tools' mode, pick and
// held object, the moth's turn, the curve and the moth's path whenever they
// change, and the moth's place and path clock at every update.
class Director : public Widget {
public:
    GameApp* mApp;
    bool mStarted = false;
    std::map<std::string, std::string> mLast;

    explicit Director(GameApp* app) : mApp(app)
    {
        mVisible = false;
        mHittable = false;
    }

    void LogChange(const std::string& what, const std::string& now)
    {
        if (mLast[what] != now)
            DemoHarness::Log(what + " " + now);
        mLast[what] = now;
    }

    void Update() override
    {
        Quest* quest = static_cast<Quest*>(mApp->mQuests[0]);
        if (!mStarted && mApp->mUpdateCount >= kSceneUpdate) {
            mStarted = true;
            LumoTest::OpenSceneAsTheBook(mApp, quest, "quests\\room1\\");
            mApp->mWidgetManager->BringToFront(quest);
            for (MiniGameWidget* game : mApp->mMiniGames)
                mApp->mWidgetManager->BringToFront(game);
            DemoHarness::Log("greenhouse");
        }
        if (!mStarted)
            return;
        const QuestObject* moth = quest->GetObjectRecord("moth");
        if (!moth)
            return;
        const bool held = quest->mHeldObject >= 0 && quest->mHeldObject < kQuestObjectCapacity;
        LogChange("tools", FormatString("mode %d picked %s held %s", quest->mDevMode,
                                        quest->mDevPicked ? quest->mDevPicked->mName.c_str() : "-",
                                        held ? quest->mObjects[quest->mHeldObject].mName.c_str() : "-"));
        LogChange("turn", FormatString("%.2f", moth->mRotation));
        std::string curve = "-";
        if (PathCurve* c = quest->mPathCurve) {
            curve = FormatString("%d closed %d:", c->GetPointCount(), int(c->IsClosed()));
            for (int i = 0; i < c->GetPointCount(); i++)
                curve += FormatString(" %d,%d@%d", c->GetPoint(i).x, c->GetPoint(i).y, c->GetTime(i));
            if (c->IsClosed())
                curve += FormatString(" closing@%d", c->GetTime(-1));
        }
        LogChange("curve", curve);
        std::string path = FormatString("%zu:", moth->mPathPointsX.size());
        for (size_t i = 0; i < moth->mPathPointsX.size(); i++)
            path += FormatString(" %.0f,%.0f@%.0f", moth->mPathPointsX[i], moth->mPathPointsY[i],
                                 i < moth->mPathTimes.size() ? moth->mPathTimes[i] : -1.0);
        LogChange("path", path);
        DemoHarness::Log(FormatString("moth %.2f,%.2f clock %.2f crawling %d shown %d", moth->mX, moth->mY,
                                      moth->mPathClock, int(moth->mCrawling), int(moth->mVisible)));
    }
};

class DevToolsApp : public LumoTest::SessionApp {
public:
    DevToolsApp() { mReturningPlayer = true; }
    QuestBase* CreateQuest(int index) override
    {
        Quest* quest = new KeyLoggingQuest(this, index);
        quest->mMiniGames = &mMiniGameRegistry;
        return quest;
    }
    Widget* MakeWatch() override { return new Director(this); }
    void MainLoopFinished() override
    {
        DemoHarness::Log("end screen " + LumoTest::ScreenHash(this));
        SessionApp::MainLoopFinished();
    }
};

// A key with Alt held, as the tools want them.
DemoScript& AltKey(DemoScript& script, int32_t update, SDL_Keycode key)
{
    return script.KeyDown(update, SDLK_LALT).Key(update + 2, key).KeyUp(update + 4, SDLK_LALT);
}

// A click with the button on the moth where it is flying now.
DemoScript::Event ClickOnTheMoth(int sdlButton)
{
    return [sdlButton](HWND w) {
        const QuestObject* o = Scene()->GetObjectRecord("moth");
        ASSERT_NE(o, nullptr);
        const int x = (int)o->mCorners[0].x + o->mWidth / 2;
        const int y = (int)o->mCorners[0].y + o->mHeight / 2;
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, sdlButton, true, x, y);
        InjectMouseButton(w, sdlButton, false, x, y);
    };
}

std::string Text(const std::string& line)
{
    return line.substr(line.find(": ") + 2);
}

// The texts after the word of the log's lines that start with it, with their updates.
std::vector<std::pair<int32_t, std::string>> Lines(const DemoRun& run, const std::string& word)
{
    std::vector<std::pair<int32_t, std::string>> lines;
    for (const std::string& line : run.mLog)
        if (Text(line).compare(0, word.size() + 1, word + " ") == 0)
            lines.emplace_back(ArcadeTest::UpdateOf(line), Text(line).substr(word.size() + 1));
    return lines;
}

// The last text of the word's lines before the update; empty when none.
std::string LastBefore(const DemoRun& run, const std::string& word, int32_t update)
{
    std::string last;
    for (const auto& line : Lines(run, word))
        if (line.first < update)
            last = line.second;
    return last;
}

struct MothAt {
    int32_t mUpdate = -1; // -1: no line
    double mX = 0, mY = 0, mClock = 0;
    std::string mClockText;
    int mCrawling = 0;
};

// The moth's lines, in order.
std::vector<MothAt> MothLines(const DemoRun& run)
{
    std::vector<MothAt> lines;
    for (const auto& line : Lines(run, "moth")) {
        MothAt at;
        char clock[32] = {};
        int shown = 0;
        if (std::sscanf(line.second.c_str(), "%lf,%lf clock %31s crawling %d shown %d", &at.mX, &at.mY, clock,
                        &at.mCrawling, &shown) != 5) {
            ADD_FAILURE() << line.second;
            continue;
        }
        at.mUpdate = line.first;
        at.mClockText = clock;
        at.mClock = std::atof(clock);
        lines.push_back(at);
    }
    return lines;
}

double Distance(const MothAt& at, double x, double y)
{
    return std::hypot(at.mX - x, at.mY - y);
}

struct PathDot {
    int mX, mY, mTime;
};

// "6: 700,100@0 480,60@300 ..." taken apart.
std::vector<PathDot> PathDots(const std::string& text)
{
    std::vector<PathDot> dots;
    size_t at = text.find(':');
    while (at != std::string::npos && (at = text.find(' ', at + 1)) != std::string::npos) {
        PathDot d{};
        if (std::sscanf(text.c_str() + at + 1, "%d,%d@%d", &d.mX, &d.mY, &d.mTime) != 3)
            break;
        dots.push_back(d);
    }
    return dots;
}

// The curve's line for a closed path: its points without the closing one, each
// with the time since the one before, and the closing time.
std::string ClosedCurveOf(const std::vector<PathDot>& path)
{
    std::string text = FormatString("%zu closed 1:", path.size() - 1);
    for (size_t i = 0; i + 1 < path.size(); i++)
        text += FormatString(" %d,%d@%d", path[i].mX, path[i].mY, path[i].mTime - (i ? path[i - 1].mTime : 0));
    return text + FormatString(" closing@%d", path.back().mTime - path[path.size() - 2].mTime);
}

std::string PathText(const std::vector<PathDot>& path)
{
    std::string text = FormatString("%zu:", path.size());
    for (const PathDot& d : path)
        text += FormatString(" %d,%d@%d", d.mX, d.mY, d.mTime);
    return text;
}

TEST(DevToolsDemoTest, TheMothNudgedInMoveModeAndItsPathEditedAndRestartedReplayTheSame)
{
    constexpr int32_t kMove = kSceneUpdate + 340; // the moth is out, the welcome (said once the scene is uncovered) over
    constexpr int32_t kDrop = kMove + 70;
    constexpr int32_t kLeave = kMove + 150;
    constexpr int32_t kPath = kLeave + 30;
    constexpr int32_t kRestart = kPath + 60; // Alt+3's key
    constexpr int32_t kEnd = kRestart + 120;
    struct Nudge {
        SDL_Keycode mKey;
        int mKeyCode;
        const char* mChange;
    };
    // Arrows while the moth is held, the turn keys after it is dropped.
    const Nudge moves[] = {
        {SDLK_RIGHT, VK_RIGHT, "moved 1,0 turned 0"}, {SDLK_RIGHT, VK_RIGHT, "moved 1,0 turned 0"},
        {SDLK_UP, VK_UP, "moved 0,-1 turned 0"},      {SDLK_DOWN, VK_DOWN, "moved 0,1 turned 0"},
        {SDLK_LEFT, VK_LEFT, "moved -1,0 turned 0"},
    };
    const Nudge turns[] = {
        {SDLK_COMMA, VK_OEM_COMMA, "moved 0,0 turned 10"},   {SDLK_COMMA, VK_OEM_COMMA, "moved 0,0 turned 10"},
        {SDLK_PERIOD, VK_OEM_PERIOD, "moved 0,0 turned -10"}, {SDLK_LEFTBRACKET, VK_OEM_4, "moved 0,0 turned 1"},
        {SDLK_RIGHTBRACKET, VK_OEM_6, "moved 0,0 turned -1"}, {SDLK_LEFTBRACKET, VK_OEM_4, "moved 0,0 turned 1"},
    };
    const PathDot dragFrom{700, 100, 0}, dragTo{660, 130, 0};
    const std::string pack = ArcadeTest::DebugSamplePack();
    ASSERT_NE(pack, "");
    TempDir work;
    std::filesystem::create_symlink(pack, work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    DemoHarness harness([]() -> LumoAppBase* { return new DevToolsApp(); });
    DemoScript script;
    // MOVE mode; the moth clicked is taken and nudged; a right click drops it;
    // turned; MOVE mode left.
    AltKey(script, kMove, SDLK_t);
    script.At(kMove + 10, ClickOnTheMoth(SDL_BUTTON_LEFT));
    std::vector<std::pair<int32_t, const Nudge*>> nudges;
    for (const Nudge& n : moves)
        nudges.emplace_back(kMove + 20 + 8 * int32_t(nudges.size()), &n);
    for (const Nudge& n : turns)
        nudges.emplace_back(kDrop + 10 + 8 * int32_t(nudges.size() - std::size(moves)), &n);
    for (const auto& n : nudges)
        AltKey(script, n.first, n.second->mKey);
    script.At(kDrop, ClickOnTheMoth(SDL_BUTTON_RIGHT));
    AltKey(script, kLeave, SDLK_t);
    // PATH mode; the moth's path read into the curve; point 0 dragged to a
    // new place; Alt+3 writes and starts the path.
    AltKey(script, kPath, SDLK_p);
    script.At(kPath + 10, ClickOnTheMoth(SDL_BUTTON_LEFT));
    script.Move(kPath + 30, dragFrom.mX, dragFrom.mY);
    script.At(kPath + 32, [=](HWND w) { InjectMouseButton(w, SDL_BUTTON_LEFT, true, dragFrom.mX, dragFrom.mY); });
    script.Move(kPath + 34, 680, 115).Move(kPath + 36, dragTo.mX, dragTo.mY);
    script.At(kPath + 38, [=](HWND w) { InjectMouseButton(w, SDL_BUTTON_LEFT, false, dragTo.mX, dragTo.mY); });
    AltKey(script, kRestart - 2, SDLK_3);
    script.Close(kEnd);
    DemoRun recorded = harness.Record(script, kEnd + 300);
    DemoRun replayed = harness.Replay(kEnd + 300);
    std::filesystem::current_path(oldFolder);

    EXPECT_TRUE(recorded.mBoxes.empty()) << recorded.mBoxes.front();
    EXPECT_TRUE(recorded.mShutDown);
    ASSERT_NE(ArcadeTest::Find(recorded, "greenhouse"), "");

    // MOVE mode, the moth taken, dropped, no mode; PATH mode, the moth picked.
    std::vector<std::pair<int32_t, std::string>> tools = Lines(recorded, "tools");
    const std::vector<std::string> expected = {
        "mode 0 picked - held -",    "mode 1 picked - held -", "mode 1 picked moth held moth",
        "mode 1 picked moth held -", "mode 0 picked - held -", "mode 2 picked - held -",
        "mode 2 picked moth held -",
    };
    ASSERT_EQ(tools.size(), expected.size());
    const int32_t after[] = {kSceneUpdate, kMove, kMove + 10, kDrop, kLeave, kPath, kPath + 10};
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(tools[i].second, expected[i]);
        EXPECT_GE(tools[i].first, after[i]) << tools[i].second;
        EXPECT_LE(tools[i].first, after[i] + 10) << tools[i].second;
    }

    // Every nudge moved or turned the moth by its step, in MOVE mode.
    for (const auto& n : nudges) {
        const std::string key = FormatString("key %d mode 1: ", n.second->mKeyCode);
        const std::string line = ArcadeTest::Find(recorded, key, n.first);
        ASSERT_NE(line, "") << key << " at " << n.first;
        EXPECT_LE(ArcadeTest::UpdateOf(line), n.first + 4);
        EXPECT_EQ(Text(line), key + n.second->mChange);
    }
    // The turn stays; the path does not turn the moth.
    EXPECT_EQ(LastBefore(recorded, "turn", kLeave), "11.00");
    EXPECT_EQ(LastBefore(recorded, "turn", kEnd + 300), "11.00");

    // The click in PATH mode read the path into the curve: its points and
    // times, the closing point dropped (the path ends where it starts).
    const std::string oldPathText = LastBefore(recorded, "path", kRestart);
    const std::vector<PathDot> oldPath = PathDots(oldPathText);
    ASSERT_EQ(oldPath.size(), 6u) << oldPathText;
    EXPECT_EQ(oldPath.front().mX, dragFrom.mX);
    EXPECT_EQ(oldPath.front().mY, dragFrom.mY);
    const std::string picked = ArcadeTest::Find(recorded, "curve 5 ", kPath);
    ASSERT_NE(picked, "");
    EXPECT_EQ(ArcadeTest::UpdateOf(picked), tools[6].first);
    EXPECT_EQ(Text(picked), "curve " + ClosedCurveOf(oldPath));
    // Dragged: point 0 in its new place before Alt+3, the path still the old one.
    std::vector<PathDot> newPath = oldPath;
    newPath.front() = PathDot{dragTo.mX, dragTo.mY, oldPath.front().mTime};
    newPath.back() = PathDot{dragTo.mX, dragTo.mY, oldPath.back().mTime};
    EXPECT_EQ(LastBefore(recorded, "curve", kRestart), ClosedCurveOf(newPath));
    // Alt+3: the path written back with the dragged point and started again.
    const std::string written = ArcadeTest::Find(recorded, "path " + PathText(newPath), kRestart);
    ASSERT_NE(written, "");
    EXPECT_LE(ArcadeTest::UpdateOf(written), kRestart + 4);
    EXPECT_EQ(LastBefore(recorded, "path", kEnd + 300), PathText(newPath));

    const std::vector<MothAt> moth = MothLines(recorded);
    auto at = [&moth](int32_t update) {
        for (const MothAt& m : moth)
            if (m.mUpdate == update)
                return m;
        return MothAt();
    };
    // Out and flying when it was clicked in MOVE mode.
    EXPECT_TRUE(at(kMove + 10).mCrawling);
    EXPECT_GT(at(kMove + 10).mClock, 0.0);
    // The clock went back to 0 at Alt+3, from the middle of the old path.
    int32_t restart = -1;
    for (size_t i = 1; i < moth.size(); i++)
        if (moth[i].mUpdate >= kRestart && moth[i].mClock < moth[i - 1].mClock) {
            restart = moth[i].mUpdate;
            EXPECT_GT(moth[i - 1].mClock, double(oldPath[1].mTime));
            EXPECT_EQ(moth[i].mClock, 0.0);
            break;
        }
    ASSERT_NE(restart, -1) << "the path clock did not start again";
    EXPECT_LE(restart, kRestart + 4);
    // From then on the clock runs and the moth flies from the dragged point
    // toward the next one, away from where the old path had it at the same time.
    const MothAt* first = nullptr;
    const MothAt* last = nullptr;
    for (const MothAt& m : moth) {
        if (m.mUpdate < restart)
            continue;
        EXPECT_TRUE(m.mCrawling) << m.mUpdate;
        EXPECT_GE(m.mClock, last ? last->mClock : 0.0) << m.mUpdate;
        if (!first && m.mClock > 0.0)
            first = &m;
        last = &m;
    }
    ASSERT_TRUE(first && last);
    EXPECT_LT(first->mClock, 2.0);
    EXPECT_LT(Distance(*first, dragTo.mX, dragTo.mY), 1.0) << first->mX << "," << first->mY;
    EXPECT_GT(last->mClock, 90.0);
    EXPECT_LT(last->mClock, double(oldPath[1].mTime));
    EXPECT_LT(Distance(*last, oldPath[1].mX, oldPath[1].mY), Distance(*first, oldPath[1].mX, oldPath[1].mY));
    const MothAt* before = nullptr;
    for (const MothAt& m : moth)
        if (m.mUpdate < restart && m.mClockText == last->mClockText && !before)
            before = &m;
    ASSERT_NE(before, nullptr) << "the old path never had the clock " << last->mClockText;
    EXPECT_GT(std::hypot(last->mX - before->mX, last->mY - before->mY), 10.0);

    // The replay does the same.
    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
    EXPECT_NE(ArcadeTest::Find(recorded, "end screen "), "");
}

} // namespace
