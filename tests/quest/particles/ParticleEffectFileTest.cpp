// Effect files: what each element and attribute becomes, what is skipped, and
// what a file that cannot be read gives.
#include "ParticleTestSupport.h"

#include "platform/system/debug_output.h"
#include "resources/PakTestUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ParticleTest;

namespace {

// One emitter element; name="N" unless the general attributes are given whole.
std::string Emitter(const std::string& name, const std::string& visual = "partType=\"1\"",
                    const std::string& physics = "/>", const std::string& general = "")
{
    // A non-empty general replaces both attributes, so the name argument is then ignored:
    // Emitter("", ..., "maxParticles=\"9\"") gives an element with no name attribute at all.
    std::string generalAttributes = general.empty() ? "name=\"" + name + "\" maxParticles=\"50\"" : general;
    // The GravityAndPhisic tag is left open here and physics has to finish it: either "/>" or ">",
    // the child elements and the closing tag. The other three settings elements are complete as
    // written.
    return "<ParticleEmitter>\n"
           "  <GeneralSettings " + generalAttributes + "/>\n"
           "  <VisualParams " + visual + "/>\n"
           "  <MovingAandDynamic startSpeed0=\"5\"/>\n"
           "  <GravityAndPhisic gravityForce=\"1\"" + physics + "\n"
           "</ParticleEmitter>\n";
}

// Fixture for loading effect text through a real file. Load writes the text into a temporary
// folder and LoadPath runs the loader on it, leaving its messages in mOutput, mStdout and mStderr
// for the test to compare. The pictures come from mApi, which also counts how many are still held.
// Systems are locals of the test bodies, so they are gone before mApi is.
class EffectFileTest : public ::testing::Test {
protected:
    TempDir mDir;
    CountingAPI mApi;
    std::string mOutput; // what the loader wrote to the debug output
    std::string mStdout, mStderr;

    // Without this picture an emitter falls back to part type 0 (squares), and the part types read
    // from the files could not be checked.
    void SetUp() override { mApi.mPictures[kDefaultParticleSprite] = Picture{16, 16, {}}; }

    std::unique_ptr<ParticleSystem> Load(const std::string& xml)
    {
        // The same file name is used each time, so a second Load in one test overwrites the first
        // file. The path in the loader's first message is therefore predictable.
        return LoadPath(mDir.WriteFile("effect.xml", xml));
    }
    std::unique_ptr<ParticleSystem> LoadPath(const std::string& path)
    {
        // Messages are appended by the handler below, so what an earlier load in the same test
        // left must go first.
        mOutput.clear();
        // The lambda captures nothing, so it can be passed as a plain function; the string to
        // append to travels as the void pointer.
        SetDebugOutputHandler([](const char* text, void* output) { *static_cast<std::string*>(output) += text; },
                              &mOutput);
        // The capture covers the load alone. It ends before LoadPath returns, so failure messages
        // from the test's own checks are still printed.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The caller owns the returned system. Null means the file could not be read, which the
        // tests check through the pointer itself.
        std::unique_ptr<ParticleSystem> system(LoadParticleSystem(path.c_str(), &mApi));
        mStderr = testing::internal::GetCapturedStderr();
        mStdout = testing::internal::GetCapturedStdout();
        // The handler holds the address of mOutput, which dies with the fixture. Left in place, a
        // later message would be written into a destroyed string.
        SetDebugOutputHandler(nullptr, nullptr);
        return system;
    }
};

} // namespace

