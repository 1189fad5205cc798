// The software drawing's "over" blend: the division by a small divisor done
// by one multiply, the four-pixel form against the one-pixel form for every
// pair of alphas, and MemoryImage blits (over a destination with alpha) whose
// rows end anywhere within a group of four.
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Lumo;

namespace {

uint32_t Pixel(uint32_t a, uint32_t rgb)
{
    return a << 24 | (rgb & 0xFFFFFF);
}

TEST(PixelBlendTest, SmallDivisionsAreExact)
{
    for (uint32_t n = 1; n <= 255; n++)
        for (uint32_t x = 0; x <= 255 * 255; x++)
            ASSERT_EQ(x / n, DivideSmall(x, n)) << x << " / " << n;
}

#if defined(__SSE2__)
TEST(PixelBlendTest, FourPixelsBlendAsOneAtATimeForEveryPairOfAlphas)
{
    // Colours at the ends and in between, a different one in each lane.
    const uint32_t colours[4] = {0x000000, 0xFFFFFF, 0x80407F, 0x01FE10};
    for (uint32_t a = 0; a <= 255; a++)
        for (uint32_t dA = 0; dA <= 255; dA++) {
            alignas(16) uint32_t s[4], d[4], out[4];
            for (int k = 0; k < 4; k++) {
                // Lane k: the pair (a, dA) turned by k, so every lane meets every pair.
                const uint32_t la = (a + 64 * (uint32_t)k) & 255, ld = (dA + 16 * (uint32_t)k) & 255;
                s[k] = Pixel(la, colours[k]);
                d[k] = Pixel(ld, colours[3 - k] ^ (a * 0x010101u));
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(out),
                            BlendOver4(_mm_load_si128(reinterpret_cast<const __m128i*>(s)),
                                       _mm_load_si128(reinterpret_cast<const __m128i*>(d))));
            for (int k = 0; k < 4; k++) {
                const uint32_t sa = s[k] >> 24;
                const uint32_t want =
                    sa == 0 ? d[k] : BlendOver(d[k], (s[k] >> 16) & 0xFF, (s[k] >> 8) & 0xFF, s[k] & 0xFF, sa);
                ASSERT_EQ(want, out[k]) << std::hex << "source " << s[k] << " onto " << d[k];
            }
        }
}
#endif

TEST(PixelBlendTest, BlitsOverADestinationWithAlphaBlendEveryPixel)
{
    // Rows of every length from 1 to 11 (whole groups of four and the pixels
    // after them), placed at odd offsets; the destination has alpha, so every
    // pixel is blended over it one by one.
    for (int w = 1; w <= 11; w++) {
        MemoryImage src, dst;
        src.Create(w, 3);
        dst.Create(17, 5);
        uint32_t* sb = src.GetBits();
        uint32_t* db = dst.GetBits();
        for (int i = 0; i < w * 3; i++) {
            const uint32_t alpha[6] = {0, 255, 1, 128, 254, 77};
            sb[i] = Pixel(alpha[(i * 5 + w) % 6], 0x123456u * (uint32_t)(i + 1));
        }
        for (int i = 0; i < 17 * 5; i++)
            db[i] = Pixel((uint32_t)(i * 37) & 255, 0x9ABCDEu * (uint32_t)(i + 3));
        src.BitsChanged();
        dst.BitsChanged();
        const std::vector<uint32_t> before(db, db + 17 * 5);
        dst.Blt(&src, 3, 1, Rect(0, 0, w, 3), Color::White, 0);
        db = dst.GetBits();
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 17; x++) {
                const uint32_t old = before[(size_t)y * 17 + x];
                uint32_t want = old;
                if (x >= 3 && x < 3 + w && y >= 1 && y < 4) {
                    const uint32_t s = sb[(size_t)(y - 1) * w + (x - 3)];
                    if (s >> 24)
                        want = BlendOver(old, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, s >> 24);
                }
                ASSERT_EQ(want, db[(size_t)y * 17 + x]) << "width " << w << " pixel " << x << "," << y;
            }
    }
}

} // namespace
