// Tokenizing, postfix conversion, the run loop, operators and built-in words.
#include "quest/expr/KeLoEvaluator.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "platform/user/win32_user.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/Quest.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace Lumo {

namespace {

// The widget manager's button bits of the left and right buttons.
constexpr int kLeftButtonBit = 1;
constexpr int kRightButtonBit = 2;

// These codes cross the class interface as plain int, because the header declares ApplyWord,
// Binary, Unary and BuiltIn without knowing this enum. A new word needs an entry in Words(), a
// case in ApplyWord's grouping and one in the function that computes it; a code left out of the
// grouping is pushed as a BuiltIn value.
enum class Word {
    Multiply, Add, Subtract, Negate, Divide, Remainder, Power,
    Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual,
    Time, Pi, Rnd, DebugMode, MouseX, MouseY, MouseLeft, MouseRight, Trunc, InvSlotX, InvSlotY,
    Exp, Ln, Lg, Abs, Log, Cos, Sin, Tan, Ctan, Arctan, Arcctan, Arcsin, Arccos,
};

// Operators and built-in words. The two sets share no token, so one table
// keeps the order in which a token is tried (operators before built-ins).
const std::unordered_map<std::string, Word>& Words()
{
    // "and" shares its code with "*", and "or" with "+", so the logical words are plain
    // arithmetic. They differ from the symbols only in priority, which the constructor sets by
    // spelling: 1 for the words, 3 for "+" and 4 for "*".
    static const std::unordered_map<std::string, Word> words = {
        {"*", Word::Multiply},       {"and", Word::Multiply},   {"+", Word::Add},
        {"or", Word::Add},           {"-", Word::Subtract},     {"!", Word::Negate},
        {"/", Word::Divide},         {"\\", Word::Remainder},   {"^", Word::Power},
        {"<", Word::Less},           {"<=", Word::LessEqual},   {">", Word::Greater},
        {">=", Word::GreaterEqual},  {"==", Word::Equal},       {"!=", Word::NotEqual},
        {"<>", Word::NotEqual},      {"time", Word::Time},      {"pi", Word::Pi},
        {"rnd", Word::Rnd},          {"debug_mode", Word::DebugMode},
        {"mouse_x", Word::MouseX},   {"mouse_y", Word::MouseY}, {"mouse_lb", Word::MouseLeft},
        {"mouse_rb", Word::MouseRight}, {"trunc", Word::Trunc}, {"inv_slot_x", Word::InvSlotX},
        {"inv_slot_y", Word::InvSlotY}, {"exp", Word::Exp},     {"ln", Word::Ln},
        {"lg", Word::Lg},            {"abs", Word::Abs},        {"log", Word::Log},
        {"cos", Word::Cos},          {"sin", Word::Sin},        {"tan", Word::Tan},
        {"ctan", Word::Ctan},        {"arctan", Word::Arctan},  {"arcctan", Word::Arcctan},
        {"arcsin", Word::Arcsin},    {"arccos", Word::Arccos},
    };
    return words;
}

// Digits with at most one "." among them; anything else is 0.
double ParseNumber(const std::string& token)
{
    const char* begin = token.data();
    const char* end = begin + token.size();
    bool dot = false;
    // Needed only when from_chars reports a value out of range, where it leaves the result
    // untouched. A nonzero digit before the dot means the number was too large and becomes
    // infinity; otherwise it was too small and becomes 0.
    bool nonZeroWhole = false;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '.' && !dot) {
            dot = true;
        } else if (*p >= '0' && *p <= '9') {
            nonZeroWhole = nonZeroWhole || (!dot && *p != '0');
        } else {
            return 0.0;
        }
    }
    // Reads the last character, so the token must not be empty. CalculatePlain guarantees that by
    // calling only after it has seen a leading digit.
    if (end[-1] == '.')
        --end; // "5." is 5
    double value = 0.0;
    std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        return nonZeroWhole ? HUGE_VAL : 0.0;
    return value;
}

// Casting a double beyond float's range is undefined behaviour, so such values become infinities
// first. NaN fails both comparisons and passes through the cast as NaN.
float ToFloat(double value)
{
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

bool IsStatementStart(const std::string& token)
{
    return token == "{" || token == "(" || token == "=" || token == ";";
}

} // namespace

