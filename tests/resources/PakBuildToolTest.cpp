#include "PakTestUtil.h"

#include <cstdlib>

using namespace PakTest;

namespace {

// The tool is built beside the tests: <build>/tools/pakbuild, the tests in <build>/tests.
std::string PakBuild()
{
    if (const char* bin = getenv("LUMO_BINARY_DIR"))
        return std::string(bin) + "/tools/pakbuild";
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "tools" / "pakbuild").string();
}

} // namespace

// A folder packed by the tool reads through the file layer exactly as the loose folder does.
TEST(PakBuildToolTest, APackedFolderReadsLikeTheLooseOne)
{
    WorkFolder folder;
    std::vector<std::pair<std::string, std::string>> files = {
        {"properties/resources.xml", "<ResourceManifest>\r\n</ResourceManifest>\r\n"},
        {"images/Menu/Back.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"sounds/click.ogg", std::string(3000, '\xF7')},
        {"empty.txt", ""},
    };
    for (const auto& f : files)
        folder.Write("content/" + f.first, f.second);
    // The pack is written inside the folder it packs, and is not packed itself.
    std::string command = PakBuild() + " content content/main.pak >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_NE(std::system((PakBuild() + " missing out.pak 2>/dev/null").c_str()), 0);

    Lumo::PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("content/main.pak")) << pak.GetLastError();
    EXPECT_EQ(pak.mEntries.size(), files.size() + 1);
    EXPECT_EQ(pak.mEntries.count("CONTENT\\MAIN.PAK"), 1u); // only the pack's own entry

    std::vector<std::string> loose, packed;
    for (const auto& f : files) {
        std::string name = f.first;
        loose.push_back(ReadAll(("content/" + name).c_str(), "rb"));
        std::filesystem::remove(folder.Path() + "/content/" + name);
    }
    PublishPak published(&pak);
    for (const auto& f : files) {
        std::string name = f.first;
        for (char& c : name)
            if (c == '/')
                c = '\\';
        bool opened = false;
        packed.push_back(ReadAll(name.c_str(), "rb", &opened));
        EXPECT_TRUE(opened) << name;
    }
    EXPECT_EQ(packed, loose);
    EXPECT_EQ(packed[0], files[0].second);
}

// A folder linked into the tree is packed under the link's name; a link back into
// a folder that holds it is refused for what it is.
TEST(PakBuildToolTest, LinkedFoldersKeepTheirNamesAndLoopsAreRefused)
{
    WorkFolder folder;
    folder.Write("ext/music/song.ogg", "ogg");
    folder.Write("content/a/x.txt", "x");
    std::filesystem::create_directory_symlink("../ext/music", folder.Path() + "/content/music");
    std::vector<Lumo::PakWriterEntry> entries;
    std::string error;
    ASSERT_TRUE(Lumo::CollectPakFolder("content", {}, entries, &error)) << error;
    std::vector<std::string> names;
    for (const Lumo::PakWriterEntry& e : entries)
        names.push_back(e.mName);
    EXPECT_EQ(names, (std::vector<std::string>{"a\\x.txt", "music\\song.ogg"}));

    std::filesystem::create_directory_symlink("..", folder.Path() + "/content/a/loop");
    entries.clear();
    EXPECT_FALSE(Lumo::CollectPakFolder("content", {}, entries, &error));
    EXPECT_EQ(error, "Symbolic link loop: a\\loop leads back into a folder that holds it");
}

// A temporary pack left inside the folder by a killed run is not packed.
TEST(PakBuildToolTest, AStaleTemporaryPackIsNotPacked)
{
    WorkFolder folder;
    folder.Write("content/a.txt", "a");
    folder.Write("content/main.pak.tmp", "half a pack");
    std::string command = PakBuild() + " content content/main.pak >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Lumo::PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("content/main.pak")) << pak.GetLastError();
    EXPECT_EQ(pak.mEntries.count("A.TXT"), 1u);
    EXPECT_EQ(pak.mEntries.count("MAIN.PAK.TMP"), 0u);
    EXPECT_EQ(pak.mEntries.size(), 2u); // a.txt and the pack's own entry
}
