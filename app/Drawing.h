// Whether the main loop draws and presents its frames.
#pragma once

namespace Lumo {

// When set, updates run as ever but nothing is drawn or presented: for a run
// nobody watches (a replay checked only by what it logs and writes).
extern bool gNoDrawing;

} // namespace Lumo
