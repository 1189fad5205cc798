// Timers, the hint and show_hint, the top-strip cursor and forbidden clicks.
#include "support/QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "quest/particles/ParticleSystem.h"
#include "support/RecordingMiniGames.h"

#include <algorithm>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Runs timer, hint and cursor statements against a quest that has a real panel attached. A hint
// goes through several owners: "hint" stores the object, mode and times in the quest, and
// "show_hint" asks the panel for permission, plays two sounds, posts HINT_CLICKED_cpp, then picks
// the member and starts the countdown. Tests that show several hints therefore have to free the
// panel between them. SetUp and TearDown swap the global sound ids, so that the order of the
// sounds can be checked in mApp->mSamples.
class TimerHintCommandsTest : public QuestFixture {
protected:
    // The same pointer as mApp->mMainPanel; a test that replaces or deletes the panel has to
    // change both.
    MainPanel* mPanel = nullptr;
    // The sound ids as they were before SetUp, kept for TearDown.
    int mSavedHint = 0;
    int mSavedHintScreen = 0;

    // The base set-up must come first, since the panel is built on mApp.
    void SetUp() override
    {
        QuestFixture::SetUp();
        mApp->mMainPanel = mPanel = new MainPanel(mApp);
        mPanel->mHints = 3;
        mPanel->mHintsShown = 3;
        // Two ids that tell the sounds apart.
        mSavedHint = SOUND_HINT;
        mSavedHintScreen = SOUND_HINT_SCREEN;
        SOUND_HINT = 901;
        SOUND_HINT_SCREEN = 902;
    }
    // The ids are globals that outlive the fixture, so they are put back for whatever test runs
    // next.
    void TearDown() override
    {
        SOUND_HINT = mSavedHint;
        SOUND_HINT_SCREEN = mSavedHintScreen;
        QuestFixture::TearDown();
    }
    // An unknown name fails the expectation but still returns a usable reference, to the
    // placeholder slot, so the test can go on without following a null pointer.
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    // Results of Exec are dropped; a statement that fails shows up only through TakeErrors or the
    // state checked later.
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
    // Lists the timers in slot order and keeps repeated names, so a restart in place can be told
    // from an appended entry.
    std::vector<std::pair<std::string, double>> Timers() const
    {
        std::vector<std::pair<std::string, double>> timers;
        for (int i = 0; i < mQuest->mTimerCount; i++)
            timers.emplace_back(mQuest->mTimers[i].mName, mQuest->mTimers[i].mValue);
        return timers;
    }
    // A hint set "hints" over the named objects, all visible.
    void MakeHintSet(std::initializer_list<const char*> members)
    {
        // The set is made before its members, because each set_hint names it. An empty list leaves
        // a set with no members.
        Exec("make_hint hints");
        for (const char* name : members)
            Run({std::string("make ") + name, std::string("set_hint ") + name + " hints"});
    }
    // The panel is free again after the hint it gave.
    void FreePanel()
    {
        mPanel->mHintAnimating = false;
        mPanel->mHintBusy = false;
        mPanel->mHints = 3;
    }
    std::string Chosen() const
    {
        // A negative index means no single member was chosen, and gives the empty string.
        const int chosen = mQuest->mHintChosen;
        return chosen < 0 ? "" : mQuest->mObjects[chosen].mName;
    }
};

using TimerList = std::vector<std::pair<std::string, double>>;

