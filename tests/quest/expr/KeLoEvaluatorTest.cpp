// The expression evaluator: postfix conversion, operators and built-in words,
// the stack's limits and the error boxes.
#include "support/QuestFixture.h"

#include "game/panel/MainPanel.h"
#include "platform/user/input_inject.h"
#include "quest/expr/KeLoEvaluator.h"
#include "widgets/WidgetManager.h"

#include <cfloat>
#include <climits>
#include <cmath>

using namespace Lumo;
using namespace QuestTest;

namespace {

class KeLoEvaluatorTest : public QuestFixture {
protected:
    KeLoEvaluator* mEval = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mQuest->Reset();
        mEval = mQuest->mEvaluator;
    }

    // An infix text as a script holds it, converted and evaluated.
    float Value(const std::string& infix) { return mEval->Evaluate(mEval->ToPostfix(infix)); }
};

TEST_F(KeLoEvaluatorTest, ExpressionsConvertToPostfixAndEvaluate)
{
    const float inf = HUGE_VALF;
    const float pi = float(KeLoEvaluator::kPi);
    struct Case {
        const char* infix;
        const char* postfix;
        float value;
    };
    const Case cases[] = {
        {"", "; ", 0.0f},
        {"1 + 2 * 3", "1 2 3 * + ; ", 7.0f},
        {"(1 + 2) * 3", "1 2 + 3 * ; ", 9.0f},
        {"2 - 3 - 4", "2 3 - 4 - ; ", -5.0f},
        {"1<=2", "1 2 <= ; ", 1.0f},
        // A unary minus binds tighter than "^", which groups from the left.
        {"-2^2", "2 ! 2 ^ ; ", 4.0f},
        {"2^3^2", "2 3 ^ 2 ^ ; ", 64.0f},
        // A minus after a binary operator or at a statement's start is unary.
        {"2 * -3", "2 3 ! * ; ", -6.0f},
        {"2 * (-3)", "2 3 ! * ; ", -6.0f},
        {"2 ^ -1", "2 1 ! ^ ; ", 0.5f},
        {"1 < -2", "1 2 ! < ; ", 0.0f},
        {"-2 < 1", "2 ! 1 < ; ", 1.0f},
        {"5; -3", "5 ; 3 ! ; ", -3.0f},
        {"x = -4; x", "x = 4 ! ; x ; ", -4.0f},
        // Operator signs written together are one token, read as a name.
        {"2<-1", "2 <- 1 ; ", 1.0f},
        {"7 \\ 3", "7 3 \\ ; ", 1.0f},
        {"-7 \\ 3", "7 ! 3 \\ ; ", -1.0f},
        {"7.9 \\ -2.5", "7.9 2.5 ! \\ ; ", 1.0f},
        {"-2^31 \\ -1", "2 ! 31 ^ 1 ! \\ ; ", 0.0f},
        {"1 / 0", "1 0 / ; ", inf},
        {"0.1 + 0.2 == 0.3", "0.1 0.2 + 0.3 == ; ", 0.0f},
        {"0.5 + 0.25 == 0.75", "0.5 0.25 + 0.75 == ; ", 1.0f},
        {"1 != 2", "1 2 != ; ", 1.0f},
        {"1 <> 1", "1 1 <> ; ", 0.0f},
        {"0/0 == 0/0", "0 0 / 0 0 / == ; ", 0.0f},
        {"0/0 != 0/0", "0 0 / 0 0 / != ; ", 1.0f},
        {"0/0 < 1", "0 0 / 1 < ; ", 0.0f},
        // "and" and "or" are a product and a sum.
        {"3 > 2 and 2 > 1", "3 2 > 2 1 > and ; ", 1.0f},
        {"3 > 2 or 2 > 1", "3 2 > 2 1 > or ; ", 2.0f},
        {"2 > 1 and 0", "2 1 > 0 and ; ", 0.0f},
        // Functions take their argument from the stack's top.
        {"cos(0) + sin(0)", "0 cos 0 sin + ; ", 1.0f},
        {"trunc(-2.7)", "2.7 ! trunc ; ", -2.0f},
        {"trunc(10^20)", "10 20 ^ trunc ; ", float(INT_MAX)},
        {"trunc(-(10^20))", "10 20 ^ ! trunc ; ", float(INT_MIN)},
        {"trunc(0/0)", "0 0 / trunc ; ", 0.0f},
        {"abs(-4) + exp(0)", "4 ! abs 0 exp + ; ", 5.0f},
        {"ln(0)", "0 ln ; ", -inf},
        {"lg(1000)", "1000 lg ; ", 3.0f},
        {"2 log 8", "2 8 log ; ", 3.0f},
        {"arctan(1) * 4", "1 arctan 4 * ; ", float(std::atan(1.0) * 4)},
        {"arcctan(1)", "1 arcctan ; ", float(std::atan(1.0))},
        {"ctan(1)", "1 ctan ; ", float(1 / std::tan(1.0))},
        {"tan(0.5)", "0.5 tan ; ", float(std::tan(0.5))},
        {"arcsin(0.5)", "0.5 arcsin ; ", float(std::asin(0.5))},
        {"arcsin(1)", "1 arcsin ; ", float(M_PI / 2)},
        {"arccos(-1)", "1 ! arccos ; ", float(M_PI)},
        {"arccos(0.5)", "0.5 arccos ; ", float(std::acos(0.5))},
        {"arccos(-2)", "2 ! arccos ; ", float(M_PI)},
        {"pi * 2", "pi 2 * ; ", 2 * pi},
        // Numbers: digits and at most one "."; anything else is 0.
        {"5.", "5. ; ", 5.0f},
        {"1.2.3 + 1", "1.2.3 1 + ; ", 1.0f},
        {"1e3", "1e3 ; ", 0.0f},
        {"1000000000000000000000000000000000000000000000", "1000000000000000000000000000000000000000000000 ; ",
         inf},
        // Several statements: the value is the last one's.
        {"x = 5; x * 2", "x = 5 ; x 2 * ; ", 10.0f},
        {"f = {* 2}", "f = { 2 } * ; ", 0.0f},
    };
    for (const Case& c : cases) {
        std::string postfix = mEval->ToPostfix(c.infix);
        EXPECT_EQ(postfix, c.postfix) << c.infix;
        EXPECT_FLOAT_EQ(mEval->Evaluate(postfix), c.value) << c.infix;
    }
    EXPECT_TRUE(std::isnan(Value("0 / 0")));
    EXPECT_TRUE(mBoxes.empty()) << mBoxes[0].text;
}