KeLoEvaluator::KeLoEvaluator()
{
    // Class 0 separates tokens, 1 forms names and numbers, 2 is parentheses and ";", 3 is braces,
    // and 4 is everything else, which includes the operator symbols. "&", "$" and "." belong to
    // class 1, so an indexed or dotted name stays one token.
    for (int b = 0; b < 256; b++) {
        int cls = 4;
        if (b <= 32 || b == ',' || b == '|')
            cls = 0;
        else if (b == '$' || b == '&' || b == '.' || b == '?' || b == '_' || (b >= '0' && b <= '9') ||
                 (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            cls = 1;
        else if (b == '(' || b == ')' || b == ';')
            cls = 2;
        else if (b == '{' || b == '}')
            cls = 3;
        mCharClasses[b] = cls;
    }
    // A higher number binds tighter. Words absent here, such as "rnd" or "mouse_x", get priority 0
    // and are handled as operands by ConvertStatement. As "!" ranks above "^", "-2^2" becomes "2 !
    // 2 ^" and gives 4.
    const struct {
        int priority;
        std::vector<const char*> tokens;
    } table[] = {
        {1, {"and", "or"}},
        {2, {"<", "<=", ">", ">=", "==", "!=", "<>"}},
        {3, {"+", "-"}},
        {4, {"*", "/", "\\"}},
        {5, {"^"}},
        {6, {"!", "cos", "sin", "tan", "ctan", "arctan", "arcctan", "arcsin", "arccos", "exp", "ln", "log", "lg",
             "abs", "pi", "time", "trunc", "inv_slot_x", "inv_slot_y"}},
        {7, {"}"}},
    };
    for (const auto& row : table)
        for (const char* token : row.tokens)
            mPriorities[token] = row.priority;
    mTokens.reserve(64);
}

// The names come in the hash table's order, which is unspecified; a caller that needs a stable
// list has to sort it.
std::vector<std::string> KeLoEvaluator::WordNames()
{
    std::vector<std::string> names;
    for (const auto& word : Words())
        names.push_back(word.first);
    return names;
}

void KeLoEvaluator::Reset(Quest* quest)
{
    mQuest = quest;
    mVariables.clear();
    mFunctions.clear();
}

int KeLoEvaluator::Priority(const std::string& token) const
{
    auto found = mPriorities.find(token);
    return found == mPriorities.end() ? 0 : found->second;
}

// Appends to the list without clearing it. A token is a run of bytes of one class, so "a<=b+(c)"
// splits into a, <=, b, +, (, c and ) without any spaces.
void KeLoEvaluator::Tokenize(const std::string& text, std::vector<std::string>& tokens) const
{
    size_t start = 0;
    int runClass = 0; // 0: no token open
    for (size_t i = 0; i < text.size(); i++) {
        int cls = mCharClasses[static_cast<unsigned char>(text[i])];
        // Classes 2 and 3 never extend a run, so "((" gives two tokens, while "<=" stays one.
        if (runClass != 0 && cls == runClass && cls != 2 && cls != 3)
            continue;
        if (runClass != 0)
            tokens.emplace_back(text, start, i - start);
        // A separator sets the class to 0, which leaves no token open; the start noted with it is
        // not used until another class overwrites it.
        runClass = cls;
        start = i;
    }
    if (runClass != 0)
        tokens.emplace_back(text, start, text.size() - start);
}

// Splits the text at ";" and converts each statement alone. "x = 1 + 2" gives "x = 1 2 + ; ": the
// name and "=" keep their places because "=" has priority 0, and Run depends on finding the name
// directly before the "=".
std::string KeLoEvaluator::ToPostfix(const std::string& text)
{
    std::vector<std::string> tokens;
    Tokenize(text, tokens);
    // Closes the last statement, which the loop would otherwise drop, since it converts only on
    // reaching a ";".
    tokens.emplace_back(";");
    std::string result;
    std::vector<std::string> statement;
    for (std::string& token : tokens) {
        if (token != ";") {
            statement.push_back(std::move(token));
            continue;
        }
        ConvertStatement(statement);
        for (const std::string& converted : statement) {
            result += converted;
            result += ' ';
        }
        result += "; ";
        statement.clear();
    }
    return result;
}

void KeLoEvaluator::ConvertStatement(std::vector<std::string>& tokens)
{
    // The statement as written, for the report of a "(" left open.
    std::string written;
    for (const std::string& token : tokens)
        written += (written.empty() ? "" : " ") + token;

    // A "-" that cannot stand between two operands is a unary minus: at the
    // start of a statement or a group, after "=" and after a binary operator.
    std::string previous = "{";
    // This pass has to finish before the conversion below, which ranks tokens by spelling: "-" has
    // priority 3 but "!" has 6.
    for (std::string& token : tokens) {
        if (token == "-") {
            int p = Priority(previous);
            // Priorities 1 to 5 are the binary operators. Level 6 is left out because it also
            // holds "pi" and "time", which are complete operands: in "pi - 1" the minus must
            // remain a subtraction.
            if (IsStatementStart(previous) || (p >= 1 && p <= 5))
                token = "!";
        }
        previous = token;
    }

    std::vector<std::string> operators;
    std::vector<std::string> output;
    output.reserve(tokens.size());
    for (const std::string& token : tokens) {
        if (token == "(") {
            operators.push_back(token);
        } else if (token == ")") {
            while (!operators.empty() && operators.back() != "(") {
                output.push_back(std::move(operators.back()));
                operators.pop_back();
            }
            // A ")" without its "(" closes everything before it.
            if (operators.empty()) {
                ReportError("Stack underflow if function parametrizing");
                // The operator stack is empty here, so the pop_back below must be skipped.
                continue;
            }
            operators.pop_back();
        } else if (int p = Priority(token); p > 0) {
            // Equal priorities group from the left; "(" (priority 0) stops the move.
            while (!operators.empty() && Priority(operators.back()) >= p) {
                output.push_back(std::move(operators.back()));
                operators.pop_back();
            }
            // "}" comes here too, with priority 7, so "f = { a + b }" turns into "f = { a b } +".
            // The misplaced brace does no harm because Calculate ignores braces, and the function
            // body still ends with its "+".
            operators.push_back(token);
        } else {
            output.push_back(token);
        }
    }
    // A "(" without its ")" is closed at the end.
    bool open = false;
    while (!operators.empty()) {
        if (operators.back() == "(")
            open = true;
        else
            output.push_back(std::move(operators.back()));
        operators.pop_back();
    }
    tokens = std::move(output);
    if (open)
        ReportError("'(' without ')' in {" + written + "}");
}

float KeLoEvaluator::Evaluate(const std::string& text)
{
    if (mRunDepth > 0) {
        // Started from a box shown inside another evaluation: that one's
        // tokens and stack are left as they were.
        std::vector<double> saved(mStack + 1, mStack + 1 + mTop);
        // The outer Run is still iterating over mTokens by reference, so a nested evaluation needs
        // a list of its own; clearing the shared one would leave that loop with dangling tokens.
        std::vector<std::string> tokens;
        // The nested Run sees a depth above 0 and does not renew the guards, so its steps come out
        // of the outer evaluation's allowance.
        float value = EvaluateTokens(text, tokens);
        std::copy(saved.begin(), saved.end(), mStack + 1);
        mTop = int(saved.size());
        return value;
    }
    mTokens.clear();
    return EvaluateTokens(text, mTokens);
}

float KeLoEvaluator::EvaluateTokens(const std::string& text, std::vector<std::string>& tokens)
{
    // The stack starts with a 0 in slot 1. An empty text therefore evaluates to 0, and "5 -"
    // computes 0 - 5.
    mStack[1] = 0.0;
    mTop = 1;
    if (text.find('?') != std::string::npos)
        ReportError("Found undefined '?' in statement");
    Tokenize(text, tokens);
    tokens.emplace_back(";");
    Run(tokens);
    // Only the top slot is the result; values left below it are ignored.
    return mTop > 0 ? ToFloat(mStack[mTop]) : 0.0f;
}

void KeLoEvaluator::Run(const std::vector<std::string>& tokens)
{
    // The guards are set up only by the outermost run. Nested runs share one step budget and one
    // stop flag, so splitting work into functions does not gain extra steps.
    if (mRunDepth == 0) {
        // The script run the evaluation belongs to may have less work left.
        const int64_t runLeft = mQuest ? mQuest->WorkLeft() : int64_t(kMaxSteps);
        // With 300 units of work left the allowance is 300 and mRunBounded is set, which decides
        // below who reports that the steps ran out.
        mAllowance = long(std::min<int64_t>(kMaxSteps, runLeft));
        mRunBounded = runLeft < kMaxSteps;
        mStepsLeft = mAllowance;
        mCallsRefused = false;
        mStopped = false;
        mOverflowReported = false;
    }
    mRunDepth++;
    std::string pending; // the name an assignment of this run stores into
    const size_t count = tokens.size();
    for (size_t i = 0; i < count && !mStopped; i++) {
        // A reference into the list, which must therefore stay unchanged until the loop ends.
        const std::string& token = tokens[i];
        // An allowance of N lets N tokens through; the next one brings the counter to -1 and stops
        // the run.
        if (--mStepsLeft < 0) {
            // As a member, the flag also ends the loops of the runs around this one.
            mStopped = true;
            if (mRunBounded) {
                // The run's box, and the run ends.
                mQuest->SpendWork(int64_t(mAllowance) + 1);
            } else {
                ReportError(FormatString("Expression stopped after %ld steps", kMaxSteps));
                // A loop around it would only repeat it.
                if (mQuest)
                    mQuest->StopRun();
            }
            break;
        }
        if (token == "=") {
            // With no name before it (a leading "=") it is ignored.
            if (i == 0 || tokens[i - 1] == ";" || tokens[i - 1] == "{")
                continue;
            // A definition copies its body and does not run it. The body ends at the first ";", so
            // it cannot hold several statements, and the copied tokens cost no steps.
            if (i + 1 < count && tokens[i + 1] == "{") {
                KeLoFunction function;
                function.mName = tokens[i - 1];
                size_t end = i + 2;
                while (end < count && tokens[end] != ";")
                    function.mBody.push_back(tokens[end++]);
                DefineFunction(function);
                pending.clear();
                // The loop's increment then lands on the ";" itself.
                i = end - 1; // the scan goes on at the ";"
                continue;
            }
            // The name has already passed through Calculate as an ordinary token by now. It is
            // kept until the ";", when the right-hand side has been computed and
            // CompleteAssignment can store it.
            pending = tokens[i - 1];
            continue;
        }
        Calculate(token);
        if (!pending.empty() && token == ";") {
            CompleteAssignment(pending);
            pending.clear();
        }
        if (mTop < 0) {
            mTop = 0;
            ReportError("Stack underflow while executing");
        }
    }
    // The depth must drop before the test below, so that only the outermost run charges the quest.
    // After a stop by the step limit mStepsLeft is negative, and nothing is charged a second time.
    mRunDepth--;
    // The steps the evaluation took count as the run's work.
    if (mRunDepth == 0 && mQuest && mStepsLeft >= 0)
        mQuest->SpendWork(int64_t(mAllowance - mStepsLeft));
}

void KeLoEvaluator::Calculate(const std::string& token)
{
    if (!mQuest)
        ShowBox("WTF error: something is really wrong! Check log.txt.", nullptr);
    // These tokens only give structure to Run and the conversion; they leave the stack alone.
    if (token == ";" || token == "{" || token == "}")
        return;
    if (token.find('&') != std::string::npos) {
        CalculatePlain(SubstituteIndices(token));
        return;
    }
    CalculatePlain(token);
}

// Replaces each "&token&" pair with the formatted number that the token evaluates to: "a&i&b&j&"
// keeps "a" and "b" and computes i and j. An "&" without a partner is copied as it stands. The
// inner text holds no "&", so the call to Calculate cannot recurse into another substitution.
std::string KeLoEvaluator::SubstituteIndices(const std::string& token)
{
    std::string rebuilt;
    size_t from = 0;
    for (;;) {
        size_t open = token.find('&', from);
        size_t close = open == std::string::npos ? open : token.find('&', open + 1);
        if (close == std::string::npos) {
            rebuilt.append(token, from, std::string::npos);
            return rebuilt;
        }
        rebuilt.append(token, from, open - from);
        int before = mTop;
        Calculate(token.substr(open + 1, close - open - 1));
        double value = 0.0;
        if (mTop > before) { // an inner token that pushes nothing counts as 0
            value = mStack[mTop];
            mTop--;
        }
        rebuilt += FormatTwoDigits(TruncateToInt(value));
        from = close + 1;
    }
}

// The order of the tests decides what a token means. Anything starting with a digit is a number,
// so "2x" is 0 and never a name, and a built-in word wins over a script variable of the same name.
void KeLoEvaluator::CalculatePlain(const std::string& token)
{
    // "&&" leads here with an empty inner token; pushing nothing makes its index 0.
    if (token.empty())
        return;
    if (token[0] >= '0' && token[0] <= '9') {
        Push(ParseNumber(token));
        return;
    }
    if (token == "@") {
        // Shows the top value without removing it, so "@" can stand in an expression without
        // changing its result.
        ShowBox(std::to_string(mTop >= 1 ? TruncateToInt(mStack[mTop]) : 0), "Last in stack");
        return;
    }
    auto word = Words().find(token);
    if (word != Words().end()) {
        ApplyWord(static_cast<int>(word->second));
        return;
    }
    ResolveName(token);
}

void KeLoEvaluator::ApplyWord(int code)
{
    Word word = static_cast<Word>(code);
    // The lower bound of 1 keeps the reference off slot 0 when the stack is empty.
    double& top = mStack[std::max(mTop, 1)];
    switch (word) {
    case Word::Subtract:
        // With a single value on the stack, "-" negates it and "/" takes its reciprocal, so 4
        // becomes 0.25. This has to come before the two-operand check, which would report an
        // underflow.
        if (mTop == 1) {
            top = -top;
            return;
        }
        break;
    case Word::Divide:
        if (mTop == 1) {
            top = 1.0 / top;
            return;
        }
        break;
    default:
        break;
    }

    switch (word) {
    case Word::Multiply:
    case Word::Add:
    case Word::Subtract:
    case Word::Divide:
    case Word::Remainder:
    case Word::Power:
    case Word::Less:
    case Word::LessEqual:
    case Word::Greater:
    case Word::GreaterEqual:
    case Word::Equal:
    case Word::NotEqual:
    case Word::Log: {
        if (!HasOperands(2))
            return;
        // The right operand lies on top: "7 2 -" takes b = 2, then a = 7, and writes 5 into a's
        // slot, leaving the stack one shorter.
        double b = mStack[mTop--];
        double a = mStack[mTop];
        mStack[mTop] = Binary(code, a, b);
        return;
    }
    case Word::Negate:
    case Word::Trunc:
    case Word::Exp:
    case Word::Ln:
    case Word::Lg:
    case Word::Abs:
    case Word::Cos:
    case Word::Sin:
    case Word::Tan:
    case Word::Ctan:
    case Word::Arctan:
    case Word::Arcctan:
    case Word::Arcsin:
    case Word::Arccos:
        if (!HasOperands(1))
            return;
        mStack[mTop] = Unary(code, mStack[mTop]);
        return;
    default:
        Push(BuiltIn(code));
        return;
    }
}

double KeLoEvaluator::Binary(int code, double a, double b)
{
    switch (static_cast<Word>(code)) {
    case Word::Multiply:
        return a * b;
    case Word::Add:
        // Also serves "or", so "1 or 1" leaves 2, not 1.
        return a + b;
    case Word::Subtract:
        return a - b;
    case Word::Divide:
        // Floating-point division: a zero divisor gives an infinity or NaN and no error box,
        // unlike the integer remainder below.
        return a / b;
    case Word::Remainder: {
        int ia = TruncateToInt(a);
        int ib = TruncateToInt(b);
        if (ib == 0) {
            ReportError("Division by zero");
            return 0.0;
        }
        // The remainder by -1 is 0 for every integer, but computing it for the smallest int
        // overflows, hence the separate case. Otherwise the sign follows the left operand: -7 and
        // 3 give -1.
        return ib == -1 ? 0.0 : static_cast<double>(ia % ib);
    }
    case Word::Power:
        return std::pow(a, b);
    case Word::Less:
        return a < b ? 1.0 : 0.0;
    case Word::LessEqual:
        return a <= b ? 1.0 : 0.0;
    case Word::Greater:
        return a > b ? 1.0 : 0.0;
    case Word::GreaterEqual:
        return a >= b ? 1.0 : 0.0;
    case Word::Equal:
        return a == b ? 1.0 : 0.0;
    case Word::NotEqual:
        // Written as the inverse of Equal, so NaN counts as unequal to everything, itself
        // included.
        return a == b ? 0.0 : 1.0;
    case Word::Log:
        // The base comes first: "log(2, 8)" becomes "2 8 log" and gives 3.
        return std::log(b) / std::log(a);
    default:
        return 0.0;
    }
}

double KeLoEvaluator::Unary(int code, double x)
{
    switch (static_cast<Word>(code)) {
    case Word::Negate:
        return -x;
    case Word::Trunc:
        return TruncateToInt(x);
    case Word::Exp:
        return std::exp(x);
    case Word::Ln:
        return std::log(x);
    case Word::Lg:
        return std::log10(x);
    case Word::Abs:
        return std::fabs(x);
    // The trigonometric words take and return radians.
    case Word::Cos:
        return std::cos(x);
    case Word::Sin:
        return std::sin(x);
    case Word::Tan:
        return std::tan(x);
    case Word::Ctan:
        return 1.0 / std::tan(x);
    case Word::Arctan:
        return std::atan(x);
    case Word::Arcctan:
        // Negative x gives a negative angle, between -pi/2 and 0, not one between pi/2 and pi.
        return std::atan(1.0 / x);
    // At x = 1 the root is 0 and the quotient infinite, which gives pi/2. Beyond 1 the root of a
    // negative number makes the result NaN.
    case Word::Arcsin:
        // The scripts' own rule, kept: the arctangent of x / sqrt(1 - x^2).
        return std::atan(x / std::pow(1.0 - x * x, 0.5));
    case Word::Arccos:
        // Rounding can push a computed cosine slightly past 1, where acos would return NaN; the
        // clamp turns that into 0.
        return std::acos(std::clamp(x, -1.0, 1.0));
    default:
        return x;
    }
}

double KeLoEvaluator::BuiltIn(int code)
{
    Quest* q = mQuest;
    switch (static_cast<Word>(code)) {
    case Word::Pi:
        return kPi;
    case Word::Rnd:
        return Rand(1.0f);
    case Word::Time:
        return q ? q->mClock : 0.0;
    case Word::DebugMode:
        return q && q->mApp->mDebugMode ? 1.0 : 0.0;
    case Word::MouseX:
        return q ? q->mMouseX : 0;
    case Word::MouseY:
        return q ? q->mMouseY : 0;
    case Word::MouseLeft:
    case Word::MouseRight: {
        if (!q)
            return 0.0;
        // The buttons as the widget manager dispatched them, so a demo replays them.
        int bit = static_cast<Word>(code) == Word::MouseLeft ? kLeftButtonBit : kRightButtonBit;
        GameApp* app = q->mApp;
        bool held = app->mWidgetManager && (app->mWidgetManager->mDownButtons & bit) != 0;
        // A held button reads as 1 only while the lock countdown is 0 and the mouse is off the
        // HUD; without a main panel it reads as 0.
        return held && q->mLockCountdown == 0 && app->mMainPanel &&
                       !app->mMainPanel->IsOverHud(q->mMouseX, q->mMouseY)
                   ? 1.0
                   : 0.0;
    }
    case Word::InvSlotX:
    case Word::InvSlotY: {
        if (!q)
            return 0.0;
        // Counts the visible inventory objects whose pick countdown has ended. The count is also
        // the index of the next slot: with three settled objects, index 3 is the fourth slot.
        int settled = 0;
        for (int i = 0; i < q->mObjectCount; i++) {
            const QuestObject& o = q->mObjects[i];
            if (o.mVisible && o.mInInventory && o.mPickCountdown == 0)
                settled++;
        }
        if (settled >= kInventorySlotCount) {
            // The message numbers slots from 1, hence the + 1.
            ReportError(FormatString("(%d)inventory slot is out of range", settled + 1));
            return 0.0;
        }
        const Point& slot = q->mInventorySlots[settled];
        return static_cast<Word>(code) == Word::InvSlotX ? slot.x : slot.y;
    }
    default:
        return 0.0;
    }
}

bool KeLoEvaluator::HasOperands(int count)
{
    if (mTop >= count)
        return true;
    ReportError("Stack underflow");
    // The caller returns without applying its operator, so this 0 stands in for the result and the
    // evaluation can go on.
    mTop = 1;
    mStack[1] = 0.0;
    return false;
}

void KeLoEvaluator::Push(double value)
{
    if (mTop >= kStackSlots) {
        if (!mOverflowReported) {
            mOverflowReported = true;
            ReportError("Stack overflow");
        }
        return;
    }
    // mTop is at most kStackSlots - 1 before the increment, and the array has one element more
    // than kStackSlots, so the last slot is still inside it.
    mStack[++mTop] = value;
}

void KeLoEvaluator::ReportError(const std::string& message)
{
    if (mQuest)
        mQuest->ScriptError(message);
    else
        ShowBox(message, "KeLo error");
}

void KeLoEvaluator::ShowBox(const std::string& text, const char* caption)
{
    // A quest's boxes follow its rules: "@" left in a loop shows once a frame.
    if (mQuest)
        mQuest->PlaceBox(text, caption ? caption : "Error");
    else
        MessageBoxA(nullptr, text.c_str(), caption, MB_OK);
}

} // namespace Lumo
