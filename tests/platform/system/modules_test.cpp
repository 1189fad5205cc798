/*
 * Checks the module table behind LoadLibraryA and GetProcAddress, then the program path, the
 * application data folder and the system version. The fixture registers a small fake module before
 * each of its tests and resets the table's test state afterwards. A test can therefore leave out a
 * module or an export, or register replacements, and the next SetUp puts the two usual exports
 * back. Functions travel as untyped ModuleProc values and must be cast back to their real
 * signature before a call.
 */
#include "platform/system/modules.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

int FakeAnswer(int x)
{
    return x + 1;
}
int FakeOther(int x)
{
    return x * 2;
}

class Modules : public testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the table stays valid after SetUp returns, whether or not the registration
        // copies it.
        static const ModuleExport exports[] = {
            {"Answer", ModuleProc(FakeAnswer)},
            {"Other", ModuleProc(FakeOther)},
        };
        RegisterModule("fakemod.dll", exports, 2);
    }
    void TearDown() override { ModuleTestReset(); }
};

typedef int (*IntFunction)(int);

} // namespace

TEST_F(Modules, NamesMatchWithoutCaseFolderOrExtension)
{
    HMODULE module = LoadLibraryA("fakemod.dll");
    ASSERT_NE(module, nullptr);
    // Case, a missing extension, and a folder in either slash style must all end at the same
    // handle, not at a second module.
    const char* names[] = {"FAKEMOD.DLL", "FakeMod", "C:\\Windows\\System32\\fakemod.dll", "lib/fakemod.dll"};
    for (const char* name : names) {
        EXPECT_EQ(LoadLibraryA(name), module) << name;
        EXPECT_EQ(GetModuleHandleA(name), module) << name;
    }
    IntFunction answer = (IntFunction)GetProcAddress(module, "Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(41), 42);
    EXPECT_EQ(GetProcAddress(module, "answer"), nullptr) << "export names keep their case";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Modules, MissingOrLeftOutModulesGiveANullHandle)
{
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("NoSuchModule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA("PASSWORD.CPL"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);

    // Leaving out ignores case as well, and hides the module from both loading and handle lookup.
    // The reset below brings it back without a new registration.
    ModuleTestLeaveOut("FakeMod.dll");
    EXPECT_EQ(LoadLibraryA("fakemod.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("fakemod.dll"), nullptr);
    ModuleTestReset();
    EXPECT_NE(LoadLibraryA("fakemod.dll"), nullptr);
}

TEST_F(Modules, LeftOutExportGivesANullProcAndOthersStay)
{
    ModuleTestLeaveOutExport("fakemod.dll", "Answer");
    // The module itself still loads; a caller learns of the missing export only from
    // GetProcAddress.
    HMODULE module = LoadLibraryA("fakemod.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "Answer"), nullptr);
    IntFunction other = (IntFunction)GetProcAddress(module, "Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other(4), 8);
}

TEST_F(Modules, RegisteringAgainAddsAndReplacesExports)
{
    static const ModuleExport more[] = {{"Other", ModuleProc(FakeAnswer)}, {"Third", ModuleProc(FakeOther)}};
    // The upper-case name without an extension reaches the module that SetUp registered, so the
    // new exports join the old ones.
    RegisterModule("FAKEMOD", more, 2);
    HMODULE module = LoadLibraryA("fakemod.dll");
    EXPECT_EQ(((IntFunction)GetProcAddress(module, "Other"))(1), 2);
    EXPECT_EQ(((IntFunction)GetProcAddress(module, "Third"))(5), 10);
    // "Answer" is not in the second table and must survive it: 5 + 1 = 6.
    EXPECT_EQ(((IntFunction)GetProcAddress(module, "Answer"))(5), 6);
}

TEST_F(Modules, BadHandlesAreRefused)
{
    // A readable address that belongs to no module: a handle must be recognised as registered,
    // being non-null is not enough.
    int notAModule = 0;
    HMODULE bogus = reinterpret_cast<HMODULE>(&notAModule);
    EXPECT_EQ(GetProcAddress(bogus, "Answer"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "Answer"), nullptr);
    EXPECT_FALSE(FreeLibrary(bogus));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    char name[64];
    EXPECT_EQ(GetModuleFileNameA(bogus, name, sizeof name), 0u);
}

TEST_F(Modules, ProgramPathComesFromTheRunningProgram)
{
    char expected[4096];
    // readlink does not terminate its result, so one byte is kept free for the NUL added below.
    ssize_t length = readlink("/proc/self/exe", expected, sizeof expected - 1);
    ASSERT_GT(length, 0);
    expected[length] = '\0';

    char path[4096];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), DWORD(length));
    EXPECT_STREQ(path, expected);
    // The handle for a null name stands for the program and gives the same path as a null handle.
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), DWORD(length));
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);

    // Too small: cut, terminated, size returned with the error set.
    char small[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), DWORD(sizeof small));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // Eight bytes hold seven characters and the terminator.
    EXPECT_EQ(std::string(small), std::string(expected, 7));
}

