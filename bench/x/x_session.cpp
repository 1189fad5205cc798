// What the benchmarks under a real X server need of the screen and of the
// processes on it, as a player's desktop shows them:
//   x_session start MS -- PROGRAM ARGS...
//       starts the program, prints the milliseconds from its start to the first
//       pixel that is not black across the middle of the screen ("first_frame_ms N"), the CPU
//       time the process had used by then ("cpu_ms N"), its main thread's
//       time on a processor and time ready but waiting for one, and its
//       process id ("pid N"), and leaves it running (MS: give up after).
//   x_session cpu PID SECONDS
//       the process's CPU time (all its threads) over the seconds as a share
//       of one core: "cpu_percent N".
//   x_session peak PID           the process's peak resident memory, MiB, and what holds
//                                its memory now: the heap, the largest files mapped
//   x_session click X Y          a left click held 150 ms at a point of the screen
//   x_session key KEYSYM[+KEYSYM] keys pressed together and released
//   x_session pixel X Y          the colour of a pixel of the screen (rrggbb)
//   x_session shot FILE.png      the screen as a PNG
//   x_session changes SECONDS    how many times a second the screen changed
//   x_session blacks SECONDS [LEVEL]
//       over the seconds, the longest time the middle of the screen stayed
//       black (no channel above LEVEL, 6 by default: black to the eye; the
//       pointer's picture left out) between two lit reads, from its first black read to the next
//       lit one, polled every 5 ms ("longest_black_ms N", "blacks N": how
//       many such spans).
//   x_session rest SECONDS PID XPID COUNTFILE
//       over the seconds: the process's CPU time and the X server's (process
//       XPID) as shares of one core, and the presents a second the process
//       made ("cpu_percent N", "x_percent N", "presents_per_s N"; the count
//       kept in COUNTFILE by present_count.so, "-" for none).
//   x_session peer full|window FPS [default|software|sw0]
//       an SDL2 program that uploads an 800x600 frame whole and presents it
//       FPS times a second (each frame due at its time from the start), full
//       screen scaled to the desktop or in an 800x600 window, until killed:
//       through SDL's default renderer; its software renderer (which SDL may
//       show through another renderer's texture); or its software renderer in
//       the window's own surface, framebuffer acceleration off, as the game
//       sets it up where OpenGL would draw in software.
// The display is $DISPLAY.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Display* Open()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::fprintf(stderr, "x_session: cannot open the display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
    return display;
}

