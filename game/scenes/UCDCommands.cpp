#include "game/scenes/UCD.h"

namespace Lumo {

// The scene script commands.
void UCD::Execute(std::string) {}

} // namespace Lumo
