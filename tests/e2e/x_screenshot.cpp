#include "x_screenshot.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

uint32_t Big32(const std::string& data, size_t offset)
{
    return (uint32_t(uint8_t(data[offset])) << 24) | (uint32_t(uint8_t(data[offset + 1])) << 16) |
           (uint32_t(uint8_t(data[offset + 2])) << 8) | uint32_t(uint8_t(data[offset + 3]));
}

int Shift(uint32_t mask)
{
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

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
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "xwd", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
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
    size_t pixelsAt = headerSize + size_t(colours) * 12;
    if (format != 2 || bitsPerPixel != 32 || shot->width <= 0 || shot->height <= 0 ||
        pixelsAt + size_t(bytesPerLine) * shot->height > data.size())
        return false;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            size_t at = pixelsAt + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t b0 = uint8_t(data[at]), b1 = uint8_t(data[at + 1]), b2 = uint8_t(data[at + 2]),
                     b3 = uint8_t(data[at + 3]);
            uint32_t v = byteOrder == 0 ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b3 | b2 << 8 | b1 << 16 | b0 << 24);
            uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                uint32_t channel = (v & masks[c]) >> Shift(masks[c]);
                rgb = (rgb << 8) | (channel & 0xFF);
            }
            shot->rgb.push_back(rgb);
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
