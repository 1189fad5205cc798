// A running scene with a main board on a heads-up panel of its own, for the
// tests of the words that drive the panel.
#pragma once

#include "support/QuestFixture.h"

#include "game/panel/MainPanel.h"

#include <initializer_list>
#include <string>

namespace QuestTest {

class PanelWordsFixture : public QuestFixture {
protected:
    Lumo::MainPanel* mPanel = nullptr;

    // The start-up script runs; the scene is ready and its first messages gone.
    void StartScene(const std::string& init)
    {
        mApp->mMainPanel = mPanel = new Lumo::MainPanel(mApp);
        ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", ""}}));
        Step();
        TakePosted();
        mQuest->mMainBoardMade = true;
    }
    void Run(std::initializer_list<std::string> statements)
    {
        for (const std::string& statement : statements)
            Exec(statement);
    }
};

} // namespace QuestTest
