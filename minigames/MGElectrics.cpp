#include "minigames/MGElectrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/Common.h"
#include "base/MTRand.h"
#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "minigames/MiniGameFrame.h"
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

// The search for a turning that solves a board. The current lights the
// tiles joined to the input tile through pairs of facing openings, so a
// turning solves the board when the input tile opens to the left and every
// bulb and the output tile lie in its group. The tiles are laid column by
// column, top to bottom; what the tiles laid so far mean for those to come is
// held by the tiles on the edge of the laid part (one per row): which of
// them still open onto unlaid tiles, which groups they belong to, and which
// groups hold a bulb or the input. Turnings that leave the same edge are
// alike for the rest, so each is followed once: the work is bounded by the
// board's size, not by its shape.
struct WireSearch {
    static constexpr int kRows = MGElectrics::kRows;
    static constexpr int kColumns = MGElectrics::kColumns;
    static constexpr int kTiles = kRows * kColumns;
    static constexpr uint32_t kSolved = 0xFFFFFFFFu; // the input's group closed with everything in it
    static constexpr int kNone = -1;

    // The edge, packed: for each row whether its edge tile opens right, and
    // its group (0 when it opens onto no unlaid tile); whether the tile laid
    // last opens down; the groups holding a wanted tile; the input's group.
    struct Edge {
        bool right[kRows] = {};
        bool down = false;
        int group[kRows] = {};
        bool wanted[kRows + 2] = {}; // by group, 1 to kRows, and one new group
        int input = 0;

        static Edge Unpack(uint32_t key)
        {
            Edge e;
            for (int r = 0; r < kRows; r++) {
                e.right[r] = key >> r & 1;
                e.group[r] = int(key >> (5 + 3 * r) & 7);
            }
            e.down = key >> 4 & 1;
            for (int g = 1; g <= kRows; g++)
                e.wanted[g] = key >> (16 + g) & 1;
            e.input = int(key >> 21 & 7);
            return e;
        }
        // Groups renumbered in the order the rows meet them, so alike edges
        // pack alike.
        uint32_t Pack() const
        {
            int renumbered[kRows + 2] = {};
            int next = 1;
            uint32_t key = down ? 1u << 4 : 0u;
            for (int r = 0; r < kRows; r++) {
                if (right[r])
                    key |= 1u << r;
                const int g = group[r];
                if (g == 0)
                    continue;
                if (!renumbered[g])
                    renumbered[g] = next++;
                key |= uint32_t(renumbered[g]) << (5 + 3 * r);
                if (wanted[g])
                    key |= 1u << (16 + renumbered[g]);
            }
            if (input)
                key |= uint32_t(renumbered[input]) << 21;
            return key;
        }
    };

    int kind[kTiles];
    int orientation[kTiles]; // bulbs: the way they lie
    bool freeBulb[kTiles];
    bool wanted[kTiles];
    int inputRow = 0;
    long work = 0;

    // The tile at step i of the laying order.
    static int TileAt(int step) { return (step % kRows) * kColumns + step / kRows; }

    int Options(int t, int (&options)[4]) const
    {
        if (kind[t] == MGElectrics::BULB) {
            options[0] = orientation[t];
            options[1] = orientation[t] ^ 1; // the other way
            return freeBulb[t] ? 2 : 1;
        }
        const int count = kind[t] == MGElectrics::STRAIGHT ? 2 : 4; // a straight looks the same half a turn on
        for (int o = 0; o < count; o++)
            options[o] = o;
        return count;
    }

