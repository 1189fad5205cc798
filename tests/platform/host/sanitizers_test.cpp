// The one test of the build's checkers agrees with the process: a checker
// linked in but not seen by the code (Clang names none by macro) would leave
// the reserved pages' leak roots and the tests' sanitizer settings off.
#include "platform/host/sanitizers.h"

#include <gtest/gtest.h>

// The checkers' run-time libraries define these; weak, so that a build
// without them links.
extern "C" void __asan_init() __attribute__((weak));
extern "C" void __tsan_init() __attribute__((weak));

TEST(Sanitizers, TheCodesTestSeesTheCheckersTheProcessRuns)
{
    EXPECT_EQ(bool(LUMO_ASAN), &__asan_init != nullptr);
    EXPECT_EQ(bool(LUMO_TSAN), &__tsan_init != nullptr);
}
