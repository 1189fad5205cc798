// The fifteen mini-game widgets as the program makes them: their order and
// place, the stops and their notes, the draw-now drawing, the handler bodies
// they share, and the two games stopped when the player leaves for the book.
#include "MiniGameFixture.h"
#include "MiniGameSpies.h"

#include "game/book/Page.h"
#include "graphics/Graphics.h"
#include "minigames/MGArcanoid.h"
#include "minigames/MGComp.h"
#include "minigames/MGCompare.h"
#include "minigames/MGElectrics.h"
#include "minigames/MGFlashlight.h"
#include "minigames/MGGears.h"
#include "minigames/MGHanoi.h"
#include "minigames/MGLoupe.h"
#include "minigames/MGMatch3.h"
#include "minigames/MGMemento.h"
#include "minigames/MGPong.h"
#include "minigames/MGPuzzle.h"
#include "minigames/MGSquidge.h"
#include "minigames/MiniGameFrame.h"
#include "minigames/logic/MgLogicTank3.h"
#include "minigames/P_MGBalance.h"
#include "minigames/P_MGCashr.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace Lumo;

namespace MiniGameTest {
namespace {

constexpr const char* kCompare = "quests\\mg_compare\\";

class MiniGameFrameTest : public MiniGameFixture {
protected:
    std::vector<std::string> mLog; // spies and the panel

