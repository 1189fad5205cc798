// The warning and message words open the game's own boxes over a running game
// and wait for the player; the quest's frames stand still meanwhile, and the
// click that closed each box makes no click sound in the scene.
#include "support/QuestFixture.h"

#include "game/PanelTestSupport.h"
#include "game/config/ResourceIds.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

// The game with real quests.
class BoxesApp : public PanelTestApp {
public:
    QuestBase* CreateQuest(int index) override { return new QuestTest::ObservedQuest(this, index); }
};

class PanelBoxesTest : public PanelTest {
protected:
    QuestTest::ObservedQuest* mQuest = nullptr;
    std::vector<bool> mModalSeen; // the quest's modal flag while each box stood

    void SetUp() override
    {
        PanelTest::SetUp();
        StartPanels(new BoxesApp());
        mQuest = static_cast<QuestTest::ObservedQuest*>(mApp->mQuests[0]);
        mQuest->Reset();
        mQuest->Execute("$sure \"Are you sure?\"");
    }
    // Notes the modal flag, then presses the button at x of the box's button row.
    std::function<void(SlideInPanel*)> Press(int x)
    {
        return [this, x](SlideInPanel* panel) {
            mModalSeen.push_back(mQuest->mModalMessage);
            mDriver->ClickAt(panel, x + 10, mApp->mConfig.EBY + 10);
        };
    }
    std::vector<std::string> TakePosted()
    {
        std::vector<std::string> posted;
        posted.swap(mQuest->mPosted);
        return posted;
    }
};

TEST_F(PanelBoxesTest, WarningAnswersPostTheirMessagesAndEachBoxSwallowsOneClickSound)
{
    const GameConfig& c = mApp->mConfig;
    std::string asked;
    Driver()
        .On("warning: yes", PanelDriver::Is<Profile::ExitDialog>(),
            [&](SlideInPanel* panel) {
                asked = *static_cast<Profile::ExitDialog*>(panel)->mText;
                Press(c.DOBX)(panel);
            })
        .On("warning: no", PanelDriver::Is<Profile::ExitDialog>(), Press(c.DCBX))
        .On("message: OK", PanelDriver::Is<Profile::WarningDialog>(), Press(c.WBX));
    EXPECT_TRUE(mQuest->Execute("warning $sure"));
    EXPECT_EQ(asked, "Are you sure?");
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"warning_noted"}));
    mQuest->Execute("warning \"Really go on?\"");
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"warning_ignored"}));
    mQuest->Execute("message Saved");
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mModalSeen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(mQuest->mModalMessage);
    EXPECT_EQ(mQuest->mClickSuppression, 3);
    EXPECT_TRUE(mBoxes.empty());

    // The scene's next three click requests stay silent; the fourth clicks.
    mQuest->SetVisible(true);
    for (int request = 0; request < 4; request++) {
        const int clicks = App()->CountSounds(SOUND_CLICK_DUMMY);
        mQuest->mClickRequest = true;
        mQuest->UpdateF(1.0f);
        EXPECT_FALSE(mQuest->mClickRequest);
        EXPECT_EQ(App()->CountSounds(SOUND_CLICK_DUMMY) - clicks, request == 3 ? 1 : 0) << request;
    }
    EXPECT_EQ(mQuest->mClickSuppression, 0);
}

} // namespace