TEST_F(KeLoEvaluatorTest, CharacterClassesMakeTheTokens)
{
    // Word characters, the one-byte tokens and operator characters, bytes 127-255 included.
    EXPECT_EQ(mEval->ToPostfix("$s.x&i&?_9(1)"), "$s.x&i&?_9 1 ; ");
    EXPECT_EQ(mEval->ToPostfix("a\xb1\xff" "b"), "a \xb1\xff b ; ");
    EXPECT_EQ(mEval->ToPostfix("a\x7f" "b"), "a \x7f b ; ");
    EXPECT_EQ(mEval->ToPostfix("{{}}"), "{ { } } ; ");
    EXPECT_EQ(mEval->ToPostfix("a\tb\nc,d|e"), "a b c d e ; ");
    EXPECT_EQ(mEval->CharClass(0xb1), 4);
    EXPECT_EQ(mEval->CharClass(' '), 0);
    EXPECT_EQ(mEval->CharClass('|'), 0);
    EXPECT_EQ(mEval->CharClass('?'), 1);
    EXPECT_EQ(mEval->CharClass(';'), 2);
    EXPECT_EQ(mEval->CharClass('}'), 3);
    EXPECT_EQ(mEval->Priority("}"), 7);
    EXPECT_EQ(mEval->Priority("rnd"), 0);
    EXPECT_EQ(mEval->Priority("\\"), 4);
}

TEST_F(KeLoEvaluatorTest, ConvertStatementRewritesInPlace)
{
    std::vector<std::string> tokens = {"-", "a", "+", "b", "*", "c"};
    mEval->ConvertStatement(tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "!", "b", "c", "*", "+"}));

    // A parenthesis without its partner is a script error; the partner is
    // taken to stand at the statement's start (for a ")") or end (for a "(").
    const struct {
        std::vector<std::string> tokens, converted;
        const char* error;
    } cases[] = {
        {{"1", "+", "2", ")", "*", "3"}, {"1", "2", "+", "3", "*"}, "Stack underflow if function parametrizing"},
        {{"(", "1", "+", "2", ")", ")", "*", "3"}, {"1", "2", "+", "3", "*"},
         "Stack underflow if function parametrizing"},
        {{"2", "*", "(", "1", "+", "2"}, {"2", "1", "2", "+", "*"}, "'(' without ')' in {2 * ( 1 + 2}"},
        {{"(", "-", "1"}, {"1", "!"}, "'(' without ')' in {( - 1}"},
    };
    mQuest->mCurLine = "5";
    mQuest->mCurFile = "game.scr";
    for (const auto& c : cases) {
        tokens = c.tokens;
        mEval->ConvertStatement(tokens);
        EXPECT_EQ(tokens, c.converted) << c.error;
        ASSERT_EQ(mBoxes.size(), 1u) << c.error;
        EXPECT_EQ(mBoxes[0].caption, "Error on line 5 in game.scr (t: 0.00)");
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{c.error});
    }
    EXPECT_EQ(mEval->ToPostfix("(1 + 2"), "1 2 + ; ");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"'(' without ')' in {( 1 + 2}"});
}

