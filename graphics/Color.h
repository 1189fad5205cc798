// A colour of four ints (0 to 255 each, 255 alpha opaque); nothing clamps them.
#pragma once

#include <cstdint>

namespace Lumo {

class Color {
public:
    int mRed;
    int mGreen;
    int mBlue;
    int mAlpha;

    static const Color White;
    static const Color Black;

    constexpr Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    constexpr Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // From 0xAARRGGBB; an alpha byte of 0 means opaque, so plain 0xRRGGBB values work.
    explicit Color(uint32_t packed);
    // The other colour made opaque.
    static Color Opaque(const Color& other) { return Color(other.mRed, other.mGreen, other.mBlue, 255); }

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // Packs as 0xAARRGGBB without masking: a component above 255 spills over.
    uint32_t ToInt() const;
    bool IsWhite() const { return !(*this != White); }

    bool operator!=(const Color& other) const
    {
        return mRed != other.mRed || mGreen != other.mGreen || mBlue != other.mBlue || mAlpha != other.mAlpha;
    }
    bool operator==(const Color& other) const { return !(*this != other); }
};

// Constant-initialised, so other globals may use them while being built.
inline constexpr Color Color::White(255, 255, 255, 255);
inline constexpr Color Color::Black(0, 0, 0, 255);

} // namespace Lumo
