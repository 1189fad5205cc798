// The sample book's scenes run frame by frame: the title page ends once the
// logo scene is over, and the greenhouse notes that it is ready and shows the
// count of its finds.
#include "QuestFixture.h"

#include "game/book/Page.h"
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
    LoadSample("title", {"init.scr", "game.scr"});
    Step(3);
    EXPECT_FALSE(page->mEnded);
    mQuest->AddMessage("dialog_Logos_done");
    Step();
    EXPECT_TRUE(page->mEnded);
    EXPECT_FALSE(page->mCompleted);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(SampleScenesTest, TheGreenhouseIsReadyAndCountsItsFindsOnScreen)
{
    CopyGreenhousePictures();
    LoadSample("room1", {"init.scr", "game.scr", "found.inc", "dialogs.info"});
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
