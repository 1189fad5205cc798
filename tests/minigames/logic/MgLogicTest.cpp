// The script-driven logics' base: the factory's words, the quest's updates (by
// itself, paused, through "mg_logic"), the script access the logics share,
// a logic replaced from its own statement list and an Init that refuses.
#include "support/QuestFixture.h"

#include "minigames/logic/MgLogicTank3.h"
#include "quest/MiniGameSeam.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Counts its updates, takes one request per update and runs the statements
// it is given from its update.
class ProbeLogic : public c_MgLogicBase {
public:
    // Constructions less destructions over all probes. It is static so that it can still be read
    // when no probe is left.
    static int sLive;
    int mUpdates = 0;
    int mServed = 0;
    bool mPressedAtInit = false;
    std::vector<std::string> mLines;

    ProbeLogic() { sLive++; }
    ~ProbeLogic() override { sLive--; }
    // The button flags are copied here because the test can only look later, when they may have
    // changed. Refusing is steered by a counter, so a test can switch it on between two inits.
    void Init() override
    {
        mPressedAtInit = mQuest->mButtonWentDown[0] || mQuest->mButtonWentDown[1] || mQuest->mButtonWentDown[2];
        if (GetCounter("probe_refuse") != 0)
            Refuse("Probe refused its settings");
    }
    // The note is asked for once per update, so mServed rises only in updates that found it set.
    void DoUpdateF(float) override
    {
        mUpdates++;
        if (TakeNote("PREPARE_INVERT_to_cpp"))
            mServed++;
        // Runs last, since the statements may replace this very logic; nothing after it touches
        // the members.
        ExecuteLines(mLines);
    }
};
int ProbeLogic::sLive = 0;

// Only the exact word "probe" is handled here; other words go to the real factory. Refusal is
// asked after Attach, and a refused probe is deleted here, so the caller gets null and has nothing
// to free.
c_MgLogicBase* TestFactory(const std::string& type, Quest* quest, bool autoUpdate)
{
    if (type != "probe")
        return c_MgLogicBase::Create(type, quest, autoUpdate);
    c_MgLogicBase* logic = new ProbeLogic;
    logic->Attach(quest, autoUpdate);
    if (logic->IsRefused()) {
        delete logic;
        return nullptr;
    }
    return logic;
}

class MgLogicTest : public QuestFixture {
protected:
    // The quest keeps a pointer to this registry, so it must live as long as the quest uses it. As
    // a fixture member it outlasts TearDown.
    MiniGameRegistry mRegistry;

    void SetUp() override
    {
        QuestFixture::SetUp();
        ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
        mRegistry.mCreateLogic = TestFactory;
        mQuest->mMiniGames = &mRegistry;
        // Init reads this counter every time, so it must exist before the first probe is made.
        // Zero means accept.
        Exec("make_counter probe_refuse 0");
    }
    void TearDown() override
    {
        // The base goes first, so that the quest's last logic is gone before the live count is
        // read.
        QuestFixture::TearDown();
        EXPECT_EQ(ProbeLogic::sLive, 0) << "every logic is deleted";
    }
    // Looks the logic up on every call, because mg_logic_init replaces it. Null if there is none
    // or it is not a probe.
    ProbeLogic* Probe() { return dynamic_cast<ProbeLogic*>(mQuest->mMgLogic); }
};

