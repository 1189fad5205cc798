// Settings in the registry and file access through the application object.
#include "base/Buffer.h"
#include "app/LumoAppBase.h"
#include "platform/system/registry.h"
#include "resources/PakTestUtil.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;

namespace {

// The registry lives in a scratch configuration folder for each test.
class SettingsTest : public ::testing::Test {
protected:
    TempDir mConfig;
    TempDir mFiles;
    // Has to stay below mConfig: members are made in the order they are declared, and this one
    // needs the folder's path. They are destroyed in reverse, so the variable is dealt with while
    // the folder still exists.
    ScopedEnv mEnv{"XDG_CONFIG_HOME", mConfig.Path()};
    static bool IsDir(const std::string& path)
    {
        // A path that is missing gives false just like a plain file, so the tests also use this to
        // show that a folder was not made.
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
};

} // namespace

TEST_F(SettingsTest, KeyPathsAndValueNames)
{
    struct Row {
        const char* key;
        const char* name;
        const char* keyPath;
        const char* value;
    };
    // One trailing slash of either kind is dropped from the key, and the name is split at its last
    // backslash. For "a\b\c" the part "a\b" goes to the end of the key path and "c" is the value's
    // name.
    const Row table[] = {
        {"Lumo\\Garden", "MusicVolume", "SOFTWARE\\Lumo\\Garden", "MusicVolume"},
        {"Lumo\\Garden\\", "MusicVolume", "SOFTWARE\\Lumo\\Garden", "MusicVolume"},
        {"Lumo\\Garden/", "X", "SOFTWARE\\Lumo\\Garden", "X"},
        {"Lumo\\Garden", "Test3D\\RuntimeError", "SOFTWARE\\Lumo\\Garden\\Test3D", "RuntimeError"},
        {"Lumo\\Garden", "a\\b\\c", "SOFTWARE\\Lumo\\Garden\\a\\b", "c"},
    };
    LumoAppBase app;
    for (const Row& row : table) {
        app.mRegistryKey = row.key;
        std::string keyPath, value;
        app.RegistryKeyAndValue(row.name, &keyPath, &value);
        EXPECT_EQ(keyPath, row.keyPath) << row.key << " " << row.name;
        EXPECT_EQ(value, row.value);
    }

    // A value under a sub key is stored there, inside the application's key.
    app.mRegistryKey = "Lumo\\Garden";
    ASSERT_TRUE(app.RegistryWriteString("Test3D\\RuntimeError", "CreateDevice: DDERR_GENERIC"));
    // Each key is a folder below the configuration folder, and the leading SOFTWARE does not
    // appear in the path.
    EXPECT_TRUE(IsDir(mConfig.Join("Lumo/Garden/Test3D")));
    HKEY key = nullptr;
    // Read through the registry functions themselves, so that a mistake in the application's
    // splitting of names cannot cancel itself out between its write and its read.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Lumo\\Garden\\Test3D", 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[64] = {};
    DWORD type = 0, length = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "RuntimeError", nullptr, &type, (LPBYTE)text, &length), ERROR_SUCCESS);
    // length went in as the room in text and comes back as the bytes stored, 27 here. The
    // comparison uses exactly that many, so a stored closing null would make it fail.
    EXPECT_EQ(std::string(text, length), "CreateDevice: DDERR_GENERIC");
    EXPECT_EQ(type, (DWORD)REG_SZ);
    RegCloseKey(key);
}

