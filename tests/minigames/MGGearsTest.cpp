// The gears on the sample's clock-maker's plate: the tables read from the
// scene, the meshing window with and without inner wheels, the speeds passed
// down a chain (the first chain wins), pick-up by a click or by dragging,
// pegs that refuse a gear too near a standing one, the slide home, the notes
// and messages, the script cover, the refused starts and gear numbers, and
// the sample won by clicks and by press-and-drag.
#include "MiniGameFixture.h"
#include "TurningPuzzlePlayers.h"

#include "base/Common.h"
#include "game/screen/Cover.h"
#include "game/panel/MainPanel.h"
#include "minigames/GearsPlacement.h"
#include "minigames/MGGears.h"

#include <algorithm>
#include <cmath>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Gear = MGGears::Gear;

class MGGearsTest : public MiniGameFixture {
protected:
    MGGears* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_gears\\");
        mGame = static_cast<MGGears*>(mApp->mMGGears);
        ASSERT_TRUE(Quest()->Execute("start_mg_gears"));
        ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
        TakePosted();
    }
    Gear& G(int i) { return mGame->mGears[i]; }
    void PointAndClick(int x, int y)
    {
        Move(x, y);
        Click(x, y);
    }
    // Gear `move` of the sample's player: picked up and put on its peg.
    void Carry(int move)
    {
        PointAndClick(kGearMoves[move][0], kGearMoves[move][1]);
        PointAndClick(kGearMoves[move][2], kGearMoves[move][3]);
    }
    // A gear of the table centred at (cx, cy), standing on a peg.
    void Lay(int i, int kind, int cx, int cy, int radius, int teeth, double speed = 0.0)
    {
        Gear& g = G(i);
        g = Gear();
        g.mKind = kind;
        g.mRadius = g.mInnerRadius = radius;
        g.mX = g.mHomeX = cx - radius;
        g.mY = g.mHomeY = cy - radius;
        g.mTeeth = teeth;
        g.mOnPeg = true;
        g.mInPlay = true;
        g.mSpeed = speed;
    }
    std::vector<std::string> Notes()
    {
        std::vector<std::string> set;
        for (const char* name : {"MG_gear_01", "MG_gear_02"})
            if (Quest()->CheckCondition(std::string("mg_gears_") + name + "_set"))
                set.push_back(name);
        return set;
    }
};

