/*
 * Covers the pack format from writing to mounting, reading and searching. Packs come from PakBytes
 * or BuildPak, or are assembled in plain form with Header and Record and then masked, which also
 * allows malformed packs the writer would refuse. A WorkFolder holds the files and AddPakFile
 * mounts them by a relative name, so that folder has to be the current one while a test runs. From
 * there FOpen looks up a normalized key among the mounted entries first and falls back to the
 * disk, and the tests check which of the two answered.
 */
#include "resources/PakTestUtil.h"

#include "base/PakInterface.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace PakTest;
using Lumo::PakFileHandle;
using Lumo::PakInterface;

namespace {

// XORs every byte with the one constant kPakMask. XOR undoes itself, so the same loop both masks
// and unmasks, and Mask can simply call it.
std::string Unmask(std::string bytes)
{
    for (char& c : bytes)
        c = char(uint8_t(c) ^ Lumo::kPakMask);
    return bytes;
}

std::string Mask(const std::string& bytes)
{
    return Unmask(bytes);
}

// Lowest byte first, whatever the host's byte order: 0xBAC04AC0 becomes C0 4A C0 BA.
std::string Le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// A plain (unmasked) pack header.
std::string Header(uint32_t version = 0)
{
    return Le32(0xBAC04AC0u) + Le32(version);
}

// One directory record: a zero byte, a one-byte name length, the name, the size and the two halves
// of the file time. "a\\b.txt" takes 2 + 7 + 12 = 21 bytes. No data offset is stored, so an
// entry's data is found by adding up the sizes of the records before it.
std::string Record(const std::string& name, uint32_t size, uint32_t timeLow = 0, uint32_t timeHigh = 0)
{
    return std::string(1, '\0') + char(name.size()) + name + Le32(size) + Le32(timeLow) + Le32(timeHigh);
}

std::string Read(PakInterface& pak, const char* name, const char* mode = "rb")
{
    PakFileHandle* f = pak.FOpen(name, mode);
    if (!f)
        return "<none>";
    std::string out;
    char buf[16];
    int n;
    // With an element size of 1 the returned count is a number of bytes. Content longer than 16
    // bytes takes several rounds.
    while ((n = pak.FRead(buf, 1, sizeof(buf), f)) > 0)
        out.append(buf, size_t(n));
    pak.FClose(f);
    return out;
}

// The folder is declared before the pack interface, so it is created first and destroyed last: the
// interface is gone before the files it has mounted.
class PakTestBase : public ::testing::Test {
protected:
    bool Mount(const std::string& bytes, const std::string& name = "main.pak")
    {
        mFolder.Write(name, bytes);
        return mPak.AddPakFile(name);
    }

    WorkFolder mFolder;
    PakInterface mPak;
};

} // namespace

TEST(PakWriterTest, WritesTheFormatByteForByte)
{
    std::string pak = PakBytes({Entry("a\\b.txt", "xyz", 0x01020304), Entry("c", "")});
    // The 0x80 byte ends the directory, and the data follows at once in record order. The empty
    // entry "c" adds a record but no data.
    std::string expected = Header() + Record("a\\b.txt", 3, 0x01020304) + Record("c", 0) + "\x80" + "xyz";
    EXPECT_EQ(Unmask(pak), expected);
}

TEST(PakWriterTest, RefusesNamesThePackCannotHold)
{
    std::string pak, error;
    // The length field is a single byte, so 255 is the longest name it can express and 256 has to
    // be refused, not wrapped to 0.
    EXPECT_FALSE(Lumo::BuildPak({Entry(std::string(256, 'n'), "")}, pak, &error));
    EXPECT_NE(error.find("255"), std::string::npos);
    // Both names normalize to the key SOUND\A.OGG, so only one of them could be found once
    // mounted.
    EXPECT_FALSE(Lumo::BuildPak({Entry("Sound\\A.ogg", ""), Entry("sound\\a.OGG", "")}, pak, &error));
    EXPECT_NE(error.find("case"), std::string::npos);
}

