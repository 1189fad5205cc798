// Showing and hiding, the drawing order, and the inventory words.
#include "support/QuestFixture.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// Runs the statements for visibility, drawing order and the inventory one at a time and checks the
// state they leave in the quest: object fields, the depth buffer, the inventory list, the notes,
// the posted messages and the error boxes. The helpers turn the quest's arrays into lists of
// names, so an expectation reads as an order. Reading errors or posts also empties them, so a test
// reads them once to drop what its setup caused and again after the statements it checks. Several
// tests plant odd values in fields first, so that an unwanted write, or a missing one, shows up.
class InventoryCommandsTest : public QuestFixture {
protected:
    // An unknown name records a failure but doesn't stop the test: the placeholder slot is
    // returned so that the reference stays valid for the caller.
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
    // The drawing order after NULL_OBJ.
    Texts Order() const
    {
        Texts names;
        // A later place is nearer the front, which is why to_front moves a name towards the end of
        // this list.
        for (int place = 1; place < mQuest->mObjectCount; place++)
            names.push_back(mQuest->mObjZBuf[place]->mName);
        return names;
    }
    Texts Inventory() const
    {
        Texts names;
        for (int i = 0; i < mQuest->mInventoryCount; i++)
            names.push_back(mQuest->mInventoryList[i]->mName);
        return names;
    }
    // Copies only the first mNoteCount entries, so setting that count to 0 is enough to start from
    // no notes.
    Texts Notes() const { return Texts(mQuest->mNotes, mQuest->mNotes + mQuest->mNoteCount); }
    void MakeSlots()
    {
        // Slots lie 50 apart on one line: index 0 is at x 100, index 1 at 150, index 31 at 1650,
        // all at y 500. The expected positions in the tests below come from these numbers.
        for (int i = 0; i < kInventorySlotCount; i++)
            mQuest->mInventorySlots[i] = Point(100 + 50 * i, 500);
    }
};

TEST_F(InventoryCommandsTest, ShowAndHideObjectsStringsAndTheInventoryBar)
{
    // An object named like the bar is made on purpose, to tell which of the two the word reaches.
    Run({"make inventory", "make door"});
    mQuest->MakeString("$s", "text");
    Exec("show $s");
    EXPECT_DOUBLE_EQ(mQuest->GetStringRecord("$s")->mOpacity, 1.0);
    Exec("hide $s");
    EXPECT_DOUBLE_EQ(mQuest->GetStringRecord("$s")->mOpacity, 0.0);

    // The word inventory is the bar, never the object of that name.
    mQuest->mInventoryShown = true;
    Exec("hide inventory");
    EXPECT_FALSE(mQuest->mInventoryShown);
    EXPECT_TRUE(Obj("inventory").mVisible);
    // The object is hidden by hand while the bar is hidden too, so a show that reached the object
    // would be noticed.
    Obj("inventory").mVisible = false;
    Exec("show inventory");
    EXPECT_TRUE(mQuest->mInventoryShown);
    EXPECT_FALSE(Obj("inventory").mVisible);

    Exec("hide door");
    EXPECT_FALSE(Obj("door").mVisible);
    EXPECT_DOUBLE_EQ(Obj("door").mOpacity, 0.0);
    // A partial opacity shows that the word sets the full value and doesn't just flip the visible
    // flag.
    Obj("door").mOpacity = 0.3;
    Exec("show door");
    EXPECT_TRUE(Obj("door").mVisible);
    EXPECT_DOUBLE_EQ(Obj("door").mOpacity, 1.0);

    Run({"show", "hide"});
    EXPECT_EQ(TakeErrors(), (Texts{"No name for showing", "No name for hiding"}));
}

TEST_F(InventoryCommandsTest, HidingTheHeldObjectDropsItOnce)
{
    Run({"make key", "make door"});
    // Both held fields point at the key, since hiding has to reset both to -1. The door isn't
    // held, so hiding it posts nothing, and the second hide of the key finds no held object to
    // drop.
    mQuest->mHeldObject = mQuest->mHeldAtPress = Obj("key").mIndex;
    TakePosted();
    Run({"hide door", "hide key", "hide key"});
    EXPECT_EQ(TakePosted(), Texts{"key_is_dropped"});
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_EQ(mQuest->mHeldAtPress, -1);
}