TEST_F(MGGearsTest, PrepareReadsPegsAndGearsInTableOrder)
{
    EXPECT_EQ(mApp->mMiniGameRegistry.mGears, static_cast<MGGearsApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_gears_shown"));
    ASSERT_EQ(mGame->mPegCount, 3);
    const int pegs[3][2] = {{280, 300}, {350, 300}, {200, 385}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(mGame->mPegs[i].mX, pegs[i][0]);
        EXPECT_EQ(mGame->mPegs[i].mY, pegs[i][1]);
        EXPECT_EQ(mGame->mPegs[i].mRadius, 15);
    }
    ASSERT_EQ(mGame->mGearCount, 4);
    // Loose gears at their objects' corners, then the start and the finish
    // gears about their objects' places.
    const struct {
        int kind, x, y, radius, teeth;
        bool onPeg;
        double speed;
    } gears[4] = {{MGGears::LOOSE, 560, 130, 40, 16, false, 0.0},
                  {MGGears::LOOSE, 560, 270, 40, 16, false, 0.0},
                  {MGGears::START, 150, 250, 50, 20, true, 5.0},
                  {MGGears::FINISH, 380, 250, 50, 20, true, 0.0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(G(i).mKind, gears[i].kind) << i;
        EXPECT_EQ(G(i).mX, gears[i].x) << i;
        EXPECT_EQ(G(i).mHomeY, gears[i].y) << i;
        EXPECT_EQ(G(i).mRadius, gears[i].radius) << i;
        EXPECT_EQ(G(i).mInnerRadius, gears[i].radius) << i;
        EXPECT_EQ(G(i).mTeeth, gears[i].teeth) << i;
        EXPECT_EQ(G(i).mOnPeg, gears[i].onPeg) << i;
        EXPECT_EQ(G(i).mSpeed, gears[i].speed) << i;
        EXPECT_TRUE(G(i).mInPlay);
        EXPECT_EQ(mGame->mDrawOrder[i], i);
    }
    EXPECT_EQ(Quest()->mObjects[G(0).mObject].mName, "MG_gear_01");

    // The offset moves pegs and the two fixed gears, not the loose ones.
    Quest()->Execute("set_mg_gears_XY 10 -20");
    Quest()->Execute("prepare_mg_gears");
    EXPECT_EQ(mGame->mPegs[0].mX, 290);
    EXPECT_EQ(mGame->mPegs[0].mY, 280);
    EXPECT_EQ(G(0).mX, 560);
    EXPECT_EQ(G(2).mX, 160);
    EXPECT_EQ(G(2).mY, 230);
    EXPECT_EQ(G(2).mTeeth, 0) << "prepare forgets the teeth";

    mApp->SetCursor(CURSOR_POINTER);
    Quest()->Execute("stop_mg_gears");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_gears_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(MGGearsTest, WheelsMeshFromTheirRadiiLessTheDeltaUpToTheirSum)
{
    const struct {
        int a, b;
        double d;
        bool mesh;
    } cases[] = {{50, 40, 70.0, true}, {50, 40, 69.99, false}, {50, 40, 89.99, true}, {50, 40, 90.0, false},
                 {40, 40, 60.0, true}, {40, 40, 80.0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(mGame->WheelsMesh(c.a, c.b, c.d), c.mesh) << c.a << " " << c.b << " " << c.d;
    // Set while no game runs: the sample's plate cannot be done with it.
    Quest()->Execute("stop_mg_gears");
    Quest()->Execute("set_mg_gears_dr 5");
    EXPECT_FALSE(mGame->WheelsMesh(50, 40, 80.0));
    EXPECT_TRUE(mGame->WheelsMesh(50, 40, 85.0));
}

TEST_F(MGGearsTest, ATenToothGearOnTheStartGearTurnsAtMinusTen)
{
    Quest()->Execute("mg_gears_teeth 1 10");
    Carry(0);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_gears_click", "mg_gears_click", "mg_gears_set"}));
    EXPECT_TRUE(G(0).mOnPeg);
    EXPECT_EQ(G(0).mX, 240);
    EXPECT_EQ(G(0).mY, 260);
    EXPECT_EQ(G(0).mSpeed, -10.0);
    EXPECT_EQ(Notes(), std::vector<std::string>{"MG_gear_01"});
    mGame->UpdateF(1.0f);
    EXPECT_EQ(G(0).mAngle, 350.0);
    EXPECT_EQ(G(2).mAngle, 5.0);
    EXPECT_EQ(G(3).mSpeed, 0.0);
    // The speeds are per update tick: a frame of 2.5 ticks turns 2.5 times as far.
    mGame->UpdateF(2.5f);
    EXPECT_EQ(G(0).mAngle, 325.0);
    EXPECT_EQ(G(2).mAngle, 17.5);
}

TEST_F(MGGearsTest, InnerWheelsTurnWithTheirOwnTeeth)
{
    // The start gear's inner wheel (radius 20) meshes a gear 50 away; with
    // inner teeth it drives by them, without by its outer teeth.
    const struct {
        int innerTeeth;
        double speed;
    } cases[] = {{10, -2.5}, {0, -5.0}};
    for (const auto& c : cases) {
        mGame->mGearCount = 2;
        Lay(0, MGGears::LOOSE, 250, 300, 40, 20);
        Lay(1, MGGears::START, 200, 300, 50, 20, 5.0);
        G(1).mInnerRadius = 20;
        G(1).mInnerTeeth = c.innerTeeth;
        EXPECT_FALSE(mGame->WheelsMesh(50, 40, 50.0));
        EXPECT_TRUE(mGame->MeshesInner(1, 0));
        mGame->UpdateConnections();
        EXPECT_TRUE(G(0).mConnected);
        mGame->UpdateSpeeds();
        EXPECT_EQ(G(0).mSpeed, c.speed) << c.innerTeeth;
    }
    // The words set the table's gear by its number from 1.
    Quest()->Execute("prepare_mg_gears");
    Quest()->Execute("mg_gears_inner_r 3 25");
    Quest()->Execute("mg_gears_inner_teeth 3 12");
    EXPECT_EQ(G(2).mInnerRadius, 25);
    EXPECT_EQ(G(2).mInnerTeeth, 12);
}

// A ring of three: the start gear meshes the finish gear and a loose gear
// that meshes both. The loose gear comes first in the table, so its chain
// reaches the finish gear first; the direct pair then turns both ways and is
// left as it is.
TEST_F(MGGearsTest, TheFirstChainToReachAGearSetsItsSpeed)
{
    mGame->mGearCount = 3;
    Lay(0, MGGears::LOOSE, 235, 361, 40, 10);
    Lay(1, MGGears::START, 200, 300, 40, 20, 5.0);
    Lay(2, MGGears::FINISH, 270, 300, 40, 25);
    ASSERT_TRUE(mGame->Meshes(1, 2));
    ASSERT_TRUE(mGame->Meshes(0, 1) && mGame->Meshes(0, 2));
    mGame->UpdateConnections();
    mGame->UpdateSpeeds();
    EXPECT_EQ(G(0).mSpeed, -10.0);
    EXPECT_EQ(G(2).mSpeed, 4.0) << "through the loose gear, not -4 from the start gear";
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_gears_done"});
    mGame->UpdateSpeeds();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{}) << "done is posted once";
}

// Teeth taken to 0 after the start: the speed and angle rules would divide
// by them; the gear stands instead, and so does everything behind it.
TEST_F(MGGearsTest, AGearWhoseTeethWereTakenAwayStands)
{
    Quest()->Execute("mg_gears_teeth 1 0");
    EXPECT_TRUE(TakeErrors().empty());
    Carry(0);
    EXPECT_TRUE(G(0).mOnPeg);
    EXPECT_TRUE(G(0).mConnected);
    EXPECT_EQ(G(0).mSpeed, 0.0);
    EXPECT_EQ(G(0).mAngle, 0.0);
    Carry(1);
    EXPECT_EQ(G(1).mSpeed, 0.0);
    EXPECT_EQ(G(3).mSpeed, 0.0);
    EXPECT_FALSE(mGame->mDone);
    mGame->UpdateF(1.0f);
    EXPECT_EQ(G(0).mAngle, 0.0);
    EXPECT_EQ(G(2).mAngle, 5.0);
}

TEST_F(MGGearsTest, AngleSyncPutsANewlyDrivenGearInStepWithItsDriver)
{
    mGame->mGearCount = 2;
    Lay(0, MGGears::LOOSE, 280, 300, 40, 10);
    Lay(1, MGGears::START, 200, 300, 50, 20, 5.0);
    G(1).mAngle = 30.0;
    mGame->SyncAngles();
    EXPECT_EQ(G(0).mAngle, 300.0) << "-(20 / 10 x 30), brought into a turn";
    EXPECT_EQ(G(1).mAngle, 30.0);
}

TEST_F(MGGearsTest, TheFixedGearsAreNeverPickedUp)
{
    for (int i : {2, 3}) {
        const int x = (int)G(i).CentreX(), y = (int)G(i).CentreY();
        Move(x, y);
        EXPECT_EQ(mGame->mHoveredGear, i);
        EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
        Click(x, y);
        EXPECT_EQ(mGame->mHeldGear, -1);
        EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_gears_click"});
        EXPECT_TRUE(G(i).mOnPeg);
    }
    Move(700, 50);
    EXPECT_EQ(mGame->mHoveredGear, -1);
    EXPECT_EQ(mGame->mHoveredPeg, -1);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_POINTER);
    Move(280, 300);
    EXPECT_EQ(mGame->mHoveredPeg, 0);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(MGGearsTest, AGearDroppedAwayFromAFreePegSlidesHomeAndSnaps)
{
    PointAndClick(600, 170);
    ASSERT_EQ(mGame->mHeldGear, 0);
    EXPECT_EQ(mGame->mDrawOrder[3], 0) << "the gear taken is drawn last";
    EXPECT_EQ(mGame->mDrawOrder[0], 1);
    Move(300, 200);
    EXPECT_EQ(G(0).mX, 260);
    EXPECT_EQ(G(0).mY, 160);
    Click(300, 200);
    EXPECT_EQ(mGame->mHeldGear, -1);
    EXPECT_FALSE(G(0).mOnPeg);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_gears_click", "mg_gears_click"}));
    mGame->UpdateF(1.0f);
    EXPECT_EQ(G(0).mX, 260 + 19); // 300 x 20 / 301.5, truncated
    EXPECT_EQ(G(0).mY, 160 - 1);
    for (int n = 0; n < 14; n++)
        mGame->UpdateF(1.0f);
    EXPECT_LT(std::hypot(G(0).mHomeX - G(0).mX, G(0).mHomeY - G(0).mY), 20.0);
    EXPECT_NE(G(0).mX, G(0).mHomeX);
    mGame->UpdateF(1.0f);
    EXPECT_EQ(G(0).mX, 560);
    EXPECT_EQ(G(0).mY, 130);

    // A frame of 2.5 ticks slides it 50 pixels; a return speed of 1 still
    // brings it home, a pixel at a time where the cut way would be none.
    PointAndClick(600, 170);
    PointAndClick(300, 200);
    mGame->UpdateF(2.5f);
    EXPECT_EQ(G(0).mX, 260 + 49); // 300 x 50 / 301.5, truncated
    EXPECT_EQ(G(0).mY, 160 - 4);
    Quest()->Execute("set_mg_gears_rs 1");
    for (int n = 0; n < 400 && (G(0).mX != G(0).mHomeX || G(0).mY != G(0).mHomeY); n++)
        mGame->UpdateF(1.0f);
    EXPECT_EQ(G(0).mX, 560);
    EXPECT_EQ(G(0).mY, 130);
}

TEST_F(MGGearsTest, APegNearAStandingGearRefusesAndTheGearGoesHome)
{
    Carry(0);
    TakePosted();
    // Gear 2 onto the peg gear 1 stands on.
    PointAndClick(600, 310);
    PointAndClick(280, 300);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_gears_click", "mg_gears_click"}));
    EXPECT_FALSE(G(1).mOnPeg);
    EXPECT_EQ(Notes(), std::vector<std::string>{"MG_gear_01"});
    Updates(30);
    EXPECT_EQ(G(1).mX, 560);
    EXPECT_EQ(G(1).mY, 270);
    EXPECT_EQ(G(1).mSpeed, 0.0);
}

TEST_F(MGGearsTest, PickingAGearFromAChainStopsItsTailAndDropsItsNote)
{
    // The finish gear moved out of reach, so the chain ends in gear 2.
    G(3).mX += 100;
    Carry(0);
    Carry(1);
    EXPECT_EQ(G(0).mSpeed, -5.0 * 20 / 16);
    EXPECT_EQ(G(1).mSpeed, 5.0 * 20 / 16);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"MG_gear_01", "MG_gear_02"}));
    TakePosted();
    PointAndClick(280, 300);
    EXPECT_EQ(mGame->mHeldGear, 0);
    EXPECT_EQ(G(0).mSpeed, 0.0);
    EXPECT_EQ(G(1).mSpeed, 0.0) << "cut off from the start";
    EXPECT_EQ(G(2).mSpeed, 5.0);
    EXPECT_EQ(Notes(), std::vector<std::string>{"MG_gear_02"});
}

TEST_F(MGGearsTest, TheSampleIsWonByClicksOnceAndThenOnlyClicksAreTold)
{
    // The trap peg first: gear 1 turns there but leads nowhere.
    PointAndClick(600, 170);
    PointAndClick(200, 385);
    EXPECT_TRUE(G(0).mOnPeg);
    EXPECT_EQ(G(0).mSpeed, -5.0 * 20 / 16);
    Carry(1);
    EXPECT_EQ(G(3).mSpeed, 0.0);
    TakePosted();
    // Gear 1 from the trap to the peg between.
    PointAndClick(200, 385);
    PointAndClick(280, 300);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"mg_gears_click", "mg_gears_click", "mg_gears_set",
                                                      "mg_gears_done"}));
    EXPECT_TRUE(mGame->mDone);
    EXPECT_EQ(G(3).mSpeed, -5.0) << "three gears between: against the start gear";
    for (int i = 0; i < 4; i++)
        EXPECT_NE(G(i).mSpeed, 0.0) << i;

    // Done: a press still says click (not over the panel), nothing is taken.
    PointAndClick(280, 300);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_gears_click"});
    EXPECT_EQ(mGame->mHeldGear, -1);
    const Rect& r = mApp->mMainPanel->mMainRect;
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2));
    PointAndClick(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
    const std::vector<std::string> posted = TakePosted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_gears_click"), 0);
    const double angle = G(3).mAngle;
    mGame->UpdateF(1.0f);
    mGame->UpdateF(1.0f);
    EXPECT_EQ(G(3).mAngle, std::fmod(angle + 350.0, 360.0)) << "the gears keep turning";
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_gears_done"), 0);

    // A new prepare clears done; a start alone does not.
    Quest()->Execute("start_mg_gears");
    EXPECT_TRUE(mGame->mDone);
    Quest()->Execute("prepare_mg_gears");
    EXPECT_FALSE(mGame->mDone);
}