TEST_F(TimerHintCommandsTest, TimerRestartsByNameWhileLockingTimerAlwaysAppends)
{
    // The second nudge rewrites the first entry, 3000 becoming 20.5, without changing its place.
    // set_timer behaves the same and appends only the unknown name late.
    Run({"timer nudge 3000", "timer other 5", "timer nudge 20.5", "set_timer other 7", "set_timer late 9"});
    EXPECT_EQ(Timers(), (TimerList{{"nudge", 20.5}, {"other", 7.0}, {"late", 9.0}}));

    // Values other than the reset ones, so that the checks below prove locking_timer drops the
    // held object and the grab offset.
    mQuest->mHeldAtPress = 4;
    mQuest->mGrabX = 7;
    mQuest->mGrabY = 8;
    Exec("locking_timer nudge 40");
    EXPECT_EQ(Timers(), (TimerList{{"nudge", 20.5}, {"other", 7.0}, {"late", 9.0}, {"nudge", 40.0}}));
    EXPECT_DOUBLE_EQ(mQuest->mLockCountdown, 40.0);
    EXPECT_EQ(mQuest->mHeldAtPress, -1);
    EXPECT_EQ(mQuest->mGrabX, 0);
    EXPECT_EQ(mQuest->mGrabY, 0);
    // A second locking timer of the same name is a third entry; "timer" restarts the first.
    Run({"locking_timer nudge 50", "timer nudge 1"});
    EXPECT_EQ(Timers(), (TimerList{{"nudge", 1.0}, {"other", 7.0}, {"late", 9.0}, {"nudge", 40.0}, {"nudge", 50.0}}));
    EXPECT_DOUBLE_EQ(mQuest->mLockCountdown, 50.0);
    EXPECT_TRUE(TakeErrors().empty());

    // Incomplete statements must change nothing: still five timers, and the lock countdown stays
    // at 50.
    Run({"timer nudge", "set_timer", "locking_timer x"});
    EXPECT_EQ(TakeErrors(), (Texts{"Not enough data for timer setting", "Not enough data for timer setting",
                                   "Not enough data for locking timer setting"}));
    EXPECT_EQ(mQuest->mTimerCount, 5);
    EXPECT_DOUBLE_EQ(mQuest->mLockCountdown, 50.0);
}

TEST_F(TimerHintCommandsTest, AFullTimerTableRefusesTheTimerWithItsWarning)
{
    // Fills the table directly, leaving exactly one usable slot before the placeholder.
    for (int i = 0; i < kPlaceholderSlot - 1; i++) {
        mQuest->mTimers[i].mName = "t" + std::to_string(i);
        mQuest->mTimerCount++;
    }
    // The last free slot is taken and the table reports that it is full.
    Exec("timer last 5");
    EXPECT_EQ(mQuest->mTimerCount, kPlaceholderSlot);
    EXPECT_EQ(mQuest->mTimers[kPlaceholderSlot - 1].mName, "last");
    EXPECT_EQ(TakeErrors(), (Texts{"Warning: max number of timers reached!"}));
    // A new name is refused; a name already there still restarts.
    Run({"timer more 5", "locking_timer more 6", "set_timer t3 8"});
    EXPECT_EQ(mQuest->mTimerCount, kPlaceholderSlot);
    EXPECT_EQ(mQuest->FindTimer("more", false), -1);
    EXPECT_DOUBLE_EQ(mQuest->mTimers[3].mValue, 8.0);
    // Three statements, three warnings: restarting t3 works, yet it reports the full table too.
    EXPECT_EQ(TakeErrors(), (Texts(3, "Warning: max number of timers reached!")));
    // The placeholder slot lies just past the last usable one; an empty name shows that the
    // refused timers did not spill into it.
    EXPECT_EQ(mQuest->mTimers[kPlaceholderSlot].mName, "");
}