// The screen's pixels, or null.
XImage* Grab(Display* display)
{
    Window root = DefaultRootWindow(display);
    const int w = DisplayWidth(display, DefaultScreen(display)), h = DisplayHeight(display, DefaultScreen(display));
    return XGetImage(display, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

bool AnyLit(XImage* image)
{
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0)
                return true;
    return false;
}

// utime + stime of the whole process, in clock ticks; -1 when it is gone.
long long CpuTicks(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    // The name in parentheses may hold spaces: fields count from its end.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; i++) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// The main thread's time on a processor and its time ready to run but
// waiting for one (a busy machine), in ms.
void MainThreadTimes(int pid, double* run, double* wait)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long onCpu = -1, waiting = -1;
    if (in >> onCpu >> waiting) {
        *run = (double)onCpu / 1e6;
        *wait = (double)waiting / 1e6;
    }
}

int Start(int limitMs, char** argv)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror("x_session: exec");
        _exit(127);
    }
    if (pid < 0)
        return 2;
    double first = -1, cpuMs = -1, mainRun = -1, mainWait = -1;
    // Two thin stripes across the middle of the screen, so that the polling
    // costs the X server (which the program waits on too) little.
    const int w = DisplayWidth(display, DefaultScreen(display)), h = DisplayHeight(display, DefaultScreen(display));
    const Window root = DefaultRootWindow(display);
    while (MsSince(start) < limitMs) {
        bool lit = false;
        for (int stripe = 0; stripe < 2 && !lit; stripe++) {
            XImage* image = stripe == 0 ? XGetImage(display, root, 0, h / 2 - 2, (unsigned)w, 4, AllPlanes, ZPixmap)
                                        : XGetImage(display, root, w / 2 - 2, 0, 4, (unsigned)h, AllPlanes, ZPixmap);
            lit = image != nullptr && AnyLit(image);
            if (image != nullptr)
                XDestroyImage(image);
        }
        if (lit) {
            first = MsSince(start);
            cpuMs = (double)CpuTicks((int)pid) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
            MainThreadTimes((int)pid, &mainRun, &mainWait);
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "x_session: the program ended before showing anything\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XCloseDisplay(display);
    if (first < 0) {
        std::fprintf(stderr, "x_session: nothing shown within %d ms\n", limitMs);
        std::printf("pid %d\n", (int)pid);
        return 1;
    }
    std::printf("first_frame_ms %.0f\ncpu_ms %.0f\nmain_thread_run_ms %.0f\nmain_thread_runnable_ms %.0f\npid %d\n", first,
                cpuMs, mainRun, mainWait, (int)pid);
    return 0;
}

int Cpu(int pid, double seconds)
{
    const long long before = CpuTicks(pid);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long after = CpuTicks(pid);
    const double elapsed = MsSince(start) / 1000.0;
    if (before < 0 || after < 0) {
        std::fprintf(stderr, "x_session: process %d is gone\n", pid);
        return 1;
    }
    std::printf("cpu_percent %.1f\n", 100.0 * (double)(after - before) / (double)sysconf(_SC_CLK_TCK) / elapsed);
    return 0;
}

// The presents counted so far in the file present_count.so keeps; -1 without one.
long long Presents(const char* countFile)
{
    if (std::strcmp(countFile, "-") == 0)
        return -1;
    std::ifstream in(countFile, std::ios::binary);
    uint64_t count = 0;
    if (!in.read(reinterpret_cast<char*>(&count), sizeof count))
        return -1;
    return (long long)count;
}

int Rest(double seconds, int pid, int xPid, const char* countFile)
{
    const long long before = CpuTicks(pid), xBefore = CpuTicks(xPid), presentsBefore = Presents(countFile);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long after = CpuTicks(pid), xAfter = CpuTicks(xPid), presentsAfter = Presents(countFile);
    const double elapsed = MsSince(start) / 1000.0;
    if (before < 0 || after < 0 || xBefore < 0 || xAfter < 0) {
        std::fprintf(stderr, "x_session: process %d or the X server %d is gone\n", pid, xPid);
        return 1;
    }
    const double tick = (double)sysconf(_SC_CLK_TCK);
    std::printf("cpu_percent %.1f\nx_percent %.1f\n", 100.0 * (double)(after - before) / tick / elapsed,
                100.0 * (double)(xAfter - xBefore) / tick / elapsed);
    if (presentsBefore >= 0 && presentsAfter >= 0)
        std::printf("presents_per_s %.1f\n", (double)(presentsAfter - presentsBefore) / elapsed);
    return 0;
}

int Peak(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    double hwm = -1;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::atof(line.c_str() + 6) / 1024.0;
    if (hwm < 0) {
        std::fprintf(stderr, "x_session: process %d is gone\n", pid);
        return 1;
    }
    // Resident memory by holder: the heap (malloc's [heap] and its anonymous
    // mappings) and each file mapped, the largest named.
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> holders;
    std::string holder;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode;
        if (range.find('-') != std::string::npos && range.back() != ':' && !inode.empty()) {
            std::getline(fields >> std::ws, name);
            holder = name.empty() || name == "[heap]" ? "heap" : name.substr(name.rfind('/') + 1);
            continue;
        }
        if (line.rfind("Rss:", 0) == 0)
            holders[holder] += std::atof(line.c_str() + 4) / 1024.0;
    }
    std::vector<std::pair<double, std::string>> largest;
    for (const auto& [name, mb] : holders)
        if (name != "heap")
            largest.emplace_back(mb, name);
    std::sort(largest.rbegin(), largest.rend());
    const double heap = holders["heap"];
    std::printf("peak_MB %.1f\nheap_MB %.1f\n", hwm, heap);
    for (size_t i = 0; i < largest.size() && i < 4; i++)
        std::printf("mapped %.1f %s\n", largest[i].first, largest[i].second.c_str());
    return 0;
}

