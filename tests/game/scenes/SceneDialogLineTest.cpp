// What a player sees of a quest's dialogue: a line of dialogs.info with no
// speaker is typed into the say bubble where the panel's say stands and stays
// there for its reading time (a click ends it sooner); the screen after each
// pass of a talking scene equals a whole redraw (a new line leaves nothing of
// the old one); a quest's scene ends once no quest is shown; the characters of a
// scene are drawn in the heads-up panel's pass, where the scene places them.
#include "SceneTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "game/seams/QuestBase.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/video/ddraw.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

const char kLocked[] = "The seed chest is locked. The key must be somewhere in here.\n\r";
constexpr uint32_t kBlue = 0xFF0000FFu;

class SceneDialogLineTest : public SceneTest {
protected:
    // The line as a quest's play_dialog starts it.
    void StartQuestDialog(const std::string& text)
    {
        mPlayer->mSceneName = "string";
        mPlayer->StartScript(text);
        mPlayer->mQuestDialog = true;
    }
    // The player drawn over a blue picture.
    std::unique_ptr<MemoryImage> Drawn()
    {
        std::unique_ptr<MemoryImage> screen = SolidImage(800, 600, kBlue);
        Graphics g(screen.get());
        mPlayer->Draw(&g);
        return screen;
    }
    // Pixels of the part that are not blue, and of those the dark ones (text).
    static void Count(MemoryImage& image, const Rect& part, int* painted, int* dark)
    {
        *painted = *dark = 0;
        for (int y = part.mY; y < part.mY + part.mHeight; y++)
            for (int x = part.mX; x < part.mX + part.mWidth; x++) {
                const uint32_t p = image.GetBits()[y * 800 + x];
                if ((p & 0xFFFFFF) == (kBlue & 0xFFFFFF))
                    continue;
                (*painted)++;
                const int r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
                if (r < 110 && gr < 110 && b < 110)
                    (*dark)++;
            }
    }
    std::string DifferenceFromAWholeRedraw()
    {
        IDirectDrawSurface* surface = mApp->mDDInterface->mDrawSurface;
        std::vector<uint32_t> drawn;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                drawn.push_back(surface->DebugGetPixel(x, y));
        mApp->mWidgetManager->MarkAllDirty();
        mApp->mWidgetManager->DrawScreen();
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                if (drawn[(size_t)(y * 800 + x)] != surface->DebugGetPixel(x, y))
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        return "";
    }
};

TEST_F(SceneDialogLineTest, ALineWithNoSpeakerShowsInTheSayBubbleForItsReadingTime)
{
    const GameConfig& c = mApp->mConfig;
    StartQuestDialog(kLocked);
    for (int step = 0; step < 200 && mPlayer->mState == "Reading"; step++)
        Step();
    ASSERT_EQ(Text(), "The seed chest is locked. The key must be somewhere in here.\n");
    EXPECT_EQ(mPlayer->mState, "WaitPause");

    // The bubble's right bottom corner where the panel's say has it (780, 80),
    // the say board in it and the line's letters on it; nothing at the first
    // character's own text place.
    const Rect bubble = mPlayer->DefaultBubbleRect();
    EXPECT_EQ(bubble.mX + bubble.mWidth, c.Say_right);
    EXPECT_EQ(bubble.mY + bubble.mHeight, c.Say_bottom);
    EXPECT_GT(bubble.mWidth, 200);
    EXPECT_GT(bubble.mY, 0);
    std::unique_ptr<MemoryImage> screen = Drawn();
    int painted = 0, dark = 0;
    Count(*screen, bubble, &painted, &dark);
    EXPECT_GT(painted, bubble.mWidth * bubble.mHeight * 9 / 10) << "the board fills the bubble";
    EXPECT_GT(dark, 200) << "the letters";
    const SceneCharacter& first = mPlayer->mCharacters[0];
    Count(*screen, Rect(first.mTextX, first.mTextY, first.mTextWidth, 60), &painted, &dark);
    EXPECT_EQ(painted, 0);

    // Held for its reading time: 60 characters of 4 ticks, 2.4 s; then the
    // scene ends, as it did at the end of its script.
    Steps(235);
    EXPECT_EQ(mPlayer->mState, "WaitPause");
    Steps(10);
    EXPECT_EQ(mPlayer->mState, "");
    EXPECT_FALSE(mPlayer->mVisible);

    // A click ends it sooner.
    StartQuestDialog(kLocked);
    Steps(130);
    ASSERT_EQ(mPlayer->mState, "WaitPause");
    Click(400, 300);
    Steps(2);
    EXPECT_EQ(mPlayer->mState, "");
}