TEST_F(TimerHintCommandsTest, HintKeepsTheRunningTimerForTheSameObjectOnly)
{
    MakeHintSet({"a", "b"});
    Exec("make other");
    // After the object come the mode word, the time and the delay before the stop: "any" is mode
    // 0, "all" is mode 1.
    Exec("hint hints any 300 150");
    EXPECT_EQ(mQuest->mHintObject, Obj("hints").mIndex);
    // The shell sees the scene offer hints (the panel's no-hint flap).
    EXPECT_EQ(mQuest->mHintAvailability, Obj("hints").mIndex);
    EXPECT_EQ(mQuest->mHintMode, 0);
    EXPECT_DOUBLE_EQ(mQuest->mHintTime, 300.0);
    EXPECT_DOUBLE_EQ(mQuest->mHintStopDelay, 150.0);

    // The same object: the running hint and the last chosen member stay.
    mQuest->mHintCountdown = 120.0;
    mQuest->mHintLastChosen = Obj("a").mIndex;
    Exec("hint hints any");
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 120.0);
    EXPECT_EQ(mQuest->mHintLastChosen, Obj("a").mIndex);
    // No time was given this time, so the 300 from the first statement stays.
    EXPECT_DOUBLE_EQ(mQuest->mHintTime, 300.0);
    // Without a mode word the mode is all.
    Exec("hint hints");
    EXPECT_EQ(mQuest->mHintMode, 1);
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 120.0);

    // A new object stops the running hint and forgets the last member.
    Exec("hint other any 10 20 ignored");
    // The changed object is what resets the countdown and the last choice. The surplus word at the
    // end brings no error.
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 0.0);
    EXPECT_EQ(mQuest->mHintLastChosen, -1);
    EXPECT_DOUBLE_EQ(mQuest->mHintTime, 10.0);
    EXPECT_DOUBLE_EQ(mQuest->mHintStopDelay, 20.0);
    EXPECT_TRUE(TakeErrors().empty());

    // A wrong mode word is reported and the command goes on with all.
    Exec("hint hints some 40");
    EXPECT_EQ(TakeErrors(), (Texts{"Hint may be shown either on 'any' object or 'all' objects"}));
    EXPECT_EQ(mQuest->mHintObject, Obj("hints").mIndex);
    EXPECT_EQ(mQuest->mHintMode, 1);
    // The wrong word still takes the place of the mode, so 40 is read as the time.
    EXPECT_DOUBLE_EQ(mQuest->mHintTime, 40.0);

    // Only two of the three bring an error; the checks that follow describe the state after the
    // plain dehint.
    Run({"hint", "dehint now", "dehint"});
    EXPECT_EQ(TakeErrors(), (Texts{"No hint specified", "Syntax error: expecting 1 params. Found 2"}));
    EXPECT_EQ(mQuest->mHintObject, -1);
    EXPECT_EQ(mQuest->mHintAvailability, -1);
}

