// The firefly logic with seeded random sources: the roles of its first turn,
// the clicks it judges, the paths it holds back and runs out of, a missing
// object, and the shuffle on the runtime's rand.
#include "support/QuestFixture.h"

#include "base/MTRand.h"
#include "minigames/logic/MgFireFly.h"
#include "platform/system/crt_rand.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Firefly: the scene made by hand, buttons 100 px wide in a row at y 500.
class FireFlyTest : public LogicQuestFixture {
protected:
    // Borrowed from the quest's mMgLogic. Start sets it again after each init, so a pointer or
    // list taken from the earlier logic must be copied before calling Start a second time.
    c_MgFireFly* mLogic = nullptr;

    void SetUp() override
    {
        LogicQuestFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-made quest.
        if (HasFatalFailure())
            return;
        // Nine paths, three objects each: path 0 of the logic is fl_01, w2_01 and w2_sm_01.
        for (int n = 1; n <= 9; n++)
            for (const char* prefix : {"fl_", "w2_", "w2_sm_"})
                Exec(std::string("make ") + prefix + Two(n));
        for (int n = 1; n <= 4; n++) {
            const std::string name = "w2_list_" + Two(n);
            Exec("make " + name);
            QuestObject& o = mQuest->mObjects[mQuest->FindObjSilent(name)];
            o.mVisible = true;
            // Two opposite corners make the button: the first covers x 100 to 180, the second
            // starts at 200. The 20 px between them are the gap a test clicks at x 190.
            o.mCorners[0] = {100.0 * n, 500.0};
            o.mCorners[2] = {100.0 * n + 80.0, 540.0};
        }
    }
    static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    void Start(unsigned seed = 1)
    {
        // Both generators are seeded before the init, so that every draw from then on can be
        // repeated.
        crt_srand(seed);
        SeedRandom(seed);
        Exec("mg_logic_init firefly");
        // The cast gives null both when the init refused the scene and when another logic was
        // made. The ASSERT below leaves only Start, not the test that called it.
        mLogic = dynamic_cast<c_MgFireFly*>(mQuest->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
    }
    // The name of the object a reference stands for; "" when unset.
    std::string Ref(const std::string& reference)
    {
        // An unset reference is an expected answer here, so the lookup must not leave an error for
        // TakeErrors to find.
        const int index = mQuest->FindObjSilent(reference);
        return index < 0 ? std::string() : mQuest->mObjects[index].mName;
    }
    // Buttons count from 0: button 0 is clicked at 140, 520, the middle of w2_list_01.
    Texts ClickButton(int button) { return ClickLogic(100 * (button + 1) + 40, 520); }
    // mAnswer is a place among the four shown (0 to 3), mShown turns it into a path number (0 to
    // 8).
    int Answer() const { return mLogic->mShown[mLogic->mAnswer]; }
};

TEST_F(FireFlyTest, FirstTurnNamesTheRolesWithoutOldOnes)
{
    Start();
    EXPECT_EQ(UpdateLogic(), (Texts{"W2_BUTTONS_CHOOSEN_cpp", "W2_FL_CHOOSEN_cpp"}));
    ASSERT_EQ(mLogic->mShown.size(), 4u);
    EXPECT_EQ(std::set<int>(mLogic->mShown.begin(), mLogic->mShown.end()).size(), 4u);
    // Nine paths less the four shown.
    EXPECT_EQ(mLogic->mPool.size(), 5u);
    int wrong = 0;
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Ref("*W2_PATH_SM_" + Two(i + 1)), "w2_sm_" + Two(mLogic->mShown[i] + 1));
        EXPECT_EQ(Ref("*W2_BTN_" + Two(i + 1)), "w2_list_" + Two(i + 1));
        if (i == mLogic->mAnswer)
            continue;
        // The wrong ones are numbered without a hole: with the answer at place 1, places 0, 2 and
        // 3 become 01, 02 and 03.
        wrong++;
        EXPECT_EQ(Ref("*W2_PATH_SM_WRONG_" + Two(wrong)), "w2_sm_" + Two(mLogic->mShown[i] + 1));
        EXPECT_EQ(Ref("*W2_BTN_WRONG_" + Two(wrong)), "w2_list_" + Two(i + 1));
    }
    EXPECT_EQ(Ref("*W2_FL"), "fl_" + Two(Answer() + 1));
    EXPECT_EQ(Ref("*W2_PATH_BIG"), "w2_" + Two(Answer() + 1));
    EXPECT_EQ(Ref("*W2_PATH_SM_RIGHT"), "w2_sm_" + Two(Answer() + 1));
    EXPECT_EQ(Ref("*W2_BTN_RIGHT"), "w2_list_" + Two(mLogic->mAnswer + 1));
    for (const char* old : {"*W2_PATH_SM_RIGHT_OLD", "*W2_BTN_RIGHT_OLD", "*W2_PATH_SM_WRONG_OLD_01", "*W2_BTN_WRONG_OLD_01"})
        EXPECT_EQ(Ref(old), "") << old;
    EXPECT_EQ(TakeErrors(), Texts{});

    // The same seeds draw the same turn.
    const std::vector<int> shown = mLogic->mShown;
    const int answer = mLogic->mAnswer;
    Start();
    UpdateLogic();
    EXPECT_EQ(mLogic->mShown, shown);
    EXPECT_EQ(mLogic->mAnswer, answer);
}