TEST_F(InventoryCommandsTest, DrawingOrderMoves)
{
    struct Case {
        const char* statement;
        Texts order; // a b c d e, "_MAIN_PANEL" when made
        bool panel;
    };
    // Each row starts from a b c d e. For "put a under d", a is taken out, leaving b c d e, and
    // goes in just before d: b c a d e. With "over" it lands just after d. Rows whose object is
    // already in place, or is its own target, expect no change.
    const Case cases[] = {
        {"to_front b", {"a", "c", "d", "e", "b"}, false},
        {"to_front e", {"a", "b", "c", "d", "e"}, false},
        {"to_front_real a", {"b", "c", "d", "e", "a"}, false},
        {"put a under d", {"b", "c", "a", "d", "e"}, false},
        {"put e under b", {"a", "e", "b", "c", "d"}, false},
        {"put a over d", {"b", "c", "d", "a", "e"}, false},
        {"put e over b", {"a", "b", "e", "c", "d"}, false},
        {"put a under b", {"a", "b", "c", "d", "e"}, false},
        {"put b over a", {"a", "b", "c", "d", "e"}, false},
        {"put c under c", {"a", "b", "c", "d", "e"}, false},
        {"put c over c", {"a", "b", "c", "d", "e"}, false},
        {"put e under a", {"e", "a", "b", "c", "d"}, false},
        // Below the panel; at or above that place an object stays.
        {"to_front a", {"b", "c", "a", "_MAIN_PANEL", "d", "e"}, true},
        {"to_front c", {"a", "b", "c", "_MAIN_PANEL", "d", "e"}, true},
        {"to_front e", {"a", "b", "c", "_MAIN_PANEL", "d", "e"}, true},
        {"to_front_real a", {"b", "c", "_MAIN_PANEL", "d", "e", "a"}, true},
    };
    for (const Case& c : cases) {
        // The scripts are loaded anew for each row because the row before has moved things. The
        // panel is made between c and d, which gives it the fourth place.
        LoadScripts({{"init.scr", std::string("[make a][make b][make c]") + (c.panel ? "[make_main_board]" : "") +
                                      "[make d][make e]"},
                     {"game.scr", ""}});
        TakeErrors();
        Exec(c.statement);
        EXPECT_EQ(Order(), c.order) << c.statement;
        EXPECT_TRUE(mBoxes.empty()) << c.statement;
        // Cleared so that a box from one failing row isn't counted against the next.
        mBoxes.clear();
    }
}

TEST_F(InventoryCommandsTest, DrawingOrderMovesWhoseLookupMissesChangeNothing)
{
    Run({"make a", "make b", "make c"});
    // Plants a reference that has a name but no object, a different miss from *nothing, which
    // isn't in the table at all.
    mQuest->mReferences[0].mName = "*unbound";
    mQuest->mReferenceCount = 1;
    Exec("to_front *unbound");
    mQuest->mItObject = -1;
    Run({"put it over a", "to_front_real *nothing", "put a under *unbound"});
    EXPECT_EQ(Order(), (Texts{"a", "b", "c"}));
    // Four statements give six errors: "it" and *nothing each report the name that didn't resolve
    // and then the failed object lookup, while *unbound reports only the latter.
    EXPECT_EQ(TakeErrors(), (Texts{"No such object \"\"", "'it' is not defined", "No such object \"\"",
                                   "No such object or reference\"*nothing\"", "No such object \"\"",
                                   "No such object \"\""}));

    Run({"put a b", "put a beside b", "to_front", "to_front_real a b"});
    // The count in the syntax error includes the command word: a bare to_front is 1, and
    // to_front_real with two names is 3.
    EXPECT_EQ(TakeErrors(), (Texts{"'put' requires two objects and a preposition: 'under' or 'over'",
                                   "Only 'under' and 'over' allowed in 'put'",
                                   "Syntax error: expecting 2 params. Found 1",
                                   "Syntax error: expecting 2 params. Found 3"}));
    // An unknown preposition goes on as "over".
    EXPECT_EQ(Order(), (Texts{"b", "a", "c"}));
}

