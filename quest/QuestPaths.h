// The segment list of a scene object's motion path: one quadratic piece per
// path point, which the motion step blends between neighbouring points
// (QuestMotion.cpp). The point lists and the segment list are the object's
// (QuestObject's path fields); "start_path" rebuilds the segments.
#pragma once

#include "game/seams/QuestObject.h"

namespace Lumo {

// Rebuilds the object's segment list from its point lists: point to point
// when sharp (each segment stands still on its point), else the curve
// through the points: a path whose last point equals its first is closed.
void BuildPathSegments(QuestObject& object, bool sharp);

// The number of whole points of the path (the shortest of its three lists).
size_t PathPointCount(const QuestObject& object);

} // namespace Lumo
