// The words that create scene objects, the places of the panel, spot and
// tutorial tip in the drawing order, hit masks, parent links, and the member
// sets of groups and hint sets with their queries.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/commands/PictureHelpers.h"
#include "quest/script/ScriptPaths.h"

#include <algorithm>
#include <vector>

namespace Lumo {

namespace {

// The number of swaps is fixed, whatever the size of the group being shuffled.
constexpr int kShuffleSwaps = 1000;

// The object that creation just made ("it"), or null when the table refused.
QuestObject* Created(Quest& q)
{
    // The creating functions below call MakeObject and then read its result through mItObject, so
    // no other lookup may come between the two.
    if (q.mItObject < 0 || q.mItObject >= kQuestObjectCapacity)
        return nullptr;
    return &q.mObjects[q.mItObject];
}

// load and reload: the picture, the name ("as" form from four words on) and
// the flag word after the name.
bool LoadPicture(Quest& q, int count, bool fresh)
{
    if (count < 2) {
        q.ScriptError(fresh ? "No name for an object reloading" : "No name for an object loading");
        return true;
    }
    std::string picture = q.mWords[1];
    std::string name = picture;
    // The flag follows the picture in the short form, "load a 32bit", and the name in the long
    // one, "load a as b 32bit". With only three words, "load a as" takes "as" for the flag and
    // reports it as not supported.
    int flagWord = 2;
    if (count >= 4 && q.mWords[2] == "as") {
        name = q.mWords[3];
        flagWord = 4;
    }
    bool fullAlpha = false;
    // An empty flag word is passed over silently; an unknown one is reported, and the object is
    // still made without full alpha.
    if (count > flagWord && !q.mWords[flagWord].empty()) {
        if (q.mWords[flagWord] == "32bit")
            fullAlpha = true;
        else
            q.ScriptError(FormatString("Not supported flag: %s for loading. Only '32bit' supported",
                                       q.mWords[flagWord].c_str()));
    }
    // A reload of a name whose object holds a copy that nothing else shows
    // frees that copy: the new one takes its entry, and the object the name
    // meant before keeps no picture.
    QuestObject* before = fresh ? q.GetObjectRecord(name) : nullptr;
    // Decided before MakeObject runs, because afterwards the name may stand for the new object.
    QuestBitmap* replacing = before && OwnsPictureAlone(q, *before) ? before->mBitmap : nullptr;
    q.MakeObject(picture.c_str(), name, fullAlpha, fresh, replacing);
    const QuestObject* made = Created(q);
    // The old record is emptied only if the new object took over its bitmap and is a different
    // record. If creation reused the same record, clearing it would wipe the picture just loaded.
    if (replacing && made && made != before && made->mBitmap == replacing) {
        before->mImage = nullptr;
        before->mBitmap = nullptr;
        before->mWidth = 0;
        before->mHeight = 0;
    }
    return true;
}

bool Load(Quest& q, int count)
{
    return LoadPicture(q, count, false);
}

bool Reload(Quest& q, int count)
{
    return LoadPicture(q, count, true);
}

void SetCreatedKind(Quest& q, int tag, int special)
{
    // Does nothing when creation left no valid slot in mItObject.
    if (QuestObject* object = Created(q)) {
        object->mGroupTag = tag;
        object->mSpecialKind = special;
    }
}

// A hint set with a picture. The three-word form "load_hint picture as"
// names nothing, so it creates nothing, as does a third word other than "as".
bool LoadHint(Quest& q, int count)
{
    // The three-word test also guards the read of mWords[3] below, which is the name only when a
    // fourth word is present.
    if (count < 2 || (count == 3 && q.mWords[2] == "as")) {
        q.ScriptError("No name for a hint loading");
        return true;
    }
    std::string picture = q.mWords[1];
    std::string name = picture;
    if (count >= 3) {
        if (q.mWords[2] != "as") {
            q.ScriptError("no \"as\" in loading");
            return true;
        }
        name = q.mWords[3];
    }
    q.MakeObject(picture.c_str(), name, false, false);
    SetCreatedKind(q, kHintSet, 0);
    return true;
}

// make, make_group and make_hint: an object without a picture.
bool MakeEmpty(Quest& q, int count, int tag)
{
    if (count < 2) {
        q.ScriptError("No name for an object while making");
        return true;
    }
    std::string name = q.mWords[1];
    q.MakeObject(nullptr, name, false, false);
    SetCreatedKind(q, tag, 0);
    return true;
}

bool Make(Quest& q, int count)
{
    return MakeEmpty(q, count, kPlainObject);
}

bool MakeGroup(Quest& q, int count)
{
    return MakeEmpty(q, count, kObjectGroup);
}

bool MakeHint(Quest& q, int count)
{
    return MakeEmpty(q, count, kHintSet);
}

bool MakeMainBoard(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 1, 1))
        return true;
    q.MakeObject(nullptr, "_MAIN_PANEL", false, false);
    // The object has no picture; mSpecialKind marks it as the panel's place in the drawing order.
    SetCreatedKind(q, kPlainObject, kPanelPlace);
    q.mMainBoardMade = true;
    // There may be no panel yet. The button is reset with true from quest index 1 on and with
    // false for index 0.
    if (MainPanel* panel = q.mApp->mMainPanel)
        panel->ResetHintButton(q.mApp->mQuestIndex >= 1);
    return true;
}

