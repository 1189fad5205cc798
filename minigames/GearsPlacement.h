// Whether the gears puzzle can be done: some placement of every loose gear on
// a peg of its own, each put down where the pegs take it (in some order),
// that links every gear to the start gear, so that every gear turns.
#pragma once

#include "minigames/MGGears.h"

namespace Lumo {

struct GearsPlacement {
    enum Answer { kYes, kNo, kGaveUp };
    // The most placements the search tries.
    static constexpr long kBound = 50000;

    // The gears as the table holds them (the start and finish gears at their
    // places); the peg each gear stands on in a placement found goes to
    // pegOf (-1 for the start and finish gears), the placements tried to work.
    static Answer Find(const MGGears::Gear* gears, int gearCount, const MGGears::Peg* pegs, int pegCount, int delta,
                       int* pegOf, long* work = nullptr, long bound = kBound);
};

} // namespace Lumo
