// What a process forked from this one without running another program (SDL's
// message box, a test's child) must not keep: the descriptors that hold this
// process's locks. Such a child would otherwise hold them for as long as it
// lives, also after this process has ended, and a later start of the program
// would find them taken.
#pragma once

namespace Lumo {

// The descriptor holds a lock: every child forked from now on gives it up as
// it starts (it then refers to /dev/null), which leaves this process's hold
// as it is. Safe from any thread; at most 16 at a time are kept track of.
void KeepFromForkedChildren(int fd);
// Before the descriptor is closed: children forked later leave its number alone.
void ForgetForForkedChildren(int fd);

} // namespace Lumo
