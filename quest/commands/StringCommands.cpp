// The on-screen strings ('$' names) a scene sets up and fills, the names
// objects show to the player, and the '*' references bound to objects.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "platform/user/win32_user.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <algorithm>
#include <list>

namespace Lumo {

namespace {

// The word itself, or the text of the string a '$' word names.
std::string TextOf(Quest& q, const std::string& word)
{
    // The empty test must come first, as word[0] is read next. The index is used unchecked, so
    // FindString has to return a valid slot for an unknown name too.
    if (!word.empty() && word[0] == '$')
        return q.mStrings[q.FindString(word)].mText;
    return word;
}

// Colour channels are bytes.
Color ColorOf(Quest& q, int first, int count)
{
    // Channels the statement leaves out keep these values: black, fully opaque. With first = 2 and
    // count = 5, words 2 to 4 set red, green and blue, and alpha stays 255. A channel of 300
    // becomes 255, one of -5 becomes 0.
    int rgba[4] = {0, 0, 0, 255};
    for (int i = 0; i < 4 && first + i < count; i++)
        rgba[i] = std::clamp(IntWord(q, first + i), 0, 255);
    return Color(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// A text longer than a string holds is refused with a box naming the word;
// whatever it would have replaced stays.
bool LengthAllowed(Quest& q, const std::string& word, const std::string& target, size_t length)
{
    if (length <= kQuestTextLimit)
        return true;
    q.ScriptError(FormatString("'%s' would make %s %zu characters long; strings hold at most %zu", word.c_str(),
                               target.c_str(), length, kQuestTextLimit));
    return false;
}

// Joins the words with single spaces, for quoting the statement in error messages.
std::string WholeStatement(Quest& q, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += (i ? " " : "") + q.mWords[i];
    return text;
}

bool Name(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("No data for naming");
        return true;
    }
    // The text of a '$' string is copied now, so writing to that string later does not change the
    // object's name.
    std::string text = TextOf(q, q.mWords[2]);
    // Tested before the object is looked up, so a refused text leaves the old name and its flag as
    // they were.
    if (!LengthAllowed(q, "name", "the name of " + q.mWords[1], text.size()))
        return true;
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mDisplayName = text;
    object->mDisplayNameSet = true;
    return true;
}

// Here the string's name is the command word itself, so word 0 is the target and word 1 its text.
// A name standing alone gives an empty text.
bool SetString(Quest& q, int count)
{
    const std::string text = count >= 2 ? q.mWords[1] : std::string();
    if (LengthAllowed(q, q.mWords[0], q.mWords[0], text.size()))
        q.MakeString(q.mWords[0], text);
    return true;
}

bool Justify(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough data fot justify");
        return true;
    }
    int justify = IntWord(q, 2);
    // The number is stored as read; no range is checked here.
    StringRecord(q, q.mWords[1]).mJustify = justify;
    return true;
}

// Fills the format in word 2 with the values from word 3 on. Numbers and texts wait in separate
// lists, '#' taking the next number and '$' the next text, so order matters only within a kind.
// The format "$: #" with the values 7 and a string holding "Key" gives "Key: 7".
bool Write(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough data fot writing string");
        return true;
    }
    const std::string format = q.mWords[2];
    QuestString& target = StringRecord(q, q.mWords[1]);
    // Without values the format is stored as it stands, marks included.
    if (count == 3) {
        if (LengthAllowed(q, "write", q.mWords[1], format.size()))
            target.mText = format;
        return true;
    }

