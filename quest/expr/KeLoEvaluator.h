// The quest's expression evaluator: brace expressions of the scripts, turned
// into postfix when a script is loaded and evaluated on a stack of doubles;
// keeps the script variables and user functions until the quest is reset.
//
// Postfix text is what ToPostfix returns: every token followed by one space,
// every statement closed by ";". Evaluate tokenizes such a text again (by
// character class only) and runs it; names are resolved last, against the
// evaluator's variables and functions and then the quest's tables.
//
// Main thread only. Errors go to the quest's script error box; without a quest
// they are plain boxes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Lumo {

class Quest;
struct QuestObject;
struct QuestString;

struct KeLoVariable {
    std::string mName;
    double mValue = 0.0;
};

// A user function: a postfix token list run on the caller's stack.
struct KeLoFunction {
    std::string mName;
    std::vector<std::string> mBody;
};

class KeLoEvaluator {
public:
    static constexpr int kStackSlots = 1024; // slots 1 to 1024; slot 0 is never used
    // Calls of user functions inside one another before a call is refused.
    static constexpr int kMaxCallDepth = 64;
    // Tokens one evaluation may apply, function bodies included.
    static constexpr long kMaxSteps = 1000000;
    // Pi as the scripts have always seen it: rounded to single precision.
    static constexpr double kPi = 3.1415927410125732;

    Quest* mQuest = nullptr;
    double mStack[kStackSlots + 1] = {};
    int mTop = 0;
    std::vector<std::string> mTokens; // the token list of the current evaluation
    std::map<std::string, KeLoVariable> mVariables;
    std::map<std::string, KeLoFunction> mFunctions;
    std::map<std::string, int> mPriorities;
    int mCharClasses[256] = {};

    KeLoEvaluator();

    // The words an expression knows, as the engine's tables hold them: the
    // operators and built-in words, and the properties of objects
    // (<object>_x) and of '$' strings ($name_length).
    static std::vector<std::string> WordNames();
    static std::vector<std::string> ObjectPropertyNames();
    static std::vector<std::string> StringPropertyNames();

    // Remembers the quest and forgets the variables and user functions.
    void Reset(Quest* quest);

    // The postfix form of the text of one brace group (without the braces).
    std::string ToPostfix(const std::string& text);
    // Rewrites one statement's tokens from infix to postfix, in place. A
    // parenthesis without its partner is a script error; the partner is
    // then taken to stand at the statement's start (for a ")") or end (for
    // a "(").
    void ConvertStatement(std::vector<std::string>& tokens);
    // The value of a postfix text as the preprocessor stores it, in single
    // precision; 0 when the stack holds no value.
    float Evaluate(const std::string& text);
    // Runs a postfix token list on the current stack: assignments and
    // function definitions, every other token through Calculate.
    void Run(const std::vector<std::string>& tokens);
    // Applies one token to the stack.
    void Calculate(const std::string& token);

    // Operator priority of a token; 0 for anything that is not an operator.
    int Priority(const std::string& token) const;
    int CharClass(unsigned char byte) const { return mCharClasses[byte]; }

    // True when the name already was a variable.
    bool SetVariable(const std::string& name, double value);
    // Stores (or replaces) the function with a copy of its body.
    void DefineFunction(const KeLoFunction& function);

private:
    // State of the current evaluation's guards.
    int mRunDepth = 0;
    int mCallDepth = 0;
    long mStepsLeft = kMaxSteps;
    long mAllowance = kMaxSteps; // the steps the evaluation may take
    bool mRunBounded = false;    // the run's work left set the allowance
    bool mCallsRefused = false;
    bool mStopped = false;
    bool mOverflowReported = false;

    void Tokenize(const std::string& text, std::vector<std::string>& tokens) const;
    // Evaluate's work, with the token list to fill.
    float EvaluateTokens(const std::string& text, std::vector<std::string>& tokens);
    // Steps after the index substitution: numbers, "@", operators, built-ins, names.
    void CalculatePlain(const std::string& token);
    std::string SubstituteIndices(const std::string& token);
    // Operators and built-in words, by their code in the word table.
    void ApplyWord(int code);
    double Binary(int code, double a, double b);
    double Unary(int code, double x);
    double BuiltIn(int code);

    // Names (variables, timers, counters, properties, list elements, functions).
    void ResolveName(const std::string& name);
    bool PushProperty(const std::string& name);
    bool PushObjectProperty(int slot, const std::string& property);
    bool PushStringProperty(const QuestString& string, const std::string& property);
    bool PushListElement(const std::string& name);
    bool CallFunction(const std::string& name);
    void CompleteAssignment(const std::string& name);

    // The stack. A push onto the full stack is reported once per evaluation
    // and dropped; the operand checks keep every access at slot 1 or above.
    void Push(double value);
    // At least count operands on the stack; otherwise "Stack underflow" and
    // the stack left holding one 0.
    bool HasOperands(int count);
    void ReportError(const std::string& message);
    void ShowBox(const std::string& text, const char* caption);
};

} // namespace Lumo