// Most values here differ from what a missing attribute or the constructor would give, so an
// attribute read into the wrong field or not read at all shows up.
TEST_F(EffectFileTest, EveryAttributeLandsInItsField)
{
    mApi.mPictures["gfx/strip.png"] = Picture{64, 16, {}};
    // A 3 x 2 mask: only the middle of the top row is not opaque black.
    mApi.mPictures["gfx/mask.png"] = Picture{3, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}};
    std::unique_ptr<ParticleSystem> system = Load(R"(<Effect>
  <ParticleEmitter>
    <GeneralSettings name="Glow" maxParticles="40" timeForGenerate="0.25" numGenerateParticle="2"
                     minLifeTime="1.5" maxLifeTime="2.5"/>
    <VisualParams partType="2" posX="3" posY="-4" startSize0="6" startSize1="12" endSize="1" typeResp="1"
                  quadRespSizeX="7" quadRespSizeY="8" sphereRespRad="9" respMaskName="gfx/mask.png"
                  spriteName="gfx/strip.png" numAnimFrame="3" animSpeed="12" bRndStartFrame="1" blendType="1"
                  color1R="0.1" color1G="0.2" color1B="0.3" color1A="0.4" color2R="0.5" color2G="0.6"
                  color2B="0.7" color2A="0.8" color3R="0.9" color3G="1" color3B="0" color3A="0.05"
                  dtColor="0.4" dtAlpha="0.6"/>
    <MovingAandDynamic startAngleMove0="1.5" startAngleMove1="0.5" startSpeed0="11" startSpeed1="22"
                       acceleration0="0.3" acceleration1="0.4" posType="0" speedRotation="2"
                       bRotateMoveVector="3"/>
    <GravityAndPhisic gravityForce="5" windDirX="0.5" windDirY="-1" windForce="30" bDestroyForCollision="1"/>
  </ParticleEmitter>
</Effect>)");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetEmitterCount(), 1u);
    // The whole output is compared, so an extra warning or a second AddEmitter line would fail as
    // well.
    EXPECT_EQ(mOutput, "Loading Particle System from [" + mDir.Join("effect.xml") + "]...\n  AddEmitter [Glow]\n");
    // The loader's words stay off the game's standard output and error.
    EXPECT_EQ(mStdout, "");
    EXPECT_EQ(mStderr, "");
    // This reference points into the system and must not be used after the reset at the end of the
    // test.
    const ParticleEmitter& e = *system->mEmitters[0];
    EXPECT_EQ(e.mName, "Glow");
    EXPECT_EQ(e.mMaxParticles, 40);
    EXPECT_FLOAT_EQ(e.mTimeForGenerate, 0.25f);
    EXPECT_EQ(e.mNumGenerateParticle, 2);
    EXPECT_FLOAT_EQ(e.mMinLifeTime, 1.5f);
    EXPECT_FLOAT_EQ(e.mMaxLifeTime, 2.5f);
    EXPECT_EQ(e.mPartType, 2);
    EXPECT_FLOAT_EQ(e.mPosX, 3);
    EXPECT_FLOAT_EQ(e.mPosY, -4);
    EXPECT_FLOAT_EQ(e.mStartSize0, 6);
    EXPECT_FLOAT_EQ(e.mStartSize1, 12);
    EXPECT_FLOAT_EQ(e.mEndSize, 1);
    EXPECT_EQ(e.mTypeResp, 1);
    EXPECT_FLOAT_EQ(e.mQuadRespSizeX, 7);
    EXPECT_FLOAT_EQ(e.mQuadRespSizeY, 8);
    EXPECT_FLOAT_EQ(e.mSphereRespRad, 9);
    EXPECT_EQ(e.mRespMaskName, "gfx/mask.png");
    // Points are measured from the middle of the mask, in whole pixels. The one free pixel is at
    // (1, 0) and the middle of 3 x 2 is (3 / 2, 2 / 2) = (1, 1), which gives (0, -1).
    EXPECT_EQ(e.mRespawnPoints, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(e.mSpriteName, "gfx/strip.png");
    EXPECT_EQ(e.mNumAnimFrame, 3); // the file's count, not the picture's 4
    EXPECT_FLOAT_EQ(e.mAnimSpeed, 12);
    EXPECT_TRUE(e.mRndStartFrame);
    EXPECT_EQ(e.mBlendType, 1);
    const float colors[3][4] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, {0.9f, 1, 0, 0.05f}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(e.mColor1[c], colors[0][c]);
        EXPECT_FLOAT_EQ(e.mColor2[c], colors[1][c]);
        EXPECT_FLOAT_EQ(e.mColor3[c], colors[2][c]);
    }
    EXPECT_FLOAT_EQ(e.mDtColor, 0.4f);
    EXPECT_FLOAT_EQ(e.mDtAlpha, 0.6f);
    EXPECT_FLOAT_EQ(e.mStartAngleMove0, 1.5f);
    EXPECT_FLOAT_EQ(e.mStartAngleMove1, 0.5f);
    EXPECT_FLOAT_EQ(e.mStartSpeed0, 11);
    EXPECT_FLOAT_EQ(e.mStartSpeed1, 22);
    EXPECT_FLOAT_EQ(e.mAcceleration0, 0.3f);
    EXPECT_FLOAT_EQ(e.mAcceleration1, 0.4f);
    EXPECT_EQ(e.mPosType, 0);
    EXPECT_FLOAT_EQ(e.mSpeedRotation, 2);
    // The file says 3: any non-zero number switches the flag on, not just 1.
    EXPECT_TRUE(e.mRotateMoveVector);
    EXPECT_FLOAT_EQ(e.mGravityForce, 5);
    EXPECT_FLOAT_EQ(e.mWindDirX, 0.5f);
    EXPECT_FLOAT_EQ(e.mWindDirY, -1);
    EXPECT_FLOAT_EQ(e.mWindForce, 30);
    EXPECT_TRUE(e.mDestroyForCollision);
    EXPECT_TRUE(e.mColliders.empty());
    EXPECT_TRUE(e.mEmitting);
    EXPECT_EQ(system->mPosition.x, 0);
    EXPECT_EQ(system->mPosition.y, 0);

    // The default sprite first, then the mask (read and let go), then the file's sprite.
    EXPECT_EQ(mApi.mLoads, (std::vector<std::string>{kDefaultParticleSprite, "gfx/mask.png", "gfx/strip.png"}));
    // Three pictures were loaded and one is still held: the file's sprite took the place of the
    // default one, and the mask is needed only while its points are collected.
    EXPECT_EQ(mApi.mLiveImages, 1);
    system.reset();
    EXPECT_EQ(mApi.mLiveImages, 0);
}

