/*
 * Checks that the global rand and srand, and the crt_ pair, give the Windows runtime's number
 * sequence, within its 15-bit range and with separate state for each thread.
 */
#include "platform/system/crt_rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

TEST(CrtRand, GlobalRandHasTheWindowsRuntimeSequence)
{
    struct Case {
        unsigned seed;
        int expected[3];
    };
    // seed * 214013 + 2531011, (state >> 16) & 0x7FFF
    const Case cases[] = {
        {1, {41, 18467, 6334}},
        {0, {38, 7719, 21238}},
        {12345, {7584, 19164, 25795}},
        {0xFFFFFFFFu, {35, 29739, 3374}},
    };
    // For seed 1 the state becomes 214013 + 2531011 = 2745024, and shifted right by 16 that is 41.
    for (const Case& c : cases) {
        ::srand(c.seed);
        for (int expected : c.expected)
            EXPECT_EQ(::rand(), expected) << "seed " << c.seed;
        crt_srand(c.seed);
        for (int expected : c.expected)
            EXPECT_EQ(crt_rand(), expected) << "seed " << c.seed;
    }
}

TEST(CrtRand, ValuesStayWithinFifteenBits)
{
    srand(987654321u);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int value = rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, CRT_RAND_MAX);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 32000);
}

TEST(CrtRand, EachThreadStartsAsAfterSrandOne)
{
    // This seed must not reach the new thread, whose first value is the 41 of seed 1.
    srand(777);
    rand();
    int first = -1;
    std::thread other([&first] { first = rand(); });
    other.join();
    EXPECT_EQ(first, 41);
}