TEST_F(TimerHintCommandsTest, ShowHintBlinksOneVisibleMemberAndKeepsTheLastChoice)
{
    MakeHintSet({"a", "b", "c"});
    Exec("hint hints any 300 150");
    // Hidden before the hint is shown, which leaves a and c as candidates.
    Obj("b").mVisible = false;
    Exec("show_hint");
    EXPECT_EQ(TakePosted(), (Texts{"HINT_CLICKED_cpp"}));
    // The order counts: the hint sound first, then the screen sound.
    EXPECT_EQ(mApp->mSamples, (std::vector<int>{901, 902}));
    EXPECT_EQ(mPanel->mHints, 2);
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 300.0);
    const QuestObject& hints = Obj("hints");
    EXPECT_TRUE(hints.mBlinking);
    EXPECT_DOUBLE_EQ(hints.mFadeStep, 0.0);
    // The draw may give either member, so the rest of the test is worked out from this result.
    const std::string first = Chosen();
    EXPECT_TRUE(first == "a" || first == "c") << first;
    EXPECT_EQ(mQuest->mHintLastChosen, mQuest->mHintChosen);

    // The same member again while it stays a candidate, whatever the draw.
    for (int i = 0; i < 5; i++) {
        // The hint just shown took one from the panel and left it occupied, so without this the
        // next show_hint could be turned down.
        FreePanel();
        Exec("show_hint");
        EXPECT_EQ(Chosen(), first);
    }
    // Once it is gone another one is drawn; a hidden member marked to be
    // hinted is a candidate too.
    Obj(first).mVisible = false;
    // mHintShown makes b a candidate although it is still invisible.
    Obj("b").mHintShown = true;
    std::set<std::string> drawn;
    for (int i = 0; i < 8; i++) {
        FreePanel();
        // Forgetting the last choice forces a fresh draw; otherwise the first member drawn would
        // be repeated and the set could never hold both.
        mQuest->mHintLastChosen = -1;
        Exec("show_hint");
        drawn.insert(Chosen());
    }
    // The candidates are now b, through its mark, and whichever of a and c was not drawn first. If
    // first was a, the set must be b and c.
    const std::string other = first == "a" ? "c" : "a";
    EXPECT_EQ(drawn, (std::set<std::string>{"b", other}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TimerHintCommandsTest, ShowHintWithNoVisibleMemberClearsTheHint)
{
    MakeHintSet({"a", "b"});
    Exec("hint hints any");
    Obj("a").mVisible = false;
    Obj("b").mVisible = false;
    // Set by hand so that the -1 expected below shows that the value was cleared.
    mQuest->mHintLastChosen = Obj("a").mIndex;
    Exec("show_hint");
    // The click is posted before members are looked for, so it comes even when nothing can be
    // hinted.
    EXPECT_EQ(TakePosted(), (Texts{"HINT_CLICKED_cpp", "nothing_to_hint"}));
    EXPECT_EQ(mQuest->mHintObject, -1);
    EXPECT_EQ(mQuest->mHintChosen, -1);
    EXPECT_EQ(mQuest->mHintAvailability, -1);
    EXPECT_EQ(mQuest->mHintLastChosen, -1);
    EXPECT_FALSE(Obj("hints").mBlinking);
    // With no hint object nothing more happens, and no hint is used.
    FreePanel();
    Exec("show_hint");
    EXPECT_TRUE(TakePosted().empty());
    // FreePanel set the count to 3, and a press with no hint object must not use one up.
    EXPECT_EQ(mPanel->mHints, 3);
    // The mode all draws over every member: no member is chosen.
    Obj("a").mVisible = true;
    Run({"hint hints all 50", "show_hint"});
    EXPECT_EQ(TakePosted(), (Texts{"HINT_CLICKED_cpp"}));
    EXPECT_EQ(mQuest->mHintChosen, -1);
    EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 50.0);
}

TEST_F(TimerHintCommandsTest, TheHintButtonDecidesWhetherAHintShows)
{
    MakeHintSet({"a"});
    Exec("hint hints any");
    struct Case {
        const char* what;
        bool busy;
        int hints;
        bool debug;
        bool panel;
        bool shows;
    };
    // Busy wins over everything, even debug mode with hints left. Otherwise a hint needs a panel
    // with at least one left, and debug mode stands in for either a missing hint or a missing
    // panel.
    const Case cases[] = {
        {"busy", true, 3, true, true, false},
        {"none left", false, 0, false, true, false},
        {"none left, debug mode", false, 0, true, true, true},
        {"a hint held", false, 2, false, true, true},
        {"no panel", false, 0, false, false, false},
        {"no panel, debug mode", false, 0, true, false, true},
    };
    for (const Case& c : cases) {
        if (c.panel) {
            // Lets a panel case follow one without a panel; in the present order the panel cases
            // come first, so the panel from SetUp serves them.
            if (!mPanel)
                mApp->mMainPanel = mPanel = new MainPanel(mApp);
            FreePanel();
            mPanel->mHintBusy = c.busy;
            mPanel->mHints = c.hints;
        } else {
            delete mPanel;
            // Both pointers are cleared along with the delete, or the app would keep pointing at a
            // freed panel.
            mApp->mMainPanel = mPanel = nullptr;
        }
        mApp->mDebugMode = c.debug;
        // A case that shows leaves its countdown and sounds behind, and the next case that must
        // not show would fail on them.
        mQuest->mHintCountdown = 0.0;
        mApp->mSamples.clear();
        Exec("show_hint");
        EXPECT_EQ(TakePosted(), c.shows ? Texts{"HINT_CLICKED_cpp"} : Texts{}) << c.what;
        EXPECT_EQ(mApp->mSamples.size(), c.shows ? 2u : 0u) << c.what;
        // The hint statement gave no time, and the countdown then starts from 1000.
        EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, c.shows ? 1000.0 : 0.0) << c.what;
    }
}

