/*
 * Checks that the PakF* calls, shaped like the C library's file calls, behave alike whether a file
 * lies on disk or inside a pak. The tests write files into a work folder, load p.pak into a
 * PakInterface of their own and publish it, or publish null to leave just the disk. The calls act
 * on whichever interface is published, so publishing has to come before opening.
 */
#include "resources/PakTestUtil.h"

using namespace PakTest;
using Lumo::PakFileHandle;
using Lumo::PakInterface;

TEST(PakFileTest, TheProcessInterfaceIsPublishedBeforeMain)
{
    EXPECT_EQ(GetPakInterface(), &Lumo::gPakInterface);
    // A second interface does not replace it.
    PakInterface other;
    EXPECT_EQ(GetPakInterface(), &Lumo::gPakInterface);
}

TEST(PakFileTest, WithoutAnInterfaceFilesComeFromDisk)
{
    WorkFolder folder;
    folder.Write("a.bin", "abc");
    PublishPak none(nullptr);
    EXPECT_EQ(PakFOpen("missing.bin", "rb"), nullptr);
    PakFileHandle* f = PakFOpen("a.bin", "rb");
    ASSERT_NE(f, nullptr);
    // A null entry tells a handle on a loose file from one on a packed file.
    EXPECT_EQ(f->mEntry, nullptr);
    EXPECT_EQ(PakFGetC(f), 'a');
    // The pushed-back byte is read again, so the next read gets all three bytes; asking for four
    // is what sets end of file.
    EXPECT_EQ(PakUnGetC('a', f), 'a');
    char buf[4] = {};
    EXPECT_EQ(PakFRead(buf, 1, 4, f), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_NE(PakFEof(f), 0);
    EXPECT_EQ(PakFSeek(f, 0, SEEK_END), 0);
    EXPECT_EQ(PakFTell(f), 3);
    EXPECT_EQ(PakFClose(f), 0); // fclose's result
}

TEST(PakFileTest, CallsGoToTheInterfacePublishedNow)
{
    WorkFolder folder;
    folder.Write("p.pak", PakBytes({Entry("a.txt", "packed")}));
    folder.Write("a.txt", "loose");
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("p.pak"));
    {
        // The same name gives "loose" here and "packed" below, so the interface has to be looked
        // up at the call and not remembered. Once published, the packed copy wins over the loose
        // one.
        PublishPak none(nullptr);
        EXPECT_EQ(ReadAll("a.txt", "rb"), "loose");
    }
    PublishPak published(&pak);
    EXPECT_EQ(ReadAll("a.txt", "rb"), "packed");
    EXPECT_EQ(ReadAll("A.TXT", "r"), "packed");
    PakFileHandle* f = PakFOpen("a.txt", "rb");
    EXPECT_EQ(PakFClose(f), 0);
}

// The readers' two read forms: one element of n bytes, or n elements of one byte.
TEST(PakFileTest, ShortReadsConsumeWhatIsLeftPackedAndLoose)
{
    WorkFolder folder;
    folder.Write("p.pak", PakBytes({Entry("three.bin", "xyz")}));
    folder.Write("loose/three.bin", "xyz");
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("p.pak"));
    PublishPak published(&pak);
    for (const char* name : {"three.bin", "loose/three.bin"}) {
        PakFileHandle* f = PakFOpen(name, "rb");
        ASSERT_NE(f, nullptr) << name;
        char buf[4];
        // Three bytes do not fill one element of four, so the count is 0, yet the position still
        // moves to 3. A reader that retries has to seek back first.
        EXPECT_EQ(PakFRead(buf, 4, 1, f), 0) << name;
        EXPECT_EQ(PakFTell(f), 3) << name;
        EXPECT_EQ(PakFSeek(f, 0, SEEK_SET), 0);
        EXPECT_EQ(PakFRead(buf, 1, 4, f), 3) << name;
        EXPECT_EQ(PakFGetC(f), -1) << name;
        EXPECT_NE(PakFEof(f), 0) << name;
        PakFClose(f);
    }
}

// Loose files follow the host path rules and read like packed ones.
TEST(PakFileTest, LooseAndPackedTextReadsAgree)
{
    WorkFolder folder;
    const std::string text = "line one\r\nline two\r\n";
    folder.Write("Data/Notes.TXT", text);
    folder.Write("p.pak", PakBytes({Entry("packed\\notes.txt", text)}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("p.pak"));
    PublishPak published(&pak);

    auto getcAll = [](const char* name, const char* mode) {
        std::string out;
        PakFileHandle* f = PakFOpen(name, mode);
        if (!f)
            return std::string("<none>");
        // An int, so that the end mark -1 stays distinct from a byte of 0xFF.
        int c;
        while ((c = PakFGetC(f)) != -1)
            out += char(c);
        PakFClose(f);
        return out;
    };
    // Text mode turns CRLF into LF, 20 bytes into 18, for loose files too, though a POSIX C
    // library leaves line ends alone.
    EXPECT_EQ(getcAll("data\\notes.txt", "r"), "line one\nline two\n");
    EXPECT_EQ(getcAll("packed\\notes.txt", "r"), "line one\nline two\n");
    EXPECT_EQ(ReadAll("DATA/NOTES.txt", "rb"), text);
    EXPECT_EQ(ReadAll("packed/notes.txt", "rb"), text);
    EXPECT_EQ(getcAll("data\\missing.txt", "r"), "<none>");
}