TEST_F(InventoryCommandsTest, InventAndDeinvent)
{
    MakeSlots();
    Run({"make a", "make b", "make c"});
    // The height matters for the y below: slot y 500 minus half of 40 gives 480.
    Obj("b").mHeight = 40;
    Run({"invent a", "hide a", "invent b"});
    // Hiding an object doesn't take it off the list, it only loses its claim to a slot.
    EXPECT_EQ(Inventory(), (Texts{"a", "b"}));
    // The hidden a takes no slot: b gets the first, half its height up.
    const QuestObject& b = Obj("b");
    EXPECT_TRUE(b.mInInventory);
    EXPECT_DOUBLE_EQ(b.mX, 100.0);
    EXPECT_DOUBLE_EQ(b.mY, 480.0);
    EXPECT_DOUBLE_EQ(b.mCorners[0].x, 100.0);
    EXPECT_DOUBLE_EQ(b.mCorners[0].y, 480.0);

    // A second invent changes only the flag: no layout, no jump.
    Obj("b").mInInventory = false;
    // The planted x and the moved slot would both be overwritten or picked up if the second invent
    // ran the layout. The old slot x of 100 must survive as well.
    Obj("b").mX = 3.0;
    mQuest->mInventorySlots[0] = Point(900, 900);
    Exec("invent b");
    EXPECT_TRUE(Obj("b").mInInventory);
    EXPECT_DOUBLE_EQ(Obj("b").mX, 3.0);
    EXPECT_DOUBLE_EQ(Obj("b").mSlotX, 100.0);
    EXPECT_EQ(Inventory(), (Texts{"a", "b"}));

    // Deinvent leaves the object where it is.
    Obj("a").mX = 7.0;
    Run({"invent c", "deinvent a"});
    EXPECT_EQ(Inventory(), (Texts{"b", "c"}));
    EXPECT_FALSE(Obj("a").mInInventory);
    EXPECT_DOUBLE_EQ(Obj("a").mX, 7.0);
    Exec("deinvent c");
    EXPECT_EQ(Inventory(), Texts{"b"});
    EXPECT_TRUE(mBoxes.empty());

    Run({"invent", "deinvent"});
    EXPECT_EQ(TakeErrors(), (Texts{"No name for putting to inventory", "No name for droping from inventory"}));
}

