// Script files: reading a file or its scrambled twin, the preprocessor that
// reduces it to tagged statements with postfix expressions, the label and
// block-partner maps the runner jumps by, and the dialog texts.
#include "quest/Quest.h"

#include "base/Buffer.h"
#include "base/Common.h"
#include "base/TextBytes.h"
#include "game/GameApp.h"
#include "platform/user/win32_user.h"
#include "quest/expr/KeLoEvaluator.h"
#include "quest/script/ScriptPaths.h"
#include "quest/script/StatementWords.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace Lumo {

namespace {

constexpr int kIncludeDepthLimit = 16;
constexpr int kIncludeCountLimit = 1000;
// A loaded script with its includes; the runner's positions are ints, and a
// scene's scripts are a few hundred kilobytes.
constexpr size_t kScriptByteLimit = size_t(64) << 20;
// A dialog file: a scene's lines of speech are a few kilobytes.
constexpr size_t kDialogFileByteLimit = size_t(4) << 20;
// One brace expression's text: its postfix form takes far more memory.
constexpr size_t kExpressionLengthLimit = 65536;
// The start of every line tag the preprocessor writes.
constexpr const char kLineTag[] = "[c_ln ";
constexpr size_t kLineTagLength = sizeof kLineTag - 1;
// "#include " and the opening double quote.
constexpr const char kIncludePrefix[] = "#include \"";
constexpr size_t kIncludePrefixLength = sizeof kIncludePrefix - 1;

// The next line of the text from `at`, which moves past its end: a line ends
// at a line feed, a carriage return and line feed, or a carriage return alone
// (as older editors end lines).
std::string NextLine(const uint8_t* bytes, size_t size, size_t& at)
{
    const size_t start = at;
    while (at < size && bytes[at] != '\n' && bytes[at] != '\r')
        at++;
    std::string line(reinterpret_cast<const char*>(bytes) + start, at - start);
    if (at < size && bytes[at++] == '\r' && at < size && bytes[at] == '\n')
        at++;
    return line;
}

// A line that means an include but is none: "#include" after blanks, or
// without the space and the double quote that follow it.
bool LooksLikeInclude(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 8, "#include") == 0;
}

// Where a statement still open at the end of the kept text starts; npos when
// every '[' is closed.
size_t OpenStatementStart(const std::string& kept)
{
    size_t open = std::string::npos;
    for (size_t i = 0; i < kept.size(); i++) {
        if (open == std::string::npos && kept[i] == '[')
            open = i;
        else if (open != std::string::npos && kept[i] == ']')
            open = std::string::npos;
    }
    return open;
}

// The scrambled twin: the last three characters become "scx".
std::string TwinName(const std::string& name)
{
    return (name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string()) + "scx";
}

// The block kinds in the order their open ends are reported.
enum BlockKind { kWhile, kFor, kRepeat, kIf, kSkip, kSub, kOnce, kBlockKinds };

const char* const kMissingOpener[kBlockKinds] = {
    "'while ... endw' mismatch. Need more 'while's", "'for ... endf' mismatch. Need more 'for's",
    "'repeat ... until' mismatch. Need more 'repeat's", "'if ... endif' mismatch. Need more 'if's",
    "'skip ... ends' mismatch. Need more 'skip's", nullptr, "'once ... endo' mismatch. Need more 'once's",
};
const char* const kMissingCloser[kBlockKinds] = {
    "'while ... endw' mismatch. Need more 'endw's", "'for ... endf' mismatch. Need more 'endf's",
    "'repeat ... until' mismatch. Need more 'until's", "'if ... endif' mismatch. Need more 'endif's",
    "'skip ... ends' mismatch. Need more 'ends's", "'sub ... return' mismatch. Need more 'return's",
    "'once ... endo' mismatch. Need more 'endo's",
};

