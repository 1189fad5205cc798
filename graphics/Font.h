// The text interface: metrics, widths and drawing a string into a Graphics.
#pragma once

#include "graphics/Color.h"
#include "graphics/Rect.h"

#include <cstdint>
#include <string>

namespace Lumo {

class Graphics;

class Font {
public:
    int32_t mAscent = 0;
    int32_t mAscentPadding = 0; // top part of the ascent that word wrapping does not count
    int32_t mHeight = 0;
    int32_t mLineSpacingOffset = 0;

    Font() = default;
    Font(const Font& other) = default;
    virtual ~Font() = default;

    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::string& text);
    virtual int CharWidth(char ch);
    virtual int CharWidthKern(char ch, char prevChar);
    // x, y: start of the baseline in the caller's coordinates of g (its translation not
    // yet applied); colour and clip are those of g.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                            const Rect& clip);
    // A new font of the same kind and settings; the caller owns it.
    virtual Font* Duplicate() = 0;
};

} // namespace Lumo
