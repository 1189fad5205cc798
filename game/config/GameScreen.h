// The game's screen: every picture, panel and scene is laid out for it, in a
// window of this client size or stretched to full screen.
#pragma once

namespace Lumo {

constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;

} // namespace Lumo