TEST_F(SettingsTest, RegistryRoundTripsAndTypes)
{
    LumoAppBase app;
    app.mRegistryKey = "Lumo\\Garden";
    ASSERT_TRUE(app.RegistryWriteInteger("Count", -42));
    ASSERT_TRUE(app.RegistryWriteBoolean("Flag", true));
    ASSERT_TRUE(app.RegistryWriteString("Name", "Anna"));

    // 7 is neither the stored number nor zero, so a read that reports success without filling it
    // in is noticed.
    int32_t number = 7;
    // Written as "Count" and read as "count": the case of a value's name does not matter.
    EXPECT_TRUE(app.RegistryReadInteger("count", &number));
    EXPECT_EQ(number, -42);
    bool flag = false;
    EXPECT_TRUE(app.RegistryReadBoolean("Flag", &flag));
    EXPECT_TRUE(flag);

    // A text is not an integer: false, and the output is left alone.
    number = 7;
    EXPECT_FALSE(app.RegistryReadInteger("Name", &number));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(app.RegistryReadInteger("Missing", &number));
    EXPECT_EQ(number, 7);

    uint8_t bytes[16] = {};
    uint32_t type = 0, length = sizeof bytes;
    EXPECT_TRUE(app.RegistryRead("Name", &type, bytes, &length));
    EXPECT_EQ(type, (uint32_t)REG_SZ);
    EXPECT_EQ(std::string((char*)bytes, length), "Anna");
    // A value larger than the caller's buffer is not copied.
    uint8_t small[2] = {0xEE, 0xEE};
    length = sizeof small;
    EXPECT_FALSE(app.RegistryRead("Name", &type, small, &length));
    EXPECT_EQ(small[0], 0xEE);
    // Although the read is refused, length now holds the 4 bytes that "Anna" needs, so a caller
    // can come back with a larger buffer.
    EXPECT_EQ(length, 4u);

    // No registry key: every operation is refused and nothing is stored.
    LumoAppBase bare;
    EXPECT_FALSE(bare.RegistryWriteInteger("Count", 1));
    length = sizeof bytes;
    EXPECT_FALSE(bare.RegistryRead("Count", &type, bytes, &length));
}

TEST_F(SettingsTest, FailedRegistryWriteIsReported)
{
    LumoAppBase app;
    app.mRegistryKey = "Lumo\\Full";
    // Also creates the values file that is moved aside next.
    ASSERT_TRUE(app.RegistryWriteInteger("Kept", 1));
    // A folder where the values file must go: the rename cannot happen.
    std::string values = mConfig.Join("Lumo/Full/.values");
    // The name must be free before mkdir can put a folder in its place.
    ASSERT_EQ(std::rename(values.c_str(), (values + ".saved").c_str()), 0);
    ASSERT_EQ(mkdir(values.c_str(), 0700), 0);
    EXPECT_FALSE(app.RegistryWriteInteger("New", 2));
    // rmdir removes only an empty folder, so this also shows that the failed write left nothing
    // inside. It has to come before the old file gets its name back.
    ASSERT_EQ(rmdir(values.c_str()), 0);
    ASSERT_EQ(std::rename((values + ".saved").c_str(), values.c_str()), 0);
    int32_t value = 0;
    EXPECT_TRUE(app.RegistryReadInteger("Kept", &value));
    // The refused value must not be answered from memory either, now that the file is in place
    // again.
    EXPECT_FALSE(app.RegistryReadInteger("New", &value));
}

