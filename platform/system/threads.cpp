// Threads, critical sections and the per-thread last error.
#include "platform/system/win32.h"

#include <climits>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Maps Win32 thread, last-error and critical-section calls onto pthreads. _beginthread passes the
// routine and its argument to RunThread in a heap block that the new thread frees. The last error
// and the priority are thread-local, so a thread sees only its own. A critical section has to be
// initialised before it is entered.
thread_local DWORD tLastError = ERROR_SUCCESS;
thread_local int tPriority = THREAD_PRIORITY_NORMAL;

// The pseudo handle of the calling thread, as on the real platform.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(intptr_t(-2));

struct ThreadStart {
    void (*start)(void*);
    void* arg;
};

void* RunThread(void* data)
{
    // Copied and freed before the routine runs, so the block is released even if the routine never
    // returns here.
    ThreadStart start = *static_cast<ThreadStart*>(data);
    delete static_cast<ThreadStart*>(data);
    start.start(start.arg);
    return nullptr;
}

} // namespace

DWORD WINAPI GetLastError(void)
{
    return tLastError;
}

void WINAPI SetLastError(DWORD error)
{
    tLastError = error;
}

uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg)
{
    if (start == nullptr)
        return uintptr_t(-1);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // A detached thread frees its resources when it ends; the value returned below must therefore
    // not be joined.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // pthreads rejects a stack below PTHREAD_STACK_MIN, so a smaller request is raised to it; 0
    // keeps the default size.
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stackSize);
    ThreadStart* data = new ThreadStart{start, arg};
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, RunThread, data);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        // No thread started, so the block still belongs to this function.
        delete data;
        return uintptr_t(-1);
    }
    return uintptr_t(thread);
}

DWORD WINAPI GetCurrentThreadId(void)
{
    return DWORD(syscall(SYS_gettid));
}

HANDLE WINAPI GetCurrentThread(void)
{
    return kCurrentThread;
}

// Only records the number for GetThreadPriority to return; scheduling does not change, and other
// handles are accepted without effect.
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority)
{
    if (thread == kCurrentThread)
        tPriority = priority;
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE thread)
{
    return thread == kCurrentThread ? tPriority : THREAD_PRIORITY_NORMAL;
}

HRESULT WINAPI CoInitialize(LPVOID)
{
    return S_OK;
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Win32 lets the owning thread enter again, which would deadlock on a plain mutex; each enter
    // then needs its own leave.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_destroy(&section->mutex);
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section)
{
    if (pthread_mutex_lock(&section->mutex) != 0)
        abort(); // an uninitialised or deleted section: a program error
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(&section->mutex);
}