bool MakeSpecObj(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    const std::string& kind = q.mWords[1];
    if (kind == "spot") {
        // Like the main board's object, this one and the one for the tip have no picture and are
        // told apart by mSpecialKind.
        q.MakeObject(nullptr, "_SPOT", false, false);
        SetCreatedKind(q, kPlainObject, kSpotPlace);
    } else if (kind == "tut_dlg") {
        q.MakeObject(nullptr, "_TUT_DLG", false, false);
        SetCreatedKind(q, kPlainObject, kTipPlace);
    } else {
        std::string statement = q.mWords[0] + " " + kind;
        q.ScriptError(FormatString("Unknown parameter '%s' in command '%s'.", kind.c_str(), statement.c_str()));
    }
    return true;
}

bool AddMask(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("No name set for a mask");
        return true;
    }
    // Tested before the word is joined to mFolder and loaded, so a path that leads out of the data
    // folder never reaches GetBitmap.
    if (!StaysInDataFolder(q.mFolder, q.mWords[2])) {
        q.ScriptError(OutsideDataError(q.mWords[2], "'" + q.mWords[0] + "'"));
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    QuestBitmap* mask = q.GetBitmap(q.mFolder + q.mWords[2], false);
    object->mHitMask = mask ? mask->mImage : nullptr;
    if (object->mHitMask) {
        // A loaded mask switches the pixel test off; a later use_alpha_mask switches it on again.
        object->mUseHitMask = true;
        object->mPixelTest = false;
    }
    return true;
}

bool UseAlphaMask(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'use_alpha_mask' requires an object name. And it can set trashold for alpha too");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mPixelTest = true;
    // Without a third word the threshold keeps the value it had.
    if (count >= 3)
        q.GetDoubleParam(q.mWords[2], object->mAlphaThreshold);
    return true;
}

bool SetParent(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'set_parent' requires two names: for an object and for its parent");
        return true;
    }
    if (IsStringVariableName(q.mWords[1]) || IsStringVariableName(q.mWords[2])) {
        q.ScriptError("'set_parent' doesn't parentize strings in this version");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    // "it" is saved and put back around the parent's lookup, so after this statement it still
    // stands as the child's lookup left it and does not move to the parent.
    int it = q.mItObject;
    int parent = q.find_obj(q.mWords[2]);
    q.mItObject = it;
    // The parent is kept as a slot number, not as a pointer; clear_parent sets it to -1 for none.
    object->mParent = parent;
    // Set again by each set_parent, so a link that was "obedient" before loses that mode unless
    // the word is repeated.
    object->mInheritParent = true;
    if (count >= 4) {
        if (q.mWords[3] == "obedient")
            object->mInheritParent = false;
        else
            q.ScriptError("You can only set 'obedient' mode for 'set_parent' or none");
    }
    return true;
}

bool ClearParent(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No object set for 'clear_parent'");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    bool jumpy = false;
    if (count >= 3) {
        if (q.mWords[2] == "jumpy")
            jumpy = true;
        else
            q.ScriptError("You can only set 'jumpy' mode for 'clear_parent' or none");
    }
    // Jumpy keeps the stored coordinates, now taken as absolute ones.
    if (!jumpy && object->mParent >= 0 && object->mParent < kQuestObjectCapacity)
        object->ResetTransform(q.mObjects[object->mParent]);
    // The link is cut last, because the ResetTransform call above finds the parent's record
    // through it.
    object->mParent = -1;
    return true;
}

bool HasMember(const QuestObject& set, const QuestObject* member)
{
    // The stored count is clamped so that the search stays inside the fixed member array.
    int count = std::clamp(set.mMemberCount, 0, kGroupMemberCapacity);
    return std::find(set.mMembers, set.mMembers + count, member) != set.mMembers + count;
}

