/*
 * Turns descriptor text into commands and their values. ReadDescriptor gathers characters into
 * mCurrentLine and hands each finished command to ParseDescriptorLine, which tokenizes it into a
 * temporary list and calls the derived class's HandleCommand. The handler can then use the DataTo
 * conversions, which resolve names through mDefineMap, a table that this class frees but does not
 * fill. A command that returns false ends the reading. Messages go through the virtual Error, but
 * some conversions return false without calling it and leave the report to their caller.
 */
#include "graphics/DescParser.h"

#include "base/Common.h"
#include "base/PakFile.h"


namespace Lumo {

namespace {

std::string DereferenceError(const std::string& token)
{
    return "Unable to Dereference \"" + token + "\"";
}

const char* const kNestingError = "List Nesting Too Deep";
const char* const kSizeError = "List Too Large";

// Each string through parse, in order; false at the first that does not parse.
template <typename T>
bool ParseEach(const std::vector<std::string>& strings, bool (*parse)(const std::string&, T*), std::vector<T>* out)
{
    for (const std::string& s : strings) {
        T value;
        if (!parse(s, &value))
            return false;
        out->push_back(value);
    }
    return true;
}

} // namespace

DescParser::~DescParser()
{
    // The map owns its values. A derived class that frees them itself must also clear the map, or
    // they would be deleted twice.
    for (auto& entry : mDefineMap)
        delete entry.second;
    mDefineMap.clear();
}

bool DescParser::Error(const std::string& text)
{
    mError = text;
    return false;
}

DataElement* DescParser::FindDefine(const std::string& name)
{
    // Case is ignored only as long as whoever adds a define stores its name in upper case. The
    // result belongs to the map and dangles once that name is redefined, so copy what has to last.
    auto it = mDefineMap.find(StringToUpper(name));
    return it == mDefineMap.end() ? nullptr : it->second;
}

bool DescParser::LoadDescriptor(const std::string& fileName)
{
    mError.clear();
    PakFileHandle* file = PakFOpen(fileName.c_str(), "r");
    if (!file)
        return false;
    bool ok = ReadDescriptor([file]() { return PakFGetC(file); });
    PakFClose(file);
    return ok;
}

// A character loop driven by flags: lineStart holds until the first non-blank of a line, and the
// quote and escape flags keep a quoted ";" from ending a command. Quotes and backslashes stay in
// the text for ParseToListAt to interpret.
bool DescParser::ReadDescriptor(const std::function<int()>& nextChar)
{
    mError.clear();
    mCurrentLine.clear();
    bool inSingle = false, inDouble = false, escape = false;
    bool lineStart = true, leadingBlank = false, comment = false;
    int newlines = 0;

    // The line number is that of the command's first character, counted from 1: after two newlines
    // it is 3, wherever the command ends.
    auto keep = [&](char c) {
        if (mCurrentLine.empty())
            mCurrentLineNum = newlines + 1;
        mCurrentLine += c;
    };
    auto newLine = [&]() {
        ++newlines;
        lineStart = true;
        leadingBlank = false;
    };
    // Runs the collected command and starts afresh.
    auto endCommand = [&]() {
        if (!mCurrentLine.empty() && !ParseDescriptorLine(mCurrentLine))
            return false;
        mCurrentLine.clear();
        inSingle = inDouble = escape = comment = false;
        // What follows a ";" counts as the start of a line, so "Define A 1; # note" ends in a
        // comment, and the newline after a ";" does not become the first character of the next
        // command.
        lineStart = true;
        leadingBlank = false;
        return true;
    };

    bool ok = true;
    for (;;) {
        int ch = nextChar();
        if (ch < 0)
            break;
        char c = static_cast<char>(ch);
        if (c == '\r')
            continue;
        if (comment) {
            if (c == '\n') {
                comment = false;
                newLine();
            }
            continue;
        }
        // This comes before the quote handling, so leading blanks, empty lines and "#" lines are
        // dropped even inside an open quote.
        if (lineStart) {
            if (c == ' ' || c == '\t') {
                leadingBlank = true;
                continue;
            }
            if (c == '\n') {
                newLine();
                continue;
            }
            lineStart = false;
            if (c == '#') {
                comment = true;
                continue;
            }
            // A line without indent closes the command gathered so far; c has not been kept yet
            // and so opens the next one. An indented line continues the old command.
            if ((mCmdSep & CMDSEP_NO_INDENT) && !leadingBlank && !mCurrentLine.empty()) {
                if (!endCommand()) {
                    ok = false;
                    break;
                }
                lineStart = false; // c opens the next command
            }
        }
        if (escape) {
            keep(c);
            escape = false;
            if (c == '\n')
                newLine();
            continue;
        }
        // The newline stays in the text, where the tokenizer takes it for a blank outside quotes;
        // without it, words on two lines would run together.
        if (c == '\n') {
            keep(c);
            newLine();
            continue;
        }
        if (c == '\\' && (inSingle || inDouble)) {
            keep(c);
            escape = true;
            continue;
        }
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
        } else if (c == '"' && !inSingle) {
            inDouble = !inDouble;
        } else if (c == ';' && !inSingle && !inDouble && (mCmdSep & CMDSEP_SEMICOLON)) {
            if (!endCommand()) {
                ok = false;
                break;
            }
            continue;
        }
        keep(c);
    }
    // The last command may lack a separator. After a failure, nothing more is run.
    if (ok)
        ok = endCommand();
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    return ok;
}

