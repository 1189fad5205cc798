// The flashlight on the sample's attic: the objects read up to the first gap,
// the lamp image cut to the lamp's shape and kept on the screen, finds by a
// release on an opaque pixel of the objects layer (any button, cleared boxes,
// overlaps), the cover strip, the drawing during a dialogue scene, the
// refusals, and the attic searched through the window's input.
#include "MiniGameFixture.h"

#include "base/Common.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "minigames/MGFlashlight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// Points of the sample's three objects: an opaque one and a clear corner.
constexpr int kWatch[2] = {620, 432};
constexpr int kWatchCorner[2] = {601, 411};
constexpr int kKey[2] = {355, 220};
constexpr int kStar[2] = {240, 441};

class MGFlashlightTest : public MiniGameFixture {
protected:
    MGFlashlight* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_flashlight\\");
        mGame = static_cast<MGFlashlight*>(mApp->mMGFlashlight);
    }
    void Start()
    {
        ASSERT_TRUE(Quest()->Execute("start_mg_flashlight"));
    }
    QuestObject& Object(const char* name) { return *Quest()->GetObjectRecord(name); }
};

TEST_F(MGFlashlightTest, StartReadsTheObjectsUpToTheFirstGapAndLightsAtThePointer)
{
    // Objects 1 to 3 and 5: the fifth is never read.
    Quest()->Execute("load MG_obj_1 as MG_obj_5");
    Updates(1);
    Move(420, 260);
    mApp->SetCursor(CURSOR_HAND);
    Start();
    EXPECT_EQ(mApp->mMiniGameRegistry.mFlashlight, static_cast<MGFlashlightApi*>(mGame));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mObjectCount, 3);
    EXPECT_EQ(mGame->mRemaining, 3);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_NONE);
    EXPECT_EQ(mGame->mLampX, 420);
    EXPECT_EQ(mGame->mLampY, 260);
    EXPECT_FALSE(Quest()->CheckCondition("mg_flashlight_shown"));
    // The layer holds the three at their places, nothing elsewhere.
    EXPECT_GT(mGame->LayerAlpha(kWatch[0], kWatch[1]), 128);
    EXPECT_GT(mGame->LayerAlpha(kKey[0], kKey[1]), 128);
    EXPECT_GT(mGame->LayerAlpha(kStar[0], kStar[1]), 128);
    EXPECT_EQ(mGame->LayerAlpha(kWatchCorner[0], kWatchCorner[1]), 0);
    EXPECT_EQ(mGame->LayerAlpha(400, 100), 0);
    // Off the layer counts as clear.
    for (const auto& p : {std::pair<int, int>{-1, 10}, {800, 10}, {10, -1}, {10, 600}})
        EXPECT_EQ(mGame->LayerAlpha(p.first, p.second), 0);
}

TEST_F(MGFlashlightTest, TheLampStopsAtTheScreenEdges)
{
    Start();
    struct Row {
        int x, y, lampX, lampY;
    };
    const Row rows[] = {
        {400, 300, 400, 300}, {0, 0, 100, 100},     {99, 101, 100, 101},  {799, 599, 699, 499},
        {700, 500, 699, 499}, {-50, 900, 100, 499}, {250, 10, 250, 100},
    };
    for (const Row& row : rows) {
        mGame->MouseMove(row.x, row.y);
        EXPECT_EQ(mGame->mLampX, row.lampX) << row.x << "," << row.y;
        EXPECT_EQ(mGame->mLampY, row.lampY) << row.x << "," << row.y;
    }
}

// The lamp follows the pointer while a button is held too: a player sweeping
// the room with the button down still sees where the light is.
TEST_F(MGFlashlightTest, TheLampFollowsAPointerDraggedWithAButtonHeld)
{
    Move(400, 300);
    Updates(1);
    Start();
    Press(400, 300);
    for (const auto& p : {std::pair<int, int>{450, 320}, {520, 360}, {760, 580}}) {
        Move(p.first, p.second);
        Updates(1);
        EXPECT_EQ(mGame->mLampX, std::clamp(p.first, 100, 699)) << p.first;
        EXPECT_EQ(mGame->mLampY, std::clamp(p.second, 100, 499)) << p.second;
    }
    Release(760, 580);
    Updates(1);
}

