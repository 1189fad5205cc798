/* Counts a program's presents to its window (SDL_RenderPresent and
 * SDL_UpdateWindowSurfaceRects calls) in the 8 bytes of the file that
 * LUMO_PRESENT_COUNT names, which x_session reads while the program runs.
 * Loaded with LD_PRELOAD; without the variable it only passes the calls on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static uint64_t* counter;

__attribute__((constructor)) static void OpenCounter(void)
{
    const char* path = getenv("LUMO_PRESENT_COUNT");
    if (path == NULL)
        return;
    int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0)
        return;
    if (ftruncate(fd, sizeof *counter) == 0) {
        void* mapped = mmap(NULL, sizeof *counter, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED)
            counter = (uint64_t*)mapped;
    }
    close(fd);
}

static void Count(void)
{
    if (counter != NULL)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}

void SDL_RenderPresent(void* renderer)
{
    static void (*real)(void*);
    if (real == NULL)
        *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    Count();
    real(renderer);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count)
{
    static int (*real)(void*, const void*, int);
    if (real == NULL)
        *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    Count();
    return real(window, rects, count);
}
