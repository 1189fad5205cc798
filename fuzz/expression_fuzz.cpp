// The expression evaluator: any bytes as the text of a brace group, converted
// to postfix and evaluated, and evaluated as it stands (composed statements
// reach the evaluator unconverted), on a quest holding objects (a group among
// them), strings, counters, timers and lists. Boxes are answered; the stack
// must stay inside its slots and the variables must go with the reset.
#include "app/Paths.h"
#include "game/GameApp.h"
#include "platform/input_inject.h"
#include "quest/Quest.h"
#include "quest/expr/KeLoEvaluator.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class FuzzApp : public Lumo::GameApp {
public:
    void ChangeScreenMode(bool windowed, bool, bool) override { mWindowed = windowed; }
};

Lumo::Quest& TheQuest()
{
    static Lumo::Quest* quest = [] {
        char name[] = "/tmp/expression_fuzz_XXXXXX";
        if (!mkdtemp(name) || chdir(name) != 0)
            abort();
        static std::string folder = name;
        Lumo::SetAppDataFolder(folder + "/appdata");
        atexit([] { rmdir(folder.c_str()); });
        SetMessageBoxAnswerer([](const std::string&, const std::string&, UINT) { return IDOK; });

        // Kept for the whole run (never deleted, so never a leak).
        static FuzzApp* game = new FuzzApp;
        FuzzApp& app = *game;
        app.mDebugMode = true; // the log line of unknown names (no log.txt: nothing written)
        auto* q = new Lumo::Quest(&app, 0);
        app.mQuests[0] = q;
        app.mQuest = q;
        q->Reset();
        const char* objects[] = {"door", "my_door", "shelf", "cup", "jar", "wheel", "it"};
        for (const char* object : objects)
            q->MakeObject(nullptr, object, false, false);
        Lumo::QuestObject& shelf = q->mObjects[3];
        shelf.mMembers[0] = &q->mObjects[4];
        shelf.mMembers[1] = &q->mObjects[5];
        shelf.mMemberCount = 2;
        q->mObjects[6].mParent = 3;
        q->mObjects[6].mRotation = -90;
        q->mObjects[4].mInInventory = true;
        q->MakeString("$title", "Hello");
        q->mStrings[q->mItString].mFontIndex = 9;
        const char* counters[] = {"gh_found", "row", "door"};
        for (const char* counter : counters) {
            int slot = app.mCounterCount++;
            app.mCounters[slot].mName = counter;
            app.mCounters[slot].mDoubleValue = slot * 1.5;
            app.mCounterMap[counter] = slot;
        }
        const char* timers[] = {"bell", "gone", "i"};
        for (int i = 0; i < 3; i++) {
            q->mTimers[i].mName = timers[i];
            q->mTimers[i].mValue = 2.7 - i * 3.1;
        }
        q->mTimerCount = 3;
        const char* lists[] = {"keys", "empty", "door_list"};
        for (const char* list : lists) {
            int slot = q->mListCount++;
            q->mLists[slot].mName = list;
            q->mListNames[list] = slot;
        }
        q->mLists[1].mItems = {10, 20, 30};
        q->mLists[3].mItems = {-4};
        return q;
    }();
    return *quest;
}

void CheckStack(const Lumo::KeLoEvaluator& evaluator)
{
    if (evaluator.mTop < 0 || evaluator.mTop > Lumo::KeLoEvaluator::kStackSlots)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Lumo::Quest& quest = TheQuest();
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