TEST_F(MGGearsTest, PressAndDragTakesAGearOnTheFourthDragAndTheReleaseSetsIt)
{
    Move(600, 170);
    Press(600, 170);
    for (int n = 1; n <= 3; n++) {
        Move(600 - n, 170);
        EXPECT_EQ(mGame->mHeldGear, -1) << n;
    }
    Move(596, 170);
    EXPECT_EQ(mGame->mHeldGear, 0);
    for (int x = 580; x >= 280; x -= 20)
        Move(x, 300);
    Release(280, 300);
    EXPECT_TRUE(G(0).mOnPeg);
    EXPECT_EQ(mGame->mHeldGear, -1);
    // The second gear the same way wins the game.
    Move(600, 310);
    Press(600, 310);
    for (int n = 1; n <= 4; n++)
        Move(600 - n, 310);
    EXPECT_EQ(mGame->mHeldGear, 1);
    for (int x = 580; x >= 350; x -= 23)
        Move(x, 300);
    Release(350, 300);
    EXPECT_TRUE(G(1).mOnPeg);
    EXPECT_TRUE(mGame->mDone);
    const std::vector<std::string> posted = TakePosted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_gears_set"), 2);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_gears_done"), 1);
    Quest()->Execute("set_mg_gears_click_drag 0 1");
    EXPECT_EQ(mGame->mClickThreshold, 0);
    EXPECT_EQ(mGame->mDragThreshold, 1);
}

