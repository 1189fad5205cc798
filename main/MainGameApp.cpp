#include "main/MainGameApp.h"

#include "minigames/QICurve.h"
#include "quest/Quest.h"
#include "quest/particles/ParticleSystemEffect.h"
#include "quest/particles/ParticleZephroAPI.h"

namespace Lumo {

QuestBase* MainGameApp::CreateQuest(int index)
{
    Quest* quest = new Quest(this, index);
    quest->mMiniGames = &mMiniGameRegistry;
    return quest;
}

ParticleSystemAPI* MainGameApp::CreateParticleAPI()
{
    return new ParticleZephroAPI(this);
}

ParticleEffect* MainGameApp::LoadParticleEffect(const std::string& fileName)
{
    return LoadParticleSystemEffect(fileName, dynamic_cast<ParticleZephroAPI*>(mParticleAPI));
}

PathCurve* MainGameApp::CreatePathCurve()
{
    return new QICurve();
}

} // namespace Lumo
