#include "game/scenes/UCD.h"

namespace Lumo {

void UCD::LoadScene(const std::string&) {}

void UCD::PlayScene(const std::string& name)
{
    mSceneName = name;
    LoadScene("|file|" + name);
}

} // namespace Lumo
