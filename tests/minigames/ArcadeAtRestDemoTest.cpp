// The three locations a player found not showing what was done on them, played
// as that player did: once the goal has gone from the task board, the lamp
// swept and dragged over the room, the gears taken from the tray by a drag and
// by a click and put on their pegs, the differences found in both pictures.
// Every recorded session checks each frame the window got against a full
// redraw (the harness's redraw check); these also check, at the moments the
// frames show them, where the lamp and the held gear are and that each found
// difference is marked in both pictures.
#include "ArcadeDemo.h"
#include "TurningPuzzlePlayers.h"

#include "game/GameApp.h"
#include "minigames/MGFlashlight.h"
#include "minigames/MGGears.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace ArcadeTest;
using namespace Lumo;

namespace {

// The goal has left the task board (four seconds after the location is up).
constexpr int32_t kAtRest = ArcadeSession::kLocationUp + 450;

GameApp* AtRestGame()
{
    return static_cast<GameApp*>(gAppBase);
}

DemoScript::Event Button(int x, int y, bool down)
{
    return [x, y, down](HWND window) { InjectMouseButton(window, SDL_BUTTON_LEFT, down, x, y); };
}

// What a session reads of the game at an update of the recording.
struct Seen {
    int32_t update;
    int x, y;   // where the pointer is
    int gotX = -1, gotY = -1;
};

TEST(ArcadeAtRestDemoTest, TheLampFollowsThePointerMovedAndDraggedAndTheRoomIsSearched)
{
    ArcadeSession session;
    session.mGame = "flashlight";
    std::vector<Seen> seen;
    int32_t at = kAtRest;
    // A slow sweep across the room, the lamp read two updates after each
    // fourth move.
    for (int i = 0; i < 16; i++, at += 5) {
        const int x = 120 + 36 * i, y = 150 + 18 * i;
        session.mScript.Move(at, x, y);
        if (i % 4 == 3)
            seen.push_back(Seen{at + 2, x, y});
    }
    // Pressed, dragged back and released.
    session.mScript.At(at, Button(696, 420, true));
    for (int i = 1; i <= 8; i++, at += 5) {
        const int x = 696 - 50 * i, y = 420 - 25 * i;
        session.mScript.Move(at + 5, x, y);
        if (i % 4 == 0)
            seen.push_back(Seen{at + 7, x, y});
    }
    session.mScript.At(at + 5, Button(296, 220, false));
    at += 40;
    for (const auto& click : {std::pair<int, int>{620, 432}, {355, 220}, {240, 441}}) {
        session.mScript.Move(at, click.first + 25, click.second - 15)
            .Move(at + 20, click.first, click.second)
            .Click(at + 40, click.first, click.second);
        at += 50;
    }
    for (Seen& s : seen)
        session.mScript.At(s.update, [&s](HWND) {
            const auto* lamp = static_cast<MGFlashlight*>(AtRestGame()->mMGFlashlight);
            s.gotX = lamp->mLampX;
            s.gotY = lamp->mLampY;
        });
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "flashlight");
    for (const Seen& s : seen) {
        EXPECT_EQ(s.gotX, std::clamp(s.x, 100, 699)) << "update " << s.update;
        EXPECT_EQ(s.gotY, std::clamp(s.y, 100, 499)) << "update " << s.update;
    }
    EXPECT_NE(Find(run.mRecorded, "message mg_flashlight_done", kAtRest), "");
    ExpectWonAndBack(run, "flashlight", "MG_FLASHLIGHT_WON");
}