// A values file damaged before a write: the write keeps every other value (or,
// when it cannot, fails and leaves the file as it was).
TEST_F(SettingsTest, DamagedValuesFileLosesNothingAtWriteTime)
{
    // A line holds the name, the type and the bytes in hexadecimal, lowest byte first: 46000000 is
    // 0x46 = 70 and 14000000 is 0x14 = 20.
    const std::string good = "MusicVolume 4 46000000\nSfxVolume 4 14000000\n";
    struct Row {
        const char* name;
        std::string file;
        bool unreadable;
        const char* write;
        int32_t value;
        bool written;
        int32_t music; // what MusicVolume reads afterwards
        // In the cut-short row the file ends in the middle of the Muted line, without a line
        // break. The text looked for has one, so the value added by the write has to start on a
        // line of its own.
        const char* kept; // a line the file still holds afterwards
    } rows[] = {
        {"CR LF", "MusicVolume 4 46000000\r\nSfxVolume 4 14000000\r\n", false, "InProgress", 1, true, 70, ""},
        {"name twice", "MusicVolume 4 46000000\nSfxVolume 4 14000000\nmusicvolume 4 0a000000\n", false,
         "MusicVolume", 30, true, 30, ""},
        {"cut short", good + "Muted 4 010", false, "InProgress", 1, true, 70, "Muted 4 010\n"},
        {"unreadable", good, true, "InProgress", 1, false, 70, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string values = mConfig.WriteFile("Lumo/Garden/.values", row.file);
        // Made anew for each row after its file is written, so nothing read for the row before can
        // answer for this one.
        LumoAppBase app;
        app.mRegistryKey = "Lumo\\Garden";
        int32_t value = 0;
        if (!row.unreadable) {
            ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", &value));
            EXPECT_EQ(value, 70); // the first line of a name counts
            EXPECT_EQ(app.RegistryWriteInteger(row.write, row.value), row.written);
        } else {
            // File permissions do not stop a privileged user, so the tree is handed over and the
            // write is made without privileges. Otherwise the file would stay readable when the
            // tests run as root.
            HandTreeToUnprivileged(mConfig.Path());
            // Mode 0200 allows writing but not reading: a writer that took the unreadable file for
            // an empty one would lose both volumes.
            chmod(values.c_str(), 0200);
            int result = RunUnprivileged([&] { return app.RegistryWriteInteger(row.write, row.value) ? 1 : 0; });
            // Readable again before the checks, which have to read the file themselves.
            chmod(values.c_str(), 0600);
            EXPECT_EQ(result, 0) << "the write of a file it cannot read is refused";
            EXPECT_EQ(TempDir::ReadFile(values), row.file);
        }
        ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", &value));
        // In the row with the name twice, this must be the written 30 and not the 10 of the later
        // musicvolume line.
        EXPECT_EQ(value, row.music);
        ASSERT_TRUE(app.RegistryReadInteger("SfxVolume", &value));
        EXPECT_EQ(value, 20);
        if (!row.written) {
            EXPECT_FALSE(app.RegistryReadInteger(row.write, &value));
            continue;
        }
        ASSERT_TRUE(app.RegistryReadInteger(row.write, &value));
        EXPECT_EQ(value, row.value);
        // Written once more: the name is on one line only, the damaged line is kept.
        ASSERT_TRUE(app.RegistryWriteInteger("MusicVolume", 45));
        std::string text = TempDir::ReadFile(values);
        EXPECT_EQ(text.find("usicVolume"), text.rfind("usicVolume")) << text;
        EXPECT_NE(text.find(row.kept), std::string::npos) << text;
    }
}

TEST_F(SettingsTest, SettingsSurviveARun)
{
    {
        LumoAppBase app;
        app.mRegistryKey = "Lumo\\Garden";
        app.LoadSettings(); // nothing stored yet: defaults stay
        EXPECT_TRUE(app.mSettingsRead);
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
        EXPECT_TRUE(app.mLastRunClean);
        app.mMusicVolume = 0.5;
        app.mSfxVolume = 0.25;
        app.mMuteCount = 2;
        // Automatic mutes are not carried into the next run: 2 in all with 1 automatic reads back
        // as 1 below.
        app.mAutoMuteCount = 1; // one manual mute
        app.mWindowed = false;
        app.mPreferredX = 12;
        app.mPreferredY = -3;
        app.mCustomCursors = true;
        app.mWaitForVSync = true;
        app.SaveSettings();
    }
    LumoAppBase app;
    app.mRegistryKey = "Lumo\\Garden";
    int32_t stored = 0;
    ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", &stored));
    // Volumes are stored as whole percentages: 0.5 becomes 50.
    EXPECT_EQ(stored, 50);
    ASSERT_TRUE(app.RegistryReadInteger("InProgress", &stored));
    // SaveSettings ends the run by storing 0. This must be read before the LoadSettings below,
    // which marks a new run with 1.
    EXPECT_EQ(stored, 0);

    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.5);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.25);
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_EQ(app.mPreferredX, 12);
    EXPECT_EQ(app.mPreferredY, -3);
    EXPECT_TRUE(app.mCustomCursors);
    EXPECT_TRUE(app.mWaitForVSync);
    EXPECT_TRUE(app.mLastRunClean);
    // While the program runs the flag says so; a run that never saved counts as unclean.
    ASSERT_TRUE(app.RegistryReadInteger("InProgress", &stored));
    EXPECT_EQ(stored, 1);
    // Starts while app has loaded but not saved, so it finds the 1 that app left and takes that
    // run for one that did not end properly.
    LumoAppBase next;
    next.mRegistryKey = "Lumo\\Garden";
    next.LoadSettings();
    EXPECT_FALSE(next.mLastRunClean);
}