// The set word 2 names when it has the wanted kind; otherwise reports and
// gives null.
QuestObject* FindSet(Quest& q, const std::string& word, int tag)
{
    // FindObjRecord never gives null, so the kind can be tested at once; for an unknown name it is
    // the placeholder's kind that is tested.
    QuestObject* set = q.FindObjRecord(word);
    if (set->mGroupTag == tag)
        return set;
    q.ScriptError("Group setting error: object " + set->mName + (tag == kObjectGroup ? " is not a group" : " is not a hint"));
    return nullptr;
}

// set_group and set_hint.
bool AddToSet(Quest& q, int count, int tag)
{
    if (count < 3) {
        q.ScriptError(tag == kObjectGroup ? "No data for setting group" : "No data for setting hint");
        return true;
    }
    QuestObject* member = q.FindObjRecord(q.mWords[1]);
    QuestObject* set = FindSet(q, q.mWords[2], tag);
    // FindSet has already reported a wrong kind, and adding a member twice is silently accepted,
    // so each object stands in a set at most once.
    if (!set || HasMember(*set, member))
        return true;
    if (set->mMemberCount >= kGroupMemberCapacity) {
        q.ScriptError(FormatString("The %s %s already has %d members", tag == kObjectGroup ? "group" : "hint",
                                   set->mName.c_str(), kGroupMemberCapacity));
        return true;
    }
    // Members are stored as addresses of records in mObjects, and the membership tests compare
    // these addresses, not names.
    set->mMembers[set->mMemberCount++] = member;
    return true;
}

bool SetGroup(Quest& q, int count)
{
    return AddToSet(q, count, kObjectGroup);
}

bool SetHint(Quest& q, int count)
{
    return AddToSet(q, count, kHintSet);
}

bool RemoveFromSet(Quest& q, int count, int tag)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    QuestObject* member = q.FindObjRecord(q.mWords[1]);
    if (QuestObject* set = FindSet(q, q.mWords[2], tag))
        set->RemoveMember(member);
    return true;
}

bool RemoveFromGroup(Quest& q, int count)
{
    return RemoveFromSet(q, count, kObjectGroup);
}

bool RemoveHint(Quest& q, int count)
{
    // The countdown is cleared first, so this happens even when the statement is then refused for
    // its word count or for naming something that is not a hint.
    q.mHintCountdown = 0.0;
    return RemoveFromSet(q, count, kHintSet);
}

bool RemoveHintFromAll(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'remove_hint_from_all' requires hint name");
        return true;
    }
    QuestObject* set = q.FindObjRecord(q.mWords[1]);
    if (set->mGroupTag == kHintSet) {
        // The whole array is cleared, not just the used part, so no old pointer stays behind the
        // count.
        std::fill(set->mMembers, set->mMembers + kGroupMemberCapacity, nullptr);
        set->mMemberCount = 0;
    } else {
        q.ScriptError("Hint removing error: object " + set->mName + " is not a hint");
    }
    // The countdown and both hint choices are reset even when the name was not a hint set and only
    // the error was reported.
    q.mHintCountdown = 0.0;
    q.mHintChosen = -1;
    q.mHintLastChosen = -1;
    return true;
}

bool GetGroupObjName(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'get_group_obj_name' requires group name and a number of object");
        return true;
    }
    QuestObject* group = q.FindObjRecord(q.mWords[1]);
    int n = 0;
    q.GetIntParam(q.mWords[2], n);
    int members = std::clamp(group->mMemberCount, 0, kGroupMemberCapacity);
    // Numbers start at 1: in a group of three, 1 to 3 give a name, while 0 or 4 empties the query
    // without an error. The object's kind is not checked, so a hint set answers as well.
    if (n < 1 || n > members || !group->mMembers[n - 1])
        q.mQuery.clear();
    else
        q.mQuery = group->mMembers[n - 1]->mDisplayName;
    return true;
}

// The display name of the first object from slot 1 on, other than the
// excluded one, whose members hold the object; "NONE" when there is none.
void QueryHolder(Quest& q, const QuestObject* member, const QuestObject* excluded)
{
    // Slot 0 is skipped, and the lowest slot wins when several sets hold the object. The holder's
    // kind is not tested, so a hint set can be the answer to get_group_name.
    int objects = std::clamp(q.mObjectCount, 0, kQuestObjectCapacity);
    for (int i = 1; i < objects; i++) {
        const QuestObject& holder = q.mObjects[i];
        if (&holder != excluded && HasMember(holder, member)) {
            q.mQuery = holder.mDisplayName;
            return;
        }
    }
    q.mQuery = "NONE";
}

