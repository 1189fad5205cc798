// The debugging help stand-in: loaded through the module table, symbols of
// this program from its ELF symbol table, the walk over recorded frames.
#include "platform/system/imagehlp.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A function the symbol lookup must find by address (kept out of line and
// without a dynamic-symbol entry, so only the full symbol table names it).
__attribute__((noinline)) int ImageHlpLookupTarget(int value)
{
    asm volatile("");
    return value * 3 + 1;
}

namespace {

struct SymbolRecord {
    IMAGEHLP_SYMBOL symbol;
    char name[0x200];
};

TEST(ImageHlp, ModuleHasTheFunctionsTheCrashReportLoads)
{
    HMODULE module = LoadLibraryA("IMAGEHLP.DLL");
    ASSERT_NE(module, nullptr);
    for (const char* name : {"SymInitialize", "SymSetOptions", "SymCleanup", "UnDecorateSymbolName", "StackWalk",
                             "SymFunctionTableAccess", "SymGetModuleBase", "SymGetSymFromAddr"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(ImageHlp, FindsAndUndecoratesAFunctionOfThisProgram)
{
    ASSERT_TRUE(SymInitialize(GetCurrentProcess(), nullptr, TRUE));
    DWORD64 start = (DWORD64)(uintptr_t)&ImageHlpLookupTarget;
    EXPECT_NE(SymGetModuleBase(GetCurrentProcess(), start), 0u);

    SymbolRecord record;
    std::memset(&record, 0, sizeof record);
    record.symbol.SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
    record.symbol.MaxNameLength = sizeof record.name;
    DWORD64 displacement = 99;
    ASSERT_TRUE(SymGetSymFromAddr(GetCurrentProcess(), start + 2, &displacement, &record.symbol));
    EXPECT_STREQ(record.symbol.Name, "_Z20ImageHlpLookupTargeti");
    EXPECT_EQ(record.symbol.Address, start);
    EXPECT_EQ(displacement, 2u);

    char plain[256];
    EXPECT_EQ(UnDecorateSymbolName(record.symbol.Name, plain, sizeof plain, 0x47F8),
              std::strlen("ImageHlpLookupTarget(int)"));
    EXPECT_STREQ(plain, "ImageHlpLookupTarget(int)");
    // Cut to the buffer; a name that is not mangled is copied as it is.
    char small[9];
    UnDecorateSymbolName(record.symbol.Name, small, sizeof small, 0);
    EXPECT_STREQ(small, "ImageHlp");
    EXPECT_EQ(UnDecorateSymbolName("main", plain, sizeof plain, 0), 0u);
    EXPECT_STREQ(plain, "main");

    // The name is cut to MaxNameLength.
    record.symbol.MaxNameLength = 5;
    ASSERT_TRUE(SymGetSymFromAddr(GetCurrentProcess(), start, &displacement, &record.symbol));
    EXPECT_STREQ(record.symbol.Name, "_Z20");
    EXPECT_EQ(displacement, 0u);

    SetLastError(0);
    EXPECT_FALSE(SymGetSymFromAddr(GetCurrentProcess(), 0x10, &displacement, &record.symbol));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(SymGetModuleBase(GetCurrentProcess(), 0x10), 0u);
    EXPECT_TRUE(SymCleanup(GetCurrentProcess()));
    EXPECT_EQ(ImageHlpLookupTarget(2), 7);
}

TEST(ImageHlp, StackWalkStepsThroughTheRecordedFrames)
{
    const StackWalkFrame frames[3] = {
        {0x1000, 0x7000, {1, 2, 3, 4}},
        {0x2000, 0x7100, {5, 6, 7, 8}},
        {0x3000, 0x7200, {9, 10, 11, 12}},
    };
    StackWalkUseFrames(frames, 3);

    STACKFRAME frame;
    std::memset(&frame, 0, sizeof frame);
    frame.AddrPC.Offset = 0x2000;
    ASSERT_TRUE(StackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame, nullptr, nullptr,
                          SymFunctionTableAccess, SymGetModuleBase, nullptr));
    EXPECT_EQ(frame.AddrPC.Offset, 0x2000u);
    EXPECT_EQ(frame.AddrFrame.Offset, 0x7100u);
    EXPECT_EQ(frame.AddrReturn.Offset, 0x3000u);
    EXPECT_EQ(frame.AddrPC.Mode, AddrModeFlat);
    EXPECT_EQ(frame.Params[0], 5u);
    EXPECT_EQ(frame.Params[3], 8u);
    ASSERT_TRUE(StackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame, nullptr, nullptr,
                          SymFunctionTableAccess, SymGetModuleBase, nullptr));
    EXPECT_EQ(frame.AddrPC.Offset, 0x3000u);
    EXPECT_EQ(frame.AddrReturn.Offset, 0u);
    EXPECT_FALSE(StackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame, nullptr,
                           nullptr, SymFunctionTableAccess, SymGetModuleBase, nullptr));

    // A program counter that is not in the record: the first call fails.
    std::memset(&frame, 0, sizeof frame);
    frame.AddrPC.Offset = 0x2500;
    SetLastError(0);
    EXPECT_FALSE(StackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame, nullptr,
                           nullptr, SymFunctionTableAccess, SymGetModuleBase, nullptr));
    EXPECT_NE(GetLastError(), 0u);
    StackWalkUseFrames(nullptr, 0);
}

} // namespace
