// The argument words of statements as ints, doubles and bools: literals,
// brace expressions, the drag position, and the random and query-indexed
// forms rnd_a_b_c, arr_a_b_c, r(low_high) and r(low_high_step).
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/expr/KeLoEvaluator.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Lumo {

namespace {

// r( words inside one another (each one's step may be the next) before the
// word is refused: each level holds a copy of the rest of the word.
constexpr int kRangeNestingLimit = 16;

bool StartsWith(const std::string& word, const char* head)
{
    return word.compare(0, std::char_traits<char>::length(head), head) == 0;
}

// The pieces of rnd_a_b and arr_a_b: from the fifth character on, each ended
// by a '_' (one is put after the word).
std::vector<std::string> Pieces(const std::string& word)
{
    std::vector<std::string> pieces;
    if (word.size() < 4)
        return pieces;
    std::string rest = word.substr(4) + "_";
    size_t start = 0;
    for (size_t end; (end = rest.find('_', start)) != std::string::npos; start = end + 1)
        pieces.push_back(rest.substr(start, end - start));
    return pieces;
}

// The words of r(low_high) and r(low_high_step).
struct RangeWords {
    std::string mLow, mHigh, mStep;
    bool mStepped = false;
};

// Splits an r( word; reports and gives false when it does not end with ')'
// or has no '_' from its third character on.
bool SplitRange(Quest& quest, const std::string& word, RangeWords& range)
{
    size_t t = word.find('_', 2);
    if (word.back() != ')' || t == std::string::npos) {
        quest.ScriptError("Bad format of r() function.");
        return false;
    }
    size_t close = word.size() - 1;
    size_t u = word.find('_', t + 1);
    range.mStepped = u != std::string::npos && u < close;
    range.mLow = word.substr(2, t - 2);
    if (range.mStepped) {
        range.mHigh = word.substr(t + 1, u - t - 1);
        range.mStep = word.substr(u + 1, close - u - 1);
    } else {
        range.mHigh = word.substr(t + 1, close - t - 1);
    }
    return true;
}

bool OnlyChars(const std::string& word, const char* allowed)
{
    return word.find_first_not_of(allowed) == std::string::npos;
}

// A draw from 0 to range - 1 for any range of at least 1, also past the
// int range of Rand.
int64_t DrawBelow(int64_t range)
{
    if (range <= INT32_MAX)
        return Rand(int32_t(range));
    return int64_t((double(Rand(1.0f)) * double(range - 1)));
}

// The piece an rnd_a_b or arr_a_b word stands for: a random one, or the one
// the query string numbers from 1. False when there is none (an arr index
// outside the pieces is reported).
bool PickPiece(Quest& quest, const std::string& word, std::string& piece)
{
    std::vector<std::string> pieces = Pieces(word);
    if (pieces.empty())
        return false;
    int index;
    if (word[0] == 'r') {
        index = Rand(int32_t(pieces.size()));
    } else {
        int query = 0;
        StringToInt(quest.mQuery, &query);
        index = query - 1;
        if (index < 0 || index >= int(pieces.size())) {
            quest.ScriptError(FormatString("'%s' has no piece number %d (the query string is '%s')", word.c_str(),
                                           query, quest.mQuery.c_str()));
            return false;
        }
    }
    piece = pieces[size_t(index)];
    return true;
}

bool IsPieceWord(const std::string& word)
{
    return StartsWith(word, "rnd") || StartsWith(word, "arr");
}

// The text between a whole-word expression's first and last characters.
std::string BraceInner(const std::string& word)
{
    return word.size() >= 2 ? word.substr(1, word.size() - 2) : std::string();
}

// Only the step can hold another r( word (the low and high words end at the
// first '_'): follows the steps and counts the r( words without copying.
int RangeNesting(const std::string& word)
{
    int depth = 0;
    for (size_t at = 0; word.compare(at, 2, "r(") == 0 && depth <= kRangeNestingLimit; depth++) {
        size_t t = word.find('_', at + 2);
        size_t u = t == std::string::npos ? t : word.find('_', t + 1);
        if (u == std::string::npos) {
            depth++;
            break;
        }
        at = u + 1;
    }
    return depth;
}

// Splits an r( word that does not nest too deep; otherwise reports and gives false.
bool SplitNestedRange(Quest& quest, const std::string& word, RangeWords& range)
{
    if (RangeNesting(word) > kRangeNestingLimit) {
        quest.ScriptError(
            FormatString("'%s' holds r() words nested more than %d deep", word.c_str(), kRangeNestingLimit));
        return false;
    }
    return SplitRange(quest, word, range);
}

void ReportBadRange(Quest& quest, const std::string& word)
{
    quest.ScriptError(FormatString("'%s' needs a high end not below its low end and a step above 0", word.c_str()));
}

// How ints are read: expressions and digits past the int range give its
// nearest end; r(low_high_step) draws from low to high, both ends included.
struct IntReading {
    using Value = int;
    static int FromExpression(double value) { return TruncateToInt(value); }
    static int Draw(int low, int high, int step, bool)
    {
        int64_t span = int64_t(high) - low;
        return int(low + int64_t(step) * DrawBelow(span / step + 1));
    }
    static void FromLiteral(Quest& quest, const std::string& word, int& out)
    {
        if (!OnlyChars(word, "0123456789-")) {
            quest.ScriptError(FormatString("Parameter '%s' should be integer", word.c_str()));
            return;
        }
        // Digits past the int range give its nearest end.
        int value = 0;
        if (StringToInt(word, &value) && word.size() > 9) {
            double wide = 0.0;
            StringToDouble(word, &wide);
            value = TruncateToInt(wide);
        }
        out = value;
    }
};

// How doubles are read: r(low_high) draws a real from the range, and
// r(low_high_step) a whole number of steps below (high - low) / step rounded.
struct DoubleReading {
    using Value = double;
    static double FromExpression(double value) { return value; }
    static double Draw(double low, double high, double step, bool stepped)
    {
        if (!stepped)
            return low + Rand(float(high - low));
        return low + step * double(DrawBelow(RoundToInt((high - low) / step)));
    }
    static void FromLiteral(Quest& quest, const std::string& word, double& out)
    {
        if (!OnlyChars(word, "0123456789-.")) {
            quest.ScriptError(FormatString("Parameter '%s' should be double", word.c_str()));
            return;
        }
        StringToDouble(word, &out);
    }
};

// The forms ints and doubles share: a whole-word expression, the drag
// position "x" or "y", rnd and arr pieces and r( ranges (whose words are read
// the same way), then the literal.
template <typename Reading>
void ReadNumberWord(Quest& quest, const std::string& word, typename Reading::Value& out)
{
    using Value = typename Reading::Value;
    out = 0;
    if (!word.empty() && word[0] == '{') {
        out = Reading::FromExpression(quest.mEvaluator->Evaluate(BraceInner(word)));
        return;
    }
    if (word == "x" || word == "y") {
        out = word == "x" ? quest.mDragX : quest.mDragY;
        return;
    }
    if (IsPieceWord(word)) {
        std::string piece;
        if (PickPiece(quest, word, piece))
            ReadNumberWord<Reading>(quest, piece, out);
        return;
    }
    if (StartsWith(word, "r(")) {
        RangeWords range;
        if (!SplitNestedRange(quest, word, range))
            return;
        Value low = 0, high = 0, step = 1;
        ReadNumberWord<Reading>(quest, range.mLow, low);
        ReadNumberWord<Reading>(quest, range.mHigh, high);
        if (range.mStepped)
            ReadNumberWord<Reading>(quest, range.mStep, step);
        out = low;
        // Written to refuse a NaN end or step as well.
        if (!(high >= low) || !(step > 0)) {
            ReportBadRange(quest, word);
            return;
        }
        out = Reading::Draw(low, high, step, range.mStepped);
        return;
    }
    Reading::FromLiteral(quest, word, out);
}

} // namespace

void Quest::GetIntParam(const std::string& word, int& out)
{
    ReadNumberWord<IntReading>(*this, word, out);
}

void Quest::GetDoubleParam(const std::string& word, double& out)
{
    ReadNumberWord<DoubleReading>(*this, word, out);
}

void Quest::GetBoolParam(const std::string& word, bool& out)
{
    out = false;
    if (!word.empty() && word[0] == '{') {
        out = std::fabs(mEvaluator->Evaluate(BraceInner(word))) >= 0.0001f;
        return;
    }
    if (word == "true" || word == "on" || word == "yes") {
        out = true;
        return;
    }
    if (word == "false" || word == "off" || word == "no")
        return;
    ScriptError("Parameter should be convertible to bool ('true','on','yes','false','off','no').");
}

} // namespace Lumo