TEST_F(FireFlyTest, ClicksAreJudgedOnTheButtonsOnly)
{
    Start();
    UpdateLogic();
    EXPECT_EQ(ClickLogic(50, 520), Texts{}) << "beside the buttons";
    EXPECT_EQ(ClickLogic(190, 520), Texts{}) << "in a gap";
    // The pointer lies on the right button but nothing is pressed, so the position alone must not
    // count as an answer.
    mQuest->mMouseX = 100 * (mLogic->mAnswer + 1) + 40;
    mQuest->mMouseY = 520;
    EXPECT_EQ(UpdateLogic(), Texts{}) << "no press this frame";
    Exec("note w2_base_is_clicked");
    EXPECT_EQ(ClickButton(mLogic->mAnswer), Texts{}) << "ignored while the base is clicked";
    Exec("forget w2_base_is_clicked");
    EXPECT_EQ(mLogic->mState, c_MgFireFly::kWaitClick);
    EXPECT_EQ(ClickButton(mLogic->mAnswer), Texts{"W2_GOOD_CHOICE_cpp"});
    EXPECT_EQ(mLogic->mState, c_MgFireFly::kPrepare);
    // Copied now, because the next update draws a new turn over both.
    const int answer = mLogic->mAnswer;
    const std::vector<int> shown = mLogic->mShown;
    UpdateLogic();
    // The old references describe the turn just played; the right path is gone for good.
    EXPECT_EQ(Ref("*W2_BTN_RIGHT_OLD"), "w2_list_" + Two(answer + 1));
    EXPECT_EQ(Ref("*W2_PATH_SM_RIGHT_OLD"), "w2_sm_" + Two(shown[answer] + 1));
    EXPECT_NE(Ref("*W2_PATH_SM_WRONG_OLD_03"), "");
    // One of nine paths was answered and is gone: four shown and four in the pool.
    EXPECT_EQ(mLogic->mPool.size() + mLogic->mShown.size(), 8u);
    EXPECT_TRUE(mLogic->mHeldBack.empty());
    // The next button round, 3 wrapping to 0, is a wrong one whatever the draw.
    const int wrongButton = (mLogic->mAnswer + 1) % 4;
    EXPECT_EQ(ClickButton(wrongButton), Texts{"W2_BAD_CHOICE_cpp"});
    EXPECT_EQ(TakeErrors(), Texts{});
}