TEST_F(Modules, Shell32GivesTheApplicationDataFolderFromXdg)
{
    typedef HRESULT(WINAPI * FolderFunction)(HWND, int, HANDLE, DWORD, LPSTR);
    HMODULE shell = LoadLibraryA("shell32.dll");
    ASSERT_NE(shell, nullptr);
    FolderFunction getFolder = (FolderFunction)GetProcAddress(shell, "SHGetFolderPathA");
    ASSERT_NE(getFolder, nullptr);

    // Copies, because the setenv calls below may invalidate what getenv returned. An unset
    // variable is kept as empty text.
    std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    struct Case {
        const char* data;
        const char* home;
        const char* expected;
    };
    // A trailing slash is dropped. An unset, relative or empty XDG_DATA_HOME falls back to
    // .local/share below HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data"},
        {"/xdg/data/", "/home/u", "/xdg/data"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {"relative/data", "/home/u", "/home/u/.local/share"}, // relative values are ignored
        {"", "/home/u", "/home/u/.local/share"},
    };
    for (const Case& c : cases) {
        if (c.data)
            setenv("XDG_DATA_HOME", c.data, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        char path[MAX_PATH];
        EXPECT_EQ(getFolder(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_STREQ(path, c.expected);
    }
    char path[MAX_PATH];
    // A folder number other than CSIDL_APPDATA is refused as a bad argument.
    EXPECT_EQ(getFolder(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
    // A slash and 300 letters exceed MAX_PATH, which is 260. The call must fail with an empty
    // path, not hand out a cut one that names another folder.
    setenv("XDG_DATA_HOME", ("/" + std::string(300, 'x')).c_str(), 1);
    EXPECT_EQ(getFolder(nullptr, CSIDL_APPDATA, nullptr, 0, path), E_FAIL);
    EXPECT_STREQ(path, "");

    if (savedData.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(LoadLibraryA("shfolder.dll"), nullptr);
}

TEST(SystemInfo, ReportsAnNtSystemOfVersionSix)
{
    // The extended structure starts with the fields of the basic one, so the cast works;
    // dwOSVersionInfoSize tells the call which of the two it was given.
    OSVERSIONINFOEXA extended = {};
    extended.dwOSVersionInfoSize = sizeof extended;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended)));
    EXPECT_EQ(extended.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_GT(extended.dwMajorVersion, 5u);

    OSVERSIONINFOA basic = {};
    basic.dwOSVersionInfoSize = sizeof basic;
    ASSERT_TRUE(GetVersionExA(&basic));
    EXPECT_EQ(basic.dwMajorVersion, 6u);
    EXPECT_EQ(basic.dwOSVersionInfoSize, DWORD(sizeof basic));

    OSVERSIONINFOA wrong = {};
    // 12 matches neither structure, and the refused call leaves the version fields at zero.
    wrong.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExA(&wrong));
    EXPECT_EQ(wrong.dwMajorVersion, 0u);
}
