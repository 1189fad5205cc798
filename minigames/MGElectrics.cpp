#include "minigames/MGElectrics.h"

#include <cmath>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "minigames/MiniGameFrame.h"
#include "platform/win32_user.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

// Openings by kind and orientation.
constexpr int kOpenings[4][4] = {
    {MGElectrics::LEFT | MGElectrics::UP, MGElectrics::LEFT | MGElectrics::DOWN,
     MGElectrics::RIGHT | MGElectrics::DOWN, MGElectrics::RIGHT | MGElectrics::UP},
    {MGElectrics::LEFT | MGElectrics::RIGHT, MGElectrics::UP | MGElectrics::DOWN,
     MGElectrics::LEFT | MGElectrics::RIGHT, MGElectrics::UP | MGElectrics::DOWN},
    {MGElectrics::UP | MGElectrics::DOWN, MGElectrics::LEFT | MGElectrics::RIGHT,
     MGElectrics::UP | MGElectrics::DOWN, MGElectrics::LEFT | MGElectrics::RIGHT},
    {MGElectrics::LEFT | MGElectrics::RIGHT | MGElectrics::UP, MGElectrics::LEFT | MGElectrics::UP | MGElectrics::DOWN,
     MGElectrics::LEFT | MGElectrics::RIGHT | MGElectrics::DOWN,
     MGElectrics::RIGHT | MGElectrics::UP | MGElectrics::DOWN},
};

constexpr const char* kTurnSpeedWord = "set_mg_electrics_rot";

Image* ObjectPicture(Quest* quest, int slot)
{
    if (slot < 0 || slot >= kQuestObjectCapacity)
        return nullptr;
    return quest->mObjects[slot].mImage;
}

} // namespace

MGElectrics::MGElectrics(GameApp* app) : MiniGameWidget(app) {}

int MGElectrics::Openings(int kind, int orientation)
{
    if (kind < 0 || kind > 3 || orientation < 0 || orientation > 3)
        return 0;
    return kOpenings[kind][orientation];
}

bool MGElectrics::Opens(int row, int column, int side) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return false;
    const Tile& t = mTiles[row][column];
    return (Openings(t.mKind, t.mOrientation) & side) != 0;
}

void MGElectrics::SetInputRow(int row)
{
    if (row < 0 || row >= kRows) {
        MGRefuse(mApp, FormatString("Electrics input row %d is not on the board (1 to %d)", row + 1, kRows));
        return;
    }
    mInputRow = row;
}

void MGElectrics::SetOutputColumn(int column)
{
    if (column < 0 || column >= kColumns) {
        MGRefuse(mApp,
                 FormatString("Electrics output collumn %d is not on the board (1 to %d)", column + 1, kColumns));
        return;
    }
    mOutputColumn = column;
}

void MGElectrics::SetTurnSpeed(double speed)
{
    // A tile turning at no speed would never conduct again.
    if (mVisible && !MGAboveZero(mApp, kTurnSpeedWord, speed))
        return;
    mTurnSpeed = speed;
}

void MGElectrics::SetBoard(int x, int y, int columnStep, int rowStep)
{
    mBoardX = x;
    mBoardY = y;
    mColumnStep = columnStep;
    mRowStep = rowStep;
}

