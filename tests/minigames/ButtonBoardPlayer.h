// A test player for the sample's button board (5 x 5 buttons of 48 pixels, 4
// apart, from 272, 172): where each button is, three queens that cover the
// board, a pairs player that only knows the pictures it has turned up, and
// the clicks that light every button, found over GF(2).
#pragma once

#include "minigames/logic/MgLogicButtons.h"

#include <map>
#include <set>
#include <vector>

namespace MiniGameTest {

namespace ButtonBoard {

constexpr int kSide = 5;
constexpr int kCells = kSide * kSide;
constexpr int kCentre = 2 * kSide + 2;

inline int X(int cell)
{
    return 272 + (cell % kSide) * 52 + 24;
}
inline int Y(int cell)
{
    return 172 + (cell / kSide) * 52 + 24;
}

// No two attack each other, so each lands on a free button.
constexpr int kQueens[3] = {0 * kSide + 0, 1 * kSide + 3, 3 * kSide + 2};

// The buttons whose crosses ("ALL5") light every unlit one; empty when all are lit.
inline std::vector<int> InvertClicks(const std::vector<int>& states)
{
    const int n = kCells;
    std::vector<std::vector<int>> rows(n, std::vector<int>(n + 1, 0));
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            const int dc = i % kSide - j % kSide, dr = i / kSide - j / kSide;
            rows[i][j] = (dc < 0 ? -dc : dc) + (dr < 0 ? -dr : dr) <= 1;
        }
        rows[i][n] = states[i] == Lumo::c_MgLogicButtons::kBlank;
    }
    std::vector<int> pivotRow(n, -1);
    int rank = 0;
    for (int col = 0; col < n; col++) {
        int p = rank;
        while (p < n && !rows[p][col])
            p++;
        if (p == n)
            continue;
        std::swap(rows[p], rows[rank]);
        for (int i = 0; i < n; i++)
            if (i != rank && rows[i][col])
                for (int k = 0; k <= n; k++)
                    rows[i][k] ^= rows[rank][k];
        pivotRow[col] = rank++;
    }
    std::vector<int> clicks;
    for (int col = 0; col < n; col++)
        if (pivotRow[col] >= 0 && rows[pivotRow[col]][n])
            clicks.push_back(col);
    return clicks;
}

// Plays pairs by memory: before each click it looks at the picture of the
// button it clicked last (the only one it has just turned up).
class PairsPlayer {
public:
    // The button to click next; look(cell) is the picture a button shows.
    template <class Look> int Next(Look look)
    {
        if (mLast >= 0) {
            mSeen[mLast] = look(mLast);
            if (mOpen < 0) {
                mOpen = mLast;
            } else {
                if (mSeen[mOpen] == mSeen[mLast]) {
                    mMatched.insert(mOpen);
                    mMatched.insert(mLast);
                }
                mOpen = -1;
            }
        }
        mLast = mOpen < 0 ? FirstOfKnownPair() : Partner(mOpen);
        if (mLast < 0)
            mLast = Unseen(mOpen);
        mClicks++;
        return mLast;
    }
    bool Done() const { return int(mMatched.size()) == kCells - 1; }
    int Clicks() const { return mClicks; }

private:
    std::map<int, const void*> mSeen;
    std::set<int> mMatched;
    int mLast = -1;
    int mOpen = -1;
    int mClicks = 0;

    int FirstOfKnownPair()
    {
        for (const auto& a : mSeen)
            if (!mMatched.count(a.first) && Partner(a.first) >= 0)
                return a.first;
        return -1;
    }
    int Partner(int cell)
    {
        for (const auto& b : mSeen)
            if (b.first != cell && !mMatched.count(b.first) && b.second == mSeen[cell])
                return b.first;
        return -1;
    }
    int Unseen(int besides)
    {
        for (int c = 0; c < kCells; c++)
            if (c != kCentre && c != besides && !mSeen.count(c))
                return c;
        return -1;
    }
};

} // namespace ButtonBoard

} // namespace MiniGameTest
