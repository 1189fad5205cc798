// The hint matrix (per task, which objects make up each step and which steps
// are done) with its trip through the "_HM_" counters; the highlight modes and
// cursor letters of objects and the scene; the flags that let held objects
// stay, clicks and highlights pass through, and hints point at hidden objects.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"

#include <algorithm>
#include <initializer_list>

namespace Lumo {

namespace {

const char kCounterPrefix[] = "_HM_";
constexpr size_t kCounterPrefixLength = 4;
// A row grows to the cell a script names; past this many cells a number is
// taken for a mistake rather than filling memory with empty cells.
constexpr int kCellLimit = 1024;

// The counters are named "_HM_" + task + "_" + cell and split at the
// underscores, so a task name must not hold one.
bool CheckTaskName(Quest& q, const std::string& task)
{
    if (task.find('_') == std::string::npos)
        return true;
    q.ScriptError("Hint matrix task name can't contain '_': " + task);
    return false;
}

HintMatrixRow* FindRow(Quest& q, const std::string& task)
{
    for (HintMatrixRow& row : q.mHintMatrix)
        if (row.mName == task)
            return &row;
    return nullptr;
}

HintMatrixRow& AppendRow(Quest& q, const std::string& task)
{
    q.mHintMatrix.emplace_back();
    q.mHintMatrix.back().mName = task;
    return q.mHintMatrix.back();
}

int CellCount(const HintMatrixRow& row)
{
    return int(std::min({row.mCells.size(), row.mDone.size(), row.mSeparated.size()}));
}

// Gap cells start empty and done.
void AppendCell(HintMatrixRow& row)
{
    row.mCells.resize(CellCount(row));
    row.mDone.resize(row.mCells.size());
    row.mSeparated.resize(row.mCells.size());
    row.mCells.emplace_back();
    row.mDone.push_back(true);
    row.mSeparated.push_back(false);
}

bool MakeHintMatrixRow(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No data for making hint matrix row");
        return true;
    }
    // Every word finds a task's first row, so a second one of the name could
    // never be filled; a script that makes its rows every frame would pile
    // them up for ever.
    if (CheckTaskName(q, q.mWords[1]) && !FindRow(q, q.mWords[1]))
        AppendRow(q, q.mWords[1]);
    return true;
}

// The cell that put and remove work on (word 3, or a new cell without it),
// its row found or made and grown up to it; -1 after an error.
int GrowToCell(Quest& q, int count, const std::string& task, HintMatrixRow** rowOut)
{
    if (!CheckTaskName(q, task))
        return -1;
    int cell = -1;
    if (count > 3) {
        q.GetIntParam(q.mWords[3], cell);
        if (cell < 0) {
            q.ScriptError(FormatString("Negative cell number %d in hint matrix task %s", cell, task.c_str()));
            return -1;
        }
        if (cell >= kCellLimit) {
            q.ScriptError(FormatString("Cell number %d too big in hint matrix task %s", cell, task.c_str()));
            return -1;
        }
    }
    HintMatrixRow* row = FindRow(q, task);
    if (!row)
        row = &AppendRow(q, task);
    if (cell < 0)
        cell = CellCount(*row);
    while (cell >= CellCount(*row))
        AppendCell(*row);
    *rowOut = row;
    return cell;
}

// What put and remove read: the object (word 1) and the cell of the task
// (word 2) they work on; -1 after an error, `missing` when words are missing.
int ObjectAndCell(Quest& q, int count, const char* missing, int& object, HintMatrixRow** rowOut)
{
    if (count < 3) {
        q.ScriptError(missing);
        return -1;
    }
    object = q.find_obj(q.mWords[1]);
    const std::string task = q.mWords[2];
    return GrowToCell(q, count, task, rowOut);
}

bool PutInHintMatrix(Quest& q, int count)
{
    int object = -1;
    HintMatrixRow* row = nullptr;
    const int cell = ObjectAndCell(q, count, "No data for puting in a hint matrix", object, &row);
    if (cell < 0)
        return true;
    row->mCells[cell].push_back(object);
    row->mDone[cell] = false;
    return true;
}

bool RemoveFromHintMatrix(Quest& q, int count)
{
    int object = -1;
    HintMatrixRow* row = nullptr;
    const int cell = ObjectAndCell(q, count, "No data for removing from a hint matrix", object, &row);
    if (cell < 0)
        return true;
    std::vector<int>& objects = row->mCells[cell];
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found != objects.end())
        objects.erase(found);
    return true;
}

enum class Mark { Done, Undone, Separated };

const char* MarkText(Mark mark)
{
    switch (mark) {
    case Mark::Done:
        return "done";
    case Mark::Undone:
        return "undone";
    default:
        return "separated";
    }
}