TEST_F(EffectFileTest, ConstructorDefaults)
{
    ParticleSystem system;
    // Built directly, without a file, so these are the constructor's own values. The emitter is
    // given the address of the system's position, so the system is declared first and outlives it.
    ParticleEmitter e(&mApi, &system.mPosition);
    EXPECT_EQ(e.mName, "Emitter");
    EXPECT_EQ(e.mMaxParticles, 1000);
    EXPECT_EQ(e.mNumGenerateParticle, 3);
    EXPECT_EQ(e.mPartType, 1);
    EXPECT_EQ(e.mBlendType, 2);
    EXPECT_EQ(e.mPosType, 1);
    // 80 and 20 degrees with pi as 3.14: upwards, 20 degrees of spread.
    EXPECT_FLOAT_EQ(e.mStartAngleMove0, 80 * 3.14f / 180);
    EXPECT_FLOAT_EQ(e.mStartAngleMove1, 20 * 3.14f / 180);
    EXPECT_EQ(e.mSpriteName, kDefaultParticleSprite);
    EXPECT_EQ(e.mNumAnimFrame, 1); // the 16 x 16 default picture
    EXPECT_TRUE(e.mBurst);
    EXPECT_TRUE(e.mEmitting);
    EXPECT_TRUE(e.mRespawnPoints.empty());

    // Without the default picture the emitter draws squares.
    mApi.mPictures.clear();
    // The pictures are looked up when an emitter is built, so emptying the table affects this new
    // one.
    ParticleEmitter bare(&mApi, &system.mPosition);
    EXPECT_EQ(bare.mPartType, 0);
    EXPECT_EQ(bare.mSprite, nullptr);
}

TEST_F(EffectFileTest, EmittersEndAtTheFirstChildThatIsNotAnElement)
{
    // This emitter lacks MovingAandDynamic. It is passed over, but unlike the comment further on
    // it does not end the walk: B after it is still read.
    const std::string noMotion = "<ParticleEmitter><GeneralSettings name=\"NoMotion\"/><VisualParams/>"
                                 "<GravityAndPhisic/></ParticleEmitter>\n";
    std::unique_ptr<ParticleSystem> system =
        Load("<?xml version=\"1.0\"?>\n<Anything>\n" + Emitter("A") + "<Other name=\"x\"/>\n" + noMotion +
             Emitter("B") + "<!-- the rest is not read -->\n" + Emitter("C") + "</Anything>\n");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetEmitterCount(), 2u);
    EXPECT_EQ(system->mEmitters[0]->mName, "A");
    EXPECT_EQ(system->mEmitters[1]->mName, "B");
    // A skipped emitter is not announced either; the AddEmitter line is written for those that are
    // kept.
    EXPECT_EQ(mOutput.find("NoMotion"), std::string::npos);
    EXPECT_EQ(mOutput.find("[C]"), std::string::npos);
}

