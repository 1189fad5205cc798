// The one clock behind GetTickCount, timeGetTime, QueryPerformanceCounter
// and Sleep (declared in platform/system/win32.h), and its controls for tests.
//
// Real mode (the default): a monotonic source that starts at kClockStartMs
// when the process starts, so no call ever sees 0 in practice.
//
// Manual mode: time stands still. It moves only when a test calls ClockSet
// or ClockAdvance, or when the main thread (the process's first thread, the
// one that runs main) calls Sleep(ms): that advances the clock by ms and
// returns after only yielding the processor. Sleep on any other thread advances nothing and waits for
// real at most 1 ms (Sleep(0) only yields), so polling threads keep turning
// over without holding a test up.
//
// All values are milliseconds of a 64-bit clock; the Win32 calls truncate to
// 32 bits, so ClockSet(0xFFFFFFF0) puts the 32-bit values 16 ms before the
// wrap. Switching modes never makes the clock jump: manual mode starts at the
// value given, and real mode resumes from the manual value.
// Every function here is safe from any thread.
#pragma once

#include <cstdint>

// Where the real clock starts (ms).
constexpr uint64_t kClockStartMs = 10000;

// Switches to the manual clock, set to startMs.
void ClockUseManual(uint64_t startMs = kClockStartMs);
// Back to the real clock, continuing from the current value.
void ClockUseReal();
bool ClockIsManual();

// Manual mode only (ignored in real mode): sets or advances the clock.
void ClockSet(uint64_t ms);
void ClockAdvance(uint64_t ms);

// Manual mode: every main-thread Sleep of 1 ms or more moves the clock by
// that much more, as on a busy machine where a sleeping thread gets the
// processor back late. 0 (the default, and after ClockUseManual) is exact.
void ClockSetSleepOvershoot(uint64_t ms);

// Current value in ms (64 bits, never wraps) and in ns.
uint64_t ClockNowMs();
uint64_t ClockNowNs();

// True on the process's first thread (the main thread of the clock rule).
bool ClockIsMainThread();

// The seed of a run's random numbers, read once at start-up. The tick count
// starts at kClockStartMs in every process, so it would give nearly the same
// seed at every start; the seed comes instead from the time of day, which a
// new start never shares with the last one. With the manual clock it is the
// clock's value, so a test draws the same numbers at every run.
uint32_t ClockRandomSeed();
// Tests: the time of day (microseconds) that ClockRandomSeed reads outside
// the manual clock; null gives back the system's.
void ClockSetTimeOfDaySource(uint64_t (*microseconds)());

// Manual clock for the life of a scope (a test body or fixture): restores the
// real clock on destruction.
class ScopedManualClock {
public:
    explicit ScopedManualClock(uint64_t startMs = kClockStartMs) { ClockUseManual(startMs); }
    ~ScopedManualClock() { ClockUseReal(); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
};
