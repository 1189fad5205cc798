// Direct3D stand-in scenes compared with reviewed pictures in tests/data/d3d/.
// A missing or different picture fails; the picture drawn is written beside
// the build (golden-d3d/) for review. LUMO_UPDATE_GOLDENS=1 writes the
// pictures into tests/data/d3d/ instead (review them before committing).
#include "d3d_fixture.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

// Rows run top to bottom with no padding, so the pixel at (x, y) starts at byte (y * width + x) *
// 3. WritePng, ReadPng and the byte comparison in Check depend on this layout.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes; // r, g, b
};

bool WritePng(const std::string& path, const RgbImage& img)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the first call that
    // can fail. The branch then releases the PNG structures and the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; y++)
        png_write_row(png, const_cast<png_bytep>(&img.bytes[(size_t)y * img.width * 3]));
    // Writes the closing chunk; without it the file is not a complete PNG.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// On failure the size and buffer in img may already be changed, so callers must look at the result
// before using them.
bool ReadPng(const std::string& path, RgbImage* img)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Chosen between the two read calls: libpng converts whatever the file stores to three bytes
    // per pixel, and PNG_IMAGE_SIZE below takes its result from this format.
    image.format = PNG_FORMAT_RGB;
    img->width = (int)image.width;
    img->height = (int)image.height;
    img->bytes.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top row first, matching what Capture
    // produces.
    if (!png_image_finish_read(&image, nullptr, img->bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// Both drives each test: Scene prepares the target, the test's lambda draws, and Check compares
// what Capture reads back. The comparison is exact, so one changed channel in one pixel fails.
struct D3DGolden : D3DFixture {
    // The target as 8-bit RGB, each channel widened through its mask.
    RgbImage Capture()
    {
        RgbImage img;
        img.width = target->DebugWidth();
        img.height = target->DebugHeight();
        const DDPIXELFORMAT& f = target->DebugFormat();
        const DWORD masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        for (int y = 0; y < img.height; y++)
            for (int x = 0; x < img.width; x++) {
                uint32_t p = Px(x, y);
                for (DWORD m : masks) {
                    int shift = 0, bits = 0;
                    // Needs a mask with at least one bit set, since nothing else ends the search.
                    while (!((m >> shift) & 1))
                        shift++;
                    while ((m >> (shift + bits)) & 1)
                        bits++;
                    uint32_t v = (p & m) >> shift;
                    uint32_t w = 0;
                    // Repeats the channel's bits downwards until eight are filled. With 5 bits,
                    // pos is 3 and then -2, so 16 becomes 16 << 3 | 16 >> 2 = 132 and 31 becomes
                    // 255. With 8 bits only pos 0 runs and the value is unchanged.
                    for (int pos = 8 - bits; pos > -bits; pos -= bits)
                        w |= pos >= 0 ? v << pos : v >> -pos;
                    img.bytes.push_back((uint8_t)(w & 0xFF));
                }
            }
        return img;
    }

    void Check(const std::string& name)
    {
        const RgbImage got = Capture();
        const std::string data = std::getenv("LUMO_TEST_DATA") ? std::getenv("LUMO_TEST_DATA") : "tests/data";
        const std::string golden = data + "/d3d/" + name + ".png";
        const char* update = std::getenv("LUMO_UPDATE_GOLDENS");
        // Only the first character is looked at. In this mode nothing is compared, and the test
        // fails only if the picture cannot be written.
        if (update && *update == '1') {
            mkdir((data + "/d3d").c_str(), 0755);
            ASSERT_TRUE(WritePng(golden, got)) << golden;
            return;
        }
        RgbImage want;
        bool have = ReadPng(golden, &want);
        // The size is compared as well as the bytes, because pictures of different shapes can have
        // equally long buffers.
        bool same = have && want.width == got.width && want.height == got.height && want.bytes == got.bytes;
        if (!same) {
            const std::string out =
                std::string(std::getenv("LUMO_BINARY_DIR") ? std::getenv("LUMO_BINARY_DIR") : ".") + "/golden-d3d";
            mkdir(out.c_str(), 0755);
            WritePng(out + "/" + name + ".png", got);
            // A non-fatal failure, so Both goes on to the other colour depth and one run can write
            // both pictures.
            ADD_FAILURE() << (have ? "differs from " : "missing ") << golden << "; drawn: " << out << "/" << name
                          << ".png";
        }
    }

    // A 32 x 32 picture: colour ramps, a dark frame and a round alpha falloff.
    IDirectDrawSurface* Sprite()
    {
        std::vector<uint32_t> px(32 * 32);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                double d = std::hypot(x - 15.5, y - 15.5);
                // Opaque within 10 of the centre, clear beyond 16, linear between: a distance of
                // 13 gives 255 * 3 / 6 = 127. Testing d > 16 first keeps a negative value out of
                // the unsigned cast.
                uint32_t a = d < 10 ? 255 : d > 16 ? 0 : (uint32_t)(255 * (16 - d) / 6);
                uint32_t r = (uint32_t)x * 8, g = (uint32_t)y * 8, b = (uint32_t)((x ^ y) * 8) & 0xFF;
                // The dark diagonal from top left to bottom right makes the picture lopsided, so
                // swapped or mirrored texture coordinates show.
                if (x == 0 || y == 0 || x == 31 || y == 31 || x == y)
                    r = g = b = 16;
                px[y * 32 + x] = a << 24 | r << 16 | g << 8 | b;
            }
        IDirectDrawSurface* t = MakeTexture(32, 32);
        Upload(t, px, 32);
        return t;
    }

    // A 64 x 48 target with a checked background drawn through the device.
    void Scene(bool sixteen)
    {
        MakeDevice(64, 48, sixteen ? R5G6B5() : X8R8G8B8());
        ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203048, 1.0f, 0));
        // Odd rows start 8 pixels further right (y = 8 gives x = 8), which makes the squares
        // alternate.
        for (int y = 0; y < 48; y += 8)
            for (int x = (y / 8) % 2 * 8; x < 64; x += 16)
                ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad((float)x, (float)y, 8, 8, 0xFF405878)));
        Blending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        // Lets the alpha of the vertex colour scale the sprite's alpha; under the default
        // operation the translucent tints would count for their colour only.
        ASSERT_EQ(D3D_OK, dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    }

    // Each name stands for two pictures, name_32 and name_16. An ASSERT inside the lambda leaves
    // only the lambda, so the clean-up and Check below still run.
    void Both(const std::string& name, const std::function<void()>& draw)
    {
        for (int sixteen = 0; sixteen < 2; sixteen++) {
            Scene(sixteen == 1);
            IDirectDrawSurface* sprite = Sprite();
            ASSERT_EQ(D3D_OK, dev->BeginScene());
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, sprite));
            draw();
            ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
            ASSERT_EQ(D3D_OK, dev->EndScene());
            sprite->Release();
            Check(name + (sixteen ? "_16" : "_32"));
        }
    }
};