TEST(PakWriterTest, CollectsAFolderWithBackslashNamesInByteOrder)
{
    WorkFolder folder;
    folder.Write("data/b.txt", "B");
    folder.Write("data/Images/a.png", "PNG");
    folder.Write("data/images2/z.txt", "Z");
    std::vector<Lumo::PakWriterEntry> entries;
    std::string error;
    ASSERT_TRUE(Lumo::CollectPakFolder(folder.Path() + "/data", {}, entries, &error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    // Names are relative to the collected folder and compared as raw bytes: 'I' (0x49) comes
    // before 'b' (0x62), which comes before 'i' (0x69). An order without case would put b.txt
    // first.
    EXPECT_EQ(entries[0].mName, "Images\\a.png");
    EXPECT_EQ(entries[0].mData, "PNG");
    EXPECT_EQ(entries[1].mName, "b.txt");
    EXPECT_EQ(entries[2].mName, "images2\\z.txt");
    EXPECT_NE(entries[1].mFileTime.dwHighDateTime, 0u); // a real last-write time
    EXPECT_FALSE(Lumo::CollectPakFolder(folder.Path() + "/missing", {}, entries, &error));
}

// Keys are upper case with single backslashes. A ".." removes the component before it, so
// x/a/../c.txt gives X\C.TXT. At the very start there is nothing to remove and it stays, yet in
// a/../../c.txt the second one vanishes. A single "." is kept, "..b" is an ordinary name, and
// bytes outside ASCII are left as they are.
TEST(PakNormalizeTest, BuildsKeys)
{
    struct Case {
        const char* in;
        const char* key;
    } cases[] = {
        {"images/Menu/bg.png", "IMAGES\\MENU\\BG.PNG"},
        {"images\\\\menu//bg.png", "IMAGES\\MENU\\BG.PNG"},
        {"x/a/../c.txt", "X\\C.TXT"},
        {"\\a\\..\\c.txt", "\\C.TXT"},
        {"a/../c.txt", "C.TXT"},
        {"a/../../c.txt", "C.TXT"},
        {"../c.txt", "..\\C.TXT"},
        {"a/./b", "A\\.\\B"},
        {"a/..b/c", "A\\..B\\C"},
        {"x/a/..", "X\\"},
        {"\xe0\xff.txt", "\xe0\xff.TXT"},
    };
    for (const Case& c : cases) {
        std::string key;
        EXPECT_TRUE(PakInterface::NormalizePath(c.in, key)) << c.in;
        EXPECT_EQ(key, c.key) << c.in;
    }
    std::string key;
    // The limit lies between 259 and 260 characters. The 5000 character name checks that input far
    // beyond it is refused as well.
    EXPECT_TRUE(PakInterface::NormalizePath(std::string(259, 'a').c_str(), key));
    EXPECT_FALSE(PakInterface::NormalizePath(std::string(260, 'a').c_str(), key));
    EXPECT_FALSE(PakInterface::NormalizePath(std::string(5000, 'a').c_str(), key));
}

TEST(PakNormalizeTest, AnAbsoluteNameInsideTheCurrentFolderBecomesRelative)
{
    WorkFolder folder;
    std::string key;
    // The current folder's path is cut off the front, with either kind of slash after it, so a
    // full path finds the same key as the relative name.
    ASSERT_TRUE(PakInterface::NormalizePath((folder.Path() + "/Sounds/a.ogg").c_str(), key));
    EXPECT_EQ(key, "SOUNDS\\A.OGG");
    ASSERT_TRUE(PakInterface::NormalizePath((folder.Path() + "\\Sounds\\a.ogg").c_str(), key));
    EXPECT_EQ(key, "SOUNDS\\A.OGG");
    // Another folder keeps its full path.
    ASSERT_TRUE(PakInterface::NormalizePath("/elsewhere/a.ogg", key));
    EXPECT_EQ(key, "\\ELSEWHERE\\A.OGG");
}

class PakMountTest : public PakTestBase {};

TEST_F(PakMountTest, OpensAnEntryByAnyFormOfItsName)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("properties\\config.xml", "<cfg/>")})));
    // The folder x does not exist anywhere: ".." is folded in the text of the name, without asking
    // the disk.
    for (std::string name : {"properties\\config.xml", "properties/config.xml", "PROPERTIES/Config.XML",
                             "properties//config.xml", "x/../properties/config.xml"})
        EXPECT_EQ(Read(mPak, name.c_str()), "<cfg/>") << name;
    EXPECT_EQ(Read(mPak, (mFolder.Path() + "\\properties\\config.xml").c_str()), "<cfg/>");
    EXPECT_EQ(Read(mPak, (mFolder.Path() + "/properties/config.xml").c_str()), "<cfg/>");
    // Text modes reach packed entries too, and the mode letters may be in either case.
    EXPECT_EQ(Read(mPak, "properties/config.xml", "r"), "<cfg/>");
    EXPECT_EQ(Read(mPak, "properties/config.xml", "RT"), "<cfg/>");
    EXPECT_EQ(Read(mPak, "properties/other.xml"), "<none>");
}

