#include "main/MainGameApp.h"

#include "main/StandInQuest.h"
#include "quest/particles/ParticleSystemEffect.h"
#include "quest/particles/ParticleZephroAPI.h"

namespace Lumo {

QuestBase* MainGameApp::CreateQuest(int index)
{
    return new StandInQuest(this, index);
}

ParticleSystemAPI* MainGameApp::CreateParticleAPI()
{
    return new ParticleZephroAPI(this);
}

ParticleEffect* MainGameApp::LoadParticleEffect(const std::string& fileName)
{
    return LoadParticleSystemEffect(fileName, dynamic_cast<ParticleZephroAPI*>(mParticleAPI));
}

} // namespace Lumo
