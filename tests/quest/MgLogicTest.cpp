// The script-driven logics: the factory's words, the quest's updates (by
// itself, paused, through "mg_logic"), the script access the logics share,
// a logic replaced from its own statement list and an Init that refuses;
// then the switch-sequence and firefly logics with seeded random sources.
#include "QuestFixture.h"

#include "app/MTRand.h"
#include "minigames/logic/MgFireFly.h"
#include "minigames/logic/MgLogicTank3.h"
#include "platform/crt_rand.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Counts its updates, takes one request per update and runs the statements
// it is given from its update.
class ProbeLogic : public c_MgLogicBase {
public:
    // Goes up in the constructor and down in the destructor, so the fixture's TearDown can tell a
    // leaked probe by a value other than zero.
    static int sLive;
    int mUpdates = 0;
    int mServed = 0;
    // Set in Init, since the pressed flags are only of interest at the moment the logic starts.
    bool mPressedAtInit = false;
    std::vector<std::string> mLines;

    ProbeLogic() { sLive++; }
    ~ProbeLogic() override { sLive--; }
    // Reads both mQuest and a counter, so the quest has to be attached before this runs. A nonzero
    // probe_refuse makes the probe refuse, which TestFactory then sees through IsRefused.
    void Init() override
    {
        mPressedAtInit = mQuest->mButtonWentDown[0] || mQuest->mButtonWentDown[1] || mQuest->mButtonWentDown[2];
        if (GetCounter("probe_refuse") != 0)
            Refuse("Probe refused its settings");
    }
    void DoUpdateF(float) override
    {
        mUpdates++;
        // TakeNote removes the note as it reports it, so one request is counted once however many
        // updates follow.
        if (TakeNote("PREPARE_INVERT_to_cpp"))
            mServed++;
        // Comes last because the statements may replace this very logic; the counts above are
        // already made by then.
        ExecuteLines(mLines);
    }
};
int ProbeLogic::sLive = 0;

// Adds the word "probe" and passes every other word on to the real factory, so the tests can run
// probe, tank3 and firefly through the same mg_logic_init statement.
c_MgLogicBase* TestFactory(const std::string& type, Quest* quest, bool autoUpdate)
{
    if (type != "probe")
        return c_MgLogicBase::Create(type, quest, autoUpdate);
    c_MgLogicBase* logic = new ProbeLogic;
    logic->Attach(quest, autoUpdate);
    // A refused logic was already allocated, so it is deleted here and the caller gets null, the
    // same answer as for an unknown word.
    if (logic->IsRefused()) {
        delete logic;
        return nullptr;
    }
    return logic;
}

// Puts TestFactory into the quest and checks after each test that no probe is left alive. The
// scripts are empty, so whatever a test needs it makes itself through Exec.
class MgLogicTest : public QuestFixture {
protected:
    MiniGameRegistry mRegistry;

    void SetUp() override
    {
        QuestFixture::SetUp();
        ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
        mRegistry.mCreateLogic = TestFactory;
        mQuest->mMiniGames = &mRegistry;
        // ProbeLogic::Init reads this counter, so it must exist before the first probe is made; 0
        // means accept.
        Exec("make_counter probe_refuse 0");
    }
    void TearDown() override
    {
        // The base teardown goes first: a probe still held by the quest is deleted there, and
        // counting before it would report a false leak.
        QuestFixture::TearDown();
        EXPECT_EQ(ProbeLogic::sLive, 0) << "every logic is deleted";
    }
    // Looks the logic up anew at each call, because mg_logic_init replaces it and a kept pointer
    // would go stale. Null when there is no logic or it is of another type.
    ProbeLogic* Probe() { return dynamic_cast<ProbeLogic*>(mQuest->mMgLogic); }
};