TEST_F(MGGearsTest, TheScriptCoverFadesOutWhileTheGameRuns)
{
    Cover* cover = mApp->mCover;
    cover->mAlpha = 120.0f;
    cover->mVisible = false;
    cover->mStep = 0.0f;
    mGame->UpdateF(1.0f);
    EXPECT_TRUE(cover->mVisible);
    EXPECT_EQ(cover->mStep, (float)(-256.0 * mApp->mConfig.COVERT));
    cover->mAlpha = 0.0f;
    mGame->UpdateF(1.0f);
    EXPECT_FALSE(cover->mVisible);
}

TEST_F(MGGearsTest, StartsThatCouldNeverBeDoneAndGearsOffTheTableAreRefused)
{
    // Each case prepares again and sets every gear's teeth but the one named.
    auto prepare = [this](int toothless) {
        Quest()->Execute("prepare_mg_gears");
        for (int g = 1; g <= mGame->mGearCount && toothless >= 0; g++)
            if (g != toothless)
                Quest()->Execute(FormatString("mg_gears_teeth %d 16", g));
    };
    const struct {
        const char* missing; // an object name the scene loses first
        int toothless;       // -1: no teeth set at all
        const char* error;
    } cases[] = {
        {nullptr, -1, "Gear 1 (MG_gear_01) has no teeth"},
        {nullptr, 2, "Gear 2 (MG_gear_02) has no teeth"},
        {"MG_GP2", 0, "Gears mini-game has 2 loose gears but only 1 pegs"},
        {"MG_finish", 0, "No such object or reference"},
    };
    for (const auto& c : cases) {
        Quest()->Execute("stop_mg_gears");
        if (c.missing)
            Quest()->mObjectNames.erase(c.missing);
        prepare(c.toothless);
        Quest()->Execute("start_mg_gears");
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.error;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_FALSE(mGame->mVisible) << c.error;
        EXPECT_FALSE(Quest()->CheckCondition("mg_gears_shown")) << c.error;
    }

    for (const char* statement : {"mg_gears_teeth 0 5", "mg_gears_inner_r 5 5", "mg_gears_inner_teeth 99 5"}) {
        Quest()->Execute(statement);
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << statement;
        EXPECT_NE(errors[0].find("is not in the table of 4 gears"), std::string::npos) << errors[0];
    }
    MGGears fresh(mApp);
    fresh.mVisible = false;
    fresh.Start();
    EXPECT_NE(TakeErrors().at(0).find("started before prepare_mg_gears"), std::string::npos);
    EXPECT_FALSE(fresh.mVisible);
}

