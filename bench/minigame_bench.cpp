// A running mini-game on its sample scene: per iteration one update tick of
// the game and its drawing into the 800x600 screen, as the widget tree (or,
// for the games drawn by the quest or the panel, their drawer) draws it. The
// game's location is loaded on the first quest and the game started, the
// pointer moving between the halves of the screen. Each game adds its case.
// Target: under 1 ms; one core.
#include "GameBenchSupport.h"
#include "game/Loading.h"
#include "game/seams/QuestBase.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "main/MainGameApp.h"
#include "minigames/GearsPlacement.h"
#include "minigames/MGArcanoid.h"
#include "minigames/MGComp.h"
#include "minigames/MGCompare.h"
#include "minigames/MGElectrics.h"
#include "minigames/MGFlashlight.h"
#include "minigames/MGGears.h"
#include "minigames/MGHanoi.h"
#include "minigames/MGLoupe.h"
#include "minigames/MGMatch3.h"
#include "minigames/MGPong.h"
#include "minigames/MGMemento.h"
#include "minigames/MGPuzzle.h"
#include "minigames/MGSquidge.h"
#include "minigames/MatchBoard.h"
#include "minigames/P_MGCashr.h"
#include "minigames/logic/MgLogicButtons.h"
#include "minigames/logic/SudokuGrid.h"
#include "minigames/logic/MgLogicPursuit.h"
#include "minigames/logic/MgLogicRoad.h"
#include "minigames/logic/MgLogicSign.h"
#include "quest/MgLogicBase.h"
#include "quest/Quest.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The program's own game object, windowed and silent.
using BenchMiniGames = bench::QuietGame<Lumo::MainGameApp>;

// The game object on the location with the logos over and the book hidden;
// null (with the reason) when it cannot be made.
BenchMiniGames* OpenLocation(const char* folder, const char*& error)
{
    BenchMiniGames* game = new BenchMiniGames();
    game->Init();
    game->LoadingFinished();
    if (!game->mPage || !game->mQuests[0]) {
        error = "the game did not start on the sample";
        delete game;
        return nullptr;
    }
    bench::SkipToTheBook(game);
    Lumo::QuestBase* quest = game->mQuests[0];
    quest->Reset();
    if (!quest->LoadQuest(nullptr, folder)) {
        error = "the location did not load";
        delete game;
        return nullptr;
    }
    quest->SetVisible(true);
    game->mQuest = quest;
    game->mPage->SetVisible(false);
    game->mPage->mFadeBlur = 0.0f;
    return game;
}

// The sample folder ready and the location opened; null, with the run skipped
// and its reason given, when either fails.
BenchMiniGames* OpenForBench(benchmark::State& state, const bench::SampleFolder& folder, const char* location)
{
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return nullptr;
    }
    const char* error = nullptr;
    BenchMiniGames* game = OpenLocation(location, error);
    if (!game)
        state.SkipWithError(error);
    return game;
}

void Compare(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_compare\\");
    if (!game)
        return;
    Lumo::MGCompare* compare = static_cast<Lumo::MGCompare*>(game->mMGCompare);
    compare->Start();
    compare->mIsOver = true;
    game->mCustomCursors = true;
    {
        // The screen goes before the game object it registered with.
        Lumo::MemoryImage screen;
        screen.Create(game->mWidth, game->mHeight);
        Lumo::Graphics g(&screen);
        Lumo::WidgetManager* manager = game->mWidgetManager;
        int frame = 0;
        for (auto _ : state) {
            // The pointer sweeps the left picture, then the right one.
            manager->mLastMouseX = 20 + (frame * 7) % 760;
            manager->mLastMouseY = 100 + (frame * 3) % 380;
            compare->UpdateF(1.0f);
            compare->Draw(&g);
            frame++;
            benchmark::DoNotOptimize(screen.GetBits());
        }
    }
    delete game;
}
BENCHMARK(Compare)->Unit(benchmark::kMicrosecond);

// One pointer move of a search game: the game's work image rebuilt (the
// flashlight's 200 x 200 lamp image, the magnifier's 180 x 180 lens at scale
// 3 with the sample's three hidden objects under it). Target: under 0.5 ms.
template <class Game> void SearchMove(benchmark::State& state, const char* location, int kind, int x0, int y0)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, location);
    if (!game)
        return;
    game->mQuests[0]->UpdateF(1.0f); // the objects stand at their places
    Game* search = static_cast<Game*>(game->mMiniGames[kind]);
    search->Start();
    if (!search->mVisible) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        search->MouseMove(x0 + frame % 40, y0 + (frame * 3) % 40);
        frame++;
    }
    delete game;
}

void FlashlightLamp(benchmark::State& state)
{
    SearchMove<Lumo::MGFlashlight>(state, "quests\\mg_flashlight\\", Lumo::MG_FLASHLIGHT, 400, 300);
}
BENCHMARK(FlashlightLamp)->Unit(benchmark::kMicrosecond);

// The lens over the stamp, the ant and the ladybird in turn is as costly as
// anywhere: every unfound object is drawn, the lens clips.
void LoupeLens(benchmark::State& state)
{
    SearchMove<Lumo::MGLoupe>(state, "quests\\mg_loupe\\", Lumo::MG_LOUPE, 230, 170);
}
BENCHMARK(LoupeLens)->Unit(benchmark::kMicrosecond);

