// The scene script's commands: how a command is recognised, the number
// readers and their messages, flow and waiting, and the speaker's text.
#include "SceneCommandsSupport.h"

using namespace SceneCommands;

namespace {

// The boxes are compared letter by letter, so the two missing-parameter texts must stay apart:
// only the integer one ends with a full stop.
const char kMissingInt[] = "Scene error: Some command was not supplied with the necessary parameter.";
const char kMissingReal[] = "Scene error: Some command was not supplied with the necessary parameter";
const char kNotInt[] = "Scene error: Parameter should be integer.";
const char kNotReal[] = "Scene error: Parameter should be double.";

} // namespace

TEST_F(SceneCommandsTest, IntReaderChecksEveryCharacterAndNamesWhatIsWrong)
{
    struct Row {
        const char* param;
        int value;
        const char* box; // null: none
    };
    // A minus counts only in front of a digit. A leading space, a plus or trailing letters, which
    // atoi would let through, make the whole parameter wrong, and anything wrong reads as 0.
    const Row rows[] = {
        {"42", 42, nullptr}, {"-7", -7, nullptr},   {"0", 0, nullptr},      {"", 0, kMissingInt},
        {"1.5", 0, kNotInt}, {"12a", 0, kNotInt},   {" 3", 0, kNotInt},     {"+3", 0, kNotInt},
        {"5-3", 0, kNotInt}, {"-", 0, kNotInt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param);
        EXPECT_EQ(P.ParamToInt(row.param), row.value);
        std::vector<std::string> expected;
        if (row.box)
            expected.push_back(row.box);
        // Each row expects only its own message, which relies on Boxes() handing over just what
        // came since its last call.
        EXPECT_EQ(Boxes(), expected);
    }
}

TEST_F(SceneCommandsTest, RealReaderAllowsAPointAndItsMissingMessageHasNoFullStop)
{
    struct Row {
        const char* param;
        double value;
        const char* box;
    };
    // One point is allowed, also in front, but exponents, commas and a second point are not. A
    // lone point has no wrong character and is still refused, as it holds no digit.
    const Row rows[] = {
        {"2.5", 2.5, nullptr}, {"-0.25", -0.25, nullptr}, {"7", 7.0, nullptr}, {".5", 0.5, nullptr},
        {"", 0.0, kMissingReal}, {"1e3", 0.0, kNotReal}, {"1,5", 0.0, kNotReal}, {"1.2.3", 0.0, kNotReal},
        {".", 0.0, kNotReal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param);
        EXPECT_DOUBLE_EQ(P.ParamToDouble(row.param), row.value);
        std::vector<std::string> expected;
        if (row.box)
            expected.push_back(row.box);
        EXPECT_EQ(Boxes(), expected);
    }
}

TEST_F(SceneCommandsTest, TabsBellsAndCommasBecomeSingleSpaces)
{
    // Run takes a command as the player meets it after the opening bracket, with the closing one
    // still on it. Two tabs and a space must count as one separator here; otherwise an empty
    // parameter would come before the 40.
    Run("typing\t\t 40]");
    EXPECT_EQ(P.mTypeInterval, 40);
    Run("window 1,2,,3\a4]");
    EXPECT_EQ(std::vector<int>(P.mPassRect, P.mPassRect + 4), std::vector<int>({1, 2, 3, 4}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SceneCommandsTest, FaceLabelsComeFromEveryTextThatDoesNotStartLikeACommandWord)
{
    struct Row {
        const char* command;
        const char* face; // null: unchanged
    };
    // The first character decides: a small letter or an underscore starts a command word, and
    // anything else, even nothing, is a face. Capital commands such as PrtScr or FFW therefore
    // also become the face, with their parameters: "FFW 500" is kept whole.
    const Row rows[] = {
        {":-)]", ":-)"},       {"Angry]", "Angry"}, {"PrtScr]", "PrtScr"}, {"SBG]", "SBG"},
        {"FFW 500]", "FFW 500"}, {"@x]", "@x"},     {"1]", "1"},           {"]", ""},
        {"new]", nullptr},     {"_x]", nullptr},    {"unknown]", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Both fields get values that no row produces, so a command that leaves them alone can be
        // told from one that sets them.
        Speaker().mFace = "before";
        P.mTypedCount = 9;
        Run(row.command);
        EXPECT_EQ(Speaker().mFace, row.face ? row.face : "before");
        EXPECT_EQ(P.mTypedCount, row.face ? 0 : 9);
    }
    // Words that start like a command and are none do nothing, and say so.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Scene error: Unknown scene command [_x]",
                                                 "Scene error: Unknown scene command [unknown]"}));
}