int Click(int x, int y)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int Key(const char* names)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    // "Alt_L+Return": each key pressed in turn, released the other way round.
    std::vector<KeyCode> codes;
    std::stringstream list(names);
    std::string name;
    while (std::getline(list, name, '+')) {
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            std::fprintf(stderr, "x_session: no key %s\n", name.c_str());
            return 2;
        }
        codes.push_back(code);
    }
    for (KeyCode code : codes) {
        XTestFakeKeyEvent(display, code, True, 0);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        XTestFakeKeyEvent(display, *code, False, 0);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return 0;
}

int Pixel(int x, int y)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 1;
    std::printf("%06lx\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

int Shot(const char* path)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    XImage* image = Grab(display);
    if (image == nullptr)
        return 1;
    FILE* file = std::fopen(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (file == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "x_session: cannot write %s\n", path);
        return 1;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)image->width, (png_uint_32)image->height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)image->width * 3);
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            const unsigned long p = XGetPixel(image, x, y);
            row[(size_t)x * 3] = (png_byte)(p >> 16);
            row[(size_t)x * 3 + 1] = (png_byte)(p >> 8);
            row[(size_t)x * 3 + 2] = (png_byte)p;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

int Changes(double seconds)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    XImage* last = Grab(display);
    int changes = 0;
    const Clock::time_point start = Clock::now();
    while (last != nullptr && MsSince(start) < seconds * 1000.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        XImage* now = Grab(display);
        if (now == nullptr)
            break;
        const size_t bytes = (size_t)now->bytes_per_line * (size_t)now->height;
        if (std::memcmp(now->data, last->data, bytes) != 0)
            changes++;
        XDestroyImage(last);
        last = now;
    }
    if (last != nullptr)
        XDestroyImage(last);
    XCloseDisplay(display);
    std::printf("screen_changes_per_s %.1f\n", changes / seconds);
    return 0;
}

// Whether the two stripes across the middle of the screen look black: no
// channel above the level, the pointer's picture left out (40 pixels round
// the pointer: the game draws its own cursor about the hot spot).
bool StripesLookBlack(Display* display, int level)
{
    const int w = DisplayWidth(display, DefaultScreen(display)), h = DisplayHeight(display, DefaultScreen(display));
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0, child = 0;
    int px = -1000, py = -1000, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, root, &rootReturn, &child, &px, &py, &wx, &wy, &mask);
    for (int stripe = 0; stripe < 2; stripe++) {
        const int x0 = stripe == 0 ? 0 : w / 2 - 2, y0 = stripe == 0 ? h / 2 - 2 : 0;
        XImage* image = stripe == 0 ? XGetImage(display, root, x0, y0, (unsigned)w, 4, AllPlanes, ZPixmap)
                                    : XGetImage(display, root, x0, y0, 4, (unsigned)h, AllPlanes, ZPixmap);
        if (image == nullptr)
            continue;
        bool lit = false;
        for (int y = 0; y < image->height && !lit; y++)
            for (int x = 0; x < image->width && !lit; x++) {
                const int sx = x0 + x, sy = y0 + y;
                if (sx >= px - 40 && sx < px + 40 && sy >= py - 40 && sy < py + 40)
                    continue;
                const unsigned long p = XGetPixel(image, x, y);
                lit = int((p >> 16) & 0xFF) > level || int((p >> 8) & 0xFF) > level || int(p & 0xFF) > level;
            }
        XDestroyImage(image);
        if (lit)
            return false;
    }
    return true;
}

