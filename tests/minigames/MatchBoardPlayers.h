// The test players of the two token-matching games: what a player who looks
// at the resting board would do next.
#pragma once

#include "minigames/MatchBoard.h"

#include <algorithm>
#include <vector>

namespace MiniGameTest {

// Match-three: the first move the board finds, as the token and the
// neighbour it swaps with (right, else above); false when there is none.
inline bool FirstSwap(Lumo::MatchBoard& b, int& token, int& other)
{
    token = b.FindMove();
    if (token < 0)
        return false;
    const Lumo::MatchToken& t = b.mTokens[token];
    other = b.TokenAt(t.mColumn + 1, t.mRow);
    if (other >= 0) {
        b.SwapCells(token, other);
        const bool right = b.HasMatch();
        b.SwapCells(token, other);
        if (right)
            return true;
    }
    other = b.TokenAt(t.mColumn, t.mRow - 1);
    return other >= 0;
}

// Sliding lines: whether shifting the row (or column) by n cells, wrapping
// round, makes a line; the board is left as it was.
inline bool ShiftMakesLine(Lumo::MatchBoard& b, bool row, int line, int n)
{
    int low = 1 << 30, high = -1;
    for (int i = 0; i < b.mTokenCount; i++)
        if ((row ? b.mTokens[i].mRow : b.mTokens[i].mColumn) == line) {
            const int at = row ? b.mTokens[i].mColumn : b.mTokens[i].mRow;
            low = std::min(low, at);
            high = std::max(high, at);
        }
    if (high < low)
        return false;
    const std::vector<Lumo::MatchToken> saved(b.mTokens, b.mTokens + b.mTokenCount);
    for (int i = 0; i < b.mTokenCount; i++)
        if ((row ? b.mTokens[i].mRow : b.mTokens[i].mColumn) == line) {
            int& at = row ? b.mTokens[i].mColumn : b.mTokens[i].mRow;
            at = low + (at - low + n) % (high - low + 1);
        }
    b.Reindex();
    const bool made = b.HasMatch();
    std::copy(saved.begin(), saved.end(), b.mTokens);
    b.Reindex();
    return made;
}

// Sliding lines on a board of side 4: the first shift that makes a line, as
// the line's first token and the token n cells on; false when none does.
inline bool FirstShift(Lumo::MatchBoard& b, int& from, int& to)
{
    for (int line = 0; line < 4; line++)
        for (int n = 1; n < 4; n++)
            for (bool row : {true, false})
                if (ShiftMakesLine(b, row, line, n)) {
                    from = row ? b.TokenAt(0, line) : b.TokenAt(line, 0);
                    to = row ? b.TokenAt(n, line) : b.TokenAt(line, n);
                    return true;
                }
    return false;
}

} // namespace MiniGameTest
