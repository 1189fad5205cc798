/*
 * Reads product versions as an application does, through version.dll's exports fetched by name.
 * The calls depend on each other: the size call gives the buffer length, the info call fills the
 * buffer, and the query looks a value up in it. The tests run this path for the program itself and
 * for module names given to SetProductVersion.
 */
#include "platform/system/modules.h"
#include "platform/system/version_info.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef DWORD(WINAPI* SizeFunction)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* InfoFunction)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* QueryFunction)(LPCVOID, LPCSTR, LPVOID*, UINT*);

// The product version reading of the application, through the module table.
std::string ReadVersion(const char* path, const char* query = "\\StringFileInfo\\040904B0\\ProductVersion")
{
    HMODULE module = LoadLibraryA("version.dll");
    EXPECT_NE(module, nullptr);
    SizeFunction size = (SizeFunction)GetProcAddress(module, "GetFileVersionInfoSizeA");
    InfoFunction info = (InfoFunction)GetProcAddress(module, "GetFileVersionInfoA");
    QueryFunction queryValue = (QueryFunction)GetProcAddress(module, "VerQueryValueA");
    // Each way to stop early returns its own marker text, so a table case can expect a failure
    // like any other string.
    if (!size || !info || !queryValue)
        return "<missing export>";
    // Starts at 99 so that the check below proves the size call wrote a zero.
    DWORD handle = 99;
    DWORD bytes = size(path, &handle);
    EXPECT_EQ(handle, 0u);
    if (bytes == 0)
        return "<none>";
    std::vector<char> block(bytes);
    EXPECT_TRUE(info(path, handle, bytes, block.data()));
    // The refused call must also leave the block usable, since the query below still reads it.
    EXPECT_FALSE(info(path, handle, bytes - 1, block.data())) << "a short buffer is refused";
    LPVOID value = nullptr;
    UINT length = 0;
    if (!queryValue(block.data(), query, &value, &length))
        return "<no value>";
    std::string text = static_cast<const char*>(value);
    EXPECT_EQ(length, text.size() + 1);
    return text;
}

} // namespace

TEST(VersionInfo, ProgramHasADefaultVersionAndGarbageBlocksAreRefused)
{
    char program[4096];
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    EXPECT_NE(ReadVersion(program), "<none>");
    EXPECT_NE(ReadVersion(program), "");
    char garbage[64] = "not a version block";
    LPVOID value;
    UINT length;
    // The query takes no buffer size, so it has to reject the block by its content.
    EXPECT_FALSE(VerQueryValueA(garbage, "\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));
}

TEST(VersionInfo, ProgramAndRegisteredModulesHaveProductVersions)
{
    char program[4096];
    ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    // Null names the program. The DLL's name is matched without regard to case or folder, and the
    // query accepts another code page and a lower-case key.
    SetProductVersion(nullptr, "2.5.0.1");
    SetProductVersion("Stand-In.DLL", "SDL 2.26.5");
    struct Case {
        std::string path;
        const char* query;
        const char* expected;
    };
    const Case cases[] = {
        {program, "\\StringFileInfo\\040904B0\\ProductVersion", "2.5.0.1"},
        {program, "\\StringFileInfo\\040904e4\\productversion", "2.5.0.1"},
        {program, "\\StringFileInfo\\040904B0\\FileVersion", "<no value>"},
        {"stand-in.dll", "\\StringFileInfo\\040904B0\\ProductVersion", "SDL 2.26.5"},
        {"C:\\Windows\\System32\\STAND-IN.dll", "\\StringFileInfo\\040904B0\\ProductVersion", "SDL 2.26.5"},
        {"other.dll", "\\StringFileInfo\\040904B0\\ProductVersion", "<none>"},
        {"", "\\StringFileInfo\\040904B0\\ProductVersion", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadVersion(c.path.c_str(), c.query), c.expected) << c.path << " " << c.query;
}