    // The game with every widget a spy and the panel recording, on the
    // comparison location.
    void StartWithSpies()
    {
        MakeApp()->mMakeGame = [this](int kind) { return MakeSpy(mApp, kind, &mLog); };
        StartGame();
        delete mApp->mMainPanel;
        mApp->mMainPanel = new RecordingPanel(mApp, &mLog);
        mApp->mMainPanel->Resize(0, 0, mApp->mWidth, mApp->mHeight);
        OpenLocation(kCompare);
        mLog.clear();
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(mLog);
        for (const std::string& e : Quest()->mInput)
            log.push_back("quest " + e);
        Quest()->mInput.clear();
        return log;
    }
};

TEST_F(MiniGameFrameTest, TheProgramMakesTheFifteenHiddenOverTheScreenAboveTheQuest)
{
    StartGame();
    typedef bool (*IsKind)(MiniGameWidget*);
    const IsKind kinds[MG_COUNT] = {
        [](MiniGameWidget* w) { return dynamic_cast<MGLoupe*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGElectrics*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGFlashlight*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGComp*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGGears*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGPuzzle*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGCompare*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGMatch3*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGSquidge*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGMemento*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGArcanoid*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGPong*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<MGHanoi*>(w) != nullptr; },
        [](MiniGameWidget* w) { return dynamic_cast<P_MGCashr*>(w) != nullptr; },
        [](MiniGameWidget* w) {
            return dynamic_cast<P_MGBalance*>(w) != nullptr && dynamic_cast<P_MGCashr*>(w) == nullptr;
        },
    };
    const WidgetList& tree = mApp->mWidgetManager->mChildren;
    auto place = [&tree](const Widget* w) { return std::distance(tree.begin(), std::find(tree.begin(), tree.end(), w)); };
    long previous = place(mApp->mQuests[0]);
    ASSERT_LT(previous, (long)tree.size());
    for (int kind = 0; kind < MG_COUNT; kind++) {
        MiniGameWidget* game = mApp->mMiniGames[kind];
        SCOPED_TRACE(KindName(kind));
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(kinds[kind](game));
        EXPECT_EQ(game->mApp, mApp);
        EXPECT_FALSE(game->mVisible);
        EXPECT_EQ(game->mX, 0);
        EXPECT_EQ(game->mY, 0);
        EXPECT_EQ(game->mWidth, mApp->mWidth);
        EXPECT_EQ(game->mHeight, mApp->mHeight);
        EXPECT_EQ(game->mManager, mApp->mWidgetManager);
        // Added in creation order, each above the one before and the quest.
        const long at = place(game);
        EXPECT_GT(at, previous);
        previous = at;
    }
}

// The program's quests make the mini-games' logics by their words.
TEST_F(MiniGameFrameTest, TheProgramsQuestsMakeLogicsByTheirWords)
{
    StartGame();
    OpenLocation(kCompare);
    ASSERT_EQ(Quest()->mMgLogic, nullptr);
    for (const char* counter : {"03_PH1_NUM_SEQ", "03_PH2_NUM_SEQ", "03_PH3_NUM_SEQ", "03_CURRENT_PHASE_cpp"})
        Quest()->Execute(std::string("make_counter ") + counter + " 3");
    Quest()->Execute("mg_logic_init tank3");
    EXPECT_NE(dynamic_cast<c_MgLogicTank3*>(Quest()->mMgLogic), nullptr);
    EXPECT_TRUE(Quest()->CheckCondition("03_PLAYING_SW_cpp"));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// The common stop and its differences, with the quest widget shown and hidden.
TEST_F(MiniGameFrameTest, EachStopHidesForgetsItsNoteAndSetsTheCursor)
{
    StartGame();
    OpenLocation(kCompare);
    std::ofstream("log.txt").close(); // the log is written only when it exists
    struct Row {
        int kind;
        const char* note;     // the note while it runs, null for none
        bool forgetAlways;    // also while the quest widget is hidden
        bool handCursor;      // the stop sets cursor 1
    };
    const Row rows[] = {
        {MG_LOUPE, nullptr, false, true},
        {MG_ELECTRICS, nullptr, false, true},
        {MG_FLASHLIGHT, nullptr, false, true},
        {MG_COMP, nullptr, false, false},
        {MG_GEARS, "mg_gears_shown", false, true},
        {MG_PUZZLE, "mg_puzzle_shown", false, true},
        {MG_COMPARE, "mg_compare_shown", false, true},
        {MG_MATCH3, "mg_match3_shown", false, true},
        {MG_SQUIDGE, "mg_squidge_shown", false, true},
        {MG_MEMENTO, "mg_memento_shown", false, true},
        {MG_ARCANOID, "mg_arcanoid_shown", true, true},
        {MG_PONG, "mg_pong_shown", false, true},
        {MG_HANOI, "mg_hanoi_shown", false, true},
        {MG_CASHR, "mg_cashr_shown", false, false},
        {MG_BALANCE, "mg_cashr_shown", false, false},
    };
    ObservedQuest* quest = Quest();
    for (const Row& row : rows) {
        SCOPED_TRACE(KindName(row.kind));
        MiniGameWidget* game = mApp->mMiniGames[row.kind];
        for (bool questShown : {true, false}) {
            quest->SetVisible(questShown);
            game->mVisible = true;
            if (row.note)
                quest->AddNote(row.note);
            mApp->SetCursor(CURSOR_POINTER);
            game->Stop();
            EXPECT_FALSE(game->mVisible);
            if (row.note) {
                EXPECT_EQ(quest->CheckCondition(row.note), !questShown && !row.forgetAlways) << questShown;
            }
            EXPECT_EQ(mApp->GetCursor(), row.handCursor ? CURSOR_HAND : CURSOR_POINTER);
            if (row.note)
                quest->RemoveNote(row.note);
        }
        quest->SetVisible(true);
    }
    // The flashlight ends any press with a left click at the corner; the
    // sliding lines write their stop to the log.
    std::vector<std::string> clicks;
    for (const std::string& e : quest->mInput)
        if (e.find(" 0 0 0") != std::string::npos)
            clicks.push_back(e);
    EXPECT_EQ(clicks, (std::vector<std::string>{"down 0 0 0", "up 0 0 0", "down 0 0 0", "up 0 0 0"}));
    std::ifstream file("log.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log, "Squidge stopped\r\nSquidge stopped\r\n");
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MiniGameFrameTest, StoppingAStoppedGameChangesNothingElse)
{
    StartGame();
    OpenLocation(kCompare);
    ObservedQuest* quest = Quest();
    quest->AddNote("kept");
    const std::vector<std::string> notes(quest->mNotes, quest->mNotes + quest->mNoteCount);
    for (int kind = 0; kind < MG_COUNT; kind++) {
        SCOPED_TRACE(KindName(kind));
        mApp->mMiniGames[kind]->Stop();
        EXPECT_FALSE(mApp->mMiniGames[kind]->mVisible);
        EXPECT_EQ(std::vector<std::string>(quest->mNotes, quest->mNotes + quest->mNoteCount), notes);
        if (kind != MG_FLASHLIGHT) {
            EXPECT_TRUE(quest->mInput.empty());
        }
        quest->mInput.clear();
    }
    EXPECT_TRUE(TakeErrors().empty());
    Updates(2);
    for (MiniGameWidget* game : mApp->mMiniGames)
        EXPECT_FALSE(game->mVisible);
}

// The quest draws its five before the scene objects and the three at their
// objects' places, the panel its two, each only while shown and with the byte
// raised around the call; the tree's own call finds it clear.
TEST_F(MiniGameFrameTest, DrawersRaiseTheDrawNowByteOnlyAroundTheirCallOfAShownGame)
{
    StartWithSpies();
    MemoryImage screen;
    screen.Create(mApp->mWidth, mApp->mHeight);
    Graphics g(&screen);
    Quest()->Draw(&g);
    mApp->mMainPanel->Draw(&g);
    EXPECT_TRUE(TakeLog().empty());

    for (MiniGameWidget* game : {mApp->mMGPong, mApp->mMGHanoi, mApp->mMGComp, mApp->mMGCashr, mApp->mMGCompare})
        game->mVisible = true;
    Quest()->Draw(&g);
    // The duel lays the panel (with the panel's two) over its ball and bats;
    // the towers, idle, look at the pointer again and draw the panel too.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"draw MGPong", "draw MGComp", "draw P_MGCashr", "draw MGHanoi",
                                                   "own move 0 0", "draw MGComp", "draw P_MGCashr"}));
    mApp->mMainPanel->Draw(&g);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"draw MGComp", "draw P_MGCashr"}));
    for (MiniGameWidget* game : mApp->mMiniGames)
        EXPECT_FALSE(game->mDrawNow);

    // The tree draws the shown widgets as they are: the byte is clear, and a
    // game drawn by the quest or the panel draws nothing there.
    MemoryImage own;
    own.Create(mApp->mWidth, mApp->mHeight);
    Graphics tree(&own);
    for (MiniGameWidget* game : {mApp->mMGPong, mApp->mMGHanoi, mApp->mMGComp, mApp->mMGCashr})
        game->Draw(&tree);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"draw MGPong without the flag", "draw MGHanoi without the flag",
                                                   "draw MGComp without the flag", "draw P_MGCashr without the flag"}));
    const uint32_t* bits = own.GetBits();
    EXPECT_TRUE(std::all_of(bits, bits + own.mWidth * own.mHeight, [](uint32_t p) { return p == 0; }));
}

