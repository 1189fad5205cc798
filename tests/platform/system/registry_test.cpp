// The registry stand-in over files in a scratch configuration folder.
#include "platform/system/registry.h"

#include "../support/ScopedEnv.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test a configuration folder of its own. Keys below "SOFTWARE" become folders in it,
// so "SOFTWARE\Co\App" is Co/App, and the values of a key lie in the file .values of its folder.
// The tests can thus check or damage the storage directly.
class RegistryTest : public ::testing::Test {
protected:
    TempDir mConfig;
    // Must stay below mConfig: its initialiser reads the path, and members are destroyed in
    // reverse order, so this one goes while the folder object still exists.
    ScopedEnv mEnv{"XDG_CONFIG_HOME", mConfig.Path()};

    // Opens the key with full access, making it if needed. A failure is recorded but does not stop
    // the test, and null may be returned. The caller closes the handle.
    HKEY Create(const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, (LPSTR) "Key", REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // Passes the size without a terminator, so "abc" is stored as three bytes and has to be read
    // back by length.
    static LSTATUS SetString(HKEY key, const char* name, const std::string& text)
    {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), (DWORD)text.size());
    }
};

// False for a missing path as well as for a plain file, so it can also show that a folder was not
// made.
bool IsDir(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST_F(RegistryTest, ValuesRoundTripWithTypesAndSizes)
{
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Lumo Games\\Garden", 0, (LPSTR) "Key",
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
    EXPECT_TRUE(IsDir(mConfig.Join("Lumo Games/Garden")));

    DWORD volume = 85;
    ASSERT_EQ(RegSetValueExA(key, "MusicVolume", 0, REG_DWORD, reinterpret_cast<BYTE*>(&volume), 4), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Name", "abc"), ERROR_SUCCESS);
    // A zero byte, a line break and a blank would break a plain text line, so they show that
    // values are encoded in the file.
    const BYTE blob[] = {0, 255, '\n', ' ', 7};
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // Null data with size 0 stores a value of no bytes, which is not the same as a missing value.
    ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Read back through a fresh handle, names without regard to case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\LUMO GAMES\\garden", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The length goes in as the buffer size and comes out as the size of the data, so it is set
    // again before each read into a buffer.
    DWORD type = 0, value = 0, length = 4;
    ASSERT_EQ(RegQueryValueExA(key, "musicvolume", nullptr, &type, reinterpret_cast<BYTE*>(&value), &length),
              ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(value, 85u);
    EXPECT_EQ(length, 4u);

    char text[16] = {};
    length = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(text), &length), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_EQ(std::string(text, length), "abc"); // stored without a terminator

    BYTE read[8] = {};
    length = sizeof read;
    ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, read, &length), ERROR_SUCCESS);
    EXPECT_EQ(length, sizeof blob);
    EXPECT_EQ(memcmp(read, blob, sizeof blob), 0);

    // Starts at 99 so that the 0 below can only come from the call.
    length = 99;
    ASSERT_EQ(RegQueryValueExA(key, "Empty", nullptr, &type, read, &length), ERROR_SUCCESS);
    EXPECT_EQ(length, 0u);

    // The size alone, then a buffer that is too small: the size needed, data untouched.
    length = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, nullptr, &length), ERROR_SUCCESS);
    EXPECT_EQ(length, sizeof blob);
    BYTE small[2] = {0xAA, 0xAA};
    length = sizeof small;
    // Too small a buffer is an error here, unlike the null buffer above, but both report the 5
    // bytes needed.
    EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, small, &length), ERROR_MORE_DATA);
    EXPECT_EQ(length, sizeof blob);
    EXPECT_EQ(small[0], 0xAA);

    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, read, &length), ERROR_FILE_NOT_FOUND);
    // A read-only handle cannot write.
    EXPECT_EQ(SetString(key, "Name", "x"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeysOpenCreateAndClose)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the caller's handle null.
    EXPECT_EQ(key, nullptr);

    // A sub key below an open key; a trailing backslash names the same key.
    HKEY app = Create("SOFTWARE\\Co\\App\\");
    HKEY sub = nullptr;
    DWORD disposition = 0;
    // The path is relative to the open key, not to HKEY_CURRENT_USER; the open below finds the
    // same key by its full path.
    ASSERT_EQ(RegCreateKeyExA(app, "Test3D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetString(sub, "RuntimeError", "x"), ERROR_SUCCESS);
    RegCloseKey(sub);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Co\\App\\Test3D", 0, KEY_READ, &sub), ERROR_SUCCESS);
    DWORD length = 0;
    // Type and data may both be null when only the size is wanted.
    EXPECT_EQ(RegQueryValueExA(sub, "RuntimeError", nullptr, nullptr, nullptr, &length), ERROR_SUCCESS);
    EXPECT_EQ(length, 1u);
    RegCloseKey(sub);
    // The name in another case must find the existing key, not make a second folder beside it.
    ASSERT_EQ(RegCreateKeyExA(app, "TEST3D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
    RegCloseKey(sub);

    // Deleting a value.
    EXPECT_EQ(SetString(app, "Gone", "1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(app, "gone"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(app, "Gone", nullptr, nullptr, nullptr, &length), ERROR_FILE_NOT_FOUND);
    // The value is already gone, so deleting it again is reported as not found.
    EXPECT_EQ(RegDeleteValueA(app, "Gone"), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegCloseKey(app), ERROR_SUCCESS);
    // A closed handle has to be recognised and refused, not released a second time.
    EXPECT_EQ(RegCloseKey(app), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

    // Nothing outside "SOFTWARE" is stored.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // Opening reports such a key as absent, while creating it is denied.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, HostileNamesStayInsideTheirKey)
{
    TempDir outside;
    // The leading slash is cut off and the rest of the path keeps its slashes. For a folder
    // /tmp/abc the key is "SOFTWARE\..\..\..\tmp/abc\Evil". If ".." or "/" worked as in a file
    // path, the key would climb out of the configuration folder.
    std::string escape = "SOFTWARE\\..\\..\\..\\" + outside.Path().substr(1) + "\\Evil";
    HKEY key = Create(escape.c_str());
    ASSERT_NE(key, nullptr);
    // These names hold what could upset the storage: path steps, the blank and line break that
    // separate fields and lines, no text at all, and the name of the values file itself. The empty
    // name and "@" must remain two different values.
    ASSERT_EQ(SetString(key, "../../../x", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "a b\nc", "2"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "", "default"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "@", "at"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, ".values", "3"), ERROR_SUCCESS);
    RegCloseKey(key);
    // "/" is a plain character of a key name, "." and ".." are names like others.
    HKEY slash = Create("SOFTWARE\\a/b\\.");
    ASSERT_NE(slash, nullptr);
    RegCloseKey(slash);

    // Nothing reached the folder outside, and every name reads back as given.
    EXPECT_EQ(TempDir::ReadFile(outside.Join("Evil/.values")), "");
    EXPECT_FALSE(IsDir(outside.Join("Evil")));
    // Would exist if "a/b" had been taken as folder b inside folder a.
    EXPECT_FALSE(IsDir(mConfig.Join("a")));
    // The same odd path must lead back to the key that was made, now through a new read-only
    // handle.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, escape.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    // The two arrays are paired by position, and the loop below runs over exactly these five.
    const char* names[] = {"../../../x", "a b\nc", "", "@", ".values"};
    const char* texts[] = {"1", "2", "default", "at", "3"};
    for (int i = 0; i < 5; i++) {
        char text[16] = {};
        DWORD length = sizeof text;
        ASSERT_EQ(RegQueryValueExA(key, names[i], nullptr, nullptr, reinterpret_cast<BYTE*>(text), &length),
                  ERROR_SUCCESS)
            << names[i];
        EXPECT_EQ(std::string(text, length), texts[i]);
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, FailedWriteIsReportedAndKeepsTheOldValues)
{
    HKEY key = Create("SOFTWARE\\Co\\Full");
    ASSERT_EQ(SetString(key, "Kept", "old"), ERROR_SUCCESS);
    std::string before = TempDir::ReadFile(mConfig.Join("Co/Full/.values"));
    // Guards the comparison further down, which would prove nothing if both texts were empty.
    ASSERT_FALSE(before.empty());

    // The rename over the values file cannot happen while a folder stands in
    // its place (a stand-in for a full or read-only disk that works as root too).
    std::string values = mConfig.Join("Co/Full/.values");
    ASSERT_EQ(std::rename(values.c_str(), (values + ".saved").c_str()), 0);
    ASSERT_EQ(mkdir(values.c_str(), 0700), 0);
    // The failed replacement must reach the caller as an error and not pass for a stored value.
    EXPECT_EQ(SetString(key, "New", "x"), ERROR_WRITE_FAULT);
    // rmdir removes only an empty folder, so this also shows that the failed write put nothing
    // inside.
    ASSERT_EQ(rmdir(values.c_str()), 0);
    ASSERT_EQ(std::rename((values + ".saved").c_str(), values.c_str()), 0);

    // No temporary file is left behind and the old values are intact.
    EXPECT_EQ(TempDir::ReadFile(values), before);
    DWORD length = 0;
    // Asked through the handle that did the failed write, so the new value must not live on in the
    // open key either.
    EXPECT_EQ(RegQueryValueExA(key, "New", nullptr, nullptr, nullptr, &length), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Kept", nullptr, nullptr, nullptr, &length), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedValuesFileKeepsItsGoodLines)
{
    HKEY key = Create("SOFTWARE\\Co\\Damaged");
    // Written after the key was opened, so the queries have to see the changed file. Type 4 is
    // REG_DWORD, and the bytes 2a 00 00 00 make 42 in little-endian order. The next three lines
    // have an odd count of digits, no type, and a broken escape in the name. The last one lacks
    // its line break but is still good: 68 69 is "hi".
    mConfig.WriteFile("Co/Damaged/.values", "Good 4 2a000000\nBad 4 2a0\nNoType\n%zz 1 61\nAlso 1 6869");
    DWORD value = 0, length = 4, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Good", nullptr, &type, reinterpret_cast<BYTE*>(&value), &length), ERROR_SUCCESS);
    EXPECT_EQ(value, 42u);
    // A damaged line counts as a missing value; it does not make the whole key unreadable.
    EXPECT_EQ(RegQueryValueExA(key, "Bad", nullptr, nullptr, nullptr, &length), ERROR_FILE_NOT_FOUND);
    char text[4] = {};
    length = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "Also", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &length),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(text, length), "hi");

    // A change keeps the damaged lines where they stood; a name on two lines
    // is removed from both.
    ASSERT_EQ(SetString(key, "also", "new"), ERROR_SUCCESS);
    // Adds a second line for "Good" in another case, holding "x" (hex 78). Appending works only
    // because the rewrite above ended the file with a line break.
    mConfig.WriteFile("Co/Damaged/.values", TempDir::ReadFile(mConfig.Join("Co/Damaged/.values")) + "GOOD 1 78\n");
    EXPECT_EQ(RegDeleteValueA(key, "good"), ERROR_SUCCESS);
    // The rewrite puts its heading first and keeps the damaged lines letter for letter. "Also"
    // keeps its place and its first spelling though it was set as "also", and 6e6577 is "new".
    EXPECT_EQ(TempDir::ReadFile(mConfig.Join("Co/Damaged/.values")),
              "# Registry values: name, type, bytes in hexadecimal\nBad 4 2a0\nNoType\n%zz 1 61\nAlso 1 6e6577\n");
    // Had only one of the two lines been removed, the other would now turn up here.
    EXPECT_EQ(RegDeleteValueA(key, "Good"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// A write cut by a kill leaves its temporary file; the next open of the key
// removes it, while a write in flight (the folder held by a writer) and names
// that are not a write's temporary file stay.
TEST_F(RegistryTest, TemporaryFilesOfCutWritesGoWhenTheKeyIsOpenedAgain)
{
    HKEY key = Create("SOFTWARE\\Co\\Test3D");
    ASSERT_EQ(SetString(key, "Kept", "old"), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string folder = mConfig.Join("Co/Test3D");
    // Both fit the pattern of a write's temporary file: ".values." followed by exactly six letters
    // or digits.
    const char* cut[] = {".values.a1B2c3", ".values.XXXXXX"};
    // Each misses the pattern in one point: five characters, seven, a dash among them, an
    // underscore for the second dot, and no leading dot.
    const char* others[] = {".values.a1B2c", ".values.a1B2c3d", ".values.a1-2c3", ".values_a1B2c3", "values.a1B2c3"};
    for (const char* name : cut)
        mConfig.WriteFile(std::string("Co/Test3D/") + name, "cut");
    for (const char* name : others)
        mConfig.WriteFile(std::string("Co/Test3D/") + name, "kept");
    // The name fits the pattern, with six letters after the dot, but it is a folder and must stay.
    ASSERT_EQ(mkdir((folder + "/.values.Folder").c_str(), 0700), 0);

    // A writer in another process holds the folder: nothing is removed yet.
    int writer = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(writer, 0);
    // A flock lock belongs to the opened file, not to the process, so this descriptor stands in
    // for another program. A shared lock conflicts with an exclusive one.
    ASSERT_EQ(flock(writer, LOCK_SH), 0);
    key = nullptr;
    // The open must succeed although the folder is held; only the removal is put off.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Co\\Test3D", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    for (const char* name : cut)
        EXPECT_EQ(TempDir::ReadFile(folder + "/" + name), "cut") << name;
    // Closing the only descriptor drops the lock. Without this the rounds below would find the
    // folder still held and the files would stay.
    close(writer);

    // An existing key can be entered by opening or by creating it, and both ways must clean up.
    for (bool create : {false, true}) {
        SCOPED_TRACE(create ? "created" : "opened");
        key = create ? Create("SOFTWARE\\Co\\Test3D") : nullptr;
        if (!create) {
            // Read access is enough for the cleaning to take place.
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Co\\Test3D", 0, KEY_READ, &key), ERROR_SUCCESS);
        }
        RegCloseKey(key);
        for (const char* name : cut) {
            struct stat info;
            // lstat fails only if the entry is really gone; reading the text could not tell a
            // missing file from an empty one.
            EXPECT_NE(lstat((folder + "/" + name).c_str(), &info), 0) << name;
            mConfig.WriteFile(std::string("Co/Test3D/") + name, "cut"); // again, for the next way in
        }
        for (const char* name : others)
            EXPECT_EQ(TempDir::ReadFile(folder + "/" + name), "kept") << name;
        EXPECT_TRUE(IsDir(folder + "/.values.Folder"));
    }
    // The cleaning must spare the real values file, whose name is the start of all the temporary
    // ones.
    EXPECT_NE(TempDir::ReadFile(folder + "/.values").find("Kept"), std::string::npos);
}
