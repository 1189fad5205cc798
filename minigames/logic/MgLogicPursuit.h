// The pursuit game against the computer: each side lays the blocks of its
// queue one by one next to its car, the car drives onto each and the block it
// left disappears. The player wins when connected blocks join the two cars;
// the computer plans its turn by searching every way to lay its queue.
#pragma once

#include "minigames/logic/MgCarLogic.h"

#include <vector>

namespace Lumo {

class c_MgLogicPursuit : public c_MgCarLogic {
public:
    static constexpr int kEmpty = -1;
    static constexpr int kLine = 0;
    static constexpr int kCross = 1;
    static constexpr int kHouse = 3;
    static constexpr int kTrash = 4;
    // Longer queues make the computer's search too slow to play.
    static constexpr int kMaxQueue = 10;

    enum Reason {
        kAllowed = -1,
        kOutOfField = 0,
        kNonNeighbour,
        kNotFree,
        kDoNotFit,
        kBlockingMove,
        kTrashNotReady,
    };

    struct Cell {
        bool visited = false;
        int type = kEmpty;
        int rotation = 0;
        int column = 0, row = 0; // 0-based
        QuestObject* oldObject = nullptr;
        QuestObject* object = nullptr;
    };
    struct Car {
        QuestObject* object = nullptr;
        int column = 0, row = 0;
        int prevColumn = 0, prevRow = 0;
        int pathType = 0, rotation = 0;         // 0 straight, 1 corner
        int nextPathType = 0, nextRotation = 0;
        double originX = 0.0, originY = 0.0;
        int pointIndex = 0, pointCount = 0;
        bool reverse = false;
        int stage = 0;                          // 1 leaving the cell, 2 entering the next
    };
    struct Slot {
        int type = kEmpty;
        int rotation = 0;
        QuestObject* object = nullptr;
    };
    struct Record {
        int slot = -1;
        int column = 0, row = 0;
        bool pass = false;
    };

    // Settings.
    int mWidth = 0, mHeight = 0, mFieldLeft = 0, mFieldTop = 0;
    int mTrashColumn = 0, mTrashRow = 0, mQueueLength = 0;
    QuestObject* mBlockPictures[2] = {};
    QuestObject* mCursorPictures[2] = {};
    std::vector<QuestObject*> mHousePictures;
    std::vector<CarPoint> mPaths[2]; // straight, corner
    double mSpeed = 0.0;
    int mStopPoint = 0; // 0-based
    int mCursorDX = 0, mCursorDY = 0;
    double mCellWidth = 0.0, mCellHeight = 0.0;
    int mPresetCrosses = 3;

    // State.
    std::vector<Cell> mCells;
    std::vector<Slot> mQueue;
    Car mPlayer, mComp;
    bool mCompTurn = false;
    int mPlayerStage = 0; // 0 fill the queue, 1 wait for a click, 2 placement shown, 3 car driving
    int mCompStage = 0;   // 0 plan, 1 lay the next, 2 placement shown, 3 car driving
    int mTargetColumn = 0, mTargetRow = 0;
    int mReason = kAllowed;
    bool mTrashReady = true;
    bool mGoalReached = false;
    bool mMouseInField = false;
    std::vector<Record> mPlan; // the computer's placements left

    void Init() override;
    void DoUpdateF(float frameTime) override;

    Cell* GetCell(int column, int row);
    static bool Connected(const Cell& a, int ta, int ra, const Cell& b, int tb, int rb);
    int CanPlace(const Car& car, int column, int row, int type, int rotation);
    bool GoalReached();
    // The computer's plan for the queue as it stands: its placements (the
    // starting cell and the passes dropped); empty when it passes its turn.
    std::vector<Record> ChoosePlan();

private:
    bool ReadConfig();
    bool CheckBoard();
    bool ReadCar(const char* name, Car& car);
    void SetBlock(Cell& cell, int type, int rotation, bool animate);
    void PlayerTurn();
    void CompTurn();
    void FillPlayerQueue();
    void AdvanceQueue();
    void PrepareCompTurn();
    void CompPlaceNext();
    void StartCarMove(Car& car, int column, int row);
    void EnterNext(Car& car);
    void MoveToPoint(Car& car, int k);
    void CarStep(Car& car);
    void MoveEnded();
    void GiveTurnToComp();

    // The search.
    struct Best {
        int score = -10;
        std::vector<Record> plan;
    };
    std::vector<Record> mWork;
    Best mBestApart, mBestAny;
    void SearchMoves(int depth);
    void TryMove(int depth, int column, int row);
    void Consider();
    bool Threatens(const Record& record, int column, int row);
};

} // namespace Lumo
