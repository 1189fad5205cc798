// The worked examples of the authors' guide, run as the guide shows them and
// checked for what it says they do: the inventory (picked up, used on an
// object, put back by a page that restores itself), the lock while a line is
// read, and a scale about the picture's centre.
#include "support/DocExamples.h"
#include "support/QuestInputSupport.h"

#include "game/config/ResourceIds.h"
#include "game/scenes/UCD.h"

#include <algorithm>
#include <filesystem>

using namespace Lumo;
using namespace QuestTest;

namespace {

class AuthoringExamplesTest : public QuestInputFixture {
protected:
    // The greenhouse's pictures under the names the examples give them.
    void Pictures()
    {
        CopyGreenhousePictures();
        const std::string folder = mWork.Join(kFolder);
        for (const auto& [from, to] : {std::pair<const char*, const char*>{"key", "hook"},
                                       {"chest", "trunk"},
                                       {"chest_open", "trunk_open"},
                                       {"find01", "owl"}})
            std::filesystem::copy_file(folder + from + ".png", folder + to + ".png");
    }
    void Click(const QuestObject& o)
    {
        const int x = int(o.mCorners[0].x + o.mWidth / 2), y = int(o.mCorners[0].y + o.mHeight / 2);
        PointerAt(x, y);
        mQuest->MouseDown(x, y, 0, 1);
        mQuest->MouseUp(x, y, 0, 1);
    }
    bool InBar(const QuestObject& o)
    {
        const int count = std::clamp(mQuest->mInventoryCount, 0, kQuestObjectCapacity);
        return o.mInInventory && std::find(mQuest->mInventoryList, mQuest->mInventoryList + count, &o) !=
                                     mQuest->mInventoryList + count;
    }
    bool Saved(const std::string& name)
    {
        return std::find(mApp->mSaves, mApp->mSaves + mApp->mSaveCount, name) != mApp->mSaves + mApp->mSaveCount;
    }
};

// The hook is clicked: it flies into the bar. Taken from
// the bar and clicked on the trunk, it posts hook_on_trunk: the trunk opens,
// the hook leaves the bar and the pointer. A page opened anew with the hook
// saved puts it back on its slot at once, with no flight; with the trunk saved,
// the trunk stands open.
TEST_F(AuthoringExamplesTest, TheInventoryExamplePicksUpUsesAndRestores)
{
    Pictures();
    const std::string init = LumoTest::AuthoringExample("inventory init.scr");
    const std::string game = LumoTest::AuthoringExample("inventory game.scr");
    mApp->mConfig.in_all_time = 60;
    ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
    mQuest->SetVisible(true);
    Step(2);
    ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
    QuestObject& hook = Object("hook");
    QuestObject& trunk = Object("trunk");
    QuestObject& open = Object("trunk_open");
    ASSERT_FALSE(InBar(hook));

    Click(hook);
    Step(1);
    EXPECT_TRUE(InBar(hook));
    EXPECT_GT(hook.mPickCountdown, 0.0) << "it flies";
    EXPECT_TRUE(Saved("AT_HOOK"));
    Step(200); // the flight to its slot
    ASSERT_TRUE(hook.mVisible);

    Click(hook); // in the bar: onto the pointer
    ASSERT_EQ(mQuest->mHeldObject, hook.mIndex);
    Step(1);
    EXPECT_EQ(hook.mPickCountdown, 0.0) << "a click on the item in the bar picks nothing up again";
    TakePosted();
    const int x = int(trunk.mCorners[0].x + trunk.mWidth / 2), y = int(trunk.mCorners[0].y + trunk.mHeight / 2);
    PointerAt(x, y);
    mQuest->MouseDown(x, y, 0, 1);
    std::vector<std::string> posted = TakePosted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "hook_on_trunk"), posted.end());
    Step(1);
    EXPECT_FALSE(InBar(hook));
    EXPECT_FALSE(hook.mVisible);
    EXPECT_EQ(mQuest->mHeldObject, -1) << "hiding the held item lets go of it";
    EXPECT_FALSE(trunk.mVisible);
    EXPECT_TRUE(open.mVisible);
    EXPECT_TRUE(Saved("AT_TRUNK"));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});

    // Opened anew with the hook carried: back in the bar, silently.
    Exec("forget AT_TRUNK");
    ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
    Step(1);
    EXPECT_TRUE(InBar(Object("hook")));
    EXPECT_TRUE(Object("hook").mVisible);
    EXPECT_EQ(Object("hook").mPickCountdown, 0.0);
    EXPECT_EQ(Object("hook").mX, Object("hook").mSlotX) << "on its slot at once";
    EXPECT_TRUE(Object("trunk").mVisible);
    EXPECT_TRUE(mQuest->CheckCondition("hook_taken"));

    // Opened anew with the trunk open.
    Exec("save AT_TRUNK");
    ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
    Step(1);
    EXPECT_FALSE(InBar(Object("hook")));
    EXPECT_FALSE(Object("hook").mVisible);
    EXPECT_FALSE(Object("trunk").mVisible);
    EXPECT_TRUE(Object("trunk_open").mVisible);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// A click on the locked chest locks the scene and plays the line: further
// clicks on the scene post nothing until the line's end unlocks it.
TEST_F(AuthoringExamplesTest, TheLockExampleKeepsClicksOffUntilTheLineEnds)
{
    Pictures();
    UCD* ucd = new UCD(mApp);
    mApp->mUCD = ucd;
    WriteQuestFile("dialogs.info", "[dialog locked]\nThe seed chest is locked.\n");
    ASSERT_TRUE(LoadScripts({{"init.scr", "[load chest] [tport chest 560 300]\n"},
                             {"game.scr", LumoTest::AuthoringExample("lock game.scr")}}));
    mQuest->SetVisible(true);
    Step(2);
    QuestObject& chest = Object("chest");
    Click(chest);
    Step(1);
    EXPECT_GT(mQuest->mLockCountdown, 0.0);
    EXPECT_EQ(ucd->mState, "Reading") << "the line plays";
    TakePosted();
    Click(chest);
    std::vector<std::string> posted = TakePosted();
    EXPECT_EQ(std::find(posted.begin(), posted.end(), "chest_is_clicked"), posted.end()) << "locked";

    // The line ends: the scene player posts dialog_string_done.
    ucd->mState = "Done";
    ucd->UpdateF(1.0f);
    Step(2);
    EXPECT_EQ(mQuest->mLockCountdown, 0.0);
    TakePosted();
    Click(chest);
    posted = TakePosted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "chest_is_clicked"), posted.end()) << "unlocked";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// rescale scales about the picture's centre: the guide's owl, placed a
// quarter of its size up and left, shows at half its size with its corner
// at (600, 200).
TEST_F(AuthoringExamplesTest, TheRescaleExampleScalesAboutThePicturesCentre)
{
    Pictures();
    ASSERT_TRUE(LoadScripts({{"init.scr", LumoTest::AuthoringExample("rescale init.scr")}, {"game.scr", ""}}));
    mQuest->SetVisible(true);
    Step(1);
    ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
    const QuestObject& owl = Object("owl");
    ASSERT_GT(owl.mWidth, 8);
    EXPECT_NEAR(owl.mCorners[0].x, 600.0, 1.0);
    EXPECT_NEAR(owl.mCorners[0].y, 200.0, 1.0);
    EXPECT_NEAR(owl.mCorners[2].x, 600.0 + owl.mWidth / 2.0, 1.0);
    EXPECT_NEAR(owl.mCorners[2].y, 200.0 + owl.mHeight / 2.0, 1.0);
}

} // namespace
