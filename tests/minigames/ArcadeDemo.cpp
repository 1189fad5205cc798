#include "ArcadeDemo.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "game/seams/MiniGameWidget.h"
#include "game/dialogs/Pause.h"
#include "game/dialogs/ProfileDialogs.h"
#include "graphics/DDInterface.h"
#include "main/MainGameApp.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "resources/PakWriter.h"
#include "support/BookSteps.h"
#include "support/GameShell.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Lumo;
using LumoTest::LoggingQuest;

namespace ArcadeTest {

namespace {

// What the recording saw drawn (the replay draws only its last frames, so it
// is kept beside the logs, which the two runs compare).
std::vector<std::string> sSeen;

// The line's rectangle (its place, its width, 30 rows) on the last frame
// drawn; empty without a line or a screen.
struct LineArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    Color colour;
    std::vector<uint32_t> pixels;
};

LineArea LineAreaDrawn(GameApp* app)
{
    LineArea area;
    Quest* quest = dynamic_cast<Quest*>(app->mQuest);
    const QuestString* line = quest ? quest->GetStringRecord("$line") : nullptr;
    IDirectDrawSurface* screen = app->mDDInterface ? app->mDDInterface->mDrawSurface : nullptr;
    if (!line || !screen)
        return area;
    area.left = std::max(0, line->mX);
    area.top = std::max(0, line->mY);
    area.right = std::min(screen->DebugWidth(), line->mX + std::min(line->mWrapWidth, 800));
    area.bottom = std::min(screen->DebugHeight(), line->mY + 30);
    area.colour = line->mColor;
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            area.pixels.push_back(screen->DebugGetPixel(x, y));
    return area;
}

// The points of the line's rectangle in the line's colour on a frame where
// nothing covers it (shown), and those of them that an earlier frame did not
// show in that colour (hidden there).
void LinePoints(const LineArea& earlier, const LineArea& uncovered, int* shown, int* hidden)
{
    *shown = *hidden = 0;
    if (earlier.pixels.size() != uncovered.pixels.size())
        return;
    auto near = [&](uint32_t p) {
        return std::abs(int((p >> 16) & 0xFF) - uncovered.colour.mRed) <= 48 &&
               std::abs(int((p >> 8) & 0xFF) - uncovered.colour.mGreen) <= 48 &&
               std::abs(int(p & 0xFF) - uncovered.colour.mBlue) <= 48;
    };
    for (size_t i = 0; i < uncovered.pixels.size(); i++)
        if (near(uncovered.pixels[i])) {
            ++*shown;
            *hidden += !near(earlier.pixels[i]);
        }
}

// Feeds the recording's input and notes where the game stands whenever that
// changes; it lies at the bottom of the widget manager, where it keeps
// updating under modal panels.
class Watch : public Widget {
public:
    GameApp* mApp;
    int32_t mLimit;
    std::string mLast;

    Watch(GameApp* app, int32_t limit) : mApp(app), mLimit(limit)
    {
        mVisible = false;
        mHittable = false;
    }

