// Particle effects on objects, scrolling, and animation strips.
#include "support/QuestFixture.h"

#include "graphics/Image.h"
#include "particles/ParticleTestSupport.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Two emitters, the first with one collision polygon of two points.
constexpr const char* kEffect = R"(<Effect>
  <ParticleEmitter>
    <GeneralSettings name="A" maxParticles="10" timeForGenerate="1" numGenerateParticle="2"/>
    <VisualParams partType="1"/>
    <MovingAandDynamic startSpeed0="1"/>
    <GravityAndPhisic gravityForce="0"><collisionList size="1"><k size="2"><p x="1" y="2"/><p x="3" y="4"/></k>
    </collisionList></GravityAndPhisic>
  </ParticleEmitter>
  <ParticleEmitter>
    <GeneralSettings name="B" maxParticles="5"/>
    <VisualParams partType="1"/>
    <MovingAandDynamic startSpeed0="1"/>
    <GravityAndPhisic gravityForce="0"/>
  </ParticleEmitter>
</Effect>
)";

// Each test starts with a loaded chest at (100, 50) and fx/spark.xml on disk. The expected numbers
// further down show the chest to be 140 by 110, so changing its picture or its place changes the
// offsets and scroll periods they expect.
class ParticleCommandsTest : public QuestFixture {
protected:
    ParticleTest::CountingAPI* mApi = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mApi = new ParticleTest::CountingAPI();
        // The effects in these tests name no picture of their own, so a 16 by 16 one is registered
        // under the default sprite's name.
        mApi->mPictures[kDefaultParticleSprite] = ParticleTest::Picture{16, 16, {}};
        mApp->mParticleAPI = mApi; // the game deletes it
        mWork.WriteFile("fx/spark.xml", kEffect);
        CopyGreenhousePictures();
        Exec("load chest");
        Exec("tport chest 100 50");
    }
    void Run(std::initializer_list<const char*> statements)
    {
        for (const char* statement : statements)
            Exec(statement);
    }
    // EXPECT_NE does not end the test, so a missing name is reported and the placeholder slot is
    // returned instead of dereferencing null.
    QuestObject& Obj(const std::string& name = "chest")
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
};

// With "center" the effect sits at half the chest's size: 140 / 2 = 70 and 110 / 2 = 55. The
// scene-middle offset is counted from the chest's own place: 100 + 300 = 400 and 50 + 250 = 300.
TEST_F(ParticleCommandsTest, AddPsOffsets)
{
    struct Case {
        const char* statement;
        double x, y;
    };
    const Case cases[] = {
        {"add_ps chest fx/spark.xml center", 70, 55},
        {"add_ps chest fx/spark.xml 12.5 -3", 12.5, -3},
        // Anything else: the middle of the scene, from the drawn position.
        {"add_ps chest fx/spark.xml", 300, 250},
        {"add_ps chest fx/spark.xml middle", 300, 250},
    };
    for (const Case& c : cases) {
        Exec(c.statement);
        const QuestObject& chest = Obj();
        ASSERT_NE(chest.mParticles, nullptr) << c.statement;
        EXPECT_TRUE(chest.mHasParticles);
        EXPECT_EQ(chest.mParticles->GetEmitterCount(), 2u);
        EXPECT_DOUBLE_EQ(chest.mPsOffsetX, c.x) << c.statement;
        EXPECT_DOUBLE_EQ(chest.mPsOffsetY, c.y) << c.statement;
    }
    EXPECT_TRUE(mBoxes.empty());

    // The address is kept so that the later checks can tell that a failed add_ps neither drops nor
    // rebuilds the attached system.
    ParticleSystem* kept = Obj().mParticles;
    Run({"add_ps chest fx/none.xml", "add_ps chest"});
    EXPECT_EQ(TakeErrors(),
              (Texts{"No such particle effect \"fx/none.xml\"", "Not enough data for adding particle system"}));
    EXPECT_EQ(Obj().mParticles, kept);
    mWork.WriteFile("fx/broken.xml", "<Effect>");
    Exec("add_ps chest fx/broken.xml");
    // A game without a drawing interface (the systems made keep theirs).
    ParticleSystemAPI* api = mApp->mParticleAPI;
    // Taken away for one statement and put back straight after, because the game has to find the
    // interface here to delete it. The effect file is the same valid one as before, so the failure
    // comes from the absent interface, and its message carries no reader's reason.
    mApp->mParticleAPI = nullptr;
    Exec("add_ps chest fx/spark.xml");
    mApp->mParticleAPI = api;
    EXPECT_EQ(TakeErrors(), (Texts{"The particle effect \"fx/broken.xml\" can not be read: Error reading Element "
                                   "value.",
                                   "The particle effect \"fx/spark.xml\" can not be read"}));
    EXPECT_EQ(Obj().mParticles, kept);
}

