#include "game/scenes/UCD.h"

namespace Lumo {

void UCD::LoadScene(const std::string&) {}

} // namespace Lumo