TEST_F(SceneCommandsTest, WaitsSetTheirStateLengthAndStart)
{
    P.mTick = 5;
    struct Row {
        const char* command;
        int interval;
        const char* state;
        int length;
    };
    // A plain wait has no length and leaves the old one, while "wait 0" is a timed wait of length
    // 0. The hacked waits are listed at interval 15, where they act like plain ones, and at 0,
    // where they change nothing.
    const Row rows[] = {
        {"wait]", 15, "Waiting", -1},        {"wait 0]", 15, "WaitPause", 0},
        {"wait 250]", 15, "WaitPause", 250}, {"pause 300]", 15, "Pause", 300},
        {"wait_hacked]", 15, "Waiting", -1}, {"wait_hacked]", 0, "Reading", -1},
        {"wait_hacked 500]", 15, "WaitPause", 500}, {"wait_hacked 500]", 0, "Reading", -1},
        {"wait_snd 3]", 15, "WaitSample", -1}, {"ask]", 15, "Asking", -1},
        {"playtime]", 15, "Playtime", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " at interval " + std::to_string(row.interval));
        P.mState = "Reading";
        P.mTypeInterval = row.interval;
        P.mPauseLength = -1;
        P.mTick = 5;
        Run(row.command);
        EXPECT_EQ(P.mState, row.state);
        EXPECT_EQ(P.mPauseLength, row.length);
        // Only a timed wait notes its start. The 5 set before the command must survive all the
        // others, and a length of 0 counts as timed.
        EXPECT_EQ(P.mTick, row.length >= 0 ? P.Now() : 5u);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The state changes even when the number is missing or wrong, and the number then reads as 0. So
// "pause x" still enters Pause, with length 0, and "typing" without a number types without delay.
TEST_F(SceneCommandsTest, AWaitWithoutItsNumberReportsItAndWaitsNothing)
{
    P.mState = "Reading";
    Run("wait_snd]");
    EXPECT_EQ(P.mState, "WaitSample");
    Run("pause x]");
    EXPECT_EQ(P.mState, "Pause");
    EXPECT_EQ(P.mPauseLength, 0);
    Run("typing]");
    EXPECT_EQ(P.mTypeInterval, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>({kMissingInt, kNotInt, kMissingInt}));
}

TEST_F(SceneCommandsTest, SwitchWordsSetAndClearTheirFlags)
{
    // One "slow" has to clear both flags, so both are set first.
    P.mFast = P.mSkip = true;
    Run("slow]");
    EXPECT_FALSE(P.mFast);
    EXPECT_FALSE(P.mSkip);
    Run("pause_quest]");
    EXPECT_TRUE(P.mPauseQuest);
    Run("dont_pause_quest]");
    EXPECT_FALSE(P.mPauseQuest);
    Run("ignore_clicks]");
    EXPECT_TRUE(P.mIgnoreClicks);
    Run("dont_ignore_clicks]");
    EXPECT_FALSE(P.mIgnoreClicks);
    Speaker().mText = "old";
    // Starting from 0 shows that "new" also brings back the usual 15 ms and does not only clear
    // the text.
    P.mTypeInterval = 0;
    Run("new]");
    EXPECT_EQ(Speaker().mText, "");
    EXPECT_EQ(P.mTypeInterval, 15);
}

TEST_F(SceneCommandsTest, GotoContinuesAtTheLastLabelAfterTheStart)
{
    // Positions in this script: [x] at 0, the text after the goto at 14, the second [x] at 17 and
    // [y] at 25. A jump ends on the label's opening bracket, so the label itself is read next.
    const std::string script = "[x]one[goto x]two[x]three[y]";
    struct Row {
        const char* command;
        int from;
        int to;
    };
    // The name must match in full: "@x" does not find [x], and the position stays at 3.
    const Row rows[] = {
        {"goto x]", 14, 17},  // two labels: the later one
        {"goto y]", 0, 25},
        {"goto z]", 9, 9},    // none: unchanged
        {"goto @x]", 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        SetScript(script, row.from);
        Run(row.command);
        EXPECT_EQ(P.mReadPos, row.to);
    }
    // Only the label at the very start: not found.
    SetScript("[x]one[goto x]", 14);
    // A label at position 0 counts as not found, so the position stays at 14, the end of this
    // script. A script cannot jump back to its very first command.
    Run("goto x]");
    EXPECT_EQ(P.mReadPos, 14);
}

TEST_F(SceneCommandsTest, IfSkipsUnreadToItsEndifUnlessTheAnswerMatches)
{
    const std::string script = "[if yes]Yes.[wait][endif]After.";
    // 8 is the position just after "[if yes]", where the player stands when it runs the command. A
    // matching answer leaves it there, and the block is read like any other text.
    SetScript(script, 8);
    P.mAnswer = "yes";
    Run("if yes]");
    EXPECT_EQ(P.mReadPos, 8);
    P.mAnswer = "no";
    Run("if yes]");
    // The skip goes from 8 to 25, past the closing bracket of [endif]. The state checked next is
    // still empty because the [wait] in between was passed over, not run.
    EXPECT_EQ(P.mReadPos, (int)script.find("After"));
    EXPECT_EQ(P.mState, "");
    SetScript(script, 8);
    P.mAnswer = "";
    Run("if yes]");
    EXPECT_EQ(P.mReadPos, (int)script.find("After"));

    // "[endif ]" with a space is not an endif. The skip then runs to the end of the script, at 20,
    // so the rest is lost, and a message says so.
    SetScript("[if yes]Yes.[endif ]", 8);
    P.mAnswer = "no";
    Run("if yes]");
    EXPECT_EQ(P.mReadPos, 20);
    EXPECT_EQ(Boxes(), std::vector<std::string>({"Scene error: An 'if' does not have a coresponding 'endif'."}));
}

TEST_F(SceneCommandsTest, EndifAndUnknownWordsDoNothing)
{
    SetScript("abc", 1);
    P.mState = "Reading";
    Speaker().mText = "t";
    // All run on one script and the checks follow the loop, so a single command that moves the
    // position or adds text fails them.
    for (const char* command : {"endif]", "e]", "nothing]", "drag]", "ask ]"}) {
        SCOPED_TRACE(command);
        Run(command);
    }
    EXPECT_EQ(P.mReadPos, 1);
    EXPECT_EQ(Speaker().mText, "t");
}

TEST_F(SceneCommandsTest, CheckFileAnswersYesOrNo)
{
    // The result goes into the same field as a clicked answer, so a script can branch on a file
    // with [if yes] and [if no].
    Run("check_file properties/config.xml]");
    EXPECT_EQ(P.mAnswer, "yes");
    Run("check_file properties/nothing.xml]");
    EXPECT_EQ(P.mAnswer, "no");
}

TEST_F(SceneCommandsTest, SpeakerTextCommandsAppendToTheCurrentCharacter)
{
    P.mIntVars[3] = 0;
    Speaker().mText = "A";
    // 1023 is the last index allowed and adds nothing here. A real number keeps its point even
    // without decimals, so 0 prints as "0.", and together with the integer before it that gives
    // "00.".
    Run({"e ]", "i 3]", "f 0]", "s 1023]", "e]"});
    EXPECT_EQ(Speaker().mText, "A\r\n00.");
    // "e" without its space does nothing, and is named.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Scene error: Unknown scene command [e]"});
    P.mRealVars[5] = 2.0;
    P.mRealVars[6] = -0.125;
    P.mIntVars[7] = -12;
    P.mTextVars[8] = "word";
    Speaker().mText.clear();
    // The values are joined without any space between them; a script has to put its own spaces
    // into the text.
    Run({"f 5]", "f 6]", "i 7]", "s 8]"});
    EXPECT_EQ(Speaker().mText, "2.-0.125-12word");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SceneCommandsTest, AnIndexOutsideTheTablesIsNamedAndPrintsNothing)
{
    Speaker().mText = "A";
    // The first three are out of range and print nothing. "i x" differs: its index cannot be read
    // and becomes 0, which is in range, so variable 0 is printed after the A.
    Run({"i 1024]", "f -1]", "s 5000]", "i x]"});
    EXPECT_EQ(Speaker().mText, "A0");
    EXPECT_EQ(Boxes(), std::vector<std::string>({
                           "Scene error: Index 1024 of the [i] command is outside 0 to 1023.",
                           "Scene error: Index -1 of the [f] command is outside 0 to 1023.",
                           "Scene error: Index 5000 of the [s] command is outside 0 to 1023.",
                           kNotInt,
                       }));
}

TEST_F(SceneCommandsTest, ColorSetsOnlyTheGivenPartsAndRedMakesItOpaque)
{
    struct Row {
        const char* command;
        std::vector<int> color;
        std::vector<std::string> boxes;
    };
    // Giving red sets the last part to 255, unless a fourth number follows. Without parameters
    // nothing changes, so it stays 50. Values are held within 0 to 255: 300 becomes 255 and -5
    // becomes 0. In "color 1 ]" the space opens an empty second parameter, which is reported and
    // read as 0.
    const std::vector<Row> rows = {
        {"color 255]", {255, 50, 50, 255}, {}},
        {"color 10 20 30]", {10, 20, 30, 255}, {}},
        {"color 10 20 30 40]", {10, 20, 30, 40}, {}},
        {"color]", {255, 50, 50, 50}, {}},
        {"color 300 -5]", {255, 0, 50, 255}, {}},
        {"color 1 ]", {1, 0, 50, 255}, {kMissingInt}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        int* c = Speaker().mTextColor;
        // Parts that are not given keep their old value, so every row needs the same start.
        c[0] = 255, c[1] = 50, c[2] = 50, c[3] = 50;
        Run(row.command);
        EXPECT_EQ(std::vector<int>(c, c + 4), row.color);
        EXPECT_EQ(Boxes(), row.boxes);
    }
}

TEST_F(SceneCommandsTest, FrameAndLineSpacingBelongToTheSpeaker)
{
    // The third number is optional: without it the speaker keeps the width it had, here 180.
    Run("frame 30 40]");
    EXPECT_EQ(Speaker().mTextX, 30);
    EXPECT_EQ(Speaker().mTextY, 40);
    EXPECT_EQ(Speaker().mTextWidth, 180);
    Run("frame 1 2 300]");
    EXPECT_EQ(Speaker().mTextWidth, 300);
    Run("il 4]");
    EXPECT_EQ(Speaker().mLineSpacing, 4);
    // A negative spacing is taken as it is, not raised to 0.
    Run("il -1]");
    EXPECT_EQ(Speaker().mLineSpacing, -1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SceneCommandsTest, ScreenFadesSetTheirKindAndANonPositiveLengthSwitchesThemOff)
{
    const char* const rows[][2] = {
        {"FFW 500]", "from_white"}, {"FTW 500]", "to_white"},   {"FFB 500]", "from_black"},
        {"FTB 500]", "to_black"},   {"FFN 500]", "from_nothing"}, {"FTN 500]", "to_nothing"},
        {"FRN 500]", "frames_to_nothing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        // A leftover progress shows that each command starts its fade from the beginning.
        P.mFadeProgress = 77;
        Run(row[0]);
        EXPECT_EQ(P.mFadeKind, row[1]);
        EXPECT_DOUBLE_EQ(P.mFadeDuration, 500.0);
        EXPECT_DOUBLE_EQ(P.mFadeProgress, 0.0);
    }
    // The kind is still set when the length is not positive; only the duration of 0 switches the
    // fade off. A missing length ends the same way, but with the real reader's message.
    Run("FTB -1]");
    EXPECT_DOUBLE_EQ(P.mFadeDuration, 0.0);
    EXPECT_EQ(P.mFadeKind, "to_black");
    Run("FFW]");
    EXPECT_DOUBLE_EQ(P.mFadeDuration, 0.0);
    EXPECT_EQ(Boxes(), std::vector<std::string>({kMissingReal}));
}

TEST_F(SceneCommandsTest, BookCommandsWithoutABookLeaveEverythingElseAlone)
{
    // The test means something only while no page is open, so this is checked first.
    ASSERT_EQ(mApp->mPage, nullptr);
    // Without a book these commands are still known, so no box appears. PrtScr and SBG start with
    // a capital and each set the face, and the later one stays.
    Run({"drag_page 400 50 2]", "PrtScr]", "SBG]", "show_hud_icon]", "drop_page]"});
    EXPECT_DOUBLE_EQ(P.mDragSpeed, 0.0);
    EXPECT_EQ(P.mDragX, 450);
    EXPECT_FALSE(P.mDrawAsWidget);
    EXPECT_EQ(Speaker().mFace, "SBG");
    EXPECT_TRUE(Boxes().empty());
}
