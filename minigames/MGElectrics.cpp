#include "minigames/MGElectrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "minigames/MiniGameFrame.h"
#include "platform/user/win32_user.h"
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

// The neighbour a side leads to and the side it must open to.
struct Step {
    int side, dr, dc, facing;
};
constexpr Step kSteps[4] = {{MGElectrics::RIGHT, 0, 1, MGElectrics::LEFT},
                            {MGElectrics::LEFT, 0, -1, MGElectrics::RIGHT},
                            {MGElectrics::DOWN, 1, 0, MGElectrics::UP},
                            {MGElectrics::UP, -1, 0, MGElectrics::DOWN}};

// The search for a turning that solves a board. Bulbs keep their
// orientation; every other tile is turned only once the current reaches it,
// so the tiles it never reaches stay open. A solution lights a set of tiles
// joined to the input: following the tile it turns at each step the search
// reaches every tile of that set, so it finds the solution if there is one.
struct WireSearch {
    static constexpr int kTiles = MGElectrics::kRows * MGElectrics::kColumns;
    static constexpr int kUnturned = -1;
    int kind[kTiles];
    int orientation[kTiles]; // kUnturned: not chosen yet
    int input = 0;
    int output = 0;
    static constexpr long kBound = 3000000;
    long nodes = 0;

    int Openings(int t) const
    {
        return orientation[t] == kUnturned ? 0 : MGElectrics::Openings(kind[t], orientation[t]);
    }
    // The sides the current may leave a tile by when it enters by `side`:
    // a turned tile's other openings; an unturned one's as it could turn (a
    // straight goes on, a corner turns, a T-piece goes anywhere).
    int Exits(int t, int side, bool hopeful) const
    {
        if (orientation[t] != kUnturned || !hopeful)
            return Openings(t) & side ? Openings(t) & ~side : 0;
        const int opposite = side == MGElectrics::LEFT    ? MGElectrics::RIGHT
                             : side == MGElectrics::RIGHT ? MGElectrics::LEFT
                             : side == MGElectrics::UP    ? MGElectrics::DOWN
                                                          : MGElectrics::UP;
        const int all = MGElectrics::LEFT | MGElectrics::RIGHT | MGElectrics::UP | MGElectrics::DOWN;
        switch (kind[t]) {
        case MGElectrics::STRAIGHT: return opposite;
        case MGElectrics::CORNER: return all & ~side & ~opposite;
        case MGElectrics::T_PIECE: return all & ~side;
        default: return 0;
        }
    }
    // The tiles the current reaches, as bits: through the turned tiles, or,
    // when `hopeful`, also through the unturned ones as each way in could
    // lead on (an upper bound of what any turning of them reaches).
    uint32_t Lit(bool hopeful) const
    {
        bool entered[kTiles][4] = {};
        int queue[kTiles * 4][2];
        int count = 0;
        auto enter = [&](int t, int sideIndex) {
            if (!entered[t][sideIndex]) {
                entered[t][sideIndex] = true;
                queue[count][0] = t;
                queue[count][1] = sideIndex;
                count++;
            }
        };
        enter(input, 1); // kSteps[1] is the left side
        uint32_t lit = 0;
        for (int next = 0; next < count; next++) {
            const int t = queue[next][0];
            const int in = kSteps[queue[next][1]].side;
            const int exits = Exits(t, in, hopeful);
            if (!exits && !(orientation[t] == kUnturned ? hopeful && kind[t] != MGElectrics::BULB
                                                        : (Openings(t) & in) != 0))
                continue;
            lit |= 1u << t;
            const int r = t / MGElectrics::kColumns, c = t % MGElectrics::kColumns;
            for (int d = 0; d < 4; d++) {
                const Step& s = kSteps[d];
                const int nr = r + s.dr, nc = c + s.dc;
                if (!(exits & s.side) || nr < 0 || nr >= MGElectrics::kRows || nc < 0 || nc >= MGElectrics::kColumns)
                    continue;
                // The neighbour is entered by the side facing this tile.
                enter(nr * MGElectrics::kColumns + nc, d ^ 1);
            }
        }
        return lit;
    }
    uint32_t Wanted() const
    {
        uint32_t wanted = 1u << output;
        for (int t = 0; t < kTiles; t++)
            if (kind[t] == MGElectrics::BULB)
                wanted |= 1u << t;
        return wanted;
    }
    // 1 solved, 0 not, -1 past the bound of turnings tried.
    int Search()
    {
        if (++nodes > kBound)
            return -1;
        const uint32_t wanted = Wanted();
        const uint32_t lit = Lit(false);
        if ((lit & wanted) == wanted)
            return 1;
        if ((Lit(true) & wanted) != wanted)
            return 0;
        // The input tile first; then an unturned tile a lit one opens to.
        int turn = orientation[input] == kUnturned ? input : -1;
        for (int t = 0; t < kTiles && turn < 0; t++) {
            if (!(lit >> t & 1))
                continue;
            const int r = t / MGElectrics::kColumns, c = t % MGElectrics::kColumns;
            for (const Step& s : kSteps) {
                const int nr = r + s.dr, nc = c + s.dc;
                if (nr >= 0 && nr < MGElectrics::kRows && nc >= 0 && nc < MGElectrics::kColumns &&
                    orientation[nr * MGElectrics::kColumns + nc] == kUnturned && (Openings(t) & s.side)) {
                    turn = nr * MGElectrics::kColumns + nc;
                    break;
                }
            }
        }
        if (turn < 0)
            return 0;
        // A straight looks the same half a turn on.
        const int turns = kind[turn] == MGElectrics::STRAIGHT ? 2 : 4;
        for (int o = 0; o < turns; o++) {
            orientation[turn] = o;
            const int found = Search();
            if (found != 0)
                return found;
        }
        orientation[turn] = kUnturned;
        return 0;
    }
};

} // namespace

