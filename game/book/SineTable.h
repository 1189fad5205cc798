// The book's sines: a table of 1024 steps per turn instead of library calls,
// so the page animation costs the same on every machine and replays exactly.
#pragma once

namespace Lumo {

// sin and cos of the angle (radians) rounded to the nearest of 1024 steps of
// a turn; 0 for an angle that is not a finite number.
double TableSin(double angle);
double TableCos(double angle);

} // namespace Lumo