// A gear off its peg that returns at a speed of 0 or below never comes home
// to be taken again, a start gear that stands drives nothing, and with a
// radius delta of 0 or below no two wheels mesh (and every peg near a
// standing gear refuses): such settings are refused by the setter while the
// game runs and by the start. The start speed's sign is the way the start
// gear turns.
TEST_F(MGGearsTest, SettingsAtWhichAGearNeverComesHomeMeshesOrTurnsAreRefused)
{
    const struct {
        const char* statement;
        const char* error;
    } running[] = {
        {"set_mg_gears_rs 0", "set_mg_gears_rs 0: the value must be a number above 0"},
        {"set_mg_gears_rs -5", "set_mg_gears_rs -5: the value must be a number above 0"},
        {"set_mg_gears_speed 0", "set_mg_gears_speed 0: the start gear must turn"},
        {"set_mg_gears_dr 0", "set_mg_gears_dr 0: the value must be a number above 0"},
        {"set_mg_gears_dr -10", "set_mg_gears_dr -10: the value must be a number above 0"},
    };
    for (const auto& c : running) {
        Quest()->Execute(c.statement);
        ExpectOneError(c.error);
        EXPECT_EQ(mGame->mReturnSpeed, 20);
        EXPECT_EQ(mGame->mStartSpeed, 5);
        EXPECT_EQ(mGame->mRadiusDelta, 20);
    }

    auto prepareAndStart = [this](const std::vector<const char*>& statements) {
        Quest()->Execute("stop_mg_gears");
        for (const char* statement : statements)
            Quest()->Execute(statement);
        Quest()->Execute("prepare_mg_gears");
        for (int g = 1; g <= mGame->mGearCount; g++)
            Quest()->Execute(FormatString("mg_gears_teeth %d 16", g));
        Quest()->Execute("set_mg_gears_speed 5"); // the start gear keeps what it was prepared with
        Quest()->Execute("start_mg_gears");
    };
    const struct {
        std::vector<const char*> statements;
        const char* error;
    } stopped[] = {
        {{"set_mg_gears_rs -5"}, "set_mg_gears_rs -5: the value must be a number above 0"},
        {{"set_mg_gears_rs 20", "set_mg_gears_speed 0"}, "set_mg_gears_speed 0: the start gear must turn"},
        {{"set_mg_gears_speed 5", "set_mg_gears_dr 0"}, "set_mg_gears_dr 0: the value must be a number above 0"},
        {{"set_mg_gears_dr -10"}, "set_mg_gears_dr -10: the value must be a number above 0"},
    };
    for (const auto& c : stopped) {
        prepareAndStart(c.statements);
        ExpectOneError(c.error);
        EXPECT_FALSE(mGame->mVisible) << c.error;
        EXPECT_FALSE(Quest()->CheckCondition("mg_gears_shown")) << c.error;
    }
    prepareAndStart({"set_mg_gears_dr 10", "set_mg_gears_speed -5"});
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(G(mGame->mGearCount - 2).mSpeed, -5.0);
    EXPECT_EQ(mGame->mRadiusDelta, 10);
}

