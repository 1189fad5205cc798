// The expression evaluator: any bytes as the text of a brace group, converted
// to postfix and evaluated, and evaluated as it stands (composed statements
// reach the evaluator unconverted), on a quest holding objects (a group among
// them), strings, counters, timers and lists. The stack must stay inside its
// slots and the variables must go with the reset.
#include "support/FuzzQuest.h"

#include "quest/expr/KeLoEvaluator.h"

namespace {

void FillNames(Lumo::Quest& q, Lumo::GameApp& app)
{
    app.mDebugMode = true; // the log line of unknown names (no log.txt: nothing written)
    for (const char* object : {"door", "my_door", "shelf", "cup", "jar", "wheel"})
        q.MakeObject(nullptr, object, false, false);
    Lumo::QuestObject& shelf = q.mObjects[3];
    shelf.mMembers[0] = &q.mObjects[4];
    shelf.mMembers[1] = &q.mObjects[5];
    shelf.mMemberCount = 2;
    q.mObjects[6].mParent = 3;
    q.mObjects[6].mRotation = -90;
    q.mObjects[4].mInInventory = true;
    q.MakeString("$title", "Hello");
    q.mStrings[q.mItString].mFontIndex = 9;
    for (const char* counter : {"gh_found", "row", "door"}) {
        int slot = app.mCounterCount++;
        app.mCounters[slot].mName = counter;
        app.mCounters[slot].mDoubleValue = slot * 1.5;
        app.mCounterMap[counter] = slot;
    }
    for (const char* timer : {"bell", "gone", "i"}) {
        q.mTimers[q.mTimerCount].mName = timer;
        q.mTimers[q.mTimerCount].mValue = 2.7 - q.mTimerCount * 3.1;
        q.mTimerCount++;
    }
    for (const char* list : {"keys", "empty", "door_list"}) {
        int slot = q.mListCount++;
        q.mLists[slot].mName = list;
        q.mListNames[list] = slot;
    }
    q.mLists[1].mItems = {10, 20, 30};
    q.mLists[3].mItems = {-4};
}

void CheckStack(const Lumo::KeLoEvaluator& evaluator)
{
    if (evaluator.mTop < 0 || evaluator.mTop > Lumo::KeLoEvaluator::kStackSlots)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::Quest& quest = *world.mQuest;
    static bool filled = (FillNames(quest, *world.mApp), true);
    (void)filled;
    world.mAnswers = 0;
    Lumo::KeLoEvaluator& evaluator = *quest.mEvaluator;
    std::string text(reinterpret_cast<const char*>(data), size);

    evaluator.Reset(&quest);
    std::string postfix = evaluator.ToPostfix(text);
    if (postfix.size() < 2 || postfix.compare(postfix.size() - 2, 2, "; ") != 0)
        abort(); // every statement ends with ";"
    evaluator.Evaluate(postfix);
    CheckStack(evaluator);
    evaluator.Evaluate("{" + text + "}");
    CheckStack(evaluator);
    quest.CheckCondition("{" + postfix + "}");
    CheckStack(evaluator);

    evaluator.Reset(&quest);
    if (!evaluator.mVariables.empty() || !evaluator.mFunctions.empty())
        abort();
    return 0;
}
