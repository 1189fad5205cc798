// The game object's entry points into the configuration and scrambled-file code.
#include "game/GameApp.h"

#include "game/Scramble.h"

namespace Lumo {

void GameApp::LoadConfig()
{
    ResetTutorialState();
}

void GameApp::UnscrambleFile(const std::string& source, const std::string& target, const std::string& key)
{
    UnscrambleToFile(*this, source, target, key);
}

void GameApp::UnscrambleBuffer(Buffer& data, const std::string& key)
{
    ScrambleBuffer(data, key);
}

} // namespace Lumo