    // The edge after laying the tile of `step` at orientation o onto the
    // edge e; false when the turning can no longer solve the board.
    bool Lay(const Edge& before, int step, int o, uint32_t& key) const
    {
        const int t = TileAt(step);
        const int r = t / kColumns, c = t % kColumns;
        const int open = MGElectrics::Openings(kind[t], o);
        Edge e = before;
        const bool fromInput = c == 0 && r == inputRow && (open & MGElectrics::LEFT);
        if (c == 0 && r == inputRow && !fromInput)
            return false; // the current never comes in
        const int left = c > 0 && e.right[r] && (open & MGElectrics::LEFT) ? e.group[r] : 0;
        const int up = r > 0 && e.down && (open & MGElectrics::UP) ? e.group[r - 1] : 0;
        constexpr int kNew = kRows + 1;
        int g = left ? left : up ? up : kNew;
        if (left && up && left != up) {
            for (int& x : e.group)
                if (x == up)
                    x = left;
            e.wanted[left] = e.wanted[left] || e.wanted[up];
            if (e.input == up)
                e.input = left;
        }
        if (g == kNew)
            e.wanted[kNew] = false;
        e.wanted[g] = e.wanted[g] || wanted[t];
        if (fromInput)
            e.input = g;
        bool had[kRows + 2] = {};
        for (int x : e.group)
            had[x] = true;
        had[g] = true;
        e.group[r] = g;
        e.right[r] = c < kColumns - 1 && (open & MGElectrics::RIGHT);
        e.down = r < kRows - 1 && (open & MGElectrics::DOWN);
        bool live[kRows + 2] = {};
        for (int row = 0; row < kRows; row++) {
            if (!(e.right[row] || (row == r && e.down)))
                e.group[row] = 0;
            live[e.group[row]] = true;
        }
        // A group that opens onto no unlaid tile is closed for good: one
        // with a bulb the current can never reach ends the turning, the
        // input's ends the search when it holds every wanted tile.
        bool inputClosed = false;
        for (int x = 1; x <= kNew; x++) {
            if (!had[x] || live[x])
                continue;
            if (x == e.input)
                inputClosed = true;
            else if (e.wanted[x])
                return false;
        }
        if (inputClosed) {
            for (int y = 1; y <= kNew; y++)
                if (live[y] && e.wanted[y])
                    return false;
            for (int later = step + 1; later < kTiles; later++)
                if (wanted[TileAt(later)])
                    return false;
            key = kSolved;
            return true;
        }
        key = e.Pack();
        return true;
    }

    // Whether some turning solves the board; its orientations go to
    // `turning` (kNone where any will do).
    bool Solve(int (&turning)[kTiles])
    {
        struct Reached {
            uint32_t key;
            int from; // index in the step before
            int orientation;
        };
        std::vector<Reached> steps[kTiles + 1];
        steps[0].push_back({Edge().Pack(), -1, kNone});
        std::unordered_map<uint32_t, int> seen;
        for (int step = 0; step < kTiles; step++) {
            seen.clear();
            const int t = TileAt(step);
            int options[4];
            const int count = Options(t, options);
            for (int i = 0; i < int(steps[step].size()); i++) {
                const uint32_t key = steps[step][size_t(i)].key;
                if (key == kSolved) {
                    work++;
                    if (seen.emplace(kSolved, int(steps[step + 1].size())).second)
                        steps[step + 1].push_back({kSolved, i, kNone});
                    continue;
                }
                const Edge e = Edge::Unpack(key);
                for (int k = 0; k < count; k++) {
                    work++;
                    uint32_t next = 0;
                    if (Lay(e, step, options[k], next) && seen.emplace(next, int(steps[step + 1].size())).second)
                        steps[step + 1].push_back({next, i, options[k]});
                }
            }
        }
        const std::vector<Reached>& last = steps[kTiles];
        if (last.empty())
            return false; // only the solved edge comes through the last tile
        for (int step = kTiles, i = 0; step > 0; step--) {
            const Reached& r = steps[step][size_t(i)];
            turning[TileAt(step - 1)] = r.orientation;
            i = r.from;
        }
        return true;
    }
};

} // namespace

MGElectrics::MGElectrics(GameApp* app) : MiniGameWidget(app) {}