TEST_F(KeLoEvaluatorTest, StackLimitsReportAndStayInside)
{
    struct Case {
        const char* postfix;
        float value;
        const char* error; // "" none
    };
    const Case cases[] = {
        // An operator with only the starting 0 below it.
        {"*", 0.0f, "Stack underflow"},
        {"5 + 2 ^ ^", 0.0f, "Stack underflow"},
        {"log", 0.0f, "Stack underflow"},
        // "-" and "/" over the starting value alone negate and invert it.
        {"4 + -", -4.0f, ""},
        {"4 + /", 0.25f, ""},
        {"-", 0.0f, ""},
        // An assignment to a known variable takes its old value off too: the
        // stack is empty, so "!" and cos find nothing.
        {"x 1 = ; x = ; !", 0.0f, "Stack underflow"},
        {"x 1 = ; x = ; cos", 0.0f, "Stack underflow"},
        {"x 1 = ; x = ; 3 *", 0.0f, "Stack underflow"},
        {"x 1 = ; x = ; 3", 3.0f, ""},
        {"x 1 = ; x = ; -", 0.0f, "Stack underflow"},
        {"x 1 = ; x = ;", 0.0f, ""},
        // The remainder by a right operand whose whole part is 0.
        {"7 0.5 \\", 0.0f, "Division by zero"},
        {"7 0 0 / \\", 0.0f, "Division by zero"},
        // A leading "=" has no name and is ignored.
        {"= 5", 5.0f, ""},
        {"{ = 5 ; }", 5.0f, ""},
        {"; = 2 3 +", 5.0f, ""},
    };
    for (const Case& c : cases) {
        mEval->Reset(mQuest);
        EXPECT_FLOAT_EQ(mEval->Evaluate(c.postfix), c.value) << c.postfix;
        std::vector<std::string> errors = TakeErrors();
        if (*c.error)
            EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.postfix;
        else
            EXPECT_TRUE(errors.empty()) << c.postfix << ": " << errors[0];
        EXPECT_GE(mEval->mTop, 0) << c.postfix;
    }
}

TEST_F(KeLoEvaluatorTest, AnAssignmentBelowTheEmptyStackIsShownAndTheRunGoesOn)
{
    mQuest->mCurLine = "5";
    mQuest->mCurFile = "game.scr";
    EXPECT_FLOAT_EQ(mEval->Evaluate("x 1 = ; x = ; x = ; 7"), 7.0f);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, "Stack underflow while executing\n\nContinue?");
    EXPECT_EQ(mBoxes[0].caption, "Error on line 5 in game.scr (t: 0.00)");
}

TEST_F(KeLoEvaluatorTest, AFullStackDropsPushesWithOneReport)
{
    std::string text;
    for (int i = 0; i < 1100; i++)
        text += std::to_string(i) + " ";
    EXPECT_FLOAT_EQ(mEval->Evaluate(text), 1022.0f); // slot 1 is the starting 0
    EXPECT_EQ(mEval->mTop, KeLoEvaluator::kStackSlots);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Stack overflow"});
    // The next evaluation starts afresh.
    EXPECT_FLOAT_EQ(mEval->Evaluate("1 2 +"), 3.0f);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(KeLoEvaluatorTest, BoxesOfTheEvaluation)
{
    // "@" shows the top's whole part and leaves the stack.
    EXPECT_FLOAT_EQ(mEval->Evaluate("7.9 @ 1 +"), 8.9f);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, "7\n\nContinue?");
    EXPECT_EQ(mBoxes[0].caption, "Last in stack");
    mBoxes.clear();

    // An unfilled "?" placeholder is reported and the evaluation goes on.
    EXPECT_FLOAT_EQ(mEval->Evaluate("door_? 2 +"), 2.0f);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Found undefined '?' in statement"});

    // Without a quest every token shows a box, and is still applied.
    KeLoEvaluator lone;
    EXPECT_FLOAT_EQ(lone.Evaluate("1 2 + door_x"), 3.0f);
    ASSERT_EQ(mBoxes.size(), 5u); // four tokens and the closing ";"
    EXPECT_EQ(mBoxes[0].text, "WTF error: something is really wrong! Check log.txt.");
    EXPECT_EQ(mBoxes[0].caption, "Error"); // the box's own caption: none was given
    std::string first = mBoxes[0].text;
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>(5, first));
}

