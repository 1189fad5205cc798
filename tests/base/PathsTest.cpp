/*
 * Checks the path helpers as pure text work, through tables of inputs and expected results. Both
 * slash kinds count as separators throughout. Only the application data folder is shared state, so
 * its test puts the former value back.
 */
#include "base/Paths.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(Paths, AppDataFolder)
{
    std::string saved = GetAppDataFolder();
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"/home/u/.local/share/Game", "/home/u/.local/share/Game\\"}, {"c:\\data\\", "c:\\data\\"},
        {"x/", "x/"},
    };
    // A backslash is added only when the folder ends in neither slash, and an empty folder stays
    // empty.
    for (const Case& c : cases) {
        SetAppDataFolder(c.in);
        EXPECT_EQ(GetAppDataFolder(), c.out) << c.in;
    }
    // The saved value is empty or already ends in a slash, so setting it again restores it
    // exactly.
    SetAppDataFolder(saved);
}

TEST(Paths, FileNameAndDir)
{
    // The bare name loses its last extension only, so c.tar.gz gives c.tar. For "/root" the folder
    // is empty without its slash and "/" with it.
    struct Case {
        const char* path;
        const char* name;
        const char* bare;
        const char* dir;
        const char* dirSlash;
    } cases[] = {
        {"a/b/c.png", "c.png", "c", "a/b", "a/b/"},
        {"a\\b.txt", "b.txt", "b", "a", "a\\"},
        {"a\\b/c.tar.gz", "c.tar.gz", "c.tar", "a\\b", "a\\b/"},
        {"plain", "plain", "plain", "", ""},
        {"x.y/z", "z", "z", "x.y", "x.y/"},   // a dot before the last separator is not an extension
        {"dir/", "", "", "dir", "dir/"},
        {"/root", "root", "root", "", "/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileName(c.path, false), c.name) << c.path;
        EXPECT_EQ(GetFileName(c.path, true), c.bare) << c.path;
        EXPECT_EQ(GetFileDir(c.path, false), c.dir) << c.path;
        EXPECT_EQ(GetFileDir(c.path, true), c.dirSlash) << c.path;
    }
}

TEST(Paths, TrailingSlash)
{
    // One slash at most is removed, so "a//" keeps one. Either kind counts as present when adding.
    struct Case {
        const char* in;
        const char* removed;
        const char* added;
    } cases[] = {
        {"a/", "a", "a/"}, {"a\\", "a", "a\\"}, {"a", "a", "a\\"}, {"a//", "a/", "a//"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoveTrailingSlash(c.in), c.removed) << c.in;
        EXPECT_EQ(AddTrailingSlash(c.in), c.added) << c.in;
    }
}

TEST(Paths, ResolveRelativePath)
{
    // Each leading ".." takes one component off the base: ../../a.txt against x/y/z gives x/a.txt.
    // Against "data" the first uses up the base and the second stays, giving ../a.txt. The base
    // also decides which separator the result uses.
    struct Case {
        const char* rel;
        const char* base;
        const char* out;
    } cases[] = {
        {"../fonts/a.txt", "data/images", "data/fonts/a.txt"},
        {"c:\\x\\a.txt", "data/images", "c:\\x\\a.txt"},         // a drive: unchanged
        {"a.txt", "dir\\", "dir\\a.txt"},
        {"a.txt", "dir", "dir/a.txt"},
        {"./a.txt", "dir", "dir/a.txt"},
        {"../../a.txt", "x/y/z", "x/a.txt"},
        {"../../a.txt", "data", "../a.txt"},                       // above the base folder
        {"../a.txt", "../up", "../a.txt"},
        {"../a.txt", "..", "../../a.txt"},                         // ".." is never removed
        {"sub/../a.txt", "d", "d/sub/../a.txt"},                   // only leading components are folded
        {"/abs/a.txt", "data/images", "/abs/a.txt"},               // a rooted path replaces the base
        {"\\abs\\a.txt", "c:\\game\\data", "c:\\abs\\a.txt"},
        {"../a.txt", "c:\\game\\data", "c:\\game\\a.txt"},
        {"../a.txt", "/", "/a.txt"},                               // nothing above the root
        {"a/b.txt", "", "a/b.txt"},                                // no base folder
        {"img/a.png", "dir\\sub", "dir\\sub\\img\\a.png"},         // one separator kind throughout
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRelativePath(c.rel, c.base), c.out) << c.rel << " against " << c.base;
}
