/*
 * Builds a quest from its game object and quest index.
 */
#include "game/QuestBase.h"

namespace Lumo {

QuestBase::QuestBase(GameApp* app, int questIndex) : mApp(app), mQuestIndex(questIndex) {}

QuestBase::~QuestBase() = default;

} // namespace Lumo