TEST_F(MgLogicTest, FactoryWordsAreExactAndInTableOrder)
{
    // The tank3 logic reads its counts when it is made, so valid ones must be there before "tank3"
    // can succeed.
    Exec("make_counter 03_PH1_NUM_SEQ 1");
    Exec("make_counter 03_PH2_NUM_SEQ 1");
    Exec("make_counter 03_PH3_NUM_SEQ 1");
    Exec("make_counter 03_CURRENT_PHASE_cpp 0");
    struct Case {
        const char* word;
        bool made;
    };
    // A word matches only letter for letter: a capital or a trailing blank is enough to get null.
    // "probe" is known to TestFactory alone, so the real factory has to turn it down.
    const Case cases[] = {
        {"tank3", true},    {"Tank3", false},  {"FIREFLY", false}, {"tank", false},
        {"tank3 ", false},  {"Sign", false},    {"Sudoku", false},
        {"", false},        {"probe", false},
    };
    for (const Case& c : cases) {
        c_MgLogicBase* logic = c_MgLogicBase::Create(c.word, mQuest, true);
        EXPECT_EQ(logic != nullptr, c.made) << c.word;
        if (logic) {
            EXPECT_EQ(logic->mQuest, mQuest);
            EXPECT_EQ(logic->mApp, mApp);
            EXPECT_TRUE(logic->mAutoUpdate);
            EXPECT_FALSE(logic->mActive);
        }
        delete logic;
    }
    // Stored in the quest rather than in a local, so that the quest's teardown deletes it.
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
    // Each mg_logic statement gives one update, also without the auto-update word, hence 2 below.
    Exec("mg_logic");
    EXPECT_EQ(Probe()->mUpdates, 2);

    // Starting the probe again makes a new object whose counts begin at 0, so the 2 after Step(2)
    // comes from the steps and not from the two statements above.
    Exec("mg_logic_init probe auto_update_before_transforms");
    Step(2);
    EXPECT_EQ(Probe()->mUpdates, 2);
    Exec("note PAUSE_CPP_LOGIC");
    // Left while the logic is paused: the note is taken only inside an update, so it has to
    // outlast the three paused steps.
    Exec("note PREPARE_INVERT_to_cpp");
    Step(3);
    EXPECT_EQ(Probe()->mUpdates, 2) << "paused";
    EXPECT_EQ(Probe()->mServed, 0) << "the request waits";
    Exec("forget PAUSE_CPP_LOGIC");
    // The 2 updates from before the pause and these 3 make 5. The first of them takes the note and
    // the other two find none, so mServed stops at 1.
    Step(3);
    EXPECT_EQ(Probe()->mUpdates, 5);
    EXPECT_EQ(Probe()->mServed, 1) << "served once";
    EXPECT_FALSE(mQuest->CheckCondition("PREPARE_INVERT_to_cpp"));

    // The word is unknown to both factories. The probe from before is dropped as well, so the
    // mg_logic after it has nothing to update and reports that.
    Exec("mg_logic_init Probe");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    Exec("mg_logic");
    EXPECT_EQ(TakeErrors(), Texts{"Logic was not initialized"}) << "a capitalised word: no logic, no report";
}

