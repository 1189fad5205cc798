// The quest the game runs until the quest engine is installed: it loads every
// location and, once the camera has finished zooming onto its page, ends that
// page the way a finished scene's end countdown does (the book's button 3).
#pragma once

#include "game/InertQuest.h"

namespace Lumo {

class StandInQuest : public InertQuest {
public:
    bool mEndPending = false; // loaded; the page is ended once the zoom is over

    StandInQuest(GameApp* app, int questIndex) : InertQuest(app, questIndex) {}

    void Reset() override;
    bool LoadQuest(QuestBase* previous, const std::string& folder) override;
    void UpdateF(float fraction) override;
};

} // namespace Lumo