bool DescParser::ParseDescriptorLine(const std::string& text)
{
    // params frees its elements on return, so HandleCommand must copy whatever it keeps. The
    // checks below also guarantee it a first element that is a token.
    ListDataElement params;
    if (!ParseToList(text, params, false, nullptr))
        return false;
    if (params.mElementVector.empty())
        return true;
    if (params.mElementVector[0]->mIsList)
        return Error("Missing Command");
    return HandleCommand(params);
}

bool DescParser::ParseToList(const std::string& text, ListDataElement& out, bool isSubList, int* pos)
{
    size_t at = (pos && *pos > 0) ? static_cast<size_t>(*pos) : 0;
    bool ok = ParseToListAt(text, out, isSubList, &at, isSubList ? 1 : 0);
    if (pos)
        *pos = static_cast<int>(at);
    return ok;
}

// Recursive descent over one text, with the position shared by all levels. The command itself has
// depth 0 and a list in it depth 1, so 64 nested lists are accepted and one more "(" fails.
// Elements are put into out before they are filled, so out owns and frees even a half-read list
// after an error.
bool DescParser::ParseToListAt(const std::string& text, ListDataElement& out, bool isSubList, size_t* pos, int depth)
{
    bool inSingle = false, inDouble = false, escape = false;
    SingleDataElement* token = nullptr;
    // A token comes into being with its first character, so runs of separators make no empty
    // tokens: "a,, b" gives two.
    auto append = [&](char c) {
        if (!token) {
            token = new SingleDataElement();
            out.mElementVector.push_back(token);
        }
        token->mString += c;
    };

    while (*pos < text.size()) {
        char c = text[(*pos)++];
        // The backslash is dropped and the character after it loses its special meaning, outside
        // quotes too: a\,b is the single token a,b.
        if (escape) {
            append(c);
            escape = false;
            continue;
        }
        if (c == '\\') {
            escape = true;
            continue;
        }
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            append(c);
            continue;
        }
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
            continue;
        }
        if (inSingle || inDouble) {
            append(c);
            continue;
        }
        if (c == ')') {
            if (isSubList)
                return true;
            return Error("Unexpected List End");
        }
        if (c == '(') {
            // "a(" is refused, while "a (" is accepted because the blank has already ended the
            // token.
            if (token)
                return Error("Unexpected List Start");
            if (depth >= kMaxListDepth)
                return Error(kNestingError);
            ListDataElement* sub = new ListDataElement();
            out.mElementVector.push_back(sub);
            if (!ParseToListAt(text, *sub, true, pos, depth + 1))
                return false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
            token = nullptr;
            continue;
        }
        append(c);
    }
    if (inSingle)
        return Error("Unterminated Single Quotes");
    if (inDouble)
        return Error("Unterminated Double Quotes");
    if (isSubList)
        return Error("Unterminated List");
    return true;
}

