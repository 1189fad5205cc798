// The hint matrix and its counters, highlight modes, cursor letters and the
// click and hint flags of objects.
#include "support/QuestInputSupport.h"

#include <algorithm>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Bits = std::vector<bool>;
using Cells = std::vector<std::vector<int>>;

// Builds hint matrix rows, counters and groups by script statements and compares whole rows, notes
// and counter lists afterwards. A row keeps three lists of equal length, for the objects, the done
// bits and the separated bits of its cells, so a test that changes cells looks at the lists
// together. The save and load tests follow the done bits through the application's counters, which
// outlive the matrix.
class HintMatrixCommandsTest : public QuestFixture {
protected:
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
    QuestObject& Obj(const std::string& name)
    {
        QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        // A missing name is recorded as a failure, and the placeholder object lets the test go on
        // without a null reference.
        return object ? *object : mQuest->mObjects[kPlaceholderSlot];
    }
    int Index(const std::string& name) { return Obj(name).mIndex; }
    const HintMatrixRow& Row(size_t n)
    {
        EXPECT_LT(n, mQuest->mHintMatrix.size());
        // An index past the end has already failed the check above and is held to the last row.
        // The matrix must have at least one row, which is why tests assert its size first where
        // that is in doubt.
        return *std::next(mQuest->mHintMatrix.begin(), std::min(n, mQuest->mHintMatrix.size() - 1));
    }
    bool HasNote(const std::string& note)
    {
        // Searches just the first mNoteCount entries, since the array may hold leftovers beyond
        // them.
        return std::find(mQuest->mNotes, mQuest->mNotes + mQuest->mNoteCount, note) !=
               mQuest->mNotes + mQuest->mNoteCount;
    }
    Texts CounterNames()
    {
        Texts names;
        // Starts at 1 because index 0 holds no counter.
        for (int i = 1; i < mApp->mCounterCount; i++)
            names.push_back(mApp->mCounters[i].mName);
        return names;
    }
    int CounterValue(const std::string& name)
    {
        auto found = mApp->mCounterMap.find(name);
        EXPECT_NE(found, mApp->mCounterMap.end()) << name;
        // Reads the value through the name map, so a map out of step with the array is noticed
        // too. No test expects -99, so a missing name cannot pass for a value.
        return found == mApp->mCounterMap.end() ? -99 : mApp->mCounters[found->second].mValue;
    }
};