bool MGElectrics::Solvable(const Tile (&tiles)[kRows][kColumns], int inputRow, int outputColumn,
                           int (*solution)[kRows][kColumns], uint32_t freeBulbs, long* work)
{
    WireSearch search;
    for (int t = 0; t < WireSearch::kTiles; t++) {
        const Tile& tile = tiles[t / kColumns][t % kColumns];
        search.kind[t] = tile.mKind;
        search.orientation[t] = tile.mOrientation < 0 ? 0 : tile.mOrientation;
        search.freeBulb[t] = tile.mKind == BULB && (freeBulbs >> t & 1);
        search.wanted[t] = tile.mKind == BULB || t == (kRows - 1) * kColumns + outputColumn;
    }
    search.inputRow = inputRow;
    int turning[WireSearch::kTiles];
    const bool found = search.Solve(turning);
    if (work)
        *work = search.work;
    if (found && solution)
        for (int t = 0; t < WireSearch::kTiles; t++)
            (*solution)[t / kColumns][t % kColumns] = turning[t];
    return found;
}

bool MGElectrics::SolvableWith(const Tile (&tiles)[kRows][kColumns], int inputRow, int outputColumn,
                               const std::string& word, uint32_t freeBulbs)
{
    if (Solvable(tiles, inputRow, outputColumn, nullptr, freeBulbs))
        return true;
    MGRefuse(mApp, FormatString("%s: no turning of the wire tiles lets the current from row %d light every bulb "
                                "and the bottom tile of column %d (bulbs do not turn%s)",
                                word.c_str(), inputRow + 1, outputColumn + 1,
                                freeBulbs ? ", whichever way the 'O' bulbs are dealt" : ""));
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

bool MGElectrics::TurnSpeedPlays(double speed)
{
    // A tile turning at no speed would never conduct again.
    return MGAboveZero(mApp, kTurnSpeedWord, speed) &&
           MGMoveWithinAMinute(mApp, kTurnSpeedWord, speed, 90.0, "a quarter turn");
}

void MGElectrics::SetTurnSpeed(double speed)
{
    if (mVisible && !TurnSpeedPlays(speed))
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
    if (!quest || !TurnSpeedPlays(mTurnSpeed))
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
    uint32_t freeBulbs = 0; // the 'O' bulbs, dealt either way
    std::copy(&mTiles[0][0], &mTiles[0][0] + kRows * kColumns, &tiles[0][0]);
    for (int n = 1; n <= kRows; n++) {
        const int slot = quest->FindString(FormatString("$line%d", n));
        const std::string line = slot >= 0 && slot < kQuestStringCapacity ? quest->mStrings[slot].mText : "";
        if (line.size() != (size_t)kColumns) {
            // A script error, so that it names the statement's line, the
            // string and its length.
            MGRefuse(mApp, FormatString("lines for elctrics minigame shoud be %d symbols long: $line%d is \"%s\", %zu "
                                        "symbols; its row keeps the tiles it had",
                                        kColumns, n, line.c_str(), line.size()));
            continue;
        }
        for (int c = 0; c < kColumns; c++) {
            Tile& tile = tiles[n - 1][c];
            tile.mOrientation = Rand(4);
            switch (line[c]) {
            case 'L': tile.mKind = CORNER; break;
            case 'I': tile.mKind = STRAIGHT; break;
            case 'O':
                tile.mKind = BULB;
                freeBulbs |= 1u << ((n - 1) * kColumns + c);
                break;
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
    if (!SolvableWith(tiles, mInputRow, mOutputColumn, "$line1 to $line4", freeBulbs))
        return;
    // Each 'O' bulb keeps the way it was dealt while the board can still be
    // solved so, else it lies the other way.
    for (int t = 0; t < kRows * kColumns; t++) {
        if (!(freeBulbs >> t & 1))
            continue;
        freeBulbs &= ~(1u << t);
        Tile& bulb = tiles[t / kColumns][t % kColumns];
        if (Solvable(tiles, mInputRow, mOutputColumn, nullptr, freeBulbs))
            continue;
        bulb.mOrientation ^= 1;
        bulb.mAngle = bulb.mTarget = bulb.mOrientation * 90.0;
    }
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