// A wrong answer's path is held back: never the answer while held, only filler.
TEST_F(FireFlyTest, AWrongAnswerIsHeldBackFromTheDraw)
{
    Start(5);
    UpdateLogic();
    const int missed = Answer();
    ClickButton((mLogic->mAnswer + 1) % 4);
    for (int turn = 0; turn < 2; turn++) {
        UpdateLogic();
        // The front is the oldest held path, so it stays the first miss while the second one joins
        // behind it.
        EXPECT_EQ(mLogic->mHeldBack.front(), missed);
        EXPECT_NE(Answer(), missed) << turn;
        EXPECT_EQ(std::count(mLogic->mPool.begin(), mLogic->mPool.end(), missed), 0);
        ClickButton((mLogic->mAnswer + 1) % 4);
    }
    UpdateLogic();
    EXPECT_EQ(mLogic->mHeldBack.size(), 2u) << "two kept; the oldest went back to the pool";
    // Back in the pool, the path may already have been drawn for this very turn, so both lists are
    // searched.
    EXPECT_NE(std::count(mLogic->mPool.begin(), mLogic->mPool.end(), missed) +
                  std::count(mLogic->mShown.begin(), mLogic->mShown.end(), missed),
              0);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Every right answer takes a path out: after six, one box, then idle.
TEST_F(FireFlyTest, SixRightAnswersExhaustThePathsWithOneError)
{
    Start(3);
    // The draws find 9, 8, 7, 6, 5 and 4 paths. The sixth right answer leaves 3, too few for four
    // buttons, and with no wrong answers none are held back to fill in.
    for (int turn = 0; turn < 6; turn++) {
        EXPECT_EQ(UpdateLogic(), (Texts{"W2_BUTTONS_CHOOSEN_cpp", "W2_FL_CHOOSEN_cpp"})) << turn;
        EXPECT_EQ(ClickButton(mLogic->mAnswer), Texts{"W2_GOOD_CHOICE_cpp"}) << turn;
    }
    EXPECT_EQ(UpdateLogic(), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{"Not enough paths to use!"});
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(UpdateLogic(), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{}) << "shown once";
}

// With held-back paths and a short pool, the held ones fill the four.
TEST_F(FireFlyTest, AShortPoolIsFilledFromTheHeldBack)
{
    Start(9);
    // Set after the init and before the first update, so the first draw works on these lists. Two
    // and two make exactly four, which fixes the set shown whatever the seed.
    mLogic->mPool = {0, 1};
    mLogic->mHeldBack = {7, 8};
    UpdateLogic();
    ASSERT_EQ(mLogic->mShown.size(), 4u);
    EXPECT_EQ(std::set<int>(mLogic->mShown.begin(), mLogic->mShown.end()), (std::set<int>{0, 1, 7, 8}));
    EXPECT_TRUE(Answer() == 0 || Answer() == 1) << "never a held path";
    EXPECT_EQ(mLogic->mHeldBack, (std::vector<int>{7, 8}));
}

TEST_F(FireFlyTest, AMissingObjectRefusesTheScene)
{
    Exec("make w2_list_04");
    // Only the name is taken away, the object itself stays in mObjects.
    mQuest->mObjectNames.erase("w2_sm_05");
    // Not through Start, which asserts that a logic was made.
    Exec("mg_logic_init firefly");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"No such object or reference\"w2_sm_05\""});
}

TEST(FireFlyShuffleTest, ShufflesWithTheRuntimeRand)
{
    crt_srand(1); // 41, 18467, 6334, ...
    std::vector<int> v = {0, 1, 2, 3};
    c_MgFireFly::ShuffleRange(v.begin(), v.end());
    // The order fits swapping each place i from 1 on with draw % (i + 1): 41 % 2 = 1 and 18467 % 3
    // = 2 change nothing, 6334 % 4 = 2 swaps the last two.
    EXPECT_EQ(v, (std::vector<int>{0, 1, 3, 2}));

    // Positions past 32767 take a second draw.
    const int count = 32770;
    std::vector<int> big(count);
    for (int i = 0; i < count; i++)
        big[i] = i;
    crt_srand(9);
    c_MgFireFly::ShuffleRange(big.begin(), big.end());
    // The value that follows the shuffle tells how many draws it used: 32769 for the places after
    // the first and 3 second draws, which the loop below skips from the same seed.
    const int next = crt_rand();
    crt_srand(9);
    for (int i = 0; i < (count - 1) + 3; i++)
        crt_rand();
    EXPECT_EQ(next, crt_rand());
    std::sort(big.begin(), big.end());
    EXPECT_EQ(big.front(), 0);
    EXPECT_EQ(big.back(), count - 1);
}

} // namespace
