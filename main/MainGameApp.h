// The game as the program runs it: the game object with the quest engine, the
// mini-games, the particle effects and the path curve plugged into its
// creation hooks.
#pragma once

#include "game/GameApp.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class MainGameApp : public GameApp {
public:
    // The mini-games and the logic factory, as the quests reach them; every
    // quest made here is given it.
    MiniGameRegistry mMiniGameRegistry;

    // The registry's logic factory is the mini-games' own.
    MainGameApp();
    QuestBase* CreateQuest(int index) override;
    // The fifteen mini-game widgets, by kind.
    MiniGameWidget* CreateMiniGame(int kind) override;
    // The particle drawing adapter over this object, and effects read over it.
    ParticleSystemAPI* CreateParticleAPI() override;
    ParticleEffect* LoadParticleEffect(const std::string& fileName) override;
    // The quadratic curve of the mini-games, for the developer path editor.
    PathCurve* CreatePathCurve() override;
};

} // namespace Lumo
