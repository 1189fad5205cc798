// The sample book's scenes run frame by frame: the title page shows its
// picture and ends once the logo scene is over or on a click, and the greenhouse notes that it is ready,
// fades the finds the player clicks out of the scene, shows their count and
// answers a right click on the chest.
#include "QuestFixture.h"

#include "game/book/Page.h"
#include "graphics/Image.h"
#include "support/TempDir.h"

#include <cstdlib>

using namespace Lumo;
using namespace QuestTest;

namespace {

class SampleScenesTest : public QuestFixture {
protected:
    // The sample scene's scripts into the test's quest folder, loaded.
    void LoadSample(const char* folder, std::initializer_list<const char*> names)
    {
        const char* dir = std::getenv("LUMO_BINARY_DIR");
        for (const char* name : names)
            WriteQuestFile(name, TempDir::ReadFile(std::string(dir ? dir : "") + "/sample/quests/" + folder + "/" +
                                                   name));
        mQuest->Reset();
        ASSERT_TRUE(mQuest->LoadQuest(nullptr, kFolder));
    }
};

TEST_F(SampleScenesTest, TheTitlePageEndsOnceTheLogosAreOver)
{
    Page* page = new Page(mApp);
    mApp->mPage = page;
    mApp->mPageCount = 5;
    LoadSample("title", {"init.scr", "game.scr", "title.png"});
    Step(3);
    EXPECT_FALSE(page->mEnded);
    mQuest->AddMessage("dialog_Logos_done");
    Step();
    EXPECT_TRUE(page->mEnded);
    EXPECT_FALSE(page->mCompleted);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(SampleScenesTest, TheTitlePageEndsOnAClick)
{
    Page* page = new Page(mApp);
    mApp->mPage = page;
    mApp->mPageCount = 5;
    LoadSample("title", {"init.scr", "game.scr", "title.png"});
    // The page stands on its own picture, not on black, while it waits.
    ASSERT_NE(mQuest->mBackground, nullptr);
    EXPECT_EQ(mQuest->mBackground->GetWidth(), 800);
    EXPECT_EQ(mQuest->mBackground->GetHeight(), 600);
    Step(2);
    mQuest->MouseMove(400, 300);
    Step();
    EXPECT_FALSE(page->mEnded);
    mQuest->MouseDown(400, 300, 0, 1);
    Step();
    EXPECT_TRUE(page->mEnded);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(SampleScenesTest, TheGreenhouseTakesAClickedFindOffTheSceneAndAnswersARightClickOnTheChest)
{
    CopyGreenhousePictures();
    LoadSample("room1", {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"});
    Step(2);
    const QuestObject* find = mQuest->GetObjectRecord("find03");
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->mVisible);
    const int x = (int)find->mCorners[0].x + find->mWidth / 2;
    const int y = (int)find->mCorners[0].y + find->mHeight / 2;
    mQuest->MouseDown(x, y, 0, 1);
    mQuest->MouseUp(x, y, 0, 1);
    Step();
    EXPECT_TRUE(mQuest->CheckCondition("find03_found"));
    // It fades out over 40 ticks.
    EXPECT_DOUBLE_EQ(find->mFadeSpeed, -1.0 / 40);
    Step(40);
    EXPECT_FALSE(find->mVisible);
    EXPECT_EQ(mQuest->GetStringRecord("$progress")->mText, "Found 1 of 3");
    // Found things count once: another click there finds nothing.
    mQuest->MouseDown(x, y, 0, 1);
    Step();
    EXPECT_EQ(mQuest->GetStringRecord("$progress")->mText, "Found 1 of 3");

    const QuestObject* chest = mQuest->GetObjectRecord("chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(mQuest->CheckCondition("chest_examined"));
    mQuest->MouseDown((int)chest->mCorners[0].x + chest->mWidth / 2, (int)chest->mCorners[0].y + chest->mHeight / 2,
                      1, 1);
    Step();
    EXPECT_TRUE(mQuest->CheckCondition("chest_examined"));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(SampleScenesTest, TheGreenhouseIsReadyAndCountsItsFindsOnScreen)
{
    CopyGreenhousePictures();
    LoadSample("room1", {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"});
    EXPECT_TRUE(TakeErrors().empty());
    const QuestString* progress = mQuest->GetStringRecord("$progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->mText, "Found 0 of 3");
    ASSERT_NE(mQuest->GetStringRecord("$welcome"), nullptr);
    Step(2);
    EXPECT_TRUE(mQuest->CheckCondition("gh_ready"));
    mQuest->AddMessage("find02_is_clicked");
    Step();
    EXPECT_EQ(progress->mText, "Found 1 of 3");
}

} // namespace