TEST_F(PakMountTest, PackedFilesShadowLooseOnesAndOthersComeFromDisk)
{
    mFolder.Write("a.txt", "loose a");
    mFolder.Write("b.txt", "loose b");
    ASSERT_TRUE(Mount(PakBytes({Entry("a.txt", "packed a")})));
    EXPECT_EQ(Read(mPak, "a.txt"), "packed a");
    EXPECT_EQ(Read(mPak, "b.txt"), "loose b");
    PakFileHandle* f = mPak.FOpen("b.txt", "rb");
    ASSERT_NE(f, nullptr);
    // A handle to a loose file has no entry and carries a disk file instead. This is how the tests
    // tell where an open was served from.
    EXPECT_EQ(f->mEntry, nullptr);
    EXPECT_NE(f->mDiskFile, nullptr);
    EXPECT_EQ(mPak.FClose(f), 0);
}

TEST_F(PakMountTest, WriteModesGoToTheDisk)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("save.dat", "packed")})));
    // The order matters: "r+b" must find no save.dat on disk, and "wb" creates it. The plus sign
    // makes "r+b" a writing mode, so it does not open the packed entry although one exists.
    for (const char* mode : {"r+b", "wb", "ab"}) {
        PakFileHandle* f = mPak.FOpen("save.dat", mode);
        if (strcmp(mode, "r+b") == 0) {
            EXPECT_EQ(f, nullptr); // no such file on disk
            continue;
        }
        ASSERT_NE(f, nullptr) << mode;
        EXPECT_EQ(f->mEntry, nullptr) << mode;
        mPak.FClose(f);
    }
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() + "/save.dat"));
    // The new disk file is still shadowed by the packed one when reading.
    EXPECT_EQ(Read(mPak, "save.dat"), "packed");
}