    std::list<int> numbers;
    std::list<std::string> texts;
    // The first empty word ends the values, so word[0] below is always readable.
    for (int i = 3; i < count && !q.mWords[i].empty(); i++) {
        const std::string word = q.mWords[i];
        // The search starts at position 1, so at least one character remains for the object's
        // name: "door_name" stands for the display name of "door". The first-character tests below
        // take precedence over this mark.
        size_t nameMark = word.find("_name", 1);
        if (word[0] == '{' || (word[0] >= '0' && word[0] <= '9')) {
            int value;
            q.GetIntParam(word, value);
            numbers.push_back(value);
        } else if (word[0] == '$') {
            // The target reads as its format: it is replaced before its values are read.
            const QuestString& string = q.mStrings[q.FindString(word)];
            // The address comparison finds the target among its own values. With the format "$!"
            // and the target as the value, the result is "$!!": the inserted text is the format,
            // and its marks are not scanned again.
            texts.push_back(&string == &target ? format : string.mText);
        } else if (nameMark != std::string::npos) {
            texts.push_back(q.mObjects[q.find_obj(word.substr(0, nameMark))].mDisplayName);
        } else {
            // Any other word is taken as a counter, and its value at this moment is used.
            numbers.push_back(q.mApp->mCounters[q.FindCounter(word)].mValue);
        }
    }
    // The length first: two strings written into each other double each time.
    size_t length = 0;
    {
        // A dry run of the loop that builds the text. It walks the lists by iterator and leaves
        // them full for the second pass. Both loops must treat the marks alike, or the checked
        // length would not be the length of the result.
        auto number = numbers.begin();
        auto piece = texts.begin();
        for (char ch : format) {
            if (ch == '#' && number != numbers.end())
                length += FormatString("%d", *number++).size();
            else if (ch == '$' && piece != texts.end())
                length += (piece++)->size();
            else
                length++;
        }
    }
    if (!LengthAllowed(q, "write", q.mWords[1], length))
        return true;
    // A mark with no value left stays as written.
    std::string text;
    text.reserve(length);
    for (char ch : format) {
        if (ch == '#' && !numbers.empty()) {
            text += FormatString("%d", numbers.front());
            numbers.pop_front();
        } else if (ch == '$' && !texts.empty()) {
            text += texts.front();
            texts.pop_front();
        } else {
            text += ch;
        }
    }
    // Assigned only once the whole text is built, so a refused write leaves the old text in place.
    target.mText = text;
    return true;
}

bool SetColor(Quest& q, int count)
{
    // Five words give red, green and blue; a sixth gives alpha, which is otherwise 255.
    if (q.CheckParamCount(count, 5, 6)) {
        Color color = ColorOf(q, 2, count);
        StringRecord(q, q.mWords[1]).mColor = color;
    }
    return true;
}

bool FontNumber(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Font number is not set");
        return true;
    }
    int font = IntWord(q, 2);
    StringRecord(q, q.mWords[1]).mFontIndex = font;
    return true;
}

bool Mode(Quest& q, int count)
{
    if (q.CheckParamCount(count, 3, 3)) {
        int mode = IntWord(q, 2);
        StringRecord(q, q.mWords[1]).mMode = mode;
    }
    return true;
}

bool Time(Quest& q, int count)
{
    if (q.CheckParamCount(count, 3, 3)) {
        int time = IntWord(q, 2);
        StringRecord(q, q.mWords[1]).mTime = time;
    }
    return true;
}

// A '$' operand is compared by its text, any other word as written. Equality posts two messages,
// one naming the pair and a general one; a difference posts nothing.
bool Compare(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'compare' requires two strings to compare.");
        return true;
    }
    const std::string first = q.mWords[1];
    const std::string second = q.mWords[2];
    if (TextOf(q, first) == TextOf(q, second)) {
        // Uses the words as written, not their texts: comparing $a with $b posts "$a=$b".
        q.AddMessage(first + "=" + second);
        q.AddMessage("strings_equal");
    }
    return true;
}

bool SetTitle(Quest& q, int count)
{
    GameApp* app = q.mApp;
    // The title is stored even while there is no window. Without a word it becomes empty.
    app->mWindowTitle = count >= 2 ? TextOf(q, q.mWords[1]) : std::string();
    if (app->mHWnd)
        SetWindowTextA(app->mHWnd, app->mWindowTitle.c_str());
    return true;
}

