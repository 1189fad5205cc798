/*
 * Supplies the concrete classes behind the base game object's creation hooks, which hand them out
 * as base types. Quests and mini-game widgets meet in one shared registry: a quest made here gets
 * its address, and creating a widget of a known kind writes that widget's typed pointer into it.
 * The two particle hooks belong together, since effects are loaded over the kind of adapter the
 * other hook makes.
 */
#include "main/MainGameApp.h"

#include "minigames/MGArcanoid.h"
#include "minigames/MGComp.h"
#include "minigames/MGCompare.h"
#include "minigames/MGElectrics.h"
#include "minigames/MGFlashlight.h"
#include "minigames/MGGears.h"
#include "minigames/MGHanoi.h"
#include "minigames/MGLoupe.h"
#include "minigames/MGMatch3.h"
#include "minigames/MGMemento.h"
#include "minigames/MGPong.h"
#include "minigames/MGPuzzle.h"
#include "minigames/MGSquidge.h"
#include "minigames/P_MGBalance.h"
#include "minigames/P_MGCashr.h"
#include "minigames/QICurve.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystemEffect.h"
#include "quest/particles/ParticleZephroAPI.h"

namespace Lumo {

MainGameApp::MainGameApp()
{
    // Set in the constructor, so it is in place before this class's CreateQuest can hand the
    // registry to a quest.
    mMiniGameRegistry.mCreateLogic = c_MgLogicBase::Create;
}

QuestBase* MainGameApp::CreateQuest(int index)
{
    Quest* quest = new Quest(this, index);
    // The quest holds the address of a member of this object, so it must not reach for the
    // registry once the game object is gone.
    quest->mMiniGames = &mMiniGameRegistry;
    return quest;
}

// Each case hands the widget out twice: to the caller as a MiniGameWidget and to the registry
// under its own class, which is why the locals are typed. Making a kind again replaces the
// registry's pointer and does not delete the earlier widget.
MiniGameWidget* MainGameApp::CreateMiniGame(int kind)
{
    switch (kind) {
    case MG_LOUPE: {
        MGLoupe* loupe = new MGLoupe(this);
        mMiniGameRegistry.mLoupe = loupe;
        return loupe;
    }
    case MG_ELECTRICS: {
        MGElectrics* electrics = new MGElectrics(this);
        mMiniGameRegistry.mElectrics = electrics;
        return electrics;
    }
    case MG_FLASHLIGHT: {
        MGFlashlight* flashlight = new MGFlashlight(this);
        mMiniGameRegistry.mFlashlight = flashlight;
        return flashlight;
    }
    case MG_COMP: {
        MGComp* comp = new MGComp(this);
        mMiniGameRegistry.mComp = comp;
        return comp;
    }
    case MG_PUZZLE: {
        MGPuzzle* puzzle = new MGPuzzle(this);
        mMiniGameRegistry.mPuzzle = puzzle;
        return puzzle;
    }
    case MG_GEARS: {
        MGGears* gears = new MGGears(this);
        mMiniGameRegistry.mGears = gears;
        return gears;
    }
    case MG_COMPARE: {
        MGCompare* compare = new MGCompare(this);
        mMiniGameRegistry.mCompare = compare;
        return compare;
    }
    case MG_MATCH3: {
        MGMatch3* match3 = new MGMatch3(this);
        mMiniGameRegistry.mMatch3 = match3;
        return match3;
    }
    case MG_SQUIDGE: {
        MGSquidge* squidge = new MGSquidge(this);
        mMiniGameRegistry.mSquidge = squidge;
        return squidge;
    }
    case MG_MEMENTO: {
        MGMemento* memento = new MGMemento(this);
        mMiniGameRegistry.mMemento = memento;
        return memento;
    }
    case MG_ARCANOID: {
        MGArcanoid* arcanoid = new MGArcanoid(this);
        mMiniGameRegistry.mArcanoid = arcanoid;
        return arcanoid;
    }
    case MG_PONG: {
        MGPong* pong = new MGPong(this);
        mMiniGameRegistry.mPong = pong;
        return pong;
    }
    case MG_HANOI: {
        MGHanoi* hanoi = new MGHanoi(this);
        mMiniGameRegistry.mHanoi = hanoi;
        return hanoi;
    }
    case MG_CASHR: {
        P_MGCashr* cashr = new P_MGCashr(this);
        mMiniGameRegistry.mCashr = cashr;
        return cashr;
    }
    case MG_BALANCE: {
        P_MGBalance* balance = new P_MGBalance(this);
        mMiniGameRegistry.mBalance = balance;
        return balance;
    }
    // For a kind without a case above, the registry is left as it was.
    default: return GameApp::CreateMiniGame(kind);
    }
}

ParticleSystemAPI* MainGameApp::CreateParticleAPI()
{
    return new ParticleZephroAPI(this);
}

ParticleEffect* MainGameApp::LoadParticleEffect(const std::string& fileName)
{
    // The cast gives null when mParticleAPI is unset or is not a ParticleZephroAPI, so the adapter
    // has to be in place before effects are loaded.
    return LoadParticleSystemEffect(fileName, dynamic_cast<ParticleZephroAPI*>(mParticleAPI));
}

PathCurve* MainGameApp::CreatePathCurve()
{
    return new QICurve();
}

} // namespace Lumo
