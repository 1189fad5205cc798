/*
 * Compares what the X display shows with the sample's own pictures, in the coordinates of an 800
 * by 600 game picture. Read or ReadAt comes first: it fills a Screen with the grabbed pixels and
 * sets the scale and offset by which At finds a game point on the display. Shows, Differences and
 * InkOver then sample a grid of points through At and compare them, within a colour tolerance,
 * with a picture from SamplePicture's cache or with another Screen.
 */
#include "screen_reader.h"

#include "graphics/ImageLib.h"
#include "x_desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace OnScreen {

namespace {

constexpr int kGameWidth = 800, kGameHeight = 600;

int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xff);
}

// Each channel within the tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    // The top byte is left out, so alpha plays no part.
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    return true;
}

std::string SampleRoot()
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/sample/";
}

} // namespace

const Picture& SamplePicture(const std::string& path)
{
    static std::map<std::string, Picture> cache;
    auto found = cache.find(path);
    if (found != cache.end())
        return found->second;
    // The entry is made before the load, so a picture that fails to load stays cached without
    // points and is not tried again. References handed out earlier stay valid, as a map does not
    // move its entries.
    Picture& picture = cache[path];
    std::unique_ptr<Lumo::ImageLib::Image> image(Lumo::ImageLib::GetImage(SampleRoot() + path, false));
    if (image && image->mBits) {
        picture.width = image->mWidth;
        picture.height = image->mHeight;
        picture.argb.assign(image->mBits, image->mBits + size_t(image->mWidth) * image->mHeight);
    }
    return picture;
}

bool Screen::Read(XDesktop& desktop)
{
    if (!desktop.GrabScreen(&mWidth, &mHeight, &mRgb))
        return false;
    // The smaller ratio keeps the whole picture visible, centred between bars: on 1920 by 1080 the
    // scale is 1.8, the left edge 240 and the top 0.
    mScale = std::min(double(mWidth) / kGameWidth, double(mHeight) / kGameHeight);
    mLeft = (mWidth - kGameWidth * mScale) / 2.0;
    mTop = (mHeight - kGameHeight * mScale) / 2.0;
    return true;
}

bool Screen::ReadAt(XDesktop& desktop, int left, int top)
{
    if (!desktop.GrabScreen(&mWidth, &mHeight, &mRgb))
        return false;
    mScale = 1.0;
    mLeft = left;
    mTop = top;
    return true;
}

int Screen::ScreenX(int gameX) const
{
    // The half aims at the middle of the game point: at scale 1.8 and left 240, point 10 gives
    // 258.9, so pixel 258.
    return int(std::floor(mLeft + (gameX + 0.5) * mScale));
}

int Screen::ScreenY(int gameY) const
{
    return int(std::floor(mTop + (gameY + 0.5) * mScale));
}

unsigned int Screen::At(int gameX, int gameY) const
{
    // A point beyond the display reads the nearest edge pixel.
    const int x = std::clamp(ScreenX(gameX), 0, mWidth - 1), y = std::clamp(ScreenY(gameY), 0, mHeight - 1);
    return mRgb.empty() ? 0u : mRgb[size_t(y) * mWidth + x];
}

bool Screen::Shows(const Piece& piece, std::string* why) const
{
    const Picture& picture = SamplePicture(piece.picture);
    if (picture.width == 0 || piece.cels < 1) {
        if (why)
            *why = "no picture " + piece.picture;
        return false;
    }
    // The cels lie side by side in one row of equal widths.
    const int celWidth = picture.width / piece.cels, left = celWidth * piece.cel;
    auto pixel = [&](int x, int y) { return picture.argb[size_t(y) * picture.width + left + x]; };
    // Opaque and plain round the point, so the scaled screen has its colour.
    auto plain = [&](int x, int y) {
        const uint32_t p = pixel(x, y);
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) {
                const uint32_t q = pixel(x + dx, y + dy);
                if ((q >> 24) != 0xff || !Near(p, q, 12))
                    return false;
            }
        return true;
    };
    // About eight points along the shorter side: a cel of 56 by 56 gets step 7, so at most 64
    // points.
    const int step = std::max(2, std::min(celWidth, picture.height) / 8);
    int points = 0, matched = 0;
    // The margin of 2 keeps the neighbours that plain reads inside the cel.
    for (int y = 2; y < picture.height - 2; y += step)
        for (int x = 2; x < celWidth - 2; x += step) {
            if (!plain(x, y))
                continue;
            points++;
            const int shownX = piece.mirrored ? celWidth - 1 - x : x;
            if (Near(At(piece.x + shownX, piece.y + y), pixel(x, y), 40))
                matched++;
        }
    if (why)
        *why = piece.picture + " cel " + std::to_string(piece.cel) + " at " + std::to_string(piece.x) + "," +
               std::to_string(piece.y) + ": " + std::to_string(matched) + " of " + std::to_string(points) +
               " points match";
    // Two thirds must match, so something may cover part of the piece: 4 of 6 passes, 3 of 5 does
    // not.
    return points >= 4 && matched * 3 >= points * 2;
}

int Screen::Differences(const Screen& other, const Area& area) const
{
    // Counts grid points, not pixels: an area of 56 by 56 has 19 by 19 of them.
    int count = 0;
    for (int y = area.y; y < area.y + area.height; y += 3)
        for (int x = area.x; x < area.x + area.width; x += 3)
            if (!Near(At(x, y), other.At(x, y), 24))
                count++;
    return count;
}

bool Screen::Save(const std::string& path) const
{
    Lumo::ImageLib::Image image;
    std::vector<uint32_t> argb(mRgb.size());
    for (size_t i = 0; i < mRgb.size(); i++)
        argb[i] = 0xff000000u | mRgb[i];
    image.mWidth = mWidth;
    image.mHeight = mHeight;
    image.mBits = argb.data();
    const bool written = Lumo::ImageLib::WritePNGImage(path, &image);
    image.mBits = nullptr; // lent
    return written;
}

int Luminance(unsigned int rgb)
{
    return (299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000;
}

Ink InkOver(const Screen& screen, const Area& area, const std::string& picture, int left, int top)
{
    const Picture& under = SamplePicture(picture);
    Ink ink;
    // Every second point each way, so an area of 20 by 20 yields at most 100.
    for (int y = area.y; y < area.y + area.height; y += 2)
        for (int x = area.x; x < area.x + area.width; x += 2) {
            const int px = x - left, py = y - top;
            if (px < 0 || py < 0 || px >= under.width || py >= under.height)
                continue;
            const unsigned int own = under.argb[(size_t)py * under.width + px] & 0xFFFFFF;
            const unsigned int shown = screen.At(x, y);
            // The channel that differs most decides whether the point is ink.
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs((int)((shown >> shift) & 0xFF) - (int)((own >> shift) & 0xFF)));
            if (most <= 40)
                continue;
            ink.points++;
            ink.right = std::max(ink.right, x);
            ink.lightest = std::max(ink.lightest, Luminance(shown));
            ink.darkest = std::min(ink.darkest, Luminance(shown));
            ink.contrast = std::max(ink.contrast, std::abs(Luminance(shown) - Luminance(own)));
        }
    return ink;
}

} // namespace OnScreen