TEST_F(EffectFileTest, MissingAndOutOfRangeValues)
{
    // The general attributes are given whole to leave the name out, and the three type numbers are
    // outside their ranges.
    std::unique_ptr<ParticleSystem> system = Load(
        "<E>" + Emitter("", "posX=\"2\" partType=\"7\" blendType=\"5\" typeResp=\"-1\"", "/>", "maxParticles=\"9\"") +
        "</E>");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetEmitterCount(), 1u);
    const ParticleEmitter& e = *system->mEmitters[0];
    EXPECT_EQ(e.mName, "Emitter"); // a missing text keeps the default
    EXPECT_EQ(e.mMaxParticles, 9);
    EXPECT_FLOAT_EQ(e.mPosX, 2);
    EXPECT_FLOAT_EQ(e.mPosY, 0);
    // An out-of-range type does not reach the field: 7 leaves the constructor's 1, and blendType 5
    // below leaves its 2.
    EXPECT_EQ(e.mPartType, 1);
    EXPECT_EQ(e.mBlendType, 2);
    EXPECT_EQ(e.mTypeResp, 0);
    EXPECT_EQ(e.mPosType, 0); // missing: 0, which is a valid type
    EXPECT_EQ(e.mSpriteName, kDefaultParticleSprite);
    EXPECT_EQ(e.mNumAnimFrame, 0);          // no count in the file
    EXPECT_FLOAT_EQ(e.mTimeForGenerate, 0); // a missing number reads as 0
    EXPECT_FLOAT_EQ(e.mStartSize1, 0);
    // The constructor loads the default sprite, and the loader then loads the sprite named by the
    // emitter. With no spriteName that is the default again, so it appears twice while one copy
    // stays alive.
    EXPECT_EQ(mApi.mLoads, (std::vector<std::string>{kDefaultParticleSprite, kDefaultParticleSprite}));
    EXPECT_EQ(mApi.mLiveImages, 1);
}

TEST_F(EffectFileTest, NumbersReadAsTheRuntimeConvertsThem)
{
    // Conversion takes the longest leading number and ignores the rest: "2abc" is 2, " 1.5e1px" is
    // 15 and "junk" is 0. Whole numbers stop at the decimal point, so "3.9" is 3, and one too
    // large is held at the largest int.
    std::unique_ptr<ParticleSystem> system = Load(
        "<E>" + Emitter("", "partType=\"2abc\" posX=\" 1.5e1px\" posY=\"junk\" numAnimFrame=\"99999999999\"", "/>",
                        "maxParticles=\"-7\" numGenerateParticle=\"3.9\"") + "</E>");
    ASSERT_TRUE(system);
    const ParticleEmitter& e = *system->mEmitters[0];
    EXPECT_EQ(e.mPartType, 2);
    EXPECT_FLOAT_EQ(e.mPosX, 15);
    EXPECT_FLOAT_EQ(e.mPosY, 0);
    EXPECT_EQ(e.mNumAnimFrame, 2147483647);
    // Negative limits are stored as they stand; the loader does not raise them to 0.
    EXPECT_EQ(e.mMaxParticles, -7);
    EXPECT_EQ(e.mNumGenerateParticle, 3);
}

TEST_F(EffectFileTest, SpriteFrameCount)
{
    // Four square frames of 32. The first row still expects 0, because a missing numAnimFrame
    // overrides the count taken from the picture.
    mApi.mPictures["strip.png"] = Picture{128, 32, {}};
    struct Row {
        const char* visual;
        int frames;
        int partType;
    } rows[] = {
        {"partType=\"2\" spriteName=\"strip.png\"", 0, 2},
        {"partType=\"2\" spriteName=\"strip.png\" numAnimFrame=\"4\"", 4, 2},
        {"partType=\"2\" spriteName=\"missing.png\" numAnimFrame=\"4\"", 4, 0}, // squares without a picture
    };
    for (const Row& row : rows) {
        std::unique_ptr<ParticleSystem> system = Load("<E>" + Emitter("S", row.visual) + "</E>");
        ASSERT_TRUE(system);
        EXPECT_EQ(system->mEmitters[0]->mNumAnimFrame, row.frames) << row.visual;
        EXPECT_EQ(system->mEmitters[0]->mPartType, row.partType) << row.visual;
    }
}

