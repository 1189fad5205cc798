// A test player of the sliced picture: at each of its turns it looks at the
// tiles and picks the place to click: a mirrored tile at rest (mirror), a
// loose tile and then the tile standing on its home place (swap), the next
// tile of a breadth-first solution once every tile is at rest (slide).
// Shared by the game's recorded sessions and the arcade's.
#pragma once

#include "SlideSolver.h"

#include "game/GameApp.h"
#include "minigames/MGMemento.h"

#include <vector>

namespace MiniGameTest {

struct MementoPlayer {
    Lumo::GameApp* mApp = nullptr;
    std::vector<int> mSlides; // the slide type's plan, made at its first turn
    bool mPlanned = false;

    Lumo::MGMemento* Game() const { return static_cast<Lumo::MGMemento*>(mApp->mMGMemento); }

    // The place to click now; false for none.
    bool Choose(int& x, int& y)
    {
        using Lumo::MGMemento;
        MGMemento* game = Game();
        if (!game->mVisible || game->mDone)
            return false;
        const int w = (int)game->mTileWidth, h = (int)game->mTileHeight;
        // The tile where it is drawn: the game's offset places it.
        auto at = [&](const MGMemento::Tile& t) {
            x = game->mOffsetX + t.mX + w / 2;
            y = game->mOffsetY + t.mY + h / 2;
            return true;
        };
        const int rows = game->mGameRows, columns = game->mGameColumns;
        if (game->mGameType == MGMemento::MIRROR) {
            for (int i = 0; i < rows * columns; i++) {
                const MGMemento::Tile& t = game->mTiles[i / columns][i % columns];
                if (t.mMirrorScale < 0 && t.mMirrorSpeed == 0)
                    return at(t);
            }
            return false;
        }
        if (game->mGameType == MGMemento::SWAP) {
            if (game->mSelectedRow >= 0) {
                const MGMemento::Tile& own = game->mTiles[game->mSelectedRow][game->mSelectedColumn];
                for (int i = 0; i < rows * columns; i++) {
                    const MGMemento::Tile& t = game->mTiles[i / columns][i % columns];
                    if (t.mX == own.mHomeColumn * w && t.mY == own.mHomeRow * h)
                        return at(t);
                }
                return false;
            }
            for (int i = 0; i < rows * columns; i++) {
                const MGMemento::Tile& t = game->mTiles[i / columns][i % columns];
                if (!t.mSettled && t.AtRest())
                    return at(t);
            }
            return false;
        }
        if (!mPlanned) {
            mPlanned = true;
            SlideLayout places{};
            for (int i = 0; i < 9; i++) {
                const MGMemento::Tile& t = game->mTiles[i / 3][i % 3];
                places[(t.mY / h) * 3 + t.mX / w] = i;
            }
            mSlides = SolveSlide(places);
        }
        // A tile moves only while every tile is at rest.
        for (int i = 0; i < 9; i++)
            if (!game->mTiles[i / 3][i % 3].AtRest())
                return false;
        if (mSlides.empty())
            return false;
        const int tile = mSlides.front();
        mSlides.erase(mSlides.begin());
        return at(game->mTiles[tile / 3][tile % 3]);
    }
};

} // namespace MiniGameTest
