// A test player of the 3 x 3 sliding puzzle: a breadth-first search over the
// places, from a layout to the whole picture.
#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace MiniGameTest {

// Place (row * 3 + column) -> the tile standing there (its home place), 8 the hole.
using SlideLayout = std::array<int, 9>;

// The tiles to click, in order; empty when the layout is whole or cannot be solved.
inline std::vector<int> SolveSlide(const SlideLayout& start)
{
    SlideLayout goal;
    for (int i = 0; i < 9; i++)
        goal[i] = i;
    std::map<SlideLayout, std::pair<SlideLayout, int>> from; // layout -> (previous, tile moved)
    std::deque<SlideLayout> queue{start};
    from[start] = {start, -1};
    while (!queue.empty() && !from.count(goal)) {
        const SlideLayout now = queue.front();
        queue.pop_front();
        const int hole = int(std::find(now.begin(), now.end(), 8) - now.begin());
        for (const int d : {-3, 3, -1, 1}) {
            const int place = hole + d;
            if (place < 0 || place > 8 || ((d == -1 || d == 1) && place / 3 != hole / 3))
                continue;
            SlideLayout next = now;
            std::swap(next[hole], next[place]);
            if (from.emplace(next, std::make_pair(now, now[place])).second)
                queue.push_back(next);
        }
    }
    std::vector<int> moves;
    for (SlideLayout at = goal; from.count(at) && from[at].second >= 0; at = from[at].first)
        moves.insert(moves.begin(), from[at].second);
    return moves;
}

} // namespace MiniGameTest