TEST_F(EffectFileTest, CollisionPolygons)
{
    // The text starts with ">" because it finishes the tag that Emitter leaves open. The first
    // polygon announces 2 points and has 3, so the third is dropped; the second announces 4 and
    // has 2. The polygon elements can have any name.
    const std::string list = R"(>
    <collisionList size="3">
      text between is skipped
      <first size="2"><p x="1" y="2"/><p x="3" y="4"/><p x="5" y="6"/></first>
      <second size="4"><p x="-1" y="-2"/><p x="7"/></second>
    </collisionList>
  </GravityAndPhisic>)";
    std::unique_ptr<ParticleSystem> system =
        Load("<E>" + Emitter("A", "partType=\"1\"", list) + Emitter("B") + "</E>");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetEmitterCount(), 2u);
    // A reference into the first emitter, so it sees the effect of SetPosition below. It dies when
    // system is assigned again, which is why the last checks go through system anew.
    const std::vector<ColliderPolygon>& polygons = system->mEmitters[0]->mColliders;
    ASSERT_EQ(polygons.size(), 3u); // the list says 3 and has 2: the third is empty
    ASSERT_EQ(polygons[0].mPoints.size(), 2u);
    ASSERT_EQ(polygons[1].mPoints.size(), 2u); // 4 announced, 2 present
    EXPECT_TRUE(polygons[2].mPoints.empty());
    EXPECT_EQ(polygons[0].mPoints[1].relX, 3);
    // The system is still at (0, 0), so the absolute coordinate equals the one in the file.
    EXPECT_EQ(polygons[0].mPoints[1].absY, 4);
    // The point has no y, and a missing number is 0 here as well.
    EXPECT_EQ(polygons[1].mPoints[1].relY, 0);
    EXPECT_TRUE(system->mEmitters[1]->mColliders.empty());

    system->SetPosition(10, 20);
    // Absolute points are the file's points plus the system position: 1 + 10 = 11 and 2 + 20 = 22.
    // The relative ones stay as read, so repeated moves do not add up.
    EXPECT_EQ(polygons[0].mPoints[0].absX, 11);
    EXPECT_EQ(polygons[0].mPoints[0].absY, 22);
    EXPECT_EQ(polygons[0].mPoints[0].relX, 1);
    EXPECT_EQ(polygons[1].mPoints[0].absY, 18);

    // One real polygon and one empty one.
    system = Load("<E>" + Emitter("A", "partType=\"1\"", "><collisionList size=\"2\"><k size=\"2\"><p/><p x=\"5\"/></k>"
                                                        "</collisionList></GravityAndPhisic>") + "</E>");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->mEmitters[0]->mColliders.size(), 2u);
    // An element without attributes still counts as a point, at (0, 0).
    EXPECT_EQ(system->mEmitters[0]->mColliders[0].mPoints.size(), 2u);
    EXPECT_TRUE(system->mEmitters[0]->mColliders[1].mPoints.empty());
}