// A click that starts a minigame must not count as the first click in it: the pressed flags of all
// three buttons have to be down again before Init runs.
TEST_F(MgLogicTest, TheStartingClickIsNotTaken)
{
    mQuest->MouseDown(10, 10, 0, 1);
    // MouseDown covers button 0; the other two flags are raised by hand so that all three are seen
    // to be cleared.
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
    // A list that isn't empty gets a closing bar when it lacks one, and the result is written back
    // to the variable. An empty text stays empty, so it doesn't turn into a list with one empty
    // entry.
    const ListCase lists[] = {{"a|b", "a|b|"}, {"a|b|", "a|b|"}, {"", ""}, {"x", "x|"}, {"|", "|"}};
    for (const ListCase& c : lists) {
        mQuest->MakeString("$list", c.text);
        EXPECT_EQ(logic->GetListString("$list"), c.after) << c.text;
        EXPECT_EQ(mQuest->GetStringRecord("$list")->mText, c.after) << "the variable itself";
    }

    Exec("note asked");
    EXPECT_TRUE(logic->TakeNote("asked"));
    // The second call finds nothing, since the first one removed the note from the quest too.
    EXPECT_FALSE(logic->TakeNote("asked"));
    EXPECT_FALSE(mQuest->CheckCondition("asked"));

    Exec("make thing");
    const int index = mQuest->FindObjSilent("thing");
    ASSERT_GT(index, 0);
    // Goes from an object in mObjects back to its index, the opposite of the lookup above.
    EXPECT_EQ(logic->ObjectIndex(mQuest->mObjects[index]), index);
    logic->SetReference("*THING", mQuest->mObjects[index]);
    EXPECT_EQ(mQuest->FindObjSilent("*THING"), index);

    // Both lines run in order: d is made as 3 and raised to 4. The "{d}" case further down relies
    // on this value.
    logic->ExecuteLines({"make_counter d 3", "inc_counter d"});
    EXPECT_EQ(logic->GetCounter("d"), 4);
    EXPECT_EQ(logic->ParseInt("-12"), -12);
    EXPECT_EQ(TakeErrors(), Texts{});

    struct VectorCase {
        const char* text;
        std::vector<int> numbers;
        Texts errors;
    };
    // GetVector wants four numbers and allows a closing comma. With another count it reports the
    // number found but still hands over what it read. "{d}" is replaced by the counter's value, 4,
    // before the text is split.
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
        // Starts with a stray 9, so a GetVector that appended without emptying the vector first
        // would show, even for the empty text.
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
    // Three points in one list: an update asked for during an update is reported and not run, the
    // logic is replaced halfway, and the last line shows that the rest of the list still runs
    // although its owner has been replaced.
    Probe()->mLines = {"mg_logic", "mg_logic_init probe", "make_counter after 1"};
    Step();
    ASSERT_NE(Probe(), nullptr);
    // The new probe was started without the auto-update word, so the step that created it must not
    // update it.
    EXPECT_EQ(Probe()->mUpdates, 0) << "the new one";
    // Only the replacement lives once the step is over; the old probe is gone by then and not
    // merely set aside.
    EXPECT_EQ(ProbeLogic::sLive, 1);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounter("after")].mValue, 1) << "the list ran to its end";
    EXPECT_EQ(TakeErrors(), Texts{"Logic update asked for during its own update"});
}

TEST_F(MgLogicTest, AnInitThatRefusesLeavesNoLogic)
{
    // A good logic is running first, so the refused start must also remove the old one and not
    // leave it in place.
    Exec("mg_logic_init probe");
    Exec("set_counter probe_refuse 1");
    Exec("mg_logic_init probe auto_update_before_transforms");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"Probe refused its settings"});
    // With no logic left, the auto-update word of the refused start must not make the step report
    // anything.
    Step();
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Switches: seeded Rand; one action per update.
class Tank3Test : public MgLogicTest {
protected:
    // Set again by each Start and null after a refused one. It points at the logic the quest
    // holds, so it is good only until the next mg_logic_init.
    c_MgLogicTank3* mLogic = nullptr;