// A settled update of match-three with its match check on a 16 x 16 board
// (the sample's net picture on a 36 pixel grid) that holds no line: the
// slide, the check, the enclosed nets and the progress. Target: under 100 us.
void Match3SettledUpdate(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_match3\\");
    if (!game)
        return;
    Lumo::MGMatch3* match3 = static_cast<Lumo::MGMatch3*>(game->mMiniGames[Lumo::MG_MATCH3]);
    game->mQuest->Execute("start_mg_match3");
    Lumo::MatchBoard& board = match3->mBoard;
    if (!match3->mVisible || board.mCellCount == 0) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    Lumo::Image* net = board.mCells[0].mPicture;
    board.Clear();
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 16; r++)
            board.AddCell(net, c, r, 100 + c * 36, 10 + r * 36);
    board.PlaceTokens();
    board.DealUntilPlayable(true);
    match3->UpdateF(1.0f);
    for (auto _ : state) {
        match3->UpdateF(1.0f);
        static_cast<Lumo::Quest*>(game->mQuest)->ClearMessages(); // as the quest's frame ends
        benchmark::DoNotOptimize(board.mTokens[0].mKind);
    }
    delete game;
}
BENCHMARK(Match3SettledUpdate)->Unit(benchmark::kMicrosecond);

// The enclosed-net search on a 16 x 16 board whose intact nets wind inwards
// from the edge: rings of intact nets between walls of broken ones, each wall
// with one door on a side that turns as the rings go in. Target: under 1 ms.
void MatchBoardSpiral(benchmark::State& state)
{
    Lumo::MatchBoard board;
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 16; r++)
            board.AddCell(nullptr, c, r, c * 36, r * 36);
    board.PlaceTokens();
    bool intact[16][16];
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 16; r++) {
            const int ring = std::min(std::min(c, r), std::min(15 - c, 15 - r));
            intact[c][r] = ring % 2 == 0;
        }
    for (int ring = 1; ring < 8; ring += 2) {
        const int door = ring / 2 % 4; // right, bottom, left, top
        const int mid = 8;
        if (door == 0)
            intact[15 - ring][mid] = true;
        else if (door == 1)
            intact[mid][15 - ring] = true;
        else if (door == 2)
            intact[ring][mid] = true;
        else
            intact[mid][ring] = true;
    }
    for (auto _ : state) {
        for (int i = 0; i < board.mCellCount; i++)
            board.mCells[i].mIntact = intact[board.mCells[i].mColumn][board.mCells[i].mRow];
        board.BreakEnclosedNets();
        benchmark::DoNotOptimize(board.mCells[0].mIntact);
    }
}
BENCHMARK(MatchBoardSpiral)->Unit(benchmark::kMicrosecond);

// Sliding lines on its sample slate (4 x 4), or made a 16 x 16 board (240
// more nets, 16 token kinds). Start on the large board: the 65,536 net names
// looked up, the board built and dealt without a line (target: under 50 ms).
// Update on the sample: one update tick and the widget's drawing, nets,
// tokens, mask and panel, into the screen (target: under 1 ms).
BenchMiniGames* OpenSquidgeBoard(benchmark::State& state, Lumo::MGSquidge*& squidge, bool large)
{
    const char* error = nullptr;
    BenchMiniGames* game = OpenLocation("quests\\mg_squidge\\", error);
    if (!game) {
        state.SkipWithError(error);
        return nullptr;
    }
    Lumo::QuestBase* quest = game->mQuest;
    for (int a = 1; a <= (large ? 16 : 0); a++)
        for (int b = 1; b <= 16; b++) {
            if (a <= 4 && b <= 4)
                continue;
            const std::string name = "MG_net_" + std::to_string(a) + "_" + std::to_string(b);
            quest->Execute("load MG_net as " + name);
            quest->Execute("tport " + name + " " + std::to_string(20 + (a + b) * 23) + " " +
                           std::to_string(290 + (b - a) * 17));
        }
    for (int k = 5; k <= (large ? 16 : 0); k++)
        quest->Execute("load MG_token_" + std::to_string((k - 1) % 4 + 1) + " as MG_token_" + std::to_string(k));
    quest->UpdateF(1.0f); // the objects stand at their places
    squidge = static_cast<Lumo::MGSquidge*>(game->mMiniGames[Lumo::MG_SQUIDGE]);
    squidge->Start();
    if (!squidge->mVisible || squidge->mBoard.mCellCount != (large ? 256 : 16)) {
        state.SkipWithError("the game did not start on its nets");
        delete game;
        return nullptr;
    }
    return game;
}

void SquidgeStart(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    Lumo::MGSquidge* squidge = nullptr;
    BenchMiniGames* game = OpenSquidgeBoard(state, squidge, true);
    if (!game)
        return;
    for (auto _ : state) {
        squidge->Start();
        benchmark::DoNotOptimize(squidge->mBoard.mCellCount);
    }
    delete game;
}
BENCHMARK(SquidgeStart)->Unit(benchmark::kMillisecond);

void SquidgeUpdate(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    Lumo::MGSquidge* squidge = nullptr;
    BenchMiniGames* game = OpenSquidgeBoard(state, squidge, false);
    if (!game)
        return;
    {
        Lumo::MemoryImage screen;
        screen.Create(game->mWidth, game->mHeight);
        screen.SetForcedAlphaFlags(false, false); // opaque, as the window's back buffer
        Lumo::Graphics g(&screen);
        for (auto _ : state) {
            squidge->UpdateF(1.0f);
            squidge->Draw(&g);
            benchmark::DoNotOptimize(screen.GetBits());
        }
    }
    delete game;
}
BENCHMARK(SquidgeUpdate)->Unit(benchmark::kMicrosecond);