bool DefColor(Quest& q, int count)
{
    if (q.CheckParamCount(count, 4, 5))
        q.mTextColor = ColorOf(q, 1, count);
    return true;
}

bool DefJustify(Quest& q, int count)
{
    if (q.CheckParamCount(count, 2, 2))
        q.mTextJustify = IntWord(q, 1);
    return true;
}

// Binds the reference to the object, or to no object (after an error).
void Bind(Quest& q, const std::string& name, int object)
{
    int slot = q.FindReference(name, false);
    // A known name is simply rebound, so a full table still lets existing references change their
    // object. Only a new name needs a free slot, and the slot at kPlaceholderReference is never
    // given out here.
    if (slot < 0) {
        if (q.mReferenceCount >= kPlaceholderReference) {
            q.ScriptError("Warning! Max number of references reached.");
            return;
        }
        slot = q.mReferenceCount++;
        q.mReferences[slot].mName = name;
        // Warns as soon as the last free slot is taken, though this binding still succeeds.
        if (q.mReferenceCount == kPlaceholderReference)
            q.ScriptError("Warning! Max number of references reached.");
    }
    q.mReferences[slot].mObject = object;
}

// Three words bind the name to a given object; four bind it to a random member of a group. When
// the four-word form fails, the name is bound to the placeholder, so it does not keep pointing at
// its earlier object. A name without '*' binds nothing.
bool Reference(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 4))
        return true;
    const std::string name = q.mWords[1];
    if (name.empty() || name[0] != '*') {
        q.ScriptError(FormatString("Reference name must start with '*'.Found: %s", name.c_str()));
        return true;
    }
    if (count == 3) {
        Bind(q, name, q.find_obj(q.mWords[2]));
        return true;
    }
    const std::string statement = WholeStatement(q, count);
    if (q.mWords[2] != "rnd_from_group") {
        q.ScriptError(FormatString("Unknown parameter '%s' in '%s' command", q.mWords[2].c_str(), statement.c_str()));
        Bind(q, name, kPlaceholderSlot);
        return true;
    }
    const std::string groupName = q.mWords[3];
    const QuestObject& group = q.mObjects[q.find_obj(groupName)];
    if (group.mGroupTag != kObjectGroup) {
        q.ScriptError(
            FormatString("Object '%s' is not a group object. In command '%s'", groupName.c_str(), statement.c_str()));
        Bind(q, name, kPlaceholderSlot);
        return true;
    }
    // The clamp keeps the random index inside the member array. Zero has to be handled before the
    // draw, as there is nothing to pick from.
    int members = std::clamp(group.mMemberCount, 0, kGroupMemberCapacity);
    if (members == 0) {
        q.ScriptError(FormatString("Group '%s' has no objects. In command '%s'", groupName.c_str(), statement.c_str()));
        Bind(q, name, kPlaceholderSlot);
        return true;
    }
    // Drawn once, at binding: the reference stays on this member until it is bound again. Members
    // are pointers, so the table index is found through the member's name, and a null member gives
    // the placeholder.
    const QuestObject* member = group.mMembers[Rand(members)];
    Bind(q, name, member ? q.find_obj(member->mName) : kPlaceholderSlot);
    return true;
}

const CommandWord kWords[] = {
    {"name", 140, Name},
    {kStringShape, 141, SetString},
    {"justify", 142, Justify},
    {"write", 143, Write},
    {"color", 144, SetColor},
    {"font_number", kNoCounterSlot, FontNumber},
    {"mode", kNoCounterSlot, Mode},
    {"time", 145, Time},
    {"compare", kNoCounterSlot, Compare},
    {"set_title", kNoCounterSlot, SetTitle},
    {"def_color", 146, DefColor},
    {"def_justify", 147, DefJustify},
    {"reference", 148, Reference},
};

} // namespace

CommandFamily StringCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
