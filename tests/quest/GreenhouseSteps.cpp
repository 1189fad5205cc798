/*
 * Turns spots in the running game into injected mouse input for scripted sessions, and picks
 * messages and written files out of a finished run. The click makers return closures that look up
 * the object, panel or button when the event fires, so gAppBase must be set by then and the click
 * follows the layout of that moment. Clicks are a move, a press and a release at one point.
 * Messages and Written work on the DemoRun alone and need no running game.
 */
#include "GreenhouseSteps.h"

#include "game/GameApp.h"
#include "game/panel/MainPanel.h"
#include "game/scenes/UCD.h"
#include "platform/user/input_inject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace GreenhouseSteps {

Quest* SceneQuest()
{
    // The list is read up to its first empty slot, and a script path holding "room1" marks the
    // greenhouse.
    GameApp* app = static_cast<GameApp*>(gAppBase);
    for (QuestBase* quest : app->mQuests) {
        if (!quest)
            break;
        if (quest->mScriptPath.find("room1") != std::string::npos)
            return static_cast<Quest*>(quest);
    }
    return static_cast<Quest*>(app->mQuests[0]);
}

DemoScript::Event ClickOn(const char* name, int sdlButton)
{
    // The closure keeps the bare pointer, so the name must outlive the script, as a string literal
    // does.
    return [name, sdlButton](HWND w) {
        Quest* quest = SceneQuest();
        const QuestObject* o = quest->GetObjectRecord(name);
        // ASSERT_NE leaves just this closure: the test is marked failed, no click is sent and the
        // session runs on.
        ASSERT_NE(o, nullptr) << name;
        const int x = (int)o->mCorners[0].x + o->mWidth / 2;
        const int y = (int)o->mCorners[0].y + o->mHeight / 2;
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, sdlButton, true, x, y);
        InjectMouseButton(w, sdlButton, false, x, y);
    };
}

DemoScript::Event ClickOnTaskBoard()
{
    return [](HWND w) {
        const MainPanel* panel = static_cast<GameApp*>(gAppBase)->mMainPanel;
        ASSERT_NE(panel, nullptr);
        const int x = (int)(panel->mBoardRect[0] + panel->mBoardRect[2] / 2);
        const int y = (int)(panel->mBoardRect[1] + 20);
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y);
    };
}

DemoScript::Event Talk()
{
    return [](HWND w) {
        const UCD* talk = static_cast<GameApp*>(gAppBase)->mUCD;
        int x = 400, y = 30;
        for (int i = 0; talk && i < talk->mButtonCount; i++)
            if (talk->mButtons[i].mAnswer == "yes") {
                x = talk->mButtons[i].mX + talk->mButtons[i].mWidth / 2;
                y = talk->mButtons[i].mY + talk->mButtons[i].mHeight / 2;
            }
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y);
    };
}

std::vector<std::string> Messages(const DemoRun& run, std::initializer_list<const char*> wanted)
{
    std::vector<std::string> seen;
    for (const std::string& line : run.mLog) {
        const std::string event = line.substr(line.find(": ") + 2);
        for (const char* w : wanted)
            if (event.compare(0, strlen(w), w) == 0 && event.find("_is_focused") == std::string::npos)
                seen.push_back(event);
    }
    return seen;
}

std::string Written(const DemoRun& run, const std::string& part)
{
    // With no matching path the result is empty, just like a file written with no bytes.
    for (const auto& write : run.mWrites)
        if (write.first.find(part) != std::string::npos)
            return write.second;
    return std::string();
}

DemoScript::Event ClickHintButton()
{
    return [](HWND w) {
        const Rect r = static_cast<GameApp*>(gAppBase)->mMainPanel->mHintRect;
        const int x = r.mX + r.mWidth / 2, y = r.mY + r.mHeight / 2;
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, true, x, y);
        InjectMouseButton(w, SDL_BUTTON_LEFT, false, x, y);
    };
}

void SearchTheSeeds(DemoScript& script, int32_t from)
{
    // With from = 1000 the first thing takes updates 1000, 1020 and 1040, the second 1050, 1070
    // and 1090.
    for (const auto& thing : {std::pair<int, int>{307, 207}, {527, 337}}) {
        script.Move(from, thing.first + 25, thing.second - 15)
            .Move(from + 20, thing.first, thing.second)
            .Click(from + 40, thing.first, thing.second);
        from += 50;
    }
}

} // namespace GreenhouseSteps
