// Any bytes as statements, one per line, run through Quest::Execute as
// program code runs them, on a quest that holds a few objects (one showing a
// picture), notes and a small loaded script (so block words find partners for
// some positions), and inventory notes, with recording mini-games and logics registered (so the
// mini-game words reach their games).
// The first byte chooses which error boxes are cancelled; shutdown requests
// and links are recorded, never acted on.
#include "support/FuzzQuest.h"
#include "tests/support/RecordingMiniGames.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    FuzzQuest::BudgetQuest& quest = *world.mQuest;
    world.mAnswers = size > 0 ? data[0] : 0;
    static RecordingGames::Games* games = [] {
        // Logics that replace themselves, update themselves or leave from their own update.
        RecordingGames::OnUpdate()["sign"] = "mg_logic_init road auto_update_before_transforms";
        RecordingGames::OnUpdate()["pursuit"] = "mg_logic";
        RecordingGames::OnUpdate()["road"] = "mg_logic_init none";
        return new RecordingGames::Games();
    }();
    games->Attach(&quest);
    games->mLog.clear();

    static const char kScript[] = "[if a]\n[while b][endw]\n[once]\n[endo]\n[sub][@s][return]\n[post x]\n";
    FuzzQuest::WriteFile("base.scr", reinterpret_cast<const uint8_t*>(kScript), sizeof kScript - 1);
    // Every input starts on the same scene: what the last one made, loaded or
    // changed (pictures printed on, objects, strings, timers) goes.
    quest.Unload();
    quest.Reset();
    quest.mObjectCount = 0;
    quest.mObjectNames.clear();
    quest.MakeObject(nullptr, "NULL_OBJ", false, false);
    quest.LoadScriptFile(FuzzQuest::QuestFile("base.scr"));
    FuzzQuest::ResetGame(world);
    for (const char* name : {"door", "key", "box"})
        quest.MakeObject(nullptr, name, false, false);
    // One object shows the folder's picture, so that the drawing and printing
    // words reach their sizes.
    quest.MakeObject("pic", "pic", false, false);
    quest.AddNote("a");
    // Inventory notes as a save file brings them, well formed or not.
    for (const char* note : {"_INV_1_key", "_INV_0_box_2_lid", "_INV_x_door", "_INV_", "_INV_7"})
        quest.AddNote(note);
    // Edges for the line-untangling check between the objects named peg01...
    for (const char* note : {"edge_01_03", "edge_02-04", "edge_-1_02", "edge_99_05", "edge_0", "edge_{1_02"})
        quest.AddNote(note);
    quest.mQuery = "?";
    quest.mQueryStack.clear();
    quest.mSkipTarget.clear();
    quest.mSkipDepth = 0;

    size_t start = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n')
            continue;
        std::string statement(reinterpret_cast<const char*>(data) + start, i - start);
        start = i + 1;
        // Some statements stand at a statement position of the script, as the
        // runner would run them.
        if (!quest.mScript.empty() && !statement.empty()) {
            quest.mStatementStart = (unsigned char)statement[0] % int(quest.mScript.size());
            quest.mRunnerCall = statement[0] & 1;
        }
        // Loops stop after a few thousand statements instead of the run's limit.
        quest.mBudget = 20000;
        quest.Execute(statement);
        if (quest.mMessageCount > Lumo::kQuestMessageCapacity || quest.mNoteCount > Lumo::kQuestNoteCapacity ||
            world.mApp->mSaveCount > Lumo::kSaveCapacity)
            abort();
        if (quest.mJumpPosition >= 0 && quest.mJumpPosition > int(quest.mScript.size()))
            abort();
        quest.mJumpPosition = -1;
    }
    return 0;
}