TEST_F(PakMountTest, ReadsLikeTheCRuntimeInTextAndBinaryForms)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("crlf.txt", "A\r\nB")})));
    PakFileHandle* f = mPak.FOpen("crlf.txt", "r");
    ASSERT_NE(f, nullptr);
    // In text mode FGetC drops the carriage return: the bytes A, CR, LF, B come back as 65, 10, 66
    // and then -1.
    EXPECT_EQ(mPak.FGetC(f), 65);
    EXPECT_EQ(mPak.FGetC(f), 10);
    EXPECT_EQ(mPak.FGetC(f), 66);
    EXPECT_EQ(mPak.FGetC(f), -1);
    EXPECT_NE(mPak.FEof(f), 0);

    char line[10];
    mPak.FSeek(f, 0, SEEK_SET);
    EXPECT_EQ(mPak.FGetS(line, 10, f), line);
    EXPECT_STREQ(line, "A\n");
    EXPECT_EQ(mPak.FGetS(line, 10, f), line);
    EXPECT_STREQ(line, "B");
    // At the end FGetS returns null and must leave the caller's buffer as it was, which the marker
    // text shows.
    strcpy(line, "kept");
    EXPECT_EQ(mPak.FGetS(line, 10, f), nullptr);
    EXPECT_STREQ(line, "kept");

    mPak.FSeek(f, 0, SEEK_SET);
    char bytes[8] = {};
    // FRead does not translate line ends even in text mode, so all four stored bytes arrive,
    // carriage return included.
    EXPECT_EQ(mPak.FRead(bytes, 1, 4, f), 4);
    EXPECT_EQ(std::string(bytes, 4), "A\r\nB");

    wchar_t wide[4] = {L'x', 0, 0, 0};
    // The FRead above has used up the entry. The wide variant still returns its buffer here, first
    // character unchanged, where FGetS gave null.
    EXPECT_EQ(mPak.FGetSWide(wide, 4, f), wide);
    EXPECT_EQ(wide[0], L'x');
    mPak.FClose(f);
}

// Entries are read from the pack file in blocks: every way of reading gives the
// same bytes across block edges.
TEST_F(PakMountTest, LongEntriesReadTheSameInPiecesOfEverySize)
{
    // 20020 bytes made of 13-byte lines, enough to cross the 4096-byte edge several times. The
    // small entries on both sides would show up in the result if a read ran over the entry's
    // bounds.
    std::string big(13 * 1540, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char("line of text\n"[i % 13]);
    ASSERT_TRUE(Mount(PakBytes({Entry("first.txt", "x"), Entry("big.txt", big), Entry("last.txt", "y")})));
    EXPECT_EQ(Read(mPak, "big.txt"), big);
    // The sizes sit just below, on and just above 4096, with small ones and one spanning more than
    // two such blocks.
    for (int piece : {1, 7, 4095, 4096, 4097, 9000}) {
        PakFileHandle* f = mPak.FOpen("big.txt", "rb");
        std::string got;
        std::vector<char> buf(static_cast<size_t>(piece));
        int n;
        while ((n = mPak.FRead(buf.data(), 1, piece, f)) > 0)
            got.append(buf.data(), size_t(n));
        EXPECT_EQ(got, big) << piece;
        mPak.FClose(f);
    }
    // Seeks and a step back over a block edge, then characters and lines.
    PakFileHandle* f = mPak.FOpen("big.txt", "r");
    mPak.FSeek(f, 4096, SEEK_SET);
    EXPECT_EQ(mPak.FGetC(f), uint8_t(big[4096]));
    mPak.FSeek(f, 4095, SEEK_SET);
    EXPECT_EQ(mPak.FGetC(f), uint8_t(big[4095]));
    // The position is 4096 after the read, and two steps back make it 4094, the line end before
    // the 'l' at 4095. The 0 passed in is not stored, so the pack's own byte must come back.
    mPak.UnGetC(0, f);
    mPak.UnGetC(0, f);
    EXPECT_EQ(mPak.FGetC(f), uint8_t(big[4094]));
    // The length is a multiple of 13, so 13 bytes before the end is exactly the start of the last
    // line.
    mPak.FSeek(f, -13, SEEK_END);
    char line[32];
    EXPECT_STREQ(mPak.FGetS(line, sizeof line, f), "line of text\n");
    EXPECT_EQ(mPak.FGetS(line, sizeof line, f), nullptr);
    mPak.FClose(f);
    EXPECT_EQ(Read(mPak, "last.txt"), "y");
}

// The pack replaced while the game runs: written over in place (same file, cut
// shorter), entries end where the file's bytes end; replaced by a new file under
// the same name, the mounted one keeps its bytes. Never a signal.
TEST_F(PakMountTest, APackReplacedWhileMountedEndsEntriesCleanlyOrKeepsItsBytes)
{
    const std::string big(100000, 'b');
    const std::string pack = PakBytes({Entry("big.bin", big), Entry("after.txt", "after")});
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "written over in place" : "replaced by rename");
        // Each pass mounts through its own interface, so the second does not see entries from the
        // pack cut short in the first.
        PakInterface pak;
        const std::string path = mFolder.Write("m.pak", pack);
        ASSERT_TRUE(pak.AddPakFile("m.pak"));
        PakFileHandle* f = pak.FOpen("big.bin", "rb");
        char head[10];
        // Leaves the handle open in the middle of the entry, with 99990 bytes to go when the file
        // is replaced.
        ASSERT_EQ(pak.FRead(head, 1, 10, f), 10);

        // This pack is little more than 1000 bytes long, while after.txt began beyond byte 100000
        // of the first one. Written in place, it therefore leaves nothing of after.txt to read.
        const std::string smaller = PakBytes({Entry("other.bin", std::string(1000, 'o'))});
        if (inPlace) {
            mFolder.Write("m.pak", smaller); // truncates and rewrites the same file
        } else {
            mFolder.Write("m.new", smaller);
            ASSERT_EQ(std::rename((mFolder.Path() + "/m.new").c_str(), path.c_str()), 0);
        }
        std::vector<char> rest(big.size());
        const int got = pak.FRead(rest.data(), 1, int(rest.size()), f);
        EXPECT_NE(pak.FEof(f), 0);
        EXPECT_EQ(pak.FGetC(f), -1);
        pak.FClose(f);
        std::string after = Read(pak, "after.txt");
        if (inPlace) {
            EXPECT_LT(got, int(big.size()) - 10);
            EXPECT_EQ(after, "");
        } else {
            EXPECT_EQ(got, int(big.size()) - 10);
            EXPECT_EQ(std::string(rest.data(), size_t(got)), big.substr(10));
            EXPECT_EQ(after, "after");
        }
    }
}