// A logic reading its script's variables, as the logics do on every turn: a
// "|" list of 40 object names and a vector of its 4 numbers through the quest's
// number parser, both on the quest of a sample location. Target: under 1 ms.
void LogicListAndVector(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_compare\\");
    if (!game)
        return;
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    std::string list, vector;
    for (int i = 0; i < 40; i++)
        list += "w2_path_" + std::to_string(i) + (i + 1 < 40 ? "|" : "");
    for (int i = 0; i < 4; i++)
        vector += std::to_string(i * 37 % 1000) + (i + 1 < 4 ? "," : "");
    {
        Lumo::c_MgLogicBase logic;
        logic.Attach(quest, false);
        std::vector<int> numbers;
        for (auto _ : state) {
            quest->MakeString("$bench_list", list);
            benchmark::DoNotOptimize(logic.GetListString("$bench_list").size());
            quest->MakeString("$bench_vector", vector);
            logic.GetVector(numbers, "$bench_vector");
            benchmark::DoNotOptimize(numbers.data());
        }
        if (numbers.size() != 4 || numbers[1] != 37 || numbers[3] != 111)
            state.SkipWithError("the vector was not read");
    }
    delete game;
}
BENCHMARK(LogicListAndVector)->Unit(benchmark::kMicrosecond);

// A building update of the road-laying logic on a 10 x 10 grid of the sample's
// road location: a winding road of 30 blocks laid from the start, the pointer
// off the grid, both searches run (the possibility check and the completeness
// test). Target: under 50 us.
void RoadBuildingUpdate(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_road\\");
    if (!game)
        return;
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    for (const char* statement : {"set_counter FIELD_W 10", "set_counter FIELD_H 10", "set_counter START_EMEM_Y 5",
                                  "set_counter FIN_ELEM_X 11", "set_counter FIN_ELEM_Y 5", "set_counter FIELD_LEFT 0",
                                  "set_counter FIELD_TOP 0"})
        quest->Execute(statement);
    Lumo::c_MgLogicBase* made = Lumo::c_MgLogicBase::Create("road", quest, false);
    Lumo::c_MgLogicRoad* road = dynamic_cast<Lumo::c_MgLogicRoad*>(made);
    if (!road) {
        state.SkipWithError("the road logic refused the grid");
        delete made;
        delete game;
        return;
    }
    // Rows 5 and 6 across and back in lines and corners, up to column 10.
    for (int column = 1; column <= 10; column++) {
        Lumo::c_MgLogicRoad::Cell* cell = road->GetCell(column, 5);
        cell->type = Lumo::c_MgLogicRoad::kLine;
        cell->rotation = 90;
    }
    for (int column = 1; column <= 10; column++)
        for (int row : {7, 8}) {
            Lumo::c_MgLogicRoad::Cell* cell = road->GetCell(column, row);
            cell->type = column % 2 ? Lumo::c_MgLogicRoad::kCorner : Lumo::c_MgLogicRoad::kLine;
            cell->rotation = (column * 90) % 360;
        }
    road->GetCell(10, 5)->type = Lumo::c_MgLogicRoad::kEmpty; // not complete yet
    quest->mMouseX = quest->mMouseY = 700;
    for (auto _ : state) {
        road->mCheckPossible = true;
        road->mRoadReadyReported = false;
        road->DoUpdateF(1.0f);
    }
    if (!road->mCheckPossible)
        state.SkipWithError("the road was found impossible");
    delete road;
    delete game;
}
BENCHMARK(RoadBuildingUpdate)->Unit(benchmark::kMicrosecond);