TEST_F(InventoryCommandsTest, LayoutGivesNoSlotPastTheLast)
{
    MakeSlots();
    // Makes 34 visible items for 32 slots; "it" is the object just made.
    for (int i = 0; i < kInventorySlotCount + 2; i++)
        Run({"make i" + std::to_string(i), "invent it"});
    EXPECT_DOUBLE_EQ(Obj("i31").mSlotX, 100.0 + 50 * 31);
    // The 33rd and 34th keep the places they had.
    EXPECT_DOUBLE_EQ(Obj("i32").mSlotX, 0.0);
    EXPECT_DOUBLE_EQ(Obj("i33").mX, 0.0);
    Exec("reinventorize");
    EXPECT_DOUBLE_EQ(Obj("i33").mSlotX, 0.0);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(InventoryCommandsTest, SlotWords)
{
    // Gives each of the application's places its own point, so a copied slot tells which place it
    // came from.
    for (int i = 0; i < kSlotCapacity; i++)
        mApp->mInvSlots[i] = Point(i, 1000 + i);
    // Slot numbers in statements count from 1: set_slot 2 writes index 1, and its neighbours keep
    // what reset_slots copied in.
    Run({"reset_slots", "set_slot 2 300 400"});
    EXPECT_EQ(mQuest->mInventorySlots[0], Point(0, 1000));
    EXPECT_EQ(mQuest->mInventorySlots[1], Point(300, 400));
    EXPECT_EQ(mQuest->mInventorySlots[31], Point(31, 1031));

    // The numbers just outside each range are refused, and so is a slot given an x without a y.
    // The check on index 31 shows that the refused statement wrote nothing.
    Run({"set_slot 0 1 1", "set_slot 33 1 1", "set_slot 32 5", "merge_slots 0", "merge_slots 129"});
    EXPECT_EQ(TakeErrors(), (Texts{"Inventory slot 0 does not exist: the slots are 1 to 32",
                                   "Inventory slot 33 does not exist: the slots are 1 to 32",
                                   "Not enought data for reseting inventory slot position",
                                   "Inventory place 0 does not exist: the places are 1 to 128",
                                   "Inventory place 129 does not exist: the places are 1 to 128"}));
    EXPECT_EQ(mQuest->mInventorySlots[31], Point(31, 1031));

    // Merging puts all slots on one place, here number 128, which is index 127. Without a number
    // the first place is used.
    Exec("merge_slots 128");
    for (const Point& slot : mQuest->mInventorySlots)
        EXPECT_EQ(slot, Point(127, 1127));
    Exec("merge_slots");
    EXPECT_EQ(mQuest->mInventorySlots[5], Point(0, 1000));
    Exec("set_slot 32 7 8");
    EXPECT_EQ(mQuest->mInventorySlots[31], Point(7, 8));

    // Reinventorize puts every entry, hidden ones too, on its own slot.
    MakeSlots();
    // Unlike the layout done by invent, a hidden entry keeps its place in the count here: b takes
    // index 1 at 150, and c stays at 200 instead of moving up.
    Run({"make a", "make b", "make c", "invent a", "invent b", "invent c", "hide b", "reinventorize"});
    EXPECT_DOUBLE_EQ(Obj("b").mSlotX, 150.0);
    EXPECT_DOUBLE_EQ(Obj("c").mSlotX, 200.0);
    EXPECT_DOUBLE_EQ(Obj("c").mSlotY, 500.0);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(InventoryCommandsTest, SaveInventoryNotesTheVisibleItemsLeftToRight)
{
    Run({"make a", "make b_2_x", "make c", "make d", "invent a", "invent b_2_x", "invent c", "invent d",
         "hide d"});
    // The fraction is dropped before comparing, so 300.7 and 300.1 are both 300 and a stays ahead
    // of c. Compared in full, c would come first.
    Obj("a").mSlotX = 300.7;
    Obj("b_2_x").mSlotX = 100.2;
    Obj("c").mSlotX = 300.1; // equal keys keep the list order
    Exec("save_inventory");
    EXPECT_EQ(Notes(), (Texts{"_INV_0_b_2_x", "_INV_1_a", "_INV_2_c"}));
    EXPECT_TRUE(mBoxes.empty());

    // Without this the notes of the first save would still be listed and hide whether the second
    // one added any.
    mQuest->mNoteCount = 0;
    Run({"hide a", "hide b_2_x", "hide c", "save_inventory"});
    EXPECT_TRUE(Notes().empty());
}

TEST_F(InventoryCommandsTest, LoadInventoryRestoresTheNotedItemsOnTheirSlots)
{
    MakeSlots();
    Run({"make a", "make b_2_x", "make c", "make old", "invent old"});
    Obj("a").mHeight = 20;
    Obj("a").mSlideCountdown = 5.0;
    Obj("a").mPickCountdown = 5.0;
    // The notes are added out of order, so the number in the note must decide the places. One
    // names no object and has to be passed over without an error box, and "seen" must stay because
    // it isn't an inventory note.
    for (const char* note : {"seen", "_INV_1_a", "_INV_0_b_2_x", "_INV_2_missing"})
        mQuest->AddNote(note);
    mQuest->mHeldObject = Obj("old").mIndex;
    TakePosted();
    Exec("load_inventory");
    EXPECT_EQ(Notes(), Texts{"seen"});
    EXPECT_EQ(Inventory(), (Texts{"b_2_x", "a"}));
    // The earlier item left the bar and the hand.
    EXPECT_FALSE(Obj("old").mInInventory);
    EXPECT_FALSE(Obj("old").mVisible);
    EXPECT_EQ(TakePosted(), Texts{"old_is_dropped"});

    const QuestObject& a = Obj("a");
    EXPECT_TRUE(a.mInInventory);
    EXPECT_TRUE(a.mVisible);
    // The current, slot, move and slide positions must all agree, or a movement still pending
    // could carry the item off its slot. For a that is index 1: x 150, and y 500 minus half its
    // height of 20.
    for (double value : {a.mX, a.mSlotX, a.mMoveToX, a.mSlideTargetX, a.mCorners[0].x})
        EXPECT_DOUBLE_EQ(value, 150.0);
    for (double value : {a.mY, a.mSlotY, a.mMoveToY, a.mSlideTargetY, a.mCorners[0].y})
        EXPECT_DOUBLE_EQ(value, 490.0);
    EXPECT_DOUBLE_EQ(a.mSlideCountdown, 0.0);
    EXPECT_DOUBLE_EQ(a.mPickCountdown, 0.0);
    EXPECT_DOUBLE_EQ(Obj("b_2_x").mX, 100.0);
    EXPECT_TRUE(mBoxes.empty());

    // With no note, every inventory object still goes.
    Exec("load_inventory");
    EXPECT_TRUE(Inventory().empty());
    EXPECT_FALSE(Obj("a").mInInventory);
    EXPECT_FALSE(Obj("a").mVisible);
}

TEST_F(InventoryCommandsTest, SavedInventoryComesBackFromItsNotes)
{
    MakeSlots();
    // The round trip takes both items out and moves the lamp away before loading, so its place at
    // 150 can only come from the notes. The digits and underscores in rope_coil_2 check that the
    // name is read whole after the place number.
    Run({"make lamp", "make rope_coil_2", "invent rope_coil_2", "invent lamp", "save_inventory", "deinvent lamp",
         "deinvent rope_coil_2", "tport lamp 1 1", "load_inventory"});
    EXPECT_EQ(Inventory(), (Texts{"rope_coil_2", "lamp"}));
    EXPECT_DOUBLE_EQ(Obj("lamp").mX, 150.0);
    EXPECT_TRUE(Notes().empty());
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