// A buffer of 4 holds three characters and the terminator, so one line arrives as "abc", "def" and
// "\n". The line end counts as a character of its own.
TEST_F(PakMountTest, FGetSStopsAtTheBufferSize)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("l.txt", "abcdef\n")})));
    PakFileHandle* f = mPak.FOpen("l.txt", "r");
    char line[4];
    EXPECT_EQ(mPak.FGetS(line, 4, f), line);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(mPak.FGetS(line, 4, f), line);
    EXPECT_STREQ(line, "def");
    EXPECT_EQ(mPak.FGetS(line, 4, f), line);
    EXPECT_STREQ(line, "\n");
    EXPECT_EQ(mPak.FGetS(line, 4, f), nullptr);
    mPak.FClose(f);
}

// A position outside the entry is pulled to its nearest end and FSeek still returns 0: from 2,
// going back 5 gives 0. The unknown origin 9 leaves the position at 1. Adding 0x7FFFFFFF to the
// end would overflow 32 bits, and must still give 3.
TEST_F(PakMountTest, SeeksAreClampedToTheEntry)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("three", "abc"), Entry("ten", "0123456789")})));
    PakFileHandle* f = mPak.FOpen("three", "rb");
    struct Case {
        long start;
        long offset;
        int origin;
        long tell;
    } cases[] = {
        {0, 0, SEEK_END, 3}, {0, -1, SEEK_END, 2}, {0, 5, SEEK_SET, 3},  {2, -5, SEEK_CUR, 0},
        {1, 1, SEEK_CUR, 2}, {1, 7, 9, 1},         {0, -9, SEEK_SET, 0}, {0, 0x7FFFFFFF, SEEK_END, 3},
    };
    for (const Case& c : cases) {
        mPak.FSeek(f, c.start, SEEK_SET);
        EXPECT_EQ(mPak.FSeek(f, c.offset, c.origin), 0);
        EXPECT_EQ(mPak.FTell(f), c.tell) << c.start << " " << c.offset << " " << c.origin;
    }
    mPak.FClose(f);

    // A read of 3 elements of 4 bytes with 10 bytes left copies all 10 and counts 2.
    f = mPak.FOpen("ten", "rb");
    char buf[12];
    memset(buf, '-', sizeof(buf));
    EXPECT_EQ(mPak.FRead(buf, 4, 3, f), 2);
    EXPECT_EQ(std::string(buf, 12), "0123456789--");
    EXPECT_NE(mPak.FEof(f), 0);
    EXPECT_EQ(mPak.FRead(buf, 0, 3, f), 0);
    mPak.FSeek(f, 0, SEEK_SET);
    // An element size of 0 reads nothing, moves nothing and does not raise the end of file, here
    // tried away from the end.
    EXPECT_EQ(mPak.FRead(buf, 0, 3, f), 0);
    EXPECT_EQ(mPak.FTell(f), 0);
    EXPECT_EQ(mPak.FEof(f), 0);
    mPak.FClose(f);
}