// The lamp image is the lit scene with the objects, each pixel at the lamp
// picture's alpha; a found object is gone from it.
TEST_F(MGFlashlightTest, TheLampImageIsTheLitSceneCutToTheLampAndLosesAFoundObject)
{
    Start();
    mGame->MouseMove(kWatch[0], kWatch[1]);
    MemoryImage* lamp = mGame->mLampImage.get();
    ASSERT_EQ(lamp->mWidth, 200);
    ASSERT_EQ(lamp->mHeight, 200);
    const int left = mGame->mLampX - 100, top = mGame->mLampY - 100;
    auto check = [&](bool watchShown) {
        int watchPixels = 0;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 200; x++) {
                const uint32_t got = lamp->GetBits()[y * 200 + x];
                ASSERT_EQ(got >> 24, Pixel(mGame->mLamp, x, y) >> 24) << x << "," << y;
                const uint32_t light = Pixel(mGame->mLight, left + x, top + y) & 0xFFFFFF;
                if (!SameColour(got, light))
                    watchPixels++;
            }
        if (watchShown)
            EXPECT_GT(watchPixels, 300);
        else
            EXPECT_EQ(watchPixels, 0);
    };
    check(true);
    Click(kWatch[0], kWatch[1]);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_flashlight_obj_1_found"});
    check(false);
}

TEST_F(MGFlashlightTest, AReleaseOnAnOpaquePixelFindsItsObjectOnce)
{
    Start();
    mGame->MouseMove(100, 100); // the clicks need not lie in the light
    // A pixel finds its object when its alpha is above 128: the watch's own
    // pixel made 128 finds nothing, made 129 it finds (the row below).
    uint32_t& pixel = mGame->mLayer->GetBits()[kWatch[1] * mGame->mLayer->mWidth + kWatch[0]];
    pixel = 0x80FFFFFFu;
    mGame->MouseUp(kWatch[0], kWatch[1], 0, 1);
    EXPECT_TRUE(TakePosted().empty());
    pixel = 0x81FFFFFFu;
    struct Row {
        int x, y, button;
        std::vector<std::string> posted;
    };
    const std::vector<Row> rows = {
        {kWatchCorner[0], kWatchCorner[1], 0, {}},                  // a clear pixel inside the box
        {342, 220, 0, {}},                                          // the key's ring holds nothing
        {kWatch[0], kWatch[1], 1, {"mg_flashlight_obj_1_found"}},   // any button counts
        {kWatch[0], kWatch[1], 0, {}},                              // found before: its box is clear
        {kStar[0], kStar[1], 2, {"mg_flashlight_obj_3_found"}},
        {kKey[0], kKey[1], 0, {"mg_flashlight_obj_2_found", "mg_flashlight_done"}},
        {kKey[0], kKey[1], 0, {}},
    };
    for (const Row& row : rows) {
        mGame->MouseUp(row.x, row.y, row.button, 1);
        EXPECT_EQ(TakePosted(), row.posted) << row.x << "," << row.y;
    }
    EXPECT_EQ(mGame->mRemaining, 0);
    EXPECT_TRUE(mGame->mVisible); // the script stops it
}

