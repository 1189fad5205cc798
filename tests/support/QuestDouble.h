// A quest for the game shell's tests, made through the game object's creation
// hook: it records every call the shell makes ("Reset", "LoadQuest <folder>",
// "AddMessage <text>", ...), loads as the test says, keeps its notes, and ends
// its page on cue the way a finished scene's end countdown does.
#pragma once

#include "game/seams/QuestBase.h"

#include <string>
#include <vector>

namespace LumoTest {

class QuestDouble : public Lumo::QuestBase {
public:
    std::vector<std::string> mCalls;
    bool mLoadResult = true;   // what LoadQuest answers
    bool mReadyOnLoad = true;  // a successful load makes the scene ready
    int mUpdates = 0;

    QuestDouble(Lumo::GameApp* app, int questIndex) : QuestBase(app, questIndex) {}

    // The book's button 3, as the end-of-page countdown clicks it.
    void EndPage();
    // How many recorded calls begin with the text.
    int CountCalls(const std::string& prefix) const;

    void Reset() override;
    bool LoadQuest(QuestBase* previous, const std::string& folder) override;
    void ResetPending() override;
    void Unload() override;
    void AddMessage(const std::string& message) override;
    void AddNote(const std::string& note) override;
    bool CheckCondition(const std::string& condition) override;
    bool Execute(const std::string& statement) override;
    void PauseAllSounds() override;
    void ResumeAllSounds() override;
    void StopAllSounds(bool fade) override;
    bool HeldObjectAllowsHud() override;
    void UpdateF(float fraction) override;
};

} // namespace LumoTest
