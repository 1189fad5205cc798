// Recorded sessions of the jigsaw on the sample's lighthouse replay the same.
// While recording, the script's events look at the game as a player looks at
// the screen: each press goes to a pixel that takes the piece, each carry to
// the place beside the first piece. In the plain game the pieces are dragged;
// in the rotating one each is clicked up, turned upright with right clicks,
// carried and clicked down. The replay posts the same messages update for
// update and ends with the same notes and picture.
#include "MiniGameDemo.h"
#include "PuzzlePlayer.h"

#include "game/GameApp.h"
#include "game/QuestBase.h"
#include "minigames/MGPuzzle.h"
#include "platform/input_inject.h"
#include "support/GameShell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr int32_t kFirstEvent = 280; // the logo scene has let go of the input

MGPuzzle* Game()
{
    GameApp* app = dynamic_cast<GameApp*>(gAppBase);
    return app ? static_cast<MGPuzzle*>(app->mMGPuzzle) : nullptr;
}

// Where the player's pointer is and where the carried piece goes.
struct Hand {
    int x = 0, y = 0;
    int piece = 0;
    int toX = 0, toY = 0; // the piece's corner at its place
    int turns = 0;        // right clicks given
};

// Presses (and for a click releases) on the piece and notes where it goes:
// the first piece to the middle, the others beside it.
void TakePiece(HWND w, Hand& hand, int piece, bool click)
{
    MGPuzzle* game = Game();
    if (!game || !PiecePoint(game, piece, hand.x, hand.y))
        return;
    hand.piece = piece;
    if (piece == 0) {
        hand.toX = 300;
        hand.toY = 150;
    } else {
        PlaceBeside(game, piece, 0, hand.toX, hand.toY);
    }
    InjectMouseMove(w, hand.x, hand.y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, true, hand.x, hand.y);
    if (click)
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, hand.x, hand.y);
}

// Step k of n of the way to the place.
void MoveTowards(HWND w, const Hand& hand, int k, int n)
{
    MGPuzzle* game = Game();
    if (!game || game->mHeld != hand.piece)
        return;
    const int x = hand.toX + game->mGrabX, y = hand.toY + game->mGrabY;
    InjectMouseMove(w, hand.x + (x - hand.x) * k / n, hand.y + (y - hand.y) * k / n);
}

void ReleaseAtPlace(HWND w, const Hand& hand, bool press)
{
    MGPuzzle* game = Game();
    if (!game)
        return;
    const int x = hand.toX + game->mGrabX, y = hand.toY + game->mGrabY;
    if (press)
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
    InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y);
}

void TurnOnce(HWND w, Hand& hand)
{
    MGPuzzle* game = Game();
    if (!game || game->mHeld != hand.piece || TurnsToUpright(game, hand.piece) == 0)
        return;
    InjectMouseButton(w, SDL_BUTTON_RIGHT, true, hand.x, hand.y);
    InjectMouseButton(w, SDL_BUTTON_RIGHT, false, hand.x, hand.y);
    hand.turns++;
}

// The four pieces dragged to their places: 45 updates each.
int32_t DragScript(DemoScript& script, std::shared_ptr<Hand> hand)
{
    int32_t at = kFirstEvent;
    for (int piece = 0; piece < 4; piece++, at += 45) {
        script.At(at, [hand, piece](HWND w) { TakePiece(w, *hand, piece, false); });
        for (int k = 1; k <= 5; k++)
            script.At(at + 2 * k, [hand, k](HWND w) { MoveTowards(w, *hand, k, 5); });
        script.At(at + 24, [hand](HWND w) { ReleaseAtPlace(w, *hand, false); });
    }
    return at;
}

// The four pieces clicked up, turned, carried and clicked down: 110 updates
// each, time for three quarter turns.
int32_t ClickScript(DemoScript& script, std::shared_ptr<Hand> hand)
{
    int32_t at = kFirstEvent;
    for (int piece = 0; piece < 4; piece++, at += 110) {
        script.At(at, [hand, piece](HWND w) { TakePiece(w, *hand, piece, true); });
        for (int k = 1; k <= 3; k++)
            script.At(at + 3 * k, [hand](HWND w) { TurnOnce(w, *hand); });
        for (int k = 1; k <= 5; k++)
            script.At(at + 68 + 2 * k, [hand, k](HWND w) { MoveTowards(w, *hand, k, 5); });
        script.At(at + 90, [hand](HWND w) { ReleaseAtPlace(w, *hand, true); });
    }
    return at;
}

void RecordAndReplay(const char* start, bool turning)
{
    TempDir work;
    std::filesystem::create_symlink(LumoTest::SamplePack(), work.Join("main.pak"));
    const std::string oldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(work.Path());

    auto hand = std::make_shared<Hand>();
    DemoScript script;
    const int32_t last = turning ? ClickScript(script, hand) : DragScript(script, hand);
    MiniGameSession session;
    session.mFolder = "quests\\mg_puzzle\\";
    const std::string word = start;
    session.mStart = [word](GameApp* app) { app->mQuest->Execute(word); };
    session.mEndUpdate = last + 20;
    script.Close(session.mEndUpdate + 20);
    DemoHarness harness(MiniGameDemoFactory(session));
    DemoRun recorded = harness.Record(script, 3000);
    DemoRun replayed = harness.Replay(3000);
    std::filesystem::current_path(oldFolder);

    std::vector<std::string> posted;
    std::string notes;
    for (const std::string& line : recorded.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        if (event == "message mg_puzzle_merged" || event == "message mg_puzzle_done")
            posted.push_back(event.substr(8));
        if (event.compare(0, 5, "notes") == 0)
            notes = event;
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"mg_puzzle_merged", "mg_puzzle_merged", "mg_puzzle_merged",
                                                "mg_puzzle_done"}));
    EXPECT_NE(notes.find("mg_puzzle_shown"), std::string::npos) << notes;
    EXPECT_EQ(hand->turns > 0, turning) << hand->turns;
    EXPECT_TRUE(recorded.mShutDown);
    EXPECT_TRUE(recorded.mBoxes.empty());

    EXPECT_EQ(replayed.mDesyncUpdate, -1) << replayed.mDesyncText;
    for (DemoRun* run : {&recorded, &replayed})
        run->ForgetWrites("options.bin");
    EXPECT_EQ(DemoHarness::Compare(recorded, replayed), "");
}

TEST(MGPuzzleDemoTest, ThePlainPuzzleDraggedTogetherReplaysTheSame)
{
    RecordAndReplay("start_mg_puzzle", false);
}

TEST(MGPuzzleDemoTest, TheRotatingPuzzleTurnedAndClickedTogetherReplaysTheSame)
{
    RecordAndReplay("start_mg_puzzle_rot", true);
}

} // namespace
} // namespace MiniGameTest