    // Makes the counters before mg_logic_init because the logic checks its counts at the start,
    // and seeds Rand before it because the switch orders are drawn there too.
    void Start(int ph1, int ph2, int ph3)
    {
        Exec("make_counter 03_PH1_NUM_SEQ " + std::to_string(ph1));
        Exec("make_counter 03_PH2_NUM_SEQ " + std::to_string(ph2));
        Exec("make_counter 03_PH3_NUM_SEQ " + std::to_string(ph3));
        Exec("make_counter 03_CURRENT_PHASE_cpp 0");
        Exec("make_counter 03_PLAY_THIS_SW_cpp 0");
        Exec("make_counter 03_THIS_SW_CLICKED 0");
        SeedRandom(77);
        Exec("mg_logic_init tank3");
        mLogic = dynamic_cast<c_MgLogicTank3*>(mQuest->mMgLogic);
    }
    int Counter(const char* name) { return mApp->mCounters[mQuest->FindCounter(name)].mValue; }
    // Runs one update and returns just the notes it posted: older posts are thrown away first, and
    // the "mg_logic" statement, which shows up among the posts, is filtered out.
    Texts Update()
    {
        TakePosted();
        Exec("mg_logic");
        Texts posted = TakePosted();
        posted.erase(std::remove(posted.begin(), posted.end(), "mg_logic"), posted.end());
        return posted;
    }
    // The announced switches of the current phase, then into repeating.
    std::vector<int> PlayPhase()
    {
        std::vector<int> shown;
        // Each update announces one switch; the first one that posts nothing is the change to
        // repeating. Two switches therefore take three updates.
        for (;;) {
            Texts posted = Update();
            if (posted.empty())
                break;
            EXPECT_EQ(posted, Texts{"03_SW_MUST_PLAY_cpp"});
            shown.push_back(Counter("03_PLAY_THIS_SW_cpp"));
        }
        EXPECT_TRUE(mQuest->CheckCondition("03_REPEATING_SW_cpp"));
        EXPECT_FALSE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
        return shown;
    }
    // Does what the script does for a click: the number is set before the note, since the logic
    // reads it when it takes the note. One update then judges the click.
    Texts ClickSwitch(int number)
    {
        Exec("set_counter 03_THIS_SW_CLICKED " + std::to_string(number));
        Exec("note 03_USER_CLICKED_SW");
        return Update();
    }
};

// With 11 of 11 switches the sequence must be a full permutation, the case where a repeated draw
// would be sure to show.
TEST_F(Tank3Test, SequencesAreDistinctSwitches)
{
    for (int count : {3, 5, 7, 11}) {
        Start(count, count, count);
        ASSERT_NE(mLogic, nullptr);
        for (int p = 0; p < 3; p++) {
            // A set drops duplicates, so its size equals count only if all the switches differ.
            // The stored values run from 0 to 10, while the script's numbers run from 1 to 11.
            std::set<int> seen(mLogic->mSequences[p], mLogic->mSequences[p] + count);
            EXPECT_EQ(int(seen.size()), count);
            EXPECT_GE(*seen.begin(), 0);
            EXPECT_LE(*seen.rbegin(), 10);
        }
    }
    // The same seed draws the same orders.
    const std::vector<int> first(mLogic->mSequences[0], mLogic->mSequences[0] + 11);
    Start(11, 11, 11);
    EXPECT_EQ(std::vector<int>(mLogic->mSequences[0], mLogic->mSequences[0] + 11), first);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(Tank3Test, ThreePhasesRepeatedThenIdle)
{
    // Different counts per phase, so that mixing up the phases would show in the number of
    // announced switches.
    Start(2, 3, 1);
    ASSERT_NE(mLogic, nullptr);
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 1);
    EXPECT_TRUE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
    Exec("note 03_USER_CLICKED_SW");
    std::vector<int> shown = PlayPhase();
    EXPECT_TRUE(mQuest->CheckCondition("03_USER_CLICKED_SW")) << "a click while playing is left alone";
    // Without this the first update of the repeating stage would judge the old note as a click.
    Exec("forget 03_USER_CLICKED_SW");
    for (int phase = 1; phase <= 3; phase++) {
        ASSERT_EQ(Counter("03_CURRENT_PHASE_cpp"), phase);
        ASSERT_EQ(int(shown.size()), mLogic->mPhaseCounts[phase - 1]);
        EXPECT_EQ(Update(), Texts{}) << "no click, nothing";
        for (size_t i = 0; i < shown.size(); i++) {
            // The last switch of a phase posts the success note in place of the "right" one. Phase
            // 1 with 2 switches gives right, then success; phase 3 with 1 gives success at once.
            EXPECT_EQ(ClickSwitch(shown[i]),
                      Texts{i + 1 == shown.size() ? "03_REPEATING_SUCCESS_cpp" : "03_URSER_CLICKED_RIGHT_cpp"});
            EXPECT_FALSE(mQuest->CheckCondition("03_USER_CLICKED_SW")) << "taken";
        }
        if (phase < 3) {
            // A success doesn't start the next phase in the same update: one silent update raises
            // the phase and sets the playing note again.
            EXPECT_EQ(Update(), Texts{});
            EXPECT_TRUE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
            shown = PlayPhase();
        }
    }
    // After the third phase: idle.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(ClickSwitch(1), Texts{});
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 3);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Fails in phase 2 and not in phase 1, so that going back to the first phase can be told from
// staying in the same one.
TEST_F(Tank3Test, AWrongClickStartsAgainWithNewOrders)
{
    Start(2, 2, 2);
    std::vector<int> shown = PlayPhase();
    ClickSwitch(shown[0]);
    ClickSwitch(shown[1]);
    Update();
    shown = PlayPhase();
    ASSERT_EQ(Counter("03_CURRENT_PHASE_cpp"), 2);
    // Picks a number that is wrong but still a real switch: 4 gives 5, and 11 wraps to 1.
    const int wrong = shown[0] == 11 ? 1 : shown[0] + 1;
    EXPECT_EQ(ClickSwitch(wrong), Texts{"03_REPEATING_FAILED_cpp"});
    // The phase counts from 0 here, so -1 lets the next update step forward into the first phase,
    // which the script's counter shows as 1.
    EXPECT_EQ(mLogic->mPhase, -1);
    EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 1);
    EXPECT_EQ(PlayPhase().size(), 2u);
}

