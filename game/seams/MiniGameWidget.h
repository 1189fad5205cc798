// What the game shell sees of a mini-game widget. Each of the fifteen games
// derives from it; the game object makes them through GameApp::CreateMiniGame,
// so the shell never names the games' classes.
#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;
class Graphics;

// The fifteen mini-games, in the order the game object creates them.
enum MiniGameKind {
    MG_LOUPE = 0,
    MG_ELECTRICS,
    MG_FLASHLIGHT,
    MG_COMP,
    MG_GEARS,
    MG_PUZZLE,
    MG_COMPARE,
    MG_MATCH3,
    MG_SQUIDGE,
    MG_MEMENTO,
    MG_ARCANOID,
    MG_PONG,
    MG_HANOI,
    MG_CASHR,
    MG_BALANCE,
    MG_COUNT
};

class MiniGameWidget : public Widget, public ButtonListener {
public:
    GameApp* mApp;
    // Set by a drawer other than the widget tree (the quest, the heads-up panel)
    // around its call of Draw; a game drawn that way draws nothing while it is clear.
    bool mDrawNow = false;

    explicit MiniGameWidget(GameApp* app) : mApp(app) {}

    // Every game joins and leaves the manager as a plain container does.
    void AttachedToManager(WidgetManager* manager) override;
    void DetachedFromManager(WidgetManager* manager) override;

    // Ends the game: hides the widget (the games also forget their shown note
    // and restore the cursor). As it stands, this is the whole of a game that
    // is not installed.
    virtual void Stop() { mVisible = false; }
    // The magnifier's lens over the scene, drawn by the quest near the end of
    // its frame under the same flag; the other games have none.
    virtual void DrawLens(Graphics*) {}
};

} // namespace Lumo