// Marks the cell of the task; the errors name the mark.
void MarkCell(Quest& q, const std::string& task, int cell, Mark mark)
{
    HintMatrixRow* row = FindRow(q, task);
    if (!row) {
        q.ScriptError("No task found in hint matrix");
        return;
    }
    const int cells = CellCount(*row);
    if (cell < 0 || cell >= cells) {
        q.ScriptError(std::string("No cell number in this task for marking hint matrix cell ") + MarkText(mark));
        return;
    }
    const std::string note = task + "_complete";
    const bool last = cell == cells - 1;
    switch (mark) {
    case Mark::Done:
        row->mDone[cell] = true;
        // Once: a matrix loaded again in every visit must not pile the note up.
        if (last && std::find(q.mNotes, q.mNotes + std::clamp(q.mNoteCount, 0, kQuestNoteCapacity), note) ==
                        q.mNotes + std::clamp(q.mNoteCount, 0, kQuestNoteCapacity))
            q.AddNote(note);
        break;
    case Mark::Undone:
        row->mDone[cell] = false;
        if (last)
            q.RemoveNote(note);
        break;
    case Mark::Separated:
        row->mSeparated[cell] = true;
        break;
    }
}

bool MarkWord(Quest& q, int count, Mark mark)
{
    if (count < 3) {
        q.ScriptError(std::string("No data for marking hint matrix cell ") + MarkText(mark));
        return true;
    }
    const std::string task = q.mWords[1];
    int cell = 0;
    q.GetIntParam(q.mWords[2], cell);
    MarkCell(q, task, cell, mark);
    return true;
}

bool DoHintMatrix(Quest& q, int count)
{
    return MarkWord(q, count, Mark::Done);
}

bool UndoHintMatrix(Quest& q, int count)
{
    return MarkWord(q, count, Mark::Undone);
}

bool SeparateHintMatrix(Quest& q, int count)
{
    return MarkWord(q, count, Mark::Separated);
}

bool IsMatrixCounter(const std::string& name)
{
    return name.compare(0, kCounterPrefixLength, kCounterPrefix) == 0;
}

// Takes the "_HM_" counters out of the table (the others keep their order)
// and builds the name map again; the counters taken, in table order.
std::vector<QuestCounter> TakeMatrixCounters(GameApp& app)
{
    std::vector<QuestCounter> taken;
    const int used = std::clamp(app.mCounterCount, 1, kCounterCapacity);
    int kept = 1;
    for (int i = 1; i < used; i++) {
        if (IsMatrixCounter(app.mCounters[i].mName)) {
            taken.push_back(app.mCounters[i]);
            continue;
        }
        if (kept != i)
            app.mCounters[kept] = std::move(app.mCounters[i]);
        kept++;
    }
    for (int i = kept; i < used; i++)
        app.mCounters[i] = QuestCounter();
    app.mCounterCount = kept;
    app.mCounterMap.clear();
    for (int i = 1; i < app.mCounterCount; i++)
        app.mCounterMap[app.mCounters[i].mName] = i;
    return taken;
}

// Runs the command word with these words, as a statement of them would.
void RunWords(Quest& q, std::initializer_list<std::string> words)
{
    int count = 0;
    for (const std::string& word : words)
        q.mWords[count++] = word;
    q.mObjectNamed = false;
    DispatchStatement(q, count);
}

bool SaveHintMatrixInCounters(Quest& q, int)
{
    TakeMatrixCounters(*q.mApp);
    // A copy: the counter command may show a box while the matrix is walked.
    const std::list<HintMatrixRow> matrix = q.mHintMatrix;
    for (const HintMatrixRow& row : matrix)
        for (int c = 0; c < CellCount(row); c++)
            RunWords(q, {"make_counter", FormatString("%s%s_%d", kCounterPrefix, row.mName.c_str(), c),
                         row.mDone[c] ? "1" : "0"});
    return true;
}

// The cell number after the task: decimal digits only, as the save wrote it.
bool ParseCellNumber(const std::string& text, int* cell)
{
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    *cell = std::stoi(text);
    return true;
}

bool LoadHintMatrixFromCounters(Quest& q, int)
{
    for (const QuestCounter& counter : TakeMatrixCounters(*q.mApp)) {
        const std::string& name = counter.mName;
        const size_t third = name.find('_', kCounterPrefixLength);
        int cell = 0;
        if (third == std::string::npos || !ParseCellNumber(name.substr(third + 1), &cell)) {
            q.ScriptError("Damaged hint matrix counter: " + name);
            continue;
        }
        const std::string task = name.substr(kCounterPrefixLength, third - kCounterPrefixLength);
        MarkCell(q, task, cell, counter.mValue == 1 ? Mark::Done : Mark::Undone);
    }
    return true;
}

// The object record of word 1; null after the error when there is none.
QuestObject* ObjectWord(Quest& q, int count, const std::string& error)
{
    if (count < 2) {
        q.ScriptError(error);
        return nullptr;
    }
    return q.FindObjRecord(q.mWords[1]);
}

