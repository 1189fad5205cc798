// The hit tests' own helper that tests reach: the area the pixel collision walks.
#pragma once

#include "graphics/Rect.h"

namespace Lumo {

struct QuestObject;

// The columns and rows the pixel-collision walk visits, in scene pixels: the
// two boxes' common part, cut to where both pictures have pixel words (outside
// its picture an object is transparent, so nothing there can collide). The
// walk thus costs at most the pictures' overlap, whatever size the boxes have.
Rect PixelCollisionWalk(const QuestObject& a, const QuestObject& b);

} // namespace Lumo
