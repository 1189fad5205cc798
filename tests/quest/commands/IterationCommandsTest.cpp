// Message iteration and the query fills: expect, for_each, expect_counter and
// the closing words, observed through what the scripts post.
#include "support/QuestFixture.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

class IterationCommandsTest : public QuestFixture {
protected:
    // The posts of one run of the source over the frame's messages given.
    Texts Posts(const std::string& source, std::initializer_list<const char*> messages)
    {
        mQuest->ClearMessages();
        for (const char* message : messages)
            mQuest->AddMessage(message);
        TakePosted();
        RunScript(source);
        return TakePosted();
    }
    void MakeCounter(const std::string& name, int value)
    {
        int slot = mApp->mCounterCount++;
        mApp->mCounters[slot].mName = name;
        mApp->mCounters[slot].mValue = value;
        mApp->mCounters[slot].mDoubleValue = value;
        mApp->mCounterMap[name] = slot;
    }
};

TEST_F(IterationCommandsTest, ForEachRunsItsBodyOncePerMatchInTableOrder)
{
    const char* script = "[for_each box??_is_clicked][post seen_?][endfe][post after_?]";
    // A message one character longer than the pattern is never matched.
    EXPECT_EQ(Posts(script, {"box01_is_clicked", "door_is_clicked", "box03_is_clicked2", "box07_is_clicked"}),
              (Texts{"seen_01", "seen_07", "after_?"}));
    EXPECT_EQ(mQuest->mQuery, "?");
    // No match: the body is skipped and the string stays at rest.
    EXPECT_EQ(Posts(script, {"box1_is_clicked", "box001_is_clicked", "box01_is_clicked2"}), (Texts{"after_?"}));
    EXPECT_EQ(mQuest->mQuery, "?");
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(IterationCommandsTest, ExpectRunsItsBlockOnceForTheFirstMatch)
{
    const char* script = "[expect box??_is_clicked][post in_?][ende][post out_?]";
    EXPECT_EQ(Posts(script, {"box01_is_clicked", "box07_is_clicked"}), (Texts{"in_01", "out_?"}));
    EXPECT_EQ(Posts(script, {"box7_is_clicked", "box07_is_clicked2"}), (Texts{"out_?"}));
    EXPECT_EQ(mQuest->mQuery, "?");
    // A pattern without '?' that equals a message runs the block with an empty string.
    EXPECT_EQ(Posts("[expect door][post in_?][push_q][ende]", {"door"}), (Texts{"in_"}));
    EXPECT_EQ(mQuest->mQueryStack.back(), "");
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(IterationCommandsTest, ANestedExpectInASkippedBlockDoesNotEndTheSkip)
{
    EXPECT_EQ(Posts("[expect a]\n[expect b][post ab][ende]\n[post still_in_a]\n[ende]\n[post after]", {"b"}),
              (Texts{"after"}));
    EXPECT_TRUE(TakeErrors().empty());
    // In a body the '?' of a pattern is the outer match already: lock1, then lock2.
    EXPECT_EQ(Posts("[for_each k?][post k_?][expect lock?][post open_?][ende][endfe]", {"k1", "k2", "lock2"}),
              (Texts{"k_1", "k_2", "open_"}));
}

TEST_F(IterationCommandsTest, ExpectCounterPadsToTheLengthOfWordTwo)
{
    MakeCounter("c12", 12);
    MakeCounter("c7", 7);
    MakeCounter("c123", 123);
    MakeCounter("neg", -5);
    const struct {
        const char* statement;
        const char* query;
    } cases[] = {
        {"expect_counter c12", "12"},      {"expect_counter c12 00000", "00012"}, {"expect_counter c7 00", "07"},
        {"expect_counter c123 00", "123"}, {"expect_counter neg 000", "0-5"},    {"expect_counter c7", "7"},
    };
    for (const auto& c : cases) {
        Exec(c.statement);
        EXPECT_EQ(mQuest->mQuery, c.query) << c.statement;
    }
    // "??" is two characters once the tokenizer has put the string at rest in.
    mQuest->mQuery = "?";
    Exec("expect_counter c7 ??");
    EXPECT_EQ(mQuest->mQuery, "07");
    for (const char* closer : {"ende", "endfe", "end_use_qm"}) {
        mQuest->mQuery = "05";
        Exec(closer);
        EXPECT_EQ(mQuest->mQuery, "?") << closer;
    }
    EXPECT_TRUE(TakeErrors().empty());
    Exec("expect_counter nothing 00");
    EXPECT_EQ(TakeErrors(), (Texts{"No such counter \"nothing\""}));
}

TEST_F(IterationCommandsTest, WordErrors)
{
    for (const char* statement : {"expect", "for_each", "expect_counter", "use_qm a from_name b", "use_qm a by b",
                                  "use_qm a from_name"})
        Exec(statement);
    EXPECT_EQ(TakeErrors(), (Texts{"No messages set for expectation", "No messages set for expectation",
                                   "No counter set for expectation",
                                   "Unknown parameter 'by' in command 'use_qm a by b'.",
                                   "Syntax error: expecting 4 params. Found 3"}));
}

TEST_F(IterationCommandsTest, NoMoreEndsTheRun)
{
    EXPECT_FALSE(Exec("no_more"));
    EXPECT_EQ(Posts("[post a][no_more][post b]", {}), (Texts{"a"}));
    // Inside a body it ends the iteration and the run.
    EXPECT_EQ(Posts("[for_each m?][post ?][no_more][endfe][post after]", {"m1", "m2"}), (Texts{"1"}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(IterationCommandsTest, ABodyThatLoadsAnotherScriptEndsTheIteration)
{
    WriteQuestFile("other.scr", "[post other]");
    EXPECT_EQ(Posts("[for_each m?][post ?][run other.scr][endfe][post after]", {"m1", "m2"}), (Texts{"1"}));
    EXPECT_EQ(mQuest->mScript.find("[post other]") != std::string::npos, true);
    // A Cancel in the body's error box empties the script and ends it too.
    Answer({IDCANCEL});
    EXPECT_EQ(Posts("[for_each m?][post ?][nosuch][endfe][post after]", {"m1", "m2"}), (Texts{"1"}));
    EXPECT_EQ(mQuest->mScript, "");
}

TEST_F(IterationCommandsTest, ForEachOutsideTheRunnerDoesNotJump)
{
    LoadScript("[post a][for_each m?][post ?][endfe]");
    mQuest->AddMessage("m1");
    TakePosted();
    Exec("for_each m?");
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(TakeErrors(), (Texts{"'for_each' runs its body only as a statement of the running script"}));
    EXPECT_TRUE(mQuest->mSkipTarget.empty());
}

TEST_F(IterationCommandsTest, MessagesTheBodyPostsAreNotIterated)
{
    EXPECT_EQ(Posts("[for_each m?][post m9][note seen_?][endfe]", {"m1"}), (Texts{"m9"}));
    EXPECT_EQ(Texts(mQuest->mNotes, mQuest->mNotes + mQuest->mNoteCount), (Texts{"seen_1"}));
}

} // namespace