TEST_F(MiniGameFrameTest, SharedBodiesPassEventsToTheirTargets)
{
    StartWithSpies();
    enum Event { MOVE, DOWN, DRAG };
    struct Row {
        int kind;
        Event event;
        std::vector<std::string> reached;
    };
    const std::string ownMove = "own move 10 20";
    const std::vector<Row> rows = {
        {MG_SQUIDGE, MOVE, {ownMove, "panel move 10 20"}},
        {MG_COMP, MOVE, {ownMove, "panel move 10 20"}},
        {MG_MATCH3, MOVE, {ownMove, "panel move 10 20"}},
        {MG_ELECTRICS, MOVE, {ownMove, "panel move 10 20"}},
        {MG_BALANCE, MOVE, {ownMove, "panel move 10 20"}},
        {MG_CASHR, MOVE, {ownMove, "panel move 10 20"}},
        {MG_ELECTRICS, DOWN, {"panel down 10 20 1"}},
        {MG_FLASHLIGHT, DOWN, {"panel down 10 20 1"}},
        {MG_LOUPE, DOWN, {"panel down 10 20 1"}},
        {MG_COMP, DOWN, {"quest down 10 20 1"}},
        {MG_BALANCE, DOWN, {"quest down 10 20 1"}},
        {MG_CASHR, DOWN, {"quest down 10 20 1"}},
        {MG_ARCANOID, DRAG, {ownMove, "panel move 10 20"}}, // paused
        {MG_HANOI, DRAG, {ownMove}},
        {MG_LOUPE, DRAG, {ownMove, "panel move 10 20"}},
        {MG_PONG, DRAG, {ownMove, "panel move 10 20"}}, // the pointer free
        {MG_PUZZLE, DRAG, {ownMove, "panel move 10 20"}},
        {MG_COMP, DRAG, {"panel drag 10 20"}},
        {MG_ELECTRICS, DRAG, {"panel drag 10 20"}},
        {MG_FLASHLIGHT, DRAG, {"panel drag 10 20"}},
        {MG_MEMENTO, DRAG, {"panel drag 10 20"}},
        {MG_BALANCE, DRAG, {"panel drag 10 20"}},
        {MG_CASHR, DRAG, {"panel drag 10 20"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(KindName(row.kind)) + " event " + std::to_string(row.event));
        MiniGameWidget* game = mApp->mMiniGames[row.kind];
        if (row.event == MOVE)
            game->MouseMove(10, 20);
        else if (row.event == DOWN)
            game->MouseDown(10, 20, 1, 1);
        else
            game->MouseDrag(10, 20);
        EXPECT_EQ(TakeLog(), row.reached);
    }

    // While the quest's tutorial tip is up, the forwarded moves go to the
    // quest (whose every move is a drag as well).
    ObservedQuest* quest = Quest();
    quest->mTutorialAnchor = quest->GetObjectRecord("diff01");
    ASSERT_NE(quest->mTutorialAnchor, nullptr);
    for (MiniGameWidget* game : {mApp->mMGSquidge, mApp->mMGComp, mApp->mMGMatch3}) {
        game->MouseMove(10, 20);
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{ownMove, "quest move 10 20", "quest drag 10 20"}));
    }
    quest->mTutorialAnchor->mVisible = false;
    mApp->mMGMatch3->MouseMove(10, 20);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{ownMove, "panel move 10 20"}));
    quest->mTutorialAnchor = nullptr;
}

