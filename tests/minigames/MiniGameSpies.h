// The real mini-game widgets with what reaches them written to a log: their
// stops, their drawing (with the draw-now byte as it stood) and their own
// mouse moves; and a heads-up panel that logs the mouse events it is given.
#pragma once

#include "base/Common.h"
#include "game/seams/MiniGameWidget.h"
#include "game/panel/MainPanel.h"

#include <string>
#include <vector>

namespace MiniGameTest {

template <class Game> class Spy : public Game {
public:
    std::string mName;
    std::vector<std::string>* mLog;

    Spy(Lumo::GameApp* app, const char* name, std::vector<std::string>* log) : Game(app), mName(name), mLog(log) {}
    void Stop() override
    {
        mLog->push_back("stop " + mName);
        Game::Stop();
    }
    void Draw(Lumo::Graphics* g) override
    {
        mLog->push_back("draw " + mName + (this->mDrawNow ? "" : " without the flag"));
        Game::Draw(g);
    }
    void MouseMove(int x, int y) override
    {
        mLog->push_back(Lumo::FormatString("own move %d %d", x, y));
        Game::MouseMove(x, y);
    }
};

// Every kind as a spy of its real class.
Lumo::MiniGameWidget* MakeSpy(Lumo::GameApp* app, int kind, std::vector<std::string>* log);
// The class name of a kind.
const char* KindName(int kind);

class RecordingPanel : public Lumo::MainPanel {
public:
    std::vector<std::string>* mLog;

    RecordingPanel(Lumo::GameApp* app, std::vector<std::string>* log) : MainPanel(app), mLog(log) {}
    using MainPanel::MouseDown;
    using MainPanel::MouseUp;
    void MouseMove(int x, int y) override
    {
        mLog->push_back(Lumo::FormatString("panel move %d %d", x, y));
        MainPanel::MouseMove(x, y);
    }
    void MouseDown(int x, int y, int button, int clickCount) override
    {
        mLog->push_back(Lumo::FormatString("panel down %d %d %d", x, y, button));
        MainPanel::MouseDown(x, y, button, clickCount);
    }
    void MouseUp(int x, int y, int button, int clickCount) override
    {
        mLog->push_back(Lumo::FormatString("panel up %d %d %d", x, y, button));
        MainPanel::MouseUp(x, y, button, clickCount);
    }
    void MouseDrag(int x, int y) override
    {
        mLog->push_back(Lumo::FormatString("panel drag %d %d", x, y));
        MainPanel::MouseDrag(x, y);
    }
};

} // namespace MiniGameTest
