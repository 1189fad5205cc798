// The words that show and hide objects and strings, change the drawing order,
// and keep the inventory: its list, its slots, and its passage into the next
// quest through "_INV_" notes.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <algorithm>
#include <vector>

namespace Lumo {

namespace {

// A saved item becomes the note "_INV_", its number, "_" and its name, such as "_INV_1_key".
// SaveInventory writes this form and LoadInventory takes it apart, so a change to the prefix or
// the order of the parts must be made in both.
constexpr const char* kInventoryNotePrefix = "_INV_";

bool Show(Quest& q, int count)
{
    // The count includes the command word itself, so "show lamp" has a count of 2 and the name is
    // word 1.
    if (count < 2) {
        q.ScriptError("No name for showing");
        return true;
    }
    const std::string& name = q.mWords[1];
    // This word is tested before any lookup, so it acts on the inventory's own flag and never
    // reaches an object of the same name.
    if (name == "inventory") {
        q.mInventoryShown = true;
    } else if (IsStringVariableName(name)) {
        q.mStrings[q.FindString(name)].mOpacity = 1.0;
    } else {
        QuestObject* object = q.FindObjRecord(name);
        object->mVisible = true;
        object->mOpacity = 1.0;
    }
    return true;
}

bool Hide(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No name for hiding");
        return true;
    }
    const std::string& name = q.mWords[1];
    if (name == "inventory") {
        q.mInventoryShown = false;
    } else if (IsStringVariableName(name)) {
        q.mStrings[q.FindString(name)].mOpacity = 0.0;
    } else {
        QuestObject* object = q.FindObjRecord(name);
        object->mVisible = false;
        object->mOpacity = 0.0;
        int held = q.mHeldObject;
        // The range test comes first because mHeldObject is -1 when nothing is held. The match is
        // by address, so only hiding the very object in hand drops it.
        if (held >= 0 && held < kQuestObjectCapacity && &q.mObjects[held] == object) {
            q.AddMessage(object->mName + "_is_dropped");
            q.mHeldObject = -1;
            q.mHeldAtPress = -1;
        }
    }
    return true;
}

// The object's place in the drawing order, or -1 after the lookup missed.
int DrawPlace(Quest& q, const std::string& word)
{
    QuestObject* object = q.FindObjRecord(word);
    // The place comes from the name in the record that was found, and it is checked against both
    // limits because callers use it as an index into mObjZBuf.
    int place = q.FindObject(object->mName);
    if (place < 0 || place >= q.mObjectCount || place >= kQuestObjectCapacity)
        return -1;
    return place;
}

// Moves the entry at place p to place t, shifting the ones between by one.
void MovePlace(Quest& q, int p, int t)
{
    // Both places must be valid indexes. With the order A B C D, moving 1 to 3 gives A C D B, and
    // moving 3 to 1 gives A D B C; equal places change nothing.
    QuestObject** order = q.mObjZBuf;
    if (p < t)
        std::rotate(order + p, order + p + 1, order + t + 1);
    else if (t < p)
        std::rotate(order + t, order + p, order + p + 1);
}

bool ToFrontAt(Quest& q, int count, bool belowPanel)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    int p = DrawPlace(q, q.mWords[1]);
    if (p < 0)
        return true;
    int t = q.mObjectCount - 1;
    if (belowPanel && q.mMainBoardMade) {
        for (int place = 0; place < q.mObjectCount; place++) {
            if (q.mObjZBuf[place]->mName == "_MAIN_PANEL") {
                // Taking the object out from below the panel and putting it back at place - 1
                // leaves the panel where it was. With the panel at 4, an object from place 1 lands
                // at 3, right beneath it.
                t = place - 1;
                break;
            }
        }
    }
    // Movement is only towards the front, so an object already above the panel, or the panel
    // itself, keeps its place.
    if (p < t)
        MovePlace(q, p, t);
    return true;
}

bool ToFront(Quest& q, int count)
{
    return ToFrontAt(q, count, true);
}

bool ToFrontReal(Quest& q, int count)
{
    return ToFrontAt(q, count, false);
}