// An empty phase still passes through both stages, one update each, and posts nothing. The third
// update already announces the first switch of phase 2.
TEST_F(Tank3Test, ACountOfNoneGoesThroughSilently)
{
    Start(0, 1, 1);
    EXPECT_EQ(Update(), Texts{}) << "playing to repeating";
    EXPECT_TRUE(mQuest->CheckCondition("03_REPEATING_SW_cpp"));
    EXPECT_EQ(Update(), Texts{}) << "repeated: the next phase";
    EXPECT_EQ(Counter("03_CURRENT_PHASE_cpp"), 2);
    EXPECT_EQ(Update(), Texts{"03_SW_MUST_PLAY_cpp"});
}

TEST_F(Tank3Test, CountsOutsideTheSwitchesAreRefused)
{
    struct Case {
        int ph1, ph2, ph3;
        const char* error;
    };
    // The first two phases may have 0 switches but the third needs at least 1, so the lower bound
    // in the message differs. The tests cover both ends of the range.
    const Case cases[] = {
        {12, 1, 1, "Counter 03_PH1_NUM_SEQ must be from 0 to 11. Found: 12"},
        {1, -1, 1, "Counter 03_PH2_NUM_SEQ must be from 0 to 11. Found: -1"},
        {1, 1, 40, "Counter 03_PH3_NUM_SEQ must be from 1 to 11. Found: 40"},
        // The last phase's success is the end the script waits for: an empty
        // last phase would idle without it.
        {1, 1, 0, "Counter 03_PH3_NUM_SEQ must be from 1 to 11. Found: 0"},
    };
    for (const Case& c : cases) {
        Start(c.ph1, c.ph2, c.ph3);
        EXPECT_EQ(mQuest->mMgLogic, nullptr);
        EXPECT_EQ(TakeErrors(), Texts{c.error});
        // The counts are checked before any note is set, so a refused start leaves the script no
        // sign of a game in play.
        EXPECT_FALSE(mQuest->CheckCondition("03_PLAYING_SW_cpp"));
    }
}

// Firefly: the scene made by hand, buttons 100 px wide in a row at y 500.
class FireFlyTest : public MgLogicTest {
protected:
    c_MgFireFly* mLogic = nullptr;