MGElectrics::MGElectrics(GameApp* app) : MiniGameWidget(app) {}

bool MGElectrics::Solvable(const Tile (&tiles)[kRows][kColumns], int inputRow, int outputColumn,
                           int (*solution)[kRows][kColumns], bool* gaveUp)
{
    WireSearch search;
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kColumns; c++) {
            const Tile& tile = tiles[r][c];
            const int t = r * kColumns + c;
            search.kind[t] = tile.mKind;
            search.orientation[t] = tile.mKind == BULB ? tile.mOrientation : WireSearch::kUnturned;
        }
    search.input = inputRow * kColumns;
    search.output = (kRows - 1) * kColumns + outputColumn;
    const int found = search.Search();
    if (gaveUp)
        *gaveUp = found < 0;
    if (found <= 0)
        return false;
    if (solution)
        for (int t = 0; t < WireSearch::kTiles; t++)
            (*solution)[t / kColumns][t % kColumns] = search.orientation[t];
    return true;
}

bool MGElectrics::SolvableWith(const Tile (&tiles)[kRows][kColumns], int inputRow, int outputColumn,
                               const std::string& word)
{
    bool gaveUp = false;
    if (Solvable(tiles, inputRow, outputColumn, nullptr, &gaveUp))
        return true;
    if (gaveUp) {
        // Not known to be solvable, so it may never be won.
        MGRefuse(mApp, FormatString("%s: the search for a turning of the wire tiles that solves the board gave up",
                                    word.c_str()));
        return false;
    }
    MGRefuse(mApp, FormatString("%s: no turning of the wire tiles lets the current from row %d light every bulb "
                                "and the bottom tile of column %d (bulbs do not turn)",
                                word.c_str(), inputRow + 1, outputColumn + 1));
    return false;
}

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
    if (mVisible && !SolvableWith(mTiles, row, mOutputColumn, FormatString("set_mg_electrics_in_row %d", row + 1)))
        return;
    mInputRow = row;
}

void MGElectrics::SetOutputColumn(int column)
{
    if (column < 0 || column >= kColumns) {
        MGRefuse(mApp,
                 FormatString("Electrics output collumn %d is not on the board (1 to %d)", column + 1, kColumns));
        return;
    }
    if (mVisible &&
        !SolvableWith(mTiles, mInputRow, column, FormatString("set_mg_electrics_in_col %d", column + 1)))
        return;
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

    // Dealt aside: a board that could never be solved is refused as it was.
    Tile tiles[kRows][kColumns];
    std::copy(&mTiles[0][0], &mTiles[0][0] + kRows * kColumns, &tiles[0][0]);
    for (int n = 1; n <= kRows; n++) {
        const int slot = quest->FindString(FormatString("$line%d", n));
        const std::string line = slot >= 0 && slot < kQuestStringCapacity ? quest->mStrings[slot].mText : "";
        if (line.size() != (size_t)kColumns) {
            MessageBoxA(nullptr, "lines for elctrics minigame shoud be 6 symbols long", "Achtung!", MB_OK);
            continue;
        }
        for (int c = 0; c < kColumns; c++) {
            Tile& tile = tiles[n - 1][c];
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
    if (!SolvableWith(tiles, mInputRow, mOutputColumn, "$line1 to $line4"))
        return;
    std::copy(&tiles[0][0], &tiles[0][0] + kRows * kColumns, &mTiles[0][0]);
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