bool Put(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("'put' requires two objects and a preposition: 'under' or 'over'");
        return true;
    }
    bool under = q.mWords[2] == "under";
    if (!under && q.mWords[2] != "over")
        q.ScriptError("Only 'under' and 'over' allowed in 'put'");
    int p = DrawPlace(q, q.mWords[1]);
    int other = DrawPlace(q, q.mWords[3]);
    if (p < 0 || other < 0)
        return true;
    // The target t is worked out as if the object came from below, where its removal shifts the
    // other one down. With A B C D, "put A under D" gives t = 2 and B C A D. Coming from above
    // there is no such shift, hence t + 1: "put D under B" gives t = 0, a move to 1 and A D B C.
    int t = under ? other - 1 : other;
    if (p < t)
        MovePlace(q, p, t);
    else if (t < p)
        MovePlace(q, p, t + 1);
    return true;
}

bool Invent(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No name for putting to inventory");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mInInventory = true;
    if (!AppendToInventory(q, object))
        return true;
    // The layout runs after the append and before the slot position is read, so that the new item
    // is counted in it. If the append returns false, the object keeps its old position.
    q.LayoutInventory();
    object->mX = object->mSlotX;
    object->mY = object->mSlotY;
    object->mCorners[0].x = object->mSlotX;
    object->mCorners[0].y = object->mSlotY;
    return true;
}

bool Deinvent(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No name for droping from inventory");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    object->mInInventory = false;
    RemoveFromInventory(q, object);
    return true;
}

bool SetSlot(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("Not enought data for reseting inventory slot position");
        return true;
    }
    // The zeros are starting values: a number that GetIntParam leaves unset stays 0 and fails the
    // range check below.
    int n = 0, x = 0, y = 0;
    q.GetIntParam(q.mWords[1], n);
    q.GetIntParam(q.mWords[2], x);
    q.GetIntParam(q.mWords[3], y);
    if (n < 1 || n > kInventorySlotCount) {
        q.ScriptError(FormatString("Inventory slot %d does not exist: the slots are 1 to %d", n, kInventorySlotCount));
        return true;
    }
    // Scripts count slots from 1 and the array from 0. Only the table changes here; no item is
    // moved by this word.
    q.mInventorySlots[n - 1] = Point(x, y);
    return true;
}

bool ResetSlots(Quest& q, int)
{
    std::copy(q.mApp->mInvSlots, q.mApp->mInvSlots + kInventorySlotCount, q.mInventorySlots);
    return true;
}

bool MergeSlots(Quest& q, int count)
{
    int n = 1;
    if (count >= 2)
        q.GetIntParam(q.mWords[1], n);
    // The limit is kSlotCapacity, not kInventorySlotCount, because n picks an entry of the
    // application's table. That one point then fills all of the quest's slots.
    if (n < 1 || n > kSlotCapacity) {
        q.ScriptError(FormatString("Inventory place %d does not exist: the places are 1 to %d", n, kSlotCapacity));
        return true;
    }
    std::fill(q.mInventorySlots, q.mInventorySlots + kInventorySlotCount, q.mApp->mInvSlots[n - 1]);
    return true;
}

bool Reinventorize(Quest& q, int)
{
    q.ReinventorizeSlots();
    return true;
}

// The key is what entries are sorted by: the slot's x when saving, the number read from the note
// when loading.
struct InventoryEntry {
    int mKey;
    std::string mName;
};

bool SaveInventory(Quest& q, int)
{
    std::vector<InventoryEntry> entries;
    int listed = std::clamp(q.mInventoryCount, 0, kQuestObjectCapacity);
    for (int i = 0; i < listed; i++) {
        const QuestObject* object = q.mInventoryList[i];
        if (object && object->mVisible)
            entries.push_back({TruncateToInt(object->mSlotX), object->mName});
    }
    // Numbers follow the slots from left to right, not the list order: hammer at x 300 and key at
    // x 120 become "_INV_0_key" and "_INV_1_hammer". The sort is stable, so items sharing one x,
    // as after merge_slots, keep their list order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const InventoryEntry& a, const InventoryEntry& b) { return a.mKey < b.mKey; });
    for (size_t i = 0; i < entries.size(); i++)
        q.Execute(FormatString("note %s%d_%s", kInventoryNotePrefix, int(i), entries[i].mName.c_str()));
    return true;
}