TEST_F(SettingsTest, LoadingBringsStrayValuesIntoRange)
{
    LumoAppBase app;
    app.mRegistryKey = "Lumo\\Odd";
    app.RegistryWriteInteger("MusicVolume", 250);
    app.RegistryWriteInteger("SfxVolume", -20);
    app.RegistryWriteInteger("Muted", 1000);
    app.LoadSettings();
    // 250 percent is cut to 1.0 and -20 is raised to 0.0; any positive Muted counts as a single
    // mute.
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 1.0);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.0);
    EXPECT_EQ(app.mMuteCount, 1);
    app.RegistryWriteInteger("Muted", -5);
    app.LoadSettings();
    // The same application loads twice. It had a mute count of 1 from the first time, so the 0
    // shows that loading replaces the count and does not add to it.
    EXPECT_EQ(app.mMuteCount, 0);
}

TEST_F(SettingsTest, RegistryKeyFromTheStringTableAndScreensaverRuns)
{
    LumoAppBase app;
    app.mRegistryKey = "Lumo\\Default";
    app.SetString("RegistryKey", L"Lumo\\Translated");
    app.mScreenSaverMode = true;
    app.LoadSettings();
    // The string table's key takes the place of the one set above before anything is stored; the
    // last check finds no folder made for the old key.
    EXPECT_EQ(app.mRegistryKey, "Lumo\\Translated");
    // A screensaver run does not mark the game as running.
    int32_t value = 0;
    EXPECT_FALSE(app.RegistryReadInteger("InProgress", &value));
    EXPECT_FALSE(IsDir(mConfig.Join("Lumo/Default")));
}

TEST_F(SettingsTest, FilesWrittenReadAndErased)
{
    LumoAppBase app;
    std::string path = mFiles.Join("outer/inner/save.dat");
    // Contains a 0 in the middle and the largest byte, so contents handled as text would come back
    // short or changed.
    const uint8_t bytes[] = {1, 2, 3, 0, 255};
    ASSERT_TRUE(app.WriteBytesToFile(path, bytes, sizeof bytes));
    // Neither folder existed before: writing a file makes the missing folders of its path.
    EXPECT_TRUE(IsDir(mFiles.Join("outer/inner")));
    EXPECT_TRUE(app.FileExists(path));

    Buffer read;
    read.WriteByte(99); // replaced, not appended to
    ASSERT_TRUE(app.ReadBufferFromFile(path, &read, false));
    EXPECT_EQ(read.GetDataLen(), 5);
    EXPECT_EQ(std::string((const char*)read.GetDataPtr(), 5), std::string((const char*)bytes, 5));

    Buffer out;
    out.WriteString("hello");
    ASSERT_TRUE(app.WriteBufferToFile(path, out));
    ASSERT_TRUE(app.ReadBufferFromFile(path, &read, true));
    EXPECT_EQ(read.ReadString(), "hello");

    EXPECT_TRUE(app.EraseFile(path));
    EXPECT_FALSE(app.FileExists(path));
    EXPECT_FALSE(app.ReadBufferFromFile(path, &read, false));
    // A second erase finds nothing and says so; success is reported only when a file was there to
    // delete.
    EXPECT_FALSE(app.EraseFile(path));
}