// The first quad maps one texel to one pixel. The second reaches x = 72 and y = 52 on a 64 x 48
// target, so 24 columns and 28 rows of it remain.
TEST_F(D3DGolden, Plain)
{
    Both("plain", [&] {
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(4, 4, 32, 32)));
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(40, 20, 32, 32))); // cut by the right and bottom
    });
}

TEST_F(D3DGolden, Tinted)
{
    Both("tinted", [&] {
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(4, 4, 32, 32, 0xFFFF8040)));
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(28, 12, 32, 32, 0x8040C0FF)));
    });
}

TEST_F(D3DGolden, Additive)
{
    Both("additive", [&] {
        Blending(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(6, 6, 32, 32, 0xFFFFFFFF)));
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(22, 10, 32, 32, 0xC0FF6020)));
        // ONE/ONE ignores alpha: the untextured band adds 0x60, 0x20, 0x10 to whatever lies in
        // rows 30 to 39, including both sprites.
        Blending(D3DBLEND_ONE, D3DBLEND_ONE);
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(0, 30, 64, 10, 0xFF602010)));
    });
}

TEST_F(D3DGolden, Mirrored)
{
    Both("mirrored", [&] {
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 8, 32, 32, 0xFFFFFFFF, 0, 0, 1, 1)));
        // u runs from 1 down to 0, so the leftmost column shows the last texel column.
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(30, 8, 32, 32, 0xFFFFFFFF, 1, 0, 0, 1)));
    });
}

