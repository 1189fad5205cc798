// Evaluating a preprocessed condition expression that reads a counter and an
// object property, {gh_found >= 3 and door_x < 400}, on a quest the size of a
// busy scene (target 2 microseconds, one core).
#include "game/GameApp.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "quest/expr/KeLoEvaluator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Stands in for the game with its change of folder turned into a no-op that reports success, so
// the run stays in the folder it was started from.
class BenchGame : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

void ConditionExpression(benchmark::State& state)
{
    // The process id in the name keeps two runs at once from sharing, and deleting, one scratch
    // folder.
    std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("lumo-expression-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    // Set before the game object is made, so whatever it looks up through these variables lands in
    // the scratch folder.
    setenv("XDG_DATA_HOME", work.c_str(), 1);
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    std::string error;
    // A message box would stop an unattended run; its text is kept instead, the latest replacing
    // earlier ones, and reported at the end.
    SetMessageBoxAnswerer([&error](const std::string& text, const std::string&, UINT) {
        error = text;
        return IDOK;
    });
    {
        // The inner block ends the game's life before the answerer is taken away and the folder
        // removed.
        BenchGame game;
        Lumo::Quest* quest = new Lumo::Quest(&game, 0);
        game.mQuests[0] = quest;
        quest->Reset();
        // 200 objects, 60 counters, 20 timers, 10 lists and 10 variables.
        for (int i = 0; i < 200; i++)
            quest->MakeObject(nullptr, i == 120 ? "door" : "item_" + std::to_string(i), false, false);
        quest->mObjects[quest->mObjectNames["door"]].mX = 350;
        for (int i = 0; i < 60; i++) {
            std::string name = i == 40 ? "gh_found" : "counter_" + std::to_string(i);
            game.mCounters[game.mCounterCount].mName = name;
            // Exactly 3 sits on the edge of >= 3, and with door_x at 350, below 400, both halves
            // hold and the result is 1.
            game.mCounters[game.mCounterCount].mDoubleValue = i == 40 ? 3 : i;
            // The map gets the index of the slot just filled, and the count then moves past it.
            game.mCounterMap[name] = game.mCounterCount++;
        }
        for (int i = 0; i < 20; i++) {
            quest->mTimers[i].mName = "timer_" + std::to_string(i);
            quest->mTimers[i].mValue = i * 10;
        }
        quest->mTimerCount = 20;
        // Lists are filled from slot 1, so the count set below is 11 for ten lists: one past the
        // last index.
        for (int i = 1; i <= 10; i++) {
            quest->mLists[i].mName = "list_" + std::to_string(i);
            quest->mListNames[quest->mLists[i].mName] = i;
        }
        quest->mListCount = 11;
        Lumo::KeLoEvaluator& evaluator = *quest->mEvaluator;
        for (int i = 0; i < 10; i++)
            evaluator.SetVariable("var_" + std::to_string(i), i);

        // The text between the braces as the preprocessor leaves it.
        const std::string postfix = evaluator.ToPostfix("gh_found >= 3 and door_x < 400");
        // Checked once before timing; an error raised here also keeps the loop from running.
        if (evaluator.Evaluate(postfix) != 1.0f)
            state.SkipWithError("the expression does not hold");
        for (auto _ : state)
            benchmark::DoNotOptimize(evaluator.Evaluate(postfix));
    }
    // The answerer holds a reference to the local error text, so it must go before this function
    // returns.
    SetMessageBoxAnswerer(nullptr);
    std::filesystem::remove_all(work);
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(ConditionExpression)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