    void SetUp() override
    {
        MgLogicTest::SetUp();
        // Nine numbered objects for each prefix, one set per path; the logic stores paths from 0
        // to 8, so path 4 is "w2_sm_05".
        for (int n = 1; n <= 9; n++)
            for (const char* prefix : {"fl_", "w2_", "w2_sm_"})
                Exec(std::string("make ") + prefix + Two(n));
        for (int n = 1; n <= 4; n++) {
            const std::string name = "w2_list_" + Two(n);
            Exec("make " + name);
            QuestObject& o = mQuest->mObjects[mQuest->FindObjSilent(name)];
            o.mVisible = true;
            // Opposite corners: button 1 covers x 100 to 180 and y 500 to 540, and button 2 begins
            // at 200. The 20 px between them are the gap that the click test aims at.
            o.mCorners[0] = {100.0 * n, 500.0};
            o.mCorners[2] = {100.0 * n + 80.0, 540.0};
        }
    }
    static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    void Start(unsigned seed = 1)
    {
        // Both random sources feed a turn, so both need the same seed for a turn to be repeatable.
        crt_srand(seed);
        SeedRandom(seed);
        Exec("mg_logic_init firefly");
        mLogic = dynamic_cast<c_MgFireFly*>(mQuest->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
    }
    Texts Update()
    {
        TakePosted();
        Exec("mg_logic");
        Texts posted = TakePosted();
        posted.erase(std::remove(posted.begin(), posted.end(), "mg_logic"), posted.end());
        return posted;
    }
    // The name of the object a reference stands for; "" when unset.
    std::string Ref(const std::string& reference)
    {
        const int index = mQuest->FindObjSilent(reference);
        // A negative index means that the name isn't known, which is how a reference that was
        // never set looks.
        return index < 0 ? std::string() : mQuest->mObjects[index].mName;
    }
    // The pressed flag is up for exactly one update and lowered by hand, or the next plain Update
    // would count as a further click.
    Texts Click(int x, int y)
    {
        mQuest->mMouseX = x;
        mQuest->mMouseY = y;
        mQuest->mButtonWentDown[0] = true;
        Texts posted = Update();
        mQuest->mButtonWentDown[0] = false;
        return posted;
    }
    // Takes the button's position from 0 and hits its middle: button 0 gives x 140, y 520.
    Texts ClickButton(int button) { return Click(100 * (button + 1) + 40, 520); }
    // mAnswer is a position among the four shown, not a path; the path itself is found through
    // mShown.
    int Answer() const { return mLogic->mShown[mLogic->mAnswer]; }
};

TEST_F(FireFlyTest, FirstTurnNamesTheRolesWithoutOldOnes)
{
    Start();
    EXPECT_EQ(Update(), (Texts{"W2_BUTTONS_CHOOSEN_cpp", "W2_FL_CHOOSEN_cpp"}));
    ASSERT_EQ(mLogic->mShown.size(), 4u);
    EXPECT_EQ(std::set<int>(mLogic->mShown.begin(), mLogic->mShown.end()).size(), 4u);
    // Four of the nine paths are shown, and those leave the pool until the turn is settled.
    EXPECT_EQ(mLogic->mPool.size(), 5u);
    int wrong = 0;
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Ref("*W2_PATH_SM_" + Two(i + 1)), "w2_sm_" + Two(mLogic->mShown[i] + 1));
        EXPECT_EQ(Ref("*W2_BTN_" + Two(i + 1)), "w2_list_" + Two(i + 1));
        if (i == mLogic->mAnswer)
            continue;
        // The wrong references are numbered without a gap. With the answer at position 1,
        // positions 0, 2 and 3 become 01, 02 and 03, so the number can differ from the button's.
        wrong++;
        EXPECT_EQ(Ref("*W2_PATH_SM_WRONG_" + Two(wrong)), "w2_sm_" + Two(mLogic->mShown[i] + 1));
        EXPECT_EQ(Ref("*W2_BTN_WRONG_" + Two(wrong)), "w2_list_" + Two(i + 1));
    }
    EXPECT_EQ(Ref("*W2_FL"), "fl_" + Two(Answer() + 1));
    EXPECT_EQ(Ref("*W2_PATH_BIG"), "w2_" + Two(Answer() + 1));
    EXPECT_EQ(Ref("*W2_PATH_SM_RIGHT"), "w2_sm_" + Two(Answer() + 1));
    EXPECT_EQ(Ref("*W2_BTN_RIGHT"), "w2_list_" + Two(mLogic->mAnswer + 1));
    // There was no turn before this one, so the old references must stay unset and not point at
    // some default object.
    for (const char* old : {"*W2_PATH_SM_RIGHT_OLD", "*W2_BTN_RIGHT_OLD", "*W2_PATH_SM_WRONG_OLD_01", "*W2_BTN_WRONG_OLD_01"})
        EXPECT_EQ(Ref(old), "") << old;
    EXPECT_EQ(TakeErrors(), Texts{});

    // The same seeds draw the same turn.
    const std::vector<int> shown = mLogic->mShown;
    const int answer = mLogic->mAnswer;
    Start();
    Update();
    EXPECT_EQ(mLogic->mShown, shown);
    EXPECT_EQ(mLogic->mAnswer, answer);
}