    void Update() override
    {
        DemoHarness::FeedScript(mApp);
        // Past the session's end a panel's wait is ended (a failure, not a hang).
        if (mApp->mUpdateCount > mLimit && !mApp->mLeaveNestedLoops) {
            ADD_FAILURE() << "the session ran past its updates in a panel";
            mApp->mLeaveNestedLoops = true;
        }
        Page* page = mApp->mPage;
        QuestBase* quest = mApp->mQuest;
        if (!page || !quest)
            return;
        const std::string now =
            FormatString("page %d %s, quest %s%s, panel %s", page->mCurPage, page->mVisible ? "shown" : "hidden",
                         quest->mScriptPath.c_str(), quest->mVisible ? " shown" : "", LumoTest::TopPanel(mApp).c_str());
        if (now != mLast)
            DemoHarness::Log(now);
        mLast = now;
        // What the player reads and sees of the location: its line, and
        // whether a game's board is up (a game widget shown over the shown
        // quest), as they change.
        const std::string line = ShownLine();
        if (line != mLine) {
            DemoHarness::Log("line: " + line);
            mLineSince = mApp->mUpdateCount;
            mLineOverBoard = LineArea();
        }
        mLine = line;
        bool board = false;
        for (MiniGameWidget* game : mApp->mMiniGames)
            board = board || (game && game->mVisible && quest->mVisible);
        if (board != mBoard) {
            DemoHarness::Log(board ? "board shown" : "board hidden");
            mBoardGoneAt = board ? -1 : mApp->mUpdateCount;
        }
        mBoard = board;
        // The recording's frames: the line half a second after it was written,
        // over the board, and just after the board went, when nothing covers it.
        if (mApp->mDemoPlaying || line.empty())
            return;
        if (mApp->mUpdateCount == mLineSince + 50 && board)
            mLineOverBoard = LineAreaDrawn(mApp);
        if (mApp->mUpdateCount == mBoardGoneAt + 3 && !mLineOverBoard.pixels.empty()) {
            int shown = 0, hidden = 0;
            LinePoints(mLineOverBoard, LineAreaDrawn(mApp), &shown, &hidden);
            sSeen.push_back(FormatString("%d: line \"%s\" of %d points, %d hidden over the board", mApp->mUpdateCount,
                                         line.c_str(), shown, hidden));
        }
    }

private:
    std::string mLine;
    int32_t mLineSince = 0;
    LineArea mLineOverBoard;
    int32_t mBoardGoneAt = -1;
    bool mBoard = false;
};

class SessionApp : public MainGameApp {
public:
    int32_t mLimit;
    Watch* mWatch = nullptr;

