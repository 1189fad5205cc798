// The road-laying game: the player drops line and corner blocks from a queue
// of five onto a grid between a start block and a finish block, around houses
// and fixed blocks, with one cell as the trash. The logic keeps the grid,
// tells the script when a road can no longer be made and when it is
// complete, and drives the car along the blocks once the script starts it.
#pragma once

#include "minigames/logic/MgCarLogic.h"

#include <vector>

namespace Lumo {

class c_MgLogicRoad : public c_MgCarLogic {
public:
    static constexpr int kEmpty = 0;
    static constexpr int kLine = 1;
    static constexpr int kCorner = 2;
    static constexpr int kQueueLength = 5;

    struct Cell {
        int type = kEmpty;
        int rotation = 0;   // degrees, as the cell object shows it
        int column = 0;     // 1-based
        int row = 0;
        bool house = false;
        bool fixed = false;
        QuestObject* oldObject = nullptr; // keeps the picture a placement covered
        QuestObject* object = nullptr;
        float clearDelay = 0.0f;
        int visits = 0;
    };
    struct Slot {
        int type = kLine;
        QuestObject* object = nullptr;
    };

    // Refusal reasons of a click.
    static constexpr int kByRoad = 0;
    static constexpr int kByCar = 1;
    static constexpr int kByHouse = 2;

    // Settings.
    QuestObject* mCursorPictures[3] = {};
    QuestObject* mBlockPictures[3] = {};
    std::vector<QuestObject*> mHousePictures;
    int mWidth = 0, mHeight = 0;
    int mStartColumn = 0, mStartRow = 0;
    int mFinishColumn = 0, mFinishRow = 0;
    int mFieldLeft = 0, mFieldTop = 0;
    int mQueueSpeed = 0;
    int mCarColumn = 0, mCarRow = 0;
    int mReleasePoint = 0;
    bool mFailMode = false;
    int mTrashColumn = 0, mTrashRow = 0;
    std::vector<std::vector<double>> mHoverSpeeds; // {distance, speed}
    double mValues[4] = {};                        // car, fast car, clearing base, clearing step
    bool mCursorMode = false;
    int mCursorDX = 0, mCursorDY = 0;
    std::vector<CarPoint> mPaths[3]; // by block type
    double mCellWidth = 0.0, mCellHeight = 0.0;

    // State.
    std::vector<Cell> mCells;
    Cell mStart, mFinish;
    Slot mQueue[kQueueLength];
    QuestObject* mCar = nullptr;
    int mCurColumn = 0, mCurRow = 0, mPrevColumn = 0, mPrevRow = 0;
    int mPathType = kEmpty;
    int mBlockRotation = 0;
    int mPointCount = 0;
    int mPointIndex = 0;
    bool mReverse = false;
    double mSpeed = 0.0;
    double mOriginX = 0.0, mOriginY = 0.0;
    int mReason = kByRoad;
    bool mTrashReady = true;
    bool mClearing = false;
    bool mRoadReadyReported = false;
    bool mCheckPossible = true;
    bool mCarStarted = false;
    bool mMouseInField = false;
    bool mNoSpeedReported = false;

    void Init() override;
    void DoUpdateF(float frameTime) override;

    // The record at the 1-based place: a grid cell, else the start or the
    // finish beside the grid, else null.
    Cell* GetCell(int column, int row);
    static int Openings(int type, int rotation);
    bool Connected(Cell* a, Cell* b);
    bool CouldConnect(Cell* a, Cell* b);
    bool RoadComplete() { return Search(false); }
    bool RoadPossible() { return Search(true); }
    // A click at the point: false when refused (mReason says why).
    bool PlaceBlock(int x, int y);
    void Restart();

private:
    void ReadConfig();
    void ReadObjects();
    void BuildCells();
    void PlaceEnds();
    void FillQueue(int slot);
    void ResetCar();
    bool Search(bool possible);
    void Hover();
    void AdvanceQueue();
    void EnterCell(int column, int row);
    void MoveToPoint(int k);
    void CarStep();
    void ClearRoad();
    void UpdateClearing(float frameTime);
    bool IsTrash(const Cell* cell) const;
    // An empty cell the car stands on or still holds behind it.
    bool HeldEmpty(const Cell* cell) const;
};

} // namespace Lumo
