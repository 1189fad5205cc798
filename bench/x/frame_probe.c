/* Times a program's frames and answers its message boxes (LD_PRELOAD).
 * A frame is the time between two calls of SDL_PollEvent on the thread that
 * polls: the time the program did not look at the player's input. Each gap of
 * more than 50 ms of wall or CPU time is appended to the file that
 * LUMO_FRAME_PROBE names ("gap WALL_MS CPU_MS AT_MS"), with every message box
 * ("box AT_MS CAPTION | TEXT", the first 300 bytes of the text on one line) and a last line
 * "max WALL_MS CPU_MS" at exit. A box is answered at once with its Return
 * default; the time inside it is not counted in the frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct {
    uint32_t flags;
    int buttonid;
    const char* text;
} ProbeButton;

typedef struct {
    uint32_t flags;
    void* window;
    const char* title;
    const char* message;
    int numbuttons;
    const ProbeButton* buttons;
    const void* colorScheme;
} ProbeBoxData;

#define RETURN_DEFAULT 0x00000001u

static FILE* out;
static double lastWall = -1.0, lastCpu, skipped, maxWall, maxCpu, startWall;

static double Now(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

__attribute__((constructor)) static void Open(void)
{
    const char* path = getenv("LUMO_FRAME_PROBE");
    if (path != NULL)
        out = fopen(path, "w");
    startWall = Now(CLOCK_MONOTONIC);
}

__attribute__((destructor)) static void Close(void)
{
    if (out != NULL) {
        fprintf(out, "max %.1f %.1f\n", maxWall, maxCpu);
        fclose(out);
        out = NULL;
    }
}

int SDL_PollEvent(void* event)
{
    static int (*real)(void*);
    if (real == NULL)
        real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_THREAD_CPUTIME_ID);
    if (lastWall >= 0.0) {
        double gapWall = wall - lastWall - skipped, gapCpu = cpu - lastCpu;
        if (gapWall > maxWall)
            maxWall = gapWall;
        if (gapCpu > maxCpu)
            maxCpu = gapCpu;
        if (out != NULL && (gapWall > 50.0 || gapCpu > 50.0)) {
            fprintf(out, "gap %.1f %.1f %.0f\n", gapWall, gapCpu, wall - startWall);
            fflush(out);
        }
    }
    int result = real(event);
    lastWall = Now(CLOCK_MONOTONIC);
    lastCpu = Now(CLOCK_THREAD_CPUTIME_ID);
    skipped = 0.0;
    return result;
}

int SDL_ShowMessageBox(const ProbeBoxData* box, int* pressed)
{
    double wall = Now(CLOCK_MONOTONIC);
    if (out != NULL) {
        /* One line: the text's line ends as " / ". */
        char text[301];
        snprintf(text, sizeof text, "%s", box->message ? box->message : "");
        for (char* c = text; *c != '\0'; ++c)
            if (*c == '\n')
                *c = '/';
        fprintf(out, "box %.0f %s | %s\n", wall - startWall, box->title ? box->title : "", text);
        fflush(out);
    }
    *pressed = box->numbuttons > 0 ? box->buttons[0].buttonid : -1;
    for (int i = 0; i < box->numbuttons; ++i)
        if (box->buttons[i].flags & RETURN_DEFAULT)
            *pressed = box->buttons[i].buttonid;
    skipped += Now(CLOCK_MONOTONIC) - wall;
    return 0;
}
