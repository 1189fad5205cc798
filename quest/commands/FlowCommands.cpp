// Control flow: the blocks the preprocessor pairs, jumps to labels and
// forward skips, subroutines, and saving and filling the query string.
//
// A jump sets mJumpPosition; the runner goes on with the character after it.
// Block words find their partner through FindBlockPartner, which refuses
// when the statement is not the runner's own (a composed or nested
// statement) or has no partner (a "skip" or "sub" with further words).
#include "quest/Quest.h"

#include "base/Common.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/expr/KeLoEvaluator.h"

namespace Lumo {

namespace {

const char kIfJoin[] = "'if' error: Nor \"or\" neither \"and\" found between statements";
const char kWhileJoin[] = "'while' error: Nor \"or\" neither \"and\" found between statements";
const char kForJoin[] = "'for' error: Nor \"or\" neither \"and\" found between statements";
const char kUntilJoin[] = "'until' error: nor \"or\" neither \"and\" found between statements";
const char kGotoJoin[] = "Nor \"or\" neither \"and\" found";

bool Nothing(Quest&, int)
{
    return true;
}

// Jumps to the block partner plus the offset.
void JumpToPartner(Quest& q, int offset)
{
    int partner;
    if (FindBlockPartner(q, &partner))
        q.mJumpPosition = partner + offset;
}

bool If(Quest& q, int count)
{
    if (!CheckConditionChain(q, 1, count, kIfJoin, true))
        JumpToPartner(q, 0);
    return true;
}

// "skip" and "sub" jump over their block, which is entered only by a jump
// into it; "once" jumps to its "endo", which leads back into the block the
// first time and then forgets its way back.
bool JumpOver(Quest& q, int)
{
    JumpToPartner(q, 0);
    return true;
}

bool Endo(Quest& q, int)
{
    int partner;
    if (!FindBlockPartner(q, &partner))
        return true;
    if (partner >= 0)
        q.mJumpPosition = partner;
    q.mBlockPartners[q.mStatementStart] = -1;
    return true;
}

bool While(Quest& q, int count)
{
    if (!CheckConditionChain(q, 1, count, kWhileJoin, true))
        JumpToPartner(q, 0);
    return true;
}

// Back to just before the opener's '[', so that the opener runs again.
bool JumpBack(Quest& q, int)
{
    JumpToPartner(q, -2);
    return true;
}

bool For(Quest& q, int count)
{
    if (!q.mForContinue && count > 1)
        q.mEvaluator->Evaluate(q.mWords[1]);
    q.mForContinue = false;
    if (!CheckConditionChain(q, 2, count, kForJoin, true))
        JumpToPartner(q, 0);
    return true;
}

bool Endf(Quest& q, int)
{
    q.mForContinue = true;
    JumpToPartner(q, -2);
    return true;
}

bool Until(Quest& q, int count)
{
    if (!CheckConditionChain(q, 1, count, kUntilJoin, true))
        JumpToPartner(q, -2);
    return true;
}

// A word starting with '@' makes the runner jump to that label; any other
// word skips forward to the next statement that begins with it.
void GoTo(Quest& q, const std::string& target, const char* opener)
{
    q.mSkipOpener = opener;
    q.mSkipTarget = target;
    q.mSkipDepth = 0;
}

bool Goto(Quest& q, int count)
{
    if (count > 0 && q.mWords[count - 1].empty())
        count--;
    if (count < 2) {
        q.ScriptError("No label for goto");
        return true;
    }
    std::string target = q.mWords[1];
    if (count == 2) {
        GoTo(q, target, "__none");
        return true;
    }
    const std::string& mode = q.mWords[2];
    if (mode != "if" && mode != "if_not") {
        q.ScriptError("There shoud be an 'if' or 'if_not' in conditional goto");
        return true;
    }
    if (count == 3) {
        q.ScriptError("No conditions givn for conditional goto");
        GoTo(q, target, "__none");
        return true;
    }
    bool wanted = mode == "if";
    if (CheckConditionChain(q, 3, count, kGotoJoin, false) == wanted)
        GoTo(q, target, "__none");
    return true;
}

bool Gosub(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No label for gosub");
        return true;
    }
    GoTo(q, q.mWords[1], "__gosub");
    return true;
}

bool Return(Quest& q, int)
{
    if (q.mReturnStack.empty()) {
        q.ScriptError("'return' called with empty return stack");
        return true;
    }
    q.mJumpPosition = q.mReturnStack.back();
    q.mReturnStack.pop_back();
    return true;
}

bool PushQuery(Quest& q, int)
{
    q.mQueryStack.push_back(q.mQuery);
    return true;
}

bool PopQuery(Quest& q, int)
{
    if (q.mQueryStack.empty()) {
        q.ScriptError("'pop_q' error: Stack of question marks is empty");
        return true;
    }
    q.mQuery = q.mQueryStack.back();
    q.mQueryStack.pop_back();
    return true;
}

// The value of word 1 modulo 10^digits (the remainder keeps the sign),
// padded with zeros in front to the number of digits.
bool FillQuery(Quest& q, int count, int digits, const char* missing)
{
    if (count < 2) {
        q.ScriptError(missing);
        return true;
    }
    int n = TruncateToInt(q.mEvaluator->Evaluate(q.mWords[1]));
    int modulus = digits == 1 ? 10 : digits == 2 ? 100 : 1000;
    int rest = n % modulus;
    const char* format = "%d";
    if (digits == 2 && rest < 10)
        format = "0%d";
    else if (digits == 3)
        format = rest < 10 ? "00%d" : rest < 100 ? "0%d" : "%d";
    q.mQuery = FormatString(format, rest);
    return true;
}

bool FillQ(Quest& q, int count)
{
    return FillQuery(q, count, 1, "Nothing set for 'fill_?_with'");
}

bool FillQq(Quest& q, int count)
{
    return FillQuery(q, count, 2, "Nothing set for 'fill_??_with'");
}

bool FillQqq(Quest& q, int count)
{
    return FillQuery(q, count, 3, "Nothing set for 'fill_???_with'");
}

const CommandWord kWords[] = {
    {"if", 1, If},
    {"skip", kNoCounterSlot, JumpOver},
    {"ends", kNoCounterSlot, Nothing},
    {"once", kNoCounterSlot, JumpOver},
    {"endo", kNoCounterSlot, Endo},
    {"while", kNoCounterSlot, While},
    {"endw", kNoCounterSlot, JumpBack},
    {"for", kNoCounterSlot, For},
    {"endf", kNoCounterSlot, Endf},
    {"repeat", kNoCounterSlot, Nothing},
    {"until", kNoCounterSlot, Until},
    {"goto", 14, Goto},
    {"gosub", kNoCounterSlot, Gosub},
    {"sub", kNoCounterSlot, JumpOver},
    {"return", kNoCounterSlot, Return},
    {"push_q", kNoCounterSlot, PushQuery},
    {"pop_q", kNoCounterSlot, PopQuery},
    {"fill_q_with", kNoCounterSlot, FillQ},
    {"fill_qq_with", kNoCounterSlot, FillQq},
    {"fill_qqq_with", kNoCounterSlot, FillQqq},
};

} // namespace

CommandFamily FlowCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