TEST(ArcadeAtRestDemoTest, AGearTakenFromTheTrayFollowsThePointerAndStaysOnItsPeg)
{
    using MiniGameTest::kGearMoves;
    ArcadeSession session;
    session.mGame = "gears";
    int32_t at = kAtRest;
    // The first gear by a drag from the tray to its peg: taken up by the
    // drag's first small moves over it, it follows the pointer on.
    const int* first = kGearMoves[0];
    session.mScript.Move(at, first[0], first[1]).At(at + 10, Button(first[0], first[1], true));
    std::vector<Seen> held;
    for (int i = 1; i <= 4; i++)
        session.mScript.Move(at + 10 + 4 * i, first[0] - 2 * i, first[1]);
    for (int i = 1; i <= 8; i++) {
        const int x = first[0] - 8 + (first[2] - first[0] + 8) * i / 8, y = first[1] + (first[3] - first[1]) * i / 8;
        session.mScript.Move(at + 26 + 4 * i, x, y);
        if (i == 4 || i == 7)
            held.push_back(Seen{at + 28 + 4 * i, x, y});
    }
    at += 70;
    session.mScript.At(at, Button(first[2], first[3], false));
    bool firstOnPeg = false;
    session.mScript.At(at + 10, [&firstOnPeg](HWND) {
        const auto* gears = static_cast<MGGears*>(AtRestGame()->mMGGears);
        for (int i = 0; i < gears->mGearCount; i++)
            if (gears->mGears[i].mKind == MGGears::LOOSE && gears->mGears[i].mOnPeg)
                firstOnPeg = true;
    });
    // The second by two clicks.
    at += 40;
    const int* second = kGearMoves[1];
    session.mScript.Move(at, second[0], second[1]).Click(at + 10, second[0], second[1]);
    session.mScript.Move(at + 30, second[2], second[3]).Click(at + 40, second[2], second[3]);
    at += 60;
    for (Seen& s : held)
        session.mScript.At(s.update, [&s](HWND) {
            const auto* gears = static_cast<MGGears*>(AtRestGame()->mMGGears);
            if (gears->mHeldGear < 0)
                return;
            const MGGears::Gear& gear = gears->mGears[gears->mHeldGear];
            s.gotX = gear.mX + gear.mGrabX;
            s.gotY = gear.mY + gear.mGrabY;
        });
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "gears");
    for (const Seen& s : held) {
        EXPECT_EQ(s.gotX, s.x) << "update " << s.update;
        EXPECT_EQ(s.gotY, s.y) << "update " << s.update;
    }
    EXPECT_TRUE(firstOnPeg);
    EXPECT_NE(Find(run.mRecorded, "message mg_gears_done", kAtRest), "");
    ExpectWonAndBack(run, "gears", "MG_GEARS_WON");
}

TEST(ArcadeAtRestDemoTest, EachDifferenceFoundIsMarkedInBothPictures)
{
    ArcadeSession session;
    session.mGame = "compare";
    int32_t at = ArcadeSession::kLocationUp + 100;
    // The bird found on its twin in the left picture, the window and the
    // flower in the right one; after each, which rings show.
    const struct {
        int x, y;
    } clicks[] = {{84, 94}, {644, 296}, {714, 434}};
    std::vector<std::string> shown(3);
    for (int i = 0; i < 3; i++) {
        session.mScript.Move(at, clicks[i].x, clicks[i].y).Click(at + 10, clicks[i].x, clicks[i].y);
        session.mScript.At(at + 20, [&shown, i](HWND) {
            auto* quest = dynamic_cast<Quest*>(AtRestGame()->mQuest);
            for (const char* mark : {"mark01r", "mark01l", "mark02r", "mark02l", "mark03r", "mark03l"}) {
                const QuestObject* o = quest ? quest->GetObjectRecord(mark) : nullptr;
                if (o && o->mVisible)
                    shown[(size_t)i] += std::string(shown[(size_t)i].empty() ? "" : " ") + mark;
            }
        });
        at += 40;
    }
    session.mEndUpdate = at + 500;
    const ArcadeRun run = RunArcadeSession(session);
    ExpectReachedFromTheBook(run, "compare");
    EXPECT_EQ(shown[0], "mark01r mark01l");
    EXPECT_EQ(shown[1], "mark01r mark01l mark02r mark02l");
    EXPECT_EQ(shown[2], "mark01r mark01l mark02r mark02l mark03r mark03l");
    ExpectWonAndBack(run, "compare", "MG_COMPARE_WON");
}

} // namespace