    explicit SessionApp(int32_t limit) : mLimit(limit) {}
    ~SessionApp() override
    {
        if (mWatch) {
            mWidgetManager->RemoveWidget(mWatch);
            delete mWatch;
        }
    }
    QuestBase* CreateQuest(int index) override
    {
        Quest* quest = new LoggingQuest(this, index);
        quest->mMiniGames = &mMiniGameRegistry;
        return quest;
    }
    bool HandleChangeDir(const char*) override { return true; }
    void LoadingFinished() override
    {
        MainGameApp::LoadingFinished();
        // A machine that plays no music: its warning is not asked for.
        mNoSoundShown = true;
        mWatch = new Watch(this, mLimit);
        mWidgetManager->AddWidget(mWatch);
        mWidgetManager->SendToBack(mWatch);
    }
    void MainLoopFinished() override
    {
        if (Quest* quest = dynamic_cast<Quest*>(mQuest)) {
            std::string notes = "notes";
            for (int i = 0; i < quest->mNoteCount; i++)
                notes += " " + quest->mNotes[i];
            DemoHarness::Log(notes);
        }
        std::string saves = "saves";
        for (int i = 0; i < mSaveCount; i++)
            saves += " " + mSaves[i];
        DemoHarness::Log(saves);
        DemoHarness::Log("end screen " + LumoTest::ScreenHash(this));
        MainGameApp::MainLoopFinished();
    }
};

// The sample's pack with Common/debug_mode on, made once per run of the tests.
std::string DebugPack()
{
    static TempDir folder;
    static std::string pack;
    if (!pack.empty())
        return pack;
    std::vector<PakWriterEntry> entries;
    std::string error;
    if (!CollectPakFolder(LumoTest::SampleFolder(), {}, entries, &error)) {
        ADD_FAILURE() << error;
        return "";
    }
    bool changed = false;
    for (PakWriterEntry& entry : entries) {
        if (entry.mName != "properties\\config.xml")
            continue;
        const std::string off = "<debug_mode>false</debug_mode>";
        const size_t at = entry.mData.find(off);
        if (at != std::string::npos) {
            entry.mData.replace(at, off.size(), "<debug_mode>true</debug_mode>");
            changed = true;
        }
    }
    EXPECT_TRUE(changed) << "the sample's configuration has no debug_mode off";
    std::string bytes;
    if (!BuildPak(entries, bytes, &error)) {
        ADD_FAILURE() << error;
        return "";
    }
    pack = folder.Join("main.pak");
    std::ofstream(pack, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return pack;
}

} // namespace

bool SignCentre(const std::string& game, int& x, int& y)
{
    std::ifstream in(LumoTest::SampleFolder() + "/quests/arcade/init.scr");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string statement = "[tport sign_" + game + " ";
    const size_t at = text.find(statement);
    if (at == std::string::npos)
        return false;
    std::istringstream numbers(text.substr(at + statement.size()));
    int left = 0, top = 0;
    if (!(numbers >> left >> top))
        return false;
    // Signs are 116 x 96.
    x = left + 58;
    y = top + 48;
    return true;
}

namespace {

// The book's part of every session: the first name, the contents, the arcade, the sign.
DemoScript BookScript(int signX, int signY)
{
    DemoScript script;
    for (int i = 0; i < 6; i++)
        script.Key(295 + i, SDLK_BACKSPACE);
    script.Text(305, "Anna").Key(310, SDLK_RETURN);
    // The contents' tab at the book's left edge turns to the contents.
    script.Move(420, 8, 230).Click(430, 8, 230);
    // The arcade's title on the contents.
    script.Move(640, 140, 362).Click(650, 140, 362);
    script.Move(ArcadeSession::kArcadeUp - 10, signX, signY).Click(ArcadeSession::kArcadeUp, signX, signY);
    return script;
}

// "Yes" on the question the window's close button asks.
DemoScript::Event ClickYes()
{
    return [](HWND window) {
        const GameConfig& c = static_cast<GameApp*>(gAppBase)->mConfig;
        const int x = c.XX_ + c.DOBX + c.DOBW / 2, y = c.XY_ + c.EBY + c.EBH / 2;
        InjectMouseMove(window, x - 1, y);
        InjectMouseMove(window, x, y);
        InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
        InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
    };
}

} // namespace

std::string ShownLine()
{
    Quest* quest = dynamic_cast<Quest*>(static_cast<GameApp*>(gAppBase)->mQuest);
    const QuestString* line = quest ? quest->GetStringRecord("$line") : nullptr;
    return line ? line->mText : "";
}

std::string DebugSamplePack()
{
    return DebugPack();
}

int32_t UpdateOf(const std::string& line)
{
    return std::atoi(line.c_str());
}

std::string Find(const DemoRun& run, const std::string& text, int32_t from)
{
    for (const std::string& line : run.mLog)
        if (UpdateOf(line) >= from && line.find(text, line.find(": ")) != std::string::npos)
            return line;
    return "";
}

ArcadeRun RunArcadeSession(const ArcadeSession& session)
{
    ArcadeRun result;
    int signX = 0, signY = 0;
    if (!SignCentre(session.mGame, signX, signY)) {
        ADD_FAILURE() << "the arcade shows no sign_" << session.mGame;
        return result;
    }
    const std::string pack = DebugPack();
    if (pack.empty())
        return result;
    TempDir work;
    std::filesystem::create_symlink(pack, work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    const int32_t limit = session.mEndUpdate + 300;
    DemoHarness harness([limit]() -> LumoAppBase* { return new SessionApp(limit); });
    DemoScript script = BookScript(signX, signY);
    for (const auto& event : session.mScript.mEvents)
        script.At(event.first, event.second);
    script.Close(session.mEndUpdate).At(session.mEndUpdate + 60, ClickYes());
    sSeen.clear();
    result.mRecorded = harness.Record(script, limit);
    result.mSeen = sSeen;
    const std::string save =
        harness.DataFolder().Join("Quillon Games/DemoHarness" + std::to_string(getpid()) + "/players/ANNA/save.dat");
    if (std::filesystem::exists(save))
        result.mSave = TempDir::ReadFile(save);
    harness.mReplayDraws = session.mReplayDraws;
    result.mReplayed = harness.Replay(limit);
    std::filesystem::current_path(oldFolder);
    for (DemoRun* run : {&result.mRecorded, &result.mReplayed})
        run->ForgetWrites("options.bin");
    return result;
}

void ExpectReachedFromTheBook(const ArcadeRun& run, const std::string& game)
{
    const DemoRun& log = run.mRecorded;
    EXPECT_TRUE(log.mBoxes.empty()) << log.mBoxes.front();
    const std::string arcade = Find(log, "page 5 hidden, quest quests\\arcade\\game.scr shown");
    ASSERT_NE(arcade, "") << "the arcade was not reached";
    EXPECT_LT(UpdateOf(arcade), ArcadeSession::kArcadeUp);
    const std::string sign = Find(log, "message sign_" + game + "_is_clicked", UpdateOf(arcade));
    ASSERT_NE(sign, "");
    // The location: the next quest shown after the click.
    std::string location;
    for (const std::string& line : log.mLog)
        if (UpdateOf(line) >= UpdateOf(sign) && line.find("quest quests\\") != std::string::npos &&
            line.find("quests\\arcade\\") == std::string::npos && line.find(" shown, panel") != std::string::npos) {
            location = line;
            break;
        }
    ASSERT_NE(location, "") << "the sign led nowhere";
    EXPECT_LE(UpdateOf(location), ArcadeSession::kLocationUp) << location;
    EXPECT_TRUE(log.mShutDown);

    EXPECT_EQ(run.mReplayed.mDesyncUpdate, -1) << run.mReplayed.mDesyncText;
    EXPECT_EQ(DemoHarness::Compare(run.mRecorded, run.mReplayed), "");
    const std::string end = Find(log, "end screen ");
    EXPECT_NE(end, "");
    EXPECT_EQ(Find(run.mReplayed, "end screen "), end);
}

void ExpectWonAndBack(const ArcadeRun& run, const std::string& game, const std::string& saveWord)
{
    const DemoRun& log = run.mRecorded;
    const std::string sign = Find(log, "message sign_" + game + "_is_clicked");
    ASSERT_NE(sign, "");
    EXPECT_NE(run.mSave.find(saveWord), std::string::npos) << saveWord << " is not in the save file";
    EXPECT_NE(Find(log, "saves").find(saveWord), std::string::npos);
    // Back in the arcade after the location.
    const std::string back = Find(log, "quest quests\\arcade\\game.scr shown", UpdateOf(sign) + 1);
    EXPECT_NE(back, "") << "the player did not come back to the arcade";
}

void ExpectWonBoardStays(const ArcadeRun& run, const std::string& winLine)
{
    const DemoRun& log = run.mRecorded;
    const std::string won = Find(log, "line: " + winLine);
    ASSERT_NE(won, "") << "the line never said: " << winLine;
    const std::string hidden = Find(log, "board hidden", UpdateOf(won));
    ASSERT_NE(hidden, "") << "the board stayed after the way back";
    // The line's time is 300 updates: the board goes just before the way back.
    EXPECT_GE(UpdateOf(hidden) - UpdateOf(won), 280) << "the won board went with the win: " << won << " / " << hidden;
    // The line is drawn over the board, not under it: half a second after it
    // was written, no more than a tenth of its points are hidden there.
    std::string drawn;
    for (const std::string& seen : run.mSeen)
        if (seen.find("line \"" + winLine + "\"") != std::string::npos)
            drawn = seen;
    ASSERT_NE(drawn, "") << "the recording did not see the win line over the board";
    const size_t of = drawn.find("\" of ") + 5;
    const int points = std::atoi(drawn.c_str() + of);
    const int covered = std::atoi(drawn.c_str() + drawn.find(", ", of) + 2);
    EXPECT_GT(points, 30) << drawn;
    EXPECT_LE(covered * 10, points) << "the win line is hidden under the board: " << drawn;
    // Shown all the while, and the line unchanged.
    for (const std::string& line : log.mLog) {
        const int32_t at = UpdateOf(line);
        if (at <= UpdateOf(won) || at >= UpdateOf(hidden))
            continue;
        EXPECT_EQ(line.find("board hidden"), std::string::npos) << line;
        EXPECT_EQ(line.find("line: "), std::string::npos) << "the line changed over the won board: " << line;
    }
}

void ClickAt(HWND window, int x, int y)
{
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
}

} // namespace ArcadeTest