TEST_F(HintMatrixCommandsTest, PutAtCellThreeFillsTheGapWithEmptyDoneCells)
{
    // Without a number, a goes into a new cell 0. Putting b into cell 3 then has to create cells 1
    // and 2, which stay empty and count as done.
    Run({"make a", "make b", "make c", "put_in_hint_matrix a seeds", "put_in_hint_matrix b seeds 3"});
    ASSERT_EQ(mQuest->mHintMatrix.size(), 1u);
    const HintMatrixRow& row = Row(0);
    EXPECT_EQ(row.mName, "seeds");
    EXPECT_EQ(row.mCells, (Cells{{Index("a")}, {}, {}, {Index("b")}}));
    EXPECT_EQ(row.mDone, (Bits{false, true, true, false}));
    EXPECT_EQ(row.mSeparated, (Bits{false, false, false, false}));

    // Into a gap cell: it is no longer done. Without a cell number, a new cell.
    Run({"put_in_hint_matrix c seeds 2", "put_in_hint_matrix c seeds"});
    // The object c now stands in cells 2 and 4: an object may be in more than one cell of a row.
    // Cell 1 is still an empty done cell.
    EXPECT_EQ(row.mCells, (Cells{{Index("a")}, {}, {Index("c")}, {Index("b")}, {Index("c")}}));
    EXPECT_EQ(row.mDone, (Bits{false, true, false, false, false}));

    // make_hint_matrix_row appends a new name only: a name the matrix has keeps
    // its one row, however often it is made (a script may make it every frame).
    Run({"make_hint_matrix_row seeds", "make_hint_matrix_row tools", "put_in_hint_matrix a tools 0"});
    for (int frame = 0; frame < 100; frame++)
        Run({"make_hint_matrix_row seeds", "make_hint_matrix_row tools"});
    ASSERT_EQ(mQuest->mHintMatrix.size(), 2u);
    // The repeated statements must neither add a row nor empty the cells that the existing row
    // has.
    EXPECT_EQ(Row(0).mCells, (Cells{{Index("a")}, {}, {Index("c")}, {Index("b")}, {Index("c")}}));
    EXPECT_EQ(Row(1).mName, "tools");
    EXPECT_EQ(Row(1).mCells, (Cells{{Index("a")}}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HintMatrixCommandsTest, RemoveTakesTheFirstOccurrenceAndKeepsTheDoneBit)
{
    // Cell 0 grows to a, b, a and is then marked done. Removing a takes out the one in front and
    // leaves b, a.
    Run({"make a", "make b", "put_in_hint_matrix a seeds 0", "put_in_hint_matrix b seeds 0",
         "put_in_hint_matrix a seeds 0", "do_hint_matrix seeds 0", "remove_from_hint_matrix a seeds 0"});
    // This reference is read again after the row "other" has been added, so the matrix has to keep
    // its rows in place when it grows.
    const HintMatrixRow& row = Row(0);
    EXPECT_EQ(row.mCells, (Cells{{Index("b"), Index("a")}}));
    EXPECT_EQ(row.mDone, (Bits{true}));
    // Without a cell number an empty done cell is appended; a new task gets a row.
    Run({"remove_from_hint_matrix b seeds", "remove_from_hint_matrix b other 1"});
    // The b in cell 0 stays, because without a number no existing cell is touched.
    EXPECT_EQ(row.mCells, (Cells{{Index("b"), Index("a")}, {}}));
    EXPECT_EQ(row.mDone, (Bits{true, true}));
    EXPECT_EQ(Row(1).mName, "other");
    // Naming cell 1 of a task that does not exist creates the row with cells 0 and 1, both empty.
    EXPECT_EQ(Row(1).mCells, (Cells{{}, {}}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HintMatrixCommandsTest, TheLastCellDoneAddsTheCompleteNoteOnce)
{
    Run({"make a", "make b", "put_in_hint_matrix a seeds", "put_in_hint_matrix b seeds"});
    // Earlier cells need not be done.
    Exec("do_hint_matrix seeds 1");
    // Just the last cell counts for the note: cell 1 is done and cell 0 is not.
    EXPECT_TRUE(HasNote("seeds_complete"));
    EXPECT_EQ(Row(0).mDone, (Bits{false, true}));
    Exec("do_hint_matrix seeds 1");
    // Marking the same cell done again must not add a second note.
    EXPECT_EQ(std::count(mQuest->mNotes, mQuest->mNotes + mQuest->mNoteCount, "seeds_complete"), 1);
    // Cell 0 is not the last, so marking and unmarking it leaves the note alone. Undoing cell 1
    // below takes the note away.
    Run({"do_hint_matrix seeds 0", "undo_hint_matrix seeds 0"});
    EXPECT_TRUE(HasNote("seeds_complete"));
    Exec("undo_hint_matrix seeds 1");
    EXPECT_FALSE(HasNote("seeds_complete"));
    EXPECT_EQ(Row(0).mDone, (Bits{false, false}));
    Exec("separate_hint_matrix seeds 1");
    // Separating a cell sets a bit of its own and leaves the done bits alone.
    EXPECT_EQ(Row(0).mSeparated, (Bits{false, true}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HintMatrixCommandsTest, WordsWithTooLittleDataOrNoCellReportAndChangeNothing)
{
    // One row with a single undone cell; after every case it must look exactly like this.
    Run({"make a", "put_in_hint_matrix a seeds"});
    struct Case {
        const char* statement;
        const char* error;
    };
    // For a row of one cell, the numbers 1, 5 and -1 are all refused by the words that mark cells.
    // The words that put and remove create cells up to the number given, so they have their own
    // errors for a negative number and for one as large as 5000. A task name with an underscore is
    // refused because the counter names use it as the separator.
    const Case cases[] = {
        {"make_hint_matrix_row", "No data for making hint matrix row"},
        {"put_in_hint_matrix a", "No data for puting in a hint matrix"},
        {"remove_from_hint_matrix a", "No data for removing from a hint matrix"},
        {"do_hint_matrix seeds", "No data for marking hint matrix cell done"},
        {"undo_hint_matrix seeds", "No data for marking hint matrix cell undone"},
        {"separate_hint_matrix seeds", "No data for marking hint matrix cell separated"},
        {"do_hint_matrix seeds 1", "No cell number in this task for marking hint matrix cell done"},
        {"undo_hint_matrix seeds 5", "No cell number in this task for marking hint matrix cell undone"},
        {"separate_hint_matrix seeds -1", "No cell number in this task for marking hint matrix cell separated"},
        {"do_hint_matrix tools 0", "No task found in hint matrix"},
        {"undo_hint_matrix tools 0", "No task found in hint matrix"},
        {"separate_hint_matrix tools 0", "No task found in hint matrix"},
        // A negative cell, and a task holding the underscore the counters split at.
        {"put_in_hint_matrix a seeds -1", "Negative cell number -1 in hint matrix task seeds"},
        {"remove_from_hint_matrix a seeds -2", "Negative cell number -2 in hint matrix task seeds"},
        {"make_hint_matrix_row red_seeds", "Hint matrix task name can't contain '_': red_seeds"},
        {"put_in_hint_matrix a red_seeds", "Hint matrix task name can't contain '_': red_seeds"},
        {"remove_from_hint_matrix a red_seeds 0", "Hint matrix task name can't contain '_': red_seeds"},
        {"put_in_hint_matrix a seeds 5000", "Cell number 5000 too big in hint matrix task seeds"},
    };
    for (const Case& c : cases) {
        Exec(c.statement);
        // Takes the errors of this case alone: exactly one, with nothing left over for the next.
        EXPECT_EQ(TakeErrors(), Texts{c.error}) << c.statement;
        // Asserted rather than expected, because Row(0) below needs a row to exist.
        ASSERT_EQ(mQuest->mHintMatrix.size(), 1u) << c.statement;
        EXPECT_EQ(Row(0).mCells, (Cells{{Index("a")}})) << c.statement;
        EXPECT_EQ(Row(0).mDone, (Bits{false})) << c.statement;
        EXPECT_EQ(Row(0).mSeparated, (Bits{false})) << c.statement;
    }
    // None of the refused statements may have added a complete note.
    EXPECT_EQ(mQuest->mNoteCount, 0);
}

TEST_F(HintMatrixCommandsTest, SaveThenLoadRestoresTheBitsAndLeavesNoMatrixCounter)
{
    // Leftover matrix counters stand between ordinary ones, and two are neighbours, which would
    // catch a removal that skips the entry after a deleted one.
    Run({"make a", "make_counter first 4", "make_counter _HM_old_0 1", "make_counter _HM_old_1 0",
         "make_counter middle 5", "make_counter _HM_old_2 1", "make_counter last 6"});
    // The row seeds gets cells 0 to 2 with 0 and 2 done; tools gets one undone cell. Cell 2 is the
    // last, so this also adds the note seeds_complete.
    Run({"put_in_hint_matrix a seeds", "put_in_hint_matrix a seeds", "put_in_hint_matrix a seeds",
         "put_in_hint_matrix a tools", "do_hint_matrix seeds 0", "do_hint_matrix seeds 2"});
    Exec("save_hint_matrix_in_counters");
    // The old matrix counters, two of them side by side, are gone; the others keep their order.
    EXPECT_EQ(CounterNames(),
              (Texts{"first", "middle", "last", "_HM_seeds_0", "_HM_seeds_1", "_HM_seeds_2", "_HM_tools_0"}));
    // One counter is written for each cell, named from the task and the cell number, with 1 for
    // done and 0 for not done.
    EXPECT_EQ(CounterValue("_HM_seeds_0"), 1);
    EXPECT_EQ(CounterValue("_HM_seeds_1"), 0);
    EXPECT_EQ(CounterValue("_HM_seeds_2"), 1);
    EXPECT_EQ(CounterValue("_HM_tools_0"), 0);
    EXPECT_EQ(CounterValue("last"), 6);

    // The next scene makes its rows afresh, then loads the bits.
    mQuest->mHintMatrix.clear();
    // Removed by hand so that the note found after loading must come from the load.
    mQuest->RemoveNote("seeds_complete");
    // The cell of tools is marked done before loading, and its saved value is 0. The load must
    // therefore clear bits as well as set them.
    Run({"put_in_hint_matrix a seeds", "put_in_hint_matrix a seeds", "put_in_hint_matrix a seeds",
         "put_in_hint_matrix a tools", "do_hint_matrix tools 0", "load_hint_matrix_from_counters"});
    EXPECT_EQ(Row(0).mDone, (Bits{true, false, true}));
    EXPECT_EQ(Row(1).mDone, (Bits{false}));
    // Loading a 1 into the last cell adds the note just as do_hint_matrix does.
    EXPECT_TRUE(HasNote("seeds_complete"));
    EXPECT_EQ(CounterNames(), (Texts{"first", "middle", "last"}));
    EXPECT_EQ(mApp->mCounterMap.size(), 3u);
    // The counter last was made sixth and is now third, so the map must have been renumbered. The
    // size is checked first because the subscript would add a missing name.
    EXPECT_EQ(mApp->mCounterMap["last"], 3);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(HintMatrixCommandsTest, LoadReportsCountersItCannotPlaceAndRemovesThemAll)
{
    Run({"make a", "put_in_hint_matrix a seeds"});
    // In order: no cell number, a cell that is not a number, an empty cell, an unknown task, a
    // cell past the end, and a good one. The good one comes last to show that the others do not
    // stop the load.
    for (const char* name : {"_HM_seeds", "_HM_seeds_x", "_HM_seeds_", "_HM_gone_0", "_HM_seeds_3", "_HM_seeds_0"})
        Exec(std::string("make_counter ") + name + " 1");
    Exec("load_hint_matrix_from_counters");
    EXPECT_EQ(TakeErrors(), (Texts{"Damaged hint matrix counter: _HM_seeds", "Damaged hint matrix counter: _HM_seeds_x",
                                   "Damaged hint matrix counter: _HM_seeds_", "No task found in hint matrix",
                                   "No cell number in this task for marking hint matrix cell done"}));
    EXPECT_EQ(Row(0).mDone, (Bits{true}));
    // Back to the count of an empty list: the counters that could not be placed are removed too.
    EXPECT_EQ(mApp->mCounterCount, 1);
    EXPECT_TRUE(mApp->mCounterMap.empty());
}

TEST_F(HintMatrixCommandsTest, HighlightWordsSetTheModeAndLetterOverNestedGroups)
{
    // a is directly in outer, b is in it by way of inner, and c and lone are in no group.
    Run({"make_group outer", "make_group inner", "make a", "make b", "make c", "set_group a outer",
         "set_group inner outer", "set_group b inner", "make lone"});
    struct Case {
        const char* word;
        int kind;
        char letter;
    };
    // The cases run in order on the same objects. The second highlight_finger puts the letter back
    // to 'f', so that highlight_loupe has a letter to change.
    const Case cases[] = {{"highlight_finger", 1, 'f'}, {"highlight_zoom", 12, 'l'}, {"highlight", 1, 'l'},
                          {"highlight_finger", 1, 'f'}, {"highlight_loupe", 1, 'l'}, {"dont_highlight", 0, 'l'}};
    for (const Case& c : cases) {
        Run({std::string(c.word) + " outer", std::string(c.word) + " lone"});
        for (const char* name : {"outer", "inner", "a", "b", "lone"}) {
            EXPECT_EQ(Obj(name).mHighlightKind, c.kind) << c.word << " " << name;
            EXPECT_EQ(Obj(name).mHighlightLetter, c.letter) << c.word << " " << name;
        }
        // The object c is neither named nor in a named group, so it must keep its first value.
        EXPECT_EQ(Obj("c").mHighlightKind, 0) << c.word;
    }
    EXPECT_TRUE(TakeErrors().empty());

    // A group inside itself is reported by each walk.
    Exec("set_group outer inner");
    Exec("highlight_finger outer");
    EXPECT_EQ(TakeErrors(), (Texts(2, "Circular groups found! One of the groups in the cycle: outer")));
    // The walk ends in spite of the circle and still reaches b through inner.
    EXPECT_EQ(Obj("b").mHighlightLetter, 'f');

    Run({"highlight", "dont_highlight"});
    EXPECT_EQ(TakeErrors(), (Texts{"'highlight' requires an object name", "'dont_highlight' requires an object name"}));
}

TEST_F(HintMatrixCommandsTest, CursorLettersAndObjectFlags)
{
    Run({"cursor_finger", "make a"});
    EXPECT_EQ(mQuest->mCursorLetter, 'f');
    // The extra word is ignored.
    Exec("cursor_none x");
    EXPECT_EQ(mQuest->mCursorLetter, 'n');
    Exec("cursor_loupe");
    EXPECT_EQ(mQuest->mCursorLetter, 'l');

    QuestObject& a = Obj("a");
    struct Case {
        const char* word;
        // A pointer to the member lets one loop check three different flags.
        bool QuestObject::*flag;
        bool value;
        const char* error;
    };
    // The sense of the first two flags is the reverse of their names: no_clicking_through sets
    // mClickThrough to true and click_through sets it to false. The highlight pair works the same
    // way.
    const Case cases[] = {
        {"no_clicking_through", &QuestObject::mClickThrough, true, "'no_clicking_through' requires an object name"},
        {"click_through", &QuestObject::mClickThrough, false, "'click_through' requires an object name"},
        {"no_highlight_through", &QuestObject::mHighlightThrough, true,
         "'no_highlight_through' requires an object name"},
        {"highlight_through", &QuestObject::mHighlightThrough, false, "'highlight_through' requires an object name"},
        {"show_hint_always", &QuestObject::mHintShown, true, "'show_hint_always' requires object name"},
        {"show_hint_visible", &QuestObject::mHintShown, false, "'show_hint_visible' requires object name"},
    };
    for (const Case& c : cases) {
        // Starts from the opposite value, so the word must really write the flag.
        a.*c.flag = !c.value;
        Exec(std::string(c.word) + " a");
        EXPECT_EQ(a.*c.flag, c.value) << c.word;
        Exec(c.word);
        EXPECT_EQ(TakeErrors(), Texts{c.error}) << c.word;
        // The word without an object name reports its error and leaves the flag as it was.
        EXPECT_EQ(a.*c.flag, c.value) << c.word;
    }

    // let_it_drop comes after let_it_be, so it has both flags to clear.
    const struct {
        const char* word;
        bool stays;
        bool ignores;
    } stays[] = {{"let_it_stay", true, false}, {"let_it_be", true, true}, {"let_it_drop", false, false}};
    for (const auto& c : stays) {
        Exec(std::string(c.word) + " a");
        EXPECT_EQ(a.mStaysOnCursor, c.stays) << c.word;
        EXPECT_EQ(a.mIgnoresClicks, c.ignores) << c.word;
        Exec(c.word);
        EXPECT_EQ(TakeErrors(), Texts{"No object name to let stay with cursor"}) << c.word;
    }
}

// Uses the input fixture because the effect of let_it_be shows in how mouse presses are handled.
class LetItBeTest : public QuestInputFixture {};

TEST_F(LetItBeTest, AHeldObjectStaysOnTheCursorAndClicksPassOverIt)
{
    Make("below", Solid(100, 100), 100, 100);
    QuestObject& glass = Make("glass", Solid(100, 100), 100, 100);
    Exec("let_it_be glass");
    // Both objects cover this point. The glass was made after the other and ignores clicks, so the
    // press goes to the object below.
    mQuest->MouseDown(150, 150, 0, 1);
    EXPECT_EQ(TakePosted(), (Texts{"mouse_down", "below_is_clicked"}));

    // Held, it stays with a right press, which drops any other held object.
    mQuest->mHeldObject = mQuest->mHeldAtPress = glass.mIndex;
    // A point away from both objects, so no click message can mix with the drop.
    mQuest->MouseDown(500, 500, 1, 1);
    EXPECT_EQ(mQuest->mHeldObject, glass.mIndex);
    EXPECT_EQ(TakePosted(), (Texts{"mouse_down"}));
    Exec("let_it_drop glass");
    // The same press now drops the glass and posts its message, since let_it_drop has cleared the
    // flag that kept it on the cursor.
    mQuest->MouseDown(500, 500, 1, 1);
    EXPECT_EQ(mQuest->mHeldObject, -1);
    EXPECT_EQ(TakePosted(), (Texts{"mouse_down", "glass_is_dropped"}));
}

} // namespace