TEST_F(KeLoEvaluatorTest, AnEvaluationFromInsideABoxLeavesTheInterruptedOne)
{
    float inner = 0.0f;
    SetMessageBoxAnswerer([&](const std::string&, const std::string&, UINT) {
        inner = mEval->Evaluate("2 3 *");
        return IDOK;
    });
    EXPECT_FLOAT_EQ(mEval->Evaluate("4 5 @ + 7 1 1 1 @ + + + +"), 19.0f);
    EXPECT_FLOAT_EQ(inner, 6.0f);
}

TEST_F(KeLoEvaluatorTest, ConditionsReadTheValueInSinglePrecision)
{
    const struct {
        const char* word;
        bool holds;
    } cases[] = {
        {"{0}", false},    {"{0.0001}", true}, {"{0.00009}", false}, {"{-2}", true},
        {"{-0.0001}", true}, {"{}", false},    {"{0 0 /}", true},    {"{3 2 >}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mQuest->CheckCondition(c.word), c.holds) << c.word;
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(KeLoEvaluatorTest, BuiltInWordsReadTheQuestAndTheGame)
{
    mQuest->mClock = 12.5f;
    mQuest->mMouseX = 33;
    mQuest->mMouseY = 44;
    EXPECT_FLOAT_EQ(Value("time"), 12.5f);
    EXPECT_FLOAT_EQ(Value("mouse_x * 100 + mouse_y"), 3344.0f);
    EXPECT_FLOAT_EQ(Value("debug_mode"), 0.0f);
    mApp->mDebugMode = true;
    EXPECT_FLOAT_EQ(Value("debug_mode"), 1.0f);
    for (int i = 0; i < 20; i++) {
        float r = Value("rnd");
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }

    // The next free inventory slot: visible items in the inventory whose
    // pick-up flight is over.
    for (int i = 0; i < kInventorySlotCount; i++)
        mQuest->mInventorySlots[i] = Point(100 + i, 500 + i);
    EXPECT_FLOAT_EQ(Value("inv_slot_x"), 100.0f);
    for (const char* name : {"ring", "flying", "hidden", "coin", "loose"}) {
        mQuest->MakeObject(nullptr, name, false, false);
        mQuest->mObjects[mQuest->mItObject].mInInventory = true;
    }
    mQuest->mObjects[2].mPickCountdown = 5.0;
    mQuest->mObjects[3].mVisible = false;
    mQuest->mObjects[5].mInInventory = false;
    EXPECT_FLOAT_EQ(Value("inv_slot_x"), 102.0f);
    EXPECT_FLOAT_EQ(Value("inv_slot_y"), 502.0f);
    for (int i = 0; i < kInventorySlotCount; i++) {
        mQuest->MakeObject(nullptr, "item" + std::to_string(i), false, false);
        mQuest->mObjects[mQuest->mItObject].mInInventory = true;
    }
    EXPECT_FLOAT_EQ(Value("inv_slot_x"), 0.0f);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"(35)inventory slot is out of range"});
}

TEST_F(KeLoEvaluatorTest, MouseButtonsAreTheDispatchedOnesOutsideThePanel)
{
    WidgetManager* manager = mApp->mWidgetManager;
    mQuest->mMouseX = 400;
    mQuest->mMouseY = 100;
    manager->mDownButtons = 1;
    EXPECT_FLOAT_EQ(Value("mouse_lb"), 0.0f) << "no heads-up panel";

    mApp->mMainPanel = new MainPanel(mApp);
    MainPanel& panel = *mApp->mMainPanel;
    panel.mMainRect = Rect(0, 500, 800, 100);
    panel.mSayRect = Rect(380, 80, 40, 40);
    EXPECT_FLOAT_EQ(Value("mouse_lb"), 1.0f);
    EXPECT_FLOAT_EQ(Value("mouse_rb"), 0.0f);
    manager->mDownButtons = 2;
    EXPECT_FLOAT_EQ(Value("mouse_lb"), 0.0f);
    EXPECT_FLOAT_EQ(Value("mouse_rb"), 1.0f);
    manager->mDownButtons = 3;
    mQuest->mLockCountdown = 0.5;
    EXPECT_FLOAT_EQ(Value("mouse_lb + mouse_rb"), 0.0f) << "input locked";
    mQuest->mLockCountdown = 0.0;
    panel.mSayTime = 10.0; // the bubble shows over the pointer
    EXPECT_FLOAT_EQ(Value("mouse_lb + mouse_rb"), 0.0f);
    panel.mSayTime = 0.0;
    mQuest->mMouseY = 500; // on the main board's top edge
    EXPECT_FLOAT_EQ(Value("mouse_lb"), 0.0f);
    mQuest->mMouseY = 499;
    EXPECT_FLOAT_EQ(Value("mouse_lb"), 1.0f);
}

} // namespace