bool DescParser::IsLiteralToken(const std::string& token)
{
    if (token.empty())
        return false;
    char c = token[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\'' || c == '"';
}

// Text that does not begin with a quote comes back unchanged. Otherwise marks of the opening kind
// are removed, except that a doubled one inside the text stands for one: 'it''s' becomes it's. The
// other kind of quote is copied as an ordinary character.
std::string DescParser::Unquote(const std::string& token)
{
    if (token.empty() || (token[0] != '\'' && token[0] != '"'))
        return token;
    char q = token[0];
    std::string result;
    bool afterQuote = false;
    for (char c : token) {
        if (c == q) {
            if (afterQuote) {
                result += q;
                afterQuote = false;
            } else {
                afterQuote = true;
            }
        } else {
            result += c;
            afterQuote = false;
        }
    }
    return result;
}

bool DescParser::DataToString(const DataElement* element, std::string* out)
{
    out->clear();
    if (element->mIsList)
        return false;
    std::string text = static_cast<const SingleDataElement*>(element)->mString;
    // The lookup uses the token with its quotes still on, so 'abc' is not replaced by a define
    // named abc. A word without a define stands for itself.
    if (const DataElement* def = FindDefine(text)) {
        if (def->mIsList)
            return false;
        text = static_cast<const SingleDataElement*>(def)->mString;
    }
    *out = Unquote(text);
    return true;
}

bool DescParser::DataToList(const DataElement* element, ListDataElement* out)
{
    if (element->mIsList)
        return GetValues(static_cast<const ListDataElement*>(element), out);
    const DataElement* def = FindDefine(static_cast<const SingleDataElement*>(element)->mString);
    if (!def || !def->mIsList)
        return false;
    *out = *static_cast<const ListDataElement*>(def);
    return true;
}

bool DescParser::GetValues(const ListDataElement* list, ListDataElement* out)
{
    size_t count = 0;
    return GetValuesAt(list, out, 1, &count);
}

// Rebuilds the list with strings unquoted, numbers copied and names replaced by duplicates of
// their values. An unknown name is an error here, whereas DataToString takes it as text. A failure
// leaves a partial list in out.
bool DescParser::GetValuesAt(const ListDataElement* list, ListDataElement* out, int depth, size_t* count)
{
    out->Clear();
    for (const DataElement* e : list->mElementVector) {
        if (e->mIsList) {
            if (depth >= kMaxListDepth)
                return Error(kNestingError);
            ListDataElement* sub = new ListDataElement();
            out->mElementVector.push_back(sub);
            if (!GetValuesAt(static_cast<const ListDataElement*>(e), sub, depth + 1, count))
                return false;
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement*>(e)->mString;
        if (text.empty())
            continue;
        if (text[0] == '\'' || text[0] == '"') {
            out->mElementVector.push_back(new SingleDataElement(Unquote(text)));
        } else if (IsLiteralToken(text)) {
            out->mElementVector.push_back(new SingleDataElement(text));
        } else {
            const DataElement* def = FindDefine(text);
            if (!def)
                return Error(DereferenceError(text));
            // Defines nest into one another; keep the result within the depth bound.
            if (depth + ElementDepth(def) > kMaxListDepth)
                return Error(kNestingError);
            *count += ElementCount(def);
            // The count is shared by all nested calls and tested before the copy is made. If L1 is
            // (1, 2) and each later list names the one before it twice, the lists have 3, 7, 15
            // elements and so on. L19 has 1048575, so L20 is refused at its second name, when the
            // count would pass 1048576.
            if (*count > kMaxListElements)
                return Error(kSizeError);
            out->mElementVector.push_back(def->Duplicate());
        }
    }
    return true;
}

// Accepts a flat list, written out or named. A named list is read directly from the define, and a
// nested list makes the call fail with out empty.
bool DescParser::DataToStringVector(const DataElement* element, std::vector<std::string>* out)
{
    out->clear();
    ListDataElement values;
    const ListDataElement* source;
    if (element->mIsList) {
        if (!GetValues(static_cast<const ListDataElement*>(element), &values))
            return false;
        source = &values;
    } else {
        const std::string& text = static_cast<const SingleDataElement*>(element)->mString;
        const DataElement* def = FindDefine(text);
        if (!def)
            return Error(DereferenceError(text));
        if (!def->mIsList)
            return false;
        source = static_cast<const ListDataElement*>(def);
    }
    for (const DataElement* e : source->mElementVector) {
        if (e->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(static_cast<const SingleDataElement*>(e)->mString);
    }
    return true;
}

bool DescParser::DataToIntVector(const DataElement* element, std::vector<int>* out)
{
    out->clear();
    std::vector<std::string> strings;
    return DataToStringVector(element, &strings) && ParseEach(strings, StringToInt, out);
}

bool DescParser::DataToDoubleVector(const DataElement* element, std::vector<double>* out)
{
    out->clear();
    std::vector<std::string> strings;
    return DataToStringVector(element, &strings) && ParseEach(strings, StringToDouble, out);
}

std::string DescParser::DataElementToString(const DataElement* element)
{
    if (!element->mIsList)
        return static_cast<const SingleDataElement*>(element)->mString;
    std::string result = "(";
    const auto& elements = static_cast<const ListDataElement*>(element)->mElementVector;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            result += ", ";
        result += DataElementToString(elements[i]);
    }
    return result + ")";
}

size_t DescParser::ElementCount(const DataElement* element)
{
    size_t count = 1;
    if (element->mIsList)
        for (const DataElement* e : static_cast<const ListDataElement*>(element)->mElementVector)
            count += ElementCount(e);
    return count;
}

// The value ((1), 2) has depth 2, and an empty list has depth 1.
int DescParser::ElementDepth(const DataElement* element)
{
    if (!element->mIsList)
        return 0;
    int deepest = 0;
    for (const DataElement* e : static_cast<const ListDataElement*>(element)->mElementVector) {
        int d = ElementDepth(e);
        if (d > deepest)
            deepest = d;
    }
    return deepest + 1;
}

} // namespace Lumo
