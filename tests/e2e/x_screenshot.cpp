/*
 * Turns what an X server shows into 0xRRGGBB pixels by way of a dump file. A shot clears its
 * result, runs xwd as a child process, waits for it to exit, then reads the file back and parses
 * it, each step only if the one before succeeded. UseXDisplay belongs before SDL's video start,
 * which reads the variables it sets.
 */
#include "x_screenshot.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Reads four bytes, highest first, without a bounds check. The uint8_t casts keep a signed char of
// 0x80 or more from setting the bits above it.
uint32_t Big32(const std::string& data, size_t offset)
{
    return (uint32_t(uint8_t(data[offset])) << 24) | (uint32_t(uint8_t(data[offset + 1])) << 16) |
           (uint32_t(uint8_t(data[offset + 2])) << 8) | uint32_t(uint8_t(data[offset + 3]));
}

// Counts the zero bits below the mask's lowest set bit: 0xF800 gives 11. A zero mask gives 0
// instead of looping for ever.
int Shift(uint32_t mask)
{
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// A channel of `bits` bits widened to 8, its top bits repeated below it (as
// the X server shows a 5- or 6-bit channel).
uint32_t Widened(uint32_t channel, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return (channel >> (bits - 8)) & 0xFF;
    uint32_t wide = 0;
    // Whole copies are appended until at least 8 bits are there, and the surplus is shifted out: 5
    // bits 10110 become 1011010110, then 10110101 after a shift by 2.
    for (int filled = 0; filled < 8; filled += bits)
        wide = (wide << bits) | channel;
    return (wide >> ((bits - 8 % bits) % bits)) & 0xFF;
}

}  // namespace

uint32_t RgbOfPixel(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    uint32_t rgb = 0;
    for (uint32_t mask : {redMask, greenMask, blueMask})
        rgb = (rgb << 8) | Widened((pixel & mask) >> Shift(mask), __builtin_popcount(mask));
    return rgb;
}

std::string UseXDisplay()
{
    std::string display;
    if (const char* d = std::getenv("DISPLAY"); d != nullptr && d[0] != 0)
        display = d;
    else if (const char* x = std::getenv("LUMO_XVFB_DISPLAY"); x != nullptr && x[0] != 0)
        display = x;
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    return display;
}

namespace {

bool RunXwdOn(const std::string& display, const std::vector<std::string>& target, const std::string& out)
{
    std::vector<std::string> args = {"xwd", "-silent", "-display", display};
    args.insert(args.end(), target.begin(), target.end());
    args.insert(args.end(), {"-out", out});
    // argv points into the strings of args, so args must not change from here until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xwd", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // An xwd that was killed by a signal or exited with an error counts as a failure. The wait
    // also means the dump is complete before a caller reads it.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool RunXwd(const std::string& display, unsigned long windowId, const std::string& out)
{
    return RunXwdOn(display, {"-id", std::to_string(windowId)}, out);
}

bool RunXwdRoot(const std::string& display, const std::string& out)
{
    return RunXwdOn(display, {"-root"}, out);
}

// Pixels are appended to shot->rgb, so it must come in empty.
bool ParseXwd(const std::string& data, Screenshot* shot)
{
    if (data.size() < 100)
        return false;
    uint32_t headerSize = Big32(data, 0);
    uint32_t format = Big32(data, 8);
    shot->width = static_cast<int>(Big32(data, 16));
    shot->height = static_cast<int>(Big32(data, 20));
    uint32_t byteOrder = Big32(data, 28);
    uint32_t bitsPerPixel = Big32(data, 44);
    uint32_t bytesPerLine = Big32(data, 48);
    uint32_t masks[3] = {Big32(data, 56), Big32(data, 60), Big32(data, 64)};
    uint32_t colours = Big32(data, 76);
    // The colour table, 12 bytes an entry, lies between header and pixels: a 107-byte header with
    // 256 colours puts them at 3179.
    size_t pixelsAt = headerSize + size_t(colours) * 12;
    const size_t bytes = bitsPerPixel / 8;
    // These checks keep the reads below inside data. A size too large for int turns negative and
    // is refused too.
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 16) || shot->width <= 0 || shot->height <= 0 ||
        bytesPerLine < bytes * size_t(shot->width) || pixelsAt + size_t(bytesPerLine) * shot->height > data.size())
        return false;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            // Rows are bytesPerLine apart, which may exceed width * bytes because of padding.
            size_t at = pixelsAt + size_t(y) * bytesPerLine + size_t(x) * bytes;
            uint32_t v = 0;
            for (size_t b = 0; b < bytes; ++b) {
                const uint32_t byte = uint8_t(data[at + b]);
                // Bytes 0x34 0x12 make 0x1234 when byteOrder is 0, else 0x3412.
                v |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
            }
            shot->rgb.push_back(RgbOfPixel(v, masks[0], masks[1], masks[2]));
        }
    }
    return true;
}


bool ShootWindow(const std::string& display, SDL_Window* window, const std::string& dump, Screenshot* shot)
{
    *shot = Screenshot();
    unsigned long xid = X11WindowId(window);
    return xid != 0 && RunXwd(display, xid, dump) && ParseXwd(TempDir::ReadFile(dump), shot);
}

bool ShootScreen(const std::string& display, const std::string& dump, Screenshot* shot)
{
    *shot = Screenshot();
    return RunXwdRoot(display, dump) && ParseXwd(TempDir::ReadFile(dump), shot);
}