bool LoadInventory(Quest& q, int)
{
    const std::string prefix = kInventoryNotePrefix;
    std::vector<InventoryEntry> entries;
    int notes = std::clamp(q.mNoteCount, 0, kQuestNoteCapacity);
    for (int i = 0; i < notes; i++) {
        const std::string& note = q.mNotes[i];
        if (note.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Only the first underscore after the prefix separates, so "_INV_2_old_key" gives the
        // number 2 and the name "old_key". Without a separator the rest is taken as the number and
        // the name is empty.
        size_t separator = note.find('_', prefix.size());
        std::string number = note.substr(prefix.size(), separator - std::min(separator, prefix.size()));
        std::string name = separator == std::string::npos ? std::string() : note.substr(separator + 1);
        entries.push_back({0, name});
        q.GetIntParam(number, entries.back().mKey);
    }
    // Forgetting waits until all notes are read, since it changes the list that the loop above
    // walks by index.
    for (const InventoryEntry& entry : entries)
        q.Execute(FormatString("forget %s%d_%s", prefix.c_str(), entry.mKey, entry.mName.c_str()));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const InventoryEntry& a, const InventoryEntry& b) { return a.mKey < b.mKey; });

    std::fill(q.mInventoryList, q.mInventoryList + kQuestObjectCapacity, nullptr);
    q.mInventoryCount = 0;
    int objects = std::clamp(q.mObjectCount, 0, kQuestObjectCapacity);
    for (int i = 1; i < objects; i++) {
        if (!q.mObjects[i].mInInventory)
            continue;
        // The name is copied because the two commands run on the object it belongs to.
        std::string name = q.mObjects[i].mName;
        q.Execute("deinvent " + name);
        q.Execute("hide " + name);
    }

    int slot = 0;
    for (const InventoryEntry& entry : entries) {
        for (int i = 0; i < objects; i++) {
            QuestObject& object = q.mObjects[i];
            if (object.mName != entry.mName)
                continue;
            object.mInInventory = true;
            AppendToInventory(q, &object);
            q.LayoutInventory();
            // Past the last slot an item keeps its place.
            if (slot < kInventorySlotCount) {
                double x = q.mInventorySlots[slot].x;
                double y = q.mInventorySlots[slot].y - object.mHeight / 2;
                object.mX = object.mSlotX = object.mMoveToX = object.mSlideTargetX = x;
                // The current, slot, move and slide positions are all set alike, and the
                // countdowns cleared, so the item appears in place with no slide left to finish.
                // This must follow LayoutInventory, whose slot position it replaces. A slot y of
                // 500 and a height of 80 give 460.
                object.mY = object.mSlotY = object.mMoveToY = object.mSlideTargetY = y;
                object.mCorners[0].x = x;
                object.mCorners[0].y = y;
                object.mSlideCountdown = 0.0;
                object.mPickCountdown = 0.0;
            }
            q.Execute("show " + entry.mName);
            // The slot advances per object found, not per note, so a note whose object is absent
            // from this quest leaves no gap.
            slot++;
        }
    }
    return true;
}

// Every handler here returns true, even after a script error, so a bad statement does not end the
// run the way no_more does.
const CommandWord kWords[] = {
    {"show", 94, Show},
    {"hide", 95, Hide},
    {"to_front", 96, ToFront},
    {"to_front_real", 97, ToFrontReal},
    {"put", kNoCounterSlot, Put},
    {"invent", 98, Invent},
    {"deinvent", 99, Deinvent},
    {"set_slot", 100, SetSlot},
    {"reset_slots", 101, ResetSlots},
    {"merge_slots", 102, MergeSlots},
    {"reinventorize", 103, Reinventorize},
    {"save_inventory", kNoCounterSlot, SaveInventory},
    {"load_inventory", kNoCounterSlot, LoadInventory},
};

} // namespace

CommandFamily InventoryCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