bool SetHighlight(Quest& q, int count, int kind, char letter)
{
    QuestObject* object = ObjectWord(q, count, "'" + q.mWords[0] + "' requires an object name");
    if (!object)
        return true;
    if (object->mMemberCount <= 0) {
        object->mHighlightKind = kind;
        object->mHighlightLetter = letter;
        return true;
    }
    const std::string cycle = "Circular groups found! One of the groups in the cycle: " + object->mName;
    if (!object->SetHighlightKindDeep(kind))
        q.ScriptError(cycle);
    if (!object->SetHighlightLetterDeep(letter))
        q.ScriptError(cycle);
    return true;
}

bool Highlight(Quest& q, int count)
{
    return SetHighlight(q, count, 1, 'l');
}

bool HighlightFinger(Quest& q, int count)
{
    return SetHighlight(q, count, 1, 'f');
}

bool HighlightZoom(Quest& q, int count)
{
    return SetHighlight(q, count, 12, 'l');
}

bool DontHighlight(Quest& q, int count)
{
    return SetHighlight(q, count, 0, 'l');
}

bool CursorFinger(Quest& q, int)
{
    q.mCursorLetter = 'f';
    return true;
}

bool CursorLoupe(Quest& q, int)
{
    q.mCursorLetter = 'l';
    return true;
}

bool CursorNone(Quest& q, int)
{
    q.mCursorLetter = 'n';
    return true;
}

bool SetCursorStay(Quest& q, int count, bool stays, bool ignoresClicks)
{
    if (QuestObject* object = ObjectWord(q, count, "No object name to let stay with cursor")) {
        object->mStaysOnCursor = stays;
        object->mIgnoresClicks = ignoresClicks;
    }
    return true;
}

bool LetItStay(Quest& q, int count)
{
    return SetCursorStay(q, count, true, false);
}

bool LetItDrop(Quest& q, int count)
{
    return SetCursorStay(q, count, false, false);
}

bool LetItBe(Quest& q, int count)
{
    return SetCursorStay(q, count, true, true);
}

// Sets one flag of word 1's object; the error names the word.
bool SetFlag(Quest& q, int count, bool QuestObject::*flag, bool value, const char* error)
{
    if (QuestObject* object = ObjectWord(q, count, error))
        object->*flag = value;
    return true;
}

bool NoClickingThrough(Quest& q, int count)
{
    return SetFlag(q, count, &QuestObject::mClickThrough, true, "'no_clicking_through' requires an object name");
}

bool ClickThrough(Quest& q, int count)
{
    return SetFlag(q, count, &QuestObject::mClickThrough, false, "'click_through' requires an object name");
}

bool NoHighlightThrough(Quest& q, int count)
{
    return SetFlag(q, count, &QuestObject::mHighlightThrough, true, "'no_highlight_through' requires an object name");
}

bool HighlightThrough(Quest& q, int count)
{
    return SetFlag(q, count, &QuestObject::mHighlightThrough, false, "'highlight_through' requires an object name");
}

bool ShowHintAlways(Quest& q, int count)
{
    return SetFlag(q, count, &QuestObject::mHintShown, true, "'show_hint_always' requires object name");
}

bool ShowHintVisible(Quest& q, int count)
{
    return SetFlag(q, count, &QuestObject::mHintShown, false, "'show_hint_visible' requires object name");
}

const CommandWord kWords[] = {
    {"make_hint_matrix_row", kNoCounterSlot, MakeHintMatrixRow},
    {"put_in_hint_matrix", kNoCounterSlot, PutInHintMatrix},
    {"remove_from_hint_matrix", kNoCounterSlot, RemoveFromHintMatrix},
    {"do_hint_matrix", kNoCounterSlot, DoHintMatrix},
    {"undo_hint_matrix", kNoCounterSlot, UndoHintMatrix},
    {"separate_hint_matrix", kNoCounterSlot, SeparateHintMatrix},
    {"save_hint_matrix_in_counters", kNoCounterSlot, SaveHintMatrixInCounters},
    {"load_hint_matrix_from_counters", kNoCounterSlot, LoadHintMatrixFromCounters},
    {"highlight", 131, Highlight},
    {"highlight_loupe", 131, Highlight},
    {"highlight_finger", 131, HighlightFinger},
    {"highlight_zoom", 131, HighlightZoom},
    {"dont_highlight", 131, DontHighlight},
    {"cursor_finger", kNoCounterSlot, CursorFinger},
    {"cursor_loupe", kNoCounterSlot, CursorLoupe},
    {"cursor_none", kNoCounterSlot, CursorNone},
    {"let_it_stay", kNoCounterSlot, LetItStay},
    {"let_it_drop", kNoCounterSlot, LetItDrop},
    {"let_it_be", kNoCounterSlot, LetItBe},
    {"no_clicking_through", kNoCounterSlot, NoClickingThrough},
    {"click_through", kNoCounterSlot, ClickThrough},
    {"no_highlight_through", kNoCounterSlot, NoHighlightThrough},
    {"highlight_through", kNoCounterSlot, HighlightThrough},
    {"show_hint_always", kNoCounterSlot, ShowHintAlways},
    {"show_hint_visible", kNoCounterSlot, ShowHintVisible},
};

} // namespace

CommandFamily HintMatrixCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