TEST_F(FireFlyTest, ClicksAreJudgedOnTheButtonsOnly)
{
    Start();
    Update();
    EXPECT_EQ(Click(50, 520), Texts{}) << "beside the buttons";
    EXPECT_EQ(Click(190, 520), Texts{}) << "in a gap";
    // The mouse rests on the right button, so only the missing press can be why nothing happens.
    mQuest->mMouseX = 100 * (mLogic->mAnswer + 1) + 40;
    mQuest->mMouseY = 520;
    EXPECT_EQ(Update(), Texts{}) << "no press this frame";
    Exec("note w2_base_is_clicked");
    EXPECT_EQ(ClickButton(mLogic->mAnswer), Texts{}) << "ignored while the base is clicked";
    Exec("forget w2_base_is_clicked");
    // The ignored clicks must leave the logic waiting, so that the same turn can still be
    // answered.
    EXPECT_EQ(mLogic->mState, c_MgFireFly::kWaitClick);
    EXPECT_EQ(ClickButton(mLogic->mAnswer), Texts{"W2_GOOD_CHOICE_cpp"});
    EXPECT_EQ(mLogic->mState, c_MgFireFly::kPrepare);
    // Copied before the update, which draws the next turn over both members.
    const int answer = mLogic->mAnswer;
    const std::vector<int> shown = mLogic->mShown;
    Update();
    // The old references describe the turn just played; the right path is gone for good.
    EXPECT_EQ(Ref("*W2_BTN_RIGHT_OLD"), "w2_list_" + Two(answer + 1));
    EXPECT_EQ(Ref("*W2_PATH_SM_RIGHT_OLD"), "w2_sm_" + Two(shown[answer] + 1));
    EXPECT_NE(Ref("*W2_PATH_SM_WRONG_OLD_03"), "");
    // Nine paths less the one answered right leave 8, and after a right answer nothing is held
    // back.
    EXPECT_EQ(mLogic->mPool.size() + mLogic->mShown.size(), 8u);
    EXPECT_TRUE(mLogic->mHeldBack.empty());
    // The neighbour of the right button, wrapping from 3 to 0, is wrong whatever the draw was.
    const int wrongButton = (mLogic->mAnswer + 1) % 4;
    EXPECT_EQ(ClickButton(wrongButton), Texts{"W2_BAD_CHOICE_cpp"});
    EXPECT_EQ(TakeErrors(), Texts{});
}