TEST_F(D3DGolden, Stretched)
{
    Both("stretched", [&] {
        Linear(true);
        // Scales by 2.5 across and 1.375 down, and is cut at the left and right edges.
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(-8, 2, 80, 44)));
        Linear(false);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 2, 16, 12))); // point-sampled shrink
    });
}

TEST_F(D3DGolden, Rotated)
{
    Both("rotated", [&] {
        Linear(true);
        const float c = std::cos(0.5f), s = std::sin(0.5f);
        // Turns a point by half a radian about the sprite's centre, scales it by 1.4 and moves it
        // to (36, 22). The corner (16, 16) lands near (44.9, 52.4), below the target, so clipping
        // is drawn too.
        auto at = [&](float x, float y, float u, float v) {
            return V(36 + (x * c - y * s) * 1.4f, 22 + (x * s + y * c) * 1.4f, 0xE0FFFFFF, u, v);
        };
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, {at(-16, -16, 0, 0), at(-16, 16, 0, 1), at(16, -16, 1, 0),
                                                    at(16, 16, 1, 1)}));
    });
}

TEST_F(D3DGolden, TiledTriangles)
{
    Both("tiled", [&] {
        Linear(true);
        // A 6 x 4 mesh bent like a turning page, corners tinted.
        std::vector<D3DTLVERTEX> list;
        auto at = [](int i, int j) {
            float u = i / 6.f, v = j / 4.f;
            // The bottom row (v = 1) stays straight. Along the top, the right end is pulled 8
            // pixels left and the middle sinks by 6: i = 3, j = 0 gives (30, 10).
            float x = 4 + u * 56 - 8 * u * u * (1 - v), y = 4 + v * 40 + 6 * std::sin(u * 3.1416f) * (1 - v);
            DWORD color = 0xFF000000u | (uint32_t)(255 - 100 * u) << 16 | (uint32_t)(155 + 100 * v) << 8 | 0xFF;
            return V(x, y, color, u, v);
        };
        // Two triangles per cell, 48 in all. Neighbours get identical corners from the same
        // formula, so translucent sprite pixels on shared edges are neither missed nor blended
        // twice.
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 6; i++)
                list.insert(list.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1),
                                         at(i, j + 1)});
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLELIST, list));
    });
}

TEST_F(D3DGolden, Lines)
{
    Both("lines", [&] {
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        for (int i = 0; i < 12; i++) {
            float a = i * 3.1416f / 6;
            float x = 32 + 28 * std::cos(a), y = 24 + 22 * std::sin(a);
            DWORD color = i % 2 ? 0xFFFFE040 : 0x8040FFFF;
            // A segment leaves out its end pixel; the extra half-pixel segment adds the tip of the
            // spoke.
            ASSERT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, {V(32, 24, color), V(x, y, color), V(x + 0.5f, y + 0.5f, color)}));
        }
        // Enters and leaves the target at the sides. The lower line turns from red at x = 70 to
        // blue at x = 1, so its visible part starts a little way into the ramp.
        ASSERT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, {V(-5, 2), V(70, 2), V(70, 45, 0xFFFF0000), V(1, 45, 0xFF0000FF)}));
    });
}

TEST_F(D3DGolden, Fills)
{
    Both("fills", [&] {
        ASSERT_EQ(D3D_OK, dev->SetTexture(0, nullptr));
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(4, 4, 24, 16, 0xFFE03020)));
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(16, 12, 24, 16, 0x8020E040)));
        // The first rim point is repeated at the end to close the fan, giving four triangles round
        // (48, 24).
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLEFAN, {V(48, 24, 0xC0FFFFFF), V(40, 4, 0xC0FF0000), V(62, 14, 0xC000FF00),
                                                  V(60, 40, 0xC00000FF), V(36, 44, 0xC0FFFF00), V(40, 4, 0xC0FF0000)}));
        Blending(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLESTRIP, Quad(2, 30, 40, 14, 0x80FFFFFF)));
    });
}

} // namespace
