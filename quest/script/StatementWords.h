// The tokenizer steps of a statement that other code shares: which bytes
// separate words, where a word ends, and the expansion of brace groups inside
// a word; and the scope guard the runner and Execute set their state with.
#pragma once

#include <string>

namespace Lumo {

class KeLoEvaluator;

// Puts a value back on every way out of a scope.
template <class T> class ValueRestore {
public:
    ValueRestore(T& slot, T value) : mSlot(slot), mSaved(slot) { slot = value; }
    ~ValueRestore() { mSlot = mSaved; }
    ValueRestore(const ValueRestore&) = delete;
    ValueRestore& operator=(const ValueRestore&) = delete;

private:
    T& mSlot;
    T mSaved;
};

// Bytes 0 to 31, space, ',', ';', '|' and '"'.
inline bool IsStatementSeparator(char ch)
{
    unsigned char c = (unsigned char)ch;
    return c < 32 || c == ' ' || c == ',' || c == ';' || c == '|' || c == '"';
}

// Whether the byte ends a word: a separator outside quotes and braces. The
// state is the scan so far and takes this byte in; braces are counted inside
// quotes too.
inline bool EndsStatementWord(char ch, bool& inQuotes, int& depth)
{
    if (ch == '"')
        inQuotes = !inQuotes;
    else if (ch == '{')
        depth++;
    else if (ch == '}')
        depth--;
    return IsStatementSeparator(ch) && !inQuotes && depth == 0;
}

// Where the word that goes on at `from` ends: the first byte from there that
// ends a word (see EndsStatementWord), or the text's size. The state is the
// scan of the bytes before `from` and takes the bytes scanned in.
inline size_t FindStatementWordEnd(const std::string& text, size_t from, bool& inQuotes, int& depth)
{
    for (size_t i = from; i < text.size(); i++)
        if (EndsStatementWord(text[i], inQuotes, depth))
            return i;
    return text.size();
}

// A word 0 that repeats the rest of its statement: a digit first, 'x' last ("3x").
inline bool IsRepeatWord(const std::string& word)
{
    return !word.empty() && word[0] >= '0' && word[0] <= '9' && word.back() == 'x';
}

// Replaces each brace group of the word by its value truncated to an int,
// written with at least two characters (obj_{i} becomes obj_03 for 3); an
// expression still open at the end of the word is dropped.
void ExpandBracedWord(KeLoEvaluator& evaluator, std::string& word);

} // namespace Lumo