// A copied object shares the particle system by pointer. When the original gets a new system, the
// copy's pointer and its mHasParticles flag have to be cleared together, or the inventory would go
// on using a replaced system.
TEST_F(ParticleCommandsTest, ANewEffectReplacesTheOldOneAndItsBorrowersLetItGo)
{
    Exec("add_ps chest fx/spark.xml");
    ParticleSystem* first = Obj().mParticles;
    mApp->mInventory[0].CopyFrom(Obj());
    // Slot 0 is filled directly, not by a command, so the count has to be raised by hand as well.
    mApp->mInventoryCount = 1;
    ASSERT_EQ(mApp->mInventory[0].mParticles, first);
    Exec("add_ps chest fx/spark.xml center");
    EXPECT_NE(Obj().mParticles, nullptr);
    // The old pointer is only compared here, not dereferenced. The comparison counts on the new
    // system being built while the old one is still allocated, as a freed address could be handed
    // out again.
    EXPECT_NE(Obj().mParticles, first);
    EXPECT_EQ(mApp->mInventory[0].mParticles, nullptr);
    EXPECT_FALSE(mApp->mInventory[0].mHasParticles);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(ParticleCommandsTest, EmissionAndPlayTime)
{
    // The chest has no particles yet, but its two statements get syntax errors: the word count is
    // checked before the particles. The count includes the command itself, so "start_ps_emit chest
    // x" is 3.
    Run({"make bare", "start_ps_emit bare", "stop_ps_emit bare", "play_ps bare 5", "start_ps_emit chest x",
         "play_ps chest 1 2"});
    EXPECT_EQ(TakeErrors(), (Texts{"Object 'bare' has no particles attached to it.",
                                   "Object 'bare' has no particles attached to it.",
                                   "Object 'bare' has no particles attached to it.",
                                   "Syntax error: expecting 2 params. Found 3",
                                   "Syntax error: expecting from 2 to 3 params. Found 4"}));

    Exec("add_ps chest fx/spark.xml");
    ParticleSystem* system = Obj().mParticles;
    Exec("stop_ps_emit chest");
    EXPECT_FALSE(system->IsEmitting());
    Exec("start_ps_emit chest");
    EXPECT_TRUE(system->IsEmitting());

    // Without a time and without a play time: reported, and played with -1.
    Exec("stop_ps_emit chest");
    // Emission was stopped just before, so the IsEmitting check below shows that play_ps switches
    // it on even when it reports the missing time.
    Exec("play_ps chest");
    EXPECT_EQ(TakeErrors(), Texts{"Please specify ps_play_time for 'chest'. Either globally or in this command."});
    EXPECT_DOUBLE_EQ(Obj().mPsTimeLeft, -1.0);
    EXPECT_TRUE(system->IsEmitting());

    // A time of its own leaves the stored play time as it was.
    Run({"set_ps_play_time chest 80", "play_ps chest 25"});
    EXPECT_DOUBLE_EQ(Obj().mPsTimeLeft, 25.0);
    EXPECT_DOUBLE_EQ(Obj().mPsPlayTime, 80.0);
    Exec("play_ps chest");
    EXPECT_DOUBLE_EQ(Obj().mPsTimeLeft, 80.0);
    // Restarted and primed: each emitter's generation timer is full.
    for (ParticleEmitter* emitter : system->mEmitters) {
        EXPECT_TRUE(emitter->mBurst);
        EXPECT_EQ(emitter->mGenerateTimer, emitter->mTimeForGenerate);
    }
    EXPECT_TRUE(mBoxes.empty());
    Exec("set_ps_play_time chest");
    EXPECT_EQ(TakeErrors(), Texts{"Syntax error: expecting 3 params. Found 2"});
}

TEST_F(ParticleCommandsTest, MovePsColliderShiftsEveryPoint)
{
    Run({"add_ps chest fx/spark.xml", "move_ps_collider chest 10 -0.5"});
    ParticleSystem* system = Obj().mParticles;
    // The second point starts at (3, 4), so a shift of (10, -0.5) makes it (13, 3.5). p refers
    // into the polygon itself, and the check after SetPosition therefore reads the recomputed
    // value: 13 + 100 = 113.
    const ColliderPolygon::Point& p = system->mEmitters[0]->mColliders[0].mPoints[1];
    EXPECT_FLOAT_EQ(p.relX, 13.0f);
    EXPECT_FLOAT_EQ(p.relY, 3.5f);
    EXPECT_FLOAT_EQ(p.absX, 13.0f);
    // The shift stays when the system is placed again.
    system->SetPosition(100.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.absX, 113.0f);
    EXPECT_TRUE(mBoxes.empty());
    // Three statements, one message: too few words are reported, while an object without particles
    // is passed over silently, unlike in start_ps_emit.
    Run({"move_ps_collider chest 1", "make bare", "move_ps_collider bare 1 1"});
    EXPECT_EQ(TakeErrors(), Texts{"'move_ps_collider' requires an object name and the shift of its colliders by x and y"});
}

TEST_F(ParticleCommandsTest, ScrollPeriodsAreNeverBelowTheSize)
{
    struct Case {
        const char* statement;
        int width, height;
        Texts errors;
    };
    // Without periods the size itself is used, 140 by 110. Each axis is held to its own minimum:
    // with 100 200 the width is raised to 140 and the height stays 200.
    const Case cases[] = {
        {"scroll chest 1.5 -2", 140, 110, {}},
        {"scroll chest 1.5 -2 300 200", 300, 200, {}},
        {"scroll chest 1.5 -2 100 200", 140, 200, {"Scroll width can not be below actual width"}},
        {"scroll chest 1.5 -2 300 20", 300, 110, {"Scroll height can not be below actual height"}},
    };
    for (const Case& c : cases) {
        // Values the command has to overwrite go in first; otherwise the scroll left by the
        // previous case would satisfy the checks on the offset and the flag.
        Obj().mScrollOffsetX = 5.0;
        Obj().mScrolling = false;
        Exec(c.statement);
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
        EXPECT_EQ(Obj().mScrollPeriodWidth, c.width) << c.statement;
        EXPECT_EQ(Obj().mScrollPeriodHeight, c.height) << c.statement;
        // A period that is too small does not cancel the command: the speeds and the flag are set
        // in those cases too.
        EXPECT_DOUBLE_EQ(Obj().mScrollSpeedX, 1.5);
        EXPECT_DOUBLE_EQ(Obj().mScrollSpeedY, -2.0);
        EXPECT_DOUBLE_EQ(Obj().mScrollOffsetX, 0.0);
        EXPECT_TRUE(Obj().mScrolling);
    }
    Exec("scroll chest 1");
    EXPECT_EQ(TakeErrors(), Texts{"Not enough data for adding scroller"});
}

TEST_F(ParticleCommandsTest, AnimationStrips)
{
    // A 400-pixel strip of 4 frames: each 100 high.
    Run({"make strip", "make bare"});
    QuestObject& strip = Obj("strip");
    strip.SetImage(Obj().mImage);
    // The height is set by hand, since what animate divides is the object's height: 400 / 4 = 100.
    strip.mHeight = 400;
    Exec("animate strip 4");
    EXPECT_EQ(strip.mHeight, 100);
    EXPECT_EQ(strip.mImage->mRows, 4);
    EXPECT_TRUE(strip.mAnimated);

    Exec("play_anim strip 200 looped");
    // The speed is the number of frames over the cycle time: 4 / 200 = 0.02, and 4 / 8 = 0.5
    // below, where the unknown last word is reported but the animation still starts, unlooped.
    EXPECT_DOUBLE_EQ(strip.mAnimSpeed, 0.02);
    EXPECT_TRUE(strip.mAnimLoop);
    Exec("play_anim strip 8 again");
    EXPECT_DOUBLE_EQ(strip.mAnimSpeed, 0.5);
    EXPECT_FALSE(strip.mAnimLoop);
    EXPECT_EQ(TakeErrors(), Texts{"Last parameter should be \"looped\" or non existent"});
    Exec("stop_anim strip");
    EXPECT_DOUBLE_EQ(strip.mAnimSpeed, 0.0);

    struct Case {
        const char* statement;
        double before, after;
    };
    // Frames wrap at 4 in both directions and keep their fraction: 2.25 + 3 = 5.25 becomes 1.25,
    // 1.5 - 3 = -1.5 becomes 2.5, and 0 - 9 = -9 needs three turns of 4 to become 3.
    const Case cases[] = {
        {"set_frame strip 4", 2, 0},      {"set_frame strip -1", 2, 3},   {"set_frame strip 9", 0, 1},
        {"add_frame strip 3", 2.25, 1.25}, {"sub_frame strip 3", 1.5, 2.5}, {"sub_frame strip 9", 0, 3},
        {"add_frame strip -6", 1, 3},
    };
    for (const Case& c : cases) {
        strip.mFrame = c.before;
        Exec(c.statement);
        EXPECT_DOUBLE_EQ(strip.mFrame, c.after) << c.statement;
    }
    EXPECT_TRUE(mBoxes.empty());

    // Degenerate strips change nothing.
    Run({"animate strip 0", "play_anim strip 0", "animate strip", "play_anim strip", "add_frame strip",
         "stop_anim strip 1"});
    EXPECT_EQ(strip.mHeight, 100);
    EXPECT_EQ(strip.mImage->mRows, 4);
    // Zero would be a divisor in both sums above, the frame height and the speed, so animate and
    // play_anim refuse it.
    EXPECT_EQ(TakeErrors(), (Texts{"An animation strip needs at least one frame: 0 found",
                                   "The time for full animation cycle can not be 0",
                                   "No data for making animation strip",
                                   "'play_anim' requires an object name and a time for full animation cycle",
                                   "No data for showing animation strip",
                                   "Syntax error: expecting 2 params. Found 3"}));
    // Without a picture the frame words do nothing.
    Obj("bare").mFrame = 0.5;
    Run({"animate bare 3", "set_frame bare 7", "add_frame bare 1", "play_anim bare 10"});
    EXPECT_DOUBLE_EQ(Obj("bare").mFrame, 0.5);
    EXPECT_FALSE(Obj("bare").mAnimated);
    EXPECT_TRUE(mBoxes.empty());
}

// An emitter whose burst is larger than it may keep alive would never emit
// (a burst comes out whole or not at all): the effect says so when added.
TEST_F(ParticleCommandsTest, AnEmitterWhoseBurstIsOverItsCapIsNamed)
{
    // Flood is over the limit although 33333 is below its own maxParticles, since 50000 is itself
    // cut to 10000. Small is over by one, 6 against 5. Full is exactly at its limit, 10 against
    // 10, and goes unreported.
    mWork.WriteFile("fx/burst.xml", R"(<Effect>
  <ParticleEmitter>
    <GeneralSettings name="Flood" maxParticles="50000" timeForGenerate="1" numGenerateParticle="33333"/>
    <VisualParams partType="1"/>
    <MovingAandDynamic startSpeed0="1"/>
    <GravityAndPhisic gravityForce="0"/>
  </ParticleEmitter>
  <ParticleEmitter>
    <GeneralSettings name="Small" maxParticles="5" timeForGenerate="1" numGenerateParticle="6"/>
    <VisualParams partType="1"/>
    <MovingAandDynamic startSpeed0="1"/>
    <GravityAndPhisic gravityForce="0"/>
  </ParticleEmitter>
  <ParticleEmitter>
    <GeneralSettings name="Full" maxParticles="10" timeForGenerate="1" numGenerateParticle="10"/>
    <VisualParams partType="1"/>
    <MovingAandDynamic startSpeed0="1"/>
    <GravityAndPhisic gravityForce="0"/>
  </ParticleEmitter>
</Effect>
)");
    Exec("add_ps chest fx/burst.xml");
    EXPECT_EQ(TakeErrors(),
              (Texts{"Emitter 'Flood' of the particle effect \"fx/burst.xml\" makes 33333 particles at a time; it keeps "
                     "at most 10000 alive, so it makes none",
                     "Emitter 'Small' of the particle effect \"fx/burst.xml\" makes 6 particles at a time; it keeps at "
                     "most 5 alive, so it makes none"}));
    // The effect is attached all the same; the emitter within its cap emits.
    ASSERT_NE(Obj().mParticles, nullptr);
    // The two emitters named in the messages are still counted, so being over the cap does not
    // remove them from the system.
    EXPECT_EQ(Obj().mParticles->GetEmitterCount(), 3u);
}

} // namespace
