// The sample book's scenes run frame by frame: the title page shows its
// picture and ends once the logo scene is over, once the camera is on it or
// on a click; the greenhouse
// keeps in the player's saves what was done and, opened anew, comes back as
// it was left; its panel lies over every thing of the room; its nudge keeps
// quiet while the key is carried or someone talks; its greeting waits until
// the scene is uncovered; and the greenhouse notes that it is ready,
// fades the finds the player clicks out of the scene, shows their count and
// answers a right click on the chest.
#include "support/QuestFixture.h"

#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Image.h"
#include "support/TempDir.h"

#include <cstdlib>

using namespace Lumo;
using namespace QuestTest;

namespace {

class SampleScenesTest : public QuestFixture {
protected:
    // The greenhouse of the sample, its pictures and scripts, loaded.
    void LoadGreenhouse()
    {
        CopyGreenhousePictures();
        LoadSample("room1", {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"});
    }
    bool Saved(const std::string& word) const
    {
        for (int i = 0; i < mApp->mSaveCount; i++)
            if (mApp->mSaves[i] == word)
                return true;
        return false;
    }
    void Save(const std::string& word) { mApp->mSaves[mApp->mSaveCount++] = word; }
    const QuestObject& Obj(const char* name)
    {
        const QuestObject* o = mQuest->GetObjectRecord(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : mQuest->mObjects[kPlaceholderSlot];
    }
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

// The title page while the camera still comes onto it: it stands on its own
// picture, not on black.
class TitlePageTest : public SampleScenesTest {
protected:
    Page* mPage = nullptr;
    void LoadTitle()
    {
        mPage = new Page(mApp);
        mApp->mPage = mPage;
        mApp->mPageCount = 5;
        mPage->mSelectedItem = 10;
        mPage->mItemProgress[10] = 0.5f;
        LoadSample("title", {"init.scr", "game.scr", "title.png"});
        ASSERT_NE(mQuest->mBackground, nullptr);
        EXPECT_EQ(mQuest->mBackground->GetWidth(), 800);
        EXPECT_EQ(mQuest->mBackground->GetHeight(), 600);
    }
};

TEST_F(TitlePageTest, TheTitlePageEndsOnceTheLogosAreOver)
{
    LoadTitle();
    Step(3);
    EXPECT_FALSE(mPage->mEnded);
    mQuest->AddMessage("dialog_Logos_done");
    Step();
    EXPECT_TRUE(mPage->mEnded);
    EXPECT_FALSE(mPage->mCompleted);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(TitlePageTest, TheTitlePageEndsOnAClick)
{
    LoadTitle();
    Step(2);
    mQuest->MouseMove(400, 300);
    Step();
    EXPECT_FALSE(mPage->mEnded);
    mQuest->MouseDown(400, 300, 0, 1);
    Step();
    EXPECT_TRUE(mPage->mEnded);
    EXPECT_TRUE(mBoxes.empty());
}

// Opened from the book (the main menu, the extras' title) the title page does
// not wait for a click: once the camera is on it, it ends by itself.
TEST_F(TitlePageTest, TheTitlePageEndsByItselfOnceTheCameraIsOnIt)
{
    LoadTitle();
    Step(50);
    EXPECT_FALSE(mPage->mEnded);
    mPage->mItemProgress[10] = 1.0f;
    Step(2);
    EXPECT_TRUE(mPage->mEnded);
    EXPECT_FALSE(mPage->mCompleted);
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

// What the player did goes into the saves, word by word, as it is done.
TEST_F(SampleScenesTest, TheGreenhouseKeepsWhatIsDoneInThePlayersSaves)
{
    LoadGreenhouse();
    Step(2);
    EXPECT_FALSE(Saved("GH_FIND02"));
    mQuest->AddMessage("find02_is_clicked");
    Step();
    EXPECT_TRUE(Saved("GH_FIND02"));
    mQuest->AddMessage("key_is_clicked");
    Step();
    EXPECT_TRUE(Saved("GH_KEY"));
    mQuest->AddMessage("bullet03_is_clicked");
    Step();
    EXPECT_TRUE(Saved("GH_BULLET03"));
    // The chest opens once Anna has spoken, and is kept open.
    mQuest->AddMessage("key_on_chest");
    Step();
    EXPECT_FALSE(Obj("chest_open").mVisible);
    EXPECT_FALSE(Saved("GH_CHEST"));
    mQuest->AddMessage("dialog_talk1_done");
    Step();
    EXPECT_TRUE(Obj("chest_open").mVisible);
    EXPECT_TRUE(Saved("GH_CHEST"));
    EXPECT_TRUE(TakeErrors().empty());
}

// Opened anew with those saves, the page stands as it was left: the things
// found are off the scene and counted, the key lies in the bar (or the chest
// stands open), the golden seeds taken and the trellis untangled stay so.
TEST_F(SampleScenesTest, TheGreenhouseOpenedAnewComesBackAsItWasLeft)
{
    for (const char* word : {"GH_FIND01", "GH_FIND03", "GH_KEY", "GH_BULLET02", "GH_TRELLIS"})
        Save(word);
    LoadGreenhouse();
    Step(2);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_FALSE(Obj("find01").mVisible);
    EXPECT_TRUE(Obj("find02").mVisible);
    EXPECT_FALSE(Obj("find03").mVisible);
    EXPECT_EQ(mQuest->GetStringRecord("$progress")->mText, "Found 2 of 3");
    EXPECT_TRUE(mQuest->CheckCondition("find01_found"));
    // The key is in the bar, not on the floor; the chest is still shut.
    EXPECT_TRUE(Obj("key").mInInventory);
    EXPECT_NE(Obj("key").mY, 460.0);
    EXPECT_TRUE(Obj("chest").mVisible);
    EXPECT_FALSE(Obj("chest_open").mVisible);
    EXPECT_FALSE(Obj("bullet02").mVisible);
    EXPECT_TRUE(Obj("bullet01").mVisible);
    EXPECT_EQ(Obj("peg02").mY, 110.0);
    EXPECT_EQ(Obj("peg03").mY, 220.0);
    EXPECT_TRUE(mQuest->CheckCondition("trellis_untangled"));
    // The third find ends the finding as it would have.
    mQuest->AddMessage("find02_is_clicked");
    Step();
    EXPECT_EQ(mQuest->GetStringRecord("$progress")->mText, "Found 3 of 3");
    EXPECT_TRUE(mQuest->CheckCondition("gh_all_found"));

    // The chest opened and the talk over: the open chest stands at its size,
    // the key is gone, and the search of the seeds begins again (the room
    // steps aside for it, the open chest too, and comes back after it).
    mApp->mSaveCount = 0;
    Save("GH_CHEST");
    LoadGreenhouse();
    Step(2);
    EXPECT_FALSE(Obj("key").mVisible);
    EXPECT_FALSE(Obj("key").mInInventory);
    EXPECT_FALSE(Obj("chest").mVisible);
    EXPECT_EQ(Obj("chest_open").mScaleX, 1.0);
    EXPECT_TRUE(mQuest->CheckCondition("gh_seeds_searched"));
    EXPECT_FALSE(mQuest->CheckCondition("gh_seeds_sorted"));
    EXPECT_EQ(mQuest->GetStringRecord("$search")->mOpacity, 1.0);
    mQuest->AddMessage("mg_loupe_done");
    Step();
    EXPECT_TRUE(Obj("chest_open").mVisible);
    EXPECT_TRUE(Saved("GH_SEEDS"));
    EXPECT_EQ(mQuest->GetStringRecord("$search")->mOpacity, 0.0);
}

// The heads-up panel lies over the room: no object of the room is drawn after it.
TEST_F(SampleScenesTest, TheGreenhousesPanelIsDrawnOverEveryThingOfTheRoom)
{
    LoadGreenhouse();
    int panel = -1;
    for (int i = 0; i < mQuest->mObjectCount; i++)
        if (mQuest->mObjZBuf[i] && mQuest->mObjZBuf[i]->mName == "_MAIN_PANEL")
            panel = i;
    ASSERT_GE(panel, 0);
    for (int i = panel + 1; i < mQuest->mObjectCount; i++) {
        const QuestObject* o = mQuest->mObjZBuf[i];
        EXPECT_TRUE(o == nullptr || o->mImage == nullptr || !o->mVisible) << o->mName << " over the panel";
    }
}

// The nudge comes round every thirty seconds, but not while the key is
// carried, nor while Anna talks, nor while the locked chest's line is read.
TEST_F(SampleScenesTest, TheGreenhousesNudgeKeepsQuietWhileTheKeyIsCarriedOrSomeoneTalks)
{
    LoadGreenhouse();
    Step(2);
    mQuest->AddMessage("key_is_clicked");
    Step();
    mQuest->AddMessage("gh_nudge_time_out");
    Step();
    EXPECT_EQ(mQuest->GetStringRecord("$_SAY_STR"), nullptr);
    TakeErrors();
    mQuest->AddMessage("key_on_chest");
    Step();
    mQuest->AddMessage("gh_nudge_time_out");
    Step();
    EXPECT_EQ(mQuest->GetStringRecord("$_SAY_STR"), nullptr) << "while Anna talks";
    mQuest->AddMessage("dialog_talk1_done");
    Step();
    mQuest->AddMessage("gh_nudge_time_out");
    Step();
    ASSERT_NE(mQuest->GetStringRecord("$_SAY_STR"), nullptr);
    EXPECT_EQ(mQuest->GetStringRecord("$_SAY_STR")->mText, "Stuck? The hint button shows where something is hidden.");

    // The locked chest's line, on a page opened anew with nothing done.
    mApp->mSaveCount = 0;
    LoadGreenhouse();
    Step(2);
    mQuest->AddMessage("chest_is_clicked");
    Step();
    EXPECT_TRUE(mQuest->CheckCondition("gh_talking"));
    mQuest->AddMessage("gh_nudge_time_out");
    Step();
    EXPECT_EQ(mQuest->GetStringRecord("$_SAY_STR"), nullptr) << "while the line is read";
    mQuest->AddMessage("dialog_string_done");
    Step();
    mQuest->AddMessage("gh_nudge_time_out");
    Step();
    ASSERT_NE(mQuest->GetStringRecord("$_SAY_STR"), nullptr);
    EXPECT_TRUE(TakeErrors().empty());
}

// The greeting comes once the scene is out of the dark (the uncovering takes
// 60 ticks from the moment the scene is ready), so that all its time is seen.
TEST_F(SampleScenesTest, TheGreenhousesGreetingWaitsUntilTheSceneIsUncovered)
{
    MainPanel* panel = new MainPanel(mApp);
    mApp->mMainPanel = panel;
    mApp->mConfig.HUD__Anim_say_show_min_time = 200; // the sample's: a say stays two seconds
    LoadGreenhouse();
    Step(2);
    ASSERT_TRUE(mQuest->CheckCondition("gh_ready"));
    EXPECT_NE(panel->mSayId, "$welcome");
    Step(55);
    EXPECT_NE(panel->mSayId, "$welcome") << "while the scene still comes out of the dark";
    Step(10);
    EXPECT_EQ(panel->mSayId, "$welcome");
    EXPECT_TRUE(TakeErrors().empty());
}

// Once the three things are found the skip board swings out over the hint
// button: from then on the nudge no longer points at that button, and the
// page goes on to the key and the chest.
TEST_F(SampleScenesTest, TheGreenhousesNudgeEndsWhereTheSkipBoardCoversTheHintButton)
{
    LoadGreenhouse();
    Step(2);
    for (const char* find : {"find01_is_clicked", "find02_is_clicked", "find03_is_clicked"}) {
        mQuest->AddMessage(find);
        Step();
    }
    Step(2);
    ASSERT_TRUE(mQuest->CheckCondition("gh_all_found"));
    EXPECT_TRUE(mQuest->CheckCondition("gh_skip_offered"));
    EXPECT_FALSE(mQuest->CheckCondition("chest_opened"));
    mQuest->AddMessage("gh_nudge_time_out");
    Step();
    EXPECT_EQ(mQuest->GetStringRecord("$_SAY_STR"), nullptr);
}

} // namespace