bool GetGroupName(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'get_group_name' requires object name");
        // The query is set on the error path too, so a script that reads it does not find the
        // answer to an earlier question.
        q.mQuery = "NONE";
        return true;
    }
    QueryHolder(q, q.FindObjRecord(q.mWords[1]), nullptr);
    return true;
}

bool GetGroupNameButNot(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'get_group_name_but_not' requires the excluded group's name and the object name");
        q.mQuery = "NONE";
        return true;
    }
    // The excluded group comes first in the statement and the object second, the reverse of the
    // order in which QueryHolder takes them.
    QuestObject* excluded = q.FindObjRecord(q.mWords[1]);
    QueryHolder(q, q.FindObjRecord(q.mWords[2]), excluded);
    return true;
}

bool ShowOnly(Quest& q, int count)
{
    // Exactly six words make the extended form, "show_only 3 or 5 from g", where the smaller
    // number, 3, is used. With four or five words the short form is read, and a fifth word is
    // ignored.
    if (count < 4) {
        q.ScriptError("No data for 'show_only' command.");
        return true;
    }
    int shown = 0;
    q.GetIntParam(q.mWords[1], shown);
    std::string groupWord;
    if (count == 6) {
        // A wrong connector is reported, but the command goes on with the words at their usual
        // positions.
        if (q.mWords[2] != "or")
            q.ScriptError("There should be 'or' in an extended 'show_only'");
        int other = 0;
        q.GetIntParam(q.mWords[3], other);
        shown = std::min(shown, other);
        if (q.mWords[4] != "from")
            q.ScriptError("There should be 'from' in an extended 'show_only'");
        groupWord = q.mWords[5];
    } else {
        if (q.mWords[2] != "from")
            q.ScriptError("There should be 'from' in a 'show_only'");
        groupWord = q.mWords[3];
    }
    QuestObject* group = q.FindObjRecord(groupWord);
    int members = std::clamp(group->mMemberCount, 0, kGroupMemberCapacity);
    // An empty group must stop here: the shuffle below reads the first entry and draws a place
    // among the members.
    if (members == 0)
        return true;
    // The shuffle works on a copy, so the group keeps its own order and the numbers
    // get_group_obj_name uses stay the same.
    std::vector<QuestObject*> shuffled(group->mMembers, group->mMembers + members);
    // Each step trades the first entry with a randomly drawn one, which may be the first itself.
    for (int i = 0; i < kShuffleSwaps; i++)
        std::swap(shuffled[0], shuffled[Rand(members)]);
    for (int i = 0; i < members; i++) {
        if (!shuffled[i])
            continue;
        // With five members and shown at 2, the first two of the shuffled copy become visible at
        // opacity 1 and the other three hidden at 0. Zero or less hides the whole group, and a
        // number past its size shows it all.
        bool visible = i < shown;
        shuffled[i]->mVisible = visible;
        shuffled[i]->mOpacity = visible ? 1.0 : 0.0;
    }
    return true;
}

// Related words may share a counter slot: load and reload both raise 112, and the two
// get_group_name words raise the same one as set_group.
const CommandWord kWords[] = {
    {"load", 112, Load},
    {"reload", 112, Reload},
    {"load_hint", 113, LoadHint},
    {"make", 114, Make},
    {"make_main_board", 116, MakeMainBoard},
    {"make_spec_obj", kNoCounterSlot, MakeSpecObj},
    {"make_group", 117, MakeGroup},
    {"make_hint", 118, MakeHint},
    {"add_mask", 119, AddMask},
    {"use_alpha_mask", 120, UseAlphaMask},
    {"set_parent", 122, SetParent},
    {"clear_parent", 125, ClearParent},
    {"set_group", 126, SetGroup},
    {"remove_from_group", 127, RemoveFromGroup},
    {"set_hint", 129, SetHint},
    {"remove_hint", 130, RemoveHint},
    {"remove_hint_from_all", 130, RemoveHintFromAll},
    {"get_group_obj_name", kNoCounterSlot, GetGroupObjName},
    {"get_group_name", 126, GetGroupName},
    {"get_group_name_but_not", 126, GetGroupNameButNot},
    {"show_only", 128, ShowOnly},
};

} // namespace

CommandFamily CreationCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