void MGElectrics::Start()
{
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || !MGAboveZero(mApp, kTurnSpeedWord, mTurnSpeed))
        return;
    mBackground = ObjectPicture(quest, quest->find_obj("MG_BG"));
    mShadows = ObjectPicture(quest, quest->find_obj("MG_shadows"));
    const int left = quest->find_obj("MG_left_input");
    mLeftInput = ObjectPicture(quest, left);
    const int low = quest->find_obj("MG_low_input");
    mLowInput = ObjectPicture(quest, low);
    mCorner = ObjectPicture(quest, quest->find_obj("MG_corner"));
    mStraight = ObjectPicture(quest, quest->find_obj("MG_straight"));
    const int t = quest->FindObjSilent("MG_t");
    mTPiece = t > 0 && t < kPlaceholderSlot ? ObjectPicture(quest, t) : nullptr;
    mBulb = ObjectPicture(quest, quest->find_obj("MG_bulb"));
    mLitBulb = ObjectPicture(quest, quest->find_obj("MG_litbulb"));
    mLeftInputX = (int)quest->mObjects[left].mCorners[0].x;
    mLeftInputY = (int)quest->mObjects[left].mCorners[0].y;
    mLowInputX = (int)quest->mObjects[low].mCorners[0].x;
    mLowInputY = (int)quest->mObjects[low].mCorners[0].y;

    for (int n = 1; n <= kRows; n++) {
        const int slot = quest->FindString(FormatString("$line%d", n));
        const std::string line = slot >= 0 && slot < kQuestStringCapacity ? quest->mStrings[slot].mText : "";
        if (line.size() != (size_t)kColumns) {
            MessageBoxA(nullptr, "lines for elctrics minigame shoud be 6 symbols long", "Achtung!", MB_OK);
            continue;
        }
        for (int c = 0; c < kColumns; c++) {
            Tile& tile = mTiles[n - 1][c];
            tile.mOrientation = Rand(4);
            switch (line[c]) {
            case 'L': tile.mKind = CORNER; break;
            case 'I': tile.mKind = STRAIGHT; break;
            case 'O': tile.mKind = BULB; break;
            case 'T': tile.mKind = T_PIECE; break;
            case '|':
                tile.mKind = STRAIGHT;
                tile.mOrientation = 2 * Rand(2) + 1;
                break;
            case '-':
                tile.mKind = STRAIGHT;
                tile.mOrientation = 2 * Rand(2);
                break;
            case 'Q':
                tile.mKind = BULB;
                tile.mOrientation = 3;
                break;
            case 'P':
                tile.mKind = BULB;
                tile.mOrientation = 2 * Rand(2);
                break;
            default: break;
            }
            tile.mLit = false;
            tile.mAngle = tile.mTarget = tile.mOrientation * 90.0;
        }
    }
    CheckCircuit();
    mVisible = true;
    mApp->SetCursor(CURSOR_NONE);
}

void MGElectrics::Stop()
{
    MGStopShape(this, nullptr, false, true);
}

int MGElectrics::LitBulbs() const
{
    int lit = 0;
    for (const auto& row : mTiles)
        for (const Tile& t : row)
            if (t.mKind == BULB && t.mLit)
                lit++;
    return lit;
}

void MGElectrics::CheckCircuit()
{
    const int before = LitBulbs();
    for (auto& row : mTiles)
        for (Tile& t : row)
            t.mLit = false;

    Tile& output = mTiles[kRows - 1][mOutputColumn];
    if (Opens(mInputRow, 0, LEFT)) {
        mTiles[mInputRow][0].mLit = true;
        SpreadCurrent();
    }
    bool allBulbs = true;
    for (const auto& row : mTiles)
        for (const Tile& t : row)
            if (t.mKind == BULB && !t.mLit)
                allBulbs = false;
    Quest* quest = MGCurrentQuest(mApp);
    if (allBulbs && output.mLit && quest)
        quest->AddMessage("mg_electrics_done");

    if (mLowInputOn && Opens(kRows - 1, mOutputColumn, DOWN)) {
        output.mLit = true;
        SpreadCurrent();
    }

    const int after = LitBulbs();
    if (!quest)
        return;
    if (after > before)
        quest->AddMessage("mg_electrics_bulb_on");
    else if (after < before)
        quest->AddMessage("mg_electrics_bulb_off");
}

void MGElectrics::SpreadCurrent()
{
    // The neighbour a side leads to and the side it must open to.
    struct Step {
        int side, dr, dc, facing;
    };
    static constexpr Step kSteps[4] = {{RIGHT, 0, 1, LEFT}, {LEFT, 0, -1, RIGHT}, {DOWN, 1, 0, UP}, {UP, -1, 0, DOWN}};
    bool changed = true;
    while (changed) {
        changed = false;
        for (int r = 0; r < kRows; r++)
            for (int c = 0; c < kColumns; c++) {
                if (!mTiles[r][c].mLit)
                    continue;
                for (const Step& s : kSteps) {
                    const int nr = r + s.dr, nc = c + s.dc;
                    if (Opens(r, c, s.side) && Opens(nr, nc, s.facing) && !mTiles[nr][nc].mLit) {
                        mTiles[nr][nc].mLit = true;
                        changed = true;
                    }
                }
            }
    }
}