TEST_F(MiniGameFrameTest, TowersAndMagnifierHideWhileTheQuestIsHidden)
{
    StartGame();
    OpenLocation(kCompare);
    for (MiniGameWidget* game : {mApp->mMGHanoi, mApp->mMGLoupe}) {
        game->mVisible = true;
        game->UpdateF(1.0f);
        EXPECT_TRUE(game->mVisible);
        Quest()->SetVisible(false);
        game->UpdateF(1.0f);
        EXPECT_FALSE(game->mVisible);
        Quest()->SetVisible(true);
        game->UpdateF(1.0f);
        EXPECT_FALSE(game->mVisible); // hiding is not undone
    }
}

// The book takes the player back from the scene: every shown game stops, in
// the book's order, after the quest was hidden (so the notes stay, but the
// breakout's).
TEST_F(MiniGameFrameTest, LeavingForTheBookStopsTheShownGamesInOrder)
{
    StartWithSpies();
    ObservedQuest* quest = Quest();
    for (MiniGameWidget* game : {mApp->mMGArcanoid, mApp->mMGCompare})
        game->mVisible = true;
    quest->AddNote("mg_arcanoid_shown");
    quest->AddNote("mg_compare_shown");
    Page* page = mApp->mPage;
    // As the scene's end leaves it: the book fades back in, then shows again.
    page->mOpenState = 1;
    page->mFadeCL = 1.0f;
    page->mFadeBlur = 1.0f;
    for (int i = 0; i < 50 && page->mOpenState != 0; i++)
        Updates(1);
    EXPECT_EQ(page->mOpenState, 0);

    std::vector<std::string> stops;
    for (const std::string& e : TakeLog())
        if (e.compare(0, 5, "stop ") == 0)
            stops.push_back(e);
    EXPECT_EQ(stops, (std::vector<std::string>{"stop MGCompare", "stop MGArcanoid"}));
    EXPECT_FALSE(mApp->mMGArcanoid->mVisible);
    EXPECT_FALSE(mApp->mMGCompare->mVisible);
    EXPECT_FALSE(quest->mVisible);
}

// The buttons a game polls are those the widget manager dispatched.
TEST_F(MiniGameFrameTest, PolledButtonsAreTheDispatchedOnes)
{
    StartGame();
    OpenLocation(kCompare);
    mApp->mMGCompare->mVisible = true;
    const struct {
        int clickCode;
        int button;
    } rows[] = {{1, 0}, {-1, 1}, {3, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        Press(100, 100, row.clickCode);
        for (int b = -1; b <= 3; b++)
            EXPECT_EQ(MGMouseButtonDown(mApp, b), b == row.button) << b;
        Release(100, 100, row.clickCode);
        for (int b = 0; b <= 2; b++)
            EXPECT_FALSE(MGMouseButtonDown(mApp, b)) << b;
    }
}

TEST_F(MiniGameFrameTest, RequiredPicturesAndRefusals)
{
    StartGame();
    OpenLocation(kCompare);
    Image* picture = nullptr;
    EXPECT_TRUE(MGRequiredPicture(mApp, "diff02", picture));
    EXPECT_EQ(picture, Quest()->GetObjectRecord("diff02")->mImage);
    EXPECT_NE(picture, nullptr);
    EXPECT_TRUE(TakeErrors().empty());

    // The lookup's own box is the one error.
    EXPECT_FALSE(MGRequiredPicture(mApp, "MG_bat", picture));
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No such object or reference\"MG_bat\""}));
    EXPECT_FALSE(MGRequiredPicture(mApp, "*nothing", picture));
    EXPECT_EQ(TakeErrors().size(), 1u);

    // An object with no picture is refused by name.
    Quest()->Execute("make MG_empty");
    TakeErrors();
    EXPECT_FALSE(MGRequiredPicture(mApp, "MG_empty", picture));
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Object MG_empty has no picture"}));

    MGRefuse(mApp, "Breakout needs two columns");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Breakout needs two columns"}));
}

} // namespace
} // namespace MiniGameTest
