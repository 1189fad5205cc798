// A piece of a picture drawn at a place in a colour, as a string's glyphs are:
// Graphics::DrawImagePieces hands a run of them down to the renderer at once.
#pragma once

#include "graphics/Color.h"
#include "graphics/Rect.h"

namespace Lumo {

struct ImagePiece {
    int x = 0, y = 0; // where srcRect's top left goes
    Rect srcRect;
    Color color;
};

} // namespace Lumo