// On the sample's plate the first peg stands 80 pixels from the start gear
// (radii 50 and 40): below a radius delta of 10 it refuses every loose gear,
// and no wheels 70 or 80 apart mesh, so no placement can turn the finish
// gear. Such a delta is refused by the start and by the setter while the game
// runs; 10 is taken and won by the sample's two moves.
TEST_F(MGGearsTest, ARadiusDeltaIsTakenOnlyWhenSomePlacementTurnsEveryGear)
{
    auto prepareAndStart = [this](int delta) {
        Quest()->Execute("stop_mg_gears");
        Quest()->Execute(FormatString("set_mg_gears_dr %d", delta));
        Quest()->Execute("prepare_mg_gears");
        for (int g = 1; g <= mGame->mGearCount; g++)
            Quest()->Execute(FormatString("mg_gears_teeth %d 16", g));
        Quest()->Execute("start_mg_gears");
    };
    auto won = [this]() {
        TakePosted();
        Carry(0);
        Carry(1);
        const std::vector<std::string> posted = TakePosted();
        return std::count(posted.begin(), posted.end(), "mg_gears_set") == 2 &&
               std::count(posted.begin(), posted.end(), "mg_gears_done") == 1;
    };
    for (int delta : {1, 5, 9}) {
        SCOPED_TRACE(delta);
        prepareAndStart(delta);
        ExpectOneError(FormatString("Gears mini-game: no placement of the loose gears on the pegs turns every gear "
                                    "with the radius delta %d (set_mg_gears_dr); MG_GP1 stands too near MG_start "
                                    "for any loose gear",
                                    delta));
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_gears_shown"));
    }
    prepareAndStart(10);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    ASSERT_TRUE(mGame->mVisible);
    EXPECT_TRUE(won());

    // While the game runs.
    prepareAndStart(20);
    ASSERT_TRUE(mGame->mVisible);
    Quest()->Execute("set_mg_gears_dr 9");
    ExpectOneError("set_mg_gears_dr 9: no placement of the loose gears on the pegs turns every gear");
    EXPECT_EQ(mGame->mRadiusDelta, 20);
    Quest()->Execute("set_mg_gears_dr 10");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(mGame->mRadiusDelta, 10);
    EXPECT_TRUE(won());

    // The second peg moved beside the third, out of every chain: refused
    // whatever the delta.
    Quest()->Execute("stop_mg_gears");
    Quest()->Execute("tport MG_GP2 185 450");
    prepareAndStart(20);
    ExpectOneError("Gears mini-game: no placement of the loose gears on the pegs turns every gear with the radius "
                   "delta 20 (set_mg_gears_dr)");
    EXPECT_FALSE(mGame->mVisible);
}