TEST_F(PakMountTest, UnGetCStepsBackWithoutStoring)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("x", "pq")})));
    PakFileHandle* f = mPak.FOpen("x", "rb");
    // At the start there is nothing to step back over: the position stays 0, though the character
    // is returned as if accepted.
    EXPECT_EQ(mPak.UnGetC('z', f), 'z');
    EXPECT_EQ(mPak.FTell(f), 0);
    EXPECT_EQ(mPak.FGetC(f), 'p');
    EXPECT_EQ(mPak.UnGetC('z', f), 'z');
    EXPECT_EQ(mPak.FGetC(f), 'p');
    mPak.FClose(f);
}

TEST_F(PakMountTest, EntriesKeepTheirStoredNameAndTime)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("Music\\Menu.ogg", "OggS", 77)})));
    // The map key is the normalized name, while the entry keeps the spelling from the pack for
    // searches to report.
    auto it = mPak.mEntries.find("MUSIC\\MENU.OGG");
    ASSERT_NE(it, mPak.mEntries.end());
    EXPECT_EQ(it->second.mFileName, "Music\\Menu.ogg");
    EXPECT_EQ(it->second.mFileTime.dwLowDateTime, 77u);
    EXPECT_EQ(it->second.mSize, 4);
}

TEST_F(PakMountTest, AnEmptyDirectoryMounts)
{
    ASSERT_TRUE(Mount(Mask(Header() + "\x80")));
    ASSERT_EQ(mPak.mEntries.size(), 1u); // only the pack itself
    // A mounted pack is also an entry under its own file name, and reading it gives the unmasked
    // bytes.
    EXPECT_EQ(Read(mPak, "main.pak"), Header() + "\x80");
}

TEST_F(PakMountTest, TheLastOfARepeatedNameWins)
{
    // Both names share the key A.TXT. The first record's two bytes still count towards the second
    // one's offset, so "222" must be found after "11". The end byte is a separate literal because
    // a hex escape would swallow the digits after it.
    std::string plain = Header() + Record("a.txt", 2) + Record("A.TXT", 3) + "\x80" + "11" + "222";
    ASSERT_TRUE(Mount(Mask(plain)));
    EXPECT_EQ(Read(mPak, "a.txt"), "222");

    // A later pack overrides an earlier one, and the earlier one's other entries stay.
    mFolder.Write("second.pak", PakBytes({Entry("a.txt", "second")}));
    mFolder.Write("first.pak", PakBytes({Entry("b.txt", "first b")}));
    ASSERT_TRUE(mPak.AddPakFile("first.pak"));
    // The order of mounting decides, not the file name: this pack comes last, so its a.txt
    // replaces the one from main.pak.
    ASSERT_TRUE(mPak.AddPakFile("second.pak"));
    EXPECT_EQ(Read(mPak, "a.txt"), "second");
    EXPECT_EQ(Read(mPak, "b.txt"), "first b");
    EXPECT_EQ(mPak.mArchives.size(), 3u);
}