TEST_F(TimerHintCommandsTest, ShowHintStartsTheParticlesAndStopsThemAfterTheDelay)
{
    CopyGreenhousePictures();
    mQuest->Reset();
    MakeHintSet({"a"});
    // Emission is stopped right after the particles are added, so that any emission seen later was
    // started by show_hint. The hint's last number, 3, is the delay before it stops again.
    Run({"add_ps hints particles/sparkle.xml center", "stop_ps_emit hints", "hint hints any 300 3"});
    ASSERT_TRUE(TakeErrors().empty());
    QuestObject& hints = Obj("hints");
    ASSERT_NE(hints.mParticles, nullptr);
    ASSERT_TRUE(hints.mHasParticles);
    Exec("show_hint");
    EXPECT_TRUE(hints.mParticles->IsEmitting());
    ASSERT_EQ(mQuest->mDelayed.size(), 1u);
    // The stop is queued as an ordinary delayed statement rather than handled by the hint itself.
    EXPECT_EQ(mQuest->mDelayed.back().mStatement, "stop_ps_emit hints");
    EXPECT_DOUBLE_EQ(mQuest->mDelayed.back().mDueTime, 3.0);
    // Two steps fall short of the due time of 3 and the third reaches it, so both sides of the
    // limit are checked.
    Step(2);
    EXPECT_TRUE(hints.mParticles->IsEmitting());
    Step(1);
    EXPECT_FALSE(hints.mParticles->IsEmitting());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TimerHintCommandsTest, ShowHintRefillsTheMembersFromTheFirstOpenMatrixCell)
{
    // The set begins with one member, old, which must be gone once the matrix cell has been copied
    // in.
    MakeHintSet({"old"});
    // With no number a lands in cell 0, while b and c go to cell 1. Marking cell 0 as done makes
    // cell 1 the first open one.
    Run({"make a", "make b", "make c", "name a \"blue feather\"", "name b \"tin whistle\"",
         "put_in_hint_matrix a seeds", "put_in_hint_matrix b seeds 1", "put_in_hint_matrix c seeds 1",
         "separate_hint_matrix seeds 1", "do_hint_matrix seeds 0", "hint hints all"});
    Exec("show_hint");
    const QuestObject& hints = Obj("hints");
    ASSERT_EQ(hints.mMemberCount, 2);
    EXPECT_EQ(hints.mMembers[0], &Obj("b"));
    EXPECT_EQ(hints.mMembers[1], &Obj("c"));
    // The name strings are numbered from 01 in member order. b shows its display name, while c was
    // never given one and shows its object name.
    EXPECT_EQ(mQuest->mStrings[mQuest->FindStringSilent("$hint_object_name_01")].mText, "tin whistle");
    EXPECT_EQ(mQuest->mStrings[mQuest->FindStringSilent("$hint_object_name_02")].mText, "c");
    // The separated cell shows one member.
    EXPECT_EQ(mQuest->mHintMode, 0);
    EXPECT_TRUE(Chosen() == "b" || Chosen() == "c");
    EXPECT_EQ(TakePosted(), (Texts{"HINT_CLICKED_cpp"}));

    // Every cell done: nothing is left to hint.
    FreePanel();
    // Cell 1 was the last open one; with it done the refill leaves no members, and the hint object
    // is cleared as well.
    Run({"do_hint_matrix seeds 1", "show_hint"});
    EXPECT_EQ(TakePosted(), (Texts{"HINT_CLICKED_cpp", "nothing_to_hint"}));
    EXPECT_EQ(mQuest->mHintObject, -1);
    EXPECT_EQ(Obj("hints").mMemberCount, 0);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TimerHintCommandsTest, ACellOfMoreObjectsThanMembersFillsTheMemberTable)
{
    MakeHintSet({});
    // All 205 objects go into one cell, more than a group can hold.
    for (int i = 0; i < 205; i++)
        Run({"make o" + std::to_string(i), "put_in_hint_matrix o" + std::to_string(i) + " big 0"});
    Run({"hint hints all", "show_hint"});
    const QuestObject& hints = Obj("hints");
    EXPECT_EQ(hints.mMemberCount, kGroupMemberCapacity);
    // Members are kept in the order they were put in, so the last slot holds o199 and o200 to o204
    // are left out.
    EXPECT_EQ(hints.mMembers[kGroupMemberCapacity - 1], &Obj("o199"));
    // Slots count from 0 and the strings from 1, so member 199 has the name string 200, and no
    // string 201 is made.
    EXPECT_EQ(mQuest->mStrings[mQuest->FindStringSilent("$hint_object_name_200")].mText, "o199");
    EXPECT_EQ(mQuest->FindStringSilent("$hint_object_name_201"), -1);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TimerHintCommandsTest, MiniGameHintsGoToTheirGamesAfterTheSounds)
{
    RecordingGames::Games games;
    struct Case {
        const char* name;
        bool registered;
        RecordingGames::Log calls;
    };
    MakeHintSet({"a"});
    Run({"make MG_MATCH3_HINT", "make MG_SQUIDGE_HINT"});
    // The match3 game is passed the index of its hint object, so the expected call is built from
    // the live record; the squidge call takes no argument.
    const std::string match3 = "match3.ShowHint(" + std::to_string(Obj("MG_MATCH3_HINT").mIndex) + ")";
    const Case cases[] = {{"MG_MATCH3_HINT", true, {match3}},
                          {"MG_SQUIDGE_HINT", true, {"squidge.ShuffleBoard()"}},
                          {"MG_MATCH3_HINT", false, {}},
                          {"MG_SQUIDGE_HINT", false, {}}};
    for (const Case& c : cases) {
        // Detached at the start of every case, so that the unregistered ones run without the games
        // of the case before.
        mQuest->mMiniGames = nullptr;
        if (c.registered)
            games.Attach(mQuest);
        games.mLog.clear();
        Exec(std::string("hint ") + c.name + " any");
        FreePanel();
        mApp->mSamples.clear();
        Exec("show_hint");
        EXPECT_EQ(games.mLog, c.calls) << c.name;
        // The click message and both sounds come whether or not a game is there to take the hint.
        EXPECT_EQ(TakePosted(), (Texts{"HINT_CLICKED_cpp"})) << c.name;
        EXPECT_EQ(mApp->mSamples.size(), 2u) << c.name;
        // The hint is handed to the game, so the quest neither blinks the object nor starts its
        // own countdown.
        EXPECT_FALSE(Obj(c.name).mBlinking) << c.name;
        EXPECT_DOUBLE_EQ(mQuest->mHintCountdown, 0.0) << c.name;
    }
    // The recorder is a local object and is gone before TearDown runs, so the quest must not keep
    // a pointer to it.
    mQuest->mMiniGames = nullptr;
}

TEST_F(TimerHintCommandsTest, CursorHidingAndForbiddenClicks)
{
    // Words after hide_cursor are accepted without an error.
    Exec("hide_cursor anything");
    EXPECT_TRUE(mQuest->mHideTopCursor);
    Exec("show_cursor");
    EXPECT_FALSE(mQuest->mHideTopCursor);
    Exec("forbid_clicking 45.5");
    EXPECT_DOUBLE_EQ(mQuest->mForbidClicking, 45.5);
    // A missing time is reported and the earlier 45.5 stays in force.
    Exec("forbid_clicking");
    EXPECT_EQ(TakeErrors(), (Texts{"'forbid_clicking' requires time parameter"}));
    EXPECT_DOUBLE_EQ(mQuest->mForbidClicking, 45.5);
}

} // namespace