// The words of a statement, a brace group or a quoted text kept whole (with
// its braces or quotes, so that no word inside it reads as a condition word).
std::vector<std::string> ConditionStatementWords(const std::string& statement)
{
    std::vector<std::string> words(1);
    bool quoted = false;
    int depth = 0;
    for (char ch : statement) {
        if (ch == '"')
            quoted = !quoted;
        else if (!quoted && ch == '{')
            depth++;
        else if (!quoted && ch == '}')
            depth--;
        if (!quoted && depth == 0 && ch != '"' && IsStatementSeparator(ch)) {
            if (!words.back().empty())
                words.emplace_back();
            continue;
        }
        words.back() += ch;
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

// Where the chain of condition words of a statement starts (the words the
// runner decides with "and" and "or"); the word count when it has none.
size_t ConditionChainStart(const std::vector<std::string>& words)
{
    if (words.empty())
        return 0;
    const std::string& word = words[0];
    if (word == "if" || word == "while" || word == "until")
        return 1;
    if (word == "for")
        return 2;
    if ((word == "goto" || word == "let") && words.size() > 2 && (words[2] == "if" || words[2] == "if_not"))
        return 3;
    return words.size();
}

// What is wrong with a condition word that negates or joins as other
// languages do: it reads as a name no note, message or save holds. Empty for
// any other word.
std::string ConditionSlip(const std::string& word, const std::string& next)
{
    static const char kFalse[] = "; as written it is a word of its own, which no note, message or save holds, so it "
                                 "is always false";
    std::string lower = word;
    for (char& ch : lower)
        ch = char(std::tolower((unsigned char)ch));
    if (lower == "not" || word == "!")
        return "'" + word + "' stands apart from the word it should negate: a condition word is negated by not_ "
               "joined to it (not_" + next + ")" + kFalse;
    if (word.size() > 1 && word[0] == '!' && word.find_first_of("{\"") == std::string::npos)
        return "'" + word + "' is no negation: a condition word is negated by not_ joined to it (not_" +
               word.substr(1) + ")" + kFalse;
    if (word == "&&")
        return "'&&' joins nothing: condition words are joined by 'and' and 'or'" + std::string(kFalse);
    return std::string();
}

} // namespace

void Quest::ReportConditionSlips(const std::string& kept, int lineNumber, const std::string& shownName)
{
    for (size_t open = kept.find('['); open != std::string::npos; open = kept.find('[', open + 1)) {
        const size_t close = kept.find(']', open);
        if (close == std::string::npos)
            return;
        const std::vector<std::string> words = ConditionStatementWords(kept.substr(open + 1, close - open - 1));
        const size_t first = ConditionChainStart(words);
        for (size_t i = first; i < words.size(); i++) {
            const std::string slip = ConditionSlip(words[i], i + 1 < words.size() ? words[i + 1] : "<word>");
            if (slip.empty())
                continue;
            mCurLine = std::to_string(lineNumber);
            mCurFile = shownName;
            ScriptError(slip);
            if (mPreprocessFailed)
                return;
        }
        open = close;
    }
}

void Quest::KeepBracketed(std::string& target, const std::string& line)
{
    bool inside = false;
    for (char ch : line) {
        if (!inside && ch == '[')
            inside = true;
        if (inside)
            target += ch;
        if (inside && ch == ']')
            inside = false;
    }
}

bool Quest::LoadScriptFile(const std::string& name)
{
    mScriptPath = name;
    mScriptLoads++;
    return Preprocess(name, mScript, true);
}

bool Quest::ReadScript(const std::string& name, Buffer& out, std::string& shownName)
{
    if (mApp->FileExists(name) && mApp->ReadBufferFromFile(name, &out, false)) {
        shownName = name;
        return true;
    }
    // The twin is decoded in memory, so no plain copy ever reaches the disk.
    std::string twin = TwinName(name);
    if (mApp->FileExists(twin) && mApp->ReadBufferFromFile(twin, &out, false)) {
        mApp->UnscrambleBuffer(out, mApp->mScrambleKey);
        shownName = twin;
        return true;
    }
    return false;
}

bool Quest::Preprocess(const std::string& name, std::string& target, bool outermost)
{
    if (outermost) {
        mIncludeDepth = 0;
        mIncludeCount = 0;
        mIncludeLimitReported = false;
        mPreprocessFailed = false;
        mPreprocessedBytes = 0;
        mOuterInclude.clear();
    }
    const bool wasPreprocessing = mPreprocessing;
    mPreprocessing = true;
    // While loading, errors name the line being read; the place of the
    // statement being run is put back afterwards.
    const std::string runLine = mCurLine, runFile = mCurFile;
    bool found = false;
    try {
        Buffer source;
        std::string shownName;
        found = ReadScript(name, source, shownName);
        if (found) {
            PreprocessText(source, shownName, target);
        } else {
            ReportMissingScript(name);
            target.clear();
        }
    } catch (const std::bad_alloc&) {
        // The bounds on a script's size keep this away; should memory still
        // run out, the file loads as nothing.
        ScriptError("Not enough memory to load " + name);
        mPreprocessFailed = true;
    }
    if (outermost) {
        // Only the whole text can be paired: a block may stand open across an
        // include line.
        if (!mPreprocessFailed) {
            RebuildLabels();
            RebuildLineTags();
            RebuildBlockPartners();
        }
        // After a fatal error, or Cancel in a box, nothing of the file runs.
        if (mPreprocessFailed) {
            target.clear();
            target.shrink_to_fit();
            mLabels.clear();
            mLineTags.clear();
            mBlockPartners.clear();
        }
    }
    mPreprocessing = wasPreprocessing;
    mCurLine = runLine;
    mCurFile = runFile;
    return found;
}

void Quest::ReportMissingScript(const std::string& name)
{
    // An error box, logged as script errors are, naming the line that asked.
    std::string text = name;
    if (!mLoadAsker.empty()) {
        std::string asker = mLoadAsker;
        asker[0] = char(std::toupper((unsigned char)asker[0]));
        text += "\n\n" + asker;
    }
    mApp->Log("Error loading: " + name + (mLoadAsker.empty() ? std::string() : " (" + mLoadAsker + ")"));
    // A script that loads itself every frame would ask for it every frame.
    AskToGoOn(text, "Error loading", MB_ICONHAND);
}

void Quest::PreprocessFatal(const std::string& message)
{
    mPreprocessFailed = true;
    ShowFatalBox(FormatString("Error on line %s in %s (t: %.2f)", mCurLine.c_str(), mCurFile.c_str(), mClock),
                 message);
}

void Quest::PreprocessText(Buffer& source, const std::string& shownName, std::string& target)
{
    target.clear();
    std::string kept;
    char tag[64];
    if (size_t(source.GetDataLen()) > kScriptByteLimit) {
        mCurLine = "1";
        mCurFile = shownName;
        PreprocessFatal(ScriptTooLong());
        return;
    }
    const uint8_t* bytes = source.GetDataPtr();
    const size_t size = size_t(source.GetDataLen());
    // A script is 8-bit text.
    if (IsWideOrBinaryText(bytes, size)) {
        mCurLine = "1";
        mCurFile = shownName;
        ScriptError(shownName + " is not a text file in the game's code page (UTF-16, or NUL bytes): nothing of it "
                                "is read");
        return;
    }
    size_t at = Utf8MarkLength(bytes, size);
    for (int lineNumber = 1; at < size && !mPreprocessFailed; lineNumber++) {
        std::string line = NextLine(bytes, size, at);
        if (line.compare(0, kIncludePrefixLength, kIncludePrefix) == 0) {
            IncludeFile(line, lineNumber, shownName, target);
            continue;
        }
        // Counted where the text is made; an include's text is counted once.
        const size_t before = target.size();
        kept.clear();
        KeepBracketed(kept, line);
        if (LooksLikeInclude(line)) {
            mCurLine = std::to_string(lineNumber);
            mCurFile = shownName;
            ScriptError("#include must start its line, followed by one space and the file name in double quotes: "
                        "this line includes nothing");
        }
        // The rest of a statement on the next line would be lost: the part
        // on this line is dropped and reported.
        const size_t open = OpenStatementStart(kept);
        if (open != std::string::npos) {
            mCurLine = std::to_string(lineNumber);
            mCurFile = shownName;
            ScriptError("A statement ends on the line it starts on: " + kept.substr(open));
            kept.erase(open);
        }
        ReportConditionSlips(kept, lineNumber, shownName);
        std::snprintf(tag, sizeof tag, "%s%d ", kLineTag, lineNumber);
        target += tag;
        target += shownName;
        target += ']';
        // The place errors of this line name (the evaluator's among them).
        if (kept.find_first_of("{}") != std::string::npos) {
            mCurLine = std::to_string(lineNumber);
            mCurFile = shownName;
        }
        for (size_t i = 0; i < kept.size();) {
            char ch = kept[i];
            if (ch == '}') {
                PreprocessFatal("Error in '}{ }' like expression");
                return;
            }
            if (ch != '{') {
                target += ch;
                i++;
                continue;
            }
            size_t end = i + 1;
            for (int depth = 1; end < kept.size(); end++) {
                if (kept[end] == '{')
                    depth++;
                else if (kept[end] == '}' && --depth == 0)
                    break;
            }
            if (end >= kept.size()) {
                PreprocessFatal("Error in '{{ }' like expression");
                return;
            }
            if (end - i - 1 > kExpressionLengthLimit) {
                PreprocessFatal(FormatString("An expression of %zu characters: expressions hold at most %zu",
                                             end - i - 1, kExpressionLengthLimit));
                return;
            }
            target += '{';
            target += mEvaluator->ToPostfix(kept.substr(i + 1, end - i - 1));
            target += '}';
            i = end + 1;
        }
        // Cancel in a box of this line may have emptied the text.
        if (mPreprocessFailed)
            return;
        mPreprocessedBytes += target.size() - before;
        if (mPreprocessedBytes > kScriptByteLimit) {
            mCurLine = std::to_string(lineNumber);
            mCurFile = shownName;
            PreprocessFatal(ScriptTooLong());
            return;
        }
    }
}

std::string Quest::ScriptTooLong() const
{
    std::string message = FormatString("The script is longer than %zu bytes", kScriptByteLimit);
    if (!mOuterInclude.empty())
        message += " with the file included by " + mOuterInclude;
    return message;
}

void Quest::IncludeFile(const std::string& line, int lineNumber, const std::string& includer, std::string& target)
{
    mCurLine = std::to_string(lineNumber);
    mCurFile = includer;
    size_t close = line.find('"', kIncludePrefixLength);
    if (close == std::string::npos) {
        ScriptError("Syntax error in #include command");
        return;
    }
    std::string quoted = line.substr(kIncludePrefixLength, close - kIncludePrefixLength);
    if (!StaysInDataFolder(mFolder, quoted)) {
        ScriptError(OutsideDataError(quoted, "#include"));
        return;
    }
    // A file that includes itself (or too many files) is reported once per
    // load; later include lines then insert nothing.
    if (mIncludeLimitReported)
        return;
    if (mIncludeDepth >= kIncludeDepthLimit || mIncludeCount >= kIncludeCountLimit) {
        mIncludeLimitReported = true;
        if (mIncludeDepth >= kIncludeDepthLimit)
            ScriptError(FormatString("Includes nest more than %d deep at \"%s\"", kIncludeDepthLimit, quoted.c_str()));
        else
            ScriptError(FormatString("More than %d include lines in one script", kIncludeCountLimit));
        return;
    }
    mIncludeCount++;
    if (mIncludeDepth == 0)
        mOuterInclude = FormatString("line %d of %s", lineNumber, includer.c_str());
    mIncludeDepth++;
    std::string text;
    const std::string asker = mLoadAsker;
    mLoadAsker = FormatString("included by line %d of %s", lineNumber, includer.c_str());
    Preprocess(mFolder + quoted, text, false);
    mLoadAsker = asker;
    mIncludeDepth--;
    if (mIncludeDepth == 0)
        mOuterInclude.clear();
    target += text;
}

void Quest::RebuildLabels()
{
    mLabels.clear();
    const std::string& s = mScript;
    size_t n = s.size();
    char previous = ' ';
    for (size_t p = 0; p < n;) {
        if (s[p] != '@' || previous != '[') {
            previous = s[p++];
            continue;
        }
        size_t start = p;
        while (p < n && !IsStatementSeparator(s[p]) && s[p] != ']')
            p++;
        std::string name = s.substr(start, p - start);
        while (p < n && (IsStatementSeparator(s[p]) || s[p] == ']'))
            p++;
        mLabels[name] = int(p);
        previous = s[p - 1];
    }
}

void Quest::RebuildLineTags()
{
    // A tag starts the text or follows the ']' of the statement before it;
    // the same letters inside a statement are no tag.
    mLineTags.clear();
    for (size_t at = mScript.find(kLineTag); at != std::string::npos; at = mScript.find(kLineTag, at + 1))
        if (at == 0 || mScript[at - 1] == ']')
            mLineTags.push_back(int(at));
}

void Quest::SetPlaceFromLineTags(int position)
{
    auto after = std::upper_bound(mLineTags.begin(), mLineTags.end(), position);
    if (after == mLineTags.begin())
        return;
    const size_t at = size_t(*std::prev(after));
    if (mScript.compare(at, kLineTagLength, kLineTag) != 0)
        return;
    // Words 1 and 2 of the tag statement, as running it would give them.
    std::string words[3];
    int count = 0;
    for (size_t p = at + 1; p < mScript.size() && mScript[p] != ']' && count < 3;) {
        if (IsStatementSeparator(mScript[p])) {
            p++;
            continue;
        }
        size_t end = p;
        while (end < mScript.size() && mScript[end] != ']' && !IsStatementSeparator(mScript[end]))
            end++;
        words[count++].assign(mScript, p, end - p);
        p = end;
    }
    mCurLine = words[1];
    mCurFile = words[2];
}

void Quest::RebuildBlockPartners()
{
    mBlockPartners.clear();
    const std::string& s = mScript;
    int n = int(s.size());
    std::vector<int> open[kBlockKinds];
    int start = -1; // of the word being read
    for (int p = 0; p < n && !mPreprocessFailed; p++) {
        char ch = s[p];
        if (!IsStatementSeparator(ch) && ch != '[' && ch != ']') {
            if (start < 0)
                start = p;
            continue;
        }
        int wordStart = start;
        start = -1;
        // Block words count only as the first word of a statement.
        if (wordStart <= 0 || s[wordStart - 1] != '[')
            continue;
        size_t length = size_t(p - wordStart);
        auto is = [&](const char* word) {
            return length == std::strlen(word) && s.compare(size_t(wordStart), length, word) == 0;
        };
        bool alone = ch == ']';
        int kind = -1;
        bool opener = false;
        if (is("while")) {
            kind = kWhile, opener = true;
        } else if (is("endw")) {
            kind = kWhile;
        } else if (is("for")) {
            kind = kFor, opener = true;
        } else if (is("endf")) {
            kind = kFor;
        } else if (is("repeat")) {
            kind = kRepeat, opener = true;
        } else if (is("until")) {
            kind = kRepeat;
        } else if (is("if")) {
            kind = kIf, opener = true;
        } else if (is("endif")) {
            kind = kIf;
        } else if (is("skip") && alone) {
            kind = kSkip, opener = true;
        } else if (is("ends")) {
            kind = kSkip;
        } else if (is("sub") && alone) {
            kind = kSub, opener = true;
        } else if (is("return")) {
            kind = kSub;
        } else if (is("once") && alone) {
            kind = kOnce, opener = true;
        } else if (is("endo")) {
            kind = kOnce;
        }
        if (kind < 0)
            continue;
        if (opener) {
            open[kind].push_back(wordStart);
            continue;
        }
        if (open[kind].empty()) {
            // A return outside any sub block returns from a gosub.
            if (kind != kSub) {
                SetPlaceFromLineTags(wordStart);
                PreprocessFatal(kMissingOpener[kind]);
            }
            continue;
        }
        int o = open[kind].back();
        open[kind].pop_back();
        switch (kind) {
        case kWhile:
        case kFor:
            mBlockPartners[wordStart] = o;
            mBlockPartners[o] = p;
            break;
        case kRepeat:
            mBlockPartners[wordStart] = o;
            break;
        case kOnce:
            mBlockPartners[wordStart] = o + 4;
            mBlockPartners[o] = wordStart - 2;
            break;
        default:
            mBlockPartners[o] = p;
            break;
        }
    }
    if (mPreprocessFailed)
        return;
    // Each kind left open is reported at its last opener.
    for (int kind = 0; kind < kBlockKinds; kind++) {
        if (open[kind].empty())
            continue;
        SetPlaceFromLineTags(open[kind].back());
        PreprocessFatal(kMissingCloser[kind]);
    }
}

void Quest::LoadDialogsInfo(const std::string& name)
{
    mDialogTexts.clear();
    Buffer data;
    if (!mApp->ReadBufferFromFile(name, &data, false))
        return;
    // A slip in the file is told at its line; the scripts' own lines take over
    // the place again when they run.
    const std::string shownLine = mCurLine;
    const std::string shownFile = mCurFile;
    auto fail = [&](int line, const std::string& message) {
        mCurLine = std::to_string(line);
        mCurFile = name;
        ScriptError(message);
        mCurLine = shownLine;
        mCurFile = shownFile;
    };
    const size_t size = size_t(data.GetDataLen());
    if (size > kDialogFileByteLimit) {
        fail(1, FormatString("%s is longer than %zu bytes: its dialogs are not read", name.c_str(),
                             kDialogFileByteLimit));
        return;
    }
    if (IsWideOrBinaryText(data.GetDataPtr(), size)) {
        fail(1, name + " is not a text file in the game's code page (UTF-16, or NUL bytes): its dialogs are not read");
        return;
    }
    uint8_t mark[3];
    if (size_t length = Utf8MarkLength(data.GetDataPtr(), size))
        data.ReadBytes(mark, int32_t(length));
    std::string dialog;
    std::string text;
    bool started = false;
    auto store = [&] {
        // The first text of a name stays.
        if (started && !text.empty())
            mDialogTexts.emplace(dialog, QuestDialog{dialog, text});
    };
    static const char kHeader[] = "[dialog ";
    const size_t headerLength = sizeof kHeader - 1;
    for (int lineNumber = 1; !data.AtEnd(); lineNumber++) {
        std::string line = data.ReadLine();
        size_t header = line.find(kHeader);
        if (header != std::string::npos) {
            size_t close = line.find(']', header + headerLength);
            store();
            text.clear();
            started = close != std::string::npos;
            if (!started) {
                // Its lines would otherwise end the dialog before it.
                fail(lineNumber, "The dialog header \"" + line.substr(header) +
                                     "\" has no ']' after its name: the lines up to the next header are not read");
                continue;
            }
            dialog = line.substr(header + headerLength, close - header - headerLength);
            continue;
        }
        if (started && !line.empty())
            text += line + "\n\r";
    }
    store();
}

} // namespace Lumo