TEST_F(MgLogicTest, FactoryWordsAreExactAndInTableOrder)
{
    // Counts of 1 are accepted for each phase, so a null result below can only come from the word.
    Exec("make_counter 03_PH1_NUM_SEQ 1");
    Exec("make_counter 03_PH2_NUM_SEQ 1");
    Exec("make_counter 03_PH3_NUM_SEQ 1");
    Exec("make_counter 03_CURRENT_PHASE_cpp 0");
    struct Case {
        const char* word;
        bool made;
    };
    const Case cases[] = {
        {"tank3", true},    {"Tank3", false},  {"FIREFLY", false}, {"tank", false},
        {"tank3 ", false},  {"Sign", false},    {"Sudoku", false},
        {"", false},        {"probe", false},
    };
    for (const Case& c : cases) {
        // Calls the real factory directly, past TestFactory, which is why "probe" is unknown here.
        // A different case, a shortened word and a trailing space must all miss.
        c_MgLogicBase* logic = c_MgLogicBase::Create(c.word, mQuest, true);
        EXPECT_EQ(logic != nullptr, c.made) << c.word;
        if (logic) {
            EXPECT_EQ(logic->mQuest, mQuest);
            EXPECT_EQ(logic->mApp, mApp);
            EXPECT_TRUE(logic->mAutoUpdate);
            EXPECT_FALSE(logic->mActive);
        }
        // These logics were not stored in the quest, so the test deletes them; deleting null does
        // nothing.
        delete logic;
    }
    EXPECT_NE(dynamic_cast<c_MgLogicTank3*>(mQuest->mMgLogic = c_MgLogicBase::Create("tank3", mQuest, false)), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// The quest's updates of a logic: by itself only with the word, paused by
// the note, requests served once.
TEST_F(MgLogicTest, QuestUpdatesTheLogicAsAsked)
{
    Exec("mg_logic_init probe");
    ASSERT_NE(Probe(), nullptr);
    Step(3);
    EXPECT_EQ(Probe()->mUpdates, 0) << "no update without auto_update_before_transforms";
    Exec("mg_logic");
    Exec("mg_logic");
    EXPECT_EQ(Probe()->mUpdates, 2);

    // The new probe counts from zero, so the 2 updates below come from the 2 steps and not from
    // the earlier statements.
    Exec("mg_logic_init probe auto_update_before_transforms");
    Step(2);
    EXPECT_EQ(Probe()->mUpdates, 2);
    Exec("note PAUSE_CPP_LOGIC");
    Exec("note PREPARE_INVERT_to_cpp");
    Step(3);
    EXPECT_EQ(Probe()->mUpdates, 2) << "paused";
    EXPECT_EQ(Probe()->mServed, 0) << "the request waits";
    Exec("forget PAUSE_CPP_LOGIC");
    // The 3 steps bring the count from 2 to 5. The first of them takes the waiting note, so the
    // other two find none and mServed stays at 1.
    Step(3);
    EXPECT_EQ(Probe()->mUpdates, 5);
    EXPECT_EQ(Probe()->mServed, 1) << "served once";
    EXPECT_FALSE(mQuest->CheckCondition("PREPARE_INVERT_to_cpp"));

    // The failed init also drops the running logic. The one error collected comes from the
    // mg_logic after it.
    Exec("mg_logic_init Probe");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    Exec("mg_logic");
    EXPECT_EQ(TakeErrors(), Texts{"Logic was not initialized"}) << "a capitalised word: no logic, no report";
}

TEST_F(MgLogicTest, TheStartingClickIsNotTaken)
{
    mQuest->MouseDown(10, 10, 0, 1);
    // All three flags are set, as the probe looks at each: one left standing would make
    // mPressedAtInit true. They must be cleared before Init runs, not after.
    mQuest->mButtonWentDown[1] = mQuest->mButtonWentDown[2] = true;
    Exec("mg_logic_init probe");
    ASSERT_NE(Probe(), nullptr);
    EXPECT_FALSE(Probe()->mPressedAtInit);
    EXPECT_TRUE(mQuest->mButtonHeld[0]) << "only the pressed-this-frame flags";
}

TEST_F(MgLogicTest, ScriptAccess)
{
    Exec("mg_logic_init probe");
    ProbeLogic* logic = Probe();
    ASSERT_NE(logic, nullptr);

    Exec("make_counter c 1");
    logic->SetCounter("c", -7);
    EXPECT_EQ(logic->GetCounter("c"), -7);
    EXPECT_EQ(logic->GetCounterReal("c"), -7.0);

    struct ListCase {
        const char* text;
        const char* after;
    };
    // A missing closing bar is added and written back to the variable. Text that already ends in a
    // bar is unchanged, and an empty list stays empty instead of becoming one empty item.
    const ListCase lists[] = {{"a|b", "a|b|"}, {"a|b|", "a|b|"}, {"", ""}, {"x", "x|"}, {"|", "|"}};
    for (const ListCase& c : lists) {
        mQuest->MakeString("$list", c.text);
        EXPECT_EQ(logic->GetListString("$list"), c.after) << c.text;
        EXPECT_EQ(mQuest->GetStringRecord("$list")->mText, c.after) << "the variable itself";
    }

    Exec("note asked");
    EXPECT_TRUE(logic->TakeNote("asked"));
    // The first call cleared the note, so asking again gives false.
    EXPECT_FALSE(logic->TakeNote("asked"));
    EXPECT_FALSE(mQuest->CheckCondition("asked"));

    Exec("make thing");
    const int index = mQuest->FindObjSilent("thing");
    ASSERT_GT(index, 0);
    EXPECT_EQ(logic->ObjectIndex(mQuest->mObjects[index]), index);
    logic->SetReference("*THING", mQuest->mObjects[index]);
    EXPECT_EQ(mQuest->FindObjSilent("*THING"), index);

    // The statements run in order: d is made as 3, then raised to 4. The last vector case relies
    // on that value.
    logic->ExecuteLines({"make_counter d 3", "inc_counter d"});
    EXPECT_EQ(logic->GetCounter("d"), 4);
    EXPECT_EQ(logic->ParseInt("-12"), -12);
    EXPECT_EQ(TakeErrors(), Texts{});

    struct VectorCase {
        const char* text;
        std::vector<int> numbers;
        Texts errors;
    };
    // A wrong size is reported, yet the numbers are still delivered. One trailing comma adds no
    // element, and {d} is replaced by the counter's value, 4.
    const VectorCase vectors[] = {
        {"1,2,3,4", {1, 2, 3, 4}, {}},
        {"1,2,3,4,", {1, 2, 3, 4}, {}},
        {"5,6,7", {5, 6, 7}, {"Size of vector $v must be 4 elements. Found: 3"}},
        {"", {}, {"Size of vector $v must be 4 elements. Found: 0"}},
        {"1,2,3,4,5", {1, 2, 3, 4, 5}, {"Size of vector $v must be 4 elements. Found: 5"}},
        {"{d},0,-1,2", {4, 0, -1, 2}, {}},
    };
    for (const VectorCase& c : vectors) {
        mQuest->MakeString("$v", c.text);
        // Starts with a stray 9 to show that old contents are dropped, even when the text is
        // empty.
        std::vector<int> out = {9};
        logic->GetVector(out, "$v");
        EXPECT_EQ(out, c.numbers) << c.text;
        EXPECT_EQ(TakeErrors(), c.errors) << c.text;
    }
}

// The logic's own statement list replaces it: deleted after its update.
TEST_F(MgLogicTest, ALogicReplacedFromItsOwnStatementListGoesAfterItsUpdate)
{
    Exec("mg_logic_init probe auto_update_before_transforms");
    // The first statement asks for an update inside an update, which is reported and not run. The
    // second replaces the probe without the automatic word, so the new one is not updated. The
    // third shows that the list outlives the replacement.
    Probe()->mLines = {"mg_logic", "mg_logic_init probe", "make_counter after 1"};
    Step();
    ASSERT_NE(Probe(), nullptr);
    EXPECT_EQ(Probe()->mUpdates, 0) << "the new one";
    EXPECT_EQ(ProbeLogic::sLive, 1);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounter("after")].mValue, 1) << "the list ran to its end";
    EXPECT_EQ(TakeErrors(), Texts{"Logic update asked for during its own update"});
}

TEST_F(MgLogicTest, AnInitThatRefusesLeavesNoLogic)
{
    // An accepted logic is in place first, so the null below shows that a refusal removes the old
    // one as well.
    Exec("mg_logic_init probe");
    Exec("set_counter probe_refuse 1");
    Exec("mg_logic_init probe auto_update_before_transforms");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"Probe refused its settings"});
    // The refused init asked for automatic updates, yet a step with no logic must stay silent,
    // unlike an explicit mg_logic.
    Step();
    EXPECT_EQ(TakeErrors(), Texts{});
}

} // namespace