// Whether the pegs take two gears can depend on which is put down first: a
// standing gear blocks the pegs nearer than its inner radius and the
// newcomer's radius less the delta (20 here). The search finds the order that
// works, and refuses a scene where none does. The start gear stands at x 110,
// loose gears A and B (radius 50) go on the pegs at x 200 and at the second
// peg, the finish gear beyond it; all on one line.
TEST_F(MGGearsTest, ThePlacementSearchFindsTheOrderThePegsTake)
{
    auto gear = [](int kind, int cx, int inner, int innerTeeth) {
        Gear g;
        g.mKind = kind;
        g.mRadius = 50;
        g.mInnerRadius = inner;
        g.mX = cx - 50;
        g.mY = 250;
        g.mTeeth = 10;
        g.mInnerTeeth = innerTeeth;
        return g;
    };
    const struct {
        const char* what;
        int innerA, innerTeethA, innerB, secondPeg;
        GearsPlacement::Answer answer;
    } cases[] = {
        {"outer wheels 90 apart", 50, 0, 50, 290, GearsPlacement::kYes},
        // 50 apart A's inner wheel (10) drives B; B standing first would
        // block A's peg (50 + 50 - 20 = 80 > 50).
        {"A's inner wheel drives B: A first", 10, 10, 50, 250, GearsPlacement::kYes},
        // A's inner wheel wider than its outer blocks B's peg (70 + 50 - 20
        // = 100 > 90) but B standing first does not block A's.
        {"A's wide inner wheel: B first", 70, 0, 50, 290, GearsPlacement::kYes},
        {"both inner wheels wide: neither first", 70, 0, 70, 290, GearsPlacement::kNo},
        {"50 apart without inner wheels", 50, 0, 50, 250, GearsPlacement::kNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MGGears::Peg pegs[2];
        pegs[0].mX = 200;
        pegs[1].mX = c.secondPeg;
        for (MGGears::Peg& p : pegs) {
            p.mY = 300;
            p.mRadius = 15;
        }
        Gear gears[4] = {gear(MGGears::LOOSE, 560, c.innerA, c.innerTeethA), gear(MGGears::LOOSE, 660, c.innerB, 0),
                         gear(MGGears::START, 110, 50, 0), gear(MGGears::FINISH, c.secondPeg + 90, 50, 0)};
        int pegOf[4];
        long work = 0;
        EXPECT_EQ(GearsPlacement::Find(gears, 4, pegs, 2, 20, pegOf, &work), c.answer);
        EXPECT_LT(work, GearsPlacement::kBound);
        if (c.answer == GearsPlacement::kYes) {
            EXPECT_EQ(pegOf[0], 0);
            EXPECT_EQ(pegOf[1], 1);
            EXPECT_EQ(GearsPlacement::Find(gears, 4, pegs, 2, 20, pegOf, &work, 1), GearsPlacement::kGaveUp);
        }
    }
}

// A placement turns the finish gear only when a gear in it meshes with the
// finish gear; a dead end that did does not count for the placements tried
// after it. Gears of radius 50 (no inner wheels) mesh 80 to 100 apart and a
// standing one refuses a peg nearer than 50 + 50 - 20 = 80. The start gear
// at (100, 300); peg A (190, 300) meshes with it; peg B (280, 300) with A and
// with the finish gear (370, 300), and nothing else does; pegs C (258, 366)
// and D (258, 234) mesh with A but lie 70 from B. Three loose gears need
// three pegs: with B, the other two are A and C or D, which B refuses (and
// they it); without B nothing turns the finish gear. So no placement does.
TEST_F(MGGearsTest, AFinishGearTurnedOnlyInADeadEndIsNotTurnedAfterIt)
{
    auto gear = [](int kind, int cx, int cy) {
        Gear g;
        g.mKind = kind;
        g.mRadius = g.mInnerRadius = 50;
        g.mX = cx - 50;
        g.mY = cy - 50;
        g.mTeeth = 10;
        return g;
    };
    const int places[4][2] = {{190, 300}, {280, 300}, {258, 366}, {258, 234}};
    MGGears::Peg pegs[4];
    for (int p = 0; p < 4; p++) {
        pegs[p].mX = places[p][0];
        pegs[p].mY = places[p][1];
        pegs[p].mRadius = 15;
    }
    Gear gears[5] = {gear(MGGears::LOOSE, 600, 100), gear(MGGears::LOOSE, 600, 200), gear(MGGears::LOOSE, 600, 300),
                     gear(MGGears::START, 100, 300), gear(MGGears::FINISH, 370, 300)};
    int pegOf[5];
    long work = 0;
    EXPECT_EQ(GearsPlacement::Find(gears, 5, pegs, 4, 20, pegOf, &work), GearsPlacement::kNo);
    EXPECT_LT(work, GearsPlacement::kBound);
    // Two loose gears fit on A and B and turn every gear.
    Gear two[4] = {gears[0], gears[1], gears[3], gears[4]};
    EXPECT_EQ(GearsPlacement::Find(two, 4, pegs, 4, 20, pegOf), GearsPlacement::kYes);
    EXPECT_EQ(pegOf[0], 0);
    EXPECT_EQ(pegOf[1], 1);
}

// A peg of radius 0 takes no gear (a gear is dropped nearer to its centre
// than its radius): the sample's plate with its second peg so (on the one
// chain from the start gear to the finish gear) is refused.
TEST_F(MGGearsTest, APegOfRadiusNoneTakesNoGear)
{
    Quest()->Execute("stop_mg_gears");
    Quest()->Execute("prepare_mg_gears");
    for (int g = 1; g <= mGame->mGearCount; g++)
        Quest()->Execute(FormatString("mg_gears_teeth %d 16", g));
    ASSERT_EQ(mGame->mPegCount, 3);
    mGame->mPegs[1].mRadius = 0;
    Quest()->Execute("start_mg_gears");
    ExpectOneError("Gears mini-game: no placement of the loose gears on the pegs turns every gear with the radius "
                   "delta 20 (set_mg_gears_dr)");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_gears_shown"));
}

TEST_F(MGGearsTest, PegsAndGearsAreDrawnAtTheirCentresUnderThePanel)
{
    MemoryImage screen(mApp);
    DrawScreen(screen);
    EXPECT_TRUE(SameColour(Pixel(&screen, 280, 300), Pixel(mGame->mPegs[0].mPicture, 15, 15), 2));
    EXPECT_TRUE(SameColour(Pixel(&screen, 600, 170), Pixel(G(0).mPicture, 40, 40), 2));
    // The finish gear stands: a spoke drawn unturned, right of its hub.
    EXPECT_TRUE(SameColour(Pixel(&screen, 430 + 20, 300), Pixel(G(3).mPicture, 70, 50), 2));
    EXPECT_FALSE(SameColour(Pixel(&screen, 430 + 14, 300 + 14), Pixel(G(3).mPicture, 70, 50), 20));
}

} // namespace
} // namespace MiniGameTest