// Scenes that are no quest's plain line keep their own layout and end at the
// end of their script, as before.
TEST_F(SceneDialogLineTest, OtherScenesAreNotHeldNorBubbled)
{
    struct Case {
        const char* what;
        bool questDialog;
        const char* script;
    } cases[] = {
        {"a scene of the book", false, "Hello there"},
        {"a dialog that places its speaker", true, "[color 10 10 10]Hello there"},
    };
    for (const Case& k : cases) {
        if (k.questDialog)
            StartQuestDialog(k.script);
        else
            mPlayer->StartScript(k.script);
        Steps(40);
        EXPECT_FALSE(mPlayer->ShowsDefaultBubble()) << k.what;
        EXPECT_EQ(mPlayer->mState, "") << k.what;
    }
}

// Before, the scene never asked for a redraw: its typed letters showed only
// where something under it moved, and a new line typed over the old one.
TEST_F(SceneDialogLineTest, TheScreenAfterEachPassEqualsAWholeRedraw)
{
    WidgetManager* manager = mApp->mWidgetManager;
    manager->MarkAllDirty();
    manager->DrawScreen();
    StartQuestDialog("You found the key! Shall we open the old chest?");
    for (int step = 1; step <= 60; step++) {
        Step();
        manager->DrawScreen();
        if (step % 6 == 0) {
            ASSERT_EQ("", DifferenceFromAWholeRedraw()) << "step " << step;
        }
    }
    // A shorter line after it: nothing of the old one stays.
    StartQuestDialog("Then let us see.");
    for (int step = 1; step <= 30; step++) {
        Step();
        manager->DrawScreen();
    }
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    // And the end of the scene takes the bubble away.
    Click(400, 300);
    Steps(2);
    manager->DrawScreen();
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
}

TEST_F(SceneDialogLineTest, AQuestsSceneEndsWhenNoQuestIsShown)
{
    QuestBase* quest = mApp->mQuest;
    ASSERT_NE(quest, nullptr);
    quest->SetVisible(true);
    StartQuestDialog(kLocked);
    mPlayer->mQuestScene = true;
    Steps(5);
    EXPECT_EQ(mPlayer->mState, "Reading");
    quest->SetVisible(false);
    Steps(2);
    EXPECT_EQ(mPlayer->mState, "");
    EXPECT_FALSE(mPlayer->mVisible);

    // A scene of the book goes on.
    mPlayer->StartScript("Hello there, all of you");
    Steps(5);
    EXPECT_EQ(mPlayer->mState, "Reading");
}

// The panel draws the game's scene characters where the scene places them,
// under its boards.
TEST_F(SceneDialogLineTest, ThePanelDrawsTheScenesCharactersWhereTheyStand)
{
    ASSERT_NE(mApp->mMainPanel, nullptr);
    std::unique_ptr<MemoryImage> body = SolidImage(40, 60, 0xFFFF0000u);
    UCD* scene = mApp->mUCD;
    SceneCharacter* anna = scene->AddCharacter("Anna");
    ASSERT_NE(anna, nullptr);
    anna->mName = "Anna";
    anna->mImage = body.get();
    anna->mX = anna->mTargetX = 520;
    anna->mY = anna->mTargetY = 180;
    std::unique_ptr<MemoryImage> screen = SolidImage(800, 600, kBlue);
    {
        Graphics g(screen.get());
        mApp->mMainPanel->Draw(&g);
    }
    anna->mImage = nullptr;
    auto red = [&](int x, int y) {
        const uint32_t p = screen->GetBits()[y * 800 + x];
        return ((p >> 16) & 0xFF) > 0xF0 && (p & 0xFFFF) < 0x1010;
    };
    EXPECT_TRUE(red(540, 200));
    EXPECT_TRUE(red(555, 235));
    EXPECT_FALSE(red(540, 170));
    EXPECT_FALSE(red(510, 200));
}

} // namespace