// The pursuit computer's plan on an open grid of the sample's pursuit
// location, every queued block a cross (the most ways to lay it). Arg 7 and
// 10: the queue on an 8 x 8 grid, the cars in opposite corners. Arg 20: ten
// crosses on a 20 x 20 grid, the computer in the middle, ten cells or more
// from every edge, so that no way of laying them is cut short by the edge,
// the player in a corner. Targets: under 50 ms, 0.5 s and 0.5 s, one core.
void PursuitPlan(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_pursuit\\");
    if (!game)
        return;
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    const bool middle = state.range(0) == 20;
    const int length = middle ? 10 : int(state.range(0));
    if (middle) {
        quest->MakeString("$GAME_INIT", "20,20,0,0,20,1,10");
        quest->MakeString("$PLAYER_INIT", "1,1,CROSS,0,0,0,1,LINE,0");
        quest->MakeString("$COMP_INIT", "11,11,CROSS,0,0,11,0,LINE,0");
    } else {
        quest->MakeString("$GAME_INIT", "8,8,100,80,8,1," + std::to_string(length));
        quest->MakeString("$PLAYER_INIT", "1,1,CROSS,0,0,0,1,LINE,0");
        quest->MakeString("$COMP_INIT", "8,8,CROSS,0,0,8,9,LINE,0");
    }
    quest->MakeString("$BLOCKED_ELEMS", "");
    for (int i = 3; i < length; i++)
        quest->Execute("make Q_" + std::to_string(i));
    Lumo::c_MgLogicBase* made = Lumo::c_MgLogicBase::Create("pursuit", quest, false);
    Lumo::c_MgLogicPursuit* pursuit = dynamic_cast<Lumo::c_MgLogicPursuit*>(made);
    if (!pursuit) {
        state.SkipWithError("the pursuit logic refused the grid");
        delete made;
        delete game;
        return;
    }
    for (Lumo::c_MgLogicPursuit::Slot& slot : pursuit->mQueue) {
        slot.type = Lumo::c_MgLogicPursuit::kCross;
        slot.rotation = 0;
    }
    size_t laid = 0;
    for (auto _ : state)
        laid = pursuit->ChoosePlan().size();
    if (laid == 0)
        state.SkipWithError("no plan was chosen");
    delete pursuit;
    delete game;
}
BENCHMARK(PursuitPlan)->Arg(7)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The sudoku search: a known hard puzzle solved and found unique (two
// solutions asked for), and the search run to the bound that a puzzle's
// start-up check may take (an empty board, every solution asked for).
// Targets: under 10 ms each; one core.
void SudokuSearch(benchmark::State& state)
{
    const bool toTheBound = state.range(0) != 0;
    int givens[Lumo::kSudokuCells], solution[Lumo::kSudokuCells];
    Lumo::ReadSudokuText(toTheBound ? std::string(81, '0')
                                    : "100007090030020008009600500005300900010080002600004000300000010040000007007000300",
                         givens);
    Lumo::SudokuSearch search;
    for (auto _ : state)
        search = Lumo::SearchSudoku(givens, solution, toTheBound ? 1 << 30 : 2, Lumo::kSudokuGuessBound);
    if (toTheBound ? !search.gaveUp : search.solutions != 1)
        state.SkipWithError("the search did not end as it should");
    // A label, not a counter: the CSV output takes its columns from the first
    // benchmark, and a counter later ones lack aborts it.
    state.SetLabel(std::to_string(search.guesses) + " guesses");
}
BENCHMARK(SudokuSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The towers on their sample scene with a transfer always under way: per
// iteration the game's update and the work of its draw, the crane's and the
// disk's motions and the placing statements (crane, highlights, three disks)
// run through the quest; the panel it then draws has its own case. Target:
// under 1 ms.
void HanoiTransfers(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_hanoi\\");
    if (!game)
        return;
    game->mQuests[0]->UpdateF(1.0f); // the objects stand at their places
    Lumo::MGHanoi* hanoi = static_cast<Lumo::MGHanoi*>(game->mMGHanoi);
    hanoi->SetParams(10, 300, 200);
    hanoi->Start();
    if (!hanoi->mVisible) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    {
        int tower = 0;
        for (auto _ : state) {
            if (hanoi->mRunningCount == 0) {
                // The small disk on to the next tower: take it, then put it.
                const Lumo::MGHanoi::Disk& d = hanoi->mDisks[0];
                hanoi->HandlePress((int)(d.mX + d.mW / 2), (int)(d.mY + d.mH / 2));
                if (hanoi->mRunningCount == 0) {
                    tower = (tower + 1) % 3;
                    const Lumo::MGHanoi::Tower& t = hanoi->mTowers[tower];
                    hanoi->HandlePress((int)(t.mX + t.mW / 2), (int)(t.mY + 10));
                }
            }
            hanoi->UpdateF(1.0f);
            hanoi->PlaceObjects();
            benchmark::DoNotOptimize(hanoi->mDisks[0].mY);
        }
    }
    delete game;
}
BENCHMARK(HanoiTransfers)->Unit(benchmark::kMicrosecond);

// The sliced picture on its sample table. Start of a 32 x 32 slice (the
// mirror type; 1,024 tiles cut from the picture, then scrambled; target:
// under 50 ms), and one update and draw of the 3 x 4 swap game with a
// selected tile, a hovered one and two tiles swapping (target: under 1 ms).
BenchMiniGames* OpenMemento(benchmark::State& state, Lumo::MGMemento*& memento)
{
    const char* error = nullptr;
    BenchMiniGames* game = OpenLocation("quests\\mg_memento\\", error);
    if (!game) {
        state.SkipWithError(error);
        return nullptr;
    }
    game->mQuests[0]->UpdateF(1.0f);
    memento = static_cast<Lumo::MGMemento*>(game->mMGMemento);
    return game;
}

void MementoStart32(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    Lumo::MGMemento* memento = nullptr;
    BenchMiniGames* game = OpenMemento(state, memento);
    if (!game)
        return;
    memento->SetType(0);
    memento->SetSlice(32, 32);
    for (auto _ : state) {
        memento->Start();
        benchmark::DoNotOptimize(memento->mTiles[31][31].mPicture.get());
    }
    if (!memento->mVisible)
        state.SkipWithError("the game did not start");
    delete game;
}
BENCHMARK(MementoStart32)->Unit(benchmark::kMillisecond);

void MementoSwapFrame(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    Lumo::MGMemento* memento = nullptr;
    BenchMiniGames* game = OpenMemento(state, memento);
    if (!game)
        return;
    memento->SetType(1);
    memento->SetSlice(3, 4);
    memento->Start();
    if (!memento->mVisible) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    {
        Lumo::MemoryImage screen;
        screen.Create(game->mWidth, game->mHeight);
        Lumo::Graphics g(&screen);
        int frame = 0;
        for (auto _ : state) {
            if (frame % 40 == 0) {
                // Two tiles sent to each other's places, a third selected.
                memento->MouseDown(30, 30, 0, 1);
                memento->MouseDown(210, 150, 0, 1);
                memento->MouseDown(90, 90, 0, 1);
            }
            memento->MouseMove(150, 30);
            memento->UpdateF(1.0f);
            memento->mDrawNow = true;
            memento->Draw(&g);
            memento->mDrawNow = false;
            frame++;
            benchmark::DoNotOptimize(screen.GetBits());
        }
    }
    delete game;
}
BENCHMARK(MementoSwapFrame)->Unit(benchmark::kMicrosecond);

// The jigsaw on its lighthouse: the second piece carried with the pointer
// over the three resting ones, lifted and grown over its shadow; per
// iteration a pointer move, one update and the game's drawing as the quest
// draws it. Target: under 1 ms (the running game's case).
void PuzzleFrame(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_puzzle\\");
    if (!game)
        return;
    game->mQuests[0]->UpdateF(1.0f);
    Lumo::MGPuzzle* puzzle = static_cast<Lumo::MGPuzzle*>(game->mMGPuzzle);
    puzzle->SetAnimation(0.1, 0.1, 6.0);
    puzzle->Start();
    if (!puzzle->mVisible) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    // Piece 2 taken by its middle and lifted.
    puzzle->mPieces[1].mX = 350;
    puzzle->mPieces[1].mY = 200;
    puzzle->MouseDown(400, 250, 0, 1);
    for (int i = 0; i < 12; i++)
        puzzle->UpdateF(1.0f);
    // Into the display's screen through Direct3D, as the game draws.
    if (!game->Is3DEnabled())
        game->SetUse3D(true, true);
    Lumo::DDInterface* display = game->mDDInterface;
    if (!display || !display->mIs3D || !display->mD3DInterface) {
        state.SkipWithError("no Direct3D screen");
        delete game;
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        puzzle->MouseMove(200 + (frame * 7) % 400, 150 + (frame * 3) % 250);
        puzzle->UpdateF(1.0f);
        {
            Lumo::Graphics g(display->GetScreenImage());
            puzzle->mDrawNow = true;
            puzzle->Draw(&g);
            puzzle->mDrawNow = false;
        }
        display->mD3DInterface->Flush();
        frame++;
    }
    delete game;
}
BENCHMARK(PuzzleFrame)->Unit(benchmark::kMicrosecond);

// A jigsaw of 64 pieces of 50 x 50 laid as an 8 x 8 picture on the
// lighthouse's location (the sample's four pieces and sixty more, all given
// one opaque picture). Null, with the reason, when it cannot be made.
BenchMiniGames* OpenBigPuzzle(Lumo::MemoryImage& picture, const char*& error)
{
    BenchMiniGames* game = OpenLocation("quests\\mg_puzzle\\", error);
    if (!game)
        return nullptr;
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    picture.Create(50, 50);
    std::fill(picture.GetBits(), picture.GetBits() + 50 * 50, 0xFF8090A0u);
    picture.BitsChanged();
    for (int i = 1; i <= 64; i++) {
        const std::string name = "MG_p_" + std::to_string(i);
        if (i > 4)
            quest->Execute("load MG_p_1 as " + name);
        quest->Execute("tport " + name + " " + std::to_string(200 + (i - 1) % 8 * 50) + " " +
                       std::to_string(40 + (i - 1) / 8 * 50));
        quest->mObjects[quest->FindObjSilent(name)].mImage = &picture;
    }
    return game;
}

// Start of a 64-piece jigsaw: the pieces read and checked, then scattered
// with the overlap test over the 800 x 490 area. Target: under 100 ms.
void PuzzleStart64(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    Lumo::MemoryImage picture;
    const char* error = nullptr;
    BenchMiniGames* game = OpenBigPuzzle(picture, error);
    if (!game) {
        state.SkipWithError(error);
        return;
    }
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    Lumo::MGPuzzle* puzzle = static_cast<Lumo::MGPuzzle*>(game->mMGPuzzle);
    for (auto _ : state) {
        puzzle->Start();
        state.PauseTiming();
        quest->RemoveNote("mg_puzzle_shown");
        state.ResumeTiming();
    }
    if (puzzle->mPieceCount != 64 || !puzzle->mVisible)
        state.SkipWithError("the puzzle did not start with 64 pieces");
    delete game;
}
BENCHMARK(PuzzleStart64)->Unit(benchmark::kMillisecond);

// The update in which the last of 64 pieces lands at its place beside the
// other 63, assembled: the join with its test of every pair, done, the ready
// frame placed and the draw order rebuilt. Target: under 5 ms.
void PuzzleLanding64(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    Lumo::MemoryImage picture;
    const char* error = nullptr;
    BenchMiniGames* game = OpenBigPuzzle(picture, error);
    if (!game) {
        state.SkipWithError(error);
        return;
    }
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    Lumo::MGPuzzle* puzzle = static_cast<Lumo::MGPuzzle*>(game->mMGPuzzle);
    puzzle->Start();
    // Every piece but the last joined to the first where it belongs.
    auto besideFirst = [puzzle](int i) {
        puzzle->mPieces[i].mX = puzzle->mPieces[0].mX + puzzle->mPieces[i].mOffsets[0].mDx;
        puzzle->mPieces[i].mY = puzzle->mPieces[0].mY + puzzle->mPieces[i].mOffsets[0].mDy;
    };
    for (int i = 1; i < 63; i++) {
        besideFirst(i);
        puzzle->MergeHeldGroup(i);
    }
    if (puzzle->mGroupSizes[puzzle->mGroupOf[0]] != 63) {
        state.SkipWithError("the 63 pieces did not join");
        delete game;
        return;
    }
    besideFirst(63);
    std::vector<Lumo::MGPuzzle::Piece> saved(puzzle->mPieces, puzzle->mPieces + 64);
    std::vector<int> groups(&puzzle->mGroups[0][0], &puzzle->mGroups[0][0] + 64 * Lumo::MGPuzzle::kMaxPieces);
    std::vector<int> sizes(puzzle->mGroupSizes, puzzle->mGroupSizes + 64);
    std::vector<int> groupOf(puzzle->mGroupOf, puzzle->mGroupOf + 64);
    std::vector<int> order(puzzle->mDrawOrder, puzzle->mDrawOrder + 64);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(saved.begin(), saved.end(), puzzle->mPieces);
        std::copy(groups.begin(), groups.end(), &puzzle->mGroups[0][0]);
        std::copy(sizes.begin(), sizes.end(), puzzle->mGroupSizes);
        std::copy(groupOf.begin(), groupOf.end(), puzzle->mGroupOf);
        std::copy(order.begin(), order.end(), puzzle->mDrawOrder);
        puzzle->mDone = false;
        puzzle->mHeld = 63;
        puzzle->mPieces[63].mLift = 0.05;
        puzzle->mPieces[63].mLiftSpeed = -0.1;
        quest->ClearMessages();
        state.ResumeTiming();
        puzzle->UpdateF(1.0f);
    }
    if (!puzzle->mDone)
        state.SkipWithError("the last piece did not join");
    delete game;
}
BENCHMARK(PuzzleLanding64)->Unit(benchmark::kMicrosecond);

// A ball game on its sample court, started, running and the ball launched;
// null (with the reason) when it cannot be made.
template <class Game>
BenchMiniGames* StartBallGame(const char* location, int kind, const std::vector<const char*>& statements,
                              Game*& ball, const char*& error)
{
    BenchMiniGames* game = OpenLocation(location, error);
    if (!game)
        return nullptr;
    for (const char* statement : statements)
        game->mQuests[0]->Execute(statement);
    ball = static_cast<Game*>(game->mMiniGames[kind]);
    if (!ball->mVisible) {
        error = "the game did not start";
        delete game;
        return nullptr;
    }
    ball->MouseUp(400, 300, 0, 1); // resumed, or the pointer taken
    ball->MouseUp(400, 300, 0, 1); // launched
    return game;
}

// Breakout's wall at its fullest: 128 stone bricks (they never break) on 16
// by 8 cells, every one tested each update.
const std::vector<const char*> kFullWall = {
    "set_mg_arcanoid_field 148 60 34 24 16 8", "set_mg_arcanoid_brick_types 1",
    "set_mg_arcanoid_brick_params 1 1 5 128", "set_mg_arcanoid_max_hit_count 2000000000", "start_mg_arcanoid"};

// One breakout update with 128 bricks in play. Target: under 20 us.
void ArcanoidUpdate(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    const char* error = nullptr;
    Lumo::MGArcanoid* arcanoid = nullptr;
    BenchMiniGames* game = StartBallGame("quests\\mg_arcanoid\\", Lumo::MG_ARCANOID, kFullWall, arcanoid, error);
    if (!game) {
        state.SkipWithError(error);
        return;
    }
    if (arcanoid->mBrickCount != 128) {
        state.SkipWithError("the wall was not dealt");
        delete game;
        return;
    }
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    for (auto _ : state) {
        arcanoid->MouseMove((int)arcanoid->mBallX, 300);
        arcanoid->UpdateF(1.0f);
        quest->ClearMessages(); // as the quest's frame ends
        benchmark::DoNotOptimize(arcanoid->mBallX);
    }
    delete game;
}
BENCHMARK(ArcanoidUpdate)->Unit(benchmark::kMicrosecond);

// A ball game's update and its drawing (ball, bats or bricks, the panel over
// them) into the screen, as the quest draws it. Target: under 1 ms.
template <class Game>
void BallGameFrame(benchmark::State& state, const char* location, int kind, const std::vector<const char*>& statements)
{
    bench::SampleFolder folder("lumo-minigame");
    if (!folder.Ready()) {
        state.SkipWithError(bench::SampleFolder::NotReady());
        return;
    }
    const char* error = nullptr;
    Game* ball = nullptr;
    BenchMiniGames* game = StartBallGame(location, kind, statements, ball, error);
    if (!game) {
        state.SkipWithError(error);
        return;
    }
    {
        Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
        Lumo::MemoryImage screen;
        screen.Create(game->mWidth, game->mHeight);
        Lumo::Graphics g(&screen);
        for (auto _ : state) {
            ball->UpdateF(1.0f);
            quest->ClearMessages();
            ball->mDrawNow = true;
            ball->Draw(&g);
            ball->mDrawNow = false;
            benchmark::DoNotOptimize(screen.GetBits());
        }
    }
    delete game;
}

void ArcanoidFrame(benchmark::State& state)
{
    BallGameFrame<Lumo::MGArcanoid>(state, "quests\\mg_arcanoid\\", Lumo::MG_ARCANOID, kFullWall);
}
BENCHMARK(ArcanoidFrame)->Unit(benchmark::kMicrosecond);

void PongFrame(benchmark::State& state)
{
    BallGameFrame<Lumo::MGPong>(state, "quests\\mg_pong\\", Lumo::MG_PONG, {"start_mg_pong"});
}
BENCHMARK(PongFrame)->Unit(benchmark::kMicrosecond);

// A gear put on the peg beside the start gear that completes a chain of 20
// loose gears (the finish gear out of reach): the release's connection flood,
// speeds and angle sync. The table lists the chain from its far end, so every
// pass reaches one gear further. Target: under 1 ms.
void GearsPlaceInChain(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_gears\\");
    if (!game)
        return;
    Lumo::MGGears* gears = static_cast<Lumo::MGGears*>(game->mMGGears);
    gears->Prepare();
    constexpr int kChain = 20, kRadius = 40, kStep = 70;
    gears->mGearCount = kChain + 2;
    gears->mPegCount = kChain;
    auto lay = [gears](int i, int kind, int cx, int teeth) {
        Lumo::MGGears::Gear& g = gears->mGears[i];
        g = Lumo::MGGears::Gear();
        g.mKind = kind;
        g.mRadius = g.mInnerRadius = kRadius;
        g.mX = g.mHomeX = cx - kRadius;
        g.mY = g.mHomeY = 300 - kRadius;
        g.mTeeth = teeth;
        g.mOnPeg = true;
        g.mInPlay = true;
        gears->mDrawOrder[i] = i;
    };
    for (int i = 0; i < kChain; i++) {
        const int cx = (kChain - i) * kStep; // gear 0 at the far end
        lay(i, Lumo::MGGears::LOOSE, cx, 10 + i);
        gears->mPegs[kChain - 1 - i] = Lumo::MGGears::Peg{cx, 300, 15, nullptr};
    }
    lay(kChain, Lumo::MGGears::START, 0, 20);
    gears->mGears[kChain].mSpeed = 5.0;
    lay(kChain + 1, Lumo::MGGears::FINISH, (kChain + 3) * kStep, 20);
    // Shown as Start shows it (Start refuses a chain that cannot be done).
    gears->Reset();
    gears->mVisible = true;
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    const std::string note = "mg_gears_" + quest->mObjects[0].mName + "_set";
    const int last = kChain - 1; // beside the start gear
    for (auto _ : state) {
        // Held over its peg, the chain behind it standing, as a pick-up
        // leaves it; the release's message and note gone.
        quest->ClearMessages();
        quest->RemoveNote(note);
        for (int i = 0; i < kChain; i++)
            gears->mGears[i].mSpeed = 0.0;
        Lumo::MGGears::Gear& g = gears->mGears[last];
        g.mOnPeg = false;
        gears->mHeldGear = last;
        gears->MouseUp(kStep, 300, 0, 0);
        benchmark::DoNotOptimize(gears->mGears[0].mSpeed);
    }
    if (gears->mGears[0].mSpeed == 0.0 || gears->mDone)
        state.SkipWithError("the chain did not turn");
    delete game;
}
BENCHMARK(GearsPlaceInChain)->Unit(benchmark::kMicrosecond);

// The gears' start-up check that some placement turns every gear, run to its
// bound: 20 pegs in a line from the start gear to the finish gear, 70 apart;
// 20 loose gears, each with its own teeth, half of them too small to mesh at
// that distance, so none can be done. Target: under 100 ms.
void GearsDoneCheck(benchmark::State& state)
{
    constexpr int kChain = 20, kRadius = 40, kStep = 70;
    Lumo::MGGears::Gear gears[kChain + 2];
    Lumo::MGGears::Peg pegs[kChain];
    for (int i = 0; i < kChain + 2; i++) {
        Lumo::MGGears::Gear& g = gears[i];
        g.mKind = i < kChain ? Lumo::MGGears::LOOSE : i == kChain ? Lumo::MGGears::START : Lumo::MGGears::FINISH;
        g.mRadius = g.mInnerRadius = i < kChain && i % 2 ? kRadius / 2 : kRadius;
        const int cx = i < kChain ? 800 : i == kChain ? 0 : (kChain + 1) * kStep;
        g.mX = cx - kRadius;
        g.mY = 300 - kRadius;
        g.mTeeth = 10 + i;
    }
    for (int i = 0; i < kChain; i++)
        pegs[i] = Lumo::MGGears::Peg{(i + 1) * kStep, 300, 15, nullptr};
    Lumo::GearsPlacement::Answer answer = Lumo::GearsPlacement::kYes;
    int pegOf[kChain + 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = Lumo::GearsPlacement::Find(gears, kChain + 2, pegs, kChain, 20, pegOf));
    if (answer != Lumo::GearsPlacement::kGaveUp)
        state.SkipWithError("the search did not reach its bound");
}
BENCHMARK(GearsDoneCheck)->Unit(benchmark::kMillisecond);
// The wire tiles' start-up search: every input row into every output column
// on all T-pieces (the board with the most turnings) / a board of T-pieces,
// corners and bulbs that no turning solves, one of those whose search once
// held the start for seconds. Target: under 100 ms for the 24 / for one.
void WireBoardSearch(benchmark::State& state)
{
    const char* const lines[2][4] = {{"TTTTTT", "TTTTTT", "TTTTTT", "TTTTTT"},
                                     {"TTTTOT", "TOTTOO", "TTTTLL", "TTTTLL"}};
    const char* const* board = lines[state.range(0)];
    Lumo::MGElectrics::Tile tiles[Lumo::MGElectrics::kRows][Lumo::MGElectrics::kColumns];
    for (int r = 0; r < Lumo::MGElectrics::kRows; r++)
        for (int c = 0; c < Lumo::MGElectrics::kColumns; c++) {
            const char k = board[r][c];
            tiles[r][c].mKind = k == 'T' ? Lumo::MGElectrics::T_PIECE
                                : k == 'L' ? Lumo::MGElectrics::CORNER
                                           : Lumo::MGElectrics::BULB;
            tiles[r][c].mOrientation = 0;
        }
    int solved = 0;
    for (auto _ : state) {
        solved = 0;
        if (state.range(0) == 0) {
            for (int in = 0; in < Lumo::MGElectrics::kRows; in++)
                for (int out = 0; out < Lumo::MGElectrics::kColumns; out++)
                    solved += Lumo::MGElectrics::Solvable(tiles, in, out);
        } else {
            solved += Lumo::MGElectrics::Solvable(tiles, 3, 0);
        }
        benchmark::DoNotOptimize(solved);
    }
    if (solved != (state.range(0) == 0 ? 24 : 0))
        state.SkipWithError("the search answered otherwise");
}
BENCHMARK(WireBoardSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The button board's start-up check that the chess game can be won, run to
// its bound of work: six queens on 12 x 13 buttons, for which neither the walk
// finds a winning placement nor the search shows there is none. Square boards
// are answered at once. Target: under 100 ms.
void ButtonBoardCoverCheck(benchmark::State& state)
{
    Lumo::c_MgLogicButtons::Cover cover = Lumo::c_MgLogicButtons::Cover::kYes;
    for (auto _ : state)
        benchmark::DoNotOptimize(cover = Lumo::c_MgLogicButtons::ChessCoverable(12, 13, 6));
    if (cover != Lumo::c_MgLogicButtons::Cover::kUnknown)
        state.SkipWithError("the check did not reach its bound");
}
BENCHMARK(ButtonBoardCoverCheck)->Unit(benchmark::kMillisecond);

// The letter keyboard on its school board: a key pressed whenever none moves
// (so a press is always running and tried every tenth update), one update and
// the panel's drawing of the keys, the word and the used row. Target: under 1 ms.
void KeyboardPress(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_comp\\");
    if (!game)
        return;
    Lumo::MGComp* comp = static_cast<Lumo::MGComp*>(game->mMGComp);
    comp->Start();
    if (!comp->mVisible) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    {
        Lumo::MemoryImage screen;
        screen.Create(game->mWidth, game->mHeight);
        Lumo::Graphics g(&screen);
        Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
        const char keys[] = "dcabef";
        int typed = 0;
        for (auto _ : state) {
            // The quest's own update, which would take the key's messages, does not run.
            quest->ClearMessages();
            comp->KeyChar(keys[typed % 6]);
            if (comp->mButtonList[(keys[typed % 6] - 'a')].mPressTimer == 20.0)
                typed++;
            comp->UpdateF(1.0f);
            comp->mDrawNow = true;
            comp->Draw(&g);
            comp->mDrawNow = false;
            benchmark::DoNotOptimize(screen.GetBits());
        }
    }
    delete game;
}
BENCHMARK(KeyboardPress)->Unit(benchmark::kMicrosecond);

// A sequence game on its counter: one update moving the buttons, the tabs and
// the icon (the show runs with short phases; in the player's turn the wanted
// button is judged at once; a done game starts again). Target: under 1 ms.
void SequenceShow(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_cashr\\");
    if (!game)
        return;
    Lumo::P_MGCashr* cashr = static_cast<Lumo::P_MGCashr*>(game->mMGCashr);
    cashr->SetAnimations(10, 5, 10, 5, 0.95);
    cashr->SetPause(5);
    cashr->Start();
    if (!cashr->mVisible) {
        state.SkipWithError("the game did not start");
        delete game;
        return;
    }
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    int64_t wins = 0;
    bool won = false;
    for (auto _ : state) {
        quest->ClearMessages();
        if (!cashr->Showing()) {
            if (won) {
                wins++;
                won = false;
                cashr->Stop();
                cashr->Start();
            } else {
                won = cashr->mRound == cashr->mButtonCount - 1 && cashr->mPlayer == cashr->mRound;
                cashr->CheckPress(cashr->mSequence[cashr->mPlayer] % cashr->mButtonCount);
            }
        }
        cashr->UpdateF(1.0f);
        benchmark::DoNotOptimize(cashr->mTabInTimer);
    }
    if (!cashr->mVisible || (state.iterations() > 10000 && wins == 0))
        state.SkipWithError("the game stopped or was never won");
    delete game;
}
BENCHMARK(SequenceShow)->Unit(benchmark::kMicrosecond);

// The sign tracing logic on the sample's sign location (its 6 x 6 ink brush,
// its 300 x 200 drawing area), made without auto-update; null, with the run
// skipped, when it cannot be.
Lumo::c_MgLogicSign* SignLogic(benchmark::State& state, BenchMiniGames* game)
{
    Lumo::Quest* quest = static_cast<Lumo::Quest*>(game->mQuests[0]);
    Lumo::c_MgLogicBase* made = Lumo::c_MgLogicBase::Create("sign", quest, false);
    Lumo::c_MgLogicSign* sign = dynamic_cast<Lumo::c_MgLogicSign*>(made);
    if (!sign) {
        state.SkipWithError("the sign logic refused the scene");
        delete made;
    }
    return sign;
}

// A 200 px stroke across the first sign, stamped with the brush at each of
// its pixels. Target: under 0.5 ms.
void SignStroke(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_sign\\");
    if (!game)
        return;
    Lumo::c_MgLogicSign* sign = SignLogic(state, game);
    if (sign) {
        const int x = int(sign->mPatterns[0]->mEffX) + 20, y = int(sign->mPatterns[0]->mEffY) + 80;
        for (auto _ : state) {
            sign->mPrevX = x;
            sign->mPrevY = y;
            sign->mPointerX = x + 200;
            sign->mPointerY = y;
            sign->DrawStroke();
        }
        if (!sign->mDrawn)
            state.SkipWithError("the stroke was not drawn");
        delete sign;
    }
    delete game;
}
BENCHMARK(SignStroke)->Unit(benchmark::kMicrosecond);

// The comparison of a drawing with a 300 x 200 sign (a band and a line across
// it, the ink over half of it): every pixel classed and looked up on the
// canvas, the nine tests run. Target: under 1 ms.
void SignCompare(benchmark::State& state)
{
    bench::SampleFolder folder("lumo-minigame");
    BenchMiniGames* game = OpenForBench(state, folder, "quests\\mg_sign\\");
    if (!game)
        return;
    Lumo::c_MgLogicSign* sign = SignLogic(state, game);
    if (sign) {
        Lumo::MemoryImage pattern;
        pattern.Create(300, 200);
        uint32_t* bits = pattern.GetBits();
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 300; x++)
                bits[y * 300 + x] = y >= 90 && y < 110 ? (y >= 97 && y < 103 ? 0xFF000000 : 0xFFFFD696) : 0xFFFFFFFF;
        pattern.BitsChanged();
        Lumo::QuestObject& object = *sign->mPatterns[0];
        object.mImage = &pattern;
        object.mWidth = 300;
        object.mHeight = 200;
        object.mEffX = sign->mDrawZone->mEffX;
        object.mEffY = sign->mDrawZone->mEffY;
        uint32_t* ink = sign->mCanvas->GetBits();
        for (int i = 0; i < 300 * 100; i++)
            ink[i * 2] = 0xFF142050;
        sign->mCanvas->BitsChanged();
        bool passed = true;
        for (auto _ : state)
            benchmark::DoNotOptimize(passed = sign->CompareDrawing());
        if (passed)
            state.SkipWithError("a drawing of half the paper passed");
        object.mImage = nullptr;
        delete sign;
    }
    delete game;
}
BENCHMARK(SignCompare)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