// A wrong answer's path is held back: never the answer while held, only filler.
TEST_F(FireFlyTest, AWrongAnswerIsHeldBackFromTheDraw)
{
    Start(5);
    Update();
    // It is the path that should have been chosen that is held back, not the one that was clicked.
    const int missed = Answer();
    ClickButton((mLogic->mAnswer + 1) % 4);
    for (int turn = 0; turn < 2; turn++) {
        Update();
        EXPECT_EQ(mLogic->mHeldBack.front(), missed);
        EXPECT_NE(Answer(), missed) << turn;
        EXPECT_EQ(std::count(mLogic->mPool.begin(), mLogic->mPool.end(), missed), 0);
        // Misses again on purpose, so that further paths join the list behind the first one.
        ClickButton((mLogic->mAnswer + 1) % 4);
    }
    // The third miss makes three held paths. The list keeps two, so the first goes back and may be
    // drawn into this very turn, which is why both the pool and the shown paths are searched.
    Update();
    EXPECT_EQ(mLogic->mHeldBack.size(), 2u) << "two kept; the oldest went back to the pool";
    EXPECT_NE(std::count(mLogic->mPool.begin(), mLogic->mPool.end(), missed) +
                  std::count(mLogic->mShown.begin(), mLogic->mShown.end(), missed),
              0);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Every right answer takes a path out: after six, one box, then idle.
TEST_F(FireFlyTest, SixRightAnswersExhaustThePathsWithOneError)
{
    Start(3);
    // Each right answer removes one path: 9 less 6 leaves 3, too few for four buttons, so the
    // seventh update fails.
    for (int turn = 0; turn < 6; turn++) {
        EXPECT_EQ(Update(), (Texts{"W2_BUTTONS_CHOOSEN_cpp", "W2_FL_CHOOSEN_cpp"})) << turn;
        EXPECT_EQ(ClickButton(mLogic->mAnswer), Texts{"W2_GOOD_CHOICE_cpp"}) << turn;
    }
    EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{"Not enough paths to use!"});
    // The error must not come back with each update while the logic sits idle.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(TakeErrors(), Texts{}) << "shown once";
}

// With held-back paths and a short pool, the held ones fill the four.
TEST_F(FireFlyTest, AShortPoolIsFilledFromTheHeldBack)
{
    Start(9);
    // Set after Start and before the first update, so the draw works on these lists: two free
    // paths plus two held ones make exactly four.
    mLogic->mPool = {0, 1};
    mLogic->mHeldBack = {7, 8};
    Update();
    ASSERT_EQ(mLogic->mShown.size(), 4u);
    EXPECT_EQ(std::set<int>(mLogic->mShown.begin(), mLogic->mShown.end()), (std::set<int>{0, 1, 7, 8}));
    EXPECT_TRUE(Answer() == 0 || Answer() == 1) << "never a held path";
    // The held paths are only borrowed as wrong choices; showing them doesn't end their time in
    // the list.
    EXPECT_EQ(mLogic->mHeldBack, (std::vector<int>{7, 8}));
}

TEST_F(FireFlyTest, AMissingObjectRefusesTheScene)
{
    Exec("make w2_list_04");
    // Only the entry in the name table goes, which is enough to make the lookup of this one object
    // fail.
    mQuest->mObjectNames.erase("w2_sm_05");
    Exec("mg_logic_init firefly");
    EXPECT_EQ(mQuest->mMgLogic, nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"No such object or reference\"w2_sm_05\""});
}

// The shuffle is static and needs no quest, so this is a plain test without the fixture.
TEST(FireFlyShuffleTest, ShufflesWithTheRuntimeRand)
{
    crt_srand(1); // 41, 18467, 6334, ...
    std::vector<int> v = {0, 1, 2, 3};
    c_MgFireFly::ShuffleRange(v.begin(), v.end());
    // The expected order fits a forward pass that swaps each position with a drawn one up to
    // itself: 41 % 2 = 1 and 18467 % 3 = 2 change nothing, and 6334 % 4 = 2 swaps the last two.
    EXPECT_EQ(v, (std::vector<int>{0, 1, 3, 2}));

    // Positions past 32767 take a second draw.
    const int count = 32770;
    std::vector<int> big(count);
    for (int i = 0; i < count; i++)
        big[i] = i;
    crt_srand(9);
    c_MgFireFly::ShuffleRange(big.begin(), big.end());
    // The first draw after the shuffle marks how far the random sequence has moved on.
    const int next = crt_rand();
    crt_srand(9);
    // One draw for each of the 32769 positions after the first, plus one more for the ranges
    // 32768, 32769 and 32770, which are larger than the 32767 a single draw can reach: 32772 in
    // all.
    for (int i = 0; i < (count - 1) + 3; i++)
        crt_rand();
    EXPECT_EQ(next, crt_rand());
    // Sorted so that the two ends can be checked: the smallest and largest values must still be
    // there after the swaps.
    std::sort(big.begin(), big.end());
    EXPECT_EQ(big.front(), 0);
    EXPECT_EQ(big.back(), count - 1);
}

} // namespace
