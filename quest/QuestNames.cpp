// From script names to table slots. Lookups that report a miss hand out a slot
// that is safe to act on (the placeholders); the silent ones answer -1.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/Profiler.h"
#include "game/GameApp.h"

namespace Lumo {

namespace {

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// The slot a name map holds for the name; slot 0 is never a named entry.
int NamedSlot(const std::map<std::string, int>& names, const std::string& name)
{
    // A missing name and a name stored with 0 both come out as 0, so callers need a single test
    // for a miss.
    auto found = names.find(name);
    return found == names.end() ? 0 : found->second;
}

} // namespace

// Looks up an object's slot and remembers it as the "it" of later statements. The misses differ: a
// "*" name that is unknown returns kPlaceholderSlot and leaves mItObject as it was, while an
// unknown plain name returns 0 and leaves "it" at 0 too.
int Quest::find_obj(const std::string& name)
{
    PerfSectionGuard section("Quest::find_obj");
    if (name == "it") {
        if (mObjectNamed)
            ScriptError("The 'it' doesn't mean what you think it does.");
        // The complaint above does not end the lookup. Only an "it" of -1, meaning that no object
        // is remembered, falls back to the placeholder.
        if (mItObject == -1) {
            ScriptError("'it' is not defined");
            return kPlaceholderSlot;
        }
        mObjectNamed = true;
        return mItObject;
    }
    mObjectNamed = true;
    if (!name.empty() && name[0] == '*') {
        // The reference is looked up without a report because the miss is worded here, and because
        // a reporting lookup would return a reference index, which is no object slot.
        int reference = FindReference(name, false);
        if (reference >= 0) {
            mItObject = mReferences[reference].mObject;
            return mItObject;
        }
        ScriptError("No such object or reference" + Quoted(name));
        return kPlaceholderSlot;
    }
    mItObject = NamedSlot(mObjectNames, name);
    if (mItObject == 0)
        ScriptError("No such object or reference" + Quoted(name));
    return mItObject;
}

// Leaves mItObject and mObjectNamed alone, so a probe does not change what "it" means to the
// script. An undefined "it" needs no test of its own, as mItObject is then already the -1 of a
// miss.
int Quest::FindObjSilent(const std::string& name)
{
    if (name == "it")
        return mItObject;
    if (!name.empty() && name[0] == '*') {
        int reference = FindReference(name, false);
        return reference >= 0 ? mReferences[reference].mObject : -1;
    }
    int slot = NamedSlot(mObjectNames, name);
    return slot == 0 ? -1 : slot;
}

// The result is an index into mReferences, not an object slot; callers read mObject from it. With
// report set, a miss gives kPlaceholderReference, so the result can be used as an index without a
// test; without it, the caller must check for -1.
int Quest::FindReference(const std::string& name, bool report)
{
    int found = WalkNames(mReferenceCount, name, [this](int i) -> const std::string& { return mReferences[i].mName; });
    if (found >= 0)
        return found;
    if (!report)
        return -1;
    ScriptError("No such reference " + Quoted(name));
    return kPlaceholderReference;
}

// Returns a position in mObjZBuf, not a slot of mObjects as find_obj does, so the two results must
// not be mixed. A "*" name is first turned into the name of the object it stands for, and "it" has
// no special meaning here.
int Quest::FindObject(const std::string& name)
{
    std::string wanted = name;
    if (!name.empty() && name[0] == '*') {
        int object = mReferences[FindReference(name, true)].mObject;
        // A reference can hold a number outside the table, so the range is checked before the
        // record is touched.
        wanted = object >= 0 && object < kQuestObjectCapacity ? mObjects[object].mName : std::string();
    }
    int place = WalkNames(mObjectCount, wanted, [this](int i) -> const std::string& { return mObjZBuf[i]->mName; });
    if (place >= 0)
        return place;
    ScriptError("No such object " + Quoted(name));
    return kPlaceholderSlot;
}

// Gives null for an unknown name without a script error. The upper bound matters for "*" names,
// whose stored object number FindObjSilent passes on unchecked.
QuestObject* Quest::GetObjectRecord(const std::string& name)
{
    int slot = FindObjSilent(name);
    if (slot < 0 || slot >= kQuestObjectCapacity)
        return nullptr;
    return &mObjects[slot];
}

// Unlike the other reporting lookups, this one returns -1 after its error, so the result must be
// tested before it is used as an index.
int Quest::FindSound(const std::string& name)
{
    int slot = WalkNames(mSoundCount, name, [this](int i) -> const std::string& { return mSounds[i].mName; });
    if (slot >= 0)
        return slot;
    ScriptError("No such sound " + Quoted(name));
    return -1;
}

int Quest::FindCounter(const std::string& name)
{
    int slot = NamedSlot(mApp->mCounterMap, name);
    if (slot > 0)
        return slot;
    ScriptError("No such counter " + Quoted(name));
    return kPlaceholderSlot;
}

int Quest::FindCounterSilent(const std::string& name)
{
    if (mApp->mCounterMap.empty())
        return -1;
    int slot = NamedSlot(mApp->mCounterMap, name);
    return slot > 0 ? slot : -1;
}

int Quest::FindList(const std::string& name)
{
    int slot = NamedSlot(mListNames, name);
    if (slot > 0)
        return slot;
    ScriptError("No such list " + Quoted(name));
    return kPlaceholderSlot;
}

int Quest::FindListSilent(const std::string& name)
{
    if (mListNames.empty())
        return -1;
    int slot = NamedSlot(mListNames, name);
    return slot > 0 ? slot : -1;
}

// With report set, a miss returns kPlaceholderSlot after the error; without it, the miss is a
// silent -1.
int Quest::FindTimer(const std::string& name, bool report)
{
    int slot = WalkNames(mTimerCount, name, [this](int i) -> const std::string& { return mTimers[i].mName; });
    if (slot >= 0)
        return slot;
    if (!report)
        return -1;
    ScriptError("No such timer" + Quoted(name));
    return kPlaceholderSlot;
}

// Remembers the result for "$it", also on a miss, which leaves both the result and mItString at 0.
// An undefined "$it" returns kPlaceholderSlot instead.
int Quest::FindString(const std::string& name)
{
    if (name == "$it") {
        if (mItString == -1) {
            ScriptError("'$it' string is not defined");
            return kPlaceholderSlot;
        }
        return mItString;
    }
    int slot = NamedSlot(mStringNames, name);
    if (slot == 0)
        ScriptError("No such string " + Quoted(name));
    mItString = slot;
    return slot;
}

int Quest::FindStringSilent(const std::string& name)
{
    int slot = NamedSlot(mStringNames, name);
    return slot > 0 ? slot : -1;
}

QuestString* Quest::GetStringRecord(const std::string& name)
{
    int slot = FindStringSilent(name);
    return slot < 0 ? nullptr : &mStrings[slot];
}

// A known name keeps its slot but has all its fields set back, so making a string again also drops
// its place, opacity and fade. New names take the next slot, which must be above 0 because the
// lookups read slot 0 as a miss.
void Quest::MakeString(const std::string& name, const std::string& text)
{
    int slot;
    auto found = mStringNames.find(name);
    if (found != mStringNames.end()) {
        slot = found->second;
    } else {
        // The last slot stays the placeholder that failed lookups hand out.
        if (mStringCount >= kPlaceholderSlot) {
            ScriptError("Warning: max number of strings reached.");
            // With "$it" undefined, statements that follow get an error instead of changing the
            // string made before this one.
            mItString = -1;
            return;
        }
        slot = mStringCount++;
    }
    QuestString& s = mStrings[slot];
    s.mText = text;
    s.mX = 0;
    s.mY = 0;
    s.mWrapWidth = 800;
    s.mOpacity = 0.0;
    s.mFadeStep = 0.0;
    s.mFontIndex = 0;
    s.mColor = mTextColor;
    s.mJustify = mTextJustify;
    s.mName = name;
    mItString = slot;
    mStringNames[name] = slot;
    // Warns as soon as the last free slot is taken: filling slot 1022 brings the count to 1023.
    // The string just made is still stored.
    if (mStringCount >= kPlaceholderSlot)
        ScriptError("Warning: max number of strings reached.");
}

} // namespace Lumo
