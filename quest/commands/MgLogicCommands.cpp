// The words of the script-driven logics (make, update, the button-board
// starts) and the line-untangling check over scene objects and notes.
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/commands/MiniGameWords.h"

#include <algorithm>
#include <vector>

namespace Lumo {

namespace {

constexpr const char* kAutoUpdateWord = "auto_update_before_transforms";
// Node numbers are two digits: 01 to 99 are nodes, and every note of two
// two-digit numbers has its flag.
constexpr int kEdgeTableSize = 100;
constexpr int kMaxNodes = 99;

// The quest's logic is replaced: the old one goes first (after its own
// update, when that is what runs this), then the new one is made. Whatever a
// new logic's Init put in the slot gives way to the logic this statement made.
bool LogicInit(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 3))
        return true;
    bool autoUpdate = false;
    if (count == 3) {
        if (q.mWords[2] == kAutoUpdateWord) {
            autoUpdate = true;
        } else {
            const std::string statement = q.mWords[0] + " " + q.mWords[1] + " " + q.mWords[2];
            q.ScriptError(
                FormatString("Unknown parameter '%s' in command '%s'.", q.mWords[2].c_str(), statement.c_str()));
        }
    }
    const std::string type = q.mWords[1];
    c_MgLogicBase::Retire(q.mMgLogic);
    q.mMgLogic = nullptr;
    MgLogicFactory create = q.mMiniGames ? q.mMiniGames->mCreateLogic : nullptr;
    c_MgLogicBase* made = create ? create(type, &q, autoUpdate) : nullptr;
    c_MgLogicBase::Retire(q.mMgLogic);
    q.mMgLogic = made;
    return true;
}

// One update of the logic with the quest's last frame time. An update asked
// for by the logic's own update is refused: it would recurse without end.
bool Logic(Quest& q, int)
{
    if (!q.mMgLogic) {
        q.ScriptError("Logic was not initialized");
        return true;
    }
    if (q.mMgLogic->IsUpdating()) {
        q.ScriptError("Logic update asked for during its own update");
        return true;
    }
    q.mMgLogic->UpdateF(q.mFrameTime);
    return true;
}

bool StartChess(Quest& q, int)
{
    q.Execute(std::string("mg_logic_init buttons ") + kAutoUpdateWord);
    return true;
}

bool StartPairs(Quest& q, int)
{
    q.Execute("note PREPARE_PAIRS_to_cpp");
    q.Execute(std::string("mg_logic_init buttons ") + kAutoUpdateWord);
    return true;
}

bool StartInvert(Quest& q, int)
{
    q.Execute("note PREPARE_INVERT_to_cpp");
    q.Execute(std::string("mg_logic_init buttons ") + kAutoUpdateWord);
    return true;
}

// The two-digit number at the note's offset; false when the note is too
// short or the number is not 0 to 99.
bool NoteNumber(Quest& q, const std::string& note, size_t offset, int& number)
{
    if (note.size() < offset + 2)
        return false;
    q.GetIntParam(note.substr(offset, 2), number);
    return number >= 0 && number < kEdgeTableSize;
}

// Nodes are the objects prefix01, prefix02, ... up to the first missing
// one; edges are the notes note_prefix + "aa" + one character + "bb". Every
// ordered choice of two edges on four different nodes that cross strictly
// posts "intersects" and the two edges' names.
bool SpidersCheckIntersection(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("Not enough data for checking intersection");
        return true;
    }
    const std::string nodePrefix = q.mWords[1];
    const std::string notePrefix = q.mWords[2];
    std::vector<double> xs(1), ys(1); // index 0 unused: nodes count from 1
    for (unsigned n = 1; n <= kMaxNodes; n++) {
        const int slot = q.FindObjSilent(nodePrefix + FormatLastTwoDigits(n));
        if (slot < 0 || slot >= kQuestObjectCapacity)
            break;
        xs.push_back(q.mObjects[slot].mX);
        ys.push_back(q.mObjects[slot].mY);
    }
    const int nodes = int(xs.size()) - 1;

    std::vector<bool> edge(kEdgeTableSize * kEdgeTableSize, false);
    const size_t prefixLength = notePrefix.size();
    // The notes are copied first: an error box about a number may run frames.
    std::vector<std::string> notes(q.mNotes, q.mNotes + std::min(q.mNoteCount, kQuestNoteCapacity));
    for (const std::string& note : notes) {
        if (note.compare(0, prefixLength, notePrefix) != 0)
            continue;
        int a = 0, b = 0;
        if (NoteNumber(q, note, prefixLength, a) && NoteNumber(q, note, prefixLength + 3, b))
            edge[a * kEdgeTableSize + b] = true;
    }

    struct Edge {
        int from, to;
    };
    std::vector<Edge> edges;
    for (int i = 1; i <= nodes; i++)
        for (int j = 1; j <= nodes; j++)
            if (j != i && edge[i * kEdgeTableSize + j])
                edges.push_back({i, j});
    for (const Edge& e : edges)
        for (const Edge& f : edges) {
            if (f.from == e.from || f.from == e.to || f.to == e.from || f.to == e.to)
                continue;
            const double x[4] = {xs[e.from], xs[e.to], xs[f.from], xs[f.to]};
            const double y[4] = {ys[e.from], ys[e.to], ys[f.from], ys[f.to]};
            if (!SegmentsCross(x, y))
                continue;
            q.AddMessage("intersects");
            q.AddMessage("intersected_" + FormatTwoDigits(e.from) + "_" + FormatTwoDigits(e.to));
            q.AddMessage("intersected_" + FormatTwoDigits(f.from) + "_" + FormatTwoDigits(f.to));
        }
    return true;
}

const CommandWord kWords[] = {
    {"mg_logic_init", kNoCounterSlot, LogicInit},
    {"mg_logic", kNoCounterSlot, Logic},
    {"start_mg_chess", kNoCounterSlot, StartChess},
    {"start_mg_pairs", kNoCounterSlot, StartPairs},
    {"start_mg_invert", kNoCounterSlot, StartInvert},
    {"mg_spiders_check_intersection", kNoCounterSlot, SpidersCheckIntersection},
};

} // namespace

CommandFamily MgLogicCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