TEST_F(MGFlashlightTest, FindingOneOfTwoOverlappingObjectsClearsBoth)
{
    // The star half over the watch's box.
    Quest()->Execute("tport MG_obj_3 615 425");
    Updates(1);
    Start();
    ASSERT_TRUE(TakeErrors().empty());
    EXPECT_GT(mGame->LayerAlpha(635, 446), 128); // the star's middle, in the watch's box
    EXPECT_GT(mGame->LayerAlpha(643, 446), 128); // the star, out of the watch's box
    mGame->MouseUp(608, 430, 0, 1);             // the watch's own pixel
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_flashlight_obj_1_found"});
    EXPECT_EQ(mGame->LayerAlpha(635, 446), 0);
    EXPECT_GT(mGame->LayerAlpha(643, 446), 128);
    mGame->MouseUp(635, 446, 0, 1);
    EXPECT_TRUE(TakePosted().empty());
    mGame->MouseUp(643, 446, 0, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_flashlight_obj_3_found"});
}

TEST_F(MGFlashlightTest, DuringADialogueSceneOnlyTheDarkPictureAndThePanelAreDrawn)
{
    Start();
    Move(400, 250);
    MemoryImage lit, dialogue;
    DrawScreen(lit);
    mApp->mUCD->mState = "Playtime";
    DrawScreen(dialogue);
    mApp->mUCD->mState.clear();
    // Above the panel the dialogue frame is the dark picture; the lamp shows
    // the lit scene in the lit frame.
    int differing = 0;
    for (int y = 0; y < 450; y++)
        for (int x = 0; x < 800; x++) {
            ASSERT_TRUE(SameColour(dialogue.GetBits()[y * 800 + x], Pixel(mGame->mDark, x, y))) << x << "," << y;
            if (lit.GetBits()[y * 800 + x] != dialogue.GetBits()[y * 800 + x])
                differing++;
        }
    EXPECT_GT(differing, 10000);
    EXPECT_TRUE(SameColour(lit.GetBits()[250 * 800 + 400], Pixel(mGame->mLight, 400, 250), 2));
    EXPECT_EQ(lit.GetBits()[10 * 800 + 10], dialogue.GetBits()[10 * 800 + 10]);
}

TEST_F(MGFlashlightTest, TheCoverStripAdvancesByItsSpeedEachUpdate)
{
    Start();
    ASSERT_EQ(mGame->mCover->mCols, 4); // 800 x 200: four cels
    EXPECT_EQ(mGame->mCoverSpeed, 0.1);
    Quest()->Execute("set_mg_flashlight_anim 1.5");
    const double start = mGame->mCoverFrame;
    mGame->UpdateF(3.0f); // per update, whatever the step
    EXPECT_DOUBLE_EQ(mGame->mCoverFrame, start + 1.5);
    mGame->mCoverFrame = 3.9;
    mGame->UpdateF(1.0f);
    EXPECT_NEAR(mGame->mCoverFrame, 1.4, 1e-9); // past four: four taken off once
    mGame->mCoverFrame = 2.5;
    mGame->UpdateF(1.0f);
    EXPECT_DOUBLE_EQ(mGame->mCoverFrame, 4.0); // not past four
    // A speed longer than the strip shows the cel the frame's count gives
    // (10.25 on from 0: cel 2) and keeps the frame within the strip, either
    // way, however long it runs.
    Quest()->Execute("set_mg_flashlight_anim 10.25");
    mGame->mCoverFrame = 0.0;
    mGame->UpdateF(1.0f);
    EXPECT_DOUBLE_EQ(mGame->mCoverFrame, 2.25);
    for (double speed : {1e12, -1e12, -5.5}) {
        mGame->SetCoverSpeed(speed);
        for (int n = 0; n < 5; n++) {
            mGame->UpdateF(1.0f);
            EXPECT_LE(std::fabs(mGame->mCoverFrame), 4.0) << speed << " " << mGame->mCoverFrame;
        }
    }
    Quest()->Execute("set_mg_flashlight_anim 1.5");
    EXPECT_TRUE(TakeErrors().empty());

    // Another cover: a square picture is one cel.
    Quest()->Execute("reload_mg_flashlight_cover MG_obj_1");
    EXPECT_EQ(mGame->mCover, Object("MG_obj_1").mImage);
    EXPECT_EQ(mGame->mCover->mCols, 1);
    Quest()->Execute("reload_mg_flashlight_cover MG_nothing");
    EXPECT_EQ(mGame->mCover, Object("MG_obj_1").mImage);
    EXPECT_EQ(TakeErrors().size(), 1u);

    // A speed that is no number would leave no cel to draw: refused while
    // the game runs (the old one kept), and by the start.
    mGame->SetCoverSpeed(INFINITY);
    ExpectOneError("set_mg_flashlight_anim inf: the value must be a finite number");
    EXPECT_EQ(mGame->mCoverSpeed, 1.5);
    Quest()->Execute("stop_mg_flashlight");
    mGame->SetCoverSpeed(std::nan(""));
    EXPECT_TRUE(TakeErrors().empty());
    Start();
    ExpectOneError("set_mg_flashlight_anim nan");
    EXPECT_FALSE(mGame->mVisible);
    Quest()->Execute("set_mg_flashlight_anim 1.5");
    Start();
    EXPECT_TRUE(mGame->mVisible);

    // Hidden with the quest.
    Quest()->SetVisible(false);
    mGame->UpdateF(1.0f);
    EXPECT_FALSE(mGame->mVisible);
}

TEST_F(MGFlashlightTest, AStartThatCouldNeverBeDoneIsRefused)
{
    struct Row {
        const char* name;
        std::function<void(ObservedQuest*)> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no dark picture", [](ObservedQuest* q) { q->mObjectNames.erase("MG_BG_dark"); },
         "No such object or reference"},
        {"no first object", [](ObservedQuest* q) { q->mObjectNames.erase("MG_obj_1"); },
         "No object MG_obj_1 in a flashlight game"},
        {"an object off the screen", [](ObservedQuest* q) { q->Execute("tport MG_obj_2 -60 200"); },
         "Object MG_obj_2 can not be found in a flashlight game"},
        {"an object whose pixels are too faint",
         [](ObservedQuest* q) {
             MemoryImage* key = static_cast<MemoryImage*>(q->GetObjectRecord("MG_obj_2")->mImage);
             uint32_t* bits = key->GetBits();
             for (int i = 0; i < key->mWidth * key->mHeight; i++)
                 bits[i] = std::min(bits[i], 0x80FFFFFFu);
             key->BitsChanged();
         },
         "Object MG_obj_2 can not be found in a flashlight game"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_flashlight\\");
        row.prepare(Quest());
        Updates(1);
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
}

// The work images of an earlier start are let go (ASan sees a leak).
TEST_F(MGFlashlightTest, ASecondStartBeginsAgainWithNewWorkImages)
{
    Start();
    mGame->MouseUp(kWatch[0], kWatch[1], 0, 1);
    Quest()->Execute("stop_mg_flashlight");
    EXPECT_FALSE(mGame->mVisible);
    ASSERT_NE(mGame->mLayer, nullptr); // kept until the next start
    Start();
    Start();
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mRemaining, 3);
    EXPECT_GT(mGame->LayerAlpha(kWatch[0], kWatch[1]), 128);
}

// The player moves the lamp over the attic and clicks the three things.
TEST_F(MGFlashlightTest, TheAtticIsSearchedThroughTheWindowsInput)
{
    Move(50, 50);
    Updates(1);
    Start();
    EXPECT_EQ(mGame->mLampX, 100);
    std::vector<std::string> posted;
    for (const auto& p : {kWatch, kKey, kStar}) {
        Move(p[0] - 30, p[1] + 5);
        Updates(2);
        EXPECT_EQ(mGame->mLampX, std::clamp(p[0] - 30, 100, 699));
        Click(p[0], p[1], -1);
        Updates(1);
        for (const std::string& m : TakePosted())
            if (m.compare(0, 3, "mg_") == 0)
                posted.push_back(m);
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"mg_flashlight_obj_1_found", "mg_flashlight_obj_2_found",
                                                "mg_flashlight_obj_3_found", "mg_flashlight_done"}));
    Quest()->mInput.clear();
    ASSERT_TRUE(Quest()->Execute("stop_mg_flashlight"));
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    EXPECT_EQ(Quest()->mInput, (std::vector<std::string>{"down 0 0 0", "up 0 0 0"}));
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