TEST_F(EffectFileTest, FilesThatCannotBeRead)
{
    struct Row {
        const char* name;
        std::string bytes;
        const char* error;
    } rows[] = {
        {"empty.xml", "", "ERROR <Error document empty.>\n"},
        {"broken.xml", "<E><ParticleEmitter></E>", "ERROR <Error reading end tag.>\n"},
        {"text.xml", "just words", "ERROR <Error document empty.>\n"},
    };
    for (const Row& row : rows) {
        std::string path = mDir.WriteFile(row.name, row.bytes);
        EXPECT_FALSE(LoadPath(path)) << row.name;
        // The path line comes before any attempt to read, so it is there for failures too,
        // followed by exactly one error.
        EXPECT_EQ(mOutput, "Loading Particle System from [" + path + "]...\n" + row.error) << row.name;
        EXPECT_EQ(mStdout, "") << row.name;
        // The error is said on standard error too, with the file.
        EXPECT_NE(mStderr.find(path), std::string::npos) << row.name << ": " << mStderr;
    }
    EXPECT_FALSE(LoadPath(mDir.Join("missing.xml")));
    EXPECT_EQ(mOutput, "Loading Particle System from [" + mDir.Join("missing.xml") + "]...\nERROR <Failed to open file>\n");
    EXPECT_FALSE(LoadPath(mDir.Path())); // a folder

    // Nesting that would exhaust the parser's stack is refused before parsing.
    std::string deep;
    // One hundred thousand open tags, each inside the one before.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(Load(deep + "</a>"));
    // The first line holds the path and is cut off. The depth message, and not one about missing
    // end tags, shows that the check came before the parser.
    EXPECT_EQ(mOutput.substr(mOutput.find('\n') + 1), "ERROR <Elements nested too deeply.>\n");
    EXPECT_EQ(mApi.mLiveImages, 0);

    // A document with no element at all: a system without emitters.
    std::unique_ptr<ParticleSystem> system = Load("<!-- nothing yet -->");
    // Unlike plain words, which are refused as an empty document, a lone comment is a readable
    // document.
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetEmitterCount(), 0u);
    EXPECT_FALSE(system->IsEmitting());
}

TEST_F(EffectFileTest, ShallowFilesWithManyTagsStillLoad)
{
    // Hundreds of closed and self-closed elements, comments and a "/>" inside a
    // quoted value: none of it is nesting.
    std::string many;
    // Each round also has an unclosed <z> inside a comment and an unclosed <w> inside CDATA. A
    // depth check that counted them would reach 800 levels and refuse the file.
    for (int i = 0; i < 400; ++i)
        many += "<x a='1'/><y></y><!-- <z> --><![CDATA[<w>]]>";
    std::unique_ptr<ParticleSystem> system =
        Load("<E>" + many + Emitter("", "partType=\"1\"", "/>", "name=\"a/>b<c\" maxParticles='2'") + "</E>");
    ASSERT_TRUE(system) << mOutput;
    // The first comment ends the walk before the emitter.
    ASSERT_EQ(system->GetEmitterCount(), 0u);
    // The same pieces with the emitter first, so the walk meets it before the first comment ends
    // it.
    system = Load("<E>" + Emitter("", "partType=\"1\"", "/>", "name=\"a/>b<c\"") + many + "</E>");
    ASSERT_TRUE(system) << mOutput;
    ASSERT_EQ(system->GetEmitterCount(), 1u);
    // The quoted value arrives whole: neither "/>" nor "<" inside the quotes ends the tag.
    EXPECT_EQ(system->mEmitters[0]->mName, "a/>b<c");
}

TEST_F(EffectFileTest, ReadThroughTheFileLayer)
{
    PakTest::WorkFolder folder;
    const std::string xml = "<E>\r\n" + Emitter("Packed") + "</E>\r\n";
    // Declared before published, which holds its address, so the pack is destroyed after it.
    Lumo::PakInterface pak;
    folder.Write("x.pak", PakTest::PakBytes({PakTest::Entry("particles\\Packed.xml", xml)}));
    ASSERT_TRUE(pak.AddPakFile("x.pak"));
    PakTest::PublishPak published(&pak);
    // The entry is stored with a backslash and a capital letter; both kinds of slash and either
    // case must find it.
    for (const char* name : {"particles/packed.xml", "particles\\Packed.xml"}) {
        std::unique_ptr<ParticleSystem> system = LoadPath(name);
        ASSERT_TRUE(system) << name;
        ASSERT_EQ(system->GetEmitterCount(), 1u);
        EXPECT_EQ(system->mEmitters[0]->mName, "Packed");
    }
    // A loose file beside the pack, found without regard to case.
    folder.Write("Loose/Effect.XML", "<E>" + Emitter("Loose") + "</E>");
    // The pack is still published here, so a name it does not hold must fall through to the folder
    // on disk.
    std::unique_ptr<ParticleSystem> system = LoadPath("loose\\effect.xml");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->mEmitters[0]->mName, "Loose");
}
