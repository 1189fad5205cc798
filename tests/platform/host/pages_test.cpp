// Reserved pages: they read as zero, take writes, and what they point to on
// the heap is not taken for a leak by the leak checker.
#include "platform/host/pages.h"
#include "platform/host/sanitizers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#if LUMO_ASAN
#include <sanitizer/lsan_interface.h>
#endif

using namespace Lumo;

namespace {

constexpr size_t kBytes = size_t(4) << 20;

// Stores a fresh heap block's only pointer far into the reserved block, in a
// frame of its own, so that no register or live stack slot still holds it.
__attribute__((noinline)) void PlantHeapPointer(void* block)
{
    auto* cell = new uint64_t(0x5eed);
    std::memcpy(static_cast<char*>(block) + kBytes / 2, &cell, sizeof cell);
}

__attribute__((noinline)) uint64_t* TakeHeapPointer(void* block)
{
    uint64_t* cell = nullptr;
    std::memcpy(&cell, static_cast<char*>(block) + kBytes / 2, sizeof cell);
    return cell;
}

} // namespace

TEST(ReservedPages, ReadAsZeroTakeWritesAndGoBack)
{
    EXPECT_EQ(ReservePages(0), nullptr);
    auto* block = static_cast<unsigned char*>(ReservePages(kBytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[kBytes - 1], 0);
    block[12345] = 0xAB;
    EXPECT_EQ(block[12345], 0xAB);
    ReleasePages(block, kBytes);
    ReleasePages(nullptr, kBytes); // nothing to give back
}

TEST(ReservedPages, HeapMemoryTheyPointToIsNoLeak)
{
    void* block = ReservePages(kBytes);
    ASSERT_NE(block, nullptr);
    PlantHeapPointer(block);
#if LUMO_ASAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a heap block held by reserved pages was taken for a leak";
#endif
    uint64_t* cell = TakeHeapPointer(block);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, 0x5eedu);
    delete cell;
    ReleasePages(block, kBytes);
}