int Blacks(double seconds, int level)
{
    Display* display = Open();
    if (display == nullptr)
        return 2;
    const Clock::time_point start = Clock::now();
    bool seenLit = false;
    double blackFrom = -1, longest = 0;
    int spans = 0;
    while (MsSince(start) < seconds * 1000.0) {
        const double at = MsSince(start);
        const bool black = StripesLookBlack(display, level);
        if (!black && seenLit && blackFrom >= 0) {
            longest = std::max(longest, at - blackFrom);
            spans++;
        }
        if (black && seenLit && blackFrom < 0)
            blackFrom = at;
        if (!black) {
            seenLit = true;
            blackFrom = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    std::printf("longest_black_ms %.0f\nblacks %d\n", longest, spans);
    return 0;
}

volatile std::sig_atomic_t gStop = 0;

int Peer(bool fullScreen, double fps, const std::string& setUp)
{
    constexpr int kW = 800, kH = 600;
    if (fps <= 0 || (setUp != "default" && setUp != "software" && setUp != "sw0"))
        return 2;
    if (setUp != "default")
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (setUp == "sw0")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::signal(SIGTERM, [](int) { gStop = 1; });
    std::signal(SIGINT, [](int) { gStop = 1; });
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "x_session: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH,
                                          SDL_WINDOW_SHOWN | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH) : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "x_session: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::printf("renderer %s\n", info.name);
    std::fflush(stdout);
    SDL_RenderSetLogicalSize(renderer, kW, kH);
    std::vector<uint32_t> frame((size_t)kW * kH);
    uint32_t seed = 1;
    for (uint32_t& p : frame) {
        seed = seed * 1664525u + 1013904223u;
        p = 0xFF000000u | (seed >> 8);
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerFrame = (double)SDL_GetPerformanceFrequency() / fps;
    for (uint64_t n = 1; !gStop; n++) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                gStop = 1;
        SDL_UpdateTexture(texture, nullptr, frame.data(), kW * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        // Frame n is due n frames after the start, however long the work took.
        const Uint64 due = start + (Uint64)((double)n * ticksPerFrame), now = SDL_GetPerformanceCounter();
        if (due > now)
            SDL_Delay((Uint32)((due - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: x_session start MS -- PROGRAM ARGS... | cpu PID SECONDS | peak PID | click X Y | "
                         "key KEYSYM | pixel X Y | shot FILE.png | changes SECONDS | blacks SECONDS [LEVEL] | rest SECONDS PID XPID COUNTFILE | "
                         "peer full|window FPS [default|software|sw0]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "start" && argc >= 5 && std::strcmp(argv[3], "--") == 0)
        return Start(std::atoi(argv[2]), argv + 4);
    if (command == "cpu" && argc == 4)
        return Cpu(std::atoi(argv[2]), std::atof(argv[3]));
    if (command == "peak" && argc == 3)
        return Peak(std::atoi(argv[2]));
    if (command == "click" && argc == 4)
        return Click(std::atoi(argv[2]), std::atoi(argv[3]));
    if (command == "key" && argc == 3)
        return Key(argv[2]);
    if (command == "pixel" && argc == 4)
        return Pixel(std::atoi(argv[2]), std::atoi(argv[3]));
    if (command == "shot" && argc == 3)
        return Shot(argv[2]);
    if (command == "changes" && argc == 3)
        return Changes(std::atof(argv[2]));
    if (command == "blacks" && (argc == 3 || argc == 4))
        return Blacks(std::atof(argv[2]), argc == 4 ? std::atoi(argv[3]) : 6);
    if (command == "rest" && argc == 6)
        return Rest(std::atof(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (command == "peer" && (argc == 4 || argc == 5) && (std::strcmp(argv[2], "full") == 0 || std::strcmp(argv[2], "window") == 0))
        return Peer(std::strcmp(argv[2], "full") == 0, std::atof(argv[3]), argc == 5 ? argv[4] : "default");
    return Usage();
}
