// The tuning of the process's main heap.
#pragma once

namespace Lumo {

// Pictures, their surfaces and their converted copies come and go by the
// megabyte on the main thread while the game starts and changes screens. This
// sets the main heap up so that they cost few page faults: it keeps what is
// freed (up to 64 MB at its top) for the next of them instead of handing every
// large block back and faulting it in again page by page, only blocks of 16 MB
// or more are mapped on their own, and it grows 64 MB at a time with that
// stretch asking for huge pages (one fault per 2 MB instead of 512, where the
// system gives them on request). Call on the main thread before the other
// threads start; does nothing where the C library has no such settings.
void TuneMainHeap();

} // namespace Lumo