TEST_F(SettingsTest, FailedFileWriteIsReportedAndKeepsTheOldFile)
{
    LumoAppBase app;
    // The target is a folder: nothing can replace it.
    std::string folder = mFiles.MakeDir("taken");
    const uint8_t bytes[] = {7};
    EXPECT_FALSE(app.WriteBytesToFile(folder, bytes, 1));
    EXPECT_TRUE(IsDir(folder));
    // A file stands where a folder of the path should be.
    mFiles.WriteFile("plain", "x");
    // The folder for the file cannot be made, because a plain file has its name. That file must
    // survive the attempt.
    EXPECT_FALSE(app.WriteBytesToFile(mFiles.Join("plain/save.dat"), bytes, 1));
    EXPECT_EQ(TempDir::ReadFile(mFiles.Join("plain")), "x");

    // A replaced file is swapped in whole; no temporary file is left beside it.
    std::string save = mFiles.WriteFile("keep/save.dat", "old contents");
    ASSERT_TRUE(app.WriteBytesToFile(save, bytes, 1));
    // One byte replaces twelve, so contents written over the old ones without shortening the file
    // would leave a tail.
    EXPECT_EQ(TempDir::ReadFile(save), "\x07");
    int entries = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(mFiles.Join("keep/*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        // The search also returns the entries "." and ".."; names that begin with a dot are not
        // counted.
        if (found.cFileName[0] != '.')
            entries++;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsTest, FoldersAndUnholdableFilesAreNotRead)
{
    LumoAppBase app;
    std::string folder = mFiles.MakeDir("songs");
    std::string huge = mFiles.WriteFile("huge.dat", "");
    // 3 GiB is 3221225472 bytes, above the 2147483647 a signed 32-bit length can hold. The LL
    // matters: the same shift on a plain int would overflow.
    ASSERT_EQ(truncate(huge.c_str(), 3LL << 30), 0); // sparse: a size no buffer holds
    Buffer read;
    // A single known byte that must still be the whole buffer after both failed reads.
    read.WriteByte(9);
    EXPECT_FALSE(app.FileExists(folder));
    EXPECT_FALSE(app.ReadBufferFromFile(folder, &read, false));
    EXPECT_FALSE(app.ReadBufferFromFile(huge, &read, false));
    EXPECT_EQ(read.GetDataLen(), 1) << "a failed read leaves the buffer alone";
    // Being present is no promise that a file can be loaded: this one is found although reading it
    // is refused.
    EXPECT_TRUE(app.FileExists(huge));
}

TEST_F(SettingsTest, FileInThePackCountsAsPresent)
{
    PakTest::WorkFolder work;
    work.Write("data.pak", PakTest::PakBytes({PakTest::Entry("levels\\one.txt", "packed bytes")}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("data.pak"));
    // Declared after pak so that it is destroyed first, and the pack is no longer published when
    // it goes away.
    PakTest::PublishPak publish(&pak);

    LumoAppBase app;
    EXPECT_TRUE(app.FileExists("levels\\one.txt"));
    Buffer read;
    // The pack stores the name with a backslash; a forward slash finds the same entry.
    ASSERT_TRUE(app.ReadBufferFromFile("levels/one.txt", &read, false));
    EXPECT_EQ(std::string((const char*)read.GetDataPtr(), read.GetDataLen()), "packed bytes");
}

TEST_F(SettingsTest, PlayingADemoTouchesNoFileOrValue)
{
    LumoAppBase app;
    app.mRegistryKey = "Lumo\\Garden";
    std::string path = mFiles.WriteFile("save.dat", "kept");
    app.mDemoPlaying = true;

    // Erasing is never recorded: it succeeds and deletes nothing.
    EXPECT_TRUE(app.EraseFile(path));
    EXPECT_EQ(TempDir::ReadFile(path), "kept");

    // After the close message, writes pretend to succeed, reads fail, files exist.
    app.mCloseRequested = true;
    const uint8_t bytes[] = {1};
    EXPECT_TRUE(app.WriteBytesToFile(path, bytes, 1));
    EXPECT_EQ(TempDir::ReadFile(path), "kept");
    EXPECT_TRUE(app.RegistryWriteInteger("Count", 1));
    // The write above reported success, yet not even the folder of its key was made.
    EXPECT_FALSE(IsDir(mConfig.Join("Lumo")));
    Buffer read;
    EXPECT_FALSE(app.ReadBufferFromFile(path, &read, false));
    EXPECT_TRUE(app.ReadBufferFromFile(path, &read, true)); // skipDemo reads for real
    EXPECT_TRUE(app.FileExists(mFiles.Join("nothing.here")));
    int32_t value = 0;
    // Fails even though the write of Count was reported as done, so a caller cannot rely on
    // reading back what it has just stored.
    EXPECT_FALSE(app.RegistryReadInteger("Count", &value));
}