void MGElectrics::MouseUp(int x, int y, int button, int clickCount)
{
    MGPanelMouseUp(mApp, x, y, button, clickCount);
    if (mApp->mQuest && mApp->mQuest->mLockCountdown > 0.0)
        return;
    const double reach = mColumnStep / 2;
    bool hit = false;
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kColumns; c++) {
            Tile& t = mTiles[r][c];
            if (t.mKind == BULB)
                continue;
            const double dx = x - (mBoardX + c * mColumnStep);
            const double dy = y - (mBoardY + r * mRowStep);
            if (std::sqrt(dx * dx + dy * dy) >= reach)
                continue;
            if (button == 1) {
                t.mTarget += 90.0;
                t.mDirection = 1.0;
            } else {
                t.mTarget -= 90.0;
                t.mDirection = -1.0;
            }
            t.mOrientation = -1;
            hit = true;
            CheckCircuit();
        }
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    if (hit)
        quest->AddMessage("mg_electrics_found");
    else if (!(mApp->mMainPanel && mApp->mMainPanel->IsOverHud(x, y)))
        quest->AddMessage("mg_electrics_click");
}

void MGElectrics::UpdateF(float step)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;
    for (auto& row : mTiles)
        for (Tile& t : row) {
            if (t.mOrientation >= 0)
                continue;
            // The tile turns toward its target, also when a later click put
            // the target behind the way it was turning.
            bool ended = false;
            if (t.mAngle < t.mTarget) {
                t.mAngle += step * mTurnSpeed;
                ended = t.mAngle >= t.mTarget;
            } else if (t.mAngle > t.mTarget) {
                t.mAngle -= step * mTurnSpeed;
                ended = t.mAngle <= t.mTarget;
            } else {
                ended = true;
            }
            if (!ended)
                continue;
            while (t.mTarget >= 360.0)
                t.mTarget -= 360.0;
            while (t.mTarget < 0.0)
                t.mTarget += 360.0;
            t.mAngle = t.mTarget;
            t.mOrientation = (int)(t.mTarget / 90.0);
            CheckCircuit();
        }
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;
    for (int r = 0; r < kRows; r++)
        if (Opens(r, kColumns - 1, RIGHT) && mTiles[r][kColumns - 1].mLit)
            quest->AddMessage(FormatString("mg_electrics_light_0%d", r + 1));
}

void MGElectrics::Draw(Graphics* g)
{
    if (!mDrawNow)
        return;
    if (mBackground)
        g->DrawImage(mBackground, 0, 0);
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kColumns; c++) {
            const Tile& t = mTiles[r][c];
            Image* picture = nullptr;
            switch (t.mKind) {
            case CORNER: picture = mCorner; break;
            case STRAIGHT: picture = mStraight; break;
            case BULB: picture = t.mLit ? mLitBulb : mBulb; break;
            case T_PIECE: picture = mTPiece; break;
            default: break;
            }
            if (!picture)
                continue;
            Transform transform;
            transform.Reset();
            transform.RotateDeg((float)t.mAngle);
            transform.Translate((float)(mBoardX + c * mColumnStep), (float)(mBoardY + r * mRowStep));
            g->DrawImageTransform(picture, transform, 0.0f, 0.0f);
        }
    if (mLeftInput)
        g->DrawImage(mLeftInput, mLeftInputX, mLeftInputY);
    if (mLowInput)
        g->DrawImage(mLowInput, mLowInputX, mLowInputY);
    if (mShadows)
        g->DrawImage(mShadows, 0, 0);
}

void MGElectrics::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
}

void MGElectrics::MouseDown(int x, int y, int button, int clickCount)
{
    MGPanelMouseDown(mApp, x, y, button, clickCount);
}

void MGElectrics::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

} // namespace Lumo
