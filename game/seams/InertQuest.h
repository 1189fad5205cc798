// The quest the game object makes while no quest engine is installed: it loads
// nothing (LoadQuest answers false), keeps its notes and ignores everything else.
#pragma once

#include "game/seams/QuestBase.h"

namespace Lumo {

class InertQuest : public QuestBase {
public:
    InertQuest(GameApp* app, int questIndex) : QuestBase(app, questIndex) {}

    void Reset() override;
    bool LoadQuest(QuestBase* previous, const std::string& folder) override;
    void ResetPending() override {}
    void Unload() override {}
    void AddMessage(const std::string&) override {}
    void AddNote(const std::string& note) override;
    bool CheckCondition(const std::string&) override { return false; }
    bool Execute(const std::string&) override { return true; }
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}
    void StopAllSounds(bool) override {}
    bool HeldObjectAllowsHud() override { return true; }
};

} // namespace Lumo
