/*
 * Turns button positions from the game's layout config into injected mouse input for a demo
 * script. The events look up the config when they fire, not when they are built, so a script can
 * be written before the game exists. The running application must then be a GameApp.
 */
#include "support/BookSteps.h"

#include "base/Common.h"
#include "platform/user/input_inject.h"

namespace LumoTest {

using namespace Lumo;

namespace {

GameApp* Game()
{
    return static_cast<GameApp*>(gAppBase);
}

} // namespace

void LoggingQuest::AddMessage(const std::string& message)
{
    DemoHarness::Log("message " + message);
    Quest::AddMessage(message);
}

DemoScript::Event ClickPanel(ConfigInt panelX, ConfigInt panelY, ConfigInt x, ConfigInt y, ConfigInt w, ConfigInt h)
{
    return [=](HWND window) {
        const GameConfig& c = Game()->mConfig;
        // With the panel at 100, the button at 20 and a width of 51, px is 100 + 20 + 25 = 145,
        // and the pointer comes from 144.
        const int px = c.*panelX + c.*x + c.*w / 2, py = c.*panelY + c.*y + c.*h / 2;
        InjectMouseMove(window, px - 1, py);
        InjectMouseMove(window, px, py);
        InjectMouseButton(window, SDL_BUTTON_LEFT, true, px, py);
        InjectMouseButton(window, SDL_BUTTON_LEFT, false, px, py);
    };
}

DemoScript::Event ClickYes()
{
    return ClickPanel(&GameConfig::XX_, &GameConfig::XY_, &GameConfig::DOBX, &GameConfig::EBY, &GameConfig::DOBW,
                      &GameConfig::EBH);
}

DemoScript& PointAndClick(DemoScript& script, int32_t update, ConfigInt buttonX, ConfigInt buttonY)
{
    auto at = [buttonX, buttonY](bool click) {
        return [buttonX, buttonY, click](HWND window) {
            const GameConfig& c = Game()->mConfig;
            const int x = c.BoardX + c.*buttonX + 75, y = c.BoardY + c.*buttonY + 25;
            InjectMouseMove(window, x, y);
            if (click) {
                InjectMouseButton(window, SDL_BUTTON_LEFT, true, x, y);
                InjectMouseButton(window, SDL_BUTTON_LEFT, false, x, y);
            }
        };
    };
    // The second event moves the pointer again, so the click does not depend on where it was left.
    return script.At(update, at(false)).At(update + 10, at(true));
}

} // namespace LumoTest