TEST_F(PakMountTest, MountsByAPathWithFolders)
{
    mFolder.Write("packs/data.pak", PakBytes({Entry("x.txt", "x")}));
    ASSERT_TRUE(mPak.AddPakFile("packs/data.pak"));
    // The same file again by its full path: mounting it a second time succeeds and its entry stays
    // readable.
    ASSERT_TRUE(mPak.AddPakFile(mFolder.Path() + "/packs/data.pak"));
    EXPECT_EQ(Read(mPak, "x.txt"), "x");
}

TEST_F(PakMountTest, DamagedPacksAreRefusedAndLeaveNothingBehind)
{
    mFolder.Write("good.txt", "loose");
    // The comma operator writes the file first and then passes its relative name to the mount.
    ASSERT_TRUE(mPak.AddPakFile((mFolder.Write("base.pak", PakBytes({Entry("good.txt", "packed")})), "base.pak")));
    const size_t entries = mPak.mEntries.size();

    std::string one = Record("good.txt", 4);
    // In the last case the sizes add up to 0x7FFFFFFF + 0x7FFFFFFF + 2 = 0x100000000, which is 0
    // in 32 bits. A wrapped sum would seem to fit in the file, so the total has to be checked
    // without wrapping. In "entry past the end" the record promises 4 bytes and only 3 follow.
    struct Case {
        const char* what;
        std::string plain;
        const char* error;
    } cases[] = {
        {"short header", Header().substr(0, 3), "Not a pack"},
        {"wrong magic", Le32(0xBAC04AC1u) + Le32(0) + "\x80", "Not a pack"},
        {"version 1", Header(1) + "\x80", "version"},
        {"no end record", Header() + one, "cut short"},
        {"cut in a name", Header() + "\x00\x09good", "cut short"},
        {"cut in a size", Header() + std::string("\x00\x01z\x01\x00", 5), "cut short"},
        {"entry past the end", Header() + one + "\x80" + "abc", "outside"},
        {"huge size", Header() + Record("good.txt", 0xFFFFFFFFu) + "\x80", "outside"},
        {"sizes adding past 2 GB",
         Header() + Record("good.txt", 0x7FFFFFFFu) + Record("b", 0x7FFFFFFFu) + Record("c", 2) + "\x80" + "zz",
         "outside"},
    };
    for (const Case& c : cases) {
        mFolder.Write("bad.pak", Mask(c.plain));
        EXPECT_FALSE(mPak.AddPakFile("bad.pak")) << c.what;
        EXPECT_NE(mPak.GetLastError().find(c.error), std::string::npos) << c.what << ": " << mPak.GetLastError();
        // A refused pack must add neither entries nor an archive. Several of the cases carry a
        // good.txt record of their own, so a partial mount would also replace the one from
        // base.pak.
        EXPECT_EQ(mPak.mEntries.size(), entries) << c.what;
        EXPECT_EQ(mPak.mArchives.size(), 1u) << c.what;
        EXPECT_EQ(Read(mPak, "good.txt"), "packed") << c.what;
    }

    // Files the refused pack would have held come from disk.
    mFolder.Write("v1.pak", Mask(Header(1) + Record("v1.txt", 1) + "\x80" + "p"));
    mFolder.Write("v1.txt", "disk");
    EXPECT_FALSE(mPak.AddPakFile("v1.pak"));
    EXPECT_EQ(Read(mPak, "v1.txt"), "disk");

    EXPECT_FALSE(mPak.AddPakFile("missing.pak"));
    EXPECT_NE(mPak.GetLastError().find("Cannot open"), std::string::npos);
    mFolder.Write("empty.pak", "");
    EXPECT_FALSE(mPak.AddPakFile("empty.pak"));
    EXPECT_NE(mPak.GetLastError().find("empty"), std::string::npos);
    EXPECT_EQ(mPak.mEntries.size(), entries);
}

TEST_F(PakMountTest, AFailedMountOfTheSamePathKeepsTheMountedPack)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("a.txt", "A")})));
    // The file is replaced on disk (as the pack tool does, by renaming a new
    // file over it); the first mapping still serves the first pack.
    mFolder.Write("new.pak", "garbage");
    std::filesystem::rename(mFolder.Path() + "/new.pak", mFolder.Path() + "/main.pak");
    // The path is the same as that of the mounted pack, so a failure here must not remove or
    // redirect the entries already registered under it.
    EXPECT_FALSE(mPak.AddPakFile("main.pak"));
    EXPECT_EQ(Read(mPak, "a.txt"), "A");
    EXPECT_EQ(Read(mPak, "main.pak").substr(0, 4), Le32(0xBAC04AC0u));
}

namespace {

// FindFirstFile already fills in the first match, so it is recorded before FindNextFile is asked
// for another. A search without any match gives INVALID_HANDLE_VALUE and has nothing to close.
std::vector<std::string> ListAll(PakInterface& pak, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    Lumo::PakFindHandle* find = pak.FindFirstFile(pattern, &data);
    if (find == static_cast<Lumo::PakFindHandle*>(INVALID_HANDLE_VALUE))
        return names;
    do {
        names.push_back(data.cFileName);
    } while (pak.FindNextFile(find, &data));
    EXPECT_EQ(pak.FindClose(find), TRUE);
    return names;
}

} // namespace

TEST_F(PakMountTest, SearchesListPackedEntriesInKeyOrderThenTheDisk)
{
    ASSERT_TRUE(Mount(PakBytes({Entry("sounds\\b.ogg", "12345", 9), Entry("sounds\\A.ogg", "a"),
                                Entry("sounds\\deep\\c.OGG", "c"), Entry("sounds\\d.wav", "d"), Entry("z.txt", "z")})));
    mFolder.Write("disk.ogg", "x");

    // Keys are sorted as whole paths: SOUNDS\D.WAV comes before SOUNDS\DEEP\C.OGG because '.'
    // sorts before 'E'. Only the last part of each name is reported. main.pak appears twice, as
    // its own entry and as a file on disk.
    EXPECT_EQ(ListAll(mPak, "*.*"), (std::vector<std::string>{"main.pak", "A.ogg", "b.ogg", "d.wav", "c.OGG",
                                                               "z.txt", ".", "..", "disk.ogg", "main.pak"}));
    // The star also matches across backslashes, so c.OGG in the deeper folder is found.
    EXPECT_EQ(ListAll(mPak, "sounds/*.ogg"), (std::vector<std::string>{"A.ogg", "b.ogg", "c.OGG"}));
    EXPECT_EQ(ListAll(mPak, "*.ogg"), (std::vector<std::string>{"A.ogg", "b.ogg", "c.OGG", "disk.ogg"}));
    EXPECT_EQ(ListAll(mPak, "z.txt"), std::vector<std::string>{}); // no star: the disk only
    EXPECT_EQ(ListAll(mPak, "main.pak"), std::vector<std::string>{"main.pak"});

    WIN32_FIND_DATAA data;
    Lumo::PakFindHandle* find = mPak.FindFirstFile("SOUNDS\\B*", &data);
    ASSERT_NE(find, static_cast<Lumo::PakFindHandle*>(INVALID_HANDLE_VALUE));
    EXPECT_STREQ(data.cFileName, "b.ogg");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 9u);
    EXPECT_EQ(data.dwFileAttributes, 0u);
    mPak.FindClose(find);
}

TEST_F(PakMountTest, ANamelessEntryDoesNotTrapASearch)
{
    // Built by hand because BuildPak refuses an empty name, as checked below. The nameless entry
    // is left out of the listing and the search goes on to "b".
    ASSERT_TRUE(Mount(Mask(Header() + Record("", 1) + Record("b", 1) + "\x80" + "ab")));
    EXPECT_EQ(ListAll(mPak, "*.*"), (std::vector<std::string>{"b", "main.pak", ".", "..", "main.pak"}));
    std::string pak, error;
    EXPECT_FALSE(Lumo::BuildPak({Entry("", "x")}, pak, &error));
}
